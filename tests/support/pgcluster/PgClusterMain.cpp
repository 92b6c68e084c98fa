// Starts or stops the PostgreSQL server the test programs share under CTest (a test fixture):
//   zev_pg_cluster start DIR | stop DIR
// Without the server's programs installed, start succeeds and leaves the reason in DIR, so
// that the tests that need the server skip themselves saying why.
#include "support/PgCluster.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: zev_pg_cluster start|stop DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "stop") == 0) {
        zev::test::PgCluster::stopAt(dir);
        return 0;
    }
    QString why;
    if (zev::test::PgCluster::startAt(dir, &why))
        return 0;
    std::fprintf(stderr, "zev_pg_cluster: %s\n", why.toLocal8Bit().constData());
    return why.startsWith(QLatin1String("missing:")) ? 0 : 1;
}
