#pragma once
// Results by staff: one month's sales per staff member and customer (sales figure with tax,
// returns, net sales and their shares of the grand total), per staff member a subtotal, the
// month's target from the staff master and the achievement rate, and a grand total.
#include "reports/ListRows.h"

#include <QDate>

namespace zev::reports {

struct StaffConditions {
    QDate from, to;  // DTEF, DTET
    CodeRange staff; // JTCF, JTCT
};

// Row types (`ATR`).
enum StaffRowType { CustomerRow = 0, StaffHeaderRow = 1, StaffSubtotalRow = 2, StaffSeparatorRow = 3, StaffTotalRow = 4 };

// The last day of the one-month period that starts on `start`: the day before the next period
// starts, on the same day of the next month, or on the 1st of the month after when the next
// month lacks that day (from 30 January 2004 to 29 February, from 31 January 2003 to 28
// February), so that consecutive periods neither share nor skip a day.
QDate staffPeriodEnd(const QDate &start);

// The tax factor of the own company's rate `SZ2`: 1 + rate/100, or 1 without a rate.
double staffTaxFactor(double rate);

// The statement that copies the period's sales lines with staff name, customer name and the
// month's target into "q73tmp18.DB" (rows of :WKS).
ListStatement staffLinesStatement(const StaffConditions &c);

// The report's rows from the grouped customer rows (JTC, JTN, MHG, TCD, TNA, HPN, JUG in staff
// and customer order): the sales figure, headers, separators, subtotals, grand total, shares
// and achievement.
std::vector<ListRow> staffResultRows(const std::vector<ListRow> &customers, double taxFactor);

// Builds the report into `lines` ("q73tmp18.DB") and `report` ("q73tmp19.DB"), closed
// components, in one transaction.
void buildStaffResults(db::TTable *lines, db::TTable *report, const StaffConditions &c, double taxRate);

} // namespace zev::reports
