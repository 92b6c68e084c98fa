/*
 * Builds the code picker: a form with the standard pick list controls and ten master tables, each
 * paired with its own data source. The constructor itself opens none of them. The global SelKan
 * gives other code access to these tables, as when readStaffNames reads the staff through TJTN.
 */
#include "reports/USelKan.h"

#include "core/data/DataModuleSupport.h"
#include "platform/ui/PickList.h"

using namespace zev;
using namespace zev::ui;

TSelKan *SelKan = nullptr;

TSelKan::TSelKan(QWidget *owner)
    : TForm(owner, QStringLiteral("SelKan"))
{
    // The first instance registers itself; a further one leaves the pointer alone.
    if (!SelKan)
        SelKan = this;
    const ui::PickListControls list = ui::buildPickList(*this, 631, 432);
    DBGrid1 = list.grid;
    DBNavigator1 = list.navigator;
    BitBtn1 = list.ok;
    BitBtn2 = list.cancel;

    // The source member is filled through the reference and the table is returned, so one call
    // sets both.
    const auto master = [this](const char *name, const char *file, db::TDataSource *&source, const char *sourceName) {
        db::TTable *t = data::addTable(this, QString::fromLatin1(name), QString::fromLatin1(file));
        source = data::addSource(this, QString::fromLatin1(sourceName), t);
        return t;
    };
    TTOK = master("TTOK", "q71tokdt.db", STOK, "STOK");
    TGAI = master("TGAI", "q71gaidt.DB", SGAI, "SGAI");
    TSIS = master("TSIS", "q71sisdt.DB", SSIS, "SSIS");
    TSHN = master("TSHN", "q71shndt.DB", SSHN, "SSHN");
    TZIR = master("TZIR", "q71zirdt.DB", SZIR, "SZIR");
    TJTN = master("TJTN", "q71jtndt.DB", SJTN, "SJTN");
    TBU1 = master("TBU1", "q70bu1dt.DB", SBU1, "SBU1");
    TBU2 = master("TBU2", "q70bu2dt.DB", SBU2, "SBU2");
    TBU3 = master("TBU3", "q70bu3dt.DB", SBU3, "SBU3");
    TCBU = master("TCBU", "q71cbudt.DB", SCBU, "SCBU");
}

TSelKan::~TSelKan()
{
    // Destroying an unregistered instance must not clear the pointer to the registered one.
    if (SelKan == this)
        SelKan = nullptr;
}
