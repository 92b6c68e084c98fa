// The payment detail list "出金明細" (range, payee kind, stored kind, orders, total) and the
// transfer requests "振込依頼票" (rows of this workstation, request date, fees, area, edits,
// orders) of the payments window.
#include "PaymentsFixture.h"

#include "core/data/WorkTables.h"
#include "platform/db/USession.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "support/TableDump.h"

#include <QApplication>
#include <QTest>
#include <functional>

using namespace zev;
using namespace zev::ui;

namespace {

// Writes payment slips straight into the table file, opens the payments window over them and
// checks which rows, totals and stored values come out. A test adds its slips first, calls open(),
// lets showList() fill in codes and dates, and then presses the button that applies them;
// readRequests() does both steps for the transfer requests. The window and the helpers work on the
// same files, so a check can compare what a grid shows with what is stored. SihTransferTest builds
// on this fixture with one fixed set of slips, chosen so that each of them tells a different rule
// apart.
class SihListsTest : public test::PaymentsFixture {
protected:
    // A payment slip: number, payee, day (2024), payee kind (null: not stored), cash amount,
    // fee and area.
    void slip(int nno, const QString &code, const QDate &d, const QVariant &kind, double cash, const QVariant &fee = {},
              const QString &area = {})
    {
        // Not kept open: the list's sort needs the file to itself.
        auto paymentSlips = openTable(QStringLiteral("q72skndt.DB"));
        // The whole amount is entered as cash, so GNK and the slip total NKK are equal and TNK is
        // 0. A null kind, fee or area is passed on as it is, which lets a test start from a field
        // that was never stored.
        append(*paymentSlips, {"NNO", nno, "STCD", code, "SNA", QStringLiteral("支払先") + code, "DTE",
                               dateToDateTime(d), "DP3", kind, "GNK", cash, "KCG", "1", "TNK", 0, "NKK", cash, "FTR",
                               fee, "CBC", area, "BA1", QStringLiteral("見本銀行"), "BST", QStringLiteral("本店"), "BYS", 0,
                               "BKZ", QStringLiteral("1234567")});
    }
    // The slip numbers a table shows, in its order; the cursor goes back to the slip it was on.
    static QList<int> numbers(db::TTable &t)
    {
        // Taken before the loop, which leaves the cursor at the end of the table. The way back is
        // by slip number, so the numbers within a test must be unique.
        const int was = t.FieldByName(QStringLiteral("NNO"))->AsInteger();
        QList<int> out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(QStringLiteral("NNO"))->AsInteger();
        t.Locate(QStringLiteral("NNO"), was);
        return out;
    }
    // Only fills in the conditions; the caller still has to press the button that applies them.
    // The codes go through the condition record, the dates straight into the pickers without
    // running their handlers.
    void showList(TTabSheet *page, const QString &from, const QString &to, const QDate &first, const QDate &last)
    {
        // Comes before the dates are set, because showing a page can fill its pickers from the
        // stored period and would overwrite them.
        showPage(page);
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName(QStringLiteral("TCDF"))->SetAsString(from);
        c.FieldByName(QStringLiteral("TCDT"))->SetAsString(to);
        c.Post();
        // Each page has its own pair of pickers: 6 and 7 on the detail list, 8 and 9 for the other
        // page, the transfer requests.
        const bool detail = page == form->SihSic;
        (detail ? form->DateTimePicker6 : form->DateTimePicker8)->SetQDate(first);
        (detail ? form->DateTimePicker7 : form->DateTimePicker9)->SetQDate(last);
    }
    // Reads the transfer requests of May 2024 requested on 21 May 2003.
    void readRequests(const QString &from = QStringLiteral("00000"), const QString &to = QStringLiteral("ZZZZZ"))
    {
        showList(form->SihIri, from, to, QDate(2024, 5, 1), QDate(2024, 5, 31));
        // A date far from the slips' own year, so a request row carrying it can only have got it
        // from this picker.
        form->DateTimePicker10->SetQDate(QDate(2003, 5, 21));
        form->BitBtn3->Click();
    }
    // Reads the kinds through a table of its own, in that table's order and without slip numbers,
    // so it shows the file and not the filtered list of the window.
    QList<QVariant> storedKinds()
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        QList<QVariant> out;
        for (t->First(); !t->Eof(); t->Next()) {
            // Null has to stay distinct from 0, since 0 is exactly the kind that an unstored one
            // is expected to turn into.
            const db::TField *f = t->FieldByName(QStringLiteral("DP3"));
            out << (f->IsNull() ? QVariant() : QVariant(f->AsInteger()));
        }
        return out;
    }
    static QString total(TEdit *e) { return e->Text().trimmed(); }
};

TEST_F(SihListsTest, PayeeKindsNarrowTheListAndAnUnstoredKindBecomesSuppliers)
{
    slip(1, QStringLiteral("G01"), QDate(2024, 5, 10), 2, 1000);
    slip(2, QStringLiteral("S01"), QDate(2024, 5, 11), 0, 200);
    slip(3, QStringLiteral("S02"), QDate(2024, 5, 12), 1, 300);
    // Slips 4 and 5 both lack a kind, one inside May and one outside, to show that the conversion
    // does not depend on the period.
    slip(4, QStringLiteral("S03"), QDate(2024, 5, 13), QVariant(), 400);
    slip(5, QStringLiteral("S04"), QDate(2024, 6, 20), QVariant(), 500); // outside the period
    open();
    showList(form->SihSic, QStringLiteral("00000"), QStringLiteral("ZZZZZ"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    // 1,000 + 200 + 300 + 400 + 500: the June slip and the slips without a kind count as well.
    EXPECT_EQ(total(form->EditHex1), QStringLiteral("2,400")); // every slip before a range is set

    // The outsourcing button is already down when the window opens. The first listing relies on
    // that, so the test stops here if it is not.
    ASSERT_TRUE(form->SpeedButton32->Down()); // 外注
    form->SpeedButton27->Click();
    EXPECT_EQ(numbers(slips()), (QList<int>{1}));
    EXPECT_EQ(total(form->EditHex1), QStringLiteral("1,000"));
    // The blue caption marks which of the two buttons is in effect, the range (27) or the whole
    // list (29).
    EXPECT_EQ(form->SpeedButton27->FontColor(), clBlue);
    EXPECT_EQ(form->SpeedButton29->FontColor(), clBlack);
    // Every slip without a kind is stored as a supplier payment, in the range or not.
    EXPECT_EQ(storedKinds(), (QList<QVariant>{2, 0, 1, 0, 0}));

    form->SpeedButton33->Click(); // 仕入
    form->SpeedButton27->Click();
    // Suppliers cover the kinds 0 and 1. Slip 4 belongs here only because its missing kind has
    // been stored as 0; the amounts are 200 + 300 + 400.
    EXPECT_EQ(numbers(slips()), (QList<int>{2, 3, 4}));
    EXPECT_EQ(total(form->EditHex1), QStringLiteral("900"));

    // Lifts the payee kind along with the range: slip 1 of the outsourcers and slip 5 of June are
    // both back.
    form->SpeedButton29->Click();
    EXPECT_EQ(numbers(slips()).size(), 5);
    EXPECT_EQ(total(form->EditHex1), QStringLiteral("2,400"));
    EXPECT_EQ(form->SpeedButton29->FontColor(), clBlue);
}

TEST_F(SihListsTest, TheRangeTakesEveryCodeBeginningWithTheToCodeAndBothEndDays)
{
    slip(1, QStringLiteral("00099"), QDate(2024, 5, 10), 0, 1);
    slip(2, QStringLiteral("00100"), QDate(2024, 5, 1), 0, 2);
    // "001009" sorts after "00100" but begins with it, so a plain comparison with the to-code
    // would lose this slip. It also lies on the last day of the period.
    slip(3, QStringLiteral("001009"), QDate(2024, 5, 31), 0, 3);
    slip(4, QStringLiteral("00101"), QDate(2024, 5, 10), 0, 4);
    // Slips 5 and 6 have a matching code but fall one day before and one day after the period.
    slip(5, QStringLiteral("00100"), QDate(2024, 4, 30), 0, 5);
    slip(6, QStringLiteral("00100"), QDate(2024, 6, 1), 0, 6);
    // The quote in the code must not break the condition built from it, and "O'C" must stay out
    // when "O'B" is asked for.
    slip(7, QStringLiteral("O'B"), QDate(2024, 5, 10), 0, 7);
    slip(8, QStringLiteral("O'C"), QDate(2024, 5, 10), 0, 8);
    open();
    struct Case {
        const char *from, *to;
        QList<int> shown;
    };
    // An empty from-code sets no lower limit. The last case lists by date, then payee: slip 2 on 1
    // May, slips 1, 4, 7 and 8 on the 10th in code order, slip 3 on the 31st.
    const Case cases[] = {
        {"00100", "00100", {2, 3}},
        {"", "00099", {1}},
        {"O'B", "O'B", {7}},
        {"00000", "ZZZZZ", {2, 1, 4, 7, 8, 3}},
    };
    // Pressed once for all cases: the slips are of kind 0, and the choice has to survive showing
    // the page again.
    form->SpeedButton33->Click();
    for (const Case &c : cases) {
        showList(form->SihSic, QString::fromLatin1(c.from), QString::fromLatin1(c.to), QDate(2024, 5, 1),
                 QDate(2024, 5, 31));
        form->SpeedButton27->Click();
        EXPECT_EQ(numbers(slips()), c.shown) << c.from << "-" << c.to;
    }
}

TEST_F(SihListsTest, EachOrderKeepsTheCurrentSlip)
{
    slip(1, QStringLiteral("S02"), QDate(2024, 5, 12), 0, 1);
    slip(2, QStringLiteral("S01"), QDate(2024, 5, 12), 0, 2);
    slip(3, QStringLiteral("S03"), QDate(2024, 5, 3), 0, 3);
    slip(4, QStringLiteral("S01"), QDate(2024, 5, 20), 0, 4);
    open();
    form->SpeedButton33->Click();
    showList(form->SihSic, QStringLiteral("00000"), QStringLiteral("ZZZZZ"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    form->SpeedButton27->Click();
    EXPECT_EQ(numbers(slips()), (QList<int>{3, 2, 1, 4})); // the date, then the payee
    // Item 0 sorts by number, 2 by payee and then date, 1 by date and then payee. Each entry
    // differs from the order before it, starting with the 3, 2, 1, 4 just checked, so a switch
    // without effect would be noticed.
    const struct {
        int item;
        QList<int> order;
    } orders[] = {{0, {1, 2, 3, 4}}, {2, {2, 4, 1, 3}}, {1, {3, 2, 1, 4}}};
    for (const auto &o : orders) {
        ASSERT_TRUE(slips().Locate(QStringLiteral("NNO"), 2));
        form->RadioGroup1->SetItemIndex(o.item);
        // Checked before numbers() runs, because that helper moves the cursor itself.
        EXPECT_EQ(slips().FieldByName(QStringLiteral("NNO"))->AsInteger(), 2) << o.item;
        EXPECT_EQ(numbers(slips()), o.order) << o.item;
    }
}

TEST_F(SihListsTest, ThePickersStoreThePeriodAndShowItsMonth)
{
    open();
    showPage(form->SihSic);
    form->DateTimePicker6->SetQDate(QDate(2024, 3, 14));
    // Setting a date from code is followed by the handler a user would trigger. One picker goes
    // through closing its calendar and the other through losing focus; both ways must store the
    // date.
    form->DateTimePicker6->OnCloseUp(form->DateTimePicker6);
    form->DateTimePicker7->SetQDate(QDate(2024, 3, 20));
    form->DateTimePicker7->OnExit(form->DateTimePicker7);
    EXPECT_EQ(dateTimeToDate(conditions().FieldByName(QStringLiteral("SDTF"))->AsDateTime()), QDate(2024, 3, 14));
    EXPECT_EQ(dateTimeToDate(conditions().FieldByName(QStringLiteral("SDTT"))->AsDateTime()), QDate(2024, 3, 20));
    showPage(form->SihIri);
    // The stored period 14 to 20 March is widened to the whole month on this page, while the
    // request date starts as today.
    EXPECT_EQ(form->DateTimePicker8->AsQDate(), QDate(2024, 3, 1));
    EXPECT_EQ(form->DateTimePicker9->AsQDate(), QDate(2024, 3, 31));
    EXPECT_EQ(form->DateTimePicker10->AsQDate(), QDate::currentDate());
    // Leaving the request date stores nothing.
    form->DateTimePicker10->SetQDate(QDate(2001, 1, 1));
    // The picker need not have an exit handler; if there is one, it must leave the period alone.
    if (form->DateTimePicker10->OnExit)
        form->DateTimePicker10->OnExit(form->DateTimePicker10);
    // Still the 14th: neither the month shown on the request page nor the 2001 request date has
    // been written back.
    EXPECT_EQ(dateTimeToDate(conditions().FieldByName(QStringLiteral("SDTF"))->AsDateTime()), QDate(2024, 3, 14));
}

class SihTransferTest : public SihListsTest {
protected:
    void SetUp() override
    {
        SihListsTest::SetUp();
        auto areas = openTable(QStringLiteral("q71cbudt.DB"));
        append(*areas, {"CBC", "01", "CBN", QStringLiteral("本社")});
        append(*areas, {"CBC", "02", "CBN", QStringLiteral("支店")});
        // Slip 1 is the only outsourcer. Slip 2 has a negative fee, slip 3 none, slip 4 lies in
        // June, and slip 5 has a quote in both its code and its area, which has no row in the area
        // table.
        slip(1, QStringLiteral("G01"), QDate(2024, 5, 20), 2, 10000, 660, QStringLiteral("01"));
        slip(2, QStringLiteral("S01"), QDate(2024, 5, 12), 0, 5000, -220, QStringLiteral("02"));
        slip(3, QStringLiteral("S02"), QDate(2024, 5, 13), 1, 3000, QVariant(), QStringLiteral("01"));
        slip(4, QStringLiteral("S01"), QDate(2024, 6, 1), 0, 7000, 440, QStringLiteral("01"));
        slip(5, QStringLiteral("O'B"), QDate(2024, 5, 5), 0, 900, 110, QStringLiteral("0'1"));
    }
    // Unlike numbers(), this leaves the cursor at the end, so a test that needs a current row must
    // locate it afterwards.
    QList<QVariant> column(const char *field)
    {
        QList<QVariant> out;
        db::TTable &t = *form->THurikomi;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(QLatin1String(field))->Value();
        return out;
    }
};

TEST_F(SihTransferTest, EverySlipOfTheRangeWithTheRequestDateAndNoNegativeFee)
{
    open();
    readRequests();
    db::TTable &t = *form->THurikomi;
    // Both payee kinds, by date.
    EXPECT_EQ(numbers(t), (QList<int>{5, 2, 3, 1}));
    EXPECT_EQ(column("IRD"), QList<QVariant>(4, QStringLiteral("2003-05-21")));
    // In the order 5, 2, 3, 1: the fee of -220 and the missing one both become 0, so the fee total
    // is 110 + 660 = 770. The amounts are 900 + 5,000 + 3,000 + 10,000 = 18,900.
    EXPECT_EQ(column("FTR"), (QList<QVariant>{110.0, 0.0, 0.0, 660.0}));
    EXPECT_EQ(total(form->EditHex2), QStringLiteral("18,900"));
    EXPECT_EQ(total(form->EditHex3), QStringLiteral("770"));
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("q73tmp15-requests.txt"),
                           test::dumpTable(t));
}

TEST_F(SihTransferTest, TheAreaAndTheCodesSelectExactlyTheirValue)
{
    open();
    EXPECT_FALSE(form->ComboBox1->isEnabled());
    form->CheckBox20->SetChecked(true);
    EXPECT_TRUE(form->ComboBox1->isEnabled());
    // The part before the colon is what selects: "01:本社" finds slips 3 and 1, while slip 4 of the
    // same area is outside May. An empty text with the list switched on selects every area.
    const struct {
        const char *area, *from, *to;
        QList<int> rows;
    } cases[] = {
        {"01:本社", "00000", "ZZZZZ", {3, 1}},
        {"", "00000", "ZZZZZ", {5, 2, 3, 1}},
        {"0'1:", "00000", "ZZZZZ", {5}},
        {"", "O'B", "O'B", {5}},
        {"", "S01", "S01", {2}}, // the to-code is taken as it is
    };
    for (const auto &c : cases) {
        form->ComboBox1->SetText(QString::fromUtf8(c.area));
        readRequests(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(numbers(*form->THurikomi), c.rows) << c.area << " " << c.from;
    }
    form->CheckBox20->SetChecked(false);
    EXPECT_FALSE(form->ComboBox1->isEnabled());
    // The text would leave two rows if it still counted; with the box unchecked all four must
    // come.
    form->ComboBox1->SetText(QStringLiteral("01:本社"));
    readRequests();
    EXPECT_EQ(numbers(*form->THurikomi).size(), 4); // the list is off: every area
}

TEST_F(SihTransferTest, AnEditedAmountMovesTheTotalAndLeavesThePaymentAlone)
{
    open();
    readRequests();
    db::TTable &t = *form->THurikomi;
    TDBGrid *grid = form->DBGrid6;
    ASSERT_TRUE(t.Locate(QStringLiteral("NNO"), 1));
    grid->SetFocus();
    ui::testing::typeIntoGridCell(*grid, grid->FindColumn(QStringLiteral("GNK"))->Index(), QStringLiteral("12000"));
    ui::testing::processEvents();
    EXPECT_EQ(t.FieldByName(QStringLiteral("GNK"))->AsFloat(), 12000);
    // 18,900 plus the 2,000 added to slip 1.
    EXPECT_EQ(total(form->EditHex2), QStringLiteral("20,900"));
    ASSERT_TRUE(slips().Locate(QStringLiteral("NNO"), 1));
    // The request row is a copy: the edit must not reach the payment slip it was read from.
    EXPECT_EQ(slips().FieldByName(QStringLiteral("GNK"))->AsFloat(), 10000);

    // Re-sorting keeps the row.
    ASSERT_TRUE(t.Locate(QStringLiteral("NNO"), 2));
    form->RadioGroup2->SetItemIndex(2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NNO"))->AsInteger(), 2);
    EXPECT_EQ(numbers(t), (QList<int>{1, 5, 2, 3})); // by code: "G01" < "O'B" < "S01" < "S02"
}

TEST_F(SihTransferTest, LeavingTheGridByAKeyOrAClickStoresTheAmountAndMovesTheTotals)
{
    const struct {
        const char *how;
        std::function<void(TSihFrm &)> leave;
    } cases[] = {
        {"Tab", [](TSihFrm &f) { ui::testing::pressKey(f, Qt::Key_Tab); }},
        {"click on the from-code", [](TSihFrm &f) { QTest::mouseClick(f.DBEdit24, Qt::LeftButton); }},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Reads the rows from the slips again, so the second case also starts from 10,000 and not
        // from the first case's edit.
        readRequests();
        db::TTable &t = *form->THurikomi;
        TDBGrid *grid = form->DBGrid6;
        ASSERT_TRUE(t.Locate(QStringLiteral("NNO"), 1));
        // The final false leaves the cell editor open, as the EditorMode check confirms, so
        // storing the amount is left to the way the grid is left.
        ui::testing::typeIntoGridCell(*grid, grid->FindColumn(QStringLiteral("GNK"))->Index(), QStringLiteral("12000"),
                                      false);
        ui::testing::processEvents();
        ASSERT_TRUE(grid->EditorMode());
        c.leave(*form);
        ui::testing::processEvents();
        EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget()));
        // Browse state means the edited row has been posted and no edit is pending.
        EXPECT_EQ(t.State(), db::dsBrowse);
        // Slips 1, 2, 3 and 5 of May: 10,000 + 5,000 + 3,000 + 900, slip 1 now 12,000.
        EXPECT_EQ(total(form->EditHex2), QStringLiteral("20,900"));
        // The fees stay at 110 + 660, as only the amount was edited.
        EXPECT_EQ(total(form->EditHex3), QStringLiteral("770"));
        // A second table on the same file and session, limited to the same workstation, shows that
        // the amount was stored and is not just displayed in the grid.
        db::TTable requests;
        requests.SetDatabaseName(QStringLiteral("ZEV"));
        requests.SetSessionName(t.SessionName());
        requests.SetTableName(QStringLiteral("q73tmp15.DB"));
        scopeToWorkstation(requests);
        requests.Open();
        ASSERT_TRUE(requests.Locate(QStringLiteral("NNO"), 1));
        EXPECT_EQ(requests.FieldByName(QStringLiteral("GNK"))->AsFloat(), 12000);
        requests.Close();
        // The payment slip itself keeps its amount.
        ASSERT_TRUE(slips().Locate(QStringLiteral("NNO"), 1));
        EXPECT_EQ(slips().FieldByName(QStringLiteral("GNK"))->AsFloat(), 10000);
    }
}

TEST_F(SihTransferTest, AnotherWorkstationsRequestsStayAsTheyAre)
{
    // A second session stands for the other workstation. Its row is added before the window opens,
    // so both opening and reading the requests get the chance to disturb it.
    db::TSession other;
    other.SetSessionName(QStringLiteral("WorkstationB"));
    other.Open();
    db::TTable theirs;
    theirs.SetDatabaseName(QStringLiteral("ZEV"));
    theirs.SetSessionName(other.SessionName());
    theirs.SetTableName(QStringLiteral("q73tmp15.DB"));
    scopeToWorkstation(theirs);
    theirs.Open();
    append(theirs, {"NNO", 99, "STCD", "X", "GNK", 1});
    open();
    readRequests();
    EXPECT_EQ(numbers(*form->THurikomi).size(), 4);
    // Reads the rows again from the file, since the check is about what is stored there after the
    // window has replaced its own requests.
    theirs.Refresh();
    EXPECT_EQ(numbers(theirs), (QList<int>{99}));
}

} // namespace
