#include "texts/texts_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "storage/data_folder.h"

namespace fs = std::filesystem;

namespace meihua {

namespace {

std::string Quoted(const fs::path& path) { return "“" + path.string() + "”"; }

std::string Reason(const std::error_code& ec) { return ec.message(); }

// Reads at most `limit` bytes of the file; nothing when it cannot be opened.
std::optional<std::string> ReadAtMost(const fs::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[64 * 1024];
    while (bytes.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (bytes.size() > limit) {
        bytes.resize(limit);
    }
    return bytes;
}

}  // namespace

fs::path KeptTextsFile() {
    return UserDataFolder() / "texts.txt";
}

TextsImport ImportTextsFile(const fs::path& path, std::string& error) {
    error.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        error = Fill(Tr("无法打开 {1}：{2}"), Quoted(path), Reason(ec));
        return {};
    }
    if (fs::is_directory(status)) {
        error = Fill(Tr("{1} 是文件夹，不是文本文件"), Quoted(path));
        return {};
    }
    const std::optional<std::string> bytes = ReadAtMost(path, kMaxTextsBytes + 1);
    if (!bytes) {
        error = Fill(Tr("无法打开 {1}：{2}"), Quoted(path), std::strerror(errno));
        return {};
    }
    return ParseTexts(*bytes);
}

bool KeepTexts(const TextsLibrary& library, const fs::path& path, std::string& error) {
    error.clear();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = Fill(Tr("无法建立文件夹 {1}：{2}"), Quoted(path.parent_path()), Reason(ec));
        return false;
    }
    const fs::path temporary =
        path.parent_path() / (path.filename().string() + ".new-" + std::to_string(::getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << WriteTexts(library);
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            error = Fill(Tr("无法写入 {1}"), Quoted(temporary));
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        error = Fill(Tr("无法保存 {1}：{2}"), Quoted(path), Reason(ec));
        return false;
    }
    return true;
}

std::optional<TextsLibrary> LoadKeptTexts(const fs::path& path, std::string& error) {
    error.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return std::nullopt;
    }
    const TextsImport kept = ImportTextsFile(path, error);
    if (!error.empty()) {
        return std::nullopt;
    }
    if (kept.fault != TextsImport::Fault::None) {
        error = Fill(Tr("经文文件 {1} 已损坏：{2}"), Quoted(path), ImportReport(kept).front());
        return std::nullopt;
    }
    return kept.library;
}

bool RemoveKeptTexts(const fs::path& path, std::string& error) {
    error.clear();
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (ec) {
        error = Fill(Tr("无法删除 {1}：{2}"), Quoted(path), Reason(ec));
        return false;
    }
    return removed;
}

}  // namespace meihua
