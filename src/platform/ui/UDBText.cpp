#include "platform/ui/UDBText.h"

#include "platform/db/UField.h"

namespace zev::ui {

TDBText::TDBText(QWidget *parent, const QString &name)
    : TLabel(parent, name), link_(new TFieldDataLink(this))
{
    SetAutoSize(false);
    link_->OnDataChange = [this] {
        db::TField *f = link_->Field();
        SetCaption(f ? f->DisplayText() : QString());
    };
}

} // namespace zev::ui
