#pragma once
// Engine-internal: the lock service of the PostgreSQL storage (Storage.h: LockService): the
// server's advisory locks, held by a session (a connection) until it unlocks them or ends, so
// that a workstation that dies frees its locks at once. The engine's 64-bit keys (a table's
// region and a byte in it, FolderStore.h) become the two 32-bit keys of the server's advisory
// locks: the region mixed with the schema's number (several schemas share one database's
// locks), and the byte.
#include "Storage.h"

#include <QString>
#include <memory>
#include <unordered_map>

namespace zev::db::pg {

class Session;

// The schema's share of every lock key (the same in every process: a hash of its name).
quint32 schemaLockKey(const QString &schema);
// The server's two keys of an engine lock key of `schema`.
struct AdvisoryKey {
    qint32 region;
    qint32 byte;
};
AdvisoryKey advisoryKey(quint32 schemaKey, qint64 key);

class Locks final : public storage::LockService {
public:
    // Locks of `schema` held by `session` (which outlives this).
    Locks(Session &session, const QString &schema);
    // Locks of `schema` held by a session of their own.
    Locks(std::unique_ptr<Session> own, const QString &schema);
    ~Locks() override;
    Locks(const Locks &) = delete;
    Locks &operator=(const Locks &) = delete;

    bool writable() const override { return true; }
    const QString &problem() const override { return problem_; }
    // As a lock file's byte locks: holding a key again changes its kind, one unlock frees it.
    bool tryLock(qint64 key, bool exclusive) override;
    void unlock(qint64 key) override;
    bool stillHeld(qint64 key) override;
    bool heldElsewhere(qint64 key) override;
    // One write transaction of the schema at a time, as on every storage: what a writer reads
    // before it writes (a number past the highest, a blank-key check, a counter) stays true
    // until its commit. The waiters go in turn (a turnstile, as on a folder's lock file); a
    // workstation that dies frees its turn.
    void takeWriterTurn(const QString &name) override;
    void releaseWriterTurn(const QString &name) override;

    Session &session() { return session_; }

private:
    bool take(const AdvisoryKey &k, bool exclusive);
    void release(const AdvisoryKey &k, bool exclusive);
    // Waits a moment in the server's queue for the exclusive lock of `k`; false when it was not
    // granted meanwhile.
    bool waitInQueue(const AdvisoryKey &k, const QString &name);
    // Whether a session holds `k`: this one (`here`) or another.
    bool granted(const AdvisoryKey &k, bool here);

    std::unique_ptr<Session> own_;
    Session &session_;
    quint32 schemaKey_;
    QString problem_;
    int generation_ = 0;
    int writerGeneration_ = -1; // the session's generation when it took the writer turn
    static constexpr int kWriterTryMs = 100;
    std::unordered_map<qint64, bool> held_; // key -> exclusive
};

} // namespace zev::db::pg
