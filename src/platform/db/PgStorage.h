#pragma once
// Engine-internal: the PostgreSQL storage (Storage.h), for several workstations on one data
// store. A folder is a schema of a database on a server; each table file is a table in it laid
// out as StorageLayout.h says, with these differences:
//   - texts compare in code page 932 byte order through zev_cp932(text) (convert_to(text, 'SJIS'),
//     the server's name for code page 932) and zev_cp932_nocase(text): index keys and every
//     ordered comparison are written over them (Dialect::ordered); text columns are COLLATE "C";
//   - zev_id is an identity column (numbers unique across workstations), zev_pos of an unkeyed
//     table is set by a trigger to the end of the physical order when an insert gives none;
//   - record locks are the server's advisory locks (PgLocks.h); a trigger on every table refuses
//     an UPDATE or DELETE of a record another session has locked (guardRecordLocks names which
//     lock session is the connection's own);
//   - a failed statement inside a transaction is undone alone (a savepoint around it).
#include "Storage.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zev::db::pg {

class Session;

class Dialect final : public storage::Dialect {
public:
    // The dialect of the tables of `schema` (its functions are made there); `unlogged`: tables
    // without the server's log (work tables, rebuilt from the slips: faster, emptied by a crash).
    explicit Dialect(const QString &schema, bool unlogged = false);

    QString ordered(const QString &expr, bool caseInsensitive) const override;
    QString direction(bool descending) const override;
    QString columnType(TFieldType type) const override;
    QString sameValue(const QString &left, const QString &right) const override;
    QString textAsNumber(const QString &expr) const override;
    // The metadata tables alone; schemaStatements adds the functions the tables' indexes,
    // triggers and local SQL call (made once per schema, Database::createSchema).
    QStringList metadataStatements() const override;
    QStringList schemaStatements() const;
    QStringList createStatements(const TableDef &def) const override;
    QStringList createIndexStatements(const TableDef &def, const IndexDef &index) const override;
    // The triggers giving a table without a key the position of a row added without one.
    QStringList positionTriggerStatements(const QString &table) const;
    QStringList dropStatements(const QString &fileName) const override;
    QString dropIndexStatement(const QString &fileName, const QString &indexName) const override;
    QString idsTakenStatement(const QString &tableSqlName) const override;
    QString ownSchema() const override;
    QString textExtreme(const QString &function, const QString &expr) const override;
    QString blankAsNull(const QString &param, TFieldType type) const override;
    bool ordersTiesById() const override { return true; }

private:
    QString schema_;
    bool unlogged_;
};

// One connection to one schema of a database.
class Database final : public storage::Database {
public:
    // `conninfo`: libpq parameters or a "postgresql://" address; names are looked up in
    // `schema`, then in the other schemas of `searchPath`.
    Database(const QString &conninfo, const QString &schema, const QStringList &searchPath = {}, bool unlogged = false);
    ~Database() override;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Session &session() { return *session_; }
    const QString &schema() const { return schema_; }
    // Makes the schema and its metadata tables and functions when missing. A schema that is
    // there already is taken only when it was made for the same (a folder's data, or a work
    // schema: `unlogged`); one made for the other, or not by this system, is refused.
    void createSchema(const QString &path);
    // Refuses `schema` as a folder's data (or `work` schema) when it is there made for another
    // use, before anything is made (a folder's work schema, checked before its data schema).
    void checkSchemaMayBeMade(const QString &schema, bool work, const QString &path);
    // Takes the schema of a folder that is there: EBadTableFile when it is not, refused as
    // createSchema refuses one made for another use or not by this system (never a folder's
    // tables then, only the reason).
    void openSchema(const QString &path);

    const storage::Dialect &dialect() const override { return dialect_; }
    std::unique_ptr<storage::Statement> prepare(const QString &sql, const QString &path) override;
    // Rows come from the server a page at a time as the statement steps (Statement::streamed).
    std::unique_ptr<storage::Statement> prepareLarge(const QString &sql, const QString &path) override;
    void exec(const QString &sql, const QString &path) override;
    // Through the server's COPY: a table of a million rows is not a million round trips.
    void appendRows(storage::Statement &from, const QString &table, const QStringList &cols, const QString &path) override;
    qint64 changes() const override;
    qint64 lastInsertId() const override;
    void beginWrite(const QString &path) override;
    void beginSnapshot(const QString &path) override;
    void commit(const QString &path) override;
    void rollback() override;
    void savepoint(const QString &name, const QString &path) override;
    void releaseSavepoint(const QString &name, const QString &path) override;
    void undoToSavepoint(const QString &name, bool release) override;
    qint64 schemaVersion(const QString &path) override;
    QStringList columnNames(const QString &table, const QString &path) override;
    QStringList indexNames(const QString &table, const QString &path) override;
    std::optional<storage::IndexShape> indexShape(const QString &table, const QString &index,
                                                  const QString &path) override;
    QStringList integrityProblems(const QString &table, const QString &path) override;
    void attach(const QString &location, const QString &schema, bool readOnly) override;
    void detach(const QString &schema) override;
    void guardedWrite(const QString &schema, const QString &table, const QString &path, storage::LockService &locks,
                      const std::function<void()> &write) override;
    // Names `locks` (this storage's locks) as the connection's own lock session for the
    // guard's trigger. Every table carries the trigger, so a connection names it once it is
    // open, whatever the schema and table.
    void guardRecordLocks(const QString &schema, const QString &table, const QString &path,
                          storage::LockService &locks);
    std::unique_ptr<storage::LockService> openLocks() override;

private:
    enum class SchemaRole { Unknown, Data, Work };
    struct SchemaFound {
        bool exists = false;
        QString mark; // its comment
        SchemaRole role = SchemaRole::Unknown; // Unknown: not made by this system
    };
    SchemaFound findSchema(const QString &schema, const QString &path);
    void setUpSchema(const SchemaFound &found, const QString &path);
    static void refuseOthersSchema(const QString &schema, const SchemaFound &found, bool work, const QString &path);

    QString conninfo_;
    QString schema_;
    QStringList searchPath_;
    bool work_; // the schema of a folder's work tables
    Dialect dialect_;
    std::shared_ptr<Session> session_; // shared with what tells it the lock session's number
};

// What tells the database an address reaches apart from every other, however the address is
// written ("localhost" or "127.0.0.1", a port written or left to its default): the server's own
// identifier and the database's name. Where the server does not tell its identifier to this
// login, the address as the engine writes it stands for the server. Connects once.
QString databaseIdentity(const QString &address, const QString &path);

} // namespace zev::db::pg
