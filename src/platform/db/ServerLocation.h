#pragma once
// Engine-internal: a folder that is a schema on a database server rather than a folder of
// files. Its name is a connection address with the schema as its last parameter:
//   postgresql://host[:port]/dbname?schema=firm1          (also "postgres://")
// accepted as written and as a cleaned path writes it ("postgresql:/host/dbname?schema=firm1"),
// and with a table file's name after it ("...?schema=firm1/q71tokdt.DB"). Other libpq
// parameters may stand before the schema ("?host=/run/postgresql&schema=firm1"). The work tables
// of the folder are in the sibling schema "firm1_work". Passwords are never part of it: libpq
// takes them from the standard password or service file.
#include <QString>
#include <optional>

namespace zev::db::store {

struct ServerLocation {
    QString address; // what libpq connects with: the location without the schema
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

// Why `name` cannot be a firm's schema ("" when it can): letters, digits and "_" (ASCII), not
// starting with a digit, at most 50 bytes (its back-side schema "<name>_pgfrm" beside it), and
// no system schema ("public", "information_schema", "pg_…").
QString schemaNameProblem(const QString &name);

// The server location a folder or table path names; nullopt for a path of the file system.
// Throws EDatabaseError when it names a server but not as above (no schema, a password in it).
std::optional<ServerLocation> serverLocation(const QString &path);
bool isServerLocation(const QString &path);

} // namespace zev::db::store
