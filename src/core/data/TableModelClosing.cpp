// Receipts, payments, closing history and conditions, report conditions, label and
// courier-slip jobs, the construction ledger, and the tables of single screens
// (project twins, customer screen, project ledger, reconciliation) and of the disk exchange.
#include "core/data/TableModel.h"
#include "core/data/TableModelBuild.h"

#include <QSet>

namespace zev::data {

using namespace model;

namespace {

// Receipts and payments share one layout; payments add the payee's bank data.
Fields receiptFields(bool payments)
{
    Fields f;
    f.autoInc("DID")
        .str("STCD", CodeWidth)
        .str("SNA", NameWidth)
        .flt("NNO")
        .date("DTE")
        .strs({"KCG", "KSG", "KCT", "KST", "KCS", "KSS", "KCN", "KSN"}, CodeWidth)
        .flts({"GNK", "TNK", "SNK", "NNK", "NKK"})
        .integer("BKC")
        .str("BIK", NameWidth)
        .small("DP3")
        .strs({"BK2", "BK3", "BK4"}, NameWidth);
    if (payments) {
        f.strs({"BA1", "BST"}, NameWidth)
            .integer("BYS")
            .str("BKZ", CodeWidth)
            .str("CBC", CodeWidth)
            .str("CBN", NameWidth)
            .flt("FTR");
    }
    return f;
}

std::vector<IndexDef> receiptIndexes()
{
    return {primaryKey({"DID"}), index("DTE", {"DTE"})};
}

// A receipt or payment file: statements read one partner's money of a period.
TableDef receiptTable(const QString &fileName, bool payments)
{
    TableDef t = table(fileName, receiptFields(payments), receiptIndexes());
    // The payment totals sum the payments of a period (and of the time since the last notice)
    // per payee and kind: read from the index alone.
    if (payments)
        t.storageIndexes = {index("STCD_sums", {"STCD", "DTE", "DP3", "NKK", "GNK", "TNK", "SNK", "NNK"})};
    else
        t.storageIndexes = {index("STCD", {"STCD", "DTE"})};
    return t;
}

enum class History { Invoices, ProjectInvoices, PaymentNotices, Receivables, Payables };

// The history of issued documents. Each file also carries the columns of the totals
// work table that the closing screens create as a copy of its structure.
TableDef history(const QString &fileName, History kind)
{
    const bool numbered = kind == History::Invoices || kind == History::PaymentNotices; // DID from a counter
    Fields f;
    if (numbered)
        f.flt("DID");
    else
        f.autoInc("DID");
    f.str("STCD", CodeWidth);
    if (kind == History::ProjectInvoices)
        f.str("NCD", CodeWidth);
    if (kind == History::PaymentNotices)
        f.small("DP3");
    f.str("NAM", NameWidth)
        .flt("SNO")
        .dates({"DTE", "DTF", "DTT", "ZST"})
        .flts({"ZSK", "NKG", "GNG", "TNG", "SNG", "NNG", "KZK", "KKZ", "DUG", "SZG", "SKG", "KSK"})
        .integer("DCT")
        .date("SKD")
        .flt("SKK")
        .integers({"ZKB", "HSR2", "SSU2", "GokFN", "SeiFN", "MotFN"});
    if (kind == History::Invoices || kind == History::ProjectInvoices || kind == History::PaymentNotices)
        f.flts({"MUG", "PUG"});
    if (kind == History::Invoices || kind == History::ProjectInvoices) {
        f.flts({"SNB", "SKG2", "SKG3"})
            .integers({"DCT2", "DCT3"})
            .strRun("FS", 1, 5, NameWidth)
            .flt("SWB");
    }
    if (kind == History::ProjectInvoices)
        f.str("STNA", NameWidth); // the billing customer's name under the delivery-contract variant
    TableDef t = table(fileName, f, {primaryKey({"DID"}), index("DTT", {"DTT"})});
    // An issue looks up and deletes one code's rows by period.
    const QString code = kind == History::ProjectInvoices ? QStringLiteral("NCD") : QStringLiteral("STCD");
    t.storageIndexes = {index(code, {code, "DTF"})};
    return t;
}

// Fields of `more` that `fields` lacks, appended (one work table serving two screens).
std::vector<FieldDef> unionOf(std::vector<FieldDef> fields, const std::vector<FieldDef> &more)
{
    for (const FieldDef &m : more) {
        bool have = false;
        for (const FieldDef &f : fields)
            have = have || f.name.compare(m.name, Qt::CaseInsensitive) == 0;
        if (!have)
            fields.push_back(m);
    }
    return fields;
}

// A work table shared by the workstations of a folder: each row names its workstation.
// A history's engine-numbered id is a plain number there (the issue fills it).
TableDef workTable(const QString &fileName, std::vector<FieldDef> fields, std::vector<IndexDef> more = {})
{
    for (FieldDef &f : fields) {
        if (f.type == TFieldType::ftAutoInc)
            f.type = TFieldType::ftFloat;
    }
    more.insert(more.begin(), index("WKS", {"WKS"}));
    return table(fileName, Fields().append(fields).str("WKS", WorkstationWidth), more);
}

// A work table whose rows of one workstation are walked one by one (an issue run over every
// customer): a step finds the next row by the workstation and the physical order, where the
// workstation's index alone would sort all of its rows again at every step.
TableDef walkedWorkTable(TableDef t)
{
    t.storageIndexes.push_back(index("WKS_order", {"WKS", QLatin1String(db::kPhysicalOrder)}));
    return t;
}

// Columns of several tables in a row, a repeated name numbered as the query engine numbers a
// repeated result column ("DID_1", then "_2").
std::vector<FieldDef> engineJoin(std::initializer_list<std::vector<FieldDef>> parts)
{
    std::vector<FieldDef> out;
    QSet<QString> used;
    for (const auto &part : parts) {
        for (FieldDef f : part) {
            const QString base = f.name;
            for (int k = 1; used.contains(f.name.toUpper()); ++k)
                f.name = base + QStringLiteral("_") + QString::number(k);
            used.insert(f.name.toUpper());
            out.push_back(f);
        }
    }
    return out;
}

// The statement of one paying party: its code, name and tax class, then its purchase slips'
// header and line columns ("SELECT D.STCD, D.NAM AS TNA, D.ZKB, D1.*, D2.*").
std::vector<FieldDef> paymentStatementFields()
{
    const auto party = Fields().str("STCD", CodeWidth).str("TNA", NameWidth).integer("ZKB").list();
    return engineJoin({party, slipHeaderFields(SlipKind::Purchases), slipLineFields(SlipKind::Purchases)});
}

// The statement of one billing customer (or site): its code, name and tax class, then the
// sales slips' header and line columns ("SELECT D.STCD, D.NAM AS TNA, D.ZKB, D1.*, D2.*").
std::vector<FieldDef> invoiceStatementFields(const char *code, const char *name, const std::vector<FieldDef> &lines)
{
    const auto party = Fields().str(code, CodeWidth).str(name, NameWidth).integer("ZKB").list();
    return engineJoin({party, slipHeaderFields(SlipKind::Sales), lines});
}

// The closing work tables. The billing and the payments screens build tables of the same
// names, so each holds the columns of both: the selected slip headers followed by their
// partner's record ("D1.*, D.*", a repeated name with "_1"), the selected slip lines, and the
// totals with the columns of the invoice and the payment-notice history. The construction
// twins hold the sales headers with their delivery place and the site-invoice history.
std::vector<TableDef> closingWorkTableDefs()
{
    const auto sales = slipHeaderFields(SlipKind::Sales);
    const auto purchases = slipHeaderFields(SlipKind::Purchases);
    std::vector<FieldDef> headers = joinedFields(sales, partnerFields("TCD", CustomerPartner));
    headers = unionOf(headers, joinedFields(purchases, partnerFields("SCD", SupplierPartner)));
    headers = unionOf(headers, joinedFields(purchases, partnerFields("GCD", SubcontractorPartner)));
    const auto lines = unionOf(slipLineFields(SlipKind::Sales), slipLineFields(SlipKind::Purchases));
    const auto totals = unionOf(history("q72seidt.DB", History::Invoices).fields,
                                history("q72sihdt.DB", History::PaymentNotices).fields);
    return {workTable("q73tmp01.DB", headers),
            // Statements join a slip's lines by its id.
            workTable("q73tmp01a.DB", lines, {index("DID", {"WKS", "DID"})}),
            walkedWorkTable(workTable("q73tmp02.DB", totals)),
            workTable("q73tmp03.DB", unionOf(invoiceStatementFields("STCD", "TNA", lines), paymentStatementFields())),
            workTable("Ktmp01.DB", joinedFields(sales, partnerFields("NCD", DeliveryPlacePartner))),
            walkedWorkTable(workTable("Ktmp02.DB", history("Kseidt.DB", History::ProjectInvoices).fields)),
            workTable("Ktmp03.DB", invoiceStatementFields("NCD", "NNA", slipLineFields(SlipKind::Sales))),
            workTable("q73tmp13.DB", history("q72ukkdt.DB", History::Receivables).fields),
            workTable("q73tmp17.DB", Fields()
                                         .str("STCD", CodeWidth)
                                         .str("NAM", NameWidth)
                                         .integer("SME")
                                         .str("JTC", CodeWidth)
                                         .str("JTN", NameWidth)
                                         .flts({"DUK", "GGK", "AGK", "AGR", "UAR", "SUG"})
                                         .list())};
}

// The condition record of the billing and payment screens (no key; one record).
TableDef closingConditions(const QString &fileName)
{
    Fields f;
    f.dates({"SDTF", "SDTT", "DTE"})
        .integer("SME")
        .flt("SNO")
        .strs({"TCDF", "TCDT", "JTCF", "JTCT"}, CodeWidth)
        .str("JTN", NameWidth)
        .strs({"TEK1", "TEK2"}, NameWidth)
        .smalls({"SHC", "KSA", "DGA", "DSA", "MGA", "ZGA", "NMA", "MRA", "ZRO"})
        .flts({"SZSK", "SNKG", "SKKZ", "SDUG", "SSZG", "SSKG", "SKSK"})
        .flts({"SUG", "DUK", "AGK", "AGR", "UAR", "GGK"});
    return table(fileName, f, {index("DTT", {"SDTT"})});
}

TableDef reportConditions()
{
    Fields f;
    f.integer("SLN")
        .str("TITLE", AddressWidth)
        .dates({"DTEF", "DTET"})
        .small("DTES")
        .dates({"JNDF", "JNDT"})
        .small("JNDS")
        .dates({"KNDF", "KNDT"})
        .small("KNDS")
        .strs({"JNOF", "JNOT"}, CodeWidth)
        .small("JNOS")
        .strs({"TCDF", "TCDT"}, CodeWidth)
        .small("TCDS")
        .strs({"GCDF", "GCDT"}, CodeWidth)
        .small("GCDS")
        .strs({"HCDF", "HCDT"}, ProductCodeWidth)
        .small("HCDS")
        .strs({"JTCF", "JTCT", "CBCF", "CBCT"}, CodeWidth)
        .small("SMES")
        .str("SMET", 10)
        .smalls({"JDP", "SRT", "DGA", "DSA", "MRA"})
        .strs({"TEK1", "TEK2"}, NameWidth);
    return table("q72jsldt.DB", f, {primaryKey({"SLN"})});
}

TableDef addressJob()
{
    Fields f;
    f.small("SAS")
        .integer("FNO")
        .small("BNS")
        .integers({"PQT"})
        .flt("KGT")
        .integers({"XQT", "YQT"})
        .flts({"XPT", "YPT"})
        .date("DTE")
        .str("HN1", NameWidth)
        .small("OKS")
        .strs({"OTEL", "OFAX"}, PhoneWidth)
        .str("OJIP", PostcodeWidth)
        .strs({"ODR1", "ODR2"}, AddressWidth)
        .strs({"OBUS", "ONAM", "OTAN"}, NameWidth)
        .small("UKS")
        .strs({"UTEL", "UFAX"}, PhoneWidth)
        .str("UJIP", PostcodeWidth)
        .strs({"UDR1", "UDR2"}, AddressWidth)
        .strs({"UBUS", "UNAM", "UTAN"}, NameWidth)
        .str("WKS", WorkstationWidth); // the workstation whose job the record is
    return table("q72atedt.DB", f);
}

TableDef courierJob()
{
    Fields f;
    f.small("SAS")
        .str("LYN", CodeWidth)
        .small("BNS")
        .integers({"FNO", "PQT"})
        .date("DTE")
        .flt("QTY")
        .strs({"TEK", "BIK"}, NameWidth)
        .strRun("FS", 1, 5, NameWidth)
        .fltRun("FF", 1, 5)
        .strRun("HN", 1, 5, NameWidth)
        .strRun("KK", 1, 5, NameWidth)
        .strRun("IR", 1, 5, CodeWidth) // units per case, or the slip number on the shipment list
        .fltRun("HK", 1, 5)
        .small("OKS")
        .str("OTEL", PhoneWidth)
        .strs({"ODR1", "ODR2"}, AddressWidth)
        .strs({"OBUS", "ONAM", "OTAN"}, NameWidth)
        .small("UKS")
        .str("UTEL", PhoneWidth)
        .strs({"UDR1", "UDR2"}, AddressWidth)
        .strs({"UBUS", "UNAM", "UTAN"}, NameWidth)
        .str("NO1", 10)
        .flt("CAS")
        .dates({"OFD", "OTD"})
        .str("WKS", WorkstationWidth) // the workstation whose job the record is
        .strs({"OJIP", "UJIP"}, PostcodeWidth); // the postal codes the courier slip prints
    return table("q72okrdt.DB", f);
}

// Purchase headers followed by purchase lines (the construction ledger).
std::vector<FieldDef> headerAndLines(SlipKind kind)
{
    return joinedFields(slipHeaderFields(kind), slipLineFields(kind));
}

} // namespace

std::vector<TableDef> closingAndJobTables()
{
    std::vector<TableDef> t;
    t.push_back(table("q72kojdt.DB", Fields().append(headerAndLines(SlipKind::Purchases))));
    t.push_back(receiptTable("q72nkndt.DB", false));
    t.push_back(receiptTable("q72skndt.DB", true));
    t.push_back(history("q72seidt.DB", History::Invoices));
    t.push_back(history("q72sihdt.DB", History::PaymentNotices));
    t.push_back(history("q72ukkdt.DB", History::Receivables));
    t.push_back(history("q72kkkdt.DB", History::Payables));
    t.push_back(closingConditions("q72ssldt.DB"));
    t.push_back(closingConditions("q72shldt.DB"));
    t.push_back(reportConditions());
    {
        Fields foot;
        // One footer per page and workstation: each shows the totals of its own list.
        foot.integer("SLN").fltRun("GF", 1, 10).str("WKS", WorkstationWidth);
        t.push_back(table("q72fotdt.db", foot, {primaryKey({"SLN", "WKS"})}));
    }
    t.push_back(addressJob());
    t.push_back(courierJob());
    return t;
}

// The payments window's transfer requests: one row per payment slip with its bank data, the
// request date as text and the amounts the clerk may edit before printing.
TableDef transferRequestTable()
{
    return workTable("q73tmp15.DB", Fields()
                                        .flt("NNO")
                                        .date("DTE")
                                        .str("IRD", 10)
                                        .strs({"BA1", "BST"}, NameWidth)
                                        .integer("BYS")
                                        .str("BKZ", CodeWidth)
                                        .str("STCD", CodeWidth)
                                        .str("SNA", NameWidth)
                                        .flts({"GNK", "FTR", "TNK", "SNK", "NNK", "NKK"})
                                        .str("BIK", NameWidth)
                                        .list());
}

std::vector<TableDef> closingWorkTables()
{
    std::vector<TableDef> t = closingWorkTableDefs();
    // The payments window's accounts-payable list, shaped like its history.
    t.push_back(workTable("q73tmp14.DB", history("q72kkkdt.DB", History::Payables).fields));
    t.push_back(transferRequestTable());
    return t;
}

std::vector<TableDef> screenAndExchangeTables()
{
    std::vector<TableDef> t;
    // Construction twins of the billing files.
    t.push_back(history("Kseidt.DB", History::ProjectInvoices));
    t.push_back(receiptTable("Knkndt.DB", false));
    t.push_back(closingConditions("Kssldt.DB"));

    // Customer screen and customer management.
    t.push_back(table("Kkrcsel.DB",
                      Fields().integer("GNO").str("GNA", NameWidth).integer("SLN").str("COD", CodeWidth),
                      {index("GNO", {"GNO"})}));
    {
        Fields f;
        f.str("TCD", CodeWidth)
            .str("NAM", NameWidth)
            .strRun("CB", 1, 5, NameWidth)
            .strRun("CK", 1, 5, MarkWidth)
            .dates({"DT1", "DT2"})
            .strRun("ST", 1, 5, NameWidth)
            .fltRun("FL", 1, 5);
        t.push_back(table("Kkrtok.db", f, {primaryKey({"TCD"})}));
    }

    // Project ledger: condition rows and the work tables its data module opens.
    {
        Fields f;
        f.small("SLN")
            .dates({"NDTF", "NDTT"})
            .strs({"NCDF", "NCDT"}, CodeWidth)
            .strs({"NNAF", "NNAT"}, NameWidth)
            .strs({"TCDF", "TCDT"}, CodeWidth)
            .strs({"TNAF", "TNAT"}, NameWidth)
            .flts({"UDGG", "SDGG", "AGKG", "AGRG", "UDG", "SDG", "AGK", "AGR", "USZG", "SSZG"});
        t.push_back(table("Daissl.DB", f, {primaryKey({"SLN"})}));
    }
    t.push_back(table("DaiSyk.DB",
                      Fields()
                          .str("NCD", CodeWidth)
                          .strs({"NAM", "TNA"}, NameWidth)
                          .flts({"UDG", "UZG", "SDG", "SZG", "AGK", "AGR"})));
    t.push_back(table("DaiUri.DB", Fields().append(headerAndLines(SlipKind::Sales))));
    t.push_back(table("DaiSir.DB", Fields().append(headerAndLines(SlipKind::Purchases))));

    // Reconciliation conditions: three records per workstation.
    {
        Fields f;
        f.small("ID")
            .dates({"SDTF", "SDTT"})
            .str("TCDF", CodeWidth)
            .str("TNAF", NameWidth)
            .str("TCDT", CodeWidth)
            .str("TNAT", NameWidth)
            .str("JTCF", 10)
            .str("JTNF", NameWidth)
            .str("JTCT", 10)
            .str("JTNT", NameWidth)
            .dates({"NKD", "SKD"})
            .flt("SNO")
            .flts({"KING", "NKKG", "NKGG", "SZKG", "ZNKG", "NKG", "NKZ", "TNKG"})
            .str("WKS", WorkstationWidth);
        t.push_back(table("Sei2ssl.DB", f, {primaryKey({"WKS", "ID"})}));
    }

    // Exchange tables between PCs: plain copies of sales slips, customers and products.
    t.push_back(table("Clientudh.DB", Fields().append(slipHeaderFields(SlipKind::Sales))));
    t.push_back(table("Clientudm.DB", Fields().append(slipLineFields(SlipKind::Sales))));
    t.push_back(table("Clienttok.DB", Fields().append(partnerFields("TCD", CustomerPartner))));
    t.push_back(table("Clientshn.DB", Fields().append(productFields(ProductCodeWidth))));
    return t;
}

} // namespace zev::data

namespace zev::data {

using namespace model;

std::vector<TableDef> reconciliationWorkTables()
{
    // The lead columns, then every column of the sales header and of the sales line, as the
    // statements that fill them name them; each row carries its workstation.
    const auto slipAfter = [](const Fields &lead) {
        const auto withHeader = joinedFields(lead.list(), slipHeaderFields(SlipKind::Sales));
        return Fields().append(joinedFields(withHeader, slipLineFields(SlipKind::Sales))).str("WKS", WorkstationWidth);
    };
    std::vector<TableDef> t;
    // The shown customer's lines are read by their code: without the index every read of the
    // grid would pass over all loaded lines.
    t.push_back(table("Sei2tmp1.DB", slipAfter(Fields().str("STCD", CodeWidth).flt("KSZ")),
                      {index("STCD", {"WKS", "STCD"})}));
    t.push_back(table("Sei2Stk.DB",
                      Fields().str("STCD", CodeWidth).str("NAM", NameWidth).flt("KSZ").str("WKS", WorkstationWidth)));
    // Emptied by each aging load: the index keeps the delete to this workstation's rows.
    t.push_back(table("Sei2tmp2.DB", slipAfter(Fields().str("STCD", CodeWidth).str("TNA", NameWidth).flt("KSZ")),
                      {index("WKS", {"WKS"})}));
    t.push_back(table("Sei2tmp3.DB", Fields()
                                         .str("STCD", CodeWidth)
                                         .str("TNA", NameWidth)
                                         .flt("KSZ")
                                         .fltRun("MT", 1, 6)
                                         .str("WKS", WorkstationWidth)));
    t.push_back(table("Sei2tmp4.DB",
                      slipAfter(Fields().str("STCD", CodeWidth).str("TNA", NameWidth).flt("KSZ").str("JTN", NameWidth))));
    return t;
}

} // namespace zev::data
