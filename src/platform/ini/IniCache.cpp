#include "platform/ini/IniCache.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::ini {
namespace {

void fillStamp(const struct stat &st, auto &stamp)
{
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeSec = st.st_mtim.tv_sec;
    stamp.mtimeNsec = st.st_mtim.tv_nsec;
    stamp.ctimeSec = st.st_ctim.tv_sec;
    stamp.ctimeNsec = st.st_ctim.tv_nsec;
}

// An exclusive lock on the file's folder while a write reads the current content and replaces
// it, so that two programs writing the same file (two counters, two keys) never lose one of
// the writes. The folder is locked rather than the file because every write replaces the file.
// Where the folder cannot be locked, the write goes ahead unlocked.
class FolderLock {
public:
    explicit FolderLock(const QString &filePath)
    {
        const QByteArray dir = QFile::encodeName(QFileInfo(filePath).absolutePath());
        fd_ = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_ = -1;
};

} // namespace

IniCache &IniCache::instance()
{
    static IniCache cache;
    return cache;
}

bool IniCache::stampOf(const QString &path, Stamp &stamp)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    fillStamp(st, stamp);
    return true;
}

std::shared_ptr<const IniDocument> IniCache::load(const QString &path)
{
    QMutexLocker lock(&mutex_);
    return loadLocked(path);
}

std::shared_ptr<const IniDocument> IniCache::loadLocked(const QString &path)
{
    Stamp now;
    if (!stampOf(path, now)) {
        entries_.remove(path);
        return nullptr;
    }
    const auto it = entries_.constFind(path);
    if (it != entries_.cend() && it->stamp == now)
        return it->document;
    QFile f(path);
    struct stat st;
    if (!f.open(QIODevice::ReadOnly) || ::fstat(f.handle(), &st) != 0) {
        entries_.remove(path);
        return nullptr;
    }
    // The stamp is taken before reading: a change made while we read shows as a new stamp on
    // the next look.
    Entry e;
    fillStamp(st, e.stamp);
    e.document = std::make_shared<const IniDocument>(IniDocument::parse(f.readAll()));
    entries_.insert(path, e);
    return e.document;
}

void IniCache::update(const QString &path, const std::function<bool(IniDocument &)> &change)
{
    QMutexLocker lock(&mutex_);
    const FolderLock folderLock(path);
    const std::shared_ptr<const IniDocument> current = loadLocked(path);
    auto edited = std::make_shared<IniDocument>(current ? *current : IniDocument());
    if (!change(*edited))
        return;
    writeLocked(path, edited->serialize());
    Entry e;
    if (stampOf(path, e.stamp)) {
        e.document = std::move(edited);
        entries_.insert(path, e);
    }
}

void IniCache::replace(const QString &path, const QByteArray &bytes)
{
    QMutexLocker lock(&mutex_);
    const FolderLock folderLock(path);
    writeLocked(path, bytes);
    Entry e;
    if (stampOf(path, e.stamp)) {
        e.document = std::make_shared<const IniDocument>(IniDocument::parse(bytes));
        entries_.insert(path, e);
    }
}

void IniCache::writeLocked(const QString &path, const QByteArray &bytes)
{
    // A temporary file beside the target, renamed over it on commit.
    entries_.remove(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        throw IniError(QStringLiteral("設定ﾌｧｲﾙに書き込めません: %1 (%2)").arg(path, reason));
    }
}

} // namespace zev::ini
