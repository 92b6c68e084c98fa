// The lists as a user runs them: a lookup, the load, the detail view and its footer, the jump
// to the slip behind a line, and the prints on the recording printer.
#include "KanFrmHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "reports/ListTable.h"
#include "slips/UInpFrm.h"

namespace zev::test {
namespace {

class ReportListsScenario : public KanFrmHarness {
protected:
    // The printed texts of every job, page by page.
    QString printed() const
    {
        QString out;
        for (const printer::RecordedJob &j : rec->jobs()) {
            out += QStringLiteral("== ") + j.title + QLatin1Char('\n');
            for (const auto &page : j.pages) {
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        out += m.text + QLatin1Char('\n');
                out += QStringLiteral("--\n");
            }
        }
        return out;
    }
};

TEST_F(ReportListsScenario, SalesListLookupLoadDetailFooterAndCorrection)
{
    for (const char *ordersTab : {"1", "0"}) {
        setting("Q7InpFrm.ini", QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("受注ﾍﾟｰｼﾞ"), QString::fromLatin1(ordersTab));
        runKanFrm([&](TKanFrm &f) {
            ASSERT_EQ(f.PageControl1->ActivePage(), f.KanUri);
            conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", 0}, {"SRT", 0}, {"DSA", 1},
                        {"DGA", 1}, {"JTCF", QString()}, {"JTCT", QStringLiteral("ﾝ")}, {"TCDF", QStringLiteral("C001")}});
            // A lookup from the start edit fills both ends; Escape chooses.
            ui.onModal(QStringLiteral("SelKan"), [](ui::TForm &picker) { ui::testing::pressKey(picker, Qt::Key_Escape); });
            f.SpeedButton12->Click();
            EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("TCDT"))->AsString(), QStringLiteral("C001"));

            f.BitBtn5Click();
            EXPECT_EQ(UKanFrm::DataLoaded, 1);
            f.SpeedButton17Click(); // 明  細
            EXPECT_EQ(UKanFrm::MeisaiMode, 1);
            // The footer's amount: the customer's lines and tax rows (slips 1 and 6).
            EXPECT_DOUBLE_EQ(DatKan->TFOT->FieldByName(QStringLiteral("GF2"))->AsFloat(), 600 + 400 + 100 + 100 + 10);

            // A header row opens nothing.
            f.TUIchiran->First();
            f.SpeedButton56Click();
            EXPECT_EQ(ui.modalRuns().count(QStringLiteral("InpFrm")), 0);
            // A line opens the sales tab at its slip.
            ASSERT_TRUE(f.TUIchiran->Locate(QStringLiteral("HCD"), QStringLiteral("A'1")));
            bool opened = false;
            ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &form) {
                auto &inp = dynamic_cast<TInpFrm &>(form);
                opened = true;
                EXPECT_EQ(inp.PageControl1->ActivePage(), inp.InpUri);
                EXPECT_EQ(UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), 1);
                inp.SpeedButton13Click(&inp);
            });
            f.SpeedButton56Click();
            EXPECT_TRUE(opened);
            EXPECT_EQ(MenFrm->StartPageNo, QString::fromLatin1(ordersTab) == QLatin1String("1") ? 2 : 1);
        });
        ui.clear();
    }
}

TEST_F(ReportListsScenario, Prints)
{
    // The order list prints the period its pickers show: the folder's today.
    TodayOverride today(QDate(2026, 12, 14));
    runKanFrm([&](TKanFrm &f) {
        // The sales summary by customer and product.
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", 3}, {"SRT", 0},
                    {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}, {"HCDF", QString()}, {"HCDT", QStringLiteral("ﾝ")}});
        f.BitBtn5Click();
        acceptPrintDialog();
        f.SpeedButton18Click();
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("TITLE"))->AsString(), QStringLiteral("【得意先－商品別  売上集計】"));

        // The outsourcing detail by outsourcer.
        f.PageControl1->SetActivePage(f.KanSir);
        f.PageControl1Change();
        f.SpeedButton29Click();
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"SRT", 0}, {"DSA", 1}, {"DGA", 1},
                    {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}});
        f.BitBtn6Click();
        f.SpeedButton25Click();
        acceptPrintDialog();
        f.SpeedButton27Click();

        // The order lines customer by customer: the dialog once, then silently; the run
        // ends at a cancelled document.
        f.PageControl1->SetActivePage(f.KanJty);
        f.PageControl1Change();
        conditions({{"TCDS", 1}, {"TCDF", QStringLiteral("C001")}, {"TCDT", QStringLiteral("C003")}, {"MRA", 1}, {"JDP", 0},
                    {"GCDS", 0}, {"HCDS", 0}, {"DTES", 0}, {"JNDS", 0}, {"KNDS", 0}, {"JNOS", 0}, {"SMES", 0}});
        f.BitBtn4Click();
        f.SpeedButton9Click();
        acceptPrintDialog();
        f.SpeedButton11Click();
        EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 3);
        const QString allPrinted = printed();

        // A document cancelled at the second customer ends the run there.
        const size_t jobs = rec->jobs().size();
        f.TJGoukei->AfterScroll = [](db::TDataSet *d) {
            if (d->RecNo() == 2)
                TPrtDlg::SetPrintAbort(true);
        };
        acceptPrintDialog();
        f.SpeedButton11Click();
        f.TJGoukei->AfterScroll = {};
        TPrtDlg::SetPrintAbort(false);
        EXPECT_EQ(rec->jobs().size(), jobs + 1);
        EXPECT_EQ(UKanFrm::PrintCount, 2);
        expectGolden(QStringLiteral("printed"), allPrinted);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
