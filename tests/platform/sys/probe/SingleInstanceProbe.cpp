// Starts as one copy of a guarded program named by argv[1]. Prints "second" and ends with 2
// when another copy runs; otherwise prints "first", waits to be asked to come to the front,
// prints "activated" and ends with 0 (or ends with 1 after 20 s without a request).
#include "platform/sys/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 64;
    zev::sys::SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    if (!guard.claim()) {
        std::puts("second");
        return 2;
    }
    std::puts("first");
    std::fflush(stdout);
    QObject::connect(&guard, &zev::sys::SingleInstance::activationRequested, &app, [] {
        std::puts("activated");
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
