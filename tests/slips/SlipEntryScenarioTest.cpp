#include "SlipEntryHarness.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"

using namespace zev;
using namespace zev::test;

using SlipEntryScenario = SlipEntryHarness;

TEST_F(SlipEntryScenario, SalesTabOpensOnANewSlip)
{
    double lastDid = 0;
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(QStringLiteral("q72udhdt.DB"));
        t.Open();
        t.Last();
        lastDid = t.FieldByName(QStringLiteral("DID"))->AsFloat();
    }
    runSlipEntry([&](TInpFrm &f) {
        EXPECT_EQ(f.ActiveTab(), 1);
        EXPECT_EQ(UInpFrm::HTable, DatUri->TUDH);
        EXPECT_EQ(UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), lastDid + 1);
        EXPECT_EQ(UInpFrm::HTable->FieldByName(QStringLiteral("DP1"))->AsInteger(), 1);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}
