/*
 * Works out one end of a fiscal year from the other, so 1 April 2023 pairs with 31 March 2024.
 */
#include "masters/FiscalPeriod.h"

#include "core/util/Func.h"

namespace zev::masters {

QDate fiscalYearEnd(const QDate &first)
{
    const QDate next = Func::NextYearDate(first);
    return first.month() == 2 && first.day() == 29 ? next : next.addDays(-1);
}

QDate fiscalYearStart(const QDate &last)
{
    return Func::PrevYearDate(last).addDays(1);
}

} // namespace zev::masters
