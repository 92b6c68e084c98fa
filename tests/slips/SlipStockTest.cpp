/*
 * Checks what slip entry's stock routines write to the product and material tables, by running
 * each routine directly on a line prepared for it. The fixture sets up one product and the
 * material it is made from, and each test appends a line, calls a routine, then reads the stored
 * figures back. The first test goes through a table of slip kinds and compares figures before and
 * after the call; the other two check values derived from the new stock. Settings and master data
 * are put in place before the window runs.
 */
#include "SlipLinesFixture.h"

#include "slips/USelInp.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

using Routine = void (TInpFrm::*)();

// Serves both as a reading of the five stored figures and as the signed change expected in them; a
// figure left out of a case counts as zero, so it must not move.
struct Moves {
    double zkq = 0, azq = 0, anq = 0, urq = 0, srq = 0;
};

struct StockCase {
    const char *name;
    int tab, dp2, dp3;
    Routine routine;
    bool onMaterial;  // the line's code is the material
    Moves moved;      // on the line's product (or material)
    double billMoved; // the bill's material, production with material use
};

// Same order as the members of Moves, because snapshot fills that struct by position.
const char *const kFields[] = {"ZKQ", "AZQ", "ANQ", "URQ", "SRQ"};

class SlipStock : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        checkStock = false; // the routines run alone on lines put in with a quantity already booked
        withClosedTables([&] {
            addProduct(QStringLiteral("ZS01"), 100, 60, 100);
            // One ZS01 uses two ZM01, so booking 3 of the product with material use takes 6 of the
            // material.
            setProduct(QStringLiteral("ZS01"), {{"HC1", QStringLiteral("ZM01")}, {"HQ1", 2.0}});
            addMaterial(QStringLiteral("ZM01"), 100);
        });
    }
    Moves snapshot(bool onMaterial)
    {
        const QString code = onMaterial ? QStringLiteral("ZM01") : QStringLiteral("ZS01");
        double v[5];
        for (int i = 0; i < 5; ++i)
            v[i] = onMaterial ? material(code, kFields[i]) : product(code, kFields[i]);
        return {v[0], v[1], v[2], v[3], v[4]};
    }
    // Sets the slip's kind and appends the line: QTY 5 of which 2 are booked.
    static void slipWithLine(TInpFrm &f, const StockCase &c)
    {
        if (f.ActiveTab() != c.tab)
            openTab(f, c.tab);
        // The kind codes are posted before the form's state is refreshed, and the line comes last
        // so that it is the current one when the argument-less routine runs.
        f.PostHeader([&] {
            HTable->FieldByName("DP2")->SetAsInteger(c.dp2);
            HTable->FieldByName("DP3")->SetAsInteger(c.dp3);
        });
        f.ScrStaConf();
        f.TableChange();
        appendLine({{"HCD", c.onMaterial ? QStringLiteral("ZM01") : QStringLiteral("ZS01")}, {"QTY", 5.0}, {"TQT", 2.0}});
    }
};

} // namespace

// QTY 5 and TQT 2: booking the difference moves 3, the full quantity 5, giving back 2.
TEST_F(SlipStock, EachRoutineMovesTheFiguresOfItsCalculationState)
{
    // For a sale now with QTY 5 and TQT 2, these change ZKQ by -3, -5, +2 and +5 in turn.
    const Routine book = &TInpFrm::ZKQCalc, full = &TInpFrm::BZKQCalc, back = &TInpFrm::BRZKQCalc,
                  reverse = &TInpFrm::RZKQCalc;
    const StockCase cases[] = {
        {"orders: nothing", 0, 1, 0, book, false, {}, 0},
        {"1 sales now, book", 1, 1, 0, book, false, {-3, 0, 0, 3, 0}, 0},
        {"1 sales now, full", 1, 1, 0, full, false, {-5, 0, 0, 5, 0}, 0},
        {"1 sales now, give back", 1, 1, 0, back, false, {2, 0, 0, -2, 0}, 0},
        {"1 sales now, reverse", 1, 1, 0, reverse, false, {5, 0, 0, -5, 0}, 0},
        {"2 held, book", 1, 0, 0, book, false, {-3, 3, 0, 3, 0}, 0},
        {"2 held, reverse", 1, 0, 0, reverse, false, {5, -5, 0, -5, 0}, 0},
        {"3 shipment of held goods, book", 1, 2, 0, book, false, {0, -3, 0, 0, 0}, 0},
        {"3 shipment of held goods, give back", 1, 2, 0, back, false, {0, 2, 0, 0, 0}, 0},
        {"4 purchase now, book", 2, 1, 0, book, false, {3, 0, 0, 0, 3}, 0},
        {"4 purchase now, reverse", 2, 1, 0, reverse, false, {-5, 0, 0, 0, -5}, 0},
        {"5 not yet received, book", 2, 0, 0, book, false, {3, 0, 3, 0, 3}, 0},
        {"5 not yet received, full", 2, 0, 0, full, false, {5, 0, 5, 0, 5}, 0},
        {"7 receipt, book", 2, 2, 0, book, false, {0, 0, -3, 0, 0}, 0},
        {"6 material purchase, book", 2, 1, 1, book, true, {3, 0, 0, 0, 3}, 0},
        {"8 production, book", 3, 0, 0, book, false, {3, 0, 0, 0, 3}, 0},
        {"9 with material use, book", 3, 1, 0, book, false, {3, 0, 0, 0, 3}, -6},
        {"9 with material use, full", 3, 1, 0, full, false, {5, 0, 0, 0, 5}, -10},
        {"9 with material use, give back", 3, 1, 0, back, false, {-2, 0, 0, 0, -2}, 4},
        {"9 with material use, reverse", 3, 1, 0, reverse, false, {-5, 0, 0, 0, -5}, 10},
        {"10 materials only, book", 3, 2, 1, book, true, {-3, 0, 0, 0, -3}, 0},
    };
    runToEnd([&](TInpFrm &f) {
        // The cases share one run and the stock is never reset between them, so only differences
        // are compared and a new case can be added without knowing the stock left by earlier ones.
        for (const StockCase &c : cases) {
            slipWithLine(f, c);
            const Moves before = snapshot(c.onMaterial);
            const double billBefore = material("ZM01", "ZKQ");
            (f.*c.routine)();
            const Moves after = snapshot(c.onMaterial);
            EXPECT_EQ(after.zkq - before.zkq, c.moved.zkq) << c.name;
            EXPECT_EQ(after.azq - before.azq, c.moved.azq) << c.name;
            EXPECT_EQ(after.anq - before.anq, c.moved.anq) << c.name;
            EXPECT_EQ(after.urq - before.urq, c.moved.urq) << c.name;
            EXPECT_EQ(after.srq - before.srq, c.moved.srq) << c.name;
            // On a material line ZM01 is the line's own code, so its movement is already covered
            // by the ZKQ check above and billMoved does not apply.
            if (!c.onMaterial) {
                EXPECT_EQ(material("ZM01", "ZKQ") - billBefore, c.billMoved) << c.name;
            }
        }
    });
}

TEST_F(SlipStock, ReorderQuantityAndCasesFollowTheStock)
{
    withClosedTables([&] {
        // Selling 3 leaves 11 - 3 = 8, below the HTQ of 10, so TMQ becomes 50 - 8 = 42.
        setProduct(QStringLiteral("ZS01"), {{"ZKQ", 11.0}, {"HTQ", 10.0}, {"MXQ", 50.0}, {"IRI", 12.0}, {"ZKH", 7.0}});
        addProduct(QStringLiteral("ZS02"), 100, 60, 11);
        // TMQ starts at 9 so that the 0 expected later proves it was rewritten, while ZKH starts
        // at 7 to show it was left alone.
        setProduct(QStringLiteral("ZS02"), {{"HTQ", 10.0}, {"MXQ", 50.0}, {"ZKH", 7.0}, {"TMQ", 9.0}});
    });
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, QStringLiteral("T0001"));
        appendLine({{"HCD", QStringLiteral("ZS01")}, {"QTY", 3.0}, {"TQT", 0.0}});
        f.ZKQCalc();
        EXPECT_EQ(product("ZS01", "ZKQ"), 8);
        EXPECT_EQ(product("ZS01", "TMQ"), 42);
        EXPECT_EQ(product("ZS01", "ZKH"), 1); // 8 / 12 rounded up
        EXPECT_EQ(product("ZS01", "URH"), 1); // 3 / 12 rounded up
        appendLine({{"HCD", QStringLiteral("ZS02")}, {"QTY", 1.0}, {"TQT", 0.0}});
        f.ZKQCalc();
        EXPECT_EQ(product("ZS02", "ZKQ"), 10);
        EXPECT_EQ(product("ZS02", "TMQ"), 0); // at the reorder point, not below
        EXPECT_EQ(product("ZS02", "ZKH"), 7); // no case size: unchanged
    });
}

TEST_F(SlipStock, SpecialProductionSetsTheCountedStock)
{
    setting("在庫計算", "生産特殊", "1");
    setting("在庫計算", "在庫Field", "FF2");
    setting("Type", "在庫Type", "1");
    withClosedTables([&] {
        setProduct(QStringLiteral("ZS01"), {{"ZKQ", 5.0}, {"IRI", 4.0}});
    });
    runToEnd([&](TInpFrm &f) {
        openTab(f, 3);
        // The line's case size of 6 gives the stock, 7 × 6 = 42, but ZKH divides by the product's
        // own 4: 10.5, rounded up to 11.
        appendLine({{"HCD", QStringLiteral("ZS01")}, {"FF2", 7.0}, {"IRI", 6.0}});
        f.ZASZKQCalc();
        EXPECT_EQ(product("ZS01", "ZKQ"), 42); // 7 cases of 6, replacing the stock
        EXPECT_EQ(product("ZS01", "ZKH"), 11); // 42 / 4 rounded up
        appendLine({{"HCD", QStringLiteral("ZS01")}, {"FF2", 9.0}, {"IRI", 0.0}});
        f.ZASZKQCalc();
        EXPECT_EQ(product("ZS01", "ZKQ"), 42); // no case size on the line: unchanged
    });
}
