#include "platform/ui/UDBEdit.h"

#include "platform/db/UDataSet.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"

namespace zev::ui {

void postAndKeepEditing(db::TDataSet *ds)
{
    if (!ds || !ds->Active() || !ds->CanModifyData())
        return;
    ds->Edit();
    ds->Post();
    ds->Edit();
}

TDBEdit::TDBEdit(QWidget *parent, const QString &name)
    : TMaskEdit(parent, name), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    link_->OnStateChange = [this] { updateReadOnly(); };
    link_->OnUpdateData = [this] {
        if (db::TField *f = link_->Field())
            f->SetAsString(Text().trimmed().isEmpty() && !inputMask().isEmpty() ? QString() : Text());
    };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (showing_)
            return;
        if (!guarded([this] {
                bool editing = false;
                {
                    const FlagScope entering(enteringEdit_);
                    editing = link_->Edit();
                }
                if (!editing)
                    throw db::EDatabaseError(QStringLiteral("ﾃﾞｰﾀｾｯﾄが編集ﾓｰﾄﾞではありません。"));
            })) {
            showField();
            return;
        }
        link_->SetModified();
    });
    showField();
}

void TDBEdit::SetReadOnly(bool v)
{
    ownReadOnly_ = v;
    updateReadOnly();
}

void TDBEdit::updateReadOnly()
{
    setReadOnly(ownReadOnly_ || !link_->CanModify());
}

void TDBEdit::showField()
{
    if (enteringEdit_)
        return;
    showing_ = true;
    db::TField *f = link_->Field();
    if (f && f->DataType() == db::TFieldType::ftString && f->Size() > 0)
        SetMaxLength(f->Size());
    const QString text = !f ? QString() : hasFocus() ? f->EditText() : f->DisplayText();
    if (text != QLineEdit::text())
        setText(text);
    updateReadOnly();
    showing_ = false;
}

bool TDBEdit::EnterPressed()
{
    link_->UpdateRecord();
    postAndKeepEditing(link_->DataSet());
    return true;
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    if (!link_->Modified())
        showField(); // the edit text (without thousands separators)
    TMaskEdit::focusInEvent(e);
}

bool TDBEdit::fieldChangedInRecord() const
{
    const db::TField *f = link_->Field();
    const db::TDataSet *ds = link_->DataSet();
    const bool editing = ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
    return f && editing && f->Value() != f->OldValue();
}

bool TDBEdit::typedOver() const
{
    return link_->Modified() || fieldChangedInRecord();
}

void TDBEdit::EscapePressed()
{
    if (!typedOver()) // a handler of the key abandoned it already
        return;
    if (fieldChangedInRecord()) {
        db::TField *f = link_->Field();
        f->SetValue(f->OldValue());
    }
    link_->Reset();
    selectAll();
}

void TDBEdit::leaveValue()
{
    link_->UpdateRecord(); // a value the field refuses stays in the box, pending
}

void TDBEdit::focusOutEvent(QFocusEvent *e)
{
    // Only a move to another control writes the change: a message box or pop-up taking the
    // activation is no exit (else a refusal shown in a box would be refused once more). A
    // value the field refuses stays in the box, pending, for the user to correct.
    if (!windowActivationChange(e))
        guarded([this] { link_->UpdateRecord(); });
    TMaskEdit::focusOutEvent(e);
    if (!link_->Modified())
        showField();
}

} // namespace zev::ui
