#include "core/util/RepRule.h"

#include "platform/text/Sjis.h"

namespace zev {
namespace {

int readWhole(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw FormulaError("not a whole number");
    return v;
}

bool isPieceWord(const QString &subject)
{
    const QString head = subject.left(3);
    return head == QLatin1String("Sub") || head == QLatin1String("sub") || head == QLatin1String("SUB");
}

} // namespace

ParsedRepRule parseRepRule(const QString &input)
{
    QString text = withoutBlanks(input);
    ParsedRepRule r;
    if (text.startsWith(QLatin1String("if"))) {
        const int then = int(text.indexOf(QLatin1String("then"), 2));
        if (then < 0)
            throw FormulaError("if without then");
        const ConditionParts c = splitCondition(text.mid(2, then - 2));
        r.hasCondition = true;
        r.conditionOp = c.op;
        r.conditionText = c.text;
        if (isPieceWord(c.subject)) {
            // Sub???(FIELD,start,length): the field name starts at the eighth character.
            const int first = int(c.subject.indexOf(u','));
            const int last = int(c.subject.lastIndexOf(u','));
            if (first < 0)
                throw FormulaError("piece without its numbers");
            r.piece = true;
            r.pieceStart = readWhole(c.subject.mid(first + 1, last - first - 1));
            r.pieceLength = readWhole(c.subject.mid(last + 1, c.subject.size() - last - 2));
            r.conditionField = first > 7 ? c.subject.mid(7, first - 7) : QString();
        } else {
            r.conditionField = c.subject;
        }
        text = text.mid(then + 4);
    }
    const int eq = int(text.lastIndexOf(u'='));
    if (eq >= 0) {
        r.hasTarget = true;
        r.target = text.left(eq);
        r.replacement = text.mid(eq + 1);
        if (r.target.isEmpty())
            throw FormulaError("rule without a target field");
    } else {
        r.replacement = text;
    }
    return r;
}

RepRuleOutcome runRepRule(RuleRecord &record, const QString &rule)
{
    RepRuleOutcome out;
    try {
        const ParsedRepRule r = parseRepRule(rule);
        if (r.hasCondition && r.conditionField.isEmpty()) {
            out.status = RepRuleOutcome::Skipped; // nothing to test: the rule is left out
            return out;
        }
        bool holds = true;
        if (r.hasCondition) {
            FieldValue v = record.value(r.conditionField);
            if (r.piece) {
                if (v.empty)
                    throw FormulaError("piece of an empty field");
                const QString piece = r.pieceStart <= 0 ? v.text
                                                        : sjis::midBytes(v.text, r.pieceStart - 1, std::max(0, r.pieceLength));
                v = FieldValue::ofText(piece);
            }
            holds = conditionHolds(v, r.conditionOp, r.conditionText);
        }
        if (!holds) {
            out.text = r.replacement;
            return out;
        }
        if (!r.hasTarget) {
            // Nothing to write; a holding condition without a target also gives no text.
            out.text = r.hasCondition ? QString() : r.replacement;
            return out;
        }
        record.write(r.target, r.replacement);
        out.status = RepRuleOutcome::Written;
        out.text = r.replacement;
    } catch (const std::exception &) {
        out = RepRuleOutcome{RepRuleOutcome::Failed, QString()};
    }
    return out;
}

} // namespace zev
