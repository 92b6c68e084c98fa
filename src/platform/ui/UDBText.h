#pragma once
// A data-aware label: the display text of a field of the current record.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/ULabel.h"

namespace zev::ui {

class TDBText : public TLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget *parent, const QString &name = {});
    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TField *Field() const { return link_->Field(); }

private:
    TFieldDataLink *link_;
};

} // namespace zev::ui
