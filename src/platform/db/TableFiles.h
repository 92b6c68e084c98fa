#pragma once
// Table files as files: listing a folder by masks, copying a table while it is in use,
// emptying, creating and deleting. The table files of a folder are tables of the folder's
// database (work tables of its work database); a table copied out of its folder (to an
// exchange disk, into a backup) is a standalone file named like the table file, which these
// operations and the cursors treat like any table of the folder.
#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zev::db {

// A data folder is a folder of the file system or a schema on a database server, named by
// its address ("postgresql://host[:port]/dbname?schema=firm1"; passwords only from the
// standard password or service file). True for such an address.
bool isServerFolder(const QString &folder);
// True for a folder name that reads as the client library's keyword form of connection
// settings ("host=… port=… dbname=…"): no folder is meant by it, and a server is named by its
// address ("postgresql://…?schema=…") instead.
bool isServerKeywordSettings(const QString &folder);
// How a message names a folder or table path: a server address rebuilt from its parts, never
// with a password nor as it was written (a folder of files as it is).
QString shownFolder(const QString &folder);
// The folder's name as the engine keeps it: a server address as the engine writes it, else
// the folder's absolute path.
QString dataFolderName(const QString &folder);
// The path of a table file in a folder or schema.
QString tableFilePath(const QString &folder, const QString &fileName);
// tableFilePath taken apart: the folder of a table file's path (absolute, or the server
// address as the engine writes it) and its file name.
QString tableFileFolder(const QString &path);
QString tableFileName(const QString &path);
// True when the folder is there: an existing folder of the file system, or a schema the
// server holds. Throws the engine's error when the server cannot be reached.
bool dataFolderExists(const QString &folder);
// Makes the folder, or the schema with its work schema, when it is not there yet. Throws the
// engine's error when it cannot: on a server also when a schema of that name is there made for
// another folder or not by this system (it is never taken over).
void createDataFolder(const QString &folder);
// True when two folders are one store however they are written: a folder of files as the file
// system resolves it ("." and "..", a trailing "/", links), a schema by its name in the database
// both addresses reach ("localhost" and "127.0.0.1", a port written or left out). On a server it
// connects to both (the engine's error when one cannot be reached).
bool sameDataFolder(const QString &a, const QString &b);
// The data folder another folder was made for (a firm's back-side layouts), as marked in it when
// made; "" when it is not there or carries no mark. The mark is no table file: listings and
// copies of the folder's tables leave it out.
QString folderOwner(const QString &folder);
void markFolderOwner(const QString &folder, const QString &owner);
// Throws the engine's error, as for any folder it cannot name, when `folder` cannot be a
// firm's data folder: on a server, a schema named so that another firm's schemas could be its
// own or its own another's ("…_work", "…_pgfrm").
void checkFirmFolder(const QString &folder);

// Names of the table files (and other files) of a folder that match any of the masks, written
// the Windows way and matched without case: "Q71*.DB;Q70*.DB", "*.*", "*.PX;*.X*;*.Y*".
// Sorted by name, without case; the engine's databases and side files are never listed.
QStringList matchFiles(const QString &folder, const QString &masks);

// True for the engine's own side files of a table file ("x.DB-wal", "x.DB.lck").
bool isTableSideFile(const QString &fileName);

// The work tables, rebuilt at run time and kept in the folder's work database
// ("q73tmp*.DB;Sei2tmp*.DB"); the table model sets them.
void setWorkTableMasks(const QString &masks);
// True for a work table's name: it lives apart from the data, never in a data transaction.
bool isWorkTableFile(const QString &fileName);

// Copies a table file to destPath as one consistent snapshot, also while other sessions
// read and write it: into the destination folder's database when it has one, else as a
// standalone file. An existing destination (not in use) is replaced.
void copyTableFile(const QString &sourcePath, const QString &destPath);

// Copies of table files of one folder as of one moment: every copy made through one snapshot
// shows the folder's database as it was when the snapshot was made, also while other sessions
// post (it holds one read transaction, which never blocks their writes). A table outside the
// folder's database (a work table, a standalone file) is copied as copyTableFile does.
class FolderSnapshot {
public:
    explicit FolderSnapshot(const QString &folder);
    ~FolderSnapshot();
    FolderSnapshot(const FolderSnapshot &) = delete;
    FolderSnapshot &operator=(const FolderSnapshot &) = delete;

    void copyTableFile(const QString &sourcePath, const QString &destPath);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// Creates a table file from a definition, in the folder's database (made when the folder has
// none; a work table in the work database). An existing file is an error unless replace is
// set; a file in use is never replaced (ETableInUse).
void createTableFile(const QString &path, const TableDef &def, bool replace = false);
// Creates a table file a folder made before it existed lacks, on its first use: nothing when
// it is there, also when another session made it meanwhile.
void createMissingTableFile(const QString &path, const TableDef &def);

// Deletes every record; the table must not be open elsewhere (ETableInUse).
void emptyTableFile(const QString &path);

// Deletes a table file with its side files; the table must not be open (ETableInUse).
// A missing file is no error.
void deleteTableFile(const QString &path);

} // namespace zev::db
