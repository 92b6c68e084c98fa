#pragma once
// The user-formula language of the settings files, independent of any table:
//
//   formula    := [ "if" condition "then" ] [ target "=" ] expression
//   expression := operands joined by + - * / with parentheses, optionally ending in SUM(field)
//
// Blanks do not matter. There is no precedence as arithmetic knows it: inside parentheses
// a group is worked from left to right; outside them * and / go first, each chain worked
// from the right (a/b*c is a/(b*c)), then + and -, also from the right (a-b-c is a-(b-c)).
// Existing settings files are written in this language, so it stays as it is.
//
// At most 10 operands (SUM counts two: its total and a factor 1), at most nine of them with
// a data-set part; anything beyond, or text outside the syntax, is a FormulaError and the
// formula writes nothing.
#include "core/util/FieldCondition.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zev {

// "FIELD", "TABLE.FIELD" or "OWNER.TABLE.FIELD", split at the last ".".
struct FieldReference {
    QString dataSet; // empty: the caller's table
    QString field;
};
FieldReference splitReference(const QString &reference);

// Unequal numbers of "(" and ")": reported with its own message.
class UnbalancedParentheses : public FormulaError {
public:
    UnbalancedParentheses() : FormulaError("unbalanced parentheses") {}
};

struct FormulaOperand {
    enum Kind { Number, Reference, Total } kind = Number;
    long double number = 0; // Number
    FieldReference reference; // Reference
};

struct FormulaToken {
    enum Kind { Operand, Operator, Open, Close } kind = Operand;
    QChar op;        // Operator: + - * /
    int operand = 0; // Operand: index into operands
};

struct ParsedFormula {
    bool hasCondition = false;
    FieldReference conditionField;
    CompareOp conditionOp = CompareOp::Equal;
    QString conditionText;

    bool hasTarget = false;
    FieldReference target;

    bool hasTotal = false;
    QString totalField; // SUM(field): a field of the caller's table

    std::vector<FormulaOperand> operands;
    std::vector<FormulaToken> tokens;
};

inline constexpr int kMaxFormulaOperands = 10;
inline constexpr int kMaxFormulaDataSetOperands = 9;

// Throws UnbalancedParentheses or FormulaError.
ParsedFormula parseFormula(const QString &formula);

// Works the expression out; valueOf gives the value of operand i (numbers included).
// A division by zero leaves the dividend.
long double evaluateFormula(const ParsedFormula &formula, const std::function<long double(int)> &valueOf);

// What a formula reads and writes; the table side implements it over data sets.
class FormulaSource {
public:
    virtual ~FormulaSource() = default;
    // Whether the data-set part names a data set (the caller's table for an empty part).
    // False when it does not (the source has told the user); the formula is then skipped.
    virtual bool resolve(const QString &dataSet) = 0;
    // A field's value (blank number fields read as 0 where they are operands).
    virtual FieldValue value(const FieldReference &ref) = 0;
    // The total of a field of the caller's table over its records; empty when it failed.
    virtual std::optional<long double> total(const QString &field) = 0;
    // Stores the value into the target field and posts it.
    virtual void write(const FieldReference &target, double value) = 0;
};

struct FormulaOutcome {
    enum Status {
        Written,    // the target received the value
        NotWritten, // no target, or a condition that does not hold
        Skipped,    // a data set that does not resolve, or a total that failed
        Malformed,  // text outside the language or beyond its limits
        Unbalanced, // unequal numbers of "(" and ")"
    } status = NotWritten;
    long double value = 0;
};

// Parses and runs one formula against the source; `round` (when given) turns the value
// into what is written. Engine errors from the source pass through untouched.
FormulaOutcome runFormula(FormulaSource &source, const QString &formula,
                          const std::function<long double(long double)> &round = {});

// The rounding of slip entry's formulas: modes 0, 1 and 2 round with RoundByMode; any other
// mode (9 for a missing "Rnd" key) leaves the value as it is (an empty function).
std::function<long double(long double)> formulaRounding(int mode);

} // namespace zev
