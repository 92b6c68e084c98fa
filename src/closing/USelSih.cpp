/*
 * Builds the pick dialog of the payments window over five tables, each with its own data source.
 * Pick does a whole selection in one call: it sets the columns, runs the dialog and reports
 * whether the choice was confirmed.
 */
#include "closing/USelSih.h"

#include "core/data/DataModuleSupport.h"
#include "platform/db/UDataSource.h"
#include "platform/ui/PickList.h"

using namespace zev;
using namespace zev::ui;

TSelSih *SelSih = nullptr;

TSelSih::TSelSih(QWidget *owner)
    : TForm(owner, QStringLiteral("SelSih"))
{
    // The global pointer belongs to the first instance, and only its destructor clears it.
    if (!SelSih)
        SelSih = this;
    const ui::PickListControls list = ui::buildPickList(*this, 420, 400);
    DBGrid1 = list.grid;
    DBNavigator1 = list.navigator;
    BitBtn1 = list.ok;
    BitBtn2 = list.cancel;

    TTOK = data::addTable(this, QStringLiteral("TTOK"), QStringLiteral("q71tokdt.db"));
    TGAI = data::addTable(this, QStringLiteral("TGAI"), QStringLiteral("q71gaidt.DB"));
    TSIS = data::addTable(this, QStringLiteral("TSIS"), QStringLiteral("q71sisdt.DB"));
    TBNK = data::addTable(this, QStringLiteral("TBNK"), QStringLiteral("q70bnkdt.DB"));
    TKNS = data::addTable(this, QStringLiteral("TKNS"), QStringLiteral("q70knsdt.DB"));
    STOK = data::addSource(this, QStringLiteral("STOK"), TTOK);
    SGAI = data::addSource(this, QStringLiteral("SGAI"), TGAI);
    SSIS = data::addSource(this, QStringLiteral("SSIS"), TSIS);
    SBNK = data::addSource(this, QStringLiteral("SBNK"), TBNK);
    SKNS = data::addSource(this, QStringLiteral("SKNS"), TKNS);
}

TSelSih::~TSelSih()
{
    if (SelSih == this)
        SelSih = nullptr;
}

// The caller reads the chosen record from the source's table after true; after false it should
// take nothing over.
bool TSelSih::Pick(db::TDataSource *source, std::initializer_list<Column> columns)
{
    std::vector<ui::PickColumn> shown;
    // Titles are decoded as UTF-8 because they hold Japanese text; field names are plain ASCII.
    for (const Column &c : columns)
        shown.emplace_back(QString::fromUtf8(c.title), c.width, QString::fromLatin1(c.field));
    ui::showPickColumns(*this, {DBGrid1, DBNavigator1, BitBtn1, BitBtn2}, source, shown);
    return ShowModal() == mrOk;
}
