#pragma once
// Dataset helpers of the screens: restrict a data set to a range of one field, re-sort a
// table by an index made on the fly, total a column, find a table by "Owner.Component",
// release record locks, and the next number or code of a table. All but the lookup and the
// lock release keep the user's place: they remember the current record by a key field
// (or go to the first, "TOP", or last, "LST", record), work with the controls switched off
// and come back to that place.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace zev::db {
class TDataSet;
class TTable;
class TQuery;
class TField;
} // namespace zev::db

namespace zev::Func {

// A string or memo field: its values compare and sum as text.
bool isTextField(const db::TField *f);

// Restricts the data set to FromValue <= FieldName <= ToValue. Quoting 0 or 1 writes the
// values as quoted texts (a quote in a value stays part of the value); 2 writes them bare and
// accepts only numbers. Combine 1 joins the range to the old filter with "and", 2 with "or";
// Activate 1 switches filtering on. False, with the old filter back in place, for an unknown
// field, a bare value that is no number or a filter the engine refuses.
bool SetRangeFilter(db::TDataSet *DataSet, const QString &FieldName, const QString &FromValue,
                    const QString &ToValue, const QString &KeyField, int Quoting, int Combine, int Activate);

// Re-sorts the table by an index made through the query: drops the file's index "IDX",
// creates IndexName on the field (Descending 1: descending) and selects it. False when the
// index cannot be made (with a warning when the table is in use elsewhere or of an old table
// level) or when a name does not belong to the table; the table then keeps its order.
bool SortTableByField(db::TTable *Table, const QString &DatabaseName, const QString &FieldName,
                      const QString &IndexName, const QString &KeyField, int Descending, db::TQuery *Query);
bool SortTableByTwoFields(db::TTable *Table, const QString &DatabaseName, const QString &Field1,
                          const QString &Field2, const QString &IndexName, const QString &KeyField, db::TQuery *Query);

// The total of a numeric field over the records the data set shows (an empty field counts 0).
// Empty when the total cannot be taken (an unknown field, a text that is no number).
// An unknown KeyField is the engine's error to the caller.
std::optional<long double> SumField(db::TDataSet *DataSet, const QString &Unused, const QString &FieldName,
                                    const QString &KeyField);

// The total rounded by RoundByMode(Mode) and written "%11.0n" (thousands separators, right-
// aligned in 11 characters); "Error" when it cannot be taken. Always returns to the record
// whose KeyField holds the remembered value. Returns whether the total was taken.
bool SumFieldText(db::TDataSet *Table, const QString &Unused, const QString &FieldName, const QString &KeyField,
                  int Mode, QString &Text);

// The text of a total as "%11.0n" writes it.
QString FormatTotal11(qint64 value);

// Finds "Owner.Component" (split at the last ".") or "Component" of DefaultOwner among the
// live data modules (owner names beginning "Dat" or "DAT") or open forms; names compare
// exactly. Reports each failure by a beep and a message and returns nullptr.
QObject *FindTableComponent(const QString &DefaultOwner, const QString &Reference);

// How the helpers reach the program's data modules and open forms: the registry above this
// layer installs itself at start-up. Without it, forms are the application's top-level
// widgets and there are no data modules.
struct OwnerLookup {
    std::function<QList<QObject *>()> dataModules;
    std::function<QList<QObject *>()> forms;
};
void SetOwnerLookup(OwnerLookup lookup);

// Releases the record lock of the current record (All false) or every lock of the table's
// cursor. True when released; otherwise shows the engine's message and returns false.
bool ReleaseRecordLock(db::TDataSet *Table, bool All);

// The value after the one in the data set's last record (in its current order, filter and
// range): for a text field its code stepped by IncCode, for any other field the value plus 1.
// The value is reserved for this session, so another session asking before this one has
// posted gets the one after it. "Error" when it cannot be taken. An unknown field is the
// engine's error to the caller. The cursor stays on the last record.
void NextFieldValue(db::TDataSet *DataSet, const QString &FieldName, QVariant &Value);

} // namespace zev::Func
