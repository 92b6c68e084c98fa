#include "PgLocks.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "PgConnection.h"
#include "StorageLayout.h"

#include <QScopeGuard>

#include <libpq-fe.h>

namespace zev::db::pg {

quint32 schemaLockKey(const QString &schema)
{
    // FNV-1a over the name's UTF-8: the same number in every process and every build.
    quint32 h = 2166136261u;
    for (const char c : schema.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

AdvisoryKey advisoryKey(quint32 schemaKey, qint64 key)
{
    const quint64 region = quint64(key) >> layout::kLockRegionBits;
    const quint64 byte = quint64(key) & ((quint64(1) << layout::kLockRegionBits) - 1);
    return {qint32(quint32(schemaKey + quint32(region))), qint32(quint32(byte))};
}

Locks::Locks(Session &session, const QString &schema) : session_(session), schemaKey_(schemaLockKey(schema)) {}

Locks::Locks(std::unique_ptr<Session> own, const QString &schema)
    : own_(std::move(own)), session_(*own_), schemaKey_(schemaLockKey(schema))
{
}

Locks::~Locks()
{
    for (const auto &[key, exclusive] : held_)
        if (generation_ == session_.generation())
            session_.tryExec(QStringLiteral("SELECT %1(%2, %3)")
                                 .arg(QLatin1String(exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared"))
                                 .arg(advisoryKey(schemaKey_, key).region)
                                 .arg(advisoryKey(schemaKey_, key).byte));
}

bool Locks::take(const AdvisoryKey &k, bool exclusive)
{
    const Result r = session_.exec(QStringLiteral("SELECT %1(%2, %3)")
                                       .arg(QLatin1String(exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared"))
                                       .arg(k.region)
                                       .arg(k.byte),
                                   QString());
    return PQgetvalue(r.get(), 0, 0)[0] == 't';
}

void Locks::release(const AdvisoryKey &k, bool exclusive)
{
    session_.tryExec(QStringLiteral("SELECT %1(%2, %3)")
                         .arg(QLatin1String(exclusive ? "pg_advisory_unlock" : "pg_advisory_unlock_shared"))
                         .arg(k.region)
                         .arg(k.byte));
}

bool Locks::tryLock(qint64 key, bool exclusive)
{
    session_.live(QString());
    if (generation_ != session_.generation()) {
        held_.clear(); // the server freed them with the connection that held them
        generation_ = session_.generation();
    }
    const AdvisoryKey k = advisoryKey(schemaKey_, key);
    const auto it = held_.find(key);
    if (it != held_.end() && it->second == exclusive)
        return true;
    if (!take(k, exclusive))
        return false;
    if (it != held_.end()) {
        release(k, it->second); // the other kind it held before
        it->second = exclusive;
    } else {
        held_.emplace(key, exclusive);
    }
    return true;
}

void Locks::unlock(qint64 key)
{
    const auto it = held_.find(key);
    if (it == held_.end())
        return;
    if (generation_ == session_.generation())
        release(advisoryKey(schemaKey_, key), it->second);
    held_.erase(it);
}

bool Locks::stillHeld(qint64 key)
{
    return held_.count(key) > 0 && generation_ == session_.generation() && session_.stillConnected();
}

bool Locks::granted(const AdvisoryKey &k, bool here)
{
    const Result r = session_.exec(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted "
                       "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                       "AND classid = '%1'::oid AND objid = '%2'::oid AND objsubid = 2 AND pid %3 pg_backend_pid())")
            .arg(quint32(k.region))
            .arg(quint32(k.byte))
            .arg(QLatin1String(here ? "=" : "<>")),
        QString());
    return PQgetvalue(r.get(), 0, 0)[0] == 't';
}

bool Locks::heldElsewhere(qint64 key)
{
    return granted(advisoryKey(schemaKey_, key), false);
}

bool Locks::waitInQueue(const AdvisoryKey &k, const QString &name)
{
    // A moment in the server's queue of waiters, so that the turns go in order.
    try {
        session_.exec(QStringLiteral("SET lock_timeout = %1; SELECT pg_advisory_lock(%2, %3)")
                          .arg(kWriterTryMs)
                          .arg(k.region)
                          .arg(k.byte),
                      name);
        return true;
    } catch (const ETableInUse &) {
        // The server grants a lock that falls free in the moment the wait times out and still
        // reports the timeout: the lock is then this session's all the same (taking it again
        // would stack it, and one release would leave it held for good).
        return granted(k, true);
    }
}

void Locks::takeWriterTurn(const QString &name)
{
    // In turn: the turnstile first, held while this waits, so that a writer that just finished
    // queues behind this one instead of taking the turn again in a moment this one is between
    // two tries.
    const AdvisoryKey writer = advisoryKey(schemaKey_, layout::kWriterByte);
    const AdvisoryKey turnstile = advisoryKey(schemaKey_, layout::kTurnstileByte);
    int turnstileGeneration = -1;
    const auto leave = qScopeGuard([&] {
        if (turnstileGeneration == session_.generation())
            release(turnstile, true);
    });
    store::takeWriterTurn(name, [&] {
        if (turnstileGeneration != session_.generation()) {
            if (!waitInQueue(turnstile, name))
                return false;
            turnstileGeneration = session_.generation();
        }
        return waitInQueue(writer, name);
    });
    writerGeneration_ = session_.generation();
}

void Locks::releaseWriterTurn(const QString &name)
{
    if (writerGeneration_ == session_.generation())
        release(advisoryKey(schemaKey_, layout::kWriterByte), true);
    store::writerTurnGivenUp(name);
}

} // namespace zev::db::pg
