// Starts as one copy of a guarded program named by argv[1] ("--name-for PROGRAM": the name the
// program itself takes in this environment, SingleInstance::nameFor). Prints "second" and ends with 2
// when another copy runs; otherwise prints "first", waits to be asked to come to the front,
// prints "activated" and ends with 0 (or ends with 1 after 10 min without a request, far beyond
// what a test takes to ask on a busy machine).
#include "platform/sys/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 64;
    QString name = QString::fromLocal8Bit(argv[1]);
    if (name == QLatin1String("--name-for") && argc > 2)
        name = zev::sys::SingleInstance::nameFor(QString::fromLocal8Bit(argv[2]));
    zev::sys::SingleInstance guard(name);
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
    QTimer::singleShot(10 * 60 * 1000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
