/*
 * Opens the master files for registration work, mostly as independent tables ordered by an index
 * rather than as lookups of a slip. Where a file is needed in more than one role, it gets several
 * components, each with its own position, filter and data source. A few of these extra components
 * are linked to a master table or narrowed by a filter, while the plain one stays free for
 * browsing. There are no record events here; after construction the module is just a set of named
 * components.
 */
#include "core/data/UDatTor.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"

namespace zev {

TDatTor *DatTor = nullptr;

using namespace zev::data;

TDatTor::TDatTor(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatTor"));
    // Assigned without a check, so the module constructed last is the one DatTor points to.
    DatTor = this;
    TTOK = addTableByIndex(this, "TTOK", "q71tokdt.DB", "COD");
    TGAI = addTableByIndex(this, "TGAI", "q71gaidt.DB", "COD");
    TSIS = addTableByIndex(this, "TSIS", "q71sisdt.DB", "COD");
    TNHN = addTableByIndex(this, "TNHN", "q71nhndt.DB", "COD");
    TSHN = addTableByIndex(this, "TSHN", "q71shndt.DB", "COD");
    TZIR = addTableByIndex(this, "TZIR", "q71zirdt.DB", "COD");
    TZIRL = addTableByIndex(this, "TZIRL", "q71zirdt.DB", "COD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    // Three cursors on one file: TJTN is not linked and can be moved freely, while TJTNL follows
    // the JTC of the current TTOK row and TJTNL2 that of the current TNHN row. Sharing one
    // component would make these uses move each other.
    TJTN = addTableByIndex(this, "TJTN", "q71jtndt.DB", "COD");
    TJTNL = addTableByIndex(this, "TJTNL", "q71jtndt.DB", "COD");
    TJTNL2 = addTableByIndex(this, "TJTNL2", "q71jtndt.DB", "COD");
    TBNK = addTableByIndex(this, "TBNK", "q70bnkdt.DB", "COD");
    TBNKL1 = addTableByIndex(this, "TBNKL1", "q70bnkdt.DB", "COD");
    TBNKL2 = addTableByIndex(this, "TBNKL2", "q70bnkdt.DB", "COD");
    TKNS = addTableByIndex(this, "TKNS", "q70knsdt.DB", "COD");
    TTNI = addTable(this, "TTNI", "q70tnidt.DB");
    TTNIL1 = addTable(this, "TTNIL1", "q70tnidt.DB");
    TTNIL2 = addTable(this, "TTNIL2", "q70tnidt.DB");
    TTNIL3 = addTable(this, "TTNIL3", "q70tnidt.DB");
    TBU1 = addTableByIndex(this, "TBU1", "q70bu1dt.DB", "COD");
    TBU2 = addTableByIndex(this, "TBU2", "q70bu2dt.DB", "COD");
    TBU3 = addTableByIndex(this, "TBU3", "q70bu3dt.DB", "COD");
    TCBU = addTableByIndex(this, "TCBU", "q71cbudt.DB", "COD");
    TBIK = addTableByIndex(this, "TBIK", "q71bikdt.db", "STR");
    TTEK = addTableByIndex(this, "TTEK", "q71tekdt.db", "STR");
    TTNK = addTableByIndex(this, "TTNK", "q72tnkdt.db", "COD");
    TSBN = addTable(this, "TSBN", "q72sbndt.DB");
    TKOJ = addTable(this, "TKOJ", "q72kojdt.DB");

    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SSIS = addSource(this, "SSIS", TSIS);
    SNHN = addSource(this, "SNHN", TNHN);
    SSHN = addSource(this, "SSHN", TSHN);
    SZIR = addSource(this, "SZIR", TZIR);
    SZIRL = addSource(this, "SZIRL", TZIRL);
    SJSA = addSource(this, "SJSA", TJSA);
    SJTN = addSource(this, "SJTN", TJTN);
    SJTNL = addSource(this, "SJTNL", TJTNL);
    SJTNL2 = addSource(this, "SJTNL2", TJTNL2);
    SBNK = addSource(this, "SBNK", TBNK);
    SBNKL1 = addSource(this, "SBNKL1", TBNKL1);
    SBNKL2 = addSource(this, "SBNKL2", TBNKL2);
    SKNS = addSource(this, "SKNS", TKNS);
    STNI = addSource(this, "STNI", TTNI);
    STNIL1 = addSource(this, "STNIL1", TTNIL1);
    STNIL2 = addSource(this, "STNIL2", TTNIL2);
    STNIL3 = addSource(this, "STNIL3", TTNIL3);
    SBU1 = addSource(this, "SBU1", TBU1);
    SBU2 = addSource(this, "SBU2", TBU2);
    SBU3 = addSource(this, "SBU3", TBU3);
    SCBU = addSource(this, "SCBU", TCBU);
    SBIK = addSource(this, "SBIK", TBIK);
    STEK = addSource(this, "STEK", TTEK);
    STNK = addSource(this, "STNK", TTNK);
    SSBN = addSource(this, "SSBN", TSBN);
    SKOJ = addSource(this, "SKOJ", TKOJ);

    linkTo(TJTNL, STOK, "JTC");
    linkTo(TJTNL2, SNHN, "JTC");
    // Both follow the current TJSA row, one by BC1 and the other by BC2, and leave TBNK where it
    // is.
    linkTo(TBNKL1, SJSA, "BC1");
    linkTo(TBNKL2, SJSA, "BC2");
    // TTNIL2 and TTNIL3 split one file by ATR: a row with 'H' shows in the first, one with 'W' in
    // the second, and a row with another value in neither. TTNI and TTNIL1 get no filter here and
    // still show such rows.
    TTNIL2->SetFilter(QStringLiteral("ATR='H'"));
    TTNIL2->SetFiltered(true);
    TTNIL3->SetFilter(QStringLiteral("ATR='W'"));
    TTNIL3->SetFiltered(true);
    declareItemMasterFields(TSHN);
    declareItemMasterFields(TZIR);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatTor::~TDatTor()
{
    if (DatTor == this)
        DatTor = nullptr;
}

} // namespace zev
