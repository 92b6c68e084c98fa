// The printer object: list and index, PDF files per run that never overwrite and vanish when
// aborted, and the recording device's text.
#include "platform/printer/PdfDevice.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zev::printer;

namespace {

// Printer() is shared by the whole process, so each test installs its own two devices, "A"
// recording text and "PDF" writing into this fixture's temporary folder, and removes them at the
// end.
class PrinterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::unique_ptr<PrinterDevice>> devices;
        auto a = std::make_unique<RecordingDevice>("A");
        // The plain pointer is taken before the move, since `a` is empty afterwards. The printer
        // owns the device, so `rec` is usable only until TearDown replaces the list.
        rec = a.get();
        devices.push_back(std::move(a));
        devices.push_back(std::make_unique<PdfDevice>(tmp.file("PDF")));
        // The 0 makes "A" the default that out-of-range indexes fall back to.
        Printer().SetDevices(std::move(devices), 0);
    }
    // Runs before `tmp` is destroyed, so the PDF device is dropped while its folder still exists.
    void TearDown() override { Printer().SetDevices({}); }
    void onePage(const QString &text)
    {
        Printer().BeginDoc();
        Mark m;
        m.text = text;
        m.p1 = QPoint(100, 200);
        Printer().Canvas().draw(m);
        Printer().EndDoc();
    }
    QStringList pdfs() const { return QDir(tmp.file("PDF")).entryList({"*.pdf"}, QDir::Files); }
    zev::test::TempFolder tmp;
    RecordingDevice *rec = nullptr;
};

} // namespace

TEST_F(PrinterFixture, IndexOutsideTheListSelectsTheDefault)
{
    EXPECT_EQ(Printer().Printers(), (QStringList{"A", "PDF"}));
    // Index 1 goes first, so that -1 has to move the selection back to "A" instead of just keeping
    // it.
    for (const auto &[index, expected] : std::vector<std::pair<int, QString>>{{1, "PDF"}, {-1, "A"}, {5, "A"}}) {
        Printer().SetPrinterIndex(index);
        EXPECT_EQ(Printer().PrinterName(), expected) << index;
    }
}

TEST_F(PrinterFixture, EveryCallMakesItsOwnPdfAndARunKeepsJobsTogether)
{
    Printer().SetPrinterIndex(1);
    onePage("one");
    onePage("two");
    EXPECT_EQ(pdfs().size(), 2); // never overwritten, even within one second
    const QString second = Printer().LastPdfFile();
    {
        PrintRunScope run;
        onePage("three");
        onePage("four");
        // LastPdfFile changes only once a file is finished, and inside the scope EndDoc does not
        // finish it.
        EXPECT_EQ(Printer().LastPdfFile(), second); // the run's file is still open
    }
    // Four jobs give three files: one each for the first two, and one shared by the two in the
    // run.
    EXPECT_EQ(pdfs().size(), 3);
    EXPECT_NE(Printer().LastPdfFile(), second);
}

TEST_F(PrinterFixture, AbortedPdfIsDiscarded)
{
    Printer().SetPrinterIndex(1);
    Printer().BeginDoc();
    Printer().Abort();
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrinterFixture, RecordingKeepsJobsPagesAndMarksAsText)
{
    Printer().SetPrinterIndex(0);
    Printer().SetTitle("ZEV:1-1/1");
    Printer().Settings().paperNo = 9;
    Printer().BeginDoc();
    Mark line;
    line.kind = Mark::Line;
    line.p1 = QPoint(1, 2);
    line.p2 = QPoint(3, 4);
    Printer().Canvas().draw(line);
    Printer().NewPage();
    Printer().EndDoc();
    // NewPage starts page 2 at once, so it is listed although nothing was drawn on it.
    EXPECT_EQ(rec->text(), "job \"ZEV:1-1/1\" paper=9 size=0x0 orient=0 bin=0 duplex=0 copies=1\n"
                           "page 1\nline 1 2 3 4 pen=1 #000000\npage 2\n");
    // Outside BeginDoc and EndDoc there is no page to draw on, and asking for the canvas throws.
    EXPECT_THROW(Printer().Canvas(), std::logic_error);
}

TEST_F(PrinterFixture, PdfNamesOfARunSortInTheOrderTheyWereMade)
{
    Printer().SetPrinterIndex(1);
    // Titles that sort against the run order, and more files of one title than one digit holds.
    QStringList made;
    for (int k = 1; k <= 12; ++k) {
        // The last number runs 11 down to 6 for k from 1 to 6, then stays 1 for the other six, so
        // sorting by title alone would give a different order.
        Printer().SetTitle(QStringLiteral("ZEV:40-1/%1").arg(k <= 6 ? 12 - k : 1));
        onePage(QStringLiteral("page %1").arg(k));
        made << QFileInfo(Printer().LastPdfFile()).fileName();
    }
    QStringList sorted = pdfs();
    // Sorted again by plain character codes, because the default order of entryList ignores case.
    sorted.sort();
    EXPECT_EQ(sorted, made);
    EXPECT_EQ(made.size(), 12);
}
