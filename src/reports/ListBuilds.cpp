/*
 * Loads one list into its work table and sets the group rows among its lines. `buildList` drives
 * the work: `listStatement` supplies the query, its rows are held back in a `StagedRows`,
 * `listKind` describes the grouping, and `buildGroups` walks the lines and writes everything. The
 * walk finds a group's end by comparing each line with the one before, so `orderBy` and the keys
 * in `listKind` have to be changed together. `listPrint` stands apart and only picks the layout
 * offset and title for the same kind numbers.
 */
#include "reports/ListBuilds.h"

#include "core/data/TableModel.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "reports/ListTable.h"

namespace zev::reports {

namespace {

// `partner` is the code column that joins the slip header to the partner table, so it must exist
// under that name in both.
struct SourceNames {
    QString header, lines, partnerTable, partner, work;
};

// Purchases and outsourcing read the same slip tables and fill the same work table; only the
// partner table and its code column differ. Outsourcing leaves the switch and takes the last
// return, so every path yields names.
SourceNames namesOf(ListSource source)
{
    switch (source) {
    case ListSource::Sales:
        return {"q72udhdt.DB", "q72udmdt.DB", "q71tokdt.DB", "TCD", "q73tmp06.DB"};
    case ListSource::Purchases:
        return {"q72sdhdt.DB", "q72sdmdt.DB", "q71sisdt.DB", "SCD", "q73tmp08.DB"};
    case ListSource::Outsourcing:
        break;
    }
    return {"q72sdhdt.DB", "q72sdmdt.DB", "q71gaidt.DB", "GCD", "q73tmp08.DB"};
}

Cell copy(const char *target, const char *source) { return {target, {}, source, {}}; }
// The values are target, prefix, source and suffix; the walk joins the last three, so a name ABC
// is written as "[ABC]".
Cell bracketed(const char *target, const QString &source) { return {target, QStringLiteral("["), source, QStringLiteral("]")}; }
Cell marked(const char *target, const char *source) { return {target, QStringLiteral("※"), source, {}}; }

// Which ranges a kind applies: partner, product, staff.
struct Applied {
    bool partner, product, staff;
};

// Sales kind 5 depends on the branch setting: with it the partner and staff ranges count, without
// it product and staff. A kind outside 0 to 5 applies no range, leaving the period as the limit.
Applied appliedRanges(ListSource source, int kind, bool branch)
{
    if (source == ListSource::Sales) {
        switch (kind) {
        case 0: return {true, false, true};
        case 1: return {false, true, false};
        case 2: return {false, false, true};
        case 3:
        case 4: return {true, true, false};
        case 5: return branch ? Applied{true, false, true} : Applied{false, true, true};
        default: return {false, false, false};
        }
    }
    switch (kind) {
    case 0: return {true, false, false};
    case 1: return {false, true, false};
    case 2: return {false, false, true};
    case 3:
    case 4: return {true, true, false};
    case 5: return {false, true, true};
    default: return {false, false, false};
    }
}

// The columns a kind groups by must come early enough to keep its lines adjacent, or one group
// would break into several. Kind 0 sorts by DNO within the date because a slip is closed as soon
// as DNO changes.
QString orderBy(ListSource source, int kind, const ListSettings &s)
{
    // Only sales can sort by DT2; the other sources keep DTE even when the second date is set.
    const QString date = s.secondDate && source == ListSource::Sales ? QStringLiteral("D.DT2") : QStringLiteral("D.DTE");
    const QString p = QStringLiteral("D.") + namesOf(source).partner;
    switch (kind) {
    case 0:
        return source == ListSource::Outsourcing ? QStringLiteral("D.GCD,D.DTE,D.DNO") : p + QStringLiteral(",D.DTE,D.DNO,D1.MID");
    case 1: return QStringLiteral("D1.HCD,D1.NAM,D1.KIK,") + date;
    case 2: return QStringLiteral("D.JTC,D1.HCD,D1.NAM,D1.KIK,") + date;
    case 3: return p + QStringLiteral(",D1.HCD,D1.NAM,D1.KIK,") + date;
    case 4: return QStringLiteral("D1.HCD,D1.NAM,D1.KIK,") + p + QLatin1Char(',') + date;
    case 5:
        // Without the second date DTE leads the sort, so the lines of one day stay together for
        // the date total that `listKind` asks for.
        if (source == ListSource::Sales && s.branch)
            return s.secondDate ? QStringLiteral("D.JTC,D.TCD,D1.HCD,D1.NAM,D1.KIK,D.DT2")
                                : QStringLiteral("D.DTE,D.JTC,D.TCD,D.DID,D1.MID");
        return QStringLiteral("D.JTC,D1.HCD,D1.NAM,D1.KIK,") + date;
    default: return QStringLiteral("D.DTE");
    }
}

void addRange(ListStatement &st, const QString &column, const QString &param, CodeRange r, bool applied,
              bool pattern = false)
{
    // A range the kind does not use is opened fully here, so codes left over in the conditions
    // cannot narrow the list unnoticed.
    if (!applied)
        r = {QString(), kAllCodesTo};
    addCodeRange(st, column, param, r, pattern);
}

// The slip header's columns of a line: every column as it is but the staff code, which the
// list shows by name (one statement for the whole list instead of rewriting every row after).
QString headerColumns(ListStatement &st, const QString &header, ListSource source, const StaffNames &staff)
{
    // An empty staff map must end here: a CASE without a WHEN is not valid SQL. With plain D.* the
    // list shows the stored codes.
    const db::TableDef *def = staff.isEmpty() ? nullptr : data::findTable(header);
    if (!def)
        return QStringLiteral("D.*");
    QString cases;
    int n = 0;
    // Two entries give "CASE D.JTC WHEN :C0 THEN :N0 WHEN :C1 THEN :N1 ELSE D.JTC END". The hash
    // has no fixed order, which does no harm since code and name share a number. On the sales list
    // code 07 named North becomes "07 : North"; a code not in the map stays as it is.
    for (auto it = staff.begin(); it != staff.end(); ++it, ++n) {
        cases += QStringLiteral(" WHEN :C%1 THEN :N%1").arg(n);
        st.params.insert(QStringLiteral("C%1").arg(n), it.key());
        st.params.insert(QStringLiteral("N%1").arg(n),
                         source == ListSource::Sales ? it.key() + QStringLiteral(" : ") + it.value() : it.value());
    }
    QStringList columns;
    // The INSERT matches columns by position, so the fields have to be listed in the table's own
    // order, with JTC replaced in its place.
    for (const db::FieldDef &f : def->fields)
        columns << (f.name.compare(QLatin1String("JTC"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("CASE D.JTC%1 ELSE D.JTC END AS JTC").arg(cases)
                        : QStringLiteral("D.") + f.name);
    return columns.join(QStringLiteral(", "));
}

} // namespace

// Describes the grouping only and touches no table. The outer level gets a header and a subtotal
// row; the inner level of kinds 3 to 5 gets a subtotal only. Header and subtotal cells are filled
// from the first line of their group.
std::optional<ListKind> listKind(ListSource source, const ListConditions &c, bool branch)
{
    ListKind k;
    const bool sales = source == ListSource::Sales;
    const char *p = sales ? "TCD" : (source == ListSource::Purchases ? "SCD" : "GCD");
    const QString partnerWord = source == ListSource::Outsourcing ? QStringLiteral("外注先") : QStringLiteral("仕入先");
    const QString partnerTotal = sales ? QStringLiteral(" <<得意先計>>") : QStringLiteral(" <<%1計>>").arg(partnerWord);
    // The outsourcing list tells a product by its code and its name together.
    const QStringList product = source == ListSource::Outsourcing ? QStringList{"HCD", "NAM"} : QStringList{"HCD"};
    const QString staffTotal = sales && branch ? QStringLiteral(" <<支店計>>") : QStringLiteral(" <<担当者計>>");
    // Shared by kind 3 and the product form of kind 5. Its header cells are empty because the walk
    // writes headers for the outer level alone.
    const GroupLevel innerProduct{product, {}, QStringLiteral("     <商品計>"), {copy("HCD", "HCD"), marked("NAM", "NAM")}};
    switch (c.kind) {
    case 0:
        k.outer = {{p}, {copy("HCD", p), bracketed("NAM", "TNA")}, partnerTotal, {}};
        // The closing true drops the cell when the group's first line has no JTC, so the label
        // never stands without a name.
        if (sales)
            k.outer.header.push_back({"KIK", branch ? QStringLiteral("支店:") : QStringLiteral("担当:"), "JTC", {}, true});
        k.separator = {"NAM", "KIK", "HCD", p};
        // Amounts are added slip by slip: the slip's lines, plus its tax if the tax rows are
        // shown. Quantities are left out of these totals.
        k.sums = ListSums::SlipTotals;
        k.taxRows = c.taxRows;
        k.slipTotalRows = c.slipTotalRows;
        break;
    case 1:
        // The product code goes into the partner's code column, the name into TNA. On sales the
        // name is looked up by HCD, and the line's own NAM serves when the lookup yields nothing.
        k.outer = {product,
                   {copy(sales ? "TCD" : p, "HCD"), bracketed("TNA", sales ? kProductName : QStringLiteral("NAM")),
                    copy("KIK", "KIK"), copy("BIK", "BIK_1")},
                   QStringLiteral("   <<商品計>>"),
                   {}};
        k.separator = {p, "TNA", "KIK"};
        break;
    case 2:
        k.outer = {{"JTC"}, {bracketed("NAM", "JTC")}, staffTotal, {}};
        k.separator = {"HCD", "NAM", "KIK"};
        // Adds ARK and its percentage of KIN to the subtotals: ARK 250 on KIN 1000 gives 25. The
        // percentage is omitted when KIN is 0.
        if (sales)
            k.sums = ListSums::QuantitiesMargins;
        break;
    case 3:
        k.outer = {{p}, {copy("HCD", p), bracketed("NAM", "TNA")}, partnerTotal, {}};
        k.inner = innerProduct;
        k.separator = {"NAM", "KIK", "HCD"};
        break;
    case 4:
        k.outer = {product, {copy(p, "HCD"), bracketed("TNA", "NAM"), copy("KIK", "KIK"), copy("BIK", "BIK_1")},
                   QStringLiteral("   <<商品計>>"), {}};
        k.inner = GroupLevel{{p}, {}, sales ? QStringLiteral("   <得意先計>") : QStringLiteral("   <%1計>").arg(partnerWord),
                             {copy(p, p), marked("TNA", "TNA")}};
        k.separator = {"TNA", "KIK", p};
        break;
    case 5:
        if (sales && branch) {
            k.outer = {{"JTC"}, {bracketed("TNA", "JTC")}, staffTotal, {}};
            k.inner = GroupLevel{{"TCD"}, {}, QStringLiteral("   <得意先計>"), {copy("TCD", "TCD"), marked("TNA", "TNA")}};
            k.separator = {"TNA", "KIK", "TCD"};
            // Makes the walk write a date total when DTE changes and once more after the last
            // line.
            k.dateColumn = QStringLiteral("DTE");
        } else {
            k.outer = {{"JTC"}, {bracketed("NAM", "JTC")}, staffTotal, {}};
            k.inner = innerProduct;
            k.separator = {"NAM", "KIK", "HCD"};
        }
        break;
    default:
        return std::nullopt;
    }
    return k;
}

ListStatement listStatement(ListSource source, const ListConditions &c, const ListSettings &s, const StaffNames &staff)
{
    const SourceNames n = namesOf(source);
    const db::TableDef *def = listTableDef(n.work);
    ListStatement st;
    // Values go in by position, from SGS first to WKS last, so the SELECT must follow the order of
    // `listColumnList`. SGS 0 marks a slip line; headers and totals get 1, and rules stay empty.
    // The joins are inner: a slip whose partner is not in the partner table does not appear.
    st.lines << QStringLiteral("INSERT INTO %1 (%2, WKS)").arg(quotedTable(n.work), listColumnList(*def))
             << QStringLiteral("SELECT") << QStringLiteral("0 AS SGS,") << QStringLiteral("D2.NAM AS TNA, D2.SME, D2.ZKB,")
             << headerColumns(st, n.header, source, staff) + QStringLiteral(", D1.*, :WKS AS WKS") << QStringLiteral("FROM")
             << quotedTable(n.header) + QStringLiteral(" D,") << quotedTable(n.lines) + QStringLiteral(" D1,")
             << quotedTable(n.partnerTable) + QStringLiteral(" D2") << QStringLiteral("WHERE")
             << QStringLiteral("(D.DID = D1.DID)") << QStringLiteral("AND (D2.%1 = D.%1)").arg(n.partner);
    if (source != ListSource::Outsourcing)
        st.lines << QStringLiteral("AND (D.DP2 <> 2)");
    // Both ends of the period are included, and it tests DTE even when the list is sorted by DT2.
    st.lines << QStringLiteral("AND (D.DTE >= :PDTF1)") << QStringLiteral("AND (D.DTE <= :PDTT1)");
    st.params.insert(QStringLiteral("PDTF1"), c.from);
    st.params.insert(QStringLiteral("PDTT1"), c.to);
    const Applied a = appliedRanges(source, c.kind, s.branch);
    addRange(st, QStringLiteral("D.") + n.partner, QStringLiteral("PCD"), c.partner, a.partner);
    // Only the sales list reads a product start beginning with "?" as a pattern.
    addRange(st, QStringLiteral("D1.HCD"), QStringLiteral("PHC"), c.product, a.product, source == ListSource::Sales);
    // The range tests the stored code in D.JTC, not the name that the SELECT puts in its place.
    addRange(st, QStringLiteral("D.JTC"), QStringLiteral("PJT"), c.staff, a.staff);
    st.lines << QStringLiteral("ORDER BY") << orderBy(source, c.kind, s);
    return st;
}

void buildList(db::TTable *list, ListSource source, const ListConditions &c, const ListSettings &s,
               const StaffNames &staff, const ProductNames &productNames)
{
    loadListTables({list}, [&] {
        const ListStatement st = listStatement(source, c, s, staff);
        db::TQuery q;
        prepareStatement(q, list, st);
        // `listStatement` leaves :WKS out of its parameters, so it is set here, before the rows
        // are fetched.
        q.ParamByName(QStringLiteral("WKS"))->SetAsString(workstationOfTable(list));
        // The lines are held back and written once, at their place among the group rows.
        db::StagedRows lines(*list, q);
        const std::optional<ListKind> kind = listKind(source, c, s.branch);
        // The lines are still held back at this point; without this write an unknown kind would
        // leave the list empty. It gets no group rows and no ranking.
        if (!kind) {
            lines.write();
            return;
        }
        // Ranking moves whole groups with their header, lines and rule: totals of 300, 900 and 500
        // come out as 900, 500, 300 for order 1. The grand total stays last.
        const ListRanking ranking = c.order == 1   ? ListRanking::LargestFirst
                                    : c.order == 2 ? ListRanking::SmallestFirst
                                                   : ListRanking::None;
        buildGroups(list, *kind, workstationOfTable(list), productNames, ranking, &lines);
        const QString table = quotedTable(list->TableName());
        // The grade (`KIK`) and the remark (`BIK`) stand on the product's header row.
        if (c.kind == 1 || c.kind == 4)
            execOnList(list, QStringLiteral("UPDATE %1 SET KIK = '', BIK = ''").arg(table),
                       QStringLiteral("SGS = 0 AND ((TNA IS NULL) OR (LTRIM(TNA) NOT LIKE '[%'))"));
        // The date, branch and customer list names the item where the customer stood.
        if (source == ListSource::Sales && s.branch && c.kind == 5)
            execOnList(list, QStringLiteral("UPDATE %1 SET TNA = NAM").arg(table), QStringLiteral("SGS = 0"));
    });
    // Shows headers, subtotals and totals; lines and rules stay in the table but hidden.
    setListFilter(list, QStringLiteral("SGS=1"));
    list->First();
}

ListPrint listPrint(ListSource source, int kind, bool detail, bool branch)
{
    struct Row {
        int offset, outsourcingOffset;
        const char *title, *outsourcingTitle, *branchTitle;
    };
    // Indexed by kind, not by offset: kind 2 prints with offset 4, kind 3 with offset 2. A null
    // title means the plain one is used.
    static const Row sales[6] = {
        {0, 0, "得意先別", nullptr, nullptr},      {1, 0, "商品別", nullptr, nullptr},
        {4, 0, "担当者別", nullptr, "支店別"},      {2, 0, "得意先－商品別", nullptr, nullptr},
        {3, 0, "商品－得意先別", nullptr, nullptr}, {5, 0, "担当者－商品別", nullptr, "支店－得意先別"},
    };
    // Each outsourcing offset is the purchase offset plus 6, so a new layout has to be entered in
    // both columns.
    static const Row purchases[6] = {
        {0, 6, "仕入先別", "外注先別", nullptr},           {1, 7, "商品別", nullptr, nullptr},
        {4, 10, "担当者別", nullptr, nullptr},             {2, 8, "仕入先－商品別", "外注先－商品別", nullptr},
        {3, 9, "商品－仕入先別", "商品－外注先別", nullptr}, {5, 11, "担当者－商品別", nullptr, nullptr},
    };
    // Guards the array index below; the caller gets offset 0 and an empty title.
    if (kind < 0 || kind > 5)
        return {};
    const bool isSales = source == ListSource::Sales;
    const Row &r = isSales ? sales[kind] : purchases[kind];
    const char *name = r.title;
    if (isSales && branch && r.branchTitle)
        name = r.branchTitle;
    if (source == ListSource::Outsourcing && r.outsourcingTitle)
        name = r.outsourcingTitle;
    // Outsourcing prints carry the purchase word as well. Sales kind 2 with branches and detail
    // gives "【支店別  売上明細】".
    const QString what = (isSales ? QStringLiteral("売上") : QStringLiteral("仕入")) + (detail ? QStringLiteral("明細") : QStringLiteral("集計"));
    return {source == ListSource::Outsourcing ? r.outsourcingOffset : r.offset,
            QStringLiteral("【%1  %2】").arg(QString::fromUtf8(name), what)};
}

} // namespace zev::reports
