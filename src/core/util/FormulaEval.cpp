/*
 * Parses a user formula and works it out against a source of field values. Parsing cuts SUM, the
 * condition and the target off the text in that order and turns the rest into tokens and operands,
 * whose syntax is checked at once. runFormula then resolves the data sets, fetches the total,
 * evaluates with a callback that supplies each operand, tests the condition and writes last. The
 * evaluator does no checking of its own and relies on the parser's; parse errors travel as
 * exceptions and become a status in runFormula.
 */
#include "core/util/FormulaEval.h"

#include "core/util/Func.h"

#include <QRegularExpression>

namespace zev {
namespace {

// Stands in the expression for the total of SUM(...), which the original language writes
// back into the text as "<total>*1".
constexpr char16_t kTotalMark = 0x0001;

bool isOperatorChar(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

FieldReference referenceOf(const QString &text)
{
    FieldReference ref = splitReference(text);
    // The mark turns up here when SUM is glued to a name: "ASUM(B)" has become "A", the mark and
    // "*1", which is no valid reference.
    if (ref.field.isEmpty() || text.contains(QChar(kTotalMark)))
        throw FormulaError("reference without a field name");
    return ref;
}

long double apply(long double left, QChar op, long double right)
{
    switch (op.unicode()) {
    case u'+': return left + right;
    case u'-': return left - right;
    case u'*': return left * right;
    default: return right == 0 ? left : left / right; // a zero divisor leaves the dividend
    }
}

// Checks the token list against the grammar: every operator between two terms, every group
// holding at least one operation.
class SyntaxCheck {
public:
    explicit SyntaxCheck(const std::vector<FormulaToken> &tokens) : t_(tokens) {}
    void run()
    {
        expression();
        // "A(B+C)" ends here: after A comes no operator, so the group is left over.
        if (pos_ != t_.size())
            throw FormulaError("text after the expression");
    }

private:
    // Returns the number of operators on this level, which lets term() refuse "(A)" and also
    // "((A+B))", whose outer group has none of its own.
    int expression()
    {
        term();
        int operators = 0;
        while (pos_ < t_.size() && t_[pos_].kind == FormulaToken::Operator) {
            ++pos_;
            ++operators;
            term();
        }
        return operators;
    }
    void term()
    {
        if (pos_ >= t_.size())
            throw FormulaError("operand missing");
        if (t_[pos_].kind == FormulaToken::Operand) {
            ++pos_;
            return;
        }
        // An operator in this place is an error too, so there is no leading sign: "-A" is refused.
        if (t_[pos_].kind != FormulaToken::Open)
            throw FormulaError("operand missing");
        ++pos_;
        if (expression() == 0)
            throw FormulaError("group without an operation");
        if (pos_ >= t_.size() || t_[pos_].kind != FormulaToken::Close)
            throw FormulaError("group not closed");
        ++pos_;
    }
    const std::vector<FormulaToken> &t_;
    size_t pos_ = 0;
};

class Evaluator {
public:
    Evaluator(const ParsedFormula &f, const std::function<long double(int)> &valueOf)
        : t_(f.tokens), valueOf_(valueOf) {}

    long double run() { return sequence(false); }

private:
    long double term()
    {
        // Reads without a bounds check; the token list must have passed SyntaxCheck.
        const FormulaToken &tok = t_[pos_++];
        if (tok.kind == FormulaToken::Operand)
            return valueOf_(tok.operand);
        const long double v = sequence(true); // tok is "("
        ++pos_;                               // its ")"
        return v;
    }
    long double sequence(bool group)
    {
        // Operands are fetched once each, from left to right, and nested groups are worked out on
        // the way, before an operator of this level is applied.
        std::vector<long double> values{term()};
        std::vector<QChar> ops;
        while (pos_ < t_.size() && t_[pos_].kind == FormulaToken::Operator) {
            ops.push_back(t_[pos_++].op);
            values.push_back(term());
        }
        if (group) { // a group is worked from left to right
            // (2+3*4) gives 20 here, while the same text outside parentheses gives 14.
            long double v = values[0];
            for (size_t i = 0; i < ops.size(); ++i)
                v = apply(v, ops[i], values[i + 1]);
            return v;
        }
        // Outside groups: the last * or / first, then the last + or -, until none is left.
        auto collapse = [&](QChar a, QChar b) {
            for (;;) {
                int at = -1;
                for (int i = int(ops.size()) - 1; i >= 0; --i) {
                    if (ops[i] == a || ops[i] == b) {
                        at = i;
                        break;
                    }
                }
                if (at < 0)
                    return;
                // The result takes the left operand's place, and the right operand and the
                // operator go, so there is always one value more than operators.
                values[at] = apply(values[at], ops[at], values[at + 1]);
                values.erase(values.begin() + at + 1);
                ops.erase(ops.begin() + at);
            }
        };
        // Example: in 10-8/4*2-3 the first pass works 4*2=8, then 8/8=1, leaving 10-1-3; the
        // second works 1-3=-2, then 10-(-2)=12.
        collapse(u'*', u'/');
        collapse(u'+', u'-');
        return values[0];
    }

    const std::vector<FormulaToken> &t_;
    const std::function<long double(int)> &valueOf_;
    size_t pos_ = 0;
};

void tokenize(const QString &expression, ParsedFormula &f)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]*)?$"));
    int opens = 0, closes = 0, withDataSet = 0;
    QString run;
    auto endOperand = [&] {
        if (run.isEmpty())
            return;
        FormulaOperand operand;
        if (run == QString(QChar(kTotalMark))) {
            operand.kind = FormulaOperand::Total;
        } else if (run[0].isDigit() && run[0].unicode() < 0x80) {
            if (!number.match(run).hasMatch())
                throw FormulaError("not a number");
            operand.kind = FormulaOperand::Number;
            // stold throws its own exception types, which runFormula does not catch; turned into a
            // FormulaError, the case is reported as Malformed.
            try {
                operand.number = std::stold(run.toStdString());
            } catch (const std::exception &) { // beyond the largest number
                throw FormulaError("number out of range");
            }
        } else {
            operand.kind = FormulaOperand::Reference;
            operand.reference = referenceOf(run);
            if (!operand.reference.dataSet.isEmpty())
                ++withDataSet;
        }
        // The index is taken before the operand is appended, so it points at the entry added next.
        f.tokens.push_back({FormulaToken::Operand, QChar(), int(f.operands.size())});
        f.operands.push_back(operand);
        run.clear();
    };
    // Groups nest only so deep that checking and working them never exhausts the stack.
    constexpr int kMaxNesting = 256;
    for (QChar c : expression) {
        if (isOperatorChar(c) || c == u'(' || c == u')') {
            endOperand();
            if (c == u'(') {
                if (++opens - closes > kMaxNesting)
                    throw FormulaError("groups nested too deep");
                f.tokens.push_back({FormulaToken::Open, c, 0});
            } else if (c == u')') {
                ++closes;
                f.tokens.push_back({FormulaToken::Close, c, 0});
            } else {
                f.tokens.push_back({FormulaToken::Operator, c, 0});
            }
        } else {
            run += c;
        }
    }
    endOperand();
    // Tested before the limits and the syntax, so "(A+B" is reported as Unbalanced rather than
    // Malformed. Equal counts in the wrong order, as in ")A+B(", pass here and fail in
    // SyntaxCheck.
    if (opens != closes)
        throw UnbalancedParentheses();
    // Counts occurrences in the expression, so a field used twice counts twice; the target and the
    // condition's field do not count.
    if (int(f.operands.size()) > kMaxFormulaOperands || withDataSet > kMaxFormulaDataSetOperands)
        throw FormulaError("too many operands");
    SyntaxCheck(f.tokens).run();
}

} // namespace

FieldReference splitReference(const QString &reference)
{
    const int dot = int(reference.lastIndexOf(u'.'));
    if (dot < 0)
        return {QString(), reference};
    return {reference.left(dot), reference.mid(dot + 1)};
}

ParsedFormula parseFormula(const QString &formula)
{
    // Blanks go from the whole text, the names and the comparison text included.
    QString text = withoutBlanks(formula);
    // Refused in the user's text, so that a mark found later can only come from SUM.
    if (text.contains(QChar(kTotalMark)))
        throw FormulaError("control character in the formula");
    ParsedFormula f;

    // SUM(field) closes the formula: it becomes the total times 1.
    const int sumAt = int(text.indexOf(QStringLiteral("SUM(")));
    if (sumAt >= 0) {
        if (!text.endsWith(u')'))
            throw FormulaError("SUM( without its closing parenthesis");
        // For "A=B+SUM(C)", sumAt is 4 and the size 10, so one character is taken from position 8:
        // "C". The text goes on as "A=B+", the mark and "*1".
        f.totalField = text.mid(sumAt + 4, text.size() - sumAt - 5);
        if (f.totalField.isEmpty())
            throw FormulaError("SUM( without a field");
        f.hasTotal = true;
        text = text.left(sumAt) + QChar(kTotalMark) + QStringLiteral("*1");
    }

    if (text.startsWith(QStringLiteral("if"))) {
        const int then = int(text.indexOf(QStringLiteral("then"), 2));
        if (then < 0)
            throw FormulaError("if without then");
        // For "ifA=1thenB=C", then is 5 and the condition is the three characters "A=1"; "B=C"
        // remains for the steps below.
        const ConditionParts c = splitCondition(text.mid(2, then - 2));
        if (c.subject.isEmpty() || c.text.contains(QChar(kTotalMark)))
            throw FormulaError("condition without a field");
        f.hasCondition = true;
        f.conditionField = referenceOf(c.subject);
        f.conditionOp = c.op;
        f.conditionText = c.text;
        text = text.mid(then + 4);
    }

    // The condition has to be cut off by now, or in a formula without a target its "=" would be
    // taken for one.
    const int eq = int(text.lastIndexOf(u'='));
    if (eq >= 0) {
        f.hasTarget = true;
        f.target = referenceOf(text.left(eq));
        text = text.mid(eq + 1);
    }

    tokenize(text, f);
    return f;
}

long double evaluateFormula(const ParsedFormula &formula, const std::function<long double(int)> &valueOf)
{
    // The formula must come from parseFormula, whose checks the evaluator builds on.
    return Evaluator(formula, valueOf).run();
}

FormulaOutcome runFormula(FormulaSource &source, const QString &formula,
                          const std::function<long double(long double)> &round)
{
    FormulaOutcome out;
    ParsedFormula f;
    try {
        f = parseFormula(formula);
    } catch (const UnbalancedParentheses &) {
        out.status = FormulaOutcome::Unbalanced;
        return out;
    } catch (const FormulaError &) {
        out.status = FormulaOutcome::Malformed;
        return out;
    }

    // An empty data-set part means the caller's table and is not put to the source. The references
    // are all resolved before a value is read, the target's included, even if the condition turns
    // out not to hold.
    auto resolves = [&](const FieldReference &ref) { return ref.dataSet.isEmpty() || source.resolve(ref.dataSet); };
    for (const FormulaOperand &o : f.operands) {
        if (o.kind == FormulaOperand::Reference && !resolves(o.reference)) {
            out.status = FormulaOutcome::Skipped;
            return out;
        }
    }
    if ((f.hasCondition && !resolves(f.conditionField)) || (f.hasTarget && !resolves(f.target))) {
        out.status = FormulaOutcome::Skipped;
        return out;
    }

    long double total = 0;
    if (f.hasTotal) {
        // Fetched once, before the evaluation, whether or not the condition will hold. Cutting it
        // to 15 digits drops binary residue: 0.30000000000000004 enters as 0.3.
        const std::optional<long double> t = source.total(f.totalField);
        if (!t) {
            out.status = FormulaOutcome::Skipped;
            return out;
        }
        // The total enters the formula as its 15-digit general text would.
        total = QString::number(double(*t), 'g', 15).toDouble();
    }

    try {
        // The expression is worked before the condition is tested, so an operand text that is no
        // number makes the formula Malformed even where the condition would have prevented the
        // write.
        out.value = evaluateFormula(f, [&](int i) -> long double {
            const FormulaOperand &o = f.operands[size_t(i)];
            if (o.kind == FormulaOperand::Number)
                return o.number;
            if (o.kind == FormulaOperand::Total)
                return total;
            const FieldValue v = source.value(o.reference);
            // Applies to blank texts as well as blank numbers. As a divisor such a field counts as
            // zero, so A/B with a blank B gives A.
            if (v.empty)
                return 0;
            if (v.numeric)
                return v.number;
            double n = 0;
            if (!readNumber(v.text.trimmed(), n))
                throw FormulaError("a text that is no number");
            return n;
        });
        bool holds = true;
        if (f.hasCondition)
            holds = conditionHolds(source.value(f.conditionField), f.conditionOp, f.conditionText);
        // Comes before the return below, so the caller gets the rounded value even when nothing is
        // written.
        if (round)
            out.value = round(out.value);
        if (!f.hasTarget || !holds) {
            out.status = FormulaOutcome::NotWritten;
            return out;
        }
    } catch (const FormulaError &) {
        out.status = FormulaOutcome::Malformed;
        // The value may already be set when the condition throws, so it is cleared again.
        out.value = 0;
        return out;
    }
    // Stands outside the try block, so an exception from the write reaches the caller and is not
    // reported as Malformed.
    source.write(f.target, double(out.value));
    out.status = FormulaOutcome::Written;
    return out;
}

std::function<long double(long double)> formulaRounding(int mode)
{
    // runFormula tests the function before calling it, so an empty one means no rounding.
    if (mode < 0 || mode > 2)
        return {};
    return [mode](long double v) { return static_cast<long double>(Func::RoundByMode(mode, v)); };
}

} // namespace zev
