#pragma once
// Engine-internal: the lock service of the SQLite storage (Storage.h: LockService), on the lock
// file beside each database (StorageLayout.h).
#include "Storage.h"

#include <QString>

namespace zev::db::sqlite {

// Open-file-description locks on a database's lock file: per connection, released by the
// kernel when the process ends. Every process of a folder must meet in the same file, so it is
// never made anew while the database is in use (openFolderDatabase makes it with the database, or again
// once nobody has the database open), and a lock file that is missing or cannot be written
// refuses every write with problem() — never "nothing to guard".
class LockFile final : public storage::LockService {
public:
    // Opens an existing lock file; `create` makes it first when missing, with `mode`.
    explicit LockFile(const QString &lockPath, bool create = false, int mode = 0644);
    ~LockFile() override;
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    const QString &path() const { return path_; }
    // False when write locks cannot be taken (missing, not writable); problem() says why.
    bool writable() const override { return writable_; }
    const QString &problem() const override { return problem_; }
    // Shared (false) or exclusive (true) hold of byte `offset`; false when another holds it.
    // A shared hold without a readable file succeeds (reading needs no guard); an exclusive
    // one without a writable file throws problem().
    bool tryLock(qint64 offset, bool exclusive) override;
    void unlock(qint64 offset) override;
    // True when another open file description holds a lock that conflicts with a write lock.
    bool heldElsewhere(qint64 offset) override;
    // True when another open file description holds any lock in bytes [first, first + count):
    // one look for a whole table's record locks.
    bool anyHeldElsewhere(qint64 first, qint64 count);
    // The writer lock of the database (bytes of region 0): one writer at a time, taken in
    // turn (the one waiting longest first), without holding SQLite's writer lock while
    // waiting. Waits while another process writes (showing the wait through the hook after a
    // moment); refuses at once when another session of this process holds it (it could never
    // finish while this one waits), and after kWriterWaitLimitMs with a message that names the
    // reason. `file` is the database's absolute path.
    void takeWriterTurn(const QString &file) override;
    void releaseWriterTurn(const QString &file) override;

private:
    QString path_;
    QString problem_;
    int fd_ = -1;
    bool writable_ = false;
};

} // namespace zev::db::sqlite
