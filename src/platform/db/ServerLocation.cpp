#include "ServerLocation.h"

#include "DbErrors.h"
#include "StorageLayout.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <mutex>

namespace zev::db::store {

namespace {

// Where the address ends and the work schema's mark ("#work") begins, in a database location.
constexpr QLatin1StringView kWorkMark("#work");
// A firm's back-side layouts are the schema "<firm>_pgfrm".
constexpr QLatin1StringView kBackSideSuffix("_pgfrm");
constexpr int kMaxSchemaName = 50;

const QRegularExpression &schemePattern()
{
    static const QRegularExpression re(QStringLiteral("^(postgres(?:ql)?):(/+)"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

[[noreturn]] void bad(const QString &path, const QString &why)
{
    throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの場所が正しくありません（%1）。\n%2").arg(why, path));
}

QString badSchemaName(const QString &name)
{
    return QStringLiteral("ｽｷｰﾏ名 \"%1\" は使えません。英字・数字・\"_\" の%2ﾊﾞｲﾄまでで数字で始まらない、"
                          "ｼｽﾃﾑのｽｷｰﾏ（public、information_schema、pg_…）ではない、\"_work\" や \"_pgfrm\" で"
                          "終わらない名前にしてください")
        .arg(name)
        .arg(kMaxSchemaName);
}

const QString &noPassword()
{
    static const QString why = QStringLiteral("ﾊﾟｽﾜｰﾄﾞは書けません。ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙに書いてください");
    return why;
}

// Refuses an address the server's client library cannot read, and one that carries a password
// under any spelling: read by the library's own parser, as it will connect.
void readAddress(const QString &address, const QString &path)
{
    // The user part ends at the last "@" before the parameters: a password holding "/" or "@"
    // is one too, where the library would read a host and a port.
    const qsizetype start = address.indexOf(QLatin1String("://")) + 3;
    const qsizetype query = address.indexOf(u'?');
    const qsizetype userEnd = address.left(query < 0 ? address.size() : query).lastIndexOf(u'@');
    if (userEnd > start && address.mid(start, userEnd - start).contains(u':'))
        bad(path, noPassword());
    // A parameter named "password" in any case or percent-encoding (the library refuses some
    // spellings and reads the others).
    if (query >= 0) {
        for (const QString &parameter : address.mid(query + 1).split(u'&')) {
            const QString name = QUrl::fromPercentEncoding(parameter.section(u'=', 0, 0).toUtf8()).toLower();
            if (name == QLatin1String("password") || name == QLatin1String("sslpassword"))
                bad(path, noPassword());
        }
    }
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        bad(path, why);
    }
    bool password = false;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        password = password || (o->val && (qstrcmp(o->keyword, "password") == 0 || qstrcmp(o->keyword, "sslpassword") == 0));
    PQconninfoFree(options);
    if (password)
        bad(path, noPassword());
}

// readAddress once per address: every table's path names it again.
void checkAddress(const QString &address, const QString &path)
{
    static std::mutex mutex;
    static QSet<QString> accepted;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (accepted.contains(address))
            return;
    }
    readAddress(address, path);
    const std::lock_guard<std::mutex> lock(mutex);
    accepted.insert(address);
}

// The address as the engine writes it: as the library reads it, and read the same once a
// cleaned path has made one slash of every two ("postgresql:/host/db" is "postgresql://host/db").
// An address without host part ("postgresql:///db?host=…") names its database as a parameter
// instead ("postgresql://?dbname=db&host=…"): cleaned, its three slashes would make the
// database the host.
QString canonicalAddress(const QString &written)
{
    const QRegularExpressionMatch m = schemePattern().match(written);
    const QString scheme = m.captured(1).toLower();
    const QString rest = written.mid(m.capturedLength());
    const qsizetype slashes = m.capturedLength(2);
    if (slashes <= 2)
        return scheme + QStringLiteral("://") + rest;
    const qsizetype query = rest.indexOf(u'?');
    const QString database = rest.left(query < 0 ? rest.size() : query);
    QStringList parameters;
    if (!database.isEmpty())
        parameters << QStringLiteral("dbname=") + database;
    if (query >= 0 && query + 1 < rest.size())
        parameters << rest.mid(query + 1);
    return scheme + QStringLiteral("://") + (parameters.isEmpty() ? QString() : u'?' + parameters.join(u'&'));
}

} // namespace

QString schemaNameProblem(const QString &name)
{
    // ASCII letters, digits and "_", not starting with a digit; its work and back-side
    // schemas ("_work", "_pgfrm") are named after it, so no folder is named like a work schema.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString stem = name;
    if (stem.endsWith(kBackSideSuffix, Qt::CaseInsensitive))
        stem.chop(kBackSideSuffix.size());
    const bool system = name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
                        || name.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0
                        || name.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
    if (!plain.match(name).hasMatch() || stem.isEmpty() || stem.size() > kMaxSchemaName || system
        || name.endsWith(kWorkSchemaSuffix, Qt::CaseInsensitive))
        return badSchemaName(name);
    return {};
}

QString firmSchemaProblem(const QString &name)
{
    if (const QString why = schemaNameProblem(name); !why.isEmpty())
        return why;
    // "<firm>_pgfrm" is a firm's back-side folder: a firm of that name would take another's.
    if (name.endsWith(kBackSideSuffix, Qt::CaseInsensitive))
        return badSchemaName(name);
    return {};
}

bool isServerLocation(const QString &path)
{
    return schemePattern().match(path).hasMatch();
}

std::optional<ServerLocation> serverLocation(const QString &path)
{
    if (!isServerLocation(path))
        return std::nullopt;
    QString rest = path;
    ServerLocation loc;
    if (rest.endsWith(kWorkMark)) {
        loc.work = true;
        rest.chop(kWorkMark.size());
    }
    // The schema is the last parameter, a table file's name after it.
    const qsizetype at = rest.lastIndexOf(QLatin1String("schema="));
    if (at < 1 || (rest[at - 1] != u'?' && rest[at - 1] != u'&'))
        bad(path, QStringLiteral("schema= がありません"));
    QString schema = rest.mid(at + 7);
    const qsizetype slash = schema.indexOf(u'/');
    if (slash >= 0) {
        loc.table = schema.mid(slash + 1);
        schema.truncate(slash);
    }
    if (schema.contains(u'&'))
        bad(path, QStringLiteral("schema= は最後に書きます"));
    loc.address = canonicalAddress(rest.left(at - 1));
    checkAddress(loc.address, path);
    loc.schema = QUrl::fromPercentEncoding(schema.toUtf8());
    if (loc.schema.isEmpty())
        bad(path, QStringLiteral("schema= の名前がありません"));
    if (const QString why = schemaNameProblem(loc.schema); !why.isEmpty())
        bad(path, why);
    return loc;
}

void checkFirmLocation(const QString &path)
{
    if (const auto server = serverLocation(path))
        if (const QString why = firmSchemaProblem(server->schema); !why.isEmpty())
            bad(path, why);
}

QString ServerLocation::folder() const
{
    const QString sep = address.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?");
    return address + sep + QStringLiteral("schema=") + schema;
}

QString ServerLocation::tablesSchema() const
{
    return work ? schema + kWorkSchemaSuffix : schema;
}

QString ServerLocation::database(bool workSchema) const
{
    return workSchema ? folder() + kWorkMark : folder();
}

} // namespace zev::db::store
