#include "PgStorage.h"

#include "DbErrors.h"
#include "PgConnection.h"
#include "PgLocks.h"
#include "ServerLocation.h"
#include "StorageIndexes.h"
#include "StorageLayout.h"
#include "platform/text/Sjis.h"

#include <libpq-fe.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cstring>
#include <stdexcept>

namespace zev::db::pg {

namespace {

QString sqlText(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString orderedText(const QString &expr, bool caseInsensitive)
{
    return QLatin1String(caseInsensitive ? "zev_cp932_nocase(" : "zev_cp932(") + expr + QLatin1Char(')');
}

// An index key in the order the cursors walk it (Dialect::direction).
QString keyColumn(const QString &column, bool text, bool caseInsensitive, bool descending)
{
    return (text ? orderedText(column, caseInsensitive) : column)
           + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

// What zev_cp932_nocase folds: ASCII and full-width Latin letters to upper case.
QString caseFolding()
{
    QString lower, upper;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        lower += QChar(c);
        upper += QChar(c - 32);
    }
    for (char16_t c = 0xFF41; c <= 0xFF5A; ++c) {
        lower += QChar(c);
        upper += QChar(c - 32);
    }
    return QStringLiteral("%1, %2").arg(sqlText(lower), sqlText(upper));
}

// Where the server's SJIS and the engine's code page 932 differ: the user-defined area
// (U+E000..U+E757 <-> F040..F9FC), which the server lacks, and characters it writes with
// another of their codes (the NEC row 13 ones it writes as IBM extensions). ASCII compares as
// its own bytes in the engine, as on the server. `pattern` finds them in a text; `cases` gives their bytes, one character c at
// a time (SQL CASE branches).
struct Cp932Exceptions {
    QString pattern;
    QString cases;
};

const Cp932Exceptions &cp932Exceptions()
{
    static const Cp932Exceptions e = [] {
        const char16_t differing[] = {0x2116, 0x2121, 0x2160, 0x2161, 0x2162, 0x2163,
                                      0x2164, 0x2165, 0x2166, 0x2167, 0x2168, 0x2169, 0x3231};
        Cp932Exceptions out;
        QString codes;
        for (const char16_t c : differing) {
            out.pattern += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
            codes += QStringLiteral(", decode('%1', 'hex')").arg(zev::sjis::codeOf(c), 4, 16, QLatin1Char('0'));
        }
        out.pattern = QStringLiteral("[") + out.pattern + QStringLiteral("\\ue000-\\ue757]");
        QStringList charList;
        for (const char16_t c : differing)
            charList << QStringLiteral("chr(%1)").arg(unsigned(c));
        // User-defined area: 188 codes a lead byte from F0, trail bytes 40..7E, 80..FC.
        out.cases = QStringLiteral(
                        "WHEN ascii(c) BETWEEN 57344 AND 59223 THEN decode(lpad(to_hex((240 + (ascii(c) - 57344) / 188) * 256 "
                        "+ (ascii(c) - 57344) %% 188 + 64 + CASE WHEN (ascii(c) - 57344) %% 188 >= 63 THEN 1 ELSE 0 END), 4, '0'), 'hex') "
                        "WHEN array_position(ARRAY[%1], c) IS NOT NULL THEN (ARRAY[%2])[array_position(ARRAY[%1], c)]")
                        .arg(charList.join(QStringLiteral(", ")), codes.mid(2))
                        .replace(QLatin1String("%%"), QLatin1String("%"));
        return out;
    }();
    return e;
}

// The code page 932 bytes of the text in `t` (a parameter or variable of a PL/pgSQL body), as
// zev_cp932(t) gives them: written out in every body that needs them, so that no body names
// another function of the schema.
QString cp932Bytes(const QString &t)
{
    const Cp932Exceptions &e = cp932Exceptions();
    return QStringLiteral("CASE WHEN %1 ~ '%2' THEN (SELECT coalesce(string_agg(CASE %3 ELSE convert_to(c, 'SJIS') END, "
                          "''::bytea ORDER BY n), ''::bytea) FROM regexp_split_to_table(%1, '') WITH ORDINALITY AS x(c, n)) "
                          "ELSE convert_to(%1, 'SJIS') END")
        .arg(t, e.pattern, e.cases);
}

// PL/pgSQL statements setting the variable `var` to the code page 932 bytes of the text in `t`,
// as cp932Bytes gives them. Each expression a statement evaluates is a simple one (no
// subquery) but the character-by-character way's, which only texts holding an exception take:
// the interpreter evaluates a simple expression on its fast path, where a CASE holding a
// subquery costs a whole statement run on every call.
QString cp932Assign(const QString &var, const QString &t)
{
    const Cp932Exceptions &e = cp932Exceptions();
    return QStringLiteral("IF %1 ~ '%2' THEN %3 := (SELECT coalesce(string_agg(CASE %4 ELSE convert_to(c, 'SJIS') END, "
                          "''::bytea ORDER BY n), ''::bytea) FROM regexp_split_to_table(%1, '') WITH ORDINALITY AS x(c, n)); "
                          "ELSE %3 := convert_to(%1, 'SJIS'); END IF; ")
        .arg(t, e.pattern, var, e.cases);
}

// A function body as a dollar-quoted text whose tag the body does not hold.
QString dollarQuoted(const QString &body)
{
    QString tag = QStringLiteral("$zev$");
    for (int n = 1; body.contains(tag); ++n)
        tag = QStringLiteral("$zev%1$").arg(n);
    return tag + body + tag;
}

QString text(const Result &r, int row, int col)
{
    return QString::fromUtf8(PQgetvalue(r.get(), row, col), PQgetlength(r.get(), row, col));
}

// "schema"."table" as a literal the server reads as a table's name.
QString tableLiteral(const QString &schema, const QString &table)
{
    return sqlText(layout::quoted(schema) + QLatin1Char('.') + layout::quoted(table));
}

// An index key as the server prints it ("zev_cp932(\"TCD\")", "zev_pos") back as a column and
// its collation.
storage::IndexShape::Key parseKey(QString expr)
{
    storage::IndexShape::Key key;
    key.collation = QStringLiteral("BINARY");
    for (const auto &[prefix, collation] : {std::pair{"zev_cp932_nocase(", layout::kCollationNoCase},
                                           std::pair{"zev_cp932(", layout::kCollation}}) {
        if (expr.startsWith(QLatin1String(prefix)) && expr.endsWith(QLatin1Char(')'))) {
            expr = expr.mid(qsizetype(strlen(prefix)), expr.size() - qsizetype(strlen(prefix)) - 1);
            key.collation = QLatin1String(collation);
            break;
        }
    }
    if (expr.endsWith(QLatin1String("::text")))
        expr.chop(6);
    if (expr.startsWith(QLatin1Char('"')) && expr.endsWith(QLatin1Char('"')))
        expr = expr.mid(1, expr.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    key.column = expr;
    return key;
}

// What a schema was made for, by the mark its comment holds ("zev data …", "zev work …").
const QRegularExpression &roleMark()
{
    static const QRegularExpression re(QStringLiteral("^zev (data|work) "));
    return re;
}

} // namespace

// ---------------------------------------------------------------- dialect

Dialect::Dialect(const QString &schema, bool unlogged) : schema_(schema), unlogged_(unlogged) {}

QString Dialect::ordered(const QString &expr, bool caseInsensitive) const
{
    return orderedText(expr, caseInsensitive);
}

QString Dialect::direction(bool descending) const
{
    // The server puts null after every value unless told.
    return descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

QString Dialect::columnType(TFieldType type) const
{
    const QString sqlite = layout::columnType(type);
    if (sqlite == QLatin1String("INTEGER"))
        return QStringLiteral("bigint");
    if (sqlite == QLatin1String("REAL"))
        return QStringLiteral("double precision");
    if (sqlite == QLatin1String("TEXT"))
        return QStringLiteral("text COLLATE \"C\"");
    return QStringLiteral("bytea");
}

QString Dialect::sameValue(const QString &left, const QString &right) const
{
    return left + QStringLiteral(" IS NOT DISTINCT FROM ") + right;
}

QString Dialect::textAsNumber(const QString &expr) const
{
    // What the file storage reads as a number: an integer or decimal, an exponent after it,
    // blanks around it.
    return QStringLiteral("(CASE WHEN %1 ~ '^\\s*[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' "
                          "THEN (%1)::double precision END)")
        .arg(expr);
}

QStringList Dialect::metadataStatements() const
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (no bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                       "name text NOT NULL, tbl text COLLATE \"C\" NOT NULL UNIQUE, level bigint NOT NULL DEFAULT %2, "
                       "seq bigint NOT NULL DEFAULT 0)")
            .arg(QLatin1String(layout::kTablesTable), QString::number(layout::kTableLevel)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl text COLLATE \"C\" NOT NULL, pos bigint NOT NULL, "
                       "name text NOT NULL, type text NOT NULL, size bigint NOT NULL DEFAULT 0, "
                       "required bigint NOT NULL DEFAULT 0, PRIMARY KEY (tbl, pos))")
            .arg(QLatin1String(layout::kFieldsTable)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl text COLLATE \"C\" NOT NULL, name text COLLATE \"C\" NOT NULL, "
                       "fields text NOT NULL, \"primary\" bigint NOT NULL DEFAULT 0, \"unique\" bigint NOT NULL DEFAULT 0, "
                       "descending bigint NOT NULL DEFAULT 0, caseInsensitive bigint NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (tbl, name))")
            .arg(QLatin1String(layout::kIndexesTable)),
    };
}

QStringList Dialect::schemaStatements() const
{
    // The schema's name stands only where SQL names an object, quoted; no function body holds
    // it (nor calls another of these functions by it): a body reads its names through the
    // search path the function keeps from its making ("FROM CURRENT": the schema first).
    const QString schema = layout::quoted(schema_);
    return metadataStatements() + QStringList{
        // Code page 932 byte order: the server's SJIS is code page 932 but for the characters
        // cp932Exceptions() names, which take the character-by-character way.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_cp932_each(t text) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT "
                       "PARALLEL SAFE AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("SELECT coalesce(string_agg(CASE %1 ELSE convert_to(c, 'SJIS') END, "
                                                     "''::bytea ORDER BY n), ''::bytea) FROM regexp_split_to_table(t, '') "
                                                     "WITH ORDINALITY AS x(c, n)")
                                          .arg(cp932Exceptions().cases))),
        // PL/pgSQL rather than SQL: a SQL function the server cannot inline (convert_to is only
        // stable, CASE is not strict) is parsed again by every statement that calls it and
        // costs twice as much a row.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_cp932(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT "
                       "PARALLEL SAFE AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("DECLARE b bytea; BEGIN %1RETURN b; END")
                                          .arg(cp932Assign(QStringLiteral("b"), QStringLiteral("t"))))),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_cp932_nocase(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE "
                       "STRICT PARALLEL SAFE AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("DECLARE u text := translate(t, %1); b bytea; BEGIN %2RETURN b; END")
                                          .arg(caseFolding(), cp932Assign(QStringLiteral("b"), QStringLiteral("u"))))),
        // zev_fit(value, width, field): local SQL's text for a field (StorageLayout.h). The
        // byte widths of code page 932: one for ASCII and half-width katakana, two otherwise.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_fit(v text, w bigint, f text DEFAULT '') RETURNS text "
                       "LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS %2")
            .arg(schema,
                 dollarQuoted(QStringLiteral(
                                  "\n"
                                  "DECLARE used bigint := 0; ch text; b bytea;\n"
                                  "BEGIN\n"
                                  "  IF v IS NULL OR v = '' THEN RETURN NULL; END IF;\n"
                                  "  IF octet_length(v) = length(v) THEN\n" // ASCII only
                                  "    RETURN CASE WHEN w <= 0 OR length(v) <= w THEN v ELSE left(v, w::int) END;\n"
                                  "  END IF;\n"
                                  "  BEGIN\n"
                                  "    %1\n"
                                  "  EXCEPTION WHEN untranslatable_character OR character_not_in_repertoire THEN\n"
                                  "    FOR i IN 1..length(v) LOOP\n"
                                  "      ch := substr(v, i, 1);\n"
                                  "      BEGIN\n"
                                  "        PERFORM %2;\n"
                                  "      EXCEPTION WHEN untranslatable_character OR character_not_in_repertoire THEN\n"
                                  "        RAISE EXCEPTION USING ERRCODE = '%3', MESSAGE = format(%4, f, ch);\n"
                                  "      END;\n"
                                  "    END LOOP;\n"
                                  "  END;\n"
                                  // No character is wider than two bytes: a text of at most half the
                                  // width fits without counting.
                                  "  IF w <= 0 OR length(v) * 2 <= w THEN RETURN v; END IF;\n"
                                  "  FOR i IN 1..length(v) LOOP\n"
                                  "    used := used + CASE WHEN ascii(substr(v, i, 1)) < 128 OR ascii(substr(v, i, 1)) BETWEEN 65377 AND 65439 "
                                  "THEN 1 ELSE 2 END;\n"
                                  "    IF used > w THEN RETURN nullif(left(v, i - 1), ''); END IF;\n"
                                  "  END LOOP;\n"
                                  "  RETURN v;\n"
                                  "END ")
                                  .arg(cp932Assign(QStringLiteral("b"), QStringLiteral("v")), cp932Bytes(QStringLiteral("ch")),
                                       QLatin1String(kEngineErrorState),
                                       sqlText(QStringLiteral("ﾌｨｰﾙﾄﾞ %s に使えない文字 \"%s\" が含まれています。"))))),
        // A number or date written into a text field: its text.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_fit(v anynonarray, w bigint, f text DEFAULT '') RETURNS text "
                       "LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path FROM CURRENT AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("SELECT zev_fit(v::text, w, f)"))),
        // MIN and MAX of texts in code page 932 order (Dialect::textExtreme); PL/pgSQL as
        // zev_cp932.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_cp932_smaller(a text, b text) RETURNS text LANGUAGE plpgsql "
                       "IMMUTABLE STRICT PARALLEL SAFE AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("DECLARE x bytea; y bytea; BEGIN %1%2RETURN CASE WHEN x < y THEN b ELSE a END; END")
                                          .arg(cp932Assign(QStringLiteral("x"), QStringLiteral("b")),
                                               cp932Assign(QStringLiteral("y"), QStringLiteral("a"))))),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_cp932_larger(a text, b text) RETURNS text LANGUAGE plpgsql "
                       "IMMUTABLE STRICT PARALLEL SAFE AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("DECLARE x bytea; y bytea; BEGIN %1%2RETURN CASE WHEN x > y THEN b ELSE a END; END")
                                          .arg(cp932Assign(QStringLiteral("x"), QStringLiteral("b")),
                                               cp932Assign(QStringLiteral("y"), QStringLiteral("a"))))),
        QStringLiteral("CREATE OR REPLACE AGGREGATE %1.zev_cp932_min(text) (SFUNC = %1.zev_cp932_smaller, STYPE = text, "
                       "PARALLEL = SAFE)")
            .arg(schema),
        QStringLiteral("CREATE OR REPLACE AGGREGATE %1.zev_cp932_max(text) (SFUNC = %1.zev_cp932_larger, STYPE = text, "
                       "PARALLEL = SAFE)")
            .arg(schema),
        // The end of a table's physical order for the rows a statement adds without a position:
        // read once per statement, then counted on for each row in the transaction's setting
        // of the table ("zev.pos_<table's number>"). The last row's position is found through
        // the position index, but once a statement has deleted many rows at its end in the
        // same transaction, every look would step over all of them again.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_pos_start() RETURNS trigger LANGUAGE plpgsql "
                       "SET search_path FROM CURRENT AS %2")
            .arg(schema, dollarQuoted(QStringLiteral("BEGIN PERFORM set_config('zev.pos_' || TG_RELID, '', true); "
                                                     "RETURN NULL; END"))),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_pos_default() RETURNS trigger LANGUAGE plpgsql "
                       "SET search_path FROM CURRENT AS %2")
            .arg(schema, dollarQuoted(QStringLiteral(
                             "\n"
                             "DECLARE last text;\n"
                             "BEGIN\n"
                             "  IF NEW.%1 IS NULL THEN\n"
                             "    last := current_setting('zev.pos_' || TG_RELID, true);\n"
                             "    IF coalesce(last, '') = '' THEN\n"
                             "      EXECUTE format('SELECT coalesce(max(%1), 0) FROM %I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO NEW.%1;\n"
                             "    ELSE\n"
                             "      NEW.%1 := last::bigint;\n"
                             "    END IF;\n"
                             "    NEW.%1 := NEW.%1 + %2;\n"
                             "    PERFORM set_config('zev.pos_' || TG_RELID, NEW.%1::text, true);\n"
                             "  END IF;\n"
                             "  RETURN NEW;\n"
                             "END ")
                             .arg(QLatin1String(layout::kPosColumn), QString::number(layout::kPosStep)))),
        // The record-lock guard: another session than the connection's lock session
        // (zev.lock_pid, else the connection itself) holding the record's lock refuses the row.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.zev_lock_check() RETURNS trigger LANGUAGE plpgsql "
                       "SET search_path FROM CURRENT AS %2")
            .arg(schema,
                 dollarQuoted(
                     QStringLiteral(
                         "\n"
                         "DECLARE n bigint; owner int := coalesce(nullif(current_setting('zev.lock_pid', true), '')::int, pg_backend_pid());\n"
                         "BEGIN\n"
                         "  SELECT no INTO n FROM zev_tables WHERE tbl = TG_TABLE_NAME;\n"
                         "  IF EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND objsubid = 2\n"
                         "      AND database = (SELECT oid FROM pg_database WHERE datname = current_database())\n"
                         "      AND classid = ((%1 + n) % 4294967296)::oid AND objid = ((%2 + OLD.zev_id) % 4294967296)::oid\n"
                         "      AND pid <> owner AND pid <> pg_backend_pid()) THEN\n"
                         "    RAISE EXCEPTION USING ERRCODE = '%3', MESSAGE = TG_TABLE_NAME;\n"
                         "  END IF;\n"
                         "  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n"
                         "  RETURN NEW;\n"
                         "END ")
                         .arg(QString::number(schemaLockKey(schema_)), QString::number(layout::kRecordLockBase),
                              QLatin1String(kRecordLockedState)))),
    };
}

QStringList Dialect::createStatements(const TableDef &def) const
{
    // The metadata tables and functions are the schema's (schemaStatements).
    QStringList out;
    const bool keyed = !def.indexes.empty() && def.indexes.front().primary;
    const QString table = layout::tableSqlName(def.fileName);
    const QString qtable = layout::quoted(table);
    QStringList cols;
    cols << QStringLiteral("%1 bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY").arg(QLatin1String(layout::kIdColumn));
    if (!keyed)
        cols << QStringLiteral("%1 bigint").arg(QLatin1String(layout::kPosColumn));
    for (const FieldDef &f : def.fields)
        cols << layout::quoted(f.name) + QLatin1Char(' ') + columnType(f.type);
    out << QStringLiteral("CREATE %1TABLE %2 (%3)")
               .arg(unlogged_ ? QStringLiteral("UNLOGGED ") : QString(), qtable, cols.join(QStringLiteral(", ")));
    out << layout::tableMetadataRows(def);
    out << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3.zev_lock_check()")
               .arg(layout::quoted(table + QStringLiteral("/zev_guard")), qtable, layout::quoted(schema_));
    if (!keyed) {
        // The physical order as the cursors walk it (position, then id, blanks first): a page
        // is read from the index, never by sorting every row after it.
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3 NULLS FIRST, %4 NULLS FIRST)")
                   .arg(layout::quoted(table + QLatin1Char('/') + QLatin1String(layout::kPosIndex)), qtable,
                        QLatin1String(layout::kPosColumn), QLatin1String(layout::kIdColumn));
        out << positionTriggerStatements(table);
    }
    for (const IndexDef &ix : def.indexes)
        out << createIndexStatements(def, ix);
    for (const IndexDef &ix : storageIndexesFor(def))
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(layout::quoted(layout::storageIndexSqlName(def.fileName, ix.name)), qtable,
                        layout::indexColumns(def, ix, keyColumn));
    return out;
}

QStringList Dialect::positionTriggerStatements(const QString &table) const
{
    // Rows added by any writer without a position go to the end of the physical order, in the
    // order they come (zev_pos_start, zev_pos_default).
    const QString schema = layout::quoted(schema_), qtable = layout::quoted(table);
    return {QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3.zev_pos_start()")
                .arg(layout::quoted(table + QStringLiteral("/zev_pos_start")), qtable, schema),
            QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %3.zev_pos_default()")
                .arg(layout::quoted(table + QStringLiteral("/zev_pos_default")), qtable, schema)};
}

QStringList Dialect::createIndexStatements(const TableDef &def, const IndexDef &index) const
{
    const bool unique = index.primary || index.unique;
    return {QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                     layout::quoted(layout::indexSqlName(def.fileName, index.primary ? QString() : index.name)),
                     layout::quoted(layout::tableSqlName(def.fileName)), layout::indexColumns(def, index, keyColumn)),
            layout::indexMetadataRow(def, index)};
}

QStringList Dialect::dropStatements(const QString &fileName) const
{
    QStringList out = layout::dropStatements(fileName);
    out << QStringLiteral("DROP FUNCTION IF EXISTS %1.%2()")
               .arg(layout::quoted(schema_), layout::quoted(layout::tableSqlName(fileName) + QStringLiteral("/zev_pos_default")));
    return out;
}

QString Dialect::dropIndexStatement(const QString &fileName, const QString &indexName) const
{
    return QStringLiteral("DROP INDEX IF EXISTS %1.%2")
        .arg(layout::quoted(schema_), layout::quoted(layout::indexSqlName(fileName, indexName)));
}

QString Dialect::idsTakenStatement(const QString &tableSqlName) const
{
    // An identity column counts on from its own sequence, which ids written as given leave
    // behind.
    return QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), coalesce((SELECT max(%3) FROM %4.%5), 0) + 1, false)")
        .arg(tableLiteral(schema_, tableSqlName), sqlText(QLatin1String(layout::kIdColumn)), QLatin1String(layout::kIdColumn),
             layout::quoted(schema_), layout::quoted(tableSqlName));
}

QString Dialect::ownSchema() const
{
    return schema_;
}

QString Dialect::textExtreme(const QString &function, const QString &expr) const
{
    return QStringLiteral("zev_cp932_%1(%2)").arg(function.toLower(), expr);
}

QString Dialect::blankAsNull(const QString &param, TFieldType type) const
{
    // The server types a parameter by where it stands: read as text, blank as null, then as
    // the field's type.
    const QString blank = QStringLiteral("NULLIF(%1::text, '')").arg(param);
    if (layout::isTextType(type))
        return blank;
    return blank + QStringLiteral("::") + columnType(type);
}

// ---------------------------------------------------------------- database

Database::Database(const QString &conninfo, const QString &schema, const QStringList &searchPath, bool unlogged)
    : conninfo_(conninfo), schema_(schema), searchPath_(QStringList{schema} + searchPath), work_(unlogged),
      dialect_(schema, unlogged), session_(std::make_shared<Session>(conninfo, searchPath_))
{
}

Database::~Database() = default;

Database::SchemaFound Database::findSchema(const QString &schema, const QString &path)
{
    const QString ns = sqlText(layout::quoted(schema));
    const Result r = session_->exec(QStringLiteral("SELECT to_regnamespace(%1) IS NOT NULL, "
                                                   "coalesce(obj_description(to_regnamespace(%1), 'pg_namespace'), ''), "
                                                   "to_regclass(%2) IS NOT NULL, to_regnamespace(%3) IS NOT NULL")
                                        .arg(ns, tableLiteral(schema, QLatin1String(layout::kTablesTable)),
                                             sqlText(layout::quoted(schema + store::kWorkSchemaSuffix))),
                                    path);
    SchemaFound found;
    if (PQgetvalue(r.get(), 0, 0)[0] != 't')
        return found;
    found.exists = true;
    found.mark = text(r, 0, 1);
    if (const QRegularExpressionMatch m = roleMark().match(found.mark); m.hasMatch()) {
        found.role = m.captured(1) == QLatin1String("work") ? SchemaRole::Work : SchemaRole::Data;
    } else if (found.mark.startsWith(QLatin1String("zev ")) || PQgetvalue(r.get(), 0, 2)[0] == 't') {
        // Made by an earlier version, whose mark names no role: every folder got its work
        // schema "<folder>_work" with it, and a work schema has none of its own.
        const bool ownWork = PQgetvalue(r.get(), 0, 3)[0] == 't';
        found.role = schema.endsWith(store::kWorkSchemaSuffix) && !ownWork ? SchemaRole::Work : SchemaRole::Data;
    }
    return found;
}

void Database::refuseOthersSchema(const QString &schema, const SchemaFound &found, bool work, const QString &path)
{
    if (!found.exists || found.role == (work ? SchemaRole::Work : SchemaRole::Data))
        return;
    const QString whose = found.role == SchemaRole::Work   ? QStringLiteral("他の会社の作業用ｽｷｰﾏ")
                          : found.role == SchemaRole::Data ? QStringLiteral("他の会社のﾃﾞｰﾀのｽｷｰﾏ")
                                                           : QStringLiteral("このｼｽﾃﾑが作ったものではないｽｷｰﾏ");
    throw EDatabaseError(QStringLiteral("ｽｷｰﾏ \"%1\" は%2です。この会社には使えません。別の名前にしてください。\n%3")
                             .arg(schema, whose, store::shownLocation(path)),
                         kErrGeneral);
}

void Database::checkSchemaMayBeMade(const QString &schema, bool work, const QString &path)
{
    refuseOthersSchema(schema, findSchema(schema, path), work, path);
}

void Database::createSchema(const QString &path)
{
    setUpSchema(findSchema(schema_, path), path);
}

void Database::openSchema(const QString &path)
{
    const SchemaFound found = findSchema(schema_, path);
    if (!found.exists)
        throw EBadTableFile(path, QStringLiteral("ﾌｧｲﾙがありません"), kErrFileNotFound);
    refuseOthersSchema(schema_, found, work_, path);
    // Functions an older version of the program set up are replaced. Their results are the
    // same, so a workstation whose login may not replace them goes on with them.
    try {
        setUpSchema(found, path);
    } catch (const EDatabaseError &) {
    }
}

void Database::setUpSchema(const SchemaFound &found, const QString &path)
{
    // The schema's comment names what it was made for and the set-up it got: a schema made
    // for something else is never taken over, and the same set-up is not run again by every
    // connection (replacing its functions takes the server's catalogue locks), a changed one
    // replaces the old.
    const QString setup = dialect_.schemaStatements().join(QStringLiteral(";\n"));
    const QString mark = QStringLiteral("zev %1 ").arg(QLatin1String(work_ ? "work" : "data"))
                         + QString::fromLatin1(QCryptographicHash::hash(setup.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString schema = sqlText(layout::quoted(schema_));
    if (found.mark == mark)
        return;
    refuseOthersSchema(schema_, found, work_, path);
    // Tables made before the schema's position functions had one of their own each: their
    // triggers move to the schema's with the set-up.
    QStringList upgrade;
    const Result old = session_->exec(
        QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_proc p ON p.pronamespace = c.relnamespace "
                       "AND p.proname = c.relname || '/zev_pos_default' WHERE c.relnamespace = to_regnamespace(%1) "
                       "AND c.relkind = 'r' ORDER BY 1")
            .arg(schema),
        path);
    for (int i = 0; i < PQntuples(old.get()); ++i) {
        const QString table = text(old, i, 0);
        upgrade << QStringLiteral("DROP TRIGGER %1 ON %2.%3")
                       .arg(layout::quoted(table + QStringLiteral("/zev_pos_default")), layout::quoted(schema_), layout::quoted(table))
                << QStringLiteral("DROP FUNCTION %1.%2()")
                       .arg(layout::quoted(schema_), layout::quoted(table + QStringLiteral("/zev_pos_default")))
                << dialect_.positionTriggerStatements(table);
    }
    session_->exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;\n%2;\n%4COMMENT ON SCHEMA %1 IS %3")
                       .arg(layout::quoted(schema_), setup, sqlText(mark),
                            upgrade.isEmpty() ? QString() : upgrade.join(QStringLiteral(";\n")) + QStringLiteral(";\n")),
                   path);
}

std::unique_ptr<storage::Statement> Database::prepare(const QString &sql, const QString &path)
{
    return std::make_unique<Statement>(*session_, sql, path);
}

std::unique_ptr<storage::Statement> Database::prepareLarge(const QString &sql, const QString &path)
{
    return std::make_unique<Statement>(*session_, sql, path, /*streamed=*/true);
}

void Database::exec(const QString &sql, const QString &path)
{
    if (!session_->inTransaction()) {
        session_->exec(sql, path);
        return;
    }
    // Inside a transaction a failed statement is undone alone, as a prepared one is: the
    // savepoint, the statements and the release in one round trip (the server skips the rest
    // of them after a failure).
    try {
        session_->exec(QStringLiteral("SAVEPOINT zev_statement;\n%1\n;RELEASE SAVEPOINT zev_statement").arg(sql), path);
    } catch (...) {
        session_->tryExec(QStringLiteral("ROLLBACK TO SAVEPOINT zev_statement; RELEASE SAVEPOINT zev_statement"));
        throw;
    }
}

namespace {

// A value as the server's COPY reads it in text form: \N for null, special characters escaped.
void appendCopyValue(QByteArray &out, const QVariant &v)
{
    if (v.isNull()) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Bool:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    case QMetaType::QByteArray:
        out += "\\\\x" + v.toByteArray().toHex();
        return;
    default:
        break;
    }
    for (const char c : v.toString().toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

} // namespace

void Database::appendRows(storage::Statement &from, const QString &table, const QStringList &cols, const QString &path)
{
    std::vector<QVariant> row(size_t(cols.size()));
    session_->copyIn(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, cols.join(QStringLiteral(", "))),
                     [&](QByteArray &chunk) {
                         while (chunk.size() < (1 << 20)) {
                             if (!from.step())
                                 return false;
                             from.readColumns(0, int(row.size()), row.data());
                             for (size_t i = 0; i < row.size(); ++i) {
                                 if (i > 0)
                                     chunk += '\t';
                                 appendCopyValue(chunk, row[i]);
                             }
                             chunk += '\n';
                         }
                         return true;
                     },
                     path);
}

qint64 Database::changes() const
{
    return session_->changes();
}

qint64 Database::lastInsertId() const
{
    return session_->lastInsertId();
}

void Database::beginWrite(const QString &path)
{
    // A write transaction takes nothing on the server before its first statement: its BEGIN
    // goes with that one. The connection is made (or found lost) now.
    session_->live(path);
    session_->beginWithNextStatement();
}

void Database::beginSnapshot(const QString &path)
{
    // The snapshot is taken by the first statement: take it now.
    session_->exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ; SELECT 1"), path);
    session_->setInTransaction(true);
}

void Database::commit(const QString &path)
{
    if (session_->beginPending()) {
        session_->setInTransaction(false); // nothing ran
        return;
    }
    Result r;
    try {
        r = session_->exec(QStringLiteral("COMMIT"), path);
    } catch (...) {
        session_->setInTransaction(false);
        throw;
    }
    session_->setInTransaction(false);
    // A transaction a failure aborted ends in ROLLBACK, reported as a success.
    if (qstrcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
        throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ: %1\n%2").arg(QStringLiteral("ﾄﾗﾝｻﾞｸｼｮﾝは取り消されました"), store::shownLocation(path)),
                             kErrGeneral);
}

void Database::rollback()
{
    if (session_->beginPending()) {
        session_->setInTransaction(false); // nothing ran
        return;
    }
    session_->tryExec(QStringLiteral("ROLLBACK"));
    session_->setInTransaction(false);
    session_->restoreSettings();
}

void Database::savepoint(const QString &name, const QString &path)
{
    session_->exec(QStringLiteral("SAVEPOINT ") + layout::quoted(name), path);
}

void Database::releaseSavepoint(const QString &name, const QString &path)
{
    session_->exec(QStringLiteral("RELEASE SAVEPOINT ") + layout::quoted(name), path);
}

void Database::undoToSavepoint(const QString &name, bool release)
{
    QString sql = QStringLiteral("ROLLBACK TO SAVEPOINT ") + layout::quoted(name);
    if (release)
        sql += QStringLiteral("; RELEASE SAVEPOINT ") + layout::quoted(name);
    session_->tryExec(sql);
    session_->restoreSettings();
}

qint64 Database::schemaVersion(const QString &path)
{
    // A fingerprint of the schema's relations: every create, drop or change of a table or an
    // index gives a relation a new number or its catalogue row a new version.
    const Result r = session_->exec(
        QStringLiteral("SELECT count(*) + coalesce(sum(c.oid::int8 * 31 + c.xmin::text::int8 + c.relnatts), 0) "
                       "FROM pg_class c WHERE c.relnamespace = to_regnamespace(%1)")
            .arg(sqlText(layout::quoted(schema_))),
        path);
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
}

QStringList Database::columnNames(const QString &table, const QString &path)
{
    const Result r = session_->exec(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(%1) "
                                                   "AND attnum > 0 AND NOT attisdropped ORDER BY attnum")
                                        .arg(tableLiteral(schema_, table)),
                                    path);
    QStringList out;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out << text(r, i, 0);
    return out;
}

QStringList Database::indexNames(const QString &table, const QString &path)
{
    // The identity's own key (zev_id) is no index of the table file's.
    const Result r = session_->exec(QStringLiteral("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                                   "WHERE i.indrelid = to_regclass(%1) AND NOT i.indisprimary ORDER BY 1")
                                        .arg(tableLiteral(schema_, table)),
                                    path);
    QStringList out;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out << text(r, i, 0);
    return out;
}

std::optional<storage::IndexShape> Database::indexShape(const QString &table, const QString &index, const QString &path)
{
    const Result r = session_->exec(
        QStringLiteral("SELECT i.indisunique, k.n, pg_get_indexdef(i.indexrelid, k.n::int, true), "
                       "(i.indoption[k.n - 1] & 1) = 1 FROM pg_index i "
                       "CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) AS k(n) "
                       "WHERE i.indexrelid = to_regclass(%1) AND i.indrelid = to_regclass(%2) ORDER BY k.n")
            .arg(tableLiteral(schema_, index), tableLiteral(schema_, table)),
        path);
    if (PQntuples(r.get()) == 0)
        return std::nullopt;
    storage::IndexShape shape;
    shape.unique = PQgetvalue(r.get(), 0, 0)[0] == 't';
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        storage::IndexShape::Key key = parseKey(text(r, i, 2));
        key.descending = PQgetvalue(r.get(), i, 3)[0] == 't';
        shape.keys.push_back(key);
    }
    return shape;
}

QStringList Database::integrityProblems(const QString &, const QString &)
{
    // The server keeps its tables and indexes whole itself (write-ahead log, checksummed pages).
    return {};
}

void Database::attach(const QString &location, const QString &, bool)
{
    throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ: %1\n%2")
                             .arg(QStringLiteral("他のﾃﾞｰﾀﾍﾞｰｽは読めません"), location),
                         kErrGeneral);
}

void Database::detach(const QString &) {}

void Database::guardRecordLocks(const QString &, const QString &, const QString &path, storage::LockService &locks)
{
    // Every table carries the guard's trigger; the connection names its own lock session, by
    // the number of its server process, again whenever that session connects anew (the locks
    // it takes after a lost connection are its own as well).
    auto *own = dynamic_cast<Locks *>(&locks);
    if (!own)
        throw std::logic_error("PostgreSQL tables are guarded by PostgreSQL locks");
    static const QString kSetting = QStringLiteral("zev.lock_pid");
    Session &lockSession = own->session();
    const std::weak_ptr<Session> guarded = session_;
    lockSession.setOnConnected([guarded](int pid) {
        if (const auto s = guarded.lock()) {
            try {
                s->setSetting(kSetting, QString::number(pid), QString());
            } catch (const EDatabaseError &) {
                // Kept by the session and set when it connects again.
            }
        }
    });
    lockSession.live(path);
    session_->setSetting(kSetting, QString::number(lockSession.backendPid()), path);
}

void Database::guardedWrite(const QString &, const QString &, const QString &path, storage::LockService &locks,
                            const std::function<void()> &write)
{
    // Every table carries the guard's trigger: the row checks are the server's.
    guardRecordLocks(QString(), QString(), path, locks);
    write();
}

std::unique_ptr<storage::LockService> Database::openLocks()
{
    return std::make_unique<Locks>(std::make_unique<Session>(conninfo_, searchPath_), schema_);
}

QString databaseIdentity(const QString &address, const QString &path)
{
    Session session(address, {});
    const Result r = session.exec(QStringLiteral("SELECT current_database(), CASE WHEN has_function_privilege("
                                                 "'pg_control_system()', 'EXECUTE') THEN (SELECT system_identifier::text "
                                                 "FROM pg_control_system()) END"),
                                  path);
    const QString server = PQgetisnull(r.get(), 0, 1) ? address : text(r, 0, 1);
    return server + QLatin1Char('/') + text(r, 0, 0);
}

} // namespace zev::db::pg
