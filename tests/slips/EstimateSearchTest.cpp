/*
 * Checks how the estimate window narrows its list: by a range of numbers and dates, by a
 * customer's serial, and by a number or date typed into the search bar. The expected counts come
 * from reading the data file separately, while the results are read from HTable, the table the
 * window itself shows. A range lasts while its window is open, and the serial search works inside
 * it and must put it back afterwards.
 */
#include "EstimateHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::test;
using UMitFrm::HTable;

namespace {

// The demo firm's month.
const QDate kMonthStart(2026, 12, 1), kMonthEnd(2026, 12, 31);

class EstimateSearch : public EstimateHarness {
protected:
    // Walks the window's own table, so it sees whatever range or search is in force, and leaves
    // the cursor at the end. Check the current estimate before calling it.
    QStringList shownNumbers()
    {
        QStringList out;
        for (HTable->First(); !HTable->Eof(); HTable->Next())
            out << text(HTable, "DNO");
        return out;
    }
    // Counts through a separate table on the file, which a range set in the window does not
    // narrow.
    int estimatesInFile(const std::function<bool(db::TTable &)> &which)
    {
        DataFile f(data.path(), "q72mdhdt.DB");
        int n = 0;
        for (f.t.First(); !f.t.Eof(); f.t.Next())
            n += which(f.t) ? 1 : 0;
        return n;
    }
    // Expects a window with no range set yet: once one is set, the same button is captioned 範囲解除.
    // The dates are fixed to the demo month, so an estimate must meet both the numbers and the
    // dates.
    void setRange(TMitFrm &f, const QString &from, const QString &to)
    {
        f.PageControl1->SetActivePage(f.MitIch);
        f.PageControl1Change(f.PageControl1);
        f.Edit6->SetText(from);
        f.Edit7->SetText(to);
        f.DateTimePicker3->SetDate(dateToDateTime(kMonthStart));
        f.DateTimePicker4->SetDate(dateToDateTime(kMonthEnd));
        f.SpeedButton15Click(&f);
    }
};

TEST_F(EstimateSearch, GoldenListOfTheMonthsRangeAndEveryEstimateAfterReopening)
{
    // Both ends count, so estimates of 1 and 31 December are in the month.
    const int inMonth = estimatesInFile([](db::TTable &t) {
        const QDate d = dateTimeToDate(t.FieldByName("DTE")->AsDateTime());
        return d >= kMonthStart && d <= kMonthEnd;
    });
    const int all = estimatesInFile([](db::TTable &) { return true; });
    // Without estimates both inside and outside the month, the count after setting the range could
    // match even if nothing were filtered.
    ASSERT_GT(inMonth, 0);
    ASSERT_LT(inMonth, all) << "the demo holds estimates of other months";
    runEstimates([&](TMitFrm &f) {
        setRange(f, "1", "9999999");
        EXPECT_EQ(f.SpeedButton15->Caption(), "範囲解除");
        EXPECT_FALSE(f.Panel12->isHidden());
        EXPECT_EQ(HTable->RecordCount(), inMonth);
        ui.onModal(QStringLiteral("PrtDlg"), [](ui::TForm &) { PrtDlg->OKBtn->click(); });
        f.SpeedButton14Click(&f);
        expectGolden("estimate-list.txt");
    });
    // A second window starts with the full list, so the range set in the first one was not carried
    // over.
    runEstimates([&](TMitFrm &f) {
        EXPECT_EQ(HTable->RecordCount(), all);
        EXPECT_EQ(f.SpeedButton15->Caption(), "範囲設定");
        EXPECT_TRUE(f.Panel12->isHidden());
    });
}

TEST_F(EstimateSearch, NumbersThatAreNoWholeNumbersSetNoRange)
{
    runEstimates([&](TMitFrm &f) {
        const int all = HTable->RecordCount();
        setRange(f, "1", "9x");
        EXPECT_EQ(f.SpeedButton15->Caption(), "範囲設定");
        EXPECT_EQ(HTable->RecordCount(), all);
        EXPECT_EQ(ui.texts(), QStringList{"伝No.の範囲は数字で入力して下さい!"});
    });
}

TEST_F(EstimateSearch, SerialSearchListsOneCustomerAndKeepsTheRange)
{
    // Starts the numbering afresh, so the four estimates made below are numbers 1 to 4.
    emptyEstimates();
    DataFile customers(data.path(), "q71tokdt.DB");
    customers.t.First();
    const QString other = text(&customers.t, "TCD");
    customers.t.Next();
    customers.t.Edit();
    // The apostrophe would cut short a quoted literal if the code were put into one unescaped, so
    // the search has to cope with it. FF1 of 10 makes this customer's serials 11 and 12.
    customers.t.FieldByName("TCD")->SetAsString("O'K");
    customers.t.FieldByName("FF1")->SetAsFloat(10);
    customers.t.Post();
    customers.t.Close();
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Custom", "1");
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Fs1_FromField", "SerialFF1");
    runEstimates([&](TMitFrm &f) {
        // The customers alternate: O'K gets estimates 1 and 3, the other one 2 and 4. All are
        // dated 4 December, inside the dates that setRange uses.
        for (const QString &code : {QString("O'K"), other, QString("O'K"), other}) {
            f.SpeedButton7Click(&f);
            HTable->Edit();
            HTable->FieldByName("DTE")->SetAsDateTime(dateToDateTime(kMonthStart.addDays(3)));
            HTable->Post();
            f.DBEdit2Enter(f.DBEdit2);
            f.DBEdit2->SetText(code);
            f.DBEdit2Exit(f.DBEdit2);
            f.SerialLastWrite();
        }
        HTable->Locate("DNO", 3.0);
        EXPECT_EQ(text(HTable, "FS1"), "12");
        // Starting at 2 shuts out estimate 1, which also belongs to O'K, so a search that dropped
        // the range would list 1 as well as 3.
        setRange(f, "2", "9999999");
        f.PageControl1->SetActivePage(f.MitMit);
        f.PageControl1Change(f.PageControl1);
        // Brings estimate 3 back on screen after the range and page changes, so that the search
        // starts from one of O'K's estimates.
        HTable->Locate("DNO", 3.0);
        f.DispH();
        QStringList listed, titles;
        // Titles, list and buttons are read while the picker is open, because the search changes
        // them for its own use and the checks below expect the usual captions and buttons again.
        ui.onModal(QStringLiteral("SelInp"), [&](ui::TForm &p) {
            for (int i = 0; i < SelInp->DBGrid1->ColumnCount(); ++i)
                titles << SelInp->DBGrid1->Column(i)->TitleCaption();
            listed = shownNumbers();
            EXPECT_EQ(SelInp->BitBtn1->Caption(), "ＯＫ");
            EXPECT_TRUE(SelInp->BitBtn2->isHidden());
            p.SetModalResult(ui::mrOk);
        });
        f.Edit1->SetText("12");
        const int navigatorLeft = SelInp->DBNavigator1->Left();
        f.SpeedButton4Click(&f);
        EXPECT_EQ(SelInp->DBNavigator1->Left(), navigatorLeft);
        EXPECT_EQ(titles, (QStringList{"得先ｺｰﾄﾞ", "得伝No", "作成日"}));
        EXPECT_EQ(listed, QStringList{"3"}) << "the customer's estimates inside the range";
        // Has to come before shownNumbers, which moves the cursor off the estimate picked.
        EXPECT_EQ(text(HTable, "DNO"), "3");
        EXPECT_EQ(shownNumbers(), (QStringList{"2", "3", "4"})) << "the range again";
        EXPECT_EQ(SelInp->BitBtn1->Caption(), "取込終了");
        EXPECT_FALSE(SelInp->BitBtn2->isHidden());
        EXPECT_EQ(f.SpeedButton15->Caption(), "範囲解除");

        f.Edit1->SetText("4");
        f.Edit1Exit(f.Edit1);
        EXPECT_EQ(text(HTable, "DNO"), "4");
        // All four estimates share this date, but 1 lies outside the range, so the first match is
        // 2.
        f.Edit2->SetText(kMonthStart.addDays(3).toString("yyyy/MM/dd"));
        f.Edit2Exit(f.Edit2);
        EXPECT_EQ(text(HTable, "DNO"), "2") << "the first estimate of the date";
    });
}

} // namespace
