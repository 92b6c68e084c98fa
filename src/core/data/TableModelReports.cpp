// The work tables of the management lists: a list statement's result columns, named as the
// engine names them (a repeated name with "_1"), plus the workstation whose load wrote the
// row (`WKS`): workstations that share the data folder each keep their own list.
#include "core/data/TableModel.h"
#include "core/data/TableModelBuild.h"

#include <QSet>

namespace zev::data {

using namespace model;

namespace {

// The columns of a list statement: `extra`, then the header's and the lines' columns, a
// repeated name made unique as the engine names result columns ("_1", "_2" …).
std::vector<FieldDef> listColumns(const Fields &extra, SlipKind kind)
{
    std::vector<FieldDef> out;
    QSet<QString> used;
    const auto add = [&](const std::vector<FieldDef> &fields) {
        for (FieldDef f : fields) {
            const QString name = f.name;
            for (int k = 1; used.contains(f.name.toUpper()); ++k)
                f.name = name + QLatin1Char('_') + QString::number(k);
            used.insert(f.name.toUpper());
            out.push_back(f);
        }
    };
    add(extra.list());
    add(slipHeaderFields(kind));
    add(slipLineFields(kind));
    out.push_back(FieldDef{QStringLiteral("WKS"), TFieldType::ftString, WorkstationWidth});
    return out;
}

TableDef workTable(const QString &fileName, std::vector<FieldDef> fields)
{
    TableDef t;
    t.fileName = fileName;
    t.fields = std::move(fields);
    return t;
}

} // namespace

std::vector<TableDef> reportWorkTables()
{
    std::vector<TableDef> t;
    // Order lines with the orderee's and the customer's names and the open amount.
    t.push_back(workTable("q73tmp04.DB", listColumns(Fields()
                                                          .str("GNA", NameWidth)
                                                          .str("TNA", NameWidth)
                                                          .integer("SME")
                                                          .flt("ZKN"),
                                                      SlipKind::Orders)));
    // The order summary: per customer, per product or one row for all.
    {
        Fields f;
        f.str("TCD", ProductCodeWidth)
            .str("TNA", NameWidth)
            .str("SME", 10) // the closing day, or a blank for all customers
            .flts({"KIN", "KN2", "SKN", "ZKN"})
            .str("WKS", WorkstationWidth);
        t.push_back(table("q73tmp05.DB", f));
    }
    // Sales and purchase lists: row class, the partner's name, closing day and tax class.
    const auto listHead = [] { return Fields().small("SGS").str("TNA", NameWidth).integer("SME").integer("ZKB"); };
    t.push_back(workTable("q73tmp06.DB", listColumns(listHead(), SlipKind::Sales)));
    t.push_back(workTable("q73tmp08.DB", listColumns(listHead(), SlipKind::Purchases)));
    // The stock-movement ledger and its scratch copy: kind, partner name, closing day and tax
    // class, the purchase header's and line's columns, the product's balances after the line.
    for (const char *file : {"q73tmp07.DB", "q73tmp09.DB"}) {
        std::vector<FieldDef> f = listColumns(Fields().integer("SST").str("TNA", NameWidth).integer("SME").integer("ZKB"), SlipKind::Purchases);
        f.pop_back(); // WKS stays last
        for (const char *balance : {"ZKQ", "AZQ", "ANQ"})
            f.push_back(FieldDef{QString::fromLatin1(balance), TFieldType::ftFloat, 0});
        f.push_back(FieldDef{QStringLiteral("CCL"), TFieldType::ftString, MarkWidth}); // the band mark
        f.push_back(FieldDef{QStringLiteral("WKS"), TFieldType::ftString, WorkstationWidth});
        t.push_back(workTable(file, std::move(f)));
    }
    // Totals by classification, of the sales page or the purchase page.
    {
        Fields f;
        f.flts({"KSH1", "KSH2", "KSH3", "KSH4"})
            .str("BUC", CodeWidth)
            .str("BUN", NameWidth)
            .flts({"SQTY", "SWHG", "SHEI", "SKIN"})
            .str("WKS", WorkstationWidth);
        t.push_back(table("q73tmp10.DB", f));
    }
    // The monthly trend: month dates of the window (and of the captions' step), ratios, month
    // amounts, the classification breakdown, the group and its period total.
    {
        Fields f;
        for (const char *prefix : {"MTH", "MTH2"})
            for (int n = 1; n <= 12; ++n)
                f.date(QString::fromLatin1(prefix) + QString::number(n));
        f.flt("GST").fltRun("MKN", 1, 12).fltRun("MST", 1, 12).fltRun("BUN", 1, 10).strRun("BUC", 1, 10, 20);
        f.str("COD", ProductCodeWidth)
            .str("NAM", 2 * NameWidth + 1) // a product's name, a blank and its grade (規格)
            .str("KIK", NameWidth)
            .flt("GKN")
            .str("WKS", WorkstationWidth);
        t.push_back(table("q73tmp11.DB", f));
    }
    // Production lines: the header's columns, then the line's.
    t.push_back(workTable("q73tmp12.DB", listColumns(Fields(), SlipKind::Production)));
    // Sales lines of a month with the staff name, the customer name and the staff's target.
    t.push_back(workTable("q73tmp18.DB",
                          listColumns(Fields().str("JTN", NameWidth).str("TNA2", NameWidth).flt("MHG"), SlipKind::Sales)));
    // Results by staff and customer.
    {
        Fields f;
        f.str("JTC", CodeWidth)
            .str("JTN", NameWidth)
            .flt("MHG")
            .str("TCD", CodeWidth)
            .str("TNA", NameWidth)
            .flts({"HPN", "JUG", "UAG", "KSH1", "KSH2", "KSH3"})
            .integer("ATR")
            .flts({"JSK", "TSR"})
            .str("WKS", WorkstationWidth);
        t.push_back(table("q73tmp19.DB", f));
    }
    return t;
}

} // namespace zev::data
