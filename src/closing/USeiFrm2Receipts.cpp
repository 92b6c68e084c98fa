// Pages 3 "入金一覧" and 4 "入金記録": the lines a confirmed receipt reached, with subtotals
// per customer and per staff and date, and the receipt records with their range filter.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/UDatAte.h"
#include "core/util/DatasetText.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Events.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;
using namespace zev::closing::sei2;

namespace {

// The sums run in long double and are narrowed to double only here, when the text is made.
QString receiptMoney(long double v) { return moneyText(double(v)); }

// A running pair of ZNK and NKG sums. NichRead keeps three of them and starts one afresh with "=
// {}", which relies on the zero defaults.
struct ReceiptSums {
    long double znk = 0, nkg = 0;
    void add(long double z, long double n)
    {
        znk += z;
        nkg += n;
    }
    QString text() const { return QStringLiteral("[ 計:") + receiptMoney(znk) + QStringLiteral(" / ") + receiptMoney(nkg) + QStringLiteral(" ]"); }
};

// A subtotal row (only STCD and TNA) placed before the current row, or at the end.
void receiptSubtotalRow(TTable *t, bool before, const QString &code, const QString &caption)
{
    if (before)
        t->Insert();
    else
        t->Append();
    t->FieldByName(QStringLiteral("STCD"))->SetAsString(code);
    t->FieldByName(QStringLiteral("TNA"))->SetAsString(caption);
    t->Post();
    // After Post the cursor stands on the new row. One Next brings it back to the line it came
    // from, so the loop in NichRead neither takes the subtotal for a line nor skips one.
    if (before)
        t->Next(); // the row the subtotal was placed before
}

} // namespace

// Loads page 3: NichRead fills TNich and adds the subtotal rows, GokSumCalc3 then totals the
// table, and the grid is bound last. The wait panel is painted by hand because the load keeps the
// event loop from doing it.
void TSeiFrm2::BitBtn3Click()
{
    Panel17->SetVisible(true);
    Panel17->raise();
    Panel17->repaint();
    ProcessMessages();
    TNich->DisableControls();
    TUDM->Close();
    try {
        NichRead();
        GokSumCalc3();
    } catch (...) {
        // A failed load must not leave the grid frozen or the panel up, so both are undone before
        // the error goes on to the caller.
        TNich->EnableControls();
        Panel17->SetVisible(false);
        throw;
    }
    DBGrid4->SetDataSource(SNich);
    GridSet();
    TNich->First();
    TNich->EnableControls();
    DBGrid4->SetFocus();
    Panel17->SetVisible(false);
}

// Builds the query from the window's conditions, copies its result into TNich and walks the copy
// once to insert the subtotals. The walk compares a line only with the one before it, so it
// depends on the sort by NDT, JTC and STCD.
void TSeiFrm2::NichRead()
{
    const QString staffFrom = condition("JTCF").toString();
    QStringList lines{"SELECT", "D.STCD,D.NAM AS TNA,D.KSZ,D3.JTN,D1.*, D2.*", "FROM", "\"q71tokdt.DB\" D,",
                      "\"q72udhdt.DB\" D1,", "\"q72udmdt.DB\" D2,", "\"q71jtndt.DB\" D3", "WHERE", "(D.TCD   = D1.TCD )",
                      "AND (D1.DID  = D2.DID )", "AND (D1.JTC  = D3.JTC )", "AND (D2.ZNK <> 0      )",
                      "AND (D2.CCL IS NULL   )", "AND (D.STCD >=:CTCDF  )", "AND (D.STCD <=:CTCDT  )",
                      "AND (D2.NDT >=:CSKDF  )", "AND (D2.NDT <=:CSKDT  )"};
    if (!staffFrom.isEmpty())
        lines << "AND (D1.JTC >=:CJTCF  )" << "AND (D1.JTC <=:CJTCT  )";
    else
        lines << "AND ((D1.JTC  <=:CJTCT)" << "OR ( D1.JTC IS NULL       ))";
    lines << "ORDER BY" << "D2.NDT,D1.JTC,D.STCD";
    Query1->Close();
    Query1->SetSessionName(session_);
    Query1->SQL().Clear();
    for (const QString &l : lines)
        Query1->SQL().Add(l);
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(condition("TCDF").toString());
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(condition("TCDT").toString());
    Query1->ParamByName(QStringLiteral("CSKDF"))->SetAsDate(TSSL->FieldByName(QStringLiteral("SDTF"))->AsDateTime());
    Query1->ParamByName(QStringLiteral("CSKDT"))->SetAsDate(TSSL->FieldByName(QStringLiteral("SDTT"))->AsDateTime());
    // Bound only when the lower staff bound went into the text above; otherwise the statement has
    // no such parameter.
    if (!staffFrom.isEmpty())
        Query1->ParamByName(QStringLiteral("CJTCF"))->SetAsString(staffFrom);
    Query1->ParamByName(QStringLiteral("CJTCT"))->SetAsString(condition("JTCT").toString());
    copyQueryInto(TNich);

    // Subtotal rows: per customer when the billing code changes, per staff and receipt date
    // when either changes, the three closing rows at the end.
    db::TTransaction tx({TNich});
    ReceiptSums customer, group, total;
    QString customerCode, customerName, groupStaff, groupStaffName;
    TDateTime groupDate = 0;
    const auto takeCustomer = [&] {
        customerCode = str(TNich, "STCD");
        customerName = str(TNich, "TNA");
    };
    const auto takeGroup = [&] {
        groupStaff = str(TNich, "JTC");
        groupStaffName = str(TNich, "JTN");
        groupDate = TNich->FieldByName(QStringLiteral("NDT"))->AsDateTime();
    };
    TNich->First();
    if (!TNich->IsEmpty()) {
        takeCustomer();
        takeGroup();
        // A line is added before the cursor moves on, so at a change the sums cover only the lines
        // above. With ZNK 100 and 200 for customer A and 50 for B, all of one staff and date,
        // reaching B writes A's row with 300; the closing rows then show 50 for B, 350 for the
        // group and 350 in all.
        while (true) {
            const double z = num(TNich, "ZNK"), n = num(TNich, "NKG");
            customer.add(z, n);
            group.add(z, n);
            total.add(z, n);
            TNich->Next();
            if (TNich->Eof())
                break;
            // The customer is tested before staff and date, so where both change the customer's
            // subtotal stands above the group's. Both tests need the cursor on the line itself,
            // which receiptSubtotalRow restores.
            if (str(TNich, "STCD") != customerCode) {
                receiptSubtotalRow(TNich, true, QStringLiteral("**") + customerName, customer.text());
                takeCustomer();
                customer = {};
            }
            if (str(TNich, "JTC") != groupStaff || TNich->FieldByName(QStringLiteral("NDT"))->AsDateTime() != groupDate) {
                receiptSubtotalRow(TNich, true, QStringLiteral("*") + groupStaffName, group.text());
                takeGroup();
                group = {};
            }
        }
    }
    // The last customer and the last group have no following line to trigger their rows. An empty
    // load gets these rows as well, with blank names and zero sums.
    receiptSubtotalRow(TNich, false, QStringLiteral("**") + customerName, customer.text());
    receiptSubtotalRow(TNich, false, QStringLiteral("*") + groupStaffName, group.text());
    receiptSubtotalRow(TNich, false, QStringLiteral("※入 金 合 計:"),
                QStringLiteral("【  ") + receiptMoney(total.znk) + QStringLiteral(" / ") + receiptMoney(total.nkg) + QStringLiteral("  】"));
    tx.Commit();
    TNich->First();
}

// Runs after the subtotal rows are in TNich; they fill only STCD and TNA, so no amount is counted
// twice. NKGG is also written by GokSumCalc for page 1 and holds the figure of whichever ran last.
void TSeiFrm2::GokSumCalc3()
{
    long double received = 0, total = 0;
    if (!TNich->Active())
        TNich->Open();
    for (TNich->First(); !TNich->Eof(); TNich->Next()) {
        received += num(TNich, "ZNK");
        total += num(TNich, "NKG");
    }
    TNich->First();
    showFooterValue(Label37, double(received));
    showFooterValue(Label39, double(total));
    setConditions({{"ZNKG", double(received)}, {"NKGG", double(total)}});
}

// Prints the rows TNich holds from the last load; nothing is queried again.
void TSeiFrm2::SpeedButton14Click()
{
    if (!TNich->Active())
        TNich->Open();
    printWith(TNich, "Yobi19FN");
}

// The button's caption is the state: 範囲設定 means no range is in force, so the click sets one, and
// any other caption means the click lifts it. Caption and filter must therefore change together.
void TSeiFrm2::BitBtn4Click()
{
    if (BitBtn4->Caption() != QStringLiteral("範囲設定")) {
        BitBtn4->SetCaption(QStringLiteral("範囲設定"));
        BitBtn4->SetFontColor(clBlack);
        TNKN->SetFiltered(false);
        TNKN->SetFilter(QString());
    } else {
        const auto day = [this](const char *name) {
            return util::filterQuoted(
                dateTimeToDate(TSSL->FieldByName(QString::fromLatin1(name))->AsDateTime()).toString(QStringLiteral("yyyy/MM/dd")));
        };
        const auto code = [this](const char *name) { return util::filterQuoted(condition(name).toString()); };
        QString filter = QStringLiteral("((STCD>=") + code("TCDF") + QStringLiteral(") and (STCD<=") + code("TCDT")
                         + QStringLiteral("))") + QStringLiteral("and ((DTE>=") + day("SDTF")
                         + QStringLiteral(") and (DTE<=") + day("SDTT") + QStringLiteral("))");
        if (!condition("JTCF").toString().isEmpty())
            filter += QStringLiteral("and ((BK3>=") + code("JTCF") + QStringLiteral(") and (BK3<=") + code("JTCT")
                      + QStringLiteral("))");
        BitBtn4->SetCaption(QStringLiteral("範囲解除"));
        BitBtn4->SetFontColor(clGreen);
        TNKN->SetFilter(filter);
        TNKN->SetFiltered(true);
    }
    // Summed again in both cases, because the walk in NkkSumCalc sees only the rows the filter
    // lets through.
    NkkSumCalc();
}

void TSeiFrm2::NkkSumCalc()
{
    TNKN->DisableControls();
    if (!TNKN->Active())
        TNKN->Open();
    long double sum = 0;
    for (TNKN->First(); !TNKN->Eof(); TNKN->Next())
        sum += num(TNKN, "NKK");
    TNKN->EnableControls();
    showFooterValue(Label47, double(sum));
    Label47->repaint();
}

void TSeiFrm2::SpeedButton17Click()
{
    if (!TNKN->Active())
        TNKN->Open();
    printWith(TNKN, "Yobi20FN");
}
