// Speed of the project ledger's summary and of the customer screen's mark restore, each
// against the same work on a tenth of the data in the same run: both should grow with the
// data, not faster (a ratio near 10).
//
//   bench_ledger [slips]      (default 20000 sales slips; customers the same number)
#include "BenchTables.h"

#include "core/DataModuleTables.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/UDatDai.h"
#include "core/data/UDatKky.h"
#include "masters/UDaiFrm.h"
#include "masters/UKkyFrm.h"
#include "masters/USelDai.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace zev;
using bench::fill;

namespace {

// Spreads rows over 100 codes, P0000 to P0099: i = 250 gives P0050. The project, sales and
// purchase tables all take their NCD from here, so their rows match.
QString project(qint64 i) { return QStringLiteral("P%1").arg(i % 100, 4, 10, QChar(u'0')); }

// A data folder with n sales and n/2 purchase slips over 100 projects, n customers and one
// saved extraction of every tenth customer.
void makeFolder(const QString &folder, qint64 n)
{
    data::buildDataFolder(folder);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    fill(QStringLiteral("q71nhndt.DB"), 100, [](db::TTable &t, qint64 i) {
        t.FieldByName("NCD")->SetAsString(project(i));
        t.FieldByName("NAM")->SetAsString(QStringLiteral("物件%1").arg(i));
    });
    fill(QStringLiteral("q72udhdt.DB"), n, [](db::TTable &t, qint64 i) {
        t.FieldByName("DID")->SetAsInteger(int(i + 1));
        t.FieldByName("NCD")->SetAsString(project(i));
        // Dates run from 1 January 2024 to 299 days later, 26 October, and then repeat. The period
        // set in run() must keep covering them.
        t.FieldByName("DTE")->SetAsDateTime(dateToDateTime(QDate(2024, 1, 1).addDays(i % 300)));
        t.FieldByName("DUK")->SetAsFloat(1000 + i % 77);
        t.FieldByName("DSZ")->SetAsFloat(100);
    });
    fill(QStringLiteral("q72sdhdt.DB"), n / 2, [](db::TTable &t, qint64 i) {
        t.FieldByName("DID")->SetAsInteger(int(i + 1));
        t.FieldByName("NCD")->SetAsString(project(i));
        t.FieldByName("DUK")->SetAsFloat(700);
    });
    fill(QStringLiteral("q71tokdt.DB"), n, [](db::TTable &t, qint64 i) {
        t.FieldByName("TCD")->SetAsString(QStringLiteral("C%1").arg(i, 7, 10, QChar(u'0')));
    });
    // All rows share one GNO, SLN and name, so they form a single extraction. With n = 20000 there
    // are 2000 rows, the last for C0019990, which is still an existing customer (they end at
    // C0019999).
    fill(QStringLiteral("Kkrcsel.DB"), n / 10, [](db::TTable &t, qint64 i) {
        t.FieldByName("GNO")->SetAsInteger(1);
        t.FieldByName("SLN")->SetAsInteger(1);
        t.FieldByName("GNA")->SetAsString(QStringLiteral("十人に一人"));
        t.FieldByName("COD")->SetAsString(QStringLiteral("C%1").arg(i * 10, 7, 10, QChar(u'0')));
    });
}

struct Times {
    qint64 summaryMs;
    qint64 restoreMs;
};

// Builds a fresh folder of size n and times one call on each screen. Filling the tables, opening
// them and showing the forms all happen before a timer starts, so only BuildSummary and JKRewrite
// are measured.
Times run(qint64 n)
{
    // Declared ahead of the blocks below, so the folders are removed only after the forms and data
    // modules using them are gone.
    QTemporaryDir dataDir, programDir;
    sys::setProgramFolder(programDir.path());
    makeFolder(dataDir.path(), n);
    ui::testing::ScriptedUi ui;
    Times times{};
    {
        // Owns the data module and is declared before the forms, so it is destroyed after them and
        // the module outlives its users.
        QObject owner;
        auto *dai = new TDatDai(&owner);
        OpenDataModuleTables(dai);
        TSelDai picker(nullptr);
        TDaiFrm ledger(nullptr);
        ledger.FormShow();
        db::TTable &h = *DatDai->TSSL;
        // The whole of 2024 contains every generated sales date. Post has to come before the
        // timer, so that the period is stored when the summary is built.
        h.Edit();
        h.FieldByName("NDTF")->SetAsDateTime(dateToDateTime(QDate(2024, 1, 1)));
        h.FieldByName("NDTT")->SetAsDateTime(dateToDateTime(QDate(2024, 12, 31)));
        h.Post();
        QElapsedTimer timer;
        timer.start();
        ledger.BuildSummary();
        times.summaryMs = timer.elapsed();
        CloseDataModuleTables(dai);
    }
    {
        QObject owner;
        auto *kky = new TDatKky(&owner);
        OpenDataModuleTables(kky);
        TKkyFrm screen(nullptr);
        screen.FormShow();
        // Must equal the GNA text that makeFolder writes, as this is how the saved extraction is
        // named on the screen.
        screen.ComboBox1->SetText(QStringLiteral("十人に一人"));
        QElapsedTimer timer;
        timer.start();
        screen.JKRewrite(1);
        times.restoreMs = timer.elapsed();
        CloseDataModuleTables(kky);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to be set
    // first. It lets the forms run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is not a number becomes 0, and any n below 10 leaves the small run without
    // rows, because n / 10 is an integer division.
    const qint64 n = argc > 1 ? QByteArray(argv[1]).toLongLong() : bench::sized(20000, 200);
    const Times small = run(n / 10);
    const Times large = run(n);
    // The times are whole milliseconds, so a small run may read 0; it then counts as 1 to keep the
    // division defined. For example, 12 ms and 130 ms print a ratio of 10.8.
    std::printf("ledger summary: %lld slips %lld ms, %lld slips %lld ms, ratio %.1f\n", n / 10,
                small.summaryMs, n, large.summaryMs, double(large.summaryMs) / std::max<qint64>(1, small.summaryMs));
    std::printf("mark restore:   %lld customers %lld ms, %lld customers %lld ms, ratio %.1f\n", n / 10,
                small.restoreMs, n, large.restoreMs, double(large.restoreMs) / std::max<qint64>(1, small.restoreMs));
    return 0;
}
