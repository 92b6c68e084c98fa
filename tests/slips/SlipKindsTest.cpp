// Pure tables of slip entry: screen and calculation states, slip numbering.
#include "slips/UInpFrm.h"

#include <gtest/gtest.h>

using UInpFrm::calcStateOf;
using UInpFrm::screenStateOf;

TEST(SlipStates, ScreenAndCalculationStatesWithTheirFallbacks)
{
    struct Case {
        // The two results are separate mappings. Codes 2/2/2 and 2/2/0 give screens 6 and 9 but
        // share calculation 7, so a calculation state can't be worked out from the screen number
        // by a fixed offset.
        int dp1, dp2, dp3, screen, calc;
    } cases[] = {
        {0, 5, 7, 0, 0},                                   // orders, whatever the codes
        {1, 1, 0, 1, 1}, {1, 0, 0, 2, 2}, {1, 2, 0, 3, 3}, // sales
        {1, 0, 1, 1, 1},                                   // sales fallback
        {2, 1, 2, 4, 4}, {2, 0, 2, 5, 5}, {2, 2, 2, 6, 7}, // outsourcing
        {2, 1, 0, 7, 4}, {2, 0, 0, 8, 5}, {2, 2, 0, 9, 7}, // product purchases
        {2, 1, 1, 10, 6},                                  // materials
        {2, 0, 1, 4, 4},                                   // purchase fallback, not a material state
        {3, 0, 0, 11, 8}, {3, 1, 0, 12, 9}, {3, 2, 1, 13, 10},
        {3, 2, 0, 11, 8},                                  // production fallback
        {4, 1, 0, 99, 99}, {-1, 0, 0, 99, 99},             // no state
    };
    for (const Case &c : cases) {
        // A failed EXPECT doesn't stop the loop, so the trace names the three codes of the row
        // that failed.
        SCOPED_TRACE(testing::Message() << c.dp1 << "/" << c.dp2 << "/" << c.dp3);
        EXPECT_EQ(screenStateOf(c.dp1, c.dp2, c.dp3), c.screen);
        EXPECT_EQ(calcStateOf(c.dp1, c.dp2, c.dp3), c.calc);
    }
}

TEST(SlipNumbering, NumbersFollowTheLastSlip)
{
    NumberingSettings defaults;
    NumberingSettings sameAsOrder;
    // With this key set, HNO takes the new JNO instead of counting on from its own last value:
    // J0100, not H0011.
    sameAsOrder.hnoKeySet = true;
    sameAsOrder.hnoKey = QStringLiteral("受注No");
    // J0099 makes the increment carry into the next digit while the padding to four digits stays.
    const LastSlip last{120, 57, QStringLiteral("J0099"), QStringLiteral("H0010")};
    struct Case {
        const char *what;
        const LastSlip *last;
        // False in every row, yet none reuses the last slip: there is either no last slip or one
        // already numbered 57.
        bool lastHasLines;
        // Rule 0 adds one to the last DNO (57 to 58), 1 copies the new DID (121), and 2 leaves DNO
        // at 0.
        int rule;
        const NumberingSettings *settings;
        double did, dno;
        const char *jno, *hno;
        bool reuse;
    } cases[] = {
        {"first slip", nullptr, false, 0, &defaults, 1, 1, "J0001", "H0001", false},
        {"first slip, purchase number as order", nullptr, false, 0, &sameAsOrder, 1, 1, "J0001", "J0001", false},
        {"next", &last, false, 0, &defaults, 121, 58, "J0100", "H0011", false},
        {"number is the id", &last, false, 1, &defaults, 121, 121, "J0100", "H0011", false},
        {"number typed by the user", &last, false, 2, &defaults, 121, 0, "J0100", "H0011", false},
        {"purchase number as order", &last, false, 0, &sameAsOrder, 121, 58, "J0100", "J0100", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share the settings objects, so the rule is set on a copy and can't leak into later
        // rows.
        NumberingSettings s = *c.settings;
        s.nextNoRule = c.rule;
        const NewSlipNumbers n = newSlipNumbers(c.last, c.lastHasLines, s);
        EXPECT_EQ(n.DID, c.did);
        EXPECT_EQ(n.DNO, c.dno);
        EXPECT_EQ(n.JNO, QString::fromUtf8(c.jno));
        EXPECT_EQ(n.HNO, QString::fromUtf8(c.hno));
        EXPECT_EQ(n.reuseLast, c.reuse);
    }
}

TEST(SlipNumbering, AnUnnumberedLastSlipIsReusedOnlyWithoutLines)
{
    NumberingSettings s;
    s.nextNoRule = 2;
    const LastSlip unnumbered{40, 0, QStringLiteral("J0007"), QStringLiteral("H0007")};
    const NewSlipNumbers empty = newSlipNumbers(&unnumbered, false, s);
    EXPECT_TRUE(empty.reuseLast);
    // Reuse keeps id 40 instead of taking 41.
    EXPECT_EQ(empty.DID, 40);
    const NewSlipNumbers withLines = newSlipNumbers(&unnumbered, true, s);
    EXPECT_FALSE(withLines.reuseLast);
    EXPECT_EQ(withLines.DID, 41);
    EXPECT_EQ(withLines.DNO, 0);
}
