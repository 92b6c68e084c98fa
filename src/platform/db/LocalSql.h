#pragma once
// The engine's local SQL turned into the SQL of the storage that holds its tables (SQLite,
// or the server's through Storage.h's Dialect).
//
// What a statement may hold:
//   SELECT [DISTINCT] items FROM tables [WHERE ...] [GROUP BY ...] [HAVING ...] [ORDER BY ... [DESC]]
//   UPDATE table SET F = expr, ... [WHERE ...]
//   INSERT INTO table [(fields)] VALUES (...) | SELECT ...
//   DELETE FROM table [WHERE ...]
//   CREATE [UNIQUE] [DESC] INDEX name ON table (F1, F2, ...)
//   DROP INDEX table.NAME
// A table is a file name in double quotes ("q72udhdt.DB", also with a folder or ":ALIAS:"
// in front) or unquoted (q73tmp17.DB), with an optional alias (D, D1); joins by a list of
// tables or by [INNER|LEFT|RIGHT] [OUTER] JOIN ... ON. "*" and "D.*" stand for the declared
// fields of the tables (never the engine's own columns). Other double-quoted texts are texts,
// like single-quoted ones; a double-quoted date written mm/dd/yyyy (or yyyy/mm/dd) as a select
// item is a date. A text compared with a date field is read as a date. ":NAME" is a parameter;
// parameters are numbered by their first appearance (a repeated name is the same parameter).
// LIKE is case-sensitive ("_" one character, "%" any run). An unqualified field that several
// tables hold means the first of them.
//
// Result columns are named as the original engine named them: a field by its name, a
// repeated name with "_1", "_2" ... appended, an unnamed SUM(F) "Fの合計", COUNT(F) "Fの数",
// MIN(F) "Fの最小", MAX(F) "Fの最大", AVG(F) "Fの平均", COUNT(*) "COUNT", any other unnamed
// expression "EXPR".
#include "platform/db/DbErrors.h"
#include "platform/db/TableDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zev::db {

namespace storage {
class Dialect;
}

// A table file named in a statement: its full path, its fields, the database file that holds
// it and its SQL name there.
struct ResolvedTable {
    QString path;
    std::vector<FieldDef> fields;
    QString database;
    QString table;
};

// Maps a written name ("q71tokdt.DB", ":ZEV:q71tokdt.DB") to its file; throws when missing.
using TableResolver = std::function<ResolvedTable(const QString &writtenName)>;

enum class LocalSqlKind { Select, Update, Insert, Delete, CreateIndex, DropIndex };

// A database file to attach to the connection under a schema name ("s0") before running the SQL.
struct AttachedFile {
    QString schema;
    QString path;
};

// CREATE INDEX / DROP INDEX: carried out by the engine, which keeps the file's index list.
struct IndexCommand {
    QString tablePath;
    QString writtenName;
    IndexDef index; // for a drop only the name is set
};

struct LocalSqlStatement {
    LocalSqlKind kind = LocalSqlKind::Select;
    QString sql;                      // SQLite SQL; parameters are ?1, ?2 ...
    std::vector<AttachedFile> attach; // in the order the tables appear
    QStringList paramNames;           // by first appearance; ?n is paramNames[n-1]
    // Per parameter: the type of the field it is compared with or written to, when known
    // (a text given for a date field is then read as a date).
    std::vector<std::optional<TFieldType>> paramTypes;
    std::vector<FieldDef> columns;    // result columns of a SELECT (names, types, widths)
    // The file an UPDATE, INSERT or DELETE changes.
    QString targetPath;
    // INSERT: where the target's column list begins in `sql`, right after the target's name
    // (the same rows can go into another table of those columns).
    qsizetype insertColumnsAt = -1;
    IndexCommand index;
};

// A statement the translator cannot read; the message says where.
// A number that is not an integer as SQLite writes it as a text ("100.0", "0.5", "1.0e+20"):
// the text a number written beside a text column, or given for a text field's parameter, stands for.
QString realAsText(double value);

class LocalSqlError : public EDatabaseError {
public:
    explicit LocalSqlError(const QString &message) : EDatabaseError(message) {}
    QString message() const { return Message(); }
};

// mainDatabase: the database file the connection has open as its main database (the
// session's connection the statement runs on); its tables are "main" and it is not attached.
// attached: database files the connection has attached already, with their schema names.
// dialect: the storage of that connection (Storage.h); none: the SQLite storage.
LocalSqlStatement translateLocalSql(const QString &sql, const TableResolver &resolve,
                                    const QString &mainDatabase = QString(),
                                    const QHash<QString, QString> &attached = {},
                                    const storage::Dialect *dialect = nullptr);

// The parameter names of a statement, by first appearance (no table is looked at). Never
// throws: a text that cannot be read yet (a line of it still to come) is refused when it runs.
QStringList localSqlParamNames(const QString &sql);

// Day number of a date written yyyy/mm/dd, yyyy-mm-dd or mm/dd/yyyy; nullopt otherwise.
std::optional<double> parseSqlDate(const QString &text);

} // namespace zev::db
