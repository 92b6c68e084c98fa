/*
 * Sets up three unlinked tables with their data sources and publishes them through the global
 * DatKky, registering the module once it is complete.
 */
#include "core/data/UDatKky.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"

namespace zev {

TDatKky *DatKky = nullptr;

using namespace zev::data;

TDatKky::TDatKky(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatKky"));
    DatKky = this;
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");
    TTOK = addTableByIndex(this, "TTOK", "q71tokdt.DB", "COD");
    TRSL = addTableByIndex(this, "TRSL", "Kkrcsel.DB", "GNO");

    SJSA = addSource(this, "SJSA", TJSA);
    STOK = addSource(this, "STOK", TTOK);
    SRSL = addSource(this, "SRSL", TRSL);

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatKky::~TDatKky()
{
    // The test keeps an older instance from clearing the pointer to a newer one.
    if (DatKky == this)
        DatKky = nullptr;
}

} // namespace zev
