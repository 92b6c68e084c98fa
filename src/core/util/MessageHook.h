#pragma once
// Where the helper units' error texts reach the user (a program that cannot be started).
// By default an error box over the active window; tests and the user-interface layer may
// put their own receiver in place.
#include <QString>
#include <functional>

namespace zev::util {

using MessageSink = std::function<void(const QString &text)>;

// Replaces the receiver and returns the previous one; an empty sink restores the error box.
MessageSink setMessageSink(MessageSink sink);
void showErrorMessage(const QString &text);

} // namespace zev::util
