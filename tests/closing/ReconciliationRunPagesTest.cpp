// The reconciliation window's invoice run: every customer's invoice prints under its own code
// and name with its own open lines, as the window shows them when the customer is chosen.
#include "ReconciliationHarness.h"

#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::test;

namespace {

class ReconciliationRunPagesTest : public ReconciliationHarness {
protected:
    void SetUp() override
    {
        ReconciliationHarness::SetUp();
        prints = std::make_unique<RecordedPrints>(dataFolder.path());
        // A001 has 5 lines, B002 1, C003 3: each line is named by its id, kept per customer.
        const std::pair<const char *, int> customers[] = {{"A001", 5}, {"B002", 1}, {"C003", 3}};
        int dayOfApril = 0;
        for (const auto &[code, count] : customers)
            for (int i = 0; i < count; ++i) {
                addLines({{code, 1000.0 + 100 * lastId, 0, day(2004, 4, ++dayOfApril)}});
                lineNames[QString::fromLatin1(code)] << QStringLiteral("品%1").arg(lastId);
            }
        // `rows` lines a page headed by the customer's code (the list's row) and name (the lookup
        // following the lines).
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        RecordedPrints::setCompanyLayout(*company, "Yobi17FN", 905);
        LayoutBuilder b(905);
        b.set("LTB", "SeiFrm2.TNkSk").set("GYO", 2);
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "STCD"}, {"TBL", "SeiFrm2.TSTK"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm2.TTOKL"}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm2.TNkSk"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    void TearDown() override
    {
        prints.reset();
        ReconciliationHarness::TearDown();
    }
    // Each customer's lines as the window shows them on a click on its row, cut into pages.
    QStringList shownPages(TSeiFrm2 &f, int perPage)
    {
        QStringList pages;
        for (f.TSTK->First(); !f.TSTK->Eof(); f.TSTK->Next()) {
            const QString code = f.TSTK->FieldByName(QStringLiteral("STCD"))->AsString();
            f.DBGrid2CellClick();
            const QStringList lines = rows(*f.TNkSk, QStringLiteral("NAM"));
            EXPECT_EQ(lines, lineNames.value(code)) << code.toStdString();
            for (int i = 0; i < lines.size(); i += perPage)
                pages << (QStringList{code, QStringLiteral("得意先") + code} + lines.mid(i, perPage)).join(u',');
            f.TSTK->Locate(QStringLiteral("STCD"), code);
        }
        return pages;
    }

    std::unique_ptr<RecordedPrints> prints;
    QMap<QString, QStringList> lineNames;
    TodayOverride today{QDate(2004, 5, 31)};
};

TEST_F(ReconciliationRunPagesTest, AnInvoiceRunPrintsEveryCustomerWithItsOwnLines)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("C003"));
    formA->TSTK->First();
    formA->DBGrid2CellClick();
    ASSERT_TRUE(formA->CheckBox1->Checked());
    prints->answerOk(ui);
    formA->SpeedButton6->Click();
    const QStringList printed = prints->pageTexts();
    EXPECT_EQ(printed, shownPages(*formA, 2));
    EXPECT_EQ(printed.size(), 3 + 1 + 2);
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace
