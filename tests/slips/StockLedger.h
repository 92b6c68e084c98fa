#pragma once
// The stock every product and material should hold, from the slips in the tables: its stock
// at a snapshot, plus what the slips stored since then brought in (purchases, production) and
// minus what they took out (sales, materials used); a return the other way round, a discount
// nothing. Slip entry's stock settings say which slips book stock. The code's bookings are
// checked against it, never against their own arithmetic.
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>

namespace zev::test {

class StockLedger {
public:
    StockLedger(const QString &dataFolder, const QString &settingsFile) : data_(dataFolder), settings_(settingsFile) {}

    // The stock held and the slips' movement now.
    void snapshot()
    {
        stock_ = stockNow();
        moved_ = movedBySlips();
    }
    // Every product and material whose stock differs from its snapshot and the slips since,
    // as "code: stock S, the slips say E".
    QStringList disagreements() const
    {
        const QMap<QString, double> now = stockNow(), moved = movedBySlips();
        QStringList out;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const double expected = stock_.value(it.key()) + moved.value(it.key()) - moved_.value(it.key());
            if (std::abs(it.value() - expected) > 1e-9)
                out << QStringLiteral("%1: stock %2, the slips say %3").arg(it.key()).arg(it.value()).arg(expected);
        }
        return out;
    }

private:
    // Product codes plain, material codes after "材料 ".
    QMap<QString, double> stockNow() const
    {
        QMap<QString, double> out;
        for (const auto &[file, prefix] : {std::pair{"q71shndt.DB", ""}, std::pair{"q71zirdt.DB", "材料 "}}) {
            db::TTable t;
            t.SetDatabaseName(data_);
            t.SetTableName(QString::fromLatin1(file));
            t.Open();
            for (t.First(); !t.Eof(); t.Next())
                out.insert(QString::fromUtf8(prefix) + t.FieldByName("HCD")->AsString(), t.FieldByName("ZKQ")->AsFloat());
        }
        return out;
    }
    // Each line as its slip's kind codes and its quantity.
    template <class Each>
    void lines(const char *header, const char *lineFile, Each each) const
    {
        db::TQuery q;
        q.SetDatabaseName(data_);
        q.SQL().Add(QStringLiteral("SELECT M.HCD, H.DP2, H.DP3, H.DP4, M.QTY FROM \"%1\" M, \"%2\" H WHERE M.DID = H.DID")
                        .arg(QLatin1String(lineFile), QLatin1String(header)));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            each(q.Fields(0)->AsString(), q.Fields(1)->AsInteger(), q.Fields(2)->AsInteger(), q.Fields(3)->AsInteger(),
                 q.Fields(4)->AsFloat());
    }
    QMap<QString, double> movedBySlips() const
    {
        const ini::IniFile ini(settings_);
        const QString stock = QStringLiteral("在庫計算");
        const bool returnsNegative = ini.ReadInteger(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("返品値引ﾏｲﾅｽ計算"), 0) == 1;
        // The quantity a line moves the way of its slip's kind: a return's the other way.
        const auto way = [returnsNegative](int dp4, double qty) { return dp4 == 2 && returnsNegative ? -std::abs(qty) : qty; };
        QMap<QString, double> moved;
        const QString material = QStringLiteral("材料 ");
        if (ini.ReadInteger(stock, QStringLiteral("売上"), 1) == 1)
            lines("q72udhdt.DB", "q72udmdt.DB", [&](const QString &code, int dp2, int dp3, int dp4, double qty) {
                if (dp4 != 3 && !(dp2 == 2 && dp3 == 0)) // a discount, a shipment of goods held: no stock moves
                    moved[code] -= way(dp4, qty);
            });
        if (ini.ReadInteger(stock, QStringLiteral("仕入"), 1) == 1)
            lines("q72sdhdt.DB", "q72sdmdt.DB", [&](const QString &code, int dp2, int dp3, int dp4, double qty) {
                if (dp4 == 3 || (dp2 == 2 && (dp3 == 0 || dp3 == 2))) // a discount, a receipt of goods not yet received
                    return;
                moved[dp2 == 1 && dp3 == 1 ? material + code : code] += way(dp4, qty);
            });
        if (ini.ReadInteger(stock, QStringLiteral("生産"), 0) == 1 && ini.ReadInteger(stock, QStringLiteral("生産特殊"), 0) != 1) {
            const QMap<QString, QList<std::pair<QString, double>>> bills = billsOfMaterials();
            lines("q72sshdt.DB", "q72ssmdt.DB", [&](const QString &code, int dp2, int dp3, int, double qty) {
                if (dp2 == 2 && dp3 == 1) {
                    moved[material + code] -= qty; // materials used
                    return;
                }
                moved[code] += qty;
                if (dp2 == 1 && dp3 == 0)
                    for (const auto &[used, per] : bills.value(code))
                        moved[material + used] -= per * qty;
            });
        }
        return moved;
    }
    QMap<QString, QList<std::pair<QString, double>>> billsOfMaterials() const
    {
        QMap<QString, QList<std::pair<QString, double>>> out;
        db::TTable t;
        t.SetDatabaseName(data_);
        t.SetTableName(QStringLiteral("q71shndt.DB"));
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            for (int n = 1; n <= 10; ++n) {
                const QString used = t.FieldByName(QStringLiteral("HC%1").arg(n))->AsString();
                if (!used.isEmpty())
                    out[t.FieldByName("HCD")->AsString()] << std::pair{used, t.FieldByName(QStringLiteral("HQ%1").arg(n))->AsFloat()};
            }
        return out;
    }

    QString data_, settings_;
    QMap<QString, double> stock_, moved_;
};

} // namespace zev::test
