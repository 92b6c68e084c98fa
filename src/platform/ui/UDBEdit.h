#pragma once
// A data-aware edit: shows a field of the current record, puts the record into edit state when
// the user types, writes the field when the focus leaves, and on Enter posts the record at once
// and leaves it in edit state again (the screens have no save step). Escape abandons what was
// typed into it and shows the stored value again.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/UMaskEdit.h"

namespace zev::ui {

class TDBEdit : public TMaskEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent, const QString &name = {});

    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TField *Field() const { return link_->Field(); }
    bool ReadOnly() const override { return ownReadOnly_; }
    void SetReadOnly(bool v) override;

    bool EnterPressed() override;
    // Escape puts back the field's stored value, as in the grids: what was typed and not yet
    // stored is abandoned.
    bool WantsEscape() const override { return typedOver(); }
    void EscapePressed() override;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void leaveValue() override;

private:
    void showField();
    void updateReadOnly();
    // The field's value differs from the stored one: typed and not yet written, or written into
    // the record and not stored (a post that refused it keeps it there).
    bool typedOver() const;
    bool fieldChangedInRecord() const;

    TFieldDataLink *link_;
    bool ownReadOnly_ = false;
    bool showing_ = false;
    bool enteringEdit_ = false; // the user's first change stays while the record goes into edit state
};

// Edit, post, edit: the record of a data-aware control is stored and stays editable.
void postAndKeepEditing(db::TDataSet *dataSet);

} // namespace zev::ui
