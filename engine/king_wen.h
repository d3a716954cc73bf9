#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/hexagram.h"

namespace meihua {

/// One hexagram in King Wen order (the received order of the 周易), with the names it goes
/// by: our full name (as HexagramNameTable gives it), the short name a text heads it with in
/// simplified and in traditional characters, and the English name Unicode gives its symbol.
struct KingWenEntry {
    std::string_view name;         ///< "泽火革"
    std::string_view shortName;    ///< "革"
    std::string_view traditional;  ///< "革"; "訟" for 讼
    std::string_view unicodeName;  ///< "REVOLUTION", after "HEXAGRAM FOR "
};

/// The sixty-four in King Wen order: entry n - 1 is hexagram number n. The build checks each
/// unicodeName against UnicodeData.txt, whose symbols U+4DC0.. follow the same order.
extern const std::array<KingWenEntry, 64> kKingWen;

/// The King Wen number 1..64 of `hexagram`.
int KingWenNumber(const Hexagram& hexagram);

/// The King Wen number of a hexagram named by its full or short name, simplified or
/// traditional ("泽火革", "革", "訟"); nothing for any other text.
std::optional<int> KingWenNumberOfName(std::string_view name);

/// The Unicode symbol of hexagram number 1..64 as UTF-8 (U+4DC0 + number - 1, "䷰" for 49);
/// an empty text for any other number.
std::string HexagramSymbol(int kingWenNumber);

/// The symbol of `hexagram`.
std::string HexagramSymbol(const Hexagram& hexagram);

}  // namespace meihua
