/*
 * Rebuilds the past closings of the demo firm from its partner files, slips and receipts.
 * writeHistory runs the same chain for customers, outsourcers and suppliers: readPartners collects
 * the billing heads and a map from partner code to billing code, addSlip and addReceipts gather
 * dated moves per billing code, and sortMoves puts them in date order. documentRows and listRows
 * then walk period by period, carrying a balance forward, and append rows to write. writeRows
 * numbers and stores them, markLastDocuments copies each head's latest document into its partner
 * record, and raiseCounters comes last because it needs the final numbers.
 */
#include "tools/DemoHistory.h"
#include "tools/DemoTables.h"

#include "core/data/TableModel.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace zev::tools {

// Named apart from the other demo units' helpers, which share one unity build.
namespace demo_history {

// A billing head: a partner whose own code is its billing code.
struct Head {
    QString code, name;
    int closingDay = 99;
    QDate opened;          // SKD: the opening balance's date (invoices, notices)
    double opening = 0;    // SKK
    QDate listOpened;      // SUD: the same for the receivables (payables) list
    double listOpening = 0; // SUK
    // No sum here uses these; writeRows copies them onto each document row, with 0 where the
    // partner file lacks the column.
    int taxClass = 0, roundingMode = 0, roundingUnit = 0, gokFN = 0, seiFN = 0, motFN = 0;
};

// What one day brought to a billing code: credit slips (sums and count) and receipts by kind.
struct Move {
    QDate date;
    double duk = 0, dsz = 0, dgk = 0;
    int slips = 0;
    // The balances use only the total at index 4; the first four are carried along just to be
    // written.
    double received[5] = {}; // cash, bill, offset, adjustment, total
};

// One side of the demo's closing: its heads and their movements in date order.
struct Side {
    std::vector<Head> heads;
    QHash<QString, std::vector<Move>> moves;
};

// Sums of the moves of (after, to].
struct Sums {
    double duk = 0, dsz = 0, dgk = 0;
    int slips = 0;
    double received[5] = {};
    // Tells a span without moves from one whose moves add up to zero; listRows still writes a row
    // for the second.
    bool any = false;
};

Sums sumOf(const std::vector<Move> &moves, const QDate &after, const QDate &to)
{
    Sums s;
    for (const Move &m : moves) {
        // The day `after` is left out and `to` is counted, so spans that meet share no move: (31
        // Jan, 28 Feb] and (28 Feb, 31 Mar] count a slip of 28 February once.
        if (m.date <= after || m.date > to)
            continue;
        s.any = true;
        s.duk += m.duk, s.dsz += m.dsz, s.dgk += m.dgk, s.slips += m.slips;
        for (int k = 0; k < 5; ++k)
            s.received[k] += m.received[k];
    }
    return s;
}

// A null field becomes an invalid QDate, which addSlip and addReceipts skip and the row builders
// read as no opening date.
QDate dateOf(const db::TField *f) { return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime()); }

// The closing day's end of a month: a closing day the month lacks (and 99) ends it on its last day.
QDate closingEnd(int closingDay, int year, int month)
{
    const QDate first(year, month, 1);
    // Zero and negative closing days also mean the month's end. Day 31 gives 30 April, day 20
    // gives 20 April.
    if (closingDay <= 0 || closingDay >= first.daysInMonth())
        return QDate(year, month, first.daysInMonth());
    return QDate(year, month, closingDay);
}

// The closing period holding `day`.
std::pair<QDate, QDate> periodHolding(int closingDay, const QDate &day)
{
    // With closing day 20, 25 March lies past 20 March, so the end moves on to 20 April and the
    // start is 21 March. 20 March itself still belongs to the period from 21 February.
    QDate end = closingEnd(closingDay, day.year(), day.month());
    if (day > end) {
        const QDate next = QDate(day.year(), day.month(), 1).addMonths(1);
        end = closingEnd(closingDay, next.year(), next.month());
    }
    // The start comes from the previous month's own closing end, because month lengths differ:
    // with day 99 the period ending 31 March starts the day after the last of February, on 1
    // March.
    const QDate before = QDate(end.year(), end.month(), 1).addMonths(-1);
    return {closingEnd(closingDay, before.year(), before.month()).addDays(1), end};
}

// Hands back the query already open, so callers loop straight on Eof.
std::unique_ptr<db::TQuery> queryOf(const QString &folder, const QString &sql)
{
    auto q = std::make_unique<db::TQuery>();
    q->SetDatabaseName(folder);
    q->SQL().SetText(sql);
    q->Open();
    return q;
}

// The heads of a partner file, and the billing code of every partner.
void readPartners(const QString &folder, const QString &file, const QString &codeField, Side &side,
                  QHash<QString, QString> &billingOf)
{
    auto q = queryOf(folder, QStringLiteral("SELECT * FROM \"%1\" ORDER BY STCD").arg(file));
    for (; !q->Eof(); q->Next()) {
        const QString code = q->FieldByName(codeField)->AsString();
        const QString billing = q->FieldByName(QStringLiteral("STCD"))->AsString();
        // Recorded before the head test below, so partners billed through another code are mapped
        // too and their slips reach that head.
        billingOf.insert(code, billing);
        if (code != billing || code.isEmpty())
            continue;
        Head h;
        h.code = code;
        h.name = q->FieldByName(QStringLiteral("NAM"))->AsString();
        h.closingDay = q->FieldByName(QStringLiteral("SME"))->AsInteger();
        h.opened = dateOf(q->FieldByName(QStringLiteral("SKD")));
        h.opening = q->FieldByName(QStringLiteral("SKK"))->AsFloat();
        h.listOpened = dateOf(q->FieldByName(QStringLiteral("SUD")));
        h.listOpening = q->FieldByName(QStringLiteral("SUK"))->AsFloat();
        // FindField with a null check lets a partner file without one of these columns read as 0.
        const auto integer = [&](const char *f) {
            const db::TField *x = q->FindField(QLatin1String(f));
            return x ? x->AsInteger() : 0;
        };
        h.taxClass = integer("ZKB"), h.roundingMode = integer("HSR2"), h.roundingUnit = integer("SSU2");
        h.gokFN = integer("GokFN"), h.seiFN = integer("SeiFN"), h.motFN = integer("MotFN");
        side.heads.push_back(h);
    }
}

// Books one slip as a single move under its billing code. A partner code missing from the map
// arrives here as an empty billing code, since QHash::value returns an empty string for it, and is
// dropped like a slip without a date.
void addSlip(Side &side, const QString &billing, const QDate &d, double duk, double dsz, double dgk)
{
    if (billing.isEmpty() || !d.isValid())
        return;
    Move m;
    m.date = d;
    m.duk = duk, m.dsz = dsz, m.dgk = dgk, m.slips = 1;
    side.moves[billing].push_back(m);
}

// Receipts already carry the billing code in STCD, so they need no lookup. The optional condition
// picks one kind of payee from the payment file that outsourcers and suppliers share.
void addReceipts(const QString &folder, const QString &file, const QString &condition, Side &side)
{
    auto q = queryOf(folder, QStringLiteral("SELECT STCD, DTE, GNK, TNK, SNK, NNK, NKK FROM \"%1\"%2")
                                 .arg(file, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
    for (; !q->Eof(); q->Next()) {
        Move m;
        m.date = dateOf(q->Fields(1));
        if (!m.date.isValid())
            continue;
        // Fields 2 to 6 of the SELECT fill received[0] to received[4], so the column order in the
        // statement must stay in step with Move::received.
        for (int k = 0; k < 5; ++k)
            m.received[k] = q->Fields(2 + k)->AsFloat();
        side.moves[q->Fields(0)->AsString()].push_back(m);
    }
}

// Must run before documentRows and listRows, which take the front move as the earliest when a head
// has no opening date.
void sortMoves(Side &side)
{
    for (auto it = side.moves.begin(); it != side.moves.end(); ++it)
        std::stable_sort(it->begin(), it->end(), [](const Move &a, const Move &b) { return a.date < b.date; });
}

// One history row to write, numbered later in date order.
struct Row {
    QString file;
    QDate from, to;
    QString code, name;
    int kind = -1; // DP3 of a payment notice, else -1
    QDate previousEnd;
    // For a document, previous is the balance of the last one written and carried is the running
    // balance brought into the period; in a list row the two are equal.
    double previous = 0, carried = 0, afterReceipts = 0, balance = 0;
    Sums sums;
    // Points into Side::heads, so that vector must neither grow nor go away while the rows are in
    // use.
    const Head *head = nullptr;
    bool document = true; // an invoice (notice); false: a list row
};

// The invoices (notices) of a head: each closing period from its opening date up to the last
// one ended before `today`'s period, written where it leaves something owed (as a read keeps
// only those).
void documentRows(const Side &side, const QString &file, int kind, const QDate &today, std::vector<Row> &out)
{
    for (const Head &h : side.heads) {
        const std::vector<Move> moves = side.moves.value(h.code);
        // Without an opening date the day before the first move stands in, since the opening day
        // itself is not counted. With no moves either it is today, and the loop below writes
        // nothing.
        const QDate opened = h.opened.isValid() ? h.opened : (moves.empty() ? today : moves.front().date.addDays(-1));
        const QDate current = periodHolding(h.closingDay, today).first;
        auto [from, to] = periodHolding(h.closingDay, opened.addDays(1));
        QDate lastEnd = opened;
        double last = h.opening, balance = h.opening;
        // `current` is the first day of the period that holds today, so the period still running
        // is not written. With closing day 20 and today 25 March it is 21 March, and the last row
        // can end on 20 March.
        while (to < current) {
            Row r;
            r.file = file;
            r.from = from, r.to = to, r.code = h.code, r.name = h.name, r.kind = kind, r.head = &h;
            // Moves up to the opening date count as part of the opening balance. Opened 10 January
            // with closing day 20, the first row runs from 21 December to 20 January but sums only
            // from 11 January.
            r.sums = sumOf(moves, std::max(from.addDays(-1), opened), to);
            r.previousEnd = lastEnd;
            r.previous = last;
            r.carried = balance;
            // Receipts come off first, then the period's slips go on: 1000 carried, 600 received
            // and 500 plus 50 billed gives 400 and then 950.
            r.afterReceipts = balance - r.sums.received[4];
            r.balance = r.afterReceipts + r.sums.duk + r.sums.dsz;
            // The running balance moves on even when no row is written, while last and lastEnd
            // stay with the last written one. After a document of 500 and a period paid down to 0,
            // the next document has 500 as previous and 0 as carried.
            balance = r.balance;
            if (r.balance != 0) {
                lastEnd = to;
                last = r.balance;
                out.push_back(r);
            }
            // The next end is worked out anew from the closing day, so day 99 goes from 30 April
            // to 31 May and then to 30 June.
            from = to.addDays(1);
            to = periodHolding(h.closingDay, from).second;
        }
    }
}

// The receivables (payables) lists: each calendar month from the list's opening date up to
// last month, for a head with movement in the month or a balance brought into it.
void listRows(const Side &side, const QString &file, const QDate &today, std::vector<Row> &out)
{
    const QDate thisMonth(today.year(), today.month(), 1);
    for (const Head &h : side.heads) {
        const std::vector<Move> moves = side.moves.value(h.code);
        const QDate opened =
            h.listOpened.isValid() ? h.listOpened : (moves.empty() ? today : moves.front().date.addDays(-1));
        // Lists follow calendar months whatever the closing day. Opened 15 March, the first row
        // covers 1 to 31 March but sums only from 16 March; opened 31 March, it starts with April.
        QDate from(opened.addDays(1).year(), opened.addDays(1).month(), 1);
        double balance = h.listOpening;
        QDate lastEnd;
        // What happened from the opening date to the first month's start.
        const Sums before = sumOf(moves, opened, from.addDays(-1));
        balance += before.dgk - before.received[4];
        while (from < thisMonth) {
            const QDate to = from.addMonths(1).addDays(-1);
            Row r;
            r.file = file;
            r.document = false;
            r.from = from, r.to = to, r.code = h.code, r.name = h.name, r.head = &h;
            r.sums = sumOf(moves, std::max(from.addDays(-1), opened), to);
            // The end of the last list written for this head, or the day before this month when
            // there is none yet.
            r.previousEnd = lastEnd.isValid() ? lastEnd : from.addDays(-1);
            r.previous = balance;
            r.carried = balance;
            r.afterReceipts = balance - r.sums.received[4];
            r.balance = r.afterReceipts + r.sums.duk + r.sums.dsz;
            // Movement alone is enough to keep a month, so one paid down to 0 still gets a row,
            // unlike a document.
            if (r.sums.any || balance != 0) {
                out.push_back(r);
                lastEnd = to;
            }
            balance = r.balance;
            from = from.addMonths(1);
        }
    }
}

// Sets a field only where the table has it, so writeRows can send the same columns to the document
// and list files.
void setIf(db::TTable &t, const char *field, const QVariant &v)
{
    if (db::TField *f = t.FindField(QLatin1String(field)))
        f->SetValue(v);
}

QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(dateToDateTime(d)) : QVariant(); }

// Numbers the rows in date order (documents before lists of the same day) from 1, writes
// them, and returns the last number.
double writeRows(const QString &folder, std::vector<Row> &rows)
{
    // Sorts the caller's rows in place. Each head's documents stay in date order, which
    // markLastDocuments relies on.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.to != b.to)
            return a.to < b.to;
        if (a.document != b.document)
            return a.document;
        return a.code < b.code;
    });
    // Each file is opened once, however many rows go to it, and one transaction spans them all.
    // The tables are declared before the transaction and so are destroyed after it.
    std::map<QString, std::unique_ptr<db::TTable>> tables;
    std::vector<db::TTable *> written;
    for (const Row &r : rows) {
        if (!tables.count(r.file)) {
            tables[r.file] = openDemoTable(folder, r.file);
            written.push_back(tables[r.file].get());
        }
    }
    // Returns before a transaction over no tables would be started; raiseCounters then gets 0 for
    // that counter.
    if (rows.empty())
        return 0;
    db::TTransaction tx(written);
    double number = 0;
    // Two numberings run side by side: DID counts the documents of each file, SNO counts all rows
    // of this call across its files. An invoice followed by a list row gets SNO 1 and DID 1, the
    // list row SNO 2 and no DID.
    std::map<QString, double> ids;
    for (const Row &r : rows) {
        db::TTable &t = *tables[r.file];
        t.Append();
        if (r.document)
            setIf(t, "DID", ++ids[r.file]);
        setIf(t, "STCD", r.code);
        if (r.kind >= 0)
            setIf(t, "DP3", r.kind);
        setIf(t, "NAM", r.name);
        setIf(t, "SNO", ++number);
        setIf(t, "DTE", dateValue(r.to));
        setIf(t, "DTF", dateValue(r.from));
        setIf(t, "DTT", dateValue(r.to));
        setIf(t, "ZST", dateValue(r.previousEnd));
        setIf(t, "ZSK", r.previous);
        const char *kinds[5] = {"GNG", "TNG", "SNG", "NNG", "NKG"};
        for (int k = 0; k < 5; ++k)
            setIf(t, kinds[k], r.sums.received[k]);
        setIf(t, "KZK", r.carried);
        setIf(t, "KKZ", r.afterReceipts);
        setIf(t, "DUG", r.sums.duk);
        setIf(t, "SZG", r.sums.dsz);
        setIf(t, "SKG", r.sums.duk + r.sums.dsz);
        setIf(t, "KSK", r.balance);
        setIf(t, "DCT", r.sums.slips);
        if (r.document) {
            setIf(t, "PUG", r.sums.duk);
            setIf(t, "MUG", 0.0);
            setIf(t, "SKD", dateValue(r.head->opened));
            setIf(t, "SKK", r.head->opening);
            setIf(t, "ZKB", r.head->taxClass);
            setIf(t, "HSR2", r.head->roundingMode);
            setIf(t, "SSU2", r.head->roundingUnit);
            setIf(t, "GokFN", r.head->gokFN);
            setIf(t, "SeiFN", r.head->seiFN);
            setIf(t, "MotFN", r.head->motFN);
        }
        t.Post();
    }
    tx.Commit();
    return number;
}

// Each head's last document into its own record: ZSD, ZSF, ZST, ZSK and the one before ZZSK.
void markLastDocuments(const QString &folder, const QString &file, const QString &codeField, const std::vector<Row> &rows)
{
    // Needs each code's rows in date order, as every step shifts the pair along: after documents
    // for January, February and March, first is March and second is February. The pointers refer
    // into `rows`, which must not change meanwhile.
    QHash<QString, std::pair<const Row *, const Row *>> last; // code -> last, the one before
    for (const Row &r : rows) {
        if (!r.document)
            continue;
        auto &l = last[r.code];
        l.second = l.first;
        l.first = &r;
    }
    if (last.isEmpty())
        return;
    auto partners = openDemoTable(folder, file);
    db::TTransaction tx({partners.get()});
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        if (!partners->Locate(codeField, it.key()))
            continue;
        const Row &r = *it->first;
        partners->Edit();
        setIf(*partners, "ZSD", dateValue(r.to));
        setIf(*partners, "ZSF", dateValue(r.from));
        setIf(*partners, "ZST", dateValue(r.to));
        setIf(*partners, "ZSK", r.balance);
        // A head's only document has none before it, so its own `previous` is used, which is then
        // the opening balance.
        setIf(*partners, "ZZSK", it->second ? it->second->balance : r.previous);
        partners->Post();
    }
    tx.Commit();
}

// The document counters above every number the history gave.
void raiseCounters(const QString &folder, const std::vector<std::pair<QString, double>> &counters)
{
    const QString file = QStringLiteral("ZevSeqNo.DB");
    db::createMissingTableFile(db::tableFilePath(folder, file), *data::findTable(file));
    auto t = openDemoTable(folder, file);
    db::TTransaction tx({t.get()});
    for (const auto &[key, value] : counters) {
        if (t->Locate(QStringLiteral("SKY"), key)) {
            // Counters only go up: a stored 120 stays when the history ended at 45, while a stored
            // 30 becomes 45.
            if (t->FieldByName(QStringLiteral("LID"))->AsFloat() >= value)
                continue;
            t->Edit();
        } else {
            t->Append();
            t->FieldByName(QStringLiteral("SKY"))->SetAsString(key);
        }
        t->FieldByName(QStringLiteral("LID"))->SetAsFloat(value);
        t->Post();
    }
    tx.Commit();
}

DemoHistoryCounts writeHistory(const QString &folder, const QDate &today)
{
    DemoHistoryCounts counts;
    // In SQL a null DP2 does not satisfy DP2 <> 2, so null is let in by name; the suppliers' DP3
    // conditions below do the same.
    const QString credit = QStringLiteral("(DP4 <> 0) AND ((DP2 <> 2) OR (DP2 IS NULL))");

    // Customers: invoices and receivables lists.
    Side customers;
    {
        QHash<QString, QString> billingOf;
        readPartners(folder, QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"), customers, billingOf);
        auto q = queryOf(folder, QStringLiteral("SELECT TCD, DTE, DUK, DSZ, DGK FROM \"q72udhdt.DB\" WHERE (DP1 = 1) AND ")
                                     + credit);
        for (; !q->Eof(); q->Next())
            addSlip(customers, billingOf.value(q->Fields(0)->AsString()), dateOf(q->Fields(1)), q->Fields(2)->AsFloat(),
                    q->Fields(3)->AsFloat(), q->Fields(4)->AsFloat());
        addReceipts(folder, QStringLiteral("q72nkndt.DB"), QString(), customers);
        sortMoves(customers);
    }
    std::vector<Row> billing;
    documentRows(customers, QStringLiteral("q72seidt.DB"), -1, today, billing);
    // Taken before listRows appends to the same vector; the lists are then counted by how much it
    // grew. Sharing the vector gives invoices and lists one run of SNO numbers.
    counts.invoices = int(billing.size());
    listRows(customers, QStringLiteral("q72ukkdt.DB"), today, billing);
    counts.receivables = int(billing.size()) - counts.invoices;
    const double lastInvoiceNumber = writeRows(folder, billing);
    markLastDocuments(folder, QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"), billing);

    // Outsourcers (slips and payments of kind 2) and suppliers (the other kinds).
    std::vector<Row> paying;
    Side payeeSides[2]; // outsourcers, suppliers: their heads outlive the rows naming them
    for (const bool outsourcers : {true, false}) {
        Side &payees = payeeSides[outsourcers ? 0 : 1];
        QHash<QString, QString> billingOf;
        const QString file = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
        const QString codeField = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
        readPartners(folder, file, codeField, payees, billingOf);
        auto q = queryOf(folder, QStringLiteral("SELECT %1, DTE, DUK, DSZ, DGK FROM \"q72sdhdt.DB\" WHERE (DP1 = 2) AND %2 AND %3")
                                     .arg(codeField, credit,
                                          outsourcers ? QStringLiteral("(DP3 = 2)")
                                                      : QStringLiteral("((DP3 <> 2) OR (DP3 IS NULL))")));
        for (; !q->Eof(); q->Next())
            addSlip(payees, billingOf.value(q->Fields(0)->AsString()), dateOf(q->Fields(1)), q->Fields(2)->AsFloat(),
                    q->Fields(3)->AsFloat(), q->Fields(4)->AsFloat());
        addReceipts(folder, QStringLiteral("q72skndt.DB"),
                    outsourcers ? QStringLiteral("(DP3 = 2)") : QStringLiteral("((DP3 <> 2) OR (DP3 IS NULL))"), payees);
        sortMoves(payees);
        std::vector<Row> rows;
        documentRows(payees, QStringLiteral("q72sihdt.DB"), outsourcers ? 2 : 0, today, rows);
        counts.notices += int(rows.size());
        const size_t documents = rows.size();
        listRows(payees, QStringLiteral("q72kkkdt.DB"), today, rows);
        counts.payables += int(rows.size() - documents);
        // Done for each side before the rows are merged: markLastDocuments goes by code alone, so
        // an outsourcer and a supplier with the same code would otherwise be mixed up.
        markLastDocuments(folder, file, codeField, rows);
        paying.insert(paying.end(), rows.begin(), rows.end());
    }
    // Outsourcers and suppliers are written in one call, so they share a single run of SNO and, in
    // the notice file, of DID.
    const double lastNoticeNumber = writeRows(folder, paying);
    raiseCounters(folder, {{QStringLiteral("請求書No."), lastInvoiceNumber}, {QStringLiteral("支払通知No."), lastNoticeNumber}});
    return counts;
}

} // namespace demo_history

DemoHistoryCounts addDemoHistory(const QString &folder, const QDate &today)
{
    return demo_history::writeHistory(folder, today);
}

} // namespace zev::tools
