/*
 * Gathers the tables the management reports read, gives each a data source and publishes the set
 * through the global DatKan. Two groups of lookups follow a current record: the customer, KNC and
 * bank lookups follow TNKN, and two more bank lookups follow TJSA. The rest stay unlinked,
 * including the header and line pairs, so a report has to position or filter those itself. Tables,
 * sources and links must be created in that order, since each stage takes pointers from the one
 * before.
 */
#include "core/data/UDatKan.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/UDatAte.h"
#include "core/data/NamedObjects.h"

namespace zev {

TDatKan *DatKan = nullptr;

using namespace zev::data;

TDatKan::TDatKan(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatKan"));
    DatKan = this;
    TJSL = addTable(this, "TJSL", "q72jsldt.DB");
    TFOT = addTable(this, "TFOT", "q72fotdt.db");
    keepToWorkstation(TFOT); // each workstation sums its own lists
    TUDH = addTable(this, "TUDH", "q72udhdt.DB");
    TUDM = addTable(this, "TUDM", "q72udmdt.DB");
    // Unlike in DatJty, where TJDM is linked to its header by DID, these two are independent:
    // moving TJDH does not select its lines here.
    TJDH = addTable(this, "TJDH", "q72jdhdt.DB");
    TJDM = addTable(this, "TJDM", "q72jdmdt.DB");
    TSDH = addTable(this, "TSDH", "q72sdhdt.DB");
    TSDM = addTable(this, "TSDM", "q72sdmdt.DB");
    TSEI = addTable(this, "TSEI", "q72seidt.DB");
    TNKN = addTable(this, "TNKN", "q72nkndt.DB");
    TTOKL1 = addTableByIndex(this, "TTOKL1", "q71tokdt.DB", "STCD");
    // Four components share one file because a TNKN record carries four separate codes, KCG, KCT,
    // KCS and KCN. With KCG 1 and KCT 2, TKNSL1 stands on code 1 while TKNSL2 stands on code 2.
    TKNSL1 = addTableByField(this, "TKNSL1", "q70knsdt.DB", "KNC");
    TKNSL2 = addTableByField(this, "TKNSL2", "q70knsdt.DB", "KNC");
    TKNSL3 = addTableByField(this, "TKNSL3", "q70knsdt.DB", "KNC");
    TKNSL4 = addTableByField(this, "TKNSL4", "q70knsdt.DB", "KNC");
    TBNKL = addTableByField(this, "TBNKL", "q70bnkdt.DB", "BKC");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TZIR = addTableByField(this, "TZIR", "q71zirdt.DB", "HCD");
    // Both tables are keyed by HCD and get the same item master field declarations, though they
    // read different files.
    declareItemMasterFields(TSHN);
    declareItemMasterFields(TZIR);
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TBU1 = addTableByIndex(this, "TBU1", "q70bu1dt.DB", "COD");
    TBU2 = addTableByIndex(this, "TBU2", "q70bu2dt.DB", "COD");
    TBU3 = addTableByIndex(this, "TBU3", "q70bu3dt.DB", "COD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TBNK1 = addTableByField(this, "TBNK1", "q70bnkdt.DB", "BKC");
    TBNK2 = addTableByField(this, "TBNK2", "q70bnkdt.DB", "BKC");
    TTNK = addTable(this, "TTNK", "q72tnkdt.db");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTEK = addTable(this, "TTEK", "q71tekdt.db");
    TBIK = addTable(this, "TBIK", "q71bikdt.db");

    SJSL = addSource(this, "SJSL", TJSL);
    SFOT = addSource(this, "SFOT", TFOT);
    SUDH = addSource(this, "SUDH", TUDH);
    SUDM = addSource(this, "SUDM", TUDM);
    SJDH = addSource(this, "SJDH", TJDH);
    SJDM = addSource(this, "SJDM", TJDM);
    SSDH = addSource(this, "SSDH", TSDH);
    SSDM = addSource(this, "SSDM", TSDM);
    SSEI = addSource(this, "SSEI", TSEI);
    SNKN = addSource(this, "SNKN", TNKN);
    STOKL1 = addSource(this, "STOKL1", TTOKL1);
    SKNSL1 = addSource(this, "SKNSL1", TKNSL1);
    SKNSL2 = addSource(this, "SKNSL2", TKNSL2);
    SKNSL3 = addSource(this, "SKNSL3", TKNSL3);
    SKNSL4 = addSource(this, "SKNSL4", TKNSL4);
    SBNKL = addSource(this, "SBNKL", TBNKL);
    SSHN = addSource(this, "SSHN", TSHN);
    SZIR = addSource(this, "SZIR", TZIR);
    SGAI = addSource(this, "SGAI", TGAI);
    SNHN = addSource(this, "SNHN", TNHN);
    SJTN = addSource(this, "SJTN", TJTN);
    SBU1 = addSource(this, "SBU1", TBU1);
    SBU2 = addSource(this, "SBU2", TBU2);
    SBU3 = addSource(this, "SBU3", TBU3);
    SJSA = addSource(this, "SJSA", TJSA);
    SBNK1 = addSource(this, "SBNK1", TBNK1);
    SBNK2 = addSource(this, "SBNK2", TBNK2);
    STNK = addSource(this, "STNK", TTNK);
    STNI = addSource(this, "STNI", TTNI);
    STEK = addSource(this, "STEK", TTEK);
    SBIK = addSource(this, "SBIK", TBIK);

    // Each link passes the name of the field in the TNKN record that drives the lookup, which need
    // not be the lookup's own key: KCG drives a table keyed by KNC.
    linkTo(TTOKL1, SNKN, "STCD");
    linkTo(TKNSL1, SNKN, "KCG");
    linkTo(TKNSL2, SNKN, "KCT");
    linkTo(TKNSL3, SNKN, "KCS");
    linkTo(TKNSL4, SNKN, "KCN");
    linkTo(TBNKL, SNKN, "BKC");
    linkTo(TBNK1, SJSA, "BC1");
    linkTo(TBNK2, SJSA, "BC2");

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatKan::~TDatKan()
{
    // Clear the global just when it still refers to this object; a module created later has
    // already replaced it.
    if (DatKan == this)
        DatKan = nullptr;
}

} // namespace zev
