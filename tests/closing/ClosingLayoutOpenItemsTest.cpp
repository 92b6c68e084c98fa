// The open-item window with its picker at its designed size with the shipped settings: on
// every page each caption reads whole and no control covers another or leaves the window.
#include "ClosingLayoutCheck.h"
#include "ReconciliationHarness.h"

#include "closing/USeiFrm2.h"
#include "closing/USelSei2.h"

namespace zev::test {
namespace {

class ClosingLayoutOpenItems : public ReconciliationHarness {};

TEST_F(ClosingLayoutOpenItems, EveryPageAndThePickerShowItsControlsWhole)
{
    copyShippedClosingSettings(programFolder, QStringLiteral("SeiFrm2.ini"));
    openA();
    expectClosingPagesWhole(formA.get(), formA->PageControl1, [this] { formA->PageControl1Change(); });
    formA->hide();
    ASSERT_TRUE(ui::testing::showActive(*picker));
    expectClosingLayoutWhole(picker.get(), QStringLiteral("SelSei2"));
    picker->hide();
}

} // namespace
} // namespace zev::test
