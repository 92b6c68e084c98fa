/*
 * Assembles the estimate tables around the header TMDH, whose current record drives the lines TMDM
 * and the customer and JTC lookups, while the current line drives the item lookup. The constructor
 * creates tables, then sources, then links, and afterwards declares slip fields, hooks the line
 * events and installs the partner check. Five line events pass through thin members to
 * raiseDetailEvent, so the reactions to them live outside the module.
 */
#include "core/data/UDatMit.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/DetailRecordEvents.h"

namespace zev {

TDatMit *DatMit = nullptr;

using namespace zev::data;

TDatMit::TDatMit(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatMit"));
    // Published before the tables exist, so DatMit being set does not yet mean that its members
    // are.
    DatMit = this;
    TMDH = addTable(this, "TMDH", "q72mdhdt.DB");
    TMDM = addTableByIndex(this, "TMDM", "q72mdmdt.DB", "DID");
    TTOK = addTableByField(this, "TTOK", "q71tokdt.DB", "TCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    SMDH = addSource(this, "SMDH", TMDH);
    SMDM = addSource(this, "SMDM", TMDM);
    STOK = addSource(this, "STOK", TTOK);
    SJTN = addSource(this, "SJTN", TJTN);
    SSHN = addSource(this, "SSHN", TSHN);
    SJSA = addSource(this, "SJSA", TJSA);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    linkTo(TMDM, SMDH, "DID");
    linkTo(TTOK, SMDH, "TCD");
    linkTo(TJTN, SMDH, "JTC");
    // Header to line to item is a chain: a new TMDH record changes the lines, and the current line
    // then decides the HCD looked up.
    linkTo(TSHN, SMDM, "HCD");
    declareSlipFields(TMDH, SlipComponent::EstimateHeader);
    declareSlipFields(TMDM, SlipComponent::EstimateLines);

    // Each hook must reach the member with the matching event tag, because that tag and the table
    // tag are all that tell the receiver what happened.
    TMDM->BeforeInsert = [this](db::TDataSet *ds) { TMDMBeforeInsert(ds); };
    TMDM->AfterInsert = [this](db::TDataSet *ds) { TMDMAfterInsert(ds); };
    TMDM->BeforeDelete = [this](db::TDataSet *ds) { TMDMBeforeDelete(ds); };
    TMDM->AfterDelete = [this](db::TDataSet *ds) { TMDMAfterDelete(ds); };
    TMDM->OnNewRecord = [this](db::TDataSet *ds) { TMDMNewRecord(ds); };

    checkSlipPartnerAtPost(SlipKind::Estimates, TMDH, TMDM);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatMit::~TDatMit()
{
    // A second module may have taken over the global, in which case it stays as it is.
    if (DatMit == this)
        DatMit = nullptr;
}

void TDatMit::TMDMBeforeInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::EstimateLines, DetailEvent::BeforeInsert, DataSet);
}

void TDatMit::TMDMAfterInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::EstimateLines, DetailEvent::AfterInsert, DataSet);
}

void TDatMit::TMDMBeforeDelete(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::EstimateLines, DetailEvent::BeforeDelete, DataSet);
}

void TDatMit::TMDMAfterDelete(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::EstimateLines, DetailEvent::AfterDelete, DataSet);
}

void TDatMit::TMDMNewRecord(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::EstimateLines, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
