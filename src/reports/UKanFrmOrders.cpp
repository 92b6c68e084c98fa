// The order list page: the kind buttons, the load, the summary and line views and both prints
// with the continuous run customer by customer.
#include "reports/UKanFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatKan.h"
#include "core/util/DatasetText.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "print/UPrtDlg.h"
#include "reports/ListTable.h"
#include "reports/OrderList.h"
#include "reports/OtherLoadWait.h"

#include <QLineEdit>

using namespace zev;
using db::TTable;

namespace {

// Stores the kind and shows it on the buttons. An unchanged kind returns early, without a post or
// a redisplay.
void setKind(TKanFrm &f, int kind)
{
    TTable *h = UKanFrm::HTable;
    if (!h || !h->Active() || h->FieldByName(QStringLiteral("JDP"))->AsInteger() == kind)
        return;
    if (h->State() != db::dsEdit && h->State() != db::dsInsert)
        h->Edit();
    h->FieldByName(QStringLiteral("JDP"))->SetAsInteger(kind);
    h->Post();
    // Leaves the record in edit state again after the post, so further conditions can be changed
    // directly.
    h->Edit();
    f.ONJDPDisp();
}

// No value means the condition is switched off. With the flag at 1 both ends are passed as they
// stand, even when they are empty.
std::optional<reports::CodeRange> rangeWhen(const TTable *h, const char *flag, const char *prefix)
{
    if (h->FieldByName(QString::fromLatin1(flag))->AsInteger() != 1)
        return std::nullopt;
    return reports::CodeRange{h->FieldByName(QString::fromLatin1(prefix) + QLatin1Char('F'))->AsString(),
                              h->FieldByName(QString::fromLatin1(prefix) + QLatin1Char('T'))->AsString()};
}

// Works like rangeWhen for dates; the time of day is dropped, so the bounds are whole days.
std::optional<std::pair<QDate, QDate>> datesWhen(const TTable *h, const char *flag, const char *prefix)
{
    if (h->FieldByName(QString::fromLatin1(flag))->AsInteger() != 1)
        return std::nullopt;
    const auto date = [&](char end) {
        return dateTimeToDate(h->FieldByName(QString::fromLatin1(prefix) + QLatin1Char(end))->AsDateTime());
    };
    return std::make_pair(date('F'), date('T'));
}

} // namespace


void TKanFrm::ON1JDP() { setKind(*this, 0); }
void TKanFrm::ON2JDP() { setKind(*this, 1); }
void TKanFrm::ON3JDP() { setKind(*this, 2); }

void TKanFrm::ONJDPDisp()
{
    const int kind = conditionInt("JDP");
    // A kind outside 0 to 2 would index past the three buttons, so the display then stays as it
    // was.
    if (kind < 0 || kind > 2)
        return;
    ui::TSpeedButton *buttons[3] = {SpeedButton2, SpeedButton3, SpeedButton4};
    buttons[kind]->SetDown(true);
    for (int i = 0; i < 3; ++i)
        buttons[i]->SetFontColor(i == kind ? ui::clBlue : ui::clBlack);
}

// Turns the condition record into OrderConditions and builds the line table and the summary table
// in one go. Each flag field ends in S, with the range beside it in the fields ending in F and T.
void TKanFrm::JGoukei()
{
    TTable *h = UKanFrm::HTable;
    reports::OrderConditions c;
    c.kind = h->FieldByName(QStringLiteral("JDP"))->AsInteger();
    c.order = h->FieldByName(QStringLiteral("SRT"))->AsInteger();
    c.orderNo = rangeWhen(h, "JNOS", "JNO");
    c.customer = rangeWhen(h, "TCDS", "TCD");
    c.orderee = rangeWhen(h, "GCDS", "GCD");
    c.product = rangeWhen(h, "HCDS", "HCD");
    c.orderDate = datesWhen(h, "DTES", "DTE");
    c.dueDate = datesWhen(h, "JNDS", "JND");
    c.doneDate = datesWhen(h, "KNDS", "KND");
    // BitBtn4Click has already checked that SMET is a whole number when this flag is set.
    if (h->FieldByName(QStringLiteral("SMES"))->AsInteger() == 1)
        c.closingDay = h->FieldByName(QStringLiteral("SMET"))->AsInteger();
    // False without the main window; otherwise one of the two type numbers being 0 is enough.
    const bool standard = MenFrm && (MenFrm->TypeNo1 == 0 || MenFrm->TypeNo2 == 0);
    reports::loadWaitingForOthers([&] { reports::buildOrderList(TJMeisai, TJGoukei, c, standard); });
}

void TKanFrm::BitBtn4Click()
{
    TTable *h = UKanFrm::HTable;
    // The closing day goes into the statement as a whole number.
    if (h->FieldByName(QStringLiteral("SMES"))->AsInteger() == 1) {
        // Surrounding blanks are accepted, so " 20 " passes, while an empty text or "20.5" gives
        // the warning. The check comes before any state is changed, so the earlier list stays
        // usable.
        bool whole = false;
        h->FieldByName(QStringLiteral("SMET"))->AsString().trimmed().toInt(&whole);
        if (!whole) {
            ui::ShowWarning(QStringLiteral("締日は数字で入力して下さい！"));
            return;
        }
    }
    UKanFrm::DataLoaded = 1;
    // Set before GridSet and FooterCalc, because the footer sums the summary table only in mode 0.
    UKanFrm::MeisaiMode = 0;
    storePickerDates();
    TJGoukei->DisableControls();
    // Enables the controls again on every way out, including an exception during the load. As it
    // lives to the end of the method, the footer is also calculated while the controls are
    // disabled.
    struct Resume {
        TTable *t;
        ~Resume() { t->EnableControls(); }
    } resume{TJGoukei};
    JGoukei();
    DBGrid1->SetDataSource(SJGoukei);
    DBGrid2->SetDataSource(SJGoukei);
    GridSet();
    TJGoukei->First();
    // An empty code in the first summary row means that nothing was loaded. The flag is then taken
    // back, and bindRun is told so.
    if (TJGoukei->FieldByName(QStringLiteral("TCD"))->AsString().isEmpty())
        UKanFrm::DataLoaded = 0;
    DBGrid1->SetFocus();
    FooterCalc();
    bindRun(UKanFrm::DataLoaded == 1);
}

// Goes back to the summary already loaded, without building it again. The line table gets its list
// filter without a customer or product condition.
void TKanFrm::SpeedButton8Click()
{
    if (!runUsable())
        return;
    UKanFrm::MeisaiMode = 0;
    reports::setListFilter(TJMeisai);
    DBGrid1->SetDataSource(SJGoukei);
    GridSet();
    TJGoukei->First();
    DBGrid1->SetFocus();
    FooterCalc();
}

void TKanFrm::SpeedButton9Click()
{
    if (!runUsable())
        return;
    UKanFrm::MeisaiMode = 1;
    const QString code = TJGoukei->FieldByName(QStringLiteral("TCD"))->AsString();
    if (!TJMeisai->Active())
        TJMeisai->Open();
    // The customer condition takes precedence when both flags are set. With neither, the lines are
    // shown without a condition of their own.
    if (conditionFlag("TCDS")) {
        reports::setListFilter(TJMeisai, QStringLiteral("TCD=") + util::filterQuoted(code));
    } else if (conditionFlag("HCDS")) {
        // The summary row names the product: its lines show their customers instead.
        reports::customersIntoProductColumns(TJMeisai);
        // In a list by product the summary keeps the product code in TCD, so that value is
        // compared with THC in the lines.
        reports::setListFilter(TJMeisai, QStringLiteral("THC=") + util::filterQuoted(code));
    } else {
        reports::setListFilter(TJMeisai);
    }
    DBGrid1->SetDataSource(SJMeisai);
    GridSet();
    TJMeisai->First();
    DBGrid1->SetFocus();
    FooterCalc();
}

// The qualification is needed: without it the member would call itself without end.
int TKanFrm::printLayout(int layoutNo, int mode) { return zev::printLayout(layoutNo, mode); }

void TKanFrm::SpeedButton10Click()
{
    // Prints from the summary view only; SpeedButton11Click serves the line view.
    if (UKanFrm::MeisaiMode != 0 || !runUsable())
        return;
    printLayout(companyLayoutNo("KanJtyFN"), PrintModeDialog);
}

void TKanFrm::SpeedButton11Click()
{
    if (UKanFrm::MeisaiMode != 1 || !runUsable())
        return;
    const int kind = conditionInt("JDP");
    // Kinds 0, 1 and 2 use the company's number plus 1, 2 and 3; any other kind uses the number
    // itself.
    int layout = companyLayoutNo("KanJtyFN") + (kind >= 0 && kind <= 2 ? kind + 1 : 0);
    TJMeisai->DisableControls();
    TJGoukei->DisableControls();
    // Covers the single print, the cancelled run and the full run alike, since all of them leave
    // through this scope.
    struct Resume {
        TTable *a, *b;
        ~Resume()
        {
            a->EnableControls();
            b->EnableControls();
        }
    } resume{TJMeisai, TJGoukei};
    if (MenFrm)
        MenFrm->PrintResult = 0;
    const bool perCustomer = conditionFlag("TCDS");
    if (!perCustomer)
        layout += IniGT1->ReadInteger(UKanFrm::FormSection, QStringLiteral("受注一覧発注先FNO"), 0);
    // The continuous run needs the MRA flag, the grid on the order lines and the customer
    // condition; if one is missing, a single document is printed.
    if (!(conditionFlag("MRA") && DBGrid1->DataSource() == SJMeisai && perCustomer)) {
        printLayout(layout, PrintModeDialog);
        return;
    }
    // One document per customer: the first through the dialog (pages 1 to 9999), the others
    // with its choices; a cancelled document ends the run.
    UKanFrm::PrintCount = 1;
    // The summary table drives the run, one row per customer. PrintCount starts at 1 and rises
    // after each document that was not cancelled, so only the first one opens the dialog.
    for (TJGoukei->First(); !TJGoukei->Eof(); TJGoukei->Next(), ++UKanFrm::PrintCount) {
        const QString code = TJGoukei->FieldByName(QStringLiteral("TCD"))->AsString();
        // The filter has to be set before the print, as it is what limits the lines to this
        // customer.
        reports::setListFilter(TJMeisai, QStringLiteral("TCD=") + util::filterQuoted(code));
        TJMeisai->First();
        int mode = PrintModeSilent;
        if (UKanFrm::PrintCount == 1) {
            if (PrtDlg) {
                PrtDlg->EditHex1->setText(QStringLiteral("1"));
                PrtDlg->EditHex2->setText(QStringLiteral("9999"));
            }
            mode = PrintModeDialog;
        }
        if (printLayout(layout, mode) == PrintResultCancelled)
            break;
    }
}
