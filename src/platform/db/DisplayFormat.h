#pragma once
// Display formats of fields, in the format language the forms' settings use:
// numbers "#,##0", "0.00", "#,##0円", sections "pos;neg;zero"; dates "yyyy/mm/dd", "hh:nn".
#include "platform/sys/DateTime.h"
#include <QString>

namespace zev::db {

QString formatFloat(const QString &format, double value);
QString formatDateTime(const QString &format, TDateTime value);

} // namespace zev::db
