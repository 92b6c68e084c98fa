#pragma once
// Replacement rules of slip entry's settings ("Rep1" ...): set a text field of the current
// record to a fixed text, optionally only when a field, or a piece of it, compares in a
// given way with a fixed text:
//
//   rule    := [ "if" subject op text "then" ] [ field "=" ] replacement
//   subject := field | Sub???(field,start,length)     op := = <> < >
//
// Blanks are removed everywhere, the replacement included. "if" and "then" are lower case;
// the piece's function word has seven characters and starts "Sub", "sub" or "SUB".
#include "core/util/FieldCondition.h"

#include <QString>

namespace zev {

struct ParsedRepRule {
    bool hasCondition = false;
    QString conditionField;
    bool piece = false;      // the condition looks at bytes [start, start+length) of the field
    int pieceStart = 0;      // counted from 1; 0 or less takes the whole value
    int pieceLength = 0;
    CompareOp conditionOp = CompareOp::Equal;
    QString conditionText;

    bool hasTarget = false;
    QString target;
    QString replacement;
};

// Throws FormulaError for a rule that cannot be read (an "if" without "then", a condition
// without an operator or without a field, a piece whose numbers are not whole numbers).
ParsedRepRule parseRepRule(const QString &rule);

// The record a rule works on.
class RuleRecord {
public:
    virtual ~RuleRecord() = default;
    // The field's value; text carries the value as text for number fields too.
    virtual FieldValue value(const QString &field) = 0;
    // Stores the text into the field and posts the record; on failure leaves no edit open.
    virtual void write(const QString &field, const QString &text) = 0;
};

struct RepRuleOutcome {
    enum Status {
        Written,    // the target received the replacement
        NotWritten, // a condition that does not hold, or no target
        Skipped,    // a condition whose field name is empty
        Failed,     // a rule that cannot be read, or any failure while it worked
    } status = NotWritten;
    QString text; // the replacement text; empty when the rule failed, was skipped, or held without a target
};

// Applies one rule to the record. Every failure is caught: no message, nothing written.
RepRuleOutcome runRepRule(RuleRecord &record, const QString &rule);

} // namespace zev
