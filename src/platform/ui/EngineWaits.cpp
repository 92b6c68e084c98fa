#include "platform/ui/EngineWaits.h"

#include "platform/db/EngineWait.h"
#include "platform/ui/Cursor.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace zev::ui {

namespace {

// The hourglass while a post waits for another workstation's commit.
const bool waitShown = [] {
    db::setWriteWaitHook([](bool waiting) {
        static TCursor before = TCursor::crDefault;
        if (waiting) {
            before = ScreenCursor();
            SetScreenCursor(TCursor::crHourGlass);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // shows it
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
