#include "journal/temporary_name.h"

#include <sys/random.h>

#include <array>
#include <cstdlib>
#include <string>

namespace meihua {

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
    std::string name = target.filename().string();
    if (name.size() > 200) {
        std::size_t end = 200;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
        name.resize(end);
    }
    std::array<unsigned char, 6> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        for (auto& b : bytes) b = static_cast<unsigned char>(std::rand());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag;
    for (unsigned char b : bytes) {
        tag += kHex[b >> 4];
        tag += kHex[b & 0x0F];
    }
    const std::filesystem::path dir =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    return dir / ("." + name + "." + tag + ".part");
}

}  // namespace meihua
