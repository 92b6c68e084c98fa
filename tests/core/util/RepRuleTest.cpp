/*
 * Runs one-line rules, with or without an "if ... then" condition, against a record held in
 * memory. runRepRule reaches the record only through value() and write(), so FakeLine can play a
 * sales line and refuse access by throwing. Each row of the table gets a new line, then status,
 * text, stored field and number of writes are compared. The last test reuses one line for two
 * rules to check how pieces of Japanese text are counted.
 */
#include "core/util/RepRule.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace zev;

namespace {

// A sales line: product code A0123-77, FS1 empty, QTY 3.
class FakeLine : public RuleRecord {
public:
    // A rule that asks for an unknown field, such as "if NOPE=1 then FS1=Y", must turn this
    // exception into the status Failed and not let it out.
    FieldValue value(const QString &field) override
    {
        if (!fields.contains(field))
            throw std::runtime_error("field not found");
        return fields[field];
    }
    // Numeric fields refuse text, which makes "QTY=Y" fail. The counter moves only after a
    // successful write, so a refused one leaves it at 0.
    void write(const QString &field, const QString &text) override
    {
        if (!fields.contains(field) || fields[field].numeric)
            throw std::runtime_error("cannot write");
        fields[field] = FieldValue::ofText(text);
        ++writes;
    }
    // Pieces of HCD count from 1: "A0123" is 1 to 5 and "77" is 7 and 8. QTY carries the number 3
    // and also its text. FS1 starts empty, so an expected "" in the table can mean that it was
    // left alone.
    QMap<QString, FieldValue> fields{{"HCD", FieldValue::ofText("A0123-77")},
                                     {"FS1", FieldValue::ofText("")},
                                     {"FS2", FieldValue::ofText("元")},
                                     {"QTY", [] { FieldValue v = FieldValue::ofNumber(3); v.text = "3"; return v; }()}};
    int writes = 0;
};

} // namespace

TEST(RepRule, WorkedRulesAndEdges)
{
    // When a condition does not hold, the text still tells what would have been written: "if
    // QTY<>3 then FS1=X" gives NotWritten and "X". Failed and Skipped leave it empty. Subxxx,
    // SUBSTR and substr all cut a piece, while Sub( does not: its field comes out empty and the
    // rule is skipped.
    struct Case {
        const char *rule;
        RepRuleOutcome::Status status;
        const char *fs1;  // FS1 afterwards
        const char *text; // the Text out-parameter
    } cases[] = {
        {"FS1=特注", RepRuleOutcome::Written, "特注", "特注"},
        {"if QTY>2 then FS1=まとめ", RepRuleOutcome::Written, "まとめ", "まとめ"},
        {"if QTY<>3 then FS1=X", RepRuleOutcome::NotWritten, "", "X"},
        {"if Subxxx(HCD,1,5)=A0123 then FS1=A", RepRuleOutcome::Written, "A", "A"},
        {"if SUBSTR(HCD,7,2)=77 then FS1=B", RepRuleOutcome::Written, "B", "B"},
        {"if substr(HCD,0,3)=A0123-77 then FS1=C", RepRuleOutcome::Written, "C", "C"}, // start 0: whole value
        {"if Subxxx(HCD,1,5)=A0124 then FS1=A", RepRuleOutcome::NotWritten, "", "A"},
        {"FS1=", RepRuleOutcome::Written, "", ""},
        {"FS1 = 特 別 注 文", RepRuleOutcome::Written, "特別注文", "特別注文"}, // blanks are dropped
        {"特注", RepRuleOutcome::NotWritten, "", "特注"},                     // no target
        {"if QTY>2 then 特注", RepRuleOutcome::NotWritten, "", ""},           // holds, no target
        {"IF QTY>2 then FS1=X", RepRuleOutcome::Failed, "", ""},             // IF: target "IFQTY>2thenFS1"
        {"if HCD=A0123-77,X then FS1=Y", RepRuleOutcome::NotWritten, "", "Y"}, // "," belongs to the text
        {"if FS1= then FS1=Y", RepRuleOutcome::NotWritten, "", "Y"},         // empty is never equal
        {"if FS1<> then FS1=Y", RepRuleOutcome::Written, "Y", "Y"},          // ... and always different
        {"if FS1<A then FS1=Y", RepRuleOutcome::Written, "Y", "Y"},
        {"if FS1>A then FS1=Y", RepRuleOutcome::NotWritten, "", "Y"},
        {"if HCD>A then FS1=Y", RepRuleOutcome::Written, "Y", "Y"},
        // Failures: nothing written, Text empty.
        {"if NOPE=1 then FS1=Y", RepRuleOutcome::Failed, "", ""},
        {"NOPE=Y", RepRuleOutcome::Failed, "", ""},
        {"QTY=Y", RepRuleOutcome::Failed, "", ""},                           // refused write
        {"if QTY=abc then FS1=Y", RepRuleOutcome::Failed, "", ""},           // number against text
        {"if Subxxx(HCD,a,5)=A then FS1=Y", RepRuleOutcome::Failed, "", ""},
        {"if Subxxx(HCD,5)=A then FS1=Y", RepRuleOutcome::Failed, "", ""},   // one number only
        {"if Subxxx(FS1,1,2)=A then FS1=Y", RepRuleOutcome::Failed, "", ""}, // piece of an empty field
        {"if QTY>2 FS1=Y", RepRuleOutcome::Failed, "", ""},                  // if without then
        {"if QTY then FS1=Y", RepRuleOutcome::Failed, "", ""},               // no operator
        {"=Y", RepRuleOutcome::Failed, "", ""},
        // A condition whose field comes out empty is skipped.
        {"if Sub(HCD,1,5)=A0123 then FS1=A", RepRuleOutcome::Skipped, "", ""},
        {"if =A then FS1=B", RepRuleOutcome::Skipped, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        FakeLine line;
        const RepRuleOutcome out = runRepRule(line, QString::fromUtf8(c.rule));
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(line.fields["FS1"].text, QString::fromUtf8(c.fs1));
        EXPECT_EQ(out.text, QString::fromUtf8(c.text));
        // For "FS1=" the field is empty before and after, so only this count shows that the write
        // took place. It also catches a rule that writes first and then reports a failure.
        EXPECT_EQ(line.writes, c.status == RepRuleOutcome::Written ? 1 : 0);
    }
}

TEST(RepRule, PieceCountsCodePage932Bytes)
{
    FakeLine line;
    // Each of the three kanji takes two bytes: 特 is 1 and 2, 注 is 3 and 4, 品 is 5 and 6, and A is
    // byte 7. Counted in characters, (3,2) would give "品A".
    line.fields["FS2"] = FieldValue::ofText("特注品A");
    EXPECT_EQ(runRepRule(line, "if Subxxx(FS2,3,2)=注 then FS1=1").status, RepRuleOutcome::Written);
    EXPECT_EQ(runRepRule(line, "if Subxxx(FS2,7,1)=A then FS1=2").status, RepRuleOutcome::Written);
    // Both rules wrote to the same line, so the value of the second one remains.
    EXPECT_EQ(line.fields["FS1"].text, "2");
}
