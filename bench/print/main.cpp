// Speed of the print engine: a 100-page document (30 detail rows, a picture, lines and page
// totals per page) printed to PDF and to the recording printer, and the engine's PDF time
// against replaying the recorded marks onto a PDF (what drawing alone costs).
//
//   bench_print [pages]      (default 100)
#include "../SmokeRun.h"
#include "core/data/LayoutFiles.h"
#include "core/data/NamedObjects.h"
#include "core/data/TableModel.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/printer/PainterSink.h"
#include "platform/printer/PdfDevice.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "print/UPrtDlg.h"
#include "print/UPrtDlgR.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

using namespace zev;

namespace {

// The layout's GYO and the number of table rows both come from this, so the pages asked for come
// out full: 100 pages need 100 * 30 = 3000 rows.
const int kRows = 30;

// Builds the layout as tab-separated text, a head and one line per mark, for parseLayoutText. The
// cells follow the order of the column line, and a row may stop early: row 1 fills 11 of the 16
// columns and ends at YP1. Only GYO follows kRows. The 31 in row 9 is kRows + 1, and 28 + 30 * 8 =
// 268 is the YP2 of row 10, so a new row count needs these cells changed by hand.
QString layoutText(const QString &picture)
{
    QString t = QStringLiteral("[PFRMM1]\nFNO=1\nNAM=bench\nGYO=%1\nPAP=2\nLTB=DatBench.TB\nSF1=AMT\nSF2=QTY\n[PFRML1]\n"
                               "DNO\tATR\tDSY\tTYP\tFLD\tTBL\tFMT\tFNT\tFTS\tXP1\tYP1\tXP2\tYP2\tRPP\tRPQ\tRPT\n")
                    .arg(kRows);
    const auto row = [&t](const QStringList &cells) { t += cells.join(QLatin1Char('\t')) + QLatin1Char('\n'); };
    row({"1", "*", "1", "S", "", "売上一覧表", "", "ＭＳ 明朝", "16", "80", "10"});
    row({"2", "*", "1", "G", "", picture, "", "", "10", "160", "8", "", "", "30", "12"});
    row({"3", "*", "3M", "I", "KEY", "DatBench.TB", "%6d", "ＭＳ 明朝", "9", "15", "30", "", "", "8"});
    row({"4", "*", "3M", "S", "NAM", "DatBench.TB", "", "ＭＳ 明朝", "9", "35", "30", "", "", "8"});
    row({"5", "*", "3M", "F", "QTY", "DatBench.TB", "%.0n/%.2n", "ＭＳ 明朝", "9", "120", "30", "", "", "8"});
    row({"6", "*", "3M", "F", "AMT", "DatBench.TB", "%12.0n", "ＭＳ 明朝", "9", "160", "30", "", "", "8"});
    row({"7", "*", "4", "F", "SF1", "", "合計 %.0n", "ＭＳ ゴシック", "10", "150", "275"});
    // SF1 names the head's entry SF1=AMT, not a table field, so the TBL cell stays empty.
    row({"8", "*", "4", "S", "PGN", "", "", "ＭＳ ゴシック", "8", "190", "285"});
    row({"9", "*", "5", "", "", "", "", "", "2", "14", "28", "196", "28", "8", "31", "Y"});
    row({"10", "*", "6", "", "", "", "", "", "4", "14", "28", "196", "268"});
    return t;
}

// Nanoseconds keep the fraction that whole milliseconds would lose on a short run.
double seconds(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform while it is constructed. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A text that is no number gives 0 from atoi and so runs with one page.
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : int(zev::bench::sized(100, 2));
    QTemporaryDir tmp;
    sys::setProgramFolder(tmp.path());
    sys::setSystemFolder(tmp.path());
    const QString folder = tmp.filePath("data");
    QDir().mkpath(folder);
    // writeLayout below needs these tables to exist.
    for (const db::TableDef &def : data::layoutTables())
        db::createTableFile(QDir(folder).filePath(def.fileName), def);
    QImage logo(300, 120, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    logo.save(tmp.filePath("logo.bmp"), "BMP");
    data::writeLayout(folder, data::parseLayoutText(layoutText(tmp.filePath("logo.bmp"))), true);

    db::TableDef def;
    def.fileName = "BENCH.DB";
    def.fields = {{"KEY", db::TFieldType::ftInteger}, {"NAM", db::TFieldType::ftString, 40},
                  {"QTY", db::TFieldType::ftFloat}, {"AMT", db::TFieldType::ftFloat}};
    def.indexes = {{QString(), {"KEY"}, true, true}};
    db::createTableFile(QDir(folder).filePath(def.fileName), def);
    // The two object names together form the "DatBench.TB" that the layout's rows refer to;
    // renaming either one breaks that link.
    QObject module;
    module.setObjectName("DatBench");
    auto *table = new db::TTable(&module);
    table->setObjectName("TB");
    table->SetDatabaseName(folder);
    table->SetTableName("BENCH.DB");
    table->Open();
    {
        db::TTransaction tx({table});
        for (int k = 1; k <= pages * kRows; ++k) {
            table->Append();
            table->FieldByName("KEY")->SetAsInteger(k);
            table->FieldByName("NAM")->SetAsString(QStringLiteral("商品 %1 規格A").arg(k));
            // Mixes whole and half quantities: k = 1 gives 1, k = 3 gives 3.5.
            table->FieldByName("QTY")->SetAsFloat(k % 7 + (k % 3 ? 0 : 0.5));
            table->FieldByName("AMT")->SetAsFloat(k * 137.0);
            table->Post();
        }
        tx.Commit();
    }
    data::NamedObjects::addDataModule(&module);

    TPrtDlg dlg;
    TPrtDlgR back;
    dlg.FormDatabase = folder;
    // One complete print job. The cursor and the three edits are set again each time, so a run
    // does not depend on where the one before left them.
    const auto printOnce = [&] {
        table->First();
        dlg.EditHex1->setText("1");
        dlg.EditHex2->setText("9999");
        dlg.EditHex3->setText("1");
        dlg.LoopPrint(1, 888);
    };

    // PDF
    {
        std::vector<std::unique_ptr<printer::PrinterDevice>> d;
        d.push_back(std::make_unique<printer::PdfDevice>(tmp.filePath("PDF")));
        printer::Printer().SetDevices(std::move(d), 0);
    }
    printOnce(); // warm-up: fonts and caches
    const double pdfTime = seconds(printOnce);
    // Recording
    auto *rec = new printer::RecordingDevice("Recorder", 600, 600);
    {
        std::vector<std::unique_ptr<printer::PrinterDevice>> d;
        // The list takes ownership; the raw pointer stays only to read the pages back after the
        // run.
        d.emplace_back(rec);
        printer::Printer().SetDevices(std::move(d), 0);
    }
    const double recTime = seconds(printOnce);
    // The recorder came in after the PDF runs, so it holds one job. These are pointers to its
    // pages, so the device list must not be replaced before the replay is done.
    const auto recorded = rec->allPages();
    // Replay of the same marks onto a PDF
    const double replayTime = seconds([&] {
        QPdfWriter writer(tmp.filePath("replay.pdf"));
        // The same 600 as the recorder and the sink; another value would scale the marks
        // differently from the page.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        printer::PainterSink sink(&painter, 600);
        bool first = true;
        for (const auto *page : recorded) {
            // A QPdfWriter starts on its first page, so a call before that page would leave a
            // blank one in front.
            if (!first)
                writer.newPage();
            first = false;
            for (const printer::Mark &m : *page)
                sink.draw(m);
        }
    });
    std::printf("pages %d (rows %d)\n", int(recorded.size()), kRows);
    std::printf("pdf_pages_per_second %.1f\n", recorded.size() / pdfTime);
    std::printf("recording_pages_per_second %.1f\n", recorded.size() / recTime);
    // The engine's own share on top of drawing: 3 s against 2 s prints 1.50.
    std::printf("engine_over_replay %.2f\n", pdfTime / replayTime);
    // The module is a local object, so it leaves the registry before main destroys it.
    data::NamedObjects::remove(&module);
    printer::Printer().SetDevices({});
    return 0;
}
