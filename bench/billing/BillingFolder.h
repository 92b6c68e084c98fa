#pragma once
// The billing benches' folders (bench_billing, bench_reconciliation): a year of sales slips up
// to the last full month, five lines each, over lines/200 customers with closing day 99; half
// the customers have an invoice closed the day before that month.
#include "BenchTables.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/sys/DateTime.h"

#include <algorithm>

namespace zev::bench {

constexpr int kLinesPerSlip = 5;

inline QString customer(qint64 i) { return QStringLiteral("C%1").arg(i, 6, 10, QChar(u'0')); }

// A year of sales slips up to `lastDay`, five lines each, over lines/200 customers; half the
// customers have an invoice closed the day before the last full month.
inline void makeBillingFolder(const QString &folder, qint64 lines, const QDate &monthStart)
{
    data::buildDataFolder(folder);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    const qint64 slips = lines / kLinesPerSlip;
    const qint64 customers = std::max<qint64>(50, lines / 200);
    const QDate first = monthStart.addMonths(-11);
    const int days = int(first.daysTo(monthStart.addMonths(1)));
    bench::fill(QStringLiteral("q71tokdt.DB"), customers, [&](db::TTable &t, qint64 i) {
        t.FieldByName("TCD")->SetAsString(customer(i));
        t.FieldByName("STCD")->SetAsString(customer(i));
        t.FieldByName("NAM")->SetAsString(QStringLiteral("得意先%1").arg(i));
        t.FieldByName("SME")->SetAsInteger(99);
        t.FieldByName("ZKB")->SetAsInteger(int(i % 3));
        t.FieldByName("SKD")->SetAsDateTime(dateToDateTime(first.addDays(-1)));
    });
    bench::fill(QStringLiteral("q72udhdt.DB"), slips, [&](db::TTable &t, qint64 i) {
        t.FieldByName("DID")->SetAsFloat(double(i + 1));
        t.FieldByName("TCD")->SetAsString(customer(i % customers));
        t.FieldByName("DTE")->SetAsDateTime(dateToDateTime(first.addDays(int(i * days / slips))));
        t.FieldByName("DP1")->SetAsInteger(1);
        t.FieldByName("DP4")->SetAsInteger(1);
        t.FieldByName("DUK")->SetAsFloat(5000);
        t.FieldByName("DSZ")->SetAsFloat(500);
        t.FieldByName("DGK")->SetAsFloat(5500);
    });
    bench::fill(QStringLiteral("q72udmdt.DB"), slips * kLinesPerSlip, [&](db::TTable &t, qint64 i) {
        t.FieldByName("MID")->SetAsFloat(double(i + 1));
        t.FieldByName("DID")->SetAsFloat(double(i / kLinesPerSlip + 1));
        t.FieldByName("KIN")->SetAsFloat(1000);
        if (i % 17 == 0)
            t.FieldByName("ZKB")->SetAsString(QStringLiteral("非"));
    });
    bench::fill(QStringLiteral("q72seidt.DB"), customers / 2, [&](db::TTable &t, qint64 i) {
        t.FieldByName("DID")->SetAsFloat(double(i + 1));
        t.FieldByName("STCD")->SetAsString(customer(i * 2));
        t.FieldByName("DTF")->SetAsDateTime(dateToDateTime(monthStart.addMonths(-1)));
        t.FieldByName("DTT")->SetAsDateTime(dateToDateTime(monthStart.addDays(-1)));
        t.FieldByName("SNO")->SetAsFloat(double(i + 1));
        t.FieldByName("KSK")->SetAsFloat(10000);
    });
}

// The kept billing folder `name` as the alias "ZEV", made first when it lacks its data.
inline QString useBillingFolder(const KeptFolders &folders, const char *name, qint64 lines, const QDate &monthStart)
{
    return useKeptFolder(folders, name, [&](const QString &folder) { makeBillingFolder(folder, lines, monthStart); });
}

} // namespace zev::bench
