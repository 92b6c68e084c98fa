#pragma once
// Records written straight into a table file, as a fixture sets up its data: a date value is
// stored as a date, anything else as it comes.
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"

#include <QDate>
#include <QVariantMap>

namespace zev::test {

inline void setRecordFields(db::TDataSet &t, const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().typeId() == QMetaType::QDate)
            t.FieldByName(it.key())->SetAsDateTime(dateToDateTime(it.value().toDate()));
        else
            t.FieldByName(it.key())->SetValue(it.value());
    }
}

// Appends one record to a table file of a database (a folder or an alias), in a session.
inline void appendRecord(const QString &database, const QString &file, const QString &session,
                         const QVariantMap &values)
{
    db::TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(file);
    t.SetSessionName(session);
    t.Open();
    t.Append();
    setRecordFields(t, values);
    t.Post();
}

} // namespace zev::test
