/*
 * Loads the production list in three stages: a SELECT over slip headers and lines, an in-memory
 * pass that adds total and rule rows, and an append to the work table. The totals are made in
 * single scans that compare a row's key with that of the row before, so they count on the ORDER BY
 * chosen in productionStatement. buildProductionList runs the stages in turn inside
 * loadListTables.
 */
#include "reports/ProductionList.h"

#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "reports/ListGroups.h"

namespace zev::reports {

ListStatement productionStatement(const ProductionConditions &c)
{
    ListStatement st;
    st.lines << QStringLiteral("SELECT") << QStringLiteral("D.*, D1.*") << QStringLiteral("FROM")
             << QStringLiteral("\"q72sshdt.DB\" D, \"q72ssmdt.DB\" D1") << QStringLiteral("WHERE")
             << QStringLiteral("(D.DID = D1.DID)") << QStringLiteral("AND (D.DTE >= :PDTF1)")
             << QStringLiteral("AND (D.DTE <= :PDTT1)");
    st.params.insert(QStringLiteral("PDTF1"), c.from);
    st.params.insert(QStringLiteral("PDTT1"), c.to);
    // buildProductionList passes the negation of the same flag as `classTotals`, so the range and
    // the subtotals go on and off together.
    if (!c.unclassified)
        addCodeRange(st, QStringLiteral("D1.FS1"), QStringLiteral("PCD"), c.classification);
    // A null DP2 counts as production and needs its own test, because in SQL `DP2 <> 2` is not
    // true for null and would drop the slip.
    st.lines << (c.materialUse ? QStringLiteral("AND (D.DP2 = 2)") : QStringLiteral("AND ((D.DP2 <> 2) OR (D.DP2 IS NULL))"));
    st.lines << QStringLiteral("ORDER BY");
    if (c.byProduct)
        st.lines << (c.orderLineFirst ? QStringLiteral("D1.MJN, D1.HCD, D.DTE") : QStringLiteral("D1.HCD, D.DTE"));
    else
        st.lines << QStringLiteral("D1.FS1, D1.HCD");
    return st;
}

namespace {

double num(const ListRow &r, const char *column) { return r.value(QString::fromLatin1(column)).toDouble(); }

std::vector<ListRow> withRunningTotals(std::vector<ListRow> lines)
{
    static const char *const sources[4] = {"QTY", "FF2_1", "HKO", "FF4_1"};
    static const char *const totals[4] = {"FF1", "FF2", "FF3", "FF4"};
    std::vector<ListRow> out;
    out.reserve(lines.size() * 2);
    double sum[4] = {0, 0, 0, 0};
    QString product;
    for (size_t i = 0; i < lines.size(); ++i) {
        ListRow &r = lines[i];
        const QString code = r.value(QStringLiteral("HCD")).toString();
        // No rule comes before the first row. QTY 5 and 3 of one product, then 4 of another, give
        // FF1 5 and 8, a rule row, then FF1 4.
        if (i > 0 && code != product) {
            out.push_back({{QStringLiteral("HCD"), QString(20, QLatin1Char('-'))},
                           {QStringLiteral("NAM"), kSeparatorRule},
                           {QStringLiteral("KIK"), kSeparatorRule}});
            std::fill(std::begin(sum), std::end(sum), 0.0);
        }
        product = code;
        for (int k = 0; k < 4; ++k) {
            sum[k] += num(r, sources[k]);
            r.insert(QString::fromLatin1(totals[k]), sum[k]);
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<ListRow> withClassTotals(std::vector<ListRow> rows)
{
    const auto subtotal = [](double qty) { return ListRow{{QStringLiteral("KIK"), kClassSubtotalLabel}, {QStringLiteral("QTY"), qty}}; };
    std::vector<ListRow> out;
    out.reserve(rows.size() + rows.size() / 2 + 2);
    double group = 0, grand = 0;
    QString current;
    for (size_t i = 0; i < rows.size(); ++i) {
        ListRow &r = rows[i];
        // FS1 is in both halves of the SELECT; the repeat, FS1_1, is the line's own, the column
        // the classification range tests.
        const QString key = r.value(QStringLiteral("FS1_1")).toString();
        if (i > 0 && key != current) {
            out.push_back(subtotal(group));
            group = 0;
        }
        current = key;
        group += num(r, "QTY");
        grand += num(r, "QTY");
        out.push_back(std::move(r));
    }
    // No later row closes the last group, so its subtotal is written here. Quantities 2 and 3 in
    // one class and 4 in the next give subtotals 5 and 4 and the total 9; empty input still gives
    // both closing rows, with 0.
    out.push_back(subtotal(group));
    out.push_back({{QStringLiteral("KIK"), kClassTotalLabel}, {QStringLiteral("QTY"), grand}});
    return out;
}

} // namespace

std::vector<ListRow> productionRows(std::vector<ListRow> lines, bool byProduct, bool classTotals)
{
    if (byProduct)
        lines = withRunningTotals(std::move(lines));
    if (classTotals)
        lines = withClassTotals(std::move(lines));
    return lines;
}

void buildProductionList(db::TTable *list, const ProductionConditions &c)
{
    loadListTables({list}, [&] {
        db::TQuery q;
        prepareStatement(q, list, productionStatement(c));
        appendListRows(list, productionRows(readRows(q), c.byProduct, !c.unclassified));
    });
    list->First();
}

QString productionTitle(bool materialUse)
{
    return materialUse ? QStringLiteral("【材料使用一覧】") : QStringLiteral("【生産一覧】");
}

} // namespace zev::reports
