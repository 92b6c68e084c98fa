/*
 * Runs dialogs modally or freely and decides when they may close. In a modal run, Close,
 * SetModalResult and the close box all lead to endModalIfSet, which asks closeAllowed and then
 * either ends the run or clears the result. Outside a run, closeEvent asks closeAllowed itself and
 * carries out the chosen action. g_modalStack holds the running modal forms with the innermost
 * last, and inModal_ tells the two ways of closing apart.
 */
#include "platform/ui/UForm.h"
#include "platform/ui/EngineWaits.h"

#include "platform/ui/FontNames.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/UButton.h"
#include "platform/ui/WindowActivation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QScopedValueRollback>
#include <QTimer>
#include <vector>

namespace zev::ui {

namespace {
std::vector<TForm *> g_modalStack;
}

TForm::TForm(QWidget *owner, const QString &name)
    : TControlOf<QDialog>(owner, name)
{
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    setFont(defaultFormFont());
    mouseClicks_ = true;
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style == TFormBorderStyle::bsSizeable)
        flags |= Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);
}

TForm::~TForm()
{
    // A form destroyed during its modal run must not leave a dangling pointer for activeModalForm
    // to return.
    std::erase(g_modalStack, this);
}

TForm *TForm::activeModalForm()
{
    return g_modalStack.empty() ? nullptr : g_modalStack.back();
}

int TForm::ShowModal()
{
    checkNoWriteAcrossInput(QStringLiteral("form %1").arg(objectName()));
    const ActivationReturn giveBack;
    // Cleared at the start of each run, because a result left from the previous one would make
    // Close and closeEvent keep it instead of mrCancel.
    modalResult_ = mrNone;
    inModal_ = true;
    g_modalStack.push_back(this);
    // Must be arranged before exec(), which does not return until the run is over; the queued call
    // then runs in the dialog's own event loop.
    if (ModalDriver *driver = modalDriver())
        driveWhenShown(*driver);
    exec();
    std::erase(g_modalStack, this);
    inModal_ = false;
    return modalResult_;
}

void TForm::driveWhenShown(ModalDriver &driver)
{
    // OnShow may turn the event loop (a message box, a progress bar): the driver starts only
    // once the window has finished showing, never halfway through what OnShow sets up.
    QPointer<TForm> self(this);
    // While OnShow is still running, each call queues another one. The chain ends when the driver
    // starts, the form is gone or the modal run is over.
    QTimer::singleShot(0, this, [self, d = &driver] {
        if (!self || !self->inModal_)
            return;
        if (self->inShowHandler_)
            self->driveWhenShown(*d);
        else
            d->drive(*self);
    });
}

void TForm::Show()
{
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) // it cannot raise windows
        raise();
    activateWindow();
}

void TForm::Close()
{
    if (inModal_) {
        // A result already chosen is kept. The run ends later, from the event loop, not inside
        // this call.
        SetModalResult(modalResult_ == mrNone ? int(mrCancel) : modalResult_);
        return;
    }
    close();
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // closePending_ lets only one closing call wait at a time. That call reads modalResult_ when
    // it runs, so the last value counts: mrOk followed by mrNone in the same handler leaves the
    // form open.
    if (result == mrNone || !inModal_ || closePending_)
        return;
    closePending_ = true;
    QPointer<TForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Lowered before the closing attempt, so that a result set by OnCloseQuery or OnClose can
        // queue a new one.
        self->closePending_ = false;
        self->endModalIfSet();
    });
}

bool TForm::closeAllowed(TCloseAction &action)
{
    // A connection to the store lost while the window stores what it leaves behind drops that:
    // the clerk leaves the window all the same.
    bool canClose = true;
    // When fire returns false, canClose is not consulted: the form stays open unless the failure
    // was a lost connection. When it returns true, canClose decides.
    if (!fire(OnCloseQuery, static_cast<QObject *>(this), canClose) ? !lastFailureLostConnection() : !canClose)
        return false;
    // caHide stands unless OnClose picks another action; caNone refuses the close.
    action = TCloseAction::caHide;
    if (!fire(OnClose, static_cast<QObject *>(this), action) && !lastFailureLostConnection())
        return false;
    return action != TCloseAction::caNone;
}

void TForm::endModalIfSet()
{
    if (!inModal_ || modalResult_ == mrNone)
        return;
    TCloseAction action = TCloseAction::caHide;
    if (!closeAllowed(action)) {
        // After a refusal the result is cleared, so the form keeps running and a later result
        // starts a fresh attempt.
        modalResult_ = mrNone;
        return;
    }
    QDialog::done(modalResult_);
}

void TForm::closeEvent(QCloseEvent *e)
{
    // Ignored first, so each early return leaves the window open. In a modal run the event stays
    // ignored even on success, because QDialog::done takes the window down.
    e->ignore();
    if (inModal_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        endModalIfSet();
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (!closeAllowed(action))
        return;
    if (action == TCloseAction::caMinimize) {
        showMinimized();
        return;
    }
    e->accept();
    // Only a form outside a modal run is freed here; a modal run ends alike for caHide, caFree and
    // caMinimize. Deletion is deferred because the form is still handling its own event.
    if (action == TCloseAction::caFree)
        deleteLater();
}

void TForm::reject()
{
}

void TForm::showEvent(QShowEvent *e)
{
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not move the form again. Both poMainFormCenter and poOwnerFormCenter centre on the
    // parent's window, or on the screen when there is no parent.
    if (!e->spontaneous() && position_ != TPosition::poDesigned) {
        QWidget *ref = position_ == TPosition::poScreenCenter ? nullptr : parentWidget();
        const QRect area = ref ? ref->window()->frameGeometry()
                               : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    TControlOf<QDialog>::showEvent(e);
    if (!e->spontaneous()) {
        // driveWhenShown reads this flag to wait for OnShow; the rollback restores the old value
        // when the block is left.
        const QScopedValueRollback inShow(inShowHandler_, true);
        fire(OnShow, static_cast<QObject *>(this));
    }
    KeepButtonsInside();
}

void TForm::SetHeldSize(const QSize &size)
{
    sizeHeld_ = true;
    resize(size);
}

void TForm::KeepButtonsInside()
{
    if (sizeHeld_)
        return;
    constexpr int margin = 8; // left beside a button the form had to grow for
    QSize needed = size();
    for (const QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(this))
            continue;
        const QPoint bottomRight = button->mapTo(this, QPoint(button->width(), button->height()));
        // In a form 400 wide, a button ending at 410 asks for 418, while one ending at exactly 400
        // asks for nothing. Sizes only grow, since needed starts from the present size.
        if (bottomRight.x() > needed.width())
            needed.setWidth(bottomRight.x() + margin);
        if (bottomRight.y() > needed.height())
            needed.setHeight(bottomRight.y() + margin);
    }
    if (needed != size())
        resize(needed);
}

void TForm::hideEvent(QHideEvent *e)
{
    TControlOf<QDialog>::hideEvent(e);
    if (!e->spontaneous())
        fire(OnHide, static_cast<QObject *>(this));
}

void TForm::changeEvent(QEvent *e)
{
    TControlOf<QDialog>::changeEvent(e);
    // An activation the window system delivers late, after the form was closed, is none.
    if (e->type() == QEvent::ActivationChange && (isVisible() || !isActiveWindow()))
        fire(isActiveWindow() ? OnActivate : OnDeactivate, static_cast<QObject *>(this));
}

QWidget *TForm::ActiveControl() const
{
    return focusWidget();
}

void TForm::SetActiveControl(QWidget *control)
{
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

void TForm::SelectNext(QWidget *from, bool forward)
{
    if (!from)
        from = focusWidget() ? focusWidget() : this;
    QWidget *w = from;
    // The focus chain is a ring, so coming back to the start means no other control qualifies and
    // the focus stays put. The guard bounds the walk should the start never be met again.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        // Skips the form itself, widgets belonging to another window and those that pass their
        // focus to a proxy.
        if (w == this || w->window() != this || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isEnabled() || !w->isVisibleTo(this))
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool TForm::DialogKey(QWidget *from, int key, TShiftState shift)
{
    if (shift != Qt::NoModifier || (key != Qt::Key_Escape && key != Qt::Key_Return))
        return false;
    const auto usable = [this](TButton *b) { return b->isEnabled() && b->isVisibleTo(this); };
    if (key == Qt::Key_Return) {
        // A focused button takes Enter ahead of the default button, and the key counts as handled.
        if (auto *focused = dynamic_cast<TButton *>(from)) {
            focused->Click();
            return true;
        }
    }
    // The first usable button that matches wins, so with two default buttons the order of
    // findChildren decides. Hidden or disabled buttons are passed over.
    for (TButton *b : findChildren<TButton *>()) {
        if (!usable(b))
            continue;
        if ((key == Qt::Key_Escape && b->Cancel()) || (key == Qt::Key_Return && b->Default())) {
            b->Click();
            return true;
        }
    }
    return false;
}

QObject *TForm::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<QObject *>(name);
}

} // namespace zev::ui
