#pragma once
// Engine-internal: SQLite connections to table files, set up the one way every part of the
// engine needs them (StorageLayout.h). Not for code above platform/db.
#include "Storage.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <exception>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;

namespace zev::db {
class EDatabaseError;
}

namespace zev::db::sqlite {

// Opens an existing database of table files (StorageLayout.h): read-write, or read-only when
// its folder or file cannot be written (*readOnly set then). Throws EBadTableFile naming the
// file when it is missing, not a database, truncated or not one of this engine's; a bad file
// is never written to.
sqlite3 *openStore(const QString &path, bool *readOnly = nullptr);
// Creates (or opens) a database file without checking that it is a table file.
sqlite3 *openDatabase(const QString &path, bool create);
void close(sqlite3 *db);
// Registers CP932 and CP932_NOCASE and sets busy timeout and case-sensitive LIKE.
void configure(sqlite3 *db);
// Runs statements without results; throws EDatabaseError naming `path` on failure.
void exec(sqlite3 *db, const QString &sql, const QString &path);
// "ﾌｫﾙﾀﾞに書き込めません（読み取り専用です）。" + the path: every write to a folder (or database
// file) this user cannot write.
EDatabaseError readOnlyError(const QString &path);
// Fails the statement a function of ours runs in with the engine error `error`: the statement
// is undone and fail() throws `error` itself.
void raiseFromFunction(sqlite3_context *ctx, std::exception_ptr error);
// Throws the engine error for an SQLite result code (key violations, busy, corruption ...).
[[noreturn]] void fail(sqlite3 *db, int rc, const QString &path);

// A prepared statement.
class Statement final : public storage::Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql, const QString &path);
    ~Statement() override;
    Statement(Statement &&o) noexcept;
    Statement &operator=(Statement &&o) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool valid() const { return stmt_ != nullptr; }
    void bind(int index, const QVariant &v) override; // 1-based
    // Binds the value as SQLite holds it when `from` is a statement of SQLite too.
    void bindColumn(int index, const storage::Statement &from, int column) override;
    // Steps; true while a row is there. Throws on error.
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QVariant column(int i) const override;
    // Reads column i into `into` as column(i) would, reusing the number or text it holds when
    // nothing else shares it: a long scan then allocates nothing per record.
    void readColumn(int i, QVariant &into) const override;
    void readColumns(int first, int n, QVariant *into) const override;
    qint64 columnInt64(int i) const override;
    double columnDouble(int i) const override;
    bool columnIsNull(int i) const override;
    QString columnText(int i) const override;
    sqlite3_stmt *handle() const { return stmt_; }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    QString path_;
};

} // namespace zev::db::sqlite
