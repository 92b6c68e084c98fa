#pragma once
// What every control of the screens shares: the component name as objectName, pixel geometry,
// alignment in its container, colour and font as settings give them, tab stop, hint, tag, and
// the events. IControl reaches all of it without knowing the concrete class; TControlOf<W>
// builds a control from a Qt widget W.
#include "platform/ui/Color.h"
#include "platform/ui/Events.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

namespace zev::ui {

class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class IControl {
public:
    virtual ~IControl() = default;
    virtual QWidget *Widget() = 0;
    const QWidget *Widget() const { return const_cast<IControl *>(this)->Widget(); }

    QString Name() const { return Widget()->objectName(); }
    TForm *ParentForm() const;

    // Caption or text, for the controls that show one.
    virtual bool HasCaption() const { return false; }
    virtual QString Caption() const { return {}; }
    virtual void SetCaption(const QString &) {}
    // Read-only, for the controls that can be.
    virtual bool HasReadOnly() const { return false; }
    virtual bool ReadOnly() const { return false; }
    virtual void SetReadOnly(bool) {}

    int Left() const { return Widget()->x(); }
    int Top() const { return Widget()->y(); }
    int Width() const { return Widget()->width(); }
    int Height() const { return Widget()->height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const { return Widget()->contentsRect().width(); }
    int ClientHeight() const { return Widget()->contentsRect().height(); }

    bool Visible() const { return !Widget()->isHidden(); }
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return Widget()->isEnabled(); }
    void SetEnabled(bool v) { Widget()->setEnabled(v); }
    QString Hint() const { return Widget()->toolTip(); }
    void SetHint(const QString &v) { Widget()->setToolTip(v); }
    int Tag() const { return tag_; }
    void SetTag(int v) { tag_ = v; }
    // Tab stop: Tab and Enter stop here; a control without it still takes the focus on a click.
    bool TabStop() const { return (Widget()->focusPolicy() & Qt::TabFocus) != 0; }
    void SetTabStop(bool v);
    bool Focused() const { return Widget()->hasFocus(); }
    bool CanFocus() const;
    void SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor c);
    // The font name as it was set (settings files read it back); the screen uses its stand-in.
    QString FontName() const;
    void SetFontName(const QString &name);
    int FontSize() const { return Widget()->font().pointSize(); }
    void SetFontSize(int points);
    bool FontBold() const { return Widget()->font().bold(); }
    void SetFontBold(bool v);
    bool FontItalic() const { return Widget()->font().italic(); }
    void SetFontItalic(bool v);
    void SetFont(const QString &name, int points, bool bold, bool italic);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Enter: a control that uses the key itself (a memo's new line) returns true here.
    virtual bool WantsReturn() const { return false; }
    // Runs when Enter is pressed here and no handler swallowed it; returns whether the form
    // may move the focus on (data-aware edits post their record here; a grid moves a column).
    virtual bool EnterPressed() { return true; }
    // Escape: a control with a use for the key now (an edit with typing to abandon) keeps it
    // from the form's cancel button, and is given it after the key handlers in EscapePressed.
    virtual bool WantsEscape() const { return false; }
    virtual void EscapePressed() {}

    // Lays out the aligned children of a container (called on resize and visibility changes).
    static void realign(QWidget *container);

    // A value typed or picked here in this visit of the focus and not yet left: a button acts on
    // what the screen shows, so it takes the value first (takeValueBeingTyped).
    virtual bool ValuePending() const { return false; }
    // Takes the pending value as leaving the control takes it, the focus staying: the control's
    // own part (a data-aware edit writes its field), then OnExit. The leave that follows takes
    // it no more unless it changes again. False when either part failed (its error shown).
    bool TakeValue();

protected:
    // The control's own part of leaving a value (before OnExit); and the mark that the value
    // shown now is no longer pending (a visit begins, or a button took it).
    virtual void leaveValue() {}
    virtual void markValueTaken() {}
    // The focus leaving: OnExit, unless a button took the value of this visit and it did not
    // change since.
    void exitVisit()
    {
        if (takingValue_)
            return;
        const bool taken = valueTaken_ && !ValuePending();
        valueTaken_ = false;
        // An exit that failed for a lost connection dropped the typing: the input goes on.
        if (!taken && !fire(OnExit, static_cast<QObject *>(Widget())) && !lastFailureLostConnection())
            noteFailedExit();
    }
    void enterVisit()
    {
        valueTaken_ = false;
        markValueTaken();
        fire(OnEnter, static_cast<QObject *>(Widget()));
    }

    // Colours are drawn through the palette unless a control paints itself.
    virtual void applyColor();
    virtual void applyFontColor();
    void requestRealign();

    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    bool colorSet_ = false;
    QString fontName_;
    TAlign align_ = TAlign::alNone;
    int tag_ = 0;
    bool mouseClicks_ = true; // OnClick from a mouse click (buttons use their own signal instead)
    bool valueTaken_ = false;  // a button took the value of this visit (TakeValue)
    bool takingValue_ = false; // TakeValue under way
};

// Before a button of a window acts: the value typed or picked into the control that has the
// focus in that window and not yet left is taken as leaving the control would take it, the
// focus staying there. False when taking it failed (the button then does not act). A value in
// `ownField` is left as it is: the button acts on that field's typing itself.
bool takeValueBeingTyped(QWidget *button, const QWidget *ownField = nullptr);

// Key routing shared by all controls: form preview, the control's own handlers, dialog keys
// (Escape for the cancel button, Enter for the default one), then Enter navigation.
enum class KeyRoute { Swallowed, PassOn };
KeyRoute routeKeyPress(IControl &control, QKeyEvent *event, QString &text);
KeyRoute routeKeyRelease(IControl &control, QKeyEvent *event);
// Routes the keys of a helper widget inside a control (a combo box's edit, a grid's cell
// editor) as keys of the control itself.
void forwardKeysFrom(QWidget *inner, IControl &control);
// True while a key that such a helper widget left unused travels on to its control.
bool keysForwardedFromInside(QWidget *control);

// The control behind a widget, or nullptr for a plain Qt widget.
inline IControl *asControl(QObject *o) { return dynamic_cast<IControl *>(o); }

template <class W>
class TControlOf : public W, public IControl {
public:
    explicit TControlOf(QWidget *parent, const QString &name = {})
        : W(parent)
    {
        if (!name.isEmpty())
            this->setObjectName(name);
    }
    QWidget *Widget() override { return this; }

protected:
    bool event(QEvent *e) override
    {
        if (align_ != TAlign::alNone && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            requestRealign();
        return W::event(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (keysForwardedFromInside(this)) { // routed already by the helper widget's filter
            W::keyPressEvent(e);
            e->accept();
            return;
        }
        QString text = e->text();
        if (routeKeyPress(*this, e, text) == KeyRoute::Swallowed) {
            e->accept();
            return;
        }
        if (text != e->text()) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat(), e->count());
            W::keyPressEvent(&changed);
        } else {
            W::keyPressEvent(e);
        }
        e->accept(); // routed here once; the containers do not see it again
    }
    void keyReleaseEvent(QKeyEvent *e) override
    {
        if (!keysForwardedFromInside(this) && routeKeyRelease(*this, e) == KeyRoute::PassOn)
            W::keyReleaseEvent(e);
        e->accept();
    }
    // Enter and exit belong to moves inside a window: a window that loses or regains the
    // activation (another window or program, a dialog, a popup, the window closing) keeps its
    // focused control, so they are not fired then. Nor when the focus goes to a control of
    // another window (a dialog's grid taking it as the dialog is activated).
    void focusInEvent(QFocusEvent *e) override
    {
        W::focusInEvent(e);
        if (!windowActivationChange(e))
            enterVisit();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        W::focusOutEvent(e);
        if (!windowActivationChange(e))
            exitVisit();
    }
    bool windowActivationChange(const QFocusEvent *e) const
    {
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
            return true;
        const QWidget *next = e->type() == QEvent::FocusOut ? QApplication::focusWidget() : nullptr;
        return next && next->window() != this->window();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        W::mouseReleaseEvent(e);
        if (mouseClicks_ && e->button() == Qt::LeftButton && this->rect().contains(e->position().toPoint()))
            fire(OnClick, static_cast<QObject *>(this));
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        W::mouseDoubleClickEvent(e);
        fire(OnDblClick, static_cast<QObject *>(this));
    }
    void enterEvent(QEnterEvent *e) override
    {
        W::enterEvent(e);
        fire(OnMouseEnter, static_cast<QObject *>(this));
    }
    void leaveEvent(QEvent *e) override
    {
        W::leaveEvent(e);
        fire(OnMouseLeave, static_cast<QObject *>(this));
    }
    void resizeEvent(QResizeEvent *e) override
    {
        W::resizeEvent(e);
        IControl::realign(this);
        fire(OnResize, static_cast<QObject *>(this));
    }
};

} // namespace zev::ui
