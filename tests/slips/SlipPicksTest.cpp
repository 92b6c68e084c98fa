/*
 * Fills slip lines from an order line and checks the result in three places: the slip line in
 * MTable, the product's stock, and the order line the goods came from. SetUp writes one order of
 * one line while the tables are closed; each test then drives the entry form inside runToEnd by
 * typing a number, by the picking dialog or by the product button. Settings are changed before
 * runToEnd, so that the form meets them from its start. orderLine reads the order's table through
 * a DataFile of its own rather than through the form's datasets, so it shows what was really
 * posted.
 */
#include "SlipLinesFixture.h"

#include "platform/ui/USpeedButton.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// One id serves as DID of the order's header and as DID and MID of its line, so a slip line's JMID
// can be compared with it directly. It is a double because the fields are read with AsFloat.
constexpr double kOrderLine = 990001;

class SlipPicks : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base one has to be called here,
        // before rows are added to the data it prepares.
        SlipLinesHarness::SetUp();
        setting("Type", "受注type", "1");
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), Rounding{});
            addCustomer(QStringLiteral("T9002"), Rounding{});
            addProduct(QStringLiteral("ZP01"), 100, 60, 100);
            // 4 and 9 come back in the production test as FF1 and FF3 of the new line.
            setProduct(QStringLiteral("ZP01"), {{"TRI", 4.0}, {"ZKH", 9.0}});
            DataFile h(data.path(), QStringLiteral("q72jdhdt.DB"));
            h.t.Append();
            h.t.FieldByName("DID")->SetAsFloat(kOrderLine);
            h.t.FieldByName("JNO")->SetAsString("J9001");
            h.t.FieldByName("TCD")->SetAsString("T9001");
            h.t.Post();
            DataFile m(data.path(), QStringLiteral("q72jdmdt.DB"));
            m.t.Append();
            // 10 ordered less 4 shipped leaves the 6 in MNQ; a test that changes one of these has
            // to keep the others in step. The price 95 is none of the numbers given to addProduct,
            // so a 95 on a slip line can only stem from this order line.
            const std::pair<const char *, QVariant> values[] = {
                {"DID", kOrderLine}, {"MID", kOrderLine}, {"MJN", "M0001"}, {"MJT", "T9001"}, {"HCD", "ZP01"},
                {"NAM", "品ZP01"},   {"QTY", 10.0},       {"SKQ", 4.0},     {"MNQ", 6.0},     {"UTK", 95.0},
                {"HKO", 2.0},        {"KNS", 0}};
            for (const auto &[f, v] : values)
                m.t.FieldByName(QString::fromLatin1(f))->SetValue(v);
            m.t.Post();
        });
    }
    double orderLine(const char *field)
    {
        DataFile m(data.path(), QStringLiteral("q72jdmdt.DB"));
        // The key is formatted without decimals, so the search text is 990001.
        return m.number(QStringLiteral("MID"), QString::number(kOrderLine, 'f', 0), QString::fromLatin1(field));
    }
    // The number typed into a new line's order-line number cell.
    static void typeNumber(const QString &number)
    {
        // Down adds a row only from the last one; from an earlier row it would just move the
        // cursor, and the number would overwrite an existing line. An empty table has no last row
        // to go to.
        if (!MTable->IsEmpty())
            MTable->Last();
        ui::testing::pressKey(UInpFrm::CurGrid, Qt::Key_Down);
        typeIntoAddedColumn("MJN", number);
    }
};

} // namespace

TEST_F(SlipPicks, AnOrderLineNumberShipsWhatTheOrderStillOwes)
{
    TDateTime slipDate = 0;
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        // Kept before the pick, because the order line is to receive the slip's date in KND.
        slipDate = HTable->FieldByName("DTE")->AsDateTime();
        typeNumber("M0001");
        // The quantity is the remainder of 6, not the 10 ordered. Stock falls from 100 to 94,
        // shipped rises from 4 to 10, the remainder drops to 0, and KNS turns to 1 with that.
        EXPECT_EQ(lineValue("ZP01", "QTY"), 6);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 6);
        EXPECT_EQ(lineValue("ZP01", "JMID"), kOrderLine);
        EXPECT_EQ(lineValue("ZP01", "UTK"), 95);
        EXPECT_EQ(lineValue("ZP01", "HKO"), 2);
        EXPECT_EQ(product("ZP01", "ZKQ"), 94);
        EXPECT_EQ(orderLine("SKQ"), 10);
        EXPECT_EQ(orderLine("MNQ"), 0);
        EXPECT_EQ(orderLine("KNS"), 1);
        EXPECT_EQ(orderLine("KND"), slipDate);

        // Picked again with nothing left: nothing happens; reopened to 2: the line grows to 8.
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            // Runs while the dialog is open. The handler has to be registered before the click,
            // since the click returns only once the dialog has closed.
            SelInp->TJDM2->Locate("MID", kOrderLine);
            dlg.SetModalResult(ui::mrOk);
        });
        f.SpeedButton77Click(&f);
        EXPECT_EQ(lineValue("ZP01", "QTY"), 6);
        // The dialog's table is still usable after the dialog has closed, so the remainder is
        // raised through it and the next pick finds 2 left to ship.
        SelInp->TJDM2->Locate("MID", kOrderLine);
        SelInp->TJDM2->Edit();
        SelInp->TJDM2->FieldByName("MNQ")->SetAsFloat(2);
        SelInp->TJDM2->Post();
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            SelInp->TJDM2->Locate("MID", kOrderLine);
            dlg.SetModalResult(ui::mrOk);
        });
        f.SpeedButton77Click(&f);
        // Still one line: the second pick adds to the line that already carries this order line, 6
        // + 2 = 8, and takes only the new 2 from stock, 94 - 2 = 92.
        EXPECT_EQ(MTable->RecordCount(), 1);
        EXPECT_EQ(lineValue("ZP01", "QTY"), 8);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 8);
        EXPECT_EQ(product("ZP01", "ZKQ"), 92);
        // 8 × 95 = 760.
        EXPECT_EQ(headValue("DUK"), 760); // recalculated after the pick
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(SlipPicks, ANumberMatchingNothingOnlyShowsTheList)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            // M00 is only the start of M0001, so no line matches exactly and the list opens
            // standing on the nearest number.
            EXPECT_EQ(SelInp->TJDM2->FieldByName("MJN")->AsString(), "M0001");
            dlg.SetModalResult(ui::mrOk);
        });
        typeNumber("M00");
        // Accepting the list fills nothing in here, and the order line keeps its remainder.
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "");
        EXPECT_EQ(orderLine("MNQ"), 6);

        f.SpeedButton3Click(&f);
        chooseCustomer(f, "T9002");
        // T9002 has no order in the fixture, so a message comes in place of the list and the typed
        // number is taken out of the cell again.
        typeNumber("X1");
        EXPECT_EQ(ui.lastText(), QStringLiteral("受注データが、ありません！"));
        EXPECT_EQ(MTable->FieldByName("MJN")->AsString(), "");
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(SlipPicks, WithoutTheRemainderLimitAnEmptyOrderLineGivesItsProductOnly)
{
    setting("Type", "明細受注Call制限ﾅｼ", "1");
    withClosedTables([&] {
        DataFile m(data.path(), QStringLiteral("q72jdmdt.DB"));
        // Without this check a failed search would let the edit below hit whichever row is
        // current.
        ASSERT_TRUE(m.t.Locate("MID", kOrderLine));
        m.t.Edit();
        m.t.FieldByName("MNQ")->SetAsFloat(0);
        m.t.Post();
    });
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        typeNumber("M0001");
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "ZP01");
        EXPECT_EQ(MTable->FieldByName("UTK")->AsFloat(), 95);
        EXPECT_EQ(MTable->FieldByName("QTY")->AsFloat(), 0);
        // The order line holds 2 in HKO, yet 0 arrives: product and price are taken over, quantity
        // and cases are not, and SKQ and KNS of the order stay as they were.
        EXPECT_EQ(MTable->FieldByName("HKO")->AsFloat(), 0);
        EXPECT_EQ(orderLine("SKQ"), 4);
        EXPECT_EQ(orderLine("KNS"), 0);
    });
}

// No sales line carries the number: the order line is taken over directly.
TEST_F(SlipPicks, AProductionLineTakesTheOrderLineOfItsNumber)
{
    runToEnd([&](TInpFrm &f) {
        openTab(f, 3);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, "T9001");
        typeNumber("M0001");
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "ZP01");
        EXPECT_EQ(MTable->FieldByName("JMID")->AsFloat(), kOrderLine);
        EXPECT_EQ(MTable->FieldByName("FF1")->AsFloat(), 4); // the product's 取数
        EXPECT_EQ(MTable->FieldByName("FF3")->AsFloat(), 9); // its stock in cases
        // Nothing was sold under M0001 here, so there are no cases to add up.
        EXPECT_EQ(MTable->FieldByName("FF4")->AsFloat(), 0);
        EXPECT_EQ(orderLine("MNQ"), 6); // production does not ship the order
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// A production line takes a sales line of its number; FF4 adds up the cases sold under that
// number on the production date, else keeps the picked line's cases.
TEST_F(SlipPicks, AProductionLineTakesASalesLineOfItsNumber)
{
    // Read once, so that the rows and the slip's date agree even when midnight passes during the
    // test.
    const QDate today = QDate::currentDate();
    withClosedTables([&] {
        DataFile m(data.path(), QStringLiteral("q72udmdt.DB"));
        // M0001 was sold yesterday, so today's sum finds nothing and FF4 keeps the line's own 3.
        // M0002 was sold twice today, which gives 2 + 5 = 7.
        const struct {
            double mid;
            const char *number;
            double cases;
            QDate date;
        } sold[] = {{990101, "M0001", 3, today.addDays(-1)}, {990102, "M0002", 2, today}, {990103, "M0002", 5, today}};
        for (const auto &l : sold) {
            m.t.Append();
            const std::pair<const char *, QVariant> values[] = {
                {"DID", 990100.0}, {"MID", l.mid},  {"MJN", l.number}, {"MJT", "T9001"}, {"HCD", "ZP01"},
                {"NAM", "品ZP01"}, {"UTK", 97.0},   {"HKO", l.cases},  {"QTY", 1.0}};
            for (const auto &[f, v] : values)
                m.t.FieldByName(QString::fromLatin1(f))->SetValue(v);
            m.t.FieldByName("DTE")->SetAsDateTime(dateToDateTime(l.date));
            m.t.Post();
        }
    });
    runToEnd([&](TInpFrm &f) {
        openTab(f, 3);
        f.SpeedButton3Click(&f);
        f.PostHeader([&] { HTable->FieldByName("DTE")->SetAsDateTime(dateToDateTime(today)); });
        chooseCustomer(f, "T9001");
        typeNumber("M0001");
        EXPECT_EQ(MTable->FieldByName("JMID")->AsFloat(), 990101);
        EXPECT_EQ(MTable->FieldByName("UTK")->AsFloat(), 97);
        EXPECT_EQ(MTable->FieldByName("FF4")->AsFloat(), 3);
        typeNumber("M0002");
        EXPECT_EQ(MTable->FieldByName("FF4")->AsFloat(), 7);
    });
}

// A sales slip of an order picks among that order's lines from the product button.
TEST_F(SlipPicks, TheProductButtonOfAnOrdersSlipPicksItsLines)
{
    // Replaces the 1 from SetUp, before the form is run.
    setting("Type", "受注type", "0");
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        // J9001 is the JNO of the order header written in SetUp; it ties the slip to that order.
        f.PostHeader([] { HTable->FieldByName("JNO")->SetAsString("J9001"); });
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            EXPECT_EQ(SelInp->TJDM->FieldByName("MID")->AsFloat(), kOrderLine);
            dlg.SetModalResult(ui::mrOk);
        });
        f.Tabs[1].ProductButton->Click();
        EXPECT_EQ(lineValue("ZP01", "QTY"), 6);
        EXPECT_EQ(lineValue("ZP01", "JMID"), kOrderLine);
        EXPECT_EQ(product("ZP01", "ZKQ"), 94);
        EXPECT_EQ(orderLine("MNQ"), 0);
        // 6 × 95 = 570.
        EXPECT_EQ(headValue("DUK"), 570);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}
