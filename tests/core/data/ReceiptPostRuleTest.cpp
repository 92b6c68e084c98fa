// Receipts posted through the billing data module's tables, with no window: money is stored
// only under whom it came from, a billing customer (a site on the site receipts).
#include "core/data/DataFolderBuilder.h"
#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatSei.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace zev;

namespace {

// The fixture seeds one billing customer, T0002, one customer billed to it, T0003, and one site,
// N0001. The tests then post through the tables of module, opened on that same folder. folder is
// declared before owner, so it is destroyed after it.
class ReceiptPostRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to be built before the alias is used, because add() opens its tables
        // through "ZEV".
        data::buildDataFolder(folder.path());
        db::TSession::AddAlias(QStringLiteral("ZEV"), folder.path());
        add(QStringLiteral("q71tokdt.DB"), {"TCD", "T0002", "STCD", "T0002", "NAM", "東商事"});
        // T0003 exists as a customer but its STCD points to T0002, so it tells a code that is
        // merely known from one that may be billed.
        add(QStringLiteral("q71tokdt.DB"), {"TCD", "T0003", "STCD", "T0002", "NAM", "東商事 支店"});
        add(QStringLiteral("q71nhndt.DB"), {"NCD", "N0001", "STCD", "N0001", "NAM", "駅前ビル新築工事"});
        // Stored before the rule, under a code of nobody.
        add(QStringLiteral("q72nkndt.DB"), {"NNO", 1, "STCD", "Q999", "GNK", 100, "NKK", 100});
        // These two go in through a plain table of add(), before the module exists, which is how a
        // receipt under Q999 can be stored at all.
        add(QStringLiteral("Knkndt.DB"), {"NNO", 1, "STCD", "Q999", "GNK", 100, "NKK", 100});
        module = new TDatSei(&owner);
        data::openComponentTables(module, db::TSession::Default()->SessionName());
    }
    void TearDown() override
    {
        data::closeComponentTables(module);
        data::NamedObjects::clear();
    }
    // Stores one record from a flat list of field name and value in turn. A last name without a
    // value is skipped.
    static void add(const QString &file, const QVariantList &pairs)
    {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetTableName(file);
        t.Open();
        t.Append();
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            t.FieldByName(pairs[i].toString())->SetValue(pairs[i + 1]);
        t.Post();
    }
    // Posts a new receipt; what refused it, or "" when it was stored.
    static QString postNew(db::TTable *receipts, const QString &code, double cash)
    {
        receipts->Append();
        // The count grows with each stored receipt, so new numbers differ from one another, and
        // the added 10 keeps them clear of the seeded NNO 1.
        receipts->FieldByName(QStringLiteral("NNO"))->SetAsFloat(receipts->RecordCount() + 10);
        // With an empty code STCD is left untouched, as on a receipt whose code was not entered
        // yet.
        if (!code.isEmpty())
            receipts->FieldByName(QStringLiteral("STCD"))->SetAsString(code);
        receipts->FieldByName(QStringLiteral("GNK"))->SetAsFloat(cash);
        receipts->FieldByName(QStringLiteral("NKK"))->SetAsFloat(cash);
        try {
            receipts->Post();
        } catch (const db::EDatabaseError &e) {
            // A refused post leaves the record pending. Cancel drops it, so the table is ready for
            // the next case and the record count is back where it was.
            receipts->Cancel();
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    test::TempFolder folder;
    QObject owner;
    TDatSei *module = nullptr;
};

TEST_F(ReceiptPostRuleTest, AReceiptNamesABillingCustomerOrOnTheSiteReceiptsASite)
{
    const struct {
        bool site;
        const char *code;
        double cash;
        const char *refusal; // "" stored
    } cases[] = {
        {true, "X9999", 4321, "ｺｰﾄﾞ X9999 の工事は、ありません！"},
        {true, "T0002", 4321, "ｺｰﾄﾞ T0002 の工事は、ありません！"},
        {true, "", 4321, "入金先を入れて下さい！"},
        {true, "N0001", 4321, ""},
        {true, "", 0, ""}, // a new receipt before its code
        {false, "X9999", 4321, "ｺｰﾄﾞ X9999 の得意先は、ありません！"},
        {false, "N0001", 4321, "ｺｰﾄﾞ N0001 の得意先は、ありません！"},
        {false, "T0003", 4321, "ｺｰﾄﾞ T0003 の請求先は T0002 です。\r入金は請求先ｺｰﾄﾞ T0002 で入力して下さい！"},
        {false, "", 4321, "入金先を入れて下さい！"},
        {false, "T0002", 4321, ""},
    };
    // The same code can pass on one table and fail on the other: N0001 is stored as a site but
    // refused as a customer, and T0002 the other way round.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.site ? "site " : "") + c.code + " " + std::to_string(c.cash));
        db::TTable *receipts = c.site ? module->TKNKN : module->TNKN;
        const int before = receipts->RecordCount();
        EXPECT_EQ(postNew(receipts, QString::fromUtf8(c.code), c.cash), QString::fromUtf8(c.refusal));
        // The first character of an empty refusal is the terminating zero, so a stored receipt
        // must add one record and a refused one none.
        EXPECT_EQ(receipts->RecordCount(), before + (*c.refusal ? 0 : 1));
    }
}

// A stored receipt changed to a code of nobody keeps its code; one stored under nobody before
// the rule still takes a remark, but no amount.
TEST_F(ReceiptPostRuleTest, AStoredReceiptKeepsItsCodeAndAReceiptOfNobodyTakesNoMoney)
{
    for (db::TTable *receipts : {module->TNKN, module->TKNKN}) {
        const bool site = receipts == module->TKNKN;
        SCOPED_TRACE(site ? "site" : "customer");
        ASSERT_EQ(postNew(receipts, site ? QStringLiteral("N0001") : QStringLiteral("T0002"), 500), QString());
        // The edit relies on the table still standing on the receipt just posted.
        receipts->Edit();
        receipts->FieldByName(QStringLiteral("STCD"))->SetAsString(QStringLiteral("X9999"));
        EXPECT_THROW(receipts->Post(), db::EDatabaseError);
        receipts->Cancel();

        // Moves from the receipt posted above to the one seeded under Q999.
        ASSERT_TRUE(receipts->Locate(QStringLiteral("STCD"), QStringLiteral("Q999")));
        receipts->Edit();
        receipts->FieldByName(QStringLiteral("BK2"))->SetAsString(QStringLiteral("備考"));
        EXPECT_NO_THROW(receipts->Post());
        receipts->Edit();
        // GNK goes from 100 to 200 while the code stays Q999, so the changed amount alone brings
        // the refusal.
        receipts->FieldByName(QStringLiteral("GNK"))->SetAsFloat(200);
        EXPECT_THROW(receipts->Post(), db::EDatabaseError);
        receipts->Cancel();
    }
}

} // namespace
