/*
 * Builds one module of tables with a data source over each and publishes it through the global
 * DatDai. The tables come first because each source is handed a table pointer, and registration
 * comes last, once the object name and components are in place. None of the tables is linked to
 * another here, so moving in one moves no other through this module.
 */
#include "core/data/UDatDai.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"

namespace zev {

TDatDai *DatDai = nullptr;

using namespace zev::data;

TDatDai::TDatDai(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatDai"));
    DatDai = this;
    TSSL = addTable(this, "TSSL", "Daissl.DB");
    TSYK = addTable(this, "TSYK", "DaiSyk.DB");
    TURI = addTable(this, "TURI", "DaiUri.DB");
    TSIR = addTable(this, "TSIR", "DaiSir.DB");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TSIS = addTableByField(this, "TSIS", "q71sisdt.DB", "SCD");
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");

    SSSL = addSource(this, "SSSL", TSSL);
    SSYK = addSource(this, "SSYK", TSYK);
    SURI = addSource(this, "SURI", TURI);
    SSIR = addSource(this, "SSIR", TSIR);
    SNHN = addSource(this, "SNHN", TNHN);
    SSIS = addSource(this, "SSIS", TSIS);
    SGAI = addSource(this, "SGAI", TGAI);
    SJSA = addSource(this, "SJSA", TJSA);
    declareFields(TSSL, fieldNames("Daissl.DB"));
    // The taxes show like the totals beside them, and a total of nothing shows as 0.
    setDisplayFormat(TSSL, {"UDGG", "SDGG", "AGKG", "AGRG", "UDG", "SDG", "AGK", "AGR", "USZG", "SSZG"},
                     "###,###,###,##0.##");

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatDai::~TDatDai()
{
    // With modules A then B created, DatDai points at B; destroying A must leave that pointer
    // alone.
    if (DatDai == this)
        DatDai = nullptr;
}

} // namespace zev
