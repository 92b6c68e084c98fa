// The customer-management panel and list on the registration window, opened from the menu.
#include "RecordedPrints.h"
#include "RegistrationHarness.h"

#include "masters/CustomerManagementPanel.h"
#include "masters/UTorKkr.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

using namespace zev;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

// Works on three customers, of which B has no management record, so that showing a record, showing
// none and creating one can all be tried in a single session.
class PanelOnRegistration : public RegistrationHarness {
protected:
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        // One label column and one label row make each printed record a page of its own, which the
        // page texts checked at the end rely on.
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n[顧客管理]\nｺﾝﾎﾞ①_Caption=ランク\n"
                                  "[顧客管理一覧]\nFieldCount=2\n0_Field=TCD\n0_Caption=ｺｰﾄﾞ\n1_Field=NAM\n"
                                  "1_Caption=名前\n[PrtSec]\nPType=1\nﾗﾍﾞﾙ列数=1\nﾗﾍﾞﾙ行数=1\n");
        addRecords("q71tokdt.DB", {{{"TCD", "A"}, {"NAM", "甲商店"}},
                                   {{"TCD", "B"}, {"NAM", "乙商店"}},
                                   {{"TCD", "C"}, {"NAM", "丙商店"}}});
        addRecords("Kkrtok.db", {{{"TCD", "A"}, {"NAM", "甲商店"}, {"ST1", "常連"}},
                                 {{"TCD", "C"}, {"NAM", "丙商店"}}});
        setCompany({{"KkrIchFN", 931}, {"KkrLblFN", 932}});
    }
};

TEST_F(PanelOnRegistration, ManagementRecordsEditedListedPrintedAndFollowedBack)
{
    createMenu();
    test::RecordedPrints prints(dataFolder.path());
    test::LayoutBuilder label(932);
    label.set("LTB", "TorFrm.QATE");
    label.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "TCD"}, {"TBL", "TorFrm.QATE"}, {"XP1", 10}, {"YP1", 10}});
    prints.addLayout(label);
    QString shownOnA, shownOnB, captionOpen, afterList, closedCaption;
    bool closedByKindChange = false;
    // An ASSERT in this callback leaves only the callback, so the values are collected in outer
    // variables and compared after runRegistration returns.
    runRegistration([&](TTorFrm &t) {
        auto *panel = t.findChild<masters::CustomerManagementPanel *>();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(DatTor->TTOK->Locate("TCD", QStringLiteral("A")));
        t.SpeedButton39->Click();
        captionOpen = t.SpeedButton39->Caption();
        shownOnA = panel->Texts[0]->Text();
        // B has no row in Kkrtok.db: the box turns empty, and typing 新規 with Enter has to create
        // the row, with the name taken from the customer.
        ASSERT_TRUE(DatTor->TTOK->Locate("TCD", QStringLiteral("B")));
        shownOnB = panel->Texts[0]->Text();
        panel->Texts[0]->setFocus();
        kb::typeText(panel->Texts[0], QStringLiteral("新規"));
        kb::pressKey(panel->Texts[0], Qt::Key_Return);

        // The answer is registered before the click that opens the list, because that click does
        // not return until the list is closed.
        ui.onModal(QStringLiteral("TorKkr"), [&](ui::TForm &f) {
            auto &list = dynamic_cast<TTorKkr &>(f);
            EXPECT_EQ(UTorFrm::GridColNo, (QList<int>{0, 1}));
            prints.answerOk(ui);
            list.SpeedButton37->Click();
            // Moving the list's table to C before leaving tells a followed selection from an
            // unchanged one, as the registration window still stands on B.
            panel->TKRT->Locate("TCD", QStringLiteral("C"));
            list.SpeedButton1->Click();
        });
        panel->SpeedButton40->Click();
        afterList = DatTor->TTOK->FieldByName("TCD")->AsString();

        t.SpeedButton7->Click(); // outsourcers: the panel goes
        closedByKindChange = t.PanelKk->isHidden();
        closedCaption = t.SpeedButton39->Caption();
        t.SpeedButton6->Click(); // back to the customers: the management table is closed
        // Both must hold: the panel hidden on the change of kind, and its table closed on the way
        // back.
        closedByKindChange = closedByKindChange && !panel->TKRT->Active();
    });
    EXPECT_EQ(captionOpen, QStringLiteral("税区分等"));
    EXPECT_EQ(shownOnA, QStringLiteral("常連"));
    EXPECT_TRUE(shownOnB.isEmpty());
    // A separate table object reads the file itself, so the check covers what was stored and not
    // what the panel still shows.
    auto krt = std::make_unique<db::TTable>();
    krt->SetDatabaseName(QStringLiteral("ZEV"));
    krt->SetTableName(QStringLiteral("Kkrtok.db"));
    krt->Open();
    ASSERT_TRUE(krt->Locate("TCD", QStringLiteral("B")));
    EXPECT_EQ(krt->FieldByName("NAM")->AsString(), QStringLiteral("乙商店"));
    EXPECT_EQ(krt->FieldByName("ST1")->AsString(), QStringLiteral("新規"));
    EXPECT_EQ(prints.pageTexts(), (QStringList{"B", "C"})); // from the list's current row on
    EXPECT_EQ(afterList, QStringLiteral("C"));
    EXPECT_TRUE(closedByKindChange);
    EXPECT_EQ(closedCaption, QStringLiteral("顧客管理"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace
