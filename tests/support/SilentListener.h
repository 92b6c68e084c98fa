#pragma once
// A port on this computer that takes connections and never answers, as a server that hangs
// (or another program on the server's port) does: the kernel completes every connection and
// nobody reads what comes.
#include <QString>

namespace zev::test {

class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    int port() const { return port_; }
    // A folder that would be `schema` of a database on it (ServerLocation.h).
    QString location(const QString &schema) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace zev::test
