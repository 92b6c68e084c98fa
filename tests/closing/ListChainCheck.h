#pragma once
// The one check of the receivables and payables lists' history: for every head of a code range,
// one chain of calendar months from its first month on, each month with something to list (a
// balance brought in, sales or receipts) holding one row dated its month's end, whose opening is
// the month before's closing and whose closing is the opening plus the month's sales with tax
// less its receipts (payments) as the slip and receipt tables give them; a month without a row
// had nothing to list. And the total a list printed is the sum of its month's rows.
#include "DemoMonthEndBook.h"

#include "core/data/UDatSei.h"
#include "core/data/UDatSih.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace zev::test {

// One list's tables: its heads, slips and money, and its history.
struct ListChainSide {
    QString partners, codeField, slipCondition, moneyFile, moneyCondition, history;
    DemoMonthEndBook book() const
    {
        return demoMonthEndBook(partners, codeField, slipCondition, moneyFile, moneyCondition);
    }
};

inline ListChainSide receivablesChain()
{
    return {QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"), QStringLiteral("DP1 = 1"), QStringLiteral("q72nkndt.DB"),
            QString(), QStringLiteral("q72ukkdt.DB")};
}

inline ListChainSide payablesChain(bool outsourcers)
{
    return {outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB"),
            outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD"),
            outsourcers ? QStringLiteral("(DP1 = 2) AND (DP3 = 2)") : QStringLiteral("(DP1 = 2) AND ((DP3 <> 2) OR (DP3 IS NULL))"),
            QStringLiteral("q72skndt.DB"),
            outsourcers ? QStringLiteral("DP3 = 2") : QStringLiteral("(DP3 <> 2) OR (DP3 IS NULL)"),
            QStringLiteral("q72kkkdt.DB")};
}

// The total the last list printed since job `fromJob` ends with ("今月残高合計"); none: no total.
inline std::optional<double> printedListTotal(const printer::RecordingDevice &rec, size_t fromJob = 0)
{
    std::optional<double> total;
    for (size_t j = fromJob; j < rec.jobs().size(); ++j)
        for (const auto &page : rec.jobs()[j].pages)
            for (size_t i = 0; i + 1 < page.size(); ++i)
                if (page[i].kind == printer::Mark::Text && page[i].text == QStringLiteral("今月残高合計"))
                    total = QString(page[i + 1].text).remove(u',').trimmed().toDouble();
    return total;
}

// A history row as the check reads it.
struct ListChainRow {
    QDate date, from, to;
    double opening = 0, receipts = 0, billed = 0, closing = 0;
};

// The rows of the history by code, in period order.
inline QMap<QString, std::vector<ListChainRow>> listChainRows(const ListChainSide &side)
{
    QMap<QString, std::vector<ListChainRow>> out;
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().SetText(QStringLiteral("SELECT STCD, DTE, DTF, DTT, ZSK, NKG, SKG, KSK FROM \"%1\" WHERE SNO > 0").arg(side.history));
    for (q.Open(); !q.Eof(); q.Next())
        out[q.FieldByName(QStringLiteral("STCD"))->AsString()].push_back(
            {demoMonthEndDate(q, "DTE"), demoMonthEndDate(q, "DTF"), demoMonthEndDate(q, "DTT"),
             q.FieldByName(QStringLiteral("ZSK"))->AsFloat(), q.FieldByName(QStringLiteral("NKG"))->AsFloat(),
             q.FieldByName(QStringLiteral("SKG"))->AsFloat(), q.FieldByName(QStringLiteral("KSK"))->AsFloat()});
    for (auto &rows : out)
        std::sort(rows.begin(), rows.end(), [](const ListChainRow &a, const ListChainRow &b) { return a.from < b.from; });
    return out;
}

// The rows of the month starting on `from`: how many, and the sum of their closings.
inline std::pair<int, double> listMonthRows(const ListChainSide &side, const QDate &from)
{
    std::pair<int, double> out{0, 0.0};
    for (const std::vector<ListChainRow> &rows : listChainRows(side))
        for (const ListChainRow &row : rows)
            if (row.from == from) {
                ++out.first;
                out.second += row.closing;
            }
    return out;
}

// Where a month's sales with tax come from: the slips' own tax (or, with an invoice discount, 10 %
// on the sales less it), or, for heads taxed on the month's total with its rounding and
// tax-exempt lines, the row itself (the rest of the chain is checked all the same).
enum class ListChainSales { FromSlips, AsListed };

// Checks the chain of every head of the code range (in code page 932 order, as the tables
// compare codes) through the month of the day `through` (and every month after it that has
// rows); `printed`, when given, is the total a list of the month of `through` printed.
inline void expectListChain(const ListChainSide &side, const QString &codeFrom, const QString &codeTo, const QDate &through,
                            std::optional<double> printed = std::nullopt,
                            ListChainSales sales = ListChainSales::FromSlips)
{
    const bool fromSlips = sales == ListChainSales::FromSlips;
    const DemoMonthEndBook book = side.book();
    const QMap<QString, std::vector<ListChainRow>> history = listChainRows(side);
    const QDate throughMonth(through.year(), through.month(), 1);
    const auto monthOf = [](const QDate &d) { return QDate(d.year(), d.month(), 1); };
    double monthTotal = 0;
    int checked = 0;
    for (auto head = book.heads.cbegin(); head != book.heads.cend(); ++head) {
        const QString &code = head.key();
        if (sjis::compare(code, codeFrom) < 0 || sjis::compare(code, codeTo) > 0)
            continue;
        const std::vector<ListChainRow> rows = history.value(code);
        // The first month: the first row's, or where something first stood to list: the opening
        // balance (from the day after its date) or the first movement after the opening date.
        QDate first;
        if (!rows.empty())
            first = monthOf(rows.front().from);
        const QDate opened = head->listOpened;
        if (head->listOpening != 0 && opened.isValid())
            first = first.isValid() ? std::min(first, monthOf(opened.addDays(1))) : monthOf(opened.addDays(1));
        for (const auto *moves : {&book.soldOn, &book.receivedOn}) {
            const QMap<QDate, double> days = moves->value(code);
            for (auto it = days.cbegin(); it != days.cend(); ++it)
                if ((!opened.isValid() || it.key() > opened) && it.value() != 0 && it.key() < throughMonth.addMonths(1)) {
                    first = first.isValid() ? std::min(first, monthOf(it.key())) : monthOf(it.key());
                    break;
                }
        }
        if (!first.isValid())
            continue;
        QDate last = throughMonth;
        if (!rows.empty())
            last = std::max(last, monthOf(rows.back().from));
        size_t next = 0; // the next row to meet
        std::optional<double> closed; // the month before's closing, once the chain began
        for (QDate m = first; m <= last; m = m.addMonths(1)) {
            const QDate end = m.addMonths(1).addDays(-1);
            SCOPED_TRACE(code.toStdString() + " " + m.toString(QStringLiteral("yyyy-MM")).toStdString());
            const double opening = book.listOwed(code, m.addDays(-1));
            const auto [sold, received] = book.moved(code, std::max(opened, m.addDays(-1)), end);
            // Rows of no calendar month before this one, or a second row of a month.
            while (next < rows.size() && rows[next].from < m) {
                ADD_FAILURE() << "a row of " << rows[next].from.toString(Qt::ISODate).toStdString() << "～"
                              << rows[next].to.toString(Qt::ISODate).toStdString() << " out of the chain";
                ++next;
            }
            if (next == rows.size() || rows[next].from != m) {
                // No row: the month had nothing to list.
                EXPECT_EQ(fromSlips ? opening : closed.value_or(opening), 0) << "no row, a balance brought in";
                EXPECT_EQ(sold, 0) << "no row, sales";
                EXPECT_EQ(received, 0) << "no row, receipts";
                if (closed)
                    closed = 0.0;
                continue;
            }
            const ListChainRow &row = rows[next++];
            ++checked;
            EXPECT_EQ(row.to, end);
            EXPECT_EQ(row.date, end) << "dated " << row.date.toString(Qt::ISODate).toStdString();
            EXPECT_NEAR(row.opening, closed.value_or(opening), 0.005) << "opening, the month before's closing";
            if (fromSlips) {
                EXPECT_NEAR(row.opening, opening, 0.005) << "opening";
                EXPECT_NEAR(row.billed, sold, 0.005) << "sales with tax";
            }
            EXPECT_NEAR(row.receipts, received, 0.005) << "receipts";
            EXPECT_NEAR(row.closing, fromSlips ? opening + sold - received : closed.value_or(opening) + row.billed - received,
                        0.005)
                << "closing";
            if (m == throughMonth)
                monthTotal += row.closing;
            closed = row.closing;
        }
        for (; next < rows.size(); ++next)
            ADD_FAILURE() << code.toStdString() << ": a row of " << rows[next].from.toString(Qt::ISODate).toStdString()
                          << " out of the chain";
    }
    EXPECT_GT(checked, 0) << "no row of the range";
    if (printed) {
        EXPECT_NEAR(*printed, monthTotal, 0.005) << "the printed total of " << throughMonth.toString(Qt::ISODate).toStdString();
    }
}

// The same over the code range of the list page's conditions (the billing window's, or the
// payments window's for its outsourcers or suppliers).
inline void expectReceivablesPageChain(const QDate &through, std::optional<double> printed = std::nullopt,
                                       ListChainSales sales = ListChainSales::FromSlips)
{
    const db::TTable &c = *DatSei->TSSL;
    expectListChain(receivablesChain(), c.FieldByName(QStringLiteral("TCDF"))->AsString(),
                    c.FieldByName(QStringLiteral("TCDT"))->AsString(), through, printed, sales);
}
inline void expectPayablesPageChain(bool outsourcers, const QDate &through, std::optional<double> printed = std::nullopt,
                                    ListChainSales sales = ListChainSales::FromSlips)
{
    const db::TTable &c = *DatSih->TSHL;
    expectListChain(payablesChain(outsourcers), c.FieldByName(QStringLiteral("TCDF"))->AsString(),
                    c.FieldByName(QStringLiteral("TCDT"))->AsString(), through, printed, sales);
}

} // namespace zev::test
