#pragma once
// The one-record job tables of the label data module: rebuilt from the first record on,
// filled, posted and left in edit state, so that a dialog can edit the record at once.
#include <QString>
#include <QVariant>

#include <functional>

namespace zev::db {
class TDataSet;
class TTable;
} // namespace zev::db

namespace zev::job {

// Every record of the job table is deleted, one is appended, filled by `fill`, posted and
// put into edit state again.
void rebuild(db::TTable *jobTable, const std::function<void(db::TTable *)> &fill);

void put(db::TDataSet *record, const QString &field, const QVariant &value);
// Like put, but a field the job table of an older data folder does not have is left out.
void putWhenThere(db::TDataSet *record, const QString &field, const QVariant &value);
// A field's whole number.
int integer(db::TDataSet *record, const QString &field);
// A field's text; empty when the data set has no current record.
QString text(db::TDataSet *record, const QString &field);
// Edit state unless the record already is in edit or insert state.
void ensureEditing(db::TDataSet *record);

} // namespace zev::job
