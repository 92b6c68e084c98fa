/*
 * Builds the components that purchase slips work on: a header table, its line table and the lookup
 * tables that follow whichever header or line is current. The constructor wires them in one pass:
 * tables, then a data source on each, then links from a source to a dependent table. A move in
 * TSDH thus reaches the lines and the header's lookups through SSDH, and a move in TSDM reaches
 * the line's lookups through SSDM. Record events of the lines pass through the TSDM methods to
 * raiseDetailEvent.
 */
#include "core/data/UDatSir.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/DetailRecordEvents.h"

namespace zev {

TDatSir *DatSir = nullptr;

using namespace zev::data;

TDatSir::TDatSir(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatSir"));
    DatSir = this;
    TSDH = addTable(this, "TSDH", "q72sdhdt.DB");
    TSDM = addTableByIndex(this, "TSDM", "q72sdmdt.DB", "DID");
    TTOK = addTableByField(this, "TTOK", "q71tokdt.DB", "TCD");
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TSIS = addTableByField(this, "TSIS", "q71sisdt.DB", "SCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TZIR = addTableByField(this, "TZIR", "q71zirdt.DB", "HCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    // Two components on one file, so that two of its rows can be current at once. The links below
    // tie them to BC1 and BC2 of TJSA: with BC1 = 3 and BC2 = 8, TBNK1 follows BKC 3 while TBNK2
    // follows BKC 8.
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    SSDH = addSource(this, "SSDH", TSDH);
    SSDM = addSource(this, "SSDM", TSDM);
    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SSIS = addSource(this, "SSIS", TSIS);
    SNHN = addSource(this, "SNHN", TNHN);
    SJTN = addSource(this, "SJTN", TJTN);
    SSHN = addSource(this, "SSHN", TSHN);
    SZIR = addSource(this, "SZIR", TZIR);
    SJSA = addSource(this, "SJSA", TJSA);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    linkTo(TSDM, SSDH, "DID");
    linkTo(TTOK, SSDH, "TCD");
    linkTo(TGAI, SSDH, "GCD");
    linkTo(TSIS, SSDH, "SCD");
    linkTo(TNHN, SSDH, "NCD");
    linkTo(TJTN, SSDH, "JTC");
    // HCD comes from the line, not the header, so these two tables move with the current TSDM row.
    linkTo(TSHN, SSDM, "HCD");
    linkTo(TZIR, SSDM, "HCD");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");
    declareSlipFields(TSDH, SlipComponent::PurchaseHeader);
    declareSlipFields(TSDM, SlipComponent::PurchaseLines);

    TSDM->BeforeInsert = [this](db::TDataSet *ds) { TSDMBeforeInsert(ds); };
    TSDM->AfterInsert = [this](db::TDataSet *ds) { TSDMAfterInsert(ds); };
    TSDM->OnNewRecord = [this](db::TDataSet *ds) { TSDMNewRecord(ds); };

    checkSlipPartnerAtPost(SlipKind::Purchases, TSDH, TSDM);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatSir::~TDatSir()
{
    // If a newer module has taken over the pointer, destroying this one must not clear it.
    if (DatSir == this)
        DatSir = nullptr;
}

void TDatSir::TSDMBeforeInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::PurchaseLines, DetailEvent::BeforeInsert, DataSet);
}

void TDatSir::TSDMAfterInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::PurchaseLines, DetailEvent::AfterInsert, DataSet);
}

void TDatSir::TSDMNewRecord(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::PurchaseLines, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
