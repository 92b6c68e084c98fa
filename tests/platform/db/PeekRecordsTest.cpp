/*
 * Checks that records near a table's cursor can be read without moving it, and that a field can
 * format a value handed to it. The first test narrows eight rows by range, filter text and filter
 * event, opens an edit, peeks both ways, then verifies that cursor and edit are unchanged. The
 * second compares the two display calls under several formats.
 */
#include "EngineFixture.h"
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

QStringList codes(TTable &t, const std::vector<TRecord> &records)
{
    const int no = t.FieldByName("TCD")->FieldNo();
    QStringList out;
    for (const TRecord &r : records)
        out << r.values[no].toString();
    return out;
}

} // namespace

TEST(PeekRecords, FollowsRangeAndFiltersAndLeavesTheEditAlone)
{
    Folder f;
    f.make(customers());
    auto t = openTable(f.tmp.path(), "q71tokdt.DB");
    // Incremented before use, so KIN runs from 100 for A to 800 for H, and D gets the 400 that the
    // filter text excludes.
    int i = 0;
    for (const char *c : {"A", "B", "C", "D", "E", "F", "G", "H"})
        add(*t, {QString::fromLatin1(c), QStringLiteral("名前"), QString(), 100.0 * ++i});

    // Seen by the cursor: B C E G (range B..G, D out by the text, F by the event).
    t->SetRange({QStringLiteral("B")}, {QStringLiteral("G")});
    t->SetFilter(QStringLiteral("(KIN<>400)"));
    t->OnFilterRecord = [](TDataSet *ds, bool &accept) { accept = ds->FieldByName("TCD")->AsString() != "F"; };
    t->SetFiltered(true);
    // Ends on C, with one visible record behind it and two ahead.
    t->First();
    t->Next();
    ASSERT_EQ(t->FieldByName("TCD")->AsString(), "C");
    t->Edit();
    t->FieldByName("NAM")->SetAsString(QStringLiteral("編集中"));
    // Hooked up only after the positioning above, so a count other than 0 would come from the
    // peeks.
    int scrolls = 0;
    t->BeforeScroll = t->AfterScroll = [&](TDataSet *) { ++scrolls; };

    const TRecord *cur = t->PeekCurrentRecord();
    ASSERT_NE(cur, nullptr);
    const TRecord current = *cur;
    EXPECT_EQ(codes(*t, {current}), QStringList{"C"});

    struct Case {
        bool fromCurrent;
        bool forward;
        int n;
        QStringList expected;
    };
    // A start record is itself left out: forward from C gives E, G. Without one, reading begins at
    // the first or last visible record, and backward results come nearest first. Asking for 10
    // returns just what exists.
    const Case cases[] = {
        {true, true, 10, {"E", "G"}},
        {true, true, 1, {"E"}},
        {true, false, 10, {"B"}},
        {false, true, 2, {"B", "C"}},
        {false, false, 10, {"G", "E", "C", "B"}},
        {true, true, 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codes(*t, t->PeekRecords(c.fromCurrent ? &current : nullptr, c.forward, c.n)), c.expected)
            << c.fromCurrent << c.forward << c.n;

    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), QStringLiteral("編集中"));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C");
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), QStringLiteral("名前"));

    t->Close();
    EXPECT_TRUE(t->PeekRecords(nullptr, true, 5).empty());
    EXPECT_EQ(t->PeekCurrentRecord(), nullptr);
}

TEST(PeekRecords, DisplayTextOfFormatsAnyValueAsTheFieldShowsItsOwn)
{
    Folder f;
    f.make(customers());
    auto t = openTable(f.tmp.path(), "q71tokdt.DB");
    add(*t, {QStringLiteral("A"), QStringLiteral("名前"), QString(), 1234567.5, 45383});
    TField *kin = t->FieldByName("KIN");
    TField *dte = t->FieldByName("DTE");
    for (const char *format : {"", "#,##0", "#,##0.00"}) {
        kin->SetDisplayFormat(QString::fromLatin1(format));
        EXPECT_EQ(kin->DisplayTextOf(kin->Value()), kin->DisplayText()) << format;
    }
    for (const char *format : {"", "yy/mm/dd"}) {
        dte->SetDisplayFormat(QString::fromLatin1(format));
        EXPECT_EQ(dte->DisplayTextOf(dte->Value()), dte->DisplayText()) << format;
    }
    // KIN still has the "#,##0.00" format here, yet a null value gives empty text, not a formatted
    // zero.
    EXPECT_EQ(kin->DisplayTextOf(QVariant()), QString());
    // Differs from the stored name, so the text must come from the argument.
    EXPECT_EQ(t->FieldByName("NAM")->DisplayTextOf(QStringLiteral("別名")), QStringLiteral("別名"));
}
