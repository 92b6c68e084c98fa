#pragma once
// What the engine tells the screens about waiting and about write transactions.
#include <functional>

namespace zev::db {

// Called with true when a write has waited a moment for another program's commit (the screen
// shows the hourglass), and with false when it goes on or gives up.
void setWriteWaitHook(std::function<void(bool waiting)> hook);

// The write transactions this process holds open now. None may stay open across user input
// (a message box, a modal form): every other workstation's posts would wait for it.
int openWriteTransactions();

} // namespace zev::db
