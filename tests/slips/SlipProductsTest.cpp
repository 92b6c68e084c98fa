/*
 * Checks how product data gets into slip lines and back out: prices by customer level, remembered
 * prices, codes registered from a series, the product picker, mapped columns, and the cost and
 * stock figures written to the product. The fixture puts in two products, and a test adds its own
 * customers and settings before runToEnd drives the real window. Inside that callback, input goes
 * through the current grid or SHNSelect and the result is read from MTable, the line table. What
 * has to last is checked after the run, in the data files.
 */
#include "SlipLinesFixture.h"

#include "slips/USelInp.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipProducts : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        withClosedTables([&] {
            addProduct(QStringLiteral("ZP01"), 100, 60, 100); // UT1 100, UT3 103, TTK 200
            addProduct(QStringLiteral("ZP02"), 50, 30, 100);
        });
    }
    // A typed price cell left with Enter.
    static void typePrice(const QString &price) { ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("UTK"), price); }
    static void typeCode(const QString &code) { ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), code); }
    // Moves to the last line first, because Down adds a line only from the end of the grid. On an
    // empty table there is no record to go to, so the move is skipped.
    static void newLine()
    {
        if (!MTable->IsEmpty())
            MTable->Last();
        ui::testing::pressKey(UInpFrm::CurGrid, Qt::Key_Down);
    }
};

} // namespace

TEST_F(SlipProducts, ThePriceFollowsThePartnersPriceLevel)
{
    // ZP01 has UT1 100, UT3 103 and TTK 200. Levels 1 and 3 pick UT1 and UT3, levels 11 and -1
    // both give the 200 of TTK, and level 0 gives 0 because no price is remembered for that
    // customer.
    const struct {
        const char *customer;
        int level;
        double price;
    } cases[] = {{"T9101", 1, 100}, {"T9103", 3, 103}, {"T9111", 11, 200}, {"T9199", -1, 200}, {"T9100", 0, 0}};
    withClosedTables([&] {
        for (const auto &c : cases) {
            Rounding r;
            r.priceLevel = c.level;
            addCustomer(QString::fromLatin1(c.customer), r);
        }
    });
    runToEnd([&](TInpFrm &f) {
        for (const auto &c : cases) {
            // Starts a new slip for each case, so that the customer chosen next does not meet
            // lines priced for the one before.
            f.SpeedButton3Click(&f);
            chooseCustomer(f, QString::fromLatin1(c.customer));
            newLine();
            typeCode("ZP01");
            EXPECT_EQ(lineValue("ZP01", "UTK"), c.price) << c.customer;
            EXPECT_EQ(MTable->FieldByName("NAM")->AsString(), "品ZP01");
            EXPECT_EQ(MTable->FieldByName("THC")->AsString(), "ZP01");
            EXPECT_EQ(MTable->FieldByName("TTK")->AsFloat(), 200);
            // The cost comes from the product, 60 in SetUp, and is the same whatever the
            // customer's price level.
            EXPECT_EQ(MTable->FieldByName("STK")->AsFloat(), 60);
        }
    });
}

// The sales price is remembered apart from the purchase price of a supplier with the same code.
TEST_F(SlipProducts, ATypedPriceIsOfferedOnTheNextSlipForALevelZeroCustomer)
{
    Rounding levelZero;
    levelZero.priceLevel = 0;
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9100"), levelZero);
    });
    // Same product and partner code, but with USS "1" and a price of 77. A lookup that ignored USS
    // would offer 77 on the first slip, where 0 is expected.
    addRecords("q72tnkdt.db", {{{"HCD", QStringLiteral("ZP01")},
                                {"TCD", QStringLiteral("T9100")},
                                {"USS", QStringLiteral("1")},
                                {"UTK", 77}}});
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9100");
        newLine();
        typeCode("ZP01");
        EXPECT_EQ(lineValue("ZP01", "UTK"), 0); // no selling price remembered yet
        typePrice("1200");
        f.SpeedButton3Click(&f);
        chooseCustomer(f, "T9100");
        newLine();
        typeCode("ZP01");
        EXPECT_EQ(lineValue("ZP01", "UTK"), 1200);
    });
    objects->closeTables();
    DataFile tnk(data.path(), QStringLiteral("q72tnkdt.db"));
    // Both records have to be there: 77 untouched under USS "1", and the typed 1200 in a record of
    // its own.
    ASSERT_TRUE(tnk.t.Locate("HCD;TCD;USS", QVariantList{"ZP01", "T9100", "1"}));
    EXPECT_EQ(tnk.t.FieldByName("UTK")->AsFloat(), 77);
    ASSERT_TRUE(tnk.t.Locate("HCD;TCD;USS", QVariantList{"ZP01", "T9100", ""}));
    EXPECT_EQ(tnk.t.FieldByName("UTK")->AsFloat(), 1200);
}

TEST_F(SlipProducts, AnUnknownCodeIsRegisteredFromItsSeries)
{
    setting("入力ﾌｫｰﾑ", "商品自動登録", "2");
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
    });
    // ADL holds the last number used in the series. The next code is AB with 0041 raised by one
    // and its leading zeros kept, AB0042.
    addRecords("q72sbndt.DB", {{{"SBC", QStringLiteral("AB")}, {"ADL", QStringLiteral("0041")}}});
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        newLine();
        typeCode("AB");
        // Typing the bare prefix only raises the flag. The code is given out once name and unit
        // are entered, and the flag then drops back to 0.
        EXPECT_EQ(f.NewProductFlag, 1);
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("NAM"), "新しい品");
        // The answer is queued before the unit is typed, since leaving that cell is what brings up
        // the question.
        ui.answer(ui::mrYes);
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("TNI"), "個");
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "AB0042");
        EXPECT_EQ(MTable->FieldByName("THC")->AsString(), "AB0042");
        EXPECT_EQ(f.NewProductFlag, 0);

        // Three characters are no series prefix: nothing is registered.
        newLine();
        typeCode("ABC");
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("NAM"), "別の品");
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("TNI"), "個");
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    EXPECT_EQ(product("AB0042", "ZKQ"), 0);
    // product() gives -1e99 when there is no record of that code, which tells a missing product
    // from one whose stock is 0, like AB0042 above.
    EXPECT_EQ(product("ABC", "ZKQ"), -1e99);
    DataFile sbn(data.path(), QStringLiteral("q72sbndt.DB"));
    ASSERT_TRUE(sbn.t.Locate("SBC", "AB"));
    // The counter has moved on as well; had it stayed at 0041, the next registration would give
    // out AB0042 again.
    EXPECT_EQ(sbn.t.FieldByName("ADL")->AsString(), "0042");
    DataFile shn(data.path(), QStringLiteral("q71shndt.DB"));
    ASSERT_TRUE(shn.t.Locate("HCD", "AB0042"));
    EXPECT_EQ(shn.t.FieldByName("NAM")->AsString(), "新しい品");
    EXPECT_EQ(shn.t.FieldByName("TNI")->AsString(), "個");
}

TEST_F(SlipProducts, ThePickerStartsOnTheFirstOrTheLastMatch)
{
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        // ZQ1 and ZQ10 match the searched code ZQ1, ZQ2 does not. With "Last" the picker must
        // therefore stop at ZQ10 and not run on to ZQ2.
        for (const char *code : {"ZQ1", "ZQ10", "ZQ2"})
            addProduct(QString::fromLatin1(code), 10, 5, 0);
    });
    checkStock = false; // a line put in with its quantity, not booked
    for (const char *rule : {"First", "Last"}) {
        setting("入力ﾌｫｰﾑ", "商品検索", rule);
        // Declared inside the loop, so a picker that fails to open leaves it empty and the check
        // fails, instead of passing on the value of the round before.
        QString startedOn;
        runToEnd([&](TInpFrm &f) {
            chooseCustomer(f, "T9001");
            appendLine({{"HCD", QStringLiteral("ZQ1")}, {"QTY", 1.0}});
            ui.onModal("SelInp", [&](ui::TForm &) { startedOn = SelInp->TSHN->FieldByName("HCD")->AsString(); });
            f.SHNSelect();
        });
        EXPECT_EQ(startedOn, QString::fromLatin1(rule) == "Last" ? "ZQ10" : "ZQ1") << rule;
    }
}

TEST_F(SlipProducts, ThePickerNeedsAPartnerAndTakesTheProductIntoAnEmptyLine)
{
    withClosedTables([&] { addCustomer(QStringLiteral("T9001"), Rounding{}); });
    runToEnd([&](TInpFrm &f) {
        // Without a customer the call ends in a message, and no picker needs to be scripted for
        // it.
        f.SHNSelect();
        EXPECT_EQ(ui.lastText(), QStringLiteral("得意先を選んで下さい！"));
        chooseCustomer(f, "T9001");
        newLine();
        // Scripted before SHNSelect, because the picker is modal and the call returns only after
        // it has closed.
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            SelInp->TSHN->Locate("HCD", "ZP02");
            dlg.SetModalResult(ui::mrOk);
        });
        f.SHNSelect();
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "ZP02");
        EXPECT_EQ(MTable->FieldByName("UTK")->AsFloat(), 50);
    });
}

// Grid columns take product fields by their "_FromField"; the class code brings its name.
TEST_F(SlipProducts, ColumnsMappedFromProductFieldsAreCopied)
{
    // Pairs of line field and product field. An empty second entry means that no "_FromField"
    // setting is written for that column, as with HCD and QTY.
    const char *fields[4][2] = {{"HCD", ""}, {"FS1", "BU1"}, {"FS3", "MAK"}, {"QTY", ""}};
    setting("売上_明細", "Custom", "1");
    setting("売上_明細", "FieldCount", "4");
    for (int n = 0; n < 4; ++n) {
        setting("売上_明細", QStringLiteral("%1_Field").arg(n), QString::fromLatin1(fields[n][0]));
        setting("売上_明細", QStringLiteral("%1_TabStop").arg(n), "1");
        setting("売上_明細", QStringLiteral("%1_Width").arg(n), "60");
        if (*fields[n][1])
            setting("売上_明細", QStringLiteral("%1_FromField").arg(n), QString::fromLatin1(fields[n][1]));
    }
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        setProduct(QStringLiteral("ZP01"), {{"BU1", QStringLiteral("B7")}, {"MAK", QStringLiteral("山田製作所")}});
    });
    addRecords("q70bu1dt.DB", {{{"BUC", QStringLiteral("B7")}, {"BUN", QStringLiteral("飲料")}}});
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        newLine();
        typeCode("ZP01");
        EXPECT_EQ(MTable->FieldByName("FS1")->AsString(), "B7");
        // FS2 is not among the four columns. It is filled along with FS1: class code B7 is looked
        // up in q70bu1dt, whose BUN gives the name.
        EXPECT_EQ(MTable->FieldByName("FS2")->AsString(), "飲料");
        EXPECT_EQ(MTable->FieldByName("FS3")->AsString(), "山田製作所");
    });
}

TEST_F(SlipProducts, TheCostOfTheNewestSeriesCodeIsWrittenBack)
{
    setting("入力ﾌｫｰﾑ", "商品自動登録", "2");
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        addProduct(QStringLiteral("AB0041"), 10, 5, 0);
        addProduct(QStringLiteral("AB0042"), 10, 5, 0);
    });
    // The series stands at 0042, which makes AB0042 its newest code. Both lines get a cost of 8,
    // but only that product takes it over, while AB0041 keeps its 5.
    addRecords("q72sbndt.DB", {{{"SBC", QStringLiteral("AB")}, {"ADL", QStringLiteral("0042")}}});
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        for (const char *code : {"AB0041", "AB0042"}) {
            newLine();
            typeCode(QString::fromLatin1(code));
            typeIntoAddedColumn("STK", "8");
        }
    });
    EXPECT_EQ(product("AB0041", "STK"), 5); // not the newest code of its series
    EXPECT_EQ(product("AB0042", "STK"), 8);
}

// Orders numbered by line: choosing a product resets the figures of the product the line showed.
TEST_F(SlipProducts, ChoosingAnOrderProductResetsTheShownProductsFigures)
{
    setting("Type", "受注type", "1");
    setting("Type", "明細受注在庫ｸﾘｱ", "1");
    checkStock = false; // the setting clears the figures of the product shown
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        setProduct(QStringLiteral("ZP01"), {{"URQ", 7.0}, {"SRQ", 9.0}, {"ZKH", 3.0}});
    });
    runToEnd([&](TInpFrm &f) {
        openTab(f, 0);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, "T9001");
        const int productsBefore = SelInp->TSHN->RecordCount();
        // Leaves a line record that names no product: it is appended with a name, which is then
        // cleared.
        appendLine({{"NAM", QStringLiteral("空")}});
        MTable->Edit();
        MTable->FieldByName("NAM")->Clear();
        MTable->Post();
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            SelInp->TSHN->Locate("HCD", "ZP01");
            dlg.SetModalResult(ui::mrOk);
        });
        f.SHNSelect(); // no product shown yet: nothing is reset, no record is made
        EXPECT_EQ(product("ZP01", "ZKQ"), 100);
        // Refreshed before counting, so that a record made through another table would show up in
        // the count.
        SelInp->TSHN->Refresh();
        EXPECT_EQ(SelInp->TSHN->RecordCount(), productsBefore);
        // The line now shows ZP01, so choosing ZP02 resets the figures of ZP01, the product being
        // replaced: stock 100, URQ 7, SRQ 9 and ZKH 3 all go to 0. ZP02 keeps its 100.
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            SelInp->TSHN->Locate("HCD", "ZP02");
            dlg.SetModalResult(ui::mrOk);
        });
        f.SHNSelect();
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "ZP02");
    });
    for (const char *field : {"ZKQ", "URQ", "SRQ", "ZKH"})
        EXPECT_EQ(product("ZP01", field), 0) << field;
    EXPECT_EQ(product("ZP02", "ZKQ"), 100);
}

// A code of no product typed over a line's product and left is refused as the code check
// refuses it: the line keeps its product, name and stock, and no line names a code of nothing.
TEST_F(SlipProducts, ACodeOfNoProductTypedOverALinesProductIsRefused)
{
    withClosedTables([&] { addCustomer(QStringLiteral("T9001"), Rounding{}); });
    // Each key gets a complete run with a slip of its own, since the refusal must not depend on
    // how the cell is left.
    for (const auto &[way, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"Tab", Qt::Key_Tab}}) {
        SCOPED_TRACE(way);
        double slip = 0;
        runToEnd([&](TInpFrm &f) {
            chooseCustomer(f, "T9001");
            // Kept for the check after the run, when the slip's lines are looked up in the file by
            // DID.
            slip = HTable->FieldByName("DID")->AsFloat();
            enterLine(QStringLiteral("ZP01"), QStringLiteral("2"));
            // Drops the messages from entering the line, so that the list compared below holds the
            // refusal alone, and exactly once.
            ui.clear();
            // The last argument keeps the cell open without an Enter, so the key under test is
            // what leaves it.
            ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("3"), false);
            ui::testing::pressKey(f, key);
            ui::testing::processEvents();
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("この商品は、登録されてません！")});
            EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), "ZP01");
        });
        DataFile m(data.path(), QStringLiteral("q72udmdt.DB"));
        QStringList lines;
        // The file also holds lines of other slips, among them the one from the first pass, so it
        // is read through and filtered by DID. One line must remain, with its product, name and
        // quantity of 2.
        for (m.t.First(); !m.t.Eof(); m.t.Next())
            if (m.t.FieldByName("DID")->AsFloat() == slip)
                lines << m.t.FieldByName("HCD")->AsString() + u' ' + m.t.FieldByName("NAM")->AsString() + u' '
                             + m.t.FieldByName("QTY")->AsString();
        EXPECT_EQ(lines, QStringList{QStringLiteral("ZP01 品ZP01 2")});
    }
}
