// The payables month end on a new demo folder with the shipped settings, through the windows
// as a newcomer runs it: payment slips typed with a payee of each kind typed wrong first, the
// notices read and the journal taken after ticking the transfer mode, the first transfer
// request printed, and on the open-item side an allocation confirmed and cancelled. What is
// stored, booked and printed equals what the tables say.
#include "ClerkInput.h"
#include "DemoMonthEndBook.h"
#include "ListChainCheck.h"
#include "SihMenuHarness.h"
#include "support/TableDump.h"
#include "JournalFileLines.h"

#include "closing/USeiFrm2.h"
#include "closing/USelSei2.h"
#include "closing/UTnsDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UQuery.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"
#include "slips/SlipSteps.h"

#include <QMap>
#include <QSet>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// Both the demo folder and the overridden clock use this day, so a payment slip typed without
// touching its date is expected to be stored as 2026/12/14.
const QDate kDemoToday(2026, 12, 14);

// Fixture that gives each test its own demo folder, a fixed current day and a temporary folder for
// the journal file. The helpers read the tables directly, so the tests can compare what a window
// did with what was really stored.
class DemoPaymentsMonthEndTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        useDemoFolder(demo.path(), kDemoToday, true);
        // The journal transfer takes its target from this ini file. Folder and file name must
        // match the `out.file(...)` calls in the first test, which look there both for the file's
        // absence and for its entries.
        ini::IniFile journal(programFolder.file(QStringLiteral("Q7SeiFrm.ini")));
        journal.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｫﾙﾀﾞ"), out.path());
        journal.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("仕訳転送.TXT"));
        journal.WriteInteger(QStringLiteral("仕訳転送"), QStringLiteral("摘要"), 0);
        journal.WriteInteger(QStringLiteral("仕訳転送"), QStringLiteral("税区分"), 2);
    }
    // "NNO STCD DTE GNK NKK" of every payment slip, by its record id.
    QMap<double, QString> storedSlips()
    {
        // The fields come back joined by blanks in the order given here. NNO stands first so that
        // a caller can drop it with section(' ', 1) and compare the rest, for example "S0001
        // 2026/12/14 5000 5000".
        return test::rowsById(*openTable(QStringLiteral("q72skndt.DB")), {"NNO", "STCD", "DTE", "GNK", "NKK"});
    }
    // "DP3:STCD" of every payment slip whose payee is not a payee of its kind.
    QStringList slipsOfNoPayee()
    {
        // Collects the STCD column of one payee table into a set, so that the slips can be tested
        // against it without a query per slip.
        const auto codes = [](const char *file) {
            QSet<QString> out;
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(QStringLiteral("SELECT STCD FROM \"%1\"").arg(QLatin1String(file)));
            for (q.Open(); !q.Eof(); q.Next())
                out << q.Fields(0)->AsString();
            return out;
        };
        const QSet<QString> outsourcers = codes("q71gaidt.DB"), suppliers = codes("q71sisdt.DB");
        QStringList out;
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().Add(QStringLiteral("SELECT DP3, STCD FROM \"q72skndt.DB\""));
        for (q.Open(); !q.Eof(); q.Next()) {
            // DP3 decides which table must know the payee: 2 means the outsourcers, any other
            // value the suppliers. A slip with DP3 2 and payee S0002 is therefore reported as
            // "2:S0002", even though S0002 exists as a supplier.
            const bool outsourcer = q.Fields(0)->AsInteger() == 2;
            if (!(outsourcer ? outsourcers : suppliers).contains(q.Fields(1)->AsString()))
                out << q.Fields(0)->AsString() + u':' + q.Fields(1)->AsString();
        }
        return out;
    }

    // As members these folders exist before SetUp runs and last until the fixture is destroyed, so
    // the tables and the journal file stay readable through the whole test.
    test::TempFolder demo, out;
    // The override is constructed with the fixture, so it is already in force when SetUp prepares
    // the demo folder.
    TodayOverride today{kDemoToday};
};

TEST_F(DemoPaymentsMonthEndTest, SlipsNoticesJournalTransferRequestsAndACancelledAllocation)
{
    // The variable is not used by name again. The transfer opens this dialog modally, and the
    // handler registered below for "TnsDlg" answers it.
    TTnsDlg dlg(nullptr);
    // Taken before the window opens, so that new slips can be told later by record ids that are
    // missing here, and old ones checked for changes.
    const QMap<double, QString> slipsBefore = storedSlips();
    // The window's steps run inside this lambda. A failing ASSERT_ returns from the lambda only,
    // not from the test body, so a failure in here doesn't by itself stop the checks further down.
    runFromMenu([&](TSihFrm &s) {
        // The detail list's range left set on November; then the payment page and new slips.
        ASSERT_EQ(s.PageControl1->ActivePage(), s.SihSkn);
        test::clickTab(s.PageControl1, s.SihSic);
        test::click(s.SpeedButton33); // 仕入
        // The November range lies before the demo's current day, so the slips typed next, dated
        // 2026/12/14, fall outside what the detail list is set to show.
        s.DateTimePicker6->SetQDate(QDate(2026, 11, 1));
        s.DateTimePicker7->SetQDate(QDate(2026, 11, 30));
        s.SpeedButton27->Click(); // 範囲設定
        test::clickTab(s.PageControl1, s.SihSkn);
        test::click(s.SpeedButton2);
        // A supplier's payment: an outsourcer's code and a code of nobody are refused, the
        // supplier's, typed on after the message, is taken.
        s.SpeedButton20->Click(); // 仕入
        // The code is checked when the field is left, which is why the helper types into DBEdit2
        // and then moves on to DBEdit7 before the message is read.
        typeAndLeave(s.DBEdit2, QStringLiteral("G0001"), s.DBEdit7);
        EXPECT_EQ(ui.lastText(), QStringLiteral("支払先ｺｰﾄﾞ 'G0001' は外注の支払先です！"));
        typeAndLeave(s.DBEdit2, QStringLiteral("S9999"), s.DBEdit7);
        EXPECT_EQ(ui.lastText(), QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！"));
        // The refusal must put the focus back into the code field. The raw keystrokes that follow
        // go to the window and land wherever the focus is, so without this check they could end up
        // in another field.
        ASSERT_EQ(focused(s), s.DBEdit2);
        typeText(s, QStringLiteral("S0001"));
        pressKey(s, Qt::Key_Tab);
        // Lets events queued by the Tab key run before the amount is typed, so that leaving the
        // code field has been dealt with.
        processEvents();
        typeAndLeave(s.DBEdit7, QStringLiteral("5000"), s.DBEdit8);
        // An outsourcer's: a supplier's code is refused.
        s.SpeedButton2->Click();
        s.SpeedButton19->Click(); // 外注
        typeAndLeave(s.DBEdit2, QStringLiteral("S0002"), s.DBEdit7);
        EXPECT_EQ(ui.lastText(), QStringLiteral("支払先ｺｰﾄﾞ 'S0002' は仕入の支払先です！"));
        typeAndLeave(s.DBEdit2, QStringLiteral("G0001"), s.DBEdit7);
        // Leaving the amount field is the last action on this slip. The table is read straight
        // afterwards, so the slip must already be stored by then, without a further button.
        typeAndLeave(s.DBEdit7, QStringLiteral("3000"), s.DBEdit8);
        EXPECT_TRUE(slipsOfNoPayee().isEmpty()) << slipsOfNoPayee().join(u' ').toStdString();
        // The two new slips hold what was typed, with their payees' names; no earlier slip changed.
        QMap<double, QString> slipsAfter = storedSlips();
        QStringList typed;
        // QMap walks its keys in ascending order, so the expected list also says that the
        // supplier's slip, typed first, has the lower record id. section(' ', 1) cuts off the NNO,
        // which the test doesn't predict.
        for (auto it = slipsAfter.cbegin(); it != slipsAfter.cend(); ++it)
            if (!slipsBefore.contains(it.key()))
                typed << it.value().section(u' ', 1);
        EXPECT_EQ(typed, (QStringList{QStringLiteral("S0001 2026/12/14 5000 5000"), QStringLiteral("G0001 2026/12/14 3000 3000")}));
        for (auto it = slipsBefore.cbegin(); it != slipsBefore.cend(); ++it)
            EXPECT_EQ(slipsAfter.value(it.key()), it.value());

        // The suppliers' notices of November, each with what its credit purchases came to.
        s.PageControl1->SetActivePage(s.SihSih);
        // The page is set in code, so the change handler is called by hand right after it. The two
        // calls together stand for a clerk's click on the tab, here and in the later tests.
        s.PageControl1Change();
        s.SpeedButton18->Click();
        // The upper bound ZZZZZ sorts after codes such as G0001 and S0001, so the code range
        // doesn't cut them off. The dates limit the run to November.
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}, {"SME", 99}, {"SDTF", test::day(2026, 11, 1)},
                       {"SDTT", test::day(2026, 11, 30)}, {"DTE", test::day(2026, 11, 30)}});
        s.BitBtn1->click();
        // CalcDone is 1 once a read has gone through. A read that is turned down leaves it at 0,
        // as the test of the changed notice shows.
        ASSERT_EQ(USihFrm::CalcDone, 1);
        // The name is the key because the journal entries are matched by their description.
        // Amounts are added up, so several notices under one name become one total.
        QMap<QString, double> noticed; // by name: the credit purchases with their tax
        for (s.TSGoukei->First(); !s.TSGoukei->Eof(); s.TSGoukei->Next())
            noticed[s.TSGoukei->FieldByName(QStringLiteral("NAM"))->AsString()] +=
                s.TSGoukei->FieldByName(QStringLiteral("SKG"))->AsFloat();
        // The later comparison loops over this map and would pass without checking anything if it
        // were empty.
        ASSERT_GT(noticed.size(), 3);

        // The journal after ticking the transfer mode: asked for a new read first.
        s.CheckBox1->SetChecked(true);
        s.SpeedButton15->Click();
        s.SpeedButton10->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("読込み後に条件が変わりました。\n読込みをし直して下さい！"));
        EXPECT_FALSE(QFile::exists(out.file(QStringLiteral("仕訳転送.TXT"))));
        s.BitBtn1->click();
        s.TSGoukei->First();
        s.SpeedButton15->Click();
        ASSERT_TRUE(s.CheckBox2->Checked()); // 連続転送
        // Must be registered before the click: the dialog is modal, so the click doesn't come back
        // until something has closed it.
        ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
        s.SpeedButton10->Click();
        ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join('|').toStdString();
        QMap<QString, double> booked; // by name: the credit purchase entries' credit side
        // The first line of an entry decides by its two accounts whether the entry counts. Its
        // credit is added under its description, to give totals of the same shape as `noticed`.
        for (const auto &entry : test::journalEntries(test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT")))))
            if (entry[0].debitAccount == 604 && entry[0].creditAccount == 310)
                booked[entry[0].description] += entry[0].credit;
        // A name without a matching entry reads as 0 from value(), so it passes only if its notice
        // also came to 0.
        for (auto it = noticed.cbegin(); it != noticed.cend(); ++it)
            EXPECT_EQ(booked.value(it.key()), it.value()) << it.key().toStdString();

        // The first transfer request of the firm: the payments of December, every row printed
        // with its bank, branch, account kind and number.
        s.PageControl1->SetActivePage(s.SihIri);
        s.PageControl1Change();
        // The request range covers the whole of December, so the two slips typed above on the 14th
        // must turn up among the requests.
        s.DateTimePicker8->SetQDate(QDate(2026, 12, 1));
        s.DateTimePicker9->SetQDate(QDate(2026, 12, 31));
        s.BitBtn3->Click();
        db::TTable &requests = *s.THurikomi;
        ASSERT_GT(requests.RecordCount(), 5);
        // The number of print jobs so far marks the starting point, so that printedSince returns
        // the text of the request print and not that of earlier jobs.
        const size_t before = rec->jobs().size();
        // Has to be set up before the click, because the print dialog opens while the click is
        // still being handled.
        acceptPrintDialog();
        s.SpeedButton34->Click();
        const QStringList printed = printedSince(before).split(u'\n');
        int rows = 0;
        double requested = 0;
        QStringList typedRequested;
        for (requests.First(); !requests.Eof(); requests.Next(), ++rows) {
            const QString account = requests.FieldByName(QStringLiteral("BKZ"))->AsString();
            SCOPED_TRACE(account.toStdString());
            ASSERT_FALSE(account.isEmpty());
            // Every request names its recipient.
            EXPECT_FALSE(requests.FieldByName(QStringLiteral("SNA"))->AsString().isEmpty());
            EXPECT_FALSE(requests.FieldByName(QStringLiteral("STCD"))->AsString().isEmpty());
            requested += requests.FieldByName(QStringLiteral("GNK"))->AsFloat();
            if (requests.FieldByName(QStringLiteral("DTE"))->AsString() == QLatin1String("2026/12/14"))
                typedRequested << requests.FieldByName(QStringLiteral("STCD"))->AsString();
            // Finds the first printed line that equals the account number. The three lines before
            // it must be account kind, branch and bank, going backwards.
            const int at = printed.indexOf(account);
            ASSERT_GT(at, 2);
            EXPECT_EQ(printed[at - 1], requests.FieldByName(QStringLiteral("BYS"))->AsString());
            EXPECT_EQ(printed[at - 2], requests.FieldByName(QStringLiteral("BST"))->AsString());
            EXPECT_EQ(printed[at - 3], requests.FieldByName(QStringLiteral("BA1"))->AsString());
        }
        EXPECT_GT(rows, 5);
        // The window shows the total as formatted text, so separators and padding are removed
        // first: "12,345 " becomes 12345 and can be compared with the sum of the rows.
        EXPECT_EQ(s.EditHex2->Text().remove(u',').trimmed().toDouble(), requested);
        // Sorted because the order of the request rows doesn't matter here. The check says that
        // the two typed slips are the only requests dated 2026/12/14.
        typedRequested.sort();
        EXPECT_EQ(typedRequested, (QStringList{QStringLiteral("G0001"), QStringLiteral("S0001")}));
    });
    // Checked again after the window has closed, so that a slip written on the way out would be
    // noticed too.
    EXPECT_TRUE(slipsOfNoPayee().isEmpty());

    // The open-item side: a receipt allocated to a customer's oldest open line, confirmed and
    // cancelled, leaves the customer's balance as it was before, also after closing.
    QString customer;
    double owed = 0;
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        // Adds up ZDK over the slip lines of every customer row that shares an STCD, leaving out
        // slips whose DP4 is 0. The order by STCD makes the choice of customer repeatable.
        q.SQL().Add(QStringLiteral("SELECT D.STCD, SUM(D2.ZDK) AS OWED FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, "
                                   "\"q72udmdt.DB\" D2 WHERE (D.TCD = D1.TCD) AND (D1.DID = D2.DID) AND (D1.DP4 <> 0) "
                                   "GROUP BY D.STCD ORDER BY D.STCD"));
        // Stops at the first code with a positive sum. Codes at zero or below are passed over,
        // because they give nothing to allocate a receipt to.
        for (q.Open(); !q.Eof() && owed == 0; q.Next())
            if (q.Fields(1)->AsFloat() > 0) {
                customer = q.Fields(0)->AsString();
                owed = q.Fields(1)->AsFloat();
            }
    }
    ASSERT_FALSE(customer.isEmpty());
    // Opens the table anew on each call, so it returns the balance as stored and not a value held
    // by the window. The code was read from this same table, so Locate has a row to find.
    const auto stored = [&] {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        t->Locate(QStringLiteral("STCD"), customer);
        return t->FieldByName(QStringLiteral("KSZ"))->AsFloat();
    };
    // The stored balance must match the sum of the open lines before anything is done. Otherwise
    // the later comparisons would start from a figure that is already off.
    ASSERT_EQ(stored(), owed);
    // Not used by name below. It is created before the open-item window and outlives it, since
    // that window is reset before the test ends.
    TSelSei2 picker(nullptr);
    MenFrm->StartPageNo = 1;
    // Held by a pointer so that the window can be destroyed in the middle of the test and the
    // balance read once more afterwards.
    auto openItems = std::make_unique<TSeiFrm2>(nullptr);
    ASSERT_TRUE(showActive(*openItems));
    db::TTable *c = openItems->TSSL;
    c->Edit();
    // The same code as lower and upper bound narrows the read to this one customer. The row is
    // posted before BNkSkRead is called.
    c->FieldByName(QStringLiteral("TCDF"))->SetAsString(customer);
    c->FieldByName(QStringLiteral("TCDT"))->SetAsString(customer);
    c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(test::day(2026, 1, 1));
    c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(kDemoToday));
    c->Post();
    openItems->BNkSkRead();
    db::TTable *lines = openItems->TNkSk;
    // Without a positive line this keeps the last line's value, zero or less, and the ASSERT below
    // stops the test. The break leaves the cursor on the line found, which the following Edit
    // relies on.
    double allocated = 0;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        allocated = lines->FieldByName(QStringLiteral("ZDK"))->AsFloat();
        if (allocated > 0)
            break;
    }
    ASSERT_GT(allocated, 0);
    lines->Edit();
    // The line is settled in full, and the same amount goes into NKG as the receipt, so receipt
    // and allocation agree when the confirm button is pressed.
    lines->FieldByName(QStringLiteral("NKK"))->SetAsFloat(allocated);
    lines->Post();
    c->Edit();
    c->FieldByName(QStringLiteral("NKG"))->SetAsFloat(allocated);
    c->Post();
    // The amounts were set through the tables and not by typing, so the exit handler and the two
    // calculations are called by hand in place of the events.
    openItems->DBEdit10Exit(); // the receipt amount typed and left
    openItems->SHZanCalc();
    openItems->GokSumCalc();
    EXPECT_EQ(stored(), owed); // typed, not confirmed
    // Confirming is the step that may change the stored balance. With 10,000 owed and 3,000
    // allocated it goes to 7,000, and cancelling with SpeedButton5 must bring back exactly 10,000.
    openItems->SpeedButton4->Click();
    EXPECT_EQ(stored(), owed - allocated);
    openItems->SpeedButton5->Click();
    EXPECT_EQ(stored(), owed);
    openItems->SpeedButton1->Click();
    openItems.reset();
    EXPECT_EQ(stored(), owed);
}


// The outsourcers' month end through the window, as the new firm's clerk runs it: a payee of
// closing day 0 (its purchase of two lines and a payment) in the 99 run; a look at every page
// between the read and the issue leaves the run; a purchase corrected through the jump clears
// it and the issue asks for a new read; every notice issued is what the tables say. Then late
// payments of December: the payables lists of December and January in order, December again
// after January (out of order), and January offering to build December first.
TEST_F(DemoPaymentsMonthEndTest, TheMonthEndThroughTheWindowWithAGlanceAJumpAndLatePayments)
{
    // Closing day 0 and an opening amount of 7,000 as of 2026-11-30. The purchase and the payment
    // below are dated in December, so they come on top of this amount in the period under test.
    payee("gai", QStringLiteral("G0901"), QStringLiteral("G0901"),
          {"SME", 0, "ZKB", 0, "SKD", test::day(2026, 11, 30), "SKK", 7000, "SUD", test::day(2026, 11, 30), "SUK", 7000});
    QString product;
    {
        auto t = openTable(QStringLiteral("q71shndt.DB"));
        t->First();
        // Taken from the product table, so that the purchase line refers to a product that exists.
        // The same code finds the line again in the input window.
        product = t->FieldByName(QStringLiteral("HCD"))->AsString();
    }
    // Serves as record id and slip number of the purchase and as id of its line, which ties head
    // and line together. The payments added later go on with 95002 to 95004.
    const double slip = 95001;
    // Head and line must agree: 2 × 36,364 = 72,728, and with 7,272 tax that makes 80,000. The
    // correction to quantity 3 is later recognised by this total no longer being 80,000.
    append(*openTable(QStringLiteral("q72sdhdt.DB")),
           {"DID", slip, "DNO", slip, "GCD", "G0901", "TNA", QStringLiteral("支払先G0901"), "DTE", test::day(2026, 12, 8),
            "DP1", 2, "DP2", 1, "DP3", 2, "DP4", 1, "DKB", QStringLiteral("掛買"), "DUK", 72728, "DSZ", 7272, "DGK", 80000});
    append(*openTable(QStringLiteral("q72sdmdt.DB")), {"DID", slip, "MID", slip, "HCD", product, "NAM", QStringLiteral("品"),
                                                       "QTY", 2, "TQT", 2, "UTK", 36364, "KIN", 72728, "SHZ", 7272,
                                                       "SGK", 80000, "DP3", 2});
    append(*openTable(QStringLiteral("q72skndt.DB")), {"DID", 95002, "NNO", 95002, "STCD", "G0901", "SNA",
                                                       QStringLiteral("支払先G0901"), "DTE", test::day(2026, 12, 10), "GNK",
                                                       88001, "NKK", 88001, "KCG", "1", "DP3", 2});
    // Works the expected figures out from the tables each time it is called. Slips change between
    // the checks, so a result kept from earlier would compare against outdated amounts.
    const auto book = [] {
        return test::demoMonthEndBook(QStringLiteral("q71gaidt.DB"), QStringLiteral("GCD"),
                                      QStringLiteral("(DP1 = 2) AND (DP3 = 2)"), QStringLiteral("q72skndt.DB"),
                                      QStringLiteral("DP3 = 2"));
    };
    const QDate end(2026, 12, 31);
    runFromMenu([&](TSihFrm &s) {
        s.PageControl1->SetActivePage(s.SihSih);
        s.PageControl1Change();
        s.SpeedButton17->Click(); // 外注
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}, {"SME", 99}, {"SHC", 0}, {"MRA", 1}});
        s.DateTimePicker2->SetQDate({2026, 12, 1});
        // Called by hand because the date was set in code. From the first of December the run is
        // expected to cover 2026-12-01 to 2026-12-31, as the checks of SDTF and SDTT below show.
        s.DateTimePicker2Exit();
        // Compares every notice row on screen with the tables and returns the number of rows. It
        // uses EXPECT_ and not ASSERT_, because gtest's ASSERT_ macros can't be used in a function
        // that returns a value.
        const auto expectNotices = [&] {
            const test::DemoMonthEndBook b = book();
            int rows = 0;
            bool closingDay0 = false;
            for (s.TSGoukei->First(); !s.TSGoukei->Eof(); s.TSGoukei->Next(), ++rows) {
                const QString code = s.TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
                closingDay0 = closingDay0 || code == QLatin1String("G0901");
                EXPECT_EQ(s.TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), b.invoiceOwed(code, end))
                    << code.toStdString();
            }
            EXPECT_TRUE(closingDay0);
            return rows;
        };
        s.BitBtn1->click();
        ASSERT_GT(expectNotices(), 2);

        // A look at every page and back: the run stands.
        for (TTabSheet *page : {s.SihSkn, s.SihKkk, s.SihSic, s.SihIri}) {
            SCOPED_TRACE(page->Caption().toStdString());
            s.PageControl1->SetActivePage(page);
            s.PageControl1Change();
            s.PageControl1->SetActivePage(s.SihSih);
            s.PageControl1Change();
            EXPECT_EQ(DatSih->TSHL->FieldByName(QStringLiteral("SDTF"))->AsDateTime(), test::day(2026, 12, 1));
            EXPECT_EQ(DatSih->TSHL->FieldByName(QStringLiteral("SDTT"))->AsDateTime(), test::day(2026, 12, 31));
            // A page change that dropped the run would show here as a reset flag or as a grid
            // without its data source, even with the dates left as they were.
            EXPECT_EQ(USihFrm::CalcDone, 1);
            EXPECT_EQ(s.DBGrid2->DataSource(), s.SSGoukei);
        }

        // The closing-day-0 payee's purchase corrected: 2 → 3.
        ASSERT_TRUE(s.TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("G0901")));
        s.SpeedButton11->Click(); // 明細支払
        ASSERT_TRUE(s.TSMeisai->Locate(QStringLiteral("DID"), slip));
        // Runs while the input window is open, so it has to be registered before the jump button
        // is clicked. The product is located first because the quantity is typed into the current
        // row.
        ui.onModal(QStringLiteral("InpFrm"), [&](TForm &f) {
            auto &inp = dynamic_cast<TInpFrm &>(f);
            ASSERT_TRUE(UInpFrm::MTable->Locate(QStringLiteral("HCD"), product));
            typeIntoGridCell(*UInpFrm::CurGrid, test::slipSteps::column("QTY"), QStringLiteral("3"));
            inp.SpeedButton13Click(&inp);
        });
        s.SpeedButton22->Click();
        {
            // Makes sure the correction reached the table. If it hadn't, a refusal to issue would
            // say nothing about changed slips.
            auto t = openTable(QStringLiteral("q72sdhdt.DB"));
            ASSERT_TRUE(t->Locate(QStringLiteral("DID"), slip));
            ASSERT_NE(t->FieldByName(QStringLiteral("DGK"))->AsFloat(), 80000);
        }
        // Clears the recorded messages, so that the text read next can only come from the issue
        // button.
        ui.clear();
        s.SpeedButton13->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("読込み後に伝票・出金が変わりました。\n読込みをし直して下さい！"));
        s.BitBtn1->click();
        const int noticed = expectNotices();
        ui.clear();
        s.SpeedButton13->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("支払書発行処理終了！")) << ui.texts().join(u'|').toStdString();
        {
            const test::DemoMonthEndBook b = book();
            auto history = openTable(QStringLiteral("q72sihdt.DB"));
            int issued = 0;
            // The history also holds notices of other periods and of suppliers, so rows are
            // filtered by period end and by DP3 2. Their number must equal the rows read on
            // screen, which shows a missing notice as well as an extra one.
            for (history->First(); !history->Eof(); history->Next()) {
                if (history->FieldByName(QStringLiteral("DTT"))->AsDateTime() != test::day(2026, 12, 31)
                    || history->FieldByName(QStringLiteral("DP3"))->AsInteger() != 2)
                    continue;
                const QString code = history->FieldByName(QStringLiteral("STCD"))->AsString();
                EXPECT_EQ(history->FieldByName(QStringLiteral("KSK"))->AsFloat(), b.invoiceOwed(code, end))
                    << code.toStdString();
                ++issued;
            }
            EXPECT_EQ(issued, noticed);
        }

        // The payables lists.
        s.PageControl1->SetActivePage(s.SihKkk);
        s.PageControl1Change();
        s.SpeedButton30->Click(); // 外注
        // Builds the list for the month that contains `day` and checks it up to `to`, the end of
        // that month: 2026-12-15 goes with 2026-12-31. The expected figures are worked out after
        // the build, from the tables as they stand then.
        const auto expectList = [&](const QDate &day, const QDate &to) {
            SCOPED_TRACE(to.toString(Qt::ISODate).toStdString());
            s.DateTimePicker5->SetQDate(day);
            s.DateTimePicker5Exit();
            s.BitBtn2->click();
            const test::DemoMonthEndBook b = book();
            bool closingDay0 = false;
            for (s.TKaikake->First(); !s.TKaikake->Eof(); s.TKaikake->Next()) {
                const QString code = s.TKaikake->FieldByName(QStringLiteral("STCD"))->AsString();
                closingDay0 = closingDay0 || code == QLatin1String("G0901");
                EXPECT_EQ(s.TKaikake->FieldByName(QStringLiteral("KSK"))->AsFloat(), b.listOwed(code, to))
                    << code.toStdString();
            }
            EXPECT_TRUE(closingDay0);
            test::expectPayablesPageChain(true, to);
        };
        // December is built before January because each list carries the balance of the month
        // before. The steps below break this order on purpose.
        expectList({2026, 12, 15}, end);
        expectList({2027, 1, 15}, {2027, 1, 31});
        // Writes the payment straight into the table, past the payment page, so a list already
        // built knows nothing of it until it is built again.
        const auto latePayment = [&](double nno, const QString &code, int day, double amount) {
            append(*openTable(QStringLiteral("q72skndt.DB")), {"DID", nno, "NNO", nno, "STCD", code, "SNA",
                                                               QStringLiteral("支払先") + code, "DTE",
                                                               test::day(2026, 12, day), "GNK", amount, "NKK", amount,
                                                               "KCG", "1", "DP3", 2});
        };
        latePayment(95003, QStringLiteral("G0901"), 27, 1000);
        // December again: January, built already, is built again after it.
        ui.clear();
        // The answer is given in advance, because the question comes up inside expectList while
        // the build button is being handled.
        ui.answer(mrYes);
        expectList({2026, 12, 15}, end);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の買掛一覧を作ると、その後の "
                                                         "2027/01/01～2027/01/31 の買掛一覧も順に作り直します。\n作りますか？")});
        expectList({2027, 1, 15}, {2027, 1, 31});
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();

        latePayment(95004, QStringLiteral("G0901"), 29, 500);
        ui.clear();
        ui.answer(mrYes);
        // This time January is asked for directly after a late December payment of 500. Its
        // figures can only match the tables if the December list was built again first and its new
        // balance carried over.
        expectList({2027, 1, 15}, {2027, 1, 31});
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral("G0901"))) << ui.texts().join(u'|').toStdString();
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// The suppliers' December notices issued; then a December payment typed late (6,000 on 12-20,
// the first supplier noticed) with one of January (1,000). January's read sees that the
// supplier's December notice no longer holds what its period gives: "no" reads nothing and says
// why; "yes" issues December again first under its number, and every January notice carries and
// pays what the tables say.
TEST_F(DemoPaymentsMonthEndTest, AReadCarryingFromANoticeWhosePeriodChangedOffersToIssueItAgainFirst)
{
    // Suppliers are the rows whose DP3 is not 2 or is empty. NULL needs its own test, since in SQL
    // NULL <> 2 is not true. The inner parentheses keep the OR from escaping the DP1 condition,
    // because AND binds tighter.
    const auto book = [] {
        return test::demoMonthEndBook(QStringLiteral("q71sisdt.DB"), QStringLiteral("SCD"),
                                      QStringLiteral("(DP1 = 2) AND ((DP3 <> 2) OR (DP3 IS NULL))"),
                                      QStringLiteral("q72skndt.DB"), QStringLiteral("(DP3 <> 2) OR (DP3 IS NULL)"));
    };
    // "STCD" -> "SNO KSK" of the suppliers' notices of a period end.
    const auto noticesOf = [&](const QDate &to) {
        // Number and amount are kept as one text such as "12 45000", so one comparison of two maps
        // covers both. insert replaces an earlier entry, so one notice remains per supplier.
        QMap<QString, QString> out;
        auto t = openTable(QStringLiteral("q72sihdt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("DTT"))->AsDateTime() == dateToDateTime(to)
                && t->FieldByName(QStringLiteral("DP3"))->AsInteger() != 2)
                out.insert(t->FieldByName(QStringLiteral("STCD"))->AsString(),
                           t->FieldByName(QStringLiteral("SNO"))->AsString() + u' '
                               + t->FieldByName(QStringLiteral("KSK"))->AsString());
        return out;
    };
    const QDate december(2026, 12, 31), january(2027, 1, 31);
    runFromMenu([&](TSihFrm &s) {
        // Goes to the notice page, sets the period by its first day and reads. A question raised
        // by the read has to be answered in advance, before this is called.
        const auto readFrom = [&](const QDate &start) {
            s.PageControl1->SetActivePage(s.SihSih);
            s.PageControl1Change();
            s.DateTimePicker2->SetQDate(start);
            s.DateTimePicker2Exit();
            s.BitBtn1->click();
        };
        s.PageControl1->SetActivePage(s.SihSih);
        s.PageControl1Change();
        s.SpeedButton18->Click(); // 仕入
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}, {"SME", 99}, {"SHC", 0}, {"MRA", 1}});
        readFrom({2026, 12, 1});
        ASSERT_EQ(USihFrm::CalcDone, 1);
        ui.clear();
        s.SpeedButton13->Click(); // 支払書発行
        ASSERT_EQ(ui.lastText(), QStringLiteral("支払書発行処理終了！")) << ui.texts().join(u'|').toStdString();
        const QMap<QString, QString> decemberIssued = noticesOf(december);
        // firstKey() below needs a map that isn't empty, so this must stop the test first. The key
        // it gives is the lowest supplier code among the issued notices.
        ASSERT_FALSE(decemberIssued.isEmpty());
        const QString late = decemberIssued.firstKey();

        // The late payments, typed on the payment page.
        s.PageControl1->SetActivePage(s.SihSkn);
        s.PageControl1Change();
        // The first element is written out as std::pair to fix the element type, so that the plain
        // braces of the second can convert to it.
        for (const auto &[date, amount] : {std::pair{"2026/12/20", "6000"}, {"2027/01/10", "1000"}}) {
            s.SpeedButton2->Click(); // 新規伝票
            s.SpeedButton20->Click(); // 仕入
            typeAndLeave(s.DBEdit2, late, s.DBEdit7);
            s.MaskEdit1->SetFocus();
            // Setting the text in code doesn't leave the field, so the exit handler is called by
            // hand. The date must be taken over before the slip is finished, or it would keep the
            // current day.
            s.MaskEdit1->SetText(QLatin1String(date));
            s.MaskEdit1Exit();
            typeAndLeave(s.DBEdit7, QLatin1String(amount), s.DBEdit8);
        }
        s.SpeedButton2->Click(); // the last one stored, a new one left empty
        {
            auto t = openTable(QStringLiteral("q72skndt.DB"));
            // Counts this supplier's payments from 2026-12-15 on, a day after the demo's current
            // day. Only the two late ones may fall in there: 6,000 + 1,000 = 7,000. The empty new
            // slip has no such payee and isn't counted.
            double typed = 0;
            for (t->First(); !t->Eof(); t->Next())
                if (t->FieldByName(QStringLiteral("STCD"))->AsString() == late
                    && t->FieldByName(QStringLiteral("DTE"))->AsDateTime() >= test::day(2026, 12, 15)
                    && t->FieldByName(QStringLiteral("DP3"))->AsInteger() != 2)
                    typed += t->FieldByName(QStringLiteral("NKK"))->AsFloat();
            ASSERT_EQ(typed, 7000);
        }

        const QString question = QStringLiteral("2026/12/01～2026/12/31 の支払書を発行した後に、伝票か出金が変わっています"
                                                "（%1）。\n先にその期間の支払書を発行し直しますか？")
                                     .arg(late);
        ui.clear();
        ui.answer(mrNo);
        readFrom({2027, 1, 1});
        EXPECT_TRUE(ui.texts().contains(question)) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(ui.lastText(), QStringLiteral("前回の支払書を発行し直さないと、前回支払額が伝票・出金と合いません。\n"
                                                "読込みませんでした。"));
        EXPECT_EQ(USihFrm::CalcDone, 0);
        // A declined read must leave no figures on screen, so the grid has lost its data source
        // besides the flag being 0.
        EXPECT_EQ(s.DBGrid2->DataSource(), nullptr);
        // Compares number and amount of every December notice at once, so saying no must not have
        // touched any of them.
        EXPECT_EQ(noticesOf(december), decemberIssued);

        ui.clear();
        ui.answer(mrYes);
        // Page and start day still stand on January from the declined read, so the button alone
        // repeats it, now with the answer yes.
        s.BitBtn1->click();
        EXPECT_EQ(ui.texts().value(0), question) << ui.texts().join(u'|').toStdString();
        const test::DemoMonthEndBook b = book();
        const QMap<QString, QString> reissued = noticesOf(december);
        EXPECT_EQ(reissued.keys(), decemberIssued.keys());
        // The text before the blank is the notice number and the text after it the amount. The
        // number must stay, so the inequality two lines further can only come from a new amount.
        EXPECT_EQ(reissued.value(late).section(u' ', 0, 0), decemberIssued.value(late).section(u' ', 0, 0));
        EXPECT_EQ(reissued.value(late).section(u' ', 1).toDouble(), b.invoiceOwed(late, december));
        EXPECT_NE(reissued.value(late), decemberIssued.value(late));
        ASSERT_EQ(USihFrm::CalcDone, 1);
        int rows = 0;
        for (s.TSGoukei->First(); !s.TSGoukei->Eof(); s.TSGoukei->Next(), ++rows) {
            const QString code = s.TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
            SCOPED_TRACE(code.toStdString());
            // KZK is the amount carried in and must equal what the tables give at the end of
            // December. KSK is the amount at the end of January, so both ends of the period are
            // checked in every row.
            EXPECT_EQ(s.TSGoukei->FieldByName(QStringLiteral("KZK"))->AsFloat(), b.invoiceOwed(code, december));
            EXPECT_EQ(s.TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), b.invoiceOwed(code, january));
        }
        EXPECT_GT(rows, 0);
        ASSERT_TRUE(s.TSGoukei->Locate(QStringLiteral("STCD"), late));
        // January's notice counts the 1,000 of 01-10 alone. The 6,000 of 12-20 belongs to December
        // and reaches January through the carried amount.
        EXPECT_EQ(s.TSGoukei->FieldByName(QStringLiteral("NKG"))->AsFloat(), 1000);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// The demo's payables lists run up to November. The outsourcers' January 買掛一覧 finds no
// December list: "no" builds nothing and says why; "yes" builds December first, and January
// carries every outsourcer that owes something, each as the tables say.
TEST_F(DemoPaymentsMonthEndTest, APayablesListWhosePreviousMonthHasNoListOffersToBuildItFirst)
{
    // The list table is filtered by period end and by the leading G of the outsourcers' codes, and
    // opened anew on each call so that it shows what the last build stored.
    const auto listedOn = [&](const QDate &to) {
        QMap<QString, double> out;
        auto t = openTable(QStringLiteral("q72kkkdt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("DTT"))->AsDateTime() == dateToDateTime(to)
                && t->FieldByName(QStringLiteral("STCD"))->AsString().startsWith(u'G'))
                out.insert(t->FieldByName(QStringLiteral("STCD"))->AsString(), t->FieldByName(QStringLiteral("KSK"))->AsFloat());
        return out;
    };
    // The question expected below names 2026/11/30 as the last list, so the demo must really have
    // one for that day.
    ASSERT_FALSE(listedOn({2026, 11, 30}).isEmpty());
    // An outsourcer's purchase of December, owed into January.
    append(*openTable(QStringLiteral("q72sdhdt.DB")),
           {"DID", 95101, "DNO", 95101, "GCD", "G0001", "DTE", test::day(2026, 12, 15), "DP1", 2, "DP2", 1, "DP3", 2,
            "DP4", 1, "DKB", QStringLiteral("掛買"), "DUK", 31819, "DSZ", 3181, "DGK", 35000});
    const QDate december(2026, 12, 31), january(2027, 1, 31);
    runFromMenu([&](TSihFrm &s) {
        s.PageControl1->SetActivePage(s.SihKkk);
        s.PageControl1Change();
        s.SpeedButton30->Click(); // 外注
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}});
        s.DateTimePicker5->SetQDate({2027, 1, 15});
        s.DateTimePicker5Exit();
        ui.clear();
        ui.answer(mrNo);
        s.BitBtn2->click();
        // The whole list of messages is compared, so the question must come first, the reason
        // second, and nothing else may be shown.
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("2026/12/01～2026/12/31 の買掛一覧がありません（前の買掛一覧は "
                                                          "2026/11/30 までです）。\n先にその月の買掛一覧を作りますか？"),
                                           QStringLiteral("前の月の買掛一覧がないと、前月残高を繰り越せません。\n"
                                                          "2027/01/01～2027/01/31 の買掛一覧は作りませんでした。")}));
        EXPECT_TRUE(listedOn(december).isEmpty());
        EXPECT_TRUE(listedOn(january).isEmpty());

        ui.clear();
        ui.answer(mrYes);
        // One click has to build two lists, December and then January. Both are read back from the
        // table below.
        s.BitBtn2->click();
        const test::DemoMonthEndBook book = test::demoMonthEndBook(
            QStringLiteral("q71gaidt.DB"), QStringLiteral("GCD"), QStringLiteral("(DP1 = 2) AND (DP3 = 2)"),
            QStringLiteral("q72skndt.DB"), QStringLiteral("DP3 = 2"));
        for (const QDate &to : {december, january}) {
            SCOPED_TRACE(to.toString(Qt::ISODate).toStdString());
            const QMap<QString, double> listed = listedOn(to);
            // First direction: whatever is listed must have the right amount. The loop over the
            // book's heads then goes the other way and finds an outsourcer who owes something but
            // is missing from the list.
            for (auto it = listed.cbegin(); it != listed.cend(); ++it)
                EXPECT_EQ(it.value(), book.listOwed(it.key(), to)) << it.key().toStdString();
            int owing = 0;
            for (auto it = book.heads.cbegin(); it != book.heads.cend(); ++it)
                if (book.listOwed(it.key(), to) != 0) {
                    ++owing;
                    EXPECT_TRUE(listed.contains(it.key())) << it.key().toStdString();
                }
            // Keeps the check from passing when nobody owes anything, in which case the loop above
            // would have tested nothing.
            EXPECT_GT(owing, 0);
        }
        EXPECT_TRUE(listedOn(january).contains(QStringLiteral("G0001")));
        // The rows shown in the window must be as many as those stored for January, so the window
        // neither drops a row nor still shows December's.
        EXPECT_EQ(s.TKaikake->RecordCount(), listedOn(january).size());
        test::expectPayablesPageChain(true, january);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

} // namespace
