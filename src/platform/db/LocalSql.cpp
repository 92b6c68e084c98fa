/*
 * Translates a statement of the file-table SQL, with tables named as files, dates written as texts
 * and parameters as :name, into SQL for the storage's dialect. The text is cut into tokens once,
 * and Translator then works on ranges [b, e) of token positions. A SELECT reads its FROM clause
 * before its items, because names can be resolved only against known tables. Each expression is
 * looked at twice: first to find comparisons to rewrite or refuse, then to write the SQL. Along
 * the way the result gathers parameters, result columns and databases to attach.
 */
#include "platform/db/LocalSql.h"

#include "platform/db/SqliteStorage.h"
#include "platform/db/StorageLayout.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <QHash>
#include <cmath>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <set>

namespace zev::db {

// Reads year/month/day, with slashes or hyphens, or month/day/year with slashes: "2024/3/4" and
// "3/4/2024" are both the fourth of March. A text of the right form but no real day, such as
// "2024/2/30", gives none.
std::optional<double> parseSqlDate(const QString &text)
{
    static const QRegularExpression ymd(QStringLiteral("^\\s*(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})\\s*$"));
    static const QRegularExpression mdy(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    QDate d;
    if (const auto m = ymd.match(text); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const auto m2 = mdy.match(text); m2.hasMatch())
        d = QDate(m2.captured(3).toInt(), m2.captured(1).toInt(), m2.captured(2).toInt());
    // One test covers both failures: a text that matched neither form leaves d as the invalid
    // default date.
    if (!d.isValid())
        return std::nullopt;
    return dateToDateTime(d);
}

namespace {

// The text is held without its marks: quotes are taken off, doubled quotes made single, and a
// parameter loses its colon. Only the kind still tells 'A' from "A" or a bare A.
struct Tok {
    enum Kind { Ident, Number, Str, DStr, Param, Punct, End } kind = End;
    QString text;
    bool is(const char *punct) const { return kind == Punct && text == QLatin1String(punct); }
    // Matches bare words only, so a quoted "SELECT" is a name or a text and does not start a
    // clause.
    bool kw(const char *word) const
    {
        return kind == Ident && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// isLetter takes letters of any script, so Japanese field names need no quotes. Digits, "$" and
// "#" may only follow the first character.
bool identStart(QChar c) { return c.isLetter() || c == u'_'; }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

[[noreturn]] void syntaxError(const QString &near)
{
    throw LocalSqlError(QStringLiteral("SQL文が正しくありません: '%1' の付近").arg(near));
}

// Strict for a statement about to run; lenient (what cannot be read is passed over) for the
// parameter names of a text still being written line by line.
std::vector<Tok> tokenize(const QString &s, bool lenient = false)
{
    std::vector<Tok> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace() || c == QChar(0x3000)) {
            ++i;
        } else if (identStart(c)) {
            int j = i + 1;
            while (j < n && identChar(s[j]))
                ++j;
            out.push_back({Tok::Ident, s.mid(i, j - i)});
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            // An exponent belongs to the number only when digits follow it. "1e5" is one token,
            // while "2em" gives the number 2 and the name em.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            out.push_back({Tok::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == u'\'' || c == u'"') {
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n && lenient)
                    break;
                if (j >= n)
                    syntaxError(s.mid(i, 20));
                // A doubled quote stands for one quote inside the text: 'it''s' becomes it's. Only
                // a single one ends it.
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
            out.push_back({c == u'\'' ? Tok::Str : Tok::DStr, text});
            i = j + 1;
        } else if (c == u':' && i + 1 < n && identChar(s[i + 1])) {
            int j = i + 1;
            while (j < n && identChar(s[j]))
                ++j;
            out.push_back({Tok::Param, s.mid(i + 1, j - i - 1)});
            i = j;
        } else {
            // Two-character operators are tried first, or "<=" would come out as "<" and "=". "!="
            // is turned into "<>" here, so later code has one spelling to test for.
            const QString two = s.mid(i, 2);
            if (two == u"<>" || two == u"<=" || two == u">=" || two == u"!=" || two == u"||") {
                out.push_back({Tok::Punct, two == u"!=" ? QStringLiteral("<>") : two});
                i += 2;
            } else if (QStringLiteral("(),.*+-/=<>;").contains(c)) {
                out.push_back({Tok::Punct, QString(c)});
                ++i;
            } else if (lenient) {
                ++i;
            } else {
                syntaxError(s.mid(i, 20));
            }
        }
    }
    if (lenient)
        return out;
    while (!out.empty() && out.back().is(";"))
        out.pop_back();
    // One statement only: a second one after ";" is refused, never half run.
    for (const Tok &t : out) {
        if (t.is(";"))
            throw LocalSqlError(QStringLiteral("SQL文は一つずつ実行してください: %1").arg(s.left(80)));
    }
    // The End token lets code look at the token after a real one without testing the length.
    // Ranges over the whole statement use its position as their exclusive end.
    out.push_back({Tok::End, {}});
    return out;
}

// Words that cannot stand as a bare column, table or alias name. Function names such as SUM are
// left out, as are INDEX and CREATE, so fields may bear those names; the grammar tests for them
// where it expects them.
const QSet<QString> &keywords()
{
    static const QSet<QString> k{
        "SELECT", "DISTINCT", "ALL", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "ASC",
        "DESC", "AND", "OR", "NOT", "IS", "NULL", "LIKE", "ESCAPE", "IN", "BETWEEN", "EXISTS",
        "AS", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "ON", "UNION", "CASE",
        "WHEN", "THEN", "ELSE", "END", "UPDATE", "SET", "INSERT", "INTO", "VALUES", "DELETE",
        "TRUE", "FALSE"};
    return k;
}

bool isKeyword(const Tok &t) { return t.kind == Tok::Ident && keywords().contains(t.text.toUpper()); }

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

// A number written in a statement as the text SQLite makes of it for a text column: an integer
// as its digits, any other number as a real ("100.0", "1.0e+20").
QString numberText(const QString &written)
{
    // "007" becomes "7". Digits too many for 64 bits fail the conversion and go the way of reals:
    // "12345678901234567890" becomes "1.23456789012346e+19".
    if (!written.contains(u'.') && !written.contains(u'e', Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 n = written.toLongLong(&ok);
        if (ok)
            return QString::number(n);
    }
    return realAsText(written.toDouble());
}

QString quoteText(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

bool isComparison(const Tok &t)
{
    return t.kind == Tok::Punct
        && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<="
            || t.text == u">=");
}

bool isAggregate(const Tok &t)
{
    return t.kw("SUM") || t.kw("COUNT") || t.kw("MIN") || t.kw("MAX") || t.kw("AVG");
}

struct TableRef {
    QString written;  // as the statement names the file
    QString alias;    // as written, or empty
    QString sqlAlias; // the name the SQL uses for it
    int file = 0;     // index into files_
};

// A column reference found in the token stream.
struct ColumnRef {
    // Points into tables_, which grows when a subquery adds its own tables, so a ColumnRef is used
    // at once and not kept across a call that may translate one.
    const TableRef *table = nullptr;
    const FieldDef *field = nullptr;
    int length = 0; // tokens it spans
};

// What an expression is for. Plain writes it as it stands, for conditions and select items; Value
// is for a field's new content, where an empty text becomes NULL; Ordering, for ORDER BY and
// HAVING, lets select aliases be named.
enum class Ctx { Plain, Value, Ordering };

// Serves one statement. Positions in t_ are the keys of numbersAsText_ and subqueryValues_ and the
// bounds handed between methods, so the tokens must not be added to or removed after construction.
// The statement text, the resolver and the dialect are held by reference and have to outlive the
// object.
class Translator {
public:
    Translator(const QString &sql, const TableResolver &resolve, const QString &mainDatabase,
               const QHash<QString, QString> &attached, const storage::Dialect &dialect)
        : sql_(sql), resolve_(resolve), mainDatabase_(mainDatabase), attached_(attached), dialect_(dialect),
          t_(tokenize(sql))
    {
    }

    LocalSqlStatement run()
    {
        const Tok &first = t_[0];
        // The End token's position, so ranges up to it hold just the statement's own tokens.
        int end = int(t_.size()) - 1;
        if (first.kw("SELECT")) {
            out_.kind = LocalSqlKind::Select;
            out_.sql = select(0, end, &out_.columns);
        } else if (first.kw("UPDATE")) {
            update();
        } else if (first.kw("INSERT")) {
            insert();
        } else if (first.kw("DELETE")) {
            remove();
        } else if (first.kw("CREATE")) {
            createIndex();
        } else if (first.kw("DROP")) {
            dropIndex();
        } else {
            syntaxError(first.text);
        }
        // Done last, when files_ holds the tables of subqueries too. Tables of one database share
        // a schema name, and the search through out_.attach keeps that schema from being listed
        // twice.
        for (size_t i = 0; i < files_.size(); ++i) {
            const QString schema = schemaOf(int(i));
            if (schema != dialect_.ownSchema() && !attached_.contains(files_[i].database) && std::none_of(out_.attach.begin(), out_.attach.end(),
                                                   [&](const AttachedFile &a) { return a.schema == schema; }))
                out_.attach.push_back({schema, files_[i].database});
        }
        return out_;
    }

private:
    // ---- tables ----

    int fileOf(const QString &written)
    {
        // Names are told apart by the path they resolve to. A file joined with itself, or written
        // in two ways, has one entry in files_ and so one schema.
        ResolvedTable r = resolve_(written);
        for (size_t i = 0; i < files_.size(); ++i) {
            if (files_[i].path == r.path)
                return int(i);
        }
        files_.push_back(std::move(r));
        return int(files_.size()) - 1;
    }

    // The schema of a table's database: the connection's own ("main"), else "s" and the
    // position of the first table of that database.
    QString schemaOf(int file) const
    {
        const QString &db = files_[size_t(file)].database;
        if (!mainDatabase_.isEmpty() && db == mainDatabase_)
            return dialect_.ownSchema();
        // A database the connection has attached already keeps the name it was attached under, and
        // run() then leaves it out of the list to attach.
        if (const auto a = attached_.constFind(db); a != attached_.constEnd())
            return a.value();
        // If file 0 is in the connection's own database and files 1 and 2 share another, both get
        // "s1", the position of the first of them.
        for (size_t i = 0; i < files_.size(); ++i) {
            if (files_[i].database == db)
                return QStringLiteral("s%1").arg(i);
        }
        return dialect_.ownSchema();
    }

    QString dataTable(int file) const
    {
        // A plain lower-case schema name is written bare, as in s1."name"; any other is quoted.
        static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        const QString schema = schemaOf(file);
        return (plain.match(schema).hasMatch() ? schema : layout::quoted(schema)) + u'.'
               + layout::quoted(files_[size_t(file)].table);
    }

    // A table name at position i: "file", or file.ext unquoted. Returns the written name.
    QString tableName(int &i) const
    {
        if (t_[i].kind == Tok::DStr)
            return t_[i++].text;
        if (t_[i].kind == Tok::Ident && !isKeyword(t_[i])) {
            QString name = t_[i++].text;
            // An unquoted file name arrives in pieces, its name, a full stop and its extension,
            // which are put together again here.
            while (t_[i].is(".") && (t_[i + 1].kind == Tok::Ident || t_[i + 1].kind == Tok::Number)) {
                // q73tmp17.DB, but not the ".IDX" of DROP INDEX (handled by its caller)
                if (t_[i + 2].is("."))
                    break;
                name += u'.' + t_[i + 1].text;
                i += 2;
            }
            return name;
        }
        syntaxError(t_[i].text);
    }

    const std::vector<FieldDef> &fieldsOf(const TableRef &t) const { return files_[size_t(t.file)].fields; }

    const FieldDef *findField(const TableRef &t, const QString &name) const
    {
        for (const FieldDef &f : fieldsOf(t)) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        }
        return nullptr;
    }

    // The tables a name may mean, the innermost subquery's first.
    std::vector<const TableRef *> tablesInScope() const
    {
        std::vector<const TableRef *> out;
        // With the outer statement's tables at 0 and 1 and a subquery's at 2, scope_ is 2 and the
        // order is 2, 0, 1. A name both of them have thus means the subquery's.
        for (size_t k = scope_; k < tables_.size(); ++k)
            out.push_back(&tables_[k]);
        for (size_t k = 0; k < scope_ && k < tables_.size(); ++k)
            out.push_back(&tables_[k]);
        return out;
    }

    const TableRef *findTable(const QString &name, bool written) const
    {
        const std::vector<const TableRef *> tables = tablesInScope();
        // Aliases of all tables are tried before any file name, so an alias hides a file of the
        // same name. A quoted name (written) is looked up as a file only.
        for (const TableRef *t : tables) {
            if (!written && !t->alias.isEmpty() && t->alias.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        }
        for (const TableRef *t : tables) {
            if (t->written.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        }
        return nullptr;
    }

    // The column reference starting at i, if there is one.
    std::optional<ColumnRef> columnAt(int i) const
    {
        const Tok &a = t_[i];
        // An unknown name before the full stop gives no column, which leaves the caller to try
        // another reading. A known table without that field is an error at once.
        if ((a.kind == Tok::Ident || a.kind == Tok::DStr) && t_[i + 1].is(".") && t_[i + 2].kind == Tok::Ident) {
            const TableRef *t = findTable(a.text, a.kind == Tok::DStr);
            if (!t)
                return std::nullopt;
            const FieldDef *f = findField(*t, t_[i + 2].text);
            if (!f)
                throw LocalSqlError(QStringLiteral("フィールド '%1.%2' が見つかりません").arg(a.text, t_[i + 2].text));
            return ColumnRef{t, f, 3};
        }
        // A bare name is a function when "(" follows. Of several tables with the field the first
        // in scope is taken, without an error. A quoted text standing alone is not looked up as a
        // column.
        if (a.kind == Tok::Ident && !t_[i + 1].is("(") && !isKeyword(a)) {
            for (const TableRef *t : tablesInScope()) {
                if (const FieldDef *f = findField(*t, a.text))
                    return ColumnRef{t, f, 1};
            }
        }
        return std::nullopt;
    }

    QString columnSql(const ColumnRef &c) const
    {
        if (qualify_)
            return quoteIdent(c.table->sqlAlias) + u'.' + quoteIdent(c.field->name);
        return quoteIdent(c.field->name);
    }

    // ---- expressions ----

    // The type of the column that ends just before `end` (written as a name or "table"."name").
    std::optional<TFieldType> columnTypeEndingAt(int end) const
    {
        for (int len : {1, 3}) {
            const int start = end - len;
            if (start < 0)
                continue;
            if (auto c = columnAt(start); c && c->length == len)
                return c->field->type;
        }
        return std::nullopt;
    }

    // The type of the column a subject word ("LIKE", "BETWEEN", "IN") at k tests, "NOT" aside.
    std::optional<TFieldType> subjectType(int k) const
    {
        return columnTypeEndingAt(k >= 1 && t_[k - 1].kw("NOT") ? k - 1 : k);
    }

    // The type of the column a value at i is compared with: beside a comparison, as a LIKE
    // pattern, as a bound of BETWEEN or as an item of an IN list.
    std::optional<TFieldType> comparedType(int i) const
    {
        // column op <here>
        if (i >= 2 && isComparison(t_[i - 1])) {
            // If what stands before the sign is no plain column, the tests below still get their
            // chance.
            if (const auto type = columnTypeEndingAt(i - 1))
                return type;
        }
        // <here> op column
        if (isComparison(t_[i + 1])) {
            if (auto c = columnAt(i + 2))
                return c->field->type;
        }
        if (i >= 1 && (t_[i - 1].kw("LIKE") || t_[i - 1].kw("BETWEEN")))
            return subjectType(i - 1);
        // column BETWEEN low AND <here>
        if (i >= 1 && t_[i - 1].kw("AND")) {
            // Walks back over the tokens a low bound may hold to find the BETWEEN this AND belongs
            // to. In D BETWEEN '2024/1/1' AND '2024/1/31' the low bound ends right at the AND, so
            // the second date gets D's type. An AND that joins two conditions ends the walk or
            // fails that test.
            for (int k = i - 2; k >= 1; --k) {
                if (t_[k].kw("BETWEEN")) {
                    const auto low = operandAt(k + 1, i - 1);
                    return low && low->end == i - 1 ? subjectType(k) : std::nullopt;
                }
                if (!operandToken(t_[k]))
                    break;
            }
        }
        // column IN (…, <here>, …)
        if (i >= 1 && (t_[i - 1].is(",") || t_[i - 1].is("("))) {
            // Looks for the "(" still open at i. In F IN ('a', UPPER('b'), 'c'), seen from 'c',
            // the ")" of UPPER raises the depth and its "(" lowers it again, so the next "(" is
            // the list's own, with IN before it.
            int depth = 0;
            for (int k = i - 1; k >= 1; --k) {
                if (t_[k].is(")"))
                    ++depth;
                else if (t_[k].is("(") && depth-- == 0)
                    return t_[k - 1].kw("IN") ? subjectType(k - 1) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    int param(const QString &name, std::optional<TFieldType> type)
    {
        // A name used again, in whatever case, keeps its number, so one bound value serves every
        // use. Its type comes from the first use that shows one: a :D first met without a column
        // beside it gets its type later.
        for (int k = 0; k < out_.paramNames.size(); ++k) {
            if (out_.paramNames[k].compare(name, Qt::CaseInsensitive) == 0) {
                if (!out_.paramTypes[size_t(k)])
                    out_.paramTypes[size_t(k)] = type;
                return k + 1;
            }
        }
        out_.paramNames << name;
        out_.paramTypes.push_back(type);
        return int(out_.paramNames.size());
    }

    QString literal(const Tok &t, std::optional<TFieldType> type, Ctx ctx) const
    {
        // A text for a date field becomes the day's number, with the 17 digits that bring a double
        // back unchanged. A text that is no date goes on as a text.
        const bool dateField = type && (*type == TFieldType::ftDate || *type == TFieldType::ftDateTime);
        if (dateField) {
            if (auto d = parseSqlDate(t.text))
                return QString::number(*d, 'g', 17);
        }
        if (ctx == Ctx::Value && t.text.isEmpty())
            return QStringLiteral("NULL"); // blank is stored as null
        return quoteText(t.text);
    }

    // An operand of a comparison: a column, a text, a parameter or a number.
    struct Operand {
        int begin = 0, end = 0;
        bool text = false;    // a text column
        bool number = false;  // a column stored as a number, or a number written in the statement
        bool written = false; // a number written in the statement
    };

    std::optional<Operand> columnOperand(int i, int length) const
    {
        const auto c = columnAt(i);
        // The length has to match, or a caller trying one length would be handed an operand that
        // ends elsewhere than it asked.
        if (!c || c->length != length)
            return std::nullopt;
        return Operand{i, i + length, layout::isTextType(c->field->type), layout::isStoredAsNumber(c->field->type), false};
    }

    static std::optional<Operand> valueOperand(const Tok &t, int i)
    {
        // The text and number flags tell what a column holds, or that a number was written. A
        // quoted text or a parameter has neither set.
        if (t.kind == Tok::Number)
            return Operand{i, i + 1, false, true, true};
        if (t.kind == Tok::Str || t.kind == Tok::Param || t.kind == Tok::DStr)
            return Operand{i, i + 1, false, false, false};
        return std::nullopt;
    }

    // A "-" or "+" at k that signs what follows it rather than adding or subtracting.
    bool unarySign(int k) const
    {
        if (!(t_[k].is("-") || t_[k].is("+")))
            return false;
        if (k == 0)
            return true;
        const Tok &before = t_[k - 1];
        // In "A - 3" the name before the sign makes it a subtraction. In "A = -3", or after "(" or
        // a keyword such as BETWEEN, nothing before it can be subtracted from, so it is a sign.
        const bool operand = (before.kind == Tok::Ident && !isKeyword(before)) || before.kind == Tok::DStr
                             || before.kind == Tok::Number || before.kind == Tok::Str || before.kind == Tok::Param
                             || before.is(")");
        return !operand;
    }

    std::optional<Operand> operandAt(int i, int e) const
    {
        if (i >= e)
            return std::nullopt;
        // A signed number ("-3") is a number written in the statement.
        if (i + 2 <= e && unarySign(i) && t_[i + 1].kind == Tok::Number)
            return Operand{i, i + 2, false, true, true};
        if (auto c = columnAt(i); c && i + c->length <= e)
            return columnOperand(i, c->length);
        // A quoted text with a full stop after it is the table part of a column that was not
        // found, and not a value.
        if (t_[i].kind == Tok::DStr && t_[i + 1].is("."))
            return std::nullopt;
        return valueOperand(t_[i], i);
    }

    std::optional<Operand> operandEndingAt(int end, int b) const
    {
        // Three tokens are tried before one, so T.F is taken with its own table and not as a bare
        // F of the first table that has one.
        for (int len : {3, 1}) {
            if (end - len < b)
                continue;
            if (auto c = columnOperand(end - len, len))
                return c;
        }
        if (end - 1 < b || (t_[end - 1].kind == Tok::DStr && end - 2 >= b && t_[end - 2].is(".")))
            return std::nullopt;
        if (t_[end - 1].kind == Tok::Number && end - 2 >= b && unarySign(end - 2))
            return Operand{end - 2, end, false, true, true};
        return valueOperand(t_[end - 1], end - 1);
    }

    // A text column with a column stored as a number: compared as a folder of files compares
    // them where the storage does not by itself (Dialect::textComparedWithNumber).
    bool mixedColumns(const Operand &a, const Operand &b) const
    {
        // Numbers written in the statement are left out here because numberAsTextBeside turns them
        // into texts instead.
        return comparesMixed_ && ((a.text && b.number && !b.written) || (b.text && a.number && !a.written));
    }

    // A number written beside a text column stands for its text, as a folder of files compares
    // them (the number takes the column's text affinity there).
    void numberAsTextBeside(const Operand &column, const Operand &number)
    {
        // The position kept is that of the sign where there is one, which is where tokens() meets
        // the number first.
        if (comparesMixed_ && column.text && number.written)
            numbersAsText_.insert(number.begin);
    }

    // What the comparisons in [b, e) need written otherwise than they stand: the operands of
    // ordered comparisons (<, <=, >, >=, BETWEEN) of texts, as spans [begin, end), through the
    // dialect's code page 932 order (none where text columns order that way by themselves);
    // comparisons of a text column with a number column, in *mixed by their left operand's
    // start (the operator's position and the right operand's end); and the numbers beside a
    // text column (numbersAsText_).
    std::map<int, int> comparisonsIn(int b, int e, std::map<int, std::pair<int, int>> *mixed)
    {
        std::map<int, int> spans;
        for (int k = b; k < e; ++k) {
            const Tok &t = t_[k];
            // The position moves to the subquery's ")", since its text goes through expr() on its
            // own, with its own tables in scope.
            if (t.is("(") && t_[k + 1].kw("SELECT")) {
                k = closing(k); // a subquery's own comparisons are its own
                continue;
            }
            refuseTextInArithmetic(k, b, e);
            refuseMixedExpressions(k, b, e);
            if (t.kw("IN") && t_[k + 1].is("(") && !t_[k + 2].kw("SELECT")) {
                // Numbers listed beside a text column stand for their texts, as in "=".
                const auto subject = operandEndingAt(k > b && t_[k - 1].kw("NOT") ? k - 1 : k, b);
                if (!subject)
                    continue;
                int start = k + 2;
                // Only an item that is one number as a whole is changed. In NAME IN (1, 02), on a
                // text column, the items become '1' and '2', while in (3 + 1) the 3 ends before
                // the item does and is left alone.
                for (const int end : listItemEnds(k + 1)) {
                    if (const auto item = operandAt(start, end); item && item->end == end)
                        numberAsTextBeside(*subject, *item);
                    start = end + 1;
                }
                continue;
            }
            if (t.kw("LIKE")) {
                const auto subject = operandEndingAt(k > b && t_[k - 1].kw("NOT") ? k - 1 : k, b);
                const auto pattern = operandAt(k + 1, e);
                if (subject && pattern)
                    numberAsTextBeside(*subject, *pattern);
                continue;
            }
            if (isComparison(t)) {
                const auto left = operandEndingAt(k, b);
                const auto right = operandAt(k + 1, e);
                if (!left || !right)
                    continue;
                if (mixedColumns(*left, *right)) {
                    (*mixed)[left->begin] = {k, right->end};
                    continue;
                }
                numberAsTextBeside(*left, *right);
                numberAsTextBeside(*right, *left);
                // Equality does not depend on order, so "=" and "<>" are left as they are. When
                // either side is a text column both sides go through the dialect, as in NAME >=
                // 'A', or a converted value would meet a raw one.
                if (reorders_ && !t.is("=") && !t.is("<>") && (left->text || right->text)) {
                    spans[left->begin] = left->end;
                    spans[right->begin] = right->end;
                }
            } else if (t.kw("BETWEEN")) {
                const auto subject = operandEndingAt(k > b && t_[k - 1].kw("NOT") ? k - 1 : k, b);
                const auto low = operandAt(k + 1, e);
                // The high bound is read only when the AND follows right after a low bound of one
                // operand. A bound that is an expression leaves the BETWEEN without the order
                // rewriting.
                const auto high = low && t_[low->end].kw("AND") ? operandAt(low->end + 1, e) : std::nullopt;
                if (!subject || !high)
                    continue;
                numberAsTextBeside(*subject, *low);
                numberAsTextBeside(*subject, *high);
                if (reorders_ && (subject->text || low->text || high->text)) {
                    for (const Operand &o : {*subject, *low, *high})
                        spans[o.begin] = o.end;
                }
            }
        }
        return spans;
    }

    // Where the items of the list opened at `open` end: its commas and its ")".
    std::vector<int> listItemEnds(int open) const
    {
        // For (A, F(B, C), D) this gives the comma after A, the one before D and the ")", but not
        // the comma inside F's brackets. Each item therefore runs from one past the previous end.
        const int close = closing(open);
        std::vector<int> ends = topLevel(open + 1, close, [](const Tok &t, int) { return t.is(","); });
        ends.push_back(close);
        return ends;
    }

    // Index of the matching "(" for the ")" at i.
    int opening(int i) const
    {
        int depth = 0;
        for (int k = i; k >= 0; --k) {
            if (t_[k].is(")"))
                ++depth;
            else if (t_[k].is("(") && --depth == 0)
                return k;
        }
        syntaxError(t_[i].text);
    }

    // What a comparison's operand holds, as far as comparing it with another needs.
    enum class Value { Unknown, Text, Number };
    // Unlike Operand, which is one column or value, a Side reaches over arithmetic, calls and
    // brackets. The refusals need this whole extent; the rewriting works on the smaller Operand.
    struct Side {
        int begin = 0, end = 0;
        bool expression = false; // more than a column, a written value or a parameter
        Value value = Value::Unknown;
    };

    static bool arithmetic(const Tok &t) { return t.is("+") || t.is("-") || t.is("*") || t.is("/"); }

    // A token an operand of a comparison may hold: values, names, calls, arithmetic and "||"
    // bind more tightly than a comparison; keywords, commas and comparisons end it.
    bool operandToken(const Tok &t) const
    {
        // Brackets are not listed: sideAfter and sideBefore jump over a bracketed part in one
        // step, so keywords and comparisons inside it do not end the operand.
        return (t.kind == Tok::Ident && !isKeyword(t)) || t.kind == Tok::DStr || t.kind == Tok::Number || t.kind == Tok::Str
               || t.kind == Tok::Param || t.is(".") || arithmetic(t) || t.is("||");
    }

    // The whole operand after the comparison word or sign at k, up to e.
    Side sideAfter(int k, int e) const
    {
        int i = k + 1;
        // After the sign in "> A + ROUND(B, 2) AND C = 1" this takes A, "+" and ROUND, jumps past
        // the ")" and stops at AND.
        while (i < e) {
            if (t_[i].is("("))
                i = closing(i) + 1;
            else if (operandToken(t_[i]))
                ++i;
            else
                break;
        }
        return describeSide(k + 1, std::min(i, e));
    }

    // The whole operand before the comparison word or sign at k, down to b.
    Side sideBefore(int k, int b) const
    {
        // The same walk backwards, from ")" to its "(". i ends one before the operand, hence the +
        // 1 below.
        int i = k - 1;
        while (i >= b) {
            if (t_[i].is(")"))
                i = opening(i) - 1;
            else if (operandToken(t_[i]))
                --i;
            else
                break;
        }
        return describeSide(std::max(i + 1, b), k);
    }

    Side describeSide(int b, int e) const
    {
        // A side without tokens stays Unknown, which no refusal acts on. A lone column, a written
        // value and a parameter keep expression false; a sign before a number does not change
        // that, but one before a column does.
        Side s{b, e, false, Value::Unknown};
        if (b >= e)
            return s;
        if (const auto c = columnAt(b); c && c->length == e - b) {
            s.value = layout::isTextType(c->field->type) ? Value::Text
                      : layout::isStoredAsNumber(c->field->type) ? Value::Number
                                                                 : Value::Unknown;
            return s;
        }
        // A signed column ("-KIN") is an expression of its column's kind.
        if (unarySign(b)) {
            if (const auto c = columnAt(b + 1); c && b + 1 + c->length == e) {
                s.expression = true;
                s.value = layout::isTextType(c->field->type) ? Value::Text
                          : layout::isStoredAsNumber(c->field->type) ? Value::Number
                                                                     : Value::Unknown;
                return s;
            }
        }
        if (e - b == 1 || (e - b == 2 && unarySign(b))) {
            const Tok &t = t_[e - 1];
            s.value = t.kind == Tok::Number ? Value::Number : (t.kind == Tok::Str || t.kind == Tok::DStr) ? Value::Text : Value::Unknown;
            return s;
        }
        // Anything longer is an expression whose kind is worked out from its form: KIN * 2 is a
        // number because of the "*", and UPPER(NAME) a text because of the function.
        s.expression = true;
        s.value = valueOf(b, e);
        return s;
    }

    // Whether the expression [b, e) gives a text or a number, where that is plain from how it
    // is written.
    Value valueOf(int b, int e) const
    {
        if (b >= e)
            return Value::Unknown;
        if (const auto c = columnAt(b); c && c->length == e - b)
            return layout::isTextType(c->field->type) ? Value::Text
                   : layout::isStoredAsNumber(c->field->type) ? Value::Number
                                                              : Value::Unknown;
        if (e - b == 1)
            return t_[b].kind == Tok::Number ? Value::Number
                   : (t_[b].kind == Tok::Str || t_[b].kind == Tok::DStr) ? Value::Text
                                                                         : Value::Unknown;
        // Signs are set aside in the arithmetic test, or a signed name would count as a
        // calculation; the next step looks past the sign instead. Only operators outside brackets
        // count, so those within a call's arguments do not decide its kind.
        if (!topLevel(b, e, [](const Tok &t, int) { return t.is("||"); }).empty())
            return Value::Text;
        if (!topLevel(b, e, [this](const Tok &t, int k) { return arithmetic(t) && !unarySign(k); }).empty())
            return Value::Number;
        if (unarySign(b))
            return valueOf(b + 1, e);
        if (t_[b].is("(") && closing(b) == e - 1)
            return t_[b + 1].kw("SELECT") ? subqueryValue(b) : valueOf(b + 1, e - 1);
        if (t_[b].kind == Tok::Ident && t_[b + 1].is("(") && closing(b + 1) == e - 1) {
            const QString fn = t_[b].text.toUpper();
            // COALESCE, MIN and the others in ofFirst have the kind of their first argument. A
            // function in none of the three sets, CAST aside, stays Unknown and lets the
            // comparison through.
            static const QSet<QString> texts{"UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "SUBSTRING", "SUBSTR", "REPLACE"};
            static const QSet<QString> numbers{"SUM", "AVG", "COUNT", "ABS", "ROUND", "LENGTH"};
            static const QSet<QString> ofFirst{"COALESCE", "IFNULL", "NULLIF", "MIN", "MAX"};
            if (texts.contains(fn))
                return Value::Text;
            if (numbers.contains(fn))
                return Value::Number;
            const std::vector<int> ends = listItemEnds(b + 1);
            if (ofFirst.contains(fn))
                return valueOf(b + 2, ends.front());
            if (fn == u"CAST") {
                // The kind is that of the word after AS: CAST(KIN AS CHAR) is a text whatever KIN
                // holds.
                const std::vector<int> as = topLevel(b + 2, e - 1, [](const Tok &t, int) { return t.kw("AS"); });
                if (as.empty())
                    return Value::Unknown;
                const QString type = t_[as.front() + 1].text.toUpper();
                static const QSet<QString> textTypes{"CHAR", "VARCHAR", "TEXT", "CHARACTER"};
                static const QSet<QString> numberTypes{"INTEGER", "INT", "SMALLINT", "FLOAT", "REAL", "DOUBLE", "NUMERIC", "DECIMAL", "MONEY"};
                return textTypes.contains(type) ? Value::Text : numberTypes.contains(type) ? Value::Number : Value::Unknown;
            }
        }
        return Value::Unknown;
    }

    // The tokens [b, e) as the statement wrote them, for a message.
    QString writtenText(int b, int e) const
    {
        // Quotes and the parameter's colon are put back, since the tokens no longer carry them.
        // The spacing is not the original: one blank stands between tokens.
        QStringList written;
        for (int k = b; k < e; ++k) {
            const Tok &t = t_[k];
            written << (t.kind == Tok::Str    ? quoteText(t.text)
                        : t.kind == Tok::DStr  ? u'"' + t.text + u'"'
                        : t.kind == Tok::Param ? u':' + t.text
                                               : t.text);
        }
        return written.join(u' ');
    }

    [[noreturn]] void refuseMixed(int b, int e) const
    {
        throw LocalSqlError(QStringLiteral("文字と数値を比べる式は使えません: %1\n"
                                           "文字のﾌｨｰﾙﾄﾞは、数値のﾌｨｰﾙﾄﾞ・書いた数値・ﾊﾟﾗﾒｰﾀとだけ、式にせずに比べてください。")
                                .arg(writtenText(b, e)));
    }

    // A comparison of a text with a number where either is an expression, or a text column
    // with a number column inside BETWEEN or an IN list: each storage compares them its own
    // way (a folder of files by rules of its own, a server not at all), so neither runs it.
    void refuseMixedExpressions(int k, int b, int e) const
    {
        const Tok &t = t_[k];
        // An Unknown on either side is not mixed, so a parameter may be compared with a column of
        // any kind.
        const auto mixed = [](const Side &x, const Side &y) {
            return (x.value == Value::Text && y.value == Value::Number) || (x.value == Value::Number && y.value == Value::Text);
        };
        if (isComparison(t)) {
            const Side left = sideBefore(k, b), right = sideAfter(k, e);
            // Two plain sides pass here. A text column beside a number column is rewritten later
            // through the mixed map, and a written number beside a text column becomes a text.
            if (mixed(left, right) && (left.expression || right.expression))
                refuseMixed(left.begin, right.end);
            return;
        }
        const bool negated = k > b && t_[k - 1].kw("NOT");
        if (t.kw("BETWEEN")) {
            const Side subject = sideBefore(negated ? k - 1 : k, b);
            // The first AND outside brackets is the one between the bounds; later ones join
            // further conditions and end the high bound.
            const std::vector<int> ands = topLevel(k + 1, e, [](const Tok &x, int) { return x.kw("AND"); });
            if (ands.empty())
                return;
            const Side low = sideAfter(k, ands.front() + 1), high = sideAfter(ands.front(), e);
            for (const Side &bound : {low, high}) {
                // The mixed rewriting covers comparison signs only, so two columns of different
                // kinds are refused here even when neither is an expression.
                const bool columns = subject.value != Value::Unknown && bound.value != Value::Unknown
                                     && columnAt(bound.begin) && columnAt(subject.begin);
                if (mixed(subject, bound) && (subject.expression || bound.expression || columns))
                    refuseMixed(subject.begin, high.end);
            }
            return;
        }
        if (t.kw("IN") && t_[k + 1].is("(") && t_[k + 2].kw("SELECT")) {
            // The rows of a subquery of the other kind: no storage compares them alike.
            const Side subject = sideBefore(negated ? k - 1 : k, b);
            if (mixed(subject, Side{k + 1, closing(k + 1) + 1, true, subqueryValue(k + 1)}))
                refuseMixed(subject.begin, closing(k + 1) + 1);
            return;
        }
        if (t.kw("IN") && t_[k + 1].is("(") && !t_[k + 2].kw("SELECT")) {
            const Side subject = sideBefore(negated ? k - 1 : k, b);
            int start = k + 2;
            // The end of the whole list is kept as well, so the message shows all of it and not
            // just the item that did not fit.
            const std::vector<int> ends = listItemEnds(k + 1);
            for (const int end : ends) {
                // A listed value compares with a text column as it does in "=": a column or an
                // expression of the other kind is no such value.
                const Side item = describeSide(start, end);
                if (mixed(subject, item) && (subject.expression || item.expression || columnAt(item.begin)))
                    refuseMixed(subject.begin, ends.back() + 1);
                start = end + 1;
            }
        }
    }

    // Arithmetic on a text column: a folder of files reads the text as a number (0 when it is
    // none), a server refuses it; neither runs it.
    void refuseTextInArithmetic(int k, int b, int e) const
    {
        if (!arithmetic(t_[k]) || unarySign(k))
            return;
        const auto text = [&](const std::optional<Operand> &o) {
            return o && o->text && !o->written;
        };
        // Only the operands right beside the operator are looked at. NAME + 1 is refused on a text
        // column NAME, while LENGTH(NAME) + 1 passes, because a call's result stands beside the
        // "+".
        const auto left = operandEndingAt(k, b), right = operandAt(k + 1, e);
        if (text(left) || text(right)) {
            throw LocalSqlError(QStringLiteral("文字のﾌｨｰﾙﾄﾞは計算に使えません: %1")
                                    .arg(writtenText(left ? left->begin : k, right ? right->end : k + 1)));
        }
    }

    // A subquery in an expression: its own tables, found before the enclosing statement's, and
    // gone again after it.
    QString subquery(int b, int e, std::vector<FieldDef> *givenColumns = nullptr)
    {
        // These five, with the length of tables_, describe the statement being translated and are
        // put back afterwards. files_ and the parameters are not: a subquery's files still need
        // attaching and its parameters still need binding.
        const size_t outerScope = scope_, outerTables = tables_.size();
        const bool outerQualify = qualify_;
        const auto outerAliases = selectAliases_;
        const auto outerItems = aliasItems_;
        const auto outerStored = storedColumns_;
        // Set before select() adds the subquery's tables, so that those are the ones tablesInScope
        // gives first.
        scope_ = outerTables;
        std::vector<FieldDef> columns;
        const QString sql = select(b, e, &columns);
        if (givenColumns)
            *givenColumns = std::move(columns);
        tables_.resize(outerTables);
        scope_ = outerScope;
        qualify_ = outerQualify;
        selectAliases_ = outerAliases;
        aliasItems_ = outerItems;
        storedColumns_ = outerStored;
        return sql;
    }

    // MIN(F) or MAX(F) of a text column at i, in code page 932 order; *next is past it.
    std::optional<QString> textExtreme(int i, int *next) const
    {
        if (!(t_[i].kw("MIN") || t_[i].kw("MAX")) || !t_[i + 1].is("("))
            return std::nullopt;
        const auto c = columnAt(i + 2);
        if (!c || !layout::isTextType(c->field->type) || !t_[i + 2 + c->length].is(")"))
            return std::nullopt;
        *next = i + 3 + c->length;
        return dialect_.textExtreme(t_[i].text.toUpper(), columnSql(*c));
    }

    // What the subquery opened at `open` gives (its first column), as far as comparing it with
    // a text or a number needs (subqueryValues_, known before the expression holding it is
    // looked at).
    Value subqueryValue(int open) const
    {
        const auto it = subqueryValues_.find(open);
        return it == subqueryValues_.end() ? Value::Unknown : it->second;
    }

    // subqueryValue of every subquery in [b, e), read from the columns each gives.
    void noteSubqueryValues(int b, int e)
    {
        for (int k = b; k < e; ++k) {
            // A nested subquery is noted while the one around it is translated, so the loop finds
            // it known when it comes to its "(" and does not translate it again.
            if (!t_[k].is("(") || !t_[k + 1].kw("SELECT") || subqueryValues_.count(k) > 0)
                continue;
            const int close = closing(k);
            std::vector<FieldDef> columns;
            // Translated only for the columns it gives; the SQL is dropped and written again by
            // tokens(). Parameters keep the number from this first pass, so in A = :X AND B IN (a
            // subquery with :Y), :Y is ?1 and :X is ?2. The numbered marks keep each one right.
            subquery(k + 1, close, &columns);
            subqueryValues_[k] = columns.empty() ? Value::Unknown
                                 : layout::isTextType(columns.front().type) ? Value::Text
                                 : layout::isStoredAsNumber(columns.front().type) ? Value::Number
                                                                                   : Value::Unknown;
        }
    }

    // Rewrites the tokens [b, e) of an expression.
    QString expr(int b, int e, Ctx ctx, std::optional<TFieldType> valueType = std::nullopt)
    {
        // The order matters: the refusals in comparisonsIn ask for the subqueries' kinds, and
        // tokens() reads the numbersAsText_ that comparisonsIn fills.
        noteSubqueryValues(b, e);
        std::map<int, std::pair<int, int>> mixed;
        const std::map<int, int> ordered = comparisonsIn(b, e, &mixed);
        return tokens(b, e, ctx, valueType, ordered, mixed);
    }

    QString tokens(int b, int e, Ctx ctx, std::optional<TFieldType> valueType, const std::map<int, int> &ordered,
                   const std::map<int, std::pair<int, int>> &mixed = {})
    {
        QStringList parts;
        for (int i = b; i < e;) {
            // Rewritten spans are tested before single tokens, because a span starts at a token
            // that the code below would otherwise write by itself.
            if (const auto m = mixed.find(i); m != mixed.end()) {
                const auto [op, end] = m->second;
                // The operands are written with empty maps. With the same maps the left one would
                // be found again at this very position, without end.
                const QString left = tokens(i, op, ctx, valueType, {}), right = tokens(op + 1, end, ctx, valueType, {});
                const bool textOnLeft = layout::isTextType(columnAt(i)->field->type);
                // The dialect gets the text first and the number second, whichever way round they
                // were written; the flag tells it the side the operator was meant for.
                parts << dialect_.textComparedWithNumber(textOnLeft ? left : right, textOnLeft ? right : left, textOnLeft,
                                                         t_[op].text);
                i = end;
                continue;
            }
            if (const auto o = ordered.find(i); o != ordered.end()) {
                parts << dialect_.ordered(tokens(o->first, o->second, ctx, valueType, {}), false);
                i = o->second;
                continue;
            }
            const Tok &tk = t_[i];
            if (tk.kind == Tok::Number && numbersAsText_.count(i) > 0) {
                parts << quoteText(numberText(tk.text));
                ++i;
                continue;
            }
            if (numbersAsText_.count(i) > 0 && unarySign(i)) {
                const QString text = numberText(t_[i + 1].text);
                // -5 becomes '-5' and +5 becomes '5'. Zero loses its sign, as a number has none
                // there: -0 gives '0'.
                parts << quoteText(tk.is("-") && text.toDouble() != 0 ? u'-' + text : text);
                i += 2;
                continue;
            }
            if (tk.is("(") && t_[i + 1].kw("SELECT")) {
                const int close = closing(i);
                parts << u'(' + subquery(i + 1, close) + u')';
                i = close + 1;
                continue;
            }
            if (tk.kind == Tok::Ident || tk.kind == Tok::DStr) {
                if (tk.kind == Tok::Ident && t_[i + 1].is("(")) {
                    if (const auto extreme = textExtreme(i, &i)) {
                        parts << *extreme;
                        continue;
                    }
                    parts << tk.text.toUpper();
                    ++i;
                    continue;
                }
                // Tried before the columns, so in ORDER BY and HAVING a select alias wins over a
                // field of the same name. A full stop after the name means a table and goes on to
                // the column lookup.
                if (ctx == Ctx::Ordering && tk.kind == Tok::Ident && selectAliases_.contains(tk.text.toUpper())
                    && !t_[i + 1].is(".")) {
                    parts << quoteIdent(selectAliases_.value(tk.text.toUpper()));
                    ++i;
                    continue;
                }
                if (tk.kind == Tok::Ident && isKeyword(tk)) {
                    parts << tk.text.toUpper();
                    ++i;
                    continue;
                }
                if (auto c = columnAt(i)) {
                    parts << columnSql(*c);
                    i += c->length;
                    continue;
                }
                // No column was found, so the double quotes hold a text. Its type is that of the
                // field being written, if there is one, else that of the column it is compared
                // with, which is how a quoted date becomes a number.
                if (tk.kind == Tok::DStr) {
                    parts << literal(tk, valueType ? valueType : comparedType(i), ctx);
                    ++i;
                    continue;
                }
                throw LocalSqlError(QStringLiteral("フィールド '%1' が見つかりません").arg(tk.text));
            }
            if (tk.kind == Tok::Str) {
                parts << literal(tk, valueType ? valueType : comparedType(i), ctx);
            } else if (tk.kind == Tok::Param) {
                const int n = param(tk.text, valueType ? valueType : comparedType(i));
                const QString p = QStringLiteral("?%1").arg(n);
                // A literal's emptiness is known now, but a parameter's only when it is bound, so
                // for a stored value the dialect writes the change from blank to null into the SQL
                // itself.
                parts << (ctx == Ctx::Value ? dialect_.blankAsNull(p, valueType.value_or(TFieldType::ftString)) : p);
            } else if (tk.kind == Tok::End) {
                break;
            } else {
                parts << tk.text;
            }
            ++i;
        }
        return parts.join(u' ');
    }

    // Index of the matching ")" for the "(" at i.
    int closing(int i) const
    {
        // Brackets inside are counted, so the one found closes the "(" at i. A bracket left open
        // is reported with the text it starts at.
        int depth = 0;
        for (int k = i; k < int(t_.size()); ++k) {
            if (t_[k].is("("))
                ++depth;
            else if (t_[k].is(")") && --depth == 0)
                return k;
        }
        syntaxError(t_[i].text);
    }

    // Positions of depth-0 tokens in [b, e) for which pred holds.
    template<class Pred> std::vector<int> topLevel(int b, int e, Pred pred) const
    {
        std::vector<int> at;
        int depth = 0;
        for (int k = b; k < e; ++k) {
            if (t_[k].is("("))
                ++depth;
            else if (t_[k].is(")"))
                --depth;
            else if (depth == 0 && pred(t_[k], k))
                at.push_back(k);
        }
        return at;
    }

    // ---- SELECT ----

    QString select(int b, int e, std::vector<FieldDef> *columns)
    {
        // Clause boundaries.
        int from = -1, where = -1, group = -1, having = -1, order = -1;
        // Keywords inside brackets belong to a subquery and are not seen here. UNION is looked for
        // only to be refused.
        for (int k : topLevel(b + 1, e, [](const Tok &t, int) {
                 return t.kw("FROM") || t.kw("WHERE") || t.kw("GROUP") || t.kw("HAVING") || t.kw("ORDER")
                     || t.kw("UNION");
             })) {
            const Tok &t = t_[k];
            if (t.kw("UNION"))
                syntaxError(t.text);
            int *slot = t.kw("FROM") ? &from : t.kw("WHERE") ? &where : t.kw("GROUP") ? &group
                : t.kw("HAVING")                                                   ? &having
                                                                                   : &order;
            if (*slot < 0)
                *slot = k;
        }
        if (from < 0)
            syntaxError(QStringLiteral("FROM"));
        auto clauseEnd = [&](int start) {
            int end = e;
            // The nearest clause after start ends it. With FROM at 3, WHERE at 5, ORDER at 9 and e
            // at 14, the clauses end at 5, 9 and 14. An absent clause is -1 and lies after none.
            for (int k : {from, where, group, having, order}) {
                if (k > start && k < end)
                    end = k;
            }
            return end;
        };

        const size_t firstTable = tables_.size();
        // Translated before the items although written after them: select items and conditions
        // name columns, which columnAt finds only in tables already listed.
        const QString fromSql = fromClause(from + 1, clauseEnd(from));
        const size_t endTable = tables_.size(); // a subquery's come after
        qualify_ = tables_.size() > 1;

        QString sql = QStringLiteral("SELECT ");
        int itemsBegin = b + 1;
        const bool distinct = t_[itemsBegin].kw("DISTINCT");
        if (distinct) {
            sql += QStringLiteral("DISTINCT ");
            ++itemsBegin;
        }
        // Comes before HAVING and ORDER BY are translated, because it records the aliases those
        // two may name.
        sql += selectItems(itemsBegin, from, columns);
        sql += QStringLiteral(" FROM ") + fromSql;
        if (where >= 0)
            sql += QStringLiteral(" WHERE ") + expr(where + 1, clauseEnd(where), Ctx::Plain);
        if (group >= 0) {
            if (!t_[group + 1].kw("BY"))
                syntaxError(t_[group].text);
            sql += QStringLiteral(" GROUP BY ") + expr(group + 2, clauseEnd(group), Ctx::Plain);
        }
        // Ordering rather than Plain, so a condition may name a select alias, such as that of a
        // sum.
        if (having >= 0)
            sql += QStringLiteral(" HAVING ") + expr(having + 1, clauseEnd(having), Ctx::Ordering);
        if (order >= 0) {
            if (!t_[order + 1].kw("BY"))
                syntaxError(t_[order].text);
            sql += QStringLiteral(" ORDER BY ") + orderBy(order + 2, clauseEnd(order), distinct);
            // Rows of equal keys in the order they were written, as a scan of the file storage
            // gives them: on a server they would come in any order.
            bool aggregates = false;
            for (int k = itemsBegin; k + 1 < from; ++k)
                aggregates = aggregates || (isAggregate(t_[k]) && t_[k + 1].is("("));
            // With DISTINCT, GROUP BY or an aggregate, a result row may stand for several records
            // and has no single id to order by.
            if (dialect_.ordersTiesById() && !distinct && group < 0 && !aggregates) {
                // One id column for each table of this SELECT, in the order they are listed, added
                // after the written keys so that it decides only between rows those leave equal.
                for (size_t i = firstTable; i < endTable; ++i)
                    sql += QStringLiteral(", ") + quoteIdent(tables_[i].sqlAlias) + u'.' + QLatin1String(layout::kIdColumn);
            }
        }
        return sql;
    }

    // The keys of ORDER BY [b, e): texts in code page 932 order, blanks first as in an index.
    // (Under DISTINCT the server orders only by what is selected: texts there keep its order.)
    QString orderBy(int b, int e, bool distinct)
    {
        std::vector<int> commas = topLevel(b, e, [](const Tok &t, int) { return t.is(","); });
        commas.push_back(e);
        QStringList keys;
        int start = b;
        for (int c : commas) {
            int end = c;
            // The direction word is cut off before the key is translated and handed to the dialect
            // apart, which writes its own form of it. Without a word the key is ascending.
            const bool descending = end > start && t_[end - 1].kw("DESC");
            if (end > start && (descending || t_[end - 1].kw("ASC")))
                --end;
            if (end <= start)
                syntaxError(t_[start].text);
            QString key = expr(start, end, Ctx::Ordering);
            if (reorders_ && !distinct) {
                // Only a lone name can be an alias. Its select item's SQL is then wrapped instead
                // of the alias's name; an alias of a number keeps the plain key.
                const auto alias = end - start == 1 ? aliasItems_.constFind(t_[start].text.toUpper()) : aliasItems_.constEnd();
                const auto column = columnAt(start);
                if (alias != aliasItems_.constEnd() && !t_[start + 1].is(".")) {
                    if (alias->text)
                        key = dialect_.ordered(alias->sql, false);
                } else if (column && column->length == end - start && layout::isTextType(column->field->type)) {
                    key = dialect_.ordered(key, false);
                }
            }
            keys << key + dialect_.direction(descending);
            start = c + 1;
        }
        return keys.join(QStringLiteral(", "));
    }

    static bool joinWord(const Tok &t)
    {
        return t.kw("JOIN") || t.kw("INNER") || t.kw("LEFT") || t.kw("RIGHT") || t.kw("FULL") || t.kw("OUTER")
            || t.kw("CROSS");
    }

    QString fromClause(int b, int e)
    {
        // First every table, so that ON conditions may name any of them.
        struct Piece {
            // Each piece uses one of the three: a table index, a range for ON, or a text. The
            // pieces keep the written order, so the second pass can put the clause together from
            // them.
            int tableIndex = -1; // a table, or
            int onBegin = -1, onEnd = -1; // an ON condition, or
            QString text;        // a join word or comma
        };
        std::vector<Piece> pieces;
        int i = b;
        bool expectTable = true;
        while (i < e) {
            // Tables alternate with what joins them. A comma or JOIN asks for a table again, so a
            // clause ending in either is refused after the loop.
            if (expectTable) {
                TableRef ref;
                ref.written = tableName(i);
                if (t_[i].kw("AS"))
                    ++i;
                if (i < e && t_[i].kind == Tok::Ident && !isKeyword(t_[i]))
                    ref.alias = t_[i++].text;
                ref.file = fileOf(ref.written);
                // A table without an alias is named by its position in tables_. That counts the
                // enclosing statement's tables, so in a subquery below two tables the first is
                // zev_t2 and does not hide an outer one.
                ref.sqlAlias = ref.alias.isEmpty() ? QStringLiteral("zev_t%1").arg(tables_.size()) : ref.alias;
                tables_.push_back(ref);
                pieces.push_back({int(tables_.size()) - 1, -1, -1, {}});
                expectTable = false;
            } else if (t_[i].is(",")) {
                pieces.push_back({-1, -1, -1, QStringLiteral(", ")});
                ++i;
                expectTable = true;
            } else if (joinWord(t_[i])) {
                QStringList words;
                // The words of one join are gathered in a run, such as LEFT OUTER JOIN, and have
                // to end with JOIN.
                while (i < e && joinWord(t_[i]))
                    words << t_[i++].text.toUpper();
                if (words.back() != u"JOIN")
                    syntaxError(words.join(u' '));
                pieces.push_back({-1, -1, -1, u' ' + words.join(u' ') + u' '});
                expectTable = true;
            } else if (t_[i].kw("ON")) {
                int j = i + 1;
                int depth = 0;
                // The condition runs to the next comma or join word outside brackets. Its range is
                // only noted, because tables it names may still follow.
                while (j < e && !(depth == 0 && (t_[j].is(",") || joinWord(t_[j])))) {
                    if (t_[j].is("("))
                        ++depth;
                    else if (t_[j].is(")"))
                        --depth;
                    ++j;
                }
                pieces.push_back({-1, i + 1, j, {}});
                i = j;
            } else {
                syntaxError(t_[i].text);
            }
        }
        if (tables_.empty() || expectTable)
            syntaxError(QStringLiteral("FROM"));
        // Settled before the second pass, since the ON conditions written there already need to
        // know whether columns carry their table's name.
        qualify_ = tables_.size() > 1;
        QString sql;
        for (const Piece &p : pieces) {
            if (p.tableIndex >= 0) {
                const TableRef &t = tables_[size_t(p.tableIndex)];
                sql += dataTable(t.file) + QStringLiteral(" AS ") + quoteIdent(t.sqlAlias);
            } else if (p.onBegin >= 0) {
                sql += QStringLiteral(" ON ") + expr(p.onBegin, p.onEnd, Ctx::Plain);
            } else {
                sql += p.text;
            }
        }
        return sql;
    }

    QString selectItems(int b, int e, std::vector<FieldDef> *columns)
    {
        QSet<QString> used; // result names, without case
        // A name used before gets a number: three columns F come out as F, F_1 and F_2. Case does
        // not tell names apart, so f after F is renamed too.
        auto unique = [&](const QString &name) {
            QString n = name;
            for (int k = 1; used.contains(n.toUpper()); ++k)
                n = name + u'_' + QString::number(k);
            used.insert(n.toUpper());
            return n;
        };
        auto addColumn = [&](FieldDef def, const QString &sql, QStringList &items, bool asStored) {
            def.name = unique(def.name);
            def.required = false;
            items << sql + QStringLiteral(" AS ") + quoteIdent(def.name);
            columns->push_back(def);
            // One flag for each result column, in step with columns; insert() reads the two side
            // by side.
            storedColumns_.push_back(asStored);
        };

        // Explicit names first, so ORDER BY can refer to them.
        std::vector<int> commas = topLevel(b, e, [](const Tok &t, int) { return t.is(","); });
        std::vector<std::pair<int, int>> items;
        int start = b;
        for (int c : commas) {
            items.push_back({start, c});
            start = c + 1;
        }
        items.push_back({start, e});

        QStringList out;
        for (auto [ib, ie] : items) {
            if (ib >= ie)
                syntaxError(QStringLiteral(","));
            // * and X.*
            if (ie - ib == 1 && t_[ib].is("*")) {
                for (const TableRef &t : tables_)
                    expand(t, addColumn, out);
                continue;
            }
            if (ie - ib == 3 && t_[ib + 1].is(".") && t_[ib + 2].is("*")) {
                const TableRef *t = findTable(t_[ib].text, t_[ib].kind == Tok::DStr);
                if (!t)
                    throw LocalSqlError(QStringLiteral("表 '%1' が見つかりません").arg(t_[ib].text));
                expand(*t, addColumn, out);
                continue;
            }
            // expr [AS] name
            QString alias;
            // ee marks the end of the expression once a name is cut off. Without AS, the last word
            // is a name only if it is no column, follows no full stop and follows no operator: in
            // SUM(KIN) GOKEI it is GOKEI, unless a field is called that, but in KIN + TAX nothing
            // is cut off.
            int ee = ie;
            if (ie - ib >= 3 && t_[ie - 2].kw("AS") && (t_[ie - 1].kind == Tok::Ident || t_[ie - 1].kind == Tok::DStr)) {
                alias = t_[ie - 1].text;
                ee = ie - 2;
            } else if (ie - ib >= 2 && t_[ie - 1].kind == Tok::Ident && !isKeyword(t_[ie - 1])
                       && !t_[ie - 2].is(".") && !columnAt(ie - 1)
                       && (t_[ie - 2].kind != Tok::Punct || t_[ie - 2].is(")"))) {
                alias = t_[ie - 1].text;
                ee = ie - 1;
            }
            if (!alias.isEmpty())
                selectAliases_.insert(alias.toUpper(), alias);
            FieldDef def = describe(ib, ee);
            const auto column = columnAt(ib);
            const bool asStored = column && column->length == ee - ib;
            QString sqlText;
            // describe() gives a lone double-quoted date the date type, so the value has to be
            // written as that type's number. A date in single quotes stays a text in both places.
            if (ee - ib == 1 && t_[ib].kind == Tok::DStr && def.type == TFieldType::ftDate)
                sqlText = QString::number(*parseSqlDate(t_[ib].text), 'g', 17);
            else
                sqlText = expr(ib, ee, Ctx::Plain);
            if (!alias.isEmpty()) {
                def.name = alias;
                // The SQL is kept beside the name because orderBy wraps the item's own expression
                // for texts.
                aliasItems_.insert(alias.toUpper(), AliasItem{sqlText, layout::isTextType(def.type)});
            }
            addColumn(def, sqlText, out, asStored);
        }
        return out.join(QStringLiteral(", "));
    }

    template<class Add> void expand(const TableRef &t, Add &addColumn, QStringList &out)
    {
        for (const FieldDef &f : fieldsOf(t)) {
            ColumnRef c{&t, &f, 1};
            const bool q = qualify_;
            qualify_ = true; // a star names the table's own column
            const QString sql = columnSql(c);
            qualify_ = q;
            addColumn(f, sql, out, true);
        }
    }

    // Name and type of an unnamed select item [b, e).
    FieldDef describe(int b, int e) const
    {
        FieldDef d;
        // A plain column passes on its whole definition, so the result has the field's name, type
        // and size.
        if (auto c = columnAt(b); c && c->length == e - b) {
            d = *c->field;
            return d;
        }
        if (e - b == 1) {
            const Tok &t = t_[b];
            if (t.kind == Tok::Number) {
                d.name = QStringLiteral("EXPR");
                d.type = TFieldType::ftFloat;
                return d;
            }
            if (t.kind == Tok::Str || t.kind == Tok::DStr) {
                d.name = QStringLiteral("EXPR");
                if (t.kind == Tok::DStr && parseSqlDate(t.text)) {
                    d.type = TFieldType::ftDate;
                } else {
                    d.type = TFieldType::ftString;
                    // The width is counted in code page 932 bytes, in which a kanji takes two. An
                    // empty text still gets a width of 1.
                    d.size = std::max(1, sjis::byteLength(t.text));
                }
                return d;
            }
            if (t.kind == Tok::Param) {
                d.name = QStringLiteral("EXPR");
                d.type = TFieldType::ftString;
                d.size = 255;
                return d;
            }
        }
        // The aggregate has to be the whole item. SUM(KIN) is named KINの合計, but SUM(KIN) / 2 goes
        // on to the end and is a float named EXPR.
        if (isAggregate(t_[b]) && t_[b + 1].is("(") && closing(b + 1) == e - 1) {
            int ib = b + 2;
            if (t_[ib].kw("DISTINCT") || t_[ib].kw("ALL"))
                ++ib;
            const auto inner = columnAt(ib);
            // Set only when the argument is one column. COUNT(*) is then named COUNT, and SUM of a
            // calculation EXPR.
            const bool single = inner && inner->length == e - 1 - ib;
            const QString fn = t_[b].text.toUpper();
            if (fn == u"COUNT") {
                d.type = TFieldType::ftInteger;
                d.name = single ? inner->field->name + QStringLiteral("の数") : QStringLiteral("COUNT");
                return d;
            }
            static const QMap<QString, QString> suffix{{"SUM", "の合計"}, {"MIN", "の最小"}, {"MAX", "の最大"}, {"AVG", "の平均"}};
            d.name = single ? inner->field->name + suffix.value(fn) : QStringLiteral("EXPR");
            // The smallest or largest value of a column is one of its own values, so type and size
            // are kept; sums and averages are floats.
            if ((fn == u"MIN" || fn == u"MAX") && single) {
                d.type = inner->field->type;
                d.size = inner->field->size;
            } else {
                d.type = TFieldType::ftFloat;
            }
            return d;
        }
        d.name = QStringLiteral("EXPR");
        // Without a "||" outside brackets an expression is described as a float, whatever
        // functions it calls; with one it is a text 255 wide.
        const bool text = !topLevel(b, e, [](const Tok &t, int) { return t.is("||"); }).empty();
        d.type = text ? TFieldType::ftString : TFieldType::ftFloat;
        d.size = text ? 255 : 0;
        return d;
    }

    // ---- UPDATE, INSERT, DELETE ----

    // A value as a field stores it: a text cut to the field's width in code-page-932 bytes,
    // an empty text blank, a text the code page cannot hold refused.
    static QString stored(const QString &value, const FieldDef &f)
    {
        if (!layout::isTextType(f.type))
            return value;
        QString name = f.name;
        // The field's name goes into the call as a quoted SQL text, so its own quotes are doubled.
        // The width passed is 0 for text types other than ftString.
        name.replace(u'\'', QStringLiteral("''"));
        return QStringLiteral("%1(%2, %3, '%4')")
            .arg(QLatin1String(layout::kFitFunction), value, QString::number(f.type == TFieldType::ftString ? f.size : 0),
                 name);
    }

    // A value a table stores in `source` needs no fitting for `target`: both texts, the target
    // at least as wide (a memo any width), or neither a text.
    static bool fitsAsStored(const FieldDef &source, const FieldDef &target)
    {
        const bool sourceText = layout::isTextType(source.type), targetText = layout::isTextType(target.type);
        if (!targetText)
            return true;
        if (!sourceText)
            return false;
        if (target.type != TFieldType::ftString)
            return true;
        // A column 10 wide goes into one of 20 as it is; the other way round it has to be cut. A
        // memo has no such width and needs fitting for any ftString field.
        return source.type == TFieldType::ftString && source.size > 0 && source.size <= target.size;
    }

    // Reads the table an UPDATE, INSERT, DELETE or CREATE INDEX works on and leaves i after it and
    // its alias. It becomes the first entry of tables_, which targetSql and targetField rely on.
    void singleTable(int &i)
    {
        TableRef ref;
        ref.written = tableName(i);
        if (t_[i].kw("AS"))
            ++i;
        if (t_[i].kind == Tok::Ident && !isKeyword(t_[i]))
            ref.alias = t_[i++].text;
        ref.file = fileOf(ref.written);
        ref.sqlAlias = ref.alias;
        tables_.push_back(ref);
        qualify_ = false;
        out_.targetPath = files_[size_t(ref.file)].path;
    }

    QString targetSql() const
    {
        const TableRef &t = tables_.front();
        QString s = dataTable(t.file);
        if (!t.alias.isEmpty())
            s += QStringLiteral(" AS ") + quoteIdent(t.alias);
        return s;
    }

    const FieldDef &targetField(int i) const
    {
        // In "T"."F" the field is the third token. It is looked up in the target table, whatever
        // the name before the full stop.
        int k = i;
        if (t_[k + 1].is(".") && t_[k + 2].kind == Tok::Ident)
            k += 2;
        const FieldDef *f = findField(tables_.front(), t_[k].text);
        if (!f)
            throw LocalSqlError(QStringLiteral("フィールド '%1' が見つかりません").arg(t_[k].text));
        return *f;
    }

    void update()
    {
        out_.kind = LocalSqlKind::Update;
        int i = 1;
        singleTable(i);
        if (!t_[i].kw("SET"))
            syntaxError(t_[i].text);
        ++i;
        const int end = int(t_.size()) - 1;
        // Only a WHERE outside brackets ends the SET list, so a subquery assigned to a field keeps
        // its own.
        std::vector<int> whereAt = topLevel(i, end, [](const Tok &t, int) { return t.kw("WHERE"); });
        const int setEnd = whereAt.empty() ? end : whereAt.front();
        std::vector<int> commas = topLevel(i, setEnd, [](const Tok &t, int) { return t.is(","); });
        commas.push_back(setEnd);
        QStringList sets;
        int start = i;
        for (int c : commas) {
            const FieldDef &f = targetField(start);
            // The "=" follows one token after a bare field and three after T.F; anything else at
            // that place is an error.
            int eq = start + (t_[start + 1].is(".") ? 3 : 1);
            if (!t_[eq].is("="))
                syntaxError(t_[eq].text);
            // The field's type goes along, so a date text becomes a number and an empty text NULL;
            // stored() then puts the fitting call around the result for a text field.
            sets << quoteIdent(f.name) + QStringLiteral(" = ") + stored(expr(eq + 1, c, Ctx::Value, f.type), f);
            start = c + 1;
        }
        out_.sql = QStringLiteral("UPDATE ") + targetSql() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (!whereAt.empty())
            out_.sql += QStringLiteral(" WHERE ") + expr(whereAt.front() + 1, end, Ctx::Plain);
    }

    void remove()
    {
        out_.kind = LocalSqlKind::Delete;
        int i = 1;
        if (!t_[i].kw("FROM"))
            syntaxError(t_[i].text);
        ++i;
        singleTable(i);
        out_.sql = QStringLiteral("DELETE FROM ") + targetSql();
        const int end = int(t_.size()) - 1;
        // Without a WHERE the statement deletes every record of the table. Any other token after
        // the table's name is an error, so a misspelt WHERE cannot turn into that.
        if (t_[i].kw("WHERE"))
            out_.sql += QStringLiteral(" WHERE ") + expr(i + 1, end, Ctx::Plain);
        else if (i != end)
            syntaxError(t_[i].text);
    }

    void insert()
    {
        out_.kind = LocalSqlKind::Insert;
        int i = 1;
        if (!t_[i].kw("INTO"))
            syntaxError(t_[i].text);
        ++i;
        singleTable(i);
        std::vector<const FieldDef *> targets;
        if (t_[i].is("(")) {
            const int close = closing(i);
            for (int k = i + 1; k < close; ++k) {
                if (t_[k].is(","))
                    continue;
                targets.push_back(&targetField(k));
                // A qualified name takes two more tokens; without this step the field after the
                // full stop would be counted a second time.
                if (t_[k + 1].is("."))
                    k += 2;
            }
            i = close + 1;
        } else {
            // Without a list the values are for every field, in the order of the table's
            // definition.
            for (const FieldDef &f : fieldsOf(tables_.front()))
                targets.push_back(&f);
        }
        QStringList names;
        for (const FieldDef *f : targets)
            names << quoteIdent(f->name);
        const QString into = QStringLiteral("INSERT INTO ") + dataTable(tables_.front().file);
        // The offset in the SQL where the column list begins. Both forms of INSERT below start
        // with this same text, so it holds for either.
        out_.insertColumnsAt = into.size();
        const QString head = into + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
        const int end = int(t_.size()) - 1;
        if (t_[i].kw("VALUES")) {
            if (!t_[i + 1].is("("))
                syntaxError(t_[i].text);
            const int close = closing(i + 1);
            std::vector<int> commas = topLevel(i + 2, close, [](const Tok &t, int) { return t.is(","); });
            commas.push_back(close);
            if (commas.size() != targets.size())
                throw LocalSqlError(QStringLiteral("INSERT の値の数がフィールドの数と合いません"));
            QStringList values;
            int start = i + 2;
            for (size_t k = 0; k < commas.size(); ++k) {
                // Values and targets are paired by position; the count was checked above, so no
                // value lacks its field.
                values << stored(expr(start, commas[k], Ctx::Value, targets[k]->type), *targets[k]);
                start = commas[k] + 1;
            }
            out_.sql = head + QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + u')';
        } else if (t_[i].kw("SELECT")) {
            // The source tables join the target's attachments; the target's own name is not
            // a table of the SELECT.
            const TableRef target = tables_.front();
            // The target is copied first and put back afterwards. If it stayed, a bare name in the
            // SELECT could be found in the target, and the SELECT would have two tables where one
            // is written.
            tables_.clear();
            std::vector<FieldDef> cols;
            const QString sel = select(i, end, &cols);
            if (cols.size() != targets.size())
                throw LocalSqlError(QStringLiteral("INSERT の値の数がフィールドの数と合いません"));
            QStringList fitted;
            bool text = false;
            for (size_t k = 0; k < cols.size(); ++k) {
                // A column copied as a table stores it already fits a field as wide or wider.
                if (storedColumns_[k] && fitsAsStored(cols[k], *targets[k])) {
                    fitted << quoteIdent(cols[k].name);
                    continue;
                }
                // Set only for a text that has to be fitted. A number column, or a text copied
                // into a field as wide, does not bring in the outer SELECT by itself.
                text = text || layout::isTextType(targets[k]->type);
                fitted << stored(quoteIdent(cols[k].name), *targets[k]);
            }
            // The fitting calls name the inner SELECT's result columns, which works because
            // selectItems made those names unique. With nothing to fit, the SELECT follows the
            // field list as it is.
            out_.sql = text ? head + QStringLiteral(" SELECT ") + fitted.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                                  + sel + QStringLiteral(") AS zev_selected")
                            : head + u' ' + sel;
            tables_.insert(tables_.begin(), target);
        } else {
            syntaxError(t_[i].text);
        }
    }

    // ---- indexes ----

    void createIndex()
    {
        out_.kind = LocalSqlKind::CreateIndex;
        int i = 1;
        IndexDef &ix = out_.index.index;
        // UNIQUE, ASC and DESC may come in any order before INDEX. The statement's result is this
        // index description; no SQL text is written for it.
        for (;; ++i) {
            if (t_[i].kw("UNIQUE"))
                ix.unique = true;
            else if (t_[i].kw("DESC"))
                ix.descending = true;
            else if (t_[i].kw("ASC"))
                ix.descending = false;
            else
                break;
        }
        if (!t_[i].kw("INDEX"))
            syntaxError(t_[i].text);
        ++i;
        if (t_[i].kind != Tok::Ident && t_[i].kind != Tok::DStr)
            syntaxError(t_[i].text);
        ix.name = t_[i++].text;
        if (!t_[i].kw("ON"))
            syntaxError(t_[i].text);
        ++i;
        singleTable(i);
        out_.index.tablePath = out_.targetPath;
        out_.index.writtenName = tables_.front().written;
        if (!t_[i].is("("))
            syntaxError(t_[i].text);
        const int close = closing(i);
        for (int k = i + 1; k < close; ++k) {
            if (t_[k].is(",") || t_[k].kw("ASC"))
                continue;
            // The direction belongs to the index as a whole: DESC after any one field makes all of
            // it descending, and ASC after a field changes nothing.
            if (t_[k].kw("DESC")) {
                ix.descending = true;
                continue;
            }
            const FieldDef *f = findField(tables_.front(), t_[k].text);
            if (!f)
                throw LocalSqlError(QStringLiteral("フィールド '%1' が見つかりません").arg(t_[k].text));
            ix.fields << f->name;
        }
        // The ")" has to be the last token before End, so nothing may follow the field list, and
        // an empty list is refused.
        if (ix.fields.isEmpty() || close != int(t_.size()) - 2)
            syntaxError(t_[i].text);
    }

    void dropIndex()
    {
        out_.kind = LocalSqlKind::DropIndex;
        if (!t_[1].kw("INDEX"))
            syntaxError(t_[1].text);
        // "file".NAME, or file.ext.NAME: the index is what follows the last full stop.
        const int end = int(t_.size()) - 1;
        // The shortest form, a file name, a full stop and the index name after DROP INDEX, puts
        // End at 5. The last two tokens have to be the full stop and the index's name.
        if (end < 4 || !t_[end - 2].is(".") || (t_[end - 1].kind != Tok::Ident && t_[end - 1].kind != Tok::DStr))
            syntaxError(t_[1].text);
        QString written;
        if (t_[2].kind == Tok::DStr && end == 5) {
            written = t_[2].text;
        } else {
            // In DROP INDEX file.ext.NAME the End is at 7, so tokens 2 to 4 are joined to
            // "file.ext", and the full stop at 5 and the name at 6 are left out.
            for (int k = 2; k < end - 2; ++k)
                written += t_[k].text;
        }
        out_.index.writtenName = written;
        const int file = fileOf(written);
        out_.index.tablePath = files_[size_t(file)].path;
        out_.targetPath = out_.index.tablePath;
        out_.index.index.name = t_[end - 1].text;
    }

    const QString &sql_;
    const TableResolver &resolve_;
    QString mainDatabase_;
    QHash<QString, QString> attached_;
    // Declared before reorders_ and comparesMixed_, whose initial values call it: members are set
    // up in the order they are declared.
    const storage::Dialect &dialect_;
    // Texts order in code page 932 only where written so (text columns do not by themselves).
    const bool reorders_ = dialect_.ordered(QStringLiteral("x"), false) != QLatin1String("x");
    // A text column and a number compare as on a folder of files only where written so.
    const bool comparesMixed_ = !dialect_.textAsNumber(QStringLiteral("x")).isEmpty();
    std::set<int> numbersAsText_; // positions of numbers written as their texts
    std::map<int, Value> subqueryValues_; // subqueryValue by the position of its "("

    std::vector<Tok> t_;
    // Only grows while a statement is translated. TableRef::file and the "s" schema names are
    // positions in it, so an entry must keep its place.
    std::vector<ResolvedTable> files_;
    // Grows with each FROM clause and is cut back after a subquery, so an enclosing statement's
    // tables keep their positions.
    std::vector<TableRef> tables_;
    QMap<QString, QString> selectAliases_; // upper-case -> as written
    struct AliasItem {
        QString sql;
        bool text = false;
    };
    QHash<QString, AliasItem> aliasItems_; // upper-case alias -> its select item
    std::vector<bool> storedColumns_;      // per result column: a table's column as it is stored
    bool qualify_ = false;
    size_t scope_ = 0; // where the innermost subquery's tables begin in tables_
    LocalSqlStatement out_;
};

} // namespace

QString realAsText(double value)
{
    // 100 is written "100" by this format and becomes "100.0"; 1e20 comes as "1e+20" and gets its
    // ".0" before the exponent, as "1.0e+20". 0.5 has its point already, and infinities and NaN
    // are left as they are.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && std::isfinite(value)) {
        const qsizetype exponent = text.indexOf(u'e');
        text.insert(exponent < 0 ? text.size() : exponent, QStringLiteral(".0"));
    }
    return text;
}

LocalSqlStatement translateLocalSql(const QString &sql, const TableResolver &resolve, const QString &mainDatabase,
                                    const QHash<QString, QString> &attached, const storage::Dialect *dialect)
{
    // Used when no dialect is given. It is shared by all such calls, which only read it.
    static const sqlite::Dialect files;
    return Translator(sql, resolve, mainDatabase, attached, dialect ? *dialect : files).run();
}

QStringList localSqlParamNames(const QString &sql)
{
    // Each name once, in the spelling and place of its first use. That need not be the order of
    // the translated statement's parameters, where those of a subquery may be numbered first. A
    // colon inside quotes is part of the text and gives no name.
    QStringList names;
    for (const Tok &t : tokenize(sql, true)) {
        if (t.kind != Tok::Param)
            continue;
        bool seen = false;
        for (const QString &n : names)
            seen = seen || n.compare(t.text, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << t.text;
    }
    return names;
}

} // namespace zev::db
