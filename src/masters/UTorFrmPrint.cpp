// Label sheets and list prints of the registration form.
#include "masters/UTorFrm.h"

#include "core/data/UDatTor.h"
#include "masters/MasterPrints.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"

using namespace zev;

// Gives 0 when the company table is closed or has no record, so callers need no check of their
// own. They add their offset to whatever number comes back.
int TTorFrm::companyLayout(const QString &field) const
{
    db::TTable *company = DatTor->TJSA;
    if (!company->Active() || company->IsEmpty())
        return 0;
    return company->FieldByName(field)->AsInteger();
}

void TTorFrm::SpeedButton37Click()
{
    db::TTable *t = UTorFrm::HTable;
    if (!t || !t->Active())
        return;
    // A pending edit has to be ended first, so that the sheets are printed from the stored record.
    t->CheckBrowseMode();
    masters::printLabelSheets(t, QStringLiteral("HCD"), companyLayout(QStringLiteral("Yobi15FN")), *IniGT1,
                              QStringLiteral("商品ﾗﾍﾞﾙ印刷"), QATE);
}

void TTorFrm::SpeedButton26Click()
{
    // Customers, outsourcers, suppliers and delivery places print consecutive layouts.
    const QString table = UTorFrm::HTable ? UTorFrm::HTable->objectName() : QString();
    // With TorTokFN at 20, customers print layout 20, TGAI 21, TSIS 22 and TNHN 23. A table with
    // another name, or no table at all, also gets offset 0.
    const int offset = table == QLatin1String("TGAI") ? 1 : table == QLatin1String("TSIS") ? 2 : table == QLatin1String("TNHN") ? 3 : 0;
    masters::printList(companyLayout(QStringLiteral("TorTokFN")) + offset, UTorFrm::HTable);
}

void TTorFrm::SpeedButton27Click()
{
    // Materials use the layout right after the products' one: 30 for products means 31 for TZIR.
    const bool materials = UTorFrm::HTable && UTorFrm::HTable->objectName() == QLatin1String("TZIR");
    masters::printList(companyLayout(QStringLiteral("TorShnFN")) + (materials ? 1 : 0), UTorFrm::HTable);
}

void TTorFrm::SpeedButton38Click()
{
    masters::printList(companyLayout(QStringLiteral("Yobi13FN")));
}

void TTorFrm::SpeedButton36Click()
{
    masters::printList(companyLayout(QStringLiteral("Yobi14FN")));
}
