#include "TableHandle.h"
#include "DbErrors.h"
#include "StorageLayout.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace zev::db::detail {

LockFile::LockFile(const QString &tablePath) : path_(tablePath + QLatin1String(layout::kLockFileSuffix))
{
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
}

LockFile::~LockFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LockFile::tryLock(qint64 offset, bool exclusive)
{
    if (fd_ < 0)
        return true; // a folder without a writable lock file: no sharing to guard
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

void LockFile::unlock(qint64 offset)
{
    if (fd_ < 0)
        return;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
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

TableHandle::TableHandle(const QString &path, bool exclusive) : path_(path), exclusive_(exclusive)
{
    db_ = sqlite::openTableFile(path_);
    try {
        lockFile_ = std::make_unique<LockFile>(path_);
        if (!lockFile_->tryLock(layout::kUseLockByte, exclusive))
            throw ETableInUse(path_);
        loadDefinition();
    } catch (...) {
        lockFile_.reset();
        sqlite::close(db_);
        throw;
    }
}

TableHandle::~TableHandle()
{
    statements_.clear();
    if (txDepth_ > 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite::close(db_);
}

namespace {
qint64 schemaVersion(sqlite3 *db, const QString &path)
{
    sqlite::Statement st(db, QStringLiteral("PRAGMA schema_version"), path);
    return st.step() ? st.columnInt64(0) : -1;
}
} // namespace

void TableHandle::refreshDefinition()
{
    if (schemaVersion(db_, path_) != schemaVersion_)
        loadDefinition();
}

void TableHandle::loadDefinition()
{
    schemaVersion_ = schemaVersion(db_, path_);
    def_ = TableDef{};
    def_.fileName = QFileInfo(path_).fileName();
    {
        sqlite::Statement st(db_, QStringLiteral("SELECT name, type, size, required FROM zev_fields ORDER BY pos"), path_);
        while (st.step()) {
            FieldDef f;
            f.name = st.columnText(0);
            if (!layout::fieldTypeFromName(st.columnText(1), &f.type))
                throw EBadTableFile(path_, QStringLiteral("ﾌｨｰﾙﾄﾞ %1 の型が不明です").arg(f.name));
            f.size = int(st.columnInt64(2));
            f.required = st.columnInt64(3) != 0;
            def_.fields.push_back(f);
        }
    }
    QSet<QString> present;
    {
        sqlite::Statement st(db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='data'"),
                             path_);
        while (st.step())
            present.insert(st.columnText(0));
    }
    sqlite::Statement st(db_,
                         QStringLiteral("SELECT name, fields, \"primary\", \"unique\", descending, caseInsensitive "
                                        "FROM zev_indexes ORDER BY \"primary\" DESC, name"),
                         path_);
    while (st.step()) {
        IndexDef ix;
        ix.name = st.columnText(0);
        ix.fields = st.columnText(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        ix.primary = st.columnInt64(2) != 0;
        ix.unique = st.columnInt64(3) != 0;
        ix.descending = st.columnInt64(4) != 0;
        ix.caseInsensitive = st.columnInt64(5) != 0;
        // An index the file declares but does not hold is out of date.
        if (!present.contains(layout::indexSqlName(ix.primary ? QString() : ix.name)))
            throw EIndexOutOfDate(path_);
        def_.indexes.push_back(ix);
    }
    // The columns of `data` must be the declared fields.
    QSet<QString> columns;
    {
        sqlite::Statement ci(db_, QStringLiteral("SELECT name FROM pragma_table_info('data')"), path_);
        while (ci.step())
            columns.insert(ci.columnText(0));
    }
    for (const FieldDef &f : def_.fields)
        if (!columns.contains(f.name))
            throw EBadTableFile(path_, QStringLiteral("ﾌｨｰﾙﾄﾞ %1 がありません").arg(f.name));
    const bool keyedFile = !def_.indexes.empty() && def_.indexes.front().primary;
    if (!keyedFile && !columns.contains(QLatin1String(layout::kPosColumn)))
        throw EBadTableFile(path_, QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙではありません"));
}

sqlite::Statement &TableHandle::statement(const QString &sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<sqlite::Statement>(db_, sql, path_));
    sqlite::Statement &st = *it.value();
    st.reset();
    return st;
}

void TableHandle::exec(const QString &sql)
{
    sqlite::exec(db_, sql, path_);
}

bool TableHandle::lockRecord(qint64 id)
{
    auto it = recordLocks_.find(id);
    if (it != recordLocks_.end()) {
        ++it->second;
        return true;
    }
    if (!lockFile_->tryLock(layout::kRecordLockBase + id, true))
        return false;
    recordLocks_[id] = 1;
    return true;
}

void TableHandle::unlockRecord(qint64 id)
{
    auto it = recordLocks_.find(id);
    if (it == recordLocks_.end())
        return;
    if (--it->second <= 0) {
        recordLocks_.erase(it);
        lockFile_->unlock(layout::kRecordLockBase + id);
    }
}

bool TableHandle::lockedElsewhere(qint64 id)
{
    return lockFile_->heldElsewhere(layout::kRecordLockBase + id);
}

void TableHandle::begin()
{
    if (txDepth_++ == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void TableHandle::commit()
{
    if (txDepth_ == 0)
        return;
    if (--txDepth_ == 0) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            ++generation_;
            throw;
        }
    }
}

void TableHandle::rollback()
{
    if (txDepth_ == 0)
        return;
    txDepth_ = 0;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ++generation_;
}

QString resolveTableFile(const QString &folder, const QString &name)
{
    QDir dir(folder);
    const QString direct = dir.filePath(name);
    if (QFileInfo::exists(direct))
        return QFileInfo(direct).absoluteFilePath();
    // Names may carry a folder part ("sub/x.DB"): resolve the last component only.
    const QFileInfo fi(direct);
    QDir parent = fi.dir();
    const QString base = fi.fileName();
    const QStringList entries = parent.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(base, Qt::CaseInsensitive) == 0)
            return parent.absoluteFilePath(e);
    return fi.absoluteFilePath();
}

} // namespace zev::db::detail
