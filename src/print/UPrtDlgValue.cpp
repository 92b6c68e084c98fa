// Item values: field expressions, page variables, formats, conditions, zero suppression,
// pictures, text boxes and memo files.
#include "print/UPrtDlg.h"
#include "print/UPrtDlgRun.h"

#include "core/util/Func.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/printer/Pictures.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/WindowsPath.h"
#include "platform/text/Format.h"
#include "platform/text/Sjis.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>

using zev::db::TDataSet;
using zev::db::TField;
using zev::db::TFieldType;
using namespace zev::print;

namespace {

enum ValueType { vtNone = 0, vtS = 1, vtI = 2, vtF = 3, vtD = 4, vtB = 5, vtG = 6, vtT = 7, vtM = 8 };

int valueTypeOf(const QString &typ)
{
    // The letters stand in the order of ValueType, so position plus one is the type: "F" is at 2
    // and gives vtF, 3. Change both together.
    static const QString letters = QStringLiteral("SIFDBGTM");
    if (typ.size() != 1)
        return vtNone;
    const int i = letters.indexOf(typ[0]);
    return i < 0 ? vtNone : i + 1;
}

bool isDateField(const TField *f)
{
    return f->DataType() == TFieldType::ftDate || f->DataType() == TFieldType::ftDateTime
           || f->DataType() == TFieldType::ftTime;
}

// Blank text counts as 0, but text that is no whole number throws. Fractions round half to even
// under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
qint64 readInt(const TField *f)
{
    switch (f->DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        const QString s = f->AsString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (!ok)
            throw zev::Func::EConvertError(QStringLiteral("'%1' は整数ではありません").arg(s));
        return v;
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTime:
        return qint64(std::nearbyint(f->AsFloat()));
    default:
        return f->Value().toLongLong();
    }
}

// Follows the text rules of readInt, with decimals allowed: blank is 0 and other unreadable text
// throws.
long double readFloat(const TField *f)
{
    if (f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftMemo) {
        const QString s = f->AsString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok)
            throw zev::Func::EConvertError(QStringLiteral("'%1' は数値ではありません").arg(s));
        return v;
    }
    return f->AsFloat();
}

// A constant operand: its first non-blank character is a digit and it reads as a whole
// number other than 0.
bool constantOperand(const QString &operand, qint64 *value)
{
    const QString t = operand.trimmed();
    if (t.isEmpty() || !t[0].isDigit())
        return false;
    bool ok = false;
    *value = t.toLongLong(&ok);
    // For whole-number and float items a refused operand is taken as a field name: "12" is a
    // constant, "0" is looked up.
    return ok && *value != 0;
}

qint64 roundHalfEven(long double v) { return qint64(std::nearbyintl(v)); }

bool isCutLetter(QChar c) { return QStringLiteral("SsLlRr").contains(c); }

// A date pattern uses "/" as its date separator ("yyyy/mm/dd"), so there a "/" starts the
// condition part only when a comparison follows it; -1 when none does.
int dateConditionSlash(const QString &format)
{
    // In "yyyy/mm/dd/>2020/01/01" the slashes at 4 and 7 are followed by letters and skipped; the
    // one at 10 stands before ">" and is returned.
    for (int i = format.indexOf(QLatin1Char('/')); i >= 0; i = format.indexOf(QLatin1Char('/'), i + 1)) {
        const QChar next = i + 1 < format.size() ? format[i + 1] : QChar();
        if (next == QLatin1Char('<') || next == QLatin1Char('>') || next == QLatin1Char('='))
            return i;
    }
    return -1;
}

} // namespace

// The value without any layout pattern. Types that have no number or date of their own, vtNone
// included, give textValue_; B gives nothing.
QString TPrtDlg::plainValue() const
{
    switch (valueType_) {
    case vtI:
        return QString::number(intValue_);
    case vtF:
        return zev::text::FloatToStr(double(floatValue_));
    case vtD:
        return zev::text::ShortDate(dateValue_);
    case vtB:
        return QString();
    default:
        return textValue_;
    }
}

// Formats the stored value afresh from its typed member, for a condition that has failed after
// pdat_ was already overwritten.
QString TPrtDlg::patternValue(const QString &pattern) const
{
    switch (valueType_) {
    case vtI:
        return zev::text::Format(pattern, intValue_);
    case vtF:
        return zev::text::Format(pattern, double(floatValue_));
    case vtD:
        return zev::text::FormatDateTime(pattern, dateValue_);
    case vtB:
        return QString();
    default:
        return zev::text::Format(pattern, textValue_);
    }
}

// Prepares one item for drawing in a fixed order: evaluateField fills the typed value, applyFormat
// turns it into pdat_, and loadPictureOrBox moves pdat_ on for pictures, boxes and memos. Each
// step may change valueType_, which the next one reads.
void TPrtDlg::MakePDAT(const LayoutItem &item, const QString &pageText, const QString &lastText)
{
    FontSET(item.FNT, item.FTB, item.FTS, item.FTU);
    // Everything left by the previous item is cleared before the early return, so a skipped item
    // cannot show old text or an old picture.
    pdat_.clear();
    textValue_.clear();
    intValue_ = 0;
    floatValue_ = 0;
    dateValue_ = 0;
    boxText_.clear();
    picture_ = QImage();
    hasPicture_ = false;
    memoLines_.clear();
    // The pages are compared as text: "2" and "10" both sort after "1", so a "*" item appears on
    // the first page only. An "L" item needs the page text to equal the last one.
    if ((item.TOP == QLatin1String("*") && pageText > QLatin1String("1")) || !item.active()
        || (item.TOP == QLatin1String("L") && pageText != lastText)) {
        valueType_ = vtNone;
        return;
    }
    // SPT is in millimetres and dotsX_ in dots per 100 mm: 5 at 2362.2 gives 118 dots. An SPT that
    // rounds to less than 1, such as 0.4, means no pitch.
    pitchDots_ = std::lround(item.SPT) < 1 ? 0 : int(std::lround(item.SPT * dotsX_ / 100.0));
    valueType_ = valueTypeOf(item.TYP); // an unknown letter draws nothing
    evaluateField(item, pageText);
    applyFormat(item, pageText);
    loadPictureOrBox(item);
}

// Fills the member that fits valueType_ and leaves the others cleared. The sum form is tried first
// on the front side, then the page variables of kind 4, then the fixed text of kinds other than 2
// and 3; what remains is a field expression.
void TPrtDlg::evaluateField(const LayoutItem &item, const QString &pageText)
{
    const QString &fld = item.FLD;
    // Sum form "H(A+B+C)": month and day of dates as mmdd, other fields as whole numbers.
    if (!back_ && fld.startsWith(QLatin1String("H("))) {
        // Drops "H(" and the last character: "H(A+B)" has 6 characters, so 3 are taken from
        // position 2, giving "A+B". With fewer than two names nothing is summed.
        const QStringList names = fld.mid(2, fld.size() - 3).split(QLatin1Char('+'));
        if (names.size() >= 2) {
            valueType_ = vtI;
            qint64 sum = 0;
            for (const QString &name : names) {
                const TField *f = printDataSet_->FieldByName(name.trimmed());
                if (isDateField(f)) {
                    if (!f->IsNull()) {
                        // 25 March adds 325. An empty date adds nothing.
                        const QDate d = zev::dateTimeToDate(f->AsDateTime());
                        sum += d.month() * 100 + d.day();
                    }
                } else {
                    sum += readInt(f);
                }
            }
            intValue_ = sum;
        }
        return;
    }
    // A recognised page variable overrides the item's own type, apart from the back-side totals.
    // An unknown name leaves the type as it is and the values cleared.
    if (itemKind_ == 4) {
        if (fld == QLatin1String("PGN")) {
            valueType_ = vtS;
            textValue_ = pageText;
        } else if (fld == QLatin1String("PGQ")) {
            valueType_ = vtS;
            textValue_ = QString::number(pageLast_);
        } else if (fld == QLatin1String("TOD")) {
            valueType_ = vtD;
            dateValue_ = zev::Date();
        } else if (fld == QLatin1String("TIM")) {
            valueType_ = vtD;
            const QTime t = QTime::currentTime();
            // The time is held as the fraction of a day that date values use: 18:00 is 64800000 ms
            // and gives 0.75.
            dateValue_ = t.msecsSinceStartOfDay() / 86400000.0;
        } else if (fld == QLatin1String("CNT")) {
            valueType_ = vtF;
            floatValue_ = printDataSet_ ? printDataSet_->RecordCount() : 0;
        } else if (fld.startsWith(QLatin1String("SF"))) {
            bool ok = false;
            const int n = fld.mid(2).toInt(&ok);
            // The names count from 1 and the array from 0, so SF1 reads sumValues_[0]. A number
            // outside 1 to 15 is ignored.
            if (ok && n >= 1 && n <= 15) {
                // The back side keeps the item's own type for totals 11 to 15.
                if (!(back_ && n >= 11))
                    valueType_ = vtF;
                // All three forms are filled because a back-side total from 11 to 15 may be typed
                // as a float, a whole number or text.
                floatValue_ = sumValues_[n - 1];
                intValue_ = roundHalfEven(sumValues_[n - 1]);
                textValue_ = zev::text::FloatToStr(double(sumValues_[n - 1]));
            }
        }
        return;
    }
    if (itemKind_ != 2 && itemKind_ != 3) {
        textValue_ = item.TBL;
        return;
    }
    // Operator: the first of + - * / (and % & for dates) before the last character.
    QString field = fld, operand;
    QChar op;
    const QString ops = valueType_ == vtD ? QStringLiteral("+-*/%&") : QStringLiteral("+-*/");
    // "QTY*3" splits into field "QTY" and operand "3". The scan stops at the first operator; if
    // that is the last character, there is no operation and the whole text stays the field name.
    for (int i = 0; i < fld.size(); ++i) {
        if (ops.contains(fld[i])) {
            if (i < fld.size() - 1) {
                op = fld[i];
                field = fld.left(i);
                operand = fld.mid(i + 1);
            }
            break;
        }
    }
    // An empty expression leaves the cleared value and does not touch the data set.
    if (field.isEmpty() && op.isNull())
        return;
    qint64 c = 0;
    const bool constant = !op.isNull() && constantOperand(operand, &c);
    switch (valueType_) {
    case vtS:
    case vtG:
        textValue_ = printDataSet_->FieldByName(field)->AsString();
        // For text any of the four operators joins the two fields with a blank. A picture name
        // cannot be combined, so an operator empties it.
        if (!op.isNull() && valueType_ == vtS)
            textValue_ += QLatin1Char(' ') + printDataSet_->FieldByName(operand)->AsString();
        else if (!op.isNull())
            textValue_.clear();
        break;
    case vtI: {
        const qint64 a = readInt(printDataSet_->FieldByName(field));
        if (op.isNull()) {
            intValue_ = a;
            break;
        }
        const qint64 b = constant ? c : readInt(printDataSet_->FieldByName(operand));
        switch (op.toLatin1()) {
        case '+': intValue_ = a + b; break;
        case '-': intValue_ = a - b; break;
        case '*': intValue_ = a * b; break;
        // The quotient is rounded half to even: 7/2 gives 4 and 5/2 gives 2. A divisor of 0 gives
        // 0 instead of failing.
        case '/': intValue_ = b != 0 ? roundHalfEven((long double)a / b) : 0; break;
        }
        break;
    }
    case vtF: {
        const long double a = readFloat(printDataSet_->FieldByName(field));
        if (op.isNull()) {
            floatValue_ = a;
            break;
        }
        const long double b = constant ? (long double)c : readFloat(printDataSet_->FieldByName(operand));
        switch (op.toLatin1()) {
        case '+': floatValue_ = a + b; break;
        case '-': floatValue_ = a - b; break;
        case '*': floatValue_ = a * b; break;
        // Division by 0 gives 0 here too, which zero suppression may then blank.
        case '/': floatValue_ = b != 0 ? a / b : 0; break;
        }
        break;
    }
    case vtD: {
        const TField *f = printDataSet_->FieldByName(field);
        const double d = f->IsNull() ? 0 : f->AsDateTime();
        if (op.isNull()) {
            dateValue_ = d;
            break;
        }
        if (!constant) {
            dateValue_ = 0; // a date steps only by a constant
            break;
        }
        double v = d;
        switch (op.toLatin1()) {
        case '+': v = d + c; break;
        case '-': v = d - c; break;
        // "%" steps by years and "&" by months, one NextYearDate or NextMonthDate call per step,
        // each starting from the date the previous one gave.
        case '%':
            for (qint64 k = 0; k < c; ++k)
                v = zev::Func::NextYearDate(v);
            break;
        case '&':
            for (qint64 k = 0; k < c; ++k)
                v = zev::Func::NextMonthDate(v);
            break;
        // Multiplying or dividing a date has no meaning; the 0 counts as a zero value in
        // applyFormat.
        default: v = 0; break;
        }
        dateValue_ = v;
        break;
    }
    default:
        break; // B, T, M read nothing
    }
    Q_UNUSED(pageText);
}

// Turns the typed value into pdat_. On the front side FMT is split into a format and a condition:
// "%d/>100(many)" gives "%d" and ">100(many)". The back side hands the whole FMT to both steps.
void TPrtDlg::applyFormat(const LayoutItem &item, const QString &pageText)
{
    const int pageNo = pageText.toInt();
    // Judged on the value before formatting, since the steps below may change valueType_ and
    // replace pdat_.
    const bool zeroValue = (valueType_ == vtI && intValue_ == 0) || (valueType_ == vtF && floatValue_ == 0)
                           || (valueType_ == vtD && dateValue_ == 0);
    const bool keepZero = item.ZRO == QLatin1String("*");
    if (back_ && zeroValue && !keepZero) {
        // The back side suppresses zeros before any formatting.
        valueType_ = vtS;
        textValue_.clear();
    }
    if (item.FMT.isEmpty()) {
        pdat_ = plainValue();
        if (!back_ && zeroValue && !keepZero) {
            valueType_ = vtS;
            pdat_.clear();
        }
        return;
    }
    QString formatPart, conditionPart;
    bool hasSemicolon = false;
    if (back_) {
        formatPart = conditionPart = item.FMT;
    } else {
        QString rest = item.FMT;
        // What follows the semicolon is dropped. Only its presence counts: it lets a failed
        // condition with a replacement text print the formatted value instead of nothing.
        const int semi = rest.indexOf(QLatin1Char(';'));
        if (semi >= 0) {
            hasSemicolon = true;
            rest = rest.left(semi);
        }
        const int slash = valueType_ == vtD ? dateConditionSlash(rest) : int(rest.indexOf(QLatin1Char('/')));
        // Without a slash one text serves as both parts; the float case below detects this by
        // comparing them.
        formatPart = slash < 0 ? rest : rest.left(slash);
        conditionPart = slash < 0 ? rest : rest.mid(slash + 1);
    }
    const QChar first = formatPart.isEmpty() ? QChar() : formatPart[0];
    const bool incPrefix = first == QLatin1Char('I') || first == QLatin1Char('i');
    // A leading bracket opens a condition on another field, not a pattern, so the value is shown
    // plain.
    const bool bracket = first == QLatin1Char('[');
    switch (valueType_) {
    case vtS:
    case vtG:
    case vtT:
    case vtM:
        if (!first.isNull() && isCutLetter(first)) {
            pdat_ = SubDlm(textValue_, formatPart);
        } else if (incPrefix) {
            QString t = textValue_;
            // Page 1 shows the code as it is; page 3 shows it after two IncCode steps.
            for (int k = 1; k < pageNo; ++k)
                t = zev::Func::IncCode(t);
            pdat_ = t;
        } else if (bracket || formatPart.isEmpty()) {
            pdat_ = textValue_;
        } else {
            pdat_ = zev::text::Format(formatPart, textValue_);
        }
        break;
    case vtI:
        // The page number less 1 is added, so a value of 100 prints as 102 on page 3.
        if (incPrefix)
            pdat_ = QString::number(intValue_ + (pageNo - 1));
        else if (bracket)
            pdat_ = QString::number(intValue_);
        else
            pdat_ = zev::text::Format(formatPart, intValue_);
        break;
    case vtF:
        if (incPrefix) {
            pdat_ = zev::text::FloatToStr(double(floatValue_ + (pageNo - 1)));
        } else if (bracket) {
            pdat_ = zev::text::FloatToStr(double(floatValue_));
        } else if (formatPart == conditionPart || conditionPart.startsWith(QLatin1Char('['))) {
            pdat_ = zev::text::Format(formatPart, double(floatValue_));
        } else {
            // Two patterns select by value: with "%.0f/%.2f", 3 uses the first and prints 3, while
            // 3.5 uses the second and prints 3.50.
            const bool fractional = zev::text::FloatToStr(double(floatValue_)).contains(QLatin1Char('.'));
            pdat_ = zev::text::Format(fractional ? conditionPart : formatPart, double(floatValue_));
        }
        break;
    case vtD:
        if (incPrefix)
            pdat_ = zev::text::ShortDate(dateValue_ + (pageNo - 1));
        else if (bracket)
            pdat_ = zev::text::ShortDate(dateValue_);
        else
            pdat_ = zev::text::FormatDateTime(formatPart, dateValue_);
        break;
    default:
        pdat_.clear();
        break;
    }
    const bool thenTextShown = applyConditionPart(item, conditionPart, hasSemicolon, formatPart);
    // A replacement text survives zero suppression, because it stands for the value and is not a
    // printed zero.
    if (!back_ && !thenTextShown && zeroValue && !keepZero) {
        valueType_ = vtS;
        pdat_.clear();
    }
}

// Reads an optional [field], an optional cut form, an operator, a comparison value and an optional
// replacement text in parentheses, in that order, then keeps, replaces or clears pdat_. The result
// is true only when the front side shows the replacement text.
bool TPrtDlg::applyConditionPart(const LayoutItem &item, QString cond, bool hasSemicolon,
                                 const QString &formatPart)
{
    Q_UNUSED(item);
    QString left;
    bool fieldPrefix = false;
    if (cond.startsWith(QLatin1Char('['))) {
        const int close = cond.indexOf(QLatin1Char(']'));
        const QString name = cond.mid(1, close < 0 ? -1 : close - 1);
        cond = close < 0 ? QString() : cond.mid(close + 1);
        // The last dot separates data set and field; a name without a dot is a field of the print
        // data set. If the closing bracket is missing, no condition is left.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        TDataSet *ds = dot < 0 ? printDataSet_ : lookupOrEnd(name.left(dot));
        left = ds->FieldByName(dot < 0 ? name : name.mid(dot + 1))->AsString();
        fieldPrefix = true;
    }
    // The cut itself was done in applyFormat; here its text is passed over up to the first ")" to
    // reach the operator.
    if (!cond.isEmpty() && isCutLetter(cond[0])) {
        const int close = cond.indexOf(QLatin1Char(')'));
        cond = close < 0 ? QString() : cond.mid(close + 1);
    }
    // A second character "=" or ">" makes a two-character operator, as in ">=" or "<>"; ">5"
    // yields ">" alone.
    const int opLen = cond.size() >= 2 && (cond[1] == QLatin1Char('=') || cond[1] == QLatin1Char('>')) ? 2 : 1;
    const QString op = cond.left(opLen);
    QString value = cond.mid(opLen);
    QString thenText;
    bool hasThen = false;
    const int open = value.indexOf(QLatin1Char('('));
    // ">100(many)" leaves the value "100" and the text "many". Without a closing parenthesis the
    // text runs to the end.
    if (open >= 0) {
        const int close = value.indexOf(QLatin1Char(')'));
        thenText = value.mid(open + 1, close < 0 ? -1 : close - open - 1);
        value = value.left(open);
        hasThen = true;
    }
    static const QStringList operators = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                                          QStringLiteral("<="), QStringLiteral("="), QStringLiteral("<>")};
    if (!operators.contains(op))
        return false; // no condition: the text as formatted
    if (back_) {
        if (!fieldPrefix)
            left = pdat_;
    } else if (hasThen) {
        // With a replacement text the unformatted value is compared, so nothing a pattern adds can
        // affect the result.
        left = plainValue();
        pdat_ = left;
    } else if (!fieldPrefix) {
        left = pdat_;
    }
    QString a = left, b = value;
    // The comparison is by text, so numbers are padded on the left to equal width: "9" against
    // "100" becomes "  9" and sorts lower, as a blank comes before the digits. A left side that
    // does not begin with a digit is compared unpadded.
    if (!a.isEmpty() && a[0].isDigit()) {
        const int width = std::max(a.size(), b.size());
        a = a.rightJustified(width, QLatin1Char(' '));
        b = b.rightJustified(width, QLatin1Char(' '));
    }
    const int c = zev::sjis::compare(a, b);
    const bool holds = op == QLatin1String(">")    ? c > 0
                       : op == QLatin1String("<")  ? c < 0
                       : op == QLatin1String(">=") ? c >= 0
                       : op == QLatin1String("<=") ? c <= 0
                       : op == QLatin1String("=")  ? c == 0
                                                   : c != 0;
    // On the back side a condition that holds shows the replacement text or the plain value,
    // though boxes and memos keep their formatted text. The false result has no effect there,
    // since zeros were handled before formatting.
    if (back_) {
        if (!holds) {
            pdat_.clear();
        } else if (hasThen) {
            pdat_ = thenText;
        } else if (valueType_ != vtT && valueType_ != vtM) {
            pdat_ = plainValue();
        }
        return false;
    }
    if (hasThen) {
        if (holds) {
            pdat_ = thenText;
            // As plain text the replacement is not taken for a file name or box text by
            // loadPictureOrBox.
            valueType_ = vtS;
            return true;
        }
        pdat_ = hasSemicolon ? patternValue(formatPart) : QString();
        return false;
    }
    if (!holds)
        pdat_.clear();
    return false;
}

// For the types handled here pdat_ is a source, not text to print: it is used or moved and then
// emptied. hasPicture_ is also set for boxes and memos, although picture_ stays null for them.
void TPrtDlg::loadPictureOrBox(const LayoutItem &item)
{
    Q_UNUSED(item);
    switch (valueType_) {
    case vtB:
        pdat_.clear();
        break;
    case vtG: {
        QString file;
        if (itemKind_ == 1) {
            // Kind 1 names the whole file, and its extension stays in GraphicExt for later items.
            // The other kinds build the name from GraphicPath, the value and GraphicExt.
            file = pdat_;
            const int dot = file.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                GraphicExt = file.mid(dot + 1);
        } else {
            file = GraphicPath + pdat_ + QLatin1Char('.') + GraphicExt;
        }
        pdat_.clear();
        const QString path = zev::sys::resolveCaseInsensitive(zev::sys::localPath(file));
        // A missing picture just leaves the item undrawn, while a file that exists but cannot be
        // loaded throws.
        if (file.isEmpty() || !QFileInfo(path).isFile()) {
            valueType_ = vtNone;
            break;
        }
        const bool jpeg = GraphicExt == QLatin1String("JPG") || GraphicExt == QLatin1String("jpg");
        picture_ = jpeg ? zev::printer::loadJpeg(path) : zev::printer::loadBitmap(path);
        if (picture_.isNull())
            throw std::runtime_error("Graphics Load Error");
        hasPicture_ = true;
        // Waiting events are handled here, so other slots can run before MakePDAT returns.
        QCoreApplication::processEvents();
        break;
    }
    case vtT:
        hasPicture_ = true;
        boxText_ = pdat_;
        pdat_.clear();
        break;
    case vtM: {
        hasPicture_ = true;
        const QString path = zev::sys::resolveCaseInsensitive(zev::sys::localPath(pdat_));
        QFile f(path);
        // Unlike a missing picture, an empty name or a memo file that cannot be opened throws.
        if (pdat_.isEmpty() || !f.open(QIODevice::ReadOnly))
            throw std::runtime_error("Memo Load Error");
        QString text = zev::sjis::decode(f.readAll());
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        memoLines_ = text.split(QLatin1Char('\n'));
        // A closing line break adds no blank line: "a", "b" and a final break give two lines. An
        // empty file gives none.
        if (!memoLines_.isEmpty() && memoLines_.back().isEmpty())
            memoLines_.removeLast();
        QCoreApplication::processEvents();
        boxText_ = pdat_;
        pdat_.clear();
        break;
    }
    default:
        break;
    }
}
