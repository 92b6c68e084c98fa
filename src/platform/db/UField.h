#pragma once
// One field of a data set's current record. Blank is empty: a null value reads as "", 0,
// false or no date (0), and an empty text is stored as null. A text field keeps its declared
// width in code-page-932 bytes; a longer text is cut at a character boundary.
#include "TableDef.h"
#include "platform/sys/DateTime.h"
#include <QString>
#include <QVariant>

namespace zev::db {

class TDataSet;

class TField {
public:
    TField(TDataSet *dataSet, const FieldDef &def, int fieldNo);

    TDataSet *DataSet() const { return dataSet_; }
    const QString &FieldName() const { return def_.name; }
    TFieldType DataType() const { return def_.type; }
    int Size() const { return def_.size; }
    bool Required() const { return def_.required; }
    const FieldDef &Def() const { return def_; }
    // Position among the data set's fields (0-based).
    int Index() const { return index_; }
    // Position among the record's columns (engine-internal).
    int FieldNo() const { return fieldNo_; }

    // Values. Setting a value needs the data set in edit or insert state (or a key state).
    QVariant Value() const;
    void SetValue(const QVariant &v);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }
    QString AsString() const;
    void SetAsString(const QString &v);
    int AsInteger() const;
    void SetAsInteger(int v);
    double AsFloat() const;
    void SetAsFloat(double v);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double v) { SetAsFloat(v); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime v);
    bool AsBoolean() const;
    void SetAsBoolean(bool v);
    // The value before the current edit began (as read from the file).
    QVariant OldValue() const;

    // Presentation.
    const QString &DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString &f) { displayFormat_ = f; }
    const QString &EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString &f) { editFormat_ = f; }
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void SetDisplayLabel(const QString &l) { displayLabel_ = l; }
    int DisplayWidth() const;
    void SetDisplayWidth(int w) { displayWidth_ = w; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // The value as shown: numbers and dates through DisplayFormat when set, null as "".
    QString DisplayText() const;
    // Any stored value of this field (e.g. of another record) as DisplayText would show it.
    QString DisplayTextOf(const QVariant &v) const;
    // The value as edited: EditFormat (else DisplayFormat without thousands separators).
    QString EditText() const;

    // Converts a value to what the field stores (null for blank, text cut to width, numbers
    // of the field's type). Throws EDatabaseError for a text that is not a number or date.
    QVariant Normalize(const QVariant &v) const;

private:
    friend class TDataSet;
    // The current value without a copy (valid until the data set moves or changes).
    const QVariant &current() const;
    TDataSet *dataSet_;
    FieldDef def_;
    int index_ = 0;
    int fieldNo_;
    QString displayFormat_;
    QString editFormat_;
    QString displayLabel_;
    int displayWidth_ = 0;
    bool visible_ = true;
    bool readOnly_ = false;
};

} // namespace zev::db
