/*
 * Ties a check mark to a field. A data change redraws the box through showField, and a click runs
 * userToggled, which brings the record into edit state and writes the field at once. When either
 * step fails, the box is redrawn from the field.
 */
#include "platform/ui/UDBCheckBox.h"

#include "platform/db/UDataSet.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/ui/UDBEdit.h"

namespace zev::ui {

TDBCheckBox::TDBCheckBox(QWidget *parent, const QString &name, const QString &caption)
    : TCheckBox(parent, name, caption), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    connect(this, &QCheckBox::clicked, this, [this](bool on) { userToggled(on); });
}

void TDBCheckBox::showField()
{
    showing_ = true;
    db::TField *f = link_->Field();
    // No field, or text other than valueChecked_, shows as unchecked.
    bool on = false;
    if (f)
        on = f->DataType() == db::TFieldType::ftBoolean ? f->AsBoolean() : f->AsString() == valueChecked_;
    setChecked(on);
    showing_ = false;
}

void TDBCheckBox::userToggled(bool on)
{
    if (showing_)
        return;
    const bool written = guarded([&] {
        if (!link_->Edit())
            throw db::EDatabaseError(QStringLiteral("ﾃﾞｰﾀｾｯﾄが編集ﾓｰﾄﾞではありません。"));
        db::TField *f = link_->Field();
        if (f->DataType() == db::TFieldType::ftBoolean)
            f->SetAsBoolean(on);
        else
            f->SetAsString(on ? valueChecked_ : valueUnchecked_);
    });
    // The click has already flipped the mark, so a refused write has to be undone on the screen.
    if (!written)
        showField();
}

bool TDBCheckBox::EnterPressed()
{
    postAndKeepEditing(link_->DataSet());
    return true;
}

} // namespace zev::ui
