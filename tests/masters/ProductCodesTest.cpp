// Product codes: the series of a partner prefix, new codes and copies on the products page.
#include "RegistrationHarness.h"

#include "platform/db/UTable.h"
#include "platform/ui/UDBLookupComboBox.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using zev::test::Record;
using zev::test::RegistrationHarness;

namespace {

// Checks how product codes are found, continued and copied on the products page. SetUp makes that
// page the opening one and stores the customer prefixes; a test adds products, creates the menu,
// and then chooses a series and presses buttons inside the window run. UTorFrm::HTable is the
// table of the page in use, so currentCode means a product only while the products page is active.
// Stored rows are read back after the run.
class ProductCodes : public RegistrationHarness {
protected:
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n");
        // A and A000 overlap, so a code such as A0001 belongs to both series. C has no products at
        // first.
        addRecords("q71tokdt.DB", {{{"TCD", "A"}}, {{"TCD", "A000"}}, {{"TCD", "C"}}});
    }
    void addProducts(const QStringList &codes)
    {
        std::vector<Record> records;
        for (const QString &c : codes)
            records.push_back({{"HCD", c}, {"NAM", "品" + c}});
        addRecords("q71shndt.DB", records);
    }
    // Chooses the customer series of the prefix on the products page.
    static void chooseSeries(TTorFrm &t, const QString &prefix)
    {
        // Item 1 is the customer kind, whose table holds the prefixes added in SetUp; item 0
        // stands for no partner.
        t.RadioGroup1->SetItemIndex(1);
        t.DBLookupComboBox7->SetKeyValue(prefix);
    }
    static QString currentCode(TTorFrm &) { return UTorFrm::HTable->FieldByName("HCD")->AsString(); }
};

} // namespace

TEST_F(ProductCodes, SeriesPositioningStandsOnTheLastCodeOfThePrefix)
{
    addProducts({"A0001", "A0002", "B0001"});
    createMenu();
    struct Case {
        const char *prefix;
        const char *standsOn;
        int tag;
        bool message;
    };
    // A0001 and A0002 begin with both A and A000, so both prefixes reach A0002. No code begins
    // with C: the table then stands on its last record, B0001, with Tag 99 and a message.
    const Case cases[] = {{"A", "A0002", 0, false}, {"A000", "A0002", 0, false}, {"C", "B0001", 99, true}};
    runRegistration([&](TTorFrm &t) {
        ASSERT_EQ(t.PageControl1->ActivePage(), t.TorShn);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.prefix);
            // Drops earlier messages, so that lastText can only come from this case.
            ui.clear();
            chooseSeries(t, c.prefix);
            t.TCDLast();
            EXPECT_EQ(currentCode(t), c.standsOn);
            EXPECT_EQ(t.Tag(), c.tag);
            EXPECT_EQ(ui.lastText() == QStringLiteral("該当するﾃﾞｰﾀがありません!"), c.message);
        }
    });
}

TEST_F(ProductCodes, NewProductsContinueTheSeriesOrStartIt)
{
    addProducts({"A001", "A002"});
    createMenu();
    runRegistration([&](TTorFrm &t) {
        chooseSeries(t, "A");
        t.SpeedButton12->Click();
        // The number goes up by one and keeps its three digits: A002 leads to A003.
        EXPECT_EQ(currentCode(t), "A003");
        EXPECT_EQ(UTorFrm::HTable->FieldByName("TCD")->AsString(), "A");
        // A prefix without products starts its series.
        chooseSeries(t, "C");
        ui.clear();
        t.SpeedButton12->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("該当するﾃﾞｰﾀがありません!"));
        EXPECT_EQ(currentCode(t), "C001");
        EXPECT_EQ(UTorFrm::HTable->FieldByName("TCD")->AsString(), "C");
    });
    // Read after the run, so this proves that both new records were posted. The two products added
    // at the start come first.
    const auto rows = readTable("q71shndt.DB", {"HCD", "TCD"});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], (QStringList{"A003", "A"}));
    EXPECT_EQ(rows[3], (QStringList{"C001", "C"}));
}

TEST_F(ProductCodes, CopyZeroesStockAndExchangeMarksAndKeepsTheRest)
{
    // The stock fields and marks all start filled, so a zero or blank in the copy must come from
    // the copying itself.
    addRecords("q71shndt.DB", {{{"HCD", "00001"}, {"NAM", "ボルト"}, {"ZKQ", 5}, {"ZKH", 1}, {"TMQ", 2}, {"AZQ", 3},
                                {"ANQ", 4}, {"SRQ", 7}, {"URQ", 8}, {"UT1", 120}, {"HC1", "M01"}, {"CLT1", "*"},
                                {"CLT10", "*"}}});
    createMenu();
    runRegistration([&](TTorFrm &t) { t.SpeedButton13->Click(); });
    const auto rows = readTable("q71shndt.DB", {"HCD", "NAM", "ZKQ", "ZKH", "TMQ", "AZQ", "ANQ", "SRQ", "URQ", "UT1",
                                                "HC1", "CLT1", "CLT10"});
    ASSERT_EQ(rows.size(), 2u);
    // The code moves on from 00001 to 00002. ZKQ to ANQ become 0 and the CLT marks blank, while
    // SRQ, URQ, the price and the material code stay.
    EXPECT_EQ(rows[1], (QStringList{"00002", "ボルト", "0", "0", "0", "0", "0", "7", "8", "120", "M01", "", ""}));
}

TEST_F(ProductCodes, WithoutAutomaticCodesNewProductsGetNoCodeThenThePlaceholder)
{
    // Replaces the file from SetUp and must come before the window opens.
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n商品ｺｰﾄﾞ自動作成=0\n");
    createMenu();
    runRegistration([&](TTorFrm &t) {
        t.SpeedButton12->Click();
        t.SpeedButton12->Click();
    });
    EXPECT_EQ(readTable("q71shndt.DB", {"HCD"}), (std::vector<QStringList>{{""}, {"???"}}));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("キー違反です！ Ｎｏを変更して下さい。")));
}
