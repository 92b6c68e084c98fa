// A second program on the same data folder: opens a table in its own session, puts one record
// (found by its key) into edit state (or holds it with HoldCurrentRecord when the fourth
// argument is "hold"), says "LOCKED" and waits for a line on its input (or is killed), so the
// tests see a lock held by another process. It says "ERROR <message>" when it cannot.
//
// With ZEV_RUN_AS_GROUP=<gid> in its environment and started as root, it runs as the user
// "nobody" in that group: a second user of the folder.
#include "platform/db/DbErrors.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include <QCoreApplication>
#include <cstdio>
#include <grp.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

bool becomeOtherUser()
{
    const QByteArray group = qgetenv("ZEV_RUN_AS_GROUP");
    if (group.isEmpty() || ::geteuid() != 0)
        return true;
    const gid_t gid = gid_t(group.toUInt());
    return ::setgroups(1, &gid) == 0 && ::setgid(gid) == 0 && ::setuid(65534) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: zev_db_lock_holder FOLDER TABLE KEY [edit|hold]\n");
        return 2;
    }
    if (!becomeOtherUser()) {
        std::printf("NOUSER\n");
        return 1;
    }
    const bool hold = argc > 4 && std::string(argv[4]) == "hold";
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
        if (hold)
            table.HoldCurrentRecord();
        else
            table.Edit();
        std::printf("LOCKED\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        if (hold)
            table.ReleaseHeldRecord();
        else
            table.Cancel();
        return 0;
    } catch (const zev::db::EDatabaseError &e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
}
