// The payment detail list "出金明細" (the payment slips narrowed to a payee range, a period and a
// payee kind, sorted, totalled and printed as shown) and the transfer requests "振込依頼票"
// (the payment slips of a range with their bank data copied into this workstation's rows of
// "q73tmp15.DB", edited there, totalled and printed).
#include "closing/MoneyList.h"
#include "closing/USihFrm.h"

#include "core/data/UDatSih.h"
#include "core/data/WorkTables.h"
#include "core/util/FuncData.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Color.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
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

const QString kSlipKey = QStringLiteral("NNO");

// The sort field of the transfer requests for an item of "並び順".
QString requestOrderField(int item)
{
    switch (item) {
    case 0:
        return QStringLiteral("NNO");
    case 2:
        return QStringLiteral("STCD");
    default:
        return QStringLiteral("DTE");
    }
}

// The area code of an item of the area list ("01:本社"): the text before its last ":"; none
// for an item without one.
QString areaCodeOf(const QString &item)
{
    const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : item.left(colon);
}

void prepareOn(db::TQuery &q, const TTable &like)
{
    q.SetSessionName(like.SessionName());
    q.SetDatabaseName(QStringLiteral("ZEV"));
}

} // namespace

void TSihFrm::bindListEvents()
{
    for (TDateTimePicker *from : {DateTimePicker6, DateTimePicker8}) {
        from->OnCloseUp = [this](QObject *sender) { DateTimePicker6CloseUp(sender); };
        from->OnExit = [this](QObject *sender) { DateTimePicker6CloseUp(sender); };
    }
    for (TDateTimePicker *to : {DateTimePicker7, DateTimePicker9}) {
        to->OnCloseUp = [this](QObject *sender) { DateTimePicker7CloseUp(sender); };
        to->OnExit = [this](QObject *sender) { DateTimePicker7CloseUp(sender); };
    }
    SpeedButton27->OnClick = [this](QObject *) { SpeedButton27Click(); };
    SpeedButton29->OnClick = [this](QObject *) { SpeedButton29Click(); };
    RadioGroup1->OnClick = [this](QObject *) { RadioGroup1Click(); };
    SpeedButton26->OnClick = [this](QObject *) { SpeedButton26Click(); };
    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };
    RadioGroup2->OnClick = [this](QObject *) { RadioGroup2Click(); };
    DBGrid6->OnColExit = [this](QObject *) { DBGrid6ColExit(); };
    DBGrid6->OnExit = [this](QObject *) { DBGrid6Exit(); };
    CheckBox20->OnClick = [this](QObject *) { CheckBox20Click(); };
    SpeedButton34->OnClick = [this](QObject *) { SpeedButton34Click(); };
}

// ---------------------------------------------------------------- both pages

// A date the clerk picked; a look at the page writes nothing.
void TSihFrm::DateTimePicker6CloseUp(QObject *Sender)
{
    auto *picker = qobject_cast<TDateTimePicker *>(Sender);
    TTable &c = *DatSih->TSHL;
    if (!picker || !c.Active() || !shownDates_.changed(picker))
        return;
    c.Edit();
    c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(picker->AsQDate()));
    c.Post();
    shownDates_.show(picker, picker->AsQDate());
}

// The end of the shared period moves the notice date with it, as on the notice page.
void TSihFrm::DateTimePicker7CloseUp(QObject *Sender)
{
    auto *picker = qobject_cast<TDateTimePicker *>(Sender);
    TTable &c = *DatSih->TSHL;
    if (!picker || !c.Active() || !shownDates_.changed(picker))
        return;
    const TDateTime to = dateToDateTime(picker->AsQDate());
    c.Edit();
    c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(to);
    c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(to);
    c.Post();
    shownDates_.show(picker, picker->AsQDate());
}

// ---------------------------------------------------------------- payment detail list

// The pickers show the period the list holds, as its print says it.
void TSihFrm::dispPaymentList()
{
    const closing::ListPeriod shown = paymentListPeriod_.of(*DatSih->TSKN, *DatSih->TSHL);
    shownDates_.show(DateTimePicker6, shown.from);
    shownDates_.show(DateTimePicker7, shown.to);
    paymentListTotal();
}

void TSihFrm::paymentListTotal()
{
    QString text;
    Func::SumFieldText(DatSih->TSKN, QString(), QStringLiteral("NKK"), kSlipKey, 1, text);
    EditHex1->SetText(text);
}

void TSihFrm::SpeedButton27Click()
{
    SpeedButton27->SetFontColor(clBlue);
    SpeedButton29->SetFontColor(clBlack);
    TTable &t = *DatSih->TSKN;
    t.CheckBrowseMode();
    t.SetFiltered(false);
    t.SetFilter(QString());
    closing::addCodeAndDateRange(t, DBEdit21->Text(), DBEdit22->Text(), DateTimePicker6->AsQDate(),
                                 DateTimePicker7->AsQDate(), kSlipKey);
    if (SpeedButton32->Down())
        Func::SetRangeFilter(&t, QStringLiteral("DP3"), QStringLiteral("2"), QStringLiteral("2"), kSlipKey, 1, 1, 0);
    // A slip stored without its payee kind counts as a supplier payment from now on.
    db::TQuery kinds;
    prepareOn(kinds, t);
    kinds.SQL().Add(QStringLiteral("UPDATE \"q72skndt.DB\" SET DP3 = 0 WHERE DP3 IS NULL"));
    kinds.ExecSQL();
    t.Refresh();
    if (SpeedButton33->Down())
        Func::SetRangeFilter(&t, QStringLiteral("DP3"), QStringLiteral("0"), QStringLiteral("1"), kSlipKey, 1, 1, 0);
    t.SetFiltered(true);
    paymentListPeriod_.narrowedTo({DateTimePicker6->AsQDate(), DateTimePicker7->AsQDate()});
    RadioGroup1Click();
    paymentListTotal();
}

void TSihFrm::SpeedButton29Click()
{
    clearPaymentListRange();
    dispPaymentList();
}

void TSihFrm::clearPaymentListRange()
{
    SpeedButton29->SetFontColor(clBlue);
    SpeedButton27->SetFontColor(clBlack);
    TTable &t = *DatSih->TSKN;
    t.SetFiltered(false);
    t.SetFilter(QString());
}

void TSihFrm::RadioGroup1Click()
{
    closing::sortMoneyList(*DatSih->TSKN, RadioGroup1->ItemIndex(), kSlipKey, *SortQuery);
}

void TSihFrm::SpeedButton26Click()
{
    const int layout = companyNumber("Yobi6FN"); // opens the firm's record
    paymentListPeriod_.openForPrint(*DatSih->TSKN, *DatSih->TSHL, *DatSih->TJSA);
    printLayout(layout, PrintModeDialog);
}

// ---------------------------------------------------------------- transfer requests

void TSihFrm::dispTransferRequests()
{
    const closing::ListPeriod shown = closing::shownListPeriod(*DatSih->TSHL, QDate::currentDate());
    shownDates_.show(DateTimePicker8, shown.from);
    shownDates_.show(DateTimePicker9, shown.to);
    DateTimePicker10->SetQDate(QDate::currentDate());
}

void TSihFrm::transferTotals()
{
    QString text;
    Func::SumFieldText(THurikomi, QString(), QStringLiteral("GNK"), kSlipKey, 1, text);
    EditHex2->SetText(text);
    Func::SumFieldText(THurikomi, QString(), QStringLiteral("FTR"), kSlipKey, 1, text);
    EditHex3->SetText(text);
}

void TSihFrm::BitBtn3Click()
{
    TTable &t = *THurikomi;
    t.DisableControls();
    t.Close();
    const QString area = CheckBox20->Checked() && !ComboBox1->Text().isEmpty() ? areaCodeOf(ComboBox1->Text())
                                                                                : QString();
    try {
        Hurikomi(DBEdit24->Text(), DBEdit25->Text(), DateTimePicker8->AsQDate(), DateTimePicker9->AsQDate(),
                 DateTimePicker10->AsQDate(), area, requestOrderField(RadioGroup2->ItemIndex()));
    } catch (...) {
        t.EnableControls();
        throw;
    }
    DBGrid6->SetDataSource(SHurikomi);
    USihFrm::CurGrid = DBGrid6;
    USihFrm::GridSection = QStringLiteral("振込依頼");
    GridSet2();
    t.First();
    DBGrid6->SetFocus();
    t.EnableControls();
    transferTotals();
}

void TSihFrm::Hurikomi(const QString &codeFrom, const QString &codeTo, const QDate &dateFrom, const QDate &dateTo,
                       const QDate &requestDate, const QString &areaCode, const QString &sortField)
{
    TTable &t = *THurikomi;
    db::TQuery select;
    prepareOn(select, *DatSih->TSKN);
    select.SQL().Add(QStringLiteral("SELECT NNO, DTE, BA1, BST, BYS, BKZ, STCD, SNA, GNK, FTR, TNK, SNK, NNK, NKK, BIK"));
    select.SQL().Add(QStringLiteral("FROM \"q72skndt.DB\""));
    select.SQL().Add(QStringLiteral("WHERE (DTE >= :DTEF) AND (DTE <= :DTET) AND (STCD >= :TCDF) AND (STCD <= :TCDT)"));
    if (!areaCode.isEmpty())
        select.SQL().Add(QStringLiteral("AND (CBC = :CBC)"));
    // The statement names the sort field: only the three fields of "並び順" get there.
    const QStringList orders = {QStringLiteral("NNO"), QStringLiteral("DTE"), QStringLiteral("STCD")};
    const QString order = orders.contains(sortField) ? sortField : QStringLiteral("DTE");
    select.SQL().Add(QStringLiteral("ORDER BY %1, DTE").arg(order));
    select.ParamByName(QStringLiteral("DTEF"))->SetAsDate(dateFrom);
    select.ParamByName(QStringLiteral("DTET"))->SetAsDate(dateTo);
    select.ParamByName(QStringLiteral("TCDF"))->SetAsString(codeFrom);
    select.ParamByName(QStringLiteral("TCDT"))->SetAsString(codeTo);
    if (!areaCode.isEmpty())
        select.ParamByName(QStringLiteral("CBC"))->SetAsString(areaCode);

    t.SetSessionName(DatSih->TSKN->SessionName());
    scopeToWorkstation(t);
    t.Open();
    db::TTransaction tx({&t});
    emptyWorkTable(t);
    appendIntoWorkTable(select, t);
    // The request date in every row; a fee that is empty, zero or negative is no fee.
    stampRequestDate(requestDate);
    db::TQuery fees;
    prepareOn(fees, t);
    fees.SQL().Add(QStringLiteral("UPDATE \"q73tmp15.DB\" SET FTR = 0 WHERE (WKS = :WKS) AND ((FTR IS NULL) OR (FTR <= 0))"));
    bindWorkstation(fees);
    fees.ExecSQL();
    tx.Commit();
    t.Refresh();
}

void TSihFrm::stampRequestDate(const QDate &requestDate)
{
    db::TQuery fill;
    prepareOn(fill, *THurikomi);
    fill.SQL().Add(QStringLiteral("UPDATE \"q73tmp15.DB\" SET IRD = :IRD WHERE (WKS = :WKS)"));
    fill.ParamByName(QStringLiteral("IRD"))->SetAsString(requestDate.toString(QStringLiteral("yyyy-MM-dd")));
    bindWorkstation(fill);
    fill.ExecSQL();
}

void TSihFrm::RadioGroup2Click()
{
    if (THurikomi->Active())
        closing::sortMoneyList(*THurikomi, RadioGroup2->ItemIndex(), kSlipKey, *SortQuery);
}

void TSihFrm::DBGrid6ColExit()
{
    static const QStringList amounts = {QStringLiteral("GNK"), QStringLiteral("FTR"), QStringLiteral("TNK"),
                                        QStringLiteral("SNK"), QStringLiteral("NNK"), QStringLiteral("NKK")};
    if (!THurikomi->Active() || !amounts.contains(DBGrid6->SelectedFieldName(), Qt::CaseInsensitive))
        return;
    THurikomi->CheckBrowseMode();
    transferTotals();
}

// Leaving the grid by any key or click: what was typed is stored (the grid posts it) and
// both totals follow.
void TSihFrm::DBGrid6Exit()
{
    if (!THurikomi->Active())
        return;
    THurikomi->CheckBrowseMode();
    transferTotals();
}

void TSihFrm::CheckBox20Click() { ComboBox1->SetEnabled(CheckBox20->Checked()); }

void TSihFrm::openWorkTable(db::TTable &t)
{
    if (t.Active())
        return;
    t.SetSessionName(DatSih->TSKN->SessionName());
    scopeToWorkstation(t);
    t.Open();
}

void TSihFrm::SpeedButton34Click()
{
    openWorkTable(*THurikomi);
    // An amount still in the grid's editor is printed and totalled as typed.
    THurikomi->CheckBrowseMode();
    transferTotals();
    // The request is dated as the picker shows it now, also when it was picked after the read:
    // the date is the request's alone, and the rows and amounts the clerk edited stay.
    stampRequestDate(DateTimePicker10->AsQDate());
    THurikomi->Refresh();
    printLayout(companyNumber("Yobi7FN"), PrintModeDialog);
}
