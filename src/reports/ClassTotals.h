#pragma once
// Sales and purchases by classification: the lines of a period summed per classification of
// one level (quantity, weight, area, amount), a subtotal and a rule after every group of
// classifications whose codes begin with the same byte, a grand total, and every row's share
// of the grand total. The sales page and the purchase page share the one builder; the sources
// and the slip filter are data.
#include "reports/ListRows.h"

#include <QDate>

#include <optional>

namespace zev::reports {

enum class ClassSource { Sales, Purchases };

struct ClassConditions {
    QDate from, to;          // DTEF, DTET
    int level = 0;           // JDP: 0 分類①, 1 分類②, 2 分類③
    CodeRange codes;         // HCDF, HCDT
    ClassSource source = ClassSource::Sales;
    bool outsourcing = false; // purchase page: "外注" down
    bool materials = false;   // purchase page: "材料" down (the master joined, also for outsourcing)
};

// The grouping statement, or none for a level outside 0 to 2.
std::optional<ListStatement> classStatement(const ClassConditions &c);

// The finished rows from the statement's rows (BUC order): subtotals, rules, the grand total,
// the shares.
std::vector<ListRow> classRows(std::vector<ListRow> rows);

// Builds the totals into the pages' shared work table (a closed component), one transaction.
void buildClassTotals(db::TTable *list, const ClassConditions &c);

inline const QString kClassGroupNote1 = QStringLiteral("※分類ｺｰﾄﾞの前1桁が、同じなら");
inline const QString kClassGroupNote2 = QStringLiteral("同ｸﾞﾙｰﾌﾟとして集計されます。");

} // namespace zev::reports
