#pragma once
// The link of a data-aware control to a field of a data source: tells the control when to show
// the field again, writes the control's value into the field before a post, and puts the data
// set into edit state when the user starts to change something.
#include "platform/db/UDataSource.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace zev::ui {

// Sets a flag for the lifetime of the object (also when an exception leaves the scope).
class FlagScope {
public:
    explicit FlagScope(bool &flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &flag_;
};

// Puts the data set into edit state for what the clerk typed: a connection to the store lost
// meanwhile drops that typing, and says so (db::EConnectionLost::DroppedTyping).
void editForTyping(db::TDataSet &ds);

class TFieldDataLink : public QObject {
public:
    explicit TFieldDataLink(QObject *owner);

    db::TDataSource *DataSource() const { return source_; }
    void SetDataSource(db::TDataSource *source);
    const QString &FieldName() const { return fieldName_; }
    void SetFieldName(const QString &name);

    db::TDataSet *DataSet() const;
    bool Active() const;
    // The field, or nullptr while the data set is closed or has no field of that name.
    db::TField *Field() const;
    bool Editing() const;
    // The user may change the value: the data set can be modified and the field is not read-only.
    bool CanModify() const;
    // Puts the data set into edit state (when browsing); false when it cannot be edited.
    bool Edit();
    // The control's value differs from the field's; it is written on UpdateRecord or a post.
    void SetModified() { modified_ = true; }
    bool Modified() const { return modified_; }
    // Writes a pending change of the control into the field now.
    void UpdateRecord();
    // Shows the field's value in the control again (drops a pending change).
    void Reset();

    std::function<void()> OnDataChange; // show the field's value
    std::function<void()> OnUpdateData; // write the control's value into the field
    std::function<void()> OnStateChange;

private:
    void connectSource();
    void dataChanged();

    QPointer<db::TDataSource> source_;
    QString fieldName_;
    bool modified_ = false;
    bool writing_ = false;
    QList<QMetaObject::Connection> connections_;
};

} // namespace zev::ui
