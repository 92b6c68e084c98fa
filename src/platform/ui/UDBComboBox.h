#pragma once
// A data-aware combo box: the field's text, chosen from the items or typed.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/UComboBox.h"

namespace zev::ui {

class TDBComboBox : public TComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent, const QString &name = {});
    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TField *Field() const { return link_->Field(); }

    bool EnterPressed() override;

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void leaveValue() override;

private:
    void showField();
    void userChanged();

    TFieldDataLink *link_;
    bool showing_ = false;
    bool enteringEdit_ = false; // the user's first change stays while the record goes into edit state
};

} // namespace zev::ui
