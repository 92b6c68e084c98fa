// The demo firm's open items after its receipts settled them: each credit-sales line's
// columns (a line owes its amount with its tax), each receipt used at most once, oldest lines
// first, and each customer's balance, checked against the tables themselves.
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"
#include "tools/DemoOpenItems.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>

using namespace zev;

namespace {

struct Receipt {
    QString code;
    TDateTime date;
    double amount;
};

struct Line {
    QString code; // the billing code of the slip's customer
    double kin, nkg, zdk, znk, ff5;
    TDateTime ndt;
    double did, dgk; // the slip's id and amount with tax
};

TEST(DemoOpenItems, TheReceiptsSettleTheOldestLinesAndTheBalancesAreTheOpenRest)
{
    test::TempFolder dir;
    data::DataFolderOptions o;
    o.demo = true;
    o.today = QDate(2026, 12, 14);
    ASSERT_TRUE(data::buildDataFolder(dir.path(), o).demoWritten);
    const int settledReported = tools::settleDemoOpenItems(dir.path());

    db::TTable customers;
    customers.SetDatabaseName(dir.path());
    customers.SetTableName(QStringLiteral("q71tokdt.DB"));
    customers.Open();
    QHash<QString, QString> billingOf;
    for (customers.First(); !customers.Eof(); customers.Next())
        billingOf.insert(customers.FieldByName("TCD")->AsString(), customers.FieldByName("STCD")->AsString());

    QHash<double, Receipt> receipts;
    QMap<QString, double> received; // billing code → sum of its receipts
    {
        db::TTable r;
        r.SetDatabaseName(dir.path());
        r.SetTableName(QStringLiteral("q72nkndt.DB"));
        r.Open();
        for (r.First(); !r.Eof(); r.Next()) {
            const Receipt x{r.FieldByName("STCD")->AsString(), r.FieldByName("DTE")->AsDateTime(),
                            r.FieldByName("NKK")->AsFloat()};
            receipts.insert(r.FieldByName("NNO")->AsFloat(), x);
            received[x.code] += x.amount;
        }
    }
    ASSERT_FALSE(receipts.isEmpty());

    // The credit lines per billing code, oldest first; cash lines stay untouched.
    QMap<QString, QList<Line>> lines;
    db::TQuery q;
    q.SetDatabaseName(dir.path());
    q.SQL().SetText(QStringLiteral("SELECT D1.TCD, D1.DP4, D2.KIN, D2.NKG, D2.ZDK, D2.ZNK, D2.FF5, D2.NDT, D1.DID, D1.DGK "
                                   "FROM \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2 WHERE (D1.DID = D2.DID) "
                                   "ORDER BY D1.DTE, D2.MID"));
    q.Open();
    int settled = 0;
    for (; !q.Eof(); q.Next()) {
        const Line l{billingOf.value(q.FieldByName("TCD")->AsString()), q.FieldByName("KIN")->AsFloat(),
                     q.FieldByName("NKG")->AsFloat(), q.FieldByName("ZDK")->AsFloat(),
                     q.FieldByName("ZNK")->AsFloat(), q.FieldByName("FF5")->AsFloat(),
                     q.FieldByName("NDT")->AsDateTime(), q.FieldByName("DID")->AsFloat(),
                     q.FieldByName("DGK")->AsFloat()};
        if (q.FieldByName("DP4")->AsInteger() == 0) {
            EXPECT_EQ(l.nkg, 0);
            continue;
        }
        lines[l.code] << l;
        if (l.zdk == 0)
            ++settled;
    }
    EXPECT_EQ(settled, settledReported);

    // A line owes its amount with its tax: a slip's lines owe its amount with tax, DGK.
    QMap<double, double> owedOfSlip, dgkOfSlip;
    for (const QList<Line> &ls : std::as_const(lines))
        for (const Line &l : ls) {
            EXPECT_GE(l.nkg + l.zdk, l.kin);
            owedOfSlip[l.did] += l.nkg + l.zdk;
            dgkOfSlip[l.did] = l.dgk;
        }
    EXPECT_EQ(owedOfSlip, dgkOfSlip);

    int open = 0;
    QMap<QString, double> balance;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        double used = 0;
        bool openSeen = false;
        for (const Line &l : it.value()) {
            EXPECT_GE(l.nkg, 0);
            // Oldest first: after the first line left open, nothing later received anything.
            if (openSeen) {
                EXPECT_EQ(l.nkg, 0);
            }
            openSeen = openSeen || l.zdk > 0;
            if (l.nkg > 0) {
                // The last receipt that reached the line: of its billing code, its date, at most the sum.
                ASSERT_TRUE(receipts.contains(l.ff5)) << l.ff5;
                EXPECT_EQ(receipts[l.ff5].code, it.key());
                EXPECT_EQ(l.ndt, receipts[l.ff5].date);
                EXPECT_GT(l.znk, 0);
                EXPECT_LE(l.znk, l.nkg);
            }
            used += l.nkg;
            balance[it.key()] += l.zdk;
            open += l.zdk > 0 ? 1 : 0;
        }
        // No receipt is used twice; a code with open lines has used all its receipts.
        EXPECT_LE(used, received.value(it.key()));
        if (openSeen) {
            EXPECT_EQ(used, received.value(it.key()));
        }
    }
    EXPECT_GT(settled, 0);
    EXPECT_GT(open, 0);

    for (customers.First(); !customers.Eof(); customers.Next()) {
        const QString code = customers.FieldByName("STCD")->AsString();
        if (!lines.contains(code))
            continue;
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(customers.FieldByName("KSZ")->AsFloat(), balance.value(code));
        EXPECT_EQ(customers.FieldByName("TKSZ")->AsFloat(), balance.value(code));
    }
}

} // namespace
