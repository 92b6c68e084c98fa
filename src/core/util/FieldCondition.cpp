/*
 * Splits a condition into subject, operator and text, and tests a field value against that text.
 * The test first reduces the comparison to an order of -1, 0 or 1, from which each operator is
 * then answered.
 */
#include "core/util/FieldCondition.h"

#include "platform/text/Sjis.h"

#include <QRegularExpression>

namespace zev {

ConditionParts splitCondition(const QString &condition)
{
    int at = -1;
    for (int i = int(condition.size()) - 1; i >= 0; --i) {
        const QChar c = condition[i];
        if (c == u'=' || c == u'<' || c == u'>') {
            at = i;
            break;
        }
    }
    if (at < 0)
        throw FormulaError("condition without an operator");
    ConditionParts parts;
    parts.text = condition.mid(at + 1);
    const QChar c = condition[at];
    // With "A<>5" the scan stops at the ">" in position 2; the "<" before it makes this NotEqual
    // and the subject ends at "A".
    if (c == u'>' && at > 0 && condition[at - 1] == u'<') {
        parts.op = CompareOp::NotEqual;
        parts.subject = condition.left(at - 1);
    } else {
        parts.op = c == u'=' ? CompareOp::Equal : c == u'<' ? CompareOp::Less : CompareOp::Greater;
        parts.subject = condition.left(at);
    }
    return parts;
}

bool readNumber(const QString &text, double &value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

bool conditionHolds(const FieldValue &value, CompareOp op, const QString &text)
{
    int order = 0;
    if (value.empty) {
        // Less and NotEqual therefore hold for a blank field, Equal and Greater do not, and the
        // text is not even checked for being a number.
        order = -1;
    } else if (value.numeric) {
        double right = 0;
        if (!readNumber(text, right))
            throw FormulaError("a number compared with a text");
        order = value.number < right ? -1 : value.number > right ? 1 : 0;
    } else {
        order = sjis::compare(value.text, text);
    }
    switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::Greater: return order > 0;
    }
    return false;
}

QString withoutBlanks(const QString &text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

} // namespace zev
