#pragma once
// User formulas and replacement rules of the settings files, run on the current records of
// the caller's tables (the languages themselves: FormulaEval.h and RepRule.h).
#include <QString>

namespace zev::db {
class TDataSet;
}

namespace zev::Func {

// Runs one formula of slip entry: fields without a data-set part are fields of Table, others
// are found by FindTableComponent from DefaultOwner; the value is rounded by RoundByMode for
// Mode 0, 1 or 2 (any other mode leaves it) and written into the target field (edit, set,
// post, edit). A formula outside the language, or with unequal parentheses, shows a message
// and writes nothing; a field the table lacks is the engine's error to the caller.
// Returns the value (0 when the formula could not be worked).
long double CalcFormula(const QString &DefaultOwner, db::TDataSet *Table, const QString &Formula, int Mode);

// The same for the estimate screen, never rounded.
long double CalcFormulaMit(const QString &DefaultOwner, db::TDataSet *Table, const QString &Formula);

// Applies one replacement rule to the current record of Table. DefaultOwner is accepted for
// the callers' sake and not used. Text receives the replacement text, or "" when the rule
// failed, was skipped, or held without a target. No message: a failing rule writes nothing
// and leaves no edit of its own open. Returns whether it wrote.
bool ApplyRepRule(const QString &DefaultOwner, db::TDataSet *Table, const QString &Rule, QString &Text);

} // namespace zev::Func
