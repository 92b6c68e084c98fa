#pragma once
// A data-aware lookup combo box: the field holds a key (KeyField of the list data set); the
// list shows ListField of every record of ListSource; choosing one writes its key.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/UComboBox.h"

#include <QVariant>
#include <vector>

namespace zev::ui {

class TDBLookupComboBox : public TComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent, const QString &name = {});
    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s) { link_->SetDataSource(s); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &f) { link_->SetFieldName(f); }
    db::TDataSource *ListSource() const { return listSource_; }
    void SetListSource(db::TDataSource *s);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString &f) { keyField_ = f; reloadList(); }
    QString ListField() const { return listField_; }
    void SetListField(const QString &f) { listField_ = f; reloadList(); }
    QVariant KeyValue() const;
    void SetKeyValue(const QVariant &key);
    // Reads the list data set again (it is read whole: lookup lists are short code tables).
    void reloadList();

    bool EnterPressed() override;

private:
    void showField();
    void userChose(int index);

    TFieldDataLink *link_;
    QPointer<db::TDataSource> listSource_;
    QMetaObject::Connection listConnection_;
    QString keyField_;
    QString listField_;
    std::vector<QVariant> keys_;
    bool showing_ = false;
};

} // namespace zev::ui
