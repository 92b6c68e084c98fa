#include "platform/sys/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#include <unistd.h>

namespace zev::sys {
namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kReplyTimeoutMs = 3000;
const QByteArray kActivate = "activate\n";
const QByteArray kDone = "ok\n";
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), name_(name)
{
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

QString SingleInstance::nameFor(const QString &program)
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    // The name becomes a file name: only letters, digits, "." and "-" of the display survive.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]"));
    display.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("zev-%1-%2-%3").arg(program).arg(getuid()).arg(display);
}

bool SingleInstance::claim()
{
    if (server_)
        return true;
    // Two copies started at the same moment must not both become the running copy: the
    // look-up and the take-over happen under a lock file (a dead holder's lock is stale).
    QLockFile lock(QDir(QDir::tempPath()).filePath(name_ + QStringLiteral(".lock")));
    lock.lock();

    if (askRunningCopy())
        return false;

    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // Nobody answered, so a socket file left by a copy that died is in the way.
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            // Without a guard the program still runs: refusing to start would be worse.
            delete server;
            return true;
        }
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    server_ = server;
    return true;
}

bool SingleInstance::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kActivate);
    socket.flush();
    // The running copy answers once it has taken the request.
    socket.waitForReadyRead(kReplyTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto answer = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kActivate) {
                socket->write(kDone);
                socket->flush();
                emit activationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, answer);
        answer(); // the request may have arrived with the connection
    }
}

} // namespace zev::sys
