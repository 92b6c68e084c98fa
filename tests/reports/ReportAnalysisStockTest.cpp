// The stock page: ranges over the product or material master by codes, a quantity range on one
// balance or any of them, the reorder point and the order; what a range that cannot be read,
// a print without a range and a change of master do; the reorder rows in yellow; the print.
#include "KanFrmHarness.h"

#include "platform/db/UQuery.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "support/Waiting.h"

#include <QTest>

namespace zev::test {
namespace {

class ReportAnalysisScenarioStock : public KanFrmHarness {
protected:
    void firm() override
    {
        struct Item {
            const char *file, *code, *name;
            double zkq, azq, anq, htq;
        };
        const Item items[] = {{"q71shndt.DB", "P1", "負在庫", -1, 0, 2, 0},   {"q71shndt.DB", "P2", "預りのみ", 0, 7, 0, 2},
                              {"q71shndt.DB", "P3", "発注点", 5, 0, 12, 5},   {"q71shndt.DB", "P4", "発注点超", 6, 3, 4, 5},
                              {"q71shndt.DB", "P5", "多い", 20, 8, 1, 0},     {"q71shndt.DB", "P'9", "引用符", 1, 0, 3, 9},
                              {"q71zirdt.DB", "M1", "材料一", 3, 0, 0, 1}};
        for (const Item &i : items)
            add(i.file, {{"HCD", i.code}, {"NAM", QString::fromUtf8(i.name)}, {"KIK", QStringLiteral("規格")}, {"STK", 100},
                         {"TTK", 150}, {"ZKQ", i.zkq}, {"AZQ", i.azq}, {"ANQ", i.anq}, {"HTQ", i.htq}, {"MXQ", 30}});
    }
    static void toStockPage(TKanFrm &f)
    {
        f.PageControl1->SetActivePage(f.KanZak);
        f.PageControl1Change();
    }
    // Sets the range and returns the codes the grid then shows, in order.
    static QStringList range(TKanFrm &f, int target, int order, const QString &from, const QString &to, const QString &low,
                             const QString &high, bool reorderOnly)
    {
        conditions({{"JDP", target}, {"SRT", order}, {"HCDF", from}, {"HCDT", to}});
        f.EditHex1->SetText(low);
        f.EditHex2->SetText(high);
        f.CheckBox5->SetChecked(reorderOnly);
        f.BitBtn1Click();
        return shownCodes(f);
    }
    static QStringList shownCodes(TKanFrm &f)
    {
        QStringList codes;
        db::TDataSet *d = f.DBGrid5->DataSet();
        for (d->First(); !d->Eof(); d->Next())
            codes << d->FieldByName(QStringLiteral("HCD"))->AsString();
        return codes;
    }
};

TEST_F(ReportAnalysisScenarioStock, RangesByCodesBalancesReorderPointAndOrder)
{
    runKanFrm([&](TKanFrm &f) {
        toStockPage(f);
        EXPECT_EQ(f.Panel13->Caption(), QStringLiteral("範囲未設定"));
        EXPECT_EQ(shownCodes(f).size(), 6); // the whole product master
        struct Case {
            int target, order;
            const char *from, *to, *low, *high;
            bool reorderOnly;
            QStringList codes;
        };
        const Case cases[] = {
            // The default bounds leave out negative stock.
            {0, 0, "", "ﾝ", "0", "99999999", false, {"P'9", "P2", "P3", "P4", "P5"}},
            // Any balance in 5 to 10: held goods of 7 count although the stock is 0.
            {3, 0, "", "ﾝ", "5", "10", false, {"P2", "P3", "P4", "P5"}},
            // At or below the reorder point, with held goods in range.
            {1, 0, "", "ﾝ", "0", "10", true, {"P'9", "P1", "P2", "P3"}},
            // Not yet received, largest first; any balance: by stock, smallest first.
            {2, 1, "", "ﾝ", " 0 ", "99999999", false, {"P3", "P4", "P'9", "P1", "P5", "P2"}},
            {3, 2, "", "ﾝ", "-5", "99999999", false, {"P1", "P2", "P'9", "P3", "P4", "P5"}},
            // Codes: both bounds included; a code with an apostrophe is itself.
            {0, 0, "P2", "P4", "-9", "99", false, {"P2", "P3", "P4"}},
            {0, 0, "P'9", "P'9", "-9", "99", false, {"P'9"}},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(range(f, c.target, c.order, QString::fromUtf8(c.from), QString::fromUtf8(c.to), QString::fromLatin1(c.low),
                            QString::fromLatin1(c.high), c.reorderOnly),
                      c.codes)
                << c.target << '/' << c.order << '/' << c.from;
            EXPECT_EQ(UKanFrm::MeisaiMode, 1);
            EXPECT_EQ(f.Panel13->Caption(), QStringLiteral("範囲設定中"));
        }

        // Released: the whole master again.
        f.BitBtn2Click();
        EXPECT_EQ(UKanFrm::MeisaiMode, 0);
        EXPECT_EQ(f.Panel13->Caption(), QStringLiteral("範囲未設定"));
        EXPECT_EQ(shownCodes(f).size(), 6);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// Bounds that are not numbers set no range; the range shown before is not theirs and goes.
TEST_F(ReportAnalysisScenarioStock, BoundsThatAreNotNumbersSetNoRange)
{
    runKanFrm([&](TKanFrm &f) {
        toStockPage(f);
        const QStringList whole = shownCodes(f);
        for (const char *bad : {"abc", "", "1,000"}) {
            range(f, 0, 0, QString(), QStringLiteral("ﾝ"), QStringLiteral("0"), QStringLiteral("10"), false);
            ASSERT_EQ(f.Panel13->Caption(), QStringLiteral("範囲設定中"));
            ui.clear();
            EXPECT_EQ(range(f, 0, 0, QString(), QStringLiteral("ﾝ"), QString::fromLatin1(bad), QStringLiteral("5"), false), whole) << bad;
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("範囲の値が、正しくありません!")}) << bad;
            EXPECT_EQ(f.Panel13->Caption(), QStringLiteral("範囲未設定")) << bad;
        }
    });
}

TEST_F(ReportAnalysisScenarioStock, PrintNeedsARangeAndAChangeOfMasterReleasesIt)
{
    runKanFrm([&](TKanFrm &f) {
        toStockPage(f);
        f.SpeedButton31Click();
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("範囲を設定して下さい!")});
        EXPECT_TRUE(rec->jobs().empty());

        range(f, 0, 0, QString(), QStringLiteral("ﾝ"), QStringLiteral("0"), QStringLiteral("99999999"), false);
        f.SpeedButton34->Click(); // 材料
        EXPECT_EQ(shownCodes(f), QStringList{QStringLiteral("M1")});
        EXPECT_EQ(f.SpeedButton30->Caption(), QStringLiteral("材料ｺｰﾄﾞ"));
        EXPECT_EQ(f.Panel13->Caption(), QStringLiteral("範囲未設定"));
        ui.clear();
        f.SpeedButton31Click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("範囲を設定して下さい!")});
        EXPECT_TRUE(rec->jobs().empty());
        // A range of materials.
        EXPECT_EQ(range(f, 0, 0, QString(), QStringLiteral("ﾝ"), QStringLiteral("0"), QStringLiteral("9"), false),
                  QStringList{QStringLiteral("M1")});
        f.SpeedButton33->Click();
        EXPECT_EQ(f.SpeedButton30->Caption(), QStringLiteral("商品ｺｰﾄﾞ"));
    });
}

TEST_F(ReportAnalysisScenarioStock, RowsAtOrBelowTheReorderPointAreYellow)
{
    runKanFrm([&](TKanFrm &f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, zev::test::kWorkDeadlineMs) || f.isActiveWindow()) << "the window never became active";
        toStockPage(f);
        range(f, 0, 0, QStringLiteral("P2"), QStringLiteral("P5"), QStringLiteral("-9"), QStringLiteral("99"), false);
        f.DBGrid5->DataSet()->Last(); // the current row's highlight stays off the rows looked at
        QApplication::processEvents();
        const QImage shot = f.DBGrid5->viewport()->grab().toImage();
        const auto yellow = [&](int row) {
            const QRect cell = f.DBGrid5->visualRect(f.DBGrid5->model()->index(row, 0));
            return shot.pixelColor(cell.left() + 2, cell.top() + 2) == QColor(Qt::yellow);
        };
        // P2 stock 0 ≤ 2, P3 5 ≤ 5: yellow; P4 6 > 5: not.
        EXPECT_TRUE(yellow(0));
        EXPECT_TRUE(yellow(1));
        EXPECT_FALSE(yellow(2));
    });
}

TEST_F(ReportAnalysisScenarioStock, ThePrintOfARangeEqualsItsGolden)
{
    runKanFrm([&](TKanFrm &f) {
        toStockPage(f);
        range(f, 0, 1, QString(), QStringLiteral("ﾝ"), QStringLiteral("0"), QStringLiteral("99999999"), false);
        acceptPrintDialog();
        f.SpeedButton31Click();
        ASSERT_EQ(rec->jobs().size(), 1u);
        QString out = QStringLiteral("== ") + rec->jobs()[0].title + QLatin1Char('\n');
        for (const auto &page : rec->jobs()[0].pages)
            for (const auto &m : page)
                if (m.kind == printer::Mark::Text)
                    out += m.text + QLatin1Char('\n');
        expectGolden(QStringLiteral("stock_print"), out);
    });
}

} // namespace
} // namespace zev::test
