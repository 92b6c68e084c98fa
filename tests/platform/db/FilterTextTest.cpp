/*
 * Checks translateFilter, which turns a filter text and a field list into a WHERE condition plus a
 * list of bound values. Most checks run the result against a small in-memory SQLite table and
 * compare the ids of the kept records; others look at the SQL text, the query plan or the error
 * thrown. The table and the field list describe the same columns, because the field types decide
 * how a literal in the text is read. The expected ids depend on the rows the table's constructor
 * inserts, so changing a row means reworking the case list.
 */
#include "platform/db/FilterText.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>

using namespace zev;
using namespace zev::db;

namespace {

// SQLite hands over byte lengths and text with no promised terminator, so both sides travel as
// pointer and length. The order shows in the results: row 6 (ｱｲ) falls within TCD<='黑' in code
// page 932, while by Unicode value ｱ (U+FF71) would come after 黑 (U+9ED1).
int cp932Collation(void *, int na, const void *a, int nb, const void *b)
{
    return sjis::compareUtf8({static_cast<const char *>(a), size_t(na)}, {static_cast<const char *>(b), size_t(nb)});
}

// A small table in memory, with the code-page-932 collation on its text columns, that runs
// the translated filters and answers the ids of the records they keep.
class FilterTable {
public:
    // The steps depend on each other: open, register the collation, create the table, then the
    // index, then insert. exec() drops errors, so a step out of place would show only later, as
    // wrong ids or an SQL error text.
    FilterTable()
    {
        sqlite3_open(":memory:", &db_);
        // Must come before the index is built and rows go in, since SQLite calls the collation to
        // sort the TCD keys.
        sqlite3_create_collation(db_, "CP932", SQLITE_UTF8, nullptr, cp932Collation);
        exec("CREATE TABLE t(ID INTEGER, TKS TEXT COLLATE CP932, NKG REAL, DTE INTEGER, TCD TEXT COLLATE CP932,"
             " SST INTEGER)");
        // With no COLLATE of its own the index takes CP932 from the column, which lets comparisons
        // on TCD use it.
        exec("CREATE INDEX t_tcd ON t(TCD)");
        const double d0401 = dateToDateTime(QDate(2024, 4, 1));
        const double d0430 = dateToDateTime(QDate(2024, 4, 30));
        const double d0501 = dateToDateTime(QDate(2024, 5, 1));
        // Each row is there to separate cases: A01 and A0123 tell equality from a prefix match,
        // O'NEIL holds a quote, and row 4 is blank in every column but ID.
        insert(1, "*", 0, d0401, "A01", 1);
        insert(2, nullptr, 100, d0430, "A0123", 2);
        insert(3, "T", -5, d0501, "B01", 3);
        insert(4, nullptr, {}, {}, nullptr, {});
        insert(5, "*", 7.5, d0430, "O'NEIL", 1);
        insert(6, "T", 0, d0401, "ｱｲ", 2);
        insert(7, nullptr, 3, d0401, "漢字", 2);
    }
    // sqlite3_close refuses while statements are still open, so the methods below finalize theirs
    // before returning.
    ~FilterTable() { sqlite3_close(db_); }

    // Names must match the columns of t, as the translated condition refers to them. The types go
    // beyond SQLite's: DTE is a plain integer column there, and only ftDate makes '2024/04/01'
    // readable as a date.
    std::vector<FieldDef> fields() const
    {
        return {{"ID", TFieldType::ftInteger},     {"TKS", TFieldType::ftString, 1},
                {"NKG", TFieldType::ftCurrency},   {"DTE", TFieldType::ftDate},
                {"TCD", TFieldType::ftString, 10}, {"SST", TFieldType::ftSmallint}};
    }

    // Returns the kept ids joined by commas, such as "1,5" for TKS='*', and an empty string when
    // no record matches. A FilterError from the translation passes through to the caller.
    QString ids(const QString &filter)
    {
        const FilterSql f = translateFilter(filter, fields());
        QString sql = QStringLiteral("SELECT ID FROM t");
        // An empty filter gives an empty condition, and a bare WHERE would be a syntax error;
        // without it all rows come back.
        if (!f.where.isEmpty())
            sql += QStringLiteral(" WHERE ") + f.where;
        // SQLite promises no row order otherwise, and an index scan on TCD could return the ids in
        // another sequence.
        sql += QStringLiteral(" ORDER BY ID");
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // The error text takes the place of the ids, so the failed comparison prints the reason
        // and the SQL. No statement exists at this point, hence nothing to finalize.
        if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("SQL error: ") + QString::fromUtf8(sqlite3_errmsg(db_)) + u' ' + sql;
        // Values match the question marks by position, and SQLite counts parameters from 1, hence
        // i + 1.
        for (int i = 0; i < f.params.size(); ++i) {
            const QVariant &v = f.params[i];
            if (v.typeId() == QMetaType::QString) {
                const QByteArray s = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; s is gone at the end of this
                // block, before the statement is stepped.
                sqlite3_bind_text(st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        QStringList out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::number(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return out.join(u',');
    }

    // Returns the plan's description with its rows run together, for a search by index name. The
    // values stay unbound, as the plan is read without running the query. The filter must not be
    // empty, because WHERE is always written here.
    QString plan(const QString &filter)
    {
        const FilterSql f = translateFilter(filter, fields());
        const QByteArray sql = ("EXPLAIN QUERY PLAN SELECT ID FROM t WHERE " + f.where).toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
        QString out;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable detail, which names the index in use.
        // If the prepare failed, st is null, the step yields no row and the plan comes back empty.
        while (sqlite3_step(st) == SQLITE_ROW)
            out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return out;
    }

private:
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // A null pointer or empty optional is left unbound, and SQLite stores an unbound parameter as
    // NULL; that is how the blank values get into the table.
    void insert(int id, const char *tks, std::optional<double> nkg, std::optional<double> dte, const char *tcd,
                std::optional<int> sst)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO t VALUES(?,?,?,?,?,?)", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, id);
        if (tks)
            sqlite3_bind_text(st, 2, tks, -1, SQLITE_TRANSIENT);
        if (nkg)
            sqlite3_bind_double(st, 3, *nkg);
        // Stored as a whole day number, so a date compares equal with no fraction in the way.
        if (dte)
            sqlite3_bind_int64(st, 4, qint64(*dte));
        if (tcd)
            sqlite3_bind_text(st, 5, tcd, -1, SQLITE_TRANSIENT);
        if (sst)
            sqlite3_bind_int(st, 6, *sst);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }

    sqlite3 *db_ = nullptr;
};

} // namespace

TEST(FilterText, KeepsTheRecordsTheTextDescribes)
{
    FilterTable t;
    // To work out an expected list, go through the constructor's rows: NKG<3 keeps 1 (0), 3 (-5),
    // 4 (blank) and 6 (0). Plain SQL would drop row 4, as NULL < 3 is not true.
    struct Case {
        const char *filter;
        const char *ids;
    } cases[] = {
        {"", "1,2,3,4,5,6,7"},
        // blank is a value of its own: <> keeps it, = Null selects it
        {"(TKS<>'*')", "2,3,4,6,7"},
        {"(TKS='*')", "1,5"},
        {"TKS=Null", "2,4,7"},
        {"TKS<>NULL", "1,3,5,6"},
        {"TKS=''", "2,4,7"},
        {"(NKG<>0)", "2,3,4,5,7"},
        {"(NKG<>0) and (NKG<>Null)", "2,3,5,7"},
        {"NKG=0", "1,6"},
        // blank is the lowest value
        {"NKG<3", "1,3,4,6"},
        {"NKG>=3", "2,5,7"},
        {"not (NKG>=3)", "1,3,4,6"},
        {"not (TKS='*')", "2,3,4,6,7"},
        {"not ((SST=1) or (SST=2))", "3,4"},
        // connectives in any case, with or without blanks
        {"(SST=1)or(SST=2)", "1,2,5,6,7"},
        {"(TKS='*')AND(NKG>0)", "5"},
        {"(TKS='*') And (NKG>0) OR (SST=3)", "3,5"},
        {"((SST=1)or(SST=3))and(NKG<>0)", "3,5"},
        // dates compared with date fields
        {"(DTE>='2024/04/01') AND (DTE<='2024/04/30')", "1,2,5,6,7"},
        {"(DTE<='2024/04/30')", "1,2,4,5,6,7"},
        {"DTE>'2024-04-30'", "3"},
        {"DTE = '04/30/2024'", "2,5"},
        // texts: prefix, quotes inside, numbers read as the field's type
        {"(TCD='A01*')", "1,2"},
        {"(TCD<>'A01*')", "3,4,5,6,7"},
        {"TCD='A01'", "1"},
        {"TCD='O''NEIL'", "5"},
        {"TCD=\"O'NEIL\"", "5"},
        {"(SST='2')", "2,6,7"},
        {"SST=2.0", "2,6,7"},
        {"NKG=-5", "3"},
        // code-page-932 order: ASCII < kanji 0x889F-0x9FFC < half-width katakana < kanji 0xE040-
        {"(TCD>='ｱ') and (TCD<='ﾝ')", "6"},
        {"TCD>'ﾝ'", ""},
        {"TCD<'ｱ'", "1,2,3,4,5,7"},
        {"(TCD>='A') and (TCD<='黑')", "1,2,3,5,6,7"},
        {"'A01'=TCD", "1"},
        {"'B'<TCD", "3,5,6,7"},
    };
    for (const Case &c : cases) {
        // Names the filter in a failure message, since all cases share one EXPECT_EQ.
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(t.ids(QString::fromUtf8(c.filter)), QString::fromLatin1(c.ids));
    }
}

// The doubled quote stands for one quote inside the value, so the OR and the dashes stay part of
// the text compared with TCD and never reach the SQL.
TEST(FilterText, EveryValueIsABoundParameter)
{
    const std::vector<FieldDef> fields{{"TCD", TFieldType::ftString, 10}};
    const FilterSql f = translateFilter(QStringLiteral("TCD='x'' OR 1=1 --'"), fields);
    EXPECT_EQ(f.where, QStringLiteral("\"TCD\" = ?"));
    // ASSERT rather than EXPECT, so the test stops before params[0] is read from an empty list.
    ASSERT_EQ(f.params.size(), 1);
    EXPECT_EQ(f.params[0].toString(), QStringLiteral("x' OR 1=1 --"));
}

// Covers equality, a prefix and a range. A condition that wrapped the column in a function would
// still keep the right records but could no longer search t_tcd.
TEST(FilterText, AnIndexedFieldUsesItsIndex)
{
    FilterTable t;
    EXPECT_TRUE(t.plan(QStringLiteral("TCD='A01'")).contains(QStringLiteral("t_tcd")));
    EXPECT_TRUE(t.plan(QStringLiteral("(TCD='A01*')")).contains(QStringLiteral("t_tcd")));
    EXPECT_TRUE(t.plan(QStringLiteral("(TCD>='A') and (TCD<='B')")).contains(QStringLiteral("t_tcd")));
}

TEST(FilterText, BadTextIsRefused)
{
    const char *bad[] = {
        "(TKS='*'",       // parenthesis left open
        "TKS='*",         // text left open (a lone quote in a value)
        "TKS='a'b'",      // a quote in the middle of a value
        "( and )",        // empty range bounds
        "TKS=",           // no value
        "TKS '*'",        // no operator
        "(AT1='*')",      // unknown field
        "NKG='abc'",      // not a number
        "DTE>='2024/13/01'", // not a date
        "'a'='b'",        // no field
        "(TKS='*') xor (NKG=1)",
    };
    // Only its field list is used here; no query runs.
    FilterTable t;
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(translateFilter(QString::fromUtf8(text), t.fields()), FilterError);
    }
    // Nesting beyond any real filter is refused, never a stack overflow.
    const QString deep = QString(7000, u'(') + QStringLiteral("TKS='*'") + QString(7000, u')');
    // A chain of 12000 "not" nests without a single parenthesis, so a limit that counted
    // parentheses alone would miss it.
    QString nots;
    for (int i = 0; i < 12000; ++i)
        nots += QStringLiteral("not ");
    for (const QString &text : {deep, nots + QStringLiteral("TKS='*'")})
        EXPECT_THROW(translateFilter(text, t.fields()), FilterError);
    // The other side of the limit: 20 balanced levels must still be accepted.
    EXPECT_NO_THROW(translateFilter(QString(20, u'(') + QStringLiteral("TKS='*'") + QString(20, u')'), t.fields()));
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to name the
    // unknown field. FAIL() is reached only if nothing was thrown.
    try {
        translateFilter(QStringLiteral("(XYZ=1)"), t.fields());
        FAIL();
    } catch (const FilterError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("XYZ")));
    }
}
