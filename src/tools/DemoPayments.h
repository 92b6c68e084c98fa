#pragma once
// The demo firm's payments: each month's credit purchases of every payee paid on the 10th of
// the following month, as payment slips of the payments window ("q72skndt.DB").
#include <QDate>
#include <QString>

namespace zev::tools {

// Appends the payment slips to the data folder; returns how many were written. Months whose
// payment day lies after `today` stay unpaid.
int addDemoPayments(const QString &folder, const QDate &today);

} // namespace zev::tools
