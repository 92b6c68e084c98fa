#include "ServerLocation.h"

#include "DbErrors.h"
#include "StorageLayout.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <map>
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

// A refused address is named as shownLocation names it, never as it was written: it may hold a
// password under a spelling no pattern foresees.
[[noreturn]] void bad(const QString &shown, const QString &why)
{
    throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの場所が正しくありません（%1）。").arg(why)
                         + (shown.isEmpty() ? QString() : QLatin1Char('\n') + shown));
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

// The library's reading of an address: the options it sets, or why it cannot be read.
struct ParsedAddress {
    std::map<QByteArray, QString> values; // keyword -> value
    QString problem;                      // "" when read

    QString value(const char *keyword) const
    {
        const auto it = values.find(keyword);
        return it == values.end() ? QString() : it->second;
    }
};

ParsedAddress parseAddress(const QString &address)
{
    ParsedAddress out;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        // The library quotes what it could not read: everything from its first quote to its
        // last is left out, since that text may hold a password.
        QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        const qsizetype first = why.indexOf(u'"'), last = why.lastIndexOf(u'"');
        if (first >= 0)
            why = why.left(first) + QStringLiteral("\"…\"") + (last > first ? why.mid(last + 1) : QString());
        out.problem = QStringLiteral("ｻｰﾊﾞｰのｸﾗｲｱﾝﾄﾗｲﾌﾞﾗﾘが読めない書き方です") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return out;
    }
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            out.values[QByteArray(o->keyword)] = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return out;
}

QString encoded(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// The user part of an address: up to the last "@" before the parameters (a password holding
// "/" or "@" is part of it, where the library would read a host and a port); "" when none.
QString userPart(const QString &address)
{
    const qsizetype start = address.indexOf(QLatin1String("://")) + 3;
    const qsizetype query = address.indexOf(u'?');
    const qsizetype userEnd = address.left(query < 0 ? address.size() : query).lastIndexOf(u'@');
    return start >= 3 && userEnd > start ? address.mid(start, userEnd - start) : QString();
}

// The address rebuilt from what the library read of it, with no password: user (up to a
// colon, after which a password would begin), hosts and ports, database, service, and the
// schema and table when given. "" when the library cannot read it.
QString rebuiltLocation(const QString &address, const QString &schema, const QString &table)
{
    // The library ends a user part at its first "/" or "@": a password holding one is read as
    // host, port and database, and none of it can be shown.
    const QString user = userPart(address);
    if (user.contains(u'/') || user.contains(u'@'))
        return {};
    const ParsedAddress parsed = parseAddress(address);
    if (!parsed.problem.isEmpty())
        return {};
    const QString shownUser = parsed.value("user").section(u':', 0, 0);
    const QString host = parsed.value("host").isEmpty() ? parsed.value("hostaddr") : parsed.value("host");
    const QStringList hosts = host.split(u',');
    const QStringList ports = parsed.value("port").split(u',');
    QStringList reached;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        const QString port = ports.size() == 1 ? ports.first() : ports.value(i);
        // An IPv6 address stands in brackets, so that its colons are not taken for the port's.
        const bool ipv6 = hosts[i].contains(u':') && !hosts[i].startsWith(u'/');
        const QString shownHost = ipv6 ? u'[' + hosts[i] + u']' : encoded(hosts[i]);
        reached << shownHost + (port.isEmpty() ? QString() : u':' + encoded(port));
    }
    QStringList parameters;
    if (const QString service = parsed.value("service"); !service.isEmpty())
        parameters << QStringLiteral("service=") + encoded(service);
    if (!schema.isEmpty())
        parameters << QStringLiteral("schema=") + schema + (table.isEmpty() ? QString() : u'/' + table);
    return QStringLiteral("postgresql://") + (shownUser.isEmpty() ? QString() : encoded(shownUser) + u'@') + reached.join(u',')
           + u'/' + encoded(parsed.value("dbname")) + (parameters.isEmpty() ? QString() : u'?' + parameters.join(u'&'));
}

// True when the text of an address (or of what follows it) spells a password: a colon in its
// user part, written or percent-encoded, or a parameter whose name holds "password" in any
// case or percent-encoding (the library refuses some spellings and reads the others).
bool spellsPassword(const QString &address)
{
    if (QUrl::fromPercentEncoding(userPart(address).toUtf8()).contains(u':'))
        return true;
    const qsizetype query = address.indexOf(u'?');
    if (query >= 0) {
        for (const QString &parameter : address.mid(query + 1).split(u'&')) {
            const QString name = QUrl::fromPercentEncoding(parameter.section(u'=', 0, 0).toUtf8()).toLower();
            if (name.contains(QLatin1String("password")))
                return true;
        }
    }
    return false;
}

// Refuses an address the server's client library cannot read, and one that carries a password
// under any spelling: read by the library's own parser, as it will connect. A refusal names it
// rebuilt, with the schema and table shown after it.
void readAddress(const QString &address, const QString &schema, const QString &table)
{
    const auto refuse = [&](const QString &why) { bad(rebuiltLocation(address, schema, table), why); };
    if (spellsPassword(address))
        refuse(noPassword());
    const ParsedAddress parsed = parseAddress(address);
    if (!parsed.problem.isEmpty())
        refuse(parsed.problem);
    if (!parsed.value("password").isEmpty() || !parsed.value("sslpassword").isEmpty() || parsed.value("user").contains(u':'))
        refuse(noPassword());
}

// readAddress once per address: every table's path names it again.
void checkAddress(const QString &address, const QString &schema, const QString &table)
{
    static std::mutex mutex;
    static QSet<QString> accepted;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (accepted.contains(address))
            return;
    }
    readAddress(address, schema, table);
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

bool isKeywordConnectionSettings(const QString &text)
{
    // Read as the library reads settings: "keyword=value" pairs of its own keywords (a name
    // without "=", or with a keyword it lacks, is no such text).
    if (isServerLocation(text) || !text.contains(u'='))
        return false;
    PQconninfoOption *options = PQconninfoParse(text.toUtf8().constData(), nullptr);
    if (!options)
        return false;
    PQconninfoFree(options);
    return true;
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
        bad(rebuiltLocation(canonicalAddress(rest), {}, {}), QStringLiteral("schema= がありません"));
    QString schema = rest.mid(at + 7);
    const qsizetype slash = schema.indexOf(u'/');
    if (slash >= 0) {
        loc.table = schema.mid(slash + 1);
        schema.truncate(slash);
    }
    loc.address = canonicalAddress(rest.left(at - 1));
    if (schema.contains(u'&'))
        bad(rebuiltLocation(loc.address, {}, {}),
            spellsPassword(rest) ? noPassword() : QStringLiteral("schema= は最後に書きます"));
    loc.schema = QUrl::fromPercentEncoding(schema.toUtf8());
    const QString schemaWhy = loc.schema.isEmpty() ? QStringLiteral("schema= の名前がありません") : schemaNameProblem(loc.schema);
    checkAddress(loc.address, schemaWhy.isEmpty() ? loc.schema : QString(), loc.table);
    if (!schemaWhy.isEmpty())
        bad(rebuiltLocation(loc.address, {}, {}), schemaWhy);
    return loc;
}

void checkFirmLocation(const QString &path)
{
    if (const auto server = serverLocation(path))
        if (const QString why = firmSchemaProblem(server->schema); !why.isEmpty())
            bad(rebuiltLocation(server->address, {}, {}), why);
}

QString shownLocation(const QString &path)
{
    if (!isServerLocation(path))
        return path;
    QString rest = path;
    if (rest.endsWith(kWorkMark))
        rest.chop(kWorkMark.size());
    QString schema, table;
    const qsizetype at = rest.lastIndexOf(QLatin1String("schema="));
    if (at >= 1 && (rest[at - 1] == u'?' || rest[at - 1] == u'&')) {
        schema = rest.mid(at + 7);
        const qsizetype slash = schema.indexOf(u'/');
        if (slash >= 0) {
            table = schema.mid(slash + 1);
            schema.truncate(slash);
        }
        schema = QUrl::fromPercentEncoding(schema.toUtf8());
        rest.truncate(at - 1);
    }
    if (!schemaNameProblem(schema).isEmpty())
        schema.clear(), table.clear();
    const QString shown = rebuiltLocation(canonicalAddress(rest), schema, table);
    return shown.isEmpty() ? QStringLiteral("postgresql://…") : shown;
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
