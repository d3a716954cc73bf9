#include "texts/texts_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "i18n/catalogue.h"
#include "i18n/phrase.h"
#include "storage/data_folder.h"
#include "storage/kept_files.h"
#include "storage/system_reason.h"

namespace fs = std::filesystem;

namespace meihua {

namespace {

std::string Quoted(const fs::path& path) { return "“" + path.string() + "”"; }

// What the system said of a failed file operation.
Phrase Reason(const std::error_code& ec) { return SystemReason(ec.value()); }

// Reads at most `limit` bytes of the regular file at `path`, never blocking on what is not
// one: the file is opened without following a link and without waiting for a writer (a
// FIFO), and its kind is asked of the descriptor opened, not of the name. Nothing, with
// `error` set, when it cannot be opened or is not a regular file.
std::optional<std::string> ReadRegular(const fs::path& path, std::size_t limit,
                                       Phrase& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        struct stat st {};
        if (reason == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            error = Phrased("{1} 是符号链接，未读取；请给出它所指的文件", Quoted(path));
        } else {
            error = Phrased("无法打开 {1}：{2}", Quoted(path), SystemReason(reason));
        }
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? Phrased("{1} 是文件夹，不是文本文件", Quoted(path))
                                    : Phrased("{1} 不是普通文件，未读取", Quoted(path));
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit));
    char buffer[64 * 1024];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = Phrased("无法打开 {1}：{2}", Quoted(path), SystemReason(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (bytes.size() > limit) {
        bytes.resize(limit);
    }
    return bytes;
}

// Creates the missing folders of `dir`, each with mode 0700, as the journal's: what a user
// keeps stays theirs.
bool MakeFolders(const fs::path& dir, Phrase& error) {
    fs::path built;
    for (const fs::path& part : dir) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Phrased("无法建立文件夹 {1}：{2}", Quoted(built), SystemReason(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

fs::path KeptTextsFile() { return UserTextsFile(); }

TextsImport ImportTextsFile(const fs::path& path, Phrase& error) {
    error = {};
    const std::optional<std::string> bytes = ReadRegular(path, kMaxTextsBytes + 1, error);
    if (!bytes) {
        return {};
    }
    return ParseTexts(*bytes);
}

bool KeepTexts(const TextsLibrary& library, const fs::path& path, Phrase& error) {
    error = {};
    // What is kept must load again: its layout may be longer than the file imported.
    const std::string text = WriteTexts(library);
    if (text.size() > kMaxTextsBytes) {
        TextsImport tooLarge;
        tooLarge.fault = TextsImport::Fault::TooLarge;
        error = ImportReport(tooLarge).front();
        return false;
    }
    if (!MakeFolders(path.parent_path(), error)) {
        return false;
    }
    struct stat folder {};
    std::error_code same;
    if (::lstat(path.parent_path().c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
        folder.st_uid == ::geteuid() && (folder.st_mode & 077) != 0 &&
        fs::equivalent(path.parent_path(), UserDataFolder(), same)) {
        ::chmod(path.parent_path().c_str(), folder.st_mode & 0700);  // the user's own data
    }
    std::error_code ec;
    const fs::path temporary =
        path.parent_path() / (path.filename().string() + ".new-" + std::to_string(::getpid()));
    ::unlink(temporary.c_str());  // one a killed run of this process id left
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    if (written) {
        ::fchmod(fd, 0600);  // whatever the umask
        for (std::size_t done = 0; written && done < text.size();) {
            const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            written = put > 0;
            done += written ? static_cast<std::size_t>(put) : 0;
        }
        written = ::fsync(fd) == 0 && written;
        written = ::close(fd) == 0 && written;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        error = Phrased("无法写入 {1}", Quoted(temporary));
        return false;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        error = Phrased("无法保存 {1}：{2}", Quoted(path), Reason(ec));
        return false;
    }
    return true;
}

std::optional<TextsLibrary> LoadKeptTexts(const fs::path& path, Phrase& error) {
    error = {};
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        return std::nullopt;  // a link to nothing is there, and named as a link
    }
    const TextsImport kept = ImportTextsFile(path, error);
    if (!error.empty()) {
        return std::nullopt;
    }
    if (kept.fault != TextsImport::Fault::None) {
        error = Phrased("经文文件 {1} 已损坏：{2}", Quoted(path), ImportReport(kept).front());
        return std::nullopt;
    }
    return kept.library;
}

bool RemoveKeptTexts(const fs::path& path, Phrase& error) {
    error = {};
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (ec) {
        error = Phrased("无法删除 {1}：{2}", Quoted(path), Reason(ec));
        return false;
    }
    return removed;
}

}  // namespace meihua
