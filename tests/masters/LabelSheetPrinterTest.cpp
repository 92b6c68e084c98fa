// Label sheets of the products page through the real print dialog onto the recording printer.
#include "RegistrationHarness.h"

#include "core/data/LayoutFiles.h"
#include "platform/printer/PdfDevice.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/SystemFolder.h"
#include "platform/ui/USpeedButton.h"
#include "print/UPrtDlg.h"
#include "print/UPrtDlgR.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <QDir>

using namespace zev;
using zev::test::Record;
using zev::test::RegistrationHarness;

namespace {

// Puts a recording device in place of the printer, so a test can compare jobs, label texts and
// positions. Both print dialogs exist for real, and a test answers them through ui.onModal.
class LabelSheetsOnThePrinter : public RegistrationHarness {
protected:
    // Settings, layout and products are written before any test opens the registration form. The
    // sheet has 2 columns and 2 rows with a pitch of 50 by 30 mm, so it takes four labels and the
    // fifth product starts a second sheet.
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        sys::setSystemFolder(program.path());
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n[商品ﾗﾍﾞﾙ印刷]\nPType=1\nﾗﾍﾞﾙ列数=2\nﾗﾍﾞﾙ行数=2\n"
                                  "ﾗﾍﾞﾙXﾋﾟｯﾁ=50\nﾗﾍﾞﾙYﾋﾟｯﾁ=30\n");
        setCompany({{"Yobi15FN", 40}});
        // One label: the product code 10 mm from the label's corner.
        data::writeLayout(dataFolder.path(),
                          data::parseLayoutText("[PFRMM1]\nFNO=40\nLTB=TorFrm.QATE\n[PFRML1]\n"
                                                "DNO\tATR\tDSY\tTYP\tFLD\tTBL\tFTS\tXP1\tYP1\n"
                                                "1\t*\t2\tS\tHCD\tTorFrm.QATE\t10\t10\t10\n"),
                          true);
        std::vector<Record> products;
        for (int i = 1; i <= 5; ++i)
            products.push_back({{"HCD", QStringLiteral("P%1").arg(i)}});
        addRecords("q71shndt.DB", products);
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        auto recorder = std::make_unique<printer::RecordingDevice>(QStringLiteral("Recorder"), 600, 600);
        // The raw pointer is taken before the move, as the recorder then belongs to the printer's
        // device list. It is valid only until SetDevices is called again.
        rec = recorder.get();
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        // A static flag, set to false here so that the value left by an earlier test in the same
        // process does not count.
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
        createMenu();
        // Created after createMenu, since the menu is passed as their owner. The tests reach the
        // first one through the global PrtDlg.
        new TPrtDlg(menu.get());
        new TPrtDlgR(menu.get());
    }
    // Devices, viewer check and system folder belong to the process and not to the fixture, so
    // they are reset here for the next test. The harness comes down first, while the devices still
    // exist.
    void TearDown() override
    {
        RegistrationHarness::TearDown();
        printer::Printer().SetDevices({});
        TPrtDlg::SetViewerCheck({});
        sys::setSystemFolder(QString());
    }
    // Each job's label texts with their positions in millimetres.
    QStringList jobs() const
    {
        QStringList out;
        for (const printer::RecordedJob &job : rec->jobs()) {
            QStringList labels;
            for (const auto &page : job.pages)
                for (const printer::Mark &m : page)
                    if (m.kind == printer::Mark::Text)
                        labels << QStringLiteral("%1@%2,%3").arg(m.text).arg(qRound(m.p1.x() * 25.4 / 600)).arg(qRound(m.p1.y() * 25.4 / 600));
            out << labels.join(' ') + (job.ended ? "" : " (open)");
        }
        return out;
    }

    printer::RecordingDevice *rec = nullptr;
};

} // namespace

// The label's own 10,10 mm is moved by the pitch: P2 by 50 across, P3 by 30 down, P4 by both. P5
// starts a new job back at 10,10.
TEST_F(LabelSheetsOnThePrinter, EachSheetIsOneJobWithItsLabelsMovedAcrossAndDown)
{
    ui.onModal("PrtDlg", [](ui::TForm &) { PrtDlg->OKBtn->click(); });
    showRegistration([&](TTorFrm &t) {
        // The run starts at the current record, so the table goes to P1 first.
        UTorFrm::HTable->First();
        t.SpeedButton37->Click();
    });
    EXPECT_EQ(jobs(), (QStringList{"P1@10,10 P2@60,10 P3@10,40 P4@60,40", "P5@10,10"}));
    // Offsets and job flags live in the menu and must be back at zero, or the next print would
    // inherit them.
    EXPECT_EQ(QList<double>({MenFrm->OffsetX, MenFrm->OffsetY, double(MenFrm->ContinueJob),
                             double(MenFrm->KeepJobOpen), double(MenFrm->PrintResult)}),
              QList<double>({0, 0, 0, 0, 0}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// Five products fill two sheets, and two copies make four jobs.
TEST_F(LabelSheetsOnThePrinter, CopiesRepeatTheSheetsAndACancelledDialogPrintsNothing)
{
    ui.onModal("PrtDlg", [](ui::TForm &) {
        PrtDlg->EditHex3->setText("2");
        PrtDlg->OKBtn->click();
    });
    showRegistration([&](TTorFrm &t) {
        UTorFrm::HTable->First();
        t.SpeedButton37->Click();
        EXPECT_EQ(rec->jobs().size(), 4u);
        // Drops the four jobs, so the empty list at the end speaks for the cancelled run alone.
        rec->clear();
        ui.onModal("PrtDlg", [](ui::TForm &) { PrtDlg->CancelBtn->click(); });
        UTorFrm::HTable->First();
        t.SpeedButton37->Click();
    });
    EXPECT_TRUE(rec->jobs().empty());
}

// The PDF printer: the run of sheets is one file, one page per sheet.
class LabelSheetsOnThePdfPrinter : public LabelSheetsOnThePrinter {
protected:
    // The base SetUp must come first, as its settings and device are replaced here. Adding P06 to
    // P62 to its five products makes 62.
    void SetUp() override
    {
        LabelSheetsOnThePrinter::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n[商品ﾗﾍﾞﾙ印刷]\nPType=1\nﾗﾍﾞﾙ列数=2\nﾗﾍﾞﾙ行数=6\n"
                                  "ﾗﾍﾞﾙXﾋﾟｯﾁ=50\nﾗﾍﾞﾙYﾋﾟｯﾁ=30\n");
        writeFile("PrtDlg.INI", QStringLiteral("[PSET]\nPdfDir=%1\n").arg(pdfFolder.path()));
        std::vector<Record> products;
        for (int i = 6; i <= 62; ++i)
            products.push_back({{"HCD", QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))}});
        addRecords("q71shndt.DB", products);
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::make_unique<printer::PdfDevice>(pdfFolder.path()));
        printer::Printer().SetDevices(std::move(devices), 0);
        // The recorder went with the old device list, so jobs() must not be used in this class.
        rec = nullptr;
    }
    // Needs the pdfinfo tool. It takes the number after "Pages:", six characters long, and returns
    // -1 when there is no such line, which no expected count can match.
    int pagesOf(const QString &file) const
    {
        for (const QString &line : test::outputOf(QStringLiteral("pdfinfo"), {file}).split(u'\n'))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
    test::TempFolder pdfFolder;
};

// A sheet takes 2 * 6 = 12 labels: five full sheets hold 60 products and the sixth the last two.
// One file shows that the sheets were not split into jobs here.
TEST_F(LabelSheetsOnThePdfPrinter, SixtyTwoProductsOnTwelveLabelSheetsMakeOneFileOfSixPages)
{
    ui.onModal("PrtDlg", [](ui::TForm &) { PrtDlg->OKBtn->click(); });
    showRegistration([&](TTorFrm &t) {
        UTorFrm::HTable->First();
        t.SpeedButton37->Click();
    });
    const QStringList files = QDir(pdfFolder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_EQ(pagesOf(pdfFolder.file(files.first())), 6);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// Prints the list and then the labels on the same open form, without going back to the first
// record between them.
TEST_F(LabelSheetsOnThePrinter, ALabelRunAfterTheListStartsWhereTheUserStood)
{
    // The product list walks the products to their end; the label run after it still starts
    // from the product the user stood on, the first.
    setCompany({{"Yobi15FN", 40}, {"TorShnFN", 41}});
    data::writeLayout(dataFolder.path(),
                      data::parseLayoutText("[PFRMM1]\nFNO=41\nLTB=DatTor.TSHN\nGYO=10\n[PFRML1]\n"
                                            "DNO\tATR\tDSY\tTYP\tFLD\tTBL\tFTS\tXP1\tYP1\tRPP\n"
                                            "1\t*\t3M\tS\tHCD\tDatTor.TSHN\t10\t10\t10\t5\n"),
                      true);
    // One handler for each of the two dialogs, the list's and the label run's.
    ui.onModal("PrtDlg", [](ui::TForm &) { PrtDlg->OKBtn->click(); });
    ui.onModal("PrtDlg", [](ui::TForm &) { PrtDlg->OKBtn->click(); });
    QStringList list;
    showRegistration([&](TTorFrm &t) {
        UTorFrm::HTable->First();
        t.SpeedButton27->Click();
        // The list's job is kept aside and the recorder emptied, so each run is compared on its
        // own.
        list = jobs();
        rec->clear();
        t.SpeedButton37->Click();
    });
    // The rows of the list step down by 5 mm from 10 to 30 and stay in one job.
    EXPECT_EQ(list, QStringList{"P1@10,10 P2@10,15 P3@10,20 P4@10,25 P5@10,30"});
    EXPECT_EQ(jobs(), (QStringList{"P1@10,10 P2@60,10 P3@10,40 P4@60,40", "P5@10,10"}));
}
