// The management window and its code picker at their designed sizes with the shipped settings:
// on every page, in every kind a page offers, each caption reads whole and no control covers
// another or leaves the window.
#include "KanFrmHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

namespace zev::test {
namespace {

class ReportLayout : public KanFrmHarness {};

// The kinds a page's radio group offers: each may show or hide other controls.
int reportLayoutKinds(TKanFrm &f, int page)
{
    ui::TDBRadioGroup *groups[11] = {nullptr,        nullptr, f.DBRadioGroup2, f.DBRadioGroup5, nullptr, nullptr,
                                     f.DBRadioGroup8, f.DBRadioGroup11, nullptr, f.DBRadioGroup10, nullptr};
    return groups[page] ? int(groups[page]->Items().size()) : 1;
}

TEST_F(ReportLayout, EveryPageShowsItsControlsWhole)
{
    runKanFrm([&](TKanFrm &f) {
        ui::testing::processEvents();
        EXPECT_EQ(f.size(), QSize(800, 600));
        for (int page = 1; page <= 10; ++page) {
            showPage(f, f.PageSheets[size_t(page)]);
            for (int kind = 0; kind < reportLayoutKinds(f, page); ++kind) {
                if (reportLayoutKinds(f, page) > 1) {
                    conditions({{"JDP", kind}});
                    f.DispH();
                }
                ui::testing::processEvents();
                const QStringList faults = ui::testing::layoutFaults(&f);
                EXPECT_TRUE(faults.isEmpty()) << f.PageSheets[size_t(page)]->objectName().toStdString() << " kind " << kind
                                              << ":\n"
                                              << faults.join('\n').toStdString();
            }
        }
    });
}

// The period pickers of each page stand where a user sees and reaches them: visible and not
// behind any other control of the page.
TEST_F(ReportLayout, ThePeriodPickersStandFree)
{
    runKanFrm([&](TKanFrm &f) {
        const std::pair<int, std::vector<int>> pages[] = {{1, {1, 2}}, {2, {7, 8}},   {3, {9, 10}},  {5, {11, 12}},
                                                          {6, {13, 14}}, {7, {15, 16}}, {8, {19, 20}}, {9, {21, 22}},
                                                          {10, {23, 24}}};
        for (const auto &[page, pickers] : pages) {
            showPage(f, f.PageSheets[size_t(page)]);
            ui::testing::processEvents();
            for (const int i : pickers) {
                QWidget *picker = f.Pickers[size_t(i)];
                ASSERT_TRUE(picker->isVisibleTo(&f)) << page << '/' << i;
                for (QWidget *other : picker->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (other == picker || !other->isVisibleTo(&f))
                        continue;
                    EXPECT_FALSE(other->geometry().intersects(picker->geometry()))
                        << "page " << page << ": DateTimePicker" << i << " under " << other->objectName().toStdString();
                }
            }
        }
    });
}

// The order-number range shows a new record's ends whole.
TEST_F(ReportLayout, TheOrderNumberRangeShowsItsEndsWhole)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanJty);
        ui::testing::processEvents();
        for (ui::TDBEdit *e : {f.DBEdit38, f.DBEdit39}) {
            EXPECT_EQ(e->text(), e == f.DBEdit38 ? QStringLiteral("00000") : QStringLiteral("ZZZZZ"));
            EXPECT_EQ(ui::testing::editCutText(e), QString()) << e->objectName().toStdString() << " " << e->width() << " px";
        }
    });
}

// The trend page's chart panel in each of its views: every choice readable, none on another.
TEST_F(ReportLayout, TheChartPanelShowsItsControlsWhole)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanUgs);
        f.SpeedButton51Click();
        for (int view = 0; view < 3; ++view) {
            f.RadioGroup1->SetItemIndex(view);
            f.RadioGroup1Click();
            ui::testing::processEvents();
            const QStringList faults = ui::testing::layoutFaults(f.Panel27);
            EXPECT_TRUE(faults.isEmpty()) << "view " << view << ":\n" << faults.join('\n').toStdString();
        }
    });
}

TEST_F(ReportLayout, TheAreaButtonReadsAsDesigned)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanUgs);
        EXPECT_EQ(f.SpeedButton50->Caption(), QStringLiteral("地　区ｺｰﾄﾞ"));
        EXPECT_TRUE(ui::testing::captionShown(&f, QStringLiteral("地　区ｺｰﾄﾞ")));
    });
}

TEST_F(ReportLayout, TheCodePickerShowsItsControlsWhole)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanUri);
        bool shown = false;
        ui.onModal(QStringLiteral("SelKan"), [&](ui::TForm &picker) {
            ui::testing::processEvents();
            const QStringList faults = ui::testing::layoutFaults(&picker);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            shown = true;
            SelKan->BitBtn2->click();
        });
        f.SpeedButton12->Click();
        EXPECT_TRUE(shown);
    });
}

} // namespace
} // namespace zev::test
