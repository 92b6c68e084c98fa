#include "platform/ui/EngineWaits.h"

#include "platform/db/EngineWait.h"
#include "platform/ui/Cursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace zev::ui {

namespace {

// The hourglass while a post waits for another workstation's commit. The window system shows
// it at once (setting the cursor flushes its connection); the event loop does not turn meanwhile,
// so nothing else of this program (a timer, a posted event) runs inside the wait and begins a
// write of its own that would wait for this one. A program without windows (a tool, a probe)
// has no cursor to show: it says once on its error output that it waits.
const bool waitShown = [] {
    db::setWriteWaitHook([](bool waiting) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            static bool told = false;
            if (waiting && !told) {
                told = true;
                std::fputs(QStringLiteral("他のプログラムの書込みが終わるのを待っています…\n").toUtf8().constData(), stderr);
                std::fflush(stderr);
            }
            return;
        }
        static TCursor before = TCursor::crDefault;
        if (waiting) {
            before = ScreenCursor();
            SetScreenCursor(TCursor::crHourGlass);
        } else {
            SetScreenCursor(before);
        }
    });
    return true;
}();

} // namespace

void checkNoWriteAcrossInput(const QString &what)
{
    (void)waitShown;
    if (db::openWriteTransactions() == 0)
        return;
    const QByteArray line = QStringLiteral("write transaction held across user input: %1\n").arg(what).toUtf8();
    std::fputs(line.constData(), stderr);
    const QByteArray audit = qgetenv("ZEV_WRITE_AUDIT");
    if (audit.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(audit));
    if (f.open(QIODevice::Append))
        f.write(line);
}

} // namespace zev::ui
