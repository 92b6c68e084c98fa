#include "platform/ui/UTimer.h"

namespace zev::ui {

TTimer::TTimer(QObject *owner, const QString &name)
    : QObject(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(OnTimer, static_cast<QObject *>(this)); });
    restart();
}

void TTimer::SetEnabled(bool v)
{
    enabled_ = v;
    restart();
}

void TTimer::SetInterval(int ms)
{
    timer_.setInterval(std::max(0, ms));
    restart();
}

void TTimer::restart()
{
    // A handler set after construction is picked up at the first tick; with none, nothing runs.
    if (enabled_ && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}

} // namespace zev::ui
