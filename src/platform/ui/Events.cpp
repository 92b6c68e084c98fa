#include "platform/ui/Events.h"

#include "platform/ui/Messages.h"
#include "platform/ui/UForm.h"
#include "platform/ui/UPageControl.h"

#include "platform/db/DbErrors.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zev::ui {

void Abort()
{
    throw EAbort();
}

namespace {
thread_local CollectReports *collecting = nullptr;
bool lastFailureLost = false;

// A store out of reach is told once per action of the clerk: until the clerk presses a key or
// a mouse button in a window of the program (not in a message box) after the step that told
// it has returned to the event loop, every later failure of the kind ends its step silently,
// whatever runs meanwhile (a handler after the one that failed, a timer, a focus given back).
class StoreOutOfReach : public QObject {
public:
    static StoreOutOfReach &instance()
    {
        static StoreOutOfReach watcher;
        return watcher;
    }
    // True when this one is to be told (and from now on told).
    bool tell()
    {
        if (told_)
            return false;
        told_ = true;
        returned_ = false;
        watch();
        return true;
    }
    // After the message: once the step returned to the event loop, the clerk's next key or
    // click is a new action.
    void toldNowReturning()
    {
        QTimer::singleShot(0, this, [this] { returned_ = true; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!told_ || !returned_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Close:
            if (const auto *w = qobject_cast<QWidget *>(watched); w && clerkWindow(w->window()))
                told_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watch()
    {
        if (!installed_ && qApp) {
            qApp->installEventFilter(this);
            installed_ = true;
        }
    }
    // A window of the program's own, not a message box or a common dialog over it.
    static bool clerkWindow(const QWidget *window)
    {
        return dynamic_cast<const TForm *>(window) || !qobject_cast<const QDialog *>(window);
    }
    bool told_ = false, returned_ = false, installed_ = false;
};

// Where the clerk was working, in the clerk's words: the page of the window shown on top
// ("「出金」"), else the window's title; empty when there is none.
QString placeOfWork()
{
    const TForm *form = TForm::activeModalForm();
    if (!form)
        return {};
    QString place;
    if (const auto *pages = form->findChild<TPageControl *>(QStringLiteral("PageControl1")); pages && pages->ActivePage())
        place = pages->ActivePage()->Caption();
    if (place.trimmed().isEmpty())
        place = form->Caption();
    place.remove(u' ').remove(QChar(0x3000)).remove(u'&');
    return place.isEmpty() ? QString() : QStringLiteral("「%1」").arg(place);
}

// The words of a lost connection: what became of the clerk's work, and what to do.
QString lostConnectionText(const db::EConnectionLost &e)
{
    QString text = e.Message();
    if (e.DroppedTyping())
        text += QStringLiteral("\n%1で入力した内容は保存されていません。画面には保存されている内容を表示します。").arg(placeOfWork());
    else
        text += QStringLiteral("処理は取り消されました。");
    return text + QStringLiteral("\nｻｰﾊﾞｰが動いているか確かめてから、やり直してください。");
}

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
    lastFailureLost = false;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort &) {
        } catch (const db::EServerUnreachable &e) {
            const auto *lost = dynamic_cast<const db::EConnectionLost *>(&e);
            lastFailureLost = lost != nullptr;
            const QString text = lost ? lostConnectionText(*lost) : e.Message();
            if (collecting) {
                collecting->texts_ << text;
                return;
            }
            StoreOutOfReach &reach = StoreOutOfReach::instance();
            if (!reach.tell())
                return;
            showException(text);
            reach.toldNowReturning();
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

bool following(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const db::EServerUnreachable &) {
        return false;
    }
}

bool lastFailureLostConnection()
{
    return lastFailureLost;
}

void storeBeforeLeaving(const std::function<void()> &store)
{
    try {
        store();
    } catch (const db::EConnectionLost &) {
        reportException(std::current_exception());
    }
}

} // namespace zev::ui
