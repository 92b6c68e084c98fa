// Slip entry's partner code of a slip with lines by every way a clerk leaves it, after a refused
// code and after another message box: the code typed over it is never stored.
#include "SlipLinesFixture.h"

#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QTabBar>
#include <QTest>

using namespace zev;
using namespace zev::test;
using namespace zev::ui::testing;
using UInpFrm::HTable;

namespace {

// T9001 owns the slip and T9002 is typed over it. Both customers exist with the same rounding, so
// a refusal cannot be due to an unknown code.
class SlipCodePathsTest : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), Rounding{});
            addCustomer(QStringLiteral("T9002"), Rounding{});
            addProduct(QStringLiteral("ZP01"), 100, 60, 100);
        });
    }
    static void click(QWidget *w)
    {
        // A real mouse event in the middle of the widget moves the focus as a clerk's click does.
        // Pending events are then run, so that deferred handlers finish before the next step.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        processEvents();
    }
    // The clerk's way onto the slip with lines with the cursor in its partner code: from a new
    // slip (the cursor goes into the code box) back to the slip, by the navigator.
    static void ontoTheSlipInItsCode(TInpFrm &f, double slip)
    {
        f.SpeedButton3Click(&f);
        UInpFrm::PartnerCodeEdit->setFocus(Qt::TabFocusReason);
        // Goes back at most five slips and stops on the wanted one. The limit keeps a missing slip
        // from looping forever, and the check below then reports it. BtnClick is called directly,
        // so the focus is expected to stay in the code box.
        for (int i = 0; i < 5 && HTable->FieldByName("DID")->AsFloat() != slip; ++i)
            f.Tabs[1].Navigator->BtnClick(ui::TNavigateBtn::nbPrior);
        ASSERT_EQ(HTable->FieldByName("DID")->AsFloat(), slip);
        ASSERT_TRUE(UInpFrm::PartnerCodeEdit->hasFocus());
    }
    static void typeOverTheCode(TInpFrm &f, const QString &code)
    {
        // Selecting first makes the typed code replace the old one instead of being added to it.
        UInpFrm::PartnerCodeEdit->selectAll();
        typeText(f, code);
    }
    QString storedPartner(double slip)
    {
        // Read from the file, so just what was really stored counts. A slip that has disappeared
        // gives "(none)" and fails the comparison as well.
        DataFile udh(data.path(), QStringLiteral("q72udhdt.DB"));
        return udh.t.Locate(QStringLiteral("DID"), slip) ? text(&udh.t, "TCD") : QStringLiteral("(none)");
    }
};

TEST_F(SlipCodePathsTest, NoWayOutOfThePartnerCodeOfASlipWithLinesStoresAnotherPartner)
{
    using Step = std::function<void(TInpFrm &)>;
    // The ten ways are each tried after both preludes below, twenty rounds in all, each with its
    // own run of the form and its own slip.
    const struct {
        const char *name;
        Step leave;
    } ways[] = {
        {"Enter", [](TInpFrm &f) { pressKey(f, Qt::Key_Return); }},
        {"Tab", [](TInpFrm &f) { pressKey(f, Qt::Key_Tab); }},
        {"Shift+Tab", [](TInpFrm &f) { pressKey(f, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"a click on the remark", [](TInpFrm &f) { click(f.Tabs[1].TekEdit); }},
        {"a click on the line grid", [](TInpFrm &) { click(UInpFrm::CurGrid->viewport()); }},
        {"a tab change",
         [](TInpFrm &f) {
             QTabBar *bar = f.PageControl1->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.InpSir->PageIndex()).center());
             processEvents();
         }},
        {"Esc, then a tab change",
         [](TInpFrm &f) {
             // Escape comes first, so the tab change starts from whatever state the key leaves the
             // box in.
             pressKey(f, Qt::Key_Escape);
             QTabBar *bar = f.PageControl1->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.InpSir->PageIndex()).center());
             processEvents();
         }},
        {"新規伝票", [](TInpFrm &f) { click(f.Tabs[1].NewSlipButton); }},
        {"the navigator", [](TInpFrm &f) { f.Tabs[1].Navigator->BtnClick(ui::TNavigateBtn::nbFirst); }},
        {"終了", [](TInpFrm &f) { click(f.SpeedButton13); }},
    };
    // Each prelude must raise exactly one message box and leave the form usable, so that the later
    // refusal is tested after an earlier message.
    const struct {
        const char *name;
        std::function<void(TInpFrm &, double slip)> happen;
    } befores[] = {
        {"after a refused code",
         [](TInpFrm &f, double slip) {
             // The same refusal as in the main part, once before, so a check that works just the
             // first time is found out.
             ontoTheSlipInItsCode(f, slip);
             typeOverTheCode(f, QStringLiteral("T9002"));
             pressKey(f, Qt::Key_Tab);
             processEvents();
         }},
        {"after another message box",
         [](TInpFrm &f, double) {
             // This message comes from the date box of a new slip: 20241399 has month 13 and day
             // 99, so it is no date.
             f.SpeedButton3Click(&f);
             UInpFrm::SlipDateEdit->setFocus(Qt::TabFocusReason);
             UInpFrm::SlipDateEdit->selectAll();
             typeText(f, QStringLiteral("20241399"));
             pressKey(f, Qt::Key_Tab);
             processEvents();
         }},
    };
    for (const auto &b : befores) {
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(b.name) + ", " + w.name);
            // Declared outside the run, because the stored partner is looked up after the form has
            // closed.
            double slip = 0;
            runToEnd([&](TInpFrm &f) {
                openTab(f, 1);
                f.SpeedButton3Click(&f);
                chooseCustomer(f, QStringLiteral("T9001"));
                enterLine(QStringLiteral("ZP01"), QStringLiteral("2"));
                slip = HTable->FieldByName("DID")->AsFloat();
                // Messages from building the slip are dropped, so the count below covers the
                // prelude alone.
                ui.clear();
                b.happen(f, slip);
                ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                // The prelude may end on another slip or in another box, so the way back to the
                // slip's code is taken afresh.
                ontoTheSlipInItsCode(f, slip);
                typeOverTheCode(f, QStringLiteral("T9002"));
                w.leave(f);
                processEvents();
                // Cancel drops just an edit not yet posted. A wrong code already posted would stay
                // in the file and fail the check below.
                if (HTable->State() != db::dsBrowse)
                    HTable->Cancel(); // what the refusal kept typed, left for the close
            });
            EXPECT_EQ(storedPartner(slip), QStringLiteral("T9001"));
        }
    }
}

} // namespace
