/*
 * Holds the billing tables and guards what may be stored in the two receipt tables, TNKN for
 * customers and TKNKN for sites. Before a receipt is posted, its PostRule runs
 * checkReceiptPartner, which looks at what changed and asks receiptPartnerRefusal about the code;
 * that in turn reads the master file through receiptPartner. A non-empty refusal becomes the
 * exception that stops the post. The constructor wires each receipt table to its own set of
 * lookups, so both can be open at once.
 */
#include "core/data/UDatSei.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/DetailRecordEvents.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"

namespace zev {

TDatSei *DatSei = nullptr;

using namespace zev::data;

namespace data {

// The table passed as like lends its session and database names, so the query reads the same data
// as the receipt; its record position is not touched.
std::optional<ReceiptPartner> receiptPartner(const db::TTable &like, const QString &code, bool site)
{
    db::TQuery q;
    q.SetSessionName(like.SessionName());
    q.SetDatabaseName(like.DatabaseName());
    // Both statements return the billing code first and the name second, so the reading below
    // serves either. A site yields its own NCD, while a customer yields STCD, which may belong to
    // another customer.
    q.SQL().Add(site ? QStringLiteral("SELECT NCD, NAM FROM \"q71nhndt.DB\" WHERE NCD = :C")
                     : QStringLiteral("SELECT STCD, NAM FROM \"q71tokdt.DB\" WHERE TCD = :C"));
    q.ParamByName(QStringLiteral("C"))->SetAsString(code);
    q.Open();
    // No row means the code is unknown, which differs from a customer that exists but is billed
    // elsewhere.
    if (q.Eof())
        return std::nullopt;
    return ReceiptPartner{q.Fields(0)->AsString(), q.Fields(1)->Value()};
}

QString receiptPartnerRefusal(const db::TTable &like, const QString &code, bool site)
{
    // An empty code draws no objection here; whether it may be left empty depends on the amounts,
    // which checkReceiptPartner judges.
    if (code.isEmpty())
        return {};
    const std::optional<ReceiptPartner> partner = receiptPartner(like, code, site);
    // A customer is accepted when it bills to itself. Code 100 with STCD 100 passes; code 102 with
    // STCD 100 is found but refused, and the message names 100 as the code to use.
    if (partner && partner->billingCode == code)
        return {};
    if (site)
        return QStringLiteral("ｺｰﾄﾞ %1 の工事は、ありません！").arg(code);
    // A branch's own code (billed to its head) would be credited nowhere.
    if (partner)
        return QStringLiteral("ｺｰﾄﾞ %1 の請求先は %2 です。\r入金は請求先ｺｰﾄﾞ %2 で入力して下さい！").arg(code, partner->billingCode);
    return QStringLiteral("ｺｰﾄﾞ %1 の得意先は、ありません！").arg(code);
}

} // namespace data

namespace {

// A receipt's money is stored under whom it came from, whatever posts it: a receipt that takes
// or changes its code or its amounts names a billing customer (a site on the site receipts),
// and no amount is stored from nobody. A receipt left as it was stays postable.
void checkReceiptPartner(db::TDataSet *ds, bool site)
{
    // The cast is unchecked, so this rule may be installed on TTable objects alone. It is needed
    // for the session and database names the lookup takes.
    auto &t = static_cast<db::TTable &>(*ds);
    const db::TField *code = t.FieldByName(QStringLiteral("STCD"));
    // A new record counts as changed at once, whatever its values.
    bool changed = t.State() == db::dsInsert || code->Value() != code->OldValue();
    bool amounts = false;
    for (const char *f : {"GNK", "TNK", "SNK", "NNK"}) {
        const db::TField *amount = t.FieldByName(QLatin1String(f));
        // Amounts are tested one by one, not summed, so GNK 100 with TNK -100 still counts as
        // money.
        amounts = amounts || amount->AsFloat() != 0;
        // An empty old value reads as 0, so going from blank to 0 is no change, while 0 to 3000
        // is.
        changed = changed || amount->AsFloat() != amount->OldValue().toDouble();
    }
    // This exit must come before the checks below: an old receipt whose customer has since been
    // removed or rebilled can then still have its other fields edited and posted.
    if (!changed)
        return;
    // With no code, a receipt whose four amounts are all zero may be stored; a single non-zero
    // amount is refused.
    if (code->AsString().isEmpty()) {
        if (amounts)
            throw db::EDatabaseError(QStringLiteral("入金先を入れて下さい！"));
        return;
    }
    // The same table supplies the connection, and site picks which master the STCD value is looked
    // up in.
    if (const QString why = receiptPartnerRefusal(t, code->AsString(), site); !why.isEmpty())
        throw db::EDatabaseError(why);
}

} // namespace

TDatSei::TDatSei(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatSei"));
    DatSei = this;
    TSEI = addTable(this, "TSEI", "q72seidt.DB");
    TNKN = addTableByIndex(this, "TNKN", "q72nkndt.DB", "DTE");
    TSSL = addTableByIndex(this, "TSSL", "q72ssldt.DB", "DTT");
    TUKK = addTableByIndex(this, "TUKK", "q72ukkdt.DB", "DTT");
    TKSEI = addTable(this, "TKSEI", "Kseidt.DB");
    TKNKN = addTableByIndex(this, "TKNKN", "Knkndt.DB", "DTE");
    TKSSL = addTableByIndex(this, "TKSSL", "Kssldt.DB", "DTT");
    TUDH = addTable(this, "TUDH", "q72udhdt.DB");
    TUDM = addTable(this, "TUDM", "q72udmdt.DB");
    TTOKL1 = addTableByIndex(this, "TTOKL1", "q71tokdt.DB", "STCD");
    TNHNL1 = addTableByIndex(this, "TNHNL1", "q71nhndt.DB", "STCD");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    // TKNSL1 to TKNSL4 serve the four codes of a TNKN record and TKNSL5 to TKNSL8 the same four of
    // a TKNKN record, so moving in one receipt table leaves the other's lookups alone.
    TKNSL1 = addTableByField(this, "TKNSL1", "q70knsdt.DB", "KNC");
    TKNSL2 = addTableByField(this, "TKNSL2", "q70knsdt.DB", "KNC");
    TKNSL3 = addTableByField(this, "TKNSL3", "q70knsdt.DB", "KNC");
    TKNSL4 = addTableByField(this, "TKNSL4", "q70knsdt.DB", "KNC");
    TKNSL5 = addTableByField(this, "TKNSL5", "q70knsdt.DB", "KNC");
    TKNSL6 = addTableByField(this, "TKNSL6", "q70knsdt.DB", "KNC");
    TKNSL7 = addTableByField(this, "TKNSL7", "q70knsdt.DB", "KNC");
    TKNSL8 = addTableByField(this, "TKNSL8", "q70knsdt.DB", "KNC");
    TBNKL = addTableByField(this, "TBNKL", "q70bnkdt.DB", "BKC");
    TBNKL2 = addTableByField(this, "TBNKL2", "q70bnkdt.DB", "BKC");
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");
    // The condition records every workstation shares: locked only while a value is written.
    for (db::TTable *conditions : {TSSL, TKSSL})
        conditions->SetLockedOnlyWhileWriting(true);

    SSEI = addSource(this, "SSEI", TSEI);
    SNKN = addSource(this, "SNKN", TNKN);
    SSSL = addSource(this, "SSSL", TSSL);
    SUKK = addSource(this, "SUKK", TUKK);
    SKSEI = addSource(this, "SKSEI", TKSEI);
    SKNKN = addSource(this, "SKNKN", TKNKN);
    SKSSL = addSource(this, "SKSSL", TKSSL);
    SUDH = addSource(this, "SUDH", TUDH);
    SUDM = addSource(this, "SUDM", TUDM);
    STOKL1 = addSource(this, "STOKL1", TTOKL1);
    SNHNL1 = addSource(this, "SNHNL1", TNHNL1);
    SSHN = addSource(this, "SSHN", TSHN);
    SGAI = addSource(this, "SGAI", TGAI);
    SNHN = addSource(this, "SNHN", TNHN);
    SJTN = addSource(this, "SJTN", TJTN);
    SKNSL1 = addSource(this, "SKNSL1", TKNSL1);
    SKNSL2 = addSource(this, "SKNSL2", TKNSL2);
    SKNSL3 = addSource(this, "SKNSL3", TKNSL3);
    SKNSL4 = addSource(this, "SKNSL4", TKNSL4);
    SKNSL5 = addSource(this, "SKNSL5", TKNSL5);
    SKNSL6 = addSource(this, "SKNSL6", TKNSL6);
    SKNSL7 = addSource(this, "SKNSL7", TKNSL7);
    SKNSL8 = addSource(this, "SKNSL8", TKNSL8);
    SBNKL = addSource(this, "SBNKL", TBNKL);
    SBNKL2 = addSource(this, "SBNKL2", TBNKL2);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    SJSA = addSource(this, "SJSA", TJSA);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    linkTo(TTOKL1, SNKN, "STCD");
    linkTo(TKNSL1, SNKN, "KCG");
    linkTo(TKNSL2, SNKN, "KCT");
    linkTo(TKNSL3, SNKN, "KCS");
    linkTo(TKNSL4, SNKN, "KCN");
    linkTo(TBNKL, SNKN, "BKC");
    linkTo(TNHNL1, SKNKN, "STCD");
    linkTo(TKNSL5, SKNKN, "KCG");
    linkTo(TKNSL6, SKNKN, "KCT");
    linkTo(TKNSL7, SKNKN, "KCS");
    linkTo(TKNSL8, SKNKN, "KCN");
    linkTo(TBNKL2, SKNKN, "BKC");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");
    // Fields are declared ahead of the format call, which refers to them by name.
    declareFields(TNKN, fieldNames("q72nkndt.DB"));
    setDisplayFormat(TNKN, {"GNK", "TNK", "SNK", "NNK", "NKK"}, "##,###,###.###");

    TSEI->OnNewRecord = [this](db::TDataSet *ds) { TSEINewRecord(ds); };
    // The flag is the sole difference between the rules: false checks against customers, true
    // against sites. Swapping them would test codes in the wrong master.
    TNKN->PostRule = [](db::TDataSet *ds) { checkReceiptPartner(ds, false); };
    TKNKN->PostRule = [](db::TDataSet *ds) { checkReceiptPartner(ds, true); };

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatSei::~TDatSei()
{
    if (DatSei == this)
        DatSei = nullptr;
}

void TDatSei::TSEINewRecord(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::InvoiceHistory, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
