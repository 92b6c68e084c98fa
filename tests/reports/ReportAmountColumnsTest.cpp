// The amount columns of the list grids and the footer show thousands separators: each shown
// cell against the value it stands for, grouped by three digits.
#include "KanFrmHarness.h"

#include "platform/db/UField.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QLocale>

#include <cmath>

namespace zev::test {
namespace {

class ReportAmountColumns : public KanFrmHarness {};

// A whole number as the amounts show it: "1,234,567", "-4,200".
QString reportAmountGrouped(double value)
{
    QLocale c(QLocale::C);
    c.setNumberOptions({});
    return c.toString(qint64(std::llround(value)));
}

// The grid's cells of the amount fields against their values; gives how many of them reach 1,000.
int expectReportAmountsGrouped(ui::TDBGrid *grid, const QStringList &amounts)
{
    int large = 0;
    QAbstractItemModel *model = grid->model();
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        const QString field = grid->Column(c)->FieldName();
        if (!amounts.contains(field))
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString shown = model->data(model->index(r, c), Qt::DisplayRole).toString().trimmed();
            if (shown.isEmpty())
                continue;
            const double value = QString(shown).remove(QLatin1Char(',')).toDouble();
            if (std::abs(value) >= 1000) {
                ++large;
                EXPECT_EQ(shown, reportAmountGrouped(value)) << field.toStdString() << " row " << r;
            }
        }
    }
    return large;
}

TEST_F(ReportAmountColumns, ListsTrendAndFooterGroupThousands)
{
    runKanFrm([&](TKanFrm &f) {
        // The sales list in detail: its lines, subtotals and the grand total 4,200 and more.
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", 0}, {"SRT", 0}, {"DSA", 1},
                    {"DGA", 1}, {"JTCF", QString()}, {"JTCT", QStringLiteral("ﾝ")}, {"TCDF", QString()},
                    {"TCDT", QStringLiteral("ﾝ")}});
        f.BitBtn5Click();
        f.SpeedButton17Click();
        EXPECT_GT(expectReportAmountsGrouped(f.DBGrid3, {QStringLiteral("KIN"), QStringLiteral("UTK")}), 0);
        // The footer's total the same way.
        bool footer = false;
        for (ui::TDBEdit *e : UKanFrm::FooterEdit) {
            if (!e || !e->isVisibleTo(&f))
                continue;
            const double value = e->Field() ? e->Field()->AsFloat() : 0;
            if (std::abs(value) >= 1000) {
                EXPECT_EQ(e->text(), reportAmountGrouped(value)) << e->objectName().toStdString();
                footer = true;
            }
        }
        EXPECT_TRUE(footer);

        // The monthly trend by customer: months and the period total.
        showPage(f, f.KanUgs);
        f.Pickers[15]->SetDate(dateToDateTime(QDate(2026, 6, 1)));
        f.DateTimePicker15Exit();
        conditions({{"DTES", 0}, {"JDP", 0}, {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}});
        f.BitBtn8Click();
        QStringList trend = {QStringLiteral("GKN")};
        for (int n = 1; n <= 12; ++n)
            trend << QStringLiteral("MKN%1").arg(n);
        EXPECT_GT(expectReportAmountsGrouped(f.DBGrid8, trend), 0);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// The stock page shows the masters' prices in the masters' format, the whole master and a range
// of it, products and materials alike.
TEST_F(ReportAmountColumns, TheStockPageShowsPricesInTheMastersFormat)
{
    add("q71shndt.DB", {{"HCD", "P01"}, {"NAM", QStringLiteral("万年筆")}, {"STK", 8140}, {"TTK", 12460}, {"ZKQ", 5}});
    add("q71zirdt.DB", {{"HCD", "M01"}, {"NAM", QStringLiteral("金具")}, {"STK", 1234.5}, {"TTK", 2000}, {"ZKQ", 5}});
    // The shown texts of a row's price columns, by field.
    const auto pricesOf = [](ui::TDBGrid *grid, const QString &code) {
        QAbstractItemModel *model = grid->model();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) {
            QMap<QString, QString> row;
            for (int c = 0; c < grid->ColumnCount(); ++c)
                row.insert(grid->Column(c)->FieldName(), model->data(model->index(r, c), Qt::DisplayRole).toString().trimmed());
            if (row.value(QStringLiteral("HCD")) == code)
                out << row.value(QStringLiteral("STK")) << row.value(QStringLiteral("TTK"));
        }
        return out;
    };
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanZak);
        const struct {
            const char *code;
            QStringList prices;
        } cases[] = {{"P01", {"8,140", "12,460"}}, {"M01", {"1,234.5", "2,000"}}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.code);
            const QString code = QString::fromLatin1(c.code);
            if (code.startsWith(u'M'))
                f.SpeedButton34->Click();
            EXPECT_EQ(pricesOf(f.DBGrid5, code), c.prices) << "whole master";
            conditions({{"HCDF", code}, {"HCDT", code}, {"JDP", 0}, {"SRT", 0}});
            f.BitBtn1Click();
            EXPECT_EQ(pricesOf(f.DBGrid5, code), c.prices) << "range";
            f.BitBtn2Click();
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
