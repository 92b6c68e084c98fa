#include "reports/MonthlyTrend.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"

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

QString col(const char *prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }

// What a kind groups by and joins.
struct KindSql {
    QString code, name, spec; // spec: the product's grade (規格), product kind only
    QStringList tables;       // beyond D and D1
    QStringList joins;
};

KindSql kindSql(int kind)
{
    switch (kind) {
    case TrendProduct:
        return {"D2.HCD", "D2.NAM", "D2.KIK", {"\"q71shndt.DB\" D2"}, {"AND (D2.HCD = D1.HCD)"}};
    case TrendClass1:
    case TrendClass2:
    case TrendClass3: {
        const int level = kind - TrendClass1 + 1;
        return {"D3.BUC", "D3.BUN", {}, {"\"q71shndt.DB\" D2", QStringLiteral("\"q70bu%1dt.DB\" D3").arg(level)},
                {"AND (D2.HCD = D1.HCD)", QStringLiteral("AND (D3.BUC = D2.BU%1)").arg(level)}};
    }
    case TrendArea:
        return {"D2.CBC", "D2.CBN", {}, {"\"q71tokdt.DB\" D2"}, {"AND (D2.TCD = D.TCD)"}};
    default:
        return {"D2.TCD", "D2.NAM", {}, {"\"q71tokdt.DB\" D2"}, {"AND (D2.TCD = D.TCD)"}};
    }
}

void addBounds(ListStatement &st, const QString &column, const QString &param, const CodeRange &r)
{
    st.lines << QStringLiteral("AND (%1 >= :%2F) AND (%1 <= :%2T)").arg(column, param);
    st.params.insert(param + QLatin1Char('F'), r.from);
    st.params.insert(param + QLatin1Char('T'), r.to);
}

// The kind's ranges, every code a parameter.
void addRanges(ListStatement &st, const TrendConditions &c)
{
    switch (c.kind) {
    case TrendArea:
        addBounds(st, QStringLiteral("D2.CBC"), QStringLiteral("PCD1"), c.area);
        return;
    case TrendProduct:
        addBounds(st, QStringLiteral("D.TCD"), QStringLiteral("PCD1"), c.customer);
        addBounds(st, QStringLiteral("D1.HCD"), QStringLiteral("PCD2"), c.product);
        // An empty start also admits products without classification 1.
        addCodeRange(st, QStringLiteral("D2.BU1"), QStringLiteral("PCD3"), c.classification);
        return;
    case TrendClass1:
    case TrendClass2:
    case TrendClass3:
        addBounds(st, QStringLiteral("D.TCD"), QStringLiteral("PCD1"), c.customer);
        addBounds(st, QStringLiteral("D1.HCD"), QStringLiteral("PCD2"), c.product);
        addBounds(st, QStringLiteral("D2.BU%1").arg(c.kind - TrendClass1 + 1), QStringLiteral("PCD3"), c.classification);
        return;
    default:
        addBounds(st, QStringLiteral("D.TCD"), QStringLiteral("PCD1"), c.customer);
        return;
    }
}

ListStatement kindStatement(const TrendConditions &c, const QStringList &select, const QStringList &tables,
                            const QStringList &joins, const QDate &from, const QDate &to, bool withoutLater)
{
    ListStatement st;
    st.lines << QStringLiteral("SELECT") << select.join(QStringLiteral(", ")) << QStringLiteral("FROM")
             << (QStringList{"\"q72udhdt.DB\" D", "\"q72udmdt.DB\" D1"} + tables).join(QStringLiteral(", "))
             << QStringLiteral("WHERE") << QStringLiteral("(D.DID = D1.DID)") << joins;
    if (withoutLater)
        st.lines << QStringLiteral("AND ((D.DP2 <> 2) OR (D.DP2 IS NULL))");
    st.lines << QStringLiteral("AND (D.DTE >= :PDTF1)") << QStringLiteral("AND (D.DTE <= :PDTT1)");
    st.params.insert(QStringLiteral("PDTF1"), from);
    st.params.insert(QStringLiteral("PDTT1"), to);
    addRanges(st, c);
    return st;
}

// The groups of the period: code, name (with the product grade, 規格), the period total.
ListStatement groupStatement(const TrendConditions &c, const QDate &from, const QDate &to)
{
    const KindSql k = kindSql(c.kind);
    QStringList select = {k.code + QStringLiteral(" AS COD"), k.name + QStringLiteral(" AS NAM")};
    QString groupBy = k.code + QStringLiteral(", ") + k.name;
    if (!k.spec.isEmpty()) {
        select << k.spec + QStringLiteral(" AS KIK");
        groupBy += QStringLiteral(", ") + k.spec;
    }
    select << QStringLiteral("SUM(D1.KIN) AS GKN");
    ListStatement st = kindStatement(c, select, k.tables, k.joins, from, to, true);
    st.lines << QStringLiteral("GROUP BY") << groupBy << QStringLiteral("ORDER BY") << k.code;
    return st;
}

// Amounts by group and slip date, later shipments included.
ListStatement dayStatement(const TrendConditions &c, const QDate &from, const QDate &to)
{
    const KindSql k = kindSql(c.kind);
    ListStatement st = kindStatement(c, {k.code + QStringLiteral(" AS COD"), QStringLiteral("D.DTE AS DTE"), QStringLiteral("SUM(D1.KIN) AS MKN")},
                                     k.tables, k.joins, from, to, false);
    st.lines << QStringLiteral("GROUP BY") << k.code + QStringLiteral(", D.DTE");
    return st;
}

// Amounts of the customer and area kinds by group and classification 1 of the product.
ListStatement breakdownStatement(const TrendConditions &c, const QDate &from, const QDate &to)
{
    const QString code = c.kind == TrendArea ? QStringLiteral("D2.CBC") : QStringLiteral("D2.TCD");
    ListStatement st;
    st.lines << QStringLiteral("SELECT") << code + QStringLiteral(" AS COD, D3.BU1 AS BU, SUM(D1.KIN) AS MKN") << QStringLiteral("FROM")
             << QStringLiteral("\"q72udhdt.DB\" D, \"q72udmdt.DB\" D1, \"q71tokdt.DB\" D2, \"q71shndt.DB\" D3")
             << QStringLiteral("WHERE") << QStringLiteral("(D.DID = D1.DID)") << QStringLiteral("AND (D2.TCD = D.TCD)")
             << QStringLiteral("AND (D3.HCD = D1.HCD)") << QStringLiteral("AND (D.DTE >= :PDTF1)") << QStringLiteral("AND (D.DTE <= :PDTT1)");
    st.params.insert(QStringLiteral("PDTF1"), from);
    st.params.insert(QStringLiteral("PDTT1"), to);
    if (c.kind == TrendArea)
        addBounds(st, QStringLiteral("D2.CBC"), QStringLiteral("PCD1"), c.area);
    else
        addBounds(st, QStringLiteral("D.TCD"), QStringLiteral("PCD1"), c.customer);
    st.lines << QStringLiteral("GROUP BY") << code + QStringLiteral(", D3.BU1");
    return st;
}

// Per group, the amounts of each month of a window and of a period, as far as there were sales.
struct Amounts {
    std::array<std::optional<double>, 12> months;
    std::optional<double> period;
};

QHash<QString, Amounts> amountsByGroup(const db::TTable *like, const TrendConditions &c, const std::array<QDate, 12> &months,
                                       const QDate &periodFrom, const QDate &periodTo)
{
    const QDate windowEnd = Func::LastDayOfMonth(months[11]);
    const QDate from = std::min(months[0], periodFrom.isValid() ? periodFrom : months[0]);
    const QDate to = std::max(windowEnd, periodTo.isValid() ? periodTo : windowEnd);
    db::TQuery q;
    prepareStatement(q, like, dayStatement(c, from, to));
    QHash<QString, Amounts> out;
    q.Open();
    db::TField *code = q.FieldByName(QStringLiteral("COD"));
    db::TField *day = q.FieldByName(QStringLiteral("DTE"));
    db::TField *amount = q.FieldByName(QStringLiteral("MKN"));
    for (q.First(); !q.Eof(); q.Next()) {
        Amounts &a = out[code->AsString()];
        const QDate d = dateTimeToDate(day->AsDateTime());
        const double v = amount->AsFloat();
        for (size_t n = 0; n < 12; ++n)
            if (d >= months[n] && d <= Func::LastDayOfMonth(months[n]))
                a.months[n] = a.months[n].value_or(0) + v;
        if (periodFrom.isValid() && d >= periodFrom && d <= periodTo)
            a.period = a.period.value_or(0) + v;
    }
    q.Close();
    return out;
}

void setMonths(ListRow &r, const char *prefix, const std::array<QDate, 12> &months)
{
    for (int n = 1; n <= 12; ++n)
        r.insert(col(prefix, n), months[size_t(n - 1)]);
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
        db::TQuery q;
        prepareStatement(q, list, groupStatement(c, from, to));
        std::vector<ListRow> groups = readRows(q);
        QHash<QString, size_t> rowOf; // the first row of each code
        for (size_t i = 0; i < groups.size(); ++i) {
            ListRow &r = groups[i];
            if (r.contains(QStringLiteral("KIK")))
                r.insert(QStringLiteral("NAM"), r.value(QStringLiteral("NAM")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("KIK")).toString());
            setMonths(r, "MTH", months);
            setMonths(r, "MTH2", months);
            r.insert(QStringLiteral("GST"), 0.0);
            for (int n = 1; n <= 12; ++n) {
                r.insert(col("MKN", n), 0.0);
                r.insert(col("MST", n), 0.0);
            }
            for (int n = 1; n <= 10; ++n) {
                r.insert(col("BUN", n), 0.0);
                r.insert(col("BUC", n), QString(20, QLatin1Char(' ')));
            }
        }
        for (size_t i = groups.size(); i-- > 0;)
            rowOf.insert(groups[i].value(QStringLiteral("COD")).toString(), i);

        const QHash<QString, Amounts> amounts = amountsByGroup(list, c, months, {}, {});
        for (auto it = amounts.begin(); it != amounts.end(); ++it)
            if (auto row = rowOf.find(it.key()); row != rowOf.end())
                for (int n = 1; n <= 12; ++n)
                    if (it->months[size_t(n - 1)])
                        groups[*row].insert(col("MKN", n), *it->months[size_t(n - 1)]);

        if (breakdown) {
            db::TQuery b;
            prepareStatement(b, list, breakdownStatement(c, from, to));
            QHash<QString, QHash<QString, double>> byClass; // code → classification 1 → amount
            for (const ListRow &r : readRows(b))
                byClass[r.value(QStringLiteral("COD")).toString()][r.value(QStringLiteral("BU")).toString()] += r.value(QStringLiteral("MKN")).toDouble();
            for (int n = 1; n <= 10; ++n) {
                // Fewer than ten entries: the last one fills the remaining slots.
                const TrendClass entry = classes.empty() ? TrendClass{} : classes[std::min(size_t(n), classes.size()) - 1];
                for (ListRow &r : groups)
                    r.insert(col("BUC", n), entry.name);
                for (auto it = byClass.begin(); it != byClass.end(); ++it)
                    if (auto row = rowOf.find(it.key()); row != rowOf.end() && it->contains(entry.code))
                        groups[*row].insert(col("BUN", n), it->value(entry.code));
            }
        }

        std::vector<ListRow> rows;
        if (c.compare) {
            const std::array<QDate, 12> cm = trendMonths(c.compareFrom);
            const QDate cFrom = Func::FirstDayOfMonth(c.compareFrom), cTo = Func::LastDayOfMonth(c.compareTo);
            const QHash<QString, Amounts> past = amountsByGroup(list, c, cm, cFrom, cTo);
            rows.reserve(groups.size() * 2);
            for (size_t i = 0; i < groups.size(); ++i) {
                ListRow &g = groups[i];
                const QString code = g.value(QStringLiteral("COD")).toString();
                ListRow p{{QStringLiteral("COD"), code}, {QStringLiteral("NAM"), g.value(QStringLiteral("NAM"))}};
                setMonths(p, "MTH", cm);
                // Comparison values go to the first row of a code, as its amounts do.
                const auto it = past.find(code);
                if (it != past.end() && rowOf.value(code) == i) {
                    if (it->period)
                        p.insert(QStringLiteral("GKN"), *it->period);
                    for (int n = 1; n <= 12; ++n)
                        if (it->months[size_t(n - 1)])
                            p.insert(col("MKN", n), *it->months[size_t(n - 1)]);
                    g.insert(QStringLiteral("GST"), trendRatio(g.value(QStringLiteral("GKN")).toDouble(), it->period.value_or(0)));
                    for (int n = 1; n <= 12; ++n)
                        g.insert(col("MST", n), trendRatio(g.value(col("MKN", n)).toDouble(), it->months[size_t(n - 1)].value_or(0)));
                }
                rows.push_back(std::move(p));
                rows.push_back(std::move(g));
            }
        } else {
            ListRow total{{QStringLiteral("NAM"), kTrendTotalName}};
            double sums[13] = {};
            for (const ListRow &g : groups) {
                sums[0] += g.value(QStringLiteral("GKN")).toDouble();
                for (int n = 1; n <= 12; ++n)
                    sums[n] += g.value(col("MKN", n)).toDouble();
            }
            total.insert(QStringLiteral("GKN"), sums[0]);
            for (int n = 1; n <= 12; ++n)
                total.insert(col("MKN", n), sums[n]);
            rows = std::move(groups);
            rows.push_back(std::move(total));
        }
        appendListRows(list, rows);
    });
    list->First();
}

} // namespace zev::reports
