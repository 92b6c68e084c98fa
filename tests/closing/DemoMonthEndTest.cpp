// Month end on a new demo folder with the shipped settings, as a newcomer runs it: the firm's
// history stands at last month, so the first close is the normal monthly one. Every invoice
// and notice, and every row of the receivables and payables lists, equals what the tables say
// is owed: the opening balance plus the credit sales (purchases) less the receipts (payments)
// from the opening date to the period's end. Then the next close, with a late receipt and a
// late slip entered between the two. And the demo's open items add up.
#include "DemoFolder.h"
#include "ClerkInput.h"
#include "DemoMonthEndBook.h"
#include "ListChainCheck.h"
#include "SeiFrmHarness.h"
#include "support/TableDump.h"

#include "closing/ClosingPeriod.h"
#include "closing/DocumentIssue.h"
#include "closing/InvoiceTotals.h"
#include "closing/Receivables.h"
#include "platform/db/UQuery.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"
#include "slips/SlipEntryObjects.h"
#include "slips/SlipSteps.h"

#include <QMap>
#include <QSet>

using namespace zev;
using test::DemoMonthEndBook;
using test::demoMonthEndBook;
using test::demoMonthEndPeriod;

namespace {

const QDate kToday(2026, 12, 14);

class DemoMonthEndTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::makeDemoFolder(dataFolder.path(), kToday));
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        sys::setProgramFolder(programFolder.path());
        shippedSettings();
        installSlipDetailEvents(); // new history rows take their ids as slip entry gives them
        openForm();
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        slipEntry.reset();
        removeSlipDetailEvents();
    }
    // The window opened again as the menu opens it beside slip entry (the correction jump).
    void openBesideSlipEntry()
    {
        QFile in(QStringLiteral(ZEV_DATA_DIR "/Q7InpFrm.ini"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        programFolder.write(QStringLiteral("Q7InpFrm.ini"), in.readAll());
        closeForm();
        slipEntry = std::make_unique<test::SlipEntryObjects>();
        openForm();
    }
    std::unique_ptr<test::SlipEntryObjects> slipEntry;
    DemoMonthEndBook customers() const
    {
        return demoMonthEndBook(QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"), QStringLiteral("DP1 = 1"),
                                QStringLiteral("q72nkndt.DB"), QString());
    }
    DemoMonthEndBook payees(bool outsourcers) const
    {
        return demoMonthEndBook(outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB"),
                                outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD"),
                                outsourcers ? QStringLiteral("(DP1 = 2) AND (DP3 = 2)")
                                            : QStringLiteral("(DP1 = 2) AND ((DP3 <> 2) OR (DP3 IS NULL))"),
                                QStringLiteral("q72skndt.DB"),
                                outsourcers ? QStringLiteral("DP3 = 2") : QStringLiteral("(DP3 <> 2) OR (DP3 IS NULL)"));
    }
    // Reads the invoices of a closing day's period holding `day` and checks every row; issues
    // them when asked. Returns the rows read.
    int closeCustomers(int closingDay, const QDate &day, bool issue)
    {
        const closing::ClosingPeriod p = demoMonthEndPeriod(closingDay, day);
        db::TTable &c = *DatSei->TSSL;
        c.Edit();
        c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(p.from));
        c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(p.to));
        c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(p.to));
        c.Post();
        form->SGoukei(QStringLiteral("0"), QStringLiteral("ZZZZZ"), p.from, p.to, QString(), QString(), closingDay);
        const DemoMonthEndBook book = customers();
        db::TTable &t = *form->TSGoukei;
        int n = 0;
        for (t.First(); !t.Eof(); t.Next(), ++n) {
            const QString code = t.FieldByName(QStringLiteral("STCD"))->AsString();
            SCOPED_TRACE(code.toStdString() + " " + p.to.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(t.FieldByName(QStringLiteral("KSK"))->AsFloat(), book.invoiceOwed(code, p.to));
            if (issue) {
                closing::IssueRequest r;
                r.from = p.from;
                r.to = p.to;
                r.issuedOn = dateToDateTime(p.to);
                closing::issueDocument(closing::invoiceIssueSide(), {&t, DatSei->TSEI, nullptr, &c}, r);
            }
        }
        return n;
    }
    // The receivables list of a calendar month: every row equals the tables.
    int listCustomers(const QDate &month)
    {
        closing::ReceivablesRequest r;
        r.codeFrom = QStringLiteral("0");
        r.codeTo = QStringLiteral("ZZZZZ");
        r.from = QDate(month.year(), month.month(), 1);
        r.to = r.from.addMonths(1).addDays(-1);
        r.taxRate = 0.1;
        const DemoMonthEndBook book = customers();
        const auto rows = closing::buildReceivables(closing::receivablesSide(), r, sessionName());
        for (const closing::ReceivablesRow &row : rows) {
            SCOPED_TRACE(row.code.toStdString() + " " + r.to.toString(Qt::ISODate).toStdString());
            // The previous balance with what lies between it and the month.
            EXPECT_EQ(row.carried, book.listOwed(row.code, r.from.addDays(-1)));
            EXPECT_EQ(row.balance, book.listOwed(row.code, r.to));
        }
        return int(rows.size());
    }
    // The amount invoiced (KSK) of every row the last read gave, by code.
    QMap<QString, double> invoicedByCode() const
    {
        QMap<QString, double> out;
        db::TTable &t = *form->TSGoukei;
        for (t.First(); !t.Eof(); t.Next())
            out.insert(t.FieldByName(QStringLiteral("STCD"))->AsString(), t.FieldByName(QStringLiteral("KSK"))->AsFloat());
        return out;
    }
    // The month-end balance (KSK) of every row of the receivables list of a calendar month.
    QMap<QString, double> listedByCode(const QDate &month) const
    {
        closing::ReceivablesRequest r;
        r.codeFrom = QStringLiteral("0");
        r.codeTo = QStringLiteral("ZZZZZ");
        r.from = QDate(month.year(), month.month(), 1);
        r.to = r.from.addMonths(1).addDays(-1);
        r.taxRate = 0.1;
        QMap<QString, double> out;
        for (const closing::ReceivablesRow &row : closing::buildReceivables(closing::receivablesSide(), r, sessionName()))
            out.insert(row.code, row.balance);
        return out;
    }
    QString firstProduct()
    {
        auto t = openTable(QStringLiteral("q71shndt.DB"));
        t->First();
        return t->FieldByName(QStringLiteral("HCD"))->AsString();
    }
    // N0001, a month-end customer of closing day 0 opened at November's end with 5,000, and its
    // December slip of two of `product` (2,200 with its tax). Returns the slip's id.
    double monthEndCustomerWithASlip(const QString &product)
    {
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "N0001", "STCD", "N0001", "NAM", QStringLiteral("月末商事"), "SME",
                                                 0, "ZKB", 0, "SKK", 5000, "SKD", QDate(2026, 11, 30), "SUK", 5000, "SUD",
                                                 QDate(2026, 11, 30)});
        const double slip = 95001;
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", slip, "DNO", slip, "TCD", "N0001", "TNA", QStringLiteral("月末商事"),
                                                 "DTE", QDate(2026, 12, 9), "DP1", 1, "DP2", 1, "DP3", 0, "DP4", 1, "DKB",
                                                 QStringLiteral("掛売"), "DUK", 2000, "DSZ", 200, "DGK", 2200});
        appendTo(QStringLiteral("q72udmdt.DB"), {"DID", slip, "MID", slip, "HCD", product, "NAM", QStringLiteral("品"),
                                                 "QTY", 2, "TQT", 2, "UTK", 1000, "KIN", 2000, "SHZ", 200, "SGK", 2200});
        return slip;
    }
    // The slip's first line of `product` corrected to 3 through the correction jump of the
    // statement view.
    void correctThroughTheJump(double slip, const QString &product)
    {
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("N0001")));
        test::click(form->SpeedButton11); // 明細請求
        ASSERT_TRUE(form->TSMeisai->Locate(QStringLiteral("DID"), slip));
        ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &f) {
            auto &inp = dynamic_cast<TInpFrm &>(f);
            ASSERT_TRUE(UInpFrm::MTable->Locate(QStringLiteral("HCD"), product));
            ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, test::slipSteps::column("QTY"), QStringLiteral("3"));
            inp.SpeedButton13Click(&inp);
        });
        test::click(form->SpeedButton18); // 伝票修正
    }
    void sale(const QString &customer, const QDate &d, double net, double tax)
    {
        auto t = openTable(QStringLiteral("q72udhdt.DB"));
        append(*t, {"DID", 90000 + t->RecordCount(), "TCD", customer, "DTE", d, "DP1", 1, "DP2", 1, "DP4", 1, "DUK",
                    net, "DSZ", tax, "DGK", net + tax});
    }
};

TEST_F(DemoMonthEndTest, TheFirstCloseAndTheNextBillWhatTheTablesSayIsOwed)
{
    int read = 0;
    for (int closingDay : {20, 99})
        read += closeCustomers(closingDay, kToday, true);
    EXPECT_GT(read, 10);
    EXPECT_GT(listCustomers(QDate(2026, 11, 1)), 10); // last month's list again: as written
    EXPECT_GT(listCustomers(kToday), 10);

    // Between the closes: a receipt and slips entered late, dated in the next periods (T0001
    // and T0004 close on the 20th, T0002 at the month's end).
    receipt(9001, QStringLiteral("T0002"), {2027, 1, 5}, 12345);
    sale(QStringLiteral("T0001"), {2026, 12, 22}, 10000, 1000);
    sale(QStringLiteral("T0004"), {2027, 1, 10}, 20000, 2000);
    read = 0;
    for (int closingDay : {20, 99})
        read += closeCustomers(closingDay, QDate(2027, 1, 10), false);
    EXPECT_EQ(read, 3); // T0001, T0004 and T0002: no other customer moved
    // January's list before December's: T0002 and T0004 moved in January, and every customer
    // whose last list left a balance carries it in with what moved since.
    QMap<QString, std::pair<QDate, double>> lastListed;
    {
        auto t = openTable(QStringLiteral("q72ukkdt.DB"));
        for (t->First(); !t->Eof(); t->Next()) {
            const QDate to = dateTimeToDate(t->FieldByName(QStringLiteral("DTT"))->AsDateTime());
            auto &last = lastListed[t->FieldByName(QStringLiteral("STCD"))->AsString()];
            if (to > last.first)
                last = {to, t->FieldByName(QStringLiteral("KSK"))->AsFloat()};
        }
    }
    QSet<QString> carried{QStringLiteral("T0002"), QStringLiteral("T0004")};
    for (auto it = lastListed.cbegin(); it != lastListed.cend(); ++it)
        if (it->second != 0)
            carried << it.key();
    EXPECT_EQ(listCustomers(QDate(2027, 1, 1)), carried.size());
}

// A new firm's customers of its own on the demo folder: one with a 5 % invoice discount and
// a branch billed to it, opened at the end of October. A receipt the clerk types under the
// branch's code is refused and typed under the billing customer's. Each month's invoices are
// what the tables say is owed, and every month-end customer's receivables list of an invoiced
// month equals its invoice.
TEST_F(DemoMonthEndTest, ADiscountCustomerAndItsBranchCloseAsTheirListSays)
{
    appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "D0901", "STCD", "D0901", "NAM", QStringLiteral("割引商事"), "SME", 99,
                                             "ZKB", 0, "SWB", 5, "SKK", 10000, "SKD", QDate(2026, 10, 31), "SUK", 10000,
                                             "SUD", QDate(2026, 10, 31)});
    appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "D0902", "STCD", "D0901", "NAM", QStringLiteral("割引商事 支店"), "SME", 99,
                                             "ZKB", 0});
    sale(QStringLiteral("D0901"), {2026, 11, 5}, 10000, 1000);
    sale(QStringLiteral("D0902"), {2026, 11, 20}, 5000, 500);
    sale(QStringLiteral("D0901"), {2026, 12, 3}, 8000, 800);
    sale(QStringLiteral("D0902"), {2026, 12, 8}, 2000, 200);

    // The receipt of December, typed on the receipt page after the detail list's range was
    // left set on November: the new receipt is the one typed, no other receipt changes.
    const auto storedReceipts = [this] {
        return test::rowsById(*openTable(QStringLiteral("q72nkndt.DB")), {"NNO", "STCD", "DTE", "GNK", "NKK"});
    };
    const QMap<double, QString> receiptsBefore = storedReceipts();
    test::clickTab(form->PageControl1, form->SeiNic);
    form->DateTimePicker6->SetQDate(QDate(2026, 11, 1));
    form->DateTimePicker7->SetQDate(QDate(2026, 11, 30));
    form->SpeedButton23->Click(); // 範囲設定
    test::clickTab(form->PageControl1, form->SeiNkn);
    test::click(form->SpeedButton2);
    test::typeAndEnter(*form, form->MaskEdit1, QStringLiteral("20261210"));
    ui.clear();
    test::typeAndEnter(*form, form->DBEdit2, QStringLiteral("D0902"));
    EXPECT_TRUE(DatSei->TNKN->FieldByName(QStringLiteral("STCD"))->OldValue().isNull()) << "stored without a code";
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("D0901"))) << ui.texts().join(u'|').toStdString();
    test::typeAndEnter(*form, form->DBEdit2, QStringLiteral("D0901"));
    test::typeAndEnter(*form, form->DBEdit7, QStringLiteral("5000"));
    ASSERT_EQ(DatSei->TNKN->FieldByName(QStringLiteral("STCD"))->AsString(), QStringLiteral("D0901"));
    ASSERT_EQ(DatSei->TNKN->FieldByName(QStringLiteral("NKK"))->AsFloat(), 5000);
    QMap<double, QString> receiptsAfter = storedReceipts();
    ASSERT_EQ(receiptsAfter.size(), receiptsBefore.size() + 1);
    const double typed = DatSei->TNKN->FieldByName(QStringLiteral("DID"))->AsFloat();
    ASSERT_FALSE(receiptsBefore.contains(typed)) << "an earlier receipt was typed over";
    EXPECT_EQ(receiptsAfter.take(typed).section(u' ', 1), QStringLiteral("D0901 2026/12/10 5000 5000"));
    EXPECT_EQ(receiptsAfter, receiptsBefore);
    form->PageControl1->SetActivePage(form->SeiSei);
    form->PageControl1Change();

    const DemoMonthEndBook book = customers();
    int compared = 0;
    for (const QDate month : {QDate(2026, 11, 15), QDate(2026, 12, 15)}) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        closeCustomers(99, month, true);
        const QMap<QString, double> invoiced = invoicedByCode();
        const QMap<QString, double> listed = listedByCode(month);
        ASSERT_TRUE(invoiced.contains(QStringLiteral("D0901")));
        EXPECT_FALSE(invoiced.contains(QStringLiteral("D0902")));
        const QDate end(month.year(), month.month(), month.daysInMonth());
        EXPECT_EQ(invoiced.value(QStringLiteral("D0901")), book.invoiceOwed(QStringLiteral("D0901"), end));
        // Every month-end invoice of the month equals its customer's row of the list (a
        // customer that did not move has no invoice: its list row carries its balance).
        for (auto it = invoiced.cbegin(); it != invoiced.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(listed.contains(it.key()));
            EXPECT_EQ(listed.value(it.key()), it.value());
            ++compared;
        }
    }
    EXPECT_GT(compared, 4);
    // 15,000 in November, 10,000 in December, each less 5 % and with 10 % tax, less 5,000.
    EXPECT_EQ(book.invoiceOwed(QStringLiteral("D0901"), {2026, 12, 31}), 10000 + 15675 + 10450 - 5000);
}

// The month end through the window, as the new firm's clerk runs it: a customer of closing day
// 0 (its slip of two lines) in the 99 run; a look at every page between the read and the issue
// leaves the read; a slip corrected through the jump clears it and the issue asks for a new
// one; every invoice issued is what the tables say. Then a late receipt and a late slip of
// December: the receivables lists of December and January built, December again (which builds
// January again after it), then after more late entries January offers to build December
// first; every row as the tables say.
TEST_F(DemoMonthEndTest, TheMonthEndThroughTheWindowWithAGlanceAJumpAndLateEntries)
{
    openBesideSlipEntry();
    const QString product = firstProduct();
    const double slip = monthEndCustomerWithASlip(product);

    const closing::ClosingPeriod december{QDate(2026, 12, 1), QDate(2026, 12, 31)};
    db::TTable &c = *DatSei->TSSL;
    const auto readDecember = [&] {
        test::typeAndEnter(*form, form->DBEdit15, QStringLiteral("99"));
        form->DateTimePicker2->SetQDate(december.from);
        form->DateTimePicker2Exit();
        test::click(form->BitBtn1);
    };
    // Every row as the tables say, the month-end customer of closing day 0 among them.
    const auto expectInvoices = [&] {
        const DemoMonthEndBook book = customers();
        int rows = 0;
        bool closingDay0 = false;
        for (form->TSGoukei->First(); !form->TSGoukei->Eof(); form->TSGoukei->Next(), ++rows) {
            const QString code = form->TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
            closingDay0 = closingDay0 || code == QLatin1String("N0001");
            EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), book.invoiceOwed(code, december.to))
                << code.toStdString();
        }
        EXPECT_TRUE(closingDay0);
        return rows;
    };
    readDecember();
    ASSERT_GT(expectInvoices(), 3);

    // A look at every page and back: the period and the read stand.
    for (ui::TTabSheet *page : {form->SeiNkn, form->SeiUkk, form->SeiNic, form->SeiUar}) {
        if (!page->TabVisible())
            continue;
        SCOPED_TRACE(page->Caption().toStdString());
        test::clickTab(form->PageControl1, page);
        test::clickTab(form->PageControl1, form->SeiSei);
        EXPECT_EQ(dateTimeToDate(c.FieldByName(QStringLiteral("SDTF"))->AsDateTime()), december.from);
        EXPECT_EQ(dateTimeToDate(c.FieldByName(QStringLiteral("SDTT"))->AsDateTime()), december.to);
        EXPECT_EQ(form->DBGrid2->DataSource(), form->SSGoukei);
    }

    // The month-end customer's slip corrected: 2 → 3.
    ASSERT_NO_FATAL_FAILURE(correctThroughTheJump(slip, product));
    {
        auto t = openTable(QStringLiteral("q72udhdt.DB"));
        ASSERT_TRUE(t->Locate(QStringLiteral("DID"), slip));
        ASSERT_EQ(t->FieldByName(QStringLiteral("DGK"))->AsFloat(), 3300);
    }
    ui.clear();
    test::click(form->SpeedButton13);
    EXPECT_EQ(ui.lastText(), QStringLiteral("読込んだ後に伝票・入金が変わりました。\n読込みからやり直して下さい！"));

    c.Edit();
    c.FieldByName(QStringLiteral("MRA"))->SetAsInteger(1);
    c.FieldByName(QStringLiteral("SHC"))->SetAsInteger(0);
    c.Post();
    test::click(form->BitBtn1);
    const int invoiced = expectInvoices();
    ui.clear();
    test::click(form->SpeedButton13);
    EXPECT_EQ(ui.lastText(), QStringLiteral("請求書発行処理終了！")) << ui.texts().join(u'|').toStdString();
    {
        const DemoMonthEndBook book = customers();
        auto history = openTable(QStringLiteral("q72seidt.DB"));
        int issued = 0;
        for (history->First(); !history->Eof(); history->Next()) {
            if (dateTimeToDate(history->FieldByName(QStringLiteral("DTT"))->AsDateTime()) != december.to)
                continue;
            const QString code = history->FieldByName(QStringLiteral("STCD"))->AsString();
            EXPECT_EQ(history->FieldByName(QStringLiteral("KSK"))->AsFloat(), book.invoiceOwed(code, december.to))
                << code.toStdString();
            ++issued;
        }
        EXPECT_EQ(issued, invoiced);
    }

    // The lists of December and January in order; late entries of December; December built
    // again after January (out of order), then January; every row as the tables say.
    const auto expectList = [&](const QDate &day, const QDate &to) {
        SCOPED_TRACE(to.toString(Qt::ISODate).toStdString());
        test::clickTab(form->PageControl1, form->SeiUkk);
        form->DateTimePicker5->SetQDate(day);
        form->DateTimePicker5Exit();
        test::click(form->BitBtn2);
        const DemoMonthEndBook book = customers();
        int rows = 0;
        for (form->TUrikake->First(); !form->TUrikake->Eof(); form->TUrikake->Next(), ++rows) {
            const QString code = form->TUrikake->FieldByName(QStringLiteral("STCD"))->AsString();
            EXPECT_EQ(form->TUrikake->FieldByName(QStringLiteral("KSK"))->AsFloat(), book.listOwed(code, to))
                << code.toStdString();
        }
        EXPECT_GT(rows, 3);
        test::expectReceivablesPageChain(to);
    };
    expectList({2026, 12, 15}, december.to);
    expectList({2027, 1, 15}, {2027, 1, 31});
    receipt(9101, QStringLiteral("T0002"), {2026, 12, 27}, 3000);
    sale(QStringLiteral("N0001"), {2026, 12, 28}, 4000, 400);
    // December again: January, built already, is built again after it.
    ui.clear();
    ui.answer(ui::mrYes);
    expectList({2026, 12, 15}, december.to);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の売掛一覧を作ると、その後の "
                                                     "2027/01/01～2027/01/31 の売掛一覧も順に作り直します。\n作りますか？")});
    expectList({2027, 1, 15}, {2027, 1, 31});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();

    // Another late receipt: January offers to build December first.
    receipt(9102, QStringLiteral("N0001"), {2026, 12, 30}, 1000);
    ui.clear();
    ui.answer(ui::mrYes);
    expectList({2027, 1, 15}, {2027, 1, 31});
    EXPECT_TRUE(ui.texts().join(u'|').contains(QStringLiteral("N0001"))) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// December issued for every month-end customer; after the issue a December slip corrected
// through the jump (N0001) and a December receipt typed late (100,000 on 12-20, the first demo
// customer invoiced) with one of January (1,000). January's read sees that December's invoices
// of both no longer hold what their period gives: "no" reads nothing and says why; "yes" issues
// December again first under the same numbers, and every January invoice carries and bills what
// the tables say.
TEST_F(DemoMonthEndTest, AReadCarryingFromAnInvoiceWhosePeriodChangedOffersToIssueItAgainFirst)
{
    openBesideSlipEntry();
    const QString product = firstProduct();
    const double slip = monthEndCustomerWithASlip(product);
    const QDate december(2026, 12, 31), january(2027, 1, 31);
    db::TTable &c = *DatSei->TSSL;
    c.Edit();
    c.FieldByName(QStringLiteral("MRA"))->SetAsInteger(1);
    c.FieldByName(QStringLiteral("SHC"))->SetAsInteger(0);
    c.Post();
    const auto readFrom = [&](const QDate &start) {
        test::clickTab(form->PageControl1, form->SeiSei);
        test::typeAndEnter(*form, form->DBEdit15, QStringLiteral("99"));
        form->DateTimePicker2->SetQDate(start);
        form->DateTimePicker2Exit();
        test::click(form->BitBtn1);
    };
    // "STCD" -> "SNO KSK" of the invoices of a period end.
    const auto issuedOn = [&](const QDate &to) {
        QMap<QString, QString> out;
        auto t = openTable(QStringLiteral("q72seidt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            if (dateTimeToDate(t->FieldByName(QStringLiteral("DTT"))->AsDateTime()) == to)
                out.insert(t->FieldByName(QStringLiteral("STCD"))->AsString(),
                           t->FieldByName(QStringLiteral("SNO"))->AsString() + u' '
                               + t->FieldByName(QStringLiteral("KSK"))->AsString());
        return out;
    };
    readFrom({2026, 12, 1});
    ASSERT_NE(form->DBGrid2->DataSource(), nullptr);
    ui.clear();
    test::click(form->SpeedButton13); // 請求発行
    ASSERT_EQ(ui.lastText(), QStringLiteral("請求書発行処理終了！")) << ui.texts().join(u'|').toStdString();
    const QMap<QString, QString> decemberIssued = issuedOn(december);
    ASSERT_TRUE(decemberIssued.contains(QStringLiteral("N0001")));
    // The first demo customer invoiced for December receives late.
    const QString late = decemberIssued.firstKey() != QLatin1String("N0001") ? decemberIssued.firstKey()
                                                                             : std::next(decemberIssued.begin()).key();
    ASSERT_TRUE(late.startsWith(u'T')) << late.toStdString();

    // After the issue: N0001's slip corrected 2 → 3 through the jump …
    ASSERT_NO_FATAL_FAILURE(correctThroughTheJump(slip, product));
    // … and the late customer's receipts of 12-20 and of 01-10 typed on the receipt page.
    test::clickTab(form->PageControl1, form->SeiNkn);
    for (const auto &[date, amount] : {std::pair{"20261220", "100000"}, {"20270110", "1000"}}) {
        test::click(form->SpeedButton2); // 新規伝票
        test::typeAndEnter(*form, form->MaskEdit1, QLatin1String(date));
        test::typeAndEnter(*form, form->DBEdit2, late);
        test::typeAndEnter(*form, form->DBEdit7, QLatin1String(amount));
        ASSERT_EQ(DatSei->TNKN->FieldByName(QStringLiteral("NKK"))->AsString(), QLatin1String(amount));
    }
    {
        auto t = openTable(QStringLiteral("q72nkndt.DB"));
        int typed = 0;
        for (t->First(); !t->Eof(); t->Next())
            typed += t->FieldByName(QStringLiteral("STCD"))->AsString() == late
                     && t->FieldByName(QStringLiteral("DTE"))->AsDateTime() >= dateToDateTime({2026, 12, 15});
        ASSERT_EQ(typed, 2);
    }

    const QString question = QStringLiteral("2026/12/01～2026/12/31 の請求書を発行した後に、伝票か入金が変わっています"
                                            "（N0001, %1）。\n先にその期間の請求書を発行し直しますか？")
                                 .arg(late);
    ui.clear();
    ui.answer(ui::mrNo);
    readFrom({2027, 1, 1});
    EXPECT_TRUE(ui.texts().contains(question)) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.lastText(), QStringLiteral("前回の請求書を発行し直さないと、前回請求額が伝票・入金と合いません。\n"
                                            "読込みませんでした。"));
    EXPECT_EQ(form->DBGrid2->DataSource(), nullptr);
    EXPECT_EQ(issuedOn(december), decemberIssued);

    ui.clear();
    ui.answer(ui::mrYes);
    test::click(form->BitBtn1);
    EXPECT_EQ(ui.texts().value(0), question) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
    const DemoMonthEndBook book = customers();
    const QMap<QString, QString> reissued = issuedOn(december);
    EXPECT_EQ(reissued.keys(), decemberIssued.keys());
    for (const QString &code : {QStringLiteral("N0001"), late}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(reissued.value(code).section(u' ', 0, 0), decemberIssued.value(code).section(u' ', 0, 0)); // its number
        EXPECT_EQ(reissued.value(code).section(u' ', 1).toDouble(), book.invoiceOwed(code, december));
        EXPECT_NE(reissued.value(code), decemberIssued.value(code));
    }
    ASSERT_EQ(form->DBGrid2->DataSource(), form->SSGoukei);
    int rows = 0;
    for (form->TSGoukei->First(); !form->TSGoukei->Eof(); form->TSGoukei->Next(), ++rows) {
        const QString code = form->TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("KZK"))->AsFloat(), book.invoiceOwed(code, december));
        EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), book.invoiceOwed(code, january));
    }
    EXPECT_GT(rows, 0);
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), late));
    EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("NKG"))->AsFloat(), 1000);
}

// The demo's lists run up to November. January's 売掛一覧 finds no December list: it names the
// month and offers to build it first; "no" builds nothing and says why. February's then offers
// December and January; "yes" builds them in order, and every row of the three months carries
// and owes what the tables say.
TEST_F(DemoMonthEndTest, AListWhosePreviousMonthHasNoListOffersToBuildTheMissingMonthsFirst)
{
    const auto listMonth = [&](const QDate &day) {
        test::clickTab(form->PageControl1, form->SeiUkk);
        form->DateTimePicker5->SetQDate(day);
        form->DateTimePicker5Exit();
        test::click(form->BitBtn2);
    };
    // "STCD" -> KSK of the history rows ending on a day.
    const auto listedOn = [&](const QDate &to) {
        QMap<QString, double> out;
        auto t = openTable(QStringLiteral("q72ukkdt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            if (dateTimeToDate(t->FieldByName(QStringLiteral("DTT"))->AsDateTime()) == to)
                out.insert(t->FieldByName(QStringLiteral("STCD"))->AsString(), t->FieldByName(QStringLiteral("KSK"))->AsFloat());
        return out;
    };
    ASSERT_FALSE(listedOn({2026, 11, 30}).isEmpty());
    ASSERT_TRUE(listedOn({2026, 12, 31}).isEmpty());

    ui.clear();
    ui.answer(ui::mrNo);
    listMonth({2027, 1, 15});
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("2026/12/01～2026/12/31 の売掛一覧がありません（前の売掛一覧は "
                                                      "2026/11/30 までです）。\n先にその月の売掛一覧を作りますか？"),
                                       QStringLiteral("前の月の売掛一覧がないと、前月残高を繰り越せません。\n"
                                                      "2027/01/01～2027/01/31 の売掛一覧は作りませんでした。")}));
    EXPECT_TRUE(!form->TUrikake->Active() || form->TUrikake->IsEmpty());
    EXPECT_TRUE(listedOn({2026, 12, 31}).isEmpty());
    EXPECT_TRUE(listedOn({2027, 1, 31}).isEmpty());

    ui.clear();
    ui.answer(ui::mrYes);
    listMonth({2027, 2, 15});
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2027/01/31 の売掛一覧がありません（前の売掛一覧は "
                                                     "2026/11/30 までです）。\n先にその2か月の売掛一覧を作りますか？")});
    const DemoMonthEndBook book = customers();
    for (const QDate to : {QDate(2026, 12, 31), QDate(2027, 1, 31), QDate(2027, 2, 28)}) {
        SCOPED_TRACE(to.toString(Qt::ISODate).toStdString());
        const QMap<QString, double> listed = listedOn(to);
        EXPECT_GT(listed.size(), 3);
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            EXPECT_EQ(it.value(), book.listOwed(it.key(), to)) << it.key().toStdString();
    }
    // Every customer owing something at January's end is carried into February's list.
    int carried = 0;
    for (form->TUrikake->First(); !form->TUrikake->Eof(); form->TUrikake->Next(), ++carried) {
        const QString code = form->TUrikake->FieldByName(QStringLiteral("STCD"))->AsString();
        EXPECT_EQ(form->TUrikake->FieldByName(QStringLiteral("KZK"))->AsFloat(), book.listOwed(code, {2027, 1, 31}))
            << code.toStdString();
    }
    EXPECT_EQ(carried, listedOn({2027, 2, 28}).size());
    test::expectReceivablesPageChain({2027, 2, 28});
    for (auto it = book.heads.cbegin(); it != book.heads.cend(); ++it) {
        if (book.listOwed(it.key(), {2027, 1, 31}) != 0) {
            EXPECT_TRUE(listedOn({2027, 2, 28}).contains(it.key())) << it.key().toStdString();
        }
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

TEST_F(DemoMonthEndTest, TheFirstNoticeOfEveryPayeeAndTheFirstPayablesListEqualWhatTheTablesSay)
{
    int rows = 0, listed = 0;
    for (const bool outsourcers : {true, false}) {
        const DemoMonthEndBook book = payees(outsourcers);
        for (int closingDay : {20, 99}) {
            const closing::ClosingPeriod p = demoMonthEndPeriod(closingDay, kToday);
            closing::TotalsRequest req;
            req.codeFrom = QStringLiteral("0");
            req.codeTo = QStringLiteral("ZZZZZ");
            req.from = p.from;
            req.to = p.to;
            req.closingDay = closingDay;
            closing::InvoiceRunOptions options;
            options.invoiceDate = p.to;
            options.keepZero = true; // as the payments window reads: a payee that owes nothing is listed too
            closing::runInvoiceTotals(closing::paymentSide(outsourcers), req, options, sessionName(), *form->Table1,
                                      nullptr, *form->TSGoukei);
            db::TTable &t = *form->TSGoukei;
            for (t.First(); !t.Eof(); t.Next(), ++rows) {
                const QString code = t.FieldByName(QStringLiteral("STCD"))->AsString();
                SCOPED_TRACE(code.toStdString());
                EXPECT_EQ(t.FieldByName(QStringLiteral("KSK"))->AsFloat(), book.invoiceOwed(code, p.to));
            }
        }
        closing::ReceivablesRequest r;
        r.codeFrom = QStringLiteral("0");
        r.codeTo = QStringLiteral("ZZZZZ");
        r.from = QDate(2026, 12, 1);
        r.to = QDate(2026, 12, 31);
        r.taxRate = 0.1;
        const auto list = closing::buildReceivables(closing::payablesSide(outsourcers), r, sessionName());
        listed += int(list.size());
        for (const closing::ReceivablesRow &row : list) {
            SCOPED_TRACE(row.code.toStdString());
            EXPECT_EQ(row.previous, book.listOwed(row.code, QDate(2026, 11, 30)));
            EXPECT_EQ(row.balance, book.listOwed(row.code, r.to));
        }
    }
    EXPECT_GT(rows, 5);
    EXPECT_GT(listed, 5);
}

// Each customer's receipts: what the open items allocated plus what is left of them; a
// customer whose receipts left something never keeps a line open.
TEST_F(DemoMonthEndTest, TheOpenItemsAddUp)
{
    QMap<QString, double> received, allocated, open;
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().SetText(QStringLiteral("SELECT STCD, NKK FROM \"q72nkndt.DB\""));
        for (q.Open(); !q.Eof(); q.Next())
            received[q.FieldByName("STCD")->AsString()] += q.FieldByName("NKK")->AsFloat();
    }
    double owedTotal = 0;
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().SetText(QStringLiteral("SELECT D.STCD, D2.NKG, D2.ZDK FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, "
                                       "\"q72udmdt.DB\" D2 WHERE (D.TCD = D1.TCD) AND (D1.DID = D2.DID) AND (D1.DP4 <> 0)"));
        for (q.Open(); !q.Eof(); q.Next()) {
            allocated[q.FieldByName("STCD")->AsString()] += q.FieldByName("NKG")->AsFloat();
            open[q.FieldByName("STCD")->AsString()] += q.FieldByName("ZDK")->AsFloat();
            owedTotal += q.FieldByName("NKG")->AsFloat() + q.FieldByName("ZDK")->AsFloat();
        }
    }
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().SetText(QStringLiteral("SELECT SUM(DGK) FROM \"q72udhdt.DB\" WHERE DP4 <> 0"));
        q.Open();
        EXPECT_EQ(owedTotal, q.Fields(0)->AsFloat()); // the lines owe the credit sales with their tax
    }
    double allReceived = 0, allAllocated = 0, allLeft = 0;
    for (auto it = received.cbegin(); it != received.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const double left = it.value() - allocated.value(it.key());
        EXPECT_GE(left, 0);
        if (left > 0) {
            EXPECT_EQ(open.value(it.key()), 0);
        }
        allReceived += it.value();
        allAllocated += allocated.value(it.key());
        allLeft += left;
    }
    EXPECT_EQ(allReceived, allAllocated + allLeft);
    EXPECT_EQ(allLeft, 0); // every receipt paid what its customer's lines owed
}

} // namespace
