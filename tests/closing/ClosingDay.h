#pragma once
// A calendar day as the closing windows' date fields hold it; shared by the closing fixtures so
// that test files compiled together see one definition.
#include "platform/sys/DateTime.h"

#include <QDate>

namespace zev::test {

inline TDateTime day(int y, int m, int d) { return dateToDateTime(QDate(y, m, d)); }

} // namespace zev::test
