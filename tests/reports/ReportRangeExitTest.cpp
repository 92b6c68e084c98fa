// Range exits of the management window: leaving a from-code carries it into the to-code only
// when it was changed in that visit, so a range typed whole and revisited stays as typed.
#include "KanFrmHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/testing/KeyInput.h"
#include "support/Waiting.h"

#include <QTest>

namespace zev::test {
namespace {

// Drives six from/to code pairs on two report pages with real typing and focus moves, then reads
// the result from the condition table that the edits write to. Each pair goes through two visits
// to its from-code: one that types a value and one that changes nothing.
class ReportRangeExit : public KanFrmHarness {};

TEST_F(ReportRangeExit, ARangeTypedAndRevisitedStaysAsTyped)
{
    runKanFrm([&](TKanFrm &f) {
        // Focus changes reach the edits only while their window is active, and the exits under
        // test depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, zev::test::kWorkDeadlineMs) || f.isActiveWindow()) << "the window never became active";
        struct Range {
            int page, kind;
            ui::TDBEdit *from, *to;
            const char *fromField, *toField;
            const char *low, *high;
        };
        // Pages 2 and 3 share the same fields, so a later row must replace what an earlier one
        // left: HCDT goes from Z99 back to A01.
        const Range ranges[] = {
            {2, 3, f.DBEdit7, f.DBEdit8, "TCDF", "TCDT", "C001", "C009"},
            {2, 3, f.DBEdit9, f.DBEdit10, "HCDF", "HCDT", "A01", "Z99"},
            {2, 0, f.DBEdit11, f.DBEdit12, "JTCF", "JTCT", "01", "09"},
            {3, 3, f.DBEdit16, f.DBEdit17, "TCDF", "TCDT", "S001", "S009"},
            {3, 3, f.DBEdit18, f.DBEdit19, "HCDF", "HCDT", "A01", "Z99"},
            {3, 2, f.DBEdit20, f.DBEdit21, "JTCF", "JTCT", "01", "09"},
        };
        const auto field = [](const char *name) {
            return UKanFrm::HTable->FieldByName(QString::fromLatin1(name))->AsString();
        };
        // Selecting all makes the typed text replace the old code instead of adding to it.
        const auto typeAndLeave = [&](ui::TDBEdit *e, const QString &text, QWidget *next) {
            e->SetFocus();
            e->selectAll();
            ui::testing::typeText(e, text);
            next->setFocus();
            ui::testing::processEvents();
        };
        for (const Range &r : ranges) {
            SCOPED_TRACE(r.fromField);
            f.PageControl1->SetActivePage(f.PageSheets[size_t(r.page)]);
            f.PageControl1Change();
            conditions({{"JDP", r.kind}});
            f.DispH();
            typeAndLeave(r.from, QString::fromLatin1(r.low), r.to);
            EXPECT_EQ(field(r.toField), QString::fromLatin1(r.low));
            // Leaving towards the from-code already begins its second visit.
            typeAndLeave(r.to, QString::fromLatin1(r.high), r.from);
            r.to->setFocus(); // the from-code visited and left unchanged
            ui::testing::processEvents();
            // A carry on the unchanged exit would give C001-C001 here instead of C001-C009.
            EXPECT_EQ(field(r.fromField) + u'-' + field(r.toField),
                      QString::fromLatin1(r.low) + u'-' + QString::fromLatin1(r.high));
        }
    });
}

} // namespace
} // namespace zev::test
