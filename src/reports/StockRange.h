#pragma once
// The stock page's range: codes, a quantity range on one balance (or any of the three), rows
// at or below the reorder point, and the order, as one statement over the product or material
// master with every bound as a parameter.
#include <QString>

namespace zev::db {
class TQuery;
}

namespace zev::reports {

struct StockRange {
    bool products = true;    // else the materials
    int target = 0;          // 0 stock ZKQ, 1 held AZQ, 2 not yet received ANQ, 3 any of them
    int order = 0;           // 0 code, 1 quantity descending, 2 ascending
    QString codeFrom, codeTo; // both included
    double low = 0, high = 0; // both included
    bool reorderOnly = false; // ZKQ at or below HTQ
};

// Reads the typed quantity bounds (decimal numbers, blanks around them ignored); false when
// either is not a number.
bool readQuantityBounds(const QString &low, const QString &high, StockRange &range);

// Gives the closed query the range's statement and parameters.
void prepareStockQuery(db::TQuery &query, const StockRange &range);

} // namespace zev::reports
