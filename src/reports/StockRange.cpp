/*
 * Turns the stock page's choices into one SELECT over the product or material master. The text is
 * gathered line by line while the quantity conditions are counted, and the count then drives the
 * filling of the parameters, so both must use the same names.
 */
#include "reports/StockRange.h"

#include "platform/db/UQuery.h"

namespace zev::reports {

bool readQuantityBounds(const QString &low, const QString &high, StockRange &range)
{
    bool lowOk = false, highOk = false;
    const double l = low.trimmed().toDouble(&lowOk);
    const double h = high.trimmed().toDouble(&highOk);
    if (!lowOk || !highOk)
        return false;
    range.low = l;
    range.high = h;
    return true;
}

void prepareStockQuery(db::TQuery &query, const StockRange &range)
{
    static const char *const balances[3] = {"ZKQ", "AZQ", "ANQ"};
    QStringList sql;
    sql << QStringLiteral("SELECT") << QStringLiteral("*") << QStringLiteral("FROM")
        << (range.products ? QStringLiteral("\"q71shndt.DB\"") : QStringLiteral("\"q71zirdt.DB\""))
        << QStringLiteral("WHERE") << QStringLiteral("(HCD >= :HCDF)") << QStringLiteral("AND (HCD <= :HCDT)");
    if (range.reorderOnly)
        sql << QStringLiteral("AND (ZKQ <= HTQ)");
    // Each bound its own parameter: the engine binds them by position.
    int bounds = 0;
    // The number only has to make the names unique, as each pair gets the same low and high: three
    // balances give QLO1 to QHI3.
    const auto inRange = [&](const char *column) {
        ++bounds;
        return QStringLiteral("((%1 >= :QLO%2) AND (%1 <= :QHI%2))").arg(QString::fromLatin1(column)).arg(bounds);
    };
    QString orderColumn = QStringLiteral("ZKQ");
    if (range.target >= 0 && range.target <= 2) {
        orderColumn = QString::fromLatin1(balances[range.target]);
        sql << QStringLiteral("AND ") + inRange(balances[range.target]);
    } else {
        // The outer parentheses matter: AND binds tighter than OR, so without them the later
        // balances would escape the code range. The order column stays ZKQ here.
        sql << QStringLiteral("AND (") + inRange("ZKQ") << QStringLiteral("OR ") + inRange("AZQ")
            << QStringLiteral("OR ") + inRange("ANQ") + QLatin1Char(')');
    }
    sql << QStringLiteral("ORDER BY");
    if (range.order == 1)
        sql << orderColumn + QStringLiteral(" DESC");
    else if (range.order == 2)
        sql << orderColumn + QStringLiteral(" ASC");
    else
        sql << QStringLiteral("HCD");
    query.SQL().Clear();
    for (const QString &line : sql)
        query.SQL().Add(line);
    query.ParamByName(QStringLiteral("HCDF"))->SetAsString(range.codeFrom);
    query.ParamByName(QStringLiteral("HCDT"))->SetAsString(range.codeTo);
    for (int b = 1; b <= bounds; ++b) {
        query.ParamByName(QStringLiteral("QLO%1").arg(b))->SetAsFloat(range.low);
        query.ParamByName(QStringLiteral("QHI%1").arg(b))->SetAsFloat(range.high);
    }
}

} // namespace zev::reports
