#pragma once
// Dates in record fields as the closing screens read and write them: an empty field is an
// invalid date and an invalid date empties the field.
#include "platform/db/UField.h"
#include "platform/sys/DateTime.h"

namespace zev::closing {

inline QDate fieldDate(const db::TField *f)
{
    return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
}

inline void setFieldDate(db::TField *f, const QDate &d)
{
    if (d.isValid())
        f->SetAsDateTime(dateToDateTime(d));
    else
        f->Clear();
}

} // namespace zev::closing
