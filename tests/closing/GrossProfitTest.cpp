// The gross-profit report through the billing window: monthly windows by closing day, the
// free period, shares and margins, the staff range and customers without sales.
#include "SeiFrmHarness.h"

#include "closing/GrossProfit.h"
#include "platform/db/USession.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "support/Waiting.h"

#include <QHash>
#include <QTest>

using namespace zev;

namespace {

// One expected window, first and last day both counted, for a closing day and the flag passed to
// profitWindow.
struct WindowCase {
    int closingDay;
    bool twentieth;
    QDate from, to;
};

TEST(ProfitWindow, ClosingDaysCutTheMonthAndWindowsNeverShareADay)
{
    // The year 2000 is a leap year, so the month before this date ends on the 29th. A closing day
    // the previous month lacks ends on that month's last day: closing days 30 and 31 both start on
    // 1 March, while 28 starts on 29 February.
    const QDate march(2000, 3, 15);
    const WindowCase cases[] = {
        {20, false, {2000, 2, 21}, {2000, 3, 20}}, {99, false, {2000, 3, 1}, {2000, 3, 31}},
        {0, false, {2000, 3, 1}, {2000, 3, 31}},   {1, false, {2000, 3, 1}, {2000, 3, 31}},
        {30, false, {2000, 3, 1}, {2000, 3, 30}},  {31, false, {2000, 3, 1}, {2000, 3, 31}},
        {29, false, {2000, 3, 1}, {2000, 3, 29}},  {28, false, {2000, 2, 29}, {2000, 3, 28}},
        {15, true, {2000, 2, 21}, {2000, 3, 20}},
    };
    // Closing days 0, 1 and 99 all give the whole calendar month. The flag overrides the closing
    // day: 15 with the flag set gives 21 February to 20 March, just as closing day 20 does.
    for (const WindowCase &c : cases) {
        const auto [from, to] = closing::profitWindow(c.closingDay, march, c.twentieth);
        EXPECT_EQ(from, c.from) << c.closingDay;
        EXPECT_EQ(to, c.to) << c.closingDay;
    }
    // The percentage is rounded to four decimals, and the comparison is exact: 1 of 3 must be
    // 33.3333, not 33.33333...
    EXPECT_EQ(closing::profitPercent(1, 3), 33.3333);
    EXPECT_EQ(closing::profitPercent(250, 1000), 25);
}

// Fixture that fills the partner, slip and staff tables, runs the report on the billing form and
// reads the result back as text. Each test adds its customers and sales before open(), then sets
// the period and presses BitBtn3. The conditions and the report's totals share one table,
// DatSei->TSSL.
class GrossProfitTest : public test::SeiFrmHarness {
protected:
    // The customer is entered with its own code as STCD too, the field that report() names each
    // row by. Without a staff argument JTC stays empty.
    void customer(const QString &code, int closingDay, const QString &staff = {})
    {
        appendTo(QStringLiteral("q71tokdt.DB"),
                 {"TCD", code, "STCD", code, "NAM", QStringLiteral("客") + code, "SME", closingDay, "JTC", staff});
    }
    // The cost GGK is derived as net less profit, so the three amounts agree: net 1000 and profit
    // 250 give cost 750. The default stockMode 1 is the kind the report counts in DUK; the monthly
    // test passes 2 for a slip that must stay out of it.
    void sale(int id, const QString &code, const QDate &d, double net, double profit, int stockMode = 1)
    {
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", id, "TCD", code, "DTE", d, "DP1", 1, "DP2", stockMode, "DP4", 1,
                                                 "DUK", net, "AGK", profit, "GGK", net - profit});
    }
    // Enters staff 001 and 002 only, so a customer with staff 003 has a code without a staff
    // record. The partner table is opened here because a test searches it through selSei->TTOK.
    void open()
    {
        appendTo(QStringLiteral("q71jtndt.DB"), {"JTC", "001", "JTN", QStringLiteral("一郎")});
        appendTo(QStringLiteral("q71jtndt.DB"), {"JTC", "002", "JTN", QStringLiteral("二郎")});
        openForm();
        selSei->TTOK->Open();
        form->PageControl1->SetActivePage(form->SeiUar);
    }
    // Walks the report in its present order and joins code and value, as in "K20=25 K31=0", so one
    // comparison checks rows, order and values. An empty field leaves nothing after the sign
    // ("A3="), which differs from a zero. The cursor ends past the last row.
    QString report(const char *field)
    {
        QStringList out;
        for (form->TArari->First(); !form->TArari->Eof(); form->TArari->Next())
            out << form->TArari->FieldByName(QStringLiteral("STCD"))->AsString() + u'=' +
                       form->TArari->FieldByName(QLatin1String(field))->AsString();
        return out.join(u' ');
    }
    // Totals come from the single condition record, not from adding up the rows of TArari.
    double total(const char *field) { return DatSei->TSSL->FieldByName(QLatin1String(field))->AsFloat(); }
    QString condition(const char *field) { return DatSei->TSSL->FieldByName(QLatin1String(field))->AsString(); }
    // Presses the staff pick with `edit` focused holding `text`; the list shows `choose` when
    // given and OK is pressed, else cancelled. Gives the code the list showed when it opened.
    QString pickStaff(zev::ui::TSpeedButton *button, zev::ui::TDBEdit *edit, const QString &text,
                      const QString &choose = {})
    {
        form->activateWindow(); // the window active again after the pick list
        // The button chooses its target by the focused edit, and setFocus gives focus only within
        // an active window, so the window must be active first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), zev::test::kWorkDeadlineMs)) << "the window never became active";
        (edit ? static_cast<QWidget *>(edit) : form->BitBtn3)->setFocus();
        if (edit)
            edit->SetText(text);
        QString shown;
        // The handler is set before the click because the list opens and closes within Click(). It
        // can therefore fill the local `shown` by reference, and the value is ready when Click()
        // returns.
        ui.onModal(QStringLiteral("SelSei"), [&](zev::ui::TForm &) {
            // Read before anything moves the cursor, so this is where the form itself placed the
            // list.
            shown = selSei->TJTN->FieldByName(QStringLiteral("JTC"))->AsString();
            if (choose.isEmpty()) {
                selSei->BitBtn2->click();
                return;
            }
            selSei->TJTN->Locate(QStringLiteral("JTC"), choose);
            selSei->BitBtn1->click();
        });
        button->Click();
        return shown;
    }
};

TEST_F(GrossProfitTest, AMonthCountsEachCustomersOwnClosingPeriodAndWritesItsWindow)
{
    // Each customer has one sale inside its own window. K20 and K99 also have one a day outside
    // it: 21 March is past K20's closing on the 20th, and 29 February is before K99's calendar
    // month.
    customer(QStringLiteral("K20"), 20);
    customer(QStringLiteral("K99"), 99);
    customer(QStringLiteral("K31"), 31);
    sale(1, QStringLiteral("K20"), {2000, 2, 21}, 1000, 250);
    sale(2, QStringLiteral("K20"), {2000, 3, 21}, 5000, 0); // next window
    sale(3, QStringLiteral("K99"), {2000, 3, 1}, 1000, 100);
    sale(4, QStringLiteral("K99"), {2000, 2, 29}, 7000, 0); // last month
    sale(5, QStringLiteral("K31"), {2000, 3, 31}, 1000, 0);
    sale(6, QStringLiteral("K31"), {2000, 3, 5}, 900, 0, 2); // later shipment: left out
    open();
    form->DateTimePicker10->SetQDate({2000, 3, 10});
    // The exit handler is called directly, since setting the date from code does not move the
    // focus out of the picker.
    form->DateTimePicker10Exit();
    form->BitBtn3->click();
    EXPECT_EQ(report("DUK"), QStringLiteral("K20=1000 K31=1000 K99=1000"));
    EXPECT_EQ(report("AGR"), QStringLiteral("K20=25 K31=0 K99=10"));
    // The share is taken of SUG, not of the summed DUK: 1000 of 3900 is 25.641, where 1000 of 3000
    // would be 33.3333.
    EXPECT_EQ(report("UAR"), QStringLiteral("K20=25.641 K31=25.641 K99=25.641"));
    // 1000 each for K20, K99 and K31, plus K31's 900 with stock mode 2.
    EXPECT_EQ(total("SUG"), 3900); // every window, later shipments included
    EXPECT_EQ(total("DUK"), 3000);
    // The overall margin is worked out from the sums, 250 + 100 + 0 over 3000, and is not the mean
    // of the rows' margins.
    EXPECT_EQ(total("AGR"), 11.6667);
    ASSERT_TRUE(selSei->TTOK->Locate(QStringLiteral("TCD"), QStringLiteral("K31")));
    // The run also stores the window in the partner record. Closing day 31 closed February on the
    // 29th, so K31 starts on 1 March.
    EXPECT_EQ(dateTimeToDate(selSei->TTOK->FieldByName(QStringLiteral("SMEF"))->AsDateTime()), QDate(2000, 3, 1));
}

// A sale on the last day of a short month counts in one month only, whatever the closing day.
TEST_F(GrossProfitTest, AMonthEndSaleOfAShortMonthCountsInOneMonthOnly)
{
    // For closing day 28 the 29th of February already belongs to the March window; for 29, 30 and
    // 31 it is the last day of the February one.
    const int days[] = {28, 29, 30, 31};
    for (int day : days) {
        const QString code = QStringLiteral("M%1").arg(day);
        customer(code, day);
        sale(day, code, {2000, 2, 29}, 1000, 100);
    }
    open();
    // Sums each customer's sales over four successive runs. A gap between windows would leave 0
    // and an overlap would give 2000, so exactly 1000 proves that neighbouring windows meet
    // without sharing a day.
    QHash<QString, double> counted;
    for (const QDate &month : {QDate(2000, 1, 10), QDate(2000, 2, 10), QDate(2000, 3, 10), QDate(2000, 4, 10)}) {
        form->DateTimePicker10->SetQDate(month);
        form->DateTimePicker10Exit();
        form->BitBtn3->click();
        for (form->TArari->First(); !form->TArari->Eof(); form->TArari->Next())
            counted[form->TArari->FieldByName(QStringLiteral("STCD"))->AsString()] +=
                form->TArari->FieldByName(QStringLiteral("DUK"))->AsFloat();
    }
    for (int day : days)
        EXPECT_EQ(counted.value(QStringLiteral("M%1").arg(day)), 1000) << day;
}

// The windows of a month are written for every customer at once: a customer held elsewhere
// leaves them all as they were, with the engine's message.
TEST_F(GrossProfitTest, EveryCustomerGetsTheWindowOfItsClosingDayOrNoneWhenOneIsHeldElsewhere)
{
    customer(QStringLiteral("W1"), 20);
    customer(QStringLiteral("W2"), 15);
    customer(QStringLiteral("W3"), 20);
    customer(QStringLiteral("W4"), 0);
    customer(QStringLiteral("W5"), 99);
    open();
    // Reads the stored windows through a table opened anew on each call, independent of the form's
    // own cursors. Each is written as month and day, so W2 with closing day 15 reads 0216-0315.
    const auto windows = [&] {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(QStringLiteral("TCD"))->AsString() + u'=' +
                       dateTimeToDate(t->FieldByName(QStringLiteral("SMEF"))->AsDateTime()).toString(QStringLiteral("MMdd")) +
                       u'-' + dateTimeToDate(t->FieldByName(QStringLiteral("SMET"))->AsDateTime()).toString(QStringLiteral("MMdd"));
        return out.join(u' ');
    };
    const QString march = QStringLiteral("W1=0221-0320 W2=0216-0315 W3=0221-0320 W4=0301-0331 W5=0301-0331");
    form->DateTimePicker10->SetQDate({2000, 3, 10});
    form->DateTimePicker10Exit();
    form->BitBtn3->click();
    EXPECT_EQ(windows(), march);

    // A second session stands for another computer on the same folder. Its open edit on W3 keeps
    // that record from being written by the form.
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q71tokdt.DB"), QStringLiteral("OtherPC"));
    // W3 sits in the middle on purpose: W1 and W2 come before it, so a run that wrote record by
    // record would leave them with April windows.
    ASSERT_TRUE(held->Locate(QStringLiteral("TCD"), QStringLiteral("W3")));
    held->Edit();
    // Drops earlier messages, so that the text checked below can only come from the blocked run.
    ui.clear();
    form->DateTimePicker10->SetQDate({2000, 4, 10});
    form->DateTimePicker10Exit();
    form->BitBtn3->click();
    EXPECT_FALSE(ui.texts().isEmpty());
    held->Cancel();
    // All five still carry March, also those nobody held.
    EXPECT_EQ(windows(), march);
    // Once the record is released, the same press goes through without the date being entered
    // again.
    form->BitBtn3->click();
    EXPECT_EQ(windows(), QStringLiteral("W1=0321-0420 W2=0316-0415 W3=0321-0420 W4=0401-0430 W5=0401-0430"));
}

TEST_F(GrossProfitTest, AFreePeriodIgnoresClosingDaysAndAStaffRangeListsCustomersWithoutSales)
{
    customer(QStringLiteral("A1"), 20, QStringLiteral("001"));
    customer(QStringLiteral("A2"), 20, QStringLiteral("002"));
    customer(QStringLiteral("A3"), 20, QStringLiteral("003"));
    sale(1, QStringLiteral("A1"), {2000, 1, 15}, 1000, 100);
    sale(2, QStringLiteral("A1"), {2000, 2, 15}, 1000, 100); // after the period
    sale(3, QStringLiteral("A2"), {2000, 2, 14}, 3000, 300);
    open();
    // Unticked, the report takes its period from pickers 8 and 9 instead of the month. Both ends
    // count: the sales of 15 January and 14 February are in, that of 15 February is out.
    form->CheckBox4->SetChecked(false);
    form->DateTimePicker8->SetQDate({2000, 1, 15});
    form->DateTimePicker8Exit();
    form->DateTimePicker9->SetQDate({2000, 2, 14});
    form->DateTimePicker9Exit();
    DatSei->TSSL->Edit();
    DatSei->TSSL->FieldByName(QStringLiteral("JTCF"))->SetAsString(QStringLiteral("001"));
    DatSei->TSSL->Post();
    // Leaving the from-code copies it to the to-code, so one entry selects one member.
    form->StaffFromExit();
    EXPECT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("JTCT"))->AsString(), QStringLiteral("001"));
    DatSei->TSSL->Edit();
    DatSei->TSSL->FieldByName(QStringLiteral("JTCT"))->SetAsString(QStringLiteral("003"));
    // A name is put in first, so that its removal by StaffToExit can be seen: 001 to 003 is more
    // than one member.
    DatSei->TSSL->FieldByName(QStringLiteral("JTN"))->SetAsString(QStringLiteral("一郎"));
    DatSei->TSSL->Post();
    form->StaffToExit(form->DBEdit27, form->DBEdit28);
    EXPECT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("JTN"))->AsString(), QString());
    // Ticked, the range also lists customers without sales, which is why A3 appears with empty
    // amounts.
    form->CheckBox3->SetChecked(true);
    form->BitBtn3->click();
    EXPECT_EQ(report("DUK"), QStringLiteral("A1=1000 A2=3000 A3="));
    EXPECT_EQ(report("JTN"), QStringLiteral("A1=一郎 A2=二郎 A3="));
    // Shares of the 4000 sold in the period: 1000 is 25 and 3000 is 75.
    EXPECT_EQ(report("UAR"), QStringLiteral("A1=25 A2=75 A3="));
    // Without a from-staff the range is everyone and the staff columns stay empty.
    DatSei->TSSL->Edit();
    DatSei->TSSL->FieldByName(QStringLiteral("JTCF"))->SetAsString(QString());
    DatSei->TSSL->Post();
    form->StaffFromExit();
    // ZZZZZ is the upper end that stands for no limit.
    EXPECT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("JTCT"))->AsString(), QStringLiteral("ZZZZZ"));
    form->CheckBox3->SetChecked(false);
    form->BitBtn3->click();
    EXPECT_EQ(report("JTC"), QStringLiteral("A1= A2="));
}

TEST_F(GrossProfitTest, StaffPicksKeepTheNameOnlyForOneMemberAndTypedCustomerCodesArePadded)
{
    // Written before the form opens. The default code here has five characters, the length to
    // which the short codes below are padded.
    writeSettings(QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[登録ﾌｫｰﾑ]\n得意先ｺｰﾄﾞ_Default=00001\n"));
    open();
    selSei->TJTN->Open();
    // Neither edit focused: the from-code is the target.
    pickStaff(form->SpeedButton29, nullptr, {}, QStringLiteral("002"));
    EXPECT_EQ(condition("JTCF"), QStringLiteral("002"));
    EXPECT_EQ(condition("JTN"), QStringLiteral("二郎"));
    // With DBEdit28 focused the pick goes to the to-code. The from-code stays 002, so 001 makes a
    // range of two and the name goes; picking 002 again makes both ends equal and brings it back.
    pickStaff(form->SpeedButton29, form->DBEdit28, QStringLiteral("002"), QStringLiteral("001"));
    EXPECT_EQ(condition("JTCT"), QStringLiteral("001"));
    EXPECT_EQ(condition("JTN"), QString()); // a range of two
    pickStaff(form->SpeedButton29, form->DBEdit28, QStringLiteral("001"), QStringLiteral("002"));
    EXPECT_EQ(condition("JTN"), QStringLiteral("二郎"));
    // This page positions on an equal code only, the invoice page on the first beginning with the text.
    selSei->TJTN->Last();
    // The cursor was put on the last member, 002. No code equals "00", so the list stays there; a
    // search by beginning would have moved it to 001.
    EXPECT_EQ(pickStaff(form->SpeedButton29, form->DBEdit27, QStringLiteral("00")), QStringLiteral("002"));
    EXPECT_EQ(pickStaff(form->SpeedButton29, form->DBEdit27, QStringLiteral("001")), QStringLiteral("001"));
    EXPECT_EQ(condition("JTCF"), QStringLiteral("002")); // cancelled: unchanged
    form->PageControl1->SetActivePage(form->SeiSei);
    form->PageControl1Change();
    selSei->TJTN->Last();
    // The same text from the same starting place now finds 001, since this page searches by
    // beginning.
    EXPECT_EQ(pickStaff(form->SpeedButton25, form->DBEdit23, QStringLiteral("00")), QStringLiteral("001"));
    // The invoice page's staff edits follow the same rules: the from-staff emptied by the user.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), zev::test::kWorkDeadlineMs)) << "the window never became active";
    form->DBEdit23->setFocus();
    form->DBEdit23->selectAll();
    // Real key and focus events are used here, so the edit's own exit handling runs instead of a
    // handler called by the test.
    ui::testing::pressKey(form->DBEdit23, Qt::Key_Backspace);
    form->DBEdit24->setFocus();
    ui::testing::processEvents();
    EXPECT_EQ(condition("JTCT"), QStringLiteral("ZZZZZ"));
    EXPECT_EQ(condition("JTN"), QString());

    form->PageControl1->SetActivePage(form->SeiUar);
    form->PageControl1Change();
    const std::pair<QString, QString> codes[] = {
        {"12", "00012"}, {"012", "012"}, {"A1", "A1"}, {"123456", "123456"}};
    // Typed over the code and left for the next control, as the clerk does.
    const auto typeAndLeave = [&](zev::ui::TDBEdit *edit, const QString &typed) {
        form->activateWindow();
        // A failed assertion in here leaves only the lambda; the calling loop goes on with its
        // next code.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), zev::test::kWorkDeadlineMs)) << "the window never became active";
        edit->setFocus();
        edit->selectAll();
        ui::testing::typeText(edit, typed);
        form->BitBtn3->setFocus();
        ui::testing::processEvents();
    };
    // Only a short number without a leading zero is padded: 12 becomes 00012, while 012, A1 and
    // the six-digit 123456 stay as typed.
    for (const auto &[typed, kept] : codes) {
        typeAndLeave(form->DBEdit26, typed);
        EXPECT_EQ(condition("TCDT"), kept) << typed.toStdString();
    }
    typeAndLeave(form->DBEdit25, QStringLiteral("7"));
    EXPECT_EQ(condition("TCDF"), QStringLiteral("00007"));
}

} // namespace
