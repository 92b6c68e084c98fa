/*
 * Each data-set helper here follows one pattern: switch the controls off, remember the place, move
 * through or change the data set, then return to the place. ControlsOff and Place carry that
 * pattern, and addUp does the summing behind both total functions. NextFieldValue differs by
 * staying on the last record and, for a table, passing its candidate through the number
 * reservations. FindTableComponent works on Qt objects instead, searching the lists supplied by
 * the one shared OwnerLookup, which SetOwnerLookup replaces. Failures come back mostly as false,
 * an empty optional or the text "Error", while some unknown field names are left to throw.
 */
#include "core/util/FuncData.h"

#include "core/util/DatasetText.h"
#include "core/util/FieldCondition.h"
#include "core/util/Func.h"
#include "core/util/NumberReservations.h"
#include "core/util/UserNotice.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UTable.h"

#include <QApplication>
#include <QWidget>

namespace zev::Func {
namespace {

using db::TDataSet;
using db::TField;
using db::TFieldType;

// Controls switched off for the helper's work, on again on every path.
class ControlsOff {
public:
    explicit ControlsOff(TDataSet *d) : d_(d) { d_->DisableControls(); }
    ~ControlsOff() { d_->EnableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    TDataSet *d_;
};

// The user's place: the first record ("TOP"), the last ("LST"), or the record whose key
// field holds the value it held before (found without regard to case).
class Place {
public:
    // Throws the engine's error for an unknown key field.
    Place(TDataSet *d, const QString &keyField, bool endsMeanEnds = true) : key_(keyField)
    {
        // With endsMeanEnds false, "TOP" and "LST" are looked up as ordinary field names, so a
        // data set without such a field throws here.
        if (endsMeanEnds && (keyField == QLatin1String("TOP") || keyField == QLatin1String("LST")))
            return;
        byValue_ = true;
        value_ = d->FieldByName(keyField)->Value();
    }
    void restore(TDataSet *d) const
    {
        // A data set closed in the meantime has no place to return to.
        if (!d->Active())
            return;
        // A remembered key that was null cannot be searched for, so the first record stands in for
        // it. Where several records share the key value, Locate may stop on another one than the
        // user left.
        if (!byValue_)
            key_ == QLatin1String("TOP") ? d->First() : d->Last();
        else if (!value_.isNull())
            d->Locate(key_, value_, db::loCaseInsensitive);
        else
            d->First();
    }

private:
    QString key_;
    QVariant value_;
    bool byValue_ = false;
};

// Adds up the field over every record the data set shows; empty on any failure.
std::optional<long double> addUp(TDataSet *d, const QString &fieldName)
{
    // The caller must have saved its place already, since the loop leaves the cursor at the end,
    // or on the offending record after a failure.
    try {
        TField *f = d->FieldByName(fieldName);
        long double total = 0;
        for (d->First(); !d->Eof(); d->Next()) {
            if (f->IsNull())
                continue;
            // One text that does not read as a number voids the whole total instead of counting as
            // 0, so a partial sum is never returned. Null fields were skipped above.
            if (isTextField(f)) {
                double n = 0;
                if (!readNumber(f->AsString().trimmed(), n))
                    return std::nullopt;
                total += n;
            } else {
                total += f->AsFloat();
            }
        }
        return total;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

OwnerLookup &ownerLookup()
{
    // Built on first use, so a registry may install itself during start-up regardless of the order
    // in which static objects are created.
    static OwnerLookup lookup;
    return lookup;
}

QList<QObject *> defaultForms()
{
    QList<QObject *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        forms << w;
    return forms;
}

void informWithBeep(const QString &text)
{
    util::showNotice(util::NoticeKind::Information, text, true);
}

QString numberText(double v)
{
    // Seventeen significant digits bring a double back unchanged when the text is read again,
    // which NextFieldValue relies on.
    return QString::number(v, 'g', 17);
}

} // namespace

bool SetRangeFilter(db::TDataSet *DataSet, const QString &FieldName, const QString &FromValue,
                    const QString &ToValue, const QString &KeyField, int Quoting, int Combine, int Activate)
{
    if (!DataSet)
        return false;
    // Declared before the place is taken, so the controls come on again last, after the cursor is
    // back, whichever return is used.
    ControlsOff off(DataSet);
    const QString oldFilter = DataSet->Filter();
    const bool wasFiltered = DataSet->Filtered();
    try {
        // Inside the try, so an unknown key field gives false here, whereas SumField lets the same
        // error through.
        const Place place(DataSet, KeyField);
        const TField *field = DataSet->FindField(FieldName);
        if (!field)
            return false;
        const std::optional<QString> range = util::rangeFilterText(field->FieldName(), FromValue, ToValue, Quoting);
        if (!range)
            return false;
        // Filtering goes off before the text changes, and stays off unless Activate is 1, even
        // when it was on before.
        DataSet->SetFiltered(false);
        DataSet->SetFilter(util::combineFilter(oldFilter, *range, Combine));
        if (Activate == 1)
            DataSet->SetFiltered(true);
        place.restore(DataSet);
        return true;
    } catch (const std::exception &) {
        // Puts back both the old text and the old on/off state. An error during this repair is
        // swallowed, so the caller still gets a plain false.
        try {
            DataSet->SetFiltered(false);
            DataSet->SetFilter(oldFilter);
            DataSet->SetFiltered(wasFiltered);
        } catch (const std::exception &) {
        }
        return false;
    }
}

std::optional<long double> SumField(db::TDataSet *DataSet, const QString &, const QString &FieldName,
                                    const QString &KeyField)
{
    if (!DataSet)
        return std::nullopt;
    ControlsOff off(DataSet);
    // Outside any try: an unknown key field throws to the caller, while an unknown FieldName is
    // caught in addUp and gives an empty result.
    const Place place(DataSet, KeyField);
    const std::optional<long double> total = addUp(DataSet, FieldName);
    place.restore(DataSet);
    return total;
}

QString FormatTotal11(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // "1234,567" at 4, then "1,234,567" at 1. Two blanks in front fill the 11 characters; a longer
    // text is not cut.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    if (value < 0)
        digits.prepend(u'-');
    return digits.rightJustified(11, u' ');
}

bool SumFieldText(db::TDataSet *Table, const QString &, const QString &FieldName, const QString &KeyField, int Mode,
                  QString &Text)
{
    // Set first, so Text holds "Error" on each failing return and also when an unknown key field
    // throws.
    Text = QStringLiteral("Error");
    if (!Table)
        return false;
    ControlsOff off(Table);
    const Place place(Table, KeyField, false);
    const std::optional<long double> total = addUp(Table, FieldName);
    place.restore(Table);
    if (!total)
        return false;
    // With Mode 1 a total of 1234.5 rounds to 1235 and is written as "1,235" behind six blanks.
    Text = FormatTotal11(RoundByMode(Mode, *total));
    return true;
}

void SetOwnerLookup(OwnerLookup lookup)
{
    ownerLookup() = std::move(lookup);
}

QObject *FindTableComponent(const QString &DefaultOwner, const QString &Reference)
{
    // Splitting at the last dot leaves earlier dots in the owner name: "A.B.C" means component "C"
    // of owner "A.B". A reference beginning with its only dot has an empty owner and is reported,
    // without falling back to DefaultOwner.
    const int dot = int(Reference.lastIndexOf(u'.'));
    const QString ownerName = dot >= 0 ? Reference.left(dot) : DefaultOwner;
    const QString componentName = dot >= 0 ? Reference.mid(dot + 1) : Reference;
    if (ownerName.isEmpty()) {
        informWithBeep(QStringLiteral("FormName(Unit) Error!!"));
        return nullptr;
    }
    const QString head = ownerName.left(3);
    const bool dataModule = head == QLatin1String("Dat") || head == QLatin1String("DAT");
    const OwnerLookup &lookup = ownerLookup();
    QList<QObject *> candidates;
    // A data-module name with no dataModules callback installed leaves the list empty and ends in
    // the message below; the forms are not searched instead.
    if (dataModule && lookup.dataModules)
        candidates = lookup.dataModules();
    else if (!dataModule)
        candidates = lookup.forms ? lookup.forms() : defaultForms();
    QObject *owner = nullptr;
    for (QObject *o : candidates) {
        if (o && o->objectName() == ownerName) {
            owner = o;
            break;
        }
    }
    if (!owner) {
        informWithBeep(dataModule ? QStringLiteral("DataModuleName(Unit) Error!!") : QStringLiteral("FormName(Unit) Error!!"));
        return nullptr;
    }
    // An empty name is refused here because findChild without a name matches any child. The search
    // also goes down into nested children.
    QObject *component = componentName.isEmpty() ? nullptr : owner->findChild<QObject *>(componentName);
    if (!component) {
        informWithBeep(QStringLiteral("TableName Error!!"));
        return nullptr;
    }
    return component;
}

bool ReleaseRecordLock(db::TDataSet *Table, bool All)
{
    // A null table is treated like an invalid handle, so it shows the same message. Codes outside
    // the switch return false without a message.
    const int code = Table ? Table->ReleaseRecordLock(All) : db::kErrInvalidHandle;
    if (code == db::kOk)
        return true;
    QString text;
    switch (code) {
    case db::kErrInvalidHandle: text = QStringLiteral("指定されたカーソルハンドルが無効か NULL です。"); break;
    case db::kErrNotLocked: text = QStringLiteral("現在のレコードがロックされていません"); break;
    case db::kErrNoCurrentRecord: text = QStringLiteral("カーソルがレコード上にありません。"); break;
    default: break;
    }
    if (!text.isEmpty())
        util::showNotice(util::NoticeKind::Warning, text, false);
    return false;
}

void NextFieldValue(db::TDataSet *DataSet, const QString &FieldName, QVariant &Value)
{
    Value = QStringLiteral("Error");
    if (!DataSet)
        return;
    // Placed before the try so that this error reaches the caller; Value is already "Error" by
    // then.
    TField *field = DataSet->FieldByName(FieldName); // an unknown field is the caller's error
    ControlsOff off(DataSet);
    try {
        DataSet->Last();
        const bool text = isTextField(field);
        QString candidate;
        std::function<QString(const QString &)> step;
        if (text) {
            // An empty data set steps the empty code, which IncCode turns into "?".
            candidate = IncCode(DataSet->IsEmpty() ? QString() : field->AsString());
            if (candidate == QLatin1String("Error"))
                return;
            step = IncCode;
        } else {
            // An empty data set or a null field counts as 0, so numbering starts at 1.
            candidate = numberText((DataSet->IsEmpty() || field->IsNull() ? 0.0 : field->AsFloat()) + 1);
            step = [](const QString &v) { return numberText(v.toDouble() + 1); };
        }
        QString result = candidate;
        // A table's candidate is reserved under its folder, file name and field, and the step
        // function lets the reservation move past numbers already held. Other data sets have no
        // table file to reserve under, so their candidate is returned as it is.
        if (auto *table = qobject_cast<db::TTable *>(DataSet)) {
            const QString path = table->TablePath();
            const std::optional<QString> reserved = util::NumberReservations(db::tableFileFolder(path))
                .reserve(db::tableFileName(path), field->FieldName(), candidate, step,
                         util::NumberReservations::holderFor(table->SessionName()));
            if (!reserved)
                return;
            result = *reserved;
        }
        // Numbers travel through the reservation as text and turn back into a double here: a last
        // value of 41 gives "42", then 42.0.
        Value = text ? QVariant(result) : QVariant(result.toDouble());
    } catch (const std::exception &) {
        Value = QStringLiteral("Error");
    }
}

bool isTextField(const TField *f)
{
    return f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftMemo;
}

} // namespace zev::Func
