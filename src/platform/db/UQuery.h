#pragma once
// A query component: a statement of the engine's local SQL (LocalSql.h) over the table files
// of its database, with named parameters.
//
//   TQuery q(form); q.SetDatabaseName("ZEV");
//   q.SQL().Clear(); q.SQL().Add("SELECT * FROM \"q72udhdt.DB\""); q.SQL().Add("WHERE DTE >= :F");
//   q.ParamByName("F")->SetAsDate(from); q.Open();            // a read-only data set
//   q.SQL().Clear(); q.SQL().Add("UPDATE ..."); q.ExecSQL(); q.RowsAffected();
//
// Open runs the SELECT once and keeps its result in a private temporary database on disk, so
// the cursor pages through it like a table: a large result does not sit in memory, and the
// result's text columns compare and filter in code-page-932 order. ReadForward reads the rows
// once in the statement's order without keeping them, for a load that passes over a large
// result once. The tables named are read
// in the session's name (a table opened exclusively elsewhere is "in use").
// A change (UPDATE, INSERT, DELETE) on one file runs on the session's own connection to that
// file, so it joins an open TTransaction on it. CREATE INDEX and DROP INDEX need the table to
// themselves (ETableInUse otherwise) and keep the file's index list up to date.
#include "platform/db/UDataSet.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace zev::db {

class TSession;
struct LocalSqlStatement;
namespace detail {
class TableHandle;
} // namespace detail
struct ResolvedTable;

// One named parameter. A parameter that was never given a value is an error when the
// statement runs; Clear gives it the blank value (SQL NULL).
class TParam {
public:
    explicit TParam(const QString &name) : name_(name) {}
    const QString &Name() const { return name_; }
    bool Assigned() const { return assigned_; }
    QVariant Value() const { return value_; }
    void SetValue(const QVariant &v);
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }
    void Clear() { SetValue(QVariant()); }

    QString AsString() const { return value_.toString(); }
    void SetAsString(const QString &v) { SetValue(v); }
    int AsInteger() const { return value_.toInt(); }
    void SetAsInteger(int v) { SetValue(v); }
    double AsFloat() const { return value_.toDouble(); }
    void SetAsFloat(double v) { SetValue(v); }
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double v) { SetAsFloat(v); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime v);
    // A date: the day only (the time of day dropped).
    void SetAsDate(TDateTime v);
    void SetAsDate(const QDate &d);
    bool AsBoolean() const { return value_.toBool(); }
    void SetAsBoolean(bool v) { SetValue(v); }

    // The value as the statement binds it, for a parameter compared with (or written to) a
    // field of the given type when that is known.
    QVariant BindValue(std::optional<TFieldType> fieldType) const;

private:
    QString name_;
    QVariant value_;
    bool assigned_ = false;
    enum class Kind { Plain, Date, DateTime } kind_ = Kind::Plain;
};

class TParams {
public:
    int Count() const { return int(items_.size()); }
    TParam *Items(int i) const { return items_.at(size_t(i)).get(); }
    TParam *operator[](int i) const { return Items(i); }
    // Throws EDatabaseError for an unknown name; names compare without case.
    TParam *ParamByName(const QString &name) const;
    TParam *FindParam(const QString &name) const;
    // Rebuilds the list for new names; a parameter of an old name keeps its value.
    void Rebuild(const QStringList &names);

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

// The SQL text as lines; every change re-reads the parameters (and closes the query).
class TSqlLines {
public:
    explicit TSqlLines(std::function<void()> changed) : changed_(std::move(changed)) {}
    void Clear();
    void Add(const QString &line);
    void SetText(const QString &text);
    QString Text() const { return lines_.join(u'\n'); }
    int Count() const { return int(lines_.size()); }
    const QString &Strings(int i) const { return lines_.at(i); }
    const QStringList &Lines() const { return lines_; }

private:
    QStringList lines_;
    std::function<void()> changed_;
};

class TQueryReader;

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject *parent = nullptr);
    ~TQuery() override;

    const QString &DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString &v);
    const QString &SessionName() const { return sessionName_; }
    void SetSessionName(const QString &v);

    TSqlLines &SQL() { return sql_; }
    const TSqlLines &SQL() const { return sql_; }
    TParams &Params() { return params_; }
    TParam *ParamByName(const QString &name) const { return params_.ParamByName(name); }

    // Runs a statement that returns no rows (UPDATE, INSERT, DELETE, CREATE/DROP INDEX).
    void ExecSQL();
    // Records the last ExecSQL changed.
    int RowsAffected() const { return rowsAffected_; }
    // Checks the statement (tables, fields, syntax) without running it.
    void Prepare();
    // The result columns of a SELECT as the engine names them ("_1", "DUKの合計"), without
    // running it.
    std::vector<FieldDef> ResultColumns() const;
    // The SELECT's rows for one pass forward, read as the storage gives them: nothing is kept,
    // the query stays closed. Later changes to the SQL or parameters do not touch the reader.
    std::unique_ptr<TQueryReader> ReadForward();
    // The same, on a connection of the reader's own where the tables are files of this
    // machine: its Next may then run on another thread while this one goes on with the
    // session. It sees what is committed, not the session's open transaction. A server's
    // tables are read on the session's connection, as ReadForward does (the reader is not
    // Apart()).
    std::unique_ptr<TQueryReader> ReadForwardApart();

    // Engine-internal: the file behind a written table name, for this query's database.
    QString ResolvePath(const QString &writtenName) const;

protected:
    void OpenSource() override;
    void CloseSource() override;
    std::vector<TRecord> FetchRecords(const TRecord *from, bool forward, int n) override;
    bool FetchRecord(qint64 id, TRecord &out) override;
    qint64 CountRecords() override;
    qint64 CountBefore(const TRecord &r) override;
    void FilterChanged() override;

private:
    friend class TQueryReader;
    struct Run;
    TSession *session() const;
    LocalSqlStatement translate(Run &run, const QString &mainDatabase = QString()) const;
    std::unique_ptr<TQueryReader> readForward(bool apart);
    std::shared_ptr<detail::TableHandle> homeOf(Run &run, LocalSqlStatement &st, const QString &targetPath);
    void bindParams(const LocalSqlStatement &st, void *statement) const;
    void sqlChanged();
    void applyFilter();
    void execChange(const LocalSqlStatement &st, Run &run);
    void execIndex(const LocalSqlStatement &st);
    void closeResult();

    QString databaseName_;
    QString sessionName_;
    TSqlLines sql_;
    TParams params_;
    int rowsAffected_ = 0;

    sqlite3 *result_ = nullptr;       // the private database holding the open result
    std::vector<FieldDef> columns_;
    QString selectColumns_;           // "zev_id, \"A\", \"B\"" of the result table
    QString filterWhere_;             // the filter as SQL ("" for none)
    QVariantList filterParams_;
};

// One forward pass over a SELECT's rows (TQuery::ReadForward). The values are those the storage
// holds (a date as its day number, a blank as null), ready to be written to a field of the same
// type and width; the tables read stay held until the reader is gone.
class TQueryReader {
public:
    ~TQueryReader();
    TQueryReader(const TQueryReader &) = delete;
    TQueryReader &operator=(const TQueryReader &) = delete;

    // The result's columns as the engine names them.
    const std::vector<FieldDef> &Columns() const { return columns_; }
    // The next row's values, one per column, into `values`; false after the last row.
    bool Next(QVariantList &values);
    // Whether the reader reads on a connection of its own (one thread at a time may use it).
    bool Apart() const;
    // From another thread: a Next running on a reader apart stops with an error (its first
    // step sorts the whole result, which may take long). Nothing for a reader that is not apart.
    void Interrupt();

private:
    friend class TQuery;
    TQueryReader();
    struct State;
    std::unique_ptr<State> state_;
    std::vector<FieldDef> columns_;
};

} // namespace zev::db
