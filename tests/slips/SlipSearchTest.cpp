// Finding a slip from the search bar and the "伝票検索" list, end to end on the window.
#include "SlipPrintHarness.h"

#include "platform/ui/Events.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipSearch : public SlipPrintHarness {
protected:
    void SetUp() override
    {
        SlipPrintHarness::SetUp();
        objects->closeTables();
        // Slips found by number, by order line and by the partner's own number.
        insert("q72udhdt.DB", {{"DID", 900000}, {"DNO", 70120}, {"DTE", QDate(2026, 11, 20)}, {"TCD", "P001"},
                               {"DP1", 1}, {"DP2", 1}, {"FS1", "5"}});
        insert("q72udmdt.DB", {{"MID", 990050}, {"DID", 900000}, {"NAM", "受注品"}, {"MJN", "MJ-77"}});
        insert("q71tokdt.DB", {{"TCD", "Q'01"}, {"NAM", "引用符商店"}});
        for (int i = 0; i < 2; ++i)
            insert("q72udhdt.DB", {{"DID", 900002 + i}, {"DNO", 77002 + i}, {"DTE", QDate(2026, 12, 3)},
                                   {"TCD", "Q'01"}, {"DP1", 1}, {"DP2", 1}, {"FS1", QString::number(7 + i)}});
        objects->openTables();
    }
    static double shownDid() { return HTable->FieldByName(QStringLiteral("DID"))->AsFloat(); }
    static void leave(ui::TEdit *box, const QString &text)
    {
        box->SetText(text);
        InpFrm->Edit2Exit(box); // every search box leaves through the same steps
    }
    static void toTab(TInpFrm &f, ui::TTabSheet *sheet)
    {
        bool allow = true;
        f.PageControl1Changing(f.PageControl1, allow);
        f.PageControl1->SetActivePage(sheet);
        f.PageControl1Change(f.PageControl1);
    }
    struct ListSeen {
        QStringList titles, fields;
        int width = 0, rows = 0;
        double openedOn = 0;
    };
    // Presses "伝票検索" and records the list as shown; it closes with OK on its first row
    // unless `choose` moves it.
    ListSeen openList(TInpFrm &f, const std::function<void()> &choose = {})
    {
        ListSeen seen;
        ui.onModal(QStringLiteral("SelInp"), [&](ui::TForm &dlg) {
            for (int i = 0; i < SelInp->DBGrid1->ColumnCount(); ++i) {
                seen.titles << SelInp->DBGrid1->Column(i)->TitleCaption();
                seen.fields << SelInp->DBGrid1->Column(i)->FieldName();
            }
            seen.width = SelInp->Width();
            seen.rows = HTable->RecordCount();
            seen.openedOn = shownDid();
            EXPECT_EQ(SelInp->BitBtn1->Caption(), QStringLiteral("ＯＫ"));
            EXPECT_FALSE(SelInp->BitBtn2->Visible());
            EXPECT_FALSE(SelInp->BitBtn3->Visible());
            EXPECT_EQ(SelInp->Tag(), 1);
            if (choose)
                choose();
            dlg.SetModalResult(ui::mrOk);
        });
        f.SearchButtons[size_t(f.ActiveTab())]->Click();
        return seen;
    }
    static void expectListGone()
    {
        EXPECT_FALSE(HTable->Filtered());
        EXPECT_TRUE(HTable->Filter().isEmpty());
        EXPECT_TRUE(UInpFrm::SerialField.isEmpty());
        EXPECT_EQ(SelInp->BitBtn1->Caption(), QStringLiteral("取込終了"));
        EXPECT_TRUE(SelInp->BitBtn2->Visible());
        EXPECT_TRUE(SelInp->BitBtn3->Visible());
        EXPECT_EQ(SelInp->Tag(), 0);
        EXPECT_EQ(SelInp->DBNavigator1->Left(), 8);
    }
};

} // namespace

TEST_F(SlipSearch, SearchBoxesLocateTheSlip)
{
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        leave(UInpFrm::SearchDnoEdit, QStringLiteral("120"));
        EXPECT_EQ(HTable->FieldByName(QStringLiteral("DNO"))->AsFloat(), 120);
        EXPECT_TRUE(UInpFrm::SearchDnoEdit->Text().isEmpty()); // the display empties the boxes
        leave(UInpFrm::SearchDnoEdit, QStringLiteral("70120"));
        EXPECT_EQ(shownDid(), 900000);

        leave(UInpFrm::SearchDnoEdit, QStringLiteral("99999999"));
        EXPECT_EQ(shownDid(), 900000);
        EXPECT_TRUE(ui.messages().empty());

        // Number and date together: the number decides.
        UInpFrm::SearchDateEdit->SetText(QStringLiteral("2026/12/03"));
        leave(UInpFrm::SearchDnoEdit, QString::number(kSlipNo));
        EXPECT_EQ(shownDid(), kSlip);

        UInpFrm::SearchDateEdit->SetText(QStringLiteral("2026/12/03"));
        f.Edit6Exit(UInpFrm::SearchDateEdit);
        EXPECT_EQ(HTable->FieldByName(QStringLiteral("DTE"))->AsDateTime(), dateToDateTime(QDate(2026, 12, 3)));

        show(f, kSlip);
        UInpFrm::SearchDateEdit->SetText(QStringLiteral("2026/02/30"));
        // As the framework runs an exit handler: what it raises is shown.
        EXPECT_FALSE(ui::guarded([&] { f.Edit6Exit(UInpFrm::SearchDateEdit); }));
        EXPECT_EQ(ui.lastText(), QStringLiteral("'2026/02/30' は正しい日付ではありません"));
        EXPECT_EQ(shownDid(), kSlip);
    });
}

TEST_F(SlipSearch, OrderLineNumbersSearchBackwards)
{
    setting(QStringLiteral("Type"), QStringLiteral("受注type"), QStringLiteral("1"));
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        UInpFrm::SearchJnoEdit->SetText(QStringLiteral("MJ-77"));
        f.Edit1Exit(UInpFrm::SearchJnoEdit);
        EXPECT_EQ(shownDid(), 900000);
        EXPECT_EQ(MTable->FieldByName(QStringLiteral("MJN"))->AsString(), QStringLiteral("MJ-77"));

        // Searching backwards from the first slip that holds it finds nothing further back.
        HTable->Last();
        const double last = shownDid();
        show(f, 900000);
        HTable->Prior();
        f.DispH();
        UInpFrm::SearchJnoEdit->SetText(QStringLiteral("MJ-77"));
        f.Edit1Exit(UInpFrm::SearchJnoEdit);
        EXPECT_EQ(ui.lastText(), QStringLiteral("その受注No.は、ありません!"));
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_EQ(shownDid(), last);
    });
}

TEST_F(SlipSearch, BuiltInColumnsPerTab)
{
    setting(QStringLiteral("売上_ﾍｯﾀﾞｰ_ﾌﾘｰ項目"), QStringLiteral("Fs1_FromField"), QString());
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        ListSeen sales = openList(f);
        EXPECT_EQ(sales.titles, (QStringList{"得先ｺｰﾄﾞ", "名称", "伝No", "売上日", "受注No", "出 荷 先"}));
        EXPECT_EQ(sales.fields, (QStringList{"TCD", "TNA", "DNO", "DTE", "JNO", "NNA"}));
        EXPECT_EQ(sales.width, 70 + 150 + 70 + 80 + 70 + 150 + 50);
        expectListGone();

        toTab(f, f.InpJty);
        ListSeen orders = openList(f);
        EXPECT_EQ(orders.titles, (QStringList{"得先ｺｰﾄﾞ", "名称", "伝No", "受注日", "受注No", "発注No", "完"}));
        EXPECT_EQ(orders.fields, (QStringList{"TCD", "TNA", "DNO", "DTE", "JNO", "HNO", "KNS"}));
        EXPECT_EQ(orders.width, 70 + 150 + 70 + 80 + 70 + 70 + 18 + 50);
        expectListGone();

        toTab(f, f.InpSir);
        ListSeen purchases = openList(f);
        EXPECT_EQ(purchases.titles.mid(2, 3), (QStringList{"伝No", "仕入日", "発注No"}));
        EXPECT_EQ(purchases.fields.mid(4), (QStringList{"HNO", "NNA"}));
        expectListGone();
    });
}

// The list is as wide as its columns and 50 more (wider than its buttons need here: a
// narrower list grows to hold them).
TEST_F(SlipSearch, ConfiguredColumnsOnSales)
{
    setting(QStringLiteral("売上検索GridSet"), QStringLiteral("FieldCount"), QStringLiteral("2"));
    setting(QStringLiteral("売上検索GridSet"), QStringLiteral("0_Field"), QStringLiteral("DNO"));
    setting(QStringLiteral("売上検索GridSet"), QStringLiteral("0_Caption"), QStringLiteral("番号"));
    setting(QStringLiteral("売上検索GridSet"), QStringLiteral("0_Width"), QStringLiteral("400"));
    setting(QStringLiteral("売上検索GridSet"), QStringLiteral("1_Field"), QStringLiteral("TNA"));
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        ListSeen seen = openList(f);
        EXPECT_EQ(seen.titles, (QStringList{"番号", ""}));
        EXPECT_EQ(seen.fields, (QStringList{"DNO", "TNA"}));
        EXPECT_EQ(seen.width, 400 + 0 + 50);
        expectListGone();
    });
}

TEST_F(SlipSearch, SerialModeListsThePartnersSlips)
{
    // The shipped settings number the partner's slips in FS1 ("SerialFF1").
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        UInpFrm::SearchDnoEdit->SetText(QStringLiteral("5"));
        ListSeen seen = openList(f);
        ASSERT_EQ(seen.titles.size(), 7) << ui.texts().join(QLatin1Char(10)).toStdString();
        EXPECT_EQ(seen.titles[2], QStringLiteral("得伝No"));
        EXPECT_EQ(seen.fields[2], QStringLiteral("FS1"));
        // The slip's own number stays in the list beside the partner's serial.
        EXPECT_EQ(seen.titles[3], QStringLiteral("伝No"));
        EXPECT_EQ(seen.fields[3], QStringLiteral("DNO"));
        EXPECT_EQ(seen.rows, 2); // P001's two slips
        EXPECT_EQ(seen.openedOn, 900000);
        EXPECT_EQ(shownDid(), 900000);
        expectListGone();

        // A quote in the partner code keeps to that partner.
        show(f, 900003);
        seen = openList(f, [] { HTable->First(); });
        EXPECT_EQ(seen.rows, 2);
        EXPECT_EQ(shownDid(), 900002);
        expectListGone();

        // Outside the list the number box searches DNO again.
        leave(UInpFrm::SearchDnoEdit, QStringLiteral("70120"));
        EXPECT_EQ(shownDid(), 900000);
    });
}
