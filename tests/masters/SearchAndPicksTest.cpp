// Search boxes, pick lists and the field exits that complete a record.
#include "RegistrationHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <algorithm>

using namespace zev;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

// Checks how search boxes, pick lists and exit handlers complete a record from little input. SetUp
// only stores settings and records; each test calls createMenu itself, because some first write
// other settings. The test's lambda runs inside the window's modal run and either calls the
// handlers directly or sends keys and clicks. A pick opens SelTor in a nested modal run, so its
// script is registered with ui.onModal before the click. Results are read from DatTor's tables in
// the lambda, or from the table file after the window has closed.
class SearchAndPicks : public RegistrationHarness {
protected:
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n");
        // The three customers cover the billing code cases: their own code, none, and a foreign
        // one.
        addRecords("q71tokdt.DB", {{{"TCD", "00100"}, {"NAM", "鈴木"}, {"YMI", "ｽｽﾞｷ"}, {"STCD", "00100"}},
                                   {{"TCD", "00200"}, {"NAM", "青木"}, {"YMI", "ｱｵｷ"}},
                                   {{"TCD", "10000"}, {"NAM", "加藤"}, {"YMI", "ｶﾄｳ"}, {"STCD", "99999"}}});
        // Both area codes begin with 1, so typing "1" is ambiguous and shows which one is taken.
        addRecords("q71cbudt.DB", {{{"CBC", "10"}, {"CBN", "北区"}, {"FTR", 330}}, {{"CBC", "11"}, {"CBN", "南区"}, {"FTR", 440}}});
        addRecords("q71jtndt.DB", {{{"JTC", "01"}, {"JTN", "田中"}}, {{"JTC", "02"}, {"JTN", "伊藤"}}});
    }
    // Asks for the table and code field the window is working on, so no customer field name is
    // fixed here.
    static QString shownCode() { return UTorFrm::HTable->FieldByName(UTorFrm::CodeEdit->DataField())->AsString(); }
    static void typeCode(ui::TDBEdit *edit, const QString &code)
    {
        edit->setFocus();
        edit->selectAll();
        kb::typeText(edit, code);
    }
};

} // namespace

TEST_F(SearchAndPicks, SearchBoxesPositionByCodeNameOrReading)
{
    struct Case {
        const char *readingCall;
        int box; // 1 code, 2 name
        const char *typed;
        const char *shown;
    };
    // "00" fits both 00100 and 00200 and stops at the first; "002" fits only the second. With the
    // reading setting at 1, box 2 searches YMI instead of NAM, so "ｶ" finds ｶﾄｳ, whose name 加藤
    // does not begin with it.
    const Case cases[] = {{"0", 1, "00", "00100"}, {"0", 1, "002", "00200"}, {"0", 2, "青", "00200"},
                          {"1", 2, "ｶ", "10000"},  {"0", 1, "9", "10000"}};
    // Each case builds the menu and its forms anew, so the setting just written applies and no
    // position is carried over from the previous search.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        writeFile("Q7InpFrm.ini", QStringLiteral("[入力ﾌｫｰﾑ]\n相手先読みCall=%1\n").arg(c.readingCall));
        createMenu();
        showRegistration([&](TTorFrm &t) {
            (c.box == 1 ? t.Edit1 : t.Edit2)->SetText(QString::fromUtf8(c.typed));
            // This one handler serves both boxes.
            t.Edit1Exit();
            EXPECT_EQ(shownCode(), c.shown); // "9" finds nothing: the last record stays
        });
        // Same order as in TearDown: the registered forms go before the menu they were created
        // under.
        menu::clearModuleForms();
        menu.reset();
    }
}

TEST_F(SearchAndPicks, AreaIsCopiedByItsTypedBeginningAndByThePicker)
{
    createMenu();
    showRegistration([&](TTorFrm &t) {
        DatTor->TTOK->First();
        t.ADBEdit21->SetText("1");
        t.ADBEdit21Exit();
        // "1" fits areas 10 and 11; the first, 10, is copied.
        EXPECT_EQ(DatTor->TTOK->FieldByName("CBN")->AsString(), "北区");
        EXPECT_EQ(DatTor->TTOK->FieldByName("FTR")->AsFloat(), 330);
        // Area mode: Enter edits instead of closing; "取込み" takes the area over and stays.
        bool panelShown = false;
        bool stillOpen = false;
        ui.onModal("SelTor", [&](ui::TForm &f) {
            auto &sel = static_cast<TSelTor &>(f);
            panelShown = !sel.Panel3->isHidden();
            sel.TCBU->Last();
            int enter = Qt::Key_Return;
            sel.DBGrid1KeyDown(enter);
            // mrNone means that Enter has not ended the modal run.
            stillOpen = sel.ModalResult() == ui::mrNone;
            sel.BitBtn3->Click();
            // Ending with cancel proves that area 11 was taken over by the button click itself and
            // not by an OK result.
            sel.SetModalResult(ui::mrCancel);
        });
        t.SpeedButton29->Click();
        EXPECT_TRUE(panelShown);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(SelTor->Panel3->isHidden());
        EXPECT_EQ(DatTor->TTOK->FieldByName("CBC")->AsString(), "11");
        EXPECT_EQ(DatTor->TTOK->FieldByName("FTR")->AsFloat(), 440);
    });
}

TEST_F(SearchAndPicks, StaffPickTakesTheHighlightedStaffMember)
{
    createMenu();
    showRegistration([&](TTorFrm &t) {
        DatTor->TTOK->First();
        ui.onModal("SelTor", [](ui::TForm &f) {
            auto &sel = static_cast<TSelTor &>(f);
            sel.TJTN->Last();
            // In the staff list, unlike area mode, Enter takes the row and closes the list.
            kb::pressKey(sel.DBGrid1, Qt::Key_Return);
        });
        t.SpeedButton10->Click();
        EXPECT_EQ(DatTor->TTOK->FieldByName("JTC")->AsString(), "02");
        EXPECT_EQ(DatTor->TTOK->FieldByName("JTN")->AsString(), "伊藤");
        EXPECT_EQ(t.Edit4->Text(), "伊藤");
        // Cancel changes nothing.
        ui.onModal("SelTor", [](ui::TForm &f) {
            static_cast<TSelTor &>(f).TJTN->First();
            static_cast<TSelTor &>(f).BitBtn2->Click();
        });
        t.SpeedButton10->Click();
        // The list was left on staff 01, yet the record keeps 02.
        EXPECT_EQ(DatTor->TTOK->FieldByName("JTC")->AsString(), "02");
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(SearchAndPicks, LeavingTheCodeFillsAnEmptyBillingCodeOnly)
{
    createMenu();
    showRegistration([&](TTorFrm &t) {
        // Customer 00200 has no billing code and gets its own; 10000 already has 99999, which must
        // survive.
        for (const char *code : {"00200", "10000"}) {
            DatTor->TTOK->Locate("TCD", code);
            t.ADBEdit6Exit();
        }
    });
    const auto rows = readTable("q71tokdt.DB", {"TCD", "STCD"});
    // Rows come in code order, so rows[0] is 00100 and the two customers visited follow.
    EXPECT_EQ(rows[1], (QStringList{"00200", "00200"}));
    EXPECT_EQ(rows[2], (QStringList{"10000", "99999"}));
}

// A changed code takes its billing code along while the billing code still names the old one.
TEST_F(SearchAndPicks, TheBillingCodeFollowsAChangedCode)
{
    createMenu();
    showRegistration([&](TTorFrm &t) {
        const auto changeCode = [&](const char *from, const char *to) {
            ASSERT_TRUE(DatTor->TTOK->Locate("TCD", from));
            // OnEnter has to run while the record still has its old code, and the exit handler
            // after the new one is posted; only then can the exit tell that the billing code named
            // the old code.
            t.ADBEdit6->OnEnter(t.ADBEdit6);
            DatTor->TTOK->Edit();
            DatTor->TTOK->FieldByName("TCD")->SetAsString(QString::fromLatin1(to));
            DatTor->TTOK->Post();
            t.ADBEdit6Exit();
        };
        changeCode("00100", "00500");
        // The billing code 99999 never named 10000, so it stays.
        changeCode("10000", "10001");
    });
    const auto rows = readTable("q71tokdt.DB", {"TCD", "STCD"});
    // Rows are looked up by content because a changed code also moves its row: 00500 now sorts
    // after 00200.
    const auto has = [&](const QStringList &row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    EXPECT_TRUE(has({"00500", "00500"}));
    EXPECT_TRUE(has({"10001", "99999"}));
}

TEST_F(SearchAndPicks, QuantityToOrderFollowsTheReorderPoint)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n");
    addRecords("q71shndt.DB", {{{"HCD", "P1"}, {"ZKQ", 4}, {"MXQ", 25}}});
    createMenu();
    QList<double> toOrder;
    showRegistration([&](TTorFrm &) {
        // With ZKQ 4 and MXQ 25, a reorder point of 10 is above the stock and gives 25 - 4 = 21. A
        // reorder point of 4 equals the stock, which does not yet call for an order, and gives 0.
        for (double reorder : {10.0, 4.0}) {
            db::TTable *p = DatTor->TSHN;
            // The record can still be in edit state from the first round, so Edit is called only
            // from browse state.
            if (p->State() == db::dsBrowse)
                p->Edit();
            p->FieldByName("HTQ")->SetAsFloat(reorder);
            TorFrm->BDBEdit69Exit();
            toOrder << p->FieldByName("TMQ")->AsFloat();
        }
    });
    EXPECT_EQ(toOrder, (QList<double>{21, 0}));
}

TEST_F(SearchAndPicks, AStaffCodeWithoutStaffShowsNoNameAndKeepsTheStoredOne)
{
    createMenu();
    QStringList shown;
    showRegistration([&](TTorFrm &t) {
        DatTor->TTOK->First();
        typeCode(t.ADBEdit19, "01");
        t.DispH();
        shown << t.Edit4->Text() << DatTor->TTOK->FieldByName("JTN")->AsString();
        typeCode(t.ADBEdit19, "77");
        t.DispH();
        shown << t.Edit4->Text() << DatTor->TTOK->FieldByName("JTN")->AsString();
    });
    // Two pairs of shown name and stored name: code 01 sets both, code 77 clears only the shown
    // one.
    EXPECT_EQ(shown, (QStringList{"田中", "田中", "", "田中"}));
}
