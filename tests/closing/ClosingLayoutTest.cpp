// The billing and payments windows with their pickers and the journal dialog at
// their designed sizes with the shipped settings: on every page each caption reads whole and
// no control covers another or leaves the window.
#include "ClosingLayoutCheck.h"
#include "SeiFrmHarness.h"
#include "SihMenuHarness.h"

#include "closing/UTnsDlg.h"

namespace zev::test {
namespace {

class ClosingLayoutBilling : public SeiFrmHarness {};

TEST_F(ClosingLayoutBilling, EveryPageAndDialogShowsItsControlsWhole)
{
    shippedSettings();
    openForm();
    expectClosingPagesWhole(form.get(), form->PageControl1, [this] { form->PageControl1Change(); });
    ASSERT_TRUE(ui::testing::showActive(*selSei));
    expectClosingLayoutWhole(selSei.get(), QStringLiteral("SelSei"));
    selSei->hide();
    TTnsDlg dialog(nullptr);
    ASSERT_TRUE(ui::testing::showActive(dialog));
    expectClosingLayoutWhole(&dialog, QStringLiteral("TnsDlg"));
}

class ClosingLayoutPayments : public SihMenuHarness {};

TEST_F(ClosingLayoutPayments, EveryPageAndThePickerShowItsControlsWhole)
{
    runFromMenu([&](TSihFrm &f) {
        expectClosingPagesWhole(&f, f.PageControl1, [&f] { f.PageControl1Change(); });
    });
    ASSERT_NE(SelSih, nullptr);
    ASSERT_TRUE(ui::testing::showActive(*SelSih));
    expectClosingLayoutWhole(SelSih, QStringLiteral("SelSih"));
    SelSih->hide();
}

} // namespace
} // namespace zev::test
