#pragma once
// A form: a dialog of named components, run modally with a modal result. The form can preview
// every key before its controls (KeyPreview) and swallow it; Enter moves to the next control
// unless a handler takes it; Escape presses the cancel button and Enter the default button.
#include "platform/ui/Messages.h"
#include "platform/ui/UControl.h"

#include <QDialog>
#include <functional>

namespace zev::ui {

class ModalDriver;

enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
// bsSizeable: a window with minimise and maximise buttons; bsDialog: a dialog's frame, a close
// button only.
enum class TFormBorderStyle { bsSizeable, bsDialog };

class TForm : public TControlOf<QDialog> {
public:
    // owner: the window the form stays above (nullptr for a top-level form).
    explicit TForm(QWidget *owner = nullptr, const QString &name = {});
    ~TForm() override;

    bool HasCaption() const override { return true; }
    QString Caption() const override { return windowTitle(); }
    void SetCaption(const QString &v) override { setWindowTitle(v); }

    // Runs the form modally; returns its modal result (mrCancel when closed by the close box).
    int ShowModal();
    // Shows the form without a modal run.
    void Show();
    // Closes the form: a modal run ends with mrCancel unless a result is set.
    void Close();
    int ModalResult() const { return modalResult_; }
    // A result other than mrNone ends the modal run once the current handler returns
    // (OnCloseQuery may refuse; a handler may set mrNone again before that).
    void SetModalResult(int result);
    bool InModalRun() const { return inModal_; }

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    // Enter moves the focus to the next control when nothing swallowed it (on by default).
    bool EnterMovesFocus() const { return enterMovesFocus_; }
    void SetEnterMovesFocus(bool v) { enterMovesFocus_ = v; }
    void SetBorderStyle(TFormBorderStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    // The whole window's size, as the settings files give it.
    void SetClientSize(int width, int height) { resize(width, height); }

    QWidget *ActiveControl() const;
    void SetActiveControl(QWidget *control);
    // Moves the focus to the next (or previous) control in tab order that is a tab stop.
    void SelectNext(QWidget *from = nullptr, bool forward = true);
    // Escape presses the cancel button, Enter the focused or the default button.
    bool DialogKey(QWidget *from, int key, TShiftState shift);

    // A component of the form by its name (children at any depth), or nullptr.
    QObject *FindComponent(const QString &name) const;
    template <class T>
    T *Find(const QString &name) const { return dynamic_cast<T *>(FindComponent(name)); }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    std::function<void(QObject *Sender, TCloseAction &Action)> OnClose;
    std::function<void(QObject *Sender, bool &CanClose)> OnCloseQuery;

    // The form currently shown modally (innermost), or nullptr.
    static TForm *activeModalForm();

    // Grows the form until every button it shows lies inside it with a small margin: a form
    // sized from its columns or from settings is never narrower or lower than its buttons.
    // Runs after every OnShow; not for a size set by SetHeldSize.
    void KeepButtonsInside();
    // A size that holds (a window's own settings file gives it): the buttons never grow it.
    void SetHeldSize(const QSize &size);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override; // Escape does not close a form by itself

private:
    bool closeAllowed(TCloseAction &action);
    void endModalIfSet();
    void driveWhenShown(ModalDriver &driver);

    int modalResult_ = mrNone;
    bool inModal_ = false;
    bool inShowHandler_ = false;
    bool closePending_ = false;
    bool keyPreview_ = false;
    bool enterMovesFocus_ = true;
    TPosition position_ = TPosition::poDesigned;
    bool sizeHeld_ = false;
    int helpContext_ = 0;
};

} // namespace zev::ui
