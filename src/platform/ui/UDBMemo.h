#pragma once
// A data-aware memo: the text of a (memo or string) field, written when the focus leaves.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/UMemo.h"

namespace zev::ui {

class TDBMemo : public TMemo {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent, const QString &name = {});
    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TField *Field() const { return link_->Field(); }

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void leaveValue() override;

private:
    void showField();

    TFieldDataLink *link_;
    bool showing_ = false;
    bool enteringEdit_ = false; // the user's first change stays while the record goes into edit state
};

} // namespace zev::ui
