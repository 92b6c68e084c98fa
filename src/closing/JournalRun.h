#pragma once
// A closing window's journal transfer: the ledger on screen, or every party's from the current
// totals row on, asked through the shared transfer dialog and written through the journal-file
// unit. Billing and payments differ only in what the JournalTransfer names.
#include "closing/JournalFile.h"

#include <functional>
#include <optional>

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

// The ledger rows the writer reads, from a statement table in its order.
std::vector<JournalRow> ledgerRows(db::TTable &statement);

struct JournalTransfer {
    db::TTable *totals = nullptr;    // one row per party: STCD, NAM, ZKB, DTE
    db::TTable *statement = nullptr; // the party's ledger in transfer mode
    JournalSide side;
    bool continuous = false;         // "連続転送": from the current totals row to the last
    int *skipDialog = nullptr;       // the window's TensouSkipDlg
    int *cancelled = nullptr;        // the window's TensouCancel
    // The party's own sub-account ("FS5" of its record; empty when none).
    std::function<QString(const QString &code)> subAccountOf;
    // Builds the statement of one party (continuous runs).
    std::function<void(const QString &code)> buildLedger;
    // Completes the party the writer is given (payments: the tax of the period entry).
    std::function<void(JournalPartner &)> completeParty;
    // Shows the statement again after a continuous run, before the file is written.
    std::function<void()> showLedger;
};

// What the invoice (notice) says of a party's credit slips (JournalPartner::invoiceOf): the
// totals engine's amounts at the tax rate of the period ending `periodEnd` (the company's
// rates) with the party's tax class, rounding (ZKB, HSR2, SSU2) and discount percent (SWB) of
// its totals row, read when the party is transferred.
std::function<void(JournalPartner &)> invoiceOfParty(db::TTable &totals, db::TTable &company,
                                                      const QDate &periodEnd);

// The export button: the run, with "転送終了!" after it unless the dialog was cancelled; a
// JournalError is shown and nothing is written.
void runJournalTransfer(JournalTransfer &t);

// One party's lines into the run's file (opened by the first party). Sets *cancelled when the
// dialog is cancelled; throws JournalError with nothing written.
void transferParty(JournalTransfer &t, std::optional<JournalWriter> &run);

} // namespace zev::closing
