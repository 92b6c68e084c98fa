// A line's stock booking while another program holds a master record: all or nothing.
#include "SlipEntryProbeProcess.h"
#include "SlipLinesFixture.h"

#include "slips/USelInp.h"

#include <QFile>

using namespace zev;
using namespace zev::test;
using UInpFrm::MTable;

namespace {

class SlipLinesProcesses : public SlipLinesHarness {
protected:
    // Read through slip entry's own copies: a record held elsewhere keeps fresh readers out.
    static double master(db::TTable *t, const char *code, const char *field)
    {
        t->Refresh();
        return t->Locate("HCD", QString::fromLatin1(code)) ? t->FieldByName(QString::fromLatin1(field))->AsFloat() : -1e99;
    }
    static double product(const char *code, const char *field) { return master(SelInp->TSHN, code, field); }
    static double material(const char *code, const char *field) { return master(SelInp->TZIR, code, field); }
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), Rounding{});
            addProduct(QStringLiteral("ZP01"), 100, 60, 50);
            setProduct(QStringLiteral("ZP01"), {{"HC1", QStringLiteral("ZM01")}, {"HQ1", 2.0}});
            addMaterial(QStringLiteral("ZM01"), 40);
        });
    }
};

} // namespace

TEST_F(SlipLinesProcesses, AProductHeldElsewhereBooksNothingUntilReleased)
{
    const QString quit = data.file("quit");
    Probe holder(data.path(), {"lock", "q71shndt.DB", quit, "ZP01"});
    ASSERT_EQ(holder.waitFor("LOCKED "), "ZP01") << holder.describe();
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "4");
        EXPECT_FALSE(ui.messages().empty());
        EXPECT_EQ(product("ZP01", "ZKQ"), 50);
        EXPECT_EQ(product("ZP01", "URQ"), 0);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 0);
        EXPECT_EQ(lineValue("ZP01", "QTY"), 4);

        QFile(quit).open(QIODevice::WriteOnly);
        holder.finish();
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), "4");
        EXPECT_EQ(product("ZP01", "ZKQ"), 46);
        EXPECT_EQ(product("ZP01", "URQ"), 4);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 4);
    });
}

// Production with material use: the product is booked first, the held material fails, and the
// product's booking goes back with it.
TEST_F(SlipLinesProcesses, AMaterialHeldElsewhereTakesTheProductBookingBack)
{
    setting("在庫計算", "生産", "1");
    const QString quit = data.file("quit");
    Probe holder(data.path(), {"lock", "q71zirdt.DB", quit, "ZM01"});
    ASSERT_EQ(holder.waitFor("LOCKED "), "ZM01") << holder.describe();
    runToEnd([&](TInpFrm &f) {
        openTab(f, 3);
        f.SpeedButton3Click(&f);
        f.PostHeader([] { UInpFrm::HTable->FieldByName("DP2")->SetAsInteger(1); });
        f.ScrStaConf();
        f.TableChange();
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "3");
        ASSERT_EQ(MTable->RecordCount(), 1) << ui.texts().join('\n').toStdString();
        EXPECT_EQ(product("ZP01", "ZKQ"), 50);
        EXPECT_EQ(product("ZP01", "SRQ"), 0);
        EXPECT_EQ(material("ZM01", "ZKQ"), 40);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 0);

        QFile(quit).open(QIODevice::WriteOnly);
        holder.finish();
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), "3");
        EXPECT_EQ(product("ZP01", "ZKQ"), 53);
        EXPECT_EQ(product("ZP01", "SRQ"), 3);
        EXPECT_EQ(material("ZM01", "ZKQ"), 34);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 3);
    });
}

// Posting a slip leaves its customer's record alone when no serial number is kept there: a
// customer another workstation holds (its master open for a change, or a slip of its own being
// posted) takes slips from everyone.
TEST_F(SlipLinesProcesses, ASlipOfACustomerHeldElsewhereIsStored)
{
    const QString quit = data.file("quit");
    Probe holder(data.path(), {"lock", "q71tokdt.DB", quit, "TCD=T9001"});
    ASSERT_EQ(holder.waitFor("LOCKED "), "TCD=T9001") << holder.describe();
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "4");
        f.SpeedButton3Click(&f); // stored, a new slip made
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('\n').toStdString();
        EXPECT_EQ(product("ZP01", "ZKQ"), 46);
    });
    QFile(quit).open(QIODevice::WriteOnly);
    holder.finish();
    db::TTable h;
    h.SetDatabaseName(data.path());
    h.SetTableName("q72udhdt.DB");
    h.Open();
    ASSERT_TRUE(h.Locate("TCD", QStringLiteral("T9001")));
    EXPECT_EQ(h.FieldByName("DUK")->AsFloat(), 400);
}
