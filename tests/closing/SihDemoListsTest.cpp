// The payment lists of a new demo folder through the payments window with the shipped settings
// and layouts: the year's transfer request, one amount typed up in its grid, and the year's
// payment detail list, each printed over several pages, end with the whole list's total.
#include "SihMenuHarness.h"
#include "ClerkInput.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/UQuery.h"
#include "platform/text/Format.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"
#include "tools/DemoPayments.h"

using namespace zev;
using namespace zev::ui;

namespace {

const QDate kDemoToday(2026, 12, 17);

class SihDemoListsTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        data::DataFolderOptions o;
        o.demo = true;
        o.today = kDemoToday;
        ASSERT_TRUE(data::buildDataFolder(demo.path(), o).demoWritten);
        tools::addDemoPayments(demo.path(), kDemoToday);
        db::TSession::AddAlias(QStringLiteral("ZEV"), demo.path());
        MenFrm->Session1->SetNetFileDir(demo.path());
        data::loadLayoutFolder(demo.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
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

    test::TempFolder demo;
    TodayOverride today{kDemoToday};
};

TEST_F(SihDemoListsTest, TheTransferRequestAndThePaymentListEndWithTheWholeListsTotal)
{
    runFromMenu([&](TSihFrm &s) {
        // The year's transfer request: 107 payments on three pages; one amount on the last page
        // typed 12,345 higher in the grid.
        test::clickTab(s.PageControl1, s.SihIri);
        s.DateTimePicker8->SetQDate(QDate(2026, 1, 1));
        s.DateTimePicker9->SetQDate(QDate(2026, 12, 31));
        s.BitBtn3->Click();
        db::TTable &requests = *s.THurikomi;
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

} // namespace
