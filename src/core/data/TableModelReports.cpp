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
