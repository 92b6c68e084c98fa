#pragma once
// The edit-post steps the registration handlers repeat on the record they show.
#include <QString>
#include <QVariant>

namespace zev::db {
class TDataSet;
}

namespace zev::masters {

// Whether the data set is open and stands on a record.
bool hasRecord(db::TDataSet *t);
// Puts a browsed record into edit state; a record being edited or inserted stays so.
void editRecord(db::TDataSet *t);
// Posts the record and reads the table again.
void postRecord(db::TDataSet *t);
// Saves pending edits of the current record: edit, post, refresh (nothing on an empty table).
void saveRecord(db::TDataSet *t);
// One field of the shown record: edit, set, post, refresh.
void storeField(db::TDataSet *t, const QString &field, const QVariant &value);

} // namespace zev::masters
