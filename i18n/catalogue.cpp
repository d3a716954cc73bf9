#include "i18n/catalogue.h"

#include <algorithm>
#include <mutex>
#include <span>

namespace meihua {

namespace {

struct CatalogueEntry {
    std::string_view key;  ///< the Simplified text, or "context\004text"
    const char* text;      ///< its translation
};

// kTraditionalEntries and kEnglishEntries, sorted by key.
#include "i18n/catalogue_data.inc"

std::span<const CatalogueEntry> EntriesOf(Language language) {
    switch (language) {
        case Language::Traditional:
            return kTraditionalEntries;
        case Language::English:
            return kEnglishEntries;
        case Language::Simplified:
            break;
    }
    return {};
}

const char* Find(Language language, std::string_view key) {
    const auto entries = EntriesOf(language);
    const auto found = std::lower_bound(
        entries.begin(), entries.end(), key,
        [](const CatalogueEntry& entry, std::string_view k) { return entry.key < k; });
    return found != entries.end() && found->key == key ? found->text : nullptr;
}

// The language Tr() answers in. A mutex rather than an atomic, so that the race checker
// (helgrind, which does not follow atomics) sees the order too.
std::mutex g_languageMutex;
Language g_language = Language::Simplified;

}  // namespace

std::string_view Translated(Language language, std::string_view text) {
    // The empty text is the key of a catalogue's header, which is no translation of it.
    if (text.empty()) {
        return text;
    }
    const char* found = Find(language, text);
    return found != nullptr ? std::string_view(found) : text;
}

std::string_view TranslatedIn(Language language, std::string_view context, std::string_view text) {
    if (language == Language::Simplified) {
        return text;
    }
    std::string key(context);
    key += '\004';
    key += text;
    const char* found = Find(language, key);
    return found != nullptr ? std::string_view(found) : text;
}

std::optional<std::string_view> KeyOfTranslation(Language language, std::string_view shown) {
    for (const CatalogueEntry& entry : EntriesOf(language)) {
        if (entry.text == shown && entry.key.find('\004') == std::string_view::npos) {
            return entry.key;
        }
    }
    return std::nullopt;
}

std::string TypedKey(std::string_view typed) {
    return std::string(KeyOfTranslation(Language::Traditional, typed).value_or(typed));
}

void UseLanguage(Language language) {
    const std::lock_guard lock(g_languageMutex);
    g_language = language;
}

Language CurrentLanguage() {
    const std::lock_guard lock(g_languageMutex);
    return g_language;
}

const char* Tr(const char* text) {
    if (*text == '\0') {
        return text;
    }
    const char* found = Find(CurrentLanguage(), text);
    return found != nullptr ? found : text;
}

std::string Tr(const std::string& text) { return Tr(text.c_str()); }

const char* TrIn(const char* context, const char* text) {
    const Language language = CurrentLanguage();
    if (language == Language::Simplified) {
        return text;
    }
    std::string key(context);
    key += '\004';
    key += text;
    const char* found = Find(language, key);
    return found != nullptr ? found : text;
}

}  // namespace meihua
