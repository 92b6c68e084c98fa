// The construction page: customer pick and fill, budget, date boxes, project numbering.
#include "RegistrationHarness.h"

#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QRegularExpression>

using namespace zev;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

// Drives the construction page over one project and two customers and checks what the page writes
// into the project record. Each test passes a lambda to showRegistration, which opens DatTor's
// tables, runs the lambda inside the window's modal run and closes the tables again. The live
// record is therefore checked within the lambda, and the table file is read back only after the
// window has closed. Tests that need more projects append them before the window opens.
class ProjectPage : public RegistrationHarness {
protected:
    void SetUp() override
    {
        // The base SetUp builds the data folder and the ZEV alias through which addRecords and
        // setCompany open their tables, so it must run first.
        RegistrationHarness::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=工事\n");
        addRecords("q71tokdt.DB", {{{"TCD", "T100"}, {"NAM", "東商事"}, {"STCD", "T000"}, {"SME", 20}, {"ZKB", 1}, {"HSR2", 2}},
                                   {{"TCD", "T200"}, {"NAM", "西商事"}, {"STCD", "T200"}, {"SME", 10}}});
        // KTRD and KYZK are left unset: the first gives a blank date box, the second shows that
        // the window works out the balance itself.
        addRecords("q71nhndt.DB", {{{"NCD", "K001"}, {"NAM", "現場"}, {"KYSK", 10000}, {"KSRK", 3500},
                                    {"SKD", dateToDateTime({2024, 3, 31})}}});
        // Three different numbers, so a layout copied into the wrong field would show.
        setCompany({{"KSeiGokFN", 71}, {"KSeiMeiFN", 72}, {"KSeiMotFN", 73}});
        createMenu();
        menu->TypeNo2 = 4;
    }
    static db::TTable *project() { return DatTor->TNHN; }
    static void typeCode(TTorFrm &t, const QString &code)
    {
        // Selecting everything first makes the typed keys replace the code already in the edit.
        t.DBEdit185->setFocus();
        t.DBEdit185->selectAll();
        kb::typeText(t.DBEdit185, code);
    }
};

} // namespace

TEST_F(ProjectPage, ShowingAProjectStoresItsBudgetBalanceAndShowsItsDates)
{
    showRegistration([&](TTorFrm &t) {
        ASSERT_EQ(t.PageControl1->ActivePage(), t.TorKoj);
        // 10000 - 3500 = 6500, stored just by showing the project.
        EXPECT_EQ(project()->FieldByName("KYZK")->AsFloat(), 6500);
        EXPECT_EQ(t.MaskEdit4->Text(), "2024/03/31");
        EXPECT_TRUE(t.MaskEdit3->Text().remove(QRegularExpression("[^0-9]")).isEmpty());
        // A blank date box stores no date; a typed one its date.
        t.MaskEdit4->SetText(QString());
        // SetText does not move the focus, so the exit handler that stores the box is called
        // directly.
        t.MaskEdit4Exit();
        EXPECT_TRUE(project()->FieldByName("SKD")->IsNull());
        t.MaskEdit3->SetText("2024/04/01");
        t.MaskEdit3Exit();
        EXPECT_EQ(dateTimeToDate(project()->FieldByName("KTRD")->AsDateTime()), QDate(2024, 4, 1));
        // Leaving a budget edit recomputes the balance at once.
        project()->FieldByName("KYSK")->SetAsFloat(4000);
        // 4000 - 3500 = 500.
        t.BudgetExit();
        EXPECT_EQ(project()->FieldByName("KYZK")->AsFloat(), 500);
    });
}

TEST_F(ProjectPage, CustomerFillCopiesTheFirstCustomerWhoseCodeBeginsSo)
{
    showRegistration([&](TTorFrm &t) {
        // Neither T100 nor T200 begins with T9.
        typeCode(t, "T9");
        t.CustomerFill();
        EXPECT_TRUE(project()->FieldByName("KTNA")->AsString().isEmpty()); // no such customer: nothing copied
        typeCode(t, "T1");
        t.CustomerFill();
        // The typed beginning T1 is completed to the whole code.
        EXPECT_EQ(project()->FieldByName("KTCD")->AsString(), "T100");
        EXPECT_EQ(project()->FieldByName("KTNA")->AsString(), "東商事");
        // T100 has a billing code other than its own, which shows that the billing code is copied
        // and not derived from the customer code.
        EXPECT_EQ(project()->FieldByName("KSTCD")->AsString(), "T000");
        EXPECT_EQ(project()->FieldByName("SME")->AsInteger(), 20);
        EXPECT_EQ(project()->FieldByName("HSR2")->AsInteger(), 2);
        EXPECT_EQ(project()->FieldByName("ZKB")->AsInteger(), 1);
        // The pick takes the highlighted customer.
        ui.onModal("SelTor", [](ui::TForm &f) {
            kb::processEvents(); // the code edit is left as the list comes up
            static_cast<TSelTor &>(f).TTOK->Last();
            f.SetModalResult(ui::mrOk);
        });
        // The click runs the list modally, so its script has to be registered beforehand.
        t.SpeedButton34->Click();
        EXPECT_EQ(project()->FieldByName("KTCD")->AsString(), "T200");
        EXPECT_EQ(project()->FieldByName("SME")->AsInteger(), 10);
    });
}

TEST_F(ProjectPage, ANewProjectGetsTheNextCodeTodayAndTheConstructionLayouts)
{
    addRecords("q71nhndt.DB", {{{"NCD", "K002"}}});
    showRegistration([&](TTorFrm &t) { t.SpeedButton31->Click(); });
    auto rows = readTable("q71nhndt.DB", {"NCD", "STCD", "GokFN", "SeiFN", "MotFN", "KTRD"});
    // Rows compare by code first, so the new project ends up as rows[2]: K002 was the highest
    // code, K003 follows.
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (QStringList{"K003", "K003", "71", "72", "73", QDate::currentDate().toString("yyyy/MM/dd")}));
}

TEST_F(ProjectPage, SearchListHidesFinishedProjectsAndShowsTheChosenOneAfterwards)
{
    addRecords("q71nhndt.DB", {{{"NCD", "K002"}, {"NAM", "済"}, {"MM4", "1"}}, {{"NCD", "K003"}, {"NAM", "工事中"}}});
    QStringList listed;
    showRegistration([&](TTorFrm &t) {
        // Must be set before the search click for the list to leave out K002, the project with MM4
        // set.
        t.CheckBox1->SetChecked(true);
        ui.onModal("SelTor", [&](ui::TForm &f) {
            db::TDataSet *d = static_cast<TSelTor &>(f).DBGrid1->DataSet();
            for (d->First(); !d->Eof(); d->Next())
                listed << d->FieldByName("NCD")->AsString();
            // The walk above ends past the last record, so the cursor has to be put back on the
            // row to choose.
            d->Locate("NCD", "K001");
            f.SetModalResult(ui::mrOk);
        });
        t.SpeedButton30->Click();
        // A filter left on after the list closes would keep K002 out of reach on the page.
        EXPECT_FALSE(project()->Filtered());
        EXPECT_EQ(project()->FieldByName("NCD")->AsString(), "K001");
    });
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"K001", "K003"}));
}
