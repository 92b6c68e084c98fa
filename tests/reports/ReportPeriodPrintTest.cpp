// The period a report prints, read back from its PDF, on a new demo folder with the shipped
// settings: a user changes only the from-date of a page's period, loads and prints; every page
// whose layout prints the period prints both ends as its pickers show them.
#include "KanFrmHarness.h"

#include "platform/printer/PdfDevice.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "support/Waiting.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zev::test {
namespace {

class ReportPeriodPrint : public KanFrmHarness {
protected:
    ReportPeriodPrint() { demoFolder = true; }
    void firm() override {}

    // The text of a PDF file as laid out on its pages.
    static QString periodPdfText(const QString &pdf)
    {
        return test::outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    static void press(TKanFrm &f, const char *name)
    {
        auto *b = f.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        b->click();
    }

    TodayOverride today{QDate(2026, 12, 14)};
};

TEST_F(ReportPeriodPrint, EveryPagePrintsTheWholePeriodItsPickersShow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The PDF printer as the program finds it, its files beside the test program until a print
    // names the folder of the settings.
    std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
    devices.push_back(std::make_unique<printer::PdfDevice>(QCoreApplication::applicationDirPath() + QStringLiteral("/PDF")));
    printer::Printer().SetDevices(std::move(devices), 0);
    struct Case {
        int page, from, to;
        const char *load, *print;
    };
    const Case cases[] = {
        {1, 1, 2, "BitBtn4", "SpeedButton10"},    {2, 7, 8, "BitBtn5", "SpeedButton18"},
        {3, 9, 10, "BitBtn6", "SpeedButton26"},   {5, 11, 12, "BitBtn3", "SpeedButton37"},
        {6, 13, 14, "BitBtn7", "SpeedButton15"},  {7, 15, 16, "BitBtn8", "SpeedButton38"},
        {8, 19, 20, "BitBtn9", "SpeedButton40"},  {9, 21, 22, "BitBtn10", "SpeedButton45"},
        {10, 23, 24, "BitBtn11", "SpeedButton59"},
    };
    runKanFrm([&](TKanFrm &f) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.page);
            showPageWithItsPeriod(f, c.page);
            ui::TDateTimePicker *from = f.Pickers[size_t(c.from)];
            from->SetDate(dateToDateTime(QDate(2026, 1, 16)));
            from->OnExit(from);
            press(f, c.load);
            acceptPrintDialog();
            const QString before = printer::Printer().LastPdfFile();
            press(f, c.print);
            const QString pdf = printer::Printer().LastPdfFile();
            ASSERT_NE(pdf, before) << ui.texts().join(u'|').toStdString();
            // "from ～ to", as the pickers show the dates.
            const auto shown = [&f](int picker) { return f.Pickers[size_t(picker)]->AsQDate().toString(QStringLiteral("yyyy/MM/dd")); };
            const QRegularExpression period(QStringLiteral("%1\\s*[～〜~]\\s*%2").arg(shown(c.from), shown(c.to)));
            const QString text = periodPdfText(pdf);
            EXPECT_TRUE(text.contains(period)) << period.pattern().toStdString() << " not in\n" << text.left(600).toStdString();
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
