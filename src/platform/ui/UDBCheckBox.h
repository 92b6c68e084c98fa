/*
 * Joins a check box to one field through a data link, which keeps the source and the field name,
 * while the box keeps the two texts that stand for on and off in a field that is not boolean.
 */
#pragma once
// A data-aware check box: checked when the field holds ValueChecked ("1"); a click writes
// ValueChecked or ValueUnchecked ("0") into the field.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/UCheckBox.h"

namespace zev::ui {

class TDBCheckBox : public TCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent, const QString &name = {}, const QString &caption = {});
    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TField *Field() const { return link_->Field(); }
    QString ValueChecked() const { return valueChecked_; }
    // The mark is not redrawn here; the new text counts from the next showField.
    void SetValueChecked(const QString &v) { valueChecked_ = v; }
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString &v) { valueUnchecked_ = v; }

    bool EnterPressed() override;

private:
    void showField();
    void userToggled(bool on);

    TFieldDataLink *link_;
    QString valueChecked_ = QStringLiteral("1");
    QString valueUnchecked_ = QStringLiteral("0");
    // Set while showField moves the mark, so that userToggled does not write it back.
    bool showing_ = false;
};

} // namespace zev::ui
