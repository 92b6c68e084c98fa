/*
 * Settles the demo receipts against the credit-sales lines and stores the outcome. It maps each
 * customer to its billing code, queues the receipts per billing code, and works out what each slip
 * line owes including its share of the tax. It then walks the lines from the oldest, drawing down
 * the queue of the line's billing code, and writes the received and open amounts to each line. The
 * open amounts are summed per billing code on the way and written to the customers at the end, in
 * the same transaction.
 */
#include "DemoOpenItems.h"
#include "tools/DemoTables.h"

#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QHash>
#include <cmath>
#include <deque>
#include <vector>
#include <map>

namespace zev::tools {

namespace {

struct Receipt {
    double number;
    TDateTime date;
    // Shrinks as lines draw on it; the receipt leaves its queue once this reaches 0 or less.
    double left;
};

} // namespace

int settleDemoOpenItems(const QString &folder)
{
    auto customers = openDemoTable(folder, QStringLiteral("q71tokdt.DB"));
    QHash<QString, QString> billingCode; // customer code → billing code
    for (customers->First(); !customers->Eof(); customers->Next())
        billingCode.insert(customers->FieldByName(QStringLiteral("TCD"))->AsString(),
                           customers->FieldByName(QStringLiteral("STCD"))->AsString());

    // Each billing code's receipts in date order, each with what it has left to settle.
    std::map<QString, std::deque<Receipt>> receipts;
    {
        db::TQuery q;
        q.SetDatabaseName(folder);
        q.SQL().SetText(QStringLiteral("SELECT STCD, NNO, DTE, NKK FROM \"q72nkndt.DB\" ORDER BY DTE, NNO"));
        q.Open();
        for (; !q.Eof(); q.Next())
            receipts[q.FieldByName(QStringLiteral("STCD"))->AsString()].push_back(
                {q.FieldByName(QStringLiteral("NNO"))->AsFloat(), q.FieldByName(QStringLiteral("DTE"))->AsDateTime(),
                 q.FieldByName(QStringLiteral("NKK"))->AsFloat()});
    }

    // What each credit line owes: its amount with its tax. A line taxed on its own carries
    // its tax (SHZ); the tax of a slip taxed as a whole is shared over its lines by amount,
    // the last line taking what the shares leave, so a slip's lines owe its DGK.
    QHash<double, double> owedOf; // MID -> amount owed
    {
        db::TQuery q;
        q.SetDatabaseName(folder);
        // Ordering by DID keeps a slip's lines together, which the grouping below depends on, and
        // MID decides which line is last.
        q.SQL().SetText(QStringLiteral("SELECT D1.DID, D1.DUK, D1.DSZ, D2.MID, D2.KIN, D2.SHZ "
                                       "FROM \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2 "
                                       "WHERE (D1.DID = D2.DID) AND (D1.DP4 <> 0) ORDER BY D1.DID, D2.MID"));
        struct SlipLine {
            double mid, kin, shz;
        };
        std::vector<SlipLine> slip;
        double did = -1, duk = 0, dsz = 0;
        // Spreads what remains of the slip's tax after its lines' own SHZ, then empties `slip` for
        // the next one. Lines of 100, 200 and 300 with a slip tax of 50 and no SHZ: floor gives 8
        // and 16, the last line takes 26, so they owe 108, 216 and 326, together 650.
        const auto share = [&] {
            double lineTax = 0;
            for (const SlipLine &l : slip)
                lineTax += l.shz;
            const double rest = dsz - lineTax;
            double given = 0;
            for (size_t i = 0; i < slip.size(); ++i) {
                double part = 0;
                // Tested before duk, so the last line takes the whole rest even when duk is 0 and
                // the other lines get no share.
                if (i + 1 == slip.size())
                    part = rest - given;
                else if (duk != 0)
                    part = std::floor(rest * slip[i].kin / duk);
                given += part;
                owedOf.insert(slip[i].mid, slip[i].kin + slip[i].shz + part);
            }
            slip.clear();
        };
        for (q.Open(); !q.Eof(); q.Next()) {
            if (q.FieldByName(QStringLiteral("DID"))->AsFloat() != did) {
                // Closes the previous slip while duk and dsz still hold its values. On the first
                // record `slip` is empty and nothing happens.
                share();
                did = q.FieldByName(QStringLiteral("DID"))->AsFloat();
                duk = q.FieldByName(QStringLiteral("DUK"))->AsFloat();
                dsz = q.FieldByName(QStringLiteral("DSZ"))->AsFloat();
            }
            slip.push_back({q.FieldByName(QStringLiteral("MID"))->AsFloat(), q.FieldByName(QStringLiteral("KIN"))->AsFloat(),
                            q.FieldByName(QStringLiteral("SHZ"))->AsFloat()});
        }
        // No change of DID follows the last slip, so it is shared out here.
        share();
    }

    db::TQuery lines;
    lines.SetDatabaseName(folder);
    // Ordering by slip date, then MID, is what lets the oldest lines take the receipts first.
    lines.SQL().SetText(QStringLiteral("SELECT D2.MID, D1.TCD, D2.KIN FROM \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2 "
                                       "WHERE (D1.DID = D2.DID) AND (D1.DP4 <> 0) ORDER BY D1.DTE, D2.MID"));
    lines.Open();
    auto stored = openDemoTable(folder, QStringLiteral("q72udmdt.DB"));
    std::map<QString, double> balances;
    int settled = 0;
    {
        db::TTransaction tx({stored.get(), customers.get()});
        for (; !lines.Eof(); lines.Next()) {
            const QString code = billingCode.value(lines.FieldByName(QStringLiteral("TCD"))->AsString());
            const double amount = owedOf.value(lines.FieldByName(QStringLiteral("MID"))->AsFloat(),
                                               lines.FieldByName(QStringLiteral("KIN"))->AsFloat());
            double received = 0, last = 0, lastNumber = 0;
            TDateTime lastDate = 0;
            std::deque<Receipt> &queue = receipts[code];
            // A line owing 1000 against receipts of 600 and 700 takes 600 and then 400: the first
            // receipt is dropped, the second keeps 300 for the next line, and `last` is 400 with
            // the second's number and date. A line owing 0 or less takes nothing and counts as
            // settled below.
            while (received < amount && !queue.empty()) {
                Receipt &r = queue.front();
                const double part = std::min(r.left, amount - received);
                received += part;
                r.left -= part;
                last = part;
                lastNumber = r.number;
                lastDate = r.date;
                if (r.left <= 0)
                    queue.pop_front();
            }
            if (!stored->Locate(QStringLiteral("MID"), lines.FieldByName(QStringLiteral("MID"))->AsFloat()))
                continue;
            stored->Edit();
            stored->FieldByName(QStringLiteral("NKG"))->SetAsFloat(received);
            stored->FieldByName(QStringLiteral("ZDK"))->SetAsFloat(amount - received);
            // A line that no receipt reached keeps whatever ZNK, NDT and FF5 held before.
            if (received != 0) {
                stored->FieldByName(QStringLiteral("ZNK"))->SetAsFloat(last);
                stored->FieldByName(QStringLiteral("NDT"))->SetAsDateTime(lastDate);
                stored->FieldByName(QStringLiteral("FF5"))->SetAsFloat(lastNumber);
            }
            stored->Post();
            balances[code] += amount - received;
            if (received >= amount)
                ++settled;
        }
        for (customers->First(); !customers->Eof(); customers->Next()) {
            // Looked up by billing code, so customers billed together each get the group's whole
            // balance. A customer whose billing code has no credit line is left as it is.
            const auto b = balances.find(customers->FieldByName(QStringLiteral("STCD"))->AsString());
            if (b == balances.end())
                continue;
            customers->Edit();
            customers->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(b->second);
            customers->FieldByName(QStringLiteral("TKSZ"))->SetAsFloat(b->second);
            customers->Post();
        }
        tx.Commit();
    }
    return settled;
}

} // namespace zev::tools
