/*
 * Writes down the expected fields and indexes of the data folder's table files as short text specs
 * and compares table definitions with them. Small helpers turn spec strings into lists, layout
 * functions build on one another for tables that share columns, and expectedDataFolder() joins
 * them into one entry per file. checkTable() then takes the specs apart again and looks up each
 * field and index in the definition. The comparison goes one way: what is expected must be there,
 * while extra fields or indexes in the definition pass unnoticed.
 */
#include "ExpectedTables.h"

#include <gtest/gtest.h>

namespace zev::test {

namespace {


// Both ends are included: run("FS", 1, 5, "S40") gives FS1:S40 up to FS5:S40. The number is not
// padded with zeros.
QStringList run(const QString &prefix, int first, int last, const QString &type)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << prefix + QString::number(i) + ":" + type;
    return out;
}

// Lets a layout be extended by a plain literal, as in slipHeader() + "MID:N". The literal is added
// as one entry and is not split, so it must hold a single spec; use fields() for several. The left
// list is taken by value, so the caller's list does not change.
QStringList operator+(QStringList a, const char *b)
{
    a << QString::fromUtf8(b);
    return a;
}

// The long literals are joined by the language before they are split here, so each piece that is
// continued must end in a space. Without it the last spec of one line and the first of the next
// would merge into one wrong entry.
QStringList fields(const char *spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The slip layouts, from the header and line tables.
QStringList slipHeader()
{
    // FF6 is written out in the text while run() adds FF1 to FF5, so the six do not stand
    // together. Order does not matter, as fields are looked up by name. A change here reaches each
    // header table and also the combined tables built from this list.
    return fields("DID:N DNO:N DTE:D DT2:D JNO:S20 JND:D HNO:S20 HND:D HTS:I KNS:I KND:D TCD:S20 "
                  "SCD:S20 GCD:S20 NCD:S20 JTC:S20 MCD:S20 DP1:I DP2:I DP3:I DP4:I DKB:S10 DUK:N "
                  "DSZ:N DGK:N DU2:N DZ2:N DG2:N TEK:S40 BIK:S40 NNA:S40 TNA:S40 MNA:S40 KGT:N "
                  "TKN:I TKS:S1 LBN:I LBS:S1 AT1:S1 AT2:S1 AT3:S1 TSM:I DAZ:S20 ZEV:S40 CKS:S1 "
                  "AGK:N AGR:N GGK:N FF6:N")
           + run("FS", 1, 5, "S40") + run("FF", 1, 5, "N");
}
// Continues the DP1 to DP4 of the common header with DP5.
QStringList salesHeader() { return slipHeader() + fields("DP5:I AZK:N CHG:N"); }

QStringList slipLine()
{
    // Gives 43 specs: 33 written out and ten from the two runs. The order, estimate, production
    // and sales lines are built on this list, so a field added here is expected in their tables
    // too.
    return fields("MID:N DID:N HCD:S30 JMID:N NAM:S40 KIK:S40 IRI:N HKO:N QTY:N TNI:S20 UTK:N "
                  "KIN:N BIK:S40 SKQ:N ZKB:S10 MNQ:N KND:D KNS:I SHZ:N SGK:N STK:N TTK:N "
                  "THC:S30 TQT:N UK2:N KN2:N SH2:N SG2:N DP3:I ARR:N ARK:N GKN:N FF6:N")
           + run("FS", 1, 5, "S40") + run("FF", 1, 5, "N");
}
QStringList orderLine() { return slipLine() + fields("MJN:S20 MJT:S20 DTE:D"); }
// Like the order line but without DTE.
QStringList estimateLine() { return slipLine() + fields("MJN:S20 MJT:S20"); }
// One field more than the common line, 43 + 1 = 44. The sales lines get MJN through orderLine() as
// well.
QStringList productionLine() { return slipLine() + fields("MJN:S20"); }
QStringList salesLine()
{
    // Starts from the order line, so MJN, MJT and DTE are already included and must not be
    // repeated in the text.
    return orderLine()
           + fields("NKG:N ZDK:N ZNK:N CCL:S1 NDT:D KNC:S20 KSN:S20 TZDK:N TZNK:N TNKG:N SNO:N SDT:D "
                    "SMI:N TCD:S20 TNA:S40 DNO:N JTC:S20 JTN:S40 NNO:N NKK:N TNKK:N SZK:N");
}

// The partner tables differ in the name of their key column, which is passed in: partner("TCD")
// starts with TCD:S20. Many texts are a bare S, which means that their width is not checked.
// Columns that a single table adds are appended by the caller.
QStringList partner(const char *code)
{
    return QStringList{QString::fromLatin1(code) + ":S20"}
           + fields("STCD:S20 YMI:S NAM:S40 JIP:S DR1:S DR2:S TEL:S FAX:S DHY:S DHS:S BUS:S40 TAN:S "
                    "JTC:S20 JTN:S BA1:S BST:S BYS:I BKZ:S CBC:S CBN:S FTR:N SKH:I DP4:I ZKB:I "
                    "HSR0:I HSR1:I HSR2:I SSU0:I SSU1:I SSU2:I SME:I UTN:I DenFN:I GokFN:I SeiFN:I "
                    "MotFN:I ZSD:D ZSF:D ZST:D ZSK:N ZZSK:N SKD:D SKK:N SUD:D SUK:N SWB:N")
           + run("MM", 1, 5, "S") + run("FS", 1, 5, "S") + run("AT", 1, 3, "S")
           + run("CLT", 1, 10, "S1");
}

// The width of the product code is passed as text and joined to the spec: "30" gives HCD:S30 and
// "20" gives HCD:S20. The rest of the layout is the same for both product tables.
QStringList product(const char *codeWidth)
{
    return QStringList{QStringLiteral("HCD:S") + codeWidth}
           + fields("TCD:S20 GCD:S20 SCD:S20 BU1:S20 BU2:S20 BU3:S20 YMI:S40 NAM:S40 KIK:S40 "
                    "MAK:S40 IRI:N TNI:S10 WHG:N WHT:S10 HEI:N HET:S10 STK:N TTK:N UK2:N ZKQ:N "
                    "ZKH:N HTQ:N MXQ:N TMQ:N AZQ:N ANQ:N ZKB:S10 SRH:N SRQ:N URH:N URQ:N TRI:N")
           + run("UT", 1, 10, "N") + run("MM", 1, 5, "S40") + run("HC", 1, 10, "S20")
           + run("HQ", 1, 10, "N") + run("FS", 1, 5, "S40") + run("FF", 1, 5, "N")
           + run("CLT", 1, 10, "S1");
}

QStringList company()
{
    QStringList f = fields("NAM:S YMI:S DHY:S DHS:S JIP:S DR1:S DR2:S TEL:S FAX:S BC1:I BC2:I ZKB:I "
                           "HSR0:I HSR1:I HSR2:I SSU0:I SSU1:I SSU2:I SME:I SZ1:N SZ2:N SZF:D "
                           "KKF:D KKT:D MJN:S FIX:S Pass:S TYPN:S")
                    + run("MM", 1, 5, "S");
    // These columns are all whole numbers, so the type is added in the loop and the list holds
    // bare names.
    for (const char *n : {"InpUriFN", "InpSirFN", "InpSsnFN", "SeiGokFN", "SeiMeiFN", "SeiMotFN",
                          "SeiIchFN", "SeiSnkFN", "SihGokFN", "SihMeiFN", "SihMotFN", "SihIchFN",
                          "SihSskFN", "KanJtyFN", "KanUriFN", "KanSirFN", "KanUhkFN", "KanShkFN",
                          "KanSsnFN", "ZakIchFN", "ZakNskFN", "TorTokFN", "TorShnFN", "MitDenFN",
                          "MitIchFN", "AteOkrFN", "AteHgkFN", "AteHutFN", "AteLblFN", "KSeiGokFN",
                          "KSeiMeiFN", "KSeiMotFN", "KSeiIchFN", "KSeiSnkFN", "KkrIchFN", "KkrLblFN",
                          "KkyIchFN", "KkyLblFN", "DaiSykFN", "DaiMeiFN"})
        f << QString::fromLatin1(n) + ":I";
    // run() puts the number at the end of a name; here it stands in the middle, from Yobi1FN to
    // Yobi20FN.
    for (int i = 1; i <= 20; ++i)
        f << QStringLiteral("Yobi%1FN:I").arg(i);
    return f;
}

QStringList receipt()
{
    return fields("DID:I STCD:S20 SNA:S40 NNO:N DTE:D KCG:S20 KCT:S20 KCS:S20 KCN:S20 KSG:S20 "
                  "KST:S20 KSS:S20 KSN:S20 GNK:N TNK:N SNK:N NNK:N NKK:N BKC:I BIK:S40 BK2:S40 "
                  "BK3:S40 BK4:S40 DP3:I");
}

QStringList invoiceHistory()
{
    // DID is a floating-point number here; the site history in expectedDataFolder() replaces that
    // entry with a whole number.
    return fields("DID:N STCD:S SNO:N DTE:D DTF:D DTT:D ZSK:N NKG:N GNG:N TNG:N SNG:N NNG:N KKZ:N "
                  "DUG:N SZG:N SKG:N KSK:N DCT:I NAM:S SKD:D SKK:N ZKB:I HSR2:I SSU2:I GokFN:I "
                  "SeiFN:I MotFN:I SNB:N MUG:N PUG:N SKG2:N SKG3:N DCT2:I DCT3:I ZST:D KZK:N SWB:N")
           + run("FS", 1, 5, "S");
}

QStringList listHistory()
{
    // Has no DID, because the tables that use this list differ in its type: the caller adds DID:N
    // or DID:I.
    return fields("STCD:S SNO:N DTE:D DTF:D DTT:D ZSK:N GNG:N TNG:N SNG:N NNG:N NKG:N KKZ:N "
                  "DUG:N SZG:N SKG:N KSK:N DCT:I NAM:S SKK:N SKD:D ZKB:I HSR2:I SSU2:I GokFN:I "
                  "SeiFN:I MotFN:I ZST:D KZK:N");
}

QStringList closingConditions()
{
    return fields("SDTF:D SDTT:D DTE:D SME:I SNO:N TCDF:S TCDT:S JTCF:S JTCT:S JTN:S TEK1:S TEK2:S "
                  "SHC:I KSA:I DGA:I DSA:I MGA:I ZGA:I NMA:I MRA:I ZRO:I SZSK:N SNKG:N SKKZ:N SDUG:N "
                  "SSZG:N SSKG:N SKSK:N SUG:N DUK:N AGK:N AGR:N UAR:N GGK:N");
}

// A template for idx(): each %1 stands for the key column of the partner table, so the primary key
// and COD both begin with it.
const char *const partnerIndexes = "*=%1 COD=%1 STR=NAM YMI=YMI TEL=TEL STCD=STCD";

// Turns a template into index specs. With the code GCD, "*=%1 COD=%1 STR=NAM" becomes *=GCD,
// COD=GCD and STR=NAM. The split is at spaces, so an index over several fields is written with
// commas and stays one entry until checkIndexes() splits it.
QStringList idx(const char *spec, const char *code = "")
{
    QString text = QString::fromLatin1(spec);
    // QString::arg prints a warning when the text has no place marker, so specs without one skip
    // it.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(QString::fromLatin1(code));
    return text.split(' ', Qt::SkipEmptyParts);
}

} // namespace

// One entry per file, built anew on each call. An empty index list means that no index is checked
// for that table, not that the table must have none.
std::vector<ExpectedTable> expectedDataFolder()
{
    std::vector<ExpectedTable> e;
    // Code lists and masters.
    e.push_back({"q70bnkdt.DB", fields("BKC:I BKN:S"), idx("COD=BKC")});
    for (const char *f : {"q70bu1dt.DB", "q70bu2dt.DB", "q70bu3dt.DB"})
        e.push_back({f, fields("BUC:S20 BUN:S"), idx("COD=BUC")});
    e.push_back({"q70knsdt.DB", fields("KNC:S20 KNS:S KNB:I"), idx("COD=KNC")});
    e.push_back({"q70tnidt.DB", fields("TNI:S10 ATR:S"), {}});
    e.push_back({"q71bikdt.db", fields("BIK:S40"), idx("STR=BIK")});
    e.push_back({"q71cbudt.DB", fields("CBC:S CBN:S FTR:N"), idx("COD=CBC")});
    e.push_back({"q71gaidt.DB", partner("GCD"), idx(partnerIndexes, "GCD")});
    e.push_back({"q71jsadt.DB", company(), {}});
    // With the prefix MG0, run() gives MG01 to MG09. The next three are added by hand, because the
    // prefix would turn ten into MG010.
    e.push_back({"q71jtndt.DB", fields("JTC:S20 JTN:S") + run("MG0", 1, 9, "N") + "MG10:N" + "MG11:N" + "MG12:N",
                 idx("COD=JTC STR=JTN")});
    // The shared partner specs are extended on both sides: more columns, and one more index, CODR,
    // on the same code as the primary key.
    e.push_back({"q71nhndt.DB",
                 partner("NCD") + fields("KTRD:D KTCD:S20 KTNA:S KSTCD:S20 KYSK:N KSRK:N KYZK:N"),
                 idx(partnerIndexes, "NCD") + "CODR=NCD"});
    e.push_back({"q71shndt.DB", product("30"), idx("*=HCD COD=HCD STR=NAM STR2=KIK")});
    e.push_back({"q71sisdt.DB", partner("SCD"), idx(partnerIndexes, "SCD")});
    e.push_back({"q71tekdt.db", fields("TEK:S40"), idx("STR=TEK")});
    e.push_back({"q71tokdt.DB",
                 partner("TCD") + fields("KS1:S KS2:S KS3:S SMEF:D SMET:D KSZ:N TKSZ:N"),
                 idx(partnerIndexes, "TCD")});
    e.push_back({"q71zirdt.DB", product("20"), idx("*=HCD COD=HCD STR=NAM STR2=KIK")});
    // The primary key has to begin with these three fields in this order.
    e.push_back({"q72tnkdt.db", fields("HCD:S30 TCD:S20 UTK:N USS:S"), idx("*=HCD,TCD,USS COD=HCD")});
    e.push_back({"q72sbndt.DB", fields("SBC:S SBN:S ADL:S"), {}});

    // Slips.
    e.push_back({"q72jdhdt.DB", slipHeader(), idx("*=DID")});
    // The line tables are checked for an index named DID that starts with the slip's number, while
    // the header tables have DID as their primary key.
    e.push_back({"q72jdmdt.DB", orderLine(), idx("DID=DID")});
    e.push_back({"q72udhdt.DB", salesHeader(), idx("*=DID")});
    e.push_back({"q72udmdt.DB", salesLine(), idx("DID=DID")});
    e.push_back({"q72sdhdt.DB", slipHeader(), idx("*=DID")});
    e.push_back({"q72sdmdt.DB", slipLine(), idx("DID=DID")});
    e.push_back({"q72sshdt.DB", slipHeader(), idx("*=DID")});
    e.push_back({"q72ssmdt.DB", productionLine(), idx("DID=DID")});
    e.push_back({"q72mdhdt.DB", slipHeader(), idx("*=DID")});
    e.push_back({"q72mdmdt.DB", estimateLine(), idx("DID=DID")});

    // Closing, reports, labels.
    e.push_back({"q72kojdt.DB", slipHeader() + "MID:N" + "HCD:S30" + "KIN:N" + "BIK_1:S40", {}});
    e.push_back({"q72nkndt.DB", receipt(), idx("DTE=DTE")});
    // The plain receipt with bank columns added; both files share the other columns through
    // receipt().
    e.push_back({"q72skndt.DB", receipt() + fields("BA1:S BST:S BYS:I BKZ:S CBC:S CBN:S FTR:N"),
                 idx("DTE=DTE")});
    e.push_back({"q72seidt.DB", invoiceHistory(), idx("DTT=DTT")});
    e.push_back({"q72sihdt.DB", listHistory() + fields("DID:N DP3:I MUG:N PUG:N"), idx("DTT=DTT")});
    e.push_back({"q72ukkdt.DB", listHistory() + "DID:I", idx("DTT=DTT")});
    e.push_back({"q72kkkdt.DB", listHistory() + "DID:I", idx("DTT=DTT")});
    // Index name and field differ here: the index DTT starts with the field SDTT.
    e.push_back({"q72ssldt.DB", closingConditions(), idx("DTT=SDTT")});
    e.push_back({"q72shldt.DB", closingConditions(), idx("DTT=SDTT")});
    e.push_back({"q72jsldt.DB",
                 fields("SLN:I TITLE:S DTEF:D DTET:D DTES:I JNDF:D JNDT:D JNDS:I KNDF:D KNDT:D KNDS:I "
                        "JNOF:S JNOT:S JNOS:I TCDF:S TCDT:S TCDS:I GCDF:S GCDT:S GCDS:I HCDF:S30 "
                        "HCDT:S30 HCDS:I JTCF:S JTCT:S CBCF:S CBCT:S SMES:I SMET:S JDP:I SRT:I "
                        "DGA:I DSA:I MRA:I TEK1:S TEK2:S"),
                 idx("*=SLN")});
    e.push_back({"q72fotdt.db", QStringList{"SLN:I"} + run("GF", 1, 10, "N") + "WKS:S", idx("*=SLN,WKS")});
    e.push_back({"q72atedt.DB",
                 fields("SAS:I FNO:I BNS:I PQT:I KGT:N XQT:I YQT:I XPT:N YPT:N DTE:D HN1:S OKS:I "
                        "OTEL:S OFAX:S OJIP:S ODR1:S ODR2:S OBUS:S ONAM:S OTAN:S UKS:I UTEL:S "
                        "UFAX:S UJIP:S UDR1:S UDR2:S UBUS:S UNAM:S UTAN:S WKS:S"),
                 {}});
    e.push_back({"q72okrdt.DB",
                 fields("SAS:I LYN:S BNS:I FNO:I PQT:I DTE:D QTY:N TEK:S BIK:S OKS:I OTEL:S ODR1:S "
                        "ODR2:S OBUS:S ONAM:S OTAN:S UKS:I UTEL:S UDR1:S UDR2:S UBUS:S UNAM:S UTAN:S "
                        "NO1:S CAS:N OFD:D OTD:D WKS:S OJIP:S UJIP:S")
                     + run("FS", 1, 5, "S") + run("FF", 1, 5, "N") + run("HN", 1, 5, "S")
                     + run("KK", 1, 5, "S") + run("IR", 1, 5, "S") + run("HK", 1, 5, "N"),
                 {}});

    e.push_back({"ZevSeqNo.DB", fields("SKY:S20 LID:N"), idx("*=SKY")});

    // Tables of single screens and of the disk exchange.
    QStringList siteHistory = invoiceHistory() + "NCD:S" + "STNA:S40";
    // Looks for the exact text DID:N, so invoiceHistory() must keep that entry as it is; otherwise
    // indexOf() gives -1 and there is nothing to replace.
    siteHistory[siteHistory.indexOf("DID:N")] = "DID:I"; // numbered by the engine
    e.push_back({"Kseidt.DB", siteHistory, idx("DTT=DTT")});
    e.push_back({"Knkndt.DB", receipt(), idx("DTE=DTE")});
    e.push_back({"Kssldt.DB", closingConditions(), idx("DTT=SDTT")});
    e.push_back({"Kkrcsel.DB", fields("GNO:I GNA:S SLN:I COD:S"), idx("GNO=GNO")});
    e.push_back({"Kkrtok.db",
                 fields("TCD:S NAM:S DT1:D DT2:D") + run("CB", 1, 5, "S") + run("CK", 1, 5, "S")
                     + run("ST", 1, 5, "S") + run("FL", 1, 5, "N"),
                 {}});
    e.push_back({"Daissl.DB",
                 fields("SLN:I NDTF:D NDTT:D NCDF:S20 NCDT:S20 NNAF:S40 NNAT:S40 TCDF:S20 TCDT:S20 "
                        "TNAF:S40 TNAT:S40 UDGG:N SDGG:N AGKG:N AGRG:N UDG:N SDG:N AGK:N AGR:N "
                        "USZG:N SSZG:N"),
                 {}});
    e.push_back({"DaiSyk.DB", fields("NCD:S NAM:S TNA:S UDG:N UZG:N SDG:N SZG:N AGK:N AGR:N"), {}});
    e.push_back({"DaiUri.DB", salesHeader() + "MID:N" + "HCD:S30", {}});
    e.push_back({"DaiSir.DB", slipHeader() + "MID:N" + "HCD:S30", {}});
    // WKS comes first in this key, whereas q72fotdt.db has it last; the order is part of the
    // check.
    e.push_back({"Sei2ssl.DB",
                 fields("ID:I SDTF:D SDTT:D TCDF:S20 TNAF:S40 TCDT:S20 TNAT:S40 JTCF:S10 JTNF:S40 "
                        "JTCT:S10 JTNT:S40 NKD:D SKD:D SNO:N KING:N NKKG:N NKGG:N SZKG:N ZNKG:N NKG:N "
                        "NKZ:N TNKG:N WKS:S"),
                 idx("*=WKS,ID")});
    // These four reuse the layouts of the sales, customer and product tables, so a change to one
    // of those is expected here too. No index is checked for them.
    e.push_back({"Clientudh.DB", salesHeader(), {}});
    e.push_back({"Clientudm.DB", salesLine(), {}});
    e.push_back({"Clienttok.DB", partner("TCD"), {}});
    e.push_back({"Clientshn.DB", product("30"), {}});

    // Print layouts.
    e.push_back({"PFRMM1.DB",
                 fields("FNO:I NAM:S GYO:I PIX:I PAP:I ORT:I PPW:N PPL:N BIN:I OGX:N OGY:N CSV:I CFL:S "
                        "CPH:S MES:S LTB:S RUK:I BK4:S NRG:S")
                     + run("SF", 1, 15, "S"),
                 idx("*=FNO")});
    // DSYP and DSXP have the same spec because it names just the leading fields; what may follow
    // DSY in either index is not compared.
    e.push_back({"PFRML1.DB",
                 fields("FNO:I DNO:I ATR:S DSY:S TYP:S FLD:S TBL:S FMT:S ZRO:S TOP:S SPT:N FNT:S FTS:I "
                        "FTB:S FTU:S COL:S PLS:S ZHN:S XP1:N YP1:N XP2:N YP2:N XPC:N YPC:N RPP:N "
                        "RPQ:I RPT:S RCT:I"),
                 idx("*=FNO,DNO DSYP=FNO,DSY DSXP=FNO,DSY")});
    return e;
}

namespace {

bool typeMatches(QChar expected, zev::db::TFieldType actual)
{
    switch (expected.toLatin1()) {
    case 'S': return actual == zev::db::TFieldType::ftString;
    case 'N': return actual == zev::db::TFieldType::ftFloat || actual == zev::db::TFieldType::ftCurrency;
    case 'I':
        return actual == zev::db::TFieldType::ftSmallint || actual == zev::db::TFieldType::ftInteger
               || actual == zev::db::TFieldType::ftAutoInc;
    case 'D': return actual == zev::db::TFieldType::ftDate;
    }
    return false;
}

// Names are compared exactly, case included, as in GokFN. The result points into the given
// definition and is valid as long as that is; null means no such field.
const zev::db::FieldDef *fieldOf(const zev::db::TableDef &t, const QString &name)
{
    for (const zev::db::FieldDef &f : t.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

void checkFields(const zev::db::TableDef &t, const QStringList &expected)
{
    for (const QString &spec : expected) {
        // TCD:S20 is split into the name TCD and the type S20. The first character of the type is
        // the letter, so a spec without a type would break the access below.
        const QString name = spec.section(':', 0, 0);
        const QString type = spec.section(':', 1, 1);
        const zev::db::FieldDef *f = fieldOf(t, name);
        // A missing field ends this function, since the checks below use the pointer; later fields
        // are then not looked at, but checkTable() still goes on to the indexes. A wrong type or
        // width is reported and the loop continues.
        ASSERT_NE(f, nullptr) << t.fileName.toStdString() << " lacks " << name.toStdString();
        EXPECT_TRUE(typeMatches(type.at(0), f->type))
            << t.fileName.toStdString() << "." << name.toStdString() << " is not " << type.toStdString();
        // S20 leaves "20" after its letter and compares the width with 20; a bare S has nothing
        // left and skips the check.
        if (type.size() > 1) {
            EXPECT_EQ(f->size, type.mid(1).toInt()) << t.fileName.toStdString() << "." << name.toStdString();
        }
    }
}

void checkIndexes(const zev::db::TableDef &t, const QStringList &expected)
{
    for (const QString &spec : expected) {
        const QString name = spec.section('=', 0, 0);
        // For DSYP=FNO,DSY this gives the two fields FNO and DSY.
        const QStringList leading = spec.section('=', 1).split(',');
        const zev::db::IndexDef *found = nullptr;
        for (const zev::db::IndexDef &i : t.indexes) {
            // The star picks the index marked as primary, whatever its name. Other specs go by
            // exact name, so a primary index can also be found by its own name.
            if ((name == "*" && i.primary) || (name != "*" && i.name == name))
                found = &i;
        }
        ASSERT_NE(found, nullptr) << t.fileName.toStdString() << " lacks index " << name.toStdString();
        // Just as many fields as the spec lists are compared: an index over FNO, DSY and a third
        // field satisfies FNO,DSY, while DSY,FNO does not.
        EXPECT_EQ(found->fields.mid(0, leading.size()), leading)
            << t.fileName.toStdString() << " index " << name.toStdString();
    }
}

} // namespace

void checkTable(const zev::db::TableDef &t, const ExpectedTable &e)
{
    checkFields(t, e.fields);
    checkIndexes(t, e.indexes);
}

} // namespace zev::test
