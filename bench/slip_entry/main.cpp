// Speed of slip entry on a data folder of about 1,000,000 sales lines against one of about
// 1,000, in one run: opening the window on the sales tab through its first header display,
// one move (navigator Next and Prior, a correction locate by DID) with its display, and
// leaving the quantity cell of a three-line sales slip (amounts, booking, totals, display).
//
//   bench_slip_entry [--data DIR] [--postgresql]
//
// DIR keeps the two data folders between runs (default: a folder in the system's temporary
// folder). --postgresql runs on schemas "small" and "large" of a PostgreSQL server of its own
// (started in a temporary folder, committing durably as an office's server does), each
// holding a copy of the folder of that name made through the engine's table files.
#include "../SmokeRun.h"
#include "SlipEntryObjects.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/TableModel.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "slips/USelInp.h"
#include "support/PgCluster.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

using namespace zev;

namespace {

// A data folder with a demo firm of `slips` sales slips (1 to 6 lines each), made once.
QString dataFolder(const QString &root, const char *name, int slips)
{
    const QString folder = QDir(root).filePath(QString::fromLatin1(name));
    const QString done = QDir(folder).filePath(QStringLiteral("bench-ready"));
    if (QFile::exists(done))
        return folder;
    std::fprintf(stderr, "building %s (%d sales slips)...\n", name, slips);
    data::DataFolderOptions o;
    o.force = true;
    o.scale = slips;
    data::buildDataFolder(folder, o);
    QFile(done).open(QIODevice::WriteOnly);
    return folder;
}

// The folder's table files copied into a new schema of the server (its work tables into the
// work schema); returns the schema's address.
QString serverCopy(const zev::test::PgCluster &server, const QString &folder, const char *schema)
{
    const QString location = server.location(QString::fromLatin1(schema));
    std::fprintf(stderr, "copying %s to the server...\n", schema);
    QElapsedTimer clock;
    clock.start();
    db::setWorkTableMasks(data::workTableMasks());
    db::createDataFolder(location);
    for (const QString &name : db::matchFiles(folder, QStringLiteral("*.DB")))
        db::copyTableFile(db::tableFilePath(folder, name), db::tableFilePath(location, name));
    std::fprintf(stderr, "copied %s in %.1f s\n", schema, clock.nsecsElapsed() / 1e9);
    return location;
}

qint64 lineCount(const QString &folder)
{
    db::TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(QStringLiteral("q72udmdt.DB"));
    t.Open();
    return t.RecordCount();
}

struct Timing {
    double openMs = 0;
    double moveMs = 0;
    double qtyExitMs = 0;
};

// A new sales slip for the first customer with three lines of the first three products, then
// the quantity cell of its second line changed and left again and again.
double quantityExits()
{
    InpFrm->SpeedButton3Click(InpFrm);
    // The picker's customers: the header's own partner table follows the new slip's empty code.
    db::TTable *customers = SelInp->TTOK;
    customers->First();
    InpFrm->PostHeader([&] {
        UInpFrm::HTable->FieldByName(QStringLiteral("TCD"))->SetAsString(customers->FieldByName(QStringLiteral("TCD"))->AsString());
    });
    db::TTable *products = SelInp->TSHN;
    db::TTable *lines = UInpFrm::MTable;
    products->First();
    for (int i = 0; i < 3 && !products->Eof(); ++i, products->Next()) {
        lines->Append();
        lines->FieldByName(QStringLiteral("HCD"))->SetAsString(products->FieldByName(QStringLiteral("HCD"))->AsString());
        lines->FieldByName(QStringLiteral("THC"))->SetAsString(products->FieldByName(QStringLiteral("HCD"))->AsString());
        lines->FieldByName(QStringLiteral("NAM"))->SetAsString(products->FieldByName(QStringLiteral("NAM"))->AsString());
        lines->FieldByName(QStringLiteral("UTK"))->SetAsFloat(1000); // above any cost: no warning
        lines->Post();
    }
    ui::TDBGrid *grid = UInpFrm::CurGrid;
    grid->SetSelectedIndex(grid->FindColumn(QStringLiteral("QTY"))->Index());
    lines->First();
    lines->Next();
    const int rounds = 30;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        lines->Edit();
        lines->FieldByName(QStringLiteral("QTY"))->SetAsFloat(1 + i % 4);
        InpFrm->DBGrid1ColExit(grid);
    }
    const double ms = clock.nsecsElapsed() / 1e6 / rounds;
    // The slip goes again with its stock given back.
    while (!lines->IsEmpty())
        InpFrm->SpeedButton11Click(InpFrm);
    InpFrm->UDMGDelete();
    return ms;
}

Timing measure(const QString &folder)
{
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    test::SlipEntryObjects objects;
    objects.openTables();

    Timing t;
    QElapsedTimer clock;
    clock.start();
    InpFrm->Show();
    t.openMs = clock.nsecsElapsed() / 1e6;

    // Slip ids to locate, spread over the file.
    std::vector<double> ids;
    db::TTable *h = UInpFrm::HTable;
    h->First();
    const double firstDid = h->FieldByName(QStringLiteral("DID"))->AsFloat();
    h->Last();
    const double lastDid = h->FieldByName(QStringLiteral("DID"))->AsFloat();
    std::mt19937 dice(7);
    std::uniform_real_distribution<double> pick(firstDid, lastDid);
    for (int i = 0; i < 40; ++i)
        ids.push_back(std::floor(pick(dice)));

    ui::TDBNavigator *nav = InpFrm->Tabs[1].Navigator;
    const int rounds = 40;
    int moves = 0;
    clock.restart();
    for (int i = 0; i < rounds; ++i) {
        if (h->Locate(QStringLiteral("DID"), ids[size_t(i)]))
            InpFrm->DispH();
        nav->BtnClick(ui::TNavigateBtn::nbNext);
        nav->BtnClick(ui::TNavigateBtn::nbPrior);
        moves += 3;
    }
    t.moveMs = clock.nsecsElapsed() / 1e6 / moves;
    t.qtyExitMs = quantityExits();
    InpFrm->Close();
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString root = QDir(QDir::tempPath()).filePath(QStringLiteral("zev-bench-slip-entry"));
    QStringList args = app.arguments();
    const bool onServer = args.removeAll(QStringLiteral("--postgresql")) > 0;
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--data"))
            root = args[i + 1];
    QDir().mkpath(root);

    // A program folder with the shipped settings; new slips are not made on opening.
    QTemporaryDir program;
    for (const char *f : {"Q7MenFrm.ini", "Q7InpFrm.ini", "AccessCodes.ini", "PrtDlg.INI"})
        QFile::copy(QStringLiteral(ZEV_DATA_DIR "/") + QString::fromLatin1(f), program.filePath(QString::fromLatin1(f)));
    QFile::setPermissions(program.filePath(QStringLiteral("Q7InpFrm.ini")), QFile::ReadOwner | QFile::WriteOwner);
    sys::setProgramFolder(program.path());
    ini::IniFile(program.filePath(QStringLiteral("Q7InpFrm.ini")))
        .WriteString(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("売上MakeNew"), QStringLiteral("0"));

    QString small = dataFolder(root, "small", int(bench::sized(285, 20)));
    QString large = dataFolder(root, "large", int(bench::sized(285000)));
    std::unique_ptr<zev::test::PgCluster> server;
    if (onServer) {
        QString why;
        server = zev::test::PgCluster::startOwn(/*durable=*/true, &why);
        if (!server) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(why));
            return 1;
        }
        small = serverCopy(*server, small, "small");
        large = serverCopy(*server, large, "large");
    }
    std::printf("lines_small: %lld\n", lineCount(small));
    std::printf("lines_large: %lld\n", lineCount(large));
    measure(small); // warm-up: first use of the code paths
    const Timing s = measure(small);
    const Timing l = measure(large);
    std::printf("open_small_ms: %.2f\nopen_large_ms: %.2f\n", s.openMs, l.openMs);
    std::printf("move_small_ms: %.3f\nmove_large_ms: %.3f\n", s.moveMs, l.moveMs);
    std::printf("open_ratio: %.2f\n", l.openMs / s.openMs);
    std::printf("move_ratio: %.2f\n", l.moveMs / s.moveMs);
    std::printf("qty_exit_small_ms: %.3f\nqty_exit_large_ms: %.3f\n", s.qtyExitMs, l.qtyExitMs);
    std::printf("qty_exit_ratio: %.2f\n", l.qtyExitMs / s.qtyExitMs);
    // Every table closed before the server stops.
    db::TSession::Default()->Close();
    return 0;
}
