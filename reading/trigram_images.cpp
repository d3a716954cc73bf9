#include "reading/trigram_images.h"

#include <array>

#include "engine/trigram.h"
#include "i18n/catalogue.h"

namespace meihua {

namespace {

// 乾 1 .. 坤 8.
constexpr std::array<TrigramImages, 8> kImages{{
    {N_("老人、父、官长"), N_("马"), N_("圆物、金、玉")},
    {N_("少女"), N_("羊"), N_("毁折之物、口、池泽")},
    {N_("中女"), N_("雉"), N_("火、灯、枯木、文书")},
    {N_("长男"), N_("龙"), N_("树木、竹、车、动之物")},
    {N_("长女"), N_("鸡"), N_("绳、长直之物、风")},
    {N_("中男"), N_("猪"), N_("水、轮、弓")},
    {N_("少男"), N_("狗"), N_("石、山、门")},
    {N_("老妇、母"), N_("牛"), N_("土、布、方物、众人")},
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
