#include "closing/Receivables.h"

#include "closing/ClosingPeriod.h"
#include "closing/ClosingTotals.h"
#include "closing/FieldDates.h"

#include "core/data/SequenceNumbers.h"
#include "core/data/WorkTables.h"
#include "core/util/DatasetText.h"
#include "core/util/Func.h"
#include "platform/db/DbErrors.h"
#include "platform/db/KeyedRows.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"
#include "slips/AmountRounding.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <optional>

namespace zev::closing {

namespace {

QString inQuotes(const QString &file)
{
    return QLatin1Char('"') + file + QLatin1Char('"');
}

struct Query {
    db::TQuery q;
    Query(const QString &session, std::initializer_list<QString> lines)
    {
        q.SetSessionName(session);
        q.SetDatabaseName(QStringLiteral("ZEV"));
        for (const QString &l : lines)
            q.SQL().Add(l);
    }
    Query &set(const char *name, const QVariant &v)
    {
        if (db::TParam *p = q.Params().FindParam(QLatin1String(name)))
            v.typeId() == QMetaType::QDate ? p->SetAsDate(v.toDate()) : p->SetValue(v);
        return *this;
    }
    double num(int i) { return q.Fields(i)->AsFloat(); }
    QString str(int i) { return q.Fields(i)->AsString(); }
};

// One pass over a SELECT's rows, the values as the storage holds them: read once, nothing kept.
struct Rows {
    std::unique_ptr<db::TQueryReader> reader;
    QVariantList v;
    explicit Rows(Query &q) : reader(q.q.ReadForward()) {}
    bool next() { return reader->Next(v); }
    double num(int i) const { return v[i].toDouble(); }
    int integer(int i) const { return int(std::llround(v[i].toDouble())); }
    QString str(int i) const { return v[i].toString(); }
    bool isNull(int i) const { return v[i].isNull(); }
    QDate date(int i) const { return isNull(i) ? QDate() : dateTimeToDate(v[i].toDouble()); }
};

// The columns a list row writes into its history row, and their values (none: empty).
constexpr std::array<const char *, 13> kHistoryValueColumns{"DTE", "ZSK", "NKG", "GNG", "TNG", "SNG", "NNG",
                                                            "KKZ", "DUG", "SZG", "SKG", "KSK", "DCT"};
using HistoryAmounts = std::array<std::optional<double>, kHistoryValueColumns.size()>;

// ", DTE, ZSK, …", each column with `alias` ("H.") in front.
QString historyValueColumns(const QString &alias = QString())
{
    QString columns;
    for (const char *c : kHistoryValueColumns)
        columns += QStringLiteral(", ") + alias + QLatin1String(c);
    return columns;
}

// The amounts of a row read from column `first` on, in the order of kHistoryValueColumns.
HistoryAmounts readAmounts(const Rows &x, int first)
{
    HistoryAmounts stored;
    for (size_t i = 0; i < stored.size(); ++i)
        if (!x.isNull(int(i) + first))
            stored[i] = x.num(int(i) + first);
    return stored;
}

struct HistoryRow {
    QString code;
    double sno = 0, ksk = 0;
    QDate from, to;
    double did = 0;
    std::optional<HistoryAmounts> amounts; // when read
};

struct Code {
    double dug = 0, dsz = 0, dgk = 0, exempt = 0;
    int slips = -1; // none counted
    double receipts[5] = {}; // GNK, TNK, SNK, NNK, NKK
};

// The period's share of a receipt in "締日": its head's own closing period ending in the month.
bool inOwnClosingPeriod(const QDate &day, int closingDay, const QDate &from, const QDate &to)
{
    if (closesAtMonthEnd(closingDay))
        return day >= from && day <= to;
    const QDate start = Func::PrevMonthDate(from).addDays(closingDay);
    const QDate end = from.addDays(closingDay - 1);
    return day >= start && day <= end;
}

// The history rows of the side's file in the code range ending on `end` (with what they hold,
// when asked), appended to `out`.
void readHistoryRowsEnding(const ReceivablesSide &side, const QString &session, const QString &codeFrom,
                           const QString &codeTo, const QDate &end, bool withAmounts, std::vector<HistoryRow> &out)
{
    Query h(session, {QStringLiteral("SELECT DID, STCD, SNO, KSK, DTF, DTT") +
                          (withAmounts ? historyValueColumns() : QString()) + QStringLiteral(" FROM ") +
                          inQuotes(side.historyFile),
                      QStringLiteral("WHERE (DTT = :MDTT) AND (STCD >= :MTCDF) AND (STCD <= :MTCDT)")});
    h.set("MDTT", end).set("MTCDF", codeFrom).set("MTCDT", codeTo);
    for (Rows x(h); x.next();) {
        HistoryRow &r = out.emplace_back(HistoryRow{x.str(1), x.num(2), x.num(3), x.date(4), x.date(5), x.num(0), {}});
        if (withAmounts)
            r.amounts = readAmounts(x, 6);
    }
}

// The side's heads in the code range.
QSet<QString> headsInRange(const ReceivablesSide &side, const QString &session, const QString &codeFrom,
                           const QString &codeTo)
{
    Query q(session, {QStringLiteral("SELECT D.STCD FROM ") + inQuotes(side.partnerFile) + QStringLiteral(" D"),
                      QStringLiteral("WHERE (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT) AND (D.%1 = D.STCD)").arg(side.partnerCode)});
    q.set("MTCDF", codeFrom).set("MTCDT", codeTo);
    QSet<QString> heads;
    for (Rows x(q); x.next();)
        heads.insert(x.str(0));
    return heads;
}

// The history rows of the codes ending before `before`, appended to `out`: code by code for a
// few, else in one pass over the range.
void readEarlierHistoryRows(const ReceivablesSide &side, const QString &session, const QString &codeFrom,
                            const QString &codeTo, const QDate &before, const QStringList &codes,
                            std::vector<HistoryRow> &out)
{
    if (codes.isEmpty())
        return;
    constexpr qsizetype kCodeByCode = 64;
    const QString select = QStringLiteral("SELECT DID, STCD, SNO, KSK, DTF, DTT FROM ") + inQuotes(side.historyFile);
    const auto take = [&](Query &q, const QSet<QString> *only) {
        for (Rows x(q); x.next();)
            if (!only || only->contains(x.str(1)))
                out.push_back({x.str(1), x.num(2), x.num(3), x.date(4), x.date(5), x.num(0), {}});
    };
    if (codes.size() <= kCodeByCode) {
        Query h(session, {select, QStringLiteral("WHERE (STCD = :MSTCD) AND (DTT < :MDTT)")});
        for (const QString &code : codes) {
            h.set("MSTCD", code).set("MDTT", before);
            take(h, nullptr);
        }
        return;
    }
    Query h(session, {select, QStringLiteral("WHERE (DTT < :MDTT) AND (STCD >= :MTCDF) AND (STCD <= :MTCDT)")});
    h.set("MDTT", before).set("MTCDF", codeFrom).set("MTCDT", codeTo);
    const QSet<QString> wanted(codes.cbegin(), codes.cend());
    take(h, &wanted);
}

} // namespace

ReceivablesSide receivablesSide()
{
    ReceivablesSide s{QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"),        QStringLiteral("q72udhdt.DB"),
                      QStringLiteral("q72udmdt.DB"), 1,                            QStringLiteral("q72nkndt.DB"),
                      QStringLiteral("q72ukkdt.DB"), QStringLiteral("請求書No."),   QString()};
    s.discount = true;
    return s;
}

double receivablesTaxRate(double oldPercent, double newPercent, const QDate &changeDay, const QDate &to)
{
    if (changeDay.isValid() && changeDay > to)
        return oldPercent != 0 ? oldPercent / 100 : 0.05;
    return newPercent != 0 ? newPercent / 100 : 0.05;
}

std::pair<QDate, QDate> receivablesPeriod(const QDate &chosen, const QString &cut, bool yearChange)
{
    const QDate first(chosen.year(), chosen.month(), 1);
    if (cut != QStringLiteral("20日"))
        return {first, first.addMonths(1).addDays(-1)};
    if (yearChange && chosen.month() == 12)
        return {QDate(chosen.year(), 12, 21), QDate(chosen.year(), 12, 31)};
    if (yearChange && chosen.month() == 1)
        return {first, QDate(chosen.year(), 1, 20)};
    return {first.addMonths(-1).addDays(20), first.addDays(19)};
}

ReceivablesSide payablesSide(bool outsourcers)
{
    ReceivablesSide s;
    s.partnerFile = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
    s.partnerCode = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
    s.slipFile = QStringLiteral("q72sdhdt.DB");
    s.lineFile = QStringLiteral("q72sdmdt.DB");
    s.slipClass = 2;
    s.receiptFile = QStringLiteral("q72skndt.DB");
    s.historyFile = QStringLiteral("q72kkkdt.DB");
    s.counterKey = QStringLiteral("支払通知No.");
    s.drawEveryNumber = true;
    s.slipKindCondition = outsourcers ? QStringLiteral("AND (D1.DP3 = 2)")
                                      : QStringLiteral("AND ((D1.DP3 <> 2) OR (D1.DP3 IS NULL))");
    return s;
}

bool receivablesHistoryEmpty(const ReceivablesSide &side, const QString &sessionName)
{
    Query h(sessionName, {QStringLiteral("SELECT COUNT(*) FROM ") + inQuotes(side.historyFile)});
    Rows x(h);
    return !x.next() || x.num(0) == 0;
}

namespace {

// The list rows of the month; `stored`, when given, receives what the month's own history rows
// of the heads of the range hold.
std::vector<ReceivablesRow> buildMonth(const ReceivablesSide &side, const ReceivablesRequest &r, const QString &session,
                                       QStringList *withoutHead, QHash<QString, HistoryAmounts> *stored)
{
    const auto range = [&](Query &q) -> Query & {
        return q.set("MTCDF", r.codeFrom).set("MTCDT", r.codeTo).set("MSDTF", r.from).set("MSDTT", r.to);
    };
    {
        Query u(session, {QStringLiteral("UPDATE ") + inQuotes(side.slipFile), QStringLiteral("SET DP4 = 1"),
                          QStringLiteral("WHERE DP4 IS NULL")});
        u.q.ExecSQL();
    }
    // The partners billed under a code of the range, each read once: who bills under which
    // code, and the heads themselves (the records whose own code is their billing code) with
    // the master columns the list shows. The statements below are joined to them here, by
    // code, instead of each statement joining the partner file again.
    struct Head {
        QString nam;
        QDate skd;
        double skk = 0;
        int zkb = 0, hsr2 = 0, ssu2 = 0, gok = 0, sei = 0, mot = 0, sme = 0;
        bool skdNull = true;
        double swb = 0; // the invoice discount percent
        // Whether its tax-exempt lines count, as on the invoice.
        bool taxOnSales() const { return closing::taxOnSales(zkb, swb); }
    };
    QHash<QString, Head> headOf;
    QHash<QString, QString> billedUnder; // partner code -> its billing code
    QHash<QString, Code> codes;
    {
        Query m(session, {QStringLiteral("SELECT D.%1, D.STCD, D.NAM, D.SUD, D.SUK, D.ZKB, D.HSR2, D.SSU2, D.GokFN, "
                                         "D.SeiFN, D.MotFN, D.SME%2")
                              .arg(side.partnerCode, side.discount ? QStringLiteral(", D.SWB") : QString()),
                          QStringLiteral("FROM ") + inQuotes(side.partnerFile) + QStringLiteral(" D"),
                          QStringLiteral("WHERE (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT)")});
        for (Rows x(range(m)); x.next();) {
            const QString partner = x.str(0), code = x.str(1);
            billedUnder.insert(partner, code);
            if (partner != code)
                continue;
            Head hd{x.str(2),     x.date(3),     x.num(4),      x.integer(5),  x.integer(6), x.integer(7),
                    x.integer(8), x.integer(9), x.integer(10), x.integer(11), x.isNull(3)};
            if (side.discount)
                hd.swb = x.num(12);
            headOf.insert(code, hd);
            if (r.listAll == 2)
                codes[code];
        }
    }
    // The period's credit sales of every partner billed under a head of the range: one pass
    // over the period's slips.
    const QString slipConditions =
        QStringLiteral("AND (D1.DP1 = %1) AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL)) AND (D1.DP4 <> 0) ").arg(side.slipClass) +
        side.slipKindCondition;
    // The slips of heads whose tax is worked out on the sales, whose tax-exempt lines count:
    // slip id -> billing code.
    std::unordered_map<double, QString> exemptSlips;
    double lowestSlip = 0, highestSlip = 0;
    {
        Query s(session, {QStringLiteral("SELECT D1.%1, D1.DID, D1.DUK, D1.DSZ, D1.DGK").arg(side.partnerCode),
                          QStringLiteral("FROM ") + inQuotes(side.slipFile) + QStringLiteral(" D1"),
                          QStringLiteral("WHERE (D1.DTE >= :MSDTF) AND (D1.DTE <= :MSDTT)"), slipConditions});
        for (Rows x(range(s)); x.next();) {
            const auto billing = billedUnder.constFind(x.str(0));
            if (billing == billedUnder.constEnd())
                continue;
            Code &c = codes[*billing];
            c.dug += x.num(2), c.dsz += x.num(3), c.dgk += x.num(4);
            c.slips = std::max(c.slips, 0) + (x.isNull(1) ? 0 : 1);
            const auto hd = headOf.constFind(*billing);
            if (x.isNull(1) || hd == headOf.constEnd() || !hd->taxOnSales())
                continue;
            const double id = x.num(1);
            if (exemptSlips.empty() || id < lowestSlip)
                lowestSlip = id;
            if (exemptSlips.empty() || id > highestSlip)
                highestSlip = id;
            exemptSlips.emplace(id, *billing);
        }
    }
    // Their tax-exempt line amounts. Slips are numbered as they are entered, so a period's slips
    // mostly lie in one run of ids: their lines are then read in that run, in the order of the
    // lines' slip-id index, and those of other slips passed over here; slips scattered wider
    // have their lines looked up slip by slip.
    if (!exemptSlips.empty()) {
        const bool oneRun = highestSlip - lowestSlip < 4.0 * double(exemptSlips.size()) + 1000;
        Query e(session, {});
        if (oneRun) {
            e.q.SQL().Add(QStringLiteral("SELECT D2.DID, D2.KIN FROM ") + inQuotes(side.lineFile) + QStringLiteral(" D2"));
            e.q.SQL().Add(QStringLiteral("WHERE (D2.DID >= :LOW) AND (D2.DID <= :HIGH) AND (D2.ZKB = '非')"));
            e.set("LOW", lowestSlip).set("HIGH", highestSlip);
        } else {
            e.q.SQL().Add(QStringLiteral("SELECT D1.DID, D2.KIN FROM ") + inQuotes(side.slipFile) + QStringLiteral(" D1, ") +
                          inQuotes(side.lineFile) + QStringLiteral(" D2"));
            e.q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :MSDTF) AND (D1.DTE <= :MSDTT)"));
            e.q.SQL().Add(slipConditions);
            e.q.SQL().Add(QStringLiteral("AND (D2.DID = D1.DID) AND (D2.ZKB = '非')"));
            range(e);
        }
        for (Rows x(e); x.next();) {
            const auto slip = x.isNull(0) ? exemptSlips.end() : exemptSlips.find(x.num(0));
            if (slip != exemptSlips.end())
                codes[slip->second].exempt += x.num(1);
        }
    }
    {
        // Receipts of heads; in "締日" those of each head's own closing period.
        Query p(session, {QStringLiteral("SELECT D.STCD, D.DTE, D.GNK, D.TNK, D.SNK, D.NNK, D.NKK"),
                          QStringLiteral("FROM ") + inQuotes(side.receiptFile) + QStringLiteral(" D"),
                          QStringLiteral("WHERE (D.DTE >= :MSDTF) AND (D.DTE <= :MSDTT)"),
                          QStringLiteral("AND (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT)")});
        range(p).set("MSDTF", r.byClosingPeriod ? r.from.addDays(-31) : r.from);
        for (Rows x(p); x.next();) {
            const auto hd = headOf.constFind(x.str(0));
            if (hd == headOf.constEnd()) {
                // Credited nowhere; named when it is one of the month's.
                if (withoutHead && !x.str(0).isEmpty() && x.date(1) >= r.from && !withoutHead->contains(x.str(0)))
                    *withoutHead << x.str(0);
                continue;
            }
            if (r.byClosingPeriod && !inOwnClosingPeriod(x.date(1), hd->sme, r.from, r.to))
                continue;
            Code &c = codes[hd.key()];
            for (int k = 0; k < 5; ++k)
                c.receipts[k] += x.num(2 + k);
        }
    }
    // The history the month takes: the rows ending the day before (the balances brought
    // forward) and the month's own rows (their numbers). A code with no row ending the day
    // before takes its latest earlier row, read below for those codes only.
    const QDate dayBefore = r.from.addDays(-1);
    std::vector<HistoryRow> history;
    for (const QDate &end : {dayBefore, r.to})
        readHistoryRowsEnding(side, session, r.codeFrom, r.codeTo, end, stored && end == r.to, history);
    const bool historyEmpty = history.empty() && receivablesHistoryEmpty(side, session);
    QSet<QString> broughtForward; // codes with a numbered row ending the day before
    for (const HistoryRow &h : history) {
        if (h.to != dayBefore || h.sno <= 0)
            continue;
        broughtForward.insert(h.code);
        if (h.ksk != 0)
            codes[h.code];
    }
    // A head without a row ending the day before (new to the list, or with nothing to list for
    // a while, or left out of a list of a narrower range) takes its latest earlier row, and is
    // listed when that row left a balance; with "売掛年度替り" only a row ending the day before
    // counts. A head without a row before the month brings in its opening balance.
    QSet<QString> withoutRow; // heads without a row before the month that counts
    for (auto it = headOf.cbegin(); it != headOf.cend(); ++it)
        if (!broughtForward.contains(it.key()))
            withoutRow.insert(it.key());
    if (!historyEmpty && !r.yearChange) {
        const size_t known = history.size();
        readEarlierHistoryRows(side, session, r.codeFrom, r.codeTo, dayBefore, QStringList(withoutRow.cbegin(), withoutRow.cend()),
                               history);
        QHash<QString, const HistoryRow *> latest;
        for (size_t i = known; i < history.size(); ++i) {
            const HistoryRow &h = history[i];
            if (h.sno <= 0)
                continue;
            const HistoryRow *&l = latest[h.code];
            if (!l || h.to > l->to || (h.to == l->to && h.did > l->did))
                l = &h;
        }
        for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
            withoutRow.remove(it.key());
            if ((*it)->ksk != 0)
                codes[it.key()];
        }
    }
    for (const QString &code : withoutRow) {
        const Head &hd = headOf[code];
        if (hd.skk != 0 && (hd.skdNull || hd.skd < r.from))
            codes[code];
    }

    // The codes in code page 932 order, the order of the table indexes and of every other list
    // (characters without a code compare as "?": two such codes stay apart all the same).
    std::vector<std::pair<QByteArray, QHash<QString, Code>::const_iterator>> ordered;
    ordered.reserve(size_t(codes.size()));
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        ordered.emplace_back(it.key().toUtf8(), it);
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
        const int c = sjis::compareUtf8({a.first.constData(), size_t(a.first.size())},
                                        {b.first.constData(), size_t(b.first.size())});
        return c != 0 ? c < 0 : a.second.key() < b.second.key();
    });
    std::sort(history.begin(), history.end(), [](const HistoryRow &a, const HistoryRow &b) { return a.did < b.did; });
    QHash<QString, std::vector<const HistoryRow *>> historyOf; // each code's rows, oldest id first
    for (const HistoryRow &h : history) {
        historyOf[h.code].push_back(&h);
        if (stored && h.amounts && h.from == r.from && h.to == r.to && h.sno > 0 && headOf.contains(h.code) &&
            !stored->contains(h.code))
            stored->insert(h.code, *h.amounts);
    }

    std::vector<ReceivablesRow> rows;
    rows.reserve(codes.size());
    // Each row's previous balance as found, before its gap is read.
    struct Pending {
        size_t row = 0;
        const Head *head = nullptr;
        const Code *receipts = nullptr;
        QDate zst;
        double zsk = 0;
        bool gap = false;         // a gap lies between the previous balance and the period
        bool fromOpening = false; // no history: the gap runs from the opening date
        bool fromHistory = false; // the previous balance is a history row's
    };
    std::vector<Pending> pending;
    pending.reserve(codes.size());
    QHash<QString, QDate> gapDates; // code -> the gap's start (exclusive; none: from the first slip)
    double n = r.currentNumber;
    if (historyEmpty && n == 0)
        n = 1; // a list numbered 0 would never carry its balance forward
    for (const auto &[utf8, at] : ordered) {
        const QString &code = at.key();
        const Code &c = at.value();
        const auto hd = headOf.constFind(code);
        if (hd == headOf.constEnd()) {
            // A billing code without its head record lists nothing: named to the caller.
            if (withoutHead && !code.isEmpty() && !withoutHead->contains(code))
                *withoutHead << code;
            continue;
        }
        ReceivablesRow &row = rows.emplace_back();
        row.code = code;
        row.name = hd->nam;
        row.opening = hd->skk;
        if (!hd->skdNull)
            row.opened = hd->skd; // an empty opening date stays empty, not the zero date
        row.taxClass = hd->zkb, row.roundingMode = hd->hsr2, row.roundingUnit = hd->ssu2;
        row.gokFN = hd->gok, row.seiFN = hd->sei, row.motFN = hd->mot;
        // Number: the period's own history row keeps its number.
        const std::vector<const HistoryRow *> noRows;
        const auto own = historyOf.constFind(code);
        const std::vector<const HistoryRow *> &rowsOfCode = own == historyOf.constEnd() ? noRows : *own;
        double sno = -1;
        for (const HistoryRow *h : rowsOfCode)
            if (h->from == r.from && h->to == r.to && h->sno > 0) {
                sno = h->sno;
                break;
            }
        if (sno < 0) {
            if (!historyEmpty)
                n += 1;
            sno = n;
        }
        row.number = sno;
        row.date = r.to;
        row.from = r.from;
        row.to = r.to;
        // Previous balance: the latest history row ending before the period; without one, the
        // opening balance brought up to the period (below).
        QDate zst;
        double zsk = 0;
        const HistoryRow *prev = nullptr;
        for (const HistoryRow *h : rowsOfCode)
            if (h->sno > 0 && h->to.isValid() && (r.yearChange ? h->to == dayBefore : h->to <= dayBefore) &&
                (!prev || h->to >= prev->to))
                prev = h;
        Pending &p = pending.emplace_back();
        p.row = rows.size() - 1;
        p.head = &*hd;
        p.receipts = &c;
        if (prev) {
            zst = prev->to;
            zsk = prev->ksk;
            p.fromHistory = true;
        } else if (hd->skdNull) {
            zst = dayBefore; // opened before anything recorded: the opening balance as it stands
            zsk = hd->skk;
        } else if (hd->skd < r.from) {
            zst = hd->skd;
            zsk = hd->skk;
            p.fromOpening = true;
        }
        p.zst = zst;
        p.zsk = zsk;
        // The gap between the previous balance and the period (none when they meet).
        const QDate gapFrom = zst.isValid() ? zst : dateTimeToDate(0);
        if (gapFrom.addDays(1) < r.from) {
            p.gap = true;
            gapDates.insert(code, zst);
        }
    }

    // The gaps: what a period would take (every customer billed under the head, held sales and
    // cash slips left out) and the receipts dated there, read for all codes at once.
    QHash<QString, GapSums> gaps;
    if (!gapDates.isEmpty()) {
        TotalsSide ts;
        ts.partnerFile = side.partnerFile;
        ts.partnerCode = side.partnerCode;
        ts.billingCode = QStringLiteral("STCD");
        ts.slipFile = side.slipFile;
        ts.lineFile = side.lineFile;
        ts.slipLink = side.partnerCode;
        ts.slipClass = side.slipClass;
        ts.receiptFile = side.receiptFile;
        ts.discount = side.discount;
        ts.gapSlipCondition = side.slipKindCondition.trimmed();
        if (ts.gapSlipCondition.startsWith(QLatin1String("AND ")))
            ts.gapSlipCondition = ts.gapSlipCondition.mid(4).trimmed();
        TotalsRequest tr;
        tr.codeFrom = r.codeFrom;
        tr.codeTo = r.codeTo;
        tr.from = r.from;
        tr.to = r.to;
        gaps = TotalsReader(ts, tr, session).gapSums(gapDates);
    }

    for (const Pending &p : pending) {
        ReceivablesRow &row = rows[p.row];
        const auto *hd = p.head;
        const Code &c = *p.receipts;
        // The month's figures as its invoice takes them (one figure on the list and on the
        // invoice): the discount and tax of the sales, the gap since the previous balance, the
        // rounding by the head's invoice-level unit and mode.
        TotalsRowInputs in;
        in.taxClass = hd->zkb;
        in.roundingMode = hd->hsr2;
        in.roundingUnit = hd->ssu2;
        in.discountPercent = hd->swb;
        in.sales = c.dug;
        in.tax = c.dsz;
        in.hasExempt = hd->taxOnSales();
        in.exempt = c.exempt;
        in.previous = p.zsk;
        if (p.gap)
            in.gap = gaps.value(row.code);
        in.receipts = c.receipts[4];
        in.rate = r.taxRate;
        const TotalsRowAmounts a = computeTotalsRow(in);
        QDate zst = p.zst;
        double zsk = p.zsk;
        if (p.fromOpening) {
            // The opening balance plus what happened from the opening date to the period is
            // the previous balance, standing the day before the period.
            zsk = a.carriedIn;
            zst = dayBefore;
        }
        row.previousEnd = zst;
        row.previous = zsk;
        row.fromHistory = p.fromHistory;
        std::copy(std::begin(c.receipts), std::end(c.receipts), std::begin(row.receipts));
        row.carried = a.carriedIn;
        row.afterReceipts = a.carried;
        // The list has no discount column: its sales are those less the discount.
        row.sales = a.sales + a.discount;
        row.tax = a.tax;
        row.billed = row.sales + row.tax;
        row.balance = a.invoiced;
        row.slips = c.slips;
    }
    if (withoutHead)
        withoutHead->sort();
    return rows;
}

} // namespace

std::vector<ReceivablesRow> buildReceivables(const ReceivablesSide &side, const ReceivablesRequest &r,
                                          const QString &session, QStringList *withoutHead)
{
    return buildMonth(side, r, session, withoutHead, nullptr);
}

namespace {

// Where a code's history row of a period stands: record key, period and number, and what the
// row holds in the columns a list row writes (none: not known).
struct HistoryPlace {
    qint64 did = 0;
    QDate from, to;
    double number = 0;
    std::optional<HistoryAmounts> stored;
};
using HistoryPlaces = std::vector<HistoryPlace>; // in record-key order

// The rows of one period, read once when a run of writes begins (its transaction keeps other
// writers out until it ends) and kept up to date by the run's writes.
struct HistoryRun {
    const db::TTable *history = nullptr;
    QDate to; // the period's end
    QHash<QString, HistoryPlaces> places;
    QSet<QString> written; // the codes the run wrote
    std::optional<db::KeyedRowWriter> writer;
    std::optional<double> number; // the last written row's, stored into the condition row once
    double highest = 0;           // the condition row's number at the start, and every number given
    // Rows found again, not written yet: each is one update by key, or nothing where the row
    // already holds its values.
    struct Pending {
        std::optional<db::KeyedRowWriter::KeyedValues> write;
        double number = 0;
    };
    std::vector<Pending> pending;
    // Document counters the run draws on. The first number of a key is drawn from the counter
    // (locking it until the run ends); the following ones are counted on here, as the locked
    // counter would give them, and the last one is written back to it once, in the run's commit.
    struct Counter {
        qint64 stored = 0; // what the counter holds
        qint64 drawn = 0;  // the last number given
    };
    QHash<QString, Counter> counters;
};

// The next number of the key above `lowestNext`: from the counter, or in a run from the run's
// count; `fromCounter` tells which (a number is the run's only once its row is written).
qint64 drawNumber(HistoryRun *run, const QString &key, qint64 lowestNext, bool &fromCounter)
{
    const auto counted = run ? run->counters.constFind(key) : QHash<QString, HistoryRun::Counter>::const_iterator();
    fromCounter = !run || counted == run->counters.constEnd();
    return fromCounter ? nextDocumentNumber(key, lowestNext) : std::max(counted->drawn + 1, lowestNext);
}

// The counters of the run with the last number it gave.
void storeCounters(HistoryRun &run)
{
    for (auto it = run.counters.cbegin(); it != run.counters.cend(); ++it)
        if (it->drawn > it->stored)
            nextDocumentNumber(it.key(), it->drawn);
}
HistoryRun *currentRun = nullptr;

// Writes the run's pending rows, in their order, before anything else is written: at once
// when no record of them is held elsewhere, else one by one as they came, so the customers
// before a held one are written and its error ends the run as it would have.
void flushPending(HistoryRun &run)
{
    if (run.pending.empty())
        return;
    const auto pending = std::exchange(run.pending, {});
    std::vector<db::KeyedRowWriter::KeyedValues> rows;
    for (const HistoryRun::Pending &p : pending)
        if (p.write)
            rows.push_back(*p.write);
    try {
        if (!rows.empty())
            run.writer->updateAll(rows);
        run.number = pending.back().number;
        return;
    } catch (...) {
    }
    for (const HistoryRun::Pending &p : pending) {
        if (p.write)
            run.writer->update(p.write->first, p.write->second);
        run.number = p.number;
    }
}

void storeConditionNumber(db::TTable &conditions, double number)
{
    conditions.Edit();
    conditions.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
    conditions.Post();
}

// The history rows of the period ending on `to`, of one code or of every code when `code` is
// empty.
QHash<QString, HistoryPlaces> readHistoryPlaces(const db::TTable &history, const QDate &to, const QString &code)
{
    Query q(history.SessionName(), {QStringLiteral("SELECT DID, STCD, DTF, DTT, SNO") + historyValueColumns() +
                                        QStringLiteral(" FROM ") + inQuotes(history.TableName()),
                                    QStringLiteral("WHERE (DTT = :MDTT)")});
    if (!code.isEmpty())
        q.q.SQL().Add(QStringLiteral("AND (STCD = :C)"));
    q.set("MDTT", to).set("C", code);
    std::vector<std::pair<QString, HistoryPlace>> rows;
    for (Rows x(q); x.next();)
        rows.push_back({x.str(1), {qint64(x.num(0)), x.date(2), x.date(3), x.num(4), readAmounts(x, 5)}});
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second.did < b.second.did; });
    QHash<QString, HistoryPlaces> out;
    for (auto &[c, place] : rows)
        out[c].push_back(std::move(place));
    return out;
}

// A date as the writer stores it (none: empty).
QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(dateToDateTime(d)) : QVariant();
}

// The history row's date (the month's end) and amounts from the list row, in the order of
// kHistoryValueColumns.
HistoryAmounts historyAmounts(const ReceivablesRow &row)
{
    return {row.to.isValid() ? std::optional(dateToDateTime(row.to)) : std::nullopt,
            row.previous,
            row.receipts[4],
            row.receipts[0],
            row.receipts[1],
            row.receipts[2],
            row.receipts[3],
            row.afterReceipts,
            row.sales,
            row.tax,
            row.billed,
            row.balance,
            row.slips >= 0 ? std::optional(double(row.slips)) : std::nullopt};
}

db::FieldValues historyValues(const HistoryAmounts &amounts)
{
    db::FieldValues out;
    out.reserve(amounts.size());
    for (size_t i = 0; i < amounts.size(); ++i)
        out.emplace_back(QLatin1String(kHistoryValueColumns[i]), amounts[i] ? QVariant(*amounts[i]) : QVariant());
    return out;
}

} // namespace

double writeReceivablesRow(const ReceivablesSide &side, const ReceivablesRow &row, db::TTable &history,
                           db::TTable &conditions, bool firstList)
{
    const QString &code = row.code;
    const QDate &from = row.from;
    const QDate &to = row.to;
    const bool inRun = currentRun && currentRun->history == &history && currentRun->to == to;
    const auto foundIn = [&](HistoryPlaces &places) {
        return std::find_if(places.begin(), places.end(),
                            [&](const HistoryPlace &p) { return p.from == from && p.to == to && p.number > 0; });
    };
    const HistoryAmounts amounts = historyAmounts(row);
    // A part of the caller's run when one is open (undone alone when it fails), else a
    // transaction of its own.
    std::optional<db::TTransaction> own;
    std::optional<db::TSavepoint> part;
    HistoryPlaces places;
    if (inRun) {
        currentRun->written.insert(code);
        HistoryPlaces &known = currentRun->places[code];
        const auto found = foundIn(known);
        if (found != known.end()) {
            // One update by key and nothing else, written with the run's other such rows; none
            // where the row holds these values already (a month listed again).
            HistoryRun::Pending &p = currentRun->pending.emplace_back();
            p.number = found->number;
            if (found->stored != amounts) {
                p.write.emplace(found->did, historyValues(amounts));
                found->stored = amounts;
            }
            currentRun->highest = std::max(currentRun->highest, found->number);
            return found->number;
        }
        flushPending(*currentRun);
        part.emplace(std::initializer_list<db::TTable *>{&history, &conditions});
    } else {
        if (db::InTransaction(history))
            part.emplace(std::initializer_list<db::TTable *>{&history, &conditions});
        else
            own.emplace(std::initializer_list<db::TTable *>{&history, &conditions});
        places = readHistoryPlaces(history, to, code).value(code);
    }
    std::optional<db::KeyedRowWriter> ownWriter;
    db::KeyedRowWriter &writer = inRun ? *currentRun->writer : ownWriter.emplace(history);

    const auto found = foundIn(places);
    qint64 drawn = 0; // a number drawn for a new row
    bool fromCounter = false;
    db::FieldValues values = historyValues(amounts);
    double n = 0;
    if (found != places.end()) {
        n = found->number;
        writer.update(found->did, values);
    } else {
        // Above the condition row's number and every number given in the run: a row found again
        // may hold a lower one than the last new row.
        const double stored = inRun ? currentRun->highest : conditions.FieldByName(QStringLiteral("SNO"))->AsFloat();
        if (firstList && !side.drawEveryNumber) {
            n = row.number;
        } else {
            drawn = drawNumber(inRun ? currentRun : nullptr, side.counterKey, qint64(stored) + 1, fromCounter);
            n = double(drawn);
        }
        // Only a new row is given its code and period: a row found again keeps them (and their
        // index entries) as they are.
        values.emplace_back(QStringLiteral("STCD"), row.code);
        values.emplace_back(QStringLiteral("DTF"), dateValue(from));
        values.emplace_back(QStringLiteral("DTT"), dateValue(to));
        values.emplace_back(QStringLiteral("SNO"), n);
        const qint64 did = writer.insert(values).toLongLong();
        if (inRun)
            currentRun->places[code].push_back({did, from, to, n, amounts});
    }
    if (!inRun)
        storeConditionNumber(conditions, n);
    part ? part->Release() : own->Commit();
    if (inRun) {
        currentRun->number = n; // stored when the run ends, in its commit
        currentRun->highest = std::max(currentRun->highest, n);
        if (drawn > 0) {
            HistoryRun::Counter &c = currentRun->counters[side.counterKey];
            c.drawn = drawn;
            if (fromCounter)
                c.stored = drawn;
        }
    }
    return n;
}

namespace {

// Removes the run's rows of the month of the side's heads in the range that it did not write.
void removeRowsNotListed(const ReceivablesSide &side, const ListMonth &month, HistoryRun &run)
{
    const QSet<QString> heads = headsInRange(side, run.history->SessionName(), month.codeFrom, month.codeTo);
    for (auto it = run.places.begin(); it != run.places.end(); ++it) {
        if (run.written.contains(it.key()) || !heads.contains(it.key()))
            continue;
        for (const HistoryPlace &p : std::exchange(it.value(), {}))
            if (p.from == month.from && p.to == month.to)
                run.writer->remove(p.did);
    }
}

// Runs `writeRows` (calls of writeReceivablesRow for the rows of the month's list) in one
// commit: what was written before an error is kept, with the last written number in the
// condition row's SNO, and the error goes on. When `writeRows` is through, the month's rows of
// the side's heads in the range that the list no longer holds are removed (a month holds the
// rows of its list). A condition row that cannot be written undoes the whole run.
void writeReceivablesRun(const ReceivablesSide &side, const ListMonth &month, db::TTable &history,
                         db::TTable &conditions, const std::function<void()> &writeRows)
{
    const DocumentCountersOpen counters; // a new row draws its number: the table opened once
    // Controls on the two tables show the run's end, not each row's write.
    struct ControlsQuiet {
        db::TTable &a, &b;
        ControlsQuiet(db::TTable &a, db::TTable &b) : a(a), b(b) { a.DisableControls(), b.DisableControls(); }
        ~ControlsQuiet() { a.EnableControls(), b.EnableControls(); }
    } quiet(history, conditions);
    db::TTransaction run({&history, &conditions});
    HistoryRun index;
    index.history = &history;
    index.to = month.to;
    index.places = readHistoryPlaces(history, month.to, QString());
    index.writer.emplace(history);
    index.highest = conditions.FieldByName(QStringLiteral("SNO"))->AsFloat();
    HistoryRun *outer = std::exchange(currentRun, &index);
    struct Restore {
        HistoryRun *outer;
        ~Restore() { currentRun = outer; }
    } restore{outer};
    // The last written row's number goes into the condition row in the run's commit; a failure
    // there undoes the whole run.
    const auto storeNumber = [&] {
        storeCounters(index);
        if (index.number)
            storeConditionNumber(conditions, *index.number);
    };
    try {
        writeRows();
        flushPending(index);
        removeRowsNotListed(side, month, index);
    } catch (...) {
        // The rows before the error are written; one of them failing is the error to report.
        try {
            flushPending(index);
        } catch (...) {
            storeNumber();
            run.Commit();
            throw;
        }
        storeNumber();
        run.Commit();
        throw;
    }
    storeNumber();
    run.Commit();
}

} // namespace

void writeReceivablesMonth(const ReceivablesSide &side, const ListMonth &month, std::vector<ReceivablesRow> &rows,
                           db::TTable &history, db::TTable &conditions)
{
    const bool firstList = receivablesHistoryEmpty(side, history.SessionName());
    writeReceivablesRun(side, month, history, conditions, [&] {
        for (ReceivablesRow &row : rows)
            row.number = writeReceivablesRow(side, row, history, conditions, firstList);
    });
}

namespace {

// The list table's columns a list row fills, in the order of listValues.
const QStringList &listColumns()
{
    static const QStringList columns{"STCD", "NAM", "SNO", "DTE", "DTF",  "DTT",   "ZST",   "ZSK",  "GNG",  "TNG",
                                     "SNG",  "NNG", "NKG", "KZK", "KKZ",  "DUG",   "SZG",   "SKG",  "KSK",  "DCT",
                                     "SKD",  "SKK", "ZKB", "HSR2", "SSU2", "GokFN", "SeiFN", "MotFN"};
    return columns;
}

// A list row's values, in the order of listColumns.
QVariantList listValues(const ReceivablesRow &row)
{
    QVariantList v{row.code, row.name, row.number, dateValue(row.date), dateValue(row.from), dateValue(row.to),
                   dateValue(row.previousEnd), row.previous};
    for (double r : row.receipts)
        v << r;
    v << row.carried << row.afterReceipts << row.sales << row.tax << row.billed << row.balance
      << (row.slips >= 0 ? QVariant(row.slips) : QVariant()) << dateValue(row.opened) << row.opening << row.taxClass
      << row.roundingMode << row.roundingUnit << row.gokFN << row.seiFN << row.motFN;
    return v;
}

} // namespace

void fillReceivablesList(db::TTable &list, const ReceivablesSide &side, const std::vector<ReceivablesRow> &rows)
{
    if (!list.Active()) {
        scopeToWorkstation(list);
        list.Open();
    }
    db::TTransaction tx({&list});
    emptyWorkTable(list, side.historyFile);
    {
        // The rows go in through one prepared statement, each after the last: a cursor's
        // append and post per row cost more than the whole read of the list.
        db::PlacedRowWriter writer(list);
        writer.prepareRows(QStringList(listColumns()) << list.ScopeField(), /*batched=*/true);
        qint64 position = db::lastPlacedPosition(list);
        for (const ReceivablesRow &row : rows)
            writer.insertRow(position += db::placedRowStep(), listValues(row) << list.ScopeValue());
        writer.flushRows();
    }
    tx.Commit();
}

namespace {

constexpr int kLongestWalk = 240; // months a walk back or on goes at most

QString periodText(const QDate &from, const QDate &to)
{
    return from.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("～") + to.toString(QStringLiteral("yyyy/MM/dd"));
}

// "その月", "その3か月".
QString thoseMonths(size_t n)
{
    return n == 1 ? QStringLiteral("その月") : QStringLiteral("その%1か月").arg(n);
}

// Whether a row holds other figures or another date than the list row would write (an empty
// amount counts as 0).
bool differs(const HistoryAmounts &stored, const HistoryAmounts &now)
{
    for (size_t i = 0; i < stored.size(); ++i)
        if (std::abs(stored[i].value_or(0) - now[i].value_or(0)) >= 0.005)
            return true;
    return false;
}

// Whether a list row has something the month must hold: movement of the month, or a balance
// brought in from an earlier month or from the code's opening date. A balance a code without
// an opening date or a row of its own brings in stands on no month: it starts the code's months
// where it first moves.
bool hasSomethingToList(const ReceivablesRow &row)
{
    bool moved = row.slips > 0 || row.sales != 0 || row.tax != 0;
    for (double r : row.receipts)
        moved = moved || r != 0;
    return moved || (row.carried != 0 && (row.fromHistory || row.opened.isValid()));
}

// A month as its rows stand against its list built now from the history before it.
struct MonthCheck {
    QDate from, to;
    QStringList missing; // codes with something to list and no row of the month
    QStringList changed; // codes whose row holds other figures than their slips and receipts give now
    bool anyRow = false; // the range holds a row of the month
};

MonthCheck checkMonth(const ReceivablesSide &side, const ReceivablesRequest &r, const QString &session)
{
    MonthCheck c{r.from, r.to, {}, {}, false};
    QHash<QString, HistoryAmounts> stored;
    const std::vector<ReceivablesRow> rows = buildMonth(side, r, session, nullptr, &stored);
    c.anyRow = !stored.isEmpty();
    for (const ReceivablesRow &row : rows) {
        const auto s = stored.find(row.code);
        if (s == stored.end()) {
            if (hasSomethingToList(row))
                c.missing << row.code;
            continue;
        }
        if (differs(*s, historyAmounts(row)))
            c.changed << row.code;
        stored.erase(s);
    }
    // A row the list no longer holds, of a code that had something in the month then.
    const HistoryAmounts nothing{};
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        HistoryAmounts amounts = *it;
        amounts[0].reset(); // its date alone is no figure
        if (differs(amounts, nothing))
            c.changed << it.key();
    }
    std::sort(c.changed.begin(), c.changed.end(), [](const QString &a, const QString &b) {
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        return sjis::compareUtf8({x.constData(), size_t(x.size())}, {y.constData(), size_t(y.size())}) < 0;
    });
    return c;
}

// The latest end of a list of the side's heads in the code range before `day` (none: no
// earlier list).
QDate latestListEndBefore(const ReceivablesSide &side, const ReceivablesRequest &r, const QDate &day,
                          const QString &session)
{
    Query q(session, {QStringLiteral("SELECT MAX(H.DTT)"),
                      QStringLiteral("FROM ") + inQuotes(side.historyFile) + QStringLiteral(" H, ") + inQuotes(side.partnerFile) +
                          QStringLiteral(" D"),
                      QStringLiteral("WHERE (H.DTT < :MDTT) AND (H.SNO > 0) AND (H.STCD >= :MTCDF) AND (H.STCD <= :MTCDT)"),
                      QStringLiteral("AND (D.STCD = H.STCD) AND (D.%1 = D.STCD)").arg(side.partnerCode)});
    q.set("MTCDF", r.codeFrom).set("MTCDT", r.codeTo).set("MDTT", day);
    Rows x(q);
    return x.next() ? x.date(0) : QDate();
}

// Per head of the range, the earliest or latest (`aggregate` "MIN", "MAX") day after `after`
// (none: any) and before the request's month on which it has a slip the list takes or money in
// its receipt file.
QHash<QString, QDate> movedOn(const ReceivablesSide &side, const ReceivablesRequest &r, const QString &session,
                              const QString &aggregate, const QDate &after)
{
    const QString window =
        QStringLiteral("AND (D1.DTE < :MDTF)") + (after.isValid() ? QStringLiteral(" AND (D1.DTE > :MAFTER)") : QString());
    Query slips(session, {QStringLiteral("SELECT D.STCD, %1(D1.DTE)").arg(aggregate),
                          QStringLiteral("FROM ") + inQuotes(side.partnerFile) + QStringLiteral(" D, ") + inQuotes(side.slipFile) +
                              QStringLiteral(" D1"),
                          QStringLiteral("WHERE (D1.%1 = D.%1) AND (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT)").arg(side.partnerCode),
                          QStringLiteral("AND (D1.DP1 = %1) AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL)) AND (D1.DP4 <> 0) ")
                                  .arg(side.slipClass) + side.slipKindCondition,
                          window, QStringLiteral("GROUP BY D.STCD")});
    Query money(session, {QStringLiteral("SELECT D1.STCD, %1(D1.DTE) FROM ").arg(aggregate) + inQuotes(side.receiptFile) +
                              QStringLiteral(" D1"),
                          QStringLiteral("WHERE (D1.STCD >= :MTCDF) AND (D1.STCD <= :MTCDT)"), window,
                          QStringLiteral("GROUP BY D1.STCD")});
    QHash<QString, QDate> out;
    for (Query *q : {&slips, &money}) {
        q->set("MTCDF", r.codeFrom).set("MTCDT", r.codeTo).set("MDTF", r.from).set("MAFTER", after);
        for (Rows x(*q); x.next();) {
            QDate &d = out[x.str(0)];
            const QDate day = x.date(1);
            if (!d.isValid() || (aggregate == QLatin1String("MIN") ? day < d : day > d))
                d = day;
        }
    }
    return out;
}

// The earliest day before the request's month on which a head of the range has a slip or money
// that no month of its history holds: after its last row ending before the month, or without
// one after its opening date (without that, any). Such a head has no row of the months between
// when it has no balance to bring into them, so the month before alone does not show them
// missing. None: every head's movement lies in its months.
QDate earliestUnlistedMove(const ReceivablesSide &side, const ReceivablesRequest &r, const QString &session)
{
    // Where each head's months end: its last row, else its opening date (none: nothing holds it).
    QHash<QString, QDate> heldTo;
    {
        Query q(session, {QStringLiteral("SELECT D.STCD, D.SUD FROM ") + inQuotes(side.partnerFile) + QStringLiteral(" D"),
                          QStringLiteral("WHERE (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT) AND (D.%1 = D.STCD)").arg(side.partnerCode)});
        q.set("MTCDF", r.codeFrom).set("MTCDT", r.codeTo);
        for (Rows x(q); x.next();)
            heldTo.insert(x.str(0), x.date(1));
    }
    // Those with a row of the month before are held up to it; of the others, the latest row.
    const QDate dayBefore = r.from.addDays(-1);
    std::vector<HistoryRow> rows;
    readHistoryRowsEnding(side, session, r.codeFrom, r.codeTo, dayBefore, false, rows);
    for (const HistoryRow &h : rows)
        if (h.sno > 0)
            heldTo.remove(h.code);
    rows.clear();
    readEarlierHistoryRows(side, session, r.codeFrom, r.codeTo, dayBefore, heldTo.keys(), rows);
    QHash<QString, QDate> lastRow;
    for (const HistoryRow &h : rows)
        if (QDate &d = lastRow[h.code]; h.sno > 0 && h.to.isValid() && (!d.isValid() || h.to > d))
            d = h.to;
    QDate lowest;
    bool unbounded = false;
    for (auto it = heldTo.begin(); it != heldTo.end();) {
        if (const QDate d = lastRow.value(it.key()); d.isValid())
            *it = d;
        if (it->isValid() && *it >= dayBefore) {
            it = heldTo.erase(it);
            continue;
        }
        unbounded = unbounded || !it->isValid();
        if (it->isValid() && (!lowest.isValid() || *it < lowest))
            lowest = *it;
        ++it;
    }
    if (heldTo.isEmpty())
        return {};
    // The days they last moved.
    const QHash<QString, QDate> last = movedOn(side, r, session, QStringLiteral("MAX"), unbounded ? QDate() : lowest);
    // Those that moved after their months, by where their months end: the first such day.
    QMap<QDate, QStringList> unlisted;
    for (auto it = heldTo.cbegin(); it != heldTo.cend(); ++it)
        if (const QDate moved = last.value(it.key()); moved.isValid() && (!it->isValid() || moved > *it))
            unlisted[*it] << it.key();
    QDate earliest;
    for (auto it = unlisted.cbegin(); it != unlisted.cend(); ++it) {
        const QHash<QString, QDate> first = movedOn(side, r, session, QStringLiteral("MIN"), it.key());
        for (const QString &code : *it)
            if (const QDate d = first.value(code); d.isValid() && (!earliest.isValid() || d < earliest))
                earliest = d;
    }
    return earliest;
}

// The months after the request's up to the last one of the side's history, in order (every
// month between, as the page cuts months): a month built for some heads is built again for
// those of the range, so no later month lacks them.
std::vector<std::pair<QDate, QDate>> laterMonths(const ReceivablesSide &side, const ReceivablesRequest &r,
                                                 const QString &session, const ListSteps &steps)
{
    std::optional<std::pair<QDate, QDate>> last;
    {
        Query q(session, {QStringLiteral("SELECT H.DTF, H.DTT FROM ") + inQuotes(side.historyFile) + QStringLiteral(" H, ") +
                              inQuotes(side.partnerFile) + QStringLiteral(" D"),
                          QStringLiteral("WHERE (H.DTT > :MDTT) AND (H.SNO > 0) AND (D.STCD = H.STCD) AND (D.%1 = D.STCD)")
                              .arg(side.partnerCode)});
        q.set("MDTT", r.to);
        for (Rows x(q); x.next();)
            if (!last || x.date(1) > last->second)
                last = std::pair{x.date(0), x.date(1)};
    }
    std::vector<std::pair<QDate, QDate>> months;
    for (auto p = last; p && p->second > r.to && months.size() < size_t(kLongestWalk); p = steps.periodBefore(p->first))
        months.insert(months.begin(), *p);
    return months;
}

} // namespace

bool buildListMonth(const ReceivablesSide &side, const QDate &from, const QDate &to, const QString &session,
                    const ListNames &names, const ListSteps &steps)
{
    const ReceivablesRequest request = steps.requestOf(from, to);
    const auto notBuilt = [&](const QString &why) {
        steps.tell((why.isEmpty() ? QString() : why + QStringLiteral("\r")) +
                   QStringLiteral("%1 の%2は作りませんでした。").arg(periodText(from, to), names.list));
        return false;
    };
    // The months before that are to be built first: the month before, and each one before
    // that as long as the month after it needs it built or a head moved before it with no
    // month of its own since.
    std::vector<MonthCheck> earlier;
    std::optional<QDate> unlisted; // read once, when the walk would end
    auto p = steps.periodBefore(from);
    for (int i = 0; i < kLongestWalk; ++i, p = steps.periodBefore(p.first)) {
        MonthCheck c = checkMonth(side, steps.requestOf(p.first, p.second), session);
        if (c.missing.isEmpty() && c.changed.isEmpty()) {
            if (!unlisted)
                unlisted = earliestUnlistedMove(side, request, session);
            if (!unlisted->isValid() || *unlisted >= p.first)
                break;
        }
        earlier.insert(earlier.begin(), std::move(c));
    }
    if (!earlier.empty()) {
        const QString months = periodText(earlier.front().from, earlier.back().to);
        const QString those = thoseMonths(earlier.size());
        bool anyRow = false;
        QStringList missing, changed;
        for (const MonthCheck &c : earlier) {
            anyRow = anyRow || c.anyRow;
            for (const QString &code : c.missing)
                if (!missing.contains(code))
                    missing << code;
            for (const QString &code : c.changed)
                if (!changed.contains(code))
                    changed << code;
        }
        const QString noList = QStringLiteral("前の月の%1がないと、前月残高を繰り越せません。").arg(names.list);
        if (!anyRow) {
            const QDate latest = latestListEndBefore(side, request, earlier.front().from, session);
            const QString before = latest.isValid() ? QStringLiteral("（前の%1は %2 までです）")
                                                          .arg(names.list, latest.toString(QStringLiteral("yyyy/MM/dd")))
                                                    : QString();
            if (!steps.ask(QStringLiteral("%1 の%2がありません%3。\r先に%4の%2を作りますか？").arg(months, names.list, before, those)))
                return notBuilt(noList);
        } else if (!missing.isEmpty()) {
            if (!steps.ask(QStringLiteral("%1 の%2にない%3があります（%4）。\r先に%5の%2を作り直しますか？")
                               .arg(months, names.list, names.partner, namedCodes(missing), those)))
                return notBuilt(noList);
        } else if (!steps.ask(changedSinceMadeQuestion(earlier.front().from, earlier.back().to, changed,
                                                       names.list + QStringLiteral("を作った"), names.money,
                                                       those + QStringLiteral("の") + names.list + QStringLiteral("を作り直し")))) {
            return notBuilt(QStringLiteral("前の月の%1を作り直さないと、前月残高が伝票・%2と合いません。").arg(names.list, names.money));
        }
    }
    // The months after it that exist are built again after it, in order.
    const std::vector<std::pair<QDate, QDate>> later = laterMonths(side, request, session, steps);
    if (!later.empty() &&
        !steps.ask(QStringLiteral("%1 の%2を作ると、その後の %3 の%2も順に作り直します。\r作りますか？")
                       .arg(periodText(from, to), names.list, periodText(later.front().first, later.back().second))))
        return notBuilt(QString());
    for (const MonthCheck &c : earlier)
        if (!steps.build(c.from, c.to))
            return false;
    if (!steps.build(from, to))
        return false;
    for (const auto &[f, t] : later)
        if (!steps.build(f, t))
            return false;
    if (!later.empty())
        steps.show(from, to);
    return true;
}

} // namespace zev::closing
