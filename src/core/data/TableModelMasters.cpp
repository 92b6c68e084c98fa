// Code lists, masters and the own-company record.
#include "core/data/TableModel.h"
#include "core/data/TableModelBuild.h"

namespace zev::data {

using namespace model;

namespace model {

// Builds the definitions of the code lists and masters as plain data: field lists and indexes,
// with no table opened here. codeAndMasterTables() is the entry point; it pairs each file name
// with a field list and a matching set of indexes. Partner and product files share field builders
// that take the code's name or width as a parameter, so one change there reaches several files. A
// code field's name is passed once for the fields and again for the indexes, and the two must
// agree.
std::vector<FieldDef> partnerFields(const QString &codeField, int kind)
{
    Fields f;
    f.str(codeField, CodeWidth)
        .str("STCD", CodeWidth)
        .str("YMI", NameWidth)
        .str("NAM", NameWidth)
        .str("JIP", PostcodeWidth)
        .strs({"DR1", "DR2"}, AddressWidth)
        .strs({"TEL", "FAX"}, PhoneWidth)
        .strs({"DHY", "DHS"}, NameWidth)
        .str("BUS", NameWidth)
        .str("TAN", NameWidth)
        .str("JTC", CodeWidth)
        .str("JTN", NameWidth)
        .integers({"SME", "HSR0", "HSR1", "HSR2", "SSU0", "SSU1", "SSU2", "ZKB", "UTN", "SKH", "DP4"})
        .strs({"BA1", "BST"}, NameWidth)
        .integer("BYS")
        .str("BKZ", CodeWidth)
        .str("CBC", CodeWidth)
        .str("CBN", NameWidth)
        .flt("FTR")
        .integers({"DenFN", "GokFN", "SeiFN", "MotFN"})
        .date("ZSD")
        .dates({"ZSF", "ZST"})
        .flts({"ZSK", "ZZSK"})
        .date("SKD")
        .flt("SKK")
        .date("SUD")
        .flt("SUK")
        .strRun("MM", 1, 5, AddressWidth)
        .flt("SWB")
        .strRun("FS", 1, 5, NameWidth)
        .fltRun("FF", 1, 5)
        .strRun("CLT", 1, 10, MarkWidth)
        .strRun("AT", 1, 3, MarkWidth);
    // The kind-specific fields go after the common ones, so the shared columns hold the same
    // positions in all four partner files. Suppliers and subcontractors match neither test and get
    // the common columns alone.
    if (kind == CustomerPartner) {
        f.strRun("KS", 1, 3, MarkWidth)
            .dates({"SMEF", "SMET"})
            .flts({"KSZ", "TKSZ"});
    }
    if (kind == DeliveryPlacePartner) {
        f.date("KTRD")
            .str("KTCD", CodeWidth)
            .str("KTNA", NameWidth)
            .str("KSTCD", CodeWidth)
            .flts({"KYSK", "KSRK", "KYZK"});
    }
    return f.list();
}

// Both product files take their fields from here and differ only in the width of HCD. The runs UT,
// HC and HQ come in two parts, 1 to 5 and then 6 to 10 after CLT, so column order is not number
// order: UT6 does not follow UT5. Reach these fields by name, not by counting on from the first
// one.
std::vector<FieldDef> productFields(int codeWidth)
{
    Fields f;
    f.str("HCD", codeWidth)
        .strs({"TCD", "GCD", "SCD"}, CodeWidth)
        .strs({"BU1", "BU2", "BU3"}, CodeWidth)
        .strs({"YMI", "NAM", "KIK", "MAK"}, NameWidth)
        .flt("IRI")
        .str("TNI", 10)
        .flt("WHG")
        .str("WHT", 10)
        .flt("HEI")
        .str("HET", 10)
        .flts({"STK", "TTK", "UK2", "ZKQ", "ZKH", "HTQ", "MXQ", "TMQ", "AZQ", "ANQ"})
        .str("ZKB", 10)
        .fltRun("UT", 1, 5)
        .strRun("MM", 1, 5, NameWidth)
        .strRun("HC", 1, 5, CodeWidth)
        .fltRun("HQ", 1, 5)
        .strRun("FS", 1, 5, NameWidth)
        .fltRun("FF", 1, 5)
        .strRun("CLT", 1, 10, MarkWidth)
        .fltRun("UT", 6, 10)
        .strRun("HC", 6, 10, CodeWidth)
        .fltRun("HQ", 6, 10)
        .flts({"SRH", "SRQ", "URH", "URQ", "TRI"});
    return f.list();
}

} // namespace model

namespace {

// The indexes of the four partner files.
std::vector<IndexDef> partnerIndexes(const QString &code, bool deliveryPlaces)
{
    // The key and "COD" cover the same field, but "COD" is the name TDatAte passes to open its
    // partner tables, so one index name serves whether the code is TCD, GCD, SCD or NCD.
    std::vector<IndexDef> ix{primaryKey({code}),
                             index("COD", {code}),
                             index("STR", {"NAM"}),
                             index("YMI", {"YMI"}),
                             index("TEL", {"TEL"}),
                             index("STCD", {"STCD"})};
    if (deliveryPlaces)
        ix.push_back(index("CODR", {code}, true)); // highest code first, for the "Last" search
    return ix;
}

// "COD" and "STR" mean code and NAM here as they do for partners; "STR2" adds an order by KIK.
// TCD, GCD, SCD and BU1 to BU3 have no index.
std::vector<IndexDef> productIndexes()
{
    return {primaryKey({"HCD"}), index("COD", {"HCD"}), index("STR", {"NAM"}), index("STR2", {"KIK"})};
}

// For lists found by their code alone: the code is the primary key, so it cannot occur twice, and
// "COD" offers the same order under a fixed name.
std::vector<IndexDef> codeIndexes(const QString &code)
{
    return {primaryKey({code}), index("COD", {code})};
}

// One layout for three separate files, so the same BUC may stand in each of them with a different
// BUN.
TableDef classification(const QString &fileName)
{
    return table(fileName, Fields().str("BUC", CodeWidth).str("BUN", NameWidth), codeIndexes("BUC"));
}

// Returns the builder itself rather than its list, so the caller can hand it straight to table().
Fields companyFields()
{
    Fields f;
    f.str("NAM", NameWidth)
        .str("YMI", NameWidth)
        .strs({"DHY", "DHS"}, NameWidth)
        .str("JIP", PostcodeWidth)
        .strs({"DR1", "DR2"}, AddressWidth)
        .strs({"TEL", "FAX"}, PhoneWidth)
        .integers({"BC1", "BC2", "ZKB", "HSR0", "HSR1", "HSR2", "SSU0", "SSU1", "SSU2", "SME"})
        .flts({"SZ1", "SZ2"})
        .date("SZF")
        .dates({"KKF", "KKT"})
        .str("MJN", CodeWidth)
        .strRun("MM", 1, 5, AddressWidth)
        .str("FIX", PhoneWidth)
        .str("Pass", CodeWidth)
        .str("TYPN", 10);
    // The layout numbers of every printed document.
    for (const char *n : {"InpUriFN", "InpSirFN", "InpSsnFN", "SeiGokFN", "SeiMeiFN", "SeiMotFN",
                          "SeiIchFN", "SeiSnkFN", "SihGokFN", "SihMeiFN", "SihMotFN", "SihIchFN",
                          "SihSskFN", "KanJtyFN", "KanUriFN", "KanSirFN", "KanUhkFN", "KanShkFN",
                          "KanSsnFN", "ZakIchFN", "ZakNskFN", "TorTokFN", "TorShnFN", "MitDenFN",
                          "MitIchFN", "AteOkrFN", "AteHgkFN", "AteHutFN", "AteLblFN", "KSeiGokFN",
                          "KSeiMeiFN", "KSeiMotFN", "KSeiIchFN", "KSeiSnkFN", "KkrIchFN", "KkrLblFN",
                          "KkyIchFN", "KkyLblFN", "DaiSykFN", "DaiMeiFN"})
        f.integer(QString::fromLatin1(n));
    // Adds Yobi1FN to Yobi20FN; the number is not padded, unlike the month fields of the staff
    // table.
    for (int i = 1; i <= 20; ++i)
        f.integer(QStringLiteral("Yobi%1FN").arg(i));
    return f;
}

} // namespace

// Each call builds the whole list anew and returns it by value; nothing is kept between calls.
std::vector<TableDef> codeAndMasterTables()
{
    std::vector<TableDef> t;
    // Level 0: code lists.
    t.push_back(table("q70bnkdt.DB", Fields().integer("BKC").str("BKN", NameWidth), codeIndexes("BKC")));
    t.push_back(classification("q70bu1dt.DB"));
    t.push_back(classification("q70bu2dt.DB"));
    t.push_back(classification("q70bu3dt.DB"));
    t.push_back(table("q70knsdt.DB",
                      Fields().str("KNC", CodeWidth).str("KNS", CodeWidth).integer("KNB"),
                      codeIndexes("KNC")));
    // TNI has width 10 here and in productFields(), so a text from this list fits the product's
    // field; widen both together.
    t.push_back(table("q70tnidt.DB", Fields().str("TNI", 10).str("ATR", MarkWidth), {primaryKey({"TNI"})}));

    // Level 1: masters.
    t.push_back(table("q71bikdt.db", Fields().str("BIK", NameWidth),
                      {primaryKey({"BIK"}), index("STR", {"BIK"})}));
    t.push_back(table("q71cbudt.DB",
                      Fields().str("CBC", CodeWidth).str("CBN", NameWidth).flt("FTR"),
                      codeIndexes("CBC")));
    t.push_back(table("q71gaidt.DB", Fields().append(partnerFields("GCD", SubcontractorPartner)),
                      partnerIndexes("GCD", false)));
    // No key or index is named for this table, and TDatAte likewise opens it without an index
    // name.
    t.push_back(table("q71jsadt.DB", companyFields()));
    {
        Fields staff;
        staff.str("JTC", CodeWidth).str("JTN", NameWidth);
        // The month is padded to two digits, giving MG01 to MG12: m = 3 yields MG03. Code that
        // builds these names must pad the same way.
        for (int m = 1; m <= 12; ++m)
            staff.flt(QStringLiteral("MG%1").arg(m, 2, 10, QLatin1Char('0')));
        t.push_back(table("q71jtndt.DB", staff,
                          {primaryKey({"JTC"}), index("COD", {"JTC"}), index("STR", {"JTN"})}));
    }
    // The only partner file that asks for the extra "CODR" index, besides its own additional
    // fields.
    t.push_back(table("q71nhndt.DB", Fields().append(partnerFields("NCD", DeliveryPlacePartner)),
                      partnerIndexes("NCD", true)));
    t.push_back(table("q71shndt.DB", Fields().append(productFields(ProductCodeWidth)), productIndexes()));
    t.push_back(table("q71sisdt.DB", Fields().append(partnerFields("SCD", SupplierPartner)),
                      partnerIndexes("SCD", false)));
    // The text is its own key, so the same TEK cannot be entered twice, and changing the wording
    // changes the key.
    t.push_back(table("q71tekdt.db", Fields().str("TEK", NameWidth),
                      {primaryKey({"TEK"}), index("STR", {"TEK"})}));
    // The code is named TCD as in the slip headers, which lets TDatAte link this table to a sales
    // header by that one field name.
    t.push_back(table("q71tokdt.DB", Fields().append(partnerFields("TCD", CustomerPartner)),
                      partnerIndexes("TCD", false)));
    // Same fields and indexes as q71shndt.DB, but HCD is CodeWidth wide instead of
    // ProductCodeWidth.
    t.push_back(table("q71zirdt.DB", Fields().append(productFields(CodeWidth)), productIndexes()));

    // Level 2 masters: unit-price history and code series.
    t.push_back(table("q72tnkdt.db",
                      Fields().str("HCD", ProductCodeWidth).str("TCD", CodeWidth).flt("UTK").str("USS", MarkWidth),
                      {primaryKey({"HCD", "TCD", "USS"}), index("COD", {"HCD", "TCD", "USS"})}));
    // Only the primary key is defined, so there is no "COD" index to open this table by.
    t.push_back(table("q72sbndt.DB",
                      Fields().str("SBC", 10).str("SBN", NameWidth).str("ADL", CodeWidth),
                      {primaryKey({"SBC"})}));
    return t;
}

} // namespace zev::data
