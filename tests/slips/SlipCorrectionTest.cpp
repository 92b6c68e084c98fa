// The correction jump into slip entry: the tab counted over the shown tabs, the slip located,
// the request cleared, and the five data modules' tables open only for the modal run.
#include "SlipEntryHarness.h"
#include "slips/SlipCorrection.h"

namespace zev::test {
namespace {

// Adds two probes to the harness that look at SlipCorrection from outside: one reads an id through
// a table object of its own, the other asks whether a data module still holds an open table.
class SlipCorrectionTest : public SlipEntryHarness {
protected:
    // The id of the first header of a slip file, read as a fresh session would.
    double firstDid(const char *file)
    {
        DataFile h(data.path(), QString::fromLatin1(file));
        h.t.Last();
        return h.t.FieldByName("DID")->AsFloat();
    }
    bool anyTableOpen()
    {
        // findChildren searches recursively, so a table nested deeper under a module counts too,
        // and the first active one settles the answer.
        for (QObject *m : SlipEntryObjects::modules())
            for (db::TTable *t : m->findChildren<db::TTable *>())
                if (t->Active())
                    return true;
        return false;
    }
};

TEST_F(SlipCorrectionTest, TabNumbersFollowTheShownOrdersTab)
{
    struct Case {
        const char *ordersShown;
        SlipEntryTab tab;
        int expected;
    };
    // With the orders tab hidden the later tabs move down by one, so Purchases is 3 with it and 2
    // without. Orders itself still gives 1, the number Sales then has.
    const Case cases[] = {
        {"1", SlipEntryTab::Orders, 1},    {"1", SlipEntryTab::Sales, 2},
        {"1", SlipEntryTab::Purchases, 3}, {"1", SlipEntryTab::Production, 4},
        {"0", SlipEntryTab::Orders, 1},    {"0", SlipEntryTab::Sales, 1},
        {"0", SlipEntryTab::Purchases, 2}, {"0", SlipEntryTab::Production, 3},
    };
    for (const Case &c : cases) {
        setting("入力ﾌｫｰﾑ", "受注ﾍﾟｰｼﾞ", QString::fromLatin1(c.ordersShown));
        EXPECT_EQ(slipEntryTabNo(c.tab), c.expected) << c.ordersShown << ' ' << int(c.tab);
    }
}

TEST_F(SlipCorrectionTest, OpensTheSlipOnItsTabWithTheTablesOpenOnlyMeanwhile)
{
    struct Case {
        const char *ordersShown;
        SlipEntryTab tab;
        const char *headerFile;
        ui::TTabSheet *TInpFrm::*sheet;
    };
    const Case cases[] = {
        {"1", SlipEntryTab::Sales, "q72udhdt.DB", &TInpFrm::InpUri},
        {"0", SlipEntryTab::Sales, "q72udhdt.DB", &TInpFrm::InpUri},
        {"1", SlipEntryTab::Purchases, "q72sdhdt.DB", &TInpFrm::InpSir},
        {"0", SlipEntryTab::Purchases, "q72sdhdt.DB", &TInpFrm::InpSir},
    };
    // SetUp left the module tables open. They are closed here so that anyTableOpen can show that
    // SlipCorrection closes what it opens.
    objects->closeTables();
    for (const Case &c : cases) {
        setting("入力ﾌｫｰﾑ", "受注ﾍﾟｰｼﾞ", QString::fromLatin1(c.ordersShown));
        const double did = firstDid(c.headerFile);
        // CorrectionDID is 0 once the request is cleared, so an id of 0 could not be told from no
        // request.
        ASSERT_NE(did, 0);
        bool shown = false;
        ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &f) {
            auto &form = dynamic_cast<TInpFrm &>(f);
            // Without this flag a run that never shows the form would pass, as the checks in here
            // would not execute.
            shown = true;
            EXPECT_EQ(form.PageControl1->ActivePage(), form.*c.sheet) << c.headerFile;
            EXPECT_EQ(UInpFrm::HTable->FieldByName("DID")->AsFloat(), did);
            EXPECT_EQ(MenFrm->CorrectionDID, 0);
            EXPECT_TRUE(DatUri->findChildren<db::TTable *>().front()->Active());
            form.SpeedButton13Click(&form);
        });
        SlipCorrection(c.tab, did);
        EXPECT_TRUE(shown);
        // The page number outlives the run, unlike CorrectionDID, which is already 0 while the
        // form is up.
        EXPECT_EQ(MenFrm->StartPageNo, slipEntryTabNo(c.tab));
        EXPECT_FALSE(anyTableOpen());
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
