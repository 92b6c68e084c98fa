#pragma once
// What the engine tells the screens about waiting and about write transactions.
#include <QtGlobal>

#include <functional>

namespace zev::db {

// Called with true when a write has waited a moment for another program's commit (the screen
// shows the hourglass), and with false when it goes on or gives up.
void setWriteWaitHook(std::function<void(bool waiting)> hook);

// The write transactions this process holds open now. None may stay open across user input
// (a message box, a modal form): every other workstation's posts would wait for it.
int openWriteTransactions();

// While one lives on this thread, a write waiting for another process's commit asks `goOn`
// (with the milliseconds waited so far) at every poll instead of giving up after the engine's
// limit: it waits as long as `goOn` says true and is refused as "in use" when it says false.
// A long load that may meet another workstation's long load shows its wait this way and lets
// the user give up.
class WriterWaitWatch {
public:
    explicit WriterWaitWatch(std::function<bool(qint64 waitedMs)> goOn);
    ~WriterWaitWatch();
    WriterWaitWatch(const WriterWaitWatch &) = delete;
    WriterWaitWatch &operator=(const WriterWaitWatch &) = delete;

private:
    std::function<bool(qint64)> previous_;
};

} // namespace zev::db
