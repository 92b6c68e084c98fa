#pragma once
// The "if <subject> <op> <text> then" test shared by user formulas and replacement rules:
// splitting a condition into its parts and comparing a field's value with the text.
#include <QString>
#include <stdexcept>

namespace zev {

// A formula or rule that cannot be worked: it writes nothing.
class FormulaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CompareOp { Equal, NotEqual, Less, Greater };

struct ConditionParts {
    QString subject;   // the text before the operator (a reference or a piece)
    CompareOp op = CompareOp::Equal;
    QString text;      // the comparison text after the operator
};

// Splits a condition at its last "=", "<" or ">" ("<>" when a ">" follows "<").
// Throws FormulaError when it holds no operator.
ConditionParts splitCondition(const QString &condition);

// A field's value as the conditions see it.
struct FieldValue {
    bool numeric = false;   // a number, date or time field
    bool empty = true;      // blank (null or empty text)
    double number = 0;
    QString text;

    static FieldValue ofText(const QString &t) { return {false, t.isEmpty(), 0, t}; }
    static FieldValue ofNumber(double n) { return {true, false, n, {}}; }
    static FieldValue blankNumber() { return {true, true, 0, {}}; }
};

// Reads a comparison or operand text as a plain decimal number ("12", "3.5", "-2").
bool readNumber(const QString &text, double &value);

// Whether value <op> text holds. An empty field is less than any text, the empty one
// included; a numeric field compares numerically (a text that is no number throws
// FormulaError); a text field compares in code-page-932 order.
bool conditionHolds(const FieldValue &value, CompareOp op, const QString &text);

// The text with every half-width blank removed.
QString withoutBlanks(const QString &text);

} // namespace zev
