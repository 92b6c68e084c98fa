#pragma once
// A closing window's journal transfer: the ledger on screen, or every party's from the current
// totals row on, asked through the shared transfer dialog and written through the journal-file
// unit. Billing and payments differ only in what the JournalTransfer names.
#include "closing/JournalFile.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <optional>

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

// The parties a window transferred while it is open, by period: a second transfer of a party's
// period asks first, whether it is of the same read or of a read made again (after a slip was
// corrected) whose earlier entries the file already holds.
class TransferredParties {
public:
    struct Party {
        QString code, name;
    };
    // The question before transferring `parties` of the period from the read `read` (a number
    // each read of the window has); empty when none of them was transferred.
    QString question(int read, const QDate &from, const QDate &to, const std::vector<Party> &parties) const;
    // The parties were transferred into the file.
    void note(int read, const QDate &from, const QDate &to, const std::vector<Party> &parties, const QString &file);

private:
    struct Transfer {
        int read = 0;
        QString file;
    };
    static QString key(const QDate &from, const QDate &to, const QString &code);
    QHash<QString, Transfer> done_;
};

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
    // What the window transferred before (none: nothing asked), the read on screen and its period.
    TransferredParties *transferred = nullptr;
    int read = 0;
    QDate from, to;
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
