#include "core/util/FormulaEval.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace zev;

namespace {

// A sales line and its slip header, as the formulas see them.
class FakeSource : public FormulaSource {
public:
    FakeSource()
    {
        tables[""] = {{"QTY", FieldValue::ofNumber(3)},  {"UTK", FieldValue::ofNumber(33.5)},
                      {"KIN", FieldValue::ofNumber(100.5)}, {"FF1", FieldValue::ofNumber(10)},
                      {"FF2", FieldValue::blankNumber()}, {"FF3", FieldValue::ofNumber(4)},
                      {"DP3", FieldValue::ofNumber(1)},   {"FS1", FieldValue::ofText("")},
                      {"HCD", FieldValue::ofText("A0123")}, {"NOTE", FieldValue::ofText("12.5")}};
        tables["TUDH"] = {{"FF1", FieldValue::blankNumber()}, {"KBN", FieldValue::ofNumber(2)}};
        tables["DatUri.TUDH"] = tables["TUDH"];
    }
    bool resolve(const QString &dataSet) override
    {
        resolved << dataSet;
        return tables.contains(dataSet);
    }
    FieldValue value(const FieldReference &ref) override
    {
        const auto &t = tables[ref.dataSet];
        if (!t.contains(ref.field))
            throw std::runtime_error("field not found");
        return t[ref.field];
    }
    std::optional<long double> total(const QString &field) override
    {
        if (!totals.contains(field))
            return std::nullopt;
        return totals[field];
    }
    void write(const FieldReference &target, double v) override
    {
        if (!tables[target.dataSet].contains(target.field))
            throw std::runtime_error("field not found");
        writes << QString("%1.%2=%3").arg(target.dataSet, target.field).arg(v, 0, 'g', 15);
        tables[target.dataSet][target.field] = FieldValue::ofNumber(v);
    }
    QMap<QString, QMap<QString, FieldValue>> tables;
    QMap<QString, long double> totals{{"KIN", 301.5L}};
    QStringList writes;
    QStringList resolved;
};

std::function<long double(long double)> rounding(int mode)
{
    return formulaRounding(mode);
}

struct Worked {
    const char *formula;
    int mode;
    FormulaOutcome::Status status;
    const char *written; // "" when nothing is written
};

} // namespace

TEST(FormulaEval, WorkedFormulas)
{
    const Worked cases[] = {
        {"FF2 = QTY * UTK", 9, FormulaOutcome::Written, ".FF2=100.5"},
        {"FF2 = QTY * UTK", 1, FormulaOutcome::Written, ".FF2=101"},
        {"FF2 = QTY * UTK", 0, FormulaOutcome::Written, ".FF2=100"},
        {"FF2 = KIN - FF1 - FF3", 9, FormulaOutcome::Written, ".FF2=94.5"},     // KIN - (FF1 - FF3)
        {"FF2 = (KIN - FF1) - FF3", 9, FormulaOutcome::Written, ".FF2=86.5"},
        {"FF2 = KIN / QTY * 100", 9, FormulaOutcome::Written, ".FF2=0.335"},   // KIN / (QTY * 100)
        {"FF2 = QTY + 1 * 2", 9, FormulaOutcome::Written, ".FF2=5"},
        {"FF2 = (QTY + 1 * 2)", 9, FormulaOutcome::Written, ".FF2=8"},         // groups go left to right
        {"FF2 = KIN / 0", 9, FormulaOutcome::Written, ".FF2=100.5"},           // zero divisor: the dividend
        {"FF2 = 95", 9, FormulaOutcome::Written, ".FF2=95"},
        {"FF2 = QTY", 9, FormulaOutcome::Written, ".FF2=3"},                   // a single reference writes its value
        {"FF2 = QTY * 1", 9, FormulaOutcome::Written, ".FF2=3"},
        {"FF2 = 2.99999999995 * 1", 2, FormulaOutcome::Written, ".FF2=3"},     // rounding up keeps 3
        {"FF2 = UTK * 1", 2, FormulaOutcome::Written, ".FF2=34"},
        {"FF2 = UTK * 1", 5, FormulaOutcome::Written, ".FF2=33.5"},           // no rounding outside 0 to 2
        {"if DP3 = 1 then FF2 = QTY * 95", 9, FormulaOutcome::Written, ".FF2=285"},
        {"if DP3 = 2 then FF2 = QTY * 95", 9, FormulaOutcome::NotWritten, ""},
        {"TUDH.FF1 = SUM(KIN)", 9, FormulaOutcome::Written, "TUDH.FF1=301.5"},
        // Cases the evaluator settles its own way.
        {"FF2 = KIN / (FF3 - FF1)", 9, FormulaOutcome::Written, ".FF2=-16.75"}, // a negative divisor divides
        {"FF2 = 0 - SUM(KIN)", 9, FormulaOutcome::Written, ".FF2=-301.5"},
        {"F F 2 = Q T Y * 1", 9, FormulaOutcome::Written, ".FF2=3"},           // blanks do not matter
        {"QTY * UTK", 9, FormulaOutcome::NotWritten, ""},                       // no target
        {"if DP3 = 1 then QTY * 95", 9, FormulaOutcome::NotWritten, ""},       // holds, but no target
        {"ff2 = sum(KIN)", 9, FormulaOutcome::Malformed, ""},                  // sum is a reference before "("
        {"FF2 = NOTE * 2", 9, FormulaOutcome::Written, ".FF2=25"},             // a number in a text field
        {"DatUri.TUDH.FF1 = TUDH.KBN * QTY", 9, FormulaOutcome::Written, "DatUri.TUDH.FF1=6"},
        {"FF2 = (QTY + 1", 9, FormulaOutcome::Unbalanced, ""},
        {"FF2 = QTY + 1)", 9, FormulaOutcome::Unbalanced, ""},
    };
    for (const Worked &c : cases) {
        SCOPED_TRACE(c.formula);
        FakeSource src;
        const FormulaOutcome out = runFormula(src, QString::fromUtf8(c.formula), rounding(c.mode));
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(src.writes.join(";"), QString::fromUtf8(c.written));
    }
}

TEST(FormulaEval, ValueIsReturnedWithoutTarget)
{
    FakeSource src;
    const FormulaOutcome out = runFormula(src, "KIN - FF1 - FF3");
    EXPECT_EQ(out.status, FormulaOutcome::NotWritten);
    EXPECT_DOUBLE_EQ(double(out.value), 94.5);
}

TEST(FormulaEval, ConditionsCompareByFieldType)
{
    struct Case {
        const char *formula;
        bool written;
    } cases[] = {
        {"if QTY > 2 then FF2 = 1", true},
        {"if QTY < 3 then FF2 = 1", false},
        {"if QTY <> 3 then FF2 = 1", false},
        {"if HCD = A0123 then FF2 = 1", true},       // text field, text comparison
        {"if HCD > A01 then FF2 = 1", true},
        {"if FS1 < 0 then FF2 = 1", true},           // an empty field is less than any value
        {"if FS1 = then FF2 = 1", false},
        {"if FS1 <> then FF2 = 1", true},
        {"if FF2 = 0 then FF2 = 1", false},          // a blank number is empty too
        {"if TUDH.KBN = 2 then FF2 = 1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        FakeSource src;
        EXPECT_EQ(runFormula(src, QString::fromUtf8(c.formula)).status,
                  c.written ? FormulaOutcome::Written : FormulaOutcome::NotWritten);
    }
}

TEST(FormulaEval, TextOutsideTheLanguageWritesNothing)
{
    const char *formulas[] = {
        "FF2 = -QTY",                 // a leading operator
        "FF2 = *QTY",
        "FF2 = QTY + * 2",            // two operators in a row
        "FF2 = QTY +",
        "FF2 = (QTY)",                // a group with a single operand
        "FF2 = ()",
        "FF2 = )QTY + 1(",            // ")" before its "("
        "FF2 = QTY (1 + 2)",          // a group without an operator before it
        "FF2 =",
        "= QTY",
        "if DP3 = 1 FF2 = QTY",       // if without then
        "if 1 then FF2 = QTY",        // a condition without an operator
        "if = 1 then FF2 = QTY",      // a condition without a field
        "if TUDH. = 1 then FF2 = QTY",
        "FF2 = 1.2.3",
        "FF2 = 3QTY",
        "FF2 = SUM(KIN",
        "FF2 = SUM()",
        "FF2 = 1+2+3+4+5+6+7+8+9+10+11", // eleven operands
        "FF2 = 1+2+3+4+5+6+7+8+9+SUM(KIN)", // ten written, eleven worked
        "FF2 = T.A+T.A+T.A+T.A+T.A+T.A+T.A+T.A+T.A+T.A", // ten with a data-set part
        "FF2 = HCD * 2",              // a text that is no number
        "if QTY = abc then FF2 = 1",  // a number compared with a text
    };
    // Beyond the limits the parser refuses, never exhausts the stack or lets an error escape.
    const QString deep = QStringLiteral("FF2 = ") + QString(1000000, u'(') + QStringLiteral("1+2")
                         + QString(1000000, u')');
    const QString huge = QStringLiteral("FF2 = 2") + QString(4932, u'0') + QStringLiteral("+1"); // 4,933 digits
    for (const QString &f : {deep, huge}) {
        FakeSource src;
        EXPECT_EQ(runFormula(src, f).status, FormulaOutcome::Malformed);
        EXPECT_TRUE(src.writes.isEmpty());
    }
    for (const char *f : formulas) {
        SCOPED_TRACE(f);
        FakeSource src;
        src.tables["T"] = {{"A", FieldValue::ofNumber(1)}};
        const FormulaOutcome out = runFormula(src, QString::fromUtf8(f));
        EXPECT_EQ(out.status, FormulaOutcome::Malformed);
        EXPECT_TRUE(src.writes.isEmpty());
    }
}

TEST(FormulaEval, LimitsHoldExactlyTenOperandsAndNineDataSetParts)
{
    FakeSource src;
    src.tables["T"] = {{"A", FieldValue::ofNumber(1)}};
    EXPECT_EQ(runFormula(src, "FF2 = 1+2+3+4+5+6+7+8+9+10").status, FormulaOutcome::Written);
    EXPECT_EQ(runFormula(src, "FF2 = T.A+T.A+T.A+T.A+T.A+T.A+T.A+T.A+T.A+1").status, FormulaOutcome::Written);
    EXPECT_EQ(src.writes.join(";"), ".FF2=55;.FF2=10");
}

TEST(FormulaEval, UnresolvedDataSetOrFailedTotalSkipsTheFormula)
{
    FakeSource src;
    EXPECT_EQ(runFormula(src, "FF2 = XXX.QTY * 2").status, FormulaOutcome::Skipped);
    EXPECT_EQ(runFormula(src, "if XXX.QTY = 1 then FF2 = 2").status, FormulaOutcome::Skipped);
    EXPECT_EQ(runFormula(src, "XXX.FF2 = 2").status, FormulaOutcome::Skipped);
    EXPECT_EQ(runFormula(src, "TUDH.FF1 = SUM(NOPE)").status, FormulaOutcome::Skipped);
    EXPECT_TRUE(src.writes.isEmpty());
}

TEST(FormulaEval, EngineErrorsPassThroughBeforeAnyWrite)
{
    FakeSource src;
    EXPECT_THROW(runFormula(src, "FF2 = NOPE * 2"), std::runtime_error);
    EXPECT_THROW(runFormula(src, "NOPE = 2"), std::runtime_error);
    // Upper-case IF is no keyword: the target is everything before the last "=".
    EXPECT_THROW(runFormula(src, "IF DP3 = 1 then FF2 = 1"), std::runtime_error);
    EXPECT_TRUE(src.writes.isEmpty());
}

TEST(FormulaEval, ChainsWorkFromTheRight)
{
    struct Case {
        const char *expression;
        double value;
    } cases[] = {
        {"8/4/2", 4},          // 8/(4/2)
        {"8/4*2", 1},          // 8/(4*2)
        {"10-4+3", 3},         // 10-(4+3)
        {"2*3+4*5", 26},
        {"1+2*3-4", 3},        // 1+((2*3)-4)
        {"((1+2)*3-4)", 5},    // groups left to right
        {"(1+(2*3)-4)*2", 6},
        {"2.5*2", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        FakeSource src;
        EXPECT_DOUBLE_EQ(double(runFormula(src, QString::fromUtf8(c.expression)).value), c.value);
    }
}
