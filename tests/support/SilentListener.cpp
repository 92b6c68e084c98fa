#include "SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zev::test {

SilentListener::SilentListener(const QByteArray &answer) : answer_(answer)
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && listen(fd_, 64) == 0
        && getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0) {
        port_ = ntohs(addr.sin_port);
        taker_ = std::thread([this] { takeConnections(); });
    }
}

SilentListener::~SilentListener()
{
    if (fd_ >= 0) {
        shutdown(fd_, SHUT_RDWR); // wakes the taker from accept()
        if (taker_.joinable())
            taker_.join();
        close(fd_);
    }
    for (const int fd : taken_)
        close(fd);
}

void SilentListener::takeConnections()
{
    for (;;) {
        const int fd = accept(fd_, nullptr, nullptr);
        if (fd < 0)
            return;
        ++connections_;
        if (!answer_.isEmpty() && write(fd, answer_.constData(), size_t(answer_.size())) < 0) {
            // The other side left already: nothing to answer.
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        taken_.push_back(fd);
    }
}

QString SilentListener::location(const QString &schema) const
{
    return QStringLiteral("postgresql://zev@127.0.0.1:%1/zev?schema=%2").arg(port_).arg(schema);
}

} // namespace zev::test
