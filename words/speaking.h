#pragma once

// Inside the words layer: the language the words being built are in. Each entry point that
// is given a language speaks it for the time it words (Speaking), and the pieces it calls on
// ask Spoken() instead of taking it along, as the report's layout takes its face. Per thread,
// so that two threads word in two languages at once.

#include "i18n/language.h"

namespace meihua::words_internal {

inline thread_local Language tSpoken = Language::Simplified;

/// The language the words being built on this thread are in.
inline Language Spoken() { return tSpoken; }

/// Speaks `language` on this thread until it ends, then what was spoken before.
class Speaking {
public:
    explicit Speaking(Language language) : m_saved(tSpoken) { tSpoken = language; }
    ~Speaking() { tSpoken = m_saved; }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;

private:
    Language m_saved;
};

}  // namespace meihua::words_internal
