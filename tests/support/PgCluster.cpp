/*
 * Runs a PostgreSQL server for the tests out of one folder that holds its data, log and socket, by
 * calling the server's own command-line programs. shared() attaches to a server that startAt()
 * left running, or starts one for this process; startOwn() makes a separate one. Their commands
 * pass through run(), which picks the user and hands over the password, and runProcess(), which
 * forks and collects the output. An owned cluster stops its server and deletes the folder when it
 * is destroyed, an attached one leaves both alone. ScratchSchema keeps the tests apart inside the
 * shared database.
 */
#include "PgCluster.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zev::test {

namespace {

// The unprivileged user the server runs as when the tests run as root.
constexpr uid_t kServerUser = 65534;
constexpr gid_t kServerGroup = 65534;

// Runs a program and waits for it; its output (stdout and stderr) into *output. Plain fork and
// exec, so that it works at program exit too, after the application object is gone. `password`
// goes to the program alone (the server's password for its sessions), never into this
// process's environment, where every connection of the tests would find it.
int runProcess(const QStringList &argv, QString *output, const QByteArray &password = QByteArray())
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    std::vector<QByteArray> args;
    for (const QString &a : argv)
        args.push_back(a.toLocal8Bit());
    // These pointers lead into the buffers of args, which must stay alive and unchanged until the
    // exec; the null ends the list.
    std::vector<char *> cargs;
    for (QByteArray &a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // The environment is made before the fork: the child only execs.
    std::vector<QByteArray> env;
    // An inherited password entry is dropped only when a new one follows, so the program never
    // finds two. The 11 characters compared include the equals sign.
    for (char **e = environ; *e; ++e)
        if (password.isEmpty() || qstrncmp(*e, "PGPASSWORD=", 11) != 0)
            env.emplace_back(*e);
    if (!password.isEmpty())
        env.push_back("PGPASSWORD=" + password);
    std::vector<char *> cenv;
    for (QByteArray &e : env)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execvpe(cargs[0], cargs.data(), cenv.data());
        // Reached only when the exec failed. _exit skips the static destructors, which in this
        // copy of the process would include that of the shared cluster and stop its server.
        _exit(127);
    }
    // While the parent kept its own write end open, the loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    QByteArray out;
    char buf[4096];
    ssize_t n;
    // The output is drained before waitpid: a program that filled the pipe would block on writing
    // and never exit.
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0)
        out.append(buf, n);
    close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(out);
    // A program killed by a signal gives -1, so run() counts it as failed like any nonzero exit
    // code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder of the server's programs: where pg_ctl on PATH really lies (initdb and postgres
// lie beside it), else the newest of Debian's.
QString findBinDir()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!onPath.isEmpty()) {
        // Resolves links, since a pg_ctl on PATH may be only a link into the real folder. Without
        // initdb beside it, the search goes on below.
        const QFileInfo real(QFileInfo(onPath).canonicalFilePath());
        if (QFileInfo::exists(real.dir().filePath(QStringLiteral("initdb"))))
            return real.absolutePath();
    }
    QDir debian(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = debian.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Compared as numbers, so that 16 comes before 9, which text order would reverse. A name such
    // as "9.6" is no integer, counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        const QString bin = debian.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// A TCP port nobody listens on now (the server listens on its socket file only, whose name
// carries the port).
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes the kernel choose a free one at bind; getsockname then tells
    // which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        close(fd);
    // If the probe failed, a fixed number does as well, because it only names the socket file
    // inside the server's own folder.
    return port ? port : 54329;
}

// How long pg_ctl waits for the server to start or stop: its own default, a minute, is within
// what a fully busy machine may take.
const QString kPgCtlWaitSeconds = QString::number(kWorkDeadlineMs / 1000);

// Made at first use and destroyed at program exit, where ~PgCluster stops a server this process
// started. Used first after kPgCtlWaitSeconds is set up, it also goes before that string, which
// stop() still needs.
std::unique_ptr<PgCluster> &instance()
{
    static std::unique_ptr<PgCluster> cluster;
    return cluster;
}

// A file that cannot be opened reads as empty text, which attach() turns into port 0.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

} // namespace

// Tries once per process and remembers a failure too: later calls return null with the same reason
// instead of waiting for another start.
PgCluster *PgCluster::shared(QString *why)
{
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<PgCluster> c(new PgCluster);
        const QString fixture = qEnvironmentVariable("ZEV_PG_CLUSTER");
        bool ok;
        if (!fixture.isEmpty()) {
            ok = c->attach(fixture, &failure);
        } else {
            c = startOwn(false, &failure);
            ok = c != nullptr;
        }
        if (ok)
            instance() = std::move(c);
    }
    if (!instance() && why)
        *why = failure;
    return instance().get();
}

std::unique_ptr<PgCluster> PgCluster::startOwn(bool durable, QString *why, const QString &password)
{
    std::unique_ptr<PgCluster> c(new PgCluster);
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("zev-pg-XXXXXX")));
    // The server needs the folder long after this object is gone, so removing it is left to
    // stop().
    tmp.setAutoRemove(false);
    c->owned_ = true; // removed even when it did not start
    if (!tmp.isValid()) {
        *why = QStringLiteral("cannot make a temporary folder for the server");
        return nullptr;
    }
    // start() records the folder before anything can fail, so destroying c on this return cleans
    // up whatever a half-finished start left.
    if (!c->start(tmp.path(), why, durable, password))
        return nullptr;
    return c;
}

bool PgCluster::startAt(const QString &root, QString *why)
{
    // Clears what an earlier run left in the folder, above all its port file, which attach() would
    // take for a running server.
    stopAt(root);
    if (!QDir().mkpath(root)) {
        *why = QStringLiteral("cannot make %1").arg(root);
        return false;
    }
    // This cluster is not owned, so its destructor leaves the server running for the programs that
    // attach to it.
    PgCluster c;
    const bool ok = c.start(root, why);
    if (!ok)
        writeFile(QDir(root).filePath(QStringLiteral("why")), *why);
    return ok;
}

// Works from the path alone: pg_ctl finds the server through its data folder, so neither port,
// options nor password are needed.
void PgCluster::stopAt(const QString &root)
{
    if (!QFileInfo::exists(root))
        return;
    PgCluster c;
    c.binDir_ = findBinDir();
    c.root_ = root;
    c.asOtherUser_ = geteuid() == 0;
    c.owned_ = true;
    c.stop();
}

bool PgCluster::attach(const QString &root, QString *why)
{
    root_ = root;
    binDir_ = findBinDir();
    asOtherUser_ = geteuid() == 0;
    // start() writes the port file as its last step, so a positive number means that the server
    // answered and the test database was made.
    port_ = readFile(QDir(root).filePath(QStringLiteral("port"))).toInt();
    if (port_ > 0)
        return true;
    *why = readFile(QDir(root).filePath(QStringLiteral("why")));
    if (why->isEmpty())
        *why = QStringLiteral("no server in %1 (the test fixture that starts it did not run)").arg(root);
    return false;
}

bool PgCluster::run(const QString &program, const QStringList &args, QString *output) const
{
    QStringList argv;
    // The server's programs refuse to run as root, so setpriv changes to the unprivileged user
    // first. createdb is a plain client and runs as the caller.
    if (asOtherUser_ && program != QLatin1String("createdb"))
        argv << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(kServerUser)
             << QStringLiteral("--regid=%1").arg(kServerGroup) << QStringLiteral("--clear-groups");
    argv << QDir(binDir_).filePath(program) << args;
    return runProcess(argv, output, password_.toUtf8()) == 0;
}

bool PgCluster::start(const QString &root, QString *why, bool durable, const QString &password)
{
    root_ = root;
    binDir_ = findBinDir();
    if (binDir_.isEmpty()) {
        *why = QStringLiteral("missing: no initdb and pg_ctl on PATH nor under /usr/lib/postgresql");
        return false;
    }
    asOtherUser_ = geteuid() == 0;
    // initdb creates the data folder inside root_ as the server's user, who could not write into a
    // folder that belongs to root.
    if (asOtherUser_ && chown(root_.toLocal8Bit().constData(), kServerUser, kServerGroup) != 0) {
        *why = QStringLiteral("cannot hand %1 to the server's user").arg(root_);
        return false;
    }
    const int port = freePort();
    const QString data = root_ + QStringLiteral("/data");
    QStringList auth{QStringLiteral("--auth=trust")};
    if (!password.isEmpty()) {
        const QString passwordFile = root_ + QStringLiteral("/password");
        writeFile(passwordFile, password);
        if (asOtherUser_ && chown(passwordFile.toLocal8Bit().constData(), kServerUser, kServerGroup) != 0) {
            *why = QStringLiteral("cannot hand %1 to the server's user").arg(passwordFile);
            return false;
        }
        // Replaces the trust setting, so that sessions must give the password. initdb reads it
        // from the file, which is why that file is handed to the server's user as well.
        auth = {QStringLiteral("--auth=scram-sha-256"), QStringLiteral("--pwfile=") + passwordFile};
    }
    QString out;
    if (!run(QStringLiteral("initdb"), QStringList{QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("zev")} + auth +
                                           QStringList{QStringLiteral("--no-locale"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                       QStringLiteral("--no-sync")},
             &out)) {
        *why = QStringLiteral("initdb failed: ") + out;
        return false;
    }
    // Durability is not under test in the tests: no fsync there. The socket in the private
    // folder only. Every test program of a parallel run shares this server, and a workstation
    // test alone holds several programs' sessions (data, lock, work): the default hundred
    // clients run out on a machine with many cores.
    QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses='' -c max_connections=500").arg(port).arg(root_);
    if (!durable)
        options += QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // Kept before the start because startAgain() reads options_ and run() passes password_ on;
    // createdb below needs that password to connect.
    options_ = options;
    port_ = port;
    password_ = password;
    if (!startAgain(why))
        return false;
    if (!run(QStringLiteral("createdb"), {QStringLiteral("-h"), root_, QStringLiteral("-p"), QString::number(port_),
                                          QStringLiteral("-U"), QStringLiteral("zev"), QString::fromLatin1(kTestDatabase)},
             &out)) {
        *why = QStringLiteral("createdb failed: ") + out;
        // Stopped here explicitly, since a cluster that is not owned would leave the server
        // running.
        stop();
        return false;
    }
    writeFile(QDir(root_).filePath(QStringLiteral("port")), QString::number(port_));
    return true;
}

// Starts the server on the existing data folder with the options start() kept, so after shutDown()
// the port and the addresses stay the same. The log file matters to runProcess() too: a server
// writing to the inherited pipe would hold it open, and the reading would not end.
bool PgCluster::startAgain(QString *why) const
{
    QString out;
    if (run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), root_ + QStringLiteral("/data"), QStringLiteral("-l"),
                                       root_ + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-t"),
                                       kPgCtlWaitSeconds, QStringLiteral("-o"), options_, QStringLiteral("start")},
            &out))
        return true;
    *why = QStringLiteral("pg_ctl start failed: ") + out;
    return false;
}

// Leaves the data folder in place for startAgain(). Fast ends the sessions and shuts down in
// order; immediate breaks off like a crash, so the next start goes through recovery.
bool PgCluster::shutDown(QString *why, ShutDown how) const
{
    QString out;
    if (run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), root_ + QStringLiteral("/data"), QStringLiteral("-m"),
                                       how == ShutDown::Fast ? QStringLiteral("fast") : QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("-t"),
                                       kPgCtlWaitSeconds, QStringLiteral("stop")},
            &out))
        return true;
    *why = QStringLiteral("pg_ctl stop failed: ") + out;
    return false;
}

// Smart mode turns new sessions away and waits for the present ones to leave. With -W the call
// returns at once, so true means only that the stop was requested.
bool PgCluster::stopWhenSessionsEnd(QString *why) const
{
    QString out;
    if (run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), root_ + QStringLiteral("/data"), QStringLiteral("-m"),
                                       QStringLiteral("smart"), QStringLiteral("-W"), QStringLiteral("stop")},
            &out))
        return true;
    *why = QStringLiteral("pg_ctl stop failed: ") + out;
    return false;
}

void PgCluster::stop()
{
    // No pid file means no server to stop, as after a failed initdb. The immediate mode loses
    // nothing that matters, because the data is deleted right after.
    if (QFileInfo::exists(root_ + QStringLiteral("/data/postmaster.pid")))
        run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), root_ + QStringLiteral("/data"), QStringLiteral("-m"),
                                       QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("-t"),
                                       kPgCtlWaitSeconds, QStringLiteral("stop")});
    QDir(root_).removeRecursively();
}

PgCluster::~PgCluster()
{
    if (owned_ && !root_.isEmpty())
        stop();
}

QString PgCluster::location(const QString &schema) const
{
    // The host parameter names the socket folder and takes precedence over localhost. The three
    // texts are filled in together, so a percent sign in the folder's path is not taken for a
    // placeholder.
    return QStringLiteral("postgresql://localhost:%1/%2?host=%3&user=zev&schema=%4")
        .arg(port_)
        .arg(QString::fromLatin1(kTestDatabase), root_, schema);
}

QString PgCluster::conninfo(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 user=zev dbname=%3").arg(root_).arg(port_).arg(database);
}

bool PgCluster::sql(const QString &statements, QString *output) const
{
    // -X keeps a user's psqlrc out, and ON_ERROR_STOP makes a failed statement show in the exit
    // code that run() judges by.
    return run(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conninfo(),
                                        QStringLiteral("-c"), statements},
               output);
}

// The process id separates programs sharing the server, the counter the schemas within one: prefix
// "t" in process 4242 gives "t4242_1", then "t4242_2". Only the name is made here; the drop clears
// remains of an earlier process that had the same id.
ScratchSchema::ScratchSchema(const PgCluster &cluster, const QString &prefix) : cluster_(cluster)
{
    static int n = 0;
    name_ = QStringLiteral("%1%2_%3").arg(prefix).arg(getpid()).arg(++n);
    drop();
}

ScratchSchema::~ScratchSchema()
{
    drop();
}

// The underscore after the name keeps other schemas out: "t4242_1" takes "t4242_1_work" with it
// but not "t4242_12".
void ScratchSchema::drop() const
{
    // Its siblings, and whatever a test made named after it ("<name>_work_work" …).
    cluster_.sql(QStringLiteral("DO $$DECLARE s text; BEGIN FOR s IN SELECT nspname FROM pg_namespace WHERE nspname = '%1' "
                                "OR starts_with(nspname, '%1_') LOOP EXECUTE format('DROP SCHEMA %I CASCADE', s); END LOOP; END$$")
                     .arg(name_));
}

} // namespace zev::test
