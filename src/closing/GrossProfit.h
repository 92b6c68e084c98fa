#pragma once
// The gross-profit report: per customer of a code range (and staff range) the sales before
// tax, cost, gross profit, share of all sales and margin, for a free period or for a month in
// which each customer counts the slips of its own closing period (its window SMEF–SMET,
// written into every customer record by the monthly build).
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

// The window of a closing day for the month of `month`: day d + 1 of the month before to day d
// ("20日": the 21st to the 20th for everyone; 99, 0 and 1 the calendar month). A closing day the
// month lacks is its last day; a month before without day d + 1 starts the window on the 1st.
std::pair<QDate, QDate> profitWindow(int closingDay, const QDate &month, bool twentieth);

// Writes every customer's window into SMEF/SMET, in one transaction.
void writeProfitWindows(db::TTable &customers, const QDate &month, bool twentieth);

struct GrossProfitRequest {
    QString codeFrom, codeTo;
    QString staffFrom, staffTo; // a staff range when staffFrom is not empty
    QDate from, to;             // the outer window
    bool monthly = false;       // each customer's own window
    bool listWithoutSales = false; // "売上0表示"
};

struct GrossProfit {
    std::vector<QVariantMap> rows; // STCD, NAM, SME, JTC, JTN, DUK, GGK, AGK, AGR, UAR, SUG
    double sug = 0, duk = 0, ggk = 0, agk = 0, uar = 0, agr = 0;
};

// A percentage with four decimals, rounded half away from zero.
double profitPercent(double part, double whole);

GrossProfit grossProfit(const GrossProfitRequest &request, const QString &sessionName);

} // namespace zev::closing
