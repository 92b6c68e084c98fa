// The analysis pages as a user reaches them: from the main menu's sub-menu straight onto the
// trend page, its load, chart and prints, the stock print that needs a range and a ledger line
// opening its slip; and a second workstation's trend load and chart that leave the first one's
// rows, chart and ledger as they were.
#include "AnalysisFirms.h"
#include "KanFrmHarness.h"

#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "reports/ListTable.h"
#include "reports/TrendChart.h"
#include "slips/UInpFrm.h"

#include <QBarSet>

namespace zev::test {
namespace {

class ReportAnalysisScenario : public KanFrmHarness {
protected:
    void firm() override
    {
        const auto record = [this](const char *f, const QVariantMap &v) { add(f, v); };
        ledgerFirm(record);
        twelveCustomers(record, QStringLiteral("K"), 101);
    }
    // The trend of the customers `from` to `to` over the year from April 2026.
    static void loadTrend(TKanFrm &f, const QString &from, const QString &to, bool compare)
    {
        showPage(f, f.KanUgs);
        f.Pickers[15]->SetDate(dateToDateTime(QDate(2026, 4, 1)));
        f.DateTimePicker15Exit();
        conditions({{"DTES", compare ? 1 : 0}, {"JDP", 0}, {"TCDF", from}, {"TCDT", to}});
        f.BitBtn8->Click();
    }
    // The chart of the loaded trend: each active bar set's label and values.
    static QStringList chart(TKanFrm &f)
    {
        f.SpeedButton51->Click(); // グラフ
        f.SpeedButton54->Click(); // ｸﾞﾗﾌ作成
        QStringList out;
        for (int i = 0; i < 10; ++i) {
            if (!f.Chart1->isActive(i))
                continue;
            QString line = f.Chart1->bar(i)->label();
            for (int m = 0; m < f.Chart1->bar(i)->count(); ++m)
                line += QLatin1Char(' ') + QString::number(f.Chart1->bar(i)->at(m));
            out << line;
        }
        f.SpeedButton52->Click(); // 閉じる
        return out;
    }
    static void loadLedger(TKanFrm &f, int view)
    {
        showPage(f, f.KanNsk);
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", view}, {"HCDF", QString()},
                    {"HCDT", reports::kAllCodesTo}, {"TCDS", 0}});
        f.BitBtn3->Click();
    }
    // Every row of this workstation in a page's work table.
    static QString rowsOf(db::TTable *t)
    {
        if (!t->Active())
            t->Open();
        reports::setListFilter(t);
        return dump(*t);
    }
};

TEST_F(ReportAnalysisScenario, TheMenuOpensTheTrendPageThatLoadsChartsAndPrints)
{
    TodayOverride today(kToday);
    runFromMenu(7, QStringLiteral("月別売上推移"), [&](TKanFrm &f) {
        EXPECT_EQ(MenFrm->StartPageNo, 7);
        ASSERT_EQ(f.PageControl1->ActivePage(), f.KanUgs);
        loadTrend(f, QString(), reports::kAllCodesTo, false);
        EXPECT_EQ(f.TGetsui->RecordCount(), 12 + 2 + 1); // twelve customers, the ledger's two, the total
        acceptPrintDialog();
        f.SpeedButton38->Click(); // 印  刷
        ASSERT_EQ(rec->jobs().size(), 1u);

        f.SpeedButton51->Click();
        EXPECT_TRUE(f.Panel27->isVisibleTo(&f));
        f.SpeedButton54->Click();
        EXPECT_EQ(f.Chart1->bar(0)->label(), QStringLiteral("得意先K12"));
        EXPECT_EQ(f.Chart1->bar(0)->at(0), 12000);
        EXPECT_EQ(f.Chart1->bar(9)->label(), QStringLiteral("その他"));
        ui.onModal(QStringLiteral("PrintDialog1"), [](ui::TForm &d) { d.SetModalResult(ui::mrOk); });
        f.SpeedButton53->Click(); // ｸﾞﾗﾌ印刷
        ASSERT_EQ(rec->jobs().size(), 2u);
        EXPECT_EQ(rec->jobs()[1].settings.orientation, 1);
        ASSERT_EQ(rec->jobs()[1].pages.size(), 1u);
        EXPECT_EQ(rec->jobs()[1].pages[0].front().kind, printer::Mark::Picture);
        f.SpeedButton52->Click();

        // The stock print needs a range first.
        showPage(f, f.KanZak);
        f.SpeedButton31->Click();
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("範囲を設定して下さい!")});
        EXPECT_EQ(rec->jobs().size(), 2u);

        // A ledger line of a purchase opens the purchases tab at its slip.
        loadLedger(f, 3);
        ASSERT_TRUE(f.TNyusyk->Locate(QStringLiteral("FS1_1"), QStringLiteral("商品仕入")));
        const double did = f.TNyusyk->FieldByName(QStringLiteral("DID"))->AsFloat();
        bool opened = false;
        ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &form) {
            auto &inp = dynamic_cast<TInpFrm &>(form);
            opened = inp.PageControl1->ActivePage() == inp.InpSir && UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat() == did;
            inp.SpeedButton13Click(&inp);
        });
        f.SpeedButton56->Click();
        EXPECT_TRUE(opened);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(ReportAnalysisScenario, ALoadWithoutAPickedPeriodTakesTheYearFromTheStartPickersMonth)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanUgs);
        ASSERT_TRUE(UKanFrm::HTable->FieldByName(QStringLiteral("DTEF"))->IsNull());
        f.Pickers[15]->SetDate(dateToDateTime(QDate(2026, 4, 15)));
        conditions({{"JDP", 0}, {"TCDF", QString()}, {"TCDT", reports::kAllCodesTo}});
        f.BitBtn8->Click();
        const std::pair<const char *, QDate> period[] = {{"DTEF", QDate(2026, 4, 1)}, {"DTET", QDate(2027, 3, 31)},
                                                         {"JNDF", QDate(2025, 4, 1)},  {"JNDT", QDate(2026, 3, 31)}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(UKanFrm::HTable->FieldByName(QString::fromLatin1(period[i].first))->AsDateTime(), dateToDateTime(period[i].second))
                << period[i].first;
            EXPECT_EQ(f.Pickers[15 + i]->AsQDate(), period[i].second) << period[i].first;
        }
        // The year's total: April's twelve customers.
        f.TGetsui->Last();
        EXPECT_EQ(f.TGetsui->FieldByName(QStringLiteral("GKN"))->AsFloat(), 78000);
    });
}

TEST_F(ReportAnalysisScenario, ASecondWorkstationsTrendAndChartLeaveTheFirstsRowsChartAndLedger)
{
    TodayOverride today(kToday);
    QString trendA, ledgerA;
    QStringList chartA;
    runKanFrm([&](TKanFrm &f) {
        loadTrend(f, QString(), reports::kAllCodesTo, false);
        chartA = chart(f);
        trendA = rowsOf(f.TGetsui);
        loadLedger(f, 3);
        ledgerA = rowsOf(f.TNyusyk);
    });
    ASSERT_EQ(chartA.size(), 10);
    EXPECT_TRUE(ledgerA.contains(QStringLiteral("商品仕入")));

    db::TSession sessionB;
    sessionB.SetSessionName(QStringLiteral("B"));
    asWorkstation(&sessionB);
    runKanFrm([&](TKanFrm &f) {
        loadTrend(f, QStringLiteral("K03"), QStringLiteral("K04"), false);
        EXPECT_EQ(f.TGetsui->RecordCount(), 3); // two customers and the total
        EXPECT_EQ(chart(f).size(), 2);
        EXPECT_NE(rowsOf(f.TGetsui), trendA);
        loadLedger(f, 0);
    });

    asWorkstation(nullptr);
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanUgs);
        EXPECT_EQ(rowsOf(f.TGetsui), trendA);
        // A chart is made from a list loaded in this window only.
        EXPECT_TRUE(chart(f).isEmpty());
        loadTrend(f, QString(), reports::kAllCodesTo, false);
        EXPECT_EQ(chart(f), chartA);
        showPage(f, f.KanNsk);
        EXPECT_EQ(rowsOf(f.TNyusyk), ledgerA);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
