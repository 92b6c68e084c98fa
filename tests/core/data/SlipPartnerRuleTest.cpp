// Slip headers and lines posted straight through the data modules' components, with no window
// in between: a slip with lines or amounts is stored only while it names a partner of its
// kind, so no later window or path can store money to nobody.
#include "core/data/DataFolderBuilder.h"
#include "core/data/DataModuleSupport.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatMit.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zev;

namespace {

struct SlipTables {
    const char *name;
    int dp1;
    db::TTable *header, *lines;
};

class SlipPartnerRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::DataFolderOptions o;
        o.demo = true;
        data::buildDataFolder(folder.path(), o);
        db::TSession::AddAlias("ZEV", folder.path());
        for (QObject *m : std::initializer_list<QObject *>{&uri, &jty, &sir, &ssn, &mit})
            data::openComponentTables(m, db::TSession::Default()->SessionName());
    }
    void TearDown() override
    {
        data::setIndustryVariantTest(nullptr);
        for (QObject *m : std::initializer_list<QObject *>{&uri, &jty, &sir, &ssn, &mit})
            data::closeComponentTables(m);
    }
    using Values = std::vector<std::pair<const char *, QVariant>>;
    // A header of the kind appended with these values; its id is the next free one.
    static double appendHeader(const SlipTables &s, const Values &values)
    {
        s.header->Last();
        const double did = s.header->FieldByName("DID")->AsFloat() + 1;
        s.header->Append();
        s.header->FieldByName("DID")->SetAsFloat(did);
        s.header->FieldByName("DNO")->SetAsFloat(did);
        s.header->FieldByName("DP1")->SetAsInteger(s.dp1);
        for (const auto &[f, v] : values)
            s.header->FieldByName(QString::fromLatin1(f))->SetValue(v);
        return did;
    }
    // A line of three A00001 at 1000, appended under the header shown.
    void appendLine(const SlipTables &s)
    {
        s.lines->Append();
        s.lines->FieldByName("MID")->SetAsFloat(++lastLine);
        s.lines->FieldByName("HCD")->SetAsString(QStringLiteral("A00001"));
        s.lines->FieldByName("QTY")->SetAsFloat(3);
        s.lines->FieldByName("UTK")->SetAsFloat(1000);
        s.lines->FieldByName("KIN")->SetAsFloat(3000);
    }
    // The message of the post's refusal; empty when the post stored the record.
    static QString refusalOf(db::TTable *t)
    {
        try {
            t->Post();
            return QString();
        } catch (const db::EPostRefused &e) {
            t->Cancel();
            return e.Message();
        }
    }
    // How many records of the slip the table file holds, read as a fresh session would.
    int stored(const QString &file, double did)
    {
        db::TTable t;
        t.SetDatabaseName(folder.path());
        t.SetTableName(file);
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            n += t.FieldByName("DID")->AsFloat() == did ? 1 : 0;
        return n;
    }
    std::vector<SlipTables> kinds()
    {
        return {{"orders", 0, jty.TJDH, jty.TJDM},     {"sales", 1, uri.TUDH, uri.TUDM},
                {"production", 3, ssn.TSSH, ssn.TSSM}, {"estimates", 0, mit.TMDH, mit.TMDM},
                {"supplier purchases", 2, sir.TSDH, sir.TSDM}};
    }

    test::TempFolder folder;
    TDatUri uri;
    TDatJty jty;
    TDatSir sir;
    TDatSsn ssn;
    TDatMit mit;
    double lastLine = 900000;
};

} // namespace

// A header with amounts, or a line under a header, names a partner of the slip's kind: a code of
// nobody, an empty code, or a partner of the other kind (an outsourcer on a supplier's purchase,
// a supplier on an outsourcer's) is refused with the field to mend, and nothing is stored.
TEST_F(SlipPartnerRuleTest, ASlipWithMoneyOrLinesIsStoredOnlyWithAPartnerOfItsKind)
{
    const struct {
        const char *name;
        int kind; // index into kinds()
        Values header;
        QString refusal, field; // empty: stored
    } cases[] = {
        {"sales to nobody", 1, {{"TCD", "T9999"}}, "得意先ｺｰﾄﾞ 'T9999' が、ありません！", "TCD"},
        {"sales to no one named", 1, {}, "得意先を選んで下さい！", "TCD"},
        {"sales to a customer", 1, {{"TCD", "T0001"}}, "", ""},
        {"an order to nobody", 0, {{"TCD", "T9999"}}, "得意先ｺｰﾄﾞ 'T9999' が、ありません！", "TCD"},
        {"an order to a customer", 0, {{"TCD", "T0002"}}, "", ""},
        {"production for nobody", 2, {{"TCD", "X1"}}, "得意先ｺｰﾄﾞ 'X1' が、ありません！", "TCD"},
        {"production for a customer", 2, {{"TCD", "T0003"}}, "", ""},
        {"an estimate to nobody", 3, {{"TCD", "T9999"}}, "得意先ｺｰﾄﾞ 'T9999' が、ありません！", "TCD"},
        {"an estimate to a customer", 3, {{"TCD", "T0004"}}, "", ""},
        {"goods bought from nobody", 4, {{"DP2", 1}, {"DP3", 0}, {"SCD", "S9999"}}, "仕入先ｺｰﾄﾞ 'S9999' が、ありません！",
         "SCD"},
        {"goods bought from an outsourcer's code", 4, {{"DP2", 1}, {"DP3", 0}, {"SCD", "G0001"}, {"GCD", "G0001"}},
         "仕入先ｺｰﾄﾞ 'G0001' が、ありません！", "SCD"},
        {"materials bought from a supplier", 4, {{"DP2", 1}, {"DP3", 1}, {"SCD", "S0002"}}, "", ""},
        {"outsourcing to a supplier", 4, {{"DP2", 1}, {"DP3", 2}, {"GCD", "S0001"}, {"SCD", "S0001"}},
         "外注先ｺｰﾄﾞ 'S0001' が、ありません！", "GCD"},
        {"outsourcing not yet received, to no one", 4, {{"DP2", 0}, {"DP3", 2}}, "外注先を選んで下さい！", "GCD"},
        {"outsourcing to an outsourcer", 4, {{"DP2", 1}, {"DP3", 2}, {"GCD", "G0002"}}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SlipTables s = kinds()[size_t(c.kind)];
        const QString headerFile = s.header->TableName(), lineFile = s.lines->TableName();

        // The header with its amounts in one post.
        Values withMoney = c.header;
        withMoney.insert(withMoney.end(), {{"DUK", 3000}, {"DSZ", 300}, {"DGK", 3300}});
        double did = appendHeader(s, withMoney);
        try {
            s.header->Post();
            EXPECT_TRUE(c.refusal.isEmpty());
        } catch (const db::EPostRefused &e) {
            EXPECT_EQ(e.Message(), c.refusal);
            EXPECT_EQ(e.FieldName(), c.field);
            s.header->Cancel();
        }
        EXPECT_EQ(stored(headerFile, did), c.refusal.isEmpty() ? 1 : 0);

        // The header without money is stored; its first line is not, nor money after it.
        did = appendHeader(s, c.header);
        ASSERT_EQ(refusalOf(s.header), QString());
        appendLine(s);
        EXPECT_EQ(refusalOf(s.lines), c.refusal);
        EXPECT_EQ(stored(lineFile, did), c.refusal.isEmpty() ? 1 : 0);
        s.header->Edit();
        s.header->FieldByName("DUK")->SetAsFloat(3000);
        EXPECT_EQ(refusalOf(s.header), c.refusal);
    }
}

// A slip with lines keeps a partner: its code changed to nobody is refused, though its amounts
// are zero; a line deleted and the header of a slip without lines go as before.
TEST_F(SlipPartnerRuleTest, ASlipWithLinesKeepsAPartnerAndItsLinesStillGo)
{
    for (const SlipTables &s : kinds()) {
        SCOPED_TRACE(s.name);
        const char *code = s.dp1 == 2 ? "SCD" : "TCD";
        const char *partner = s.dp1 == 2 ? "S0001" : "T0001";
        const double did = appendHeader(s, {{code, partner}, {"DP2", 1}});
        ASSERT_EQ(refusalOf(s.header), QString());
        appendLine(s);
        ASSERT_EQ(refusalOf(s.lines), QString());
        s.header->Edit();
        s.header->FieldByName(QString::fromLatin1(code))->SetAsString(QStringLiteral("NOBODY"));
        EXPECT_NE(refusalOf(s.header), QString());
        s.lines->Delete();
        EXPECT_EQ(stored(s.lines->TableName(), did), 0);
        s.header->Edit();
        s.header->FieldByName(QString::fromLatin1(code))->SetAsString(QStringLiteral("NOBODY"));
        EXPECT_EQ(refusalOf(s.header), QString());
        s.header->Delete();
        EXPECT_EQ(stored(s.header->TableName(), did), 0);
    }
}

// In the construction variant a sales slip's delivery place is its site: money on a site of
// nobody is refused, an empty site or a site that exists is stored; outside the variant the
// delivery place is no site.
TEST_F(SlipPartnerRuleTest, InTheConstructionVariantASalesSlipNamesAnExistingSite)
{
    const SlipTables sales = kinds()[1];
    for (const bool construction : {true, false}) {
        data::setIndustryVariantTest([construction](int k) { return construction && k == 4; });
        for (const char *site : {"N9999", "", "N0003"}) {
            SCOPED_TRACE(std::string(construction ? "construction, " : "standard, ") + site);
            const bool refused = construction && QByteArray(site) == "N9999";
            appendHeader(sales, {{"TCD", "T0001"}, {"NCD", site}, {"DUK", 500}});
            try {
                sales.header->Post();
                EXPECT_FALSE(refused);
            } catch (const db::EPostRefused &e) {
                EXPECT_TRUE(refused);
                EXPECT_EQ(e.Message(), QStringLiteral("工事ｺｰﾄﾞ 'N9999' が、ありません！"));
                EXPECT_EQ(e.FieldName(), QStringLiteral("NCD"));
                sales.header->Cancel();
            }
        }
    }
}
