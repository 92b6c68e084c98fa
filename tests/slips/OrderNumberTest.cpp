// Renumbering an order: the sales slips that carry its number follow, a number another order
// holds is refused, and a sales slip held elsewhere refuses the whole change.
#include "SlipLinesFixture.h"

#include "platform/db/USession.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;

namespace {

// Order 9001 (J0005) is the one renumbered. The other orders hold the numbers it must not take,
// and the sales slips show which records follow it.
class OrderNumber : public SlipLinesHarness {
protected:
    void prepare()
    {
        const QVariant day = dateToDateTime(QDate(2026, 12, 1));
        // J0001 sorts before J0005 and J0200 after it, so a duplicate can be tried on either side.
        addRecords("q72jdhdt.DB", {{{"DID", 8001}, {"DNO", 8001}, {"JNO", "J0001"}, {"DP1", 0}, {"DTE", day}},
                                   {{"DID", 9001}, {"DNO", 9001}, {"JNO", "J0005"}, {"DP1", 0}, {"DTE", day}},
                                   {{"DID", 9501}, {"DNO", 9501}, {"JNO", "J0200"}, {"DP1", 0}, {"DTE", day}}});
        // Slips 7001 and 7002 carry the order's number and must change together; 7003 carries
        // J0006 and must stay.
        addRecords("q72udhdt.DB", {{{"DID", 7001}, {"DNO", 7001}, {"JNO", "J0005"}, {"DP1", 1}, {"DTE", day}},
                                   {{"DID", 7002}, {"DNO", 7002}, {"JNO", "J0005"}, {"DP1", 1}, {"DTE", day}},
                                   {{"DID", 7003}, {"DNO", 7003}, {"JNO", "J0006"}, {"DP1", 1}, {"DTE", day}},
                                   // The last slip without lines, which slip entry takes as its new one.
                                   {{"DID", 7009}, {"DNO", 7009}, {"DP1", 1}, {"DTE", day}}});
    }
    // The order number typed over J0005 and the box left.
    static void rename(TInpFrm &f, const QString &to)
    {
        ASSERT_TRUE(HTable->Locate(QStringLiteral("DID"), 9001));
        // The enter and exit handlers are called directly, in the order in which moving the focus
        // would fire them, with the new number put into the field in between.
        f.DBEdit2Enter(f.DBEdit2);
        HTable->Edit();
        HTable->FieldByName("JNO")->SetAsString(to);
        f.DBEdit2Exit(f.DBEdit2);
    }
    QString number(const char *file, double did)
    {
        // Reads the stored file through a table of its own, so an edit the form has not posted
        // does not show. A missing record gives "(none)", which differs from a record with an
        // empty number.
        DataFile t(data.path(), QString::fromLatin1(file));
        for (t.t.First(); !t.t.Eof(); t.t.Next())
            if (t.t.FieldByName("DID")->AsFloat() == did)
                return t.t.FieldByName("JNO")->AsString();
        return QStringLiteral("(none)");
    }
    // The order is 7001, 7002, 7003, and the expected lists rely on it.
    QStringList salesNumbers() { return {number("q72udhdt.DB", 7001), number("q72udhdt.DB", 7002), number("q72udhdt.DB", 7003)}; }
    QString orderNumber() { return number("q72jdhdt.DB", 9001); }
};

} // namespace

TEST_F(OrderNumber, SalesSlipsFollowTheNewNumber)
{
    prepare();
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        rename(f, QStringLiteral("J0099"));
        // Read before closing: closing removes slips left without lines.
        EXPECT_EQ(orderNumber(), QStringLiteral("J0099"));
        EXPECT_EQ(salesNumbers(), (QStringList{"J0099", "J0099", "J0006"}));
    });
    // A successful renumbering is silent.
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('\n').toStdString();
}

TEST_F(OrderNumber, ANumberAnotherOrderHoldsIsRefusedWhereverItSorts)
{
    // One taken number sorts before J0005 and one after, so a search that looks in one direction
    // from the current record would miss one of them.
    for (const char *taken : {"J0001", "J0200"}) {
        SCOPED_TRACE(taken);
        prepare();
        runSlipEntry([&](TInpFrm &f) {
            enterTab(f, f.InpJty);
            rename(f, QString::fromLatin1(taken));
            EXPECT_EQ(ui.lastText(), QStringLiteral("同じ受注Noは、使用出来ません!"));
            // Looking for the duplicate must not leave the form on the other order.
            EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), 9001);
            EXPECT_EQ(orderNumber(), QStringLiteral("J0005"));
            EXPECT_EQ(salesNumbers(), (QStringList{"J0005", "J0005", "J0006"}));
        });
        // The next round starts from clean files.
        objects->closeTables();
        for (const char *file : {"q72jdhdt.DB", "q72udhdt.DB"}) {
            // Deleting puts the table on the following record, so the loop steps on just when it
            // keeps one; stepping after a deletion too would skip records. 7001 is the lowest id
            // prepare() adds.
            DataFile t(data.path(), QString::fromLatin1(file));
            for (t.t.First(); !t.t.Eof();)
                if (t.t.FieldByName("DID")->AsFloat() >= 7001)
                    t.t.Delete();
                else
                    t.t.Next();
        }
        objects->openTables();
        ui.clear();
    }
}

TEST_F(OrderNumber, ASalesSlipHeldElsewhereRefusesTheWholeChange)
{
    prepare();
    // The lock has to belong to another session to count as held by someone else. The table is
    // declared after its session and so is destroyed before it.
    db::TSession other;
    other.SetSessionName(QStringLiteral("Other"));
    db::TTable held;
    held.SetSessionName(QStringLiteral("Other"));
    held.SetDatabaseName(data.path());
    held.SetTableName(QStringLiteral("q72udhdt.DB"));
    held.Open();
    ASSERT_TRUE(held.Locate(QStringLiteral("DID"), 7002));
    // Edit holds the record until the Cancel at the end, so it stays held while slip entry is
    // open.
    held.Edit();
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        // The refusal may arrive as an exception or not; the test accepts either and judges by the
        // data.
        try {
            rename(f, QStringLiteral("J0099"));
        } catch (const std::exception &) {
            // The engine's refusal reaches the user as the handler's error.
        }
        EXPECT_EQ(HTable->FieldByName("JNO")->AsString(), QStringLiteral("J0005"));
        EXPECT_EQ(orderNumber(), QStringLiteral("J0005"));
        // 7001 is free and comes before the held 7002. Its old number shows that no half-finished
        // change is left behind.
        EXPECT_EQ(salesNumbers(), (QStringList{"J0005", "J0005", "J0006"}));
    });
    held.Cancel();
}
