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

// The list of the picker's month (never a period another page set: a notice's closing
// period), with the months before and after it that its chain needs built on the clerk's word.
void TSihFrm::BitBtn2Click()
{
    // A month picked and not left yet is the list's month.
    DateTimePicker5Exit();
    TTable &list = *TKaikake;
    list.DisableControls();
    struct Enable {
        TTable &t;
        ~Enable() { t.EnableControls(); }
    } enable{list};
    const TTable &c = *DatSih->TSHL;
    const QString codeFrom = c.FieldByName(QStringLiteral("TCDF"))->AsString();
    const QString codeTo = c.FieldByName(QStringLiteral("TCDT"))->AsString();
    const QDate shown = DateTimePicker5->AsQDate();
    const QDate from(shown.year(), shown.month(), 1);
    const QDate to = from.addMonths(1).addDays(-1);
    // Without a range the list is empty and writes no history.
    if (codeTo.isEmpty() || !shown.isValid()) {
        list.Close();
        Kaikake(codeFrom, codeTo, {}, {});
    } else {
        closing::ListSteps steps;
        steps.requestOf = [&](const QDate &f, const QDate &t) { return payablesRequest(codeFrom, codeTo, f, t); };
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
            payablesList_.clear();
            list.Close();
            std::vector<closing::ReceivablesRow> rows = payablesRows(codeFrom, codeTo, f, t);
            const bool written = KkkHakkou(codeFrom, codeTo, f, t, rows);
            fillPayables(rows);
            return written;
        };
        steps.show = [&](const QDate &f, const QDate &t) { Kaikake(codeFrom, codeTo, f, t); };
        if (!closing::buildListMonth(closing::payablesSide(OutsourcersChosen()), from, to, c.SessionName(),
                                     {QStringLiteral("買掛一覧"), QStringLiteral("出金"), QStringLiteral("支払先")}, steps)) {
            // A list of another month or kind is not left on the page.
            if (!payablesList_.boundTo(PayablesInputs()))
                DBGrid4->SetDataSource(nullptr);
            return;
        }
    }
    // The condition row holds the list's month, as picking it makes it (the print's heading).
    if (conditionDate(c, "SDTF") != from || conditionDate(c, "SDTT") != to || conditionDate(c, "DTE") != to)
        applyPayablesMonth();
    payablesList_.bind(PayablesInputs());
    DBGrid4->SetDataSource(SKaikake);
    GridSet();
    list.First();
    if (DBGrid4->CanFocus())
        DBGrid4->SetFocus();
}

closing::ReceivablesRequest TSihFrm::payablesRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                                    const QDate &to) const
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
    r.currentNumber = c.FieldByName(QStringLiteral("SNO"))->AsFloat();
    r.byClosingPeriod = payablesSetting("買掛出金集計", QStringLiteral("月末")) == QStringLiteral("締日");
    r.yearChange = payablesSetting("買掛年度替り", QStringLiteral("0")).toInt() == 1;
    r.listAll = payablesSetting("SKRead", QStringLiteral("0")).toInt();
    r.taxRate = closing::receivablesTaxRate(company.FieldByName(QStringLiteral("SZ1"))->AsFloat(),
                                            company.FieldByName(QStringLiteral("SZ2"))->AsFloat(),
                                            conditionDate(company, "SZF"), to);
    return r;
}

std::vector<closing::ReceivablesRow> TSihFrm::payablesRows(const QString &codeFrom, const QString &codeTo,
                                                          const QDate &from, const QDate &to) const
{
    // Without a period or a range the list is empty and writes no history.
    if (!from.isValid() || !to.isValid() || codeTo.isEmpty())
        return {};
    return closing::buildReceivables(closing::payablesSide(OutsourcersChosen()),
                                     payablesRequest(codeFrom, codeTo, from, to), DatSih->TSHL->SessionName());
}

void TSihFrm::Kaikake(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    fillPayables(payablesRows(codeFrom, codeTo, from, to));
}

void TSihFrm::fillPayables(const std::vector<closing::ReceivablesRow> &rows)
{
    TKaikake->SetSessionName(DatSih->TSHL->SessionName());
    closing::fillReceivablesList(*TKaikake, closing::payablesSide(OutsourcersChosen()), rows);
}

// One history row per list row, each payee's write all or nothing, with its number (into the
// row), in one commit; a payee that fails is left as it was, the payees before it are kept and
// the build ends with the engine's message (false).
bool TSihFrm::KkkHakkou(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                        std::vector<closing::ReceivablesRow> &rows)
{
    try {
        closing::writeReceivablesMonth(closing::payablesSide(OutsourcersChosen()), {codeFrom, codeTo, from, to}, rows,
                                       *DatSih->TKKK, *DatSih->TSHL);
        return true;
    } catch (const std::exception &e) {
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
