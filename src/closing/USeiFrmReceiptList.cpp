// The receipt detail list of the billing window: the receipts narrowed to a code range and a
// period of the shared condition row, sorted, totalled and printed as shown, headed by the
// period the list holds.
#include "closing/USeiFrm.h"
#include "closing/MoneyList.h"

#include "core/data/UDatSei.h"
#include "core/util/FuncData.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Color.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

// Narrows the receipt table by setting a filter on it in place, so the sort, the total and the
// print all work on that same table. Leaving or closing a date picker only stores the date in the
// condition row; the list changes when the narrowing button puts the code range and both dates
// into the filter. That button then records the period, sorts and totals, while its counterpart
// drops the filter and redraws the pickers and total. Printing takes its period through the same
// period object that the pickers are shown from.
const QString kReceiptKey = QStringLiteral("NNO");

} // namespace

void TSeiFrm::wireReceiptListPage()
{
    // Closing the calendar and leaving the field share one handler, so a date is stored whether it
    // was picked or typed.
    DateTimePicker6->OnCloseUp = [this](QObject *) { DateTimePicker6CloseUp(); };
    DateTimePicker6->OnExit = [this](QObject *) { DateTimePicker6CloseUp(); };
    DateTimePicker7->OnCloseUp = [this](QObject *) { DateTimePicker7CloseUp(); };
    DateTimePicker7->OnExit = [this](QObject *) { DateTimePicker7CloseUp(); };
    SpeedButton23->OnClick = [this](QObject *) { SpeedButton23Click(); };
    SpeedButton24->OnClick = [this](QObject *) { SpeedButton24Click(); };
    RadioGroup1->OnClick = [this](QObject *) { RadioGroup1Click(); };
    SpeedButton22->OnClick = [this](QObject *) { SpeedButton22Click(); };
    // Shares the receipt page's handler: the arrow and page keys refresh the display, other keys
    // do nothing.
    DBGrid5->OnKeyUp = [this](QObject *, int &key, TShiftState) { DBGrid1KeyUp(key); };
}

void TSeiFrm::receiptTotal()
{
    QString text;
    Func::SumFieldText(DatSei->TNKN, QString(), QStringLiteral("NKK"), kReceiptKey, 1, text);
    EditHex1->SetText(text);
}

// The pickers show the period the list holds, as its print says it.
void TSeiFrm::dispReceiptListPage()
{
    // Both dates are worked out before either picker is touched.
    const closing::ListPeriod shown = receiptListPeriod_.of(*DatSei->TNKN, *DatSei->TSSL);
    shownDates_.show(DateTimePicker6, shown.from);
    shownDates_.show(DateTimePicker7, shown.to);
    receiptTotal();
}

void TSeiFrm::DateTimePicker6CloseUp()
{
    // Passing through the field without changing the date must not write to the condition row.
    if (!shownDates_.changed(DateTimePicker6))
        return;
    TTable *h = DatSei->TSSL;
    h->Edit();
    h->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(DateTimePicker6->AsQDate()));
    h->Post();
    // Shown again after storing, so the stored date becomes the one the next exit is compared
    // with.
    shownDates_.show(DateTimePicker6, DateTimePicker6->AsQDate());
}

void TSeiFrm::DateTimePicker7CloseUp()
{
    if (!shownDates_.changed(DateTimePicker7))
        return;
    TTable *h = DatSei->TSSL;
    h->Edit();
    h->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(DateTimePicker7->AsQDate()));
    h->Post();
    shownDates_.show(DateTimePicker7, DateTimePicker7->AsQDate());
}

void TSeiFrm::SpeedButton23Click()
{
    SpeedButton23->SetFontColor(clBlue);
    SpeedButton24->SetFontColor(clBlack);
    TTable *t = DatSei->TNKN;
    // The old filter is switched off and emptied first, so a second narrowing starts from all
    // receipts and not from the previous range.
    t->SetFiltered(false);
    t->SetFilter(QString());
    closing::addCodeAndDateRange(*t, DBEdit21->Text(), DBEdit22->Text(), DateTimePicker6->AsQDate(),
                                 DateTimePicker7->AsQDate(), kReceiptKey);
    t->SetFiltered(true);
    // Recorded from the same pickers the filter was built from, so the period told matches the
    // rows listed.
    receiptListPeriod_.narrowedTo({DateTimePicker6->AsQDate(), DateTimePicker7->AsQDate()});
    RadioGroup1Click();
    receiptTotal();
}

void TSeiFrm::SpeedButton24Click()
{
    SpeedButton23->SetFontColor(clBlack);
    SpeedButton24->SetFontColor(clBlue);
    TTable *t = DatSei->TNKN;
    t->SetFiltered(false);
    t->SetFilter(QString());
    // Redraws the pickers as well as the total, since the period held may differ once the filter
    // is gone.
    dispReceiptListPage();
}

void TSeiFrm::RadioGroup1Click()
{
    closing::sortMoneyList(*DatSei->TNKN, RadioGroup1->ItemIndex(), kReceiptKey, *Query8);
}

void TSeiFrm::SpeedButton22Click()
{
    TTable *company = DatSei->TJSA;
    if (!company->Active())
        company->Open();
    // The layout number below is read from the current row, so the cursor is put on the first one
    // even if the table was already open elsewhere.
    company->First();
    receiptListPeriod_.openForPrint(*DatSei->TNKN, *DatSei->TSSL, *company);
    printLayout(company->FieldByName(QStringLiteral("Yobi5FN"))->AsInteger(), PrintModeDialog);
}
