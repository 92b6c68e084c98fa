// Speed of the sales list (customer and product kind, ranked by amount, footer included) on
// the demo firm at about a million sales lines and at a tenth of that, against a hand-written
// INSERT … SELECT of the same rows into the same work table. The list should stay within twice
// the bare statement and grow with the data, not faster.
//
//   bench_reports [--data DIR]   (folders DIR/large and DIR/small are made once and kept)
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "reports/ListBuilds.h"
#include "reports/ListTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

using namespace zev;

namespace {

struct Run {
    qint64 lines = 0;
    qint64 listMs = 0, sqlMs = 0;
    bool totalsMatch = false;
};

void ensureFolder(const QString &folder, int scale)
{
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("zev.zdb"))))
        return;
    QDir().mkpath(folder);
    data::DataFolderOptions o;
    o.scale = scale;
    std::fprintf(stderr, "making %s (scale %d)…\n", qPrintable(folder), scale);
    data::buildDataFolder(folder, o);
}

QVariant single(const QStringList &sql, const QVariantMap &params = {})
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    for (const QString &l : sql)
        q.SQL().Add(l);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key())->SetValue(it.value());
    q.Open();
    const QVariant v = q.Fields(0)->Value();
    q.Close();
    return v;
}

// An aggregate of a date column comes back as the engine's day number.
QDate asDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : dateTimeToDate(v.toDouble());
}

Run measure(const QString &folder)
{
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    Run r;
    // The demo's year: every slip date.
    const QDate from = asDate(single({QStringLiteral("SELECT MIN(DTE) FROM \"q72udhdt.DB\"")}));
    const QDate to = asDate(single({QStringLiteral("SELECT MAX(DTE) FROM \"q72udhdt.DB\"")}));
    if (!from.isValid() || !to.isValid())
        std::fprintf(stderr, "no slip dates in %s\n", qPrintable(folder));
    reports::ListConditions c;
    c.from = from;
    c.to = to;
    c.kind = 3;
    c.order = 1;
    c.partner = {QString(), QStringLiteral("ﾝ")};
    c.product = {QString(), QStringLiteral("ﾝ")};
    c.staff = {QString(), QStringLiteral("ﾝ")};
    db::TTable list;
    list.SetDatabaseName(QStringLiteral("ZEV"));
    list.SetTableName(QStringLiteral("q73tmp06.DB"));

    QElapsedTimer timer;
    timer.start();
    reports::buildList(&list, reports::ListSource::Sales, c, {}, {}, {});
    reports::setListFilter(&list);
    list.Last();
    const double grand = list.FieldByName(QStringLiteral("KIN"))->AsFloat();
    const QString ws = reports::workstationOfTable(&list);
    const double footer = single({QStringLiteral("SELECT SUM(KIN) FROM \"q73tmp06.DB\" WHERE (WKS = :W) AND (SGS = 0)")},
                                 {{QStringLiteral("W"), ws}}).toDouble();
    r.listMs = timer.elapsed();
    r.lines = single({QStringLiteral("SELECT COUNT(*) FROM \"q73tmp06.DB\" WHERE (WKS = :W) AND (SGS = 0)")}, {{QStringLiteral("W"), ws}})
                  .toLongLong();
    list.Close();

    // The same rows by hand, after the same delete.
    const reports::ListStatement st = reports::listStatement(reports::ListSource::Sales, c, {});
    timer.restart();
    {
        db::TQuery del;
        del.SetDatabaseName(QStringLiteral("ZEV"));
        del.SQL().Add(QStringLiteral("DELETE FROM \"q73tmp06.DB\" WHERE WKS = :W"));
        del.ParamByName(QStringLiteral("W"))->SetAsString(ws);
        del.ExecSQL();
        db::TQuery ins;
        ins.SetDatabaseName(QStringLiteral("ZEV"));
        for (const QString &l : st.lines)
            ins.SQL().Add(l);
        ins.ParamByName(QStringLiteral("WKS"))->SetAsString(ws);
        for (auto it = st.params.begin(); it != st.params.end(); ++it) {
            if (it.value().typeId() == QMetaType::QDate)
                ins.ParamByName(it.key())->SetAsDate(it.value().toDate());
            else
                ins.ParamByName(it.key())->SetValue(it.value());
        }
        ins.ExecSQL();
    }
    r.sqlMs = timer.elapsed();
    const double bySql = single({QStringLiteral("SELECT SUM(D1.KIN) FROM \"q72udhdt.DB\" D, \"q72udmdt.DB\" D1, \"q71tokdt.DB\" D2"),
                                 QStringLiteral("WHERE (D.DID = D1.DID) AND (D2.TCD = D.TCD) AND (D.DP2 <> 2)"),
                                 QStringLiteral("AND (D.DTE >= :F) AND (D.DTE <= :T)")},
                                {{QStringLiteral("F"), from}, {QStringLiteral("T"), to}})
                             .toDouble();
    r.totalsMatch = r.lines > 0 && qAbs(grand - bySql) < 0.5 && qAbs(footer - bySql) < 0.5;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString dir = QDir::temp().filePath(QStringLiteral("zev-bench-reports"));
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--data"))); i >= 0 && i + 1 < args.size())
        dir = args.at(i + 1);
    sys::setProgramFolder(dir);
    const QString large = QDir(dir).filePath(QStringLiteral("large")), small = QDir(dir).filePath(QStringLiteral("small"));
    ensureFolder(large, 285000);
    ensureFolder(small, 28500);
    const Run s = measure(small);
    const Run l = measure(large);
    std::printf("lines_small: %lld\n", s.lines);
    std::printf("lines_large: %lld\n", l.lines);
    std::printf("sales_list_ms_large: %lld\n", l.listMs);
    std::printf("sales_list_sql_ms_large: %lld\n", l.sqlMs);
    std::printf("sales_list_over_sql: %.2f\n", double(l.listMs) / double(qMax<qint64>(1, l.sqlMs)));
    std::printf("sales_list_1m_over_100k: %.2f\n", double(l.listMs) / double(qMax<qint64>(1, s.listMs)));
    std::printf("sales_totals_match: %d\n", s.totalsMatch && l.totalsMatch ? 1 : 0);
    return 0;
}
