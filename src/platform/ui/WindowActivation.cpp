#include "platform/ui/WindowActivation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zev::ui {

namespace {

// Far beyond what a window system takes on a busy machine; a window that never gets the
// activation (another program took it meanwhile) is given up after it.
constexpr int kActivationWaitMs = 2000;

bool blockedByAnotherModal(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != window;
}

} // namespace

void activateAndWait(QWidget *window)
{
    QPointer<QWidget> w(window);
    if (!w || !w->isVisible() || w->isActiveWindow() || blockedByAnotherModal(w))
        return;
    w->activateWindow();
    if (w->isActiveWindow())
        return;
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!w || w->isActiveWindow() || !w->isVisible() || waited.hasExpired(kActivationWaitMs))
            loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

ActivationReturn::ActivationReturn()
    : window_(QApplication::activeWindow())
{
}

} // namespace zev::ui
