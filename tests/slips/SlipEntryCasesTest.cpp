/*
 * Checks slip entry's rules for customer codes, kind buttons, line limits, line numbering, tab
 * changes, grid columns and the settings code. Most tests hand a script to runSlipEntry, which
 * works on the live form while it is shown modally; the batch text and estimate tests drive the
 * tables of the data modules directly. HTable and MTable are shared pointers to the header and
 * line tables in use, and HTable changes with the tab, so a script reads them afresh after
 * enterTab. Settings go into the ini file before the run, and a change made while the form is up
 * needs GridSet to take effect in the grid.
 */
#include "SlipEntryHarness.h"

#include "core/MaintenanceKey.h"
#include "core/data/UDatMit.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "slips/SlipDetailEvents.h"

#include <QFileInfo>
#include <QTest>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

using SlipEntryCases = SlipEntryHarness;

} // namespace

TEST_F(SlipEntryCases, TypedCustomerCodesAreZeroFilledToTheRegistrationWidth)
{
    // The five characters of the default 00001 set the width, so 123 becomes 00123. Codes that
    // start with a zero, hold a letter or are longer than five come back as typed.
    ini::IniFile(program.file("Q7TorFrm.ini")).WriteString("登録ﾌｫｰﾑ", "得意先ｺｰﾄﾞ_Default", "00001");
    struct Case {
        const char *typed, *stored;
    } cases[] = {{"123", "00123"}, {"0123", "0123"}, {"A12", "A12"}, {"123456", "123456"}};
    runSlipEntry([&](TInpFrm &f) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            HTable->Edit();
            HTable->FieldByName("TCD")->SetAsString(QString::fromUtf8(c.typed));
            f.DBEdit3Exit(UInpFrm::PartnerCodeEdit);
            EXPECT_EQ(text(HTable, "TCD"), QString::fromUtf8(c.stored));
        }
        // With lines on the slip the exit changes nothing.
        f.PostHeader([] { HTable->FieldByName("TCD")->SetAsString("T0001"); });
        addLine(MTable, "りんご");
        HTable->Edit();
        // Two digits, which the exit would fill to 00077 on a slip without lines.
        HTable->FieldByName("TCD")->SetAsString("77");
        f.DBEdit3Exit(UInpFrm::PartnerCodeEdit);
        EXPECT_EQ(text(HTable, "TCD"), "77");
        HTable->Cancel(); // a slip with lines is stored with its customer only
    });
}

TEST_F(SlipEntryCases, KindButtonsWriteTheCodeOrRefuseOnASlipWithLines)
{
    runSlipEntry([&](TInpFrm &f) {
        UInpFrm::Dp2Button2->Click(); // "預り"
        // One click has to carry through to the code DP2, the text DAZ, the screen state, and the
        // panel and caption that depend on it; no redraw is asked for in between.
        EXPECT_EQ(HTable->FieldByName("DP2")->AsInteger(), 0);
        EXPECT_EQ(text(HTable, "DAZ"), "預り");
        EXPECT_EQ(UInpFrm::ScreenState, 2);
        EXPECT_FALSE(UInpFrm::SubPartnerPanel->Visible());
        EXPECT_EQ(UInpFrm::SearchDateLabel->Caption(), "売上日");

        f.PostHeader([] { HTable->FieldByName("TCD")->SetAsString("T0001"); });
        addLine(MTable, "りんご");
        UInpFrm::Dp2Button1->Click(); // "同時出荷" on a slip with a line
        EXPECT_EQ(HTable->FieldByName("DP2")->AsInteger(), 0);
        // A refused click must also put the pressed look back, or button 1 would appear down while
        // DP2 still holds the 0 of button 2.
        EXPECT_TRUE(UInpFrm::Dp2Button2->Down());
        EXPECT_EQ(ui.lastText(), "伝票明細がすでにあるので変更出来ません！\n明細を消すか、新規の伝票に入力して下さい!");
    });
}

TEST_F(SlipEntryCases, ALimitedLayoutTakesTenLinesAndRefusesTheEleventh)
{
    // "**" is a text of its own, stored whole, and only "*" limits.
    addRecords("PFRMM1.DB", {{{"FNO", 901}, {"NRG", "*"}, {"GYO", 10}}, {{"FNO", 902}, {"NRG", "**"}, {"GYO", 2}}});
    DataFile layouts(data.path(), QStringLiteral("PFRMM1.DB"));
    // Had the field cut the text to a single "*", layout 902 would limit the slip to two lines and
    // the loop below would fail for a reason far from its cause.
    ASSERT_TRUE(layouts.t.Locate(QStringLiteral("FNO"), 902));
    EXPECT_EQ(text(&layouts.t, "NRG"), QStringLiteral("**"));
    runSlipEntry([&](TInpFrm &f) {
        const auto toCustomer = [&f] { f.PostHeader([] { HTable->FieldByName("TCD")->SetAsString("T0001"); }); };
        toCustomer();
        f.Edit11->SetText("902"); // not limited: no limit
        // Three lines go past the GYO of 2 in layout 902, which shows that the number is ignored
        // when NRG is not exactly "*".
        for (int i = 0; i < 3; ++i)
            addLine(MTable, QStringLiteral("無制限%1").arg(i));
        // Starts a new slip, so the three lines above do not count towards the ten below.
        f.SpeedButton3Click(&f);
        toCustomer();
        f.Edit11->SetText("901");
        for (int i = 0; i < 10; ++i)
            addLine(MTable, QStringLiteral("行%1").arg(i + 1));
        try {
            // The limit acts on Append, not on Post. No half-made line is left behind, so the
            // count stays at ten and addLine can go on below without a Cancel.
            MTable->Append();
            FAIL() << "the eleventh line was taken";
        } catch (const ERecError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("この伝票は、10 行までです\r新規の伝票に入力して下さい!"));
        }
        EXPECT_EQ(MTable->RecordCount(), 10);
        // The limit follows the layout number now in the edit, not the one that stood there when
        // the slip was begun. With the edit empty the eleventh line is taken on the same slip.
        f.Edit11->SetText("");
        addLine(MTable, "制限なし");
        EXPECT_EQ(MTable->RecordCount(), 11);
    });
}

TEST_F(SlipEntryCases, PurchaseLinesGetBatchTextsInTheLotVariant)
{
    // Set before the first line is appended, since the batch text is made as lines are added. The
    // form is not shown here; the texts must come about through the tables alone.
    MenFrm->TypeNo1 = 2;
    db::TTable *h = DatSir->TSDH, *m = DatSir->TSDM;
    h->Last();
    const double did = h->FieldByName("DID")->AsFloat() + 1;
    h->Append();
    h->FieldByName("DID")->SetAsFloat(did);
    h->FieldByName("HNO")->SetAsString("H0007");
    h->FieldByName("SCD")->SetAsString("S0001");
    h->Post();
    InpFrm->Edit19->SetText("");
    for (int i = 0; i < 3; ++i) {
        m->Append();
        m->Post();
    }
    QStringList texts;
    for (m->First(); !m->Eof(); m->Next())
        texts << text(m, "BIK");
    EXPECT_EQ(texts, QStringList({"H0007-1", "H0007-2", "H0007-3"}));
    // The loop ended on the third line, so that is the one changed to abc. A last text without a
    // number at its end cannot be counted on: the next line is expected to get the header's number
    // in front and a question mark in place of the last character, H0007-ab?.
    m->Edit();
    m->FieldByName("BIK")->SetAsString("abc");
    m->Post();
    m->Append();
    EXPECT_EQ(text(m, "BIK"), "H0007-ab?");
    // The text is already there after Append, so the line can be read and dropped without being
    // stored.
    m->Cancel();
}

TEST_F(SlipEntryCases, EstimateLinesAreNumberedInTurnAndRenumberedAfterADelete)
{
    // The test makes this module itself, so it also has to open its tables here and close them at
    // the end.
    auto *mit = new TDatMit(objects->menu.get());
    OpenDataModuleTables(mit, TableOpenFailure::Raise);
    db::TTable *h = mit->TMDH, *m = mit->TMDM;
    h->Last();
    const double did = h->FieldByName("DID")->AsFloat() + 1;
    h->Append();
    h->FieldByName("DID")->SetAsFloat(did);
    h->FieldByName("TCD")->SetAsString("T0001");
    h->Post();
    // Reads FF5 in table order and leaves the cursor at the end of the lines, which is why the
    // steps below place it again with First or Last before they act.
    const auto numbers = [m] {
        QList<int> n;
        for (m->First(); !m->Eof(); m->Next())
            n << m->FieldByName("FF5")->AsInteger();
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        m->Append();
        m->Post();
    }
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
    // A line inserted while the first is current still goes last with the next number.
    m->First();
    m->Append();
    m->Post();
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 4}));
    m->First();
    m->Next();
    m->Delete(); // line 2
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
    m->Last();
    m->Delete(); // the last line: nothing renumbered
    EXPECT_EQ(numbers(), QList<int>({1, 2}));
    CloseDataModuleTables(mit);
}

TEST_F(SlipEntryCases, EnteringATabPositionsByTheSlipLeft)
{
    // An order and a sales slip sharing the order number JTEST1.
    db::TTable *orders = DatJty->TJDH, *sales = DatUri->TUDH;
    orders->Last();
    orders->Edit();
    orders->FieldByName("JNO")->SetAsString("JTEST1");
    orders->FieldByName("JND")->SetAsDateTime(dateToDateTime(QDate(2026, 3, 31)));
    orders->Post();
    const double orderDid = orders->FieldByName("DID")->AsFloat();
    // The first sales slip gets the number, not the last, because a tab change without a match
    // goes to the last slip. A failed search would then look like a hit.
    sales->First();
    sales->Edit();
    sales->FieldByName("JNO")->SetAsString("JTEST1");
    sales->Post();
    const double salesDid = sales->FieldByName("DID")->AsFloat();

    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        ASSERT_TRUE(HTable->Locate("DID", orderDid));
        // Locate moves only the table; DispH brings the form to the order before the tab is left.
        f.DispH();
        enterTab(f, f.InpUri);
        EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), salesDid);
        // JND was written to the order only, so finding the date here shows that it comes from the
        // order sharing the number.
        EXPECT_EQ(dateTimeToDate(HTable->FieldByName("JND")->AsDateTime()), QDate(2026, 3, 31));
        EXPECT_EQ(UInpFrm::PrevTabCode, 0);

        // An order without a number: "NotSeek", the last sales slip.
        enterTab(f, f.InpJty);
        f.PostHeader([] { HTable->FieldByName("JNO")->Clear(); });
        enterTab(f, f.InpUri);
        EXPECT_EQ(UInpFrm::PrevJNO, "NotSeek");
        const double shown = HTable->FieldByName("DID")->AsFloat();
        // The id shown was noted first; moving to the last record and finding the same id proves
        // that the tab already stood there.
        HTable->Last();
        EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), shown);
    });
}

TEST_F(SlipEntryCases, StartPageCountsVisibleTabsAndFirstPageNeedsAVisibleTab)
{
    struct Case {
        const char *what, *ordersTab, *productionTab, *firstPage;
        // Counts from 1 over the visible tabs: 2 is purchases while orders are hidden, and 3 is
        // purchases while they are shown. With 0 the choice falls to FirstPage.
        int startPage;
        // A value of -1 means that the run must keep the tab active before it.
        int tab; // 0 orders, 1 sales, 2 purchases, 3 production
    } cases[] = {
        {"orders hidden, first visible tab", "0", "1", "売上", 1, 1},
        {"orders hidden, second visible tab", "0", "1", "売上", 2, 2},
        {"first page hidden production: unchanged", "1", "0", "生産", 0, -1},
        {"orders shown, third visible tab", "1", "1", "売上", 3, 2},
        {"first page production", "1", "1", "生産", 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setting("入力ﾌｫｰﾑ", "受注ﾍﾟｰｼﾞ", QString::fromUtf8(c.ordersTab));
        setting("入力ﾌｫｰﾑ", "生産ﾍﾟｰｼﾞ", QString::fromUtf8(c.productionTab));
        setting("入力ﾌｫｰﾑ", "FirstPage", QString::fromUtf8(c.firstPage));
        MenFrm->StartPageNo = c.startPage;
        // Read just before each run, as the same form serves all cases and keeps the tab of the
        // one before.
        const int before = InpFrm->ActiveTab();
        runSlipEntry([&](TInpFrm &f) { EXPECT_EQ(f.ActiveTab(), c.tab < 0 ? before : c.tab); }, false);
    }
    // The run does not clear the page number, so it is put back to 0 here.
    MenFrm->StartPageNo = 0;
}

TEST_F(SlipEntryCases, GridColumnsComeFromTheGridSection)
{
    setting("売上_明細", "FieldCount", "5");
    const char *fields[5] = {"HCD", "NAM", "KIK", "QTY", "TNI"};
    for (int n = 0; n < 5; ++n) {
        setting("売上_明細", QStringLiteral("%1_Field").arg(n), QString::fromLatin1(fields[n]));
        setting("売上_明細", QStringLiteral("%1_TabStop").arg(n), "1");
    }
    // Hiding column 2 leaves four grid columns, and GridColNo maps each one to its number in the
    // section: grid position 2 is setting 3, QTY.
    setting("売上_明細", "2_Visible", "0");
    // The loop gave every column a TabStop. Deleting the key tests the case where it is missing:
    // QTY then turns aqua and read-only.
    ini::IniFile(program.file("Q7InpFrm.ini")).DeleteKey("売上_明細", "3_TabStop");
    runSlipEntry([&](TInpFrm &f) {
        ui::TDBGrid &g = *UInpFrm::CurGrid;
        ASSERT_EQ(g.ColumnCount(), 4);
        EXPECT_EQ(UInpFrm::GridColNo, std::vector<int>({0, 1, 3, 4}));
        ui::TColumn *qty = g.FindColumn("QTY");
        EXPECT_EQ(qty->Color(), ui::clAqua);
        EXPECT_TRUE(qty->ReadOnly());
        EXPECT_EQ(g.FindColumn("NAM")->Color(), ui::clWindow);
        setting("売上_明細", "3_ReadOnly", "0");
        // Reads the section again while the form is up. ReadOnly 0 opens the column for typing,
        // but the colour stays aqua because TabStop is still missing. The column is looked up
        // anew, not through the pointer taken before the call.
        f.GridSet();
        EXPECT_EQ(g.FindColumn("QTY")->Color(), ui::clAqua);
        EXPECT_FALSE(g.FindColumn("QTY")->ReadOnly());
    }, false);
}

TEST_F(SlipEntryCases, TheUnitColumnListsEveryUnit)
{
    for (int units : {5, 25}) {
        SCOPED_TRACE(units);
        // The module tables stay closed while another table object empties and refills the file,
        // and are opened again afterwards so that the form works with the new units.
        objects->closeTables();
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName("q70tnidt.DB");
        t.Open();
        while (!t.IsEmpty()) {
            t.First();
            t.Delete();
        }
        for (int i = 0; i < units; ++i) {
            t.Append();
            // Padding to two digits, U00 to U24, keeps text order and number order the same, so
            // U00 comes first either way.
            t.FieldByName("TNI")->SetAsString(QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')));
            t.Post();
        }
        t.Close();
        objects->openTables();
        runSlipEntry([&](TInpFrm &) {
            ui::TColumn *unit = UInpFrm::CurGrid->FindColumn("TNI");
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->PickList().size(), units);
            EXPECT_EQ(unit->PickList().first(), "U00");
            // A short list opens in full, 5 rows for 5 units; from 20 units on it opens with 7
            // rows, as with 25 here.
            EXPECT_EQ(unit->DropDownRows(), units < 20 ? units : 7);
        }, false);
    }
}

TEST_F(SlipEntryCases, CodeWidthsShareTheRowWithTheNames)
{
    setting("売上_ﾍｯﾀﾞｰ", "Custom", "1");
    setting("売上_ﾍｯﾀﾞｰ", "得意先ｺｰﾄﾞ_Width", "100");
    setting("売上_ﾍｯﾀﾞｰ", "区分1_Caption", "");
    // Written and then deleted, the key is missing whatever the shipped file holds, and the radio
    // item must fall back to its own text.
    ini::IniFile(program.file("Q7InpFrm.ini")).DeleteKey("売上_ﾍｯﾀﾞｰ", "区分1_Caption");
    runSlipEntry([&](TInpFrm &f) {
        auto *code = f.Find<ui::TDBEdit>("DBEdit28");
        auto *name = f.Find<ui::TEdit>("Edit13");
        EXPECT_EQ(code->Width(), 100);
        // The name takes what the code leaves of the row: beside a code 100 wide it starts at 192
        // and ends at 192 + 267 = 459.
        EXPECT_EQ(name->Width(), 267);
        EXPECT_EQ(name->Left(), 192);
        EXPECT_EQ(UInpFrm::Dp4RadioGroup->Item(1), "掛け");
    }, false);
}

TEST_F(SlipEntryCases, TheSettingsCodeInTheSalesGridOpensItsSection)
{
    QStringList opened;
    // The replacement only notes what it was asked to open. It captures the local list by
    // reference, so the former editor has to be put back before the test returns.
    const SettingsEditorRun previous = setSettingsEditor([&](const QString &path, const QString &section) {
        opened << QFileInfo(path).fileName() + "|" + section;
        return false;
    });
    runSlipEntry([&](TInpFrm &f) {
        // The answer is laid down before the key is sent, because the dialog runs modally while
        // the key is still being handled.
        ui.onModal("PasDlg", [](ui::TForm &dlg) {
            dynamic_cast<TPasDlg &>(dlg).Password->setText("KQV");
            dlg.SetModalResult(ui::mrOk);
        });
        UInpFrm::CurGrid->setFocus();
        f.activateWindow();
        (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
        // Activating the window can move the focus, so the grid takes it once more before the key
        // arrives.
        UInpFrm::CurGrid->setFocus();
        ui::testing::keyUp(UInpFrm::CurGrid, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    }, false);
    setSettingsEditor(previous);
    EXPECT_EQ(opened, QStringList{"Q7InpFrm.ini|[売上_明細]"});
}
