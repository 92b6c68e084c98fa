// The reconciliation window's frame: start page, condition records, lookups, code exits,
// the hidden codes and F12, and the close toggle of a line.
#include "ReconciliationHarness.h"

#include "core/AccessCodes.h"
#include "core/MaintenanceKey.h"
#include "core/UPasDlg.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipCorrection.h"
#include "slips/SlipEntryObjects.h"
#include "slips/UInpFrm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

using namespace zev;
using namespace zev::test;

namespace {

// Each test gets new data and program folders from the harness, so condition records and line
// numbers start afresh. Within one test the tables outlive the window: formA.reset() followed by
// openA() shows what a new window makes of the records the last one left.
class ReconciliationFrameTest : public ReconciliationHarness {
protected:
    // Reads the current record of window A's condition table, so formA must be open and the cursor
    // on the record meant.
    QString conditionText(const char *field) { return formA->TSSL->FieldByName(QString::fromLatin1(field))->AsString(); }
    // The hidden key pressed on window A and `code` typed into the access-code dialog.
    void pressHiddenKeyWith(TPasDlg &passwords, const QString &code)
    {
        // The answer has to be registered before the key is sent, because the dialog runs inside
        // the key handling. `passwords` is captured by reference and must outlive the call; `code`
        // is copied.
        ui.onModal(QStringLiteral("PasDlg"), [&passwords, code](ui::TForm &) {
            passwords.Password->setText(code);
            passwords.SetModalResult(ui::mrOk);
        });
        // The three modifiers make this a different command from plain F12, which reloads the list
        // (see the F12 test below).
        const auto chord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        ui::testing::keyDown(formA.get(), Qt::Key_F12, chord);
        ui::testing::keyUp(formA.get(), Qt::Key_F12, chord);
    }
};

// A menu page of 1 to 4 wins, 0 leaves the choice to the settings file, and page 3 is the fallback
// when there is no file.
TEST_F(ReconciliationFrameTest, StartPageFromTheMenuOrFirstPage)
{
    struct Case {
        const char *settings; // nullptr: no settings file
        int startPage;
        int expected;
    } cases[] = {
        {nullptr, 0, 3},
        {"FirstPage=債権管理\n", 0, 2},
        {"FirstPage=入金請求\n", 0, 1},
        {"FirstPage=入金記録\n", 0, 1},
        {"", 0, 3},
        {"FirstPage=債権管理\n", 4, 4},
        {"FirstPage=債権管理\n", 5, 2}, // above the four pages: "FirstPage" decides
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.settings ? c.settings : "(none)") + " " + std::to_string(c.startPage));
        // All cases share one program folder, so a file left by an earlier case must not decide a
        // later one.
        QFile::remove(programFolder.file(QStringLiteral("SeiFrm2.ini")));
        if (c.settings)
            writeSettings(QStringLiteral("SeiFrm2.ini"), QStringLiteral("[入金請求ﾌｫｰﾑ]\n") + QString::fromUtf8(c.settings));
        // The settings file is written before this call because the window picks its start page
        // while it is created and shown.
        openA(c.startPage);
        EXPECT_EQ(formA->ActivePageNo(), c.expected);
        // openA builds the new window before its assignment frees the old one, so without this
        // reset two windows would exist at once.
        formA.reset();
    }
}

TEST_F(ReconciliationFrameTest, ConditionRecordsAreRebuiltWhenNotThree)
{
    // The rebuilt dates derive from today, so it is pinned: with 2004/03/15, record 1's period
    // runs from the first of the previous month, 2004/02/01, to today.
    TodayOverride today(QDate(2004, 3, 15));
    openA(1);
    formA.reset();
    // Two records left: all are made anew at the next show.
    {
        // The block closes this table before the window is opened again on the same file.
        db::TTable h;
        h.SetDatabaseName(QStringLiteral("ZEV"));
        h.SetTableName(QStringLiteral("Sei2ssl.DB"));
        h.Open();
        h.Last();
        h.Delete();
    }
    openA(2);
    // Record 1 carries all four dates, record 2 only SKD and record 3 none. An empty field still
    // leaves its slash, so "2////2004/03/15" is ID 2, three empty fields and SKD.
    EXPECT_EQ(rows(*formA->TSSL, QStringLiteral("ID SDTF SDTT NKD SKD")),
              (QStringList{"1/2004/02/01/2004/03/15/2004/03/15/2004/03/15", "2////2004/03/15", "3////"}));
}

TEST_F(ReconciliationFrameTest, TheRecordsBelongToTheWorkstation)
{
    openA(1);
    openB(1);
    EXPECT_EQ(formA->TSSL->RecordCount(), 3);
    EXPECT_EQ(formB->TSSL->RecordCount(), 3);
    // A plain table on the file sees the records of both workstations, 3 + 3 = 6, while each
    // window above counts just its own three.
    EXPECT_EQ(tableRows(QStringLiteral("Sei2ssl.DB"), QStringLiteral("ID")).size(), 6);
}

TEST_F(ReconciliationFrameTest, LookupAndCodeExitsFillTheRange)
{
    openA(1);
    // The picker runs modally inside Click(), so its answer is scripted first. The handler moves
    // the picker's own customer table, and the window takes over the record left current when the
    // result is mrOk.
    ui.onModal(QStringLiteral("SelSei2"), [](ui::TForm &f) {
        SelSei2->TTOK->Locate(QStringLiteral("STCD"), QStringLiteral("C003"));
        f.SetModalResult(ui::mrOk);
    });
    formA->SpeedButton2->Click(); // from
    // Picking the from end sets the to end as well. The values are joined to be checked at once:
    // TCDF "C003", TCDT "C003", then the to end's name.
    EXPECT_EQ(conditionText("TCDF") + conditionText("TCDT") + conditionText("TNAT"),
              QStringLiteral("C003C003得意先C003"));
    // The cursor is moved to E005 before cancelling, to show that it is the result, not the
    // cursor, that decides whether the code is taken.
    ui.onModal(QStringLiteral("SelSei2"), [](ui::TForm &f) {
        SelSei2->TTOK->Locate(QStringLiteral("STCD"), QStringLiteral("E005"));
        f.SetModalResult(ui::mrCancel);
    });
    formA->SpeedButton3->Click(); // to, cancelled
    EXPECT_EQ(conditionText("TCDT"), QStringLiteral("C003"));
    ui.onModal(QStringLiteral("SelSei2"), [](ui::TForm &f) {
        SelSei2->TTOK->Last();
        f.SetModalResult(ui::mrOk);
    });
    formA->SpeedButton3->Click(); // to: the last customer
    // Picking the to end leaves the from end alone, so the range is now C003 to E005.
    EXPECT_EQ(conditionText("TCDF") + conditionText("TCDT") + conditionText("TNAT"),
              QStringLiteral("C003E005得意先E005"));
    EXPECT_EQ(formA->DBEdit3->Text(), QStringLiteral("E005"));

    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("B"));
    formA->TSSL->Post();
    // Posting to the table moves no focus, so the exit handler is called by hand. It completes the
    // typed "B" to B002, the one customer starting with it, and copies that to the to end.
    formA->DBEdit1Exit();
    EXPECT_EQ(conditionText("TCDF") + conditionText("TCDT") + conditionText("TNAF"),
              QStringLiteral("B002B002得意先B002"));
    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("X"));
    formA->TSSL->Post();
    formA->DBEdit3Exit(); // no match: the typed text stays, naming nobody
    // The joined text equals "X" only if TNAT is empty, so this also proves that the former name
    // was cleared.
    EXPECT_EQ(conditionText("TCDT") + conditionText("TNAT"), QStringLiteral("X"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ReconciliationFrameTest, TheStaffLookupFillsTheStaffRange)
{
    // The harness adds staff 01 only; a second record is needed to tell the two ends of the range
    // apart.
    append(*openTable(QStringLiteral("q71jtndt.DB")), {"JTC", "02", "JTN", QStringLiteral("支店")});
    openA(3);
    // Scripts one answer and clicks at once, so each call covers exactly one showing of the
    // picker.
    const auto pick = [&](ui::TSpeedButton *button, const char *code, int result) {
        ui.onModal(QStringLiteral("SelSei2"), [code, result](ui::TForm &f) {
            SelSei2->TJTN->Locate(QStringLiteral("JTC"), QString::fromLatin1(code));
            f.SetModalResult(result);
        });
        button->Click();
    };
    pick(formA->SpeedButton12, "02", ui::mrOk); // from: both ends
    EXPECT_EQ(conditionText("JTCF") + conditionText("JTNF") + conditionText("JTCT") + conditionText("JTNT"),
              QStringLiteral("02支店02支店"));
    pick(formA->SpeedButton13, "01", ui::mrCancel); // to, cancelled
    EXPECT_EQ(conditionText("JTCT"), QStringLiteral("02"));
    pick(formA->SpeedButton13, "01", ui::mrOk);
    // The to end is taken as picked although 01 lies below 02; the from end stays 02 and is not
    // pulled along.
    EXPECT_EQ(conditionText("JTCF") + conditionText("JTCT") + conditionText("JTNT"), QStringLiteral("0201本店"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// Enter in the open-item grid posts the typed allocation and recalculates the remainder at
// once; typing alone leaves it.
TEST_F(ReconciliationFrameTest, EnterInTheGridRecalculatesTheRemainder)
{
    addLines({{"A001", 10000, 0, day(2004, 4, 1)}, {"A001", 5000, 0, day(2004, 4, 2)}});
    openA(1);
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 12000);
    ui::TDBGrid *grid = formA->DBGrid1;
    grid->SetFocus();
    ui::testing::processEvents();
    formA->TNkSk->First();
    const int column = grid->FindColumn(QStringLiteral("NKK"))->Index();
    ui::testing::typeIntoGridCell(*grid, column, QStringLiteral("3000"), false);
    // The typed 3,000 is not posted yet, so the remainder is still the whole receipt of 12,000.
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 12000);
    // The key goes to whichever widget of the window holds the focus, as a real key press would.
    ui::testing::pressKey(ui::testing::focused(*formA), Qt::Key_Return);
    ui::testing::processEvents();
    EXPECT_EQ(rows(*formA->TNkSk, QStringLiteral("MID NKK")), (QStringList{"1/3000", "2/"}));
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 9000);
}

// The hidden settings key opens "SeiFrm2.ini" with the caret on the shown page's grid section.
TEST_F(ReconciliationFrameTest, TheSettingsKeyOpensTheShownGridsSection)
{
    QStringList opened;
    // Replaces the real editor with a recorder, which keeps only the file name because the folder
    // is a temporary one.
    const SettingsEditorRun previous = setSettingsEditor([&](const QString &path, const QString &section) {
        opened << QFileInfo(path).fileName() + u'|' + section;
        return false;
    });
    writeSettings(QStringLiteral("AccessCodes.ini"), QStringLiteral("[AccessCodes]\nSettings=setcode SETCODE\n"));
    writeSettings(QStringLiteral("SeiFrm2.ini"), QStringLiteral("[入金請求ﾌｫｰﾑ]\n"));
    TPasDlg passwords;
    openA(1);
    for (ui::TTabSheet *page : {formA->Sei2NkSk, formA->Sei2Saik, formA->Sei2Nich}) {
        switchPage(*formA, page);
        pressHiddenKeyWith(passwords, QStringLiteral("SETCODE"));
    }
    // The recorder refers to the local `opened`, so it must be taken out before this test returns.
    setSettingsEditor(previous);
    EXPECT_EQ(opened, (QStringList{"SeiFrm2.ini|[入金請求明細]", "SeiFrm2.ini|[債権管理明細]", "SeiFrm2.ini|[入金一覧明細]"}));
}

// Start page 4 (the receipt records) shows the range of condition record 1.
TEST_F(ReconciliationFrameTest, StartPageFourShowsTheFirstConditionRecordsRange)
{
    openA(1);
    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("B002"));
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("D004"));
    formA->TSSL->Post();
    // The posted range stays in the condition table; closing the window makes the next one read it
    // from there.
    formA.reset();
    openA(4);
    EXPECT_EQ(formA->ActivePageNo(), 4);
    EXPECT_EQ(conditionText("ID"), QStringLiteral("1"));
    EXPECT_EQ(formA->DBEdit20->Text() + u'-' + formA->DBEdit22->Text(), QStringLiteral("B002-D004"));
}

TEST_F(ReconciliationFrameTest, F12ReloadsAndTheRecalculationCodeWritesBalances)
{
    // What a line still owes is amount plus tax less received: A001 owes 1,000 − 1,000 = 0 and
    // B002 owes 2,000. These are the balances the recalculation must write.
    addLines({{"A001", 1000, 1000, day(2004, 4, 1)}, {"B002", 2000, 0, day(2004, 4, 1)}});
    {
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        customers->Locate(QStringLiteral("TCD"), QStringLiteral("A001"));
        customers->Edit();
        // A balance that deliberately disagrees with A001's lines, so that the recalculation has
        // something to replace.
        customers->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(999);
        customers->Post();
    }
    openA(1);
    // The range as left by the user (the from-code's exit would make it one customer).
    formA->DBGrid2->SetFocus();
    // Lets the focus change and its exit handlers finish before the range is written; run later,
    // they would overwrite it.
    ui::testing::processEvents();
    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("A001"));
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("B002"));
    formA->TSSL->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(day(2004, 1, 1));
    formA->TSSL->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(day(2004, 12, 31));
    formA->TSSL->Post();
    ui::testing::keyDown(formA.get(), Qt::Key_F12);
    ui::testing::keyUp(formA.get(), Qt::Key_F12);
    // Both customers are listed after plain F12, though A001 has nothing left to pay.
    EXPECT_EQ(rows(*formA->TSTK, QStringLiteral("STCD")), (QStringList{"A001", "B002"}));

    writeSettings(QStringLiteral("AccessCodes.ini"), QStringLiteral("[AccessCodes]\nRecalculation=recalcs RECALCS\n"));
    TPasDlg passwords;
    pressHiddenKeyWith(passwords, QStringLiteral("RECALCS"));
    // A001's lines are settled: its stored balance becomes 0; B002 keeps 2,000.
    EXPECT_EQ(tableRows(QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD KSZ TKSZ")).mid(0, 2),
              (QStringList{"A001/0/0", "B002/2000/2000"}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ReconciliationFrameTest, ADoubleClickClosesAndReopensALine)
{
    addLines({{"A001", 1000, 0, day(2004, 4, 1)}, {"A001", 500, 0, day(2004, 4, 2)}});
    openA(1);
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    formA->TNkSk->First();
    formA->DBGrid1DblClick();
    // Closing is stored at once in the sales lines themselves, as "*" in CCL, not just in the
    // window's work table.
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID CCL")), (QStringList{"1/*", "2/"}));
    formA->SHZanCalc();
    formA->GokSumCalc();
    // A closed line counts as owing nothing: its SZK is 0, while the open line keeps its 500.
    EXPECT_EQ(rows(*formA->TNkSk, QStringLiteral("MID CCL SZK")), (QStringList{"1/*/0", "2//500"}));
    formA->TNkSk->First();
    formA->DBGrid1DblClick();
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID CCL")), (QStringList{"1/", "2/"}));
}

// "伝票修正(&D)" opens the current line's slip on slip entry's sales tab; the lines stay shown.
TEST_F(ReconciliationFrameTest, SlipCorrectionOpensTheLinesSlipOnTheSalesTab)
{
    addLines({{"A001", 1000, 0, day(2004, 4, 1)}, {"A001", 500, 0, day(2004, 4, 2)}});
    // Slip entry as shipped: its settings file places the tabs and the start page.
    writeSettings(QStringLiteral("Q7InpFrm.ini"), QStringLiteral("[入力ﾌｫｰﾑ]\n受注ﾍﾟｰｼﾞ=1\n"));
    // Created after its settings file is written, so that slip entry finds its tab settings there.
    test::SlipEntryObjects slipEntry(menu.get());
    openA(1);
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    formA->TNkSk->Last();
    double located = 0;
    bool onSales = false;
    test::noteShownSlip(ui, onSales, located);
    formA->SpeedButton18->Click();
    EXPECT_TRUE(onSales);
    // The harness numbers slips like their lines, so 2 is the slip of the last line, the one made
    // current above.
    EXPECT_EQ(located, 2);
    // openA(1) had set this to 1; the correction changes it to the sales tab's number.
    EXPECT_EQ(menu->StartPageNo, slipEntryTabNo(SlipEntryTab::Sales));
    EXPECT_EQ(rows(*formA->TNkSk, QStringLiteral("MID")), (QStringList{"1", "2"}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ReconciliationFrameTest, AnEmptyLoadSaysSoAndKeepsTheGridsEmpty)
{
    openA(1);
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    // Comparing the whole list also proves that the message appears once and no other comes with
    // it.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("該当データがありません！")});
    EXPECT_FALSE(formA->TSTK->Active());
}

} // namespace

namespace {

// The billing codes the customer list offers, each with the lines it shows.
QStringList linesPerCustomer(TSeiFrm2 &f)
{
    // Walks the customer list and collects "code:line,line" for each entry, moving the cursors of
    // both tables to their ends.
    QStringList out;
    for (f.TSTK->First(); !f.TSTK->Eof(); f.TSTK->Next()) {
        // Moving the cursor in code does not fire the grid's click, and it is the click handler
        // that loads the lines of the current customer.
        f.DBGrid2CellClick();
        QStringList mids;
        for (f.TNkSk->First(); !f.TNkSk->Eof(); f.TNkSk->Next())
            mids << f.TNkSk->FieldByName(QStringLiteral("MID"))->AsString();
        out << f.TSTK->FieldByName(QStringLiteral("STCD"))->AsString() + u':' + mids.join(u',');
    }
    return out;
}

} // namespace

// A chosen customer shows exactly the lines of its billing code: a code with a quote, one
// ending in "*" (no prefix of the others) and the code that such a prefix would also match.
TEST_F(ReconciliationFrameTest, EachCustomerShowsExactlyItsOwnLines)
{
    auto customers = openTable(QStringLiteral("q71tokdt.DB"));
    for (const char *code : {"A0*", "A01", "A'1"})
        append(*customers, {"TCD", code, "STCD", code, "NAM", QStringLiteral("得意先")});
    // Lines are numbered 1 to 5 in this order, so A01 owns 1 and 4. Read as a prefix, "A0*" would
    // also take A001 and A01.
    addLines({{"A01", 100, 0, day(2004, 4, 1)},
              {"A0*", 200, 0, day(2004, 4, 2)},
              {"A'1", 300, 0, day(2004, 4, 3)},
              {"A01", 400, 0, day(2004, 4, 4)},
              {"A001", 500, 0, day(2004, 4, 5)}});
    openA(1);
    // "A" to "A1" spans all four codes: each begins with "A", and the quote and "0" sort before
    // "1".
    load(*formA, QStringLiteral("A"), QStringLiteral("A1"));
    // Customers come in character order: the quote sorts before "0", and within "A0" the "*" sorts
    // before the digits.
    EXPECT_EQ(linesPerCustomer(*formA), (QStringList{"A'1:3", "A0*:2", "A001:5", "A01:1,4"}));
}
