/*
 * Formulas and replacement rules are run by separate engines, and the two adapter classes here
 * give those engines access to data-set fields. Reads go through valueOf and writes through
 * writeField, which posts the record and tries to leave it in edit state again. runOn builds a
 * fresh source for each formula, so data sets found by name are remembered for that one run.
 * Formula errors are shown to the user, while a rule reports its result through its return value
 * and Text.
 */
#include "core/util/FuncFormula.h"

#include "core/util/FormulaEval.h"
#include "core/util/FuncData.h"
#include "core/util/RepRule.h"
#include "core/util/UserNotice.h"
#include "platform/db/UDataSet.h"

#include <QMap>

namespace zev::Func {
namespace {

using db::TDataSet;
using db::TField;
using db::TFieldType;

FieldValue valueOf(const TField *f)
{
    // Text fields stay text even when they look like numbers. Other fields carry a number, or a
    // blank number when null, together with their text form.
    if (isTextField(f))
        return FieldValue::ofText(f->AsString());
    FieldValue v = f->IsNull() ? FieldValue::blankNumber() : FieldValue::ofNumber(f->AsFloat());
    v.text = f->AsString();
    return v;
}

// Edit, set, post, edit again. When the set or the post fails, an edit this call began is
// cancelled and an edit the caller had open gets the field's old value back, so no
// half-written record is left behind.
void writeField(TDataSet *d, const QString &fieldName, const std::function<void(TField *)> &set)
{
    TField *f = d->FieldByName(fieldName);
    // Tells whose edit it is before Edit changes the state, because the repair below must not
    // cancel changes the caller had not yet posted.
    const bool began = d->State() != db::dsEdit && d->State() != db::dsInsert;
    const QVariant old = began ? QVariant() : f->Value();
    d->Edit();
    try {
        set(f);
        d->Post();
    } catch (...) {
        try {
            if (began)
                d->Cancel();
            else
                f->SetValue(old);
        } catch (...) {
        }
        // The original error goes on to the caller; an error during the repair is dropped so that
        // it cannot replace it.
        throw;
    }
    try {
        d->Edit();
    } catch (...) {
        // Posted; only the edit state that follows could not be taken (a lock elsewhere).
    }
}

class DataSetFormulaSource : public FormulaSource {
public:
    DataSetFormulaSource(const QString &owner, TDataSet *table) : owner_(owner), table_(table) {}

    bool resolve(const QString &dataSet) override
    {
        // A name already found skips the search through the owners and its possible message.
        if (sets_.contains(dataSet))
            return true;
        QObject *found = FindTableComponent(owner_, dataSet);
        auto *d = qobject_cast<TDataSet *>(found);
        if (!d) {
            // FindTableComponent has already reported a missing component, so a message is due
            // here just for one that exists but is no data set.
            if (found)
                util::showNotice(util::NoticeKind::Information, QStringLiteral("TableName Error!!"), true);
            return false;
        }
        sets_.insert(dataSet, d);
        return true;
    }
    FieldValue value(const FieldReference &ref) override { return valueOf(dataSet(ref)->FieldByName(ref.field)); }
    // Totals run over the main table whatever data sets the formula names. The table needs a field
    // "MID", by which SumField finds the way back to the current record; without it the engine's
    // error is thrown.
    std::optional<long double> total(const QString &field) override { return SumField(table_, QString(), field, "MID"); }
    void write(const FieldReference &target, double v) override
    {
        writeField(dataSet(target), target.field, [v](TField *f) { f->SetAsFloat(v); });
    }

private:
    // The name must have passed resolve first: an unknown one gives a null pointer, which value
    // and write would then use. An empty name means the main table.
    TDataSet *dataSet(const FieldReference &ref) const { return ref.dataSet.isEmpty() ? table_ : sets_.value(ref.dataSet); }

    QString owner_;
    TDataSet *table_;
    QMap<QString, TDataSet *> sets_;
};

class DataSetRuleRecord : public RuleRecord {
public:
    explicit DataSetRuleRecord(TDataSet *table) : table_(table) {}
    FieldValue value(const QString &field) override { return valueOf(table_->FieldByName(field)); }
    void write(const QString &field, const QString &text) override
    {
        writeField(table_, field, [&text](TField *f) { f->SetAsString(text); });
    }

private:
    TDataSet *table_;
};

long double runOn(const QString &owner, TDataSet *table, const QString &formula, int mode)
{
    if (!table)
        return 0;
    DataSetFormulaSource source(owner, table);
    // Mode -1, passed by CalcFormulaMit, is outside the rounding modes 0 to 2 and so leaves the
    // value unrounded.
    const FormulaOutcome out = runFormula(source, formula, formulaRounding(mode));
    if (out.status == FormulaOutcome::Unbalanced)
        util::showNotice(util::NoticeKind::Information, QStringLiteral("( ) の数が、違います!"), true);
    else if (out.status == FormulaOutcome::Malformed)
        util::showNotice(util::NoticeKind::Warning, QStringLiteral("計算式に誤りがあります!\r") + formula, true);
    return out.value;
}

} // namespace

long double CalcFormula(const QString &DefaultOwner, db::TDataSet *Table, const QString &Formula, int Mode)
{
    return runOn(DefaultOwner, Table, Formula, Mode);
}

long double CalcFormulaMit(const QString &DefaultOwner, db::TDataSet *Table, const QString &Formula)
{
    return runOn(DefaultOwner, Table, Formula, -1);
}

bool ApplyRepRule(const QString &, db::TDataSet *Table, const QString &Rule, QString &Text)
{
    Text.clear();
    if (!Table)
        return false;
    DataSetRuleRecord record(Table);
    const RepRuleOutcome out = runRepRule(record, Rule);
    // Text is filled whatever the outcome, so callers must go by the return value to know whether
    // the record was changed.
    Text = out.text;
    return out.status == RepRuleOutcome::Written;
}

} // namespace zev::Func
