#pragma once
// One totals run of invoices: the slips of the period into the header (and line) work table,
// one totals row per billing code (per site) into the totals work table, and the footer sums.
// The invoice page and the site-invoice page of the billing form run it; the numbers it gives
// are proposals (the issue draws the final ones).
#include "closing/ClosingTotals.h"

#include <functional>
#include <vector>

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

// An issued document that a read carries its previous amount from, whose own period gives other
// figures now than it was issued with.
struct ChangedDocument {
    QString code;
    double number = 0; // SNO
    QDate from, to;    // its period
    QDate issuedOn;    // DTE
};

// The documents a read of the request carries from (the heads it chooses, their latest issued
// document before the period) whose period's slips and receipts (payments) give other sales,
// tax, period total or receipts now than the document was issued with: stored, corrected or
// deleted after the issue. By period, then code. Summed by the database, a handful of
// statements whatever the history holds.
std::vector<ChangedDocument> documentsChangedSinceIssued(const TotalsSide &side, const TotalsRequest &request,
                                                         const QString &sessionName);

// What a window names in its question: the document ("請求書", "支払書") and the money that
// moves besides the slips ("入金", "出金").
struct DocumentNames {
    QString document, money;
};

// Before a read of the request: when a document it carries from changed since it was issued,
// `ask` is given the question naming it and, on yes, that period is issued again first through
// `reissue` (the period as a request, and its changed documents), its own earlier documents
// first, as far back as needed. False when the clerk said no or a re-issue did not complete.
bool previousDocumentsSettled(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                              const DocumentNames &names, const std::function<bool(const QString &question)> &ask,
                              const std::function<bool(const TotalsRequest &period,
                                                       const std::vector<ChangedDocument> &changed)> &reissue);

// The codes of the period's slips and receipts that have no billing head: invoiced nowhere.
QStringList codesWithoutHead(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                             db::TTable &headers);

} // namespace zev::closing
