// The payments window at its shipped size with the shipped settings, as a clerk reads it: the
// totals row adds up as the notice does, the ledger shows every amount whole, and the payee's
// last notice amount shows with thousands separators.
#include "GridCellWhole.h"
#include "SihMenuHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/USpeedButton.h"

#include <QScrollBar>

#include <cmath>

using namespace zev;
using namespace zev::ui;

namespace {

// Supplier S0201 (closing day 15, taxed on the period) was last noticed for 10/15 with
// 100,000 due; in the gap before the period 11/16 - 12/15 it bought 8,000 (tax 800) and was
// paid 3,000; in the period it was paid 50,000.
constexpr double kLastNotice = 100000, kGapNet = 8000, kGapTax = 800, kGapPaid = 3000, kPaid = 50000;

class SihShippedScreenTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        companyTaxRate(10);
        payee("sis", QStringLiteral("S0201"), QStringLiteral("S0201"),
              {"SME", 15, "ZKB", 2, "SKD", test::day(2026, 4, 15), "ZSK", 1734491});
        append(*openTable(QStringLiteral("q72sihdt.DB")),
               {"DID", 1, "STCD", "S0201", "DP3", 0, "SNO", 253, "DTF", test::day(2026, 9, 16), "DTT",
                test::day(2026, 10, 15), "KSK", kLastNotice});
        append(*openTable(QStringLiteral("q72sdhdt.DB")),
               {"DID", 1, "DNO", 1, "DTE", test::day(2026, 10, 20), "SCD", "S0201", "DP1", 2, "DP2", 1, "DP3", 0,
                "DP4", 1, "DUK", kGapNet, "DSZ", 0, "DGK", kGapNet});
        append(*openTable(QStringLiteral("q72sdmdt.DB")),
               {"MID", 1, "DID", 1, "HCD", "A00001", "NAM", QStringLiteral("ボールペン"), "KIN", kGapNet});
        auto payments = openTable(QStringLiteral("q72skndt.DB"));
        append(*payments, {"NNO", 1, "STCD", "S0201", "DTE", test::day(2026, 11, 5), "DP3", 0, "GNK", kGapPaid, "NKK",
                           kGapPaid});
        append(*payments, {"NNO", 2, "STCD", "S0201", "DTE", test::day(2026, 12, 10), "DP3", 0, "GNK", kPaid, "NKK",
                           kPaid});
    }
    // The notice page's totals of S0201's period read as the clerk reads them.
    void readTotals(TSihFrm &s)
    {
        s.PageControl1->SetActivePage(s.SihSih);
        s.PageControl1Change();
        s.SpeedButton18->Click(); // 仕入
        setConditions({{"TCDF", "S0201"}, {"TCDT", "S0201"}, {"SME", 15}, {"SDTF", test::day(2026, 11, 16)},
                       {"SDTT", test::day(2026, 12, 15)}, {"DTE", test::day(2026, 12, 15)}});
        s.BitBtn1->click();
        ASSERT_EQ(USihFrm::CalcDone, 1);
    }
    // The text a grid shows in the column captioned `caption` of its current row.
    static QString shown(TDBGrid *grid, const QString &caption)
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c)->TitleCaption() == caption)
                return grid->model()->index(grid->currentIndex().row(), c).data(Qt::DisplayRole).toString().trimmed();
        return QStringLiteral("<no column %1>").arg(caption);
    }
    static double amount(QString shown) { return shown.remove(u',').toDouble(); }
};

TEST_F(SihShippedScreenTest, TheTotalsRowAddsUpAsTheNoticePrintsIt)
{
    runFromMenu([&](TSihFrm &s) {
        readTotals(s);
        // The previous amount is the notice's: the last notice with the gap's purchases and
        // payments, so it less this period's payments is the carried balance.
        const double previous = amount(shown(s.DBGrid2, QStringLiteral("前回支払額")));
        const double paid = amount(shown(s.DBGrid2, QStringLiteral("出金額")));
        const double carried = amount(shown(s.DBGrid2, QStringLiteral("繰越額")));
        EXPECT_EQ(previous, kLastNotice + kGapNet + kGapTax - kGapPaid);
        EXPECT_EQ(previous, 105800);
        EXPECT_EQ(paid, kPaid);
        EXPECT_EQ(previous - paid, carried);
        EXPECT_EQ(previous, s.TSGoukei->FieldByName(QStringLiteral("KZK"))->AsFloat()); // what the notice prints
    });
}

TEST_F(SihShippedScreenTest, TheTotalsAndTheLedgerShowEveryAmountAndDateWholeAtTheShippedSize)
{
    runFromMenu([&](TSihFrm &s) {
        EXPECT_EQ(s.size(), QSize(990, 660));
        readTotals(s);
        // Every amount and date whole in its column, amounts from a thousand on with separators.
        const auto expectWhole = [](TDBGrid *grid, db::TTable &rows, const QStringList &wholes) {
            ui::testing::processEvents();
            int width = 0;
            for (int c = 0; c < grid->ColumnCount(); ++c)
                width += grid->columnWidth(c);
            // Inside the grid also when its rows need the scroll bar.
            const QScrollBar *bar = grid->verticalScrollBar();
            EXPECT_LE(width, grid->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width()));
            QStringList cut;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                ui::testing::processEvents();
                const int row = grid->currentIndex().row();
                for (int c = 0; c < grid->ColumnCount(); ++c) {
                    const QString field = grid->Column(c)->FieldName().toUpper();
                    const QString text = grid->model()->index(row, c).data(Qt::DisplayRole).toString();
                    const bool amount = field != QLatin1String("DTE") && field != QLatin1String("QTY");
                    if (wholes.contains(field)
                        && (!test::gridCellWhole(*grid, row, c)
                            || (amount && std::abs(rows.FieldByName(field)->AsFloat()) >= 1000 && !text.contains(u','))))
                        cut << field + QStringLiteral(" \"") + text + u'"';
                }
            }
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        };
        expectWhole(s.DBGrid2, *s.TSGoukei, {"KZK", "NKG", "KKZ", "DUG", "SZG", "SKG", "KSK"});
        s.SpeedButton15->Click(); // 元  帳
        ASSERT_EQ(s.DBGrid2->DataSource(), s.SSMeisai);
        EXPECT_GT(s.TSMeisai->RecordCount(), 3);
        expectWhole(s.DBGrid2, *s.TSMeisai, {"DTE", "KIN", "DU2", "DG2", "UTK", "QTY"});
    });
}

TEST_F(SihShippedScreenTest, ThePayeesLastNoticeAmountShowsWithSeparators)
{
    runFromMenu([&](TSihFrm &s) {
        s.PageControl1->SetActivePage(s.SihSkn);
        s.PageControl1Change();
        s.SpeedButton2->Click();
        s.SpeedButton20->Click(); // 仕入
        s.DBEdit2->SetFocus();
        ui::testing::typeText(s.DBEdit2, QStringLiteral("S0201"));
        s.DBEdit7->SetFocus();
        ui::testing::processEvents();
        EXPECT_EQ(s.DBText6->Caption().trimmed(), QStringLiteral("1,734,491"));
        // The slip is left with its payee and no amount: kept, as typed.
        s.DBEdit12->SetFocus();
        ui::testing::processEvents();
    });
}

} // namespace
