#pragma once
// The payments benches' folders (bench_payments, bench_payables): a year of sales slips up to
// the end of the last full month, purchases of half as many lines over outsourcers and
// suppliers (lines/400 of each kind, closing day 99, tax classes 0 to 2, every third paying
// through its neighbour), a tax-exempt line in seventeen, and every payee paid once a month.
#include "BenchTables.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/sys/DateTime.h"

#include <algorithm>

namespace zev::bench {

constexpr int kPaymentsLinesPerSlip = 5;

inline QString payeeCode(char kind, qint64 i) { return QLatin1Char(kind) + QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')); }

// A year of sales slips up to the end of the last full month (five lines each, over lines/200
// customers), half as many purchase lines over lines/400 outsourcers and as many suppliers,
// and every payee paid once a month.
inline void makePaymentsFolder(const QString &folder, qint64 lines, const QDate &monthStart)
{
    data::buildDataFolder(folder);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    const QDate first = monthStart.addMonths(-11);
    const int days = int(first.daysTo(monthStart.addMonths(1)));
    const auto dayOf = [&](qint64 i, qint64 n) { return dateToDateTime(first.addDays(int(i * days / n))); };

    const qint64 salesSlips = lines / kPaymentsLinesPerSlip;
    const qint64 customers = std::max<qint64>(50, lines / 200);
    fill(QStringLiteral("q71tokdt.DB"), customers, [&](db::TTable &t, qint64 i) {
        t.FieldByName("TCD")->SetAsString(payeeCode('C', i));
        t.FieldByName("STCD")->SetAsString(payeeCode('C', i));
        t.FieldByName("SME")->SetAsInteger(99);
    });
    fill(QStringLiteral("q72udhdt.DB"), salesSlips, [&](db::TTable &t, qint64 i) {
        t.FieldByName("DID")->SetAsFloat(double(i + 1));
        t.FieldByName("TCD")->SetAsString(payeeCode('C', i % customers));
        t.FieldByName("DTE")->SetAsDateTime(dayOf(i, salesSlips));
        t.FieldByName("DP1")->SetAsInteger(1);
        t.FieldByName("DP4")->SetAsInteger(1);
        t.FieldByName("DUK")->SetAsFloat(5000);
    });
    fill(QStringLiteral("q72udmdt.DB"), salesSlips * kPaymentsLinesPerSlip, [&](db::TTable &t, qint64 i) {
        t.FieldByName("MID")->SetAsFloat(double(i + 1));
        t.FieldByName("DID")->SetAsFloat(double(i / kPaymentsLinesPerSlip + 1));
        t.FieldByName("KIN")->SetAsFloat(1000);
    });

    // Payees of both kinds, each its own paying party; every third pays through its neighbour.
    const qint64 payees = std::max<qint64>(25, lines / 400);
    for (const char *file : {"q71gaidt.DB", "q71sisdt.DB"}) {
        const bool outsourcers = QLatin1String(file) == QLatin1String("q71gaidt.DB");
        const char kind = outsourcers ? 'G' : 'S';
        fill(QLatin1String(file), payees, [&](db::TTable &t, qint64 i) {
            t.FieldByName(outsourcers ? "GCD" : "SCD")->SetAsString(payeeCode(kind, i));
            t.FieldByName("STCD")->SetAsString(payeeCode(kind, i % 3 == 2 ? i - 1 : i));
            t.FieldByName("NAM")->SetAsString(QStringLiteral("支払先%1").arg(i));
            t.FieldByName("SME")->SetAsInteger(99);
            t.FieldByName("ZKB")->SetAsInteger(int(i % 3));
            t.FieldByName("SKD")->SetAsDateTime(dateToDateTime(first.addDays(-1)));
        });
    }
    const qint64 purchaseSlips = lines / 2 / kPaymentsLinesPerSlip;
    fill(QStringLiteral("q72sdhdt.DB"), purchaseSlips, [&](db::TTable &t, qint64 i) {
        const bool outsourced = i % 2 == 0;
        t.FieldByName("DID")->SetAsFloat(double(i + 1));
        t.FieldByName(outsourced ? "GCD" : "SCD")->SetAsString(payeeCode(outsourced ? 'G' : 'S', (i / 2) % payees));
        t.FieldByName("DTE")->SetAsDateTime(dayOf(i, purchaseSlips));
        t.FieldByName("DP1")->SetAsInteger(2);
        t.FieldByName("DP2")->SetAsInteger(1);
        t.FieldByName("DP3")->SetAsInteger(outsourced ? 2 : 0);
        t.FieldByName("DP4")->SetAsInteger(i % 20 == 0 ? 2 : 1);
        t.FieldByName("DUK")->SetAsFloat(5000);
        t.FieldByName("DSZ")->SetAsFloat(500);
        t.FieldByName("DGK")->SetAsFloat(5500);
    });
    fill(QStringLiteral("q72sdmdt.DB"), purchaseSlips * kPaymentsLinesPerSlip, [&](db::TTable &t, qint64 i) {
        t.FieldByName("MID")->SetAsFloat(double(i + 1));
        t.FieldByName("DID")->SetAsFloat(double(i / kPaymentsLinesPerSlip + 1));
        t.FieldByName("KIN")->SetAsFloat(1000);
        if (i % 17 == 0)
            t.FieldByName("ZKB")->SetAsString(QStringLiteral("非"));
    });
    const qint64 payments = 2 * payees * 12;
    fill(QStringLiteral("q72skndt.DB"), payments, [&](db::TTable &t, qint64 i) {
        const bool outsourcer = i % 2 == 0;
        t.FieldByName("NNO")->SetAsFloat(double(i + 1));
        t.FieldByName("STCD")->SetAsString(payeeCode(outsourcer ? 'G' : 'S', (i / 2) % payees));
        t.FieldByName("DP3")->SetAsInteger(outsourcer ? 2 : 0);
        t.FieldByName("DTE")->SetAsDateTime(dateToDateTime(first.addMonths(int(i / (2 * payees))).addDays(9)));
        t.FieldByName("GNK")->SetAsFloat(3000);
        t.FieldByName("NKK")->SetAsFloat(3000);
    });
}

// The kept payments folder `name` as the alias "ZEV", made when missing.
inline QString usePaymentsFolder(const KeptFolders &folders, const char *name, qint64 lines, const QDate &monthStart)
{
    return useKeptFolder(folders, name, [&](const QString &folder) { makePaymentsFolder(folder, lines, monthStart); });
}

} // namespace zev::bench
