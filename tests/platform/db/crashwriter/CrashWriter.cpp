// A second program that writes to a data folder until it is killed, so the tests can kill a
// real process at any moment of its work.
//
//   zev_db_crash_writer slips FOLDER FIRST
//       commits slips one after another, each one transaction over three tables: a header
//       (q72udhdt.DB, DID), three lines (q72udmdt.DB, DID and LNO) and the counter record
//       (ZevSeqNo.DB, KEY "売上明細", VAL = DID). After each commit returned it prints
//       "C <DID>". Runs until killed.
//   zev_db_crash_writer checkpoint FOLDER FIRST WRITES
//       commits the same slips, with big texts so that checkpoints grow the database file,
//       and kills itself (SIGKILL) on the WRITES-th write of a checkpoint into that file.
//   zev_db_crash_writer number FOLDER COUNT
//       appends COUNT records to numbered.DB, whose field NO the engine numbers, each posted
//       on its own; prints "DONE" (or "ERROR <message>").
//   zev_db_crash_writer poster FOLDER
//       posts records to numbered.DB, each on its own, until the file FOLDER/stop appears;
//       prints "DONE <count>", or "REFUSED <message>" at the first post the engine refused.
//   zev_db_crash_writer blank FOLDER
//       adds a customer (q71tokdt.DB) with a blank key; prints "OK" or "KEYVIOL".
//   zev_db_crash_writer readonly FOLDER
//       as the user "nobody" (when started as root): reads q71tokdt.DB and prints "READ <n>",
//       then tries to add a record and prints "WRITE <the engine's message>".
//   zev_db_crash_writer writes FOLDER
//       as the user "nobody" (when started as root): tries every way of writing to
//       q71tokdt.DB (its record "A1") and prints "<way>: <first line of the engine's message>"
//       for each ("<way>: OK" when it wrote).
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/TableRepair.h"
#include "platform/db/UQuery.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <functional>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// ---- a file system shim that kills the process inside a checkpoint

sqlite3_vfs *realVfs = nullptr;
long writesUntilKill = -1;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file *real;
    bool mainDb;
};

sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f)->real; }

int shimClose(sqlite3_file *f)
{
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    sqlite3_free(realOf(f));
    return rc;
}
int shimRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int shimWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    // In WAL mode only a checkpoint writes into the database file itself.
    if (reinterpret_cast<ShimFile *>(f)->mainDb && writesUntilKill > 0 && --writesUntilKill == 0)
        ::raise(SIGKILL);
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int shimTruncate(sqlite3_file *f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int shimSync(sqlite3_file *f, int fl) { return realOf(f)->pMethods->xSync(realOf(f), fl); }
int shimFileSize(sqlite3_file *f, sqlite3_int64 *s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int shimLock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimCheckReserved(sqlite3_file *f, int *r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int shimFileControl(sqlite3_file *f, int op, void *a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int shimSectorSize(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDevice(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int shimShmMap(sqlite3_file *f, int p, int s, int e, void volatile **pp)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), p, s, e, pp);
}
int shimShmLock(sqlite3_file *f, int o, int n, int fl) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl); }
void shimShmBarrier(sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int shimShmUnmap(sqlite3_file *f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }

const sqlite3_io_methods shimMethods = {
    2, shimClose, shimRead, shimWrite, shimTruncate, shimSync, shimFileSize, shimLock, shimUnlock,
    shimCheckReserved, shimFileControl, shimSectorSize, shimDevice, shimShmMap, shimShmLock, shimShmBarrier,
    shimShmUnmap, nullptr, nullptr,
};

int shimOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(f);
    shim->base.pMethods = nullptr;
    shim->real = static_cast<sqlite3_file *>(sqlite3_malloc(realVfs->szOsFile));
    std::memset(shim->real, 0, size_t(realVfs->szOsFile));
    shim->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (shim->real->pMethods)
            shim->real->pMethods->xClose(shim->real);
        sqlite3_free(shim->real);
        return rc;
    }
    shim->base.pMethods = &shimMethods;
    return SQLITE_OK;
}

void installShim()
{
    static sqlite3_vfs shim;
    realVfs = sqlite3_vfs_find(nullptr);
    shim = *realVfs;
    shim.zName = "zevkill";
    shim.szOsFile = int(sizeof(ShimFile));
    shim.xOpen = shimOpen;
    sqlite3_vfs_register(&shim, 1);
}

// ---- the slips

std::unique_ptr<zev::db::TTable> open(const QString &folder, const char *name)
{
    auto t = std::make_unique<zev::db::TTable>();
    t->SetSessionName(QStringLiteral("Writer"));
    t->SetDatabaseName(folder);
    t->SetTableName(QString::fromLatin1(name));
    t->Open();
    return t;
}

void writeSlips(const QString &folder, qint64 first, int textSize)
{
    auto header = open(folder, "q72udhdt.DB");
    auto lines = open(folder, "q72udmdt.DB");
    auto counter = open(folder, "ZevSeqNo.DB");
    const QString text(textSize, QChar(u'x'));
    for (qint64 did = first;; ++did) {
        zev::db::TTransaction tx{header.get(), lines.get(), counter.get()};
        header->Append();
        header->FieldByName(QStringLiteral("DID"))->SetValue(did);
        header->FieldByName(QStringLiteral("MEMO"))->SetAsString(text);
        header->Post();
        for (int lno = 1; lno <= 3; ++lno) {
            lines->Append();
            lines->FieldByName(QStringLiteral("DID"))->SetValue(did);
            lines->FieldByName(QStringLiteral("LNO"))->SetValue(lno);
            lines->Post();
        }
        if (!counter->FindKey({QStringLiteral("売上明細")}))
            throw zev::db::EDatabaseError(QStringLiteral("no counter"));
        counter->Edit();
        counter->FieldByName(QStringLiteral("VAL"))->SetValue(did);
        counter->Post();
        tx.Commit();
        std::printf("C %lld\n", static_cast<long long>(did));
        std::fflush(stdout);
    }
}

int appendNumbered(const QString &folder, int count)
{
    auto t = open(folder, "numbered.DB");
    for (int i = 0; i < count; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("WHO"))->SetValue(int(::getpid()));
        t->Post();
    }
    std::printf("DONE\n");
    return 0;
}

int postUntilStopped(const QString &folder)
{
    auto t = open(folder, "numbered.DB");
    const QString stop = folder + QStringLiteral("/stop");
    int posted = 0;
    try {
        while (!QFile::exists(stop)) {
            t->Append();
            t->FieldByName(QStringLiteral("WHO"))->SetValue(int(::getpid()));
            t->Post();
            ++posted;
            if (posted == 1) {
                std::printf("POSTING\n");
                std::fflush(stdout);
            }
        }
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("REFUSED %s\n", e.what());
        return 1;
    }
    std::printf("DONE %d\n", posted);
    return 0;
}

int appendBlankKey(const QString &folder)
{
    auto t = open(folder, "q71tokdt.DB");
    t->Append();
    t->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("blank"));
    try {
        t->Post();
        std::printf("OK\n");
    } catch (const zev::db::EKeyViolation &) {
        std::printf("KEYVIOL\n");
    }
    return 0;
}

bool becomeNobody()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        std::printf("NOUSER\n");
        return false;
    }
    return true;
}

int everyWrite(const QString &folder)
{
    if (!becomeNobody())
        return 1;
    zev::db::TSession session;
    session.SetSessionName(QStringLiteral("Writer"));
    session.Open();
    const QString file = folder + QStringLiteral("/q71tokdt.DB");
    auto t = open(folder, "q71tokdt.DB");
    const auto tryWay = [&](const char *way, const std::function<void()> &write) {
        QString said = QStringLiteral("OK");
        try {
            write();
        } catch (const zev::db::EDatabaseError &e) {
            said = e.Message().section(u'\n', 0, 0);
        }
        if (t->State() != zev::db::dsBrowse)
            t->Cancel();
        std::printf("%s: %s\n", way, said.toUtf8().constData());
    };
    const auto atA1 = [&] { t->FindKey({QStringLiteral("A1")}); };
    tryWay("edit", [&] { atA1(); t->Edit(); });
    tryWay("delete", [&] { atA1(); t->Delete(); });
    tryWay("append", [&] {
        t->Append();
        t->FieldByName(QStringLiteral("TCD"))->SetAsString(QStringLiteral("NEW"));
        t->Post();
    });
    tryWay("transaction", [&] { zev::db::TTransaction tx{t.get()}; });
    tryWay("sql", [&] {
        zev::db::TQuery q;
        q.SetSessionName(QStringLiteral("Writer"));
        q.SetDatabaseName(folder);
        q.SQL().Add(QStringLiteral("UPDATE \"q71tokdt.DB\" SET NAM = 'z'"));
        q.ExecSQL();
    });
    t->Close();
    tryWay("empty", [&] { zev::db::emptyTableFile(file); });
    tryWay("deletefile", [&] { zev::db::deleteTableFile(file); });
    tryWay("rebuild", [&] {
        QString failure;
        if (!zev::db::rebuildTableFile(file, {}, &failure))
            throw zev::db::EDatabaseError(failure);
    });
    tryWay("copy", [&] { zev::db::copyTableFile(file, folder + QStringLiteral("/copy.DB")); });
    return 0;
}

int readOnly(const QString &folder)
{
    if (!becomeNobody())
        return 1;
    zev::db::TSession session;
    session.SetSessionName(QStringLiteral("Writer"));
    session.Open();
    try {
        auto t = open(folder, "q71tokdt.DB");
        int n = 0;
        for (t->First(); !t->Eof(); t->Next())
            ++n;
        std::printf("READ %d\n", n);
        t->Append();
        t->FieldByName(QStringLiteral("TCD"))->SetAsString(QStringLiteral("NEW"));
        t->Post();
        std::printf("WRITE ok\n");
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("WRITE %s\n", e.what());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zev_db_crash_writer slips|checkpoint|readonly FOLDER [FIRST [WRITES]]\n");
        return 2;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (mode == u"readonly")
        return readOnly(folder);
    if (mode == u"writes")
        return everyWrite(folder);
    const qint64 first = argc > 3 ? QByteArray(argv[3]).toLongLong() : 1;
    if (mode == u"checkpoint") {
        writesUntilKill = argc > 4 ? std::atol(argv[4]) : 1;
        installShim();
    }
    try {
        zev::db::TSession session;
        session.SetSessionName(QStringLiteral("Writer"));
        session.Open();
        if (mode == u"blank")
            return appendBlankKey(folder);
        if (mode == u"number")
            return appendNumbered(folder, int(first));
        if (mode == u"poster")
            return postUntilStopped(folder);
        writeSlips(folder, first, mode == u"checkpoint" ? 2000 : 10);
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
    return 0;
}
