#include "core/data/UMain.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"

namespace zev {

TFMain *FMain = nullptr;

TFMain::TFMain(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("FMain"));
    if (!FMain)
        FMain = this;
    TPGF = new db::TTable(this);
    TPGF->setObjectName(QStringLiteral("TPGF"));
    TPGF->SetDatabaseName(QStringLiteral("PGFrm"));
    TPGF->SetTableName(QStringLiteral("PGFrm.DB"));
    DataSource1 = data::addSource(this, QStringLiteral("DataSource1"), TPGF);
    // A form, as far as layouts are concerned: its owner name does not begin "Dat".
    data::NamedObjects::addForm(this);
}

TFMain::~TFMain()
{
    if (FMain == this)
        FMain = nullptr;
}

} // namespace zev
