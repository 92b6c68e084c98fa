#pragma once
// Sessions and database names. A session is a named context that holds open table files and
// the user's record locks: two sessions (in one process or in two) contend for record locks,
// components of one session share its locks and its transactions. A database name is an
// alias ("ZEV"), or a folder path (absolute, or relative to the program folder: "PGFrm").
//
// Aliases are engine-wide, like the engine's configuration: AddAlias/ModifyAlias change them
// for every session of the process; SaveConfigFile keeps them for later starts.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace zev::db {

namespace detail {
class TableHandle;
struct SessionState;
} // namespace detail
namespace store {
class Connection;
} // namespace store

class TSession : public QObject {
    Q_OBJECT
public:
    explicit TSession(QObject *parent = nullptr);
    ~TSession() override;

    QString SessionName() const;
    // Renames the session (only while inactive); the name must be unused.
    void SetSessionName(const QString &name);
    // The network control directory: the data folder the session shares with other PCs.
    QString NetFileDir() const;
    void SetNetFileDir(const QString &folder);

    bool Active() const;
    void SetActive(bool active);
    void Open() { SetActive(true); }
    // Closes every table open in this session.
    void Close() { SetActive(false); }

    // The folder a database name names: a database component of the session, an alias's
    // path, else the name as a folder
    // (relative names against the program folder). Throws EDatabaseError for an empty name.
    QString DatabaseFolder(const QString &databaseName) const;

    // Engine-wide aliases (case-insensitive names).
    static void AddAlias(const QString &name, const QString &path);
    static void ModifyAlias(const QString &name, const QString &path) { AddAlias(name, path); }
    static void DeleteAlias(const QString &name);
    static bool IsAlias(const QString &name);
    static QString AliasPath(const QString &name);
    static QStringList GetAliasNames();
    // Keeps the aliases in "zevdb.cfg" of the program folder; LoadConfigFile reads it back
    // (done once, on first use of an alias).
    static void SaveConfigFile();
    static void LoadConfigFile();

    // The session named so ("" and "Default" name the default session); nullptr when none.
    static TSession *FindSession(const QString &name);
    // The default session "Default", created on first use.
    static TSession *Default();

    // Database components of this session (TDatabase): a name standing for a folder.
    void RegisterDatabase(const QString &name, const QString &folder);
    void UnregisterDatabase(const QString &name);

    // Engine-internal: the session's connection to a database file (made on first use).
    std::shared_ptr<store::Connection> Connection(const QString &databaseFile);
    // Engine-internal: shared handle of a table file for this session.
    std::shared_ptr<detail::TableHandle> AcquireTable(const QString &filePath, bool exclusive = false);
    detail::SessionState &State() { return *state_; }

signals:
    void closing();

private:
    std::unique_ptr<detail::SessionState> state_;
};

} // namespace zev::db
