#include "core/util/NumberReservations.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QHash>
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
// use). A reservation is one short write transaction, which the folder's writer turn keeps
// apart from every other workstation's: one statement reads the rows of the one table file,
// one writes the value reserved, whatever the length of the list. The row written is the
// value's own row (its holder's, or one expired), else a row of the table file that expired
// (so the list never grows past what is held at once), else a new one; nothing is deleted
// and nothing read again.
class TableList {
public:
    explicit TableList(const QString &folder) : folder_(folder) {}

    std::optional<QString> reserve(const QString &table, const QString &fieldKey, const QString &candidate,
                                   const std::function<QString(const QString &)> &step, const QString &holder,
                                   qint64 now)
    {
        try {
            db::TTable &list = openList();
            db::TTransaction tx({&list});
            const qint64 expired = now - NumberReservations::kKeepSeconds;
            struct Row {
                qint64 id;
                QString field, value, holder;
                bool expired;
            };
            std::vector<Row> rows; // of the table file
            QSet<QString> held;    // by other holders
            db::forEachPlacedRow(list, QStringLiteral("TBL"), table,
                                 {QStringLiteral("FLD"), QStringLiteral("VAL"), QStringLiteral("HLD"), QStringLiteral("AT")},
                                 [&](qint64 id, qint64, const QVariantList &v) {
                                     Row r{id, v.value(0).toString(), v.value(1).toString(), v.value(2).toString(),
                                           v.value(3).toDouble() < double(expired)};
                                     if (!r.expired && r.field == fieldKey && r.holder != holder)
                                         held.insert(r.value);
                                     rows.push_back(std::move(r));
                                 });
            QString value = candidate;
            for (int tries = 0; held.contains(value); ++tries) {
                const QString next = step(value);
                if (next == value || tries > 100000)
                    return value; // cannot be made unique: handed out as the table gives it
                value = next;
            }
            const Row *reuse = nullptr;
            for (const Row &r : rows) {
                if (r.field == fieldKey && r.value == value) {
                    reuse = &r; // its own or an expired one: no other holder's (held)
                    break;
                }
                if (r.expired && !reuse)
                    reuse = &r;
            }
            const db::FieldValues values{{QStringLiteral("TBL"), table},
                                         {QStringLiteral("FLD"), fieldKey},
                                         {QStringLiteral("VAL"), value},
                                         {QStringLiteral("HLD"), holder},
                                         {QStringLiteral("AT"), double(now)}};
            {
                db::PlacedRowWriter writer(list);
                if (reuse)
                    writer.update(reuse->id, now, values);
                else
                    writer.insert(now, values);
            }
            tx.Commit();
            return value;
        } catch (const db::EDatabaseError &) {
            forgetList(); // opened afresh next time
            return std::nullopt;
        }
    }

private:
    // The folder's list, made on its first reservation and kept open for the next ones (opening
    // a table costs several round trips to the server). Used under the process's mutex only;
    // never closed, so that it outlives the process's other objects at its end.
    static QHash<QString, db::TTable *> &lists()
    {
        static QHash<QString, db::TTable *> open;
        return open;
    }
    void forgetList()
    {
        if (db::TTable *list = lists().take(folder_)) {
            try {
                list->Close();
            } catch (const std::exception &) {
            }
            delete list;
        }
    }
    db::TTable &openList()
    {
        db::TTable *&list = lists()[folder_];
        if (list && list->Active())
            return *list;
        db::createMissingTableFile(db::tableFilePath(folder_, QString::fromLatin1(NumberReservations::kTableName)),
                                   definition());
        if (!list)
            list = new db::TTable;
        list->SetDatabaseName(folder_);
        list->SetTableName(QString::fromLatin1(NumberReservations::kTableName));
        list->Open();
        return *list;
    }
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
};

} // namespace

NumberReservations::NumberReservations(const QString &folder) : folder_(folder) {}

std::optional<QString> NumberReservations::reserve(const QString &tableFile, const QString &field,
                                                   const QString &candidate,
                                                   const std::function<QString(const QString &)> &step,
                                                   const QString &holder)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString table = tableFile.toLower();
    const QString fieldKey = field.toUpper();
    if (db::isServerFolder(folder_)) {
        // One holder of this process at a time, as on files (the server keeps workstations apart).
        if (!processMutex().try_lock_for(std::chrono::seconds(10)))
            return std::nullopt;
        const std::lock_guard<std::timed_mutex> held(processMutex(), std::adopt_lock);
        return TableList(folder_).reserve(table, fieldKey, candidate, step, holder, now);
    }
    std::unique_ptr<ListStore> store = std::make_unique<FileList>(folder_);
    if (!store->lock(10 * 1000))
        return std::nullopt;

    QList<Entry> entries = store->read(now);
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
