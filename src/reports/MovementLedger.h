#pragma once
// The stock-movement ledger: every sales, outsourcing and product-purchase line of the products
// in a code range from the period's start up to today, one row per line in date order per
// product, each with the product's stock, held goods and goods not received as they stood
// after it (rolled back from the product master's current balances), a view of the movements
// that change one balance, an optional counterpart range, summary rows per product and band
// marks. The movements are read once in ledger order, the balances computed one product at a
// time as they are read, and each row written once as it is placed: the memory a load takes
// does not grow with the number of movements (but for the counterpart order, which holds the
// rows of its view).
#include "reports/ListRows.h"

#include <QDate>

#include <array>

namespace zev::reports {

struct LedgerConditions {
    QDate from, to;         // DTEF, DTET
    QDate today;            // the roll-back's end: every movement up to it
    int view = 3;           // JDP: 0 stock, 1 held goods, 2 not received, 3 all
    CodeRange products;     // HCDF, HCDT
    bool counterpart = false; // TCDS (DBCheckBox15)
    CodeRange counterparts; // TCDF, TCDT
    bool receiptsOnly = false;  // "入庫のみ"
    bool withoutMovement = false; // "入出庫なし含む"
    bool bySecondDate = false;    // "日付2_Caption" set: order by DT2
};

// The captions of the kinds 1 to 9 ([0] unused).
using LedgerCaptions = std::array<QString, 10>;
LedgerCaptions defaultLedgerCaptions();

// The movement kind of a slip line (slip entry's screen state of the header's flags).
int ledgerKind(int dp1, int dp2, int dp3);

// The statements of the movements: outsourcing, sales (unless receipts only), product purchases.
std::vector<ListStatement> ledgerStatements(const LedgerConditions &c);

// The ledger from the movement rows (with the product's current ZKQ, AZQ, ANQ): kinds,
// captions, counterparts, balances, no-movement rows, the view, summary rows, band marks.
std::vector<ListRow> ledgerRows(std::vector<ListRow> movements, const LedgerConditions &c, const LedgerCaptions &captions);

// Builds the ledger into `ledger` ("q73tmp09.DB", a closed component), one transaction; each
// row is written once, by position through a prepared statement, in the table's column order.
void buildLedger(db::TTable *ledger, const LedgerConditions &c, const LedgerCaptions &captions);

// The view's filter of the kinds (empty for view 3).
QString ledgerViewFilter(int view);

} // namespace zev::reports
