// Speed of the reconciliation window on the billing bench's folders (about 100 thousand and a
// million sales lines): page 1's load of every code, the year's aging and the year's receipts
// list, each against hand-written SQL of the same result, and the large folder against the
// small one. The folders get open-item values once: the lines of the first ten months settled
// (received on the month after the year's start), the rest open, staff "01" on every slip and
// a balance on every customer.
//
//   bench_reconciliation [--data DIR]   (DIR: the billing bench's folders, made when missing)
//
// Prints load_over_sql, aging_over_sql, receipts_over_sql (goal <= 2) and load_1m_over_100k,
// aging_1m_over_100k, receipts_1m_over_100k (goal <= 12).
#include "WindowBench.h"
#include "billing/BillingFolder.h"
#include "closing/USeiFrm2.h"
#include "closing/USelSei2.h"
#include "core/UMenFrm.h"
#include "core/data/UDatAte.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using namespace zev;
using bench::readAll;
using bench::timed;

namespace {

// Name of an empty file in the data folder; its presence alone tells that prepare has finished
// there.
const QString kReady = QStringLiteral("reconciliation-ready");

// Sets database and text only. Parameters are bound afterwards, since they belong to the text.
db::TQuery &statement(db::TQuery &q, const QString &text)
{
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().SetText(text);
    return q;
}

// The open-item values of the folder, written once.
void prepare(const QString &folder, const QDate &monthStart)
{
    // The marker is written last, so a run broken off midway starts over. That does no harm: the
    // updates set the same values again and the staff row is added only when absent.
    if (QFile::exists(QDir(folder).filePath(kReady)))
        return;
    const QDate yearStart = monthStart.addMonths(-11);
    db::TQuery lastSettled;
    // Finds the last slip of the settled months. With May as the measured month the year starts in
    // June, and slips before 1 April count as settled: June to March, ten months. April and May
    // stay open.
    statement(lastSettled, QStringLiteral("SELECT MAX(DID) FROM \"q72udhdt.DB\" WHERE DTE < :D"));
    lastSettled.ParamByName(QStringLiteral("D"))->SetAsDate(dateToDateTime(monthStart.addMonths(-1)));
    lastSettled.Open();
    const double settledUpTo = lastSettled.Fields(0)->AsFloat();
    lastSettled.Close();
    // The binder is optional because two of the updates have no parameters; calling an empty
    // std::function would throw.
    const auto exec = [](const QString &text, const std::function<void(db::TQuery &)> &bind = {}) {
        db::TQuery q;
        statement(q, text);
        if (bind)
            bind(q);
        q.ExecSQL();
    };
    // The lines are split by DID instead of by date, which matches the ten months only while slip
    // numbers rise with the date. A settled line of 1000 gets ZNK 1000 and ZDK 0, an open one ZNK
    // 0 and ZDK 1000, so the two add up to KIN in both cases.
    exec(QStringLiteral("UPDATE \"q72udmdt.DB\" SET NKG = KIN, ZNK = KIN, ZDK = 0, NDT = :N WHERE DID <= :S"),
         [&](db::TQuery &q) {
             // This day lies inside the measured year, so the receipts list finds every settled
             // line.
             q.ParamByName(QStringLiteral("N"))->SetAsDate(dateToDateTime(yearStart.addMonths(1)));
             q.ParamByName(QStringLiteral("S"))->SetAsFloat(settledUpTo);
         });
    exec(QStringLiteral("UPDATE \"q72udmdt.DB\" SET NKG = 0, ZNK = 0, ZDK = KIN WHERE DID > :S"),
         [&](db::TQuery &q) { q.ParamByName(QStringLiteral("S"))->SetAsFloat(settledUpTo); });
    // The receipts statement joins the slips to the staff table on JTC; a slip without a matching
    // staff row would drop out of its sums.
    exec(QStringLiteral("UPDATE \"q72udhdt.DB\" SET JTC = '01'"));
    // The aging statement skips customers whose KSZ is 0.
    exec(QStringLiteral("UPDATE \"q71tokdt.DB\" SET KSZ = 1, TKSZ = 1"));
    db::TTable staff;
    staff.SetDatabaseName(QStringLiteral("ZEV"));
    staff.SetTableName(QStringLiteral("q71jtndt.DB"));
    staff.Open();
    // Exactly one row for "01" is wanted: with none the receipts join returns nothing, with two
    // each sum would double.
    if (!staff.Locate(QStringLiteral("JTC"), QStringLiteral("01"))) {
        staff.Append();
        staff.FieldByName(QStringLiteral("JTC"))->SetAsString(QStringLiteral("01"));
        staff.FieldByName(QStringLiteral("JTN"))->SetAsString(QStringLiteral("本店"));
        staff.Post();
    }
    // Opening for writing is enough to create the file. It must stay the last step, after all
    // values are in the tables.
    QFile ready(QDir(folder).filePath(kReady));
    ready.open(QIODevice::WriteOnly);
}


// Milliseconds, in pairs: the window's time and that of the hand-written statement for the same
// result.
struct Times {
    qint64 load = 0, loadSql = 0, aging = 0, agingSql = 0, receipts = 0, receiptsSql = 0;
};

// Fills the window's condition record for every code, from the empty string to "ﾝ", the same range
// loadBySql uses. The date fields are passed by name because the pages use different ones. A null
// dateFrom leaves the start date untouched and ignores `from`, as for the aging, which has a
// reference day only.
void setConditions(TSeiFrm2 &f, const QDate &from, const QDate &to, const char *dateFrom, const char *dateTo)
{
    f.TSSL->Edit();
    f.TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
    f.TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ﾝ"));
    for (const char *staff : {"JTCF", "JTCT"})
        f.TSSL->FieldByName(QLatin1String(staff))->SetAsString(QString());
    if (dateFrom)
        f.TSSL->FieldByName(QLatin1String(dateFrom))->SetAsDateTime(dateToDateTime(from));
    f.TSSL->FieldByName(QLatin1String(dateTo))->SetAsDateTime(dateToDateTime(to));
    f.TSSL->Post();
}

// Calls the window's own handlers around the switch, in the order changing, switch, changed. The
// callers do this outside their timing.
void showPage(TSeiFrm2 &f, ui::TTabSheet *page)
{
    bool allow = true;
    f.PageControl1Changing(allow);
    f.PageControl1->SetActivePage(page);
    f.PageControl1Change();
}

// This workstation's rows of a work table replaced by one hand-written INSERT ... SELECT, then
// `after` in the same transaction; the time of both.
qint64 copyBySql(const QString &file, const QString &select, const std::function<void(db::TQuery &)> &bind,
                 const std::function<void()> &after = {})
{
    // Opening the table is not timed; the delete, the insert, `after` and the commit are. `bind`
    // is called in every case, so a statement without parameters passes an empty lambda, while
    // `after` may be left out.
    db::TTable table;
    table.SetDatabaseName(QStringLiteral("ZEV"));
    table.SetTableName(file);
    // The window made the table from its own definition; the rows are this workstation's.
    table.SetScope(kWorkstationField, workstationOf(table.SessionName()));
    table.Open();
    return timed([&] {
        db::TTransaction tx({&table});
        emptyWorkTable(table);
        db::TQuery q;
        statement(q, select);
        bind(q);
        appendIntoWorkTable(q, table);
        if (after)
            after();
        tx.Commit();
    });
}

// The load's rows by hand: every credit line into "Sei2tmp1.DB", then the settled lines
// outside the period deleted.
qint64 loadBySql(const QDate &from, const QDate &to)
{
    // Copies first and deletes after, so the time includes rows that do not stay. An open line
    // stays whatever its date, a settled one only if dated within the period.
    return copyBySql(
        QStringLiteral("Sei2tmp1.DB"),
        QStringLiteral("SELECT D.STCD, D.KSZ, D1.*, D2.* FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, "
                       "\"q72udmdt.DB\" D2 WHERE (D.TCD = D1.TCD) AND (D1.DID = D2.DID) AND (D1.DP4 <> 0) "
                       "AND (D.STCD >= '') AND (D.STCD <= 'ﾝ') ORDER BY D1.DTE, D2.MID"),
        [](db::TQuery &) {},
        [&] {
            db::TQuery drop;
            // The IS NULL tests are needed because a comparison with NULL is never true: without
            // them a line lacking ZDK or DTE would escape the delete.
            statement(drop, QStringLiteral("DELETE FROM \"Sei2tmp1.DB\" WHERE (WKS = :WKS) AND ((ZDK = 0) OR (ZDK IS NULL)) "
                                           "AND ((DTE < :F) OR (DTE > :T) OR (DTE IS NULL))"));
            // Limits the delete to this workstation's rows of the shared work table.
            bindWorkstation(drop);
            drop.ParamByName(QStringLiteral("F"))->SetAsDate(dateToDateTime(from));
            drop.ParamByName(QStringLiteral("T"))->SetAsDate(dateToDateTime(to));
            drop.ExecSQL();
        });
}

// The aging's six sums per billing code in one statement.
qint64 agingBySql(const QDate &reference)
{
    // The bounds come from the closing code, so the days that part the sums are not worked out a
    // second time here.
    const closing::AgingBounds b = closing::agingBounds(reference);
    db::TQuery q;
    // Each sum excludes its older bound and includes its newer one, so with falling bounds a line
    // enters one sum only: a slip dated exactly P3 fails the second sum's "> :P3" and lands in the
    // third. The first sum has no upper bound of its own; the WHERE clause cuts at R. Lines with
    // CCL '*' are left out, and those with NULL are let in by name, since NULL <> '*' is not true.
    statement(q, QStringLiteral(
                     "SELECT D.STCD, SUM(CASE WHEN D1.DTE > :P1 THEN D2.ZDK ELSE 0 END), "
                     "SUM(CASE WHEN (D1.DTE <= :P1) AND (D1.DTE > :P3) THEN D2.ZDK ELSE 0 END), "
                     "SUM(CASE WHEN (D1.DTE <= :P3) AND (D1.DTE > :P6) THEN D2.ZDK ELSE 0 END), "
                     "SUM(CASE WHEN (D1.DTE <= :P6) AND (D1.DTE > :P9) THEN D2.ZDK ELSE 0 END), "
                     "SUM(CASE WHEN (D1.DTE <= :P9) AND (D1.DTE > :PY) THEN D2.ZDK ELSE 0 END), "
                     "SUM(CASE WHEN D1.DTE <= :PY THEN D2.ZDK ELSE 0 END) "
                     "FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2 "
                     "WHERE (D.TCD = D1.TCD) AND (D1.DID = D2.DID) AND (D.KSZ <> 0) AND (D1.DP4 <> 0) "
                     "AND ((D2.CCL <> '*') OR (D2.CCL IS NULL)) AND (D1.DTE <= :R) GROUP BY D.STCD"));
    const std::pair<const char *, QDate> bounds[] = {{"P1", b.p1}, {"P3", b.p3}, {"P6", b.p6},
                                                     {"P9", b.p9}, {"PY", b.py}, {"R", reference}};
    // P1, P3, P6, P9 and PY each occur several times in the text but are bound once by name.
    for (const auto &[name, d] : bounds)
        q.ParamByName(QLatin1String(name))->SetAsDate(dateToDateTime(d));
    return timed([&] { readAll(q); });
}

// The receipts list's two sums per billing code in one statement.
qint64 receiptsBySql(const QDate &from, const QDate &to)
{
    db::TQuery q;
    statement(q, QStringLiteral("SELECT D.STCD, SUM(D2.ZNK), SUM(D2.NKG) FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, "
                                "\"q72udmdt.DB\" D2, \"q71jtndt.DB\" D3 WHERE (D.TCD = D1.TCD) AND (D1.DID = D2.DID) "
                                "AND (D1.JTC = D3.JTC) AND (D2.ZNK <> 0) AND (D2.CCL IS NULL) "
                                "AND (D2.NDT >= :F) AND (D2.NDT <= :T) GROUP BY D.STCD"));
    q.ParamByName(QStringLiteral("F"))->SetAsDate(dateToDateTime(from));
    q.ParamByName(QStringLiteral("T"))->SetAsDate(dateToDateTime(to));
    return timed([&] { readAll(q); });
}

// Runs the window first and the statements after it, on the same folder. The order matters:
// loadBySql opens "Sei2tmp1.DB", which the window creates.
Times measure(const bench::KeptFolders &folders, const char *name, qint64 lines, const QDate &monthStart)
{
    // Must come before prepare, which reaches the tables through the alias ZEV.
    const QString folder = bench::useBillingFolder(folders, name, lines, monthStart);
    prepare(folder, monthStart);
    // Twelve months ending with the measured one: for May, 1 June to 31 May.
    const QDate yearStart = monthStart.addMonths(-11);
    const QDate yearEnd = monthStart.addMonths(1).addDays(-1);
    Times t;
    // Stays in force until measure returns, so the window and the statements work under the same
    // day.
    TodayOverride today(yearEnd);
    auto menu = std::make_unique<TMenFrm>();
    auto picker = std::make_unique<TSelSei2>(nullptr);
    {
        // The inner block destroys the form before the picker and the menu are reset, the reverse
        // of their creation.
        TSeiFrm2 form(nullptr);
        form.Show();
        setConditions(form, yearStart, yearEnd, "SDTF", "SDTT");
        t.load = timed([&] { form.BNkSkRead(); });
        showPage(form, form.Sei2Saik);
        // The reference day goes into SKD; there is no start date to set.
        setConditions(form, yearStart, yearEnd, nullptr, "SKD");
        t.aging = timed([&] { form.BitBtn2Click(); });
        showPage(form, form.Sei2Nich);
        setConditions(form, yearStart, yearEnd, "SDTF", "SDTT");
        t.receipts = timed([&] { form.BitBtn3Click(); });
        form.Close();
    }
    picker.reset();
    menu.reset();
    t.loadSql = loadBySql(yearStart, yearEnd);
    t.agingSql = agingBySql(yearEnd);
    t.receiptsSql = receiptsBySql(yearStart, yearEnd);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench run(argc, argv);
    return run.guarded([&] {
        // Written before the first measure creates the menu.
        run.writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\n請求ﾀｲﾌﾟ=2\n"));
        const auto show = [](const char *size, const Times &t) {
            std::printf("%s: load_ms %lld (sql %lld), aging_ms %lld (sql %lld), receipts_ms %lld "
                        "(sql %lld)\n",
                        size, t.load, t.loadSql, t.aging, t.agingSql, t.receipts, t.receiptsSql);
            // Shows the small folder's figures while the long run on the large one is still going,
            // also when the output is piped.
            std::fflush(stdout);
        };
        const Times s = measure(run.folders, "billing100k", bench::sized(100000), run.monthStart);
        show("100k", s);
        const Times l = measure(run.folders, "billing1m", bench::sized(1000000), run.monthStart);
        show("1m", l);
        using bench::ratio;
        // The comparisons with SQL use the large folder only.
        std::printf("load_over_sql %.2f\n", ratio(l.load, l.loadSql));
        std::printf("aging_over_sql %.2f\n", ratio(l.aging, l.agingSql));
        std::printf("receipts_over_sql %.2f\n", ratio(l.receipts, l.receiptsSql));
        // The window's times alone, large over small. Ten times the lines make 10 the mark of
        // linear growth, and the goal of 12 leaves a little room above it.
        std::printf("load_1m_over_100k %.2f\n", ratio(l.load, s.load));
        std::printf("aging_1m_over_100k %.2f\n", ratio(l.aging, s.aging));
        std::printf("receipts_1m_over_100k %.2f\n", ratio(l.receipts, s.receipts));
    });
}
