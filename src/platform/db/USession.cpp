#include "USession.h"
#include "FolderStore.h"
#include "ServerLocation.h"
#include "DbErrors.h"
#include "StorageLayout.h"
#include "TableHandle.h"
#include "platform/sys/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTextStream>
#include <sys/resource.h>
#include <algorithm>
#include <vector>

namespace zev::db {

namespace detail {
struct SessionState {
    QString name;
    QString netFileDir;
    bool active = false;
    QHash<QString, std::weak_ptr<TableHandle>> tables;
    // One connection per database file, shared by the session's tables there.
    QHash<QString, std::weak_ptr<store::Connection>> connections;
    // The connections to server databases stay open while no table uses them (making one
    // costs a server process and a round of set-up): those of the last few used, the most
    // recent first, so that a session reopening its folder's tables never connects anew.
    std::vector<std::shared_ptr<store::Connection>> kept;
    QHash<QString, QString> databases; // upper-case name -> folder
};
} // namespace detail

namespace {

struct Alias {
    QString name;
    QString path;
};

QMap<QString, Alias> &aliases()
{
    static QMap<QString, Alias> map;
    return map;
}

bool &configLoaded()
{
    static bool loaded = false;
    return loaded;
}

void ensureConfig()
{
    if (!configLoaded()) {
        configLoaded() = true;
        TSession::LoadConfigFile();
    }
}

std::vector<TSession *> &sessions()
{
    static std::vector<TSession *> list;
    return list;
}

const QString kDefaultName = QStringLiteral("Default");

// Server databases a session keeps connected while unused: a folder's data and work tables,
// and those of a second folder.
constexpr size_t kKeptServerDatabases = 4;

void keep(std::vector<std::shared_ptr<store::Connection>> &kept, const std::shared_ptr<store::Connection> &conn)
{
    const auto it = std::find(kept.begin(), kept.end(), conn);
    if (it != kept.end())
        kept.erase(it);
    kept.insert(kept.begin(), conn);
    if (kept.size() > kKeptServerDatabases)
        kept.pop_back();
}

// Every open table file takes four descriptors (file, log, shared memory, lock file), and a
// module opens dozens of tables in two sessions: lift the soft limit to the hard one once.
void raiseFileLimit()
{
    static const bool done = [] {
        struct rlimit rl {};
        if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
            rl.rlim_cur = rl.rlim_max;
            setrlimit(RLIMIT_NOFILE, &rl);
        }
        return true;
    }();
    (void)done;
}

QString configPath()
{
    return zev::sys::inProgramFolder(QStringLiteral("zevdb.cfg"));
}

} // namespace

TSession::TSession(QObject *parent) : QObject(parent), state_(std::make_unique<detail::SessionState>())
{
    raiseFileLimit();
    sessions().push_back(this);
}

TSession::~TSession()
{
    SetActive(false);
    auto &list = sessions();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

QString TSession::SessionName() const
{
    return state_->name;
}

void TSession::SetSessionName(const QString &name)
{
    if (name.compare(state_->name, Qt::CaseInsensitive) == 0) {
        state_->name = name;
        return;
    }
    if (state_->active)
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝがｱｸﾃｨﾌﾞな間は名前を変更できません。"));
    TSession *other = FindSession(name);
    if (other && other != this && !name.isEmpty())
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ名 '%1' は既に使われています。").arg(name));
    state_->name = name;
}

QString TSession::NetFileDir() const
{
    return state_->netFileDir;
}

void TSession::SetNetFileDir(const QString &folder)
{
    state_->netFileDir = folder;
}

bool TSession::Active() const
{
    return state_->active;
}

void TSession::SetActive(bool active)
{
    if (active == state_->active)
        return;
    if (active && state_->name.isEmpty())
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ名がありません。"));
    if (!active) {
        emit closing(); // open tables of the session close themselves
        state_->kept.clear();
    }
    state_->active = active;
}

namespace {
// A folder's name as the session keeps it: a cleaned path, or a server location as the engine
// writes it (ServerLocation.h).
QString folderName(const QString &folder)
{
    if (const auto server = store::serverLocation(folder))
        return server->folder();
    return QDir::cleanPath(folder);
}
} // namespace

QString TSession::DatabaseFolder(const QString &databaseName) const
{
    const QString name = databaseName.trimmed();
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ名がありません。"));
    const auto db = state_->databases.constFind(name.toUpper());
    if (db != state_->databases.constEnd())
        return db.value();
    if (IsAlias(name))
        return folderName(AliasPath(name));
    if (store::isServerLocation(name))
        return folderName(name);
    QString folder = name;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(folder))
        folder = QDir(zev::sys::programFolder()).filePath(folder);
    return QDir::cleanPath(folder);
}

void TSession::RegisterDatabase(const QString &name, const QString &folder)
{
    state_->databases.insert(name.toUpper(), folderName(folder));
}

void TSession::UnregisterDatabase(const QString &name)
{
    state_->databases.remove(name.toUpper());
}

void TSession::AddAlias(const QString &name, const QString &path)
{
    ensureConfig();
    aliases().insert(name.toUpper(), Alias{name, path});
}

void TSession::DeleteAlias(const QString &name)
{
    ensureConfig();
    aliases().remove(name.toUpper());
}

bool TSession::IsAlias(const QString &name)
{
    ensureConfig();
    return aliases().contains(name.toUpper());
}

QString TSession::AliasPath(const QString &name)
{
    ensureConfig();
    return aliases().value(name.toUpper()).path;
}

QStringList TSession::GetAliasNames()
{
    ensureConfig();
    QStringList out;
    for (const Alias &a : aliases())
        out << a.name;
    return out;
}

void TSession::SaveConfigFile()
{
    ensureConfig();
    QFile f(configPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw EDatabaseError(QStringLiteral("設定ﾌｧｲﾙを書き込めません: %1").arg(configPath()));
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const Alias &a : aliases())
        out << a.name << '=' << a.path << '\n';
}

void TSession::LoadConfigFile()
{
    configLoaded() = true;
    QFile f(configPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        aliases().insert(name.toUpper(), Alias{name, line.mid(eq + 1).trimmed()});
    }
}

TSession *TSession::FindSession(const QString &name)
{
    if (name.isEmpty() || name.compare(kDefaultName, Qt::CaseInsensitive) == 0)
        return Default();
    for (TSession *s : sessions())
        if (s->state_->name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

TSession *TSession::Default()
{
    static TSession *def = [] {
        auto *s = new TSession();
        s->state_->name = kDefaultName;
        s->state_->active = true;
        return s;
    }();
    return def;
}

std::shared_ptr<store::Connection> TSession::Connection(const QString &databaseFile)
{
    const bool onServer = store::isServerLocation(databaseFile);
    if (auto existing = state_->connections.value(databaseFile).lock()) {
        if (onServer)
            keep(state_->kept, existing);
        return existing;
    }
    auto conn = std::make_shared<store::Connection>(databaseFile, false);
    // The data and the work tables of a folder read each other in one query, also inside a
    // transaction of either: the other database is attached (read-only) from the start.
    const QFileInfo fi(databaseFile);
    const QString name = fi.fileName();
    if (const auto server = store::serverLocation(databaseFile)) {
        conn->attachForReading(server->database(!server->work));
    } else if (!conn->standalone()) {
        const QString sibling = fi.dir().filePath(
            QLatin1String(name == QLatin1String(layout::kFolderDatabase) ? layout::kWorkDatabase : layout::kFolderDatabase));
        try {
            if (QFileInfo::exists(sibling))
                conn->attachForReading(sibling);
        } catch (const EDatabaseError &) {
            // Not readable now (a read-only folder): queries over both take their own way.
        }
    }
    state_->connections.insert(databaseFile, conn);
    if (onServer)
        keep(state_->kept, conn);
    return conn;
}

std::shared_ptr<detail::TableHandle> TSession::AcquireTable(const QString &filePath, bool exclusive)
{
    if (!state_->active)
        SetActive(true);
    const store::TablePath t = store::splitTablePath(filePath);
    // Table names are found without case.
    const QString key = store::tablePath(t.folder, t.name.toLower());
    if (auto existing = state_->tables.value(key).lock()) {
        if (exclusive && !existing->exclusive())
            throw ETableInUse(existing->path());
        existing->refreshDefinition();
        return existing;
    }
    QStringList files = store::candidateDatabases(t);
    const QString single = store::standaloneFile(t);
    if (!single.isEmpty())
        files << single;
    for (const QString &file : files) {
        auto conn = Connection(file);
        store::TableEntry entry;
        if (!conn->findTable(t.name, &entry))
            continue;
        const QString path = store::tablePath(t.folder, file == single ? QFileInfo(single).fileName() : entry.name);
        auto handle = std::make_shared<detail::TableHandle>(conn, entry, path, exclusive);
        state_->tables.insert(key, handle);
        return handle;
    }
    throw EBadTableFile(store::tablePath(t.folder, t.name), QStringLiteral("ﾌｧｲﾙがありません"), kErrFileNotFound);
}

} // namespace zev::db
