// The receivables page of the billing window: the month of the list, its build into the list
// work table (per workstation) and the history write, and the list print.
#include "closing/USeiFrm.h"

#include "closing/FieldDates.h"
#include "closing/Receivables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

QDate conditionDate(TTable *h, const char *field)
{
    return closing::fieldDate(h->FieldByName(QLatin1String(field)));
}

void setConditionDate(TTable *h, const char *field, const QDate &d)
{
    closing::setFieldDate(h->FieldByName(QLatin1String(field)), d);
}

TTable *company()
{
    TTable *c = DatSei->TJSA;
    if (!c->Active())
        c->Open();
    c->First();
    return c;
}

} // namespace

void TSeiFrm::wireReceivablesPage()
{
    DateTimePicker5->OnCloseUp = [this](QObject *) { DateTimePicker5Exit(); };
    DateTimePicker5->OnExit = [this](QObject *) { DateTimePicker5Exit(); };
    CheckBox6->OnClick = [this](QObject *) { applyReceivablesMonth(); };
    BitBtn2->OnClick = [this](QObject *) { BitBtn2Click(); };
    SpeedButton20->OnClick = [this](QObject *) { SpeedButton20Click(); };
}

// A month the clerk picked; a look at the page writes nothing.
void TSeiFrm::DateTimePicker5Exit()
{
    if (shownDates_.changed(DateTimePicker5))
        applyReceivablesMonth();
}

std::pair<QDate, QDate> TSeiFrm::receivablesMonth() const
{
    return closing::receivablesPeriod(DateTimePicker5->AsQDate(),
                                      settingText(QStringLiteral("売掛入金集計"), QStringLiteral("月末")),
                                      CheckBox6->Checked());
}

QDate TSeiFrm::receivablesMonthHolding(const QDate &day) const
{
    const QDate month(day.year(), day.month(), 1);
    const QString cut = settingText(QStringLiteral("売掛入金集計"), QStringLiteral("月末"));
    for (const QDate &m : {month, month.addMonths(1)}) {
        const auto [from, to] = closing::receivablesPeriod(m, cut, CheckBox6->Checked());
        if (from <= day && day <= to)
            return m;
    }
    return month;
}

// The month of the list: the calendar month, or under "20日" the 21st to the 20th.
void TSeiFrm::applyReceivablesMonth()
{
    TTable *h = DatSei->TSSL;
    if (!h->Active() || h->IsEmpty())
        return;
    h->Edit();
    const auto [from, to] = receivablesMonth();
    setConditionDate(h, "SDTF", from);
    setConditionDate(h, "SDTT", to);
    setConditionDate(h, "DTE", to);
    shownDates_.show(DateTimePicker5, to);
    h->Post();
    Label82->SetCaption(from.toString(QStringLiteral("yyyy/MM/dd")));
    Label100->SetCaption(to.toString(QStringLiteral("yyyy/MM/dd")));
    Label82->repaint();
    Label100->repaint();
}

// The list of the picker's month (never a period another page set), with the months before
// and after it that its chain needs built on the clerk's word.
void TSeiFrm::BitBtn2Click()
{
    // A month picked and not left yet is the list's month.
    DateTimePicker5Exit();
    TTable *h = DatSei->TSSL;
    const QString codeFrom = h->FieldByName(QStringLiteral("TCDF"))->AsString();
    const QString codeTo = h->FieldByName(QStringLiteral("TCDT"))->AsString();
    const auto [from, to] = receivablesMonth();
    TUrikake->DisableControls();
    struct Enable {
        TTable *t;
        ~Enable() { t->EnableControls(); }
    } enable{TUrikake};
    closing::ListSteps steps;
    steps.requestOf = [&](const QDate &f, const QDate &t) { return receivablesRequest(codeFrom, codeTo, f, t); };
    // The month ending the day before, as the page cuts months (a year-change December has no
    // month ending on the 20th: the month before then runs from the 21st).
    steps.periodBefore = [&](const QDate &f) {
        const auto p = closing::receivablesPeriod(f.addDays(-1), settingText(QStringLiteral("売掛入金集計"), QStringLiteral("月末")),
                                                  CheckBox6->Checked());
        return p.second == f.addDays(-1) ? p : std::pair{f.addMonths(-1), f.addDays(-1)};
    };
    steps.ask = [](const QString &question) {
        Beep();
        return AskYesNo(question) == mrYes;
    };
    steps.tell = [](const QString &message) { ShowMessage(message); };
    steps.build = [&](const QDate &f, const QDate &t) {
        receivablesList_.clear();
        Table1->Close();
        TUrikake->Close();
        std::vector<closing::ReceivablesRow> rows = receivablesRows(codeFrom, codeTo, f, t);
        // The list shows the rows built with the numbers written, also when the write stopped.
        try {
            UkkHakkou(codeFrom, codeTo, f, t, rows);
        } catch (...) {
            closing::fillReceivablesList(*TUrikake, closing::receivablesSide(), rows);
            throw;
        }
        closing::fillReceivablesList(*TUrikake, closing::receivablesSide(), rows);
        return true;
    };
    steps.show = [&](const QDate &f, const QDate &t) { Urikake(codeFrom, codeTo, f, t); };
    if (!closing::buildListMonth(closing::receivablesSide(), from, to, h->SessionName(),
                                 {QStringLiteral("売掛一覧"), QStringLiteral("入金"), QStringLiteral("請求先")}, steps))
        return;
    // The condition row holds the list's month, as picking it makes it (the print's heading).
    if (conditionDate(h, "SDTF") != from || conditionDate(h, "SDTT") != to || conditionDate(h, "DTE") != to)
        applyReceivablesMonth();
    receivablesList_.bind(receivablesInputs());
    DBGrid4->SetDataSource(SUrikake);
    GridSet();
    TUrikake->First();
    if (DBGrid4->CanFocus())
        DBGrid4->SetFocus();
}

closing::ReceivablesRequest TSeiFrm::receivablesRequest(const QString &codeFrom, const QString &codeTo,
                                                       const QDate &from, const QDate &to) const
{
    TTable *c = company();
    closing::ReceivablesRequest r;
    r.codeFrom = codeFrom;
    r.codeTo = codeTo;
    r.from = from;
    r.to = to;
    r.currentNumber = DatSei->TSSL->FieldByName(QStringLiteral("SNO"))->AsFloat();
    r.byClosingPeriod = settingText(QStringLiteral("売掛入金集計"), QStringLiteral("月末")) == QStringLiteral("締日");
    r.yearChange = settingInt(QStringLiteral("売掛年度替り"), 0) == 1;
    r.listAll = settingInt(QStringLiteral("SKRead"), 0);
    r.taxRate = closing::receivablesTaxRate(c->FieldByName(QStringLiteral("SZ1"))->AsFloat(),
                                            c->FieldByName(QStringLiteral("SZ2"))->AsFloat(),
                                            conditionDate(c, "SZF"), to);
    return r;
}

std::vector<closing::ReceivablesRow> TSeiFrm::receivablesRows(const QString &codeFrom, const QString &codeTo,
                                                              const QDate &from, const QDate &to)
{
    Label82->SetCaption(from.toString(QStringLiteral("yyyy/MM/dd")));
    Label100->SetCaption(to.toString(QStringLiteral("yyyy/MM/dd")));
    QStringList withoutHead;
    std::vector<closing::ReceivablesRow> rows = closing::buildReceivables(
        closing::receivablesSide(), receivablesRequest(codeFrom, codeTo, from, to), DatSei->TSSL->SessionName(), &withoutHead);
    warnCodesWithoutHead(withoutHead);
    return rows;
}

void TSeiFrm::Urikake(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    closing::fillReceivablesList(*TUrikake, closing::receivablesSide(), receivablesRows(codeFrom, codeTo, from, to));
}

// One history row per list row, each all or nothing with its number (into the row). The
// history write is a run of its own: no earlier print's result outlives it, on any way out.
void TSeiFrm::UkkHakkou(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                        std::vector<closing::ReceivablesRow> &rows)
{
    struct PrintResultCleared {
        PrintResultCleared() { clear(); }
        ~PrintResultCleared() { clear(); }
        static void clear()
        {
            if (MenFrm)
                MenFrm->PrintResult = 0;
        }
    } cleared;
    // One commit for the run; a customer that fails is left as it was, the customers before it
    // are kept and its error ends the run.
    closing::writeReceivablesMonth(closing::receivablesSide(), {codeFrom, codeTo, from, to}, rows, *DatSei->TUKK,
                                   *DatSei->TSSL);
}

// The list prints under the period and range it was built for, never under others.
void TSeiFrm::SpeedButton20Click()
{
    if (!listUsable(receivablesList_, receivablesInputs()))
        return;
    printLayout(company()->FieldByName(QStringLiteral("Yobi3FN"))->AsInteger(), PrintModeDialog);
}
