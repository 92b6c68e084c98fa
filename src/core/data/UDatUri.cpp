/*
 * Assembles the sales slip's working set, in which the current header row selects the lines and
 * the header lookups, and the current line selects its own lookup. The order in the constructor
 * matters: sources need their tables, links need both, and the module is registered once
 * everything is in place. New lines are reported through the TUDM methods to raiseDetailEvent with
 * the SalesLines tag.
 */
#include "core/data/UDatUri.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/DetailRecordEvents.h"

namespace zev {

TDatUri *DatUri = nullptr;

using namespace zev::data;

TDatUri::TDatUri(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatUri"));
    DatUri = this;
    TUDH = addTable(this, "TUDH", "q72udhdt.db");
    TUDM = addTableByIndex(this, "TUDM", "q72udmdt.db", "DID");
    TTOK = addTableByField(this, "TTOK", "q71tokdt.DB", "TCD");
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    // Same file and key field as TNHN, but linked below by another header field. A header with NCD
    // = 5 and MCD = 12 has TNHN on 5 and TNHN2 on 12 at the same time.
    TNHN2 = addTableByField(this, "TNHN2", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    SUDH = addSource(this, "SUDH", TUDH);
    SUDM = addSource(this, "SUDM", TUDM);
    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SNHN = addSource(this, "SNHN", TNHN);
    // The source of TNHN2 is spelled SHNH2, in the member and in the string. Stored layouts use
    // these names, so respelling it would break layouts that refer to it.
    SHNH2 = addSource(this, "SHNH2", TNHN2);
    SJTN = addSource(this, "SJTN", TJTN);
    SSHN = addSource(this, "SSHN", TSHN);
    SJSA = addSource(this, "SJSA", TJSA);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    linkTo(TUDM, SUDH, "DID");
    linkTo(TTOK, SUDH, "TCD");
    linkTo(TGAI, SUDH, "GCD");
    linkTo(TNHN, SUDH, "NCD");
    linkTo(TNHN2, SUDH, "MCD");
    linkTo(TJTN, SUDH, "JTC");
    linkTo(TSHN, SUDM, "HCD");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");
    declareSlipFields(TUDH, SlipComponent::SalesHeader);
    declareSlipFields(TUDM, SlipComponent::SalesLines);

    // Set after TUDM exists, since the member is null until addTableByIndex returns.
    TUDM->BeforeInsert = [this](db::TDataSet *ds) { TUDMBeforeInsert(ds); };
    TUDM->OnNewRecord = [this](db::TDataSet *ds) { TUDMNewRecord(ds); };

    checkSlipPartnerAtPost(SlipKind::Sales, TUDH, TUDM);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatUri::~TDatUri()
{
    // With two modules alive, only the one DatUri points to may reset it.
    if (DatUri == this)
        DatUri = nullptr;
}

void TDatUri::TUDMBeforeInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::SalesLines, DetailEvent::BeforeInsert, DataSet);
}

void TDatUri::TUDMNewRecord(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::SalesLines, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
