// Real PDF output: the demo firm's last sales slip by the shipped layout 10, and golden PDFs
// of fixture layouts checked with poppler (text positions, pages, embedded fonts, pixels).
//
// ZEV_REGENERATE_GOLDENS=1 rewrites the goldens in tests/fixtures/print instead of comparing.
#include "PrintFixture.h"

#include "core/data/DataFolderBuilder.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatUri.h"
#include "platform/db/USession.h"
#include "platform/printer/PdfDevice.h"
#include "platform/text/Format.h"
#include "platform/text/Sjis.h"
#include "support/Waiting.h"

#include <QImage>
#include <QRegularExpression>
#include <cmath>

using namespace zev::test;

namespace {

QString run(const QString &program, const QStringList &args) { return outputOf(program, args); }

struct Word {
    double x, y;
    QString text;
};

// The words of `pdftotext -bbox`: position of each word's box in points.
std::vector<Word> words(const QString &pdf)
{
    std::vector<Word> out;
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    // Captures the left and top edge and the text of each word element. The text keeps its HTML
    // escapes, which does no harm as the goldens are written from the same output.
    static const QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

// An unset or non-numeric variable reads as 0, so comparing is the default.
bool regenerate() { return qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1; }

} // namespace

// Swaps the recorder for a device that writes real PDF files into the temporary folder. Tests here
// look at the file named by lastPdf() and not at rec, since the recorder is no longer the
// printer's device.
class PdfOutput : public PrintFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the base class installs the recorder, and running it later would put
        // that back in place of the PDF device.
        PrintFixture::SetUp();
        std::vector<std::unique_ptr<zev::printer::PrinterDevice>> devices;
        auto pdf = std::make_unique<zev::printer::PdfDevice>(tmp.file("PDF"));
        devices.push_back(std::move(pdf));
        zev::printer::Printer().SetDevices(std::move(devices), 0);
    }
    QString lastPdf() { return zev::printer::Printer().LastPdfFile(); }
};

TEST_F(PdfOutput, DemoFolderPrintsItsLastSalesSlip)
{
    const QString data = tmp.file("demo");
    zev::data::DataFolderOptions options;
    options.demo = true;
    options.layoutFolder = QStringLiteral(ZEV_LAYOUTS);
    zev::data::buildDataFolder(data, options);
    zev::db::TSession::AddAlias("ZEV", data);
    zev::db::TSession session;
    session.SetSessionName("Session1");
    session.Open();
    // Declared after the session, so it is destroyed before it and its tables never outlive the
    // session they name.
    zev::TDatUri uri;
    for (zev::db::TTable *t : {uri.TUDH, uri.TUDM, uri.TTOK, uri.TJSA}) {
        // The session name is set before opening, so that the table opens in the session created
        // above.
        t->SetSessionName("Session1");
        t->Open();
    }
    // Comes before the expected values are read: customer, products and total have to be those of
    // the last slip.
    uri.TUDH->Last();
    const QString customer = uri.TTOK->FieldByName("NAM")->AsString();
    QStringList products;
    for (uri.TUDM->First(); !uri.TUDM->Eof(); uri.TUDM->Next())
        products << uri.TUDM->FieldByName("NAM")->AsString();
    const double total = uri.TUDH->FieldByName("DGK")->AsFloat();
    // The fixture points the dialog at its own folder, and print() would do so again, so this test
    // sets the demo folder and calls LoopPrint directly.
    dlg->FormDatabase = data;
    dlg->EditHex1->setText("1");
    dlg->EditHex2->setText("9999");
    // Asks for one copy, yet two pages are expected below: the layout's own copy directive
    // decides, and its second copy carries the mark.
    dlg->EditHex3->setText("1");
    dlg->LoopPrint(10, 888);
    ASSERT_EQ(dlg->PrintResult, 2);
    const QString pdf = lastPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains(customer)) << text.toStdString();
    // The issuer: the own company's name from its record.
    EXPECT_TRUE(text.contains(uri.TJSA->FieldByName("NAM")->AsString())) << text.toStdString();
    for (const QString &p : products)
        EXPECT_TRUE(text.contains(p)) << p.toStdString();
    EXPECT_TRUE(text.contains(zev::text::Format(QStringLiteral("%.0n"), total))) << total;
    EXPECT_TRUE(text.contains("(控)")); // the second copy of the directive
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2")));
}

TEST_F(PdfOutput, FixtureLayoutsMatchTheirGoldens)
{
    addRecords(14);
    // A small JPEG and BMP picture for the picture items.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    ASSERT_TRUE(img.save(tmp.file("logo.jpg"), "JPEG"));
    ASSERT_TRUE(img.save(tmp.file("logo.bmp"), "BMP"));
    QFile memo(tmp.file("memo.txt"));
    ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
    memo.write(zev::sjis::encode(QStringLiteral("備考一行目\r\n備考二行目\r\n")));
    // Closed here so that the text is on disk before the print reads it.
    memo.close();
    const QDir fixtures(QStringLiteral(ZEV_FIXTURES "/print"));
    for (const QString &name : {QStringLiteral("every-kind"), QStringLiteral("detail-blocks"), QStringLiteral("label-row")}) {
        SCOPED_TRACE(name.toStdString());
        QString text = QString::fromUtf8([&] {
            QFile f(fixtures.filePath(name + ".lay"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }());
        // The stored layouts name their pictures and memo through $TMP, because the temporary
        // folder differs from run to run.
        text.replace("$TMP", tmp.path());
        const auto layout = zev::data::parseLayoutText(text, name);
        zev::data::writeLayout(folder, layout, true);
        // The print of the previous layout moved the table, so every layout starts again from N1.
        table->First();
        dlg->EditHex1->setText("1");
        dlg->EditHex2->setText("9999");
        dlg->EditHex3->setText("1");
        dlg->OffsetX = name == "label-row" ? 70 : 0;
        dlg->LoopPrint(layout.fno, 888);
        // Set back at once, as the dialog is shared by the whole loop.
        dlg->OffsetX = 0;
        const QString pdf = lastPdf();
        ASSERT_FALSE(pdf.isEmpty());
        const auto got = words(pdf);
        const QString goldenText = fixtures.filePath(name + ".words");
        const QString goldenPng = fixtures.filePath(name + ".png");
        // Renders page one alone at 30 dots per inch; -singlefile keeps a page number out of the
        // file name, so the result is exactly name.png. Later pages are covered by the word list,
        // not by pixels.
        run("pdftoppm", {"-png", "-r", "30", "-f", "1", "-singlefile", pdf, tmp.file(name)});
        const QImage page(tmp.file(name + ".png"));
        // Rewrites both goldens from the present output and skips the comparison, so such a run
        // shows nothing about whether the output changed.
        if (regenerate()) {
            QFile f(goldenText);
            f.open(QIODevice::WriteOnly);
            // One word per line as x, y and text between tabs, the same order in which the cells
            // are read back below.
            for (const Word &w : got)
                f.write(QStringLiteral("%1\t%2\t%3\n").arg(w.x, 0, 'f', 2).arg(w.y, 0, 'f', 2).arg(w.text).toUtf8());
            page.save(goldenPng);
            continue;
        }
        QFile f(goldenText);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "run with ZEV_REGENERATE_GOLDENS=1 once";
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(int(got.size()), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split('\t');
            EXPECT_EQ(got[i].text, cells[2]);
            // Positions are in points, so a word may shift by up to half a point, about 0.18 mm.
            EXPECT_NEAR(got[i].x, cells[0].toDouble(), 0.5) << cells[2].toStdString();
            EXPECT_NEAR(got[i].y, cells[1].toDouble(), 0.5) << cells[2].toStdString();
        }
        const QString fonts = run("pdffonts", {pdf});
        // The first two lines of pdffonts are the column titles and a rule of dashes.
        for (const QString &line : fonts.split('\n').mid(2, -1)) {
            if (!line.trimmed().isEmpty()) {
                // Read from the end of the line, since font names and types may contain spaces:
                // embedded must be yes, subset and unicode may be either, and the two numbers are
                // the object ID.
                EXPECT_TRUE(line.contains(QRegularExpression("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
                    << "not embedded: " << line.toStdString();
            }
        }
        const QImage golden(goldenPng);
        // Equal sizes are needed before the loop reads both images at the same coordinates.
        ASSERT_EQ(page.size(), golden.size());
        int differing = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (std::abs(qGray(page.pixel(x, y)) - qGray(golden.pixel(x, y))) > 64)
                    ++differing;
        // A pixel counts when its grey value is off by more than 64 of 255, which lets small
        // smoothing differences pass. A page of 200 by 300 pixels may have at most 299 of them.
        EXPECT_LT(differing, page.width() * page.height() / 200); // within half a percent
    }
}
