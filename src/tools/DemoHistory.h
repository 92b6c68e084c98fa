#pragma once
// The demo firm's closing history: the firm reads as one that has been running, so the first
// month end a newcomer runs is the normal monthly one. For every billing head of the customers,
// outsourcers and suppliers, the invoices (payment notices) of each closing period from the
// opening date up to the last period that ended before today's, and the receivables (payables)
// lists of each calendar month up to last month, as issuing them would have written them; the
// partners' last-document fields; the document counters above every number given.
#include <QDate>
#include <QString>

namespace zev::tools {

struct DemoHistoryCounts {
    int invoices = 0, receivables = 0, notices = 0, payables = 0;
};

// Writes the history from the folder's slips, receipts and payments (credit slips only, held
// sales left out, as a closing takes them). Run after the demo's payments.
DemoHistoryCounts addDemoHistory(const QString &folder, const QDate &today);

} // namespace zev::tools
