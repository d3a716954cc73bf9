#pragma once

// The hexagrams' names in the language the program speaks: the full names as written
// (泽火革), in Traditional characters (澤火革) from the catalogue, or in English, the name
// Unicode gives the hexagram's symbol in title case ("Revolution", "The Creative Heaven").

#include <string>
#include <string_view>

namespace meihua {

/// "HEXAGRAM FOR"'s words in title case: each word capitalised, but for the small ones inside
/// ("Darkening of the Light", "Work on the Decayed").
std::string TitleCase(std::string_view upperCaseName);

/// The English name of hexagram 1..64 in King Wen order; empty for any other number.
std::string EnglishHexagramName(int kingWenNumber);

/// `name` (a full name as the tables write it, "泽火革") as the current language shows it; a
/// text that names no hexagram is passed through the catalogue unchanged.
std::string ShownHexagramName(const std::string& name);

}  // namespace meihua
