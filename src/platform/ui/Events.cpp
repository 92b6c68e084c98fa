#include "platform/ui/Events.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>

namespace zev::ui {

void Abort()
{
    throw EAbort();
}

void reportException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            showException(QString::fromUtf8(e.what()));
        } catch (...) {
            showException(QStringLiteral("予期しないエラーが発生しました。"));
        }
    } catch (...) {
        // Showing the message failed as well; nothing more can be done at the loop's edge.
    }
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace zev::ui
