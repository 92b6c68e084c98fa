/*
 * Splits a filter text into descriptions, shown as items, and masks_, kept in the same order so
 * that the item index finds the mask. A change of index hands the mask to the bound file list.
 */
#include "platform/ui/UFilterComboBox.h"

#include "platform/ui/UFileListBox.h"

namespace zev::ui {

TFilterComboBox::TFilterComboBox(QWidget *parent, const QString &name)
    : TComboBox(parent, name)
{
    SetStyle(TComboStyle::csDropDownList);
    // The list follows every change; the owner's OnChange runs after it.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (fileList_)
            fileList_->SetMask(Mask());
    });
}

void TFilterComboBox::SetFilter(const QString &filter)
{
    filter_ = filter;
    const QStringList parts = filter.split(u'|');
    QStringList descriptions;
    masks_.clear();
    // "A|*.a|B|*.b|" splits into five parts, the last one empty; the loop takes the pairs at 0 and
    // 2 and drops the part without a partner.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        descriptions << parts[i];
        masks_ << parts[i + 1];
    }
    SetItems(descriptions);
    SetItemIndex(descriptions.isEmpty() ? -1 : 0);
}

QString TFilterComboBox::Mask() const
{
    const int i = ItemIndex();
    return i >= 0 && i < masks_.size() ? masks_[i] : QStringLiteral("*.*");
}

void TFilterComboBox::SetFileList(TFileListBox *list)
{
    fileList_ = list;
    if (fileList_)
        fileList_->SetMask(Mask());
}

} // namespace zev::ui
