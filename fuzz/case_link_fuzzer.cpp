// A case link from arbitrary bytes: reading it never crashes, whatever it holds; a case read
// from it writes back as a link that reads as the same case, and casting it never throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cast/case_link.h"
#include "cast/cast_flow.h"
#include "fuzz/reference.h"

namespace {

// The bytes as version 1 carries them, so that most inputs reach the fields' reader.
std::string AsVersionOne(std::string_view bytes) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out = "1";
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(c);
        for (bits += 8; bits >= 6; bits -= 6) out += kAlphabet[(buffer >> (bits - 6)) & 0x3F];
    }
    if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace meihua;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Both as the text after "c=" and as the bytes the encoding holds.
    for (const CaseLinkRead& read : {ReadCaseLink(bytes), ReadCaseLink(AsVersionOne(bytes))}) {
        fuzz::Check(read.request.has_value() == (read.fault == CaseLinkFault::None),
                    "a case comes with no fault, a fault with no case");
        if (!read.request) {
            continue;
        }
        const std::string again = CaseLinkCode(*read.request, read.withQuestion);
        const CaseLinkRead reread = ReadCaseLink(again);
        fuzz::Check(reread.request.has_value(), "a case read writes back as a readable link");
        fuzz::Check(CaseLinkCode(*reread.request, reread.withQuestion) == again,
                    "a link written again reads as the same case");
        const CastTime now{CastInstant(std::chrono::milliseconds(1'765'000'000'000)),
                           {{2026, 12, 11}, {11, 0, 10}}};
        (void)RunCast(*read.request, now);
    }
    return 0;
}
