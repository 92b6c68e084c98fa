#include "reports/MovementLedger.h"

#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Format.h"
#include "platform/text/Sjis.h"
#include "slips/UInpFrm.h"

#include <algorithm>

namespace zev::reports {

LedgerCaptions defaultLedgerCaptions()
{
    return {QString(),
            QStringLiteral("売上"),
            QStringLiteral("預売上"),
            QStringLiteral("預出荷"),
            QStringLiteral("外注仕入"),
            QStringLiteral("外注未入荷"),
            QStringLiteral("外注入荷"),
            QStringLiteral("商品仕入"),
            QStringLiteral("商品未入荷"),
            QStringLiteral("商品入荷")};
}

int ledgerKind(int dp1, int dp2, int dp3)
{
    const int kind = UInpFrm::screenStateOf(dp1, dp2, dp3);
    if (kind >= 1 && kind <= 9)
        return kind;
    return dp1 == 1 ? 1 : 4;
}

std::vector<ListStatement> ledgerStatements(const LedgerConditions &c)
{
    struct Source {
        const char *header, *lines, *partner, *code, *condition;
    };
    std::vector<Source> sources = {{"q72sdhdt.DB", "q72sdmdt.DB", "q71gaidt.DB", "GCD", "AND (D.DP3 = 2)"}};
    if (!c.receiptsOnly)
        sources.push_back({"q72udhdt.DB", "q72udmdt.DB", "q71tokdt.DB", "TCD", "AND (D.DP1 = 1)"});
    sources.push_back({"q72sdhdt.DB", "q72sdmdt.DB", "q71sisdt.DB", "SCD", "AND (D.DP1 = 2) AND (D.DP3 = 0)"});
    std::vector<ListStatement> out;
    for (const Source &s : sources) {
        ListStatement st;
        st.lines << QStringLiteral("SELECT") << QStringLiteral("0 AS SST, D2.NAM AS TNA, D2.SME, D2.ZKB,")
                 << QStringLiteral("D.*, D1.*, P.ZKQ AS ZKQ, P.AZQ AS AZQ, P.ANQ AS ANQ") << QStringLiteral("FROM")
                 << QStringLiteral("\"%1\" D, \"%2\" D1, \"%3\" D2, \"q71shndt.DB\" P").arg(QString::fromLatin1(s.header), QString::fromLatin1(s.lines), QString::fromLatin1(s.partner))
                 << QStringLiteral("WHERE") << QStringLiteral("(D.DID = D1.DID)")
                 << QStringLiteral("AND (D2.%1 = D.%1)").arg(QString::fromLatin1(s.code)) << QStringLiteral("AND (P.HCD = D1.HCD)")
                 << QStringLiteral("AND (D.DTE >= :PDTF1)") << QStringLiteral("AND (D.DTE <= :PDTT1)")
                 << QStringLiteral("AND (D1.HCD >= :PHCF) AND (D1.HCD <= :PHCT)") << QString::fromLatin1(s.condition);
        st.params.insert(QStringLiteral("PDTF1"), c.from);
        st.params.insert(QStringLiteral("PDTT1"), c.today);
        st.params.insert(QStringLiteral("PHCF"), c.products.from);
        st.params.insert(QStringLiteral("PHCT"), c.products.to);
        out.push_back(std::move(st));
    }
    return out;
}

QString ledgerViewFilter(int view)
{
    switch (view) {
    case 0: return QStringLiteral("(SST=1)or(SST=2)or(SST=4)or(SST=5)or(SST=7)or(SST=8)");
    case 1: return QStringLiteral("(SST=2)or(SST=3)");
    case 2: return QStringLiteral("(SST=5)or(SST=6)or(SST=8)or(SST=9)");
    default: return {};
    }
}

namespace {

const QString kSST = QStringLiteral("SST"), kHCD = QStringLiteral("HCD"), kQTY = QStringLiteral("QTY"), kZKQ = QStringLiteral("ZKQ"),
              kAZQ = QStringLiteral("AZQ"), kANQ = QStringLiteral("ANQ"), kDTE = QStringLiteral("DTE"), kFS1 = QStringLiteral("FS1_1"),
              kFS2 = QStringLiteral("FS2_1"), kFS5 = QStringLiteral("FS5"), kNAM = QStringLiteral("NAM"), kKIK = QStringLiteral("KIK");

QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.isValid() ? dateTimeToDate(v.toDouble()) : QDate();
}

double ledgerValue(const ListRow &r, const QString &c) { return r.value(c).toDouble(); }
int kindOf(const ListRow &r) { return r.value(kSST).toInt(); }
QString code(const ListRow &r) { return r.value(kHCD).toString(); }

// A movement's effect on (stock, held goods, not received); undone with sign −1.
void apply(ListRow &r, int kind, double qty, int sign)
{
    const double q = qty * sign;
    const auto add = [&r](const QString &c, double v) { r.insert(c, ledgerValue(r, c) + v); };
    switch (kind) {
    case 1: add(kZKQ, -q); break;
    case 2: add(kZKQ, -q); add(kAZQ, q); break;
    case 3: add(kAZQ, -q); break;
    case 4:
    case 7: add(kZKQ, q); break;
    case 5:
    case 8: add(kZKQ, q); add(kANQ, q); break;
    case 6:
    case 9: add(kANQ, -q); break;
    default: break;
    }
}

// The stock before a row's movement, by its direction.
double stockBefore(const ListRow &r)
{
    const int kind = kindOf(r);
    if (kind == 0)
        return ledgerValue(r, kZKQ);
    return kind <= 3 ? ledgerValue(r, kZKQ) + ledgerValue(r, kQTY) : ledgerValue(r, kZKQ) - ledgerValue(r, kQTY);
}

void sortMovements(std::vector<ListRow> &rows, bool bySecondDate)
{
    const QString date = bySecondDate ? QStringLiteral("DT2") : kDTE;
    std::stable_sort(rows.begin(), rows.end(), [&](const ListRow &a, const ListRow &b) {
        if (const int k = sjis::compare(code(a), code(b)); k != 0)
            return k < 0;
        const QDate da = dateOf(a.value(date)), db = dateOf(b.value(date));
        if (da != db)
            return da < db;
        if (ledgerValue(a, QStringLiteral("DP1")) != ledgerValue(b, QStringLiteral("DP1")))
            return ledgerValue(a, QStringLiteral("DP1")) > ledgerValue(b, QStringLiteral("DP1"));
        if (ledgerValue(a, QStringLiteral("DNO")) != ledgerValue(b, QStringLiteral("DNO")))
            return ledgerValue(a, QStringLiteral("DNO")) < ledgerValue(b, QStringLiteral("DNO"));
        return ledgerValue(a, QStringLiteral("MID")) < ledgerValue(b, QStringLiteral("MID"));
    });
}

void kindsAndCounterparts(std::vector<ListRow> &rows, const LedgerCaptions &captions, bool receiptsOnly)
{
    for (ListRow &r : rows) {
        const int kind = ledgerKind(r.value(QStringLiteral("DP1")).toInt(), r.value(QStringLiteral("DP2")).toInt(),
                                    r.value(QStringLiteral("DP3")).toInt());
        r.insert(kSST, kind);
        if (receiptsOnly) {
            r.remove(kZKQ);
            r.remove(kAZQ);
            r.remove(kANQ);
            if (kind < 4)
                continue;
        }
        r.insert(kFS1, captions[size_t(kind)]);
        r.insert(kFS2, r.value(kind <= 3 ? QStringLiteral("TCD") : kind <= 6 ? QStringLiteral("GCD") : QStringLiteral("SCD")));
    }
}

// Normal mode: from the master's current balances back through each product's movements.
void rollBack(std::vector<ListRow> &rows)
{
    for (size_t i = rows.size(); i-- > 1;) {
        ListRow &earlier = rows[i - 1];
        const ListRow &later = rows[i];
        if (code(earlier) != code(later))
            continue; // the earlier row is its product's last: the master's balances
        for (const QString &c : {kZKQ, kAZQ, kANQ})
            earlier.insert(c, later.value(c));
        apply(earlier, kindOf(later), ledgerValue(later, kQTY), -1);
    }
}

// Receipts only: running totals of the listed purchases from 0.
void runForward(std::vector<ListRow> &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        ListRow &r = rows[i];
        const bool first = i == 0 || code(rows[i - 1]) != code(r);
        r.insert(kZKQ, first ? 0.0 : ledgerValue(rows[i - 1], kZKQ));
        r.insert(kANQ, first ? 0.0 : ledgerValue(rows[i - 1], kANQ));
        apply(r, kindOf(r), ledgerValue(r, kQTY), 1);
        r.remove(kAZQ);
    }
}

void markWithoutMovement(std::vector<ListRow> &rows, const LedgerConditions &c)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        ListRow &r = rows[i];
        if ((i > 0 && code(rows[i - 1]) == code(r)) || !(dateOf(r.value(kDTE)) > c.to))
            continue;
        r.insert(kFS5, QStringLiteral("*"));
        r.insert(kZKQ, stockBefore(r));
        r.insert(kSST, 0);
        r.insert(kDTE, c.from);
        r.insert(kFS1, QStringLiteral("入出荷なし"));
        r.insert(kAZQ, 0.0);
        r.insert(kANQ, 0.0);
        r.insert(kQTY, 0.0);
    }
}

bool admitted(const ListRow &r, const LedgerConditions &c)
{
    const int kind = kindOf(r);
    static const std::array<std::vector<int>, 3> views = {std::vector<int>{1, 2, 4, 5, 7, 8}, {2, 3}, {5, 6, 8, 9}};
    if (c.view >= 0 && c.view <= 2 && std::find(views[size_t(c.view)].begin(), views[size_t(c.view)].end(), kind) == views[size_t(c.view)].end())
        return false;
    if (c.to < c.today && dateOf(r.value(kDTE)) > c.to)
        return false;
    if (c.counterpart) {
        const QString other = r.value(kFS2).toString();
        if (sjis::compare(other, c.counterparts.from) < 0 || sjis::compare(other, c.counterparts.to) > 0)
            return false;
    }
    return true;
}

ListRow nameRow(const QString &label, double value)
{
    return {{kNAM, QStringLiteral("[%1 %2]").arg(label, text::Format(QStringLiteral("%8.0n"), value))}};
}

std::vector<ListRow> withSummaries(const std::vector<ListRow> &rows)
{
    const QString rule(40, QLatin1Char('-'));
    std::vector<ListRow> out;
    out.reserve(rows.size() + rows.size() / 2 + 5);
    double before = 0, in = 0, out_ = 0;
    const auto close = [&](const ListRow *last) {
        if (!last || last->value(kFS5).toString() != QLatin1String("*")) {
            out.push_back(nameRow(QStringLiteral("前在庫"), before));
            out.push_back(nameRow(QStringLiteral("入庫計"), in));
            out.push_back(nameRow(QStringLiteral("出庫計"), out_));
            out.push_back(nameRow(QStringLiteral("後在庫"), last ? ledgerValue(*last, kZKQ) : 0));
        }
        out.push_back({{kHCD, rule}, {kNAM, rule}, {kKIK, rule}, {kFS1, rule}});
        in = out_ = 0;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListRow &r = rows[i];
        if (i == 0 || code(rows[i - 1]) != code(r))
            before = stockBefore(r);
        const int kind = kindOf(r);
        if (kind >= 4)
            in += ledgerValue(r, kQTY);
        else if (kind >= 1)
            out_ += ledgerValue(r, kQTY);
        out.push_back(r);
        if (i + 1 == rows.size() || code(rows[i + 1]) != code(r))
            close(&out.back());
    }
    if (rows.empty())
        close(nullptr);
    return out;
}

void bandMarks(std::vector<ListRow> &rows)
{
    QString mark = QStringLiteral("*");
    for (ListRow &r : rows) {
        r.insert(QStringLiteral("CCL"), mark);
        if (code(r).left(10) == QString(10, QLatin1Char('-')))
            mark = mark.isEmpty() ? QStringLiteral("*") : QString();
    }
    if (rows.size() > 1)
        rows.back().insert(QStringLiteral("CCL"), rows[rows.size() - 2].value(QStringLiteral("CCL")));
}

} // namespace

std::vector<ListRow> ledgerRows(std::vector<ListRow> movements, const LedgerConditions &c, const LedgerCaptions &captions,
                                std::vector<ListRow> *filtered)
{
    sortMovements(movements, c.bySecondDate);
    kindsAndCounterparts(movements, captions, c.receiptsOnly);
    if (c.receiptsOnly)
        runForward(movements);
    else
        rollBack(movements);
    if (c.withoutMovement)
        markWithoutMovement(movements, c);
    std::vector<ListRow> view;
    view.reserve(movements.size());
    for (ListRow &r : movements)
        if (admitted(r, c))
            view.push_back(std::move(r));
    // The counterpart order keeps each counterpart's rows in ledger order.
    if (c.counterpart)
        std::stable_sort(view.begin(), view.end(), [](const ListRow &a, const ListRow &b) {
            return sjis::compare(a.value(kFS2).toString(), b.value(kFS2).toString()) < 0;
        });
    if (filtered)
        *filtered = view;
    std::vector<ListRow> out = withSummaries(view);
    bandMarks(out);
    return out;
}

void buildLedger(db::TTable *ledger, db::TTable *scratch, const LedgerConditions &c, const LedgerCaptions &captions)
{
    loadListTables({ledger, scratch}, [&] {
        std::vector<ListRow> movements;
        for (const ListStatement &st : ledgerStatements(c)) {
            db::TQuery q;
            prepareStatement(q, ledger, st);
            std::vector<ListRow> part = readRows(q);
            std::move(part.begin(), part.end(), std::back_inserter(movements));
        }
        std::vector<ListRow> filtered;
        const std::vector<ListRow> rows = ledgerRows(std::move(movements), c, captions, &filtered);
        appendListRows(scratch, filtered);
        appendListRows(ledger, rows);
    });
    ledger->First();
}

} // namespace zev::reports
