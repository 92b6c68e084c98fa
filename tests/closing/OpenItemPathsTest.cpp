// The open items by every path a clerk takes: an allocation typed into the grid and left by
// any key, click, page or button, after a refused confirm or another message box; a cancel
// after a reload, and the lines a cancel gives back. The screen shows what is stored after
// every confirm and cancel, and nothing stored is what the allocation's checks refuse.
#include "ClerkInput.h"
#include "ReconciliationHarness.h"

#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::test;
using namespace zev::ui::testing;

namespace {

const QString kShownAndStored = QStringLiteral("MID ZDK NKG ZNK NDT KNC KSN");

class OpenItemPathsTest : public ReconciliationHarness {
protected:
    // Open balances 10,000, 5,000 and 3,000 in slip-date order.
    void SetUp() override
    {
        ReconciliationHarness::SetUp();
        addLines({{"A001", 10000, 0, day(2004, 4, 1)}, {"A001", 5000, 0, day(2004, 4, 10)},
                  {"A001", 3000, 0, day(2004, 4, 20)}});
    }
    // A receipt of 12,000 for A001 on a window opened afresh.
    void receiptOf12000()
    {
        formA.reset();
        openA();
        load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
        receiptAmount(*formA, 12000);
        formA->ComboBox1->SetText(QStringLiteral("1:現金"));
        receiptDate(*formA, day(2004, 5, 20));
        ui.clear();
    }
    // An allocation typed into the grid's allocation cell of the first line, left open.
    void typeAllocation(const QString &amount)
    {
        ui::TDBGrid *grid = formA->DBGrid1;
        focusIn(*formA, grid);
        formA->TNkSk->First();
        typeIntoGridCell(*grid, grid->FindColumn(QStringLiteral("NKK"))->Index(), amount, false);
    }
    QStringList shownLines() { return rows(*formA->TNkSk, kShownAndStored); }
    QStringList storedLines() { return tableRows(QStringLiteral("q72udmdt.DB"), kShownAndStored); }
    // Every allocation of the shown customer within its open balance, and the receipt not yet
    // allocated what the receipt less the allocations leaves ("" when so).
    QString unallocatedAsShown()
    {
        double allocated = 0;
        QStringList out;
        db::TTable *t = formA->TNkSk;
        for (t->First(); !t->Eof(); t->Next()) {
            const double nkk = t->FieldByName(QStringLiteral("NKK"))->AsFloat();
            const double open = t->FieldByName(QStringLiteral("ZDK"))->AsFloat();
            if (open > 0 && nkk > open)
                out << QStringLiteral("line %1 allocates %2 of %3").arg(t->FieldByName(QStringLiteral("MID"))->AsString()).arg(nkk).arg(open);
            allocated += nkk;
        }
        if (conditionValue(*formA, "NKZ") != conditionValue(*formA, "NKG") - allocated)
            out << QStringLiteral("入金残 %1 of %2 less %3").arg(conditionValue(*formA, "NKZ")).arg(conditionValue(*formA, "NKG")).arg(allocated);
        return out.join(u'|');
    }
    // Every stored line allocated beyond what it owed, or paid with a money kind nobody has.
    QStringList refusedStored()
    {
        QStringList out;
        for (const QString &line : tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK KNC")))
            if (line.section(u'/', 1, 1).toDouble() < 0)
                out << line;
        for (const QString &receipt : tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO KCG NKK")))
            if (receipt.section(u'/', 1, 1) != QLatin1String("1") && !receipt.section(u'/', 1, 1).isEmpty())
                out << receipt;
        return out;
    }
};

// Leaving the grid after typing an allocation, by any way, clamps it to the line's open
// balance and shows the receipt left to allocate; after a refused confirm or another message
// box alike. No way stores an allocation beyond what a line owes.
TEST_F(OpenItemPathsTest, EveryWayOutOfAnAllocationClampsItAndShowsWhatIsLeft)
{
    using Way = std::function<void()>;
    const struct {
        const char *name;
        Way leave;
    } ways[] = {
        {"Tab out of the grid", [this] { pressKey(*formA, Qt::Key_Tab); }},
        {"Shift+Tab out of the grid", [this] { pressKey(*formA, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"Enter", [this] { pressKey(*formA, Qt::Key_Return); }},
        {"a click on the receipt amount", [this] { click(formA->DBEdit10); }},
        {"a tab change", [this] { clickTab(formA->PageControl1, formA->Sei2Saik); }},
        {"Esc", [this] { pressKey(*formA, Qt::Key_Escape); }},
        {"入金確定", [this] { click(formA->SpeedButton4); }},
        {"終了", [this] { click(formA->SpeedButton1); }},
    };
    const struct {
        const char *name;
        Way happen;
    } befores[] = {
        {"after a refused confirm", [this] { click(formA->SpeedButton4); }},
        {"after a money kind refused", [this] {
             formA->ComboBox1->SetText(QStringLiteral("77:振込"));
             allocate(*formA, {10000, 2000});
             click(formA->SpeedButton4);
             allocate(*formA, {0, 0});
             formA->ComboBox1->SetText(QStringLiteral("1:現金"));
         }},
    };
    for (const auto &b : befores) {
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(b.name) + ", " + w.name);
            receiptOf12000();
            b.happen();
            ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
            ASSERT_TRUE(refusedStored().isEmpty());
            typeAllocation(QStringLiteral("12000"));
            w.leave();
            processEvents();
            if (formA->isVisible() && formA->PageControl1->ActivePage() == formA->Sei2NkSk) {
                EXPECT_EQ(unallocatedAsShown(), QString());
                EXPECT_EQ(formA->DBEdit11->Text().remove(u',').toDouble(), conditionValue(*formA, "NKZ"));
            }
            EXPECT_EQ(refusedStored(), QStringList());
        }
    }
}

// After a confirm and after its cancel the lines show what is stored: the cancel gives the
// lines their balances back and no receipt date or money kind of the receipts it deleted.
// After a reload there is no confirm to cancel: a cancel changes nothing stored or shown.
TEST_F(OpenItemPathsTest, TheLinesShowWhatIsStoredAfterEveryConfirmAndCancel)
{
    receiptOf12000();
    allocate(*formA, {10000, 2000});
    click(formA->SpeedButton4);
    ASSERT_EQ(storedLines().value(0), QStringLiteral("1/0/10000/10000/2004/05/20/1/現金"));
    EXPECT_EQ(shownLines(), storedLines());
    click(formA->SpeedButton5);
    EXPECT_EQ(storedLines(), (QStringList{"1/10000/0/0///", "2/5000/0/0///", "3/3000/0////"}));
    EXPECT_EQ(shownLines(), storedLines());
    EXPECT_EQ(conditionValue(*formA, "NKG"), 12000);
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 0);

    // Confirmed again, then read again: the cancel has nothing of this load to undo.
    click(formA->SpeedButton4);
    const QStringList confirmed = storedLines();
    const double balance = storedBalance(QStringLiteral("A001"));
    formA->BNkSkRead();
    ASSERT_EQ(conditionValue(*formA, "NKG"), 0);
    click(formA->SpeedButton5);
    EXPECT_EQ(storedLines(), confirmed);
    EXPECT_EQ(storedBalance(QStringLiteral("A001")), balance);
    EXPECT_EQ(conditionValue(*formA, "NKG"), 0);
    EXPECT_EQ(conditionValue(*formA, "NKZ"), 0);
    EXPECT_EQ(formA->DBEdit11->Text().remove(u',').toDouble(), 0);
    EXPECT_EQ(shownLines(), confirmed);
}

} // namespace
