/*
 * Keeps a job table down to one record and reads and writes its fields by name. A dialog works on
 * the record that rebuild leaves in edit state; code that may find it merely posted calls
 * ensureEditing before put.
 */
#include "print/JobRecord.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"

namespace zev::job {

void ensureEditing(db::TDataSet *record)
{
    if (record->State() != db::dsEdit && record->State() != db::dsInsert)
        record->Edit();
}

void rebuild(db::TTable *jobTable, const std::function<void(db::TTable *)> &fill)
{
    // Changes not yet posted are dropped, as the record they belong to is deleted next anyway.
    if (jobTable->State() == db::dsEdit || jobTable->State() == db::dsInsert)
        jobTable->Cancel();
    jobTable->First();
    while (!jobTable->IsEmpty())
        jobTable->Delete();
    // The new record is stored once with its filled values before it is opened for editing again.
    jobTable->Append();
    fill(jobTable);
    jobTable->Post();
    jobTable->Edit();
}

void put(db::TDataSet *record, const QString &field, const QVariant &value)
{
    record->FieldByName(field)->SetValue(value);
}

void putWhenThere(db::TDataSet *record, const QString &field, const QVariant &value)
{
    if (db::TField *f = record->FindField(field))
        f->SetValue(value);
}

int integer(db::TDataSet *record, const QString &field)
{
    return record->FieldByName(field)->AsInteger();
}

QString text(db::TDataSet *record, const QString &field)
{
    if (!record || !record->Active() || record->IsEmpty())
        return QString();
    return record->FieldByName(field)->AsString();
}

} // namespace zev::job
