#include "platform/ui/UDBEdit.h"

#include "platform/db/UDataSet.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"

#include <QKeyEvent>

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

void TDBEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        db::TField *f = link_->Field();
        db::TDataSet *ds = link_->DataSet();
        const bool editing = ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
        // The typing not yet written, or written into the record and not stored (a post that
        // refused it keeps it there).
        const bool typedOver = link_->Modified() || (f && editing && f->Value() != f->OldValue());
        if (typedOver) {
            if (f && editing && f->Value() != f->OldValue())
                guarded([&] { f->SetValue(f->OldValue()); });
            link_->Reset();
            selectAll();
            e->accept();
            return;
        }
    }
    TMaskEdit::keyPressEvent(e);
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
