// The open-item window as a clerk uses it: a range typed and revisited, the customer list after
// a confirm, a money kind the kinds lack, and the page at its designed size.
#include "ReconciliationHarness.h"

#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"

#include <QFile>
#include <QFontMetrics>

using namespace zev;
using namespace zev::test;
using namespace zev::ui::testing;

namespace {

// Drives the window through real focus changes and key input, then checks its table cursors, its
// grids and the stored tables. The helpers are split the same way: two move the focus as a clerk
// would, and three read back the condition record, a grid cell or a listed balance.
class ReconciliationScreenTest : public ReconciliationHarness {
protected:
    QString conditionText(const char *field) { return formA->TSSL->FieldByName(QString::fromLatin1(field))->AsString(); }
    // Selects the old content first so that the typed text replaces it, then moves the focus to
    // `next`, because the edit is taken over on leaving the field. Events are processed after each
    // focus change so that its handlers have run before the caller checks anything.
    void typeAndLeave(ui::TDBEdit *e, const QString &text, QWidget *next)
    {
        e->SetFocus();
        processEvents();
        e->selectAll();
        typeText(e, text);
        next->setFocus();
        processEvents();
    }
    // The same focus path as typeAndLeave without a keystroke, so whatever changes afterwards
    // comes from entering and leaving alone.
    void visitAndLeave(QWidget *e, QWidget *next)
    {
        e->setFocus();
        processEvents();
        next->setFocus();
        processEvents();
    }
    // Finds the column by its field name, so the order of the columns doesn't matter; `row` counts
    // from 0.
    static QString cell(ui::TDBGrid *grid, int row, const QString &field)
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c)->FieldName() == field)
                return grid->model()->index(row, c).data(Qt::DisplayRole).toString();
        // A visible marker rather than an empty string, so a check for an empty cell can't pass
        // because the column is absent.
        return QStringLiteral("<no column %1>").arg(field);
    }
    // Reads the balance from the window's own list, not from the customer table. The bookmark puts
    // the cursor back, so looking at a customer doesn't change which row the window stands on.
    double listedBalance(const char *customer)
    {
        db::TTable *list = formA->TSTK;
        const db::TBookmark row = list->GetBookmark();
        EXPECT_TRUE(list->Locate(QStringLiteral("STCD"), QString::fromLatin1(customer)));
        const double balance = list->FieldByName(QStringLiteral("KSZ"))->AsFloat();
        list->GotoBookmark(row);
        return balance;
    }
};

TEST_F(ReconciliationScreenTest, ARangeTypedAndRevisitedStaysAsTyped)
{
    openA();
    typeAndLeave(formA->DBEdit1, QStringLiteral("A001"), formA->DBEdit3);
    EXPECT_EQ(conditionText("TCDF") + u'-' + conditionText("TCDT"), QStringLiteral("A001-A001"));
    typeAndLeave(formA->DBEdit3, QStringLiteral("E005"), formA->DBEdit10);
    // Revisited and left unchanged: the range stays A001-E005, and so does the load.
    visitAndLeave(formA->DBEdit1, formA->DBEdit3);
    EXPECT_EQ(conditionText("TCDF") + u'-' + conditionText("TCDT"), QStringLiteral("A001-E005"));
    // One line at each end of the range: had the revisit pulled the to-code back to A001, E005
    // would drop out and the count below would be 1.
    addLines({{"A001", 1000, 0, day(2004, 4, 1)}, {"E005", 2000, 0, day(2004, 4, 2)}});
    formA->BNkSkRead();
    EXPECT_EQ(formA->TSTK->RecordCount(), 2);
    // A from-code changed in the visit still narrows the range to it.
    typeAndLeave(formA->DBEdit1, QStringLiteral("B"), formA->DBEdit3);
    // The typed "B" ends up as customer B002, and the earlier to-code E005 gives way to it as
    // well.
    EXPECT_EQ(conditionText("TCDF") + u'-' + conditionText("TCDT"), QStringLiteral("B002-B002"));
}

// Two rounds, one receipt covering everything owed (18000, leaving 0) and one covering part of it
// (12000, leaving 6000). Both run in the same data folder, so each round sets its own balance and
// clears up its lines.
TEST_F(ReconciliationScreenTest, AfterAConfirmTheCustomerListShowsTheNewBalance)
{
    struct Case {
        double received;
        std::initializer_list<double> allocations;
    } cases[] = {{18000, {10000, 5000, 3000}}, {12000, {10000, 2000}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received);
        {
            // The inner scope closes this table before the window opens. The balance of 18000
            // matches the three lines added next: 10000 + 5000 + 3000.
            auto customers = openTable(QStringLiteral("q71tokdt.DB"));
            ASSERT_TRUE(customers->Locate(QStringLiteral("TCD"), QStringLiteral("A001")));
            customers->Edit();
            customers->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(18000);
            customers->Post();
        }
        addLines({{"A001", 10000, 0, day(2004, 4, 1)}, {"A001", 5000, 0, day(2004, 4, 10)},
                  {"A001", 3000, 0, day(2004, 4, 20)}});
        openA();
        load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
        EXPECT_EQ(listedBalance("A001"), 18000);
        receiptAmount(*formA, c.received);
        formA->ComboBox1->SetText(QStringLiteral("1:現金"));
        receiptDate(*formA, day(2004, 5, 20));
        // The allocations add up to the receipt: in the second round 10000 settles the first line
        // and 2000 goes to the second, leaving 3000 there and 3000 on the third.
        allocate(*formA, c.allocations);
        formA->SpeedButton4->Click();
        // Oracle: what the lines owe less what was received.
        const double owed = 10000 + 5000 + 3000 - c.received;
        EXPECT_EQ(listedBalance("A001"), owed);
        // Opened afresh to read the stored record, so the list and the customer table are each
        // held against the same expected figure.
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        customers->Locate(QStringLiteral("TCD"), QStringLiteral("A001"));
        EXPECT_EQ(customers->FieldByName(QStringLiteral("KSZ"))->AsFloat(), owed);
        customers.reset();
        // After a cancel the list shows what the customer record holds again.
        formA->SpeedButton5->Click();
        auto restored = openTable(QStringLiteral("q71tokdt.DB"));
        restored->Locate(QStringLiteral("TCD"), QStringLiteral("A001"));
        EXPECT_EQ(listedBalance("A001"), restored->FieldByName(QStringLiteral("KSZ"))->AsFloat());
        restored.reset();
        // The window goes before its tables are emptied. Lines left behind would be added to the
        // next round's three and upset its balance.
        formA.reset();
        auto lines = openTable(QStringLiteral("q72udmdt.DB"));
        // Each Delete shortens the table by one record, so the loop ends once none is left.
        while (!lines->IsEmpty())
            lines->Delete();
        auto headers = openTable(QStringLiteral("q72udhdt.DB"));
        while (!headers->IsEmpty())
            headers->Delete();
    }
}

TEST_F(ReconciliationScreenTest, AMoneyKindCodeTheKindsLackIsRefused)
{
    addLines({{"A001", 10000, 0, day(2004, 4, 1)}});
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 10000);
    // The text has the code before the colon, and the message checked below quotes just that part,
    // 77.
    formA->ComboBox1->SetText(QStringLiteral("77:謎"));
    allocate(*formA, {10000});
    formA->SpeedButton4->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("金種ｺｰﾄﾞ '77' が、ありません！"));
    // A refusal must write nothing: no receipt record exists, and the line still shows 10000 open
    // and 0 received.
    EXPECT_TRUE(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO")).isEmpty());
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID ZDK NKG")), QStringList{"1/10000/0"});
    EXPECT_TRUE(formA->SpeedButton5->Down());
    // The kind chosen from the list is taken.
    formA->ComboBox1->SetText(QStringLiteral("1:現金"));
    // Only the money kind has changed since the refusal. The confirm succeeds without entering the
    // amount or the allocation again, so the refusal has to leave both in place.
    formA->SpeedButton4->Click();
    EXPECT_EQ(tableRows(QStringLiteral("q72nkndt.DB"), QStringLiteral("NNO GNK")), QStringList{"1/10000"});
}

TEST_F(ReconciliationScreenTest, AtTheDesignedSizeEveryAmountShowsWholeAndAnEmptyDateEmpty)
{
    QFile shipped(QStringLiteral(ZEV_DATA_DIR "/SeiFrm2.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray settings = shipped.readAll();
    // "Custom" 1 without a size keeps the designed size.
    settings.replace("Custom=0", "Custom=1").replace("Width=800\r\n", "").replace("Height=600\r\n", "");
    // Written before openA so that the window finds these settings when it opens; the size check
    // below confirms the result.
    programFolder.write(QStringLiteral("SeiFrm2.ini"), settings);
    {
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        ASSERT_TRUE(customers->Locate(QStringLiteral("TCD"), QStringLiteral("A001")));
        customers->Edit();
        // Nine digits make a wide balance, and the figure is the sum of the two lines added below:
        // 98765432 + 24691357 = 123456789.
        customers->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(123456789);
        customers->Post();
    }
    addLines({{"A001", 98765432, 0, day(2004, 4, 1)}, {"A001", 24691357, 1234567, day(2004, 4, 2)}});
    openA();
    EXPECT_EQ(formA->size(), QSize(800, 600));
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 100000000);
    // 98765432 + 1234568 uses up the receipt of 100000000 exactly, which puts long figures in the
    // allocation cells too.
    allocate(*formA, {98765432, 1234568});
    processEvents();
    for (ui::TDBGrid *grid : {formA->DBGrid1, formA->DBGrid2}) {
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const QString field = grid->Column(c)->FieldName();
            // Only amount columns are measured; other columns may cut their text short without
            // failing the test.
            if (!QStringList{"KIN", "NKG", "ZDK", "NKK", "SZK", "KSZ"}.contains(field))
                continue;
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QString text = grid->model()->index(row, c).data(Qt::DisplayRole).toString();
                // Measures the text as displayed, in the grid's own font, and asks for 6 pixels
                // beyond it, so a figure that only just fits also fails.
                EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 6, grid->columnWidth(c))
                    << field.toStdString() << " " << text.toStdString();
            }
        }
    }
    EXPECT_EQ(cell(formA->DBGrid1, 1, QStringLiteral("NDT")), QString());
}

} // namespace
