/*
 * Draws the monthly trend table as bars, stacked bars, lines or a pie. chartRows reads and sorts
 * the table, chartSeries and chartSlices reduce the rows to the leading groups plus one remainder,
 * and build hands the result to series that reset has just created. A series belongs to the chart
 * once it is added, so reset has to tell attached objects from loose ones before it frees them.
 * picture renders the same live chart into an image, changing its fonts and geometry for the
 * moment and putting them back.
 */
#include "reports/TrendChart.h"

#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "reports/MonthlyTrend.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QBarLegendMarker>
#include <QPieLegendMarker>
#include <QXYLegendMarker>
#include <QToolTip>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>

#include <algorithm>
#include <functional>
#include <cmath>

namespace zev::reports {

std::vector<ChartRow> chartRows(db::TTable *trend)
{
    std::vector<ChartRow> rows;
    if (!trend->Active())
        return rows;
    // The fields are looked up once before the loop and give the values of whichever record the
    // cursor is on.
    db::TField *name = trend->FieldByName(QStringLiteral("NAM"));
    db::TField *total = trend->FieldByName(QStringLiteral("GKN"));
    std::array<db::TField *, 12> months{}, dates{};
    for (int n = 1; n <= 12; ++n) {
        months[size_t(n - 1)] = trend->FieldByName(QStringLiteral("MKN%1").arg(n));
        dates[size_t(n - 1)] = trend->FieldByName(QStringLiteral("MTH%1").arg(n));
    }
    // The scan moves the table's own cursor. Controls are switched off meanwhile and the record
    // number is put back before they are switched on again, so a bound view does not follow the
    // scan.
    const qint64 bookmark = trend->RecNo();
    trend->DisableControls();
    for (trend->First(); !trend->Eof(); trend->Next()) {
        ChartRow r;
        r.name = name->AsString();
        r.total = total->AsFloat();
        for (size_t n = 0; n < 12; ++n) {
            r.months[n] = months[n]->AsFloat();
            if (!dates[n]->IsNull())
                r.monthDates[n] = dateTimeToDate(dates[n]->AsDateTime());
        }
        rows.push_back(std::move(r));
    }
    if (bookmark > 0)
        trend->SetRecNo(bookmark);
    trend->EnableControls();
    // Largest total first, so that a limit keeps the leading groups; the stable sort leaves equal
    // totals in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const ChartRow &a, const ChartRow &b) { return a.total > b.total; });
    // A total row that has come to the front would otherwise be drawn as a group of its own.
    if (!rows.empty() && rows.front().name == kTrendTotalName)
        rows.erase(rows.begin());
    return rows;
}

QString chartTitle(int view, int kind)
{
    static const char *const groups[6] = {"得意先別", "商品別", "分類①別", "分類②別", "分類③別", "地区別"};
    // An unknown kind gives an empty title, which build leaves out of the chart's heading.
    if (kind < 0 || kind > 5)
        return {};
    const QString g = QString::fromUtf8(groups[kind]);
    switch (view) {
    case ChartComposition: return g + QStringLiteral("売上構成比");
    case ChartStacked: return g + QStringLiteral("売上月次推移/構成");
    default: return g + QStringLiteral("売上月次推移");
    }
}

std::vector<ChartSeriesData> chartSeries(const std::vector<ChartRow> &rows, int limit)
{
    std::vector<ChartSeriesData> out;
    for (size_t i = 0; i < rows.size() && int(i) < limit; ++i)
        out.push_back({rows[i].name, rows[i].months});
    // Rows past the limit are added up month by month into one last series. Twelve rows with a
    // limit of 9 give nine series and one remainder of three rows, ten in all, which is as many
    // bar sets and lines as reset creates. The limit must not be negative, as it is cast to
    // size_t.
    if (rows.size() > size_t(limit)) {
        ChartSeriesData other{QStringLiteral("その他"), {}};
        for (size_t i = size_t(limit); i < rows.size(); ++i)
            for (size_t n = 0; n < 12; ++n)
                other.values[n] += rows[i].months[n];
        out.push_back(other);
    }
    return out;
}

std::vector<std::pair<QString, double>> chartSlices(const std::vector<ChartRow> &rows, int limit, int month)
{
    int column = -1; // the period total
    // Looks up which column holds the calendar month, going by the first row's dates: when the
    // first column is April, month 6 finds index 2. Month 0, or a month that is not there, leaves
    // -1 and so the period total. A missing date has month 0 and never matches.
    if (month >= 1 && month <= 12 && !rows.empty())
        for (int n = 0; n < 12 && column < 0; ++n)
            if (rows.front().monthDates[size_t(n)].month() == month)
                column = n;
    const auto valueOf = [column](const ChartRow &r) { return column < 0 ? r.total : r.months[size_t(column)]; };
    std::vector<std::pair<QString, double>> out;
    for (size_t i = 0; i < rows.size() && int(i) < limit; ++i)
        out.emplace_back(rows[i].name, valueOf(rows[i]));
    if (rows.size() > size_t(limit)) {
        double other = 0;
        for (size_t i = size_t(limit); i < rows.size(); ++i)
            other += valueOf(rows[i]);
        out.emplace_back(QStringLiteral("その他"), other);
    }
    return out;
}

QString chartMonthLabel(const QDate &d) { return QString::number(d.isValid() ? d.month() : 12) + QStringLiteral("月"); }

QString chartAxisLabel(double value)
{
    const bool negative = value < 0;
    // Rounded to thousandths before it is split, so that a carry reaches the whole part: 999.9996
    // becomes 1,000.
    const double rounded = std::round(std::fabs(value) * 1000) / 1000;
    const qint64 whole = qint64(rounded);
    QString digits = QString::number(whole);
    // Commas go in from the right, so earlier positions stay valid: 1234567 becomes 1234,567 and
    // then 1,234,567. The sign is kept apart so that it does not count as a digit.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    // The difference is inexact in binary, so it is rounded, not cut. A half gives 500, and the
    // loop below trims that to "5".
    const qint64 thousandths = qint64(std::llround((rounded - double(whole)) * 1000));
    if (thousandths > 0) {
        QString fraction = QStringLiteral("%1").arg(thousandths, 3, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits += QLatin1Char('.') + fraction;
    }
    // A tiny negative such as -0.0001 rounds to 0 and is shown without a sign.
    return negative && (whole > 0 || thousandths > 0) ? QLatin1Char('-') + digits : digits;
}

namespace {

// Evenly spaced values over [lo, hi] at a round step, labelled as the program writes amounts.
QCategoryAxis *valueAxis(double lo, double hi)
{
    // Zero is always inside the range, so bars have their base line on the chart.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    // With nothing but zeros the range becomes 0 to 1; a width of 0 would send log10 to minus
    // infinity.
    if (hi <= lo)
        hi = lo + 1;
    // Aims at about five steps and takes the next of 1, 2, 5 or 10 times the power of ten. For 0
    // to 870 the raw step is 174 and the magnitude 100, so the step is 200 and the axis runs from
    // 0 to 1000.
    const double raw = (hi - lo) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    const double first = std::floor(lo / step) * step, last = std::ceil(hi / step) * step;
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(first, last);
    axis->setStartValue(first);
    // The half step of slack keeps the last label when repeated addition ends slightly above
    // `last`.
    for (double v = first; v <= last + step / 2; v += step)
        axis->append(chartAxisLabel(v), v);
    return axis;
}

} // namespace

QString chartLegendEntry(const QString &name, const QFontMetrics &fm, int width)
{
    QString shown = name;
    for (const char *form : {"株式会社", "有限会社", "(株)", "(有)", "（株）", "（有）", "㈱", "㈲"})
        shown.remove(QString::fromUtf8(form));
    shown = shown.trimmed();
    // A name made up of nothing but a company form would vanish, so it is then shown whole.
    if (shown.isEmpty())
        shown = name.trimmed();
    // Cut in the middle, so that names with the same beginning still differ at their end.
    return fm.elidedText(shown, Qt::ElideMiddle, width);
}

TrendChart::TrendChart(QWidget *parent)
    : QChartView(parent)
{
    chart()->setTitle(QStringLiteral("売上月次推移"));
    chart()->setBackgroundBrush(Qt::white);
    // Beside the plot, one entry a line: each name gets the same room however many there are.
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->legend()->setVisible(true);
    // Creates the series at once, so that the members point to real objects before the first
    // build.
    reset(false);
}

// Measured in the legend's current font, so the room grows along when picture enlarges the text.
int TrendChart::legendEntryWidth() const
{
    // Ten full-width characters.
    return QFontMetrics(chart()->legend()->font()).horizontalAdvance(QString(10, QChar(0x3042)));
}

// The legend's entries: each group's name told apart from the others (Qt would cut them all
// at the end alike, "株式会…"), the full name as the entry's tool tip.
void TrendChart::labelLegend()
{
    const QFontMetrics fm(chart()->legend()->font());
    for (QLegendMarker *m : chart()->legend()->markers()) {
        QString full;
        // The full name comes from the series, bar set or slice and not from the marker, whose
        // label an earlier call may already have shortened.
        if (auto *b = qobject_cast<QBarLegendMarker *>(m))
            full = b->barset()->label();
        else if (auto *x = qobject_cast<QXYLegendMarker *>(m))
            full = x->series()->name();
        else if (auto *p = qobject_cast<QPieLegendMarker *>(m))
            full = p->slice()->label();
        else
            continue;
        m->setLabel(chartLegendEntry(full, fm, legendEntryWidth()));
        m->setProperty("toolTip", full);
        // picture calls this again on markers already labelled; the flag keeps the hover handler
        // from being connected twice.
        if (m->property("tipShown").toBool())
            continue;
        m->setProperty("tipShown", true);
        // The tip is read from the property at the time of hovering, so a later relabelling shows
        // through. With the marker as context the connection ends when the marker does.
        QObject::connect(m, &QLegendMarker::hovered, m, [m](bool over) {
            if (over)
                QToolTip::showText(QCursor::pos(), m->property("toolTip").toString());
            else
                QToolTip::hideText();
        });
    }
}

void TrendChart::reset(bool stacked)
{
    // Series on the chart belong to it; the others to nobody yet.
    QList<QAbstractSeries *> attached = chart()->series();
    // A bar set belongs to the series it was appended to, so only loose ones are deleted here.
    // This has to come before barSeries_ itself is deleted, because it is asked for its sets.
    for (QBarSet *b : bars_)
        if (b && !(barSeries_ && barSeries_->barSets().contains(b)))
            delete b;
    for (QLineSeries *l : lines_)
        if (l && !attached.contains(l))
            delete l;
    if (pie_ && !attached.contains(pie_))
        delete pie_;
    if (barSeries_ && !attached.contains(barSeries_))
        delete barSeries_;
    // Deletes the attached series along with their sets and slices. The members that pointed to
    // them are stale until they are assigned anew below.
    chart()->removeAllSeries();
    for (QAbstractAxis *a : chart()->axes()) {
        // removeAxis hands the axis back to the caller, hence the delete.
        chart()->removeAxis(a);
        delete a;
    }
    barSeries_ = stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries) : new QBarSeries;
    barSeries_->setBarWidth(0.8);
    barSeries_->setLabelsVisible(false);
    // Names run Series1 to Series10 for bars, 11 to 20 for lines and 21 for the pie, in the order
    // of the zero-based index that isActive takes.
    for (int i = 0; i < 10; ++i) {
        auto *b = new QBarSet(QString());
        b->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        b->setColor(QColor::fromRgb(kChartColours[size_t(i)]));
        bars_[size_t(i)] = b;
        auto *l = new QLineSeries;
        l->setObjectName(QStringLiteral("Series%1").arg(i + 11));
        l->setColor(QColor::fromRgb(kChartColours[size_t(i)]));
        l->setPointsVisible(true);
        l->setMarkerSize(3);
        lines_[size_t(i)] = l;
    }
    pie_ = new QPieSeries;
    pie_->setObjectName(QStringLiteral("Series21"));
}

bool TrendChart::isActive(int index) const
{
    // A bar counts as active only when its set is in the bar series and that series is on the
    // chart; the line view leaves both loose.
    if (index < 10)
        return barSeries_ && barSeries_->barSets().contains(bars_[size_t(index)]) && chart()->series().contains(barSeries_);
    if (index < 20)
        return chart()->series().contains(lines_[size_t(index - 10)]);
    return chart()->series().contains(pie_);
}

void TrendChart::build(const std::vector<ChartRow> &rows, const ChartOptions &o)
{
    // Comes first, since everything below appends to series that must be empty and not yet on the
    // chart.
    reset(o.view == ChartStacked);
    titles_.clear();
    const QString title = chartTitle(o.view, o.kind);
    if (!title.isEmpty())
        titles_ << title;
    // One less than the ten prepared series at most, which leaves room for the remainder.
    const int limit = o.best5 ? 5 : 9;
    if (o.view == ChartComposition) {
        titles_ << (o.month == 0 ? QStringLiteral("年 間") : o.monthText);
        for (const auto &[name, value] : chartSlices(rows, limit, o.month)) {
            QPieSlice *s = pie_->append(name, value);
            s->setLabelVisible(true);
        }
        // Percent or the value on each slice's label.
        const double sum = pie_->sum();
        for (QPieSlice *s : pie_->slices())
            s->setLabel(o.style == 0 ? QStringLiteral("%1 %2%").arg(s->label()).arg(sum != 0 ? s->value() / sum * 100 : 0, 0, 'f', 1)
                                     : QStringLiteral("%1 %2").arg(s->label(), chartAxisLabel(s->value())));
        chart()->addSeries(pie_);
    } else {
        // The line style applies to the plain trend alone; the stacked view is drawn as bars
        // whatever the style.
        const bool lines = o.view == ChartTrend && o.style == 1;
        QStringList months;
        for (size_t n = 0; n < 12; ++n)
            months << chartMonthLabel(rows.empty() ? QDate() : rows.front().monthDates[n]);
        double lo = 0, hi = 0, stackLo = 0, stackHi = 0;
        // Stacks grow upward and downward separately. Values 5, -2 and 3 in one month reach 8
        // above and 2 below zero, while the unstacked range is -2 to 5, so the two views need
        // different axes.
        std::array<double, 12> positive{}, negative{};
        const std::vector<ChartSeriesData> data = chartSeries(rows, limit);
        for (size_t i = 0; i < data.size(); ++i) {
            for (size_t n = 0; n < 12; ++n) {
                const double v = data[i].values[n];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                (v >= 0 ? positive : negative)[n] += v;
                stackHi = std::max(stackHi, positive[n]);
                stackLo = std::min(stackLo, negative[n]);
            }
            if (lines) {
                QLineSeries *l = lines_[i];
                l->setName(data[i].title);
                // The x value is the category's index, 0 to 11, which is where the category axis
                // places its months.
                for (int n = 0; n < 12; ++n)
                    l->append(n, data[i].values[size_t(n)]);
                chart()->addSeries(l);
            } else {
                QBarSet *b = bars_[i];
                b->setLabel(data[i].title);
                for (double v : data[i].values)
                    b->append(v);
                barSeries_->append(b);
            }
        }
        if (!lines)
            chart()->addSeries(barSeries_);
        auto *x = new QBarCategoryAxis;
        x->append(months);
        chart()->addAxis(x, Qt::AlignBottom);
        QCategoryAxis *y = o.view == ChartStacked ? valueAxis(stackLo, stackHi) : valueAxis(lo, hi);
        chart()->addAxis(y, Qt::AlignLeft);
        // Series and axes must both be on the chart before they can be attached to each other.
        for (QAbstractSeries *s : chart()->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }
    chart()->setTitle(titles_.join(QLatin1Char('\n')));
    chart()->legend()->setVisible(true);
    // The legend has markers only for series already added, so the labels are set last.
    labelLegend();
    update();
}

QImage TrendChart::picture(const QSize &size, double dotsPerInch)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels.
    image.fill(Qt::white);
    // Every text of the chart at least kChartPrintPoints on paper, larger ones as much larger;
    // put back afterwards.
    struct Text {
        // Getter and setter pairs let title, legend, axes and slices go through the same
        // measuring, scaling and restoring loops.
        std::function<QFont()> get;
        std::function<void(const QFont &)> set;
    };
    std::vector<Text> texts = {{[this] { return chart()->titleFont(); }, [this](const QFont &f) { chart()->setTitleFont(f); }},
                               {[this] { return chart()->legend()->font(); }, [this](const QFont &f) { chart()->legend()->setFont(f); }}};
    for (QAbstractAxis *a : chart()->axes())
        texts.push_back({[a] { return a->labelsFont(); }, [a](const QFont &f) { a->setLabelsFont(f); }});
    for (QPieSlice *s : pie_ && chart()->series().contains(pie_) ? pie_->slices() : QList<QPieSlice *>())
        texts.push_back({[s] { return s->labelFont(); }, [s](const QFont &f) { s->setLabelFont(f); }});
    std::vector<QFont> kept;
    const double screenDpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const double dpi = dotsPerInch > 0 ? dotsPerInch : screenDpi;
    int smallest = 0;
    const auto pixelsOf = [screenDpi](const QFont &f) {
        // A font set in points has no pixel size and is converted at the screen's resolution: 9
        // points at 96 dpi are 12 pixels.
        return f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * screenDpi / 72;
    };
    double least = 0;
    for (const Text &t : texts) {
        kept.push_back(t.get());
        const double px = pixelsOf(kept.back());
        least = least == 0 ? px : std::min(least, px);
    }
    // The factor that takes the smallest text to its least size on paper (never smaller than now).
    const double minimum = kChartPrintPoints * dpi / 72;
    // One factor serves all texts and so keeps their proportions. If the least size is 50 pixels
    // and the smallest text has 12.5, the factor is 4 and a 20-pixel title becomes 80.
    const double factor = least > 0 ? std::max(1.0, minimum / least) : 1.0;
    for (size_t i = 0; i < texts.size(); ++i) {
        QFont f = kept[i];
        // Rounded up, so that no text falls below the least size.
        const int px = std::max(int(std::ceil(pixelsOf(kept[i]) * factor)), 1);
        f.setPixelSize(px);
        texts[i].set(f);
        smallest = smallest == 0 ? px : std::min(smallest, px);
    }
    if (factor > 1)
        labelLegend(); // the entries measured in the larger font
    const QRectF before = chart()->geometry();
    // The chart is laid out at the picture's size first, so the plot fills the image instead of
    // being a stretched copy of the screen.
    chart()->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), chart()->geometry());
    }
    // Geometry and fonts go back to what was kept, and the legend is cut again to the smaller
    // font's width; otherwise the chart on screen would stay in its print form.
    chart()->setGeometry(before);
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i].set(kept[i]);
    if (factor > 1)
        labelLegend();
    lastPictureTextPixels_ = smallest;
    return image;
}

} // namespace zev::reports
