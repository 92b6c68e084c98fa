#pragma once
// A data-aware radio group: the field holds the index of the chosen item (or, when Values are
// given, the value of the chosen item); choosing an item writes it.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/URadioGroup.h"

namespace zev::ui {

class TDBRadioGroup : public TRadioGroup {
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent, const QString &name = {}, const QString &caption = {});
    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TField *Field() const { return link_->Field(); }
    QStringList Values() const { return values_; }
    void SetValues(const QStringList &v) { values_ = v; showField(); }

    bool EnterPressed() override;

protected:
    bool CanChange(int newIndex) override;

private:
    void showField();

    TFieldDataLink *link_;
    QStringList values_;
};

} // namespace zev::ui
