#pragma once
// One totals run of invoices: the slips of the period into the header (and line) work table,
// one totals row per billing code (per site) into the totals work table, and the footer sums.
// The invoice page and the site-invoice page of the billing form run it; the numbers it gives
// are proposals (the issue draws the final ones).
#include "closing/ClosingTotals.h"

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

struct InvoiceRunOptions {
    double lastNumber = 0;       // new numbers continue from here
    QDate invoiceDate;           // DTE of every row
    bool keepZero = false;       // rows whose amount invoiced is 0 stay ("請求額０読込み")
    bool normaliseSites = false; // slips without a delivery place get "zzzz" (site subtotals)
    bool customerNames = false;  // site rows get the billing customer's name STNA
};

struct FooterTotals {
    double previous = 0;    // SZSK: KZK, the previous amounts as printed (with their gaps)
    double receipts = 0;    // SNKG: NKG
    double carried = 0;     // SKKZ: KKZ
    double sales = 0;       // SDUG: DUG
    double tax = 0;         // SSZG: SZG
    double periodTotal = 0; // SSKG: SKG
    double invoiced = 0;    // SKSK: KSK
    int rows = 0;
};

// Runs the totals. `lines` may be null (the site side copies no lines). The components are
// on work tables; they are kept to this workstation here. Engine errors end the run.
FooterTotals runInvoiceTotals(const TotalsSide &side, const TotalsRequest &request, const InvoiceRunOptions &options,
                              const QString &sessionName, db::TTable &headers, db::TTable *lines, db::TTable &totals);

// The codes of the period's slips and receipts that have no billing head: invoiced nowhere.
QStringList codesWithoutHead(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                             db::TTable &headers);

} // namespace zev::closing
