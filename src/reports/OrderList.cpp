/*
 * Turns a set of order conditions into SQL, fills a detail work table with the matching order
 * lines and derives a summary table from that detail. buildOrderList prepares and opens both
 * tables, then buildOrderTables empties and refills them inside one transaction. The summary reads
 * the rows just inserted into the detail table, so the detail statement has to run first. Both
 * inserts go through runOrderStatement, which stamps and selects rows by the workstation in :WKS.
 * Because queries do the writing, the open table components are refreshed afterwards.
 */
#include "reports/OrderList.h"

#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "reports/ListTable.h"

namespace zev::reports {

namespace {

// Runs on the table's own database and session. Each statement passed here must contain :WKS,
// which is bound from the table and is not part of st.params.
void runOrderStatement(db::TTable *on, const ListStatement &st)
{
    db::TQuery q;
    q.SetDatabaseName(on->DatabaseName());
    q.SetSessionName(on->SessionName());
    for (const QString &line : st.lines)
        q.SQL().Add(line);
    q.ParamByName(QStringLiteral("WKS"))->SetAsString(workstationOfTable(on));
    for (auto it = st.params.begin(); it != st.params.end(); ++it) {
        // Dates are bound through the date setter; codes and numbers go in as plain variants.
        if (it.value().typeId() == QMetaType::QDate)
            q.ParamByName(it.key())->SetAsDate(it.value().toDate());
        else
            q.ParamByName(it.key())->SetValue(it.value());
    }
    q.ExecSQL();
}

// Adds an inclusive range, or nothing when the condition is unset. With column D3.HCD and param
// PCD3 it yields "AND (D3.HCD >= :PCD3F)" and "AND (D3.HCD <= :PCD3T)", so each call in one
// statement needs its own param prefix.
void orderRange(ListStatement &st, const QString &column, const QString &param, const std::optional<CodeRange> &r)
{
    if (!r)
        return;
    st.lines << QStringLiteral("AND (%1 >= :%2F)").arg(column, param) << QStringLiteral("AND (%1 <= :%2T)").arg(column, param);
    st.params.insert(param + QLatin1Char('F'), r->from);
    st.params.insert(param + QLatin1Char('T'), r->to);
}

// Same scheme as orderRange, but the bounds stay QDate values, which makes runOrderStatement bind
// them as dates.
void orderDates(ListStatement &st, const QString &column, const QString &param, const std::optional<std::pair<QDate, QDate>> &r)
{
    if (!r)
        return;
    st.lines << QStringLiteral("AND (%1 >= :%2F)").arg(column, param) << QStringLiteral("AND (%1 <= :%2T)").arg(column, param);
    st.params.insert(param + QLatin1Char('F'), r->first);
    st.params.insert(param + QLatin1Char('T'), r->second);
}

} // namespace

namespace {
void buildOrderTables(db::TTable *detail, db::TTable *summary, const OrderConditions &c, bool standardVariant);
} // namespace

// The customer condition wins: with both customer and product set, the summary is per customer.
OrderSummary orderSummaryOf(const OrderConditions &c)
{
    if (c.customer)
        return OrderSummary::PerCustomer;
    return c.product ? OrderSummary::PerProduct : OrderSummary::All;
}

// The standard variant adds the orderee in four places that must change together: the GNA column,
// D.NAM in the SELECT, the table D in the FROM and its join on GCD. That join also drops orders
// whose GCD has no match in q71gaidt.DB.
ListStatement orderStatement(const OrderConditions &c, bool standardVariant)
{
    const db::TableDef *def = listTableDef(QStringLiteral("q73tmp04.DB"));
    QStringList columns;
    // The column list follows the table definition. WKS is left out here because it is appended
    // last, matching its place in the SELECT.
    for (const db::FieldDef &f : def->fields)
        if (f.name != kWorkstationField && (standardVariant || f.name != QLatin1String("GNA")))
            columns << f.name;
    ListStatement st;
    st.lines << QStringLiteral("INSERT INTO \"q73tmp04.DB\" (%1, WKS)").arg(columns.join(QStringLiteral(", ")))
             << QStringLiteral("SELECT");
    if (standardVariant)
        st.lines << QStringLiteral("D.NAM AS GNA,");
    // ZKN is worked out per line as MNQ times UTK: 3 and 250 give 750. The summaries later add up
    // these stored values.
    st.lines << QStringLiteral("D1.NAM AS TNA, D1.SME,") << QStringLiteral("D3.MNQ*D3.UTK AS ZKN,")
             << QStringLiteral("D2.*, D3.*, :WKS AS WKS") << QStringLiteral("FROM");
    if (standardVariant)
        st.lines << QStringLiteral("\"q71gaidt.DB\" D,");
    st.lines << QStringLiteral("\"q71tokdt.DB\" D1,") << QStringLiteral("\"q72jdhdt.DB\" D2,") << QStringLiteral("\"q72jdmdt.DB\" D3")
             << QStringLiteral("WHERE") << QStringLiteral("(D2.TCD = D1.TCD)");
    if (standardVariant)
        st.lines << QStringLiteral("AND (D2.GCD = D.GCD)");
    st.lines << QStringLiteral("AND (D3.DID = D2.DID)") << QStringLiteral("AND (D2.TCD >= :PCDF1)") << QStringLiteral("AND (D2.TCD <= :PCDT1)");
    // The customer bounds are part of the fixed WHERE text, so both need a value even without a
    // customer condition; a blank and a run of ten ﾝ then serve as the widest range.
    st.params.insert(QStringLiteral("PCDF1"), c.customer ? c.customer->from : QStringLiteral(" "));
    st.params.insert(QStringLiteral("PCDT1"), c.customer ? c.customer->to : QStringLiteral("ﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝ"));
    orderRange(st, QStringLiteral("D2.GCD"), QStringLiteral("PCD2"), c.orderee);
    orderRange(st, QStringLiteral("D3.HCD"), QStringLiteral("PCD3"), c.product);
    orderDates(st, QStringLiteral("D2.DTE"), QStringLiteral("PDT1"), c.orderDate);
    orderDates(st, QStringLiteral("D2.JND"), QStringLiteral("PDT2"), c.dueDate);
    orderDates(st, QStringLiteral("D3.KND"), QStringLiteral("PDT3"), c.doneDate);
    orderRange(st, QStringLiteral("D2.JNO"), QStringLiteral("PJNO"), c.orderNo);
    if (c.closingDay) {
        st.lines << QStringLiteral("AND (D1.SME = :PSME)");
        st.params.insert(QStringLiteral("PSME"), *c.closingDay);
    }
    // Any kind other than 1 or 2 adds no condition, so open and completed lines both come through.
    if (c.kind == 1)
        st.lines << QStringLiteral("AND (D3.KNS = 0)");
    else if (c.kind == 2)
        st.lines << QStringLiteral("AND (D3.KNS = 1)");
    static const char *const orders[3] = {"D2.DTE,D2.JNO,D3.HCD,D3.NAM,D3.KIK", "D2.JND,D2.JNO,D3.HCD,D3.NAM,D3.KIK",
                                          "D3.KND,D2.JNO,D3.HCD,D3.NAM,D3.KIK"};
    // The range check keeps an unexpected order value from indexing past the three entries; it
    // falls back to the order date alone.
    st.lines << QStringLiteral("ORDER BY")
             << (c.order >= 0 && c.order <= 2 ? QString::fromLatin1(orders[c.order]) : QStringLiteral("D2.DTE"));
    return st;
}

void buildOrderList(db::TTable *detail, db::TTable *summary, const OrderConditions &c, bool standardVariant)
{
    // Each table is closed while it is ensured and its filter set, and both are open before the
    // transaction starts.
    for (db::TTable *t : {detail, summary}) {
        t->Close();
        ensureListTable(t);
        setListFilter(t);
        t->Open();
    }
    // If this throws, the lines below are skipped; buildOrderTables has already rolled back and
    // refreshed both tables.
    buildOrderTables(detail, summary, c, standardVariant);
    detail->Refresh();
    summary->Refresh();
    summary->First();
}

namespace {
void buildOrderTables(db::TTable *detail, db::TTable *summary, const OrderConditions &c, bool standardVariant)
{
    db::TTransaction tx({detail, summary});
    try {
        execOnList(detail, QStringLiteral("DELETE FROM \"q73tmp04.DB\""), QString());
        execOnList(summary, QStringLiteral("DELETE FROM \"q73tmp05.DB\""), QString());
        runOrderStatement(detail, orderStatement(c, standardVariant));
        ListStatement sum;
        // Shared by the three summaries, whose column lists must keep KIN, KN2, SKN, ZKN, WKS at
        // the end in this order. SKN is the sum of the differences: lines of 1000 and 500 with KN2
        // of 400 and 0 give 1100.
        const QString sums = QStringLiteral("SUM(KIN) AS KIN, SUM(KN2) AS KN2, SUM(KIN-KN2) AS SKN, SUM(ZKN) AS ZKN, :WKS AS WKS");
        switch (orderSummaryOf(c)) {
        case OrderSummary::PerCustomer:
            sum.lines << QStringLiteral("INSERT INTO \"q73tmp05.DB\" (TCD, TNA, SME, KIN, KN2, SKN, ZKN, WKS)")
                      << QStringLiteral("SELECT TCD, TNA, SME, ") + sums << QStringLiteral("FROM \"q73tmp04.DB\" WHERE WKS = :WKS")
                      << QStringLiteral("GROUP BY TCD, TNA, SME") << QStringLiteral("ORDER BY TCD");
            break;
        case OrderSummary::All:
            // No GROUP BY: the whole detail of this workstation collapses into one row under the
            // fixed code 'ALL'.
            sum.lines << QStringLiteral("INSERT INTO \"q73tmp05.DB\" (TCD, TNA, SME, KIN, KN2, SKN, ZKN, WKS)")
                      << QStringLiteral("SELECT 'ALL' AS TCD, '全得意先' AS TNA, ' ' AS SME, ") + sums
                      << QStringLiteral("FROM \"q73tmp04.DB\" WHERE WKS = :WKS");
            break;
        case OrderSummary::PerProduct:
            // Product code and name go into the TCD and TNA columns, and SME is not filled.
            // Grouping includes the name, so one code entered with two names gives two rows.
            sum.lines << QStringLiteral("INSERT INTO \"q73tmp05.DB\" (TCD, TNA, KIN, KN2, SKN, ZKN, WKS)")
                      << QStringLiteral("SELECT HCD AS TCD, NAM AS TNA, ") + sums << QStringLiteral("FROM \"q73tmp04.DB\" WHERE WKS = :WKS")
                      << QStringLiteral("GROUP BY HCD, NAM") << QStringLiteral("ORDER BY HCD");
            break;
        }
        runOrderStatement(summary, sum);
        tx.Commit();
    } catch (...) {
        // The rollback comes before the refreshes so that the open tables reread the restored
        // rows; the rethrow leaves reporting to the caller.
        tx.Rollback();
        detail->Refresh();
        summary->Refresh();
        throw;
    }
}
} // namespace

// Overwrites the product code and name in the stored rows, so they are gone from the detail until
// it is built again. A per-product summary has to be made before this, since it groups by those
// columns.
void customersIntoProductColumns(db::TTable *detail)
{
    execOnList(detail, QStringLiteral("UPDATE \"q73tmp04.DB\" SET HCD = TCD, NAM = TNA"), QString());
    detail->Refresh();
}

} // namespace zev::reports
