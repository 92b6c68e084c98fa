#pragma once
// A timer component: OnTimer every Interval milliseconds while Enabled.
#include "platform/ui/Events.h"

#include <QObject>
#include <QTimer>

namespace zev::ui {

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject *owner, const QString &name = {});
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int ms);

    TNotifyEvent OnTimer;

private:
    void restart();
    QTimer timer_;
    bool enabled_ = true;
};

} // namespace zev::ui
