#include "platform/ui/UDBMemo.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"

namespace zev::ui {

TDBMemo::TDBMemo(QWidget *parent, const QString &name)
    : TMemo(parent, name), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    link_->OnUpdateData = [this] {
        if (db::TField *f = link_->Field())
            f->SetAsString(Text());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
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
}

void TDBMemo::showField()
{
    if (enteringEdit_)
        return;
    showing_ = true;
    db::TField *f = link_->Field();
    SetText(f ? f->AsString() : QString());
    setReadOnly(!link_->CanModify());
    showing_ = false;
}

void TDBMemo::leaveValue()
{
    link_->UpdateRecord(); // as leaving the box writes its field
}

void TDBMemo::focusOutEvent(QFocusEvent *e)
{
    // As a data-aware edit: a window activation change writes nothing; a refused text stays.
    if (!windowActivationChange(e))
        guarded([this] { link_->UpdateRecord(); });
    TMemo::focusOutEvent(e);
}

} // namespace zev::ui
