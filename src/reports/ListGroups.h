#pragma once
// The group engine of the management lists: one walk over a list's line rows, in the order
// the statement gave them, that places group headers, inner and outer subtotals, separators,
// the per-slip tax and slip-total rows and the grand total directly before the row that
// starts the next group (or after the last row); then, when asked, the ranking of the outer
// groups by their amount. What a list shows in each of these rows is data (`ListKind`): the
// sales, purchase and outsourcing lists and the subtotal rows of the other pages share it.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zev::db {
class TTable;
class StagedRows;
}

namespace zev::reports {

// One text a group row receives: prefix + the value of `source` in the group's first line +
// suffix. A source of `kProductName` is the product master's name of the line's `HCD`.
struct Cell {
    QString target;
    QString prefix;
    QString source;   // empty: the prefix alone
    QString suffix;
    bool onlyWithSource = false; // written only when the source's value is not empty
};
inline const QString kProductName = QStringLiteral(":product");

struct GroupLevel {
    QStringList key;            // the columns whose values together make the group's key
    std::vector<Cell> header;   // the group header (outer level; empty: none)
    QString label;              // `KIK` of the group's subtotal
    std::vector<Cell> subtotal; // further texts of the subtotal (the inner group's code and name)
};

enum class ListSums {
    SlipTotals,        // per slip: tax and slip-total rows; groups sum the lines and the tax rows shown
    Quantities,        // `QTY` and `KIN`
    QuantitiesMargins, // `QTY`, `KIN`, `ARK` and the margin `ARR`
};

struct ListKind {
    GroupLevel outer;
    std::optional<GroupLevel> inner;
    QStringList separator;       // columns that get the rule after an outer subtotal
    ListSums sums = ListSums::Quantities;
    QString dateColumn;          // non-empty: date totals and double rules on this column
    // What kind 0 writes per slip.
    bool taxRows = false;        // `DSA`
    bool slipTotalRows = false;  // `DGA`
};

inline const QString kSeparatorRule = QString(40, QLatin1Char('-'));
inline const QString kDoubleRule = QString(40, QLatin1Char('='));
inline const QString kGrandTotalLabel = QStringLiteral("    【合  計】");
inline const QString kTaxLabel = QStringLiteral("     <消費税>");
inline const QString kSlipTotalLabel = QStringLiteral("     <伝票計>");
inline const QString kDateTotalLabel = QStringLiteral("<<<日付計>>>");

// Where the finished list's outer groups end: what the ranking needs.
struct ListShape {
    int rows = 0;
    std::vector<int> groupEnds;       // positions of outer subtotals (and date totals)
    std::vector<double> groupAmounts; // their `KIN`
    std::vector<int> separators;      // positions of rules placed right after a group end
    std::vector<qint64> rowIds;       // the record id of every row, in list order
    qint64 firstPosition = 0;         // the physical position of the first row
};

// Product names of the product master by code (empty when the code is unknown).
using ProductNames = std::function<QString(const QString &code)>;

// How the outer groups are ordered: as built, or by their amount.
enum class ListRanking { None, LargestFirst, SmallestFirst };

// Reads the workstation's rows of the open list table (its lines, just appended, in physical
// order) once and writes the group rows of `kind` between them. Every written row is stamped
// with `workstation`.
//
// Ranked, every row gets its list position (as built) in `DID` and its group's amount in
// `DG2`, the grand total ∓999999999 (`LargestFirst`: −), and stands in the order of that
// amount, each group as a block in its build order, with the rows after the last group (the
// grand total and what stands directly above it) kept last: the group rows are written at
// their ranked place, the lines moved there. `list` shows the new order afterwards.
//
// Given `lines` (the statement's rows held back, db/PlacedRows.h), the lines are read from
// there and written once, at their place, after the group rows.
ListShape buildGroups(db::TTable *list, const ListKind &kind, const QString &workstation,
                      const ProductNames &productNames = {}, ListRanking ranking = ListRanking::None,
                      db::StagedRows *lines = nullptr);

// The margin percent of a subtotal: ARK ÷ KIN × 100 to two decimals, halves to even; none
// for a zero amount.
std::optional<double> marginPercent(double ark, double kin);

} // namespace zev::reports
