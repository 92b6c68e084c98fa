#pragma once
// Beeps and message boxes of the helper units (a program that cannot be started, a sort the
// engine refuses, a name that does not resolve, a formula with unequal parentheses).
// By default a beep and a message box over the active window; tests put their own receiver
// in place and read what was shown.
#include <QString>
#include <functional>

namespace zev::util {

enum class NoticeKind { Information, Warning, Error };

struct Notice {
    NoticeKind kind = NoticeKind::Information;
    QString text; // a bare "\r" is a line break
    bool beep = false;
};

using NoticeSink = std::function<void(const Notice &)>;

// Replaces the receiver and returns the previous one; an empty sink restores the boxes.
NoticeSink setNoticeSink(NoticeSink sink);
void showNotice(NoticeKind kind, const QString &text, bool beep);

} // namespace zev::util
