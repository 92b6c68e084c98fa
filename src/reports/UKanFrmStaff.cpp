// The staff results page: a month's period from its start, the report by staff and customer,
// subtotal and grand-total rows in colour, and its print.
#include "reports/UKanFrm.h"

#include "core/data/UDatKan.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "print/PrintCall.h"
#include "reports/StaffResults.h"

using namespace zev;

// The end always follows from the start, so an end picked earlier is replaced. It goes both into
// the record, which the build reads, and into picker 24, which shows it.
void TKanFrm::DateTimePicker23Exit()
{
    const QDate start = Pickers[23]->AsQDate();
    const QDate end = reports::staffPeriodEnd(start);
    setConditions({{QStringLiteral("DTEF"), dateToDateTime(start)}, {QStringLiteral("DTET"), dateToDateTime(end)}}, false);
    Pickers[24]->SetDate(dateToDateTime(end));
}

void TKanFrm::BitBtn11Click()
{
    UKanFrm::DataLoaded = 1;
    // Tanjsk takes its period from the record, so the picker dates have to be stored first.
    storePickerDates();
    suspendedLoad(TTanjsk, [this] { Tanjsk(); });
    DBGrid11->SetDataSource(STanJsk);
    GridSet();
    if (!TTanjsk->Active())
        TTanjsk->Open();
    // The cursor goes to the last row here, where loadList goes to the first.
    TTanjsk->Last();
    DBGrid11->SetFocus();
    bindRun();
}

void TKanFrm::Tanjsk()
{
    reports::StaffConditions c;
    c.from = conditionDate("DTEF");
    c.to = conditionDate("DTET");
    c.staff = {UKanFrm::HTable->FieldByName(QStringLiteral("JTCF"))->AsString(),
               UKanFrm::HTable->FieldByName(QStringLiteral("JTCT"))->AsString()};
    db::TTable *company = DatKan->TJSA;
    if (!company->Active())
        company->Open();
    // SZ2 is read from the first company record, so the cursor is put there before the build.
    company->First();
    reports::buildStaffResults(Table2, TTanjsk, c, company->FieldByName(QStringLiteral("SZ2"))->AsFloat());
}

void TKanFrm::SpeedButton59Click()
{
    // A result whose conditions have changed since the load is refused here, before a layout is
    // looked up.
    if (!runUsable())
        return;
    printLayout(companyLayoutNo("Yobi16FN"), PrintModeDialog);
}

// Staff subtotals on gray, the grand total on black, both in white.
void TKanFrm::DBGrid11DrawColumnCell(const ui::TDBGridRow &row, ui::TCellStyle &style)
{
    const int type = row.RawValue(QStringLiteral("ATR")).toInt();
    if (type == reports::StaffSubtotalRow || type == reports::StaffTotalRow) {
        style.fontColor = ui::clWhite;
        // The enclosing test leaves just two types, so whatever is not a subtotal is the grand
        // total. Other rows keep their style.
        style.color = type == reports::StaffSubtotalRow ? ui::clGray : ui::clBlack;
    }
}
