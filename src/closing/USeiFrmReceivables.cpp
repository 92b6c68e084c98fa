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

// The month of the list: the calendar month, or under "20日" the 21st to the 20th.
void TSeiFrm::applyReceivablesMonth()
{
    TTable *h = DatSei->TSSL;
    if (!h->Active() || h->IsEmpty())
        return;
    h->Edit();
    const auto [from, to] = closing::receivablesPeriod(DateTimePicker5->AsQDate(),
                                                       settingText(QStringLiteral("売掛入金集計"), QStringLiteral("月末")),
                                                       CheckBox6->Checked());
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

void TSeiFrm::BitBtn2Click()
{
    TTable *h = DatSei->TSSL;
    const QString codeFrom = h->FieldByName(QStringLiteral("TCDF"))->AsString();
    const QString codeTo = h->FieldByName(QStringLiteral("TCDT"))->AsString();
    // A month's list never carries the balance of a month that changed after its list.
    if (!previousListSettled(codeFrom, codeTo, conditionDate(h, "SDTF"), conditionDate(h, "SDTT")))
        return;
    TUrikake->DisableControls();
    struct Enable {
        TTable *t;
        ~Enable() { t->EnableControls(); }
    } enable{TUrikake};
    Table1->Close();
    TUrikake->Close();
    const closing::BoundRun::Inputs inputs = receivablesInputs();
    receivablesList_.clear();
    const QDate from = conditionDate(h, "SDTF"), to = conditionDate(h, "SDTT");
    Urikake(codeFrom, codeTo, from, to);
    UkkHakkou(from, to);
    receivablesList_.bind(inputs);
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

void TSeiFrm::Urikake(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    Label82->SetCaption(from.toString(QStringLiteral("yyyy/MM/dd")));
    Label100->SetCaption(to.toString(QStringLiteral("yyyy/MM/dd")));
    QStringList withoutHead;
    closing::fillReceivablesList(*TUrikake, closing::receivablesSide(),
                                 closing::buildReceivables(closing::receivablesSide(),
                                                           receivablesRequest(codeFrom, codeTo, from, to),
                                                           DatSei->TSSL->SessionName(), &withoutHead));
    warnCodesWithoutHead(withoutHead);
}

// The list before the month `from`..`to`, when it was built and its month changed since or when
// it is missing, is built first on the clerk's word (and so on back); false when the clerk would not.
bool TSeiFrm::previousListSettled(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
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
        Urikake(codeFrom, codeTo, f, t);
        UkkHakkou(f, t);
    };
    return closing::previousListSettled(closing::receivablesSide(), from, to, DatSei->TSSL->SessionName(),
                                        QStringLiteral("売掛一覧"), QStringLiteral("入金"), steps);
}

// One history row per list row, each all or nothing with its number. The history
// write is a run of its own: no earlier print's result outlives it, on any way out.
void TSeiFrm::UkkHakkou(const QDate &, const QDate &)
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
    const closing::ReceivablesSide side = closing::receivablesSide();
    TTable *history = DatSei->TUKK;
    TTable *h = DatSei->TSSL;
    const bool firstList = closing::receivablesHistoryEmpty(side, h->SessionName());
    // One commit for the run; a customer that fails is left as it was, the customers before it
    // are kept and its error ends the run.
    const closing::ReceivablesListRows rows(*TUrikake);
    closing::writeReceivablesRun(*history, *h, [&] {
        for (TUrikake->First(); !TUrikake->Eof(); TUrikake->Next()) {
            const double n = closing::writeReceivablesRow(side, rows.current(), *history, *h, firstList);
            if (n != TUrikake->FieldByName(QStringLiteral("SNO"))->AsFloat()) {
                TUrikake->Edit();
                TUrikake->FieldByName(QStringLiteral("SNO"))->SetAsFloat(n);
                TUrikake->Post();
            }
        }
    });
}

// The list prints under the period and range it was built for, never under others.
void TSeiFrm::SpeedButton20Click()
{
    if (!listUsable(receivablesList_, receivablesInputs()))
        return;
    printLayout(company()->FieldByName(QStringLiteral("Yobi3FN"))->AsInteger(), PrintModeDialog);
}
