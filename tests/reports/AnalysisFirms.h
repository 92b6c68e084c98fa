#pragma once
// Firms of the analysis pages' tests, written through the fixture's `add`.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace zev::test {

using AddRecord = std::function<void(const char *, const QVariantMap &)>;

// The ledger's "today".
inline const QDate kToday(2026, 12, 14);

// Products P1 (stock 20 now), P2 (5 now) and P3 (moved only after the period); partners of
// every kind; movements of every kind in November and December.
inline void ledgerFirm(const AddRecord &add)
{
    add("q71shndt.DB", {{"HCD", "P1"}, {"NAM", QStringLiteral("ねじ")}, {"KIK", QStringLiteral("M4")}, {"ZKQ", 20}, {"AZQ", 3}, {"ANQ", 4}});
    add("q71shndt.DB", {{"HCD", "P2"}, {"NAM", QStringLiteral("ボルト")}, {"ZKQ", 5}, {"AZQ", 0}, {"ANQ", 0}});
    add("q71shndt.DB", {{"HCD", "P3"}, {"NAM", QStringLiteral("ナット")}, {"ZKQ", 9}, {"AZQ", 0}, {"ANQ", 0}});
    add("q71tokdt.DB", {{"TCD", "C01"}, {"NAM", QStringLiteral("得意一")}});
    add("q71tokdt.DB", {{"TCD", "C02"}, {"NAM", QStringLiteral("得意二")}});
    add("q71gaidt.DB", {{"GCD", "G01"}, {"NAM", QStringLiteral("外注一")}});
    add("q71sisdt.DB", {{"SCD", "S01"}, {"NAM", QStringLiteral("仕入一")}});
    double did = 0;
    const auto slip = [&](bool sale, const char *field, const char *partner, const QDate &date, int dp1, int dp2, int dp3,
                          const char *product, double qty) {
        ++did;
        add(sale ? "q72udhdt.DB" : "q72sdhdt.DB",
            {{"DID", did}, {"DNO", 100 + did}, {"DTE", date}, {field, partner}, {"DP1", dp1}, {"DP2", dp2}, {"DP3", dp3}});
        add(sale ? "q72udmdt.DB" : "q72sdmdt.DB", {{"DID", did}, {"MID", did * 10}, {"HCD", product}, {"NAM", product}, {"QTY", qty}});
    };
    const QDate nov(2026, 11, 1);
    slip(false, "SCD", "S01", nov.addDays(1), 2, 1, 0, "P1", 10);  // 7 product purchase
    slip(true, "TCD", "C01", nov.addDays(3), 1, 1, 0, "P1", 4);    // 1 sale
    slip(false, "SCD", "S01", nov.addDays(3), 2, 0, 0, "P1", 6);   // 8 not yet received (before the sale that day)
    slip(true, "TCD", "C02", nov.addDays(5), 1, 0, 0, "P1", 3);    // 2 held for the customer
    slip(false, "GCD", "G01", nov.addDays(7), 2, 0, 2, "P1", 2);   // 5 outsourcing not received
    slip(false, "SCD", "S01", nov.addDays(9), 2, 2, 0, "P1", 4);   // 9 later receipt
    slip(true, "TCD", "C02", nov.addDays(12), 1, 2, 0, "P2", 1);   // 3 shipment of held goods
    slip(false, "GCD", "G01", nov.addDays(13), 2, 1, 2, "P2", 3);  // 4 outsourcing received
    slip(false, "GCD", "G01", nov.addDays(14), 2, 2, 2, "P2", 2);  // 6 later outsourcing receipt
    slip(true, "TCD", "C01", QDate(2026, 12, 3), 1, 1, 0, "P1", 1); // after the period, before today
    slip(false, "SCD", "S01", QDate(2026, 12, 5), 2, 1, 0, "P3", 5); // P3: only after the period
    slip(false, "SCD", "S01", nov.addDays(2), 2, 1, 1, "P1", 50);  // material purchase: not in the ledger
    slip(true, "TCD", "C01", nov.addDays(2), 1, 1, 0, "ZZ", 1);    // not a product of the master
}

// Twelve customers ("<prefix>01" … "<prefix>12") whose April 2026 sales grow with their
// number (1,000 yen each step), slips from `firstDid` on.
inline void twelveCustomers(const AddRecord &add, const QString &prefix = QStringLiteral("C"), int firstDid = 1)
{
    for (int c = 1; c <= 12; ++c) {
        const QString code = prefix + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
        const int did = firstDid + c - 1;
        add("q71tokdt.DB", {{"TCD", code}, {"NAM", QStringLiteral("得意先") + code}});
        add("q72udhdt.DB", {{"DID", did}, {"DNO", did}, {"DTE", QDate(2026, 4, c)}, {"TCD", code}, {"DP2", 0}});
        add("q72udmdt.DB", {{"DID", did}, {"MID", did}, {"HCD", "H1"}, {"QTY", 1}, {"KIN", 1000.0 * c}});
    }
}

} // namespace zev::test
