/*
 * Shows a field's text in a combo box and writes back what is picked or typed. A change first
 * brings the record into edit state and marks the link modified. A box with a fixed list then
 * writes at once, while an editable one waits for the focus to leave, for Enter or for leaveValue.
 */
#include "platform/ui/UDBComboBox.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/ui/UDBEdit.h"

#include <QLineEdit>

namespace zev::ui {

TDBComboBox::TDBComboBox(QWidget *parent, const QString &name)
    : TComboBox(parent, name), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    link_->OnUpdateData = [this] {
        if (db::TField *f = link_->Field())
            f->SetAsString(Text());
    };
    connect(this, &QComboBox::activated, this, [this] { userChanged(); });
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { userChanged(); });
}

void TDBComboBox::showField()
{
    if (enteringEdit_)
        return;
    showing_ = true;
    db::TField *f = link_->Field();
    SetText(f ? f->AsString() : QString());
    showing_ = false;
}

void TDBComboBox::userChanged()
{
    if (showing_)
        return;
    if (!guarded([this] {
            bool editing = false;
            {
                // Edit can report a data change, and showField would then put the stored text over
                // the first typed character.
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
    if (!isEditable() && !guarded([this] { link_->UpdateRecord(); }))
        link_->Reset();
}

void TDBComboBox::leaveValue()
{
    // Not guarded here, so a refusal reaches the caller.
    link_->UpdateRecord(); // as leaving the box writes its field
}

void TDBComboBox::focusOutEvent(QFocusEvent *e)
{
    // As a data-aware edit: a window activation change writes nothing; a refused text stays.
    if (!windowActivationChange(e))
        guarded([this] { link_->UpdateRecord(); });
    // Comes after the write, so that an exit handler finds the new text in the field.
    TComboBox::focusOutEvent(e);
}

bool TDBComboBox::EnterPressed()
{
    link_->UpdateRecord();
    postAndKeepEditing(link_->DataSet());
    return true;
}

} // namespace zev::ui
