#include "PgConnection.h"

#include "ServerLocation.h"
#include "StorageLayout.h"

#include <libpq-fe.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>


namespace zev::db::pg {

namespace {

// Type OIDs of the server's built-in types (pg_type.h is a server header).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;
constexpr Oid kTextOid = 25;

bool startsWithWord(const QByteArray &sql, const char *word)
{
    const QByteArray s = sql.trimmed().left(int(std::strlen(word))).toUpper();
    return s == word;
}

QString sqlState(const PGresult *r)
{
    const char *s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

QString primaryMessage(const PGresult *r, pg_conn *conn)
{
    const char *m = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (m)
        return QString::fromUtf8(m);
    return QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
}

QString literal(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// The table an INSERT writes to, without schema and quotes ("" when it is not an INSERT).
QString insertTarget(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(?:(?:\"[^\"]*\"|[A-Za-z_0-9]+)\\.)?"
                                                      "(\"[^\"]*\"|[A-Za-z_0-9]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

void ResultDeleter::operator()(pg_result *r) const
{
    PQclear(r);
}

EConnectionLost connectionLostError()
{
    return EConnectionLost();
}

// ---------------------------------------------------------------- session

Session::Session(const QString &conninfo, const QStringList &searchPath)
    : conninfo_(conninfo.toUtf8()), searchPath_(searchPath)
{
}

Session::~Session()
{
    if (conn_)
        PQfinish(conn_);
}

namespace {

// The password file the client library reads (PGPASSFILE, else the user's ~/.pgpass), as a
// message names it: a path, never what the file holds.
QString passwordFileOf(pg_conn *c)
{
    QString file;
    if (PQconninfoOption *options = c ? PQconninfo(c) : nullptr) {
        for (const PQconninfoOption *o = options; o->keyword; ++o)
            if (qstrcmp(o->keyword, "passfile") == 0 && o->val)
                file = QString::fromLocal8Bit(o->val);
        PQconninfoFree(options);
    }
    return file;
}

QString passwordFileNamed(const QString &file)
{
    if (file.isEmpty())
        return QStringLiteral("ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ（~/.pgpass）");
    if (qEnvironmentVariableIsSet("PGPASSFILE"))
        return QStringLiteral("ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ（PGPASSFILE が指す %1）").arg(file);
    return QStringLiteral("ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ（%1）").arg(file);
}

// What the client library did with the password file: one that others may read or write it
// passes over, as if it held no password.
QString passwordFileCause(const QString &file)
{
    const QFileInfo info(file);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.isEmpty() || !info.isFile() || !(info.permissions() & others))
        return {};
    return QStringLiteral("%1は他のﾕｰｻﾞｰも読み書きできるため使われません。ﾌｧｲﾙのﾓｰﾄﾞを 600 にしてください（chmod 600 %2）。")
        .arg(passwordFileNamed(file), file);
}

// Why a connection could not be made, in the words of a clerk's screen; "" when the library's
// text names nothing known. The library's own text follows it for the administrator.
QString connectFailureCause(const QString &libraryText, pg_conn *c)
{
    const QString passwordFile = passwordFileOf(c), passwords = passwordFileNamed(passwordFile);
    if (libraryText.contains(QLatin1String("password"), Qt::CaseInsensitive))
        if (const QString cause = passwordFileCause(passwordFile); !cause.isEmpty())
            return cause;
    // A number option of the address that is not a number ("connect_timeout=abc").
    static const QRegularExpression notANumber(QStringLiteral("invalid integer value .* for connection option \"([a-z_]+)\""));
    if (const QRegularExpressionMatch m = notANumber.match(libraryText); m.hasMatch())
        return QStringLiteral("ｱﾄﾞﾚｽの %1 の値が数字ではありません。数字で書いてください。").arg(m.captured(1));
    const QString notAServer =
        QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰではないﾌﾟﾛｸﾞﾗﾑが応答しました。ｱﾄﾞﾚｽのﾎｽﾄ名とﾎﾟｰﾄ番号を確かめてください。");
    const QString notRunning = QStringLiteral("ｻｰﾊﾞｰが動いていません。ｻｰﾊﾞｰが起動しているか確かめてください。");
    const std::pair<const char *, QString> causes[] = {
        {"password authentication failed", QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います。%1を確かめてください。").arg(passwords)},
        {"no password supplied", QStringLiteral("%1にこのｻｰﾊﾞｰのﾊﾟｽﾜｰﾄﾞがありません。").arg(passwords)},
        {"the database system is shutting down", QStringLiteral("ｻｰﾊﾞｰが停止するところです。しばらくしてから、やり直してください。")},
        {"Connection refused", notRunning},
        {"No such file or directory", notRunning},
        {"could not translate host name", QStringLiteral("ｻｰﾊﾞｰ名が見つかりません。ｱﾄﾞﾚｽのﾎｽﾄ名とﾈｯﾄﾜｰｸを確かめてください。")},
        {"role \"", QStringLiteral("ｻｰﾊﾞｰにそのﾕｰｻﾞｰがいません。ｱﾄﾞﾚｽのﾕｰｻﾞｰ名を確かめてください。")},
        {"does not exist", QStringLiteral("ｻｰﾊﾞｰにそのﾃﾞｰﾀﾍﾞｰｽがありません。ｱﾄﾞﾚｽのﾃﾞｰﾀﾍﾞｰｽ名を確かめてください。")},
        {"invalid response to SSL negotiation", notAServer},
        {"expected authentication request from server", notAServer},
        {"server does not support SSL, but SSL was required",
         QStringLiteral("ｻｰﾊﾞｰが暗号化（SSL）の接続を受け付けません。ｱﾄﾞﾚｽの sslmode（require など）か、ｻｰﾊﾞｰの SSL の設定を"
                        "確かめてください。")},
        {"invalid sslmode value",
         QStringLiteral("ｱﾄﾞﾚｽの sslmode の値が正しくありません。disable、allow、prefer、require、verify-ca、verify-full の"
                        "どれかにしてください。")},
        {"definition of service",
         QStringLiteral("ｻｰﾋﾞｽﾌｧｲﾙ（PGSERVICEFILE、~/.pg_service.conf）にそのｻｰﾋﾞｽ名がありません。ｱﾄﾞﾚｽの service= の名前と"
                        "ｻｰﾋﾞｽﾌｧｲﾙを確かめてください。")},
        {"service file", QStringLiteral("ｻｰﾋﾞｽﾌｧｲﾙが見つかりません。PGSERVICEFILE が指すﾌｧｲﾙを確かめてください。")},
        {"timeout expired",
         QStringLiteral("ｻｰﾊﾞｰが%1秒以内に応答しません。ｻｰﾊﾞｰとﾈｯﾄﾜｰｸを確かめてください。").arg(kConnectTimeoutMs / 1000)},
    };
    for (const auto &[text, cause] : causes)
        if (libraryText.contains(QLatin1String(text), Qt::CaseInsensitive))
            return cause;
    return {};
}

[[noreturn]] void connectFailed(const QString &cause, const QString &libraryText, const QString &path)
{
    QString message = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰに接続できません。");
    if (!cause.isEmpty())
        message += cause;
    message += QLatin1Char('\n') + store::shownLocation(path);
    if (!libraryText.isEmpty())
        message += QLatin1Char('\n') + libraryText;
    throw EServerUnreachable(message);
}

// The host of a failover address ("host1:port1,host2:port2") that answered last, by address:
// every later connection of the program over that address tries it first, so that a first host
// gone silent costs its time once, not once per connection.
struct AnsweredHost {
    QString host, port;
};
std::mutex answeredMutex;
std::map<QByteArray, AnsweredHost> answeredHosts;

// An address's hosts as the client library reads them: one list entry per host ("host", or
// "hostaddr" when no host is named) with its port.
struct HostList {
    const char *hostKey = "host";
    QStringList hosts, ports; // ports: one per host, or one for all, or none
};

HostList hostsOf(const QByteArray &conninfo)
{
    HostList out;
    PQconninfoOption *options = PQconninfoParse(conninfo.constData(), nullptr);
    if (!options)
        return out;
    QString host, hostaddr, port;
    for (const PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        if (qstrcmp(o->keyword, "host") == 0)
            host = QString::fromUtf8(o->val);
        else if (qstrcmp(o->keyword, "hostaddr") == 0)
            hostaddr = QString::fromUtf8(o->val);
        else if (qstrcmp(o->keyword, "port") == 0)
            port = QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    if (host.isEmpty() && !hostaddr.isEmpty()) {
        out.hostKey = "hostaddr";
        host = hostaddr;
    } else if (!hostaddr.isEmpty()) {
        return {}; // both lists: left in the order written
    }
    out.hosts = host.split(u',');
    if (!port.isEmpty())
        out.ports = port.split(u',');
    return out;
}

// The address's hosts (and their ports) with the one that answered last first: extra
// connection settings that override the address's own lists; none when there is nothing to move.
std::vector<std::pair<QByteArray, QByteArray>> answeredHostFirst(const QByteArray &conninfo)
{
    AnsweredHost answered;
    {
        const std::lock_guard<std::mutex> lock(answeredMutex);
        const auto it = answeredHosts.find(conninfo);
        if (it == answeredHosts.end())
            return {};
        answered = it->second;
    }
    HostList list = hostsOf(conninfo);
    const bool portPerHost = list.ports.size() == list.hosts.size() && list.hosts.size() > 1;
    for (qsizetype i = 1; i < list.hosts.size(); ++i) {
        if (list.hosts[i] != answered.host || (portPerHost && list.ports[i] != answered.port))
            continue;
        list.hosts.move(i, 0);
        std::vector<std::pair<QByteArray, QByteArray>> out{{list.hostKey, list.hosts.join(u',').toUtf8()}};
        if (portPerHost) {
            list.ports.move(i, 0);
            out.emplace_back("port", list.ports.join(u',').toUtf8());
        }
        return out;
    }
    return {};
}

void noteAnsweredHost(const QByteArray &conninfo, pg_conn *c)
{
    if (hostsOf(conninfo).hosts.size() < 2)
        return;
    const std::lock_guard<std::mutex> lock(answeredMutex);
    answeredHosts[conninfo] = {QString::fromUtf8(PQhost(c)), QString::fromUtf8(PQport(c))};
}

} // namespace

void Session::connect(const QString &path)
{
    // Everything the engine sends and reads is UTF-8. A server that stops answering is found
    // by the connection's keepalives (a probe after 10 s of quiet, every 5 s, four unanswered)
    // and by data left unacknowledged for 30 s: the connection counts as lost within a minute.
    // A host that takes the connection and never answers is given up after kConnectTimeoutMs;
    // each host of a failover address ("host1:port1,host2:port2") gets its own, the next one
    // tried after it (the one that answered last first). The address's own settings come after
    // these and win.
    const QByteArray keepalives = "1", idle = "10", interval = "5", count = "4", unacknowledged = "30000",
                     timeout = QByteArray::number(kConnectTimeoutMs / 1000);
    // The program's name goes before the address too (an address may name its own, as a test's
    // programs do to be told apart); the encoding after it (the engine reads UTF-8 only).
    std::vector<const char *> keys = {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                                      "tcp_user_timeout", "connect_timeout", "application_name", "dbname", "client_encoding"};
    std::vector<const char *> values = {keepalives.constData(), idle.constData(), interval.constData(), count.constData(),
                                        unacknowledged.constData(), timeout.constData(), "zev", conninfo_.constData(), "UTF8"};
    // A failover address tries the host that answered last first (after the address's own lists).
    const auto reordered = answeredHostFirst(conninfo_);
    for (const auto &[key, value] : reordered) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn *c = PQconnectdbParams(keys.data(), values.data(), /*expand_dbname=*/1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString why = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
        const QString cause = connectFailureCause(why, c);
        PQfinish(c);
        connectFailed(cause, why, path);
    }
    noteAnsweredHost(conninfo_, c);
    conn_ = c;
    connectionLost_ = false;
    ++generation_;
    QStringList schemas;
    for (const QString &s : searchPath_)
        schemas << layout::quoted(s);
    QString setup = QStringLiteral("SET lock_timeout = %1; SET client_min_messages = warning").arg(layout::kBusyTimeoutMs);
    if (!schemas.isEmpty())
        setup += QStringLiteral("; SET search_path TO ") + schemas.join(QStringLiteral(", "));
    for (const auto &[name, value] : settings_)
        setup += QStringLiteral("; SELECT set_config(%1, %2, false)").arg(literal(name), literal(value));
    forgotten_.clear(); // freed with the old connection
    check(PQexec(conn_, setup.toUtf8().constData()), path); // never with a deferred BEGIN
    if (onConnected_)
        onConnected_(PQbackendPID(conn_));
}

void Session::restoreSettings()
{
    for (const auto &[name, value] : settings_)
        tryExec(QStringLiteral("SELECT set_config(%1, %2, false)").arg(literal(name), literal(value)));
}

void Session::setSetting(const QString &name, const QString &value, const QString &path)
{
    const auto it = settings_.find(name);
    if (it != settings_.end() && it->second == value && conn_ && !inTransaction_)
        return; // in force already
    settings_[name] = value;
    exec(QStringLiteral("SELECT set_config(%1, %2, false)").arg(literal(name), literal(value)), path);
}

void Session::sendPendingBegin(const QString &path)
{
    if (!beginPending_)
        return;
    beginPending_ = false;
    check(PQexec(live(path), "BEGIN"), path);
}

pg_conn *Session::live(const QString &path)
{
    // A connection the server ended while it lay idle (the server shut down or restarted) is
    // found without a round trip and made again, unless statements of the open transaction
    // ran on it.
    if (conn_ && !broken_)
        stillConnected();
    if (broken_)
        throw connectionLostError();
    if (!conn_) {
        // A session whose connection was lost says so while the server cannot be reached
        // again, whatever statement meets it first: one lost connection, not a server never
        // reached.
        try {
            connect(path);
        } catch (const EServerUnreachable &) {
            if (!connectionLost_)
                throw;
            throw connectionLostError();
        }
    }
    return conn_;
}

bool Session::stillConnected()
{
    if (!conn_)
        return false;
    // A connection the server ended delivers its last message, then the end: two reads see both.
    for (int i = 0; i < 2; ++i) {
        if (PQconsumeInput(conn_) == 0 || PQstatus(conn_) == CONNECTION_BAD) {
            PQfinish(conn_);
            conn_ = nullptr;
            broken_ = inTransaction_ && !beginPending_;
            connectionLost_ = true;
            return false;
        }
    }
    return true;
}

int Session::backendPid() const
{
    return conn_ ? PQbackendPID(conn_) : 0;
}

QByteArray Session::nextStatementName()
{
    return "zev_s" + QByteArray::number(++statementNo_);
}

QByteArray Session::nextCursorName()
{
    return "zev_c" + QByteArray::number(++cursorNo_);
}

Result Session::execParams(const QByteArray &sql, int n, const unsigned *types, const char *const *values,
                           const int *lengths, const int *formats, const QString &path)
{
    sendPendingBegin(path); // one statement alone: a deferred BEGIN cannot go with it
    return check(PQexecParams(live(path), sql.constData(), n, types, values, lengths, formats, 0), path);
}

void Session::forgetStatement(const QByteArray &name)
{
    forgotten_.push_back(name);
}

void Session::freeForgottenStatements()
{
    // DEALLOCATE is no part of a transaction, but a failed one would abort it: outside only.
    constexpr size_t kBatch = 32;
    if (forgotten_.size() < kBatch || inTransaction_ || !conn_)
        return;
    QByteArray sql;
    for (const QByteArray &name : forgotten_)
        sql += "DEALLOCATE " + name + ";";
    forgotten_.clear();
    tryExec(QString::fromLatin1(sql));
}

void Session::setInTransaction(bool on)
{
    if (on != inTransaction_)
        ++transactionNo_;
    inTransaction_ = on;
    if (!on) {
        broken_ = false;
        beginPending_ = false;
    }
}

void Session::beginWithNextStatement()
{
    if (!inTransaction_)
        ++transactionNo_;
    inTransaction_ = true;
    beginPending_ = true;
}

QByteArray Session::withBegin(const QString &sql)
{
    if (!beginPending_)
        return sql.toUtf8();
    beginPending_ = false;
    return "BEGIN;\n" + sql.toUtf8();
}

void Session::lost(const QString &)
{
    // The server undoes the open transaction itself; the next operation connects anew, unless
    // a transaction is still open here: that one must be rolled back first.
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
    broken_ = inTransaction_;
    connectionLost_ = true;
    throw connectionLostError();
}

Result Session::check(pg_result *raw, const QString &path)
{
    Result r(raw);
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return r;
    const QString state = sqlState(r.get());
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD || state.startsWith(QLatin1String("08"))
        || state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        lost(path);
    if (state == QLatin1String("23505"))
        throw EKeyViolation(path);
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        throw ETableInUse(path);
    if (state == QLatin1String(kRecordLockedState))
        throw ERecordLocked(path);
    const QString detail = primaryMessage(r.get(), conn_);
    if (state == QLatin1String(kEngineErrorState))
        throw EDatabaseError(detail, kErrGeneral);
    // A text code page 932 cannot hold, met where the server converts it (a search value that
    // no check before caught): the engine's words, not the server's.
    if (state == QLatin1String("22P05") || state == QLatin1String("22021"))
        throw EDatabaseError(QStringLiteral("ﾃｷｽﾄにｺｰﾄﾞﾍﾟｰｼﾞ932で表せない文字が含まれています。\n%1").arg(store::shownLocation(path)), kErrGeneral);
    if (state == QLatin1String("53100"))
        throw EDatabaseError(QStringLiteral("ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。\n%1").arg(store::shownLocation(path)), kErrGeneral);
    throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ: %1\n%2").arg(detail, store::shownLocation(path)), kErrGeneral);
}

Result Session::exec(const QString &sql, const QString &path)
{
    pg_conn *c = live(path);
    return check(PQexec(c, withBegin(sql).constData()), path);
}

bool Session::tryExec(const QString &sql)
{
    if (!conn_ || broken_)
        return false;
    Result r(PQexec(conn_, withBegin(sql).constData()));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

void Session::copyIn(const QString &sql, const std::function<bool(QByteArray &)> &fill, const QString &path)
{
    const bool guarded = inTransaction_;
    if (guarded)
        exec(QStringLiteral("SAVEPOINT zev_statement"), path); // with a deferred BEGIN
    try {
        pg_conn *c = live(path);
        Result start(PQexec(c, withBegin(sql).constData()));
        if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
            check(start.release(), path); // the failure
        QByteArray chunk;
        for (bool more = true; more;) {
            chunk.clear();
            try {
                more = fill(chunk);
            } catch (...) {
                // The server ends the COPY with an error; the reason is the one thrown here.
                if (PQputCopyEnd(c, "cancelled") == 1)
                    while (pg_result *r = PQgetResult(c))
                        PQclear(r);
                throw;
            }
            if (!chunk.isEmpty() && PQputCopyData(c, chunk.constData(), int(chunk.size())) != 1)
                lost(path);
        }
        if (PQputCopyEnd(c, nullptr) != 1)
            lost(path);
        Result end(PQgetResult(c));
        while (pg_result *r = PQgetResult(c))
            PQclear(r);
        const Result done = check(end.release(), path);
        changes_ = QByteArray(PQcmdTuples(done.get())).toLongLong();
    } catch (...) {
        if (guarded)
            tryExec(QStringLiteral("ROLLBACK TO SAVEPOINT zev_statement; RELEASE SAVEPOINT zev_statement"));
        throw;
    }
    if (guarded)
        exec(QStringLiteral("RELEASE SAVEPOINT zev_statement"), path);
}

namespace {

bool succeeded(const Result &r)
{
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

bool sendCommand(pg_conn *c, const char *sql)
{
    return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
}

} // namespace

Result Session::execPrepared(const QByteArray &name, int n, const char *const *values, const int *lengths,
                             const int *formats, bool guarded, const QString &path)
{
    pg_conn *c = live(path);
    if (!guarded && !beginPending_)
        return check(PQexecPrepared(c, name.constData(), n, values, lengths, formats, 0), path);
    enum class Step { Begin, Savepoint, Run, Release };
    std::vector<Step> steps;
    if (beginPending_)
        steps.push_back(Step::Begin);
    if (guarded)
        steps.push_back(Step::Savepoint);
    steps.push_back(Step::Run);
    if (guarded)
        steps.push_back(Step::Release);
    beginPending_ = false;

    bool sent = PQenterPipelineMode(c) == 1;
    for (const Step step : steps) {
        if (!sent)
            break;
        switch (step) {
        case Step::Begin:
            sent = sendCommand(c, "BEGIN");
            break;
        case Step::Savepoint:
            sent = sendCommand(c, "SAVEPOINT zev_statement");
            break;
        case Step::Run:
            sent = PQsendQueryPrepared(c, name.constData(), n, values, lengths, formats, 0) == 1;
            break;
        case Step::Release:
            sent = sendCommand(c, "RELEASE SAVEPOINT zev_statement");
            break;
        }
    }
    sent = sent && PQpipelineSync(c) == 1;
    // Each step's result, then the end of the pipeline; a step after a failed one reports
    // that it did not run.
    std::vector<Result> results(steps.size());
    if (sent) {
        size_t next = 0;
        int ends = 0;
        for (;;) {
            pg_result *r = PQgetResult(c);
            if (!r) {
                if (++ends > 1 || PQstatus(c) == CONNECTION_BAD)
                    break;
                continue;
            }
            ends = 0;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (next < results.size())
                results[next++].reset(r);
            else
                PQclear(r);
        }
    }
    if (!sent || PQexitPipelineMode(c) != 1)
        lost(path); // the connection is in no state to go on
    Result out;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == Step::Run && !succeeded(results[i]) && guarded && PQstatus(c) != CONNECTION_BAD)
            tryExec(QStringLiteral("ROLLBACK TO SAVEPOINT zev_statement; RELEASE SAVEPOINT zev_statement"));
        Result r = check(results[i].release(), path); // throws the step's failure
        if (steps[i] == Step::Run)
            out = std::move(r);
    }
    return out;
}

// ---------------------------------------------------------------- placeholders

QString serverPlaceholders(const QString &sql, int *count)
{
    QString out;
    out.reserve(sql.size() + 16);
    int highest = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or name, doubled quotes inside.
            const qsizetype start = i++;
            while (i < sql.size() && !(sql[i] == c && !(i + 1 < sql.size() && sql[i + 1] == c)))
                i += sql[i] == c ? 2 : 1;
            out += sql.mid(start, i - start + 1);
            continue;
        }
        if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            out += sql.mid(i, end < 0 ? -1 : end - i);
            if (end < 0)
                break;
            i = end - 1;
            continue;
        }
        if (c != u'?') {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && sql[j].isDigit())
            ++j;
        int n = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : highest + 1;
        highest = std::max(highest, n);
        out += u'$' + QString::number(n);
        i = j - 1;
    }
    if (count)
        *count = highest;
    return out;
}

// ---------------------------------------------------------------- statement

Statement::Statement(Session &session, const QString &sql, const QString &path, bool streamed)
    : session_(session), path_(path), streamed_(streamed)
{
    QString serverSql = serverPlaceholders(sql, &paramCount_);
    changesRows_ = startsWithWord(sql.toUtf8(), "INSERT") || startsWithWord(sql.toUtf8(), "UPDATE")
                   || startsWithWord(sql.toUtf8(), "DELETE");
    // Every table file's table numbers its records (zev_id); the metadata tables do not.
    const QString target = insertTarget(serverSql);
    returnsId_ = !target.isEmpty() && !layout::isInternalName(target)
                 && !serverSql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive);
    if (returnsId_)
        serverSql += QStringLiteral(" RETURNING ") + QLatin1String(layout::kIdColumn);
    sql_ = serverSql.toUtf8();
    params_.resize(size_t(paramCount_));
}

Statement::~Statement()
{
    closeCursor();
    if (generation_ == session_.generation())
        for (const auto &[types, name] : names_)
            session_.forgetStatement(name);
}

void Statement::bind(int index, const QVariant &v)
{
    if (index < 1)
        return;
    if (size_t(index) > params_.size())
        params_.resize(size_t(index));
    params_[size_t(index - 1)] = v;
}

QByteArray Statement::prepared(const std::vector<unsigned> &types)
{
    if (generation_ != session_.generation()) {
        names_.clear(); // prepared on a connection that is gone
        generation_ = session_.generation();
    }
    auto it = names_.find(types);
    if (it != names_.end())
        return it->second;
    pg_conn *c = session_.live(path_);
    session_.freeForgottenStatements();
    const QByteArray name = session_.nextStatementName();
    std::vector<Oid> oids(types.begin(), types.end());
    session_.check(PQprepare(c, name.constData(), sql_.constData(), int(oids.size()), oids.data()), path_);
    names_.emplace(types, name);
    return name;
}

void Statement::run()
{
    // Each parameter as the server reads it: numbers and text as text (text of unknown type,
    // so that the column it meets decides), bytes as bytes. A null's type comes from where
    // it stands.
    const size_t n = params_.size();
    std::vector<unsigned> types(n, 0);
    std::vector<QByteArray> values(n);
    std::vector<const char *> ptrs(n, nullptr);
    std::vector<int> lengths(n, 0), formats(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const QVariant &v = params_[i];
        if (v.isNull() && v.typeId() != QMetaType::QString)
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool:
            types[i] = kInt8Oid;
            values[i] = v.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            types[i] = kInt8Oid;
            values[i] = QByteArray::number(v.toLongLong());
            break;
        case QMetaType::ULongLong:
            types[i] = kInt8Oid;
            values[i] = QByteArray::number(v.toULongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            types[i] = kFloat8Oid;
            values[i] = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            types[i] = kByteaOid;
            values[i] = v.toByteArray();
            formats[i] = 1;
            break;
        default:
            values[i] = v.toString().toUtf8();
            if (v.isNull())
                continue; // a null text stays null
            // The server reads a text up to its first NUL: never sent cut.
            if (values[i].contains('\0'))
                throw EDatabaseError(QStringLiteral("ﾃｷｽﾄに使えない文字 \"NUL\" が含まれています。\n%1").arg(path_), kErrGeneral);
            break;
        }
        ptrs[i] = values[i].constData();
        lengths[i] = int(values[i].size());
    }
    if (paged()) {
        // Rows a page at a time through a cursor of the server: the client never holds the
        // whole result, and the session runs other statements between two pages (a report
        // reading several statements side by side). Outside a transaction the cursor is
        // kept past the statement's own: the server holds the rows until it is closed.
        const bool hold = !session_.inTransaction();
        const QByteArray name = session_.nextCursorName();
        session_.execParams("DECLARE " + name + " NO SCROLL CURSOR " + (hold ? "WITH HOLD " : "") + "FOR " + sql_, int(n),
                            types.data(), ptrs.data(), lengths.data(), formats.data(), path_);
        cursor_ = name;
        cursorHeld_ = hold;
        cursorTransaction_ = session_.transactionNo();
        cursorGeneration_ = session_.generation();
        return;
    }
    session_.live(path_);
    const QByteArray name = prepared(types);
    // Inside a transaction a failed statement is undone alone, the rest of the transaction
    // kept (as the engine promises on every storage); the server would abort it whole.
    const bool guarded = changesRows_ && session_.inTransaction();
    result_ = session_.execPrepared(name, int(n), ptrs.data(), lengths.data(), formats.data(), guarded, path_);
    if (changesRows_)
        session_.setChanges(QByteArray(PQcmdTuples(result_.get())).toLongLong());
    if (returnsId_) {
        const int rows = PQntuples(result_.get());
        if (rows > 0)
            session_.setLastInsertId(QByteArray(PQgetvalue(result_.get(), rows - 1, 0)).toLongLong());
        result_.reset(); // an INSERT has no rows to show
        return;
    }
    setKinds(result_.get());
}

void Statement::setKinds(const pg_result *r)
{
    const int cols = PQnfields(r);
    kinds_.assign(size_t(cols), Kind::Text);
    for (int i = 0; i < cols; ++i) {
        switch (PQftype(r, i)) {
        case kInt8Oid:
        case kInt4Oid:
        case kInt2Oid:
        case kOidOid:
            kinds_[size_t(i)] = Kind::Integer;
            break;
        case kFloat8Oid:
        case kFloat4Oid:
        case kNumericOid:
            kinds_[size_t(i)] = Kind::Real;
            break;
        case kByteaOid:
            kinds_[size_t(i)] = Kind::Bytes;
            break;
        case kBoolOid:
            kinds_[size_t(i)] = Kind::Boolean;
            break;
        default:
            break;
        }
    }
}

bool Statement::step()
{
    if (!ran_) {
        ran_ = true;
        row_ = -1;
        run();
    }
    if (paged())
        return nextPaged();
    if (!result_ || row_ >= PQntuples(result_.get()))
        return false;
    return ++row_ < PQntuples(result_.get());
}

bool Statement::paged() const
{
    return streamed_ && !changesRows_ && !returnsId_;
}

bool Statement::nextPaged()
{
    if (result_ && row_ + 1 < PQntuples(result_.get())) {
        ++row_;
        return true;
    }
    result_.reset();
    row_ = -1;
    if (cursor_.isEmpty())
        return false;
    constexpr int kPageRows = 2000;
    Result page = session_.exec(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(kPageRows).arg(QString::fromLatin1(cursor_)), path_);
    setKinds(page.get());
    if (PQntuples(page.get()) == 0) {
        kindsKept_ = true; // the last page's columns, for columnCount
        closeCursor();
        return false;
    }
    result_ = std::move(page);
    row_ = 0;
    return true;
}

void Statement::closeCursor()
{
    if (cursor_.isEmpty())
        return;
    const QByteArray name = std::exchange(cursor_, {});
    // Gone with its connection, and a cursor of a transaction with its end: closing it then
    // would fail (and abort the transaction open now).
    const bool alive = cursorGeneration_ == session_.generation() &&
                       (cursorHeld_ || cursorTransaction_ == session_.transactionNo());
    if (alive)
        session_.tryExec(QStringLiteral("CLOSE ") + QString::fromLatin1(name));
}

void Statement::reset()
{
    closeCursor();
    result_.reset();
    ran_ = false;
    row_ = -1;
    std::fill(params_.begin(), params_.end(), QVariant());
}

int Statement::columnCount() const
{
    if (result_)
        return PQnfields(result_.get());
    return kindsKept_ ? int(kinds_.size()) : 0;
}

QVariant Statement::column(int i) const
{
    QVariant v;
    readColumn(i, v);
    return v;
}

void Statement::readColumn(int i, QVariant &into) const
{
    if (!result_ || row_ < 0 || PQgetisnull(result_.get(), row_, i)) {
        into = QVariant();
        return;
    }
    const char *text = PQgetvalue(result_.get(), row_, i);
    const int len = PQgetlength(result_.get(), row_, i);
    switch (kinds_[size_t(i)]) {
    case Kind::Integer:
        into = QVariant(qint64(std::strtoll(text, nullptr, 10)));
        return;
    case Kind::Real:
        into = QVariant(std::strtod(text, nullptr));
        return;
    case Kind::Boolean:
        into = QVariant(qint64(text[0] == 't' ? 1 : 0));
        return;
    case Kind::Bytes: {
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        into = QVariant(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(n)));
        PQfreemem(bytes);
        return;
    }
    case Kind::Text:
        into = QVariant(QString::fromUtf8(text, len));
        return;
    }
}

qint64 Statement::columnInt64(int i) const
{
    return column(i).toLongLong();
}

double Statement::columnDouble(int i) const
{
    return column(i).toDouble();
}

bool Statement::columnIsNull(int i) const
{
    return !result_ || row_ < 0 || PQgetisnull(result_.get(), row_, i);
}

QString Statement::columnText(int i) const
{
    return column(i).toString();
}

} // namespace zev::db::pg
