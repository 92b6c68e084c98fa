// Another workstation's long load: opens a list work table of the data folder in its own
// session, writes a row of its own inside a transaction, says "HOLDING" and keeps the work
// database's writer until a line arrives on its input (then rolls back). "ERROR <message>"
// when it cannot.
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zev_reports_work_holder FOLDER TABLE\n");
        return 2;
    }
    try {
        zev::db::TSession session;
        session.SetSessionName(QStringLiteral("Holder"));
        session.Open();
        zev::db::TTable table;
        table.SetSessionName(QStringLiteral("Holder"));
        table.SetDatabaseName(QString::fromLocal8Bit(argv[1]));
        table.SetTableName(QString::fromLocal8Bit(argv[2]));
        table.Open();
        zev::db::TTransaction tx({&table});
        table.Append();
        table.FieldByName(QStringLiteral("WKS"))->SetAsString(QStringLiteral("HOLDER"));
        table.Post();
        std::printf("HOLDING\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        tx.Rollback();
        return 0;
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
}
