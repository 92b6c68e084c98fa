/*
 * Assembles the order tables so that moving in the header TJDH carries its lines and lookups
 * along, and publishes them through the global DatJty. Construction runs in stages that depend on
 * each other: tables, sources over them, links through those sources, then field declarations,
 * record events and the partner check. Record events on the lines leave the module through
 * raiseDetailEvent, tagged as order lines.
 */
#include "core/data/UDatJty.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/DetailRecordEvents.h"

namespace zev {

TDatJty *DatJty = nullptr;

using namespace zev::data;

TDatJty::TDatJty(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatJty"));
    // From here on the global is set while the component pointers are still null, so code called
    // during construction cannot count on them.
    DatJty = this;
    TJDH = addTable(this, "TJDH", "q72jdhdt.DB");
    TJDM = addTableByIndex(this, "TJDM", "q72jdmdt.DB", "DID");
    TTOK = addTableByField(this, "TTOK", "q71tokdt.DB", "TCD");
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    // The same file is opened twice because the TJSA record holds two bank codes, BC1 and BC2, and
    // one table can stand on just one row at a time.
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    SJDH = addSource(this, "SJDH", TJDH);
    SJDM = addSource(this, "SJDM", TJDM);
    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SNHN = addSource(this, "SNHN", TNHN);
    SJTN = addSource(this, "SJTN", TJTN);
    SSHN = addSource(this, "SSHN", TSHN);
    SJSA = addSource(this, "SJSA", TJSA);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    linkTo(TJDM, SJDH, "DID");
    linkTo(TTOK, SJDH, "TCD");
    linkTo(TGAI, SJDH, "GCD");
    linkTo(TNHN, SJDH, "NCD");
    linkTo(TJTN, SJDH, "JTC");
    // This lookup follows the current line, not the header, so it moves as the user walks through
    // TJDM.
    linkTo(TSHN, SJDM, "HCD");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");
    declareSlipFields(TJDH, SlipComponent::OrderHeader);
    declareSlipFields(TJDM, SlipComponent::OrderLines);

    // The handlers capture this, so they must not fire after the module is gone.
    TJDM->BeforeInsert = [this](db::TDataSet *ds) { TJDMBeforeInsert(ds); };
    TJDM->OnNewRecord = [this](db::TDataSet *ds) { TJDMNewRecord(ds); };

    checkSlipPartnerAtPost(SlipKind::Orders, TJDH, TJDM);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatJty::~TDatJty()
{
    if (DatJty == this)
        DatJty = nullptr;
}

void TDatJty::TJDMBeforeInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::OrderLines, DetailEvent::BeforeInsert, DataSet);
}

void TDatJty::TJDMNewRecord(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::OrderLines, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
