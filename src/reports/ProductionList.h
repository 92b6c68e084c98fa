#pragma once
// The production list: the lines of product-production or material-use slips of a period, by
// classification with a subtotal per classification and a grand total of the quantity, or by
// product with the product's running totals and a rule between products.
#include "reports/ListRows.h"

#include <QDate>

namespace zev::reports {

struct ProductionConditions {
    QDate from, to;               // DTEF, DTET
    bool materialUse = false;     // JDP 1: slips with DP2 2 only
    CodeRange classification;     // HCDF, HCDT over the line's FS1
    bool unclassified = false;    // DTES 1: no classification range, no subtotals
    bool byProduct = false;       // HCDS 1: by product with running totals
    bool orderLineFirst = false;  // "受注Type" 1: by the order line's number first
};

// The SELECT of the lines: every header column, then every line column ("_1" on repeats).
ListStatement productionStatement(const ProductionConditions &c);

// The list's rows from the lines in the statement's order: running totals of QTY, FF2_1, HKO,
// FF4_1 in FF1–FF4 and a rule before each further product (`byProduct`), subtotals of QTY at
// every change of FS1_1 and a grand total (`classTotals`).
std::vector<ListRow> productionRows(std::vector<ListRow> lines, bool byProduct, bool classTotals);

// Builds the list into the page's work table (a closed component) in one transaction.
void buildProductionList(db::TTable *list, const ProductionConditions &c);

// The print's title of the kind.
QString productionTitle(bool materialUse);

inline const QString kClassSubtotalLabel = QStringLiteral("※※ 小  計 ※※");
inline const QString kClassTotalLabel = QStringLiteral("【   合  計   】");

} // namespace zev::reports
