// Slip entry's four tabs and the estimate window at their designed sizes with the shipped
// settings: every caption readable, nothing covering another control or leaving the window.
#include "EstimateHarness.h"

#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

using namespace zev;
using namespace zev::test;
using zev::ui::testing::captionShown;
using zev::ui::testing::layoutFaults;

namespace {

class SlipLayout : public EstimateHarness {};

} // namespace

TEST_F(SlipLayout, EveryTabShowsItsCaptionsWhole)
{
    runSlipEntry([&](TInpFrm &f) {
        ui::TTabSheet *sheets[4] = {f.InpJty, f.InpUri, f.InpSir, f.InpSsn};
        for (ui::TTabSheet *sheet : sheets) {
            enterTab(f, sheet);
            ui::testing::processEvents();
            const QStringList faults = layoutFaults(&f);
            EXPECT_TRUE(faults.isEmpty()) << sheet->objectName().toStdString() << ":\n"
                                          << faults.join('\n').toStdString();
        }
        enterTab(f, f.InpUri);
        ui::testing::processEvents();
        for (const char *caption : {"便 名", "個口", "行削除", "伝票削除", "新規伝票", "受注読込(受No)"})
            EXPECT_TRUE(captionShown(&f, QString::fromUtf8(caption))) << caption;
        // Shown when the settings ask for the change and the purchase-order row.
        for (const char *caption : {"おつり(f12)", "発注番号"})
            EXPECT_TRUE(captionShown(&f, QString::fromUtf8(caption), false)) << caption;
    });
}

TEST_F(SlipLayout, TheEstimateWindowShowsItsCaptionsWhole)
{
    runEstimates([&](TMitFrm &f) {
        ui::testing::processEvents();
        const QStringList faults = layoutFaults(&f);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    });
}
