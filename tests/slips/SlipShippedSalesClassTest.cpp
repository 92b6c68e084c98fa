// Slip entry on the demo firm with the shipped settings, as a clerk types a slip: a tax-exempt
// product is exempt whatever the line grid shows, and a return is stored negative. The program
// folder's copy of the shipped settings follows a changed default while untouched.
#include "SlipLinesFixture.h"

#include "platform/ini/IniDocument.h"
#include "platform/text/Sjis.h"
#include "tools/ShippedDefaults.h"

#include <QCryptographicHash>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipShippedSalesClass : public SlipLinesHarness {
protected:
    // A field of the stored slip header `did`.
    double storedHead(double did, const char *field)
    {
        DataFile h(data.path(), QStringLiteral("q72udhdt.DB"));
        return h.t.Locate(QStringLiteral("DID"), did) ? h.t.FieldByName(QString::fromLatin1(field))->AsFloat() : -1e99;
    }
    QString storedLineMark(double did)
    {
        DataFile m(data.path(), QStringLiteral("q72udmdt.DB"));
        return m.t.Locate(QStringLiteral("DID"), did) ? text(&m.t, "ZKB") : QStringLiteral("(none)");
    }
};

// An exempt product typed on a slip of a customer taxed per line: the line takes the product's
// mark (the shipped line grid has no column for it), no tax on the line nor on the slip.
TEST_F(SlipShippedSalesClass, AnExemptProductGivesNoTaxWithTheShippedGrid)
{
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        setRates();
    });
    {
        DataFile shn(data.path(), QStringLiteral("q71shndt.DB"));
        ASSERT_TRUE(shn.t.Locate(QStringLiteral("HCD"), QStringLiteral("A00050")));
        ASSERT_TRUE(text(&shn.t, "ZKB").startsWith(QStringLiteral("非")));
    }
    double did = 0, price = 0;
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, QStringLiteral("T9001"));
        ASSERT_EQ(UInpFrm::CurGrid->FindColumn(QStringLiteral("ZKB")), nullptr);
        enterLine(QStringLiteral("A00050"), QStringLiteral("4"));
        MTable->Last();
        EXPECT_TRUE(text(MTable, "ZKB").startsWith(QStringLiteral("非")));
        price = MTable->FieldByName("UTK")->AsFloat();
        EXPECT_EQ(MTable->FieldByName("SHZ")->AsFloat(), 0);
        EXPECT_EQ(headValue("DSZ"), 0);
        did = HTable->FieldByName("DID")->AsFloat();
    });
    EXPECT_GT(price, 0);
    EXPECT_EQ(storedHead(did, "DUK"), 4 * price);
    EXPECT_EQ(storedHead(did, "DSZ"), 0);
    EXPECT_TRUE(storedLineMark(did).startsWith(QStringLiteral("非")));
}

// A return typed as a clerk types it with the shipped settings (T0005, sales class "返品",
// A00002 × 2 at 999), its quantity typed with or without a sign: the money is negative on the
// line and the slip, and the two come back into stock and out of the goods sold.
TEST_F(SlipShippedSalesClass, AReturnIsNegativeAndItsGoodsComeBack)
{
    for (const char *typed : {"2", "-2"}) {
        SCOPED_TRACE(typed);
        const double stock = product(QStringLiteral("A00002"), "ZKQ"), sold = product(QStringLiteral("A00002"), "URQ");
        double did = 0;
        runToEnd([&](TInpFrm &f) {
            f.SpeedButton3Click(&f);
            chooseCustomer(f, QStringLiteral("T0005"));
            f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(2); });
            enterLine(QStringLiteral("A00002"), QString::fromLatin1(typed));
            MTable->Last();
            ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("UTK"), QStringLiteral("999"));
            did = HTable->FieldByName("DID")->AsFloat();
        });
        // T0005 is taxed per line at 10 percent, rounded toward zero.
        EXPECT_EQ(storedHead(did, "DUK"), -1998);
        EXPECT_EQ(storedHead(did, "DSZ"), -199);
        EXPECT_EQ(storedHead(did, "DGK"), -2197);
        EXPECT_EQ(product(QStringLiteral("A00002"), "ZKQ"), stock + 2);
        EXPECT_EQ(product(QStringLiteral("A00002"), "URQ"), sold - 2);
    }
}

// A program folder holding the settings file as shipped before gets the new default on the next
// build; a copy the user edited keeps its own lines and gets the new key.
TEST(ShippedSlipSettings, AnUntouchedOldCopyTakesTheNewDefaultAndAnEditedOneGetsTheNewKey)
{
    QFile shipped(QStringLiteral(ZEV_DATA_DIR "/Q7InpFrm.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray now = shipped.readAll();
    const QByteArray key = sjis::encode(QStringLiteral("返品値引ﾏｲﾅｽ計算=1\r\n"));
    ASSERT_TRUE(now.contains(key));
    QByteArray before = now;
    before.replace(key, QByteArray());
    const QByteArray edited = before + "; edited\r\n";
    for (const QByteArray &copy : {before, edited}) {
        TempFolder source, program;
        source.write(QStringLiteral("Q7InpFrm.ini"), now);
        program.write(QStringLiteral("Q7InpFrm.ini"), copy);
        // The record names what was copied, the copy before the user's edit.
        program.write(QStringLiteral(".zev-defaults"),
                      "Q7InpFrm.ini " + QCryptographicHash::hash(before, QCryptographicHash::Sha1).toHex() + "\n");
        const tools::DefaultsInstall done = tools::installShippedDefaults(source.path(), program.path(), {});
        ASSERT_TRUE(done.failed.isEmpty()) << done.failed.join(u'\n').toStdString();
        const QByteArray result = program.read(QStringLiteral("Q7InpFrm.ini"));
        if (copy == before) {
            EXPECT_EQ(result, now);
        } else {
            EXPECT_TRUE(result.contains("; edited"));
            EXPECT_EQ(ini::IniDocument::parse(result).value(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("返品値引ﾏｲﾅｽ計算")),
                      QStringLiteral("1"));
        }
    }
}

} // namespace
