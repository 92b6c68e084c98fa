// The own-company page: fiscal period pickers, the tax-change date, the register button and
// the close button of the layout-number panel.
#include "masters/UTorFrm.h"

#include "core/data/UDatTor.h"
#include "masters/FiscalPeriod.h"
#include "masters/RecordEditing.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"

using namespace zev;

void TTorFrm::storeFiscalPeriod(const QDate &first, const QDate &last)
{
    db::TTable *t = DatTor->TJSA;
    masters::editRecord(t);
    t->FieldByName(QStringLiteral("KKF"))->SetAsDateTime(dateToDateTime(first));
    t->FieldByName(QStringLiteral("KKT"))->SetAsDateTime(dateToDateTime(last));
    // Each picker shows the end the other derived; moving it writes nothing more.
    syncingPickers_ = true;
    DateTimePicker1->SetQDate(first);
    DateTimePicker2->SetQDate(last);
    syncingPickers_ = false;
    masters::postRecord(t);
}

void TTorFrm::DateTimePicker1Change()
{
    if (syncingPickers_ || !masters::hasRecord(DatTor->TJSA))
        return;
    const QDate first = DateTimePicker1->AsQDate();
    storeFiscalPeriod(first, masters::fiscalYearEnd(first));
}

void TTorFrm::DateTimePicker2Change()
{
    if (syncingPickers_ || !masters::hasRecord(DatTor->TJSA))
        return;
    const QDate last = DateTimePicker2->AsQDate();
    storeFiscalPeriod(masters::fiscalYearStart(last), last);
}

void TTorFrm::DateTimePicker3Change()
{
    if (syncingPickers_ || !masters::hasRecord(DatTor->TJSA))
        return;
    masters::storeField(DatTor->TJSA, QStringLiteral("SZF"), DateTimePicker3->Date());
}

void TTorFrm::SpeedButton23Click()
{
    masters::saveRecord(DatTor->TJSA);
}

void TTorFrm::SpeedButton22Click()
{
    if (OnCompanyPage())
        Panel12->SetHeight(70);
}
