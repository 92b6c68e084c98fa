// The receipt detail list of the billing window: the receipts narrowed to a code range and a
// period of the shared condition row, sorted, totalled and printed as shown.
#include "closing/USeiFrm.h"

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

const QString kReceiptKey = QStringLiteral("NNO");

QString listDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

void TSeiFrm::wireReceiptListPage()
{
    DateTimePicker6->OnCloseUp = [this](QObject *) { DateTimePicker6CloseUp(); };
    DateTimePicker6->OnExit = [this](QObject *) { DateTimePicker6CloseUp(); };
    DateTimePicker7->OnCloseUp = [this](QObject *) { DateTimePicker7CloseUp(); };
    DateTimePicker7->OnExit = [this](QObject *) { DateTimePicker7CloseUp(); };
    SpeedButton23->OnClick = [this](QObject *) { SpeedButton23Click(); };
    SpeedButton24->OnClick = [this](QObject *) { SpeedButton24Click(); };
    RadioGroup1->OnClick = [this](QObject *) { RadioGroup1Click(); };
    SpeedButton22->OnClick = [this](QObject *) { SpeedButton22Click(); };
    DBGrid5->OnKeyUp = [this](QObject *, int &key, TShiftState) { DBGrid1KeyUp(key); };
}

void TSeiFrm::receiptTotal()
{
    QString text;
    Func::SumFieldText(DatSei->TNKN, QString(), QStringLiteral("NKK"), kReceiptKey, 1, text);
    EditHex1->SetText(text);
}

void TSeiFrm::dispReceiptListPage()
{
    TTable *h = USeiFrm::HTable;
    const db::TField *from = h->FieldByName(QStringLiteral("SDTF"));
    const QDate start = from->IsNull() ? QDate::currentDate() : dateTimeToDate(from->AsDateTime());
    const QDate month(start.year(), start.month(), 1);
    DateTimePicker6->SetQDate(month);
    const QDate endMonth = h->FieldByName(QStringLiteral("SDTT"))->IsNull()
                               ? QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)
                               : month;
    DateTimePicker7->SetQDate(endMonth.addDays(endMonth.daysInMonth() - 1));
    receiptTotal();
}

void TSeiFrm::DateTimePicker6CloseUp()
{
    TTable *h = DatSei->TSSL;
    h->Edit();
    h->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(DateTimePicker6->AsQDate()));
    h->Post();
}

void TSeiFrm::DateTimePicker7CloseUp()
{
    TTable *h = DatSei->TSSL;
    h->Edit();
    h->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(DateTimePicker7->AsQDate()));
    h->Post();
}

void TSeiFrm::SpeedButton23Click()
{
    SpeedButton23->SetFontColor(clBlue);
    SpeedButton24->SetFontColor(clBlack);
    TTable *t = DatSei->TNKN;
    t->SetFiltered(false);
    t->SetFilter(QString());
    // The last character of the code page after the to-code takes in every code beginning with it.
    Func::SetRangeFilter(t, QStringLiteral("STCD"), DBEdit21->Text(), DBEdit22->Text() + QStringLiteral("黑"), kReceiptKey, 1, 1,
                         0);
    Func::SetRangeFilter(t, QStringLiteral("DTE"), listDate(DateTimePicker6->AsQDate()),
                         listDate(DateTimePicker7->AsQDate()), kReceiptKey, 1, 1, 0);
    t->SetFiltered(true);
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
    receiptTotal();
}

void TSeiFrm::RadioGroup1Click()
{
    TTable *t = DatSei->TNKN;
    const QString db = QStringLiteral("ZEV");
    const QString ix = QStringLiteral("IDX");
    switch (RadioGroup1->ItemIndex()) {
    case 0:
        Func::SortTableByField(t, db, QStringLiteral("NNO"), ix, kReceiptKey, 0, Query8);
        break;
    case 1:
        Func::SortTableByTwoFields(t, db, QStringLiteral("DTE"), QStringLiteral("STCD"), ix, kReceiptKey, Query8);
        break;
    case 2:
        Func::SortTableByTwoFields(t, db, QStringLiteral("STCD"), QStringLiteral("DTE"), ix, kReceiptKey, Query8);
        break;
    default:
        break;
    }
}

void TSeiFrm::SpeedButton22Click()
{
    TTable *company = DatSei->TJSA;
    if (!company->Active())
        company->Open();
    company->First();
    printLayout(company->FieldByName(QStringLiteral("Yobi5FN"))->AsInteger(), PrintModeDialog);
}
