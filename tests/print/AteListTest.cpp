// The shipment list: built into this workstation's courier job table, shown and printed.
#include "AteHarness.h"

#include "core/util/Func.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::test;

namespace {

class AteListTest : public AteHarness {
protected:
    // Despite the name it adds three slips. The third has CKS set and must not appear in the list,
    // while TKS on the second does not keep it out. That leaves three lines of slip 1 and one of
    // slip 2.
    void twoSlips()
    {
        addSlip(1, 2, 0);
        addLine(1, 1, "品A", 5, {{"FS2", "S-1"}, {"KIK", "規A"}});
        addLine(1, 2, "品B", 1);
        addLine(1, 3, "品C", 2);
        addSlip(2, 1, 3, {{"TKS", "*"}});
        addLine(2, 1, "品D", 4);
        addSlip(3, 5, 0, {{"CKS", "*"}});
        addLine(3, 1, "直送品", 1);
    }
};

} // namespace

TEST_F(AteListTest, OneRecordPerLineWithTheSlipsNamesOnItsFirst)
{
    writeSettings("Q7InpFrm.ini", QStringLiteral("[売上_ﾍｯﾀﾞｰ]\n便0_Caption=0:西濃\n"));
    twoSlips();
    openScreen();
    setMay();
    // The window is answered without doing anything. The list stays in TOKR after it closes, which
    // lets the test read it below.
    ui.onModal("OkrIch", [](ui::TForm &) {});
    screen->SpeedButton11Click();
    EXPECT_EQ(ui.modalRuns(), QStringList{"OkrIch"});
    db::TTable *list = DatAte->TOKR;
    EXPECT_EQ(column(list, "IR1"), (QStringList{"1001", "1001", "1001", "1002"}));
    EXPECT_EQ(column(list, "ONAM"), (QStringList{"得意先1", "", "", "得意先2"}));
    EXPECT_EQ(column(list, "UNAM"), (QStringList{"送り先1", "", "", "送り先2"}));
    // Carrier 0 takes its caption from the settings, less the leading "0:"; carrier 3 has no
    // caption there and gets the built-in name.
    EXPECT_EQ(column(list, "UBUS"), (QStringList{"西濃", "", "", "その他"}));
    EXPECT_EQ(column(list, "HN1"), (QStringList{"品A", "品B", "品C", "品D"}));
    EXPECT_EQ(column(list, "QTY"), (QStringList{"5", "1", "2", "4"}));
    EXPECT_EQ(column(list, "UTAN"), (QStringList{"S-1", "", "", ""}));
    // The total of packages, repeated in each record: 2 + 1 = 3. The 5 packages of the third slip
    // are not in it.
    EXPECT_EQ(column(list, "CAS"), (QStringList{"3", "3", "3", "3"}));
    EXPECT_EQ(column(list, "OFD").size(), 4);
    EXPECT_EQ(list->FieldByName("OTD")->AsDateTime(), dateToDateTime(QDate(2026, 5, 31)));
    // The selection is off again.
    EXPECT_FALSE(screen->SelectionOn());
    EXPECT_FALSE(UAteFrm::HTable->Filtered());
}

TEST_F(AteListTest, AnUnknownSlipNumberFieldStopsTheBuild)
{
    writeSettings("Q7AteFrm.ini", QStringLiteral("[宛名ﾌｫｰﾑ]\n送状No.=XYZ\n"));
    twoSlips();
    openScreen();
    setMay();
    // The exception comes before the window is shown, so no modal run is recorded. It also skips
    // the step that ends the selection, which is therefore still on.
    EXPECT_ANY_THROW(screen->SpeedButton11Click());
    EXPECT_TRUE(ui.modalRuns().isEmpty());
    EXPECT_TRUE(screen->SelectionOn());
}

TEST_F(AteListTest, AMasterSourceListsNothing)
{
    twoSlips();
    openScreen();
    screen->SpeedButton4->Click();
    // No answer for OkrIch is scripted, as the window must not open when the source is a master.
    screen->SpeedButton11Click();
    EXPECT_TRUE(ui.modalRuns().isEmpty());
    EXPECT_TRUE(DatAte->TOKR->IsEmpty());
}

TEST_F(AteListTest, PrintsWithTheLayoutNumberShown)
{
    twoSlips();
    openScreen();
    setMay();
    // This runs inside SpeedButton11Click, while the window is open. 420 and 0 both print; an
    // empty number throws, and 421 has no layout and gives only a message. The dialog is therefore
    // accepted twice, and two jobs are expected.
    ui.onModal("OkrIch", [this](ui::TForm &f) {
        auto &w = dynamic_cast<TOkrIch &>(f);
        EXPECT_EQ(w.Edit1->Text(), "420");
        acceptPrintDialog();
        w.SpeedButton10Click();
        w.Edit1->SetText("0");
        acceptPrintDialog();
        w.SpeedButton10Click();
        w.Edit1->SetText("");
        EXPECT_THROW(w.SpeedButton10Click(), Func::EConvertError);
        w.Edit1->SetText("421");
        w.SpeedButton10Click();
    });
    screen->SpeedButton11Click();
    // An ASSERT, since jobTexts()[0] below needs at least one job.
    ASSERT_EQ(rec->jobs().size(), 2u);
    const QStringList texts = jobTexts()[0];
    for (const char *t : {"出 荷 一 覧", "品A", "品B", "品C", "品D", "得意先1", "得意先2", "S-1", "3ｹｰｽ"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " in " << texts.join('|').toStdString();
    EXPECT_EQ(ui.lastText(), "フォームデータが、ありません！");
}
