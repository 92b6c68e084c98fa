/*
 * Drives the customer screen over table files: marks set by double click, extraction by marks,
 * saving and recalling marked sets, searches, printing and the start from the menu. The fixture
 * fills the customer table, opens the module's tables and then shows the form, and the tests act
 * through the form's buttons and boxes. Marks and saved rows are read back through separately
 * opened tables, so the checks see what was written and not what the grid shows. Position and
 * filter are read from the form's own table, reached through the global DatKky.
 */
#include "MastersFixture.h"

#include "core/DataModuleTables.h"
#include "core/data/UDatKky.h"
#include "masters/UKkyFrm.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <memory>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// Pads to three digits, so 7 gives C007 and 120 gives C120. Text order then equals number order,
// which the expected lists of codes rely on.
QString code(int n) { return QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0')); }

// The customer screen over 120 customers C001..C120, opened as the menu opens it.
class KkyFrmTest : public test::MastersFixture {
protected:
    // The order matters: settings and customers must be in place before the module opens its
    // tables and the form builds its grid from them.
    void SetUp() override
    {
        MastersFixture::SetUp();
        // Column 0 is the code, 1 the name and 2 to 4 the marks KS1 to KS3. markByDoubleClickOn
        // depends on this order.
        writeSettings(QStringLiteral("KkyFrm.ini"),
                      QStringLiteral("[顧客Grid]\nFieldCount=5\n0_Field=TCD\n0_Caption=ｺｰﾄﾞ\n0_Width=60\n"
                                     "1_Field=NAM\n1_Caption=名前\n1_Width=120\n2_Field=KS1\n2_Caption=①\n"
                                     "3_Field=KS2\n3_Caption=②\n4_Field=KS3\n4_Caption=③\n"));
        {
            // The inner block keeps the loading handle to the insert loop, ahead of the module
            // opening the same table.
            auto tok = openTable(QStringLiteral("q71tokdt.DB"));
            for (int n = 1; n <= 120; ++n)
                append(*tok, {"TCD", code(n), "YMI", QStringLiteral("ﾖﾐ%1").arg(n), "NAM",
                              QStringLiteral("顧客%1").arg(n)});
        }
        module = openModule<TDatKky>();
        form = std::make_unique<TKkyFrm>(nullptr);
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a
        // form that did not show.
        ASSERT_TRUE(showActive(*form));
    }
    void TearDown() override
    {
        // The screen goes first, while the module and tables it works on are still there. After
        // the menu test the pointer is already null, and reset() does nothing.
        form.reset();
        MastersFixture::TearDown();
    }

    // This is the table the screen itself shows, so a Locate or a filter change through it moves
    // or narrows the grid too.
    db::TTable &tok() { return *DatKky->TTOK; }
    // A double click on the mark's column of the customer's row.
    void markByDoubleClick(const QString &customer, int slot) { markByDoubleClickOn(*form, customer, slot); }
    // Takes the screen as a parameter because the menu test works on a form the menu created,
    // while the member form is null. The customer must be visible under the current filter, or
    // Locate fails.
    void markByDoubleClickOn(TKkyFrm &screen, const QString &customer, int slot)
    {
        // In a helper, ASSERT_TRUE returns from the helper only; the calling test carries on with
        // the failure recorded.
        ASSERT_TRUE(tok().Locate(QStringLiteral("TCD"), customer));
        // Slot 1 gives column 2 (KS1) and slot 3 gives column 4 (KS3), as columns 0 and 1 are code
        // and name.
        screen.DBGrid1->SetSelectedIndex(1 + slot);
        screen.DBGrid1->OnDblClick(screen.DBGrid1);
    }
    // Reads the marks through a fresh handle, so a filter on the screen's table hides nothing here
    // and its current record stays put.
    QStringList marked(int slot)
    {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        QStringList codes;
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("KS%1").arg(slot))->AsString() == QStringLiteral("*"))
                codes << t->FieldByName(QStringLiteral("TCD"))->AsString();
        return codes;
    }
    // Saved extraction rows as "GNO/SLN/GNA/COD", in the file's key order.
    QStringList savedRows()
    {
        // A handle of its own again: the walk to the end does not move the module's TRSL.
        auto t = openTable(QStringLiteral("Kkrcsel.DB"));
        t->SetIndexName(QStringLiteral("GNO"));
        QStringList rows;
        for (t->First(); !t->Eof(); t->Next())
            rows << QStringLiteral("%1/%2/%3/%4")
                        .arg(t->FieldByName("GNO")->AsInteger())
                        .arg(t->FieldByName("SLN")->AsInteger())
                        .arg(t->FieldByName("GNA")->AsString(), t->FieldByName("COD")->AsString());
        // Sorts as text, so the result does not hang on the order of the walk. Number 10 would
        // come before number 2 here, which matters once a test uses two-digit numbers.
        rows.sort();
        return rows;
    }
    // Leaves ① on C001 and C002, and ② on C002 and C003. Both marks together give C002, either one
    // gives all three, and ① without ② gives C001. It toggles, so it needs customers that carry no
    // marks yet.
    void markABandBC()
    {
        markByDoubleClick(code(1), 1);
        markByDoubleClick(code(2), 1);
        markByDoubleClick(code(2), 2);
        markByDoubleClick(code(3), 2);
    }
    // The state to be reached after an operation, whether it succeeded, was refused or was undone:
    // both tables drive their controls again and Panel3 is hidden.
    void expectIdle()
    {
        // ControlsDisabled would stay true if an operation left by an early exit without enabling
        // the controls again, and the grid would then stop following the table.
        EXPECT_FALSE(tok().ControlsDisabled());
        EXPECT_FALSE(DatKky->TRSL->ControlsDisabled());
        EXPECT_TRUE(form->Panel3->isHidden());
    }

    // Set by openModule in SetUp; the menu test needs it to close the module's tables.
    TDatKky *module = nullptr;
    std::unique_ptr<TKkyFrm> form;
};

// Two double clicks on a mark column set and remove the mark, while one on the name column must
// neither change the value nor leave the record in edit state.
TEST_F(KkyFrmTest, DoubleClickTogglesOnlyMarkColumns)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("顧客"));
    ASSERT_EQ(form->DBGrid1->ColumnCount(), 5);
    EXPECT_EQ(form->DBGrid1->Column(2)->Color(), clYellow);
    EXPECT_EQ(form->DBGrid1->Column(3)->Color(), clLime);
    EXPECT_EQ(form->DBGrid1->Column(4)->Color(), clAqua);
    markByDoubleClick(code(5), 3);
    EXPECT_EQ(marked(3), QStringList{code(5)});
    markByDoubleClick(code(5), 3);
    EXPECT_TRUE(marked(3).isEmpty());
    ASSERT_TRUE(tok().Locate(QStringLiteral("TCD"), code(5)));
    // Locating C005 again is needed because the checks below read the current record.
    form->DBGrid1->SetSelectedIndex(1); // the name column
    form->DBGrid1->OnDblClick(form->DBGrid1);
    EXPECT_EQ(tok().FieldByName("NAM")->AsString(), QStringLiteral("顧客5"));
    EXPECT_EQ(tok().State(), db::dsBrowse);
}

// Both name boxes are filled first, since a mark without a name takes no part in the extraction.
// The cases run in one form, so each also shows that the previous filter is replaced and not added
// to.
TEST_F(KkyFrmTest, ExtractionCombinesTheNamedMarks)
{
    markABandBC();
    form->ComboBox1->SetText(QStringLiteral("甲"));
    form->ComboBox2->SetText(QStringLiteral("乙"));
    // Radio 0 joins the marks with "and", 1 with "or", and 2 takes ① alone; notTwo turns the
    // second condition round. With ① on C001 and C002, and ② on C002 and C003, "① and not ②"
    // leaves C001.
    struct Case {
        int radio;
        bool notTwo;
        QStringList expected;
    } cases[] = {
        {0, false, {code(2)}},
        {1, false, {code(1), code(2), code(3)}},
        {0, true, {code(1)}},
        {2, false, {code(1), code(2)}},
    };
    for (const Case &c : cases) {
        form->RadioGroup1->SetItemIndex(c.radio);
        form->CheckBox2->SetChecked(c.notTwo);
        form->SpeedButton3->Click();
        EXPECT_TRUE(tok().Filtered());
        EXPECT_EQ(column(tok(), QStringLiteral("TCD")), c.expected) << c.radio << " " << c.notTwo;
    }
    // The last case used ① alone, so the filter text has a single condition.
    EXPECT_EQ(tok().Filter(), QStringLiteral("(KS1='*')"));
    form->SpeedButton4->Click();
    EXPECT_FALSE(tok().Filtered());
    EXPECT_TRUE(tok().Filter().isEmpty());
    // Position and count: with the filter gone, the first of all 120 customers is current.
    EXPECT_EQ(form->Label7->Caption(), QStringLiteral("1/120"));
}

// With an empty name box the extraction builds no new condition: it keeps the filter text already
// there and only switches filtering on.
TEST_F(KkyFrmTest, AMarkWithoutANameLeavesTheFilterAndSwitchesItOn)
{
    markABandBC();
    form->ComboBox1->SetText(QStringLiteral("甲"));
    form->RadioGroup1->SetItemIndex(0);
    form->SpeedButton3->Click();
    form->SpeedButton4->Click(); // filtering off, text cleared
    form->RadioGroup1->SetItemIndex(0);
    form->SpeedButton3->Click();
    // Switches filtering off but keeps the text, unlike SpeedButton4, which clears both. Only so
    // can the next press show that the old text is reused.
    tok().SetFiltered(false);
    form->RadioGroup1->SetItemIndex(3); // " ②" with an empty name box
    form->SpeedButton3->Click();
    EXPECT_EQ(tok().Filter(), QStringLiteral("(KS1='*')"));
    EXPECT_TRUE(tok().Filtered());
    // The kept filter is on ①, carried by C001 and C002, hence two records.
    EXPECT_EQ(form->Label7->Caption(), QStringLiteral("1/2"));
}

// Saves ① under a name, clears it, marks another customer and recalls the name. The recalled set
// has to replace the current marks, not join them.
TEST_F(KkyFrmTest, SavedMarkComesBackExactlyAfterAClearOfHiddenCustomers)
{
    markABandBC();
    form->ComboBox1->SetText(QStringLiteral("春の案内"));
    form->SpeedButton6->Click();
    // The first saved set gets number 1; the second figure is the mark's slot, and there is one
    // row per marked customer.
    EXPECT_EQ(savedRows(), (QStringList{"1/1/春の案内/C001", "1/1/春の案内/C002"}));
    EXPECT_TRUE(form->ComboBox1->Items().contains(QStringLiteral("春の案内")));
    expectIdle();

    // A filter hides C001; the clear reaches it all the same and leaves the list unfiltered.
    form->ComboBox2->SetText(QStringLiteral("乙"));
    form->RadioGroup1->SetItemIndex(3);
    form->SpeedButton3->Click();
    ASSERT_EQ(column(tok(), QStringLiteral("TCD")), (QStringList{code(2), code(3)}));
    // Clears ① on the whole table although the filter on ② shows C002 and C003 only. The ② marks
    // must survive.
    form->SpeedButton9->Click();
    EXPECT_TRUE(marked(1).isEmpty());
    EXPECT_FALSE(tok().Filtered());
    EXPECT_EQ(marked(2), (QStringList{code(2), code(3)}));
    expectIdle();

    markByDoubleClick(code(9), 1); // restored marks replace whatever is marked now
    form->ComboBox1->SetText(QStringLiteral("春の案内"));
    form->ComboBox1->SetFocus();
    // Return in the name box recalls the set: C001 and C002 get ① back and C009 loses it.
    pressKey(*form, Qt::Key_Return);
    EXPECT_EQ(marked(1), (QStringList{code(1), code(2)}));
    EXPECT_EQ(tok().RecNo(), 1);
    expectIdle();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// A saved name owns one number across the marks. Overwriting removes the rows of that number under
// each mark and writes the new ones with the same number.
TEST_F(KkyFrmTest, OverwriteKeepsTheNumberAndDropsTheNameFromEveryMark)
{
    {
        auto rsl = openTable(QStringLiteral("Kkrcsel.DB"));
        append(*rsl, {"GNO", 1, "SLN", 2, "GNA", QStringLiteral("旧"), "COD", code(7)});
        append(*rsl, {"GNO", 4, "SLN", 1, "GNA", QStringLiteral("名簿"), "COD", code(8)});
        append(*rsl, {"GNO", 4, "SLN", 2, "GNA", QStringLiteral("名簿"), "COD", code(9)});
    }
    // The rows were added behind the open form, so the name boxes have to be filled again.
    form->ComboSet();
    // 名簿 is stored under ① and ② with number 4 but is offered in the first box only; the second
    // box lists just 旧.
    EXPECT_EQ(form->ComboBox1->Items(), QStringList{QStringLiteral("名簿")});
    EXPECT_EQ(form->ComboBox2->Items(), QStringList{QStringLiteral("旧")});
    EXPECT_TRUE(form->ComboBox1->Text().isEmpty());

    markByDoubleClick(code(3), 1);
    form->ComboBox1->SetText(QStringLiteral("名簿"));
    ui.answer(mrNo);
    form->SpeedButton6->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("抽出記録 名簿を上書きしますか?"));
    // Answering No leaves the three rows as they were.
    EXPECT_EQ(savedRows().size(), 3);

    ui.answer(mrYes);
    form->SpeedButton6->Click();
    // Number 4 stays, but C008 under ① and C009 under ② are both gone, replaced by C003. The set 旧
    // with number 1 is untouched.
    EXPECT_EQ(savedRows(), (QStringList{"1/2/旧/C007", "4/1/名簿/C003"}));

    // A new name takes the highest number + 1.
    form->ComboBox3->SetText(QStringLiteral("新"));
    form->SpeedButton8->Click();
    EXPECT_EQ(savedRows().size(), 2); // nobody carries mark ③: nothing to save
    markByDoubleClick(code(1), 3);
    form->ComboBox3->SetText(QStringLiteral("新2"));
    form->SpeedButton8->Click();
    // The highest number in use is 4, so the new set gets 5, in slot 3.
    EXPECT_TRUE(savedRows().contains(QStringLiteral("5/3/新2/C001")));
    expectIdle();
}

// Saving goes through the customers the filter shows. C001 carries ① too, but the filter on ②
// hides it, so only C002 is saved.
TEST_F(KkyFrmTest, SavingWithAFilterKeepsOnlyTheShownCustomers)
{
    markABandBC();
    form->ComboBox2->SetText(QStringLiteral("乙"));
    form->RadioGroup1->SetItemIndex(3);
    form->SpeedButton3->Click(); // C002, C003
    form->ComboBox1->SetText(QStringLiteral("一部"));
    form->SpeedButton6->Click();
    EXPECT_EQ(savedRows(), QStringList{"1/1/一部/C002"});
}

// The name is checked before anything is written: one message, one beep and no rows.
TEST_F(KkyFrmTest, SavingWithoutANameAsksForOne)
{
    form->SpeedButton7->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("抽出名称を入力して下さい。"));
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_TRUE(savedRows().isEmpty());
    expectIdle();
}

// Checks the position label, then the search by code with Return, the search by name with the
// button, and the reset. The label of the box last searched turns blue and the others go back to
// black.
TEST_F(KkyFrmTest, PositionAndSearches)
{
    form->DBNavigator1->BtnClick(TNavigateBtn::nbNext);
    form->DBNavigator1->BtnClick(TNavigateBtn::nbNext);
    EXPECT_EQ(form->Label7->Caption(), QStringLiteral("3/120"));

    form->Edit1->SetFocus();
    form->Edit1->SetText(QStringLiteral("X"));
    pressKey(*form, Qt::Key_Return);
    EXPECT_EQ(ui.lastText(), QStringLiteral("ｺｰﾄﾞ X は、見つかりません！"));
    EXPECT_EQ(tok().FieldByName("TCD")->AsString(), code(3)); // the record stays
    EXPECT_EQ(form->Label1->FontColor(), clBlue);

    // A partial code goes to the first code beginning with it: C11 finds C110, since C011 begins
    // with C01.
    form->Edit1->SetText(QStringLiteral("C11"));
    pressKey(*form, Qt::Key_Return);
    EXPECT_EQ(tok().FieldByName("TCD")->AsString(), code(110));

    form->Edit3->SetText(QStringLiteral("顧客99"));
    form->SpeedButton2->Click(); // the first box with text decides: the code
    EXPECT_EQ(tok().FieldByName("TCD")->AsString(), code(110));
    // With the code box empty, the name box decides and leads to customer 99.
    form->Edit1->Clear();
    form->SpeedButton2->Click();
    EXPECT_EQ(tok().FieldByName("TCD")->AsString(), code(99));
    EXPECT_EQ(form->Label3->FontColor(), clBlue);
    EXPECT_EQ(form->Label1->FontColor(), clBlack);

    form->SpeedButton5->Click();
    EXPECT_TRUE(tok().IndexName().isEmpty());
    EXPECT_TRUE(form->Edit3->Text().isEmpty());
    EXPECT_EQ(form->Label3->FontColor(), clBlack);
}

// A customer or a saved row held by another session: the whole operation is undone.
TEST_F(KkyFrmTest, ALockElsewhereUndoesTheWholeMarkOperation)
{
    markABandBC();
    form->ComboBox1->SetText(QStringLiteral("春"));
    form->SpeedButton6->Click();
    // The second double click takes ① off C001. The saved set 春 still names C001 and C002, so a
    // recall would have to change C001 and C050.
    markByDoubleClick(code(1), 1); // ① now on C002 only
    markByDoubleClick(code(50), 1);

    // Declared before the tables that use it, so it is destroyed after them. It needs its name
    // before openTable can ask for "Other".
    db::TSession other;
    other.SetSessionName(QStringLiteral("Other"));
    auto held = openTable(QStringLiteral("q71tokdt.DB"), QStringLiteral("Other"));
    ASSERT_TRUE(held->Locate(QStringLiteral("TCD"), code(50)));
    // Edit holds the lock on C050 until Cancel below.
    held->Edit();

    form->ComboSet();
    form->ComboBox1->SetText(QStringLiteral("春"));
    form->ComboBox1->SetFocus();
    pressKey(*form, Qt::Key_Return);
    EXPECT_FALSE(ui.lastText().isEmpty());
    EXPECT_EQ(marked(1), (QStringList{code(2), code(50)}));
    expectIdle();

    form->SpeedButton9->Click(); // the clear too
    // C002 comes before C050 and could have been cleared already; it must have its mark back.
    EXPECT_EQ(marked(1), (QStringList{code(2), code(50)}));
    expectIdle();
    held->Cancel();

    auto heldRow = openTable(QStringLiteral("Kkrcsel.DB"), QStringLiteral("Other"));
    heldRow->Last();
    // Now a saved row is held instead of a customer, so the overwrite fails after the question was
    // answered with Yes.
    heldRow->Edit();
    const QStringList before = savedRows();
    // Empties the recorded messages, so the count of two below covers this overwrite only.
    ui.clear();
    ui.answer(mrYes);
    form->ComboBox1->SetText(QStringLiteral("春"));
    form->SpeedButton6->Click();
    EXPECT_EQ(ui.messages().size(), 2u); // the question, then the engine's message
    EXPECT_EQ(savedRows(), before);
    EXPECT_EQ(marked(1), (QStringList{code(2), code(50)}));
    expectIdle();
    heldRow->Cancel();
}

} // namespace

#include "core/ModuleForms.h"
#include "core/UMenFrm.h"

namespace {

// The menu's button "Kokyaku" opens the screen over DatKky's tables in the menu's session.
TEST_F(KkyFrmTest, TheMenuOpensTheScreenOverItsTables)
{
    form.reset();
    // The fixture has already opened the tables, so they are closed here to let the menu's path
    // open them in its own session.
    CloseDataModuleTables(module);
    writeSettings(QStringLiteral("Q7MenFrm.ini"),
                  QStringLiteral("[NETDIR]\nPass=Pass\n[Menu_Function]\nButton1_Event=Kokyaku\nButton1_Visible=1\n"));
    TMenFrm menu;
    menu.INIRead();
    menu::registerModuleForm(QStringLiteral("KkyFrm"), [](QWidget *owner) { return new TKkyFrm(owner); });
    QString position, filtered;
    ui.onModal(QStringLiteral("KkyFrm"), [&](TForm &f) {
        auto &screen = dynamic_cast<TKkyFrm &>(f);
        EXPECT_EQ(DatKky->TTOK->SessionName(), QStringLiteral("Session1"));
        screen.DBNavigator1->BtnClick(TNavigateBtn::nbLast);
        position = screen.Label7->Caption();
        // The mark makes C120 the only customer with ①, so the extraction afterwards shows 1/1.
        markByDoubleClickOn(screen, code(120), 1);
        screen.ComboBox1->SetText(QStringLiteral("甲"));
        screen.SpeedButton3->Click();
        filtered = screen.Label7->Caption();
        // Ends the modal run; without it CuteButtonClick would not return.
        screen.SpeedButton1->Click();
    });
    menu.CuteButtonClick(menu.CuteButton[1]);
    // The registration is global, so it is taken back for the tests that follow.
    menu::clearModuleForms();
    EXPECT_EQ(ui.modalRuns().last(), QStringLiteral("KkyFrm"));
    EXPECT_EQ(position, QStringLiteral("120/120"));
    EXPECT_EQ(filtered, QStringLiteral("1/1"));
    EXPECT_FALSE(DatKky->TTOK->Active());
    EXPECT_EQ(marked(1), QStringList{code(120)});
}

} // namespace

#include "RecordedPrints.h"

namespace {

// The list follows the filter of the screen's table: with ② extracted, both customers land on one
// page.
TEST_F(KkyFrmTest, TheListPrintsTheExtractedCustomers)
{
    test::RecordedPrints prints(dataFolder.path());
    test::RecordedPrints::setCompanyLayout(*DatKky->TJSA, "KkyIchFN", 911);
    test::LayoutBuilder list(911);
    list.set("LTB", "DatKky.TTOK").set("GYO", 10);
    list.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "TCD"}, {"TBL", "DatKky.TTOK"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
    prints.addLayout(list);
    markABandBC();
    form->ComboBox2->SetText(QStringLiteral("乙"));
    form->RadioGroup1->SetItemIndex(3);
    form->SpeedButton3->Click();
    prints.answerOk(ui);
    form->SpeedButton12->Click();
    EXPECT_EQ(prints.pageTexts(), QStringList{"C002,C003"});
    EXPECT_EQ(MenFrm->PrintResult, 2);
}

} // namespace

namespace {

// Each label of the sheet run prints the customer its label query holds.
TEST_F(KkyFrmTest, LabelsPrintTheExtractedCustomersOneByOne)
{
    test::RecordedPrints prints(dataFolder.path());
    test::RecordedPrints::setCompanyLayout(*DatKky->TJSA, "KkyLblFN", 912);
    // The label section is appended to the existing text, because writing it alone would drop the
    // grid section.
    writeSettings(QStringLiteral("KkyFrm.ini"),
                  readSettings(QStringLiteral("KkyFrm.ini")) +
                      QStringLiteral("[顧客ﾗﾍﾞﾙ印刷]\nPType=1\nﾗﾍﾞﾙ列数=1\nﾗﾍﾞﾙ行数=1\nﾗﾍﾞﾙXﾋﾟｯﾁ=0\nﾗﾍﾞﾙYﾋﾟｯﾁ=0\n"));
    test::LayoutBuilder label(912);
    label.set("LTB", "KkyFrm.QATE");
    label.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "TCD"}, {"TBL", "KkyFrm.QATE"}, {"XP1", 10}, {"YP1", 10}});
    prints.addLayout(label);
    markABandBC();
    form->ComboBox2->SetText(QStringLiteral("乙"));
    form->RadioGroup1->SetItemIndex(3);
    form->SpeedButton3->Click();
    prints.answerOk(ui);
    form->SpeedButton13->Click();
    EXPECT_EQ(prints.pageTexts(), (QStringList{"C002", "C003"}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace

namespace {

// The settings change after the form was built with five columns. Ending with one column shows
// that the key made the form read them again.
TEST_F(KkyFrmTest, TheHiddenKeyOpensTheFormSectionAndRelaysTheGrid)
{
    writeSettings(QStringLiteral("KkyFrm.ini"), QStringLiteral("[顧客Grid]\nFieldCount=1\n0_Field=TCD\n0_Caption=ｺｰﾄﾞ\n"));
    EXPECT_EQ(sectionOpenedByHiddenKey(*form), QStringLiteral("[顧客ﾌｫｰﾑ]"));
    EXPECT_EQ(form->DBGrid1->ColumnCount(), 1);
}

} // namespace

namespace {

// Rows written behind the form show up in the name box after a page change, and the navigator's
// delete removes one row at once.
TEST_F(KkyFrmTest, ASavedRowGoesWithoutAQuestionAndThePageChangeRefillsTheNames)
{
    {
        auto rsl = openTable(QStringLiteral("Kkrcsel.DB"));
        append(*rsl, {"GNO", 1, "SLN", 3, "GNA", QStringLiteral("秋"), "COD", code(4)});
        append(*rsl, {"GNO", 1, "SLN", 3, "GNA", QStringLiteral("秋"), "COD", code(5)});
    }
    // The rows came in through another handle; the refresh lets the module's table see them.
    DatKky->TRSL->Refresh();
    form->PageControl1->SetActivePage(form->TabSheet2);
    // The handler is called by hand so that the name boxes are refilled. 秋 has two rows but
    // appears once.
    form->PageControl1->OnChange(form->PageControl1);
    EXPECT_EQ(form->ComboBox3->Items(), QStringList{QStringLiteral("秋")});
    DatKky->TRSL->First();
    form->DBNavigator2->BtnClick(TNavigateBtn::nbDelete);
    EXPECT_TRUE(ui.messages().empty());
    // C004 was the current row and is gone; the other row of the same set stays.
    EXPECT_EQ(savedRows(), QStringList{"1/3/秋/C005"});
}

} // namespace
