#pragma once
// The statement of one billing customer, site or paying party as rows in memory: the slip
// lines of the period, the rows after each slip (additional texts, tax, slip total), the
// receipts (payments) merged in by date, the closing rows from the totals row and the running
// balance. Invoices, site invoices and payment notices build their statements from these
// steps; a side passes its differences as options. A row is a map of column names as the
// statement work table names them ("FS5_1", "ZKB_1"); a column a row does not hold is blank.
//
//   StatementRows rows = statementRowsOf(query);          // the selected lines
//   SlipRowTotals t = addSlipRows(rows, slipOptions);     // rows after each slip
//   placeReceipts(rows, receipts, ReceiptPlacement::Cursor);
//   appendAll(rows, closingRows(closing));
//   runningBalance(rows, opening, ledger, paidColumn);
//   writeStatement(table, rows);                          // this workstation's rows, one transaction
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

namespace zev::db {
class TDataSet;
class TQuery;
class TTable;
} // namespace zev::db

namespace zev::closing {

// Column names the statement steps give a role.
namespace col {
inline const QString DTE = QStringLiteral("DTE");
inline const QString DP4 = QStringLiteral("DP4");
inline const QString DP1 = QStringLiteral("DP1");
inline const QString KIN = QStringLiteral("KIN");
inline const QString DU2 = QStringLiteral("DU2");
inline const QString DG2 = QStringLiteral("DG2");
inline const QString NAM = QStringLiteral("NAM");
inline const QString KIK = QStringLiteral("KIK");
inline const QString DNO = QStringLiteral("DNO");
inline const QString DID = QStringLiteral("DID"); // the slip's id
inline const QString ZKB = QStringLiteral("ZKB");
inline const QString NCD = QStringLiteral("NCD");
inline const QString HCD = QStringLiteral("HCD");
} // namespace col

using StatementRow = QVariantMap;
using StatementRows = std::vector<StatementRow>;

// Column values of a row: a blank reads as 0 / "" / no date.
double rowNumber(const StatementRow &r, const QString &column);
int rowWhole(const StatementRow &r, const QString &column);
QString rowText(const StatementRow &r, const QString &column);
bool rowBlank(const StatementRow &r, const QString &column);

// Every row of the open query, by its result column names.
StatementRows statementRowsOf(db::TQuery &query);
// The current record of a data set (a totals row), its empty fields left out.
StatementRow currentRowOf(const db::TDataSet &data);
void appendAll(StatementRows &rows, const StatementRows &more);

// ---------------------------------------------------------------- rows after each slip

struct SlipRowOptions {
    bool slipTotals = false;      // "伝票計": a slip-total row
    bool taxRows = false;         // "消費税"
    bool taxRowsNeedBox = true;   // credit slips get a tax row only with "消費税" (else always)
    QString addField1, addField2; // columns whose text is placed under the slip (empty: none)
    bool variant2Texts = false;   // the texts are the slip's NNA and BIK; the tax row names both
};

// What the per-slip pass learnt: the tax class of the last slip (0 without slips) and the
// cash sales (purchases) it found.
struct SlipRowTotals {
    int taxClass = 0;
    double cashNet = 0, cashTax = 0;
};

// A slip is a run of rows with one slip number and slip id (two slips of one number are two). After
// the last row of each slip: the additional texts, a tax row (a cash slip always has one,
// its tax also in DU2), a slip-total row.
SlipRowTotals addSlipRows(StatementRows &rows, const SlipRowOptions &options);

// ---------------------------------------------------------------- receipts

enum class ReceiptKind { Bill, Adjustment, Cash, Offset };

struct ReceiptRow {
    ReceiptKind kind = ReceiptKind::Bill;
    StatementRow row;
};

struct ReceiptRowOptions {
    QString kindText;              // DKB: "入金", "出金"
    bool amountInPaidColumn = false; // the amount in DU2, else in KIN
    bool memoPerKind = true;       // KIK = the kind's memo (BK2, BIK, BK4, BK3); else the remark
                                   // BIK once (bill/adjustment in KIK, cash/offset in BIK)
    bool lookupsOnlyWhenFound = true; // the kind's code and name, and the bank of a cash row not
                                      // named "現金", only when found (else blank names)
    db::TTable *kinds = nullptr;   // money kinds: KNC, KNS
    db::TTable *banks = nullptr;   // banks: BKC, BKN
};

// The rows of one receipt (payment), one per amount that is not 0, in the order bill,
// adjustment, cash, offset.
std::vector<ReceiptRow> receiptRowsOf(const StatementRow &receipt, const ReceiptRowOptions &options);

enum class ReceiptPlacement {
    // Billing: a cursor walks forward while the receipt is later than the row (a row without a
    // date counts as earlier); each row is inserted before the cursor and becomes it. A bill on
    // the last row goes after it; a cash row goes after the cursor in a table of three rows or
    // fewer (end marker included).
    Cursor,
    // As Cursor, without the cash exception (site statements).
    CursorWithoutCashException,
    // Payments: before the first row dated on or after the payment, else at the end.
    BeforeFirstOnOrAfter,
};

// Places the receipts, in their order, among the rows.
void placeReceipts(StatementRows &rows, const std::vector<std::vector<ReceiptRow>> &receipts, ReceiptPlacement placement);

// ---------------------------------------------------------------- closing rows

struct ClosingLabels {
    QString delivered, returns, total, discount, tax, received, cashSales, cashTax, cashReceived, charged;
};
ClosingLabels invoiceClosingLabels(); // "※※今回納品額※※" …
ClosingLabels noticeClosingLabels();  // "※※今回仕入額※※" …

struct ClosingOptions {
    ClosingLabels labels;
    bool ledger = false;
    bool lineTotals = false;   // "明細計"
    bool taxTotal = false;     // "税合計"
    bool receiptLines = false; // "入金明細"
    bool noCarry = false;      // "繰越なし"
    bool paidColumn = false;   // receipts in their own column (outside the ledger)
    bool taxTotalMovesBalance = true; // the class-2 tax row carries DP1 1 outside the ledger too
    bool discountRow = true;   // "請求値引" when the discount percent is above 0
    SlipRowTotals slips;
    StatementRow totals;       // the totals row: PUG, MUG, DUG, SWB, SNB, SZG, NKG, SKG, KSK
};

// The closing rows, labels in NAM.
StatementRows closingRows(const ClosingOptions &options);
// The row "今回請求額" (or "今回支払額") of the closing rows.
StatementRow chargedRow(const ClosingOptions &options);

// ---------------------------------------------------------------- balance, second date

// The running balance DG2 from `opening`: receipts (DP4 5) lower it, rows whose DP1 is above 0
// raise it, cash lines (DP4 0) in a paid column keep it and show their amount paid. The
// ledger starts with the row "【 繰越残高 】"; `paidColumn` (the ledger or a separate receipt
// column) takes receipts from DU2.
void runningBalance(StatementRows &rows, double opening, bool openingRow, bool paidColumn);

// DT2 := DTE where DT2 is blank and DTE is not.
void fillSecondDate(StatementRows &rows);

// Replaces this workstation's rows of the statement table by `rows`, in one transaction, and
// leaves it open on its first row. Columns the table lacks are left out.
void writeStatement(db::TTable &table, const StatementRows &rows);

} // namespace zev::closing
