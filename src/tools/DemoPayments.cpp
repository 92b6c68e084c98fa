/*
 * Writes one payment slip per payee and month for the demo firm's credit purchases.
 * creditPurchasesByMonth adds up what was bought, payeeAccounts reads the payees' bank details,
 * and addDemoPayments joins the two by kind and code, in one transaction over the payment file. A
 * month is paid on the 10th of the month after it, and months whose payment day is still to come
 * are passed over.
 */
#include "tools/DemoPayments.h"

#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"

#include <QMap>

#include <tuple>

namespace zev::tools {

namespace {

// What one payee bought on credit in one month.
struct MonthOwed {
    QString name;
    double amount = 0;
};

// Outsourcers first (kind 2), then suppliers (0); by code and month.
using OwedKey = std::tuple<int, QString, QDate>;

QMap<OwedKey, MonthOwed> creditPurchasesByMonth(const QString &folder)
{
    db::TQuery q;
    q.SetDatabaseName(folder);
    q.SQL().Add(QStringLiteral("SELECT GCD, SCD, DP3, DTE, DGK, TNA FROM \"q72sdhdt.DB\""));
    q.SQL().Add(QStringLiteral("WHERE (DP1 = 2) AND (DP4 <> 0) AND (DP2 <> 2)"));
    QMap<OwedKey, MonthOwed> owed;
    for (q.Open(); !q.Eof(); q.Next()) {
        const bool outsourced = q.FieldByName(QStringLiteral("DP3"))->AsInteger() == 2;
        const QString code = q.FieldByName(outsourced ? QStringLiteral("GCD") : QStringLiteral("SCD"))->AsString();
        const QDate d = dateTimeToDate(q.FieldByName(QStringLiteral("DTE"))->AsDateTime());
        if (code.isEmpty() || !d.isValid())
            continue;
        // Slips are keyed by the first of their month, so those of 3 March and 28 March both add
        // to 1 March.
        MonthOwed &m = owed[{outsourced ? 2 : 0, code, QDate(d.year(), d.month(), 1)}];
        // The slip read last gives the name for the whole month.
        m.name = q.FieldByName(QStringLiteral("TNA"))->AsString();
        m.amount += q.FieldByName(QStringLiteral("DGK"))->AsFloat();
    }
    return owed;
}

// What a payment slip copies of its payee, as the payment page copies it: bank, branch,
// account kind and number, area and transfer fee; by kind (2 outsourcers, 0 suppliers) and code.
constexpr const char *kPayeeCopy[] = {"BA1", "BST", "BYS", "BKZ", "CBC", "CBN", "FTR"};

// Each list holds its values in the order of kPayeeCopy, and addDemoPayments writes them back by
// the same index.
QMap<std::pair<int, QString>, QVariantList> payeeAccounts(const QString &folder)
{
    QMap<std::pair<int, QString>, QVariantList> out;
    for (const auto &[kind, file, own] : {std::tuple{2, "q71gaidt.DB", "GCD"}, std::tuple{0, "q71sisdt.DB", "SCD"}}) {
        db::TQuery q;
        q.SetDatabaseName(folder);
        q.SQL().Add(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(file)));
        for (q.Open(); !q.Eof(); q.Next()) {
            QVariantList values;
            for (const char *f : kPayeeCopy)
                values << q.FieldByName(QLatin1String(f))->Value();
            out.insert({kind, q.FieldByName(QLatin1String(own))->AsString()}, values);
        }
    }
    return out;
}

} // namespace

int addDemoPayments(const QString &folder, const QDate &today)
{
    const QMap<OwedKey, MonthOwed> owed = creditPurchasesByMonth(folder);
    const auto accounts = payeeAccounts(folder);
    db::TTable slips;
    slips.SetDatabaseName(folder);
    slips.SetTableName(QStringLiteral("q72skndt.DB"));
    slips.Open();
    db::TTransaction tx({&slips});
    int written = 0;
    // The map runs in key order, kind 0 before kind 2, then code, then month, so slip numbers
    // follow that order and not the payment date.
    for (auto it = owed.cbegin(); it != owed.cend(); ++it) {
        const auto &[kind, code, month] = it.key();
        // March is held as 1 March; one month and nine days on gives 10 April.
        const QDate paid = month.addMonths(1).addDays(9);
        if (paid > today || it.value().amount <= 0)
            continue;
        // Counted only after the skip above, so NNO runs from 1 without gaps. BKC below cycles
        // through 1 to 5 from the same count.
        ++written;
        // Every third slip written goes by bill if it is large enough: slip 6 over 450000 does,
        // while slip 7 over 450000 and slip 6 over 200000 do not.
        const bool byBill = it.value().amount >= 300000 && written % 3 == 0;
        slips.Append();
        // Either GNK or TNK gets the whole amount and the other parts 0, so the parts add up to
        // NKK.
        const auto set = [&](const char *f, const QVariant &v) { slips.FieldByName(QLatin1String(f))->SetValue(v); };
        set("NNO", written);
        set("DTE", dateToDateTime(paid));
        set("STCD", code);
        set("SNA", it.value().name);
        set("DP3", kind);
        set("KCG", byBill ? QString() : QStringLiteral("3")); // 振込
        set("GNK", byBill ? 0.0 : it.value().amount);
        set("KCT", byBill ? QStringLiteral("5") : QString()); // 手形
        set("TNK", byBill ? it.value().amount : 0.0);
        set("SNK", 0.0);
        set("NNK", 0.0);
        set("NKK", it.value().amount);
        set("BKC", 1 + written % 5);
        // A payee not found in its partner file gives an empty list, and the loop below then
        // copies no bank details.
        const QVariantList account = accounts.value({kind, code});
        for (int i = 0; i < account.size(); ++i)
            set(kPayeeCopy[i], account[i]);
        slips.Post();
    }
    tx.Commit();
    return written;
}

} // namespace zev::tools
