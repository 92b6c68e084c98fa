#include "platform/ui/UDBRadioGroup.h"

#include "platform/db/UDataSet.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/ui/UDBEdit.h"

namespace zev::ui {

TDBRadioGroup::TDBRadioGroup(QWidget *parent, const QString &name, const QString &caption)
    : TRadioGroup(parent, name, caption), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
}

void TDBRadioGroup::showField()
{
    db::TField *f = link_->Field();
    int index = -1;
    if (f && !f->IsNull()) {
        if (values_.isEmpty()) {
            index = f->AsInteger();
        } else {
            index = int(values_.indexOf(f->AsString()));
        }
    }
    SetItemIndex(index);
}

bool TDBRadioGroup::CanChange(int newIndex)
{
    return guarded([&] {
        if (!link_->Edit())
            throw db::EDatabaseError(QStringLiteral("ﾃﾞｰﾀｾｯﾄが編集ﾓｰﾄﾞではありません。"));
        db::TField *f = link_->Field();
        if (values_.isEmpty())
            f->SetAsInteger(newIndex);
        else
            f->SetAsString(values_.value(newIndex));
    });
}

bool TDBRadioGroup::EnterPressed()
{
    postAndKeepEditing(link_->DataSet());
    return true;
}

} // namespace zev::ui
