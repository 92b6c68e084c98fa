// Slip headers and lines of orders, sales, purchases, production and estimates.
#include "core/data/TableModel.h"
#include "core/data/TableModelBuild.h"

namespace zev::data {

using namespace model;

namespace model {

std::vector<FieldDef> slipHeaderFields(SlipKind kind)
{
    Fields f;
    f.flts({"DID", "DNO"})
        .dates({"DTE", "DT2"})
        .str("JNO", CodeWidth)
        .date("JND")
        .str("HNO", CodeWidth)
        .date("HND")
        .smalls({"HTS", "KNS"})
        .date("KND")
        .strs({"TCD", "SCD", "GCD", "NCD", "JTC", "MCD"}, CodeWidth)
        .smalls({"DP1", "DP2", "DP3", "DP4"})
        .str("DKB", 10)
        .flts({"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2"})
        .strs({"TEK", "BIK"}, NameWidth)
        .strRun("FS", 1, 5, NameWidth)
        .fltRun("FF", 1, 5)
        .strs({"NNA", "TNA", "MNA"}, NameWidth)
        .flt("KGT")
        .small("TKN")
        .str("TKS", MarkWidth)
        .small("LBN")
        .str("LBS", MarkWidth)
        .strRun("AT", 1, 3, MarkWidth)
        .small("TSM")
        .str("DAZ", CodeWidth)
        .str("ZEV", NameWidth)
        .str("CKS", MarkWidth)
        .flts({"AGK", "AGR", "GGK"})
        .flt("FF6"); // sixth free number, written by the production stock print mode
    if (kind == SlipKind::Sales)
        f.small("DP5").flts({"AZK", "CHG"});
    return f.list();
}

namespace {

// The line fields from the shipped quantity to the booked stock, in the order every line file has them.
void addLineStateFields(Fields &f)
{
    f.flt("SKQ")
        .str("ZKB", 10)
        .flt("MNQ")
        .date("KND")
        .small("KNS")
        .flts({"SHZ", "SGK", "STK", "TTK"})
        .str("THC", ProductCodeWidth)
        .flts({"TQT", "UK2", "KN2", "SH2", "SG2"})
        .small("DP3");
}

// The sales line in the column order the open-item work table and the reports' joined work
// tables show it: the common line fields, then the billing and reconciliation fields, `MID` last.
std::vector<FieldDef> salesLineFields()
{
    Fields f;
    f.flt("DID")
        .str("HCD", ProductCodeWidth)
        .strs({"NAM", "KIK"}, NameWidth)
        .flts({"IRI", "HKO", "QTY"})
        .str("TNI", CodeWidth)
        .flts({"UTK", "KIN", "GKN", "ARK", "ARR"})
        .str("BIK", NameWidth);
    addLineStateFields(f);
    f.flt("JMID")
        .strRun("FS", 1, 5, NameWidth)
        .fltRun("FF", 1, 5)
        .flt("SMI")
        .str("TCD", CodeWidth)
        .str("TNA", NameWidth)
        .flt("DNO")
        .date("DTE")
        .str("JTC", CodeWidth)
        .str("JTN", NameWidth)
        .flt("NNO")
        .date("NDT")
        .strs({"KNC", "KSN"}, CodeWidth)
        .flts({"NKK", "NKG", "ZNK", "ZDK", "SZK", "TNKK", "TZDK", "TZNK", "TNKG"})
        .date("SDT")
        .flt("SNO")
        .str("CCL", MarkWidth)
        // Written by slip entry beside the columns above; before `MID`, which stays last.
        .flt("FF6")
        .strs({"MJN", "MJT"}, CodeWidth)
        .flt("MID");
    return f.list();
}

} // namespace

std::vector<FieldDef> slipLineFields(SlipKind kind)
{
    if (kind == SlipKind::Sales)
        return salesLineFields();
    Fields f;
    f.flts({"MID", "DID"})
        .str("HCD", ProductCodeWidth)
        .flt("JMID")
        .strs({"NAM", "KIK"}, NameWidth)
        .flts({"IRI", "HKO", "QTY"})
        .str("TNI", CodeWidth)
        .flts({"UTK", "KIN"})
        .str("BIK", NameWidth);
    addLineStateFields(f);
    f.strRun("FS", 1, 5, NameWidth)
        .fltRun("FF", 1, 5)
        .flts({"ARR", "ARK", "GKN"})
        .flt("FF6");
    // Production lines take order and sales lines over by their order-line number.
    if (kind == SlipKind::Orders || kind == SlipKind::Estimates || kind == SlipKind::Production)
        f.strs({"MJN", "MJT"}, CodeWidth);
    if (kind == SlipKind::Orders)
        f.date("DTE");
    return f.list();
}

} // namespace model

namespace {

// The closing reads sales and purchase slips by period and by partner (billing customer,
// site, supplier, outsourcer) with a period, after marking the slips without a sales class.
// A purchase slip's payee index also carries what the payment totals sum over the time since
// a payee's last notice (classes, slip id, amounts): that sum reads the index alone.
std::vector<IndexDef> slipHeaderStorageIndexes(SlipKind kind)
{
    if (kind == SlipKind::Sales)
        return {index("DTE", {"DTE"}), index("TCD", {"TCD", "DTE"}), index("NCD", {"NCD", "DTE"}), index("DP4", {"DP4"})};
    if (kind == SlipKind::Purchases)
        return {index("DTE", {"DTE"}), index("SCD_sums", {"SCD", "DTE", "DP1", "DP2", "DP3", "DP4", "DID", "DUK", "DGK"}),
                index("GCD_sums", {"GCD", "DTE", "DP1", "DP2", "DP3", "DP4", "DID", "DUK", "DGK"}), index("DP4", {"DP4"})};
    return {};
}

// The closing sums the tax-exempt lines of each slip of a period: read from the index alone,
// without a visit to every line record. In the DID index's order, so a read the planner takes
// through it meets a slip's lines in their order, as before.
std::vector<IndexDef> slipLineStorageIndexes(SlipKind kind)
{
    if (kind == SlipKind::Sales || kind == SlipKind::Purchases)
        return {index("DID_ZKB", {"DID", "MID", "ZKB", "KIN"})};
    return {};
}

void addSlipPair(std::vector<TableDef> &out, const QString &header, const QString &lines, SlipKind kind)
{
    // Headers in slip-id order (the last record holds the highest DID). Lines carry no
    // primary key: lines imported from another PC come without a line id.
    out.push_back(table(header, Fields().append(slipHeaderFields(kind)), {primaryKey({"DID"})}));
    out.back().storageIndexes = slipHeaderStorageIndexes(kind);
    out.push_back(table(lines, Fields().append(slipLineFields(kind)), {index("DID", {"DID", "MID"})}));
    out.back().storageIndexes = slipLineStorageIndexes(kind);
}

} // namespace

std::vector<TableDef> slipTables()
{
    std::vector<TableDef> t;
    addSlipPair(t, "q72jdhdt.DB", "q72jdmdt.DB", SlipKind::Orders);
    addSlipPair(t, "q72udhdt.DB", "q72udmdt.DB", SlipKind::Sales);
    addSlipPair(t, "q72sdhdt.DB", "q72sdmdt.DB", SlipKind::Purchases);
    addSlipPair(t, "q72sshdt.DB", "q72ssmdt.DB", SlipKind::Production);
    addSlipPair(t, "q72mdhdt.DB", "q72mdmdt.DB", SlipKind::Estimates);
    // The last line and history ids given, one record per counter key ("売上明細" …): the
    // folder's own count, so sessions from different program folders never share an id.
    t.push_back(table("ZevSeqNo.DB", Fields().str("SKY", CodeWidth).flt("LID"), {primaryKey({"SKY"})}));
    return t;
}

} // namespace zev::data
