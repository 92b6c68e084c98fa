// The screen's runs to the PDF printer: one file per run, read back with pdftotext.
#include "AteHarness.h"

#include "platform/printer/PdfDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "print/UPrtDlg.h"
#include "support/Waiting.h"

#include <QDir>

using namespace zev;
using namespace zev::test;

namespace {

QString pdfText(const QString &file)
{
    // -layout keeps the texts of a printed row together on one line, and the final "-" sends the
    // result to standard output.
    return outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

int pdfPages(const QString &file)
{
    // Takes the number after the six characters of "Pages:". If pdfinfo gives no such line the
    // result is 0, which fails the callers' comparisons.
    for (const QString &line : outputOf(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

class AtePdfTest : public AteHarness {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the forms and installs the recorder, which is then
        // replaced.
        AteHarness::SetUp();
        // The print dialog sends the PDF printer's files where the print settings say.
        writeSettings("PrtDlg.INI", QStringLiteral("[PSET]\nPdfDir=%1\n").arg(pdfFolder.path()));
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::make_unique<printer::PdfDevice>(pdfFolder.path()));
        printer::Printer().SetDevices(std::move(devices), 0);
        // Replacing the devices destroyed the recorder. Tests of this fixture must read the files,
        // since jobTexts() and xOf() go through rec.
        rec = nullptr;
    }
    QStringList pdfFiles() const
    {
        // Sorted by name; the tests take at(0) and at(1) as first and second run, so file names
        // have to sort in the order of printing.
        QStringList files = QDir(pdfFolder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
        for (QString &f : files)
            f = pdfFolder.file(f);
        return files;
    }
    TempFolder pdfFolder;
};

class AteDemoPdfTest : public AtePdfTest {
protected:
    // Read by the base SetUp when it builds the data folder, so the slips exist before the test
    // body starts.
    bool demoFirm() const override { return true; }
};

} // namespace

TEST_F(AtePdfTest, TheShipmentListPrintsItsRows)
{
    addSlip(1, 2, 0);
    addLine(1, 1, "品A", 5);
    addLine(1, 2, "品B", 1);
    addLine(1, 3, "品C", 2);
    addSlip(2, 1, 3);
    addLine(2, 1, "品D", 4);
    openScreen();
    setMay();
    ui.onModal("OkrIch", [this](ui::TForm &f) {
        acceptPrintDialog();
        dynamic_cast<TOkrIch &>(f).SpeedButton10Click();
    });
    screen->SpeedButton11Click();
    // The whole list is one run and must give a single file.
    ASSERT_EQ(pdfFiles().size(), 1);
    const QString text = pdfText(pdfFiles().at(0));
    for (const char *row : {"品A", "品B", "品C", "品D", "得意先1", "得意先2", "3ｹｰｽ"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(row))) << row << "\n" << text.toStdString();
    // The slip number is printed on each of the three lines of slip 1, not just on the first as
    // the names are.
    EXPECT_EQ(text.count(QStringLiteral("1001")), 3);
}

TEST_F(AteDemoPdfTest, CourierSlipsAndLabelsOfThePeriodOneFilePerRun)
{
    openScreen();
    screen->DateTimePicker1->SetQDate(QDate(2026, 5, 25));
    screen->DateTimePicker2->SetQDate(QDate(2026, 5, 31));
    // These choices decide which slips are counted now and printed later, so they must stay the
    // same until the first run is over.
    screen->RadioGroup2->SetItemIndex(0);
    screen->RadioGroup3->SetItemIndex(3);
    // Makes the selection by hand only to count its slips. It is switched off again below, because
    // the button is a toggle and printing makes its own selection.
    screen->SpeedButton9Click();
    int slips = 0;
    for (UAteFrm::HTable->First(); !UAteFrm::HTable->Eof(); UAteFrm::HTable->Next())
        ++slips;
    // With no slips the page comparison below would prove nothing.
    ASSERT_GT(slips, 0);
    screen->SpeedButton9Click();

    acceptPrintDialog();
    screen->SpeedButton10Click();
    ASSERT_EQ(pdfFiles().size(), 1);
    // One page for each selected slip.
    EXPECT_EQ(pdfPages(pdfFiles().at(0)), slips);
    EXPECT_TRUE(pdfText(pdfFiles().at(0)).contains(QStringLiteral("宅配便送り状")));

    screen->SpeedButton9Click(); // off; the print button selects again for labels
    screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    acceptPrintDialog();
    screen->SpeedButton10Click();
    // The second run must add a file and leave the first one in place.
    ASSERT_EQ(pdfFiles().size(), 2);
    EXPECT_GT(pdfPages(pdfFiles().at(1)), 0);
    EXPECT_TRUE(pdfText(pdfFiles().at(1)).contains(QStringLiteral("様")));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}
