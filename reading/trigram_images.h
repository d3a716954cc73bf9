#pragma once

#include <string>
#include <string_view>

namespace meihua {

/// The common images of a trigram (八卦类象): a person, an animal and things.
struct TrigramImages {
    std::string_view person;
    std::string_view animal;
    std::string_view things;
};

/// The images of trigram 1..8 (乾 .. 坤); empty texts for any other number.
TrigramImages ImagesOf(int trigram);

/// One line of 类象 for a trigram: "兑 少女；羊；毁折之物、口、池泽"; empty outside 1..8.
std::string ImagesLine(int trigram);
}  // namespace meihua
