// Speed of the invoice statements and the issue run on the billing bench's folders (about 100
// thousand and about a million sales lines; bench_billing builds the same folders):
//   statement_over_sql      one customer's detail statement against a hand-written INSERT ...
//                           SELECT of the same lines into the same table (goal <= 3: the
//                           statement also places rows and rewrites running balances)
//   statement_1m_over_100k  one customer's statement on the large folder against the small one
//                           (goal <= 2: it must not grow with the folder)
//   issue_run_1m_over_100k  issuing every customer of closing day 99 in the statement view
//                           without printing, large against small (goal <= 12)
//
//   bench_statements [--data DIR]   (DIR keeps the folders for later runs; default: temporary)
#include "../billing/BillingFolder.h"

#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "core/DataModuleTables.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UQuery.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/UButton.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace zev;

namespace {

struct Result {
    qint64 statementMs = 0, sqlMs = 0, issueMs = 0;
};

// The customer's statement lines by one statement, into the statement table.
qint64 handWritten(TSeiFrm &form, const QString &code, const QDate &from, const QDate &to)
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT D.STCD, D.NAM AS TNA, D.ZKB, D1.*, D2.*"));
    q.SQL().Add(QStringLiteral("FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, \"q73tmp01a.DB\" D2"));
    q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D.STCD = :C) AND (D1.TCD = D.TCD)"));
    q.SQL().Add(QStringLiteral("AND (D2.DID = D1.DID) AND (D2.WKS = :WKS)"));
    q.SQL().Add(QStringLiteral("ORDER BY D.STCD, D1.DTE, D1.DNO, D2.MID"));
    q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
    q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
    q.ParamByName(QStringLiteral("C"))->SetAsString(code);
    bindWorkstation(q);
    QElapsedTimer timer;
    timer.start();
    copyIntoWorkTable(q, *form.TSMeisai);
    return timer.elapsed();
}

Result measure(const QString &folder, qint64 lines, bool make, const QDate &monthStart)
{
    if (make)
        bench::makeFolder(folder, lines, monthStart);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    const QDate to = monthStart.addMonths(1).addDays(-1);
    ui::testing::ScriptedUi scripted;
    QObject modules;
    auto *module = new TDatSei(&modules);
    OpenDataModuleTables(module);
    TSelSei picker(nullptr);
    TSeiFrm form(nullptr);
    ui::testing::showActive(form);
    db::TTable *c = DatSei->TSSL;
    c->Edit();
    for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "MRA"})
        c->FieldByName(QLatin1String(f))->SetAsInteger(1);
    c->FieldByName(QStringLiteral("SHC"))->SetAsInteger(0);
    c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
    c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(monthStart));
    c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
    c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(to));
    c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
    c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ﾝ"));
    c->Post();
    form.BitBtn1Click();

    Result r;
    const QString code = bench::customer(1);
    form.TSGoukei->Locate(QStringLiteral("STCD"), code);
    r.sqlMs = handWritten(form, code, monthStart, to);
    QElapsedTimer timer;
    timer.start();
    form.SMeisai(code, code, monthStart, to, 99);
    r.statementMs = std::max<qint64>(1, timer.elapsed());

    form.SpeedButton11->Click(); // the statement view
    form.TSGoukei->First();
    timer.restart();
    form.SpeedButton13Click();
    r.issueMs = std::max<qint64>(1, timer.elapsed());
    form.FormClose();
    CloseDataModuleTables(module);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString keep;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--data")
            keep = QString::fromLocal8Bit(argv[i + 1]);
    QTemporaryDir temp, programDir;
    sys::setProgramFolder(programDir.path());
    const QString root = keep.isEmpty() ? temp.path() : keep;
    const QDate today = QDate::currentDate();
    const QDate monthStart = QDate(today.year(), today.month(), 1).addMonths(-1);
    const auto folderFor = [&](const char *name, bool &make) {
        const QString f = QDir(root).filePath(QLatin1String(name));
        make = !QFileInfo::exists(QDir(f).filePath(QStringLiteral("zev.zdb")));
        QDir().mkpath(f);
        return f;
    };
    bool makeSmall = false, makeLarge = false;
    const QString small = folderFor("billing100k", makeSmall);
    const QString large = folderFor("billing1m", makeLarge);
    const Result s = measure(small, 100000, makeSmall, monthStart);
    const Result l = measure(large, 1000000, makeLarge, monthStart);
    std::printf("statement_ms_large %lld\n", l.statementMs);
    std::printf("statement_over_sql %.2f\n", double(l.statementMs) / std::max<qint64>(1, l.sqlMs));
    std::printf("statement_1m_over_100k %.2f\n", double(l.statementMs) / double(s.statementMs));
    std::printf("issue_run_ms_large %lld\n", l.issueMs);
    std::printf("issue_run_1m_over_100k %.2f\n", double(l.issueMs) / double(s.issueMs));
    return 0;
}
