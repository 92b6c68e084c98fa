#include "platform/ui/Events.h"

#include "platform/ui/Messages.h"

#include "platform/db/DbErrors.h"

#include <QCoreApplication>
#include <QTimer>

namespace zev::ui {

void Abort()
{
    throw EAbort();
}

namespace {
thread_local CollectReports *collecting = nullptr;
} // namespace

CollectReports::CollectReports() : outer_(collecting)
{
    collecting = this;
}

CollectReports::~CollectReports()
{
    collecting = outer_;
}

void reportException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort &) {
        } catch (const db::EProgramFault &e) {
            // The clerk sees what to do; the component and field it names are the maintainer's.
            qWarning("%s", e.what());
            const QString text = QStringLiteral("この操作を続けられませんでした（ﾌﾟﾛｸﾞﾗﾑ内部の誤りです）。\n"
                                                "入力中の内容を Esc で取り消してやり直すか、画面を閉じて開き直してください。");
            if (collecting) {
                collecting->texts_ << text;
                return;
            }
            showException(text);
        } catch (const std::exception &e) {
            if (collecting) {
                collecting->texts_ << QString::fromUtf8(e.what());
                return;
            }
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

namespace {
bool exitFailed = false;
} // namespace

void noteFailedExit()
{
    // Until the input being handled is done: the mark goes with the next turn of the loop.
    if (!exitFailed)
        QTimer::singleShot(0, [] { exitFailed = false; });
    exitFailed = true;
}

bool inputEndedByFailedExit()
{
    return exitFailed;
}

} // namespace zev::ui
