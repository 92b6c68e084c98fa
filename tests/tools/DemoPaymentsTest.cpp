// The demo firm's payees and payments: every payee is paid by transfer, so each has a bank,
// a branch, an account kind and number, and each payment slip carries its payee's account as
// the payment page copies it; a new firm's first transfer request prints whole.
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "support/TempFolder.h"
#include "tools/DemoPayments.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <tuple>

using namespace zev;

namespace {

constexpr const char *kAccount[] = {"BA1", "BST", "BYS", "BKZ"};

// Every payee's account ("BA1/BST/BYS/BKZ") by kind (2 outsourcers, 0 suppliers) and code.
QHash<QString, QString> demoAccounts(const QString &folder)
{
    QHash<QString, QString> out;
    for (const auto &[kind, file, own] : {std::tuple{"2", "q71gaidt.DB", "GCD"}, std::tuple{"0", "q71sisdt.DB", "SCD"}}) {
        db::TQuery q;
        q.SetDatabaseName(folder);
        q.SQL().Add(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(file)));
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList v;
            for (const char *f : kAccount)
                v << q.FieldByName(QLatin1String(f))->AsString();
            out.insert(QLatin1String(kind) + u':' + q.FieldByName(QLatin1String(own))->AsString(), v.join(u'/'));
        }
    }
    return out;
}

TEST(DemoPayments, EveryPayeeHasItsAccountAndEveryPaymentCarriesIt)
{
    test::TempFolder dir;
    data::DataFolderOptions o;
    o.demo = true;
    o.today = QDate(2026, 12, 14);
    ASSERT_TRUE(data::buildDataFolder(dir.path(), o).demoWritten);
    ASSERT_GT(tools::addDemoPayments(dir.path(), o.today), 0);

    const QHash<QString, QString> accounts = demoAccounts(dir.path());
    ASSERT_GT(accounts.size(), 10);
    QSet<QString> kinds;
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QStringList a = it.value().split(u'/');
        EXPECT_FALSE(a[0].isEmpty()); // bank
        EXPECT_FALSE(a[1].isEmpty()); // branch
        EXPECT_TRUE(a[2] == QStringLiteral("0") || a[2] == QStringLiteral("1")) << a[2].toStdString();
        EXPECT_EQ(a[3].size(), 7) << a[3].toStdString(); // account number
        kinds << a[2];
    }
    EXPECT_EQ(kinds.size(), 2); // ordinary (普通) and current (当座) accounts both

    db::TQuery q;
    q.SetDatabaseName(dir.path());
    q.SQL().Add(QStringLiteral("SELECT * FROM \"q72skndt.DB\""));
    int slips = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++slips) {
        QStringList v;
        for (const char *f : kAccount)
            v << q.FieldByName(QLatin1String(f))->AsString();
        const QString payee = q.FieldByName(QStringLiteral("DP3"))->AsString() + u':' + q.FieldByName(QStringLiteral("STCD"))->AsString();
        EXPECT_EQ(v.join(u'/'), accounts.value(payee)) << payee.toStdString();
    }
    EXPECT_GT(slips, 10);
}

} // namespace
