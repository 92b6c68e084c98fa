// Speed of the invoice statements on the billing bench's folders (about 100 thousand and a
// million sales lines; closing day 99, the last full month): one customer's detail invoice
// against a hand-written INSERT ... SELECT of the same lines into the same statement table,
// that statement on the large folder against the small one, and an issue run over every
// customer (statement view, no printing) on the large folder against the small one.
//
//   bench_statements [--data DIR]   (DIR: the billing bench's folders, made when missing)
//
// Prints statement_over_sql (goal <= 3), statement_1m_over_100k (goal <= 2) and
// issue_run_1m_over_100k (goal <= 12).
#include "WindowBench.h"
#include "billing/BillingFolder.h"

#include "closing/ClosingTotals.h"
#include "closing/InvoiceTotals.h"
#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

using namespace zev;
using bench::timed;

namespace {

struct Times {
    qint64 statement = 0, sql = 0, issueRun = 0;
    int customers = 0, rows = 0, issued = 0;
};

// The lines of one customer's statement by a hand-written statement into the same table,
// after the same delete of this workstation's rows.
qint64 statementBySql(const QString &code, const QDate &from, const QDate &to)
{
    std::unique_ptr<db::TTable> holder;
    db::TTable *statement = bench::workTable(holder, "q73tmp03.DB");
    return timed([&] {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().Add(QStringLiteral("SELECT D.STCD, D.NAM AS TNA, D.ZKB, D1.*, D2.*"));
        q.SQL().Add(QStringLiteral("FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, \"q73tmp01a.DB\" D2"));
        q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D.STCD = :C) AND (D.SME = 99)"));
        q.SQL().Add(QStringLiteral("AND (D1.TCD = D.TCD) AND (D2.DID = D1.DID) AND (D2.WKS = :WKS)"));
        q.SQL().Add(QStringLiteral("ORDER BY D1.DTE, D1.DNO, D2.MID"));
        q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
        q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
        q.ParamByName(QStringLiteral("C"))->SetAsString(code);
        bindWorkstation(q);
        db::TTransaction tx({statement});
        emptyWorkTable(*statement);
        appendIntoWorkTable(q, *statement);
        tx.Commit();
    });
}

// The condition record: every code of closing day 99 in the month, the statement's rows,
// every invoice issued in one run without printing.
void setConditions(const QDate &from, const QDate &to)
{
    db::TTable *c = DatSei->TSSL;
    c->First();
    c->Edit();
    c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
    c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ﾝ"));
    c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
    c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
    c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
    c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(to));
    for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "MRA"})
        c->FieldByName(QLatin1String(f))->SetAsInteger(1);
    c->FieldByName(QStringLiteral("SHC"))->SetAsInteger(0);
    c->Post();
}

// The folder's invoices of the month before hold no sums of its slips (they only give the
// balances carried): the first read asks to issue them again first, and the bench says yes, as
// a clerk would; the folder then holds them as issued for every later run.
void answerTheReissueOfThePreviousInvoices(const bench::WindowBench &run, const QDate &from, const QDate &to)
{
    closing::TotalsRequest r;
    r.codeTo = QStringLiteral("ﾝ");
    r.from = from;
    r.to = to;
    r.closingDay = 99;
    if (!closing::documentsChangedSinceIssued(closing::invoiceSide(), r, QString()).empty())
        run.answers->answer(ui::mrYes);
}

Times measure(const bench::WindowBench &run, const char *name, qint64 lines)
{
    const QDate monthStart = run.monthStart;
    bench::useBillingFolder(run.folders, name, lines, monthStart);
    const QDate to = monthStart.addMonths(1).addDays(-1);
    Times t;
    auto menu = std::make_unique<TMenFrm>();
    QObject modules;
    OpenDataModuleTables(new TDatSei(&modules));
    auto picker = std::make_unique<TSelSei>(nullptr);
    {
        TSeiFrm form(nullptr);
        form.Show();
        setConditions(monthStart, to);
        answerTheReissueOfThePreviousInvoices(run, monthStart, to);
        form.BitBtn1->click();
        run.settled("読込み");
        t.customers = form.TSGoukei->RecordCount();
        // The middle customer's detail invoice, the best of three builds.
        form.TSGoukei->First();
        form.TSGoukei->MoveBy(t.customers / 2);
        const QString code = form.TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
        form.SpeedButton11->Click();
        t.statement = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i)
            t.statement = std::min(t.statement, timed([&] { form.SMeisai(code, code, monthStart, to, 99); }));
        t.rows = form.TSMeisai->RecordCount();
        t.sql = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i)
            t.sql = std::min(t.sql, statementBySql(code, monthStart, to));
        t.issueRun = timed([&] { form.SpeedButton13->Click(); });
        run.settled("請求発行");
        form.Close();
    }
    db::TQuery count;
    count.SetDatabaseName(QStringLiteral("ZEV"));
    count.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM \"q72seidt.DB\" WHERE DTF >= :F"));
    count.ParamByName(QStringLiteral("F"))->SetAsDate(monthStart);
    count.Open();
    t.issued = count.Fields(0)->AsInteger();
    count.Close();
    // The run's invoices leave the folder again, so the billing benches read it as made.
    db::TQuery undo;
    undo.SetDatabaseName(QStringLiteral("ZEV"));
    undo.SQL().Add(QStringLiteral("DELETE FROM \"q72seidt.DB\" WHERE DTF >= :F"));
    undo.ParamByName(QStringLiteral("F"))->SetAsDate(monthStart);
    undo.ExecSQL();
    picker.reset();
    CloseDataModuleTables(modules.children().first());
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench run(argc, argv);
    return run.guarded([&] {
        installSlipDetailEvents(); // new history rows take their ids, as in the program
        const auto show = [](const char *size, const Times &t) {
            std::printf("%s: customers %d, statement_rows %d, statement_ms %lld (sql %lld), issued %d, issue_run_ms %lld\n",
                        size, t.customers, t.rows, t.statement, t.sql, t.issued, t.issueRun);
            std::fflush(stdout);
        };
        const Times s = measure(run, "billing100k", bench::sized(100000));
        show("100k", s);
        const Times l = measure(run, "billing1m", bench::sized(1000000));
        show("1m", l);
        std::printf("statement_over_sql %.2f\n", bench::ratio(l.statement, l.sql));
        std::printf("statement_1m_over_100k %.2f\n", bench::ratio(l.statement, s.statement));
        std::printf("issue_run_1m_over_100k %.2f\n", bench::ratio(l.issueRun, s.issueRun));
    });
}
