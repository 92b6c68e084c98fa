/*
 * Holds one receiver for error texts, shared by the whole process, and shows a modal error box
 * while none is set.
 */
#include "core/util/MessageHook.h"

#include <QApplication>
#include <QMessageBox>

namespace zev::util {
namespace {

MessageSink &currentSink()
{
    static MessageSink sink;
    return sink;
}

void showErrorBox(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}

} // namespace

MessageSink setMessageSink(MessageSink sink)
{
    // Taken out before the new one goes in, so the caller can restore it.
    MessageSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void showErrorMessage(const QString &text)
{
    if (currentSink())
        currentSink()(text);
    else
        showErrorBox(text);
}

} // namespace zev::util
