#include "platform/sys/ProgramSlot.h"

#include <QByteArray>

#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zev::sys {

namespace {

constexpr int kMostSlots = 4096;

// Takes slot n: a name in the computer's abstract socket namespace, which only one socket may
// hold and which goes with the process. The socket stays open for the rest of the run.
bool take(int n)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const QByteArray name = QByteArray("zev-program-") + QByteArray::number(n);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size())); // sun_path[0] = 0: abstract
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return true;
    close(fd);
    return false;
}

} // namespace

int programSlot()
{
    static const int slot = [] {
        for (int n = 1; n <= kMostSlots; ++n)
            if (take(n))
                return n;
        return 1; // no socket to be had: as a program alone on its computer
    }();
    return slot;
}

} // namespace zev::sys
