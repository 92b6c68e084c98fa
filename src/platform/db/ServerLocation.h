#pragma once
// Engine-internal: a folder that is a schema on a database server rather than a folder of
// files. Its name is a connection address with the schema as its last parameter:
//   postgresql://host[:port]/dbname?schema=firm1          (also "postgres://")
// and with a table file's name after it ("...?schema=firm1/q71tokdt.DB"). The address before
// the schema is any the server's client library reads ("postgresql:///dbname?host=...&port=...",
// "postgresql:///?service=office"), read by the library's own parser. The engine writes one
// without host part with its database as a parameter ("postgresql://?dbname=dbname&host=..."),
// so that a cleaned path, which makes one slash of two, still names it ("postgresql:/host/db"
// is read as "postgresql://host/db"). The work tables of the folder are in the sibling schema
// "firm1_work". Passwords are never part of it under any spelling: libpq takes them from the
// standard password or service file.
#include <QString>
#include <optional>

namespace zev::db::store {

// A folder's work tables are in the schema named after it with this ending.
inline constexpr QLatin1StringView kWorkSchemaSuffix("_work");

struct ServerLocation {
    QString address; // what libpq connects with: the location without the schema, as the engine writes it
    QString schema;  // "firm1"
    QString table;   // the table file's name after the location, or ""
    bool work = false; // the work schema ("firm1_work")

    // The folder as the engine writes it: "postgresql://host/dbname?schema=firm1".
    QString folder() const;
    // The schema its tables are in ("firm1" or "firm1_work").
    QString tablesSchema() const;
    // The same folder's data or work schema, as a database location (StorageLayout.h: the
    // folder's two databases).
    QString database(bool work) const;
};

// Why `name` cannot be a folder's schema ("" when it can): letters, digits and "_" (ASCII), not
// starting with a digit, at most 50 bytes (its back-side schema "<name>_pgfrm" beside it), no
// system schema ("public", "information_schema", "pg_…") and no name of a work schema ("…_work").
QString schemaNameProblem(const QString &name);
// The same for the schema of a firm, which is no firm's back-side folder ("…_pgfrm") either: so
// no firm's schemas ("<firm>", "<firm>_work", "<firm>_pgfrm", "<firm>_pgfrm_work") are ever
// another firm's.
QString firmSchemaProblem(const QString &name);

// The server location a folder or table path names; nullopt for a path of the file system.
// Throws EDatabaseError when it names a server but not as above (no schema, a password in it).
std::optional<ServerLocation> serverLocation(const QString &path);
// Throws as serverLocation does when `path` names a server whose schema cannot be a firm's
// (firmSchemaProblem).
void checkFirmLocation(const QString &path);
bool isServerLocation(const QString &path);
// True for text in the client library's keyword form of connection settings
// ("host=… port=… dbname=…"), which names no folder and no server location here.
bool isKeywordConnectionSettings(const QString &text);
// How a message names a folder or table path: a server location rebuilt from what the client
// library reads of it, with no password ("postgresql://user@host:port/db?schema=firm1/x.DB"),
// never as it was written; "postgresql://…" for one the library cannot read. Any other path
// as it is.
QString shownLocation(const QString &path);

} // namespace zev::db::store
