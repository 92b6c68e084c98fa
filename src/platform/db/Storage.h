#pragma once
// Engine-internal: what the engine needs of the database system that holds a folder's table
// files. Everything above these interfaces (cursors, editing, transactions over several
// tables, the file façade, local SQL) is the same on every storage; each storage is one unit
// that implements them (SqliteStorage.h: the folder's own database files).
//
//   Statement     a prepared statement: bind, step, read columns
//   Database      one connection to one database: statements, transactions, the schema as
//                 the storage keeps it (tables, columns, indexes), other databases attached
//                 for reading, the record-lock guard on UPDATE and DELETE
//   LockService   the locks every session of every process sees: a table in use, a record
//                 locked, the writer's turn
//   Dialect       the SQL that differs between storages: column types, collations, the
//                 statements that create and drop a table file's table
//
// Values are bound and read as QVariant: null, qint64, double, QString, QByteArray. Texts and
// keys are laid out as StorageLayout.h says.
#include "TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zev::db::storage {

class Statement {
public:
    virtual ~Statement() = default;

    virtual void bind(int index, const QVariant &v) = 0; // 1-based
    void bindAll(const QVariantList &values, int first = 1)
    {
        for (int i = 0; i < values.size(); ++i)
            bind(first + i, values[i]);
    }
    // Binds column `column` of the current row of `from` (a statement of the same storage)
    // as it is stored: a copy of rows between tables keeps every value's kind.
    virtual void bindColumn(int index, const Statement &from, int column) { bind(index, from.column(column)); }
    // Steps; true while a row is there. Throws the engine's error on failure.
    virtual bool step() = 0;
    // Ready to run again: the last run ended, the bindings cleared.
    virtual void reset() = 0;
    // Runs `use` (binding, stepping, reading) and leaves the statement reset for its next use,
    // also when `use` throws.
    template <class Use>
    void resetAfter(Use &&use)
    {
        try {
            use();
        } catch (...) {
            reset();
            throw;
        }
        reset();
    }

    virtual int columnCount() const = 0;
    virtual QVariant column(int i) const = 0;
    // Reads column i into `into` as column(i) would, reusing the number or text it holds when
    // nothing else shares it: a long scan then allocates nothing per record.
    virtual void readColumn(int i, QVariant &into) const = 0;
    // Columns first .. first + n - 1 into into[0 .. n - 1], as readColumn.
    virtual void readColumns(int first, int n, QVariant *into) const
    {
        for (int i = 0; i < n; ++i)
            readColumn(first + i, into[i]);
    }
    virtual qint64 columnInt64(int i) const = 0;
    virtual double columnDouble(int i) const = 0;
    virtual bool columnIsNull(int i) const = 0;
    virtual QString columnText(int i) const = 0;
};

// The shape of an index as the storage holds it (verify compares it with the definition).
struct IndexShape {
    struct Key {
        QString column;
        bool descending = false;
        QString collation; // "CP932", "CP932_NOCASE", "BINARY"
    };
    bool unique = false;
    std::vector<Key> keys;
};

class LockService {
public:
    virtual ~LockService() = default;
    // False when write locks cannot be taken; problem() says why.
    virtual bool writable() const = 0;
    virtual const QString &problem() const = 0;
    // Shared (false) or exclusive (true) hold of a lock key (FolderStore.h: useLockOffset,
    // recordLockOffset); false when another holds it. An exclusive hold that cannot be taken
    // at all throws problem().
    virtual bool tryLock(qint64 key, bool exclusive) = 0;
    virtual void unlock(qint64 key) = 0;
    // False when a lock this service took is gone without an unlock: the server frees every
    // lock of a lock session whose connection was lost (another may hold it now). A lock
    // file's locks last while the process does.
    virtual bool stillHeld(qint64 key) { return (void)key, true; }
    // True when another lock session holds a lock that conflicts with an exclusive hold.
    virtual bool heldElsewhere(qint64 key) = 0;
    // The database's writer turn: one write transaction at a time, waited for in turn
    // (FolderStore.h); `name` names the database in messages.
    virtual void takeWriterTurn(const QString &name) = 0;
    virtual void releaseWriterTurn(const QString &name) = 0;
};

class Dialect {
public:
    virtual ~Dialect() = default;
    // A text expression as it compares and orders in code page 932 byte order (ignoring case):
    // both sides of a comparison are written through it.
    virtual QString ordered(const QString &expr, bool caseInsensitive) const = 0;
    // What follows a key in ORDER BY for that direction: blanks (null) before every value, as
    // index order has them.
    virtual QString direction(bool descending) const = 0;
    // The column type of a field type in this storage.
    virtual QString columnType(TFieldType type) const = 0;
    // A text expression read as a number where a filter compares a text field with a number
    // field: the number when the text reads as one, else null. "" when the storage compares
    // them so itself (a folder of files: a text that reads as a number as that number, any
    // other text above every number).
    virtual QString textAsNumber(const QString &expr) const { return (void)expr, QString(); }
    // A text expression compared with a number expression as a folder of files compares them,
    // through textAsNumber: the text as the number it reads as, any other text above every
    // number; null when either is. `op` is "=", "<>", "<", "<=", ">" or ">=", the text on its
    // left when `textOnLeft`. For a storage whose textAsNumber is not "".
    QString textComparedWithNumber(const QString &text, const QString &number, bool textOnLeft, const QString &op) const
    {
        const QString asNumber = textAsNumber(text);
        // A text that is no number lies above the number.
        const bool above = op == QLatin1String("<>") || (textOnLeft ? op.startsWith(u'>') : op.startsWith(u'<'));
        return QStringLiteral("(CASE WHEN %1 IS NULL OR %2 IS NULL THEN NULL WHEN %3 IS NULL THEN %4 ELSE %5 %6 %7 END)")
            .arg(text, number, asNumber, above ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                 textOnLeft ? asNumber : number, op, textOnLeft ? number : asNumber);
    }
    // "a IS b": equal, or both null.
    virtual QString sameValue(const QString &left, const QString &right) const = 0;
    // The statements of StorageLayout.h: metadata tables, a table file's table, one index,
    // dropping a table file's table.
    virtual QStringList metadataStatements() const = 0;
    virtual QStringList createStatements(const TableDef &def) const = 0;
    virtual QStringList createIndexStatements(const TableDef &def, const IndexDef &index) const = 0;
    virtual QStringList dropStatements(const QString &fileName) const = 0;
    virtual QString dropIndexStatement(const QString &fileName, const QString &indexName) const = 0;
    // After rows were written with the record ids they had (a copy, a rebuild): the statement
    // that makes the table's next new record take an id past theirs; "" when the storage
    // does so by itself.
    virtual QString idsTakenStatement(const QString &tableSqlName) const = 0;

    // Local SQL (LocalSql.h) in this storage's words. The schema the connection's own tables
    // are named under ("main"); MIN or MAX ("MIN", "MAX") of a text in code page 932 order; a
    // parameter written into a field of `type`, a blank text being null.
    virtual QString ownSchema() const = 0;
    virtual QString textExtreme(const QString &function, const QString &expr) const = 0;
    virtual QString blankAsNull(const QString &param, TFieldType type) const = 0;
    // Whether local SQL's ORDER BY ends in the record ids, so that rows of equal keys come in
    // the order they were written (as they do from a storage that scans its file in that order).
    virtual bool ordersTiesById() const = 0;
};

class Database {
public:
    virtual ~Database() = default;

    virtual const Dialect &dialect() const = 0;
    // A prepared statement; errors name `path` (the table or file the statement is for).
    virtual std::unique_ptr<Statement> prepare(const QString &sql, const QString &path) = 0;
    // A statement whose rows may be many (a query's result read once forward): read from the
    // storage a part at a time as it is stepped, never held whole in memory.
    virtual std::unique_ptr<Statement> prepareLarge(const QString &sql, const QString &path) { return prepare(sql, path); }
    // Runs statements without results.
    virtual void exec(const QString &sql, const QString &path) = 0;
    // Adds every row `from` steps through to `table`, its columns `cols` in the order `from`
    // reads them (both as SQL writes them), each value as it is stored: a copy of a table.
    virtual void appendRows(Statement &from, const QString &table, const QStringList &cols, const QString &path)
    {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        const auto write = prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                   path);
        while (from.step()) {
            write->reset();
            for (int i = 0; i < cols.size(); ++i)
                write->bindColumn(i + 1, from, i);
            write->step();
        }
    }
    // Rows the last INSERT, UPDATE or DELETE changed, and the record id the last INSERT gave.
    virtual qint64 changes() const = 0;
    virtual qint64 lastInsertId() const = 0;

    // Transactions, not nested (store::Connection counts nesting and takes the writer's turn):
    // a write transaction, a read transaction whose snapshot is taken at once, and their end.
    // rollback never throws.
    virtual void beginWrite(const QString &path) = 0;
    virtual void beginSnapshot(const QString &path) = 0;
    virtual void commit(const QString &path) = 0;
    virtual void rollback() = 0;
    // Savepoints inside the open write transaction. undoToSavepoint undoes what followed it
    // (and with `release` ends it too); it never throws.
    virtual void savepoint(const QString &name, const QString &path) = 0;
    virtual void releaseSavepoint(const QString &name, const QString &path) = 0;
    virtual void undoToSavepoint(const QString &name, bool release) = 0;

    // The schema as the storage holds it. schemaVersion changes whenever any table or index
    // of the database is created, changed or dropped.
    virtual qint64 schemaVersion(const QString &path) = 0;
    virtual QStringList columnNames(const QString &table, const QString &path) = 0;
    virtual QStringList indexNames(const QString &table, const QString &path) = 0;
    virtual std::optional<IndexShape> indexShape(const QString &table, const QString &index, const QString &path) = 0;
    // What the storage's own check finds wrong with a table and its indexes (empty: sound).
    virtual QStringList integrityProblems(const QString &table, const QString &path) = 0;

    // Attaches another database of the same storage under `schema` (for reading only: a
    // write transaction here then never waits for that database's writer).
    virtual void attach(const QString &location, const QString &schema, bool readOnly) = 0;
    virtual void detach(const QString &schema) = 0;
    // Runs `write`, which prepares and runs one UPDATE or DELETE on `table` of `schema` through
    // this connection, so that it fails whole with ERecordLocked when it touches a record
    // another lock session than `locks` holds. `write` may run twice, its first run undone.
    virtual void guardedWrite(const QString &schema, const QString &table, const QString &path, LockService &locks,
                              const std::function<void()> &write) = 0;
    // A lock session of its own on this database's locks (the same keys another session of
    // this process holds conflict with it).
    virtual std::unique_ptr<LockService> openLocks() = 0;
};

} // namespace zev::db::storage
