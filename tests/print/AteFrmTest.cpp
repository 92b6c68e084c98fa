// The address-label screen: sources, settings, selection, marks and search.
#include "AteHarness.h"

#include "platform/ui/UDBGrid.h"

#include <QFile>
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

using namespace zev;
using namespace zev::test;

namespace {

// The tests act through UAteFrm::HTable, the table of the source now chosen. Pressing a source
// button can point it at another table, so the helpers look it up on each call and tests must not
// keep a copy of it across such a press.
class AteFrmTest : public AteHarness {
protected:
    // Two customers share SME 20 and the third has 99, so a selection on 20 must leave two of
    // three. AT1 is set on T001 and T002 only.
    void customers()
    {
        insert("q71tokdt.DB", {{"TCD", "T001"}, {"STCD", "K1"}, {"NAM", "山田商店"}, {"YMI", "ﾔﾏﾀﾞ"}, {"TEL", "03-1"},
                               {"SME", 20}, {"AT1", "*"}});
        insert("q71tokdt.DB", {{"TCD", "T002"}, {"STCD", "K2"}, {"NAM", "佐藤工業"}, {"YMI", "ｻﾄｳ"}, {"TEL", "06-2"},
                               {"SME", 99}, {"AT1", "*"}});
        insert("q71tokdt.DB", {{"TCD", "T003"}, {"STCD", "K3"}, {"NAM", "鈴木"}, {"YMI", "ｽｽﾞｷ"}, {"TEL", "011-3"},
                               {"SME", 20}});
    }
    QString current(const char *field) { return UAteFrm::HTable->FieldByName(field)->AsString(); }
    // Counts by walking the table, so records hidden by a filter are left out. The cursor ends at
    // Eof; position it again before calling current().
    int shownRecords()
    {
        int n = 0;
        for (UAteFrm::HTable->First(); !UAteFrm::HTable->Eof(); UAteFrm::HTable->Next())
            ++n;
        return n;
    }
    // Selects the grid column of a field.
    void selectColumn(const char *field)
    {
        // If no column shows the field, the selection stays where it was and nothing fails, so a
        // misspelt name would make the test act on another column.
        ui::TDBGrid *g = screen->DBGrid1;
        for (int i = 0; i < g->ColumnCount(); ++i)
            if (g->Column(i)->FieldName() == QLatin1String(field))
                g->SetSelectedIndex(i);
    }
};

} // namespace

TEST_F(AteFrmTest, OpensOnTheSlipsWithTheDesignedColumns)
{
    addSlip(1, 1, 0);
    addSlip(2, 1, 0);
    openScreen();
    EXPECT_EQ(screen->windowTitle(), "宛名");
    EXPECT_EQ(UAteFrm::HTable, DatAte->TUDH);
    EXPECT_EQ(UAteFrm::GridSection, "売上伝票");
    // current() does not move the cursor, so this reads the record on which opening left the
    // table.
    EXPECT_EQ(current("DID"), "2"); // the last slip
    EXPECT_EQ(screen->DBGrid1->ColumnCount(), 12);
    EXPECT_EQ(screen->DBGrid1->Column(0)->TitleCaption(), "①");
    EXPECT_TRUE(DatAte->TTOKL->Active());
    EXPECT_FALSE(screen->Panel2->isHidden());
    // Without a settings file the period is today.
    EXPECT_EQ(screen->DateTimePicker1->AsQDate(), QDate::currentDate());
}

TEST_F(AteFrmTest, SettingsChooseTheStartAndTheCarriers)
{
    // Settings must be written before openScreen(). Button 2 starts on the customers, 外注先_Button=0
    // hides SpeedButton5, and of the three grid fields TEL is dropped by 1_Visible=0, which moves
    // SME up from field 2 to column 1.
    writeSettings("Q7AteFrm.ini",
                  QStringLiteral("[宛名ﾌｫｰﾑ]\nButton_DeFault=2\n種類_DeFault=1\n選択_DeFault=4\n便種_DeFault=2\n外注先_Button=0\n"
                                 "[得意先]\nCustom=1\nFieldCount=3\n0_Field=NAM\n0_Caption=名前\n0_Width=100\n"
                                 "1_Field=TEL\n1_Visible=0\n2_Field=SME\n2_Caption=締\n2_Width=30\n"));
    // Only carrier 1 gets a caption; the others keep their built-in names. OkrDlg was already
    // built in SetUp, before this file existed, so its matching list shows that the captions are
    // applied later than its construction.
    writeSettings("Q7InpFrm.ini", QStringLiteral("[売上_ﾍｯﾀﾞｰ]\n便1_Caption=1:福山\n"));
    customers();
    openScreen();
    EXPECT_EQ(UAteFrm::HTable, DatAte->TTOK);
    EXPECT_EQ(UAteFrm::GridSection, "得意先");
    EXPECT_TRUE(screen->Panel2->isHidden());
    EXPECT_TRUE(screen->SpeedButton5->isHidden());
    EXPECT_EQ(screen->SpeedButton4->FontColor(), ui::clBlue);
    EXPECT_EQ(screen->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(screen->RadioGroup2->ItemIndex(), 4);
    EXPECT_EQ(screen->RadioGroup3->ItemIndex(), 2);
    EXPECT_EQ(screen->RadioGroup3->Items(), (QStringList{"西濃", "1:福山", "ﾔﾏﾄ", "その他"}));
    EXPECT_EQ(OkrDlg->DBRadioGroup1->Items(), (QStringList{"西濃", "1:福山", "ﾔﾏﾄ", "その他"}));
    ASSERT_EQ(screen->DBGrid1->ColumnCount(), 2);
    EXPECT_EQ(screen->DBGrid1->Column(1)->FieldName(), "SME");
    EXPECT_EQ(screen->DBGrid1->Column(1)->Color(), ui::clLime);
    EXPECT_EQ(screen->DBGrid1->Column(0)->TitleFontColor(), ui::clWhite);
    // TTOKL is open while the slips are the source, but not when the screen starts on the
    // customers.
    EXPECT_FALSE(DatAte->TTOKL->Active());
}

TEST_F(AteFrmTest, SelectionOnAMaster)
{
    customers();
    openScreen();
    screen->SpeedButton4->Click();
    screen->RadioGroup2->SetItemIndex(0);
    screen->SpeedButton9Click(); // "ﾅｼ" on a master: nothing
    EXPECT_FALSE(screen->SelectionOn());
    EXPECT_FALSE(UAteFrm::HTable->Filtered());

    // Choice 4 compares SME with the number in Edit1. With 20 the filter becomes (SME=20), which
    // T001 and T003 pass.
    screen->RadioGroup2->SetItemIndex(4);
    screen->Edit1->SetText("20");
    screen->SpeedButton9Click();
    EXPECT_TRUE(screen->SelectionOn());
    EXPECT_EQ(screen->SpeedButton9->Caption(), "選択解除");
    EXPECT_EQ(UAteFrm::HTable->Filter(), "(SME=20)");
    EXPECT_EQ(shownRecords(), 2);

    // The same button is a toggle: pressed while a selection is on, it takes the filter off and
    // all three customers show again.
    screen->SpeedButton9Click();
    EXPECT_FALSE(screen->SelectionOn());
    EXPECT_EQ(shownRecords(), 3);

    // Put into the filter as it stands, this text would give (SME=20) or (1=1), which is true for
    // every record. Text that is not a number must be refused with a message before any filter is
    // set.
    screen->Edit1->SetText("20) or (1=1");
    screen->SpeedButton9Click();
    EXPECT_FALSE(screen->SelectionOn());
    EXPECT_EQ(ui.lastText(), "締日は数字で入力して下さい！");
    EXPECT_FALSE(UAteFrm::HTable->Filtered());
}

TEST_F(AteFrmTest, MarksByDoubleClickEnterAndForAll)
{
    // TKS starts with a value other than the mark, which shows that a double click replaces it
    // with "*" instead of clearing it.
    addSlip(1, 1, 0, {{"TKS", "T"}});
    addSlip(2, 1, 0);
    openScreen();
    UAteFrm::HTable->First();
    selectColumn("TKS");
    screen->DBGrid1DblClick();
    EXPECT_EQ(current("TKS"), "*");
    int enter = Qt::Key_Return;
    screen->DBGrid1KeyDown(enter); // Enter toggles only the three selection marks
    EXPECT_EQ(current("TKS"), "*");
    selectColumn("AT1");
    // AT1 is empty on a new slip: Enter sets the mark here and the double click below takes it
    // away.
    screen->DBGrid1KeyDown(enter);
    EXPECT_EQ(current("AT1"), "*");
    screen->DBGrid1DblClick();
    EXPECT_EQ(current("AT1"), "");

    // "*ｵｰﾙ" and "*ｸﾘｱ" only for marks 1 to 3; clearing under a filter on the same mark
    // clears every record.
    screen->RadioGroup2->SetItemIndex(0);
    // addSlip() already sets AT3 on both slips, so this is also the starting state for the
    // clearing below.
    screen->SpeedButton7Click();
    EXPECT_EQ(column(UAteFrm::HTable, "AT3"), (QStringList{"*", "*"}));
    screen->RadioGroup2->SetItemIndex(3);
    // Each record leaves this filter as soon as its mark is cleared. A plain walk with Next under
    // the filter could skip records, so clearing has to cope with a set that shrinks beneath it.
    UAteFrm::HTable->SetFilter("(AT3='*')");
    UAteFrm::HTable->SetFiltered(true);
    screen->SpeedButton8Click();
    // The filter must go before the column is read: column() sees only the records shown, and with
    // the marks cleared there would be none.
    UAteFrm::HTable->SetFiltered(false);
    EXPECT_EQ(column(UAteFrm::HTable, "AT3"), (QStringList{"", ""}));
    // Choice n stands for mark ATn: 3 cleared AT3 above, 2 fills AT2 here.
    screen->RadioGroup2->SetItemIndex(2);
    screen->SpeedButton7Click();
    EXPECT_EQ(column(UAteFrm::HTable, "AT2"), (QStringList{"*", "*"}));
}

TEST_F(AteFrmTest, OnlyPackagesAndCarrierAreEditable)
{
    addSlip(1, 1, 0);
    openScreen();
    selectColumn("KGT");
    // The column handlers are called directly, so this checks their decision alone. The next test
    // reaches them through key presses in the grid.
    screen->DBGrid1ColEnter();
    EXPECT_TRUE(screen->DBGrid1->Editing());
    screen->DBGrid1ColExit();
    EXPECT_FALSE(screen->DBGrid1->Editing());
    selectColumn("NNA");
    screen->DBGrid1ColEnter();
    EXPECT_FALSE(screen->DBGrid1->Editing());
}

TEST_F(AteFrmTest, MovingThroughTheColumnsSwitchesEditingOnlyForPackagesAndCarrier)
{
    addSlip(1, 1, 0);
    openScreen();
    ui::TDBGrid *g = screen->DBGrid1;
    // Relies on the designed order CKS, KGT, DTE: the first press enters the editable column, the
    // second leaves it, and editing has to follow both times.
    selectColumn("CKS");
    ui::testing::pressKey(g, Qt::Key_Right);
    EXPECT_EQ(g->SelectedFieldName(), "KGT");
    EXPECT_TRUE(g->Editing());
    ui::testing::pressKey(g, Qt::Key_Right);
    EXPECT_EQ(g->SelectedFieldName(), "DTE");
    EXPECT_FALSE(g->Editing());
}

TEST_F(AteFrmTest, SearchKeepsItsOrderUntilRestored)
{
    customers();
    openScreen();
    screen->SpeedButton4->Click();
    EXPECT_TRUE(screen->Edit5->isEnabled());
    screen->RadioGroup4->SetItemIndex(1);
    screen->Edit5->SetText("佐藤");
    screen->Kensaku();
    EXPECT_EQ(current("TCD"), "T002");
    // A search that finds something leaves the table in the order it searched by, so the user can
    // go on from the hit. BitBtn2Click brings back the order COD.
    EXPECT_EQ(UAteFrm::HTable->IndexName(), "STR");
    screen->BitBtn2Click();
    EXPECT_EQ(UAteFrm::HTable->IndexName(), "COD");

    screen->RadioGroup4->SetItemIndex(3);
    screen->Edit5->SetText("09");
    screen->Kensaku();
    EXPECT_EQ(ui.lastText(), "該当ﾃﾞｰﾀがありません");
    // The count runs from the start of the test, so the successful search before must have been
    // silent. A failed search also puts the order back by itself, without BitBtn2Click.
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(UAteFrm::HTable->IndexName(), "COD");

    screen->SpeedButton2->Click();
    EXPECT_FALSE(screen->Edit5->isEnabled());
}

TEST_F(AteFrmTest, TheShippedSettingsFileOpensEverySource)
{
    // Uses the settings file that is shipped, not one written by the test, so a column there that
    // names a field missing from its table is caught here.
    QFile::copy(QStringLiteral(ZEV_DATA_DIR "/Q7AteFrm.ini"), program.file("Q7AteFrm.ini"));
    customers();
    openScreen();
    EXPECT_EQ(screen->DBGrid1->ColumnCount(), 12);
    for (ui::TSpeedButton *source : {screen->SpeedButton3, screen->SpeedButton4, screen->SpeedButton5, screen->SpeedButton6}) {
        source->Click();
        EXPECT_EQ(screen->DBGrid1->Column(0)->FieldName(), "AT1");
        EXPECT_EQ(screen->DBGrid1->Column(0)->Color(), ui::clYellow);
        // FindField gives null for an unknown field, so the loop can go on and print the name of
        // each bad column.
        for (int i = 0; i < screen->DBGrid1->ColumnCount(); ++i)
            EXPECT_NE(UAteFrm::HTable->FindField(screen->DBGrid1->Column(i)->FieldName()), nullptr)
                << screen->DBGrid1->Column(i)->FieldName().toStdString();
    }
    // Checked last, so that it covers the opening and all four changes of source.
    EXPECT_TRUE(ui.problems().isEmpty());
}

TEST_F(AteFrmTest, EveryControlShowsWholeAtTheDesignedSize)
{
    QFile::copy(QStringLiteral(ZEV_DATA_DIR "/Q7AteFrm.ini"), program.file("Q7AteFrm.ini"));
    TAteFrm &f = openScreen();
    // The check measures real positions, which are settled only once the window is shown and its
    // pending events are handled. If it cannot be shown, measuring would mean nothing, hence the
    // ASSERT.
    ASSERT_TRUE(ui::testing::showActive(f)); // laid out as the user sees it
    ui::testing::processEvents();
    const QStringList faults = ui::testing::layoutFaults(&f);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
