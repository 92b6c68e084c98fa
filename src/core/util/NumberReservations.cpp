#include "core/util/NumberReservations.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <memory>
#include <mutex>
#include <sys/file.h>

namespace zev::util {
namespace {

struct Entry {
    QString table, field, value, holder;
    qint64 at = 0;
};

QList<Entry> readEntries(const QString &path, qint64 now)
{
    QList<Entry> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(u'\t');
        if (parts.size() != 5)
            continue;
        Entry e{parts[0], parts[1], parts[2], parts[3], parts[4].toLongLong()};
        if (now - e.at <= NumberReservations::kKeepSeconds)
            entries << e;
    }
    return entries;
}

bool writeEntries(const QString &path, const QList<Entry> &entries)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const Entry &e : entries)
        f.write(QStringList{e.table, e.field, e.value, e.holder, QString::number(e.at)}.join(u'\t').toUtf8() + '\n');
    return f.commit();
}

std::timed_mutex &processMutex()
{
    static std::timed_mutex m;
    return m;
}

// Where a folder keeps its list, one holder at a time within this process (the mutex) and
// across processes and computers (the store's own lock, which ends with its process, so a crash
// never leaves it taken).
class ListStore {
public:
    virtual ~ListStore()
    {
        if (mutexHeld_)
            processMutex().unlock();
    }
    bool lock(int timeoutMs)
    {
        if (!processMutex().try_lock_for(std::chrono::milliseconds(timeoutMs)))
            return false;
        mutexHeld_ = true;
        return lockStore(timeoutMs);
    }
    virtual QList<Entry> read(qint64 now) = 0;
    virtual bool write(const QList<Entry> &entries) = 0;

protected:
    virtual bool lockStore(int timeoutMs) = 0;

private:
    bool mutexHeld_ = false;
};

// A folder of the file system: a text file beside the table files, under an exclusive lock on
// a lock file.
class FileList : public ListStore {
public:
    explicit FileList(const QString &folder)
        : lockFile_(QDir(folder).filePath(QString::fromLatin1(NumberReservations::kLockName))),
          listPath_(QDir(folder).filePath(QString::fromLatin1(NumberReservations::kListName)))
    {
    }
    ~FileList() override
    {
        if (fileLocked_)
            ::flock(lockFile_.handle(), LOCK_UN);
        lockFile_.close();
    }
    QList<Entry> read(qint64 now) override { return readEntries(listPath_, now); }
    bool write(const QList<Entry> &entries) override { return writeEntries(listPath_, entries); }

protected:
    bool lockStore(int timeoutMs) override
    {
        if (!lockFile_.open(QIODevice::ReadWrite))
            return false;
        for (int waited = 0; ::flock(lockFile_.handle(), LOCK_EX | LOCK_NB) != 0; waited += 2) {
            if (waited >= timeoutMs)
                return false;
            QThread::msleep(2);
        }
        fileLocked_ = true;
        return true;
    }

private:
    QFile lockFile_;
    QString listPath_;
    bool fileLocked_ = false;
};

// A folder on a database server, which has no files: a table of the folder (made on first
// use), open exclusively while the list is read and written.
class TableList : public ListStore {
public:
    explicit TableList(const QString &folder) : folder_(folder)
    {
        table_.SetDatabaseName(folder);
        table_.SetTableName(QString::fromLatin1(NumberReservations::kTableName));
        table_.SetExclusive(true);
    }
    QList<Entry> read(qint64 now) override
    {
        QList<Entry> entries;
        for (table_.First(); !table_.Eof(); table_.Next()) {
            Entry e{field("TBL"), field("FLD"), field("VAL"), field("HLD"), qint64(table_.FieldByName("AT")->AsFloat())};
            if (now - e.at <= NumberReservations::kKeepSeconds)
                entries << e;
        }
        return entries;
    }
    bool write(const QList<Entry> &entries) override
    {
        try {
            db::TTransaction tx({&table_});
            table_.First();
            while (!table_.IsEmpty())
                table_.Delete();
            for (const Entry &e : entries) {
                table_.Append();
                table_.FieldByName("TBL")->SetAsString(e.table);
                table_.FieldByName("FLD")->SetAsString(e.field);
                table_.FieldByName("VAL")->SetAsString(e.value);
                table_.FieldByName("HLD")->SetAsString(e.holder);
                table_.FieldByName("AT")->SetAsFloat(double(e.at));
                table_.Post();
            }
            tx.Commit();
            return true;
        } catch (const db::EDatabaseError &) {
            return false;
        }
    }

protected:
    bool lockStore(int timeoutMs) override
    {
        QElapsedTimer timer;
        timer.start();
        try {
            db::createMissingTableFile(db::tableFilePath(folder_, QString::fromLatin1(NumberReservations::kTableName)),
                                       definition());
            for (;;) {
                try {
                    table_.Open();
                    return true;
                } catch (const db::ETableInUse &) {
                    if (timer.elapsed() >= timeoutMs)
                        return false;
                    QThread::msleep(20);
                }
            }
        } catch (const db::EDatabaseError &) {
            return false;
        }
    }

private:
    QString field(const char *name) { return table_.FieldByName(QString::fromLatin1(name))->AsString(); }
    static db::TableDef definition()
    {
        db::TableDef d;
        d.fileName = QString::fromLatin1(NumberReservations::kTableName);
        d.fields = {{"TBL", db::TFieldType::ftString, 64}, {"FLD", db::TFieldType::ftString, 32},
                    {"VAL", db::TFieldType::ftString, 64}, {"HLD", db::TFieldType::ftString, 255},
                    {"AT", db::TFieldType::ftFloat}};
        return d;
    }

    QString folder_;
    db::TTable table_;
};

} // namespace

NumberReservations::NumberReservations(const QString &folder) : folder_(folder) {}

std::optional<QString> NumberReservations::reserve(const QString &tableFile, const QString &field,
                                                   const QString &candidate,
                                                   const std::function<QString(const QString &)> &step,
                                                   const QString &holder)
{
    std::unique_ptr<ListStore> store;
    if (db::isServerFolder(folder_))
        store = std::make_unique<TableList>(folder_);
    else
        store = std::make_unique<FileList>(folder_);
    if (!store->lock(10 * 1000))
        return std::nullopt;

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<Entry> entries = store->read(now);
    const QString table = tableFile.toLower();
    const QString fieldKey = field.toUpper();
    QSet<QString> held; // by other holders
    for (const Entry &e : entries) {
        if (e.table == table && e.field == fieldKey && e.holder != holder)
            held.insert(e.value);
    }

    QString value = candidate;
    for (int tries = 0; held.contains(value); ++tries) {
        const QString next = step(value);
        if (next == value || tries > 100000)
            return value; // cannot be made unique: handed out as the table gives it
        value = next;
    }
    entries.removeIf([&](const Entry &e) { return e.table == table && e.field == fieldKey && e.value == value; });
    entries << Entry{table, fieldKey, value, holder, now};
    if (!store->write(entries))
        return std::nullopt;
    return value;
}

QString NumberReservations::holderFor(const QString &sessionName)
{
    return QStringLiteral("%1/%2/%3")
        .arg(QSysInfo::machineHostName())
        .arg(QCoreApplication::applicationPid())
        .arg(sessionName.isEmpty() ? QStringLiteral("Default") : sessionName);
}

} // namespace zev::util
