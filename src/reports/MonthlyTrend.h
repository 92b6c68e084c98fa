#pragma once
// The monthly sales trend: per customer, product, classification (1, 2, 3) or area the total of
// a period and the amounts of a twelve-month window; with comparison each group row follows a
// row of the comparison window and receives its ratios to it, without comparison a total row
// ends the table. All figures come from one read of the lines, summed by group, month, later
// shipment and (customer and area kinds) classification 1, and the rows are written once.
#include "reports/ListRows.h"

#include <QDate>

#include <array>

namespace zev::reports {

enum TrendKind { TrendCustomer = 0, TrendProduct = 1, TrendClass1 = 2, TrendClass2 = 3, TrendClass3 = 4, TrendArea = 5 };

struct TrendConditions {
    QDate from, to;                 // DTEF, DTET
    QDate compareFrom, compareTo;   // JNDF, JNDT
    bool compare = false;           // DTES 1
    int kind = TrendCustomer;       // JDP
    CodeRange customer;             // TCDF, TCDT
    CodeRange product;              // HCDF, HCDT
    CodeRange classification;       // JTCF, JTCT
    CodeRange area;                 // CBCF, CBCT
};

// The period pickers' rules.
struct TrendPeriod {
    QDate from, to, compareFrom, compareTo;
};
// A start picked: its month's first day, a year to the day before, the comparison a year earlier.
TrendPeriod trendStartPicked(const QDate &picked);
// An end picked (before the start: a year from the start less a day); its comparison end.
TrendPeriod trendEndPicked(const TrendPeriod &current, const QDate &picked);
// A comparison start picked: its month's first day and a year less a day.
TrendPeriod trendCompareStartPicked(const TrendPeriod &current, const QDate &picked);

// The twelve months of a window from the month of `start`.
std::array<QDate, 12> trendMonths(const QDate &start);

// A whole percentage of a comparison value, half away from zero; 0 against 0 (or nothing).
double trendRatio(double value, double comparison);

// A classification-1 entry of the breakdown (code order).
struct TrendClass {
    QString code, name;
};

// Builds the table into the page's work table (a closed component), one transaction; the
// breakdown reads `classes` (classification-1 entries in code order).
void buildTrend(db::TTable *list, const TrendConditions &c, const std::vector<TrendClass> &classes);

// The classification-1 entries in code order, read in the session of `like`.
std::vector<TrendClass> trendClasses(const db::TTable *like);

inline const QString kTrendTotalName = QStringLiteral("[ 合 計 ]");

} // namespace zev::reports
