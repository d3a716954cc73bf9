#include "cli/export_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "storage/system_reason.h"
#include "journal/temporary_name.h"
#include "cli/shown_text.h"

namespace meihua::cli {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) { return "“" + p.string() + "”"; }

[[noreturn]] void Fail(const fs::path& target, int error) {
    throw ExportFileError(Said(Phrased("无法导出到 {1}：{2}。", Quoted(target), SystemReason(error))));
}

// An output buffer over a file descriptor that keeps the first write error.
class FdBuffer : public std::streambuf {
public:
    explicit FdBuffer(int fd) : m_fd(fd) {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const char* p = pbase();
        while (m_error == 0 && p < pptr()) {
            const ssize_t n = ::write(m_fd, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                break;
            }
            p += n;
        }
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return m_error == 0;
    }

    int m_fd;
    int m_error = 0;
    std::array<char, 1 << 16> m_buffer{};
};

// The temporary file's path for the signal handler, which may only make system calls.
char g_temporary[4096];
volatile sig_atomic_t g_armed = 0;

void RemoveTemporaryAndDie(int signal) {
    if (g_armed) ::unlink(g_temporary);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Removes the temporary file however the export ends; the signals that end a program are
// caught meanwhile, so an interrupt leaves no copy of the journal behind.
class Temporary {
public:
    explicit Temporary(const fs::path& path) : m_path(path) {
        const std::string text = path.string();
        if (text.size() < sizeof g_temporary) {
            std::memcpy(g_temporary, text.c_str(), text.size() + 1);
            g_armed = 1;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &m_old[i]);
            // A signal the caller chose to ignore stays ignored.
            if (m_old[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~Temporary() {
        if (m_path) ::unlink(m_path->c_str());
        g_armed = 0;
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_old[i], nullptr);
    }
    /// The file has been renamed into place: nothing to remove.
    void Keep() {
        g_armed = 0;
        m_path.reset();
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::optional<fs::path> m_path;
    std::array<struct sigaction, 3> m_old{};
};

// Writes through `fd`, which the caller closes; 0 or the first error.
int WriteAll(int fd, const std::function<void(std::ostream&)>& write) {
    FdBuffer buffer(fd);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    return buffer.error() != 0 ? buffer.error() : (out ? 0 : EIO);
}

}  // namespace

void WriteFileWhole(const fs::path& target, const std::function<void(std::ostream&)>& write) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail(target, EISDIR);
        if (!S_ISREG(st.st_mode)) {
            const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) Fail(target, errno);
            const int error = WriteAll(fd, write);
            ::close(fd);
            if (error != 0) Fail(target, error);
            return;
        }
    }

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    int fd = -1;
    fs::path temporary;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryNameBeside(target);
        fd = ::open(temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) Fail(target, errno);
    }
    if (fd < 0) Fail(target, EEXIST);
    Temporary guard(temporary);
    int error = WriteAll(fd, write);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) Fail(target, error);
    if (::rename(temporary.c_str(), target.c_str()) != 0) Fail(target, errno);
    guard.Keep();
    // The rename itself lasts only once the folder is synced.
    if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace meihua::cli
