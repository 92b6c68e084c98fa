#include "core/data/UDatAte.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"

namespace zev {

TDatAte *DatAte = nullptr;

using namespace zev::data;

TDatAte::TDatAte(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatAte"));
    DatAte = this;
    TATE = addTable(this, "TATE", "q72atedt.DB");
    TOKR = addTable(this, "TOKR", "q72okrdt.DB");
    TUDH = addTable(this, "TUDH", "q72udhdt.DB");
    TUDM = addTableByIndex(this, "TUDM", "q72udmdt.DB", "DID");
    TTOK = addTableByIndex(this, "TTOK", "q71tokdt.DB", "COD");
    TGAI = addTableByIndex(this, "TGAI", "q71gaidt.DB", "COD");
    TSIS = addTableByIndex(this, "TSIS", "q71sisdt.DB", "COD");
    TNHN = addTableByIndex(this, "TNHN", "q71nhndt.DB", "COD");
    TTOKL = addTableByField(this, "TTOKL", "q71tokdt.DB", "TCD");
    TNHNL = addTableByField(this, "TNHNL", "q71nhndt.DB", "NCD");
    TNHML = addTableByField(this, "TNHML", "q71nhndt.DB", "NCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");

    SATE = addSource(this, "SATE", TATE);
    SOKR = addSource(this, "SOKR", TOKR);
    SUDH = addSource(this, "SUDH", TUDH);
    SUDM = addSource(this, "SUDM", TUDM);
    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SSIS = addSource(this, "SSIS", TSIS);
    SNHN = addSource(this, "SNHN", TNHN);
    STOKL = addSource(this, "STOKL", TTOKL);
    SNHNL = addSource(this, "SNHNL", TNHNL);
    SNHML = addSource(this, "SNHML", TNHML);
    SJSA = addSource(this, "SJSA", TJSA);

    linkTo(TUDM, SUDH, "DID");
    linkTo(TTOKL, SUDH, "TCD");
    linkTo(TNHNL, SUDH, "NCD");
    linkTo(TNHML, SUDH, "MCD");

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatAte::~TDatAte()
{
    if (DatAte == this)
        DatAte = nullptr;
}

} // namespace zev
