#pragma once
// A port on this computer that takes connections and never answers, as a server that hangs
// (or another program on the server's port) does: every connection is taken and nothing it
// sends is read. Given an answer, it writes that to every connection instead, as a program
// that is not a database server does, and reads nothing either. It counts the connections.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace zev::test {

class SilentListener {
public:
    explicit SilentListener(const QByteArray &answer = {});
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    int port() const { return port_; }
    // A folder that would be `schema` of a database on it (ServerLocation.h).
    QString location(const QString &schema) const;
    // The connections made to it so far.
    int connections() const { return connections_; }

private:
    void takeConnections();

    int fd_ = -1;
    int port_ = 0;
    QByteArray answer_;
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<int> taken_;
    std::thread taker_;
};

} // namespace zev::test
