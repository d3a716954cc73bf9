#pragma once

// What the language tests look for in a text a person reads: a Han character left in English,
// a Simplified one left in Traditional (OpenCC's s2twp as the judge).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "cli_run.h"

// The first line of `text` that holds a Han character (CJK ideographs, their punctuation and
// full-width forms; the hexagram symbols U+4DC0..4DFF are not among them), or an empty text.
inline std::string FirstHan(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
            (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0xFF00 && c <= 0xFFEF)) {
            const std::size_t start = text.rfind('\n', i);
            const std::size_t from = start == std::string::npos ? 0 : start + 1;
            return text.substr(from, text.find('\n', i) - from);  // the whole line, to show
        }
        i += length;
    }
    return {};
}

// `text` as OpenCC's s2twp writes it, or nothing when opencc cannot be run.
inline std::optional<std::string> S2twp(const std::string& text) {
    static int runs = 0;
    const std::string stem = testing::TempDir() + "meihua_s2twp_" + std::to_string(getpid()) +
                             "_" + std::to_string(++runs);
    std::ofstream(stem + ".in") << text;
    const std::string command =
        "opencc -c s2twp.json -i " + stem + ".in -o " + stem + ".out 2>/dev/null";
    const bool ran = std::system(command.c_str()) == 0;
    std::string converted = ran ? ReadFile(stem + ".out") : std::string();
    std::remove((stem + ".in").c_str());
    std::remove((stem + ".out").c_str());
    if (!ran) {
        return std::nullopt;
    }
    return converted;
}
