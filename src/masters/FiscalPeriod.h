#pragma once
// The own company's fiscal period, one year from KKF to KKT.
#include <QDate>

namespace zev::masters {

// The end of a year starting on `first`: the day before the same date a year later. A year
// starting on 29 February ends on 28 February, so no day falls between two years.
QDate fiscalYearEnd(const QDate &first);
// The start of a year ending on `last`: the day after the same date a year earlier.
QDate fiscalYearStart(const QDate &last);

} // namespace zev::masters
