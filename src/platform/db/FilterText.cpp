#include "platform/db/FilterText.h"
#include "platform/db/Storage.h"
#include "platform/db/StorableText.h"
#include "platform/db/StorageLayout.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace zev::db {

namespace {

enum class Tok { LParen, RParen, Op, Text, Word, End };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

bool isBlank(QChar c) { return c.isSpace() || c == QChar(0x3000); }

bool isWordChar(QChar c)
{
    return !isBlank(c) && c != u'(' && c != u')' && c != u'\'' && c != u'"' && c != u'=' && c != u'<'
        && c != u'>';
}

[[noreturn]] void badText(const QString &filter)
{
    throw FilterError(QStringLiteral("フィルタの書式が正しくありません: %1").arg(filter));
}

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == u'(' || c == u')') {
            out.push_back({c == u'(' ? Tok::LParen : Tok::RParen, QString(c), i});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            QString op(c);
            if (i + 1 < n && (s.mid(i, 2) == u"<>" || s.mid(i, 2) == u"<=" || s.mid(i, 2) == u">=")) {
                op = s.mid(i, 2);
            }
            out.push_back({Tok::Op, op, i});
            i += op.size();
        } else if (c == u'\'' || c == u'"') {
            // A quote written twice stands for itself; a text left open is an error.
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    badText(s);
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            out.push_back({Tok::Text, text, i});
            i = j + 1;
        } else {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Tok::Word, s.mid(i, j - i), i});
            i = j;
        }
    }
    out.push_back({Tok::End, {}, n});
    return out;
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

Op opOf(const QString &t)
{
    if (t == u"=")
        return Op::Eq;
    if (t == u"<>")
        return Op::Ne;
    if (t == u"<")
        return Op::Lt;
    if (t == u"<=")
        return Op::Le;
    if (t == u">")
        return Op::Gt;
    return Op::Ge;
}

// The comparison that holds exactly where op does not (blank being the lowest value).
Op complement(Op op)
{
    switch (op) {
    case Op::Eq: return Op::Ne;
    case Op::Ne: return Op::Eq;
    case Op::Lt: return Op::Ge;
    case Op::Le: return Op::Gt;
    case Op::Gt: return Op::Le;
    case Op::Ge: return Op::Lt;
    }
    return op;
}

// a op b  is  b mirrored(op) a
Op mirrored(Op op)
{
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Le: return Op::Ge;
    case Op::Gt: return Op::Lt;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

const char *sqlOp(Op op)
{
    switch (op) {
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    }
    return "=";
}

struct Operand {
    enum Kind { Field, Text, Number, Null, Bool } kind = Null;
    QString text;
    int field = -1;
    bool boolValue = false;
};

bool isTextType(TFieldType t) { return t == TFieldType::ftString || t == TFieldType::ftMemo; }

bool isIntegerType(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftAutoInc;
}

bool isNumberType(TFieldType t)
{
    return isIntegerType(t) || t == TFieldType::ftFloat || t == TFieldType::ftCurrency;
}

std::optional<QVariant> parseNumber(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    bool isInt = false;
    const qlonglong i = t.toLongLong(&isInt);
    if (isInt)
        return QVariant(i);
    return QVariant(d);
}

std::optional<double> parseTime(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// A date (and, for date-time fields, a time of day) as a day number from 30 Dec 1899.
std::optional<double> parseDate(const QString &text, bool withTime)
{
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})(?:\\s+(\\S+))?$"));
    static const QRegularExpression mdy(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\S+))?$"));
    const QString t = text.trimmed();
    QDate date;
    QString rest;
    if (const auto m = ymd.match(t); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        rest = m.captured(4);
    } else if (const auto m2 = mdy.match(t); m2.hasMatch()) {
        date = QDate(m2.captured(3).toInt(), m2.captured(1).toInt(), m2.captured(2).toInt());
        rest = m2.captured(4);
    }
    if (!date.isValid())
        return std::nullopt;
    double day = dateToDateTime(date);
    if (!rest.isEmpty()) {
        if (!withTime)
            return std::nullopt;
        const auto frac = parseTime(rest);
        if (!frac)
            return std::nullopt;
        day += day >= 0 ? *frac : -*frac;
    }
    return day;
}

class Translator {
public:
    Translator(const QString &filter, const std::vector<FieldDef> &fields, const storage::Dialect *dialect)
        : filter_(filter), fields_(fields), dialect_(dialect), tokens_(tokenize(filter))
    {
    }

    FilterSql run()
    {
        FilterSql out;
        if (tokens_.front().kind == Tok::End)
            return out;
        out.where = condition(false);
        if (peek().kind != Tok::End)
            badText(filter_);
        out.params = params_;
        return out;
    }

private:
    static constexpr int kMaxNesting = 256;
    int depth_ = 0;

    const Token &peek() const { return tokens_[pos_]; }
    Token take() { return tokens_[pos_ == tokens_.size() - 1 ? pos_ : pos_++]; }

    bool keyword(const char *word) const
    {
        return peek().kind == Tok::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // NOT is pushed down to the comparisons (De Morgan), so the SQL never negates a term
    // that could be NULL.
    QString condition(bool negated)
    {
        QStringList parts{term(negated)};
        while (keyword("or")) {
            take();
            parts << term(negated);
        }
        return join(parts, negated ? " AND " : " OR ");
    }

    QString term(bool negated)
    {
        QStringList parts{factor(negated)};
        while (keyword("and")) {
            take();
            parts << factor(negated);
        }
        return join(parts, negated ? " OR " : " AND ");
    }

    static QString join(const QStringList &parts, const char *sep)
    {
        if (parts.size() == 1)
            return parts.front();
        return u'(' + parts.join(QLatin1String(sep)) + u')';
    }

    QString factor(bool negated)
    {
        // Nesting is bounded, so that no text can exhaust the stack.
        struct Nest {
            int &depth;
            explicit Nest(int &d, const QString &filter) : depth(d)
            {
                if (++depth > kMaxNesting)
                    throw FilterError(QStringLiteral("フィルタの入れ子が深すぎます: %1").arg(filter.left(40)));
            }
            ~Nest() { --depth; }
        } nest(depth_, filter_);
        if (keyword("not")) {
            take();
            return factor(!negated);
        }
        if (peek().kind == Tok::LParen) {
            take();
            QString inner = condition(negated);
            if (take().kind != Tok::RParen)
                badText(filter_);
            return inner;
        }
        const Operand left = operand();
        const Token opTok = take();
        if (opTok.kind != Tok::Op)
            badText(filter_);
        const Operand right = operand();
        Op op = opOf(opTok.text);
        if (negated)
            op = complement(op);
        return comparison(left, op, right);
    }

    Operand operand()
    {
        const Token t = take();
        Operand o;
        if (t.kind == Tok::Text) {
            o.kind = Operand::Text;
            o.text = t.text;
            return o;
        }
        if (t.kind != Tok::Word)
            badText(filter_);
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (number.match(t.text).hasMatch()) {
            o.kind = Operand::Number;
            o.text = t.text;
            return o;
        }
        if (t.text.compare(u"null", Qt::CaseInsensitive) == 0) {
            o.kind = Operand::Null;
            return o;
        }
        const int f = fieldIndex(t.text);
        if (f >= 0) {
            o.kind = Operand::Field;
            o.field = f;
            return o;
        }
        if (t.text.compare(u"true", Qt::CaseInsensitive) == 0 || t.text.compare(u"false", Qt::CaseInsensitive) == 0) {
            o.kind = Operand::Bool;
            o.boolValue = t.text.compare(u"true", Qt::CaseInsensitive) == 0;
            return o;
        }
        throw FilterError(QStringLiteral("フィールド '%1' が見つかりません").arg(t.text));
    }

    int fieldIndex(const QString &name) const
    {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    QString column(int field) const
    {
        QString name = fields_[size_t(field)].name;
        name.replace(u'"', QLatin1String("\"\""));
        return u'"' + name + u'"';
    }

    [[noreturn]] void badValue(const FieldDef &f, const Operand &v) const
    {
        throw FilterError(QStringLiteral("フィールド '%1' の値が正しくありません: %2").arg(f.name, v.text));
    }

    // The value as the field stores it; nullopt for blank.
    std::optional<QVariant> valueFor(const FieldDef &f, const Operand &v) const
    {
        if (v.kind == Operand::Null)
            return std::nullopt;
        if (v.kind == Operand::Text && v.text.isEmpty())
            return std::nullopt;
        const TFieldType t = f.type;
        if (isTextType(t)) {
            if (v.kind == Operand::Bool)
                return QVariant(QString(v.boolValue ? u'T' : u'F'));
            return QVariant(v.text);
        }
        if (isNumberType(t)) {
            if (v.kind == Operand::Bool)
                return QVariant(qlonglong(v.boolValue ? 1 : 0));
            if (auto n = parseNumber(v.text))
                return n;
            badValue(f, v);
        }
        if (t == TFieldType::ftBoolean) {
            if (v.kind == Operand::Bool)
                return QVariant(qlonglong(v.boolValue ? 1 : 0));
            const QString s = v.text.trimmed().toUpper();
            if (s == u"T" || s == u"TRUE" || s == u"1")
                return QVariant(qlonglong(1));
            if (s == u"F" || s == u"FALSE" || s == u"0")
                return QVariant(qlonglong(0));
            badValue(f, v);
        }
        if (t == TFieldType::ftDate || t == TFieldType::ftDateTime) {
            std::optional<double> d;
            if (v.kind == Operand::Number)
                d = v.text.toDouble();
            else if (v.kind == Operand::Text)
                d = parseDate(v.text, t == TFieldType::ftDateTime);
            if (!d)
                badValue(f, v);
            // Date fields hold whole day numbers.
            if (t == TFieldType::ftDate && *d == std::trunc(*d))
                return QVariant(qlonglong(*d));
            return QVariant(*d);
        }
        if (t == TFieldType::ftTime) {
            if (v.kind == Operand::Number)
                return QVariant(v.text.toDouble());
            if (v.kind == Operand::Text) {
                if (auto d = parseTime(v.text.trimmed()))
                    return QVariant(*d);
            }
            badValue(f, v);
        }
        throw FilterError(QStringLiteral("フィールド '%1' はフィルタに使えません").arg(f.name));
    }

    QString bind(const QVariant &v)
    {
        params_ << v;
        return QStringLiteral("?");
    }

    // A side of an ordered comparison of a text field, in code page 932 order.
    QString ordered(const QString &expr, const FieldDef &f) const
    {
        return dialect_ && isTextType(f.type) ? dialect_->ordered(expr, false) : expr;
    }

    QString comparison(const Operand &left, Op op, const Operand &right)
    {
        if (left.kind == Operand::Field && right.kind == Operand::Field)
            return fieldToField(left.field, op, right.field);
        if (left.kind == Operand::Field)
            return fieldToValue(left.field, op, right);
        if (right.kind == Operand::Field)
            return fieldToValue(right.field, mirrored(op), left);
        badText(filter_);
    }

    QString fieldToValue(int field, Op op, const Operand &value)
    {
        const FieldDef &f = fields_[size_t(field)];
        const QString col = column(field);
        const auto v = valueFor(f, value);
        if (!v) {
            switch (op) {
            case Op::Eq:
            case Op::Le: return col + QLatin1String(" IS NULL");
            case Op::Ne:
            case Op::Gt: return col + QLatin1String(" IS NOT NULL");
            case Op::Lt: return QStringLiteral("FALSE");
            case Op::Ge: return QStringLiteral("TRUE");
            }
        }
        const QString text = v->toString();
        // No record holds a text no table can hold: compared with one, none is kept.
        if (isTextType(f.type) && !isStorableText(text))
            return QStringLiteral("FALSE");
        if (isTextType(f.type) && (op == Op::Eq || op == Op::Ne) && value.kind == Operand::Text
            && text.size() > 1 && text.endsWith(u'*')) {
            // Every text beginning with the prefix lies between the prefix and the prefix
            // followed by the highest character of the code page, repeated past the width.
            const QString prefix = text.left(text.size() - 1);
            const int width = f.size > 0 ? f.size : 4000;
            const QString high = prefix + QString(width / 2 + 1, QChar(0x9ED1)); // 0xFC4B
            const QString low = ordered(bind(prefix), f); // bound in the order they appear
            const QString top = ordered(bind(high), f);
            const QString key = ordered(col, f);
            if (op == Op::Eq)
                return u'(' + key + QLatin1String(" >= ") + low + QLatin1String(" AND ") + key
                    + QLatin1String(" <= ") + top + u')';
            return u'(' + col + QLatin1String(" IS NULL OR ") + key + QLatin1String(" < ") + low
                + QLatin1String(" OR ") + key + QLatin1String(" > ") + top + u')';
        }
        const bool equality = op == Op::Eq || op == Op::Ne;
        const QString cmp = equality ? col + u' ' + QLatin1String(sqlOp(op)) + u' ' + bind(*v)
                                     : ordered(col, f) + u' ' + QLatin1String(sqlOp(op)) + u' ' + ordered(bind(*v), f);
        if (op == Op::Ne || op == Op::Lt || op == Op::Le)
            return u'(' + col + QLatin1String(" IS NULL OR ") + cmp + u')';
        return cmp;
    }

    QString fieldToField(int a, Op op, int b)
    {
        const bool equality = op == Op::Eq || op == Op::Ne;
        const FieldDef &fa = fields_[size_t(a)], &fb = fields_[size_t(b)];
        const bool mixed = dialect_ && !dialect_->textAsNumber(QStringLiteral("x")).isEmpty()
                           && ((isTextType(fa.type) && layout::isStoredAsNumber(fb.type)) || (layout::isStoredAsNumber(fa.type) && isTextType(fb.type)));
        if (mixed) {
            // A text field with a number field: null when either is blank (what blanks give is
            // added below).
            const QString x = column(a), y = column(b);
            const bool textOnLeft = isTextType(fa.type);
            const QString cmp = dialect_->textComparedWithNumber(textOnLeft ? x : y, textOnLeft ? y : x, textOnLeft,
                                                                 QLatin1String(sqlOp(op)));
            switch (op) {
            case Op::Eq: return QStringLiteral("(%1 OR (%2 IS NULL AND %3 IS NULL))").arg(cmp, x, y);
            case Op::Ne: return QStringLiteral("(%1 OR (%2 IS NULL) <> (%3 IS NULL))").arg(cmp, x, y);
            case Op::Lt: return QStringLiteral("(%1 OR (%2 IS NULL AND %3 IS NOT NULL))").arg(cmp, x, y);
            case Op::Le: return QStringLiteral("(%1 OR %2 IS NULL)").arg(cmp, x);
            case Op::Gt: return QStringLiteral("(%1 OR (%3 IS NULL AND %2 IS NOT NULL))").arg(cmp, x, y);
            case Op::Ge: return QStringLiteral("(%1 OR %2 IS NULL)").arg(cmp, y);
            }
        }
        const QString x = equality ? column(a) : ordered(column(a), fields_[size_t(a)]);
        const QString y = equality ? column(b) : ordered(column(b), fields_[size_t(b)]);
        switch (op) {
        case Op::Eq:
            return QStringLiteral("(%1 = %2 OR (%1 IS NULL AND %2 IS NULL))").arg(x, y);
        case Op::Ne:
            return QStringLiteral("(%1 <> %2 OR (%1 IS NULL) <> (%2 IS NULL))").arg(x, y);
        case Op::Lt:
            return QStringLiteral("(%1 < %2 OR (%1 IS NULL AND %2 IS NOT NULL))").arg(x, y);
        case Op::Le:
            return QStringLiteral("(%1 <= %2 OR %1 IS NULL)").arg(x, y);
        case Op::Gt:
            return QStringLiteral("(%1 > %2 OR (%2 IS NULL AND %1 IS NOT NULL))").arg(x, y);
        case Op::Ge:
            return QStringLiteral("(%1 >= %2 OR %2 IS NULL)").arg(x, y);
        }
        return {};
    }

    const QString &filter_;
    const std::vector<FieldDef> &fields_;
    const storage::Dialect *dialect_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    QVariantList params_;
};

} // namespace

FilterSql translateFilter(const QString &filter, const std::vector<FieldDef> &fields, const storage::Dialect *dialect)
{
    return Translator(filter, fields, dialect).run();
}

} // namespace zev::db
