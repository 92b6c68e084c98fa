// The payments window on a new demo folder with the shipped settings and layouts: the year's
// transfer request, one amount typed up in its grid, and the year's payment detail list, each
// printed over several pages, end with the whole list's total; the grids of both lists reach
// every row by their scroll bars; the payment list's pickers and print say the period it holds;
// the transfer request's period moves the notice date with it; the slip
// correction button stands only beside the notice page's statement.
#include "SihMenuHarness.h"
#include "ClerkInput.h"

#include "platform/db/UQuery.h"
#include "platform/text/Format.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace zev;
using namespace zev::ui;

namespace {

const QDate kDemoToday(2026, 12, 17);

class SihDemoListsTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        useDemoFolder(demo.path(), kDemoToday);
    }
    // The texts of each page printed from job `from` on.
    std::vector<QStringList> pagesSince(size_t from) const
    {
        std::vector<QStringList> out;
        for (size_t j = from; j < rec->jobs().size(); ++j)
            for (const auto &page : rec->jobs()[j].pages) {
                out.emplace_back();
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        out.back() << m.text.trimmed();
            }
        return out;
    }
    // The text printed after `caption` on a page (its figure), or "" when the page lacks it.
    static QString after(const QStringList &page, const QString &caption)
    {
        const qsizetype at = page.indexOf(caption);
        return at < 0 ? QString() : page.value(at + 1);
    }
    static double column(db::TTable &t, const char *field)
    {
        double sum = 0;
        for (t.First(); !t.Eof(); t.Next())
            sum += t.FieldByName(QString::fromLatin1(field))->AsFloat();
        return sum;
    }
    static QString amount(double v) { return text::Format(QStringLiteral("%.0n"), v); }
    // The year's transfer requests read on their page.
    static db::TTable &readTheYearsRequests(TSihFrm &s)
    {
        test::clickTab(s.PageControl1, s.SihIri);
        s.DateTimePicker8->SetQDate(QDate(2026, 1, 1));
        s.DateTimePicker9->SetQDate(QDate(2026, 12, 31));
        s.BitBtn3->Click();
        return *s.THurikomi;
    }

    test::TempFolder demo;
    TodayOverride today{kDemoToday};
};

TEST_F(SihDemoListsTest, TheTransferRequestAndThePaymentListEndWithTheWholeListsTotal)
{
    runFromMenu([&](TSihFrm &s) {
        // The year's transfer request: 107 payments on three pages; one amount on the last page
        // typed 12,345 higher in the grid.
        db::TTable &requests = readTheYearsRequests(s);
        ASSERT_EQ(requests.RecordCount(), 107);
        requests.First();
        requests.MoveBy(90);
        const double typedUp = requests.FieldByName(QStringLiteral("GNK"))->AsFloat() + 12345;
        TDBGrid *grid = s.DBGrid6;
        grid->SetFocus();
        ui::testing::typeIntoGridCell(*grid, grid->FindColumn(QStringLiteral("GNK"))->Index(),
                                      QString::number(qint64(typedUp)));
        ui::testing::pressKey(s, Qt::Key_Tab);
        ui::testing::processEvents();
        const double requested = column(requests, "GNK");
        EXPECT_DOUBLE_EQ(requested, 68837586);
        EXPECT_EQ(s.EditHex2->Text().trimmed(), amount(requested));
        size_t from = rec->jobs().size();
        acceptPrintDialog();
        s.SpeedButton34->Click();
        std::vector<QStringList> pages = pagesSince(from);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(after(pages[2], QStringLiteral("振込合計")), amount(requested));
        const double fees = column(requests, "FTR"); // none in the demo: no figure
        EXPECT_EQ(after(pages[2], QStringLiteral("手数料合計")), fees == 0 ? QString() : amount(fees));
        for (size_t p = 0; p < 2; ++p)
            EXPECT_FALSE(pages[p].contains(QStringLiteral("振込合計"))) << p + 1;
        EXPECT_FALSE(pages[2].contains(QStringLiteral("28,172,924"))) << "the last page's own sum";

        // Every payment slip in the payment detail list, three pages of them.
        test::clickTab(s.PageControl1, s.SihSic);
        db::TQuery all;
        all.SetDatabaseName(QStringLiteral("ZEV"));
        all.SQL().Add(QStringLiteral("SELECT SUM(NKK) AS S FROM \"q72skndt.DB\""));
        all.Open();
        const double paid = all.FieldByName(QStringLiteral("S"))->AsFloat();
        EXPECT_DOUBLE_EQ(paid, 101271158);
        from = rec->jobs().size();
        acceptPrintDialog();
        s.SpeedButton26->Click();
        pages = pagesSince(from);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(after(pages[2], QStringLiteral("出金合計")), amount(paid));
        EXPECT_FALSE(pages[2].contains(QStringLiteral("33,704,953"))) << "the last page's own sum";
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// The grids of a hundred-odd requests and payments show a vertical scroll bar: a click below
// its handle pages on, and the bar dragged to its end reaches the last row.
TEST_F(SihDemoListsTest, TheTransferRequestAndPaymentListGridsScrollBarsReachEveryRow)
{
    runFromMenu([&](TSihFrm &s) {
        struct Case {
            const char *page;
            TDBGrid *grid;
            std::function<db::TTable &()> fill;
        };
        const Case cases[] = {{"振込依頼票", s.DBGrid6, [&]() -> db::TTable & { return readTheYearsRequests(s); }},
                              {"出金明細", s.DBGrid5, [&]() -> db::TTable & {
                                   test::clickTab(s.PageControl1, s.SihSic);
                                   return *DatSih->TSKN;
                               }}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.page);
            db::TTable &rows = c.fill();
            const int count = rows.RecordCount();
            rows.First();
            TDBGrid *grid = c.grid;
            ui::testing::processEvents();
            ASSERT_LT(grid->VisibleRowCount(), count);
            QScrollBar *bar = nullptr;
            for (QScrollBar *b : grid->findChildren<QScrollBar *>())
                if (b->orientation() == Qt::Vertical && b->isVisible())
                    bar = b;
            ASSERT_NE(bar, nullptr) << "no vertical scroll bar";
            EXPECT_EQ(bar->maximum(), count - 1);
            EXPECT_EQ(bar->value(), 0);
            // Below the handle: a page on.
            const int page = bar->pageStep();
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() * 2));
            ui::testing::processEvents();
            EXPECT_EQ(rows.RecNo(), 1 + page);
            EXPECT_EQ(bar->value(), rows.RecNo() - 1);
            // Its handle dragged to the end.
            QStyleOptionSlider o;
            o.initFrom(bar);
            o.orientation = Qt::Vertical;
            o.minimum = bar->minimum();
            o.maximum = bar->maximum();
            o.sliderPosition = o.sliderValue = bar->value();
            o.singleStep = bar->singleStep();
            o.pageStep = bar->pageStep();
            o.subControls = QStyle::SC_All;
            const QPoint handle =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar).center();
            const QPoint end(handle.x(), bar->height() + 50);
            QTest::mousePress(bar, Qt::LeftButton, {}, handle);
            QMouseEvent move(QEvent::MouseMove, QPointF(end), bar->mapToGlobal(QPointF(end)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
            ui::testing::processEvents();
            EXPECT_EQ(rows.RecNo(), count);
            EXPECT_EQ(bar->value(), count - 1);
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// With no range the payment detail list holds every payment slip: its pickers and its print
// say the period from the first slip's date to the last one's, not the shared period another
// page left behind; with a range they say the range, which the list holds.
TEST_F(SihDemoListsTest, ThePaymentListsPickersAndPrintSayThePeriodTheListHolds)
{
    runFromMenu([&](TSihFrm &s) {
        readTheYearsRequests(s); // leaves the shared period at 01/01 to 12/31
        test::clickTab(s.PageControl1, s.SihSic);
        db::TQuery span;
        span.SetDatabaseName(QStringLiteral("ZEV"));
        span.SQL().Add(QStringLiteral("SELECT MIN(DTE) AS F, MAX(DTE) AS T, COUNT(*) AS N FROM \"q72skndt.DB\""));
        span.Open();
        const QDate first = dateTimeToDate(span.FieldByName(QStringLiteral("F"))->AsDateTime());
        const QDate last = dateTimeToDate(span.FieldByName(QStringLiteral("T"))->AsDateTime());
        ASSERT_EQ(DatSih->TSKN->RecordCount(), span.FieldByName(QStringLiteral("N"))->AsInteger());
        ASSERT_NE(first, QDate(2026, 1, 1));
        const auto printedPeriod = [&] {
            const size_t from = rec->jobs().size();
            acceptPrintDialog();
            s.SpeedButton26->Click();
            const std::vector<QStringList> pages = pagesSince(from);
            EXPECT_FALSE(pages.empty());
            return pages.empty() ? QString() : pages[0].value(1) + pages[0].value(2) + pages[0].value(3);
        };
        const auto shown = [&] { return QStringLiteral("%1～%2").arg(s.DateTimePicker6->AsQDate().toString(QStringLiteral("yyyy/MM/dd")), s.DateTimePicker7->AsQDate().toString(QStringLiteral("yyyy/MM/dd"))); };
        const QString whole = QStringLiteral("%1～%2").arg(first.toString(QStringLiteral("yyyy/MM/dd")), last.toString(QStringLiteral("yyyy/MM/dd")));
        EXPECT_EQ(shown(), whole);
        EXPECT_EQ(printedPeriod(), whole);

        // A range: the list holds December, and so say the pickers and the print.
        s.DateTimePicker6->SetQDate(QDate(2026, 12, 1));
        s.DateTimePicker6->OnExit(s.DateTimePicker6);
        s.DateTimePicker7->SetQDate(QDate(2026, 12, 31));
        s.DateTimePicker7->OnExit(s.DateTimePicker7);
        s.SpeedButton27->Click(); // 範囲設定
        for (DatSih->TSKN->First(); !DatSih->TSKN->Eof(); DatSih->TSKN->Next())
            EXPECT_EQ(dateTimeToDate(DatSih->TSKN->FieldByName(QStringLiteral("DTE"))->AsDateTime()).month(), 12);
        EXPECT_EQ(shown(), QStringLiteral("2026/12/01～2026/12/31"));
        EXPECT_EQ(printedPeriod(), QStringLiteral("2026/12/01～2026/12/31"));

        s.SpeedButton29->Click(); // 範囲解除: every slip again
        EXPECT_EQ(shown(), whole);
        EXPECT_EQ(printedPeriod(), whole);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// The period's end picked on the transfer request page is the notice page's end and notice
// date too, as picking it on the notice page makes it; a look at the page moves neither.
TEST_F(SihDemoListsTest, TheTransferRequestsPeriodMovesTheNoticeDateWithIt)
{
    runFromMenu([&](TSihFrm &s) {
        test::clickTab(s.PageControl1, s.SihSih);
        setConditions({{"SME", 15}, {"SDTF", test::day(2026, 11, 16)}, {"SDTT", test::day(2026, 12, 15)},
                       {"DTE", test::day(2026, 12, 15)}});
        const auto noticeDate = [] { return dateTimeToDate(DatSih->TSHL->FieldByName(QStringLiteral("DTE"))->AsDateTime()); };

        // A look at the page and a picker left as it was: nothing moves.
        test::clickTab(s.PageControl1, s.SihIri);
        s.DateTimePicker9->OnExit(s.DateTimePicker9);
        test::clickTab(s.PageControl1, s.SihSih);
        EXPECT_EQ(noticeDate(), QDate(2026, 12, 15));

        test::clickTab(s.PageControl1, s.SihIri);
        s.DateTimePicker9->SetQDate(QDate(2026, 12, 31));
        s.DateTimePicker9->OnExit(s.DateTimePicker9);
        test::clickTab(s.PageControl1, s.SihSih);
        EXPECT_EQ(s.DateTimePicker3->AsQDate(), QDate(2026, 12, 31));
        EXPECT_EQ(s.DateTimePicker4->AsQDate(), QDate(2026, 12, 31)); // 通知日
        EXPECT_EQ(noticeDate(), QDate(2026, 12, 31));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// "伝票修正" opens the slip of a statement line: it shows with the notice page's statement (the
// ledger view) and only there, back when the page is shown again with its statement.
TEST_F(SihDemoListsTest, TheSlipCorrectionButtonStandsOnlyBesideTheNoticePagesStatement)
{
    runFromMenu([&](TSihFrm &s) {
        test::clickTab(s.PageControl1, s.SihSih);
        s.SpeedButton18->Click(); // 仕入
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}, {"SME", 99}, {"SDTF", test::day(2026, 11, 1)},
                       {"SDTT", test::day(2026, 11, 30)}, {"DTE", test::day(2026, 11, 30)}});
        s.BitBtn1->click();
        ASSERT_EQ(USihFrm::CalcDone, 1);
        s.SpeedButton15->Click(); // 元  帳
        EXPECT_TRUE(s.SpeedButton22->isVisible());
        for (TTabSheet *page : {s.SihSkn, s.SihKkk, s.SihSic, s.SihIri}) {
            test::clickTab(s.PageControl1, page);
            EXPECT_FALSE(s.SpeedButton22->isVisible()) << page->Caption().toStdString();
        }
        test::clickTab(s.PageControl1, s.SihSih);
        EXPECT_TRUE(s.SpeedButton22->isVisible());
        s.SpeedButton12->Click(); // 合計支払
        EXPECT_FALSE(s.SpeedButton22->isVisible());
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
