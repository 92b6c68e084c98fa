// Issuing payment notices: the history, the payee's last-notice fields, the condition's
// number and the counter, printing after the commit, and two sessions at once.
#include "PaymentsFixture.h"

#include "closing/InvoiceTotals.h"
#include "core/data/LayoutFiles.h"
#include "core/data/WorkTables.h"
#include "core/data/SequenceNumbers.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "support/TableDump.h"

#include <QDir>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// Issues payment notices through the payments window and checks what each run leaves behind: the
// history in q72sihdt.DB, the payee's ZSK, ZZSK and ZST, the condition's SNO and the counter under
// this key. SetUp stores payees and slips and opens the window; period() then saves the conditions
// and runs the totals, and SpeedButton13 issues from those totals, so that order has to be kept.
// Answers to dialogs are queued in ui before the click that raises them.
const QString kNoticeKey = QStringLiteral("支払通知No.");

class SihIssueTest : public test::PaymentsFixture {
protected:
    // The base class comes first because the recorder and the layouts need its data folder, and
    // open() comes last so that the window finds payees, slips and settings in place. The payees'
    // ZSK of 70 is there to be seen moving to ZZSK at the first issue.
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        for (const char *code : {"G01", "G02", "G03"})
            payee("gai", QString::fromLatin1(code), QString::fromLatin1(code), {"SME", 99, "ZSK", 70});
        payee("sis", QStringLiteral("S01"), QStringLiteral("S01"), {"SME", 99});
        int id = 0;
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        // link names the code column and also sets DP3: 2 for an outsourcer's GCD, 0 for a
        // supplier's SCD. Tax is a tenth of the amount, so 2000 is stored with DSZ 200 and DGK
        // 2200.
        const auto slip = [&](const char *link, const char *code, int month, double amount) {
            ++id;
            append(*headers, {"DID", id, "DNO", id, "DTE", test::day(2024, month, 10), link, code, "DP1", 2, "DP2", 1,
                              "DP3", QLatin1String(link) == QLatin1String("GCD") ? 2 : 0, "DP4", 1, "DUK", amount,
                              "DSZ", amount / 10, "DGK", amount * 1.1});
        };
        // In May and June each payee has one slip, so a run over the outsourcers gives three
        // notices a month: numbers 1 to 3, then 4 to 6. S01's slips must stay out of them.
        for (int month : {5, 6}) {
            slip("GCD", "G01", month, 1000);
            slip("GCD", "G02", month, 2000);
            slip("GCD", "G03", month, 3000);
            slip("SCD", "S01", month, 4000);
        }
        // July has a slip for G01 alone, which the reissue test uses to draw one new number.
        slip("GCD", "G01", 7, 500);
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
        open();
    }
    void TearDown() override
    {
        PaymentsFixture::TearDown();
        prints.reset();
    }
    // Saves the conditions and runs the totals that fill TSGoukei. print goes to SHC; all goes to
    // MRA and decides whether one click on SpeedButton13 issues for the whole list or just for the
    // current row of TSGoukei.
    void period(const QDate &from, const QDate &to, bool print, bool all)
    {
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName("SME")->SetAsInteger(99);
        c.FieldByName("SDTF")->SetAsDateTime(dateToDateTime(from));
        c.FieldByName("SDTT")->SetAsDateTime(dateToDateTime(to));
        c.FieldByName("DTE")->SetAsDateTime(dateToDateTime(to));
        c.FieldByName("SHC")->SetAsInteger(print ? 1 : 0);
        c.FieldByName("MRA")->SetAsInteger(all ? 1 : 0);
        c.Post();
        form->BitBtn1->click();
    }
    // "STCD SNO DTF..DTT" per history row, in DID order.
    QStringList history()
    {
        // Opened anew at each call, so that rows written or deleted by the last run are seen. The
        // dates are shown without the year, as the periods here lie in 2024.
        auto t = openTable(QStringLiteral("q72sihdt.DB"));
        QStringList rows;
        for (t->First(); !t->Eof(); t->Next())
            rows << QStringLiteral("%1 %2 %3..%4")
                        .arg(t->FieldByName("STCD")->AsString(), t->FieldByName("SNO")->AsString(),
                             dateTimeToDate(t->FieldByName("DTF")->AsDateTime()).toString(u"M/d"),
                             dateTimeToDate(t->FieldByName("DTT")->AsDateTime()).toString(u"M/d"));
        return rows;
    }
    double conditionNumber()
    {
        return openTable(QStringLiteral("q72shldt.DB"))->FieldByName(QStringLiteral("SNO"))->AsFloat();
    }

    std::unique_ptr<test::RecordedPrints> prints;
};

TEST_F(SihIssueTest, AContinuousRunStoresEveryNoticeAndPrintsAfterTheFirstDialog)
{
    prints->answerOk(ui);
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), true, true);
    form->SpeedButton13->Click();
    EXPECT_EQ(history(), (QStringList{"G01 1 5/1..5/31", "G02 2 5/1..5/31", "G03 3 5/1..5/31"}));
    EXPECT_EQ(conditionNumber(), 3);
    EXPECT_EQ(lastDocumentNumber(kNoticeKey), 3);
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1); // the others print silently
    EXPECT_EQ(prints->pageTexts().size(), 3);
    EXPECT_TRUE(prints->pageTexts().value(0).contains(QStringLiteral("支 払 通 知 書")));
    auto payees = openTable(QStringLiteral("q71gaidt.DB"));
    ASSERT_TRUE(payees->Locate(QStringLiteral("GCD"), QStringLiteral("G02")));
    // Issuing moves the old ZSK of 70 to ZZSK and stores the new total: 2000 plus 200 tax is 2200,
    // with the 70 left out of it.
    EXPECT_DOUBLE_EQ(payees->FieldByName("ZZSK")->AsFloat(), 70);
    EXPECT_DOUBLE_EQ(payees->FieldByName("ZSK")->AsFloat(), 2200); // no notice before: from the opening balance 0
    EXPECT_EQ(dateTimeToDate(payees->FieldByName("ZST")->AsDateTime()), QDate(2024, 5, 31));
}

TEST_F(SihIssueTest, ACancelAtTheFirstLeavesOnlyThatNotice)
{
    // Printing comes after the commit, so cancelling the first print dialog cannot undo G01's
    // notice; it ends the run before G02 is reached.
    ui.onModal(QStringLiteral("PrtDlg"), [](TForm &f) { f.SetModalResult(mrCancel); });
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), true, true);
    form->SpeedButton13->Click();
    EXPECT_EQ(history(), (QStringList{"G01 1 5/1..5/31"}));
    EXPECT_EQ(MenFrm->PrintResult, 0);
}

TEST_F(SihIssueTest, ReissuingKeepsTheNoticeAndAnEarlierPeriodRemovesLaterOnes)
{
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, true);
    form->SpeedButton13->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("支払書発行処理終了！"));
    period(QDate(2024, 6, 1), QDate(2024, 6, 30), false, true);
    form->SpeedButton13->Click();
    EXPECT_EQ(conditionNumber(), 6);

    // The same May again: same records and numbers, ZZSK untouched.
    auto before = openTable(QStringLiteral("q71gaidt.DB"));
    before->Locate(QStringLiteral("GCD"), QStringLiteral("G01"));
    const double zzsk = before->FieldByName("ZZSK")->AsFloat();
    before.reset();
    // With all off, the click works on the current row, so the next line makes sure that it is
    // G01. The totals show the number already given, 1, and not the counter's next one, 7.
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, false);
    ASSERT_EQ(form->TSGoukei->FieldByName("STCD")->AsString(), QStringLiteral("G01"));
    EXPECT_EQ(form->TSGoukei->FieldByName("SNO")->AsFloat(), 1);
    // Asked first, naming the notice that goes.
    ui.answer(mrYes);
    form->SpeedButton13->Click();
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("後の期間の発行済み支払書が削除されます。\n"
                                                   "G01  No.4  2024/06/01～2024/06/30\n発行しますか？")))
        << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.lastText(), QStringLiteral("2024/05/01～2024/05/31 の支払書は発行済みです。新しく発行した支払書はありません。\n"
                                            "発行済みの支払書を、同じ番号のまま今の集計で書き直しました：1件\nG01  No.1"));
    // The June notice of G01 lost its base; the condition's number falls back.
    EXPECT_EQ(history(), (QStringList{"G01 1 5/1..5/31", "G02 2 5/1..5/31", "G03 3 5/1..5/31", "G02 5 6/1..6/30",
                                      "G03 6 6/1..6/30"}));
    // The condition takes the number of the notice just rewritten, although 5 and 6 still stand in
    // the history. The counter is left at 6, which is why the next new notice gets 7 and not 2.
    EXPECT_EQ(conditionNumber(), 1);
    auto after = openTable(QStringLiteral("q71gaidt.DB"));
    after->Locate(QStringLiteral("GCD"), QStringLiteral("G01"));
    EXPECT_DOUBLE_EQ(after->FieldByName("ZZSK")->AsFloat(), zzsk);
    after.reset();
    // The next new notice takes the counter's next number, never a number given before.
    period(QDate(2024, 7, 1), QDate(2024, 7, 31), false, false);
    form->SpeedButton13->Click();
    EXPECT_EQ(history().last(), QStringLiteral("G01 7 7/1..7/31"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("支払書発行処理終了！"));
    // A run over every payee of June, whose notices but G01's stand: the new one counted, those
    // issued before named.
    period(QDate(2024, 6, 1), QDate(2024, 6, 30), false, true);
    ui.answer(mrYes); // G01's July notice goes
    form->SpeedButton13->Click();
    // G01 gets 8 although its deleted June notice was No. 4, and its row comes last because the
    // record is new; G02 and G03 are rewritten in place under 5 and 6.
    EXPECT_EQ(history(), (QStringList{"G01 1 5/1..5/31", "G02 2 5/1..5/31", "G03 3 5/1..5/31", "G02 5 6/1..6/30",
                                      "G03 6 6/1..6/30", "G01 8 6/1..6/30"}));
    EXPECT_EQ(ui.lastText(), QStringLiteral("支払書発行処理終了！\n新しく発行した支払書：1件\n"
                                            "発行済みの支払書を、同じ番号のまま今の集計で書き直しました：2件\nG02  No.5\nG03  No.6"));
}

TEST_F(SihIssueTest, APayeeHeldElsewhereWritesNothingAndStopsTheRun)
{
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, true);
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q71gaidt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("GCD"), QStringLiteral("G02")));
    // Edit() without a Post() keeps G02's record held by the other session through the whole run,
    // so its last-notice fields cannot be written.
    held->Edit();
    form->SpeedButton13->Click();
    // Notices are stored one at a time: G01's stands, G02's is dropped whole and G03 is not tried.
    // The counter stays at 1, so the number meant for G02 is not used up.
    EXPECT_EQ(history(), (QStringList{"G01 1 5/1..5/31"}));
    EXPECT_EQ(conditionNumber(), 1);
    EXPECT_EQ(lastDocumentNumber(kNoticeKey), 1);
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("支払書発行処理終了！")) && ui.texts().size() == 1);
    held->Cancel();
}

TEST_F(SihIssueTest, ARunStoppedOnAHeldRecordSaysWhatWasStoredAndWhereItStopped)
{
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, true);
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q71gaidt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("GCD"), QStringLiteral("G02")));
    held->Edit();
    form->SpeedButton13->Click();
    EXPECT_EQ(history(), (QStringList{"G01 1 5/1..5/31"}));
    // contains() looks for an entry equal to the whole text, so this rules out the plain
    // completion message. The text expected next counts what was stored, gives its range and names
    // G02 as the first payee left out.
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("支払書発行処理終了！")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("支払書発行処理を中断しました！\n1件の支払書を発行しました（G01～G01）。\n"
                                            "支払先 G02 から後は発行されていません。"));
    held->Cancel();
}

// G04 pays through G05 and was registered before G05's own record: the notice of the paying
// party G05 goes onto G05's record, G04's stays as it was.
TEST_F(SihIssueTest, TheLastNoticeGoesOntoThePayingPartysOwnRecord)
{
    // G04 is appended before G05 and both carry the paying code G05, so a search by paying code
    // could stop at G04's record. The differing ZSK values, 11 and 22, tell which record was
    // written.
    payee("gai", QStringLiteral("G04"), QStringLiteral("G05"), {"SME", 99, "ZSK", 11});
    payee("gai", QStringLiteral("G05"), QStringLiteral("G05"), {"SME", 99, "ZSK", 22});
    auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
    append(*headers, {"DID", 100, "DNO", 100, "DTE", test::day(2024, 5, 20), "GCD", "G04", "DP1", 2, "DP2", 1, "DP3", 2,
                      "DP4", 1, "DUK", 7000, "DSZ", 700, "DGK", 7700});
    headers.reset();
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, false);
    // Puts the cursor on G05's row, the one a run with all off issues; G04's slip is totalled
    // there.
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("G05")));
    const double owed = form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat();
    EXPECT_NE(owed, 0);
    form->SpeedButton13->Click();
    auto payees = openTable(QStringLiteral("q71gaidt.DB"));
    ASSERT_TRUE(payees->Locate(QStringLiteral("GCD"), QStringLiteral("G05")));
    EXPECT_DOUBLE_EQ(payees->FieldByName("ZSK")->AsFloat(), owed);
    EXPECT_DOUBLE_EQ(payees->FieldByName("ZZSK")->AsFloat(), 22);
    EXPECT_EQ(dateTimeToDate(payees->FieldByName("ZST")->AsDateTime()), QDate(2024, 5, 31));
    ASSERT_TRUE(payees->Locate(QStringLiteral("GCD"), QStringLiteral("G04")));
    EXPECT_DOUBLE_EQ(payees->FieldByName("ZSK")->AsFloat(), 11);
    EXPECT_TRUE(payees->FieldByName("ZST")->IsNull());
}

// Another workstation issues a notice between this totals run and this issue: the number the
// totals proposed went to that notice, so this one draws the next.
TEST_F(SihIssueTest, ANumberDrawnElsewhereAfterTheTotalsIsNotGivenAgain)
{
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, false);
    ASSERT_EQ(form->TSGoukei->FieldByName("SNO")->AsFloat(), 1);
    // Draws number 1 from the same counter the issue uses, which leaves the totals row with a
    // number already taken. The issue must draw again and put the 2 it gets in the history, the
    // row and the condition.
    EXPECT_EQ(nextDocumentNumber(kNoticeKey, 1), 1); // the other workstation's notice
    form->SpeedButton13->Click();
    EXPECT_EQ(history(), (QStringList{"G01 2 5/1..5/31"}));
    EXPECT_EQ(form->TSGoukei->FieldByName("SNO")->AsFloat(), 2);
    EXPECT_EQ(conditionNumber(), 2);
}

// Billing read on workstation A and payments read here: each keeps its own work rows.
TEST_F(SihIssueTest, BillingOnAnotherWorkstationAndPaymentsLeaveEachOthersRowsAlone)
{
    auto customers = openTable(QStringLiteral("q71tokdt.DB"));
    append(*customers, {"TCD", "C1", "STCD", "C1", "NAM", QStringLiteral("得意先"), "SME", 99});
    auto sales = openTable(QStringLiteral("q72udhdt.DB"));
    append(*sales, {"DID", 1, "DNO", 1, "DTE", test::day(2024, 5, 9), "TCD", "C1", "DP1", 1, "DP4", 1, "DUK", 100,
                    "DSZ", 10, "DGK", 110});
    db::TSession a;
    a.SetSessionName(QStringLiteral("WorkstationA"));
    a.Open();
    const QStringList files{"q73tmp01.DB", "q73tmp02.DB", "q73tmp03.DB"};
    // Runs the billing totals directly, without a window; the session name on the three tables and
    // in the call is what makes the rows A's.
    const auto billOnA = [&] {
        closing::TotalsRequest req;
        req.codeFrom = QStringLiteral("00000");
        req.codeTo = QStringLiteral("ZZZZZ");
        req.from = QDate(2024, 5, 1);
        req.to = QDate(2024, 5, 31);
        req.closingDay = 99;
        closing::InvoiceRunOptions options;
        options.invoiceDate = req.to;
        db::TTable headers, lines, totals;
        const char *names[3] = {"q73tmp01.DB", "q73tmp01a.DB", "q73tmp02.DB"};
        db::TTable *tables[3] = {&headers, &lines, &totals};
        for (int i = 0; i < 3; ++i) {
            tables[i]->SetDatabaseName(QStringLiteral("ZEV"));
            tables[i]->SetSessionName(a.SessionName());
            tables[i]->SetTableName(QLatin1String(names[i]));
        }
        closing::runInvoiceTotals(closing::invoiceSide(), req, options, a.SessionName(), headers, &lines, totals);
    };
    const auto rowsOf = [&](const QString &session) {
        QString out;
        for (const QString &file : files) {
            db::TTable t;
            t.SetDatabaseName(QStringLiteral("ZEV"));
            t.SetSessionName(session);
            t.SetTableName(file);
            // Set before Open() so that the dump holds this session's rows alone; otherwise the
            // other side's rows would show up in the comparison.
            scopeToWorkstation(t);
            t.Open();
            out += test::dumpTable(t);
        }
        return out;
    };
    billOnA();
    const QString billing = rowsOf(a.SessionName());
    // Makes sure there are rows to compare, as two empty dumps would match as well.
    ASSERT_TRUE(billing.contains(QStringLiteral("C1")));
    period(QDate(2024, 5, 1), QDate(2024, 5, 31), false, false);
    form->SpeedButton11->Click();
    const QString here = form->TSGoukei->SessionName();
    const QString payments = rowsOf(here);
    ASSERT_TRUE(payments.contains(QStringLiteral("G01")));
    EXPECT_EQ(rowsOf(a.SessionName()), billing);
    // The second billing run tests the other direction: the payments rows are now in place and
    // must come through it unchanged.
    billOnA();
    EXPECT_EQ(rowsOf(here), payments);
}

TEST_F(SihIssueTest, EveryButtonWaitsForATotalsRun)
{
    // period() has not run, so there are no totals to work on: each of the four clicks must end
    // without a history row or a dialog.
    form->SpeedButton13->Click();
    form->SpeedButton14->Click();
    form->SpeedButton16->Click();
    form->SpeedButton21->Click();
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(ui.modalRuns().isEmpty());
}

} // namespace
