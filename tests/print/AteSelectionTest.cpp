/*
 * Checks the filter texts that a selection of addressees turns into, with no table or screen
 * involved. Two small builders make a choice for slips or for a master, and a table of cases pairs
 * each choice with the exact text expected from selectionFilter(). The result is optional: a
 * closing day that is not a number gives no filter at all, while an empty text is a valid filter
 * that restricts nothing. shipmentListFilter() is tested separately because it ignores the kind
 * and the carrier.
 */
#include "print/AteSelection.h"

#include <gtest/gtest.h>

using namespace zev::ate;

namespace {

// The null pointer and the empty string mean different things here: null expects no result, ""
// expects a result that sets no condition.
struct FilterCase {
    const char *what;
    SelectionChoice choice;
    const char *expected; // nullptr: refused
};

SelectionChoice slips(int kind, int mark, int carrier, const QString &day = QStringLiteral("99"))
{
    // The leading true selects the slip tables, whose filters carry the period. Both ends are
    // compared inclusively, so 31 May is still selected.
    return {true, kind, mark, day, carrier, QDate(2001, 5, 1), QDate(2001, 5, 31)};
}

SelectionChoice master(int mark, const QString &day = QStringLiteral("99"))
{
    // Period, kind and carrier are filled in although a master's filter uses none of them. The
    // expected texts below show that they leave no trace.
    return {false, KindLabel, mark, day, 0, QDate(2001, 5, 1), QDate(2001, 5, 31)};
}

// The texts are compared character by character, including the blank before (CKS<>'*'). The order
// is fixed: mark or closing day, period, printed mark, carrier, direct delivery.
const FilterCase kCases[] = {
    {"mark 1, May, courier slips, carrier 0", slips(KindCourier, Mark1, 0),
     "(AT1='*')and(DTE>='2001/05/01')and(DTE<='2001/05/31')and(TKS<>'*')and(TKN=0)and (CKS<>'*')"},
    {"labels add the label mark, never a carrier", slips(KindLabel, Mark2, 1),
     "(AT2='*')and(DTE>='2001/05/01')and(DTE<='2001/05/31')and(LBS<>'*')and (CKS<>'*')"},
    {"envelopes: no printed mark, no direct delivery", slips(KindEnvelope, Mark3, 0),
     "(AT3='*')and(DTE>='2001/05/01')and(DTE<='2001/05/31')"},
    {"postcards: the same", slips(KindPostcard, MarkNone, 2), "(DTE>='2001/05/01')and(DTE<='2001/05/31')"},
    {"carrier item 3 adds no carrier", slips(KindCourier, MarkNone, 3),
     "(DTE>='2001/05/01')and(DTE<='2001/05/31')and(TKS<>'*')and (CKS<>'*')"},
    {"closing day on slips", slips(KindPostcard, MarkClosingDay, 0, QStringLiteral("20")),
     "(TSM=20)and(DTE>='2001/05/01')and(DTE<='2001/05/31')"},
    {"closing day on a master", master(MarkClosingDay, QStringLiteral("20")), "(SME=20)"},
    {"a mark on a master", master(Mark1), "(AT1='*')"},
    {"no mark on a master sets no filter", master(MarkNone), ""},
    {"a closing day that is not a number is refused", slips(KindCourier, MarkClosingDay, 0, QStringLiteral("20) or (1=1")),
     nullptr},
    {"an empty closing day is refused", master(MarkClosingDay, QString()), nullptr},
    {"the closing day only matters when chosen", slips(KindPostcard, Mark1, 0, QStringLiteral("x")),
     "(AT1='*')and(DTE>='2001/05/01')and(DTE<='2001/05/31')"},
};

} // namespace

TEST(AteSelectionTest, FilterTexts)
{
    for (const FilterCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const auto filter = selectionFilter(c.choice);
        if (!c.expected) {
            EXPECT_FALSE(filter.has_value());
            continue;
        }
        // This has to stop the test, because reading an empty optional on the next line would be
        // undefined. The cases after it are then not run.
        ASSERT_TRUE(filter.has_value());
        EXPECT_EQ(*filter, QString::fromUtf8(c.expected));
    }
}

TEST(AteSelectionTest, ShipmentListTakesMarkAndPeriodOnly)
{
    // An envelope choice with carrier item 3 still excludes direct deliveries here, whereas
    // selectionFilter() adds no such condition for envelopes.
    EXPECT_EQ(shipmentListFilter(slips(KindEnvelope, Mark1, 3)),
              QStringLiteral("(AT1='*')and(DTE>='2001/05/01')and(DTE<='2001/05/31')and (CKS<>'*')"));
    EXPECT_EQ(shipmentListFilter(slips(KindCourier, MarkNone, 0)),
              QStringLiteral("(DTE>='2001/05/01')and(DTE<='2001/05/31')and (CKS<>'*')"));
    // The day "2O" ends in the letter O, not in a zero. It is refused as a whole and not cut down
    // to 2.
    EXPECT_FALSE(shipmentListFilter(slips(KindCourier, MarkClosingDay, 0, QStringLiteral("2O"))).has_value());
}
