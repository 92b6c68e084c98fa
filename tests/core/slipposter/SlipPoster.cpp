// Another workstation posting sales slips into a data folder until it is killed, so a test can
// run a backup while slips arrive:
//
//   zev_slip_poster FOLDER
//       posts slips one after another, each one transaction: a header (q72udhdt.DB, DID from 1)
//       and its three lines (q72udmdt.DB, DID and MID). Prints "C <DID>" after each commit.
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<zev::db::TTable> open(const QString &folder, const char *name)
{
    auto t = std::make_unique<zev::db::TTable>();
    t->SetSessionName(QStringLiteral("Poster"));
    t->SetDatabaseName(folder);
    t->SetTableName(QString::fromLatin1(name));
    t->Open();
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zev_slip_poster FOLDER\n");
        return 2;
    }
    try {
        zev::db::TSession session;
        session.SetSessionName(QStringLiteral("Poster"));
        session.Open();
        const QString folder = QString::fromLocal8Bit(argv[1]);
        auto header = open(folder, "q72udhdt.DB");
        auto lines = open(folder, "q72udmdt.DB");
        for (qint64 did = 1;; ++did) {
            zev::db::TTransaction tx{header.get(), lines.get()};
            header->Append();
            header->FieldByName(QStringLiteral("DID"))->SetValue(did);
            header->Post();
            for (int k = 1; k <= 3; ++k) {
                lines->Append();
                lines->FieldByName(QStringLiteral("DID"))->SetValue(did);
                lines->FieldByName(QStringLiteral("MID"))->SetValue(did * 10 + k);
                lines->Post();
            }
            tx.Commit();
            std::printf("C %lld\n", static_cast<long long>(did));
            std::fflush(stdout);
        }
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
}
