// Range exits of the billing window: leaving a from-staff sets the range only when it was
// changed in that visit; a range typed whole and revisited stays as typed.
#include "SeiFrmHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UPageControl.h"

using namespace zev;
using namespace zev::ui::testing;

namespace {

class SeiFrmRangeExitTest : public test::SeiFrmHarness {
protected:
    QString condition(const char *field) { return DatSei->TSSL->FieldByName(QLatin1String(field))->AsString(); }
    void typeAndLeave(ui::TDBEdit *e, const QString &text, QWidget *next)
    {
        e->SetFocus();
        processEvents();
        e->selectAll();
        typeText(e, text);
        next->setFocus();
        processEvents();
    }
};

TEST_F(SeiFrmRangeExitTest, AStaffRangeTypedAndRevisitedStaysAsTyped)
{
    openForm();
    struct Page {
        ui::TTabSheet *page;
        ui::TDBEdit *from, *to;
    } pages[] = {{form->SeiUar, form->DBEdit27, form->DBEdit28}};
    for (const Page &p : pages) {
        form->PageControl1->SetActivePage(p.page);
        typeAndLeave(p.from, QStringLiteral("001"), p.to);
        EXPECT_EQ(condition("JTCF") + u'-' + condition("JTCT"), QStringLiteral("001-001"));
        typeAndLeave(p.to, QStringLiteral("003"), p.from);
        p.to->setFocus(); // the from-staff visited and left unchanged
        processEvents();
        EXPECT_EQ(condition("JTCF") + u'-' + condition("JTCT"), QStringLiteral("001-003"));
        // Emptied in a visit: every member.
        p.from->SetFocus();
        processEvents();
        p.from->selectAll();
        pressKey(p.from, Qt::Key_Backspace);
        p.to->setFocus();
        processEvents();
        EXPECT_EQ(condition("JTCT"), QStringLiteral("ZZZZZ"));
    }
}

} // namespace
