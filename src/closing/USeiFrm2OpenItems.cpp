// Page 1's open items: the load of the open lines and the customer list into the
// workstation's work tables, the choice of a customer, the running balances with the
// unallocated receipt and the customer balance, the footer, and the close toggle of a line.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/UDatAte.h"
#include "core/data/WorkTables.h"
#include "core/util/DatasetText.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

using namespace zev::closing::sei2;

namespace {

// The wait panel shown and painted at once while the work runs.
class Sei2WaitPanel {
public:
    explicit Sei2WaitPanel(TPanel *panel) : panel_(panel)
    {
        panel_->SetVisible(true);
        panel_->raise();
        panel_->repaint();
        ProcessMessages();
    }
    ~Sei2WaitPanel() { panel_->SetVisible(false); }

private:
    TPanel *panel_;
};

} // namespace

void TSeiFrm2::setSql(std::initializer_list<const char *> lines)
{
    Query1->Close();
    Query1->SetSessionName(session_);
    Query1->SQL().Clear();
    for (const char *line : lines)
        Query1->SQL().Add(QString::fromUtf8(line));
}

void TSeiFrm2::copyQueryInto(TTable *target)
{
    Query1->Close();
    copyIntoWorkTable(*Query1, *target);
}

bool TSeiFrm2::copyQueryIntoUnlessEmpty(TTable *target)
{
    Query1->Close();
    if (!target->Active())
        target->Open();
    db::TTransaction tx({target});
    emptyWorkTable(*target);
    if (appendIntoWorkTable(*Query1, *target) == 0) {
        tx.Rollback();
        target->Close();
        return false;
    }
    tx.Commit();
    target->Refresh();
    return true;
}

void TSeiFrm2::showFooterValue(TLabel *label, double value)
{
    label->SetCaption(footerText(value));
}

void TSeiFrm2::BNkSkRead()
{
    SpeedButton5->SetDown(true);
    SpeedButtonColor();
    Sei2WaitPanel wait(Panel6);
    TNkSk->DisableControls();
    TNkSk->Close();
    TSTK->Close();
    TUDM->Close();
    try {
        NkSkRead();
    } catch (...) {
        TNkSk->EnableControls();
        throw;
    }
    DBGrid1->SetDataSource(SNkSk);
    GridSet();
    if (TNkSk->Active())
        TNkSk->First();
    TNkSk->EnableControls();
    if (ActivePageNo() == 1)
        DBGrid2->SetFocus();
}

void TSeiFrm2::NkSkRead()
{
    const QString from = condition("TCDF").toString();
    const QString to = condition("TCDT").toString();
    const TDateTime periodFrom = TSSL->FieldByName(QStringLiteral("SDTF"))->AsDateTime();
    const TDateTime periodTo = TSSL->FieldByName(QStringLiteral("SDTT"))->AsDateTime();
    setSql({"SELECT", "D.STCD,D.KSZ,D1.*, D2.*", "FROM", "\"q71tokdt.DB\" D,", "\"q72udhdt.DB\" D1,",
            "\"q72udmdt.DB\" D2", "WHERE", "(D.TCD   = D1.TCD )", "AND (D1.DID  = D2.DID )", "AND (D1.DP4  <> 0     )",
            "AND (D.STCD >=:CTCDF  )", "AND (D.STCD <=:CTCDT  )", "ORDER BY", "D1.DTE,D2.MID"});
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(from);
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(to);
    // The copy itself tells whether any line was found: none leaves the previous rows.
    if (!copyQueryIntoUnlessEmpty(TNkSk)) {
        Beep();
        ShowInformation(QStringLiteral("該当データがありません！"));
        return;
    }
    TNkSk->OnFilterRecord = nullptr;
    TNkSk->SetFilter(workstationClause(TNkSk));
    TNkSk->SetFiltered(true);

    // Settled lines stay only when dated within the period; open ones whatever their date.
    {
        db::TQuery drop;
        drop.SetDatabaseName(QStringLiteral("ZEV"));
        drop.SetSessionName(session_);
        drop.SQL().SetText(QStringLiteral("DELETE FROM \"Sei2tmp1.DB\" WHERE (WKS = :W) AND ((ZDK = 0) OR (ZDK IS NULL))"
                                          " AND ((DTE < :F) OR (DTE > :T) OR (DTE IS NULL))"));
        drop.ParamByName(QStringLiteral("W"))->SetAsString(workstationOf(session_));
        drop.ParamByName(QStringLiteral("F"))->SetAsDate(periodFrom);
        drop.ParamByName(QStringLiteral("T"))->SetAsDate(periodTo);
        drop.ExecSQL();
        TNkSk->Refresh();
    }

    // One row per customer record whose billing code the workstation's lines hold.
    setSql({"SELECT", "D.STCD,D.NAM,D.KSZ", "FROM", "\"q71tokdt.DB\" D,", "\"Sei2tmp1.DB\" D1", "WHERE",
            "(D.STCD  =D1.STCD)", "AND (D1.WKS = :CWKS )", "AND (D.STCD >=:CTCDF )", "AND (D.STCD <=:CTCDT )",
            "GROUP BY", "D.STCD,D.NAM,D.KSZ", "ORDER BY", "D.STCD"});
    Query1->ParamByName(QStringLiteral("CWKS"))->SetAsString(workstationOf(session_));
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(from);
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(to);
    copyQueryInto(TSTK);
    TSTK->First();
    setLinesFilter(str(TSTK, "STCD"));
    SHZanCalc();
    GokSumCalc();
    Query1->Close();
    if (!TNkSk->Active())
        TNkSk->Open();
}

void TSeiFrm2::setLinesFilter(const QString &billingCode)
{
    // The exact code: a code holding "'" or ending in "*" shows its own lines and no others
    // ("=" reads a closing "*" as a prefix, so such a code is the range from it to itself).
    // The condition runs in the engine on the code's index, so the cursor never reads the
    // other customers' lines.
    const QString quoted = util::filterQuoted(billingCode);
    QString code;
    if (billingCode.isEmpty())
        code = QStringLiteral("(STCD=Null)");
    else if (billingCode.endsWith(u'*'))
        code = QStringLiteral("(STCD>=%1) and (STCD<=%1)").arg(quoted);
    else
        code = QStringLiteral("(STCD=%1)").arg(quoted);
    TNkSk->OnFilterRecord = nullptr;
    TNkSk->SetFilter(workstationClause(TNkSk) + QStringLiteral(" and ") + code);
    TNkSk->SetFiltered(true);
    TNkSk->Refresh();
    TNkSk->First();
}

QString TSeiFrm2::shownBillingCode()
{
    if (TSTK->Active())
        return str(TSTK, "STCD");
    return TNkSk->Active() ? str(TNkSk, "STCD") : QString();
}

void TSeiFrm2::TokFilter()
{
    // Until a load (or a show on page 1) opens the customer list, nothing is shown.
    if (!TSTK->Active() && !TNkSk->Active())
        return;
    if (!TNkSk->Active())
        TNkSk->Open();
    const QString code = shownBillingCode();
    SpeedButton5->SetDown(true);
    SpeedButtonColor();
    setLinesFilter(code);
}

void TSeiFrm2::DBGrid2CellClick()
{
    TokFilter();
    SHZanCalc();
    GokSumCalc();
}

void TSeiFrm2::SHZanCalc()
{
    if (!TNkSk->Active() || !TSTK->Active())
        return;
    TNkSk->DisableControls();
    long double balance = 0, allocated = 0, confirmed = 0;
    bool anyOpen = false;
    {
        db::TTransaction tx({TNkSk});
        for (TNkSk->First(); !TNkSk->Eof(); TNkSk->Next()) {
            TNkSk->Edit();
            if (closedLine(TNkSk)) {
                TNkSk->FieldByName(QStringLiteral("SZK"))->SetAsFloat(0);
                TNkSk->FieldByName(QStringLiteral("NKK"))->SetAsFloat(0);
            } else {
                const double open = num(TNkSk, "ZDK");
                // An allocation never exceeds a positive open balance.
                if (num(TNkSk, "NKK") > open && open > 0)
                    TNkSk->FieldByName(QStringLiteral("NKK"))->SetAsFloat(open);
                const double allocation = num(TNkSk, "NKK");
                allocated += allocation;
                balance += open - allocation;
                confirmed += open;
                TNkSk->FieldByName(QStringLiteral("SZK"))->SetAsFloat(double(balance));
                anyOpen = true;
            }
            TNkSk->Post();
        }
        tx.Commit();
    }
    if (anyOpen)
        setConditions({{"NKZ", double(num(TSSL, "NKG") - allocated)}});
    TNkSk->Last();
    TNkSk->EnableControls();
    // The customer's stored balance follows the confirmed figures only: what the open lines
    // owe, never the allocations typed and not yet confirmed, nor balances being corrected.
    if (TNkSk->IsEmpty() || CheckBox2->Checked())
        return;
    const QString code = str(TNkSk, "STCD");
    if (!TTOK->Active())
        TTOK->Open();
    if (TTOK->Locate(QStringLiteral("STCD"), code) && num(TTOK, "KSZ") != double(confirmed)) {
        TTOK->Edit();
        TTOK->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(double(confirmed));
        TTOK->Post();
        showListedBalance(code, double(confirmed));
    }
}

void TSeiFrm2::GokSumCalc()
{
    if (!TNkSk->Active() || !TSTK->Active())
        return;
    // The footer adds up as the balance does: what the open lines owe in all (received and
    // still open, so with the tax their balances carry), less what they received, less this
    // receipt, is the balance. A closed line owes nothing more and stays out.
    long double sales = 0, allocations = 0, received = 0;
    TNkSk->DisableControls();
    for (TNkSk->First(); !TNkSk->Eof(); TNkSk->Next()) {
        if (closedLine(TNkSk))
            continue;
        sales += num(TNkSk, "NKG") + num(TNkSk, "ZDK");
        allocations += num(TNkSk, "NKK");
        received += num(TNkSk, "NKG");
    }
    // The last open line: from the last backwards over closed lines, at most to the first.
    TNkSk->Last();
    while (closedLine(TNkSk) && TNkSk->RecNo() > 1)
        TNkSk->Prior();
    TNkSk->EnableControls();
    const double remaining = TNkSk->IsEmpty() ? 0.0 : num(TNkSk, "SZK");
    showFooterValue(Label9, remaining);
    setConditions({{"KING", double(sales)}, {"NKKG", double(allocations)}, {"NKGG", double(received)},
                   {"SZKG", remaining}});
    showFooterValue(Label6, double(sales));
    showFooterValue(Label7, double(allocations));
    showFooterValue(Label8, double(received));
}

void TSeiFrm2::NknCalc()
{
    TDBGrid *grid = USeiFrm2::CurGrid;
    if (!grid || grid != DBGrid1 || grid->SelectedFieldName().compare(QStringLiteral("NKK"), Qt::CaseInsensitive) != 0)
        return;
    if (!TNkSk->Active())
        return;
    TNkSk->CheckBrowseMode();
    const db::TBookmark line = TNkSk->GetBookmark();
    TNkSk->DisableControls();
    SHZanCalc();
    GokSumCalc();
    TNkSk->EnableControls();
    if (TNkSk->BookmarkValid(line))
        TNkSk->GotoBookmark(line);
}

void TSeiFrm2::DBGrid1DblClick()
{
    if (!TNkSk->Active() || TNkSk->IsEmpty())
        return;
    const auto toggled = [](db::TDataSet *t) {
        return t->FieldByName(QStringLiteral("CCL"))->AsString().isEmpty() ? QStringLiteral("*") : QString();
    };
    TNkSk->Edit();
    TNkSk->FieldByName(QStringLiteral("CCL"))->SetAsString(toggled(TNkSk));
    TNkSk->Post();
    const double id = num(TNkSk, "MID");
    if (!TUDM->Active())
        TUDM->Open();
    if (TUDM->Locate(QStringLiteral("MID"), id)) {
        TUDM->Edit();
        TUDM->FieldByName(QStringLiteral("CCL"))->SetAsString(toggled(TUDM));
        TUDM->Post();
    }
    TUDM->Close();
}
