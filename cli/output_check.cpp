#include "cli/output_check.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "i18n/catalogue.h"

namespace meihua::cli {
namespace {

// A pipe whose reading end is closed polls as an error on its writing end; a socket whose
// peer has gone as hung up.
bool ReaderGone() {
    pollfd out{.fd = STDOUT_FILENO, .events = 0, .revents = 0};
    return ::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}

// errno as a failed write leaves it; other values may be left over from calls that failed
// harmlessly since, so they name no reason.
std::string WriteReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EIO:
        case EBADF:
            return std::string(": ") + std::strerror(error);
        default:
            return "";
    }
}

}  // namespace

bool OutputGone() { return !std::cout || std::ferror(stdout) != 0 || ReaderGone(); }

int FinishOutput(int status) {
    // A write that failed earlier may have left its reason; a failing flush now gives its own.
    const int earlier = errno;
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno != 0 ? errno : earlier;
    if (std::cout && flushed && std::ferror(stdout) == 0) {
        return status;
    }
    if (error != EPIPE && !ReaderGone()) {
        std::cerr << "meihua-cast: " << Tr("无法写出输出") << WriteReason(error) << "\n";
    }
    return status != 0 ? status : 1;
}

}  // namespace meihua::cli
