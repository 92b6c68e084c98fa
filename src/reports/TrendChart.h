#pragma once
// The monthly trend as a chart: the largest groups of the trend table by period total as bars
// or lines month by month, stacked bars, or a pie of the period or one month; the groups past
// the ninth (or fifth) added up into "その他". Ten bar sets (`Series1`–`Series10`, one bar
// series, stacked for "積上げ"), ten line series (`Series11`–`Series20`) and a pie (`Series21`);
// a series is active while it is on the chart. Qt Charts draws flat: "３D" changes nothing.
#include <QChartView>
#include <QDate>
#include <QFontMetrics>
#include <QImage>

#include <array>
#include <vector>

class QBarSet;
class QAbstractBarSeries;
class QLineSeries;
class QPieSeries;

namespace zev::db {
class TTable;
}

namespace zev::reports {

struct ChartRow {
    QString name;
    double total = 0;
    std::array<double, 12> months{};
    std::array<QDate, 12> monthDates{};
};

// The trend table's rows of this workstation, largest period total first (equal totals in
// table order), a total row that comes first left out; the table itself is left as it was.
std::vector<ChartRow> chartRows(db::TTable *trend);

enum ChartView { ChartTrend = 0, ChartComposition = 1, ChartStacked = 2 };

// The chart's title line of a view and grouping kind (empty for an unknown kind).
QString chartTitle(int view, int kind);

struct ChartSeriesData {
    QString title;
    std::array<double, 12> values{};
};
// The groups of their own (at most `limit`) and, when rows remain, "その他" with their month sums.
std::vector<ChartSeriesData> chartSeries(const std::vector<ChartRow> &rows, int limit);
// The pie's slices: the period total (`month` 0) or the column of the first row's window that
// falls in `month` 1–12, for at most `limit` groups and "その他".
std::vector<std::pair<QString, double>> chartSlices(const std::vector<ChartRow> &rows, int limit, int month);
// A group name as a legend entry shows it: without its legal form (株式会社, 有限会社, (株), (有)),
// elided in the middle when it is still wider than `width` pixels of `fm`.
QString chartLegendEntry(const QString &name, const QFontMetrics &fm, int width);
// "4月" for April.
QString chartMonthLabel(const QDate &d);
// A value as "###,##0.###" shows it.
QString chartAxisLabel(double value);

struct ChartOptions {
    int view = ChartTrend;
    int style = 0;     // 月次推移: 0 bars, 1 lines; 構成比: 0 percent, 1 values
    int month = 0;     // 構成比: 0 the whole period, 1–12 a month
    QString monthText; // the month as the choice shows it ("４月")
    bool threeD = true;
    bool best5 = false;
    int kind = 0;      // the trend's grouping (JDP)
};

class TrendChart : public QChartView {
public:
    explicit TrendChart(QWidget *parent = nullptr);

    void build(const std::vector<ChartRow> &rows, const ChartOptions &o);

    // The series by their designed index: 0–9 bar sets, 10–19 lines, 20 the pie.
    QBarSet *bar(int i) const { return bars_[size_t(i)]; }
    QLineSeries *line(int i) const { return lines_[size_t(i)]; }
    QPieSeries *pie() const { return pie_; }
    bool isActive(int index) const;
    QAbstractBarSeries *barSeries() const { return barSeries_; }
    QStringList titleLines() const { return titles_; }

    // The chart drawn into an image of the given size; at `dotsPerInch` (0: the screen's) its
    // texts come out at least kChartPrintPoints points high on paper.
    QImage picture(const QSize &size, double dotsPerInch = 0);
    // The smallest text of the last picture, in its pixels.
    int lastPictureTextPixels() const { return lastPictureTextPixels_; }
    // The widest a legend entry is drawn, in pixels of the legend's font.
    int legendEntryWidth() const;

private:
    void reset(bool stacked);
    void labelLegend();

    std::array<QBarSet *, 10> bars_{};
    std::array<QLineSeries *, 10> lines_{};
    QPieSeries *pie_ = nullptr;
    QAbstractBarSeries *barSeries_ = nullptr;
    QStringList titles_;
    int lastPictureTextPixels_ = 0;
};

// The smallest size of the printed chart's texts, in points.
inline constexpr double kChartPrintPoints = 8;

inline const std::array<QRgb, 10> kChartColours = {0xffff0000, 0xffffff00, 0xff0000ff, 0xff00ff00, 0xff008000,
                                                    0xffff8000, 0xff0000a0, 0xff00ffff, 0xffff0080, 0xff800000};

} // namespace zev::reports
