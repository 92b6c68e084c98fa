// The trend chart: which groups become which series and slices, the titles, the table left as
// it was, the drawn colours and the print of the chart on its own.
#include "AnalysisFirms.h"
#include "KanFrmHarness.h"

#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPanel.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "reports/ListTable.h"
#include "reports/MonthlyTrend.h"
#include "reports/TrendChart.h"

#include <QApplication>
#include <QBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QSet>
#include <QBarSet>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>

namespace zev::test {
namespace {

// Rows as the trend table holds them: groups of totals 10, 20, … and a total row.
std::vector<reports::ChartRow> groups(int count, bool totalRow, int firstMonth = 4)
{
    std::vector<reports::ChartRow> rows;
    double sum = 0;
    for (int g = 1; g <= count; ++g) {
        reports::ChartRow r;
        // Two digits with a leading zero, so group 4 is "G04" and the titles checked below all
        // have the same form.
        r.name = QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0'));
        r.total = 10.0 * g;
        for (int n = 0; n < 12; ++n) {
            // The value carries both its group and its column: group 3 in the fourth column is 3 *
            // 100 + 3 = 303. A series or slice taken from the wrong row or month therefore shows a
            // different number.
            r.months[size_t(n)] = g * 100 + n;
            // The window runs twelve months from firstMonth and crosses the year end by itself:
            // from April, column 9 is January 2027.
            r.monthDates[size_t(n)] = QDate(2026, firstMonth, 1).addMonths(n);
        }
        sum += r.total;
        rows.push_back(r);
    }
    // Largest first, as chartRows orders them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.total > b.total; });
    Q_UNUSED(totalRow);
    return rows;
}

TEST(ReportChart, SeriesSlicesAndTitles)
{
    // Twelve groups: nine of their own, "その他" the month sums of the three smallest.
    std::vector<reports::ChartSeriesData> s = reports::chartSeries(groups(12, false), 9);
    // This must stop the test on failure, because the lines below index up to s[9].
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].title, QStringLiteral("G12"));
    EXPECT_EQ(s[8].title, QStringLiteral("G04"));
    EXPECT_EQ(s[9].title, QStringLiteral("その他"));
    // The first column of G03, G02 and G01 holds 300, 200 and 100. The remainder is thus summed
    // month by month, not taken from the groups' totals of 30, 20 and 10.
    EXPECT_EQ(s[9].values[0], 300 + 200 + 100);
    // Nine groups: no "その他".
    EXPECT_EQ(reports::chartSeries(groups(9, false), 9).size(), 9u);
    // "Best5" of six.
    EXPECT_EQ(reports::chartSeries(groups(6, false), 5).back().title, QStringLiteral("その他"));
    // Slices of April in a window from January: the fourth month column.
    const auto slices = reports::chartSlices(groups(3, false, 1), 9, 4);
    // The month is looked up by its date, not by its number as an index: with January first, month
    // 4 is column 3, and the largest group G03 holds 303 there.
    EXPECT_EQ(slices[0].second, 303);
    // Month 0 stands for the whole period, so the slice is the row's total, 10 * 3 = 30, and no
    // month column is read.
    EXPECT_EQ(reports::chartSlices(groups(3, false), 9, 0)[0].second, 30);
    EXPECT_EQ(reports::chartTitle(reports::ChartComposition, 5), QStringLiteral("地区別売上構成比"));
    EXPECT_EQ(reports::chartTitle(reports::ChartStacked, 0), QStringLiteral("得意先別売上月次推移/構成"));
    // A pair of view and kind without a title gives an empty string.
    EXPECT_TRUE(reports::chartTitle(0, 7).isEmpty());
    // Thousands are grouped, a fraction is kept when there is one, and the sign stays in front.
    // Zero is a plain "0", not an empty label.
    EXPECT_EQ(reports::chartAxisLabel(1234567.5), QStringLiteral("1,234,567.5"));
    EXPECT_EQ(reports::chartAxisLabel(-1000), QStringLiteral("-1,000"));
    EXPECT_EQ(reports::chartAxisLabel(0), QStringLiteral("0"));
    EXPECT_EQ(reports::chartMonthLabel(QDate(2026, 4, 1)), QStringLiteral("4月"));
}

TEST(ReportChart, TheChartsSeries)
{
    reports::TrendChart chart;
    chart.resize(800, 500);
    reports::ChartOptions o;
    chart.build(groups(12, false), o);
    // The chart numbers its series in ranges: bars from 0, lines from 10 and the pie at 20. Twelve
    // groups under the default options give nine bars and the remainder, so 0 to 9 are in use and
    // nothing beyond.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(chart.isActive(i)) << i;
    EXPECT_FALSE(chart.isActive(10));
    EXPECT_FALSE(chart.isActive(20));
    EXPECT_EQ(chart.bar(0)->label(), QStringLiteral("G12"));
    // G12 is the largest group and comes first; its April value is 12 * 100 + 0 = 1200.
    EXPECT_EQ(chart.bar(0)->at(0), 1200);
    EXPECT_EQ(chart.bar(0)->color(), QColor(Qt::red));
    EXPECT_EQ(chart.bar(9)->label(), QStringLiteral("その他"));
    EXPECT_DOUBLE_EQ(chart.barSeries()->barWidth(), 0.8);
    EXPECT_EQ(chart.titleLines(), QStringList{QStringLiteral("得意先別売上月次推移")});

    // The same chart object is built again with other options. The bars of the first build must be
    // gone afterwards, which the check of series 0 below covers.
    o.style = 1;
    o.best5 = true;
    chart.build(groups(6, false), o);
    // Best five of six groups makes five lines and the remainder, numbers 10 to 15. The accessor
    // line() counts from 0 within the lines, so line(5) is the series that isActive() knows as 15.
    for (int i = 10; i <= 15; ++i)
        EXPECT_TRUE(chart.isActive(i)) << i;
    EXPECT_FALSE(chart.isActive(16));
    EXPECT_FALSE(chart.isActive(0));
    EXPECT_EQ(chart.line(5)->name(), QStringLiteral("その他"));
    EXPECT_EQ(chart.line(0)->markerSize(), 3);

    // Start from the defaults again, or the line style and the best-five limit of the build before
    // would carry over into this one.
    o = {};
    o.view = reports::ChartStacked;
    chart.build(groups(3, false), o);
    // The accessor is used through the plain bar type in the first build, so only the cast shows
    // that this view stacks its bars.
    EXPECT_NE(dynamic_cast<QStackedBarSeries *>(chart.barSeries()), nullptr);

    o = {};
    o.view = reports::ChartComposition;
    o.month = 4;
    o.monthText = QStringLiteral("４月");
    chart.build(groups(3, false, 1), o);
    EXPECT_TRUE(chart.isActive(20));
    // Stops here on a wrong count, since the next check takes the first slice without looking.
    ASSERT_EQ(chart.pie()->count(), 3);
    EXPECT_EQ(chart.pie()->slices()[0]->value(), 303);
    // In the composition view the chosen month's text is added below the title as the last line.
    EXPECT_EQ(chart.titleLines().last(), QStringLiteral("４月"));

    // An empty table: the titles, nothing else.
    chart.build({}, reports::ChartOptions{});
    EXPECT_FALSE(chart.isActive(0));
}

// Names that begin alike: the legend tells them apart without their legal form, elides in the
// middle what is still too long and keeps the full name as the entry's tool tip.
TEST(ReportChart, LegendEntriesTellTheNamesApart)
{
    // The legal forms stand in front, behind, in full and in brackets. The last two names differ
    // only near their end, so cutting off the tail would make their legend entries equal.
    const QStringList names = {QStringLiteral("株式会社山田商事"),     QStringLiteral("株式会社山田物産"),
                               QStringLiteral("有限会社山田工業"),     QStringLiteral("(株)川口製作所"),
                               QStringLiteral("川口電機(有)"),         QStringLiteral("株式会社東日本総合サービス開発センター北関東"),
                               QStringLiteral("株式会社東日本総合サービス開発センター南関東")};
    std::vector<reports::ChartRow> rows;
    for (int i = 0; i < names.size(); ++i) {
        reports::ChartRow r;
        r.name = names[i];
        // Totals fall from 100 to 94, so ordering by size keeps the order of the names, and marker
        // i belongs to names[i]. Seven rows also stay below the limit of nine, so no remainder
        // entry joins them.
        r.total = 100.0 - i;
        r.months.fill(r.total);
        for (int n = 0; n < 12; ++n)
            r.monthDates[size_t(n)] = QDate(2026, 4, 1).addMonths(n);
        rows.push_back(r);
    }
    reports::TrendChart chart;
    chart.resize(800, 500);
    for (int view : {reports::ChartTrend, reports::ChartComposition}) {
        for (int style : {0, 1}) {
            reports::ChartOptions o;
            o.view = view;
            o.style = style;
            chart.build(rows, o);
            // The chart is shown and its pending events are run before the legend is read, so that
            // the entries are measured in a laid-out chart.
            chart.show();
            QApplication::processEvents();
            const QList<QLegendMarker *> markers = chart.chart()->legend()->markers();
            ASSERT_EQ(markers.size(), names.size()) << view << style;
            // A set drops duplicates, so it reaches the number of names only if no two entries
            // read alike.
            QSet<QString> shown;
            const QFontMetrics fm(chart.chart()->legend()->font());
            for (int i = 0; i < markers.size(); ++i) {
                const QString entry = markers[i]->label();
                shown.insert(entry);
                for (const char *form : {"株式会社", "有限会社", "(株)", "(有)"})
                    EXPECT_FALSE(entry.contains(QString::fromUtf8(form))) << entry.toStdString();
                // Measured with the legend's own font, as the same text is wider or narrower in
                // another one.
                EXPECT_LE(fm.horizontalAdvance(entry), chart.legendEntryWidth()) << entry.toStdString();
                EXPECT_TRUE(markers[i]->property("toolTip").toString().startsWith(names[i])) << entry.toStdString();
            }
            EXPECT_EQ(shown.size(), names.size()) << QStringList(shown.values()).join(u' ').toStdString();
            // The exact texts are checked for the trend view alone. For the composition the loop
            // above checks only the general rules: no legal form, the width, the tool tip's start
            // and distinct entries.
            if (view == reports::ChartTrend) {
                EXPECT_EQ(markers[0]->label(), QStringLiteral("山田商事"));
                EXPECT_EQ(markers[3]->label(), QStringLiteral("川口製作所"));
                EXPECT_EQ(markers[4]->label(), QStringLiteral("川口電機"));
                // The long ones keep their start and their end.
                EXPECT_TRUE(markers[5]->label().startsWith(QStringLiteral("東日本"))) << markers[5]->label().toStdString();
                EXPECT_TRUE(markers[5]->label().endsWith(QStringLiteral("北関東"))) << markers[5]->label().toStdString();
                EXPECT_EQ(markers[5]->property("toolTip").toString(), names[5]);
            }
        }
    }
    // A name that is nothing but a legal form is kept, as stripping it would leave an empty entry.
    EXPECT_EQ(reports::chartLegendEntry(QStringLiteral("株式会社"), QFontMetrics(QFont()), 200), QStringLiteral("株式会社"));
}

// Twelve customers with growing sales over the year from April 2026.
class ReportChartScenario : public KanFrmHarness {
protected:
    void firm() override
    {
        // The helper hands over each record as a table name and its values, and the lambda passes
        // them on to the harness's add().
        twelveCustomers([this](const char *f, const QVariantMap &v) { add(f, v); });
    }
};

TEST_F(ReportChartScenario, BuildLeavesTheTableDrawsAndPrints)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanUgs);
        f.Pickers[15]->SetDate(dateToDateTime(QDate(2026, 4, 1)));
        // Setting the date from code moves no focus, so the exit handler is called by hand. The
        // button handlers below are called directly for the same reason: the test runs the form's
        // reactions in a fixed order.
        f.DateTimePicker15Exit();
        conditions({{"DTES", 0}, {"JDP", 0}, {"TCDF", "00000"}, {"TCDT", "ZZZZZ"}});
        f.BitBtn8Click();
        // The codes are noted after the table is filled and before the chart is opened. Comparing
        // the two lists later shows a lost, added or moved row at once.
        QStringList before;
        for (f.TGetsui->First(); !f.TGetsui->Eof(); f.TGetsui->Next())
            before << f.TGetsui->FieldByName(QStringLiteral("COD"))->AsString();

        f.SpeedButton51Click();
        EXPECT_TRUE(f.Panel27->isVisibleTo(&f));
        f.SpeedButton54Click();
        EXPECT_EQ(f.Chart1->bar(0)->label(), QStringLiteral("得意先C12"));
        EXPECT_EQ(f.Chart1->bar(8)->label(), QStringLiteral("得意先C04"));
        EXPECT_EQ(f.Chart1->bar(9)->label(), QStringLiteral("その他"));
        EXPECT_EQ(f.Chart1->bar(9)->at(0), 1000 + 2000 + 3000);
        // The table as it was: the same rows in the same order, the total row last.
        QStringList after;
        for (f.TGetsui->First(); !f.TGetsui->Eof(); f.TGetsui->Next())
            after << f.TGetsui->FieldByName(QStringLiteral("COD"))->AsString();
        EXPECT_EQ(after, before);

        // Series1's red is drawn.
        const QImage shot = f.Chart1->picture(QSize(800, 500));
        // Every second pixel in both directions is enough for a filled bar, and the search ends at
        // the first hit. The colour must match exactly, so blended edge pixels do not count.
        bool red = false;
        for (int y = 0; y < shot.height() && !red; y += 2)
            for (int x = 0; x < shot.width() && !red; x += 2)
                red = shot.pixelColor(x, y) == QColor(Qt::red);
        EXPECT_TRUE(red);

        // The view choice resets the kind.
        f.RadioGroup1->SetItemIndex(1);
        f.RadioGroup1Click();
        EXPECT_EQ(f.RadioGroup2->Items(), (QStringList{QStringLiteral("ﾊﾟｰｾﾝﾄ"), QStringLiteral("  値  ")}));
        EXPECT_TRUE(f.ComboBox1->isVisibleTo(&f));
        // Back to the trend view, so that the picture printed below is the trend chart and not the
        // composition.
        f.RadioGroup1->SetItemIndex(0);
        f.RadioGroup1Click();

        // Enlarged over the conditions and back.
        f.SpeedButton55Click();
        EXPECT_FALSE(f.Panel18->isVisibleTo(&f)) << f.SpeedButton55->Caption().toStdString() << f.Panel18->isVisible() << f.Panel18->isHidden();
        f.SpeedButton55Click();
        EXPECT_TRUE(f.Panel18->isVisibleTo(&f));

        // The print: one job, landscape, one picture inside 5 % margins; the orientation back.
        printer::Printer().Settings().orientation = 0;
        // The answer must be registered before the click, because the modal dialog opens and
        // closes inside the handler.
        ui.onModal(QStringLiteral("PrintDialog1"), [](ui::TForm &d) { d.SetModalResult(ui::mrOk); });
        f.SpeedButton53Click();
        ASSERT_EQ(rec->jobs().size(), 1u);
        const auto &job = rec->jobs()[0];
        EXPECT_EQ(job.settings.orientation, 1);
        ASSERT_EQ(job.pages.size(), 1u);
        ASSERT_EQ(job.pages[0].size(), 1u);
        const printer::Mark &m = job.pages[0][0];
        EXPECT_EQ(m.kind, printer::Mark::Picture);
        QString out = QStringLiteral("== %1 orient=%2\n").arg(job.title).arg(job.settings.orientation);
        out += QStringLiteral("box %1 %2 %3 %4\n").arg(m.box.left()).arg(m.box.top()).arg(m.box.width()).arg(m.box.height());
        expectGolden(QStringLiteral("chart_print"), out);
        EXPECT_EQ(printer::Printer().Settings().orientation, 0);
        // Every text at least 8 points on paper: the picture's pixels per inch from the box it fills.
        ASSERT_GT(m.box.width(), 0);
        // Pixels across the picture divided by the inches it covers on paper. With 3000 pixels in
        // a box of 2000 dots at 200 dpi that is 300 per inch, and text 40 pixels high comes to 40
        // / 300 * 72 = 9.6 points.
        const double pictureDpi = double(m.image.width()) / m.box.width() * rec->dpiX();
        EXPECT_GE(f.Chart1->lastPictureTextPixels() / pictureDpi * 72, 8.0 - 0.05)
            << f.Chart1->lastPictureTextPixels() << " px at " << pictureDpi << " dpi";

        // Cancelled: nothing printed.
        ui.onModal(QStringLiteral("PrintDialog1"), [](ui::TForm &d) { d.SetModalResult(ui::mrCancel); });
        f.SpeedButton53Click();
        // The recorder still holds the job of the first print, so the count stays at one.
        EXPECT_EQ(rec->jobs().size(), 1u);
        f.SpeedButton52Click();
        EXPECT_FALSE(f.Panel27->isVisibleTo(&f));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
