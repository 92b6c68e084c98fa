#include "FolderStore.h"
#include "DbErrors.h"
#include "SqliteConnection.h"
#include "SqliteStorage.h"
#include "EngineWait.h"
#include "StorageLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zev::db::store {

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
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            ::fchmod(fd_, mode_t(mode)); // the database's own permissions, whatever the umask
    }
    if (fd_ < 0)
        fd_ = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    writable_ = fd_ >= 0;
    if (!writable_) {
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
    if (fd_ < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

// ---------------------------------------------------------------- writer lock

namespace {

std::function<void(bool)> &writeWaitHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// The current thread's watch over writer waits (WriterWaitWatch), empty when none.
std::function<bool(qint64)> &writerWaitWatch()
{
    thread_local std::function<bool(qint64)> watch;
    return watch;
}

std::atomic<int> &openWrites()
{
    static std::atomic<int> n{0};
    return n;
}

// Database files whose writer lock a connection of this process holds.
QSet<QString> &writersHere()
{
    static QSet<QString> files;
    return files;
}

// Takes byte `offset` exclusively, polling until `deadline`; false when the time ran out.
bool waitFor(LockFile &locks, qint64 offset, QElapsedTimer &since, bool &shown)
{
    int pause = 1;
    while (!locks.tryLock(offset, true)) {
        const qint64 waited = since.elapsed();
        if (const auto &watch = writerWaitWatch()) {
            if (!watch(waited))
                return false;
        } else if (waited >= layout::kWriterWaitLimitMs) {
            return false;
        }
        if (!shown && waited >= layout::kWriterWaitShownMs && writeWaitHook()) {
            shown = true;
            writeWaitHook()(true);
        }
        ::usleep(useconds_t(pause) * 1000);
        pause = std::min(pause * 2, 10);
    }
    return true;
}

} // namespace

void takeWriterLock(LockFile &locks, const QString &file)
{
    // Refusals are "in use" (callers that wait and retry recognise them) and name the reason.
    if (writersHere().contains(file))
        throw ETableInUse(QStringLiteral("%1\nこの端末の別の処理が更新中のため、書き込めません。").arg(file));
    QElapsedTimer since;
    since.start();
    bool shown = false;
    // In turn: the turnstile first, so a writer that just finished queues behind this one.
    bool taken = waitFor(locks, layout::kTurnstileByte, since, shown);
    if (taken) {
        taken = waitFor(locks, layout::kWriterByte, since, shown);
        locks.unlock(layout::kTurnstileByte);
    }
    if (shown)
        writeWaitHook()(false);
    if (!taken && writerWaitWatch())
        throw ETableInUse(QStringLiteral("%1\n他の端末の更新を待つのをやめました。").arg(file));
    if (!taken)
        throw ETableInUse(QStringLiteral("%1\n他の端末が更新を続けているため、書き込めませんでした（%2秒待ちました）。"
                                         "しばらくしてからやり直してください。")
                              .arg(file)
                              .arg(layout::kWriterWaitLimitMs / 1000));
    writersHere().insert(file);
}

void releaseWriterLock(LockFile &locks, const QString &file)
{
    locks.unlock(layout::kWriterByte);
    writersHere().remove(file);
}

void LockFile::takeWriterTurn(const QString &file)
{
    takeWriterLock(*this, file);
}

void LockFile::releaseWriterTurn(const QString &file)
{
    releaseWriterLock(*this, file);
}

qint64 useLockOffset(qint64 no)
{
    return (no << layout::kLockRegionBits) + layout::kUseLockByte;
}

qint64 recordLockOffset(qint64 no, qint64 id)
{
    return (no << layout::kLockRegionBits) + layout::kRecordLockBase + id;
}

// ---------------------------------------------------------------- connection

Connection::Connection(const QString &file, bool create) : file_(file), absoluteFile_(QFileInfo(file).absoluteFilePath())
{
    const QString base = QFileInfo(file).fileName();
    standalone_ = base != QLatin1String(layout::kFolderDatabase) && base != QLatin1String(layout::kWorkDatabase);
    db_ = sqlite::openFolderDatabase(file, create, &readOnly_);
    locks_ = db_->openLocks();
}

Connection::~Connection()
{
    if (txDepth_ > 0)
        rollback();
    db_.reset(); // closed before its locks are let go
}

bool Connection::findTable(const QString &fileName, TableEntry *entry)
{
    {
        const auto st = db_->prepare(QStringLiteral("SELECT no, name FROM zev_tables WHERE tbl = ?1"), file_);
        st->bind(1, layout::tableSqlName(fileName));
        if (st->step()) {
            entry->no = st->columnInt64(0);
            entry->name = st->columnText(1);
            return true;
        }
    }
    if (!standalone_)
        return false;
    // A standalone file renamed after it was copied out still holds its one table.
    const auto st = db_->prepare(QStringLiteral("SELECT no, name, (SELECT count(*) FROM zev_tables) FROM zev_tables"), file_);
    if (st->step() && st->columnInt64(2) == 1) {
        entry->no = st->columnInt64(0);
        entry->name = st->columnText(1);
        return true;
    }
    return false;
}

QStringList Connection::tableNames()
{
    QStringList out;
    const auto st = db_->prepare(QStringLiteral("SELECT name FROM zev_tables"), file_);
    while (st->step())
        out << st->columnText(0);
    return out;
}

bool Connection::attachForReading(const QString &file)
{
    if (file == file_ || attached_.contains(file))
        return true;
    if (inTransaction())
        return false;
    const QString schema = QStringLiteral("zev_r%1").arg(attached_.size() + 1);
    db_->attach(file, schema, true);
    attached_.insert(file, schema);
    return true;
}

void Connection::checkWritable() const
{
    if (readOnly_)
        throw sqlite::readOnlyError(file_);
    if (!locks_->writable())
        throw EDatabaseError(locks_->problem());
}

void Connection::guardRecordLocks(const QString &tableSqlName, const QString &path)
{
    if (guarded_.contains(tableSqlName))
        return;
    db_->guardRecordLocks(QString(), tableSqlName, path, *locks_);
    guarded_.insert(tableSqlName);
}

void Connection::begin()
{
    if (txDepth_ == 0) {
        checkWritable();
        locks_->takeWriterTurn(absoluteFile_);
        try {
            db_->beginWrite(file_);
        } catch (...) {
            locks_->releaseWriterTurn(absoluteFile_);
            throw;
        }
        ++openWrites();
    }
    ++txDepth_;
}

void Connection::endTransaction()
{
    --openWrites();
    locks_->releaseWriterTurn(absoluteFile_);
}

void Connection::commit()
{
    if (txDepth_ == 0)
        return;
    if (--txDepth_ > 0)
        return;
    try {
        db_->commit(file_);
    } catch (...) {
        // A commit that failed (no space, an I/O error) leaves nothing of the transaction.
        db_->rollback();
        ++rollbacks_;
        endTransaction();
        throw;
    }
    endTransaction();
}

void Connection::rollback()
{
    if (txDepth_ == 0)
        return;
    txDepth_ = 0;
    db_->rollback();
    ++rollbacks_;
    endTransaction();
}

// ---------------------------------------------------------------- names and places

namespace {

QString &workMasks()
{
    static QString masks;
    return masks;
}

// A Windows mask as a pattern over the whole name: "*" any run, "?" one character; "*.*"
// also matches names without an extension, as it does on Windows.
QRegularExpression maskPattern(const QString &mask)
{
    QString m = mask.trimmed();
    if (m == u"*.*")
        m = QStringLiteral("*");
    QString rx;
    for (const QChar c : m) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool matchesMasks(const QString &name, const QString &masks)
{
    for (const QString &m : masks.split(u';', Qt::SkipEmptyParts)) {
        if (!m.trimmed().isEmpty() && maskPattern(m).match(name).hasMatch())
            return true;
    }
    return false;
}

TablePath splitTablePath(const QString &path)
{
    const QFileInfo fi(path);
    return {fi.absolutePath(), fi.fileName()};
}

bool isStoreFile(const QString &fileName)
{
    for (const char *db : {layout::kFolderDatabase, layout::kWorkDatabase}) {
        if (fileName.startsWith(QLatin1String(db), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isWorkTable(const QString &fileName)
{
    return !workMasks().isEmpty() && matchesMasks(fileName, workMasks());
}

void setWorkTableMasks(const QString &masks)
{
    workMasks() = masks;
}

QStringList candidateDatabases(const TablePath &t)
{
    const QDir dir(t.folder);
    QStringList order{dir.filePath(QLatin1String(layout::kFolderDatabase)), dir.filePath(QLatin1String(layout::kWorkDatabase))};
    if (isWorkTable(t.name))
        order.swapItemsAt(0, 1);
    QStringList out;
    for (const QString &f : order) {
        if (QFileInfo::exists(f))
            out << f;
    }
    return out;
}

QString databaseForNewTable(const TablePath &t)
{
    return QDir(t.folder).filePath(QLatin1String(isWorkTable(t.name) ? layout::kWorkDatabase : layout::kFolderDatabase));
}

QString standaloneFile(const TablePath &t)
{
    const QDir dir(t.folder);
    if (isStoreFile(t.name))
        return {};
    const QString direct = dir.filePath(t.name);
    if (QFileInfo(direct).isFile())
        return direct;
    for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (e.compare(t.name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return {};
}

Located tryLocate(const QString &path)
{
    const TablePath t = splitTablePath(path);
    Located out;
    QStringList files = candidateDatabases(t);
    const QString single = standaloneFile(t);
    if (!single.isEmpty())
        files << single;
    for (const QString &f : files) {
        auto conn = std::make_unique<Connection>(f, false);
        if (conn->findTable(t.name, &out.entry)) {
            out.path = QDir(t.folder).filePath(f == single ? QFileInfo(single).fileName() : out.entry.name);
            out.conn = std::move(conn);
            return out;
        }
    }
    return out;
}

Located locate(const QString &path)
{
    Located l = tryLocate(path);
    if (!l.conn)
        throw EBadTableFile(path, QStringLiteral("ﾌｧｲﾙがありません"), kErrFileNotFound);
    return l;
}

} // namespace zev::db::store

namespace zev::db {

void setWriteWaitHook(std::function<void(bool)> hook)
{
    store::writeWaitHook() = std::move(hook);
}

int openWriteTransactions()
{
    return store::openWrites().load();
}

WriterWaitWatch::WriterWaitWatch(std::function<bool(qint64)> goOn)
    : previous_(std::exchange(store::writerWaitWatch(), std::move(goOn)))
{
}

WriterWaitWatch::~WriterWaitWatch() { store::writerWaitWatch() = std::move(previous_); }

} // namespace zev::db
