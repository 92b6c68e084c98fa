#pragma once
// Issuing one closing document (an invoice, a site invoice, a payment notice) as one
// transaction: the history row of the code and period written or rewritten, the code's rows
// of later periods deleted, the partner's last-document fields (ZSD, ZSF, ZST, ZSK and, for a
// new row, ZZSK), the condition record's number and the counter. Any error (a record held by
// another session, a failing post) rolls everything back and reaches the caller; after the
// commit the totals row carries the number the document got, ready for printing.
//
// A new document draws its number from the locked counter of `numberKey` (SequenceNumbers.h):
// at least the number the read proposed in the totals row and one above the condition's last
// number. A period a history row covers keeps that row's number and draws none.
#include "platform/sys/DateTime.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

struct IssueSide {
    QString historyFile;      // "q72seidt.DB"
    QString codeField;        // the code in the totals row and the history ("STCD", "NCD")
    QString historyCondition; // a further condition on history rows H ("(H.DP3 = 2)"), or empty
    QString numberKey;        // the counter ("請求書No.", "工事請求書No.", "支払通知No.")
    QString partnerField;     // the partner record's own code, equal to the code ("TCD", "NCD", "GCD", "SCD")
    QStringList copied;       // totals columns copied into the history row
};

IssueSide invoiceIssueSide();
IssueSide siteIssueSide();
// Payment notices of outsourcers (DP3 2) or of suppliers: one history file holds both kinds.
IssueSide noticeIssueSide(bool outsourcers);

struct IssueTables {
    db::TTable *totals = nullptr;     // positioned on the row to issue
    db::TTable *history = nullptr;    // the history file's component (new rows numbered by its events)
    db::TTable *partners = nullptr;   // the partner master (may be null: no record to update)
    db::TTable *conditions = nullptr; // the condition record (SNO written)
};

struct IssueRequest {
    QDate from, to;       // the period
    TDateTime issuedOn{}; // the document date
};

// What an issue stored: a new document, or the one issued for the period before, written
// again under its number with the totals of now.
struct IssueResult {
    double number = 0;
    bool again = false;
};

// Issues the current totals row.
IssueResult issueDocument(const IssueSide &side, const IssueTables &tables, const IssueRequest &request);

// What an issue run stored, for the word at its end.
class IssueTally {
public:
    // `printed`: whether a run that prints printed the document; nothing: the run prints none.
    void add(const QString &code, const IssueResult &issued, std::optional<bool> printed = std::nullopt);
    // The word at the end of a run: `endText` ("請求書発行処理終了！") when every document is
    // new; with documents issued for the period before, how many were new and which were
    // written again under their numbers, and when none was new, never the end text. A run that
    // printed passes no end text: silent when every document is new, else the rest as above.
    // `documentName`: "請求書", "支払書".
    QString endMessage(const QString &endText, const QString &documentName, const QDate &from, const QDate &to) const;
    // Which documents were written again under their numbers, and by a run that prints, whether
    // each was printed; empty when none.
    QString rewrittenText(const QString &documentName) const;

private:
    int newOnes_ = 0;
    QStringList again_; // "T0015 No.582"
};

struct ChangedDocument; // closing/InvoiceTotals.h

// What issuing a period's documents again before a read did, in the clerk's words.
struct ReissueOutcome {
    bool done = false; // every one written again: the read goes on
    QString word;      // which were written again; on a failure also why, where it stopped, and that nothing was read
};

// Prints a document just issued, the totals positioned on its row: whether it was printed, or
// nothing when the run prints none.
using IssuePrint = std::function<std::optional<bool>()>;

// Issues again the documents of `changed` (one period, `from` to `to`), each in a transaction of
// its own, under its number and with its date, from the totals table holding that period's
// read (`tables.totals`, positioned here by code), each printed by `print` after its commit.
// `documentName`: "請求書", "支払書".
ReissueOutcome reissueDocuments(const IssueSide &side, const IssueTables &tables, const std::vector<ChangedDocument> &changed,
                                const QDate &from, const QDate &to, const QString &documentName,
                                const IssuePrint &print = {});

// An issued document as the clerk names it.
struct IssuedDocument {
    QString code;
    double number = 0;
    QDate from, to;
};

// The issued documents of these codes that issuing a period starting on `from` deletes (those
// of a later period), by code and period.
std::vector<IssuedDocument> laterDocuments(const IssueSide &side, const db::TTable &history, const QStringList &codes,
                                           const QDate &from);

// The codes an issue run takes: every totals row's (`all`) or the current row's.
QStringList codesOfRun(db::TTable &totals, const QString &codeField, bool all);

// The question before an issue that deletes `later`: the documents named, one a line
// (`documentName` "請求書", "支払書"); empty when none go.
QString laterDocumentsQuestion(const std::vector<IssuedDocument> &later, const QString &documentName);

} // namespace zev::closing
