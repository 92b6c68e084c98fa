#pragma once
// A list load that finds the work database busy with another workstation's load waits for it:
// after a moment a small window with a running bar says so, and Escape (or "中止") gives up.
#include "platform/db/EngineWait.h"

#include <functional>
#include <memory>

class QDialog;

namespace zev::reports {

class OtherLoadWait {
public:
    OtherLoadWait();
    ~OtherLoadWait();
    OtherLoadWait(const OtherLoadWait &) = delete;
    OtherLoadWait &operator=(const OtherLoadWait &) = delete;

    // Whether the user stopped waiting (the load was then refused and changed nothing).
    bool gaveUp() const { return gaveUp_; }

private:
    bool goOn(qint64 waitedMs);

    std::unique_ptr<QDialog> window_;
    bool gaveUp_ = false;
    db::WriterWaitWatch watch_;
};

// Runs a load waiting for other workstations' loads as above; when the user gives up, the
// action ends without a further message (the load changed nothing).
void loadWaitingForOthers(const std::function<void()> &load);

} // namespace zev::reports
