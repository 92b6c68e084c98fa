// Issuing invoices: the history row of a customer and period, later periods removed, the
// customer's last-invoice fields, the condition's number and the counter, printing after the
// commit, a run that stops at a cancelled print or a record held elsewhere.
#include "InvoiceStatementsFixture.h"

#include "core/data/SequenceNumbers.h"
#include "masters/RecordedPrints.h"
#include "platform/db/USession.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/UDBGrid.h"

using namespace zev;
using namespace zev::ui;

namespace {

// The counter's key, which must be the one the form draws invoice numbers under for the checks on
// the last number to hold.
const QString kKey = QStringLiteral("請求書No.");

// Each test reads a period into the totals, issues from it with SpeedButton13 and then looks at
// what was stored: the history rows, the customer's fields, the condition's number, the counter
// and the recorded pages.
class InvoiceIssueTest : public test::InvoiceStatementsFixture {
protected:
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        // Each layout prints its own number.
        for (int fno : {40, 41, 50, 51, 60, 70, 80, 91}) {
            // The page text is "L" and the layout's number, so a recorded page tells which layout
            // was chosen.
            prints->addLayout(test::LayoutBuilder(fno)
                                  .set("NAM", QStringLiteral("L%1").arg(fno))
                                  .set("LTB", QStringLiteral("SeiFrm.TSGoukei"))
                                  .item({{"DSY", 1}, {"TYP", "S"}, {"TBL", QStringLiteral("L%1").arg(fno)}, {"XP1", 10},
                                         {"YP1", 10}}));
        }
        // A recognisable amount of an earlier invoice, so a test can see it move from ZSK to ZZSK.
        setCustomer("A01", {"ZSK", 777});
        openForm();
        DatSei->TSSL->Edit();
        // The condition's number is the last one used, so the first invoice proposed is 41.
        DatSei->TSSL->FieldByName(QStringLiteral("SNO"))->SetAsFloat(40);
        DatSei->TSSL->Post();
    }
    void TearDown() override
    {
        InvoiceStatementsFixture::TearDown();
        prints.reset();
    }
    // Takes field names and values in turn; a last name without a value is ignored. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void setCustomer(const char *code, const QVariantList &pairs)
    {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        ASSERT_TRUE(t->Locate(QStringLiteral("TCD"), QString::fromLatin1(code)));
        t->Edit();
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            t->FieldByName(pairs[i].toString())->SetValue(pairs[i + 1]);
        t->Post();
    }
    // Opens the table afresh, so it sees what was posted and not a record buffered by the form.
    double customerField(const char *code, const char *field)
    {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        EXPECT_TRUE(t->Locate(QStringLiteral("TCD"), QString::fromLatin1(code)));
        return t->FieldByName(QLatin1String(field))->AsFloat();
    }
    // "STCD SNO DTF..DTT" per history row, in DID order.
    QStringList history()
    {
        auto t = openTable(QStringLiteral("q72seidt.DB"));
        t->SetIndexName(QString());
        QStringList rows;
        for (t->First(); !t->Eof(); t->Next())
            rows << QStringLiteral("%1 %2 %3..%4")
                        .arg(t->FieldByName("STCD")->AsString(), t->FieldByName("SNO")->AsString(),
                             dateTimeToDate(t->FieldByName("DTF")->AsDateTime()).toString(u"M/d"),
                             dateTimeToDate(t->FieldByName("DTT")->AsDateTime()).toString(u"M/d"));
        return rows;
    }
    // Gives 0 when no row matches, so a caller must check for a positive id before comparing two
    // results.
    double historyDid(const char *code, const QDate &from)
    {
        auto t = openTable(QStringLiteral("q72seidt.DB"));
        for (t->First(); !t->Eof(); t->Next()) {
            if (t->FieldByName("STCD")->AsString() == QLatin1String(code)
                && dateTimeToDate(t->FieldByName("DTF")->AsDateTime()) == from)
                return t->FieldByName("DID")->AsFloat();
        }
        return 0;
    }
    // Unlike the helpers above, this reads the form's own open condition table.
    double conditionNumber() { return DatSei->TSSL->FieldByName(QStringLiteral("SNO"))->AsFloat(); }
    // Issues the customer's row of the totals view (or the run with "連続印刷").
    void issue(const char *code)
    {
        // Locating makes the customer's row current, and the click issues the current row. With
        // MRA at 1 the click runs through the customers instead.
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QString::fromLatin1(code)));
        form->SpeedButton13->Click();
    }
    QStringList printedLayouts()
    {
        QStringList out;
        for (const QString &page : prints->pageTexts())
            out << page.trimmed();
        return out;
    }

    std::unique_ptr<test::RecordedPrints> prints;
};

// First day of the period the fixture reads by default, which ends on 20 June.
const QDate kIssueFrom(2023, 5, 21);

TEST_F(InvoiceIssueTest, IssuingAPeriodTwiceKeepsOneRowItsIdAndTheAmountBefore)
{
    read({});
    issue("A01");
    EXPECT_EQ(ui.lastText(), QStringLiteral("請求書発行処理終了！"));
    EXPECT_EQ(history(), (QStringList{"B02 30 4/21..5/20", "A01 41 5/21..6/20"}));
    const double did = historyDid("A01", kIssueFrom);
    EXPECT_GT(did, 0);
    const double ksk = form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat();
    // The first issue moves the old ZSK of 777 to ZZSK and puts the new total in ZSK.
    EXPECT_DOUBLE_EQ(customerField("A01", "ZZSK"), 777);
    EXPECT_DOUBLE_EQ(customerField("A01", "ZSK"), ksk);

    read({});
    issue("A01");
    // Nothing new: the clerk is told which invoice was written again, never the end alone.
    EXPECT_EQ(ui.lastText(), QStringLiteral("2023/05/21～2023/06/20 の請求書は発行済みです。新しく発行した請求書はありません。\n"
                                            "発行済みの請求書を、同じ番号のまま今の集計で書き直しました：1件\nA01  No.41"));
    EXPECT_EQ(history(), (QStringList{"B02 30 4/21..5/20", "A01 41 5/21..6/20"}));
    EXPECT_EQ(historyDid("A01", kIssueFrom), did);
    // Still 777: moving ZSK along a second time would overwrite the amount before this invoice
    // with the invoice's own.
    EXPECT_DOUBLE_EQ(customerField("A01", "ZZSK"), 777);
    // Rewriting keeps number 41 and draws none from the counter.
    EXPECT_EQ(lastDocumentNumber(kKey), 41);
}

// Asked first, naming every later invoice that goes: "no" changes nothing.
TEST_F(InvoiceIssueTest, AnEarlierPeriodDeletesEveryLaterRowOfTheCustomer)
{
    // The id doubles as the invoice number. C03's later row is there to show that only the issued
    // customer's rows are named and deleted.
    for (auto [code, from, to, sno] : {std::tuple{"A01", QDate(2023, 6, 21), QDate(2023, 7, 20), 50},
                                       std::tuple{"C03", QDate(2023, 6, 21), QDate(2023, 7, 20), 51},
                                       std::tuple{"A01", QDate(2023, 7, 21), QDate(2023, 8, 20), 52}})
        appendTo(QStringLiteral("q72seidt.DB"), {"DID", sno, "STCD", code, "DTF", from, "DTT", to, "SNO", sno});
    read({});
    const QStringList before = history();
    ui.answer(mrNo);
    issue("A01");
    EXPECT_EQ(ui.lastText(), QStringLiteral("後の期間の発行済み請求書が削除されます。\n"
                                            "A01  No.50  2023/06/21～2023/07/20\n"
                                            "A01  No.52  2023/07/21～2023/08/20\n"
                                            "発行しますか？"));
    EXPECT_EQ(history(), before);
    ui.answer(mrYes);
    issue("A01");
    // The number continues from the condition's, as the read proposed it.
    EXPECT_EQ(history(), (QStringList{"B02 30 4/21..5/20", "C03 51 6/21..7/20", "A01 41 5/21..6/20"}));
}

TEST_F(InvoiceIssueTest, NumbersNeverRepeatWhicheverRowIsIssuedFirst)
{
    read({});
    QStringList proposed;
    for (form->TSGoukei->First(); !form->TSGoukei->Eof(); form->TSGoukei->Next())
        proposed << form->TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString() + QLatin1Char(' ')
                        + form->TSGoukei->FieldByName(QStringLiteral("SNO"))->AsString();
    EXPECT_EQ(proposed, (QStringList{"A01 41", "B02 42", "C03 43", "P05 44", "S07 45"}));
    // C03 takes its proposed 43 although 41 and 42 are unused. A01 then cannot go back to its
    // proposed 41 and gets 44, so numbers may be left out but not given twice.
    issue("C03");
    issue("A01");
    EXPECT_EQ(history(), (QStringList{"B02 30 4/21..5/20", "C03 43 5/21..6/20", "A01 44 5/21..6/20"}));
    EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("SNO"))->AsFloat(), 44); // the row prints its number
    EXPECT_EQ(conditionNumber(), 44);

    // A covered period keeps its number and draws none; the condition follows the issue.
    issue("C03");
    EXPECT_EQ(lastDocumentNumber(kKey), 44);
    // The condition shows the number of the invoice just issued, so rewriting C03 takes it back
    // from 44 to 43 while the counter stays at 44.
    EXPECT_EQ(conditionNumber(), 43);

    // Another workstation drew a number meanwhile: the next invoice takes the one after it.
    EXPECT_EQ(nextDocumentNumber(kKey, 1), 45);
    // B02 was proposed 42, but the counter now stands at 45, so the number is settled at the
    // moment of issue and becomes 46.
    issue("B02");
    EXPECT_EQ(history().last(), QStringLiteral("B02 46 5/21..6/20"));
}

TEST_F(InvoiceIssueTest, ARecordHeldElsewhereWritesNothingForThatCustomerAndEndsTheRun)
{
    read({"MRA", 1});
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    // An open edit in a second session holds B02's record as another workstation would. The run
    // reaches A01 first and B02 next.
    auto held = openTable(QStringLiteral("q71tokdt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("TCD"), QStringLiteral("B02")));
    held->Edit();
    const double zsk = customerField("B02", "ZSK");
    form->TSGoukei->First();
    form->SpeedButton13->Click();
    // A01 is complete, while B02 has no new row and the customers after it were not reached.
    EXPECT_EQ(history(), (QStringList{"B02 30 4/21..5/20", "A01 41 5/21..6/20"}));
    // The number for B02 is not used up: both the counter and the condition stay at A01's 41.
    EXPECT_EQ(lastDocumentNumber(kKey), 41);
    EXPECT_EQ(conditionNumber(), 41);
    EXPECT_DOUBLE_EQ(customerField("B02", "ZSK"), zsk);
    EXPECT_TRUE(ui.texts().size() >= 2); // the engine's message, then the end of the run
    // Gives the record up before the sessions and tables are torn down.
    held->Cancel();
}

TEST_F(InvoiceIssueTest, ARunPrintsAfterTheFirstDialogAndACancelStopsIt)
{
    prints->answerOk(ui);
    read({"MRA", 1, "SHC", 1});
    form->SpeedButton13->Click();
    // The fixture's one row and one new row for each of the five customers.
    EXPECT_EQ(history().size(), 6);
    EXPECT_EQ(printedLayouts(), (QStringList{"L40", "L40", "L40", "L40", "L40"}));
    // The dialog comes up for the first customer only; the other four print with the same answer.
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
    EXPECT_EQ(MenFrm->PrintResult, 0);

    ui.onModal(QStringLiteral("PrtDlg"), [](TForm &f) { f.SetModalResult(mrCancel); });
    // An unrelated row of 2020, which brings the history to seven before the second run.
    appendTo(QStringLiteral("q72seidt.DB"), {"DID", 90, "STCD", "ZZZ", "DTF", QDate(2020, 1, 1), "DTT", QDate(2020, 1, 2)});
    read({"MRA", 1, "SHC", 1, "KSA", 1});
    form->SpeedButton13->Click();
    // Everything was issued before; the first customer is rewritten, the run stops after it.
    EXPECT_EQ(history().size(), 7);
    // Still the five pages of the first run, since the cancel comes before a page is printed.
    EXPECT_EQ(printedLayouts().size(), 5);
}

TEST_F(InvoiceIssueTest, TheLayoutIsTheCustomersOrTheCompanysAndOneMoreWithoutCarryOver)
{
    // Layout numbers of the customer's own; A01 has none set here and shows the company's choice.
    setCustomer("B02", {"GokFN", 91, "SeiFN", 91});
    struct Case {
        const char *code;
        bool statement, noCarry;
        const char *layout;
    };
    // Totals start from 40 and statements from 50, and leaving out the carry-over adds one, giving
    // 41 and 51. B02's 91 replaces the 40.
    const Case cases[] = {{"A01", false, false, "L40"}, {"A01", false, true, "L41"}, {"A01", true, false, "L50"},
                          {"A01", true, true, "L51"},   {"B02", false, false, "L91"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        // Recorded pages pile up, so they are cleared for each case to leave just its own page.
        prints->rec->clear();
        prints->answerOk(ui);
        read({"SHC", 1, "KSA", c.noCarry ? 1 : 0});
        if (c.statement)
            view(QString::fromLatin1(c.code), false);
        issue(c.code);
        EXPECT_EQ(printedLayouts(), QStringList{QString::fromLatin1(c.layout)});
    }
}

TEST_F(InvoiceIssueTest, TheLedgerViewAndAnUnreadPageIssueNothing)
{
    // Nothing has been read yet, so there is no row to issue.
    form->SpeedButton13->Click();
    read({});
    // With true the view is the ledger, with false the statement; only the statement can be issued
    // from.
    view(QStringLiteral("A01"), true);
    form->SpeedButton13->Click();
    EXPECT_EQ(history(), QStringList{"B02 30 4/21..5/20"});
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("請求書発行処理終了！"))) << ui.texts().join(u'|').toStdString();
}

TEST_F(InvoiceIssueTest, TheTotalsButtonReturnsToTheTotalsAndAConditionBoxIsSavedOnExit)
{
    read({});
    view(QStringLiteral("A01"), false);
    // The grid is shared by the views, so its data source tells which one is showing.
    EXPECT_EQ(form->DBGrid2->DataSource(), form->SSMeisai);
    form->SpeedButton12->Click();
    EXPECT_EQ(form->DBGrid2->DataSource(), form->SSGoukei);
    EXPECT_FALSE(form->SpeedButton18->Visible());
    EXPECT_EQ(USeiFrm::LedgerMode, 0);

    DatSei->TSSL->Edit();
    DatSei->TSSL->FieldByName(QStringLiteral("SHC"))->SetAsInteger(1);
    // The edit is left open on purpose: leaving the box must post it, and the table opened afresh
    // below sees the value only if that happened.
    form->DBCheckBox1Exit();
    EXPECT_EQ(openTable(QStringLiteral("q72ssldt.DB"))->FieldByName(QStringLiteral("SHC"))->AsInteger(), 1);
}

} // namespace
