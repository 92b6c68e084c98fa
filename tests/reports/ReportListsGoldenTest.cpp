// The sales, purchase and outsourcing lists row by row, against golden dumps of the work
// table (every column but the workstation, in physical order).
#include "ReportsFixture.h"

#include "reports/ListTable.h"
#include "reports/OrderList.h"

namespace zev::test {
namespace {

using reports::ListSource;

// Each test builds lists from the one firm that SetUp enters and compares a text dump of the rows
// with the golden named after the case. listed() takes sales, purchases and outsourcing through
// build, filter and dump on a table of its own. The order list fills a detail and a summary table
// together, so its test sets up both and dumps them itself. As the tests share the firm's data, a
// change to it can alter the goldens of them all.
class ReportListsGolden : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        goldenFirm();
    }
    QString listed(ListSource source, const reports::ListConditions &c, const reports::ListSettings &s = {})
    {
        db::TTable list;
        build(list, source, c, s);
        reports::setListFilter(&list);
        return dump(list);
    }
};

TEST_F(ReportListsGolden, SalesKinds)
{
    struct Case {
        const char *name;
        int kind, order;
        bool tax, slipTotals, branch;
    };
    // Order 1 puts the largest group first and 2 the smallest. The branch case repeats kind 5 with
    // just that setting changed, so the two goldens differ only by its effect.
    const Case cases[] = {
        {"sales_kind0_tax_slips", 0, 0, true, true, false},
        {"sales_kind0_plain", 0, 0, false, false, false},
        {"sales_kind1", 1, 0, false, false, false},
        {"sales_kind2", 2, 0, false, false, false},
        {"sales_kind3", 3, 0, false, false, false},
        {"sales_kind4", 4, 0, false, false, false},
        {"sales_kind5", 5, 0, false, false, false},
        {"sales_kind5_branch", 5, 0, false, false, true},
        {"sales_kind3_largest_first", 3, 1, false, false, false},
        {"sales_kind0_smallest_first", 0, 2, true, true, false},
    };
    for (const Case &c : cases) {
        reports::ListConditions cond = november(c.kind, c.order);
        cond.taxRows = c.tax;
        cond.slipTotalRows = c.slipTotals;
        reports::ListSettings s;
        s.branch = c.branch;
        expectGolden(QString::fromLatin1(c.name), listed(ListSource::Sales, cond, s));
    }
}

TEST_F(ReportListsGolden, EmptyAndPatternSelections)
{
    reports::ListConditions none = november(0);
    // Both ends are the same day, which makes the period a single date for which the list is to
    // come out empty.
    none.from = none.to = QDate(2020, 1, 1);
    none.taxRows = none.slipTotalRows = true;
    expectGolden(QStringLiteral("sales_kind0_empty"), listed(ListSource::Sales, none));
    // Only the kind changes; the tax and slip total switches stay on from the case before.
    none.kind = 3;
    expectGolden(QStringLiteral("sales_kind3_empty"), listed(ListSource::Sales, none));

    reports::ListConditions pattern = november(1);
    // The pattern stands in the start of the range and the end is left null.
    pattern.product = {QStringLiteral("?A?"), QString()};
    expectGolden(QStringLiteral("sales_pattern"), listed(ListSource::Sales, pattern));
}

} // namespace
} // namespace zev::test

namespace zev::test {
namespace {

TEST_F(ReportListsGolden, PurchaseAndOutsourcingKinds)
{
    for (int kind : {0, 3, 4}) {
        reports::ListConditions c = november(kind);
        // Tax and slip total rows are asked for in kind 0 alone; kinds 3 and 4 run without them.
        c.taxRows = c.slipTotalRows = kind == 0;
        expectGolden(QStringLiteral("purchases_kind%1").arg(kind), listed(ListSource::Purchases, c));
        expectGolden(QStringLiteral("outsourcing_kind%1").arg(kind), listed(ListSource::Outsourcing, c));
    }
}

TEST_F(ReportListsGolden, OrderSummariesAndProductLines)
{
    db::TTable detail, summary;
    for (db::TTable *t : {&detail, &summary})
        t->SetDatabaseName(QStringLiteral("ZEV"));
    // The two tables are named here because they are reused for every case, each build working on
    // what the previous one left.
    detail.SetTableName(QStringLiteral("q73tmp04.DB"));
    summary.SetTableName(QStringLiteral("q73tmp05.DB"));
    const reports::CodeRange all{QStringLiteral("C001"), QStringLiteral("C003")};
    struct Case {
        const char *name;
        bool customers, products;
        int kind;
    };
    // The per-product case has to stay last: the line view after the loop works on the detail rows
    // it leaves behind.
    const Case cases[] = {{"orders_per_customer", true, false, 0}, {"orders_all_open", false, false, 1},
                          {"orders_per_product", false, true, 0}};
    for (const Case &c : cases) {
        // A fresh set of conditions for each case keeps one case's range out of the next; a range
        // that is not asked for stays at its default.
        reports::OrderConditions o;
        o.kind = c.kind;
        if (c.customers)
            o.customer = all;
        if (c.products)
            o.product = reports::CodeRange{QStringLiteral("A"), QStringLiteral("Z")};
        reports::buildOrderList(&detail, &summary, o, true);
        reports::setListFilter(&summary);
        reports::setListFilter(&detail);
        // Summary and detail share one golden, split by a "--" line, so a mismatch between them
        // shows up in one place.
        expectGolden(QString::fromLatin1(c.name), dump(summary) + QStringLiteral("--\n") + dump(detail));
    }
    // The per-product line view: the lines of product "A'1" name their customers.
    reports::customersIntoProductColumns(&detail);
    // The apostrophe in the code is doubled inside the quoted filter value: 'A''1' matches A'1.
    reports::setListFilter(&detail, QStringLiteral("THC='A''1'"));
    expectGolden(QStringLiteral("orders_product_lines"), dump(detail));
}

} // namespace
} // namespace zev::test
