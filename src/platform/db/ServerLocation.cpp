#include "ServerLocation.h"

#include "DbErrors.h"
#include "StorageLayout.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace zev::db::store {

namespace {

// Where the address ends and the work schema's mark ("#work") begins, in a database location.
constexpr QLatin1StringView kWorkMark("#work");
constexpr QLatin1StringView kWorkSuffix("_work");

const QRegularExpression &schemePattern()
{
    static const QRegularExpression re(QStringLiteral("^(postgres(?:ql)?):/+"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

[[noreturn]] void bad(const QString &path, const QString &why)
{
    throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの場所が正しくありません（%1）。\n%2").arg(why, path));
}

} // namespace

bool isServerLocation(const QString &path)
{
    return schemePattern().match(path).hasMatch();
}

std::optional<ServerLocation> serverLocation(const QString &path)
{
    const QRegularExpressionMatch m = schemePattern().match(path);
    if (!m.hasMatch())
        return std::nullopt;
    // "postgresql:/host/db" (a cleaned path) is "postgresql://host/db".
    QString rest = path.mid(m.capturedLength());
    ServerLocation loc;
    if (rest.endsWith(kWorkMark)) {
        loc.work = true;
        rest.chop(kWorkMark.size());
    }
    const qsizetype at = rest.lastIndexOf(QLatin1String("schema="));
    if (at < 0 || (at > 0 && rest[at - 1] != u'?' && rest[at - 1] != u'&'))
        bad(path, QStringLiteral("schema= がありません"));
    QString schema = rest.mid(at + 7);
    const qsizetype slash = schema.indexOf(u'/');
    if (slash >= 0) {
        loc.table = schema.mid(slash + 1);
        schema.truncate(slash);
    }
    if (schema.contains(u'&'))
        bad(path, QStringLiteral("schema= は最後に書きます"));
    loc.schema = QUrl::fromPercentEncoding(schema.toUtf8());
    if (loc.schema.isEmpty() || loc.schema.size() > 50)
        bad(path, QStringLiteral("schema= の名前がありません"));
    QString address = QStringLiteral("postgresql://") + rest.left(at - 1);
    if (rest[at - 1] == u'&')
        address = QStringLiteral("postgresql://") + rest.left(at - 1);
    const qsizetype authorityEnd = rest.indexOf(u'/');
    const QString authority = rest.left(authorityEnd < 0 ? rest.size() : authorityEnd);
    if (authority.contains(u'@') && authority.left(authority.indexOf(u'@')).contains(u':'))
        bad(path, QStringLiteral("ﾊﾟｽﾜｰﾄﾞは書けません。ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙに書いてください"));
    if (QRegularExpression(QStringLiteral("[?&]password="), QRegularExpression::CaseInsensitiveOption).match(rest).hasMatch())
        bad(path, QStringLiteral("ﾊﾟｽﾜｰﾄﾞは書けません。ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙに書いてください"));
    loc.address = address;
    return loc;
}

QString ServerLocation::folder() const
{
    const QString sep = address.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?");
    return address + sep + QStringLiteral("schema=") + schema;
}

QString ServerLocation::tablesSchema() const
{
    return work ? schema + kWorkSuffix : schema;
}

QString ServerLocation::database(bool workSchema) const
{
    return workSchema ? folder() + kWorkMark : folder();
}

} // namespace zev::db::store
