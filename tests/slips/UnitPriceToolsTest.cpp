// The unit-price search over a partner's earlier slip lines and the embedding of a new unit
// price, on the sales tables of slip entry's data module.
#include "SlipPrintHarness.h"

#include "core/util/HenkanJ.h"
#include "platform/db/UQuery.h"
#include "slips/UnitPriceTools.h"

using namespace zev;
using namespace zev::test;
using zev::HenkanJ::HankakuToZenkaku;
using zev::HenkanJ::ZenkakuToHankaku;

namespace {

TDateTime day(int y, int m, int d) { return dateToDateTime(QDate(y, m, d)); }

class UnitPriceTools : public SlipPrintHarness {
protected:
    void SetUp() override
    {
        SlipPrintHarness::SetUp();
        objects->closeTables();
        // P001 (also the fixture slip of 1 Dec with H1..H3), another partner, a partner code
        // with a quote, and a slip of P001 outside the period.
        for (const char *code : {"P002", "Q'01", "Q"})
            insert("q71tokdt.DB", {{"TCD", code}, {"NAM", QStringLiteral("得意先") + QString::fromLatin1(code)}});
        slip(900101, "P001", QDate(2026, 12, 5), {{"H9", "青リンゴ", 120}, {"H1", "りんご", 130}});
        slip(900102, "P001", QDate(2026, 12, 7), {{"H8", "ﾘﾝｺﾞ箱", 100}, {"H7", "ﾊﾞﾅﾅ", 70}});
        slip(900103, "P002", QDate(2026, 12, 6), {{"H8", "ﾘﾝｺﾞ", 90}, {"H1", "りんご", 95}});
        slip(900104, "P001", QDate(2025, 11, 1), {{"H8", "ﾘﾝｺﾞ", 80}, {"H1", "りんご", 85}});
        slip(900105, "Q'01", QDate(2026, 12, 8), {{"H1", "りんご", 60}, {"HX", "a\"b'c%d_e", 10}});
        slip(900106, "Q", QDate(2026, 12, 8), {{"H1", "りんご", 61}, {"HY", "a\"b'cXdYe", 11}});
        objects->openTables();
    }
    struct Line {
        const char *code, *name;
        double price;
    };
    void slip(double did, const QString &partner, const QDate &date, std::initializer_list<Line> lines)
    {
        insert("q72udhdt.DB", {{"DID", did}, {"DNO", did - 800000}, {"DTE", date}, {"TCD", partner}, {"DP1", 1}});
        int n = 0;
        for (const Line &l : lines)
            insert("q72udmdt.DB", {{"MID", did * 10 + ++n}, {"DID", did}, {"HCD", l.code},
                                   {"NAM", QString::fromUtf8(l.name)}, {"UTK", l.price}});
    }
    // The prices the search lists, in its order.
    std::vector<double> search(const QString &text, const QString &partner)
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SetSessionName(MenFrm->Session1->SessionName());
        slips::PriceSearch s{ZenkakuToHankaku(text), HankakuToZenkaku(ZenkakuToHankaku(text)), partner,
                             day(2025, 12, 15), day(2026, 12, 14)};
        slips::openPriceSearch(q, DatUri->TUDH, DatUri->TUDM, QStringLiteral("TCD"), s);
        EXPECT_NE(q.FindField(QStringLiteral("DID_1")), nullptr);
        EXPECT_NE(q.FindField(QStringLiteral("DTE_1")), nullptr);
        std::vector<double> out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back(q.FieldByName(QStringLiteral("UTK"))->AsFloat());
        return out;
    }
    // Every line price of the sales line file, by line id.
    static std::map<double, double> prices()
    {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetTableName(QStringLiteral("q72udmdt.DB"));
        t.Open();
        std::map<double, double> out;
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName(QStringLiteral("MID"))->AsFloat()] = t.FieldByName(QStringLiteral("UTK"))->AsFloat();
        return out;
    }
    int embed(const QString &partner, const QString &product, double price)
    {
        int recalculated = 0;
        slips::embedUnitPrice(DatUri->TUDH, DatUri->TUDM, QStringLiteral("TCD"),
                              {partner, product, day(2026, 12, 1), day(2026, 12, 31), price},
                              [&] { ++recalculated; });
        return recalculated;
    }
};

} // namespace

TEST_F(UnitPriceTools, SearchFindsBothWidthsOfOnePartnerNewestFirst)
{
    // Half-width "ﾘﾝｺﾞ" and its full-width form, P001 only, within the year, newest first.
    EXPECT_EQ(search(QStringLiteral("ﾘﾝｺﾞ"), QStringLiteral("P001")), (std::vector<double>{100, 120}));
    EXPECT_EQ(search(QStringLiteral("リンゴ"), QStringLiteral("P002")), (std::vector<double>{90}));
    // Codes and names alike.
    EXPECT_EQ(search(QStringLiteral("H7"), QStringLiteral("P001")), (std::vector<double>{70}));
}

TEST_F(UnitPriceTools, SearchTextsMatchLiterally)
{
    struct Case {
        const char *text;
        std::vector<double> prices;
    };
    const Case cases[] = {
        {"a\"b'c%d_e", {10}}, // quotes, "%" and "_" as typed
        {"%", {10}},
        {"_", {10}},
        {"\\", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(search(QString::fromUtf8(c.text), QStringLiteral("Q'01")), c.prices) << c.text;
    EXPECT_EQ(search(QString::fromUtf8("c%d"), QStringLiteral("Q")), std::vector<double>{});
}

TEST_F(UnitPriceTools, EmbeddingChangesOneProductOfOnePartnerInThePeriod)
{
    const std::map<double, double> before = prices();
    DatUri->TUDH->Locate(QStringLiteral("DID"), 900103);
    EXPECT_EQ(embed(QStringLiteral("P001"), QStringLiteral("H1"), 150), 3); // slips 900001, 900101, 900102
    std::map<double, double> expected = before;
    expected[990001] = 150;  // H1 of the fixture slip
    expected[9001012] = 150; // H1 of 900101
    EXPECT_EQ(prices(), expected);
    EXPECT_FALSE(DatUri->TUDH->Filtered());
    EXPECT_TRUE(DatUri->TUDH->Filter().isEmpty());
    EXPECT_EQ(DatUri->TUDH->FieldByName(QStringLiteral("DID"))->AsFloat(), 900103);

    // A quote in the partner code touches that partner only.
    EXPECT_EQ(embed(QStringLiteral("Q'01"), QStringLiteral("H1"), 66), 1);
    expected[9001051] = 66;
    EXPECT_EQ(prices(), expected);

    // A period without the partner's slips changes nothing.
    EXPECT_EQ(embed(QStringLiteral("P999"), QStringLiteral("H1"), 1), 0);
    EXPECT_EQ(prices(), expected);
}

TEST_F(UnitPriceTools, SlipHeldElsewhereLeavesEverySlip)
{
    const std::map<double, double> before = prices();
    db::TSession other;
    other.SetSessionName(QStringLiteral("Other"));
    db::TTable held;
    held.SetDatabaseName(QStringLiteral("ZEV"));
    held.SetTableName(QStringLiteral("q72udhdt.DB"));
    held.SetSessionName(QStringLiteral("Other"));
    held.Open();
    ASSERT_TRUE(held.Locate(QStringLiteral("DID"), 900101));
    held.Edit();
    DatUri->TUDH->Locate(QStringLiteral("DID"), 900102);
    try {
        embed(QStringLiteral("P001"), QStringLiteral("H1"), 150);
        ADD_FAILURE() << "the embedding went on past a held slip";
    } catch (const ERecError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("伝票No.100101 を更新できません。"))) << e.what();
    }
    EXPECT_EQ(prices(), before); // the fixture slip, visited first, is back as it was
    EXPECT_FALSE(DatUri->TUDH->Filtered());
    EXPECT_EQ(DatUri->TUDH->FieldByName(QStringLiteral("DID"))->AsFloat(), 900102);
    held.Cancel();
}
