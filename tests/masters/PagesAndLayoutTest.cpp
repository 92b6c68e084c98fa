// Which page the registration window opens on, and its layout from "Q7TorFrm.ini".
#include "RegistrationHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include <QAbstractButton>

using namespace zev;
using zev::test::RegistrationHarness;

namespace {

// Opens the registration window under different settings files and menu values and inspects its
// pages and controls from a callback. The settings and the menu's fields have to be in place
// before showRegistration, since the window takes its opening page and layout from them. Results
// needed after the window run are copied into locals. Tests that switch pages also call the change
// handler, which brings the page's controls up to date.
class PagesAndLayout : public RegistrationHarness {
protected:
    // The page the window shows on opening.
    QString openingPage(int startPageNo, int typeNo = 0)
    {
        createMenu();
        // Both numbers are set between creating the menu and showing the window, as the opening
        // page depends on them.
        menu->StartPageNo = startPageNo;
        menu->TypeNo1 = typeNo;
        QString page;
        showRegistration([&](TTorFrm &t) { page = t.PageControl1->ActivePage()->objectName(); });
        return page;
    }
};

} // namespace

TEST_F(PagesAndLayout, StartPageCountsVisiblePagesAndThreeMeansTheConstructionPage)
{
    struct Case {
        int start;
        int typeNo;
        const char *settings;
        const char *page;
    };
    // With the company page off, the fourth visible page is the fifth of the design, TorTni. Start
    // 3 leads to TorKoj only with type 4. Start 2 gives TorShn although "FirstPage" names the
    // partners, so a usable start number wins. The last row names the construction page without
    // type 4 and ends on the products.
    const Case cases[] = {
        {4, 0, "[登録ﾌｫｰﾑ]\n自社ﾍﾟｰｼﾞ=0\n", "TorTni"},
        {3, 4, "[登録ﾌｫｰﾑ]\n", "TorKoj"},
        {2, 0, "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n", "TorShn"},
        // No visible page there: the "FirstPage" rule decides.
        {3, 0, "[登録ﾌｫｰﾑ]\nFirstPage=商品\n", "TorShn"},
        {9, 0, "[登録ﾌｫｰﾑ]\n", "TorTok"},
        {0, 0, "[登録ﾌｫｰﾑ]\nFirstPage=工事\n", "TorShn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        writeFile("Q7TorFrm.ini", QString::fromUtf8(c.settings));
        EXPECT_EQ(openingPage(c.start, c.typeNo), c.page);
        // Each case needs a new window: one shown again stays on the page last used, as the last
        // test here checks, and would ignore the next case's start page.
        menu::clearModuleForms();
        menu.reset();
    }
}

TEST_F(PagesAndLayout, WithoutSettingsFileTheDesignedPagesStand)
{
    createMenu();
    // Set on purpose although it must have no effect: page 4 is not TorShn, so the check on the
    // page would notice if the number were applied.
    menu->StartPageNo = 4;
    QStringList captions;
    bool allVisible = true;
    QString page;
    showRegistration([&](TTorFrm &t) {
        for (int i = 0; i < t.PageControl1->PageCount(); ++i) {
            captions << t.PageControl1->Page(i)->Caption();
            allVisible = allVisible && t.PageControl1->Page(i)->TabVisible();
        }
        page = t.PageControl1->ActivePage()->objectName();
    });
    EXPECT_EQ(captions, (QStringList{"相手先", "商品･材料", "自社情報･銀行", "備考･摘要･自社担当", "単位･金種･単価",
                                     "分 類", "地区分類", "工　事"}));
    EXPECT_TRUE(allVisible);
    EXPECT_EQ(page, "TorShn"); // the designed page: neither start page nor "FirstPage" applies
}

TEST_F(PagesAndLayout, FreeFieldsArePlacedBesideTheirCaptionsWithTheirInputMethod)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nCustom=1\nWidth=0\nHeight=0\nFirstPage=相手先\n"
                              "[相手先_ﾌﾘｰ項目]\nCustom=1\nPanel_Visible=1\nPanel_Height=120\n"
                              "FS1_Caption=区分\nFS1_IME=2\nFS2_Caption=地域\nFS2_Left=100\nFS2_Top=30\nFS2_Width=80\n"
                              "FS2_IME=1\nFS3_Visible=0\n");
    createMenu();
    showRegistration([&](TTorFrm &t) {
        // Index 1 is the label of FS2. Its width is fixed at 40 with automatic sizing off, so the
        // expected position does not depend on the font. FrmSet then has to run again to place the
        // field by the new width.
        ui::TLabel *caption = t.PartnerFsLabel[1];
        caption->SetAutoSize(false);
        caption->SetWidth(40);
        t.FrmSet();
        ui::TDBEdit *second = t.PartnerFs[1];
        // FS2_Left=100 plus the caption width 40 plus a gap of 3 gives 143. The field's top is 4
        // above the caption's: 30 - 4 = 26.
        EXPECT_EQ(second->Left(), 143);
        EXPECT_EQ(second->Top(), 26);
        EXPECT_EQ(second->Width(), 80);
        // An IME entry of 1 means imHira; the 2 given for FS1 means imClose, checked next.
        EXPECT_EQ(second->ImeMode(), ui::TImeMode::imHira);
        EXPECT_EQ(t.PartnerFs[0]->ImeMode(), ui::TImeMode::imClose);
        EXPECT_TRUE(t.PartnerFs[2]->isHidden());
        EXPECT_FALSE(t.Panel4->isHidden());
        EXPECT_EQ(t.Panel4->Height(), 120);
        // Width and height 0: the window's minimum size.
        EXPECT_EQ(t.width(), 400);
        EXPECT_EQ(t.height(), 300);
    });
}

TEST_F(PagesAndLayout, ListGridRecordsTheEntryOfEachShownColumn)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n[商品一覧入力]\nFieldCount=3\n"
                              "0_Field=HCD\n0_Caption=ｺｰﾄﾞ\n0_Width=80\n0_TabStop=1\n"
                              "1_Field=YMI\n1_Visible=0\n"
                              "2_Field=NAM\n2_Caption=名称\n2_Width=200\n2_TabStop=0\n");
    createMenu();
    showRegistration([&](TTorFrm &t) {
        t.CheckBox2->SetChecked(true);
        // The list maps a grid column to its entry in the settings. Entry 1 is not visible and
        // gets no column, so grid column 1 belongs to entry 2.
        EXPECT_EQ(UTorFrm::GridColNo, (QList<int>{0, 2}));
        // This must stop the callback on a wrong count, because the lines below index columns 0
        // and 1.
        ASSERT_EQ(t.DBGrid14->ColumnCount(), 2);
        EXPECT_EQ(t.DBGrid14->Column(1)->FieldName(), "NAM");
        // Column 1 comes from entry 2 with TabStop=0 and is marked in aqua; column 0 has TabStop=1
        // and keeps the window colour.
        EXPECT_EQ(t.DBGrid14->Column(1)->Color(), ui::clAqua);
        EXPECT_EQ(t.DBGrid14->Column(0)->Color(), ui::clWindow);
    });
}

TEST_F(PagesAndLayout, ProductPlacementMovesRenamesAndHidesTheProductFields)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nCustom=1\nWidth=900\nHeight=700\nFirstPage=商品\n"
                              "[商品_ﾌﾘｰ項目]\nCustom=1\n"
                              "[商品_配置]\n名称_Left=100\n名称_Top=50\n名称_Width=200\n名称Label_Left=10\n名称Label_Top=54\n"
                              "名称_Caption=品名\n名称_IME=0\n規格_Visible=0\n在庫数_Caption=在庫\n非課税_Caption=免税\n");
    createMenu();
    showRegistration([&](TTorFrm &t) {
        auto *name = t.findChild<ui::TDBEdit *>("BDBEdit2");
        auto *spec = t.findChild<ui::TDBEdit *>("BDBEdit3");
        auto *maker = t.findChild<ui::TDBEdit *>("BDBEdit4");
        // findChild returns null when the name or the type does not match, so the pointers are
        // checked before use.
        ASSERT_TRUE(name && spec && maker);
        // The height is 0 on both sides, which leaves it out of the comparison.
        EXPECT_EQ(QRect(name->Left(), name->Top(), name->Width(), 0), QRect(100, 50, 200, 0));
        // IME 0 closes the input method. The maker field has no IME entry and is expected on
        // imHira.
        EXPECT_EQ(name->ImeMode(), ui::TImeMode::imClose);
        EXPECT_EQ(maker->ImeMode(), ui::TImeMode::imHira);
        EXPECT_TRUE(spec->isHidden());
        // An item the section does not list goes to 0,0 with no width.
        EXPECT_EQ(QRect(maker->Left(), maker->Top(), maker->Width(), 0), QRect(0, 0, 0, 0));
        QStringList captions;
        // The new captions are searched among all labels, so the test does not depend on which
        // label object carries them.
        for (auto *l : t.findChildren<ui::TLabel *>())
            captions << l->Caption();
        EXPECT_TRUE(captions.contains("品名"));
        EXPECT_TRUE(captions.contains("在庫"));
        EXPECT_EQ(t.BDBCheckBox1->text(), "免税");
        // The settings' width, widened only as far as the buttons on the window need.
        EXPECT_GE(t.width(), 900);
        // Each button's right edge is converted to window coordinates, since its own position is
        // relative to its parent. Buttons on pages not showing are skipped.
        for (auto *b : t.findChildren<QAbstractButton *>()) {
            if (b->isVisibleTo(&t)) {
                EXPECT_LE(b->mapTo(&t, QPoint(b->width(), 0)).x(), t.width()) << b->objectName().toStdString();
            }
        }
    });
}

TEST_F(PagesAndLayout, HiddenPartnerKindsKeepTheClassificationNumbers)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n[ButtonVisible]\n外注Button=0\n出荷先Button=1\n"
                              "仕入先Btn_Caption=購入先\n");
    createMenu();
    menu->TypeNo1 = 4;
    showRegistration([&](TTorFrm &t) {
        // The switched-off outsourcer leaves an empty item instead of being removed. The suppliers
        // thus keep index 3; removing the item would move them to 2 and change what a stored
        // number means.
        EXPECT_EQ(t.RadioGroup1->Items(), (QStringList{"なし", "得意先", "", "仕 入"}));
        EXPECT_TRUE(t.BDBEdit52->isHidden());
        EXPECT_FALSE(t.BDBEdit53->isHidden());
        t.PageControl1->SetActivePage(t.TorTok);
        // The handler is run by hand, so the button checks below do not rest on SetActivePage
        // raising the event.
        t.PageControl1Change();
        EXPECT_TRUE(t.SpeedButton7->isHidden());
        // Hidden although 出荷先Button=1 asks for it: type 4 overrides the setting.
        EXPECT_TRUE(t.SpeedButton9->isHidden()); // projects stand in for delivery places
        EXPECT_EQ(t.SpeedButton8->Caption(), "購入先");
    });
}

TEST_F(PagesAndLayout, AWindowShownAgainStaysOnThePageLastUsed)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=なし\n");
    createMenu();
    showRegistration([&](TTorFrm &t) {
        t.PageControl1->SetActivePage(t.TorTni);
        t.PageControl1Change();
    });
    QString page;
    // Starts as true so that the check also fails if the second callback never runs.
    bool masterTable = true;
    // The forms are not cleared between the two runs, which is what makes this the same window
    // shown again.
    showRegistration([&](TTorFrm &t) {
        page = t.PageControl1->ActivePage()->objectName();
        masterTable = UTorFrm::HTable != nullptr;
    });
    EXPECT_EQ(page, "TorTni");
    EXPECT_FALSE(masterTable);
}
