// Where the PDF printer writes when "--home DIR" names the settings folder (the program folder
// the harness sets, as the program's start does): under that folder by default, whichever way
// the window prints (a list through the print dialog, the trend chart through its own printer
// dialog); an explicit "PdfDir" is kept.
#include "KanFrmHarness.h"

#include "platform/printer/PdfDevice.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDateTimePicker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zev::test {
namespace {

class ReportPdfFolder : public KanFrmHarness {
protected:
    void SetUp() override
    {
        KanFrmHarness::SetUp();
        // The PDF printer as the program finds it at start: its files beside the program.
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::make_unique<printer::PdfDevice>(QCoreApplication::applicationDirPath() + QStringLiteral("/PDF")));
        printer::Printer().SetDevices(std::move(devices), 0);
    }

    // The folder of the PDF file the script's print wrote.
    QString folderOfPrint(const std::function<void()> &print)
    {
        const QString before = printer::Printer().LastPdfFile();
        print();
        const QString pdf = printer::Printer().LastPdfFile();
        EXPECT_NE(pdf, before) << ui.texts().join(u'|').toStdString();
        return QFileInfo(pdf).absolutePath();
    }

    TempFolder elsewhere;
};

TEST_F(ReportPdfFolder, PrintsGoUnderTheHomeFolderUnlessPdfDirSaysOtherwise)
{
    const struct {
        const char *what;
        QString pdfDir; // "PdfDir" of [PSET]; empty: not set
        QString folder; // where the files land
    } cases[] = {
        {"default", QString(), QDir(program.path()).filePath(QStringLiteral("PDF"))},
        {"PdfDir", elsewhere.path(), elsewhere.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.pdfDir.isEmpty())
            setting("PrtDlg.INI", QStringLiteral("PSET"), QStringLiteral("PdfDir"), c.pdfDir);
        runKanFrm([&](TKanFrm &f) {
            // The trend chart, printed first in the run.
            showPage(f, f.KanUgs);
            f.Pickers[15]->SetDate(dateToDateTime(QDate(2026, 1, 1)));
            f.DateTimePicker15Exit();
            f.BitBtn8Click();
            f.SpeedButton51Click();
            f.SpeedButton54Click();
            ui.onModal(QStringLiteral("PrintDialog1"), [](ui::TForm &d) { d.SetModalResult(ui::mrOk); });
            EXPECT_EQ(folderOfPrint([&] { f.SpeedButton53Click(); }).toStdString(), c.folder.toStdString()) << "chart";
            f.SpeedButton52Click();
            // A list through the print dialog.
            showPage(f, f.KanUri);
            f.BitBtn5Click();
            acceptPrintDialog();
            EXPECT_EQ(folderOfPrint([&] { f.SpeedButton18Click(); }).toStdString(), c.folder.toStdString()) << "list";
        });
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
