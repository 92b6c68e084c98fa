// The management window's frame as case tables: which condition controls each page enables,
// the grid section of each page and kind, the strip height, the footer geometry, the code
// lookups, the start page and the condition records it makes.
#include "KanFrmHarness.h"

#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "support/Waiting.h"

#include <QRadioButton>
#include <QTest>

namespace zev::test {
namespace {

// Adds nothing to the harness; it only gives these tests a suite of their own, with the harness's
// default data.
class ReportFrame : public KanFrmHarness {};

TEST_F(ReportFrame, ConditionControlsFollowTheKindAndFlags)
{
    runKanFrm([&](TKanFrm &f) {
        // Pages 2 and 3: the range groups each kind uses.
        struct Kind {
            // The three flags are the expected state of the range groups for trading partner,
            // product and staff.
            int page, kind;
            bool partner, product, staff;
        };
        // The two pages differ at kind 0: page 2 also opens the staff range there, page 3 the
        // partner range alone. The other kinds behave the same on both.
        const Kind kinds[] = {{2, 0, true, false, true},  {2, 1, false, true, false}, {2, 2, false, false, true},
                              {2, 3, true, true, false},  {2, 4, true, true, false},  {2, 5, false, true, true},
                              {3, 0, true, false, false}, {3, 1, false, true, false}, {3, 2, false, false, true},
                              {3, 3, true, true, false},  {3, 4, true, true, false},  {3, 5, false, true, true}};
        for (const Kind &k : kinds) {
            // The page is switched before the condition is set, because each page has its own
            // condition record and the change handler moves to it. The handler is called by hand
            // so that the switch has been carried out when DispH runs.
            f.PageControl1->SetActivePage(f.PageSheets[size_t(k.page)]);
            f.PageControl1Change();
            conditions({{"JDP", k.kind}});
            f.DispH();
            // One edit stands for each group. The pages have separate controls, so for page 2
            // these are DBEdit7, 9 and 11, and for page 3 DBEdit16, 18 and 20.
            ui::TDBEdit *edits[3] = {k.page == 2 ? f.DBEdit7 : f.DBEdit16, k.page == 2 ? f.DBEdit9 : f.DBEdit18,
                                     k.page == 2 ? f.DBEdit11 : f.DBEdit20};
            EXPECT_EQ(edits[0]->Enabled(), k.partner) << k.page << '/' << k.kind;
            EXPECT_EQ(edits[1]->Enabled(), k.product) << k.page << '/' << k.kind;
            EXPECT_EQ(edits[2]->Enabled(), k.staff) << k.page << '/' << k.kind;
        }
        // Page 1: each flag enables its controls.
        f.PageControl1->SetActivePage(f.KanJty);
        f.PageControl1Change();
        struct Flag {
            const char *field;
            ui::IControl *control;
        };
        // One control stands for each flag, an edit for the code ranges and a picker for the
        // dates.
        const Flag flags[] = {{"SMES", f.DBEdit15}, {"JNOS", f.DBEdit38}, {"TCDS", f.DBEdit1},     {"GCDS", f.DBEdit3},
                              {"HCDS", f.DBEdit78}, {"DTES", f.Pickers[1]}, {"JNDS", f.Pickers[3]}, {"KNDS", f.Pickers[5]}};
        for (const Flag &fl : flags) {
            // On first, then off: a control that is simply always enabled or always disabled fails
            // one of the two rounds, and the flag is cleared before the next one is tried.
            for (int on : {1, 0}) {
                conditions({{fl.field, on}});
                f.DispH();
                EXPECT_EQ(fl.control->Enabled(), on == 1) << fl.field;
            }
        }
        // The bottom bar.
        for (int page = 1; page <= 3; ++page) {
            f.PageControl1->SetActivePage(f.PageSheets[size_t(page)]);
            f.PageControl1Change();
            EXPECT_TRUE(f.SpeedButton56->Visible());
            EXPECT_TRUE(f.SpeedButton43->Visible());
        }
        // The stock case must come after pages that show both buttons, so that hiding them is a
        // real change.
        f.PageControl1->SetActivePage(f.KanZak);
        f.PageControl1Change();
        EXPECT_FALSE(f.SpeedButton56->Visible());
        EXPECT_FALSE(f.SpeedButton43->Visible());
    });
}

TEST_F(ReportFrame, TrendAndProductionPagesFollowTheirKindAndFlags)
{
    runKanFrm([&](TKanFrm &f) {
        // Page 7: the groups and the classification button's caption by kind.
        showPage(f, f.KanUgs);
        struct Kind {
            int kind;
            bool customer, product, classification, area;
            const char *caption;
        };
        // Kinds 1 to 4 open the same groups, and from kind 2 on only the caption moves, to ② at 3
        // and ③ at 4. Kind 5 closes everything but the area range, and its caption is back at ①.
        const Kind kinds[] = {{0, true, false, false, false, "分類①ｺｰﾄﾞ"}, {1, true, true, true, false, "分類①ｺｰﾄﾞ"},
                              {2, true, true, true, false, "分類①ｺｰﾄﾞ"},  {3, true, true, true, false, "分類②ｺｰﾄﾞ"},
                              {4, true, true, true, false, "分類③ｺｰﾄﾞ"},  {5, false, false, false, true, "分類①ｺｰﾄﾞ"}};
        for (const Kind &k : kinds) {
            conditions({{"JDP", k.kind}});
            f.DispH();
            // Each group lists its button, both edits and its label, because they have to change
            // together.
            const std::pair<std::vector<ui::IControl *>, bool> groups[] = {
                {{f.SpeedButton23, f.DBEdit30, f.DBEdit31, f.Label33}, k.customer},
                {{f.SpeedButton35, f.DBEdit32, f.DBEdit33, f.Label35}, k.product},
                {{f.SpeedButton36, f.DBEdit34, f.DBEdit35, f.Label37}, k.classification},
                {{f.SpeedButton50, f.DBEdit72, f.DBEdit73, f.Label79}, k.area}};
            for (const auto &[controls, on] : groups)
                for (ui::IControl *c : controls)
                    EXPECT_EQ(c->Enabled(), on) << k.kind << ' ' << dynamic_cast<QObject *>(c)->objectName().toStdString();
            EXPECT_EQ(f.SpeedButton36->Caption(), QString::fromUtf8(k.caption)) << k.kind;
        }
        // The comparison pickers follow "期間比較する"; with "Chart" the graph button only without it.
        struct Compare {
            bool chartKey;
            int compare;
            bool pickers, graph;
        };
        // The graph button is off in just one of the four combinations: the key set and the
        // comparison on. The pickers follow the comparison whatever the key says.
        const Compare compares[] = {{false, 1, true, true}, {false, 0, false, true}, {true, 1, true, false}, {true, 0, false, true}};
        for (const Compare &c : compares) {
            // Written through the form's own ini object while the form is open; the DispH below
            // must take up the new value without a restart.
            f.IniGT1->WriteBool(QStringLiteral("売上月次"), QStringLiteral("Chart"), c.chartKey);
            conditions({{"DTES", c.compare}});
            f.DispH();
            EXPECT_EQ(f.Pickers[17]->Enabled(), c.pickers) << c.chartKey << c.compare;
            EXPECT_EQ(f.Pickers[18]->Enabled(), c.pickers) << c.chartKey << c.compare;
            // Asked relative to its page, so the answer does not depend on whether the window
            // itself is on screen. The button stays in place and is only greyed.
            EXPECT_TRUE(f.SpeedButton51->isVisibleTo(f.KanUgs));
            EXPECT_EQ(f.SpeedButton51->Enabled(), c.graph) << c.chartKey << c.compare;
        }
        // Both periods of the record reach their pickers; no footer and no jump on this page.
        conditions({{"DTEF", QDate(2026, 4, 1)}, {"DTET", QDate(2027, 3, 31)}, {"JNDF", QDate(2025, 4, 1)}, {"JNDT", QDate(2026, 3, 31)}});
        f.DispH();
        // DTEF and DTET are the main period and go to pickers 15 and 16; JNDF and JNDT are the
        // compared period and go to 17 and 18. The four dates differ, so a swapped pair is
        // noticed.
        EXPECT_EQ(f.Pickers[15]->AsQDate(), QDate(2026, 4, 1));
        EXPECT_EQ(f.Pickers[16]->AsQDate(), QDate(2027, 3, 31));
        EXPECT_EQ(f.Pickers[17]->AsQDate(), QDate(2025, 4, 1));
        EXPECT_EQ(f.Pickers[18]->AsQDate(), QDate(2026, 3, 31));
        EXPECT_FALSE(f.SpeedButton43->Visible());
        EXPECT_FALSE(f.SpeedButton56->Visible());

        // Page 8: the kind button down is stored as the kind; "分類なし" swaps the classification
        // range for "商品別".
        showPage(f, f.KanSsn);
        EXPECT_TRUE(f.SpeedButton43->Visible());
        EXPECT_TRUE(f.SpeedButton56->Visible());
        // The button is pressed and the record is then given the opposite kind. Without that, a
        // DispH that stores nothing could pass because the value was already right.
        for (const auto &[button, kind] : {std::pair{f.SpeedButton41, 1}, std::pair{f.SpeedButton42, 0}}) {
            button->SetDown(true);
            conditions({{"JDP", 1 - kind}});
            f.DispH();
            EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("JDP"))->AsInteger(), kind);
        }
        for (int unclassified : {1, 0}) {
            // The DTES field has another meaning on each page: the date range on page 1, the
            // comparison on page 7, and here "no classification".
            conditions({{"DTES", unclassified}});
            f.DispH();
            for (ui::IControl *c : std::initializer_list<ui::IControl *>{f.DBEdit36, f.DBEdit37, f.SpeedButton39})
                EXPECT_EQ(c->Enabled(), unclassified == 0) << unclassified;
            EXPECT_EQ(f.DBCheckBox17->isVisibleTo(f.KanSsn), unclassified == 1);
        }

        // Page 5: the jump, no footer.
        showPage(f, f.KanNsk);
        EXPECT_TRUE(f.SpeedButton56->Visible());
        EXPECT_FALSE(f.SpeedButton43->Visible());
    });
}

TEST_F(ReportFrame, GridSectionsByPageKindAndMode)
{
    runKanFrm([&](TKanFrm &f) {
        struct Case {
            int page, kind;
            bool branch, outsourcing;
            const char *section;
        };
        // The section depends on more than page and kind. Kind 0 on page 2 goes from the customer
        // section to the product section under the branch setting, and page 3 has one set of
        // sections for purchases and another for outsourcing.
        const Case cases[] = {{2, 0, false, false, "売上明細_得意先(担当)"}, {2, 1, false, false, "売上明細_商品"},
                              {2, 2, false, false, "売上明細_得意先"},       {2, 4, false, false, "売上明細_商品"},
                              {2, 0, true, false, "売上明細_商品"},          {3, 0, false, false, "仕入明細_仕入先"},
                              {3, 1, false, false, "仕入明細_商品"},         {3, 0, false, true, "外注明細_外注先"},
                              {3, 4, false, true, "外注明細_商品"}};
        for (const Case &c : cases) {
            // Both values are written out in each case, so a branch case does not leave its
            // setting behind for the next one.
            setting("Q7KanFrm.ini", QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("担当者->支店"), c.branch ? "1" : "0");
            f.PageControl1->SetActivePage(f.PageSheets[size_t(c.page)]);
            f.PageControl1Change();
            if (c.page == 3)
                (c.outsourcing ? f.SpeedButton29Click() : f.SpeedButton28Click());
            conditions({{"JDP", c.kind}});
            f.GridSet();
            EXPECT_EQ(UKanFrm::GridSection, QString::fromUtf8(c.section)) << c.page << '/' << c.kind;
            // A section name alone proves little; the grid must also have received columns from
            // it.
            EXPECT_GT(UKanFrm::CurGrid->ColumnCount(), 0);
        }
    });
}

TEST_F(ReportFrame, StripHeightAndFooterGeometry)
{
    // Summary columns summing to exactly the strip's width less 36 make it 57 high.
    setting("Q7KanFrm.ini", QStringLiteral("受注集計"), QStringLiteral("FieldCount"), "2");
    // These entries describe footer field 1 and are written before the form opens. The number in
    // "GF1" is the index used for FooterLabel and FooterEdit below.
    setting("Q7KanFrm.ini", QStringLiteral("受注_ﾌｯﾀｰ"), QStringLiteral("GF1_SyuCaption"), QStringLiteral("数量"));
    setting("Q7KanFrm.ini", QStringLiteral("受注_ﾌｯﾀｰ"), QStringLiteral("GF1_Left"), "12");
    setting("Q7KanFrm.ini", QStringLiteral("受注_ﾌｯﾀｰ"), QStringLiteral("GF1_Top"), "14");
    runKanFrm([&](TKanFrm &f) {
        f.PageControl1->SetActivePage(f.KanJty);
        f.PageControl1Change();
        // The panel's width is known only once the form exists, so the cases are built in here. If
        // the strip were 1000 wide, the first column would be 764 and the second 200, together 964
        // = 1000 - 36, just enough for the higher strip. With 100 the sum stays far below and the
        // height is 38.
        for (const auto &[first, expected] : std::vector<std::pair<int, int>>{{f.Panel10->Width() - 36 - 200, 57}, {100, 38}}) {
            setting("Q7KanFrm.ini", QStringLiteral("受注集計"), QStringLiteral("0_Width"), QString::number(first));
            // The grid is tied to the totals' data source before GridSet lays out the columns, and
            // this is repeated for each width.
            f.DBGrid1->SetDataSource(f.SJGoukei);
            f.GridSet();
            EXPECT_EQ(f.Panel10->Height(), expected) << first;
        }
        // The section and the tables are set up for this mode first, and FooterSet then places the
        // fields from what they have prepared.
        UKanFrm::MeisaiMode = 0;
        f.SectionInit();
        f.TableInit();
        f.FooterSet();
        ui::TLabel *label = UKanFrm::FooterLabel[1];
        ui::TDBEdit *edit = UKanFrm::FooterEdit[1];
        EXPECT_EQ(label->Caption(), QStringLiteral("数量"));
        EXPECT_EQ(label->Left(), 12);
        // The edit follows the label's real width with a gap of 3, so a label 30 wide puts it at
        // 12 + 30 + 3 = 45. A longer caption pushes it to the right instead of being covered.
        EXPECT_EQ(edit->Left(), 12 + label->Width() + 3);
        // The configured top is 14, and the edit sits 4 above that so that its text lines up with
        // the caption.
        EXPECT_EQ(edit->Top(), 10);
    });
}

TEST_F(ReportFrame, LookupsPositionAndFill)
{
    runKanFrm([&](TKanFrm &f) {
        f.PageControl1->SetActivePage(f.KanUri);
        f.PageControl1Change();
        struct Case {
            ui::TSpeedButton *button;
            ui::TDBEdit *typedInto;
            QString typed;
            QString chosen;      // the code the picker stands on
            const char *from, *to;
            QString fromAfter, toAfter;
        };
        const QString before = QStringLiteral("00000");
        const Case cases[] = {
            // Prefix: the first product beginning "A" is "A'1"; the start fills the end.
            {f.SpeedButton13, f.DBEdit9, QStringLiteral("A"), QStringLiteral("A'1"), "HCDF", "HCDT", QStringLiteral("A'1"), QStringLiteral("A'1")},
            {f.SpeedButton12, f.DBEdit7, QStringLiteral("C00"), QStringLiteral("C001"), "TCDF", "TCDT", QStringLiteral("C001"), QStringLiteral("C001")},
        };
        for (const Case &c : cases) {
            // The end of the range starts at "ZZZZZ", so its change to the chosen code can only
            // come from the lookup.
            conditions({{c.from, c.typed}, {c.to, QStringLiteral("ZZZZZ")}});
            QString stoodOn;
            // The handler runs while the picker is open, inside the click below. It reads the row
            // the picker stands on before the key closes it, and hands the code out through
            // stoodOn.
            ui.onModal(QStringLiteral("SelKan"), [&](ui::TForm &picker) {
                // The first letter of the range field tells which list is open: HCDF belongs to
                // the products with "HCD", TCDF to the customers with "TCD".
                stoodOn = SelKan->DBGrid1->DataSource()->DataSet()->FieldByName(
                    c.from[0] == 'H' ? QStringLiteral("HCD") : QStringLiteral("TCD"))->AsString();
                ui::testing::pressKey(picker, Qt::Key_Escape); // Escape chooses, as OK does
            });
            c.button->Click();
            EXPECT_EQ(stoodOn, c.chosen);
            EXPECT_EQ(UKanFrm::HTable->FieldByName(QString::fromLatin1(c.from))->AsString(), c.fromAfter);
            EXPECT_EQ(UKanFrm::HTable->FieldByName(QString::fromLatin1(c.to))->AsString(), c.toAfter);
        }
        // "ｷｬﾝｾﾙ" writes nothing. Narrow columns still leave the navigator beside the buttons.
        conditions({{"TCDF", QStringLiteral("C002")}, {"TCDT", QStringLiteral("C003")}});
        ui.onModal(QStringLiteral("SelKan"), [](ui::TForm &) {
            // Checked while the picker is open, since it is the laid-out position of both controls
            // that counts.
            EXPECT_LE(SelKan->DBNavigator1->geometry().right(), SelKan->BitBtn1->geometry().left());
            SelKan->BitBtn2->click();
        });
        f.SpeedButton12->Click();
        // Had the picker written its choice, the end would have been filled from the start, as in
        // the cases above. The old C003 shows that cancelling left the range alone.
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("TCDT"))->AsString(), QStringLiteral("C003"));
        // Product widths from the sales lines of slip entry: no "HCD" entry, a width of 0.
        setting("Q7InpFrm.ini", QStringLiteral("売上_明細"), QStringLiteral("FieldCount"), "1");
        // The only configured column is the name, so the product code has no entry to take a width
        // from.
        setting("Q7InpFrm.ini", QStringLiteral("売上_明細"), QStringLiteral("0_Field"), QStringLiteral("NAM"));
        ui.onModal(QStringLiteral("SelKan"), [](ui::TForm &) { SelKan->BitBtn2->click(); });
        f.SpeedButton13->Click();
        EXPECT_EQ(SelKan->DBGrid1->Column(0)->Width(), 0);
        setting("Q7InpFrm.ini", QStringLiteral("売上_明細"), QStringLiteral("0_Field"), QStringLiteral("HCD"));
        // Now the entry for the code exists but its width is empty, and the picker falls back to
        // 70. A missing entry and an empty width are thus two different cases, 0 and 70.
        setting("Q7InpFrm.ini", QStringLiteral("売上_明細"), QStringLiteral("0_Width"), QString());
        ui.onModal(QStringLiteral("SelKan"), [](ui::TForm &) { SelKan->BitBtn2->click(); });
        f.SpeedButton13->Click();
        EXPECT_EQ(SelKan->DBGrid1->Column(0)->Width(), 70);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(ReportFrame, StartPagesAndConditionRecords)
{
    struct Case {
        int startPageNo;
        const char *firstPage;
        const char *hidden; // a page prefix hidden
        // A pointer to member, because the table is built before any form exists. Each run applies
        // it to its own form with f.*c.expected.
        ui::TTabSheet *TKanFrm::*expected;
    };
    // A valid start number goes before the name: 3 opens the purchases although "売上" is
    // configured. 0 and the unknown 42 leave the choice to the name. A name without a page, or a
    // page that is hidden, ends at the sales page.
    const Case cases[] = {{0, "売上", nullptr, &TKanFrm::KanUri},      {0, "売月次", nullptr, &TKanFrm::KanUgs},
                          {0, "担当者", nullptr, &TKanFrm::KanUri},    {1, "売上", "受注", &TKanFrm::KanUri},
                          {3, "売上", nullptr, &TKanFrm::KanSir},      {42, "仕入", nullptr, &TKanFrm::KanSir},
                          {0, "受注", "受注", &TKanFrm::KanUri}};
    for (const Case &c : cases) {
        setting("Q7KanFrm.ini", QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("FirstPage"), QString::fromUtf8(c.firstPage));
        // The "1" is written as well, so that a page hidden by an earlier case is visible again.
        setting("Q7KanFrm.ini", QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("受注_ﾍﾟｰｼﾞ"), c.hidden ? "0" : "1");
        // Set before the form is created, as the start page is chosen while it opens.
        MenFrm->StartPageNo = c.startPageNo;
        runKanFrm([&](TKanFrm &f) { EXPECT_EQ(f.PageControl1->ActivePage(), f.*c.expected) << c.startPageNo << c.firstPage; });
    }
    // The number lives in the main form and not in the window under test, so it is put back for
    // whatever runs next.
    MenFrm->StartPageNo = 0;

    // Ten records with the range defaults; page 7's record, once lost, comes back alone.
    db::TTable conditionsFile;
    // The file is opened by its folder after the forms above are closed, to see the records they
    // left on disk.
    conditionsFile.SetDatabaseName(data.path());
    conditionsFile.SetTableName(QStringLiteral("q72jsldt.DB"));
    conditionsFile.Open();
    EXPECT_EQ(conditionsFile.RecordCount(), 10);
    ASSERT_TRUE(conditionsFile.Locate(QStringLiteral("SLN"), 2));
    EXPECT_EQ(conditionsFile.FieldByName(QStringLiteral("TCDF"))->AsString(), QStringLiteral("00000"));
    EXPECT_EQ(conditionsFile.FieldByName(QStringLiteral("TCDT"))->AsString(), QStringLiteral("ZZZZZ"));
    conditionsFile.Edit();
    // A mark in a record that must survive. If the form rebuilt the whole file instead of the lost
    // record, the count would still be 10, but this text would be gone.
    conditionsFile.FieldByName(QStringLiteral("TEK1"))->SetAsString(QStringLiteral("残す"));
    conditionsFile.Post();
    ASSERT_TRUE(conditionsFile.Locate(QStringLiteral("SLN"), 7));
    conditionsFile.Delete();
    // Closed before the form runs, so the deletion is finished and this cursor does not hold the
    // file.
    conditionsFile.Close();
    runKanFrm([&](TKanFrm &f) {
        f.PageControl1->SetActivePage(f.KanUgs);
        f.PageControl1Change();
        // Standing on SLN 7 after the page change means the record was made again, and the next
        // check shows that it came with its range defaults.
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("SLN"))->AsInteger(), 7);
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("JTCT"))->AsString(), QStringLiteral("ZZZZZ"));
    });
    conditionsFile.Open();
    EXPECT_EQ(conditionsFile.RecordCount(), 10);
    ASSERT_TRUE(conditionsFile.Locate(QStringLiteral("SLN"), 2));
    EXPECT_EQ(conditionsFile.FieldByName(QStringLiteral("TEK1"))->AsString(), QStringLiteral("残す"));
}

TEST_F(ReportFrame, EnterPostsTheConditionKeepsItEditableAndMovesOn)
{
    runKanFrm([&](TKanFrm &f) {
        // Key presses go to the control with the focus, which needs an active window. The second
        // test accepts a window that became active just as the wait gave up.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, zev::test::kWorkDeadlineMs) || f.isActiveWindow()) << "the window never became active";
        // What another cursor on the condition table reads: what was posted.
        const auto posted = [&](const char *field) {
            // A separate cursor in the same session sees only what has been written to the table,
            // not the values still in HTable's edit buffer. A value read here has therefore been
            // posted.
            db::TTable other;
            other.SetSessionName(UKanFrm::HTable->SessionName());
            other.SetDatabaseName(QStringLiteral("ZEV"));
            other.SetTableName(QStringLiteral("q72jsldt.DB"));
            other.Open();
            // Record 2 belongs to the sales page. The check cannot be an ASSERT, since those
            // return without a value and this lambda returns a string.
            EXPECT_TRUE(other.Locate(QStringLiteral("SLN"), 2));
            return other.FieldByName(QString::fromLatin1(field))->AsString();
        };
        // An edit, a check box and a radio group of the sales page.
        f.DBEdit7->SetFocus();
        // With everything selected, the typed code replaces the old one instead of being added to
        // it.
        f.DBEdit7->selectAll();
        ui::testing::typeText(f, QStringLiteral("C002"));
        ui::testing::pressKey(f, Qt::Key_Return);
        EXPECT_EQ(posted("TCDF"), QStringLiteral("C002"));
        // Enter posts and then opens the record for editing again, so the next control can change
        // it at once.
        EXPECT_EQ(UKanFrm::HTable->State(), db::dsEdit);
        EXPECT_NE(ui::testing::focused(f), f.DBEdit7);

        for (int on : {1, 0}) {
            // The focus is set anew in each round, because Enter has just moved it away. Space
            // toggles the box: the first round turns 0 into 1, the second turns it back.
            f.DBCheckBox7->SetFocus();
            ui::testing::pressKey(f.DBCheckBox7, Qt::Key_Space);
            ui::testing::pressKey(f, Qt::Key_Return);
            EXPECT_EQ(posted("DSA"), QString::number(on == 1 ? 1 : 0)) << on;
            EXPECT_EQ(UKanFrm::HTable->State(), db::dsEdit);
            EXPECT_NE(ui::testing::focused(f), f.DBCheckBox7);
        }

        // The kind starts at 0, so the 3 read back below must come from the click.
        conditions({{"JDP", 0}});
        const QList<QRadioButton *> kinds = f.DBRadioGroup2->findChildren<QRadioButton *>();
        // At least four buttons are needed, as the fourth is used by its index.
        ASSERT_GE(kinds.size(), 4);
        // The button takes the focus before the click, so that Enter is pressed in the radio group
        // and posts from there.
        kinds[3]->setFocus();
        kinds[3]->click();
        ui::testing::pressKey(f, Qt::Key_Return);
        EXPECT_EQ(posted("JDP"), QStringLiteral("3"));
        EXPECT_EQ(UKanFrm::HTable->State(), db::dsEdit);
    });
}

} // namespace
} // namespace zev::test
