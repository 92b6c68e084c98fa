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
// A firm's back-side layouts are the schema "<firm>_pgfrm".
constexpr QLatin1StringView kBackSideSuffix("_pgfrm");
constexpr int kMaxSchemaName = 50;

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

QString schemaNameProblem(const QString &name)
{
    // ASCII letters, digits and "_", not starting with a digit; its work and back-side
    // schemas ("_work", "_pgfrm") are named after it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString stem = name;
    if (stem.endsWith(kBackSideSuffix, Qt::CaseInsensitive))
        stem.chop(kBackSideSuffix.size());
    const bool system = name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
                        || name.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0
                        || name.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
    if (!plain.match(name).hasMatch() || stem.isEmpty() || stem.size() > kMaxSchemaName || system)
        return QStringLiteral("ｽｷｰﾏ名 \"%1\" は使えません。英字・数字・\"_\" の%2ﾊﾞｲﾄまでで数字で始まらない、"
                              "ｼｽﾃﾑのｽｷｰﾏ（public、information_schema、pg_…）ではない名前にしてください")
            .arg(name)
            .arg(kMaxSchemaName);
    return {};
}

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
    if (loc.schema.isEmpty())
        bad(path, QStringLiteral("schema= の名前がありません"));
    if (const QString why = schemaNameProblem(loc.schema); !why.isEmpty())
        bad(path, why);
    QString address = QStringLiteral("postgresql://") + rest.left(at - 1);
    if (rest[at - 1] == u'&')
        address = QStringLiteral("postgresql://") + rest.left(at - 1);
    // The user part ends at the last "@" before the parameters: a password may hold "/" or "@".
    const qsizetype query = rest.indexOf(u'?');
    const qsizetype userEnd = rest.left(query < 0 ? rest.size() : query).lastIndexOf(u'@');
    if (userEnd >= 0 && rest.left(userEnd).contains(u':'))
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
