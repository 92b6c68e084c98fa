/*
 * Hands each notice to one process-wide sink, or shows it as a modal Qt message box while that
 * sink is empty.
 */
#include "core/util/UserNotice.h"

#include <QApplication>
#include <QMessageBox>

namespace zev::util {
namespace {

NoticeSink &currentSink()
{
    // Built on first use, so a call from another unit's static initialiser also finds it ready.
    static NoticeSink sink;
    return sink;
}

void showBox(const Notice &n)
{
    if (n.beep)
        QApplication::beep();
    QString text = n.text;
    // Pairs go first: "a\r\nb" becomes "a\nb", where replacing the lone "\r" first would leave two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (n.kind == NoticeKind::Error)
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
    else if (n.kind == NoticeKind::Warning)
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(), text);
    else
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}

} // namespace

NoticeSink setNoticeSink(NoticeSink sink)
{
    NoticeSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void showNotice(NoticeKind kind, const QString &text, bool beep)
{
    const Notice n{kind, text, beep};
    if (currentSink())
        currentSink()(n);
    else
        showBox(n);
}

} // namespace zev::util
