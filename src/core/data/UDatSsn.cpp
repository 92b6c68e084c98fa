/*
 * Sets up the tables for production slips as a chain of dependent cursors: header TSSH drives
 * lines TSSM, and each of the two drives its own lookups. Data sources sit between the levels, so
 * they are created after the tables they wrap and before the links that use them. Inserting a line
 * calls back into the module, which hands the event on under the ProductionLines tag.
 */
#include "core/data/UDatSsn.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/DetailRecordEvents.h"

namespace zev {

TDatSsn *DatSsn = nullptr;

using namespace zev::data;

TDatSsn::TDatSsn(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatSsn"));
    DatSsn = this;
    TSSH = addTable(this, "TSSH", "q72sshdt.DB");
    TSSM = addTableByIndex(this, "TSSM", "q72ssmdt.DB", "DID");
    TTOK = addTableByField(this, "TTOK", "q71tokdt.DB", "TCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TZIR = addTableByField(this, "TZIR", "q71zirdt.DB", "HCD");
    TBU1 = addTableByIndex(this, "TBU1", "q70bu1dt.DB", "COD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    SSSH = addSource(this, "SSSH", TSSH);
    SSSM = addSource(this, "SSSM", TSSM);
    STOK = addSource(this, "STOK", TTOK);
    SJTN = addSource(this, "SJTN", TJTN);
    SSHN = addSource(this, "SSHN", TSHN);
    SZIR = addSource(this, "SZIR", TZIR);
    SBU1 = addSource(this, "SBU1", TBU1);
    SJSA = addSource(this, "SJSA", TJSA);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    linkTo(TSSM, SSSH, "DID");
    linkTo(TTOK, SSSH, "TCD");
    linkTo(TJTN, SSSH, "JTC");
    linkTo(TSHN, SSSM, "HCD");
    linkTo(TZIR, SSSM, "HCD");
    // A third level: the master here is the lookup TSHN, which itself follows the line. If a line
    // has HCD 40 and row 40 of TSHN holds BU1 = 7, TBU1 follows 7, so a change of line reaches it
    // only by way of TSHN.
    linkTo(TBU1, SSHN, "BU1");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");

    // The lambdas hold a bare this, so TSSM must not raise these events once the module is gone.
    TSSM->BeforeInsert = [this](db::TDataSet *ds) { TSSMBeforeInsert(ds); };
    TSSM->OnNewRecord = [this](db::TDataSet *ds) { TSSMNewRecord(ds); };

    checkSlipPartnerAtPost(SlipKind::Production, TSSH, TSSM);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatSsn::~TDatSsn()
{
    // Runs before QObject deletes the module's children, so DatSsn no longer leads here while they
    // go.
    if (DatSsn == this)
        DatSsn = nullptr;
}

void TDatSsn::TSSMBeforeInsert(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::ProductionLines, DetailEvent::BeforeInsert, DataSet);
}

void TDatSsn::TSSMNewRecord(db::TDataSet *DataSet)
{
    raiseDetailEvent(DetailTable::ProductionLines, DetailEvent::NewRecord, DataSet);
}

} // namespace zev
