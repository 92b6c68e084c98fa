// The own-company page: fiscal period pickers, the tax-change date, the register button and
// the close button of the layout-number panel.
#include "masters/UTorFrm.h"

#include "core/data/UDatTor.h"
#include "masters/FiscalPeriod.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"

using namespace zev;

namespace {

void editCompany(db::TTable *t)
{
    if (t->State() == db::dsBrowse)
        t->Edit();
}

void postAndRefresh(db::TTable *t)
{
    t->Post();
    t->Refresh();
}

} // namespace

void TTorFrm::DateTimePicker1Change()
{
    db::TTable *t = DatTor->TJSA;
    if (syncingPickers_ || !t->Active() || t->IsEmpty())
        return;
    const QDate first = DateTimePicker1->AsQDate();
    const QDate last = masters::fiscalYearEnd(first);
    editCompany(t);
    t->FieldByName(QStringLiteral("KKF"))->SetAsDateTime(dateToDateTime(first));
    t->FieldByName(QStringLiteral("KKT"))->SetAsDateTime(dateToDateTime(last));
    syncingPickers_ = true;
    DateTimePicker2->SetQDate(last);
    syncingPickers_ = false;
    postAndRefresh(t);
}

void TTorFrm::DateTimePicker2Change()
{
    db::TTable *t = DatTor->TJSA;
    if (syncingPickers_ || !t->Active() || t->IsEmpty())
        return;
    const QDate last = DateTimePicker2->AsQDate();
    const QDate first = masters::fiscalYearStart(last);
    editCompany(t);
    t->FieldByName(QStringLiteral("KKT"))->SetAsDateTime(dateToDateTime(last));
    t->FieldByName(QStringLiteral("KKF"))->SetAsDateTime(dateToDateTime(first));
    syncingPickers_ = true;
    DateTimePicker1->SetQDate(first);
    syncingPickers_ = false;
    postAndRefresh(t);
}

void TTorFrm::DateTimePicker3Change()
{
    db::TTable *t = DatTor->TJSA;
    if (syncingPickers_ || !t->Active() || t->IsEmpty())
        return;
    editCompany(t);
    t->FieldByName(QStringLiteral("SZF"))->SetAsDateTime(DateTimePicker3->Date());
    postAndRefresh(t);
}

void TTorFrm::SpeedButton23Click()
{
    db::TTable *t = DatTor->TJSA;
    if (!t->Active() || t->IsEmpty())
        return;
    editCompany(t);
    postAndRefresh(t);
}

void TTorFrm::SpeedButton22Click()
{
    if (OnCompanyPage())
        Panel12->SetHeight(70);
}
