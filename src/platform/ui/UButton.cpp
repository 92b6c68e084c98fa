/*
 * Turns a push button's click into a form's modal result plus an OnClick call. Qt's clicked signal
 * leads to Click, which first has the focused control hand over its typed value, then sets the
 * result, then runs the handler. Kinds only preset the result, role and caption that Click and the
 * form work with.
 */
#include "platform/ui/UButton.h"

#include "platform/ui/Messages.h"
#include "platform/ui/UForm.h"

#include <QPointer>

namespace zev::ui {

TButton::TButton(QWidget *parent, const QString &name, const QString &caption)
    : TControlOf<QPushButton>(parent, name)
{
    mouseClicks_ = false;
    // Qt's own default-button handling stays off; the default role is kept in default_ instead.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    if (!caption.isEmpty())
        setText(caption);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    // A button acts on what the screen shows (an accelerator leaves the focus where it was); a
    // cancel button abandons it.
    if (!cancel_ && modalResult_ != mrCancel && !takeValueBeingTyped(this))
        return;
    // The handler may delete the form, so it is held by a pointer that turns null.
    QPointer<TForm> form(ParentForm());
    const int result = modalResult_;
    if (form && result != mrNone)
        form->SetModalResult(result);
    const bool completed = fire(OnClick, static_cast<QObject *>(this));
    // The result is withdrawn only while it is still this button's; one that the handler set
    // itself before failing stays.
    if (!completed && form && result != mrNone && form->ModalResult() == result)
        form->SetModalResult(mrNone);
}

TBitBtn::TBitBtn(QWidget *parent, const QString &name, const QString &caption)
    : TButton(parent, name, caption)
{
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    switch (kind) {
    case TBitBtnKind::bkOK:
        SetModalResult(mrOk);
        SetDefault(true);
        // A caption given earlier wins over the kind's own.
        if (text().isEmpty())
            setText(QStringLiteral("OK"));
        break;
    case TBitBtnKind::bkCancel:
        SetModalResult(mrCancel);
        SetCancel(true);
        if (text().isEmpty())
            setText(QStringLiteral("キャンセル"));
        break;
    case TBitBtnKind::bkYes: SetModalResult(mrYes); break;
    case TBitBtnKind::bkNo: SetModalResult(mrNo); break;
    case TBitBtnKind::bkClose: SetModalResult(mrNone); break;
    case TBitBtnKind::bkCustom: break;
    }
}

void TBitBtn::SetGlyph(const QPixmap &glyph)
{
    setIcon(QIcon(glyph));
}

} // namespace zev::ui
