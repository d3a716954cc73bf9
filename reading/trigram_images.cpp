#include "reading/trigram_images.h"

#include <array>

#include "engine/trigram.h"

namespace meihua {

namespace {

// 乾 1 .. 坤 8.
constexpr std::array<TrigramImages, 8> kImages{{
    {"老人、父、官长", "马", "圆物、金、玉"},
    {"少女", "羊", "毁折之物、口、池泽"},
    {"中女", "雉", "火、灯、枯木、文书"},
    {"长男", "龙", "树木、竹、车、动之物"},
    {"长女", "鸡", "绳、长直之物、风"},
    {"中男", "猪", "水、轮、弓"},
    {"少男", "狗", "石、山、门"},
    {"老妇、母", "牛", "土、布、方物、众人"},
}};

}  // namespace

TrigramImages ImagesOf(int trigram) {
    if (trigram < 1 || trigram > 8) {
        return {};
    }
    return kImages[static_cast<std::size_t>(trigram - 1)];
}

std::string ImagesLine(int trigram) {
    if (trigram < 1 || trigram > 8) {
        return {};
    }
    const TrigramImages i = ImagesOf(trigram);
    return std::string(TrigramName(trigram)) + " " + std::string(i.person) + "；" +
           std::string(i.animal) + "；" + std::string(i.things);
}

}  // namespace meihua
