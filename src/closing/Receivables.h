#pragma once
// The receivables list of one month (payables reuse it with their side): per billing code the
// balance brought forward, the month's receipts by kind, sales and tax, the resulting balance
// and the slip count; and the history of those lists, one row per code and month, that the
// next month takes its balance from.
//
// The history is one chain of months per code: from the code's first month on, a row for every
// month with something to list (movement, or a balance brought in), each dated its month's end
// and opening with the month before's closing. buildListMonth keeps it so whatever order the
// months are built in: a month whose month before is missing or changed for a code of the
// range has that month built first, and the later months that exist are built again after it,
// in order, each on the clerk's word.
//
// buildReceivables reads (the partners of the range once; the period's slips, their
// tax-exempt lines and the receipts in one pass each, summed per billing code here; the
// history rows ending the day before and the month's own, and a code's earlier rows only when
// it has neither; the gaps of the codes whose last balance lies before the period in one
// read) and computes each month's figures as the totals engine does for an invoice (its
// discount, tax and rounding, computeTotalsRow): a code without a history row before the
// month starts from its opening balance (SKK at SKD) plus the sales less the receipts from
// that date to the month; writeReceivablesRow writes one code's history row in one
// transaction with its number and the condition row.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

// Which files one side reads.
struct ReceivablesSide {
    QString partnerFile;  // "q71tokdt.DB": heads are records whose billing code STCD is their own code
    QString partnerCode;  // "TCD"
    QString slipFile;     // "q72udhdt.DB"
    QString lineFile;     // "q72udmdt.DB"
    int slipClass = 1;    // DP1 of the slips
    QString receiptFile;  // "q72nkndt.DB"
    QString historyFile;  // "q72ukkdt.DB"
    QString counterKey;   // the document counter new history rows draw from ("請求書No.")
    QString slipKindCondition; // further condition on the period's slips D1 (payables: the payee kind)
    // Every new history row draws its number from the counter (payables), even on the first
    // list, so no number repeats.
    bool drawEveryNumber = false;
    // The head's invoice discount (SWB) applies, as on its invoices (the receivables).
    bool discount = false;
};

ReceivablesSide receivablesSide();
// The payables of outsourcers ("q71gaidt.DB", slips of kind 2) or suppliers ("q71sisdt.DB", the
// other kinds): purchases, payments "q72skndt.DB", history "q72kkkdt.DB"; list numbers share
// the payment-notice counter.
ReceivablesSide payablesSide(bool outsourcers);

struct ReceivablesRequest {
    QString codeFrom, codeTo;
    QDate from, to;
    double currentNumber = 0;    // the condition row's SNO
    bool byClosingPeriod = false; // "締日": receipts of each head's own closing period
    bool yearChange = false;      // "売掛年度替り" 1: only a history row ending the day before counts
    int listAll = 0;              // "SKRead" 2: every head of the range
    double taxRate = 0.05;
};

// The tax rate of a period ending on `to`: the old rate before the change day, else the new.
double receivablesTaxRate(double oldPercent, double newPercent, const QDate &changeDay, const QDate &to);

// The months cut by "売掛入金集計": "20日" the 21st of the month before to the 20th (with
// yearChange December from the 21st to the 31st and January from the 1st to the 20th); any
// other value the calendar month.
std::pair<QDate, QDate> receivablesPeriod(const QDate &chosen, const QString &cut, bool yearChange);

// One row of the list, and what its history row holds (the list's field names in comments).
struct ReceivablesRow {
    QString code, name;            // STCD, NAM
    double number = 0;             // SNO: proposed, or the period's own history row's
    QDate date, from, to;          // DTE (the month's end), DTF, DTT
    QDate previousEnd;             // ZST: where the previous balance stands (none: empty)
    double previous = 0;           // ZSK
    bool fromHistory = false;      // the previous balance is an earlier month's closing
    double receipts[5] = {};       // GNG, TNG, SNG, NNG, NKG (NKG: the total)
    double carried = 0;            // KZK: the previous balance with the gap's sales
    double afterReceipts = 0;      // KKZ
    // DUG, SZG, SKG, KSK: the month's sales (less the invoice discount) and tax as its invoice
    // takes them, their sum, the balance at the month's end.
    double sales = 0, tax = 0, billed = 0, balance = 0;
    int slips = -1;                // DCT (none counted: empty)
    // The head's master columns the list shows.
    QDate opened;                  // SKD (none: empty)
    double opening = 0;            // SKK
    int taxClass = 0, roundingMode = 0, roundingUnit = 0; // ZKB, HSR2, SSU2
    int gokFN = 0, seiFN = 0, motFN = 0;                  // GokFN, SeiFN, MotFN
};

// The list rows, in code order. `withoutHead`, when given, receives the codes of the range
// whose slips or receipts of the period count nowhere for want of a head record (a branch's
// own code on a receipt, a billing code nobody heads), in code order.
std::vector<ReceivablesRow> buildReceivables(const ReceivablesSide &side, const ReceivablesRequest &request,
                                          const QString &sessionName, QStringList *withoutHead = nullptr);

// What building a list month works with: the request of a period, the period before a period
// starting on a day (the page's cut of months), the clerk's answer to a question, a message to
// the clerk, the build of a period's list with its history written (false: it stopped, after
// saying why), and the list of a period put on the page again (its history as it stands).
struct ListSteps {
    std::function<ReceivablesRequest(const QDate &from, const QDate &to)> requestOf;
    std::function<std::pair<QDate, QDate>(const QDate &from)> periodBefore;
    std::function<bool(const QString &question)> ask;
    std::function<void(const QString &message)> tell;
    std::function<bool(const QDate &from, const QDate &to)> build;
    std::function<void(const QDate &from, const QDate &to)> show;
};

// The names the questions use: "売掛一覧", the money besides the slips ("入金"), whom a row is
// of ("請求先").
struct ListNames {
    QString list, money, partner;
};

// Builds the list of the period `from`..`to` for the request's code range and writes its
// history, keeping each code's chain of months whole. First, when the month before is missing
// for a code of the range that has something to carry into it, or its rows hold other figures
// than its slips and receipts give now, that month (and the one before it, as far back as
// needed: also back to where a head of the range that moved has no month since) is named to the
// clerk and, on yes, built first, in order. Then, when later months exist (for any head), they
// are named and, on yes, built again for the range after this one, in order, and this month's
// list is shown again. False (after saying why) when the clerk said no (nothing
// changed) or a build stopped (the months after it are not built).
bool buildListMonth(const ReceivablesSide &side, const QDate &from, const QDate &to, const QString &sessionName,
                    const ListNames &names, const ListSteps &steps);

// Writes the row into the history (its period's row found or added, dated the period's end)
// and the number into the condition row's SNO, all or nothing: a part of the caller's
// transaction over the history when one is open (a run of customers in one commit; a failing
// customer is undone alone; the run stores its last written number into SNO once, when it
// ends), else a transaction of its own. In a run, a row found again is written with the next
// such rows, before the run writes anything else or ends (the same rows, errors and order as
// one at a time). A new row's number
// is the list row's while `firstList` (the history held nothing when the run began; 0 counts
// as 1) unless the side draws every number, else drawn from the side's counter above both the
// condition row's number at the run's start and every number the run gave. Returns the number.
double writeReceivablesRow(const ReceivablesSide &side, const ReceivablesRow &row, db::TTable &history,
                           db::TTable &conditions, bool firstList);

// The month a list is of: its code range and period.
struct ListMonth {
    QString codeFrom, codeTo;
    QDate from, to;
};

// Writes the month's history from the rows of its list (writeReceivablesRow, each row's number
// into the row) in one commit: what was written before an error is kept, with the last written
// number in the condition row's SNO, and the error goes on. When every row is written, the
// month's rows of the side's heads in the range that the list no longer holds are removed (a
// month holds the rows of its list). A condition row that cannot be written undoes the whole
// write.
void writeReceivablesMonth(const ReceivablesSide &side, const ListMonth &month, std::vector<ReceivablesRow> &rows,
                           db::TTable &history, db::TTable &conditions);

// Replaces this workstation's rows of the list table (shaped like the side's history) by the
// rows, in one transaction.
void fillReceivablesList(db::TTable &list, const ReceivablesSide &side, const std::vector<ReceivablesRow> &rows);

// Whether the history holds any row.
bool receivablesHistoryEmpty(const ReceivablesSide &side, const QString &sessionName);

} // namespace zev::closing
