// Receipt allocation through the window: confirm, cancel, refusals, correction mode, money
// kinds, and two workstations sharing the data folder.
#include "ReconciliationHarness.h"

#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::test;

namespace {

// Drives receipt allocation as a clerk would and checks what reaches the tables. A test loads a
// customer range, enters a receipt amount, spreads it over the open lines, then confirms with
// SpeedButton4 or cancels with SpeedButton5. A confirm writes receipts, slip lines and the
// customer's balance together, and keeps the earlier figures so that a cancel can put them back.
// Both refuse when another workstation has changed the lines meanwhile. Expected rows are fields
// joined with slashes, so a date such as 2004/05/20 takes up three of the pieces.
const QString kReceiptFields = QStringLiteral("NNO STCD SNA DTE KCG KSG GNK TNK NKK BK2 BK3 BK4");
// TZDK, TZNK and TNKG hold what ZDK, ZNK and NKG were before the confirm; they are what a cancel
// needs.
const QString kLineFields = QStringLiteral("MID ZDK NKG ZNK FF5 NDT KNC KSN TZDK TZNK TNKG CCL");

class AllocationTest : public ReconciliationHarness {
protected:
    // The worked customer: open balances 10,000, 5,000 and 3,000 in slip-date order, seven
    // receipts stored before.
    void SetUp() override
    {
        ReconciliationHarness::SetUp();
        // Lines are numbered 1 to 4 in this order, each on a slip of the same number, which is the
        // number the warnings name. B002's line lies outside the range most tests load.
        addLines({{"A001", 10000, 0, day(2004, 4, 1)}, {"A001", 5000, 0, day(2004, 4, 10)},
                  {"A001", 3000, 0, day(2004, 4, 20)}, {"B002", 7000, 0, day(2004, 4, 5)}});
        // Receipts 1 to 7 make 8 the next number.
        addReceipts(7);
    }
    void example(TSeiFrm2 &f)
    {
        load(f, QStringLiteral("A001"), QStringLiteral("A001"));
        receiptAmount(f, 12000);
        f.ComboBox1->SetText(QStringLiteral("1:現金"));
        receiptDate(f, day(2004, 5, 20));
        allocate(f, {10000, 2000});
    }
    // Skips the seven receipts from SetUp, so it shows new ones only while those seven are all
    // still stored.
    QStringList receipts() { return tableRows(QStringLiteral("q72nkndt.DB"), kReceiptFields).mid(7); }
    QStringList storedLines() { return tableRows(QStringLiteral("q72udmdt.DB"), kLineFields).mid(0, 3); }
    QString balance(const char *customer)
    {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        t->Locate(QStringLiteral("TCD"), QString::fromLatin1(customer));
        // The current balance and the one before the last confirm; the second part is empty until
        // a confirm has been made.
        return t->FieldByName(QStringLiteral("KSZ"))->AsString() + u'/' + t->FieldByName(QStringLiteral("TKSZ"))->AsString();
    }
    // SZK is what would stay open: ZDK 5000 less an allocation NKK of 2000 gives 3000.
    QStringList workLines(TSeiFrm2 &f) { return rows(*f.TNkSk, QStringLiteral("MID NKK ZDK NKG SZK TNKK FF5_1")); }
};

TEST_F(AllocationTest, TheExampleConfirmWritesTwoReceiptsAndTheLines)
{
    openA();
    example(*formA);
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 0);
    EXPECT_EQ(formA->Label7->Caption().trimmed(), QStringLiteral("12,000"));
    // 18,000 open less the 12,000 allocated.
    EXPECT_EQ(formA->Label9->Caption().trimmed(), QStringLiteral("6,000"));
    formA->SpeedButton4->Click();
    EXPECT_EQ(receipts(), (QStringList{
                              "8/A001/伝票先A001/2004/05/20/1/現金/10000/0/10000/現金/01/本店",
                              "9/A001/伝票先A001/2004/05/20/1/現金/2000/0/2000/現金/01/本店",
                          }));
    EXPECT_EQ(storedLines(), (QStringList{
                                 "1/0/10000/10000/8/2004/05/20/1/現金/10000/0/0/",
                                 "2/3000/2000/2000/9/2004/05/20/1/現金/5000/0/0/",
                                 "3/3000/0/////////",
                             }));
    EXPECT_EQ(balance("A001"), QStringLiteral("6000/18000")); // and the balance before, for the cancel
    // A confirm clears the entry, so the same money cannot be confirmed again by a second click.
    EXPECT_EQ(conditionValue(*formA, "NKG"), 0);
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 0);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(AllocationTest, CancelRestoresAndASecondCancelChangesNothing)
{
    openA();
    example(*formA);
    const QStringList before = storedLines();
    formA->SpeedButton4->Click();
    formA->SpeedButton5->Click();
    EXPECT_TRUE(receipts().isEmpty());
    const QStringList restored = tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK NKG ZNK FF5")).mid(0, 3);
    EXPECT_EQ(restored, (QStringList{"1/10000/0/0/0", "2/5000/0/0/0", "3/3000/0//"}));
    EXPECT_EQ(conditionValue(*formA, "NKG"), 12000);
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 0);
    // The allocations return to the working lines along with the 12,000, ready to be changed or
    // confirmed again.
    EXPECT_EQ(workLines(*formA).mid(0, 2), (QStringList{"1/10000/10000/0/0/10000/0", "2/2000/5000/0/3000/2000/0"}));
    formA->SpeedButton5->Click();
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK NKG ZNK FF5")).mid(0, 3), restored);
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO")).size(), 7);
}

TEST_F(AllocationTest, AnUnallocatedRemainderRefusesAndWritesNothing)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 12000);
    allocate(*formA, {10000});
    const QStringList before = storedLines();
    formA->SpeedButton4->Click();
    // 12,000 less 10,000 leaves 2,000 without a line, and the confirm must stop before its first
    // write.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("消込残高が、あります")});
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(storedLines(), before);
    EXPECT_TRUE(formA->SpeedButton5->Down());
}

TEST_F(AllocationTest, AnAllocationStillInTheCellEditorIsClampedAndConfirmed)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 10000);
    ui::TDBGrid *grid = formA->DBGrid1;
    grid->SetFocus();
    formA->TNkSk->First();
    // The false leaves the text in the open cell editor, so the confirm itself has to take it over
    // before it reads the allocations.
    ui::testing::typeIntoGridCell(*grid, grid->FindColumn(QStringLiteral("NKK"))->Index(), QStringLiteral("12000"),
                                  false);
    formA->SpeedButton4->Click();
    // 12000 is cut to 10000, which is both the line's open balance and the receipt amount. No date
    // was entered, so the expected one is read from the picker.
    EXPECT_EQ(receipts(), (QStringList{QStringLiteral("8/A001/伝票先A001/%1/1/現金/10000/0/10000/現金/01/本店")
                                           .arg(formA->DateTimePicker3->AsQDate().toString("yyyy/MM/dd"))}));
}

// The stored balance is written from confirmed figures only: allocations typed leave it, a
// confirm writes what is left, its cancel gives back the balance from before the confirm, and
// closing without a confirm leaves it as confirmed. The aging shows the same.
TEST_F(AllocationTest, TheStoredBalanceFollowsConfirmedFiguresOnly)
{
    addTaxedCustomer();
    const QString t0001 = QStringLiteral("T0001");
    // Amounts are whole numbers, which a double holds exactly, so plain equality is enough
    // throughout.
    const double before = owedBy(t0001).open;
    ASSERT_EQ(before, 1652112);
    openA();
    load(*formA, t0001, t0001, day(2026, 11, 1), day(2026, 12, 31));
    receiptAmount(*formA, 500000);
    // Allocations go to the lines by position and 0 passes over the first. The others add up to
    // 462,924 + 29,953 + 7,123 = 500,000, which brings the remainder to 0.
    allocate(*formA, {0, 462924, 29953, 7123});
    ASSERT_EQ(conditionValue(*formA, "NKZ"), 0);
    EXPECT_EQ(storedBalance(t0001), before);

    formA->SpeedButton4->Click(); // 入金確定
    const double after = owedBy(t0001).open;
    EXPECT_EQ(after, 1152112);
    // The stored figure is compared with one worked out anew from the lines: 1,652,112 - 500,000 =
    // 1,152,112.
    EXPECT_EQ(storedBalance(t0001), after);
    EXPECT_EQ(storedBalance(t0001, "TKSZ"), before);

    formA->SpeedButton5->Click(); // 入金取消
    EXPECT_EQ(owedBy(t0001).open, before);
    EXPECT_EQ(storedBalance(t0001), before);
    // The window's own customer record must show the restored balance too, not just the table on
    // disk.
    EXPECT_EQ(formA->TSTK->FieldByName(QStringLiteral("KSZ"))->AsFloat(), before);

    // The restored allocations stand typed again; the window closes without a confirm.
    formA->SpeedButton1->Click();
    formA.reset();
    EXPECT_EQ(storedBalance(t0001), before);

    openA(2); // 債権管理
    db::TTable *h = formA->TSSL;
    h->Edit();
    h->FieldByName(QStringLiteral("TCDF"))->SetAsString(t0001);
    h->FieldByName(QStringLiteral("TCDT"))->SetAsString(t0001);
    h->FieldByName(QStringLiteral("SKD"))->SetAsDateTime(day(2026, 12, 31));
    h->Post();
    formA->BitBtn2->click();
    ASSERT_FALSE(formA->TSAI->IsEmpty());
    EXPECT_EQ(formA->TSAI->FieldByName(QStringLiteral("KSZ"))->AsFloat(), before);
}

TEST_F(AllocationTest, MoneyKindsAndCorrectionMode)
{
    // A receipt splits its amount by kind: 現金 and 振込 go to GNK, 手形 to TNK, and その他 to neither,
    // with NKK always the whole. The number before the colon reaches the line as KNC, but the
    // receipt's KCG only for cash.
    struct Case {
        const char *kind;
        bool correction;
        QStringList receipts; // NNO KCG KSG GNK TNK NKK BK2 of the new receipts
        QStringList lines;    // MID ZDK NKG ZNK FF5 KNC KSN
        int receiptsAfterCancel;
    } cases[] = {
        {"振込", false, {"8//現金/10000/0/10000/振込"}, {"1/0/10000/10000/8//振込"}, 7},
        {"5:手形", false, {"8///0/10000/10000/手形"}, {"1/0/10000/10000/8/5/手形"}, 7},
        {"9:その他", false, {"8///0/0/10000/その他"}, {"1/0/10000/10000/8/9/その他"}, 7},
        // Correction mode: every open line gets a receipt, 0 where nothing was allocated.
        {"1:現金", true, {"8/1/現金/10000/0/10000/現金", "9/1/現金/0/0/0/現金", "10/1/現金/0/0/0/現金"},
         {"1/0/10000/10000/8/1/現金", "2/5000/0/0/9/1/現金", "3/3000/0/0/10/1/現金"},
         9}, // the receipts of 0 stay: only lines with an allocation are undone
    };
    // The cases share one data folder. Each cancel takes its receipt away, so the next case starts
    // at 8 again; the correction case leaves receipts 9 and 10 behind and therefore has to come
    // last.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        openA();
        load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
        receiptAmount(*formA, 10000);
        formA->ComboBox1->SetText(QString::fromUtf8(c.kind));
        formA->CheckBox2->SetChecked(c.correction);
        allocate(*formA, {10000});
        formA->SpeedButton4->Click();
        // Correction mode lasts for one confirm and switches itself off.
        EXPECT_FALSE(formA->CheckBox2->Checked());
        EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO KCG KSG GNK TNK NKK BK2")).mid(7),
                  c.receipts);
        EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK NKG ZNK FF5 KNC KSN"))
                      .mid(0, int(c.lines.size())),
                  c.lines);
        // The cancel restores the allocated lines and deletes only their receipts.
        formA->SpeedButton5->Click();
        // For the correction case 10 receipts less the one with an allocation leaves 9; for the
        // others 8 less 1 leaves 7.
        EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO")).size(), c.receiptsAfterCancel);
        EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK NKG FF5")).first(),
                  QStringLiteral("1/10000/0/0"));
        formA.reset();
    }
}

TEST_F(AllocationTest, TwoWorkstationsConfirmingOneLine)
{
    openA();
    openB();
    // Both windows load before either confirms, so the second holds figures that the first confirm
    // makes stale.
    for (TSeiFrm2 *f : {formA.get(), formB.get()}) {
        load(*f, QStringLiteral("A001"), QStringLiteral("A001"));
        receiptAmount(*f, 10000);
        allocate(*f, {10000});
    }
    formA->SpeedButton4->Click();
    formB->SpeedButton4->Click();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("伝票No. 1 の明細が他で変更されています。読込み直して下さい。")});
    EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO STCD NKK")).mid(7),
              QStringList{QStringLiteral("8/A001/10000")});
    // Only the first five fields are taken, stopping short of the date. The line carries the first
    // workstation's receipt, and the 10,000 is counted once.
    EXPECT_EQ(storedLines().first().section(u'/', 0, 4), QStringLiteral("1/0/10000/10000/8"));
}

TEST_F(AllocationTest, ACancelAfterAnotherWorkstationsConfirmIsRefused)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 10000);
    allocate(*formA, {10000});
    formA->SpeedButton4->Click();
    openB();
    load(*formB, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formB, 5000);
    allocate(*formB, {0, 5000});
    formB->SpeedButton4->Click();
    formA->SpeedButton5->Click();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("伝票No. 2 の明細が他で変更されています。読込み直して下さい。")});
    EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO NKK")).mid(7),
              (QStringList{"8/10000", "9/5000"}));
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK FF5")).mid(0, 2),
              (QStringList{"1/0/8", "2/0/9"}));
}

TEST_F(AllocationTest, ASlipShownInSlipEntryElsewhereStopsTheConfirm)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 15000);
    allocate(*formA, {10000, 5000});
    // Slip entry on workstation B holds the slip of line 2 while it shows it.
    db::TTable held;
    held.SetDatabaseName(QStringLiteral("ZEV"));
    // The hold has to belong to the other session to count as another workstation's.
    held.SetSessionName(sessionB->SessionName());
    held.SetTableName(QStringLiteral("q72udhdt.DB"));
    held.Open();
    ASSERT_TRUE(held.Locate(QStringLiteral("DID"), 2));
    held.HoldCurrentRecord();
    const QStringList before = storedLines();
    formA->SpeedButton4->Click();
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("伝票No. 2 の明細が他で変更されています。読込み直して下さい。")});
    EXPECT_EQ(storedLines(), before);
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(balance("A001"), QStringLiteral("18000/")); // the confirmed balance: nothing was confirmed
    held.ReleaseHeldRecord();
}

TEST_F(AllocationTest, AnotherWorkstationsEntriesLeaveTheseAlone)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 12000);
    allocate(*formA, {10000, 2000});
    const QStringList lines = workLines(*formA);
    openB();
    load(*formB, QStringLiteral("A001"), QStringLiteral("B002"));
    receiptAmount(*formB, 500);
    formB->BNkSkRead();
    // These repeat the filter and the sums after the other window has written its own entries.
    // Conditions and working lines are kept per workstation, so nothing of the other's 500 may
    // show up here.
    formA->TokFilter();
    formA->SHZanCalc();
    formA->GokSumCalc();
    EXPECT_EQ(conditionValue(*formA, "NKG"), 12000);
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 0);
    EXPECT_EQ(workLines(*formA), lines);
    EXPECT_EQ(conditionValue(*formB, "NKG"), 500);
}

TEST_F(AllocationTest, NumbersContinueAfterADeletedReceiptAndACancelDeletesOnlyItsOwn)
{
    {
        auto receipts = openTable(QStringLiteral("q72nkndt.DB"));
        receipts->Locate(QStringLiteral("NNO"), 3);
        receipts->Delete(); // six left, the largest number 7
    }
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 10000);
    allocate(*formA, {10000});
    formA->SpeedButton4->Click();
    // The new number follows the largest one stored. Counting the six receipts would give 7, which
    // is taken.
    EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO")),
              (QStringList{"1", "2", "4", "5", "6", "7", "8"}));
    // Another customer's receipt with the same number stays when this one is cancelled.
    append(*openTable(QStringLiteral("q72nkndt.DB")), {"NNO", 8, "STCD", "Z999", "NKK", 1});
    formA->SpeedButton5->Click();
    // The cancel matches the customer as well as the number: 8 of A001 goes and 8 of Z999 stays.
    EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO STCD")).mid(5),
              (QStringList{"7/Z999", "8/Z999"}));
}

} // namespace
