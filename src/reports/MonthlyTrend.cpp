#include "reports/MonthlyTrend.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <algorithm>
#include <optional>

namespace zev::reports {

TrendPeriod trendStartPicked(const QDate &picked)
{
    TrendPeriod p;
    p.from = Func::FirstDayOfMonth(picked);
    p.to = Func::NextYearDate(p.from).addDays(-1);
    p.compareFrom = Func::PrevYearDate(p.from);
    p.compareTo = Func::PrevYearDate(p.to);
    return p;
}

TrendPeriod trendEndPicked(const TrendPeriod &current, const QDate &picked)
{
    TrendPeriod p = current;
    p.to = picked < current.from ? Func::NextYearDate(current.from).addDays(-1) : picked;
    p.compareTo = Func::PrevYearDate(p.to);
    return p;
}

TrendPeriod trendCompareStartPicked(const TrendPeriod &current, const QDate &picked)
{
    TrendPeriod p = current;
    p.compareFrom = Func::FirstDayOfMonth(picked);
    p.compareTo = Func::NextYearDate(p.compareFrom).addDays(-1);
    return p;
}

std::array<QDate, 12> trendMonths(const QDate &start)
{
    std::array<QDate, 12> m;
    m[0] = Func::FirstDayOfMonth(start);
    for (size_t n = 1; n < 12; ++n)
        m[n] = Func::NextMonthDate(m[n - 1]);
    return m;
}

double trendRatio(double value, double comparison)
{
    if (comparison == 0)
        return 0;
    return double(Func::RoundByMode(1, (long double)value / comparison * 100));
}

namespace {

// A row of the table: the values of its columns in this order (a null value: left blank).
// The numbered ones take their number less one: MTH1 … MTH12 at Mth + 0 … 11.
enum Column : int {
    Cod, Nam, Kik, Gkn, Gst,
    Mth, Mth2 = Mth + 12, Mkn = Mth2 + 12, Mst = Mkn + 12, Bun = Mst + 12, Buc = Bun + 10,
    ColumnCount = Buc + 10
};
using Row = QVariantList;

QStringList columnNames()
{
    QStringList names = {QStringLiteral("COD"), QStringLiteral("NAM"), QStringLiteral("KIK"), QStringLiteral("GKN"), QStringLiteral("GST")};
    const auto numbered = [&names](const char *prefix, int count) {
        for (int n = 1; n <= count; ++n)
            names << QString::fromLatin1(prefix) + QString::number(n);
    };
    numbered("MTH", 12);
    numbered("MTH2", 12);
    numbered("MKN", 12);
    numbered("MST", 12);
    numbered("BUN", 10);
    numbered("BUC", 10);
    return names;
}

void addBounds(ListStatement &st, const QString &column, const QString &param, const CodeRange &r)
{
    st.lines << QStringLiteral("AND (%1 >= :%2F) AND (%1 <= :%2T)").arg(column, param);
    st.params.insert(param + QLatin1Char('F'), r.from);
    st.params.insert(param + QLatin1Char('T'), r.to);
}

// The line's own key a kind starts from: the customer or the product.
QString lineKey(int kind)
{
    return kind == TrendCustomer || kind == TrendArea ? QStringLiteral("D.TCD") : QStringLiteral("D1.HCD");
}

// The kind's ranges over the lines' own columns (the product and class kinds' customer
// range), every code a parameter; the others go with the group statement.
void addLineRanges(ListStatement &st, const TrendConditions &c)
{
    if (c.kind != TrendCustomer && c.kind != TrendArea)
        addBounds(st, QStringLiteral("D.TCD"), QStringLiteral("PCD1"), c.customer);
}

// The group of each line key the kind admits (K): its code, name and, for products, grade,
// with the kind's ranges over the masters' columns.
ListStatement groupStatement(const TrendConditions &c)
{
    ListStatement st;
    switch (c.kind) {
    case TrendProduct:
        st.lines << QStringLiteral("SELECT D2.HCD AS K, D2.HCD AS COD, D2.NAM AS NAM, D2.KIK AS KIK")
                 << QStringLiteral("FROM \"q71shndt.DB\" D2 WHERE (D2.HCD >= :PCD2F) AND (D2.HCD <= :PCD2T)");
        st.params.insert(QStringLiteral("PCD2F"), c.product.from);
        st.params.insert(QStringLiteral("PCD2T"), c.product.to);
        // An empty start also admits products without classification 1.
        addCodeRange(st, QStringLiteral("D2.BU1"), QStringLiteral("PCD3"), c.classification);
        break;
    case TrendClass1:
    case TrendClass2:
    case TrendClass3: {
        const int level = c.kind - TrendClass1 + 1;
        st.lines << QStringLiteral("SELECT D2.HCD AS K, D3.BUC AS COD, D3.BUN AS NAM")
                 << QStringLiteral("FROM \"q71shndt.DB\" D2, \"q70bu%1dt.DB\" D3 WHERE (D3.BUC = D2.BU%1)").arg(level);
        addBounds(st, QStringLiteral("D2.HCD"), QStringLiteral("PCD2"), c.product);
        addBounds(st, QStringLiteral("D2.BU%1").arg(level), QStringLiteral("PCD3"), c.classification);
        break;
    }
    case TrendArea:
        st.lines << QStringLiteral("SELECT D2.TCD AS K, D2.CBC AS COD, D2.CBN AS NAM")
                 << QStringLiteral("FROM \"q71tokdt.DB\" D2 WHERE (D2.TCD IS NOT NULL)");
        addBounds(st, QStringLiteral("D2.CBC"), QStringLiteral("PCD1"), c.area);
        break;
    default:
        st.lines << QStringLiteral("SELECT D2.TCD AS K, D2.TCD AS COD, D2.NAM AS NAM FROM \"q71tokdt.DB\" D2 WHERE (D2.TCD >= :PCD1F) AND (D2.TCD <= :PCD1T)");
        st.params.insert(QStringLiteral("PCD1F"), c.customer.from);
        st.params.insert(QStringLiteral("PCD1T"), c.customer.to);
        break;
    }
    return st;
}

// A calendar month the lines are read for, and what its amounts count towards.
struct ReadMonth {
    QDate first;
    int window = -1;         // its place in the window, or -1
    bool period = false;     // in the period (group totals, breakdown)
    int pastWindow = -1;     // its place in the comparison window, or -1
    bool pastPeriod = false; // in the comparison period
};

// Every month of the window and the period, and with comparison of theirs, in date order.
std::vector<ReadMonth> readMonths(const TrendConditions &c, const std::array<QDate, 12> &months, const QDate &from, const QDate &to)
{
    std::vector<QDate> firsts;
    const auto span = [&firsts](const QDate &first, const QDate &last) {
        for (QDate m = Func::FirstDayOfMonth(first); m.isValid() && m <= last; m = Func::NextMonthDate(m))
            firsts.push_back(m);
    };
    std::array<QDate, 12> past;
    QDate pastFrom, pastTo;
    span(from, std::max(Func::LastDayOfMonth(months[11]), to));
    if (c.compare) {
        past = trendMonths(c.compareFrom);
        pastFrom = Func::FirstDayOfMonth(c.compareFrom);
        pastTo = Func::LastDayOfMonth(c.compareTo);
        span(pastFrom, std::max(Func::LastDayOfMonth(past[11]), pastTo));
    }
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    std::vector<ReadMonth> out;
    for (const QDate &m : firsts) {
        ReadMonth r;
        r.first = m;
        for (int n = 0; n < 12; ++n) {
            if (months[size_t(n)] == m)
                r.window = n;
            if (c.compare && past[size_t(n)] == m)
                r.pastWindow = n;
        }
        r.period = m >= from && m <= to;
        r.pastPeriod = c.compare && m >= pastFrom && m <= pastTo;
        out.push_back(r);
    }
    return out;
}

// The place of a line's month among `months` [lo, hi]: a search on the slip date.
QString monthOfLine(const std::vector<ReadMonth> &months, size_t lo, size_t hi, ListStatement &st)
{
    if (lo == hi)
        return QString::number(lo);
    const size_t mid = (lo + hi + 1) / 2;
    const QString param = QStringLiteral("PMON%1").arg(mid);
    st.params.insert(param, months[mid].first);
    return QStringLiteral("CASE WHEN D.DTE < :%1 THEN %2 ELSE %3 END")
        .arg(param, monthOfLine(months, lo, mid - 1, st), monthOfLine(months, mid, hi, st));
}

// One read of the lines of every month read, a row per line: its line key, month, later
// shipment or not, for the customer and area kinds its product, and its amount. The lines are
// summed as they are read: a GROUP BY sorts every line first and a join looks every line's
// product up in the table, and both grow faster than the lines do.
ListStatement lineStatement(const TrendConditions &c, const std::vector<ReadMonth> &months, bool breakdown)
{
    ListStatement st;
    QStringList select = {lineKey(c.kind)};
    select << monthOfLine(months, 0, months.size() - 1, st) << QStringLiteral("CASE WHEN D.DP2 = 2 THEN 1 ELSE 0 END");
    if (breakdown)
        select << QStringLiteral("D1.HCD");
    for (qsizetype i = 0; i < select.size(); ++i)
        select[i] += QStringLiteral(" AS K") + QString::number(i);
    select << QStringLiteral("D1.KIN AS KIN");
    st.lines << QStringLiteral("SELECT") << select.join(QStringLiteral(", ")) << QStringLiteral("FROM")
             << QStringLiteral("\"q72udhdt.DB\" D INNER JOIN \"q72udmdt.DB\" D1 ON (D.DID = D1.DID)");
    // The months read as runs of consecutive months.
    QStringList runs;
    for (size_t i = 0; i < months.size();) {
        size_t j = i;
        while (j + 1 < months.size() && months[j + 1].first == Func::NextMonthDate(months[j].first))
            ++j;
        const QString from = QStringLiteral("PRUN%1F").arg(i), to = QStringLiteral("PRUN%1T").arg(i);
        runs << QStringLiteral("((D.DTE >= :%1) AND (D.DTE <= :%2))").arg(from, to);
        st.params.insert(from, months[i].first);
        st.params.insert(to, Func::LastDayOfMonth(months[j].first));
        i = j + 1;
    }
    st.lines << QStringLiteral("WHERE") << QStringLiteral("(%1)").arg(runs.join(QStringLiteral(" OR ")));
    addLineRanges(st, c);
    return st;
}

// The classification 1 of every product ("" for none) as a place in `classes`.
QHash<QString, int> productClasses(const db::TTable *like, QStringList &classes)
{
    ListStatement st;
    st.lines << QStringLiteral("SELECT HCD, BU1 FROM \"q71shndt.DB\"");
    db::TQuery q;
    prepareStatement(q, like, st);
    const std::unique_ptr<db::TQueryReader> products = q.ReadForward();
    QHash<QString, int> out, placeOf;
    QVariantList p;
    while (products->Next(p)) {
        if (p[0].isNull())
            continue; // no line names a product without a code
        const QString bu = p[1].toString();
        auto at = placeOf.find(bu);
        if (at == placeOf.end()) {
            at = placeOf.insert(bu, int(classes.size()));
            classes << bu;
        }
        out.insert(p[0].toString(), *at);
    }
    return out;
}

// Per code, the amounts of each month of a window and of a period, as far as there were sales.
struct Amounts {
    std::array<std::optional<double>, 12> months;
    std::optional<double> period;
};

// A group of the table: its code (and the code's place), name, grade and period total.
struct TrendGroup {
    QString code, name, spec;
    int codeAt = 0;
    std::optional<double> total;
    bool seen = false; // sales in the period without later shipments
};

// What the read gives: the period's groups in code order with their totals without later
// shipments; per code (its place in `codeAt`) the window's and the comparison's amounts, and
// the period's amounts by classification 1 (a place in `classes`).
struct TrendFigures {
    std::vector<TrendGroup> groups;
    QHash<QString, int> codeAt;
    std::vector<Amounts> amounts, past;
    std::vector<std::vector<std::pair<int, double>>> byClass; // a code has few
    QStringList classes;
};

TrendFigures readFigures(const db::TTable *like, const TrendConditions &c, const std::array<QDate, 12> &windowMonths,
                         const QDate &from, const QDate &to, bool breakdown)
{
    TrendFigures out;
    const std::vector<ReadMonth> months = readMonths(c, windowMonths, from, to);
    if (months.empty())
        return out;
    // The groups, and the group of each line key.
    using Group = TrendGroup;
    std::vector<Group> groups;
    QStringList codes;
    QHash<QString, int> groupOf, groupAt;
    QHash<QString, int> &codeAt = out.codeAt;
    {
        db::TQuery g;
        prepareStatement(g, like, groupStatement(c));
        g.Open();
        db::TField *key = g.FieldByName(QStringLiteral("K")), *code = g.FieldByName(QStringLiteral("COD"));
        db::TField *name = g.FieldByName(QStringLiteral("NAM")), *spec = g.FindField(QStringLiteral("KIK"));
        for (g.First(); !g.Eof(); g.Next()) {
            Group n{code->AsString(), name->AsString(), spec ? spec->AsString() : QString(), 0, std::nullopt, false};
            const QString id = n.code + QChar(0x1f) + n.name + QChar(0x1f) + n.spec;
            auto at = groupAt.find(id);
            if (at == groupAt.end()) {
                auto ca = codeAt.find(n.code);
                if (ca == codeAt.end()) {
                    ca = codeAt.insert(n.code, int(codes.size()));
                    codes << n.code;
                }
                n.codeAt = *ca;
                at = groupAt.insert(id, int(groups.size()));
                groups.push_back(std::move(n));
            }
            groupOf.insert(key->AsString(), *at);
        }
        g.Close();
    }
    std::vector<Amounts> &amounts = out.amounts, &past = out.past;
    amounts.resize(size_t(codes.size()));
    past.resize(size_t(codes.size()));
    std::vector<std::vector<std::pair<int, double>>> &byClass = out.byClass;
    byClass.resize(size_t(codes.size()));
    const QHash<QString, int> classOf = breakdown ? productClasses(like, out.classes) : QHash<QString, int>();

    {
        db::TQuery q;
        prepareStatement(q, like, lineStatement(c, months, breakdown));
        const std::unique_ptr<db::TQueryReader> lines = q.ReadForward();
        const int amount = breakdown ? 4 : 3;
        QVariantList line;
        QString lastKey;
        int lastGroup = -2; // -1: the key has no group
        while (lines->Next(line)) {
            // A slip's lines come together: most lines have the key of the line before.
            const QString key = line[0].toString();
            if (lastGroup == -2 || key != lastKey) {
                lastKey = key;
                lastGroup = groupOf.value(key, -1);
            }
            if (lastGroup < 0)
                continue; // no such master, or outside the kind's ranges
            Group &g = groups[size_t(lastGroup)];
            const size_t ci = size_t(g.codeAt);
            const ReadMonth &m = months[size_t(line[1].toInt())];
            const bool blank = line[amount].isNull();
            const double v = blank ? 0 : line[amount].toDouble();
            if (m.period && line[2].toInt() == 0) {
                g.seen = true;
                if (!blank)
                    g.total = g.total.value_or(0) + v;
            }
            if (m.window >= 0) {
                std::optional<double> &a = amounts[ci].months[size_t(m.window)];
                a = a.value_or(0) + v;
            }
            if (m.pastWindow >= 0 || m.pastPeriod) {
                Amounts &p = past[ci];
                if (m.pastWindow >= 0)
                    p.months[size_t(m.pastWindow)] = p.months[size_t(m.pastWindow)].value_or(0) + v;
                if (m.pastPeriod)
                    p.period = p.period.value_or(0) + v;
            }
            if (breakdown && m.period && !line[3].isNull()) {
                if (const auto bu = classOf.constFind(line[3].toString()); bu != classOf.constEnd()) {
                    auto &sums = byClass[ci];
                    auto at = std::find_if(sums.begin(), sums.end(), [&](const auto &e) { return e.first == *bu; });
                    if (at == sums.end())
                        at = sums.insert(sums.end(), {*bu, 0.0});
                    at->second += v;
                }
            }
        }
    }
    std::vector<const Group *> sorted;
    for (const Group &g : groups)
        if (g.seen)
            sorted.push_back(&g);
    // The storage's order of the codes (then names and grades).
    std::sort(sorted.begin(), sorted.end(), [](const Group *a, const Group *b) {
        if (const int r = sjis::compare(a->code, b->code); r != 0)
            return r < 0;
        if (const int r = sjis::compare(a->name, b->name); r != 0)
            return r < 0;
        return sjis::compare(a->spec, b->spec) < 0;
    });
    out.groups.reserve(sorted.size());
    for (const Group *g : sorted)
        out.groups.push_back(*g);
    return out;
}

void setMonths(Row &r, Column first, const std::array<QDate, 12> &months)
{
    for (int n = 0; n < 12; ++n)
        r[first + n] = months[size_t(n)];
}

} // namespace

std::vector<TrendClass> trendClasses(const db::TTable *like)
{
    ListStatement st;
    st.lines << QStringLiteral("SELECT BUC, BUN FROM \"q70bu1dt.DB\" ORDER BY BUC");
    db::TQuery q;
    prepareStatement(q, like, st);
    std::vector<TrendClass> out;
    for (const ListRow &r : readRows(q))
        out.push_back({r.value(QStringLiteral("BUC")).toString(), r.value(QStringLiteral("BUN")).toString()});
    return out;
}

void buildTrend(db::TTable *list, const TrendConditions &c, const std::vector<TrendClass> &classes)
{
    const std::array<QDate, 12> months = trendMonths(c.from);
    const QDate from = Func::FirstDayOfMonth(c.from), to = Func::LastDayOfMonth(c.to);
    const bool breakdown = c.kind == TrendCustomer || c.kind == TrendArea;
    loadListTables({list}, [&] {
        const TrendFigures figures = readFigures(list, c, months, from, to, breakdown);
        const std::vector<TrendGroup> &groups = figures.groups;
        // A code's amounts and comparison values go to its first row.
        std::vector<char> first(groups.size()), codeSeen(figures.amounts.size());
        for (size_t i = 0; i < groups.size(); ++i)
            if (!codeSeen[size_t(groups[i].codeAt)])
                first[i] = codeSeen[size_t(groups[i].codeAt)] = 1;
        // The breakdown's ten slots: an entry's name and its place among the products'
        // classifications (-1: none); fewer than ten entries, the last one fills the rest.
        const QString blankName(20, QLatin1Char(' '));
        std::array<QString, 10> slotName;
        std::array<qsizetype, 10> slotClass;
        for (size_t n = 0; n < 10; ++n) {
            const TrendClass entry = classes.empty() ? TrendClass{} : classes[std::min(n, classes.size() - 1)];
            slotName[n] = breakdown ? entry.name : blankName;
            slotClass[n] = breakdown ? figures.classes.indexOf(entry.code) : -1;
        }

        ListRowWriter writer(list, columnNames());
        Row r(ColumnCount), p(ColumnCount);
        double sums[13] = {};
        const std::array<QDate, 12> cm = c.compare ? trendMonths(c.compareFrom) : std::array<QDate, 12>{};
        for (size_t i = 0; i < groups.size(); ++i) {
            const TrendGroup &g = groups[i];
            const size_t ci = size_t(g.codeAt);
            r.fill(QVariant());
            if (!g.code.isEmpty())
                r[Cod] = g.code;
            if (!g.name.isEmpty())
                r[Nam] = g.name;
            if (!g.spec.isEmpty()) {
                r[Kik] = g.spec;
                r[Nam] = g.name + QLatin1Char(' ') + g.spec;
            }
            if (g.total)
                r[Gkn] = *g.total;
            setMonths(r, Mth, months);
            setMonths(r, Mth2, months);
            r[Gst] = 0.0;
            for (int n = 0; n < 12; ++n) {
                const std::optional<double> &a = figures.amounts[ci].months[size_t(n)];
                r[Mkn + n] = first[i] && a ? *a : 0.0;
                r[Mst + n] = 0.0;
            }
            for (int n = 0; n < 10; ++n) {
                r[Bun + n] = 0.0;
                r[Buc + n] = slotName[size_t(n)];
                if (first[i] && slotClass[size_t(n)] >= 0)
                    for (const auto &[bu, sum] : figures.byClass[ci])
                        if (bu == slotClass[size_t(n)])
                            r[Bun + n] = sum;
            }
            if (c.compare) {
                p.fill(QVariant());
                p[Cod] = g.code.isEmpty() ? QString() : g.code;
                p[Nam] = r[Nam];
                setMonths(p, Mth, cm);
                if (first[i]) {
                    const Amounts &was = figures.past[ci];
                    if (was.period)
                        p[Gkn] = *was.period;
                    for (int n = 0; n < 12; ++n)
                        if (was.months[size_t(n)])
                            p[Mkn + n] = *was.months[size_t(n)];
                    r[Gst] = trendRatio(r[Gkn].toDouble(), was.period.value_or(0));
                    for (int n = 0; n < 12; ++n)
                        r[Mst + n] = trendRatio(r[Mkn + n].toDouble(), was.months[size_t(n)].value_or(0));
                }
                writer.append(p);
            }
            writer.append(r);
            sums[0] += r[Gkn].toDouble();
            for (int n = 0; n < 12; ++n)
                sums[n + 1] += r[Mkn + n].toDouble();
        }
        if (!c.compare) {
            r.fill(QVariant());
            r[Nam] = kTrendTotalName;
            r[Gkn] = sums[0];
            for (int n = 0; n < 12; ++n)
                r[Mkn + n] = sums[n + 1];
            writer.append(r);
        }
        writer.finish();
    });
    list->First();
}

} // namespace zev::reports
