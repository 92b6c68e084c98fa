// The money of the billing window as a clerk reads it: a gap of a discount customer, the
// receivables list of a discount customer against its invoices, two slips of one number, and
// a closing day of 0. Each case goes through the window's buttons and pages; the expected
// amounts are worked out from the slips the case writes.
#include "ClerkInput.h"
#include "SeiFrmHarness.h"
#include "JournalFileLines.h"
#include "ListChainCheck.h"

#include "closing/UTnsDlg.h"
#include "slips/SlipDetailEvents.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QFile>
#include <QTabBar>
#include <QTest>

#include <cmath>

using namespace zev;
using namespace zev::ui;

namespace {

class BillingFiguresTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        installSlipDetailEvents(); // an issue's new history rows take their ids
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(10);
        company->FieldByName(QStringLiteral("SZF"))->SetAsDateTime(dateToDateTime(QDate(2019, 10, 1)));
        company->Post();
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        removeSlipDetailEvents();
    }

    // A billing customer with its opening balance for invoices (SKK at SKD) and for the list
    // (SUK at SUD).
    void figuresCustomer(const QString &code, int closingDay, int taxClass, double discount, double opening = 0,
                         const QDate &opened = QDate(2026, 1, 31))
    {
        appendTo(QStringLiteral("q71tokdt.DB"),
                 {"TCD", code, "STCD", code, "NAM", QStringLiteral("得意先") + code, "SME", closingDay, "ZKB", taxClass,
                  "SWB", discount, "SKK", opening, "SKD", opened, "SUK", opening, "SUD", opened});
    }
    // A credit sale of one taxable line and, when given, one tax-exempt line.
    void figuresSlip(int did, double dno, const QString &code, const QDate &d, double taxable, double exempt, double tax)
    {
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", dno, "TCD", code, "DTE", d, "DP1", 1, "DP2", 1, "DP3", 0,
                                                 "DP4", 1, "DUK", taxable + exempt, "DSZ", tax, "DGK", taxable + exempt + tax});
        if (taxable != 0)
            appendTo(QStringLiteral("q72udmdt.DB"), {"MID", ++lastLine, "DID", did, "HCD", "X1", "NAM", QStringLiteral("品"),
                                                     "KIN", taxable, "QTY", 1, "UTK", taxable});
        if (exempt != 0)
            appendTo(QStringLiteral("q72udmdt.DB"), {"MID", ++lastLine, "DID", did, "HCD", "X2", "NAM", QStringLiteral("非課税品"),
                                                     "KIN", exempt, "QTY", 1, "UTK", exempt, "ZKB", QStringLiteral("非")});
    }
    void figuresHistory(const QString &code, const QDate &from, const QDate &to, double number, double amount)
    {
        appendTo(QStringLiteral("q72seidt.DB"),
                 {"DID", 9000 + ++lastHistory, "STCD", code, "DTF", from, "DTT", to, "SNO", number, "KSK", amount});
    }

    // The invoice page's conditions as the clerk leaves them, then "読込み".
    void figuresRead(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to, int closingDay,
                     bool transfer = false)
    {
        if (form->PageControl1->ActivePage() != form->SeiSei)
            figuresClickTab(form->SeiSei);
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "ZRO", "KSA", "MRA", "SHC"})
            c->FieldByName(QLatin1String(f))->SetAsInteger(0);
        c->Post();
        if (form->CheckBox1->Checked() != transfer)
            test::click(form->CheckBox1); // transfer mode ticks the statement's conditions
        c->Edit();
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(closingDay);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
        c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(to));
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(codeFrom);
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(codeTo);
        c->Post();
        form->DispH();
        test::click(form->BitBtn1);
    }
    // "請求発行" for the customer of the totals row `code` (nothing printed).
    void figuresIssue(const QString &code)
    {
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), code)) << code.toStdString();
        ui.clear();
        test::click(form->SpeedButton13);
        ASSERT_EQ(ui.lastText(), QStringLiteral("請求書発行処理終了！")) << ui.texts().join(u'|').toStdString();
    }
    double figuresInvoiced(const QString &code, const char *field = "KSK")
    {
        db::TTable *t = form->TSGoukei;
        if (!t->Active() || !t->Locate(QStringLiteral("STCD"), code))
            return std::nan("");
        return t->FieldByName(QLatin1String(field))->AsFloat();
    }
    // The receivables list of the month of `day`, built on its page; then its chain (the heads
    // here take their tax on the month's sales less the discount: the sales as listed).
    void figuresList(const QDate &day)
    {
        figuresClickTab(form->SeiUkk);
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("0"));
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        c->Post();
        form->DateTimePicker5->SetQDate(day);
        form->DateTimePicker5Exit();
        test::click(form->BitBtn2);
        test::expectReceivablesPageChain(day, std::nullopt, test::ListChainSales::AsListed);
    }
    double figuresListed(const QString &code)
    {
        db::TTable *t = form->TUrikake;
        if (!t->Active() || !t->Locate(QStringLiteral("STCD"), code))
            return std::nan("");
        return t->FieldByName(QStringLiteral("KSK"))->AsFloat();
    }

    void figuresClickTab(TTabSheet *sheet) { test::clickTab(form->PageControl1, sheet); }
    void figuresType(QWidget *w, const QString &text) { test::typeAndEnter(*form, w, text); }
    static QDate figuresDate(db::TDataSet *t, const char *field)
    {
        const db::TField *f = t->FieldByName(QLatin1String(field));
        return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
    }

    double lastLine = 0;
    int lastHistory = 0;
};

// What a period of a 5 % discount customer takes at 10 % tax: the sales less the discount,
// and the tax on the taxable part after its share of the discount (amounts in whole yen).
double figuresPeriod(double taxable, double exempt)
{
    const double sales = taxable + exempt;
    return sales - sales * 5 / 100 + taxable * 95 / 100 * 10 / 100;
}

// ---------------------------------------------------------------- the gap

struct FiguresGapCase {
    const char *what;
    int taxClass;
    double exempt;        // of the slip of 12-01 (10,000 in all)
    bool decemberIssued;  // 11-26 to 12-25 invoiced, else skipped
};

// Closing day 25: invoiced to 11-25 with nothing owed; slips of 10,000 on 12-01 and 2,000 on
// 12-28. The 01-25 invoice takes 12-01 as its gap when December was skipped: the same amount
// as with December invoiced, its discount included (12,540; with 2,000 exempt 12,350).
TEST_F(BillingFiguresTest, TheGapOfADiscountCustomerTakesItsDiscountAsAPeriodWould)
{
    const FiguresGapCase cases[] = {
        {"class 1, December invoiced", 1, 0, true},
        {"class 1, December skipped", 1, 0, false},
        {"class 2, December skipped", 2, 0, false},
        {"class 2 with an exempt line, December invoiced", 2, 2000, true},
        {"class 2 with an exempt line, December skipped", 2, 2000, false},
        {"class 0 with an exempt line, December skipped", 0, 2000, false},
    };
    int n = 0;
    for (const FiguresGapCase &c : cases) {
        const QString code = QStringLiteral("G%1").arg(++n);
        figuresCustomer(code, 25, c.taxClass, 5);
        figuresHistory(code, {2026, 10, 26}, {2026, 11, 25}, n, 0);
        const double decemberTax = c.taxClass == 2 ? 0 : (10000 - c.exempt) / 10;
        figuresSlip(10 * n, 100 * n, code, {2026, 12, 1}, 10000 - c.exempt, c.exempt, decemberTax);
        figuresSlip(10 * n + 1, 100 * n + 1, code, {2026, 12, 28}, 2000, 0, c.taxClass == 2 ? 0 : 200);
    }
    openForm();
    n = 0;
    for (const FiguresGapCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("G%1").arg(++n);
        if (c.decemberIssued) {
            figuresRead(code, code, {2026, 11, 26}, {2026, 12, 25}, 25);
            EXPECT_EQ(figuresInvoiced(code), figuresPeriod(10000 - c.exempt, c.exempt));
            figuresIssue(code);
        }
        figuresRead(code, code, {2026, 12, 26}, {2027, 1, 25}, 25);
        EXPECT_EQ(figuresInvoiced(code), figuresPeriod(10000 - c.exempt, c.exempt) + figuresPeriod(2000, 0));
        if (c.exempt == 0)
            EXPECT_EQ(figuresInvoiced(code), 12540);
        else
            EXPECT_EQ(figuresInvoiced(code), 12350);
    }
}

// ---------------------------------------------------------------- the receivables list

struct FiguresListCase {
    const char *what;
    int taxClass;
    bool exemptSecond; // the slip of 3,333 is one tax-exempt line
    double invoiced;   // the November invoice
};

// Closing day 99, opening 1,000, November slips of 10,000 and 3,333, a receipt of 500, 5 %
// off, 10 % tax. The list's month-end balance is the invoice's amount: 14,432 when both slips
// are taxed (13,333 less 667, tax 1,266 on the rest), 14,116 when the 3,333 are exempt (the
// discount shared: tax 950 on 9,500). December (a slip of 2,000) carries on from both alike.
TEST_F(BillingFiguresTest, TheReceivablesListBooksTheInvoicesDiscountAndTax)
{
    const FiguresListCase cases[] = {
        {"class 2, both slips taxed", 2, false, 14432},
        {"class 2, an exempt slip", 2, true, 14116},
        {"class 0, an exempt slip", 0, true, 14116},
        {"class 1, both slips taxed", 1, false, 14432},
    };
    int n = 0;
    for (const FiguresListCase &c : cases) {
        const QString code = QStringLiteral("L%1").arg(++n);
        figuresCustomer(code, 99, c.taxClass, 5, 1000, {2026, 10, 31});
        const auto tax = [&](double taxable) { return c.taxClass == 2 ? 0.0 : std::floor(taxable / 10); };
        figuresSlip(10 * n, 100 * n, code, {2026, 11, 5}, 10000, 0, tax(10000));
        if (c.exemptSecond)
            figuresSlip(10 * n + 1, 100 * n + 1, code, {2026, 11, 15}, 0, 3333, 0);
        else
            figuresSlip(10 * n + 1, 100 * n + 1, code, {2026, 11, 15}, 3333, 0, tax(3333));
        receipt(n, code, {2026, 11, 20}, 500);
        figuresSlip(10 * n + 2, 100 * n + 2, code, {2026, 12, 10}, 2000, 0, tax(2000));
    }
    openForm();
    figuresRead(QStringLiteral("L1"), QStringLiteral("L9"), {2026, 11, 1}, {2026, 11, 30}, 99);
    n = 0;
    for (const FiguresListCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("L%1").arg(++n);
        EXPECT_EQ(figuresInvoiced(code), c.invoiced);
        figuresIssue(code);
    }
    figuresList({2026, 11, 15});
    n = 0;
    for (const FiguresListCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("L%1").arg(++n);
        EXPECT_EQ(figuresListed(code), c.invoiced);
        ASSERT_TRUE(form->TUrikake->Locate(QStringLiteral("STCD"), code));
        // On the list's paper the month's sales and tax add up to its total.
        const db::TTable &row = *form->TUrikake;
        EXPECT_EQ(row.FieldByName(QStringLiteral("DUG"))->AsFloat() + row.FieldByName(QStringLiteral("SZG"))->AsFloat(),
                  row.FieldByName(QStringLiteral("SKG"))->AsFloat());
        EXPECT_EQ(row.FieldByName(QStringLiteral("KKZ"))->AsFloat() + row.FieldByName(QStringLiteral("SKG"))->AsFloat(),
                  c.invoiced);
    }

    figuresRead(QStringLiteral("L1"), QStringLiteral("L9"), {2026, 12, 1}, {2026, 12, 31}, 99);
    figuresList({2026, 12, 15});
    n = 0;
    for (const FiguresListCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("L%1").arg(++n);
        EXPECT_EQ(figuresInvoiced(code), c.invoiced + figuresPeriod(2000, 0));
        EXPECT_EQ(figuresListed(code), c.invoiced + figuresPeriod(2000, 0));
    }
}

// ---------------------------------------------------------------- two slips of one number

// Slip 1 (No. 7) with lines 1 and 5, slip 2 (No. 7) with line 3, one day: each slip stands
// together, with its tax once, and is booked once.
TEST_F(BillingFiguresTest, TwoSlipsOfOneNumberAreEachCountedOnce)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n工事小計=1\n"));
    test::TempFolder out;
    {
        ini::IniFile s(programFolder.file(QStringLiteral("Q7SeiFrm.ini")));
        s.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｫﾙﾀﾞ"), out.path());
        s.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("仕訳転送.TXT"));
        s.WriteInteger(QStringLiteral("仕訳転送"), QStringLiteral("税区分"), 0);
    }
    TTnsDlg dlg(nullptr);
    figuresCustomer(QStringLiteral("J01"), 99, 1, 0);
    const QDate day(2026, 11, 10);
    appendTo(QStringLiteral("q72udhdt.DB"), {"DID", 1, "DNO", 7, "TCD", "J01", "DTE", day, "DP1", 1, "DP2", 1, "DP3", 0,
                                             "DP4", 1, "DUK", 3000, "DSZ", 300, "DGK", 3300});
    appendTo(QStringLiteral("q72udhdt.DB"), {"DID", 2, "DNO", 7, "TCD", "J01", "DTE", day, "DP1", 1, "DP2", 1, "DP3", 0,
                                             "DP4", 1, "DUK", 2000, "DSZ", 200, "DGK", 2200});
    for (const auto &[mid, did, kin] : {std::tuple{1, 1, 1000}, {3, 2, 2000}, {5, 1, 2000}})
        appendTo(QStringLiteral("q72udmdt.DB"), {"MID", mid, "DID", did, "HCD", "X1", "NAM", QStringLiteral("品"), "KIN", kin,
                                                 "QTY", 1, "UTK", kin});
    openForm();
    const double owed = 3300 + 2200;
    db::TTable &st = *form->TSMeisai;
    test::click(form->CheckBox5); // statements by customer

    // The detail invoice: each slip's lines together, one tax row and one total each.
    figuresRead(QStringLiteral("J01"), QStringLiteral("J01"), {2026, 11, 1}, {2026, 11, 30}, 99);
    EXPECT_EQ(figuresInvoiced(QStringLiteral("J01")), owed);
    db::TTable *c = DatSei->TSSL;
    c->Edit();
    c->FieldByName(QStringLiteral("DSA"))->SetAsInteger(1);
    c->FieldByName(QStringLiteral("DGA"))->SetAsInteger(1);
    c->Post();
    test::click(form->SpeedButton11);
    ASSERT_TRUE(st.Active());
    QList<double> slipTotals;
    QList<int> slipOfLines;
    for (st.First(); !st.Eof(); st.Next()) {
        if (st.FieldByName(QStringLiteral("KIK"))->AsString() == QStringLiteral("< 伝票計 >"))
            slipTotals << st.FieldByName(QStringLiteral("KIN"))->AsFloat();
        else if (st.FieldByName(QStringLiteral("MID"))->AsInteger() > 0)
            slipOfLines << st.FieldByName(QStringLiteral("DID"))->AsInteger();
    }
    EXPECT_EQ(slipTotals, (QList<double>{3300, 2200}));
    EXPECT_EQ(slipOfLines, (QList<int>{1, 1, 2}));

    // The customer's ledger ends on the invoice's amount.
    test::click(form->SpeedButton15);
    double balance = 0;
    for (st.First(); !st.Eof(); st.Next())
        if (!st.FieldByName(QStringLiteral("DG2"))->IsNull())
            balance = st.FieldByName(QStringLiteral("DG2"))->AsFloat();
    EXPECT_EQ(balance, owed);

    // By site: the slips without a site make one subtotal that counts each slip once.
    test::click(form->CheckBox5);
    figuresRead(QStringLiteral("J01"), QStringLiteral("J01"), {2026, 11, 1}, {2026, 11, 30}, 99);
    c->Edit();
    c->FieldByName(QStringLiteral("DGA"))->SetAsInteger(1);
    c->Post();
    test::click(form->SpeedButton37);
    double subtotal = 0;
    for (st.First(); !st.Eof(); st.Next())
        if (st.FieldByName(QStringLiteral("KIK"))->AsString() == QStringLiteral("< 小口計 >"))
            subtotal = st.FieldByName(QStringLiteral("KIN"))->AsFloat();
    EXPECT_EQ(subtotal, owed);

    // The journal of the ledger in transfer mode books the invoice's amount.
    test::click(form->CheckBox5);
    figuresRead(QStringLiteral("J01"), QStringLiteral("J01"), {2026, 11, 1}, {2026, 11, 30}, 99, true);
    test::click(form->SpeedButton15);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    test::click(form->SpeedButton10);
    ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join(u'|').toStdString();
    double booked = 0;
    for (const test::JournalFileLine &l : test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT"))))
        if (l.first && l.debitAccount == 135 && l.creditAccount == 500)
            booked += l.debit;
    EXPECT_EQ(booked, owed);
}

// ---------------------------------------------------------------- closing day 0

// Closing day 0 is the month's end, as 99 is: the calendar month, from the closing day typed
// and from a start chosen.
TEST_F(BillingFiguresTest, ClosingDayZeroIsTheCalendarMonth)
{
    openForm();
    db::TTable *c = DatSei->TSSL;
    c->Edit();
    c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2026, 12, 10)));
    c->Post();
    figuresType(form->DBEdit15, QStringLiteral("0"));
    EXPECT_EQ(c->FieldByName(QStringLiteral("SME"))->AsInteger(), 0);
    EXPECT_EQ(figuresDate(c, "SDTF"), QDate(2026, 12, 1));
    EXPECT_EQ(figuresDate(c, "SDTT"), QDate(2026, 12, 31));
    EXPECT_EQ(figuresDate(c, "DTE"), QDate(2026, 12, 31));
    form->DateTimePicker2->SetQDate(QDate(2027, 1, 1));
    form->DateTimePicker2Exit();
    EXPECT_EQ(figuresDate(c, "SDTF"), QDate(2027, 1, 1));
    EXPECT_EQ(figuresDate(c, "SDTT"), QDate(2027, 1, 31));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

} // namespace
