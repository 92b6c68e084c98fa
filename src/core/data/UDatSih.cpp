/*
 * Assembles the payment tables and publishes them through the global DatSih. The payment record
 * TSKN is the hub: its codes drive the payee, KNC and bank lookups, while TJSA drives two further
 * bank lookups. The remaining tables are left unlinked for their users to position. Display
 * formats are set after the fields are declared, and new TSIH records are announced through
 * raiseDetailEvent as payment history.
 */
#include "core/data/UDatSih.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/DetailRecordEvents.h"

namespace zev {

TDatSih *DatSih = nullptr;

using namespace zev::data;

TDatSih::TDatSih(QObject *parent)
    : QObject(parent)
{
    // The name has to be set before addDataModule at the end, which receives nothing but the
    // object and files it under its name.
    setObjectName(QStringLiteral("DatSih"));
    DatSih = this;
    TSIH = addTable(this, "TSIH", "q72sihdt.DB");
    TSKN = addTable(this, "TSKN", "q72skndt.DB");
    TSHL = addTableByIndex(this, "TSHL", "q72shldt.DB", "DTT");
    TSHL->SetLockedOnlyWhileWriting(true); // the condition record every workstation shares
    TKKK = addTable(this, "TKKK", "q72kkkdt.DB");
    TSDH = addTable(this, "TSDH", "q72sdhdt.DB");
    TSDM = addTable(this, "TSDM", "q72sdmdt.DB");
    TSISL1 = addTableByIndex(this, "TSISL1", "q71sisdt.DB", "STCD");
    TGAIL1 = addTableByIndex(this, "TGAIL1", "q71gaidt.DB", "STCD");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TCBU = addTableByIndex(this, "TCBU", "q71cbudt.DB", "COD");
    // One component for each of the codes KCG, KCT, KCS and KCN of a payment, since a single table
    // could show the row of just one of them.
    TKNSL1 = addTableByField(this, "TKNSL1", "q70knsdt.DB", "KNC");
    TKNSL2 = addTableByField(this, "TKNSL2", "q70knsdt.DB", "KNC");
    TKNSL3 = addTableByField(this, "TKNSL3", "q70knsdt.DB", "KNC");
    TKNSL4 = addTableByField(this, "TKNSL4", "q70knsdt.DB", "KNC");
    TBNKL = addTableByField(this, "TBNKL", "q70bnkdt.DB", "BKC");
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    // Sources take the table pointers assigned above, so a new table must be created before its
    // source, and the source before any link that uses it.
    SSIH = addSource(this, "SSIH", TSIH);
    SSKN = addSource(this, "SSKN", TSKN);
    SSHL = addSource(this, "SSHL", TSHL);
    SKKK = addSource(this, "SKKK", TKKK);
    SSDH = addSource(this, "SSDH", TSDH);
    SSDM = addSource(this, "SSDM", TSDM);
    SSISL1 = addSource(this, "SSISL1", TSISL1);
    SGAIL1 = addSource(this, "SGAIL1", TGAIL1);
    SSHN = addSource(this, "SSHN", TSHN);
    SNHN = addSource(this, "SNHN", TNHN);
    SJTN = addSource(this, "SJTN", TJTN);
    SCBU = addSource(this, "SCBU", TCBU);
    SKNSL1 = addSource(this, "SKNSL1", TKNSL1);
    SKNSL2 = addSource(this, "SKNSL2", TKNSL2);
    SKNSL3 = addSource(this, "SKNSL3", TKNSL3);
    SKNSL4 = addSource(this, "SKNSL4", TKNSL4);
    SBNKL = addSource(this, "SBNKL", TBNKL);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    SJSA = addSource(this, "SJSA", TJSA);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    // The same STCD of the payment drives both payee tables, so each looks for the code in its own
    // file.
    linkTo(TSISL1, SSKN, "STCD");
    linkTo(TGAIL1, SSKN, "STCD");
    linkTo(TKNSL1, SSKN, "KCG");
    linkTo(TKNSL2, SSKN, "KCT");
    linkTo(TKNSL3, SSKN, "KCS");
    linkTo(TKNSL4, SSKN, "KCN");
    linkTo(TBNKL, SSKN, "BKC");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");

    // Payment amounts show with thousands separators, as the receipts they mirror.
    declareFields(TSKN, fieldNames("q72skndt.DB"));
    // The pattern groups thousands, so 1234567 shows as 1,234,567. It has no 0 placeholder, unlike
    // the one in DatDai that forces a digit for zero.
    setDisplayFormat(TSKN, {"GNK", "TNK", "SNK", "NNK", "NKK", "FTR"}, "##,###,###.###");
    // So does the payee's last notice amount ("前回支払") on the payment page.
    declareFields(TGAIL1, fieldNames("q71gaidt.DB"));
    // Both payee tables need their fields declared before the loop, which formats ZSK in each.
    declareFields(TSISL1, fieldNames("q71sisdt.DB"));
    for (db::TTable *payee : {TGAIL1, TSISL1})
        setDisplayFormat(payee, {"ZSK"}, "##,###,###.###");

    // The lambda holds a plain pointer to the module, so the module must outlive any insert into
    // TSIH.
    TSIH->OnNewRecord = [this](db::TDataSet *ds) { TSIHNewRecord(ds); };

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatSih::~TDatSih()
{
    // Destroying an earlier instance must not null the pointer that a later one has set.
    if (DatSih == this)
        DatSih = nullptr;
}

void TDatSih::TSIHNewRecord(db::TDataSet *DataSet)
{
    // The tag tells the receiver this is payment history; DatSei raises the same event for its
    // TSEI table under InvoiceHistory.
    raiseDetailEvent(DetailTable::PaymentHistory, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
