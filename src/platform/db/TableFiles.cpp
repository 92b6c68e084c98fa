#include "platform/db/TableFiles.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableHandle.h"
#include "platform/db/TableFileWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace zev::db {

namespace {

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

bool isTableSideFile(const QString &fileName)
{
    for (const char *suffix : {"-wal", "-shm", "-journal", layout::kLockFileSuffix}) {
        if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return fileName.contains(QLatin1String(work::kTempMarker));
}

QStringList matchFiles(const QString &folder, const QString &masks)
{
    std::vector<QRegularExpression> patterns;
    for (const QString &m : masks.split(u';', Qt::SkipEmptyParts)) {
        if (!m.trimmed().isEmpty())
            patterns.push_back(maskPattern(m));
    }
    QStringList out;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (isTableSideFile(name))
            continue;
        for (const QRegularExpression &p : patterns) {
            if (p.match(name).hasMatch()) {
                out << name;
                break;
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

void copyTableFile(const QString &sourcePath, const QString &destPath)
{
    if (!QFileInfo(sourcePath).isFile())
        throw EBadTableFile(sourcePath, QStringLiteral("ﾌｧｲﾙがありません"), kErrFileNotFound);
    work::ExclusiveUse destUse(destPath);
    const QString temp = work::tempPathFor(destPath);
    sqlite3 *src = sqlite::openDatabase(sourcePath, false);
    sqlite3 *dst = nullptr;
    try {
        dst = sqlite::openDatabase(temp, true);
        // One step copies every page inside one read transaction: a consistent snapshot,
        // while writers of the source go on (WAL).
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b)
            sqlite::fail(dst, sqlite3_extended_errcode(dst), destPath);
        int rc = SQLITE_OK;
        do {
            rc = sqlite3_backup_step(b, -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(20);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            sqlite::fail(src, rc, sourcePath);
        sqlite::exec(dst, QStringLiteral("PRAGMA journal_mode = WAL"), destPath);
    } catch (...) {
        sqlite::close(dst);
        sqlite::close(src);
        work::removeWithSideFiles(temp);
        throw;
    }
    sqlite::close(dst);
    sqlite::close(src);
    work::replaceFile(temp, destPath);
}

void createTableFile(const QString &path, const TableDef &def, bool replace)
{
    work::ExclusiveUse use(path);
    if (QFileInfo::exists(path) && !replace)
        throw EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙは既に存在します。\n%1").arg(path));
    const QString temp = work::tempPathFor(path);
    work::writeNewTableFile(temp, def, nullptr);
    work::replaceFile(temp, path);
}

void emptyTableFile(const QString &path)
{
    work::ExclusiveUse use(path);
    sqlite3 *db = sqlite::openTableFile(path);
    try {
        sqlite::exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(layout::kDataTable)), path);
    } catch (...) {
        sqlite::close(db);
        throw;
    }
    sqlite::close(db);
}

void deleteTableFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    {
        work::ExclusiveUse use(path);
        work::removeWithSideFiles(path);
    }
    QFile::remove(path + QLatin1String(layout::kLockFileSuffix));
}

} // namespace zev::db
