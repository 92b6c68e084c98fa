// The accounts-payable page "買掛一覧": the month of the list, the list of the page's payee kind
// built on the receivables engine with the payables side into this workstation's rows of
// "q73tmp14.DB", its history written one payee per transaction, and the list print.
#include "closing/USihFrm.h"

#include "closing/FieldDates.h"
#include "closing/Receivables.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"

#include <exception>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

QDate conditionDate(const TTable &c, const char *field) { return closing::fieldDate(c.FieldByName(QLatin1String(field))); }

QString payablesSetting(const char *key, const QString &def)
{
    return ini::IniFile(QStringLiteral("Q7SihFrm.ini")).ReadString(USihFrm::FormSection, QString::fromUtf8(key), def);
}

} // namespace

void TSihFrm::bindPayablesEvents()
{
    DateTimePicker5->OnCloseUp = [this](QObject *) { DateTimePicker5Exit(); };
    DateTimePicker5->OnExit = [this](QObject *) { DateTimePicker5Exit(); };
    BitBtn2->OnClick = [this](QObject *) { BitBtn2Click(); };
    SpeedButton24->OnClick = [this](QObject *) { SpeedButton24Click(); };
}

// A month the clerk picked; a look at the page writes nothing.
void TSihFrm::DateTimePicker5Exit()
{
    if (shownDates_.changed(DateTimePicker5))
        applyPayablesMonth();
}

void TSihFrm::applyPayablesMonth()
{
    TTable &c = *DatSih->TSHL;
    if (!c.Active() || c.IsEmpty())
        return;
    const QDate picked = DateTimePicker5->AsQDate();
    const QDate first(picked.year(), picked.month(), 1);
    const QDate last(picked.year(), picked.month(), picked.daysInMonth());
    c.Edit();
    closing::setFieldDate(c.FieldByName(QStringLiteral("SDTF")), first);
    closing::setFieldDate(c.FieldByName(QStringLiteral("SDTT")), last);
    closing::setFieldDate(c.FieldByName(QStringLiteral("DTE")), last);
    shownDates_.show(DateTimePicker5, first);
    c.Post();
}

void TSihFrm::dispPayables()
{
    const QDate from = conditionDate(*DatSih->TSHL, "SDTF");
    if (from.isValid())
        shownDates_.show(DateTimePicker5, QDate(from.year(), from.month(), 1));
    CheckBox6->SetVisible(payablesSetting("買掛年度替り", QStringLiteral("0")).toInt() == 1);
}

void TSihFrm::BitBtn2Click()
{
    TTable &list = *TKaikake;
    list.DisableControls();
    struct Enable {
        TTable &t;
        ~Enable() { t.EnableControls(); }
    } enable{list};
    list.Close();
    // The list is built for the month the page shows (the month the period starts in): a
    // period set on another page (a notice's closing period) becomes that month first, as
    // picking the month makes it.
    const TTable &c = *DatSih->TSHL;
    dispPayables();
    const QDate shown = DateTimePicker5->AsQDate();
    const QDate first(shown.year(), shown.month(), 1);
    // A month's list never carries the balance of a month that changed after its list.
    if (!previousListSettled(c.FieldByName(QStringLiteral("TCDF"))->AsString(),
                             c.FieldByName(QStringLiteral("TCDT"))->AsString(), first, first.addMonths(1).addDays(-1)))
        return;
    if (conditionDate(c, "SDTF") != first || conditionDate(c, "SDTT") != first.addMonths(1).addDays(-1))
        applyPayablesMonth();
    Kaikake(c.FieldByName(QStringLiteral("TCDF"))->AsString(), c.FieldByName(QStringLiteral("TCDT"))->AsString(),
            conditionDate(c, "SDTF"), conditionDate(c, "SDTT"));
    KkkHakkou();
    payablesList_.bind(PayablesInputs());
    DBGrid4->SetDataSource(SKaikake);
    GridSet();
    list.First();
    if (DBGrid4->CanFocus())
        DBGrid4->SetFocus();
}

closing::ReceivablesRequest TSihFrm::payablesRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                                    const QDate &to, const QDate &listDate) const
{
    TTable &c = *DatSih->TSHL;
    TTable &company = *DatSih->TJSA;
    if (!company.Active())
        company.Open();
    company.First();
    closing::ReceivablesRequest r;
    r.codeFrom = codeFrom;
    r.codeTo = codeTo;
    r.from = from;
    r.to = to;
    r.listDate = listDate;
    r.currentNumber = c.FieldByName(QStringLiteral("SNO"))->AsFloat();
    r.byClosingPeriod = payablesSetting("買掛出金集計", QStringLiteral("月末")) == QStringLiteral("締日");
    r.yearChange = payablesSetting("買掛年度替り", QStringLiteral("0")).toInt() == 1;
    r.listAll = payablesSetting("SKRead", QStringLiteral("0")).toInt();
    r.taxRate = closing::receivablesTaxRate(company.FieldByName(QStringLiteral("SZ1"))->AsFloat(),
                                            company.FieldByName(QStringLiteral("SZ2"))->AsFloat(),
                                            conditionDate(company, "SZF"), to);
    return r;
}

void TSihFrm::Kaikake(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    buildPayables(codeFrom, codeTo, from, to, conditionDate(*DatSih->TSHL, "DTE"));
}

void TSihFrm::buildPayables(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                            const QDate &listDate)
{
    const closing::ReceivablesSide side = closing::payablesSide(OutsourcersChosen());
    TTable &c = *DatSih->TSHL;
    std::vector<closing::ReceivablesRow> rows;
    // Without a period or a range the list is empty and writes no history.
    if (from.isValid() && to.isValid() && !codeTo.isEmpty())
        rows = closing::buildReceivables(side, payablesRequest(codeFrom, codeTo, from, to, listDate), c.SessionName());
    TKaikake->SetSessionName(c.SessionName());
    closing::fillReceivablesList(*TKaikake, side, rows);
}

// The list before the month `from`..`to`, when it was built and its month changed since or when
// it is missing, is built first on the clerk's word (and so on back); false when the clerk would not.
bool TSihFrm::previousListSettled(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    if (!from.isValid() || codeTo.isEmpty())
        return true;
    closing::ListSteps steps;
    steps.requestOf = [&](const QDate &f, const QDate &t) { return payablesRequest(codeFrom, codeTo, f, t, t); };
    steps.periodBefore = [](const QDate &f) {
        const QDate last = f.addDays(-1);
        return std::pair{QDate(last.year(), last.month(), 1), last};
    };
    steps.ask = [](const QString &question) {
        Beep();
        return AskYesNo(question) == mrYes;
    };
    steps.tell = [](const QString &message) { ShowMessage(message); };
    steps.build = [&](const QDate &f, const QDate &t) {
        buildPayables(codeFrom, codeTo, f, t, t);
        KkkHakkou();
    };
    return closing::previousListSettled(closing::payablesSide(OutsourcersChosen()), from, to,
                                        DatSih->TSHL->SessionName(), QStringLiteral("買掛一覧"), QStringLiteral("出金"),
                                        steps);
}

void TSihFrm::KkkHakkou()
{
    TTable &list = *TKaikake;
    const bool firstList = closing::receivablesHistoryEmpty(closing::payablesSide(true), list.SessionName());
    // One commit for the run: each payee's write is a part undone alone when it fails. The list
    // is walked row by row (filtering it to each payee re-read the whole list per payee); a
    // failing payee's row stays the current one.
    const closing::ReceivablesListRows rows(list);
    closing::writeReceivablesRun(*DatSih->TKKK, *DatSih->TSHL, [&] {
        for (list.First(); !list.Eof(); list.Next())
            if (!KkkHakkou2(rows, firstList))
                break;
    });
}

bool TSihFrm::KkkHakkou2(const closing::ReceivablesListRows &rows, bool firstList)
{
    TTable &list = *TKaikake;
    try {
        const double n = closing::writeReceivablesRow(closing::payablesSide(OutsourcersChosen()),
                                                      rows.current(), *DatSih->TKKK, *DatSih->TSHL, firstList);
        if (n != list.FieldByName(QStringLiteral("SNO"))->AsFloat()) {
            list.Edit();
            list.FieldByName(QStringLiteral("SNO"))->SetAsFloat(n);
            list.Post();
        }
        return true;
    } catch (const std::exception &e) {
        // The payee's history stays as it was: its transaction was rolled back.
        DatSih->TKKK->Refresh();
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

closing::BoundRun::Inputs TSihFrm::PayablesInputs() const
{
    return closing::fieldInputs(*DatSih->TSHL, {"TCDF", "TCDT", "SDTF", "SDTT", "DTE"}) << SpeedButton30->Down();
}

// The list prints as it was built, never under another period, range or kind.
void TSihFrm::SpeedButton24Click()
{
    if (!payablesList_.boundTo(PayablesInputs())) {
        askForNewRun(payablesList_);
        return;
    }
    openWorkTable(*TKaikake);
    printLayout(companyNumber("Yobi4FN"), PrintModeDialog);
}
