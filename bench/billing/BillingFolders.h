#pragma once
// The billing benches' data folders: a year of sales slips up to the last full month, five
// lines each, over lines/200 customers with closing day 99; half the customers have an
// invoice closed the day before that month. bench_billing and bench_reconciliation read them.
#include <QDate>
#include <QString>

namespace zev::bench {

// The first day of the last full month before today.
QDate lastFullMonthStart();

// The folder `name` under `root` with about `lines` sales lines, made when it holds no
// database yet; the alias "ZEV" names it afterwards. `made` tells whether it was made now.
QString billingFolder(const QString &root, const char *name, qint64 lines, const QDate &monthStart, bool *made = nullptr);

// The folder root of a bench run: "--data DIR" when given (folders kept), else `temporary`.
QString benchRoot(int argc, char **argv, const QString &temporary);

} // namespace zev::bench
