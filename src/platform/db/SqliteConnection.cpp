/*
 * Opens table files as SQLite connections, gives each one the collations and the text function the
 * SQL relies on, and turns SQLite result codes into the engine's exceptions. openStore chooses
 * between writable and read-only access, then checks the header and the metadata tables before it
 * hands a connection out. Statement owns one prepared statement, used in the order bind, step,
 * read columns, reset. Failures end in fail(), which throws on every path. An engine error raised
 * inside an SQL function waits in a thread-local until fail() runs on the same thread.
 */
#include "SqliteConnection.h"
#include "DbErrors.h"
#include "StorageLayout.h"
#include "StorableText.h"
#include "platform/text/Sjis.h"
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>
#include <algorithm>
#include <exception>
#include <utility>
#include <sqlite3.h>

namespace zev::db::sqlite {

namespace {

// SQLite passes lengths and text without a terminating zero, so the comparison works on views of
// exactly that many bytes.
int compareCp932(void *, int la, const void *a, int lb, const void *b)
{
    return zev::sjis::compareUtf8({static_cast<const char *>(a), size_t(la)},
                                  {static_cast<const char *>(b), size_t(lb)});
}

// Case-insensitive: ASCII letters and full-width Latin letters compare as upper case.
QString foldCase(QStringView s)
{
    QString r = s.toString();
    for (QChar &c : r) {
        // Both ranges of small letters lie 32 above their capitals: 0xFF41 becomes 0xFF21. Other
        // characters stay as they are, and the length does not change.
        ushort u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(u - 32);
        else if (u >= 0xFF41 && u <= 0xFF5A)
            c = QChar(u - 32);
    }
    return r;
}

// Folds both sides before comparing, so texts that differ only in the case of these letters count
// as equal, also for a unique index with this collation.
int compareCp932NoCase(void *, int la, const void *a, int lb, const void *b)
{
    const QString sa = foldCase(QString::fromUtf8(static_cast<const char *>(a), la));
    const QString sb = foldCase(QString::fromUtf8(static_cast<const char *>(b), lb));
    return zev::sjis::compare(sa, sb);
}

// Reads the SQLite header: false when the file is not a database or is cut short.
// Read through the connection's own file handle: opening and closing the file with another
// descriptor would drop every POSIX lock this process holds on it, and with them the other
// connections' hold on the log.
bool headerSane(sqlite3 *db, const QString &path, QString *reason)
{
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) {
        *reason = QStringLiteral("ﾌｧｲﾙを開けません");
        return false;
    }
    sqlite3_int64 size = 0;
    char bytes[100] = {};
    // The SQLite header is 100 bytes long. This also refuses an empty file, which SQLite itself
    // would accept as a new, empty database.
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size < 100 || f->pMethods->xRead(f, bytes, 100, 0) != SQLITE_OK) {
        *reason = QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙではありません");
        return false;
    }
    const QByteArray h(bytes, 100);
    // The length 16 is given so that the zero byte ending the signature is compared too.
    if (!h.startsWith(QByteArray("SQLite format 3\0", 16))) {
        *reason = QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙではありません");
        return false;
    }
    // Header numbers are big-endian. Each byte goes through quint8, since a plain char above 0x7F
    // could be negative and spoil the higher bits.
    auto u16 = [&](int o) { return (quint32(quint8(h[o])) << 8) | quint8(h[o + 1]); };
    auto u32 = [&](int o) {
        return (quint32(quint8(h[o])) << 24) | (quint32(quint8(h[o + 1])) << 16)
               | (quint32(quint8(h[o + 2])) << 8) | quint8(h[o + 3]);
    };
    // The field has two bytes and cannot hold 65536, so the format stores that size as 1.
    qint64 pageSize = u16(16);
    if (pageSize == 1)
        pageSize = 65536;
    // Only powers of two pass: 4096 & 4095 is 0, while 1000 & 999 is 992.
    if (pageSize < 512 || (pageSize & (pageSize - 1))) {
        *reason = QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙが壊れています");
        return false;
    }
    // A kill inside a checkpoint may leave the file shorter than its header says; SQLite
    // mends that from the log, so only a file without one is judged by its size.
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        return true;
    // The page count in the header counts only when the change counter at 24 equals the number at
    // 92; otherwise a writer that does not keep the count up to date changed the file last.
    const quint32 pages = u32(28);
    const bool countValid = u32(24) == u32(92) && pages != 0;
    // With 4096-byte pages and a count of 10, a file of 36864 bytes divides evenly but is still
    // one page short. A file longer than its count passes.
    if (size % pageSize != 0 || (countValid && qint64(pages) * pageSize > size)) {
        *reason = QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙが途中で切れています");
        return false;
    }
    return true;
}

// The engine's own error that a function of ours raised inside a statement: the statement
// fails with SQLITE_ERROR, and fail() throws this instead of SQLite's text.
thread_local std::exception_ptr pendingFunctionError;

// SQL function taking a value, a width and optionally a field name. A value that is not text comes
// back unchanged, null included.
void fitText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(sqlite3_value_text(argv[0]));
    // Asked for after sqlite3_value_text, so that it is the length of the UTF-8 form. Empty text
    // skips the shortcut below and ends as null.
    const int length = sqlite3_value_bytes(argv[0]);
    // Plain ASCII is one code-page byte a character and always storable: as it is, when it fits.
    if (length > 0 && (sqlite3_value_int(argv[1]) <= 0 || length <= sqlite3_value_int(argv[1]))
        && std::all_of(bytes, bytes + length, [](unsigned char c) { return c < 0x80; })) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), length);
    // Only the form with a field name refuses unstorable text; the name goes into the message.
    if (argc > 2) {
        const QString field = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])));
        const QString refused = unstorableTextMessage(field, text);
        if (!refused.isEmpty()) {
            raiseFromFunction(ctx, std::make_exception_ptr(EDatabaseError(refused)));
            return;
        }
    }
    // The width counts code-page bytes, not characters; zero or less means no limit.
    const int width = sqlite3_value_int(argv[1]);
    if (width > 0)
        text = zev::sjis::leftBytes(text, width);
    // Empty text is returned as null, also when the cut to the width left nothing.
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is gone when the function returns.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

} // namespace

EDatabaseError readOnlyError(const QString &path)
{
    return EDatabaseError(QStringLiteral("ﾌｫﾙﾀﾞに書き込めません（読み取り専用です）。\n%1").arg(path), kErrGeneral);
}

// Carries an exception past SQLite's C code, which C++ exceptions must not cross. SQLite gets only
// the text, and the exception itself is kept for fail() to rethrow. The error must hold something
// derived from std::exception, as nothing else is caught here.
void raiseFromFunction(sqlite3_context *ctx, std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    }
    pendingFunctionError = std::move(error);
    sqlite3_result_error(ctx, text.toUtf8().constData(), -1);
}

// Functions, collations and these settings belong to the connection, not to the file, so both ways
// of opening call this. Without the collations, statements that use an index or column declared
// with them would fail.
void configure(sqlite3 *db)
{
    // SQLite looks functions up by name and argument count, so each form needs its own
    // registration.
    for (int args : {2, 3})
        sqlite3_create_function(db, layout::kFitFunction, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fitText,
                                nullptr, nullptr);
    sqlite3_create_collation(db, layout::kCollation, SQLITE_UTF8, nullptr, compareCp932);
    sqlite3_create_collation(db, layout::kCollationNoCase, SQLITE_UTF8, nullptr, compareCp932NoCase);
    sqlite3_busy_timeout(db, layout::kBusyTimeoutMs);
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    // FULL: a commit that returned is on the disk, also through a power loss.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // fail() needs the extended codes to tell a duplicate key from other broken constraints.
    sqlite3_extended_result_codes(db, 1);
}

// The caller owns the connection returned. Without create, a missing file is an error instead of a
// new database. SQLITE_OPEN_NOMUTEX means two threads must not use the connection at the same
// time.
sqlite3 *openDatabase(const QString &path, bool create)
{
    sqlite3 *db = nullptr;
    // URI names let a connection attach other databases read-only.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed, so the message is copied first.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        throw EBadTableFile(path, QStringLiteral("ﾌｧｲﾙを開けません (%1)").arg(msg));
    }
    configure(db);
    if (create)
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    return db;
}

namespace {

// The folder must be writable as well as the file, because in WAL mode SQLite creates its log and
// shared-memory files beside the database.
bool writable(const QString &path)
{
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0
           && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Opens read-only: with the log files when they are there, else as an unchanging file (a
// folder nobody can write has no writer to share the log with).
sqlite3 *openReadOnly(const QString &path, bool immutable)
{
    // Built as a URL so that characters such as "?" or "#" in the path are percent-encoded and not
    // read as the start of the parameters.
    QUrl url = QUrl::fromLocalFile(path);
    // With immutable=1 SQLite takes no locks and ignores the log, which is right only while nobody
    // changes the file.
    url.setQuery(immutable ? QStringLiteral("mode=ro&immutable=1") : QStringLiteral("mode=ro"));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(url.toString(QUrl::FullyEncoded).toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw EBadTableFile(path, QStringLiteral("ﾌｧｲﾙを開けません"));
    }
    configure(db);
    return db;
}

// The count of metadata tables the database holds (3 for a store); the SQLite result code
// of reading them otherwise.
int metadataTables(sqlite3 *db, int *found)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                                "('zev_tables','zev_fields','zev_indexes')",
                                -1, &st, nullptr);
    *found = 0;
    // SQLite reads the schema while it prepares the query, so a locked or damaged file can already
    // show here. A count yields one row, and SQLITE_ROW is turned into SQLITE_OK for the caller.
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            *found = sqlite3_column_int(st, 0), rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

} // namespace

// Returns a configured connection that the caller must close, or throws after closing what it
// opened. readOnly may be null; otherwise it is set before the file is opened, so it holds even
// when this throws.
sqlite3 *openStore(const QString &path, bool *readOnly)
{
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw EBadTableFile(path, QStringLiteral("ﾌｧｲﾙがありません"), kErrFileNotFound);
    const bool ro = !writable(path);
    if (readOnly)
        *readOnly = ro;
    sqlite3 *db = ro ? openReadOnly(path, false) : openDatabase(path, false);
    QString reason;
    if (!headerSane(db, path, &reason)) {
        sqlite3_close(db);
        throw EBadTableFile(path, reason);
    }
    // Is it one of our databases? Reading the schema also proves the file readable.
    int found = 0;
    int rc = metadataTables(db, &found);
    // Opening does not yet read the database, so a read-only one whose log files cannot be used
    // fails only at this first query. It is then opened again as an unchanging file and asked once
    // more.
    if (ro && rc != SQLITE_OK) {
        sqlite3_close(db);
        db = openReadOnly(path, true);
        rc = metadataTables(db, &found);
    }
    if (rc != SQLITE_OK || found != 3) {
        // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY. When
        // the query worked but the tables are not all there, it is 0 and the file is reported as
        // no table file.
        const int primary = rc & 0xFF;
        sqlite3_close(db);
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw ETableInUse(path);
        throw EBadTableFile(path, primary == SQLITE_CORRUPT ? QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙが壊れています")
                                                            : QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙではありません"));
    }
    // Files are created in WAL mode; make sure of it without writing to files that are.
    if (!ro)
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    return db;
}

void close(sqlite3 *db)
{
    // sqlite3_close_v2 puts off the real close until the last statement is finalized, so a
    // Statement may outlive this call.
    if (db)
        sqlite3_close_v2(db);
}

// Picks the exception for a result code and never returns. Callers pass the extended code, since
// some cases below compare the whole of it.
void fail(sqlite3 *db, int rc, const QString &path)
{
    const int primary = rc & 0xFF;
    if (pendingFunctionError) {
        // Taken out even when it is not rethrown, so that an old error cannot turn up at a later,
        // unrelated failure.
        const std::exception_ptr error = std::exchange(pendingFunctionError, nullptr);
        if (primary == SQLITE_ERROR)
            std::rethrow_exception(error);
    }
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Compared in full because other constraints share the primary code: a NOT NULL violation,
    // 1299, is no duplicate key and falls through to the general error.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EKeyViolation(path);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw ETableInUse(path);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw EBadTableFile(path, QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙが壊れています"));
    if (primary == SQLITE_READONLY)
        throw readOnlyError(path);
    // A full disk (or a file-size limit) shows as a failed write.
    if (primary == SQLITE_FULL || rc == SQLITE_IOERR_WRITE)
        throw EDatabaseError(QStringLiteral("ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。\n%1").arg(path), kErrGeneral);
    throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ: %1\n%2").arg(detail, path), kErrGeneral);
}

// Runs SQL without parameters or results, several statements if the text holds them. The separate
// message is freed unused, since fail() asks the connection for its own.
void exec(sqlite3 *db, const QString &sql, const QString &path)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        fail(db, sqlite3_extended_errcode(db), path);
}

Statement::Statement(sqlite3 *db, const QString &sql, const QString &path) : db_(db), path_(path)
{
    const QByteArray u = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and used many times.
    const int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run for an object whose constructor throws, so the cleanup is
        // done here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail(db, sqlite3_extended_errcode(db), path);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement &&o) noexcept : db_(o.db_), stmt_(o.stmt_), path_(std::move(o.path_))
{
    // Leaves the source without a statement, so only one object finalizes it; finalizing null does
    // nothing.
    o.stmt_ = nullptr;
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    // Without this test, moving an object to itself would finalize the statement it is meant to
    // keep.
    if (this != &o) {
        sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        path_ = std::move(o.path_);
        o.stmt_ = nullptr;
    }
    return *this;
}

// Parameters count from 1, columns from 0. SQLite refuses to bind while a statement is in the
// middle of its rows, so reset() comes first.
void Statement::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Other types are stored as the text QVariant makes of them. The bytes are copied, as u
        // ends with this block.
        default: {
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(db_, rc, path_);
}

// Between two SQLite statements the value is handed over as it is, keeping its storage type and
// skipping the QVariant. Other sources go through column() and bind().
void Statement::bindColumn(int index, const storage::Statement &from, int column)
{
    const auto *same = dynamic_cast<const Statement *>(&from);
    if (!same) {
        bind(index, from.column(column));
        return;
    }
    const int rc = sqlite3_bind_value(stmt_, index, sqlite3_column_value(same->stmt_, column));
    if (rc != SQLITE_OK)
        fail(db_, rc, path_);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The code is taken first, then the reset ends the failed run so that it does not keep its
    // locks while the exception travels up.
    const int ext = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    fail(db_, ext, path_);
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing them makes a parameter that is not bound
    // again null instead of its former value.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

// The result's type follows the stored value, not the column's declaration. Text and blobs are
// copied, so they stay valid after the next step; null becomes an invalid QVariant.
QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant();
    }
}

namespace {

// Decodes well-formed UTF-8 into out (room for n units); the number of units written, or -1
// for anything else (bad or overlong sequences, surrogates, a byte-order mark), which the
// caller leaves to QString::fromUtf8 so that results never differ from it.
qsizetype decodeUtf8(const unsigned char *p, qsizetype n, char16_t *out)
{
    char16_t *o = out;
    const unsigned char *end = p + n;
    while (p < end) {
        while (p < end && *p < 0x80)
            *o++ = char16_t(*p++);
        if (p == end)
            break;
        const unsigned c = *p;
        // Checks the end before reading, so a sequence cut off at the end of the text is refused
        // without reading past it.
        auto cont = [&](int k) { return p + k < end && (p[k] & 0xC0) == 0x80; };
        char32_t u;
        // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms.
        if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            u = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            // The bytes E3 81 82 give 0x3000 | 0x40 | 0x02, which is U+3042.
            u = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFEFF)
                return -1;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            // Becomes two units: F0 9F 98 80 is U+1F600, written as 0xD83D here and 0xDE00 below.
            // Four bytes give two units, so the room for n units still suffices.
            u = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                return -1;
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            u = 0xDC00 + ((u - 0x10000) & 0x3FF);
            p += 4;
        } else {
            return -1;
        }
        *o++ = char16_t(u);
    }
    return o - out;
}

// Decodes into the text `into` holds when nothing else shares it, in its own buffer.
bool decodeInPlace(QVariant &into, const char *utf8, qsizetype n)
{
    if (n == 0 || into.typeId() != QMetaType::QString)
        return false;
    QString &s = *static_cast<QString *>(into.data());
    // Another QString shares the buffer; writing would first copy it, and nothing would be saved.
    if (!s.isDetached())
        return false;
    s.resize(n); // UTF-8 never takes fewer bytes than UTF-16 units
    const qsizetype got = decodeUtf8(reinterpret_cast<const unsigned char *>(utf8), n,
                                     reinterpret_cast<char16_t *>(s.data()));
    // The text now holds a partly decoded value, so after false the caller must overwrite it, as
    // readColumn does.
    if (got < 0)
        return false;
    if (got != n)
        s.resize(got);
    return true;
}

// Writes into the value already held when its type is exactly T, and replaces the QVariant
// otherwise.
template<class T> void assign(QVariant &into, T v)
{
    if (into.typeId() == QMetaType::fromType<T>().id())
        *static_cast<T *>(into.data()) = v;
    else
        into = QVariant(v);
}

} // namespace

// Gives the same value as column(), but reuses what `into` already holds where it can, which saves
// allocations when many rows are read into the same variables.
void Statement::readColumn(int i, QVariant &into) const
{
    // One call into the statement per column; the value stays valid until the next step.
    sqlite3_value *value = sqlite3_column_value(stmt_, i);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        assign(into, qint64(sqlite3_value_int64(value)));
        return;
    case SQLITE_FLOAT:
        assign(into, sqlite3_value_double(value));
        return;
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int n = sqlite3_value_bytes(value);
        if (!decodeInPlace(into, text, n))
            into = QVariant(QString::fromUtf8(text, n));
        return;
    }
    // Null and blobs: the old content is replaced, so no value of the row before remains.
    default:
        into = column(i);
    }
}

// `into` must have room for n values; into[0] receives column `first`.
void Statement::readColumns(int first, int n, QVariant *into) const
{
    for (int i = 0; i < n; ++i)
        readColumn(first + i, into[i]);
}

// SQLite converts here: null gives 0, and text gives the number it begins with, or 0.
qint64 Statement::columnInt64(int i) const
{
    return sqlite3_column_int64(stmt_, i);
}

double Statement::columnDouble(int i) const
{
    return sqlite3_column_double(stmt_, i);
}

// Ask before reading the column in another type, since such a read may convert the value and leave
// its type undefined.
bool Statement::columnIsNull(int i) const
{
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

// Null gives an empty string, and numbers come as SQLite writes them in text.
QString Statement::columnText(int i) const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i)),
                             sqlite3_column_bytes(stmt_, i));
}

} // namespace zev::db::sqlite
