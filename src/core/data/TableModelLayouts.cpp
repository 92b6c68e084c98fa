// The print layout tables: one master record per layout and its items.
#include "core/data/TableModel.h"
#include "core/data/TableModelBuild.h"

namespace zev::data {

using namespace model;

namespace model {

std::vector<FieldDef> layoutMasterFields()
{
    Fields f;
    f.integer("FNO")
        .str("NAM", NameWidth)
        .integers({"GYO", "PIX", "PAP", "ORT"})
        .flts({"PPW", "PPL"})
        .integer("BIN")
        .flts({"OGX", "OGY"})
        .integer("CSV")
        .str("CFL", 128)
        .str("CPH", 255)
        .str("MES", 80)
        .str("LTB", NameWidth)
        .strRun("SF", 1, 15, NameWidth)
        .integer("RUK")
        .str("BK4", NameWidth)
        .str("NRG", NameWidth); // a text: only "*" limits a slip's lines
    return f.list();
}

std::vector<FieldDef> layoutItemFields()
{
    Fields f;
    f.integers({"FNO", "DNO"})
        .str("ATR", MarkWidth)
        .str("DSY", 4)
        .str("TYP", MarkWidth)
        .str("FLD", 255)
        .str("TBL", 255)
        .str("FMT", 80)
        .strs({"ZRO", "TOP"}, MarkWidth)
        .flt("SPT")
        .str("FNT", NameWidth)
        .integer("FTS")
        .strs({"FTB", "FTU"}, MarkWidth)
        .str("COL", 10)
        .str("PLS", NameWidth)
        .str("ZHN", MarkWidth)
        .flts({"XP1", "YP1", "XP2", "YP2", "XPC", "YPC", "RPP"})
        .integer("RPQ")
        .str("RPT", MarkWidth)
        .integer("RCT");
    return f.list();
}

} // namespace model

std::vector<TableDef> layoutTables()
{
    std::vector<TableDef> t;
    t.push_back(table("PFRMM1.DB", Fields().append(layoutMasterFields()), {primaryKey({"FNO"})}));
    // "DSYP": a layout's items by section, then from top to bottom; "DSXP": the items of
    // one section and one cell row from left to right (numbering of comma-separated cells).
    t.push_back(table("PFRML1.DB", Fields().append(layoutItemFields()),
                      {primaryKey({"FNO", "DNO"}),
                       index("DSYP", {"FNO", "DSY", "YP1", "XP1"}),
                       index("DSXP", {"FNO", "DSY", "YPC", "XP1"})}));
    return t;
}

} // namespace zev::data
