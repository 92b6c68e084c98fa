/*
 * Writes values into the estimate window's settings file, opens the window and checks the
 * captions, columns, pages and panel heights that result. Each runEstimates call makes a new
 * window, so one test can compare several settings, but values written earlier stay in the file
 * until they are overwritten. Settings therefore have to be written before the window is opened,
 * except where the settings editor is run from inside it and its OK applies them at once. Two
 * tests also send keys, and the last one runs with no settings file.
 */
#include "EstimateHarness.h"

#include "core/MaintenanceKey.h"
#include "core/UPasDlg.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "support/Waiting.h"

#include <QFileInfo>
#include <QTest>

using namespace zev;
using namespace zev::test;

namespace {

class EstimateLayout : public EstimateHarness {
protected:
    // Replaces the unit table with exactly count records, padded to two digits: 7 gives U01 to
    // U07. Must be called before runEstimates, since the window fills its pick list from this
    // table.
    void units(int count)
    {
        emptyTable("q70tnidt.DB");
        DataFile f(data.path(), "q70tnidt.DB");
        for (int i = 1; i <= count; ++i) {
            f.t.Append();
            f.t.FieldByName("TNI")->SetAsString(QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')));
            f.t.Post();
        }
        // As the menu does: the module's tables open with the window.
        CloseDataModuleTables(DatMit);
        OpenDataModuleTables(DatMit, TableOpenFailure::Raise);
    }
    static QStringList fields(ui::TDBGrid *grid)
    {
        QStringList out;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            out << grid->Column(i)->FieldName();
        return out;
    }
};

TEST_F(EstimateLayout, SectionsApplyOnlyUnderTheFormsCustom)
{
    // The three flags are the Custom values of the form, the header and the list. The header's
    // caption counts only when form and header are both 1. listColumns is 9 for the built-in grid,
    // or 2 when the list's own FieldCount applies.
    struct Case {
        const char *form, *header, *list;
        QString remarks;
        int listColumns;
    } cases[] = {
        {"0", "1", "0", "備  考", 9},  // the header's Custom alone changes nothing
        {"1", "1", "0", "", 9},         // a missing caption leaves the button without one
        {"1", "0", "0", "備  考", 9},
        {"0", "0", "1", "備  考", 2},  // the list grid needs only its own Custom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.header, c.list).toStdString());
        mitSetting("見積ﾌｫｰﾑ", "Custom", c.form);
        mitSetting("見積_ﾍｯﾀﾞｰ", "Custom", c.header);
        mitSetting("見積_ﾍｯﾀﾞｰ", "備考_Caption", "");
        mitSetting("一覧_明細", "Custom", c.list);
        mitSetting("一覧_明細", "FieldCount", "2");
        mitSetting("一覧_明細", "0_Field", "DNO");
        mitSetting("一覧_明細", "1_Field", "TNA");
        runEstimates([&](TMitFrm &f) {
            EXPECT_EQ(f.SpeedButton10->Caption(), c.remarks);
            // The list grid is checked only after its page has been made active and the page
            // change handler has run.
            f.PageControl1->SetActivePage(f.MitIch);
        f.PageControl1Change(f.PageControl1);
            EXPECT_EQ(f.DBGrid2->ColumnCount(), c.listColumns);
        });
    }
}

TEST_F(EstimateLayout, ProfitTotalsGiveTheFooterItsHeight)
{
    mitSetting("見積_ﾌｯﾀｰ", "Custom", "1");
    mitSetting("見積_ﾌｯﾀｰ", "Panel_Height", "80");
    // Panel_Height stays at 80 in both passes, yet Panel10 is 30 high without the profit totals
    // and 50 with them: the profit switch decides, not that key.
    for (const char *profit : {"0", "1"}) {
        mitSetting("見積_ﾌｯﾀｰ", "粗利表示", profit);
        runEstimates([&](TMitFrm &f) {
            const bool on = QLatin1String(profit) == QLatin1String("1");
            EXPECT_EQ(f.Panel10->Height(), on ? 50 : 30);
            // isHidden tells the control's own state; isVisible would also depend on whether its
            // parents are shown.
            EXPECT_EQ(f.Find<ui::TDBText>("DBText28")->isHidden(), !on);
        });
    }
}

TEST_F(EstimateLayout, TheUnitColumnOffersEveryUnit)
{
    for (int count : {7, 25}) {
        units(count);
        runEstimates([&](TMitFrm &f) {
            ui::TColumn *unit = f.DBGrid1->FindColumn("TNI");
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->PickList().size(), count);
            // The list is never cut short, only its drop-down height: 25 units remain 25 entries,
            // shown 7 rows at a time.
            EXPECT_EQ(unit->DropDownRows(), count < 20 ? count : 7);
        });
    }
}

TEST_F(EstimateLayout, PagesStartPagesAndWideGrids)
{
    // FirstPage asks for the list, but with 一覧ﾍﾟｰｼﾞ at 0 that page is not offered, so the window
    // opens on MitMit.
    mitSetting("見積ﾌｫｰﾑ", "FirstPage", "一覧");
    mitSetting("見積ﾌｫｰﾑ", "一覧ﾍﾟｰｼﾞ", "0");
    mitSetting("見積_明細", "FieldCount", "60");
    for (int n = 0; n < 60; ++n) {
        // Fields may repeat: 60 columns alternate between HCD and NAM. GridColNo needs an entry
        // for each of them, the last one being 59.
        mitSetting("見積_明細", QStringLiteral("%1_Field").arg(n), n % 2 ? "NAM" : "HCD");
        mitSetting("見積_明細", QStringLiteral("%1_Width").arg(n), "40");
    }
    runEstimates([&](TMitFrm &f) {
        EXPECT_EQ(f.PageControl1->ActivePage(), f.MitMit);
        EXPECT_EQ(f.DBGrid1->ColumnCount(), 60);
        EXPECT_EQ(UMitFrm::GridColNo.size(), 60u);
        EXPECT_EQ(UMitFrm::GridColNo.back(), 59);
    });
    mitSetting("見積ﾌｫｰﾑ", "一覧ﾍﾟｰｼﾞ", "1");
    runEstimates([&](TMitFrm &f) { EXPECT_EQ(f.PageControl1->ActivePage(), f.MitIch); });
    objects->menu->StartPageNo = 5; // beyond the pages: the first-page rule
    runEstimates([&](TMitFrm &f) { EXPECT_EQ(f.PageControl1->ActivePage(), f.MitIch); });
    // A page number within range wins over FirstPage: 1 gives MitMit although the settings still
    // ask for the list.
    objects->menu->StartPageNo = 1;
    runEstimates([&](TMitFrm &f) { EXPECT_EQ(f.PageControl1->ActivePage(), f.MitMit); });
    objects->menu->StartPageNo = 0;
}

TEST_F(EstimateLayout, EnterInTheCellEditorSkipsHiddenAndAquaColumnsAndEndsOnAnAllAquaGrid)
{
    mitSetting("見積_明細", "FieldCount", "4");
    // Each row is field, width and tab stop. From HCD, Enter must pass NAM for its width 0 and KIK
    // for its tab stop 0, and land on QTY, index 3.
    const char *layout[4][3] = {{"HCD", "65", "1"}, {"NAM", "0", "1"}, {"KIK", "80", "0"}, {"QTY", "50", "1"}};
    for (int n = 0; n < 4; ++n) {
        mitSetting("見積_明細", QStringLiteral("%1_Field").arg(n), layout[n][0]);
        mitSetting("見積_明細", QStringLiteral("%1_Width").arg(n), layout[n][1]);
        mitSetting("見積_明細", QStringLiteral("%1_TabStop").arg(n), layout[n][2]);
    }
    runEstimates([&](TMitFrm &f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, zev::test::kWorkDeadlineMs) || f.isActiveWindow()) << "the window never became active";
        f.DBGrid1->SetFocus();
        f.DBGrid1->SetSelectedIndex(0);
        // The cell editor has to be open so that the key is handled there and not by the grid
        // itself.
        f.DBGrid1->SetEditorMode(true);
        ui::testing::pressKey(f, Qt::Key_Return);
        EXPECT_EQ(f.DBGrid1->SelectedFieldName(), "QTY");
    });
    // Without a single tab stop the search for the next column has nowhere to stop; it has to give
    // up and leave the selection at 2.
    for (int n = 0; n < 4; ++n)
        mitSetting("見積_明細", QStringLiteral("%1_TabStop").arg(n), "0");
    runEstimates([&](TMitFrm &f) {
        (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
        f.DBGrid1->SetFocus();
        f.DBGrid1->SetSelectedIndex(2);
        f.DBGrid1->SetEditorMode(true);
        ui::testing::pressKey(f, Qt::Key_Return);
        EXPECT_EQ(f.DBGrid1->SelectedIndex(), 2);
    });
}

TEST_F(EstimateLayout, TheSettingsCodeInTheGridOpensItsSectionAndOkAppliesTheLayout)
{
    QStringList opened;
    // The replacement editor writes the settings itself and returns true, which stands for OK. The
    // window already open must then grow its footer from 30 to 50 without being reopened.
    const SettingsEditorRun previous = setSettingsEditor([&](const QString &path, const QString &section) {
        opened << QFileInfo(path).fileName() + "|" + section;
        mitSetting("見積_ﾌｯﾀｰ", "Custom", "1");
        mitSetting("見積_ﾌｯﾀｰ", "粗利表示", "1");
        return true;
    });
    runEstimates([&](TMitFrm &f) {
        EXPECT_EQ(f.Panel10->Height(), 30);
        // The answer to the password dialog is queued first, because the key below opens it and
        // does not return until it is closed.
        ui.onModal("PasDlg", [](ui::TForm &dlg) {
            dynamic_cast<TPasDlg &>(dlg).Password->setText("KQV");
            dlg.SetModalResult(ui::mrOk);
        });
        f.activateWindow();
        (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
        // The section to open depends on where the key arrives; in this grid it is the one for the
        // estimate lines.
        f.DBGrid1->setFocus();
        ui::testing::keyUp(f.DBGrid1, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.Panel10->Height(), 50);
    });
    // The editor hook outlives the test, and its lambda refers to locals of this body, so the
    // former one is put back.
    setSettingsEditor(previous);
    EXPECT_EQ(opened, QStringList{"Q7MitFrm.ini|[見積_明細]"});
}

} // namespace

namespace {

TEST_F(EstimateLayout, WithoutItsSettingsFileTheWindowKeepsItsDesign)
{
    // SetUp has copied the file in, so it is removed before the window reads it. What remains is
    // the form's own design: 11 line columns, no unit pick list and the low footer.
    QFile::remove(program.file("Q7MitFrm.ini"));
    runEstimates([&](TMitFrm &f) {
        EXPECT_EQ(f.PageControl1->ActivePage(), f.MitMit);
        EXPECT_EQ(f.MitIch->Caption(), "一覧");
        EXPECT_EQ(f.DBGrid1->ColumnCount(), 11);
        EXPECT_TRUE(f.DBGrid1->FindColumn("TNI")->PickList().isEmpty());
        EXPECT_EQ(f.SpeedButton10->Caption(), "備  考");
        EXPECT_EQ(f.Panel10->Height(), 30);
    });
}

} // namespace
