/*
 * Lists quantities and amounts per class code with subtotals, a grand total and percentage shares.
 * buildClassTotals gets the SQL from classStatement, reads the rows and passes them through
 * classRows before they are appended to the list table. The subtotals depend on rows arriving in
 * class code order, which the statement's ORDER BY provides.
 */
#include "reports/ClassTotals.h"

#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/text/Sjis.h"
#include "reports/ListGroups.h"

namespace zev::reports {

std::optional<ListStatement> classStatement(const ClassConditions &c)
{
    // Levels 0 to 2 select column BU1 to BU3 and the matching name table; level 2 reads D2.BU3 and
    // "q70bu3dt.DB". Another level gives no statement.
    if (c.level < 0 || c.level > 2)
        return std::nullopt;
    const QString bu = QStringLiteral("D2.BU%1").arg(c.level + 1);
    const bool sales = c.source == ClassSource::Sales;
    ListStatement st;
    // The shares are selected as 0 to give the result their columns; classRows fills them once the
    // grand total is known.
    st.lines << QStringLiteral("SELECT") << QStringLiteral("0 AS KSH1, 0 AS KSH2, 0 AS KSH3, 0 AS KSH4,")
             << QStringLiteral("%1 AS BUC, D3.BUN,").arg(bu) << QStringLiteral("SUM(D1.QTY) AS SQTY,")
             << QStringLiteral("SUM(D2.WHG * D1.QTY) AS SWHG,") << QStringLiteral("SUM(D2.HEI * D1.QTY) AS SHEI,")
             << QStringLiteral("SUM(D1.KIN) AS SKIN") << QStringLiteral("FROM")
             << (sales ? QStringLiteral("\"q72udhdt.DB\" D, \"q72udmdt.DB\" D1,") : QStringLiteral("\"q72sdhdt.DB\" D, \"q72sdmdt.DB\" D1,"))
             << (c.materials && !sales ? QStringLiteral("\"q71zirdt.DB\" D2,") : QStringLiteral("\"q71shndt.DB\" D2,"))
             << QStringLiteral("\"q70bu%1dt.DB\" D3").arg(c.level + 1) << QStringLiteral("WHERE")
             << QStringLiteral("(D.DID = D1.DID)") << QStringLiteral("AND (D2.HCD = D1.HCD)")
             << QStringLiteral("AND (D.DTE >= :PDTF1)") << QStringLiteral("AND (D.DTE <= :PDTT1)");
    st.params.insert(QStringLiteral("PDTF1"), c.from);
    st.params.insert(QStringLiteral("PDTT1"), c.to);
    // Sales take no DP3 condition. Otherwise outsourcing is tested first and wins over materials:
    // 2, then 1, else 0.
    if (!sales)
        st.lines << QStringLiteral("AND (D.DP3 = %1)").arg(c.outsourcing ? 2 : c.materials ? 1 : 0);
    st.lines << QStringLiteral("AND (%1 = D3.BUC)").arg(bu);
    // Both bounds always apply: an empty end selects nothing.
    st.lines << QStringLiteral("AND (%1 >= :PCDF)").arg(bu) << QStringLiteral("AND (%1 <= :PCDT)").arg(bu);
    st.params.insert(QStringLiteral("PCDF"), c.codes.from);
    st.params.insert(QStringLiteral("PCDT"), c.codes.to);
    st.lines << QStringLiteral("GROUP BY") << QStringLiteral("%1, D3.BUN").arg(bu) << QStringLiteral("ORDER BY") << bu;
    return st;
}

namespace {

// The same index links a sum with its share, so both arrays must keep the same order.
const char *const kSums[4] = {"SQTY", "SWHG", "SHEI", "SKIN"};
const char *const kShares[4] = {"KSH1", "KSH2", "KSH3", "KSH4"};

// The group of a code: its first byte in code page 932.
char groupOf(const QString &code)
{
    // A double-byte character counts by its lead byte alone. Empty codes form a group of their
    // own, '\0'.
    const QByteArray bytes = sjis::encode(code);
    return bytes.isEmpty() ? '\0' : bytes.at(0);
}

struct ClassSums {
    double v[4] = {0, 0, 0, 0};
    void add(const ListRow &r)
    {
        for (int k = 0; k < 4; ++k)
            v[k] += r.value(QString::fromLatin1(kSums[k])).toDouble();
    }
    ListRow row(const QString &label) const
    {
        ListRow r{{QStringLiteral("BUN"), label}};
        for (int k = 0; k < 4; ++k)
            r.insert(QString::fromLatin1(kSums[k]), v[k]);
        return r;
    }
};

ListRow rule() { return {{QStringLiteral("BUC"), QString(20, QLatin1Char('-'))}, {QStringLiteral("BUN"), kSeparatorRule}}; }

} // namespace

// Codes A1, A2, B1 give eight rows: A1, A2, subtotal, rule, B1, subtotal, rule, grand total.
// Unsorted input would split a group into several subtotals.
std::vector<ListRow> classRows(std::vector<ListRow> rows)
{
    static const QString subtotal = QStringLiteral("※※  小  計  ※※");
    std::vector<ListRow> out;
    // Enough even if every row is a group of its own, with a subtotal and a rule after each.
    out.reserve(rows.size() * 3 + 3);
    ClassSums group, grand;
    char current = rows.empty() ? '\0' : groupOf(rows.front().value(QStringLiteral("BUC")).toString());
    for (ListRow &r : rows) {
        const char g = groupOf(r.value(QStringLiteral("BUC")).toString());
        if (g != current) {
            out.push_back(group.row(subtotal));
            out.push_back(rule());
            group = {};
            current = g;
        }
        // Both sums must be taken before the row is moved into the output.
        group.add(r);
        grand.add(r);
        out.push_back(std::move(r));
    }
    // The last group has no following row to close it. With no rows at all this still gives a
    // subtotal and a grand total of zeros.
    out.push_back(group.row(subtotal));
    out.push_back(rule());
    out.push_back(grand.row(QStringLiteral("【    合  計    】")));
    // Shares of the grand total; over a grand sum of 0 none is written.
    for (ListRow &r : out)
        for (int k = 0; k < 4; ++k) {
            // Rule rows carry no sums, read as 0 and get no share; subtotals get theirs like
            // ordinary rows.
            const double value = r.value(QString::fromLatin1(kSums[k])).toDouble();
            if (value != 0 && grand.v[k] != 0)
                r.insert(QString::fromLatin1(kShares[k]), percentOf(value, grand.v[k]));
        }
    return out;
}

void buildClassTotals(db::TTable *list, const ClassConditions &c)
{
    const std::optional<ListStatement> st = classStatement(c);
    loadListTables({list}, [&] {
        std::vector<ListRow> rows;
        // Without a statement no query runs and the list receives only the zero totals and the
        // rule.
        if (st) {
            db::TQuery q;
            prepareStatement(q, list, *st);
            rows = readRows(q);
        }
        appendListRows(list, classRows(std::move(rows)));
    });
    list->First();
}

} // namespace zev::reports
