/*
 * Covers two bulk changes of TOthFrm: deleting slips up to a month end, and converting product
 * codes across the line tables and the product table. Test slips are written straight into the
 * table files, the form does the work, and the rows left over are read back from the files. The
 * conversion fixture builds on the deletion fixture and shares its data folder and column reader.
 * A second session holds single records to show that deletion skips a locked slip, while
 * conversion gives up as a whole.
 */
#include "OthFrmHarness.h"

#include "platform/ui/UListBox.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/UStringGrid.h"
#include "platform/ui/UButton.h"

#include <QDate>

using namespace zev;
using zev::test::OthFrmHarness;

namespace {

// The line files a conversion must change. The last one is the file locked in the failure test, so
// the others come before it.
const QStringList kLineFiles = {"q72jdmdt.DB", "q72udmdt.DB", "q72sdmdt.DB", "q72ssmdt.DB"};

class OthFrmDelete : public OthFrmHarness {
protected:
    void SetUp() override
    {
        OthFrmHarness::SetUp();
        dataPath = makeDataFolder(QStringLiteral("data"));
    }
    // A slip with two lines; an empty date leaves the header without one.
    void addSlip(const QString &header, const QString &lines, int did, const QString &date)
    {
        test::Values h{{"DID", did}, {"DNO", did}, {"TCD", QStringLiteral("T1")}};
        if (!date.isEmpty())
            h.push_back({"DTE", date});
        addRecord(dataPath, header, h);
        for (int i = 1; i <= 2; ++i) {
            test::Values line{{"DID", did}, {"MID", did * 10 + i}};
            // This date lies after the cutoffs used with sales slips here, so the lines can only
            // go because of their header's date.
            if (lines == QStringLiteral("q72udmdt.DB")) // sales lines carry dates of their own
                line.push_back({"DTE", QStringLiteral("2026/06/30")});
            addRecord(dataPath, lines, line);
        }
    }
    // Chooses the entry, the kind, and answers both questions with OK.
    void deleteUpTo(TOthFrm &f, const QString &entry, int kind)
    {
        // A fixed day keeps the list independent of the day the test runs. The list must be built
        // before the entry is looked up, as indexOf gives -1 for a text that is not there.
        f.BuildMonthList(QDate(2026, 12, 14));
        f.ListBox1->SetItemIndex(f.ListBox1->Items().indexOf(entry));
        f.RadioGroup1->SetItemIndex(kind);
        // One answer for each of the two questions, in the order they are asked.
        scripted->answer(ui::mrOk).answer(ui::mrOk);
        f.SpeedButton10->Click();
    }
    QStringList column(const QString &file, const char *field) { return rows(dataPath, file, {QString::fromLatin1(field)}); }
    QString dataPath;
};

} // namespace

TEST_F(OthFrmDelete, MonthListRunsFromTwoYearsBackToTheSeventhMonthBefore)
{
    TOthFrm &f = openForm();
    f.BuildMonthList(QDate(2026, 12, 14));
    const QStringList items = f.ListBox1->Items();
    // December 2024, twelve months of 2025 and January to May 2026 make 18 entries. Each shows the
    // real last day of its month, such as 28 for February 2025.
    ASSERT_EQ(items.size(), 18);
    EXPECT_EQ(items.front(), QStringLiteral("[2024/12/31]まで削除"));
    EXPECT_EQ(items[2], QStringLiteral("[2025/02/28]まで削除"));
    EXPECT_EQ(items.back(), QStringLiteral("[2026/05/31]まで削除"));
    EXPECT_EQ(f.ListBox1->ItemIndex(), 0);
    EXPECT_EQ(f.RadioGroup1->Item(4), QStringLiteral("全　　部"));
}

TEST_F(OthFrmDelete, DeletesSlipsUpToTheMonthEndSkippingUndatedAndLockedOnes)
{
    // With the cutoff 2026/03/31, slips 1 and 2 go, the second lying exactly on the limit. Slip 3
    // is one day too late, 4 has no date, 5 is held by another session and 6 belongs to another
    // kind.
    addSlip("q72udhdt.DB", "q72udmdt.DB", 1, "2026/03/15");
    addSlip("q72udhdt.DB", "q72udmdt.DB", 2, "2026/03/31");
    addSlip("q72udhdt.DB", "q72udmdt.DB", 3, "2026/04/01");
    addSlip("q72udhdt.DB", "q72udmdt.DB", 4, QString());
    addSlip("q72udhdt.DB", "q72udmdt.DB", 5, "2026/02/10");
    addSlip("q72jdhdt.DB", "q72jdmdt.DB", 6, "2026/01/10");
    TOthFrm &f = openForm();

    // Keeps the header of slip 5 in edit during the deletion. The session is released before the
    // rows are read back.
    auto other = std::make_unique<test::SecondSession>(dataPath, QStringLiteral("q72udhdt.DB"));
    ASSERT_TRUE(other->edit(QStringLiteral("DID"), 5));
    deleteUpTo(f, QStringLiteral("[2026/03/31]まで削除"), 1);
    other.reset();

    EXPECT_EQ(scripted->texts().mid(0, 2), (QStringList{"本当に削除して良いですか？", "2026/03/31以前の伝票を削除します！"}));
    EXPECT_EQ(scripted->lastText(), QStringLiteral("削除が終了しました!\n他で使用中の伝票 1 件は削除していません。"));
    EXPECT_EQ(column("q72udhdt.DB", "DID"), (QStringList{"3", "4", "5"}));
    // A skipped slip keeps both its lines, so header and lines stay or go together.
    EXPECT_EQ(column("q72udmdt.DB", "DID"), (QStringList{"3", "3", "4", "4", "5", "5"}));
    EXPECT_EQ(column("q72jdhdt.DB", "DID"), QStringList{"6"}) << "other kinds stay";
    EXPECT_FALSE(f.TDelH->Active() || f.TDelM->Active());
}

TEST_F(OthFrmDelete, AllKindsEndWithOneMessage)
{
    addSlip("q72jdhdt.DB", "q72jdmdt.DB", 1, "2025/01/10");
    addSlip("q72sdhdt.DB", "q72sdmdt.DB", 2, "2025/01/10");
    addSlip("q72sshdt.DB", "q72ssmdt.DB", 3, "2025/01/10");
    addSlip("q72sshdt.DB", "q72ssmdt.DB", 4, "2025/02/10");
    TOthFrm &f = openForm();
    deleteUpTo(f, QStringLiteral("[2025/01/31]まで削除"), 4);
    // The full list is compared, so a separate end message for each kind would fail here.
    EXPECT_EQ(scripted->texts(), (QStringList{"本当に削除して良いですか？", "2025/01/31以前の伝票を削除します！", "削除が終了しました!"}));
    EXPECT_TRUE(column("q72jdhdt.DB", "DID").isEmpty());
    EXPECT_TRUE(column("q72sdmdt.DB", "DID").isEmpty());
    EXPECT_EQ(column("q72sshdt.DB", "DID"), QStringList{"4"});
}

TEST_F(OthFrmDelete, AnErrorShowsTheEnginesMessageInsteadOfTheEndMessage)
{
    addSlip("q72udhdt.DB", "q72udmdt.DB", 1, "2026/03/15");
    TOthFrm &f = openForm();
    // Calls the worker directly, without questions, and names a line file that does not exist.
    // Slip 1 is old enough to be deleted, so its surviving header shows that nothing was removed
    // before the error.
    f.DenDel(QStringLiteral("q72udhdt.DB"), QStringLiteral("q72nosuch.DB"), true, QDate(2026, 3, 31));
    EXPECT_TRUE(scripted->lastText().startsWith(QStringLiteral("削除中にｴﾗｰが発生しました!"))) << scripted->lastText().toStdString();
    EXPECT_TRUE(scripted->lastText().endsWith(QStringLiteral("削除した伝票: 0 件")));
    EXPECT_EQ(column("q72udhdt.DB", "DID"), QStringList{"1"});
    EXPECT_FALSE(f.TDelH->Active() || f.TDelM->Active());
}

namespace {

// Adds products A, X and Y, and lines for A and X in each line file and in the estimate file. HCD
// and THC start out equal, so a later difference shows which of the two was converted.
class OthFrmConvert : public OthFrmDelete {
protected:
    void SetUp() override
    {
        OthFrmDelete::SetUp();
        for (const char *code : {"A", "X", "Y"})
            addRecord(dataPath, "q71shndt.DB", {{"HCD", code}, {"HC1", "A"}});
        int mid = 1;
        for (const QString &file : kLineFiles + QStringList{"q72mdmdt.DB"})
            for (const char *code : {"A", "X"})
                addRecord(dataPath, file, {{"DID", 1}, {"MID", mid++}, {"HCD", code}, {"THC", code}});
    }
    TOthFrm &panelWith(const QList<QStringList> &pairs)
    {
        TOthFrm &f = openForm();
        f.ShowConversionPanel();
        EXPECT_TRUE(f.Panel17->Visible());
        EXPECT_EQ(f.StringGrid1->Cell(1, 0), QStringLiteral("[元]商品ｺｰﾄﾞ"));
        EXPECT_EQ(f.StringGrid1->Cell(0, 20), QStringLiteral("20"));
        // Row 0 holds the headings and column 0 the row numbers, so pair i goes into row i + 1,
        // with the old code in column 1 and the new one in column 2.
        for (int i = 0; i < pairs.size(); ++i) {
            f.StringGrid1->SetCell(1, i + 1, pairs[i][0]);
            f.StringGrid1->SetCell(2, i + 1, pairs[i][1]);
        }
        return f;
    }
    QStringList codes(const QString &file) { return column(file, "HCD"); }
};

} // namespace

TEST_F(OthFrmConvert, RowsApplyInOrderThroughTheLinesAndProducts)
{
    // Row 1 turns A into B and row 2 turns that B into C, so A ends as C. The third row has no old
    // code and is passed over.
    TOthFrm &f = panelWith({{"A", "B"}, {"B", "C"}, {"", "Q"}});
    f.BitBtn1->Click();
    EXPECT_EQ(scripted->lastText(), QStringLiteral("変換が終了しました!"));
    for (const QString &file : kLineFiles) {
        EXPECT_EQ(codes(file), (QStringList{"C", "X"})) << file.toStdString();
        EXPECT_EQ(column(file, "THC"), (QStringList{"A", "X"})) << "the booked code stays";
    }
    EXPECT_EQ(codes("q71shndt.DB"), (QStringList{"C", "X", "Y"}));
    // HC1 also contains "A" but must stay: only HCD is converted.
    EXPECT_EQ(column("q71shndt.DB", "HC1"), (QStringList{"A", "A", "A"}));
    EXPECT_EQ(codes("q72mdmdt.DB"), (QStringList{"A", "X"})) << "estimates are not converted";
}

TEST_F(OthFrmConvert, ACodeThatWouldMergeProductsChangesNothing)
{
    // Two ways to merge products: X becomes Y, which already exists, or A and X both become the
    // new code N. The second shows only when the rows are checked together.
    for (const QList<QStringList> &rowsOf : {QList<QStringList>{{"X", "Y"}}, QList<QStringList>{{"A", "N"}, {"X", "N"}}}) {
        scripted->clear();
        TOthFrm &f = panelWith(rowsOf);
        f.BitBtn1->Click();
        EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("行目"))) << scripted->lastText().toStdString();
        EXPECT_EQ(codes("q71shndt.DB"), (QStringList{"A", "X", "Y"}));
        EXPECT_EQ(codes("q72udmdt.DB"), (QStringList{"A", "X"}));
        // The next round opens a form of its own, so this one has to be closed first.
        closeForm();
    }
}

TEST_F(OthFrmConvert, AFailureInTheFourthFileLeavesAllFiveAsBefore)
{
    TOthFrm &f = panelWith({{"A", "B"}});
    // Another PC holds the production line of product A.
    auto other = std::make_unique<test::SecondSession>(dataPath, QStringLiteral("q72ssmdt.DB"));
    ASSERT_TRUE(other->edit(QStringLiteral("HCD"), QStringLiteral("A")));
    f.BitBtn1->Click();
    other.reset();
    EXPECT_TRUE(scripted->lastText().startsWith(QStringLiteral("変換出来ませんでした"))) << scripted->lastText().toStdString();
    // Had one file kept its change, its first code would be B and no longer A.
    for (const QString &file : kLineFiles + QStringList{"q71shndt.DB"})
        EXPECT_EQ(codes(file).front(), QStringLiteral("A")) << file.toStdString();
}
