/*
 * Reads a user's text as a trigram number 1..8 for 后天 casting, and maps a trigram back to its
 * compass direction. Each reader trims the text and tries the trigram names first, then the
 * simplified image words or the compass directions, then the traditional spellings; the first
 * match wins. Matching is exact apart from the case of a direction's Latin letters.
 */
#include "casting/houtian.h"

#include <cctype>
#include <string>

namespace meihua {

namespace {

struct Spelling {
    std::string_view text;
    int trigram;
};

// The trigrams' names, 先天 numbers in order, and their traditional forms.
constexpr std::array<Spelling, 10> kTrigramNames{{
    {"乾", 1},
    {"兑", 2},
    {"离", 3},
    {"震", 4},
    {"巽", 5},
    {"坎", 6},
    {"艮", 7},
    {"坤", 8},
    {"兌", 2},
    {"離", 3},
}};

// Image words as written in traditional characters; kImageWords holds the simplified ones.
constexpr std::array<Spelling, 8> kTraditionalImages{{
    {"馬", 1},
    {"龍", 4},
    {"長男", 4},
    {"長女", 5},
    {"雞", 5},
    {"鷄", 5},
    {"豬", 6},
    {"老婦", 8},
}};

// Directions written with the traditional 東.
constexpr std::array<Spelling, 3> kTraditionalDirections{{
    {"東", 4},
    {"東南", 5},
    {"東北", 7},
}};

std::string_view Trimmed(std::string_view text) {
    // Casting each byte to unsigned char keeps isspace defined for the bytes of multibyte
    // characters; only single-byte white space is trimmed.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

template <typename Table>
std::optional<int> Find(const Table& table, std::string_view text) {
    for (const Spelling& s : table) {
        if (s.text == text) {
            return s.trigram;
        }
    }
    return std::nullopt;
}

// Compares byte by byte and only texts of the same length, so se matches SE but S does not match
// SE.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> TrigramOfName(std::string_view text) { return Find(kTrigramNames, text); }

std::optional<int> ImageTrigram(std::string_view text) {
    text = Trimmed(text);
    if (const std::optional<int> trigram = TrigramOfName(text)) {
        return trigram;
    }
    for (const ImageWord& image : kImageWords) {
        if (image.word == text) {
            return image.trigram;
        }
    }
    return Find(kTraditionalImages, text);
}

std::optional<int> DirectionTrigram(std::string_view text) {
    text = Trimmed(text);
    if (const std::optional<int> trigram = TrigramOfName(text)) {
        return trigram;
    }
    for (const CompassDirection& d : kCompass) {
        // Each direction's Chinese name and its letters are checked together before the next
        // direction is tried.
        if (d.name == text || SameLetters(d.latin, text)) {
            return d.trigram;
        }
    }
    return Find(kTraditionalDirections, text);
}

std::optional<CompassDirection> DirectionOfTrigram(int trigram) {
    for (const CompassDirection& d : kCompass) {
        // Each trigram appears in kCompass exactly once, so one direction answers; outside 1..8
        // none does.
        if (d.trigram == trigram) {
            return d;
        }
    }
    return std::nullopt;
}

}  // namespace meihua
