#include "core/util/NumberReservations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QThread>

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

// The folder's lock: one holder at a time within this process (the mutex) and across
// processes and computers (an exclusive lock on the lock file, which the system frees when
// its process ends, so a crash never leaves it taken).
class FolderLock {
public:
    explicit FolderLock(const QString &path) : file_(path) {}
    bool lock(int timeoutMs)
    {
        if (!processMutex().try_lock_for(std::chrono::milliseconds(timeoutMs)))
            return false;
        mutexHeld_ = true;
        if (!file_.open(QIODevice::ReadWrite))
            return false;
        for (int waited = 0; ::flock(file_.handle(), LOCK_EX | LOCK_NB) != 0; waited += 2) {
            if (waited >= timeoutMs)
                return false;
            QThread::msleep(2);
        }
        fileLocked_ = true;
        return true;
    }
    ~FolderLock()
    {
        if (fileLocked_)
            ::flock(file_.handle(), LOCK_UN);
        file_.close();
        if (mutexHeld_)
            processMutex().unlock();
    }

private:
    static std::timed_mutex &processMutex()
    {
        static std::timed_mutex m;
        return m;
    }
    QFile file_;
    bool mutexHeld_ = false;
    bool fileLocked_ = false;
};

} // namespace

NumberReservations::NumberReservations(const QString &folder) : folder_(folder) {}

std::optional<QString> NumberReservations::reserve(const QString &tableFile, const QString &field,
                                                   const QString &candidate,
                                                   const std::function<QString(const QString &)> &step,
                                                   const QString &holder)
{
    const QDir dir(folder_);
    FolderLock lock(dir.filePath(QString::fromLatin1(kLockName)));
    if (!lock.lock(10 * 1000))
        return std::nullopt;

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString listPath = dir.filePath(QString::fromLatin1(kListName));
    QList<Entry> entries = readEntries(listPath, now);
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
    if (!writeEntries(listPath, entries))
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
