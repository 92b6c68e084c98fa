// A second program on the same data folder: opens a table in its own session, puts one record
// (found by its key) into edit state, says "LOCKED" and waits for a line on its input (or is
// killed), so the tests see a lock held by another process.
#include "platform/db/DbErrors.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: zev_db_lock_holder FOLDER TABLE KEY\n");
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
        if (!table.FindKey({QString::fromLocal8Bit(argv[3])})) {
            std::printf("NOTFOUND\n");
            return 1;
        }
        table.Edit();
        std::printf("LOCKED\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        table.Cancel();
        return 0;
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
}
