/*
 * Converts field values between the form a record keeps and the text, numbers and dates that
 * callers use. A field holds no value itself: reads fetch the data set's current value by column
 * number, and writes pass through Normalize before they reach the data set. Normalize gives each
 * type one stored form, with null and empty text as an invalid QVariant, integers and booleans as
 * qint64, dates as whole day numbers and date-times as doubles. The getters build on that form and
 * read null as zero, false or empty text. A failed conversion raises EConvertError.
 */
#include "UField.h"
#include "DbErrors.h"
#include "DisplayFormat.h"
#include "StorageLayout.h"
#include "StorableText.h"
#include "UDataSet.h"
#include "platform/text/Sjis.h"
#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace zev::db {

namespace {

bool isIntegerType(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftAutoInc;
}

bool isFloatType(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency;
}

bool isDateType(TFieldType t)
{
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}

// "yyyy/mm/dd", "yyyy-mm-dd", optionally followed by "hh:mm[:ss]".
bool parseDateText(const QString &text, TDateTime *out)
{
    // Dots are accepted as separators too. Both patterns are anchored at each end, so extra text
    // after a date rejects the whole string.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,4})[/\-.](\d{1,2})[/\-.](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
    auto m = re.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A day missing from the calendar, such as 2024/02/30, is refused instead of rolling over
        // into March.
        if (!d.isValid())
            return false;
        double v = dateToDateTime(d);
        // The time is added as a fraction of a day: 18:00 adds 64800 / 86400 = 0.75. Without
        // seconds the sixth capture is empty and toInt gives 0.
        if (!m.captured(4).isEmpty())
            v += (m.captured(4).toInt() * 3600 + m.captured(5).toInt() * 60 + m.captured(6).toInt()) / 86400.0;
        *out = v;
        return true;
    }
    m = timeOnly.match(text);
    // A bare time has no day part: 6:00 becomes 0.25.
    if (m.hasMatch()) {
        *out = (m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt()) / 86400.0;
        return true;
    }
    return false;
}

// The field's code is no name the clerk knows: the screen that took the text names it, if any.
[[noreturn]] void badValue(const QString &text, const char *what)
{
    throw EConvertError(text, QString::fromUtf8(what));
}

// Commas are removed from text first, so "1,234.5" reads as 1234.5. Empty text counts as 0 here,
// but Normalize has turned blank text into null before calling. Dates become day counts, and
// "what" names the expected kind of value in the error.
double numberFrom(const QVariant &v, const char *what)
{
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.remove(QLatin1Char(','));
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            badValue(v.toString(), what);
        return d;
    }
    if (v.typeId() == QMetaType::QDate)
        return dateToDateTime(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return qDateTimeToDateTime(v.toDateTime());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        badValue(v.toString(), what);
    return d;
}

QString floatText(double d)
{
    // Up to 15 significant digits, no exponent for ordinary amounts (as the old engine shows).
    QString s = QString::number(d, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // The 'g' format already uses an exponent below 0.0001, so 0.00005 arrives as "5e-05" and
        // is written again as "0.00005". Trimming stops once the point is gone, which protects the
        // zeros of the whole part. Values outside this range keep the exponent: 1e15 shows as
        // "1E+15".
        if (std::fabs(d) >= 1e-5 && std::fabs(d) < 1e15) {
            s = QString::number(d, 'f', 15);
            while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
                s.chop(1);
        } else {
            s = s.toUpper();
        }
    }
    return s;
}

// The value conversions of AsString, AsFloat and AsDateTime, for any value of the field.
QString stringOf(const FieldDef &def, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const TFieldType t = def.type;
    if (isFloatType(t))
        return floatText(v.toDouble());
    if (isIntegerType(t))
        return QString::number(v.toLongLong());
    if (t == TFieldType::ftBoolean)
        return v.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    if (t == TFieldType::ftDate)
        return dateTimeToDate(v.toDouble()).toString(QStringLiteral("yyyy/MM/dd"));
    if (t == TFieldType::ftTime)
        return dateTimeToQDateTime(v.toDouble()).time().toString(QStringLiteral("H:mm:ss"));
    if (t == TFieldType::ftDateTime) {
        const QDateTime dt = dateTimeToQDateTime(v.toDouble());
        // A date-time at exactly midnight shows as a date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
        return dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    if (t == TFieldType::ftBlob)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double floatOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        return numberFrom(s, "数値");
    }
    return v.toDouble();
}

TDateTime dateTimeOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseDateText(v.toString(), &d))
            badValue(v.toString(), "日付");
        return d;
    }
    return v.toDouble();
}

} // namespace

TField::TField(TDataSet *dataSet, const FieldDef &def, int fieldNo) : dataSet_(dataSet), def_(def), fieldNo_(fieldNo)
{
}

QVariant TField::Value() const
{
    return current();
}

// Returns a reference to spare a copy at each read; the static blank gives a field without a data
// set something lasting to refer to. Value() copies, so its result may be kept after the cursor
// moves.
const QVariant &TField::current() const
{
    static const QVariant blank;
    return dataSet_ ? dataSet_->CurrentValue(fieldNo_) : blank;
}

QVariant TField::OldValue() const
{
    return dataSet_ ? dataSet_->OriginalValue(fieldNo_) : QVariant();
}

bool TField::IsNull() const
{
    const QVariant &v = current();
    return !v.isValid() || v.isNull();
}

void TField::SetValue(const QVariant &v)
{
    // A text the tables' code page cannot hold would be stored as typed but compared as "?".
    if (layout::isTextType(def_.type))
        checkStorableText(def_.name, v);
    // Normalize runs before the data set is touched, so a value it refuses leaves the record as it
    // was.
    dataSet_->SetCurrentValue(this, Normalize(v));
}

QVariant TField::Normalize(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const TFieldType t = def_.type;
    if (t == TFieldType::ftString || t == TFieldType::ftMemo) {
        // A double is cut to 15 digits, so 0.1 + 0.2 is stored as "0.3" and not with its binary
        // remainder.
        QString s = v.typeId() == QMetaType::Double ? floatText(v.toDouble()) : v.toString();
        // The size counts Shift JIS bytes, not characters: three kanji take 6 bytes, so a field of
        // size 5 shortens them, without an error. Memo text has no such limit.
        if (t == TFieldType::ftString && def_.size > 0 && zev::sjis::byteLength(s) > def_.size)
            s = zev::sjis::leftBytes(s, def_.size);
        // Empty text is stored as null, so IsNull holds for it afterwards. Text made of spaces is
        // kept, unlike in the types below.
        if (s.isEmpty())
            return QVariant();
        return s;
    }
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return QVariant();
    if (isIntegerType(t)) {
        const double d = numberFrom(v, "整数値");
        // Halves round away from zero, and the range is checked after rounding: for a smallint
        // 32767.4 is stored as 32767, while 32767.5 becomes 32768 and is refused.
        const qint64 i = qint64(std::llround(d));
        if (t == TFieldType::ftSmallint && (i < -32768 || i > 32767))
            badValue(v.toString(), "整数値");
        if (i < INT32_MIN || i > INT32_MAX)
            badValue(v.toString(), "整数値");
        return QVariant(i);
    }
    if (isFloatType(t))
        return QVariant(numberFrom(v, "数値"));
    if (isDateType(t)) {
        double d = 0;
        if (v.typeId() == QMetaType::QString) {
            // Text that is no date may still be a plain day number, such as "45000.5".
            if (!parseDateText(v.toString(), &d)) {
                bool ok = false;
                d = v.toString().toDouble(&ok);
                if (!ok)
                    badValue(v.toString(), "日付");
            }
        } else {
            d = numberFrom(v, "日付");
        }
        // A date keeps the whole day and a time keeps the rest: 45000.75 gives 45000 or 0.75.
        // Floor keeps the time from going negative, as -1.25 splits into day -2 and 0.75.
        if (t == TFieldType::ftDate)
            return QVariant(qint64(std::floor(d)));
        if (t == TFieldType::ftTime)
            return QVariant(d - std::floor(d));
        return QVariant(d);
    }
    if (t == TFieldType::ftBoolean) {
        if (v.typeId() == QMetaType::QString) {
            // Text outside this list is stored as false and raises no error.
            const QString s = v.toString().trimmed().toUpper();
            return QVariant(qint64(s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1")
                                   || s == QLatin1String("Y") || s == QLatin1String("YES")));
        }
        return QVariant(qint64(v.toBool() ? 1 : 0));
    }
    // Text is stored as UTF-8 bytes, which stringOf decodes again; a byte array passes unchanged.
    if (t == TFieldType::ftBlob)
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    return v;
}

QString TField::AsString() const
{
    return stringOf(def_, current());
}

void TField::SetAsString(const QString &v)
{
    SetValue(v);
}

int TField::AsInteger() const
{
    const QVariant &v = current();
    if (!v.isValid() || v.isNull())
        return 0;
    // Rounds instead of truncating, so 2.5 reads as 3 and a date-time of 45000.75 as 45001.
    if (isFloatType(def_.type) || isDateType(def_.type))
        return int(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        // Text must be a plain whole number: "1,000" and "1.5" raise here, though AsFloat reads
        // both.
        const int i = s.toInt(&ok);
        if (!ok)
            badValue(s, "整数値");
        return i;
    }
    return int(v.toLongLong());
}

void TField::SetAsInteger(int v)
{
    SetValue(QVariant(qint64(v)));
}

double TField::AsFloat() const
{
    return floatOf(current());
}

void TField::SetAsFloat(double v)
{
    SetValue(QVariant(v));
}

TDateTime TField::AsDateTime() const
{
    return dateTimeOf(current());
}

void TField::SetAsDateTime(TDateTime v)
{
    SetValue(QVariant(v));
}

bool TField::AsBoolean() const
{
    const QVariant &v = current();
    if (!v.isValid() || v.isNull())
        return false;
    // Normalize stores booleans as 0 or 1, so this branch serves text fields, where text other
    // than these three reads as false.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1");
    }
    return v.toDouble() != 0;
}

void TField::SetAsBoolean(bool v)
{
    SetValue(QVariant(qint64(v ? 1 : 0)));
}

int TField::DisplayWidth() const
{
    // A width set explicitly wins. Otherwise a string field uses its size in bytes, or 20 when it
    // has none.
    if (displayWidth_ > 0)
        return displayWidth_;
    if (def_.type == TFieldType::ftString)
        return def_.size > 0 ? def_.size : 20;
    return 10;
}

QString TField::DisplayText() const
{
    return DisplayTextOf(current());
}

// Takes the value as an argument, so a value from a record away from the cursor can be formatted
// by the same rules. The display format applies to numbers and dates; other types ignore it.
QString TField::DisplayTextOf(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (!displayFormat_.isEmpty()) {
        if (isFloatType(def_.type) || isIntegerType(def_.type))
            return formatFloat(displayFormat_, floatOf(v));
        if (isDateType(def_.type))
            return formatDateTime(displayFormat_, dateTimeOf(v));
    }
    return stringOf(def_, v);
}

QString TField::EditText() const
{
    if (IsNull())
        return QString();
    if (isFloatType(def_.type) || isIntegerType(def_.type)) {
        if (!editFormat_.isEmpty())
            return formatFloat(editFormat_, AsFloat());
        // Without an edit format the display format is used minus its commas, so "#,##0" becomes
        // "###0" and the text to edit has no grouping.
        if (!displayFormat_.isEmpty()) {
            QString f = displayFormat_;
            f.remove(QLatin1Char(','));
            return formatFloat(f, AsFloat());
        }
    }
    if (isDateType(def_.type) && !displayFormat_.isEmpty())
        return formatDateTime(displayFormat_, AsDateTime());
    return AsString();
}

} // namespace zev::db
