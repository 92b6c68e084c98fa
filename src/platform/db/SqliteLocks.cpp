/*
 * Guards writers and readers against each other with Linux open-file-description locks on single
 * bytes of one file, which conflict between descriptors even inside one process. The constructor
 * settles once whether the file can be written. Without that, exclusive requests throw the stored
 * problem, while shared ones use a read-only descriptor or none. A writer passes the turnstile
 * byte and then the writer byte, with the waiting left to store::takeWriterTurn. The writer byte
 * stays locked on return, so a successful takeWriterTurn must be paired with releaseWriterTurn.
 */
#include "SqliteLocks.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "StorageLayout.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::db::sqlite {

// ---------------------------------------------------------------- lock file

namespace {

QString lockProblem(int error, const QString &path)
{
    QString cause;
    switch (error) {
    case ENOENT:
        cause = QStringLiteral("ﾌｧｲﾙがありません。使用中に削除されたため、このﾌｫﾙﾀﾞを使うﾌﾟﾛｸﾞﾗﾑをすべて終了するまで書き込めません");
        break;
    case EACCES:
    case EPERM:
        cause = QStringLiteral("書き込む権限がありません");
        break;
    case EROFS:
        cause = QStringLiteral("読み取り専用のﾃﾞｨｽｸです");
        break;
    default:
        cause = QString::fromLocal8Bit(std::strerror(error));
    }
    return QStringLiteral("ﾛｯｸﾌｧｲﾙを使えないため書き込めません（%1）。\nﾌｧｲﾙ: %2").arg(cause, path);
}

} // namespace

LockFile::LockFile(const QString &lockPath, bool create, int mode) : path_(lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    if (create) {
        // O_EXCL fails on an existing file, which the plain open below then takes with its
        // permissions unchanged.
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            ::fchmod(fd_, mode_t(mode)); // the database's own permissions, whatever the umask
    }
    if (fd_ < 0)
        fd_ = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    writable_ = fd_ >= 0;
    if (!writable_) {
        // Must come before the next open, which can overwrite errno.
        problem_ = lockProblem(errno, lockPath);
        // Shared holds still tell writers that this reader has a table open.
        fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
}

LockFile::~LockFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {
bool setLock(int fd, short type, qint64 offset, int cmd)
{
    // Zeroed because the F_OFD commands require l_pid to be 0.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return ::fcntl(fd, cmd, &fl) == 0;
}
} // namespace

bool LockFile::tryLock(qint64 offset, bool exclusive)
{
    if (exclusive && !writable_)
        throw EDatabaseError(problem_);
    if (fd_ < 0)
        return true;
    return setLock(fd_, exclusive ? F_WRLCK : F_RDLCK, offset, F_OFD_SETLK);
}

void LockFile::unlock(qint64 offset)
{
    if (fd_ >= 0)
        setLock(fd_, F_UNLCK, offset, F_OFD_SETLK);
}

bool LockFile::heldElsewhere(qint64 offset)
{
    return anyHeldElsewhere(offset, 1);
}

bool LockFile::anyHeldElsewhere(qint64 first, qint64 count)
{
    if (fd_ < 0)
        return false;
    // Probes as a write lock, which conflicts with shared holds too; this descriptor's own locks
    // are not reported. First 100 and count 50 cover bytes 100 to 149, but a count of 0 would
    // reach to the end of the file.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = first;
    fl.l_len = count;
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

// ---------------------------------------------------------------- writer lock

void LockFile::takeWriterTurn(const QString &file)
{
    // In turn: the turnstile first, so a writer that just finished queues behind this one.
    bool inTurnstile = false;
    const auto leave = qScopeGuard([&] {
        if (inTurnstile)
            unlock(layout::kTurnstileByte);
    });
    // The turnstile is kept between failed attempts, so a retry asks only for the writer byte.
    store::takeWriterTurn(file, [&] {
        if (!inTurnstile)
            inTurnstile = tryLock(layout::kTurnstileByte, true);
        return inTurnstile && tryLock(layout::kWriterByte, true);
    });
}

void LockFile::releaseWriterTurn(const QString &file)
{
    unlock(layout::kWriterByte);
    store::writerTurnGivenUp(file);
}

} // namespace zev::db::sqlite
