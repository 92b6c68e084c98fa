#include "FolderStore.h"
#include "DbErrors.h"
#include "StorageLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace zev::db::store {

// ---------------------------------------------------------------- lock file

LockFile::LockFile(const QString &lockPath)
{
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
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
    if (fd_ < 0)
        return true; // a folder without a writable lock file: no sharing to guard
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

qint64 useLockOffset(qint64 no)
{
    return (no << layout::kLockRegionBits) + layout::kUseLockByte;
}

qint64 recordLockOffset(qint64 no, qint64 id)
{
    return (no << layout::kLockRegionBits) + layout::kRecordLockBase + id;
}

// ---------------------------------------------------------------- connection

Connection::Connection(const QString &file, bool create) : file_(file)
{
    const QString base = QFileInfo(file).fileName();
    standalone_ = base != QLatin1String(layout::kFolderDatabase) && base != QLatin1String(layout::kWorkDatabase);
    if (create && !QFileInfo::exists(file)) {
        db_ = sqlite::openDatabase(file, true);
        try {
            sqlite::exec(db_, QStringLiteral("BEGIN IMMEDIATE"), file);
            for (const QString &s : layout::metadataStatements())
                sqlite::exec(db_, s, file);
            sqlite::exec(db_, QStringLiteral("COMMIT"), file);
        } catch (...) {
            sqlite::close(db_);
            throw;
        }
    } else {
        db_ = sqlite::openStore(file, &readOnly_);
    }
    locks_ = std::make_unique<LockFile>(file + QLatin1String(layout::kLockFileSuffix));
    // Work tables are rebuilt from the slips: their commits need not wait for the disk
    // (a report posts them row by row). The data keeps synchronous FULL.
    if (base == QLatin1String(layout::kWorkDatabase))
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
}

Connection::~Connection()
{
    if (txDepth_ > 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite::close(db_);
}

bool Connection::findTable(const QString &fileName, TableEntry *entry)
{
    {
        sqlite::Statement st(db_, QStringLiteral("SELECT no, name FROM zev_tables WHERE tbl = ?1"), file_);
        st.bind(1, layout::tableSqlName(fileName));
        if (st.step()) {
            entry->no = st.columnInt64(0);
            entry->name = st.columnText(1);
            return true;
        }
    }
    if (!standalone_)
        return false;
    // A standalone file renamed after it was copied out still holds its one table.
    sqlite::Statement st(db_, QStringLiteral("SELECT no, name, (SELECT count(*) FROM zev_tables) FROM zev_tables"), file_);
    if (st.step() && st.columnInt64(2) == 1) {
        entry->no = st.columnInt64(0);
        entry->name = st.columnText(1);
        return true;
    }
    return false;
}

QStringList Connection::tableNames()
{
    QStringList out;
    sqlite::Statement st(db_, QStringLiteral("SELECT name FROM zev_tables"), file_);
    while (st.step())
        out << st.columnText(0);
    return out;
}

bool Connection::attachForReading(const QString &file)
{
    if (file == file_ || attached_.contains(file))
        return true;
    if (inTransaction())
        return false;
    const QString schema = QStringLiteral("zev_r%1").arg(attached_.size() + 1);
    QUrl url = QUrl::fromLocalFile(file);
    url.setQuery(QStringLiteral("mode=ro"));
    sqlite::Statement st(db_, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(schema), file);
    st.bind(1, url.toString(QUrl::FullyEncoded));
    st.step();
    attached_.insert(file, schema);
    return true;
}

void Connection::begin()
{
    if (txDepth_ == 0)
        sqlite::exec(db_, QStringLiteral("BEGIN IMMEDIATE"), file_);
    ++txDepth_;
}

void Connection::commit()
{
    if (txDepth_ == 0)
        return;
    if (--txDepth_ > 0)
        return;
    try {
        sqlite::exec(db_, QStringLiteral("COMMIT"), file_);
    } catch (...) {
        // A commit that failed (no space, an I/O error) leaves nothing of the transaction.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        ++rollbacks_;
        throw;
    }
}

void Connection::rollback()
{
    if (txDepth_ == 0)
        return;
    txDepth_ = 0;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ++rollbacks_;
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
