#include "cast/case_link.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "casting/utf8.h"
namespace meihua {

namespace {

// The tags of version 1. Never renumber one: links already passed on hold them.
enum Tag : std::uint8_t {
    kMethod = 1,
    kDate = 2,  // year (signed), month, day
    kHour = 3,
    kMinute = 4,
    kSecond = 5,
    kCount = 6,
    kText = 7,
    kFirstLength = 8,
    kSecondLength = 9,
    kUnit = 10,
    kNumber = 11,  // repeated, in order
    kImage = 12,
    kDirection = 13,
    kLunar = 14,  // year kind (0 year, 1 branch), year or branch, month, leap, day,
                  // hour kind (0 branch, 1 clock), branch or hour minute second
    kAdd = 15,
    kAddStrokes = 16,
    kLateZi = 20,
    kLongitude = 21,
    kUtcOffset = 22,
    kMonthTable = 23,
    kTerms = 24,
    kMonthBasis = 25,
    kQianKunMutual = 26,
    kAskerState = 27,
    kTimingUnit = 28,
    kBranchRule = 29,
    kStrokeBasis = 30,
    kFourByStrokes = 31,
    kAddHour = 32,
    kCorrection = 33,  // repeated: index (signed), presence bits, then what is present
    kSplit = 34,       // left, right (signed)
    kRevision = 35,    // repeated: index (signed), then three texts each with its length
    kMatter = 40,
    kOmen = 41,  // repeated: a trigram
    kQuestion = 42,
};

// The lists an enumeration is written as its place in. Append only.
constexpr std::array kMethods{CastMethod::Time,    CastMethod::Count,   CastMethod::Characters,
                              CastMethod::Length,  CastMethod::Numbers, CastMethod::Houtian,
                              CastMethod::Lunar};
constexpr std::array kLateZiRules{LateZi::SameDay, LateZi::NextDay};
constexpr std::array kMonthTables{MonthTable::NewMoon, MonthTable::Older};
constexpr std::array kTermConventions{TermConvention::AsIssued, TermConvention::Modern};
constexpr std::array kMonthBases{MonthBasis::SolarTerm, MonthBasis::Lunar};
constexpr std::array kAskerStates{AskerState::Walking, AskerState::Standing, AskerState::Sitting,
                                  AskerState::Lying};
constexpr std::array kTimingUnits{TimingUnit::Day, TimingUnit::Month, TimingUnit::Year};
constexpr std::array kBranchRules{BranchRule::Element, BranchRule::Position};
constexpr std::array kStrokeBases{StrokeBasis::Traditional, StrokeBasis::AsWritten};
constexpr std::array kMatterList{
    Matter::Weather, Matter::Affairs, Matter::Household, Matter::Building, Matter::Marriage,
    Matter::Birth,   Matter::Food,    Matter::Plan,      Matter::Name,     Matter::Money,
    Matter::Trade,   Matter::Journey, Matter::Traveller, Matter::Audience, Matter::Lost,
    Matter::Illness, Matter::Lawsuit, Matter::Grave};

template <typename E, std::size_t N>
std::uint64_t PlaceOf(const std::array<E, N>& list, E value) {
    return static_cast<std::uint64_t>(std::find(list.begin(), list.end(), value) - list.begin());
}

template <typename E, std::size_t N>
std::optional<E> AtPlace(const std::array<E, N>& list, std::uint64_t place) {
    return place < N ? std::optional(list[place]) : std::nullopt;
}

std::uint64_t Zigzag(std::int64_t n) {
    return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
}

std::int64_t Unzigzag(std::uint64_t n) {
    return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
}

// ---- writing -------------------------------------------------------------------------------

void PutVarint(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

void PutSigned(std::string& out, std::int64_t n) { PutVarint(out, Zigzag(n)); }

void PutField(std::string& out, Tag tag, std::string_view value) {
    out += static_cast<char>(tag);
    PutVarint(out, value.size());
    out.append(value);
}

void PutText(std::string& out, Tag tag, const std::string& text) {
    if (!text.empty()) {
        PutField(out, tag, text);
    }
}

void PutNumber(std::string& out, Tag tag, std::uint64_t n) {
    std::string value;
    PutVarint(value, n);
    PutField(out, tag, value);
}

template <typename E, std::size_t N>
void PutChoice(std::string& out, Tag tag, const std::array<E, N>& list, E value, E byDefault) {
    if (value != byDefault) {
        PutNumber(out, tag, PlaceOf(list, value));
    }
}

void PutFlag(std::string& out, Tag tag, bool on) {
    if (on) {
        PutField(out, tag, {});
    }
}

std::string Encoded(const CastRequest& r, bool withQuestion) {
    std::string out;
    PutNumber(out, kMethod, PlaceOf(kMethods, r.method));
    if (r.moment) {
        std::string date;
        PutSigned(date, r.moment->date.year);
        PutVarint(date, static_cast<std::uint64_t>(std::max(r.moment->date.month, 0)));
        PutVarint(date, static_cast<std::uint64_t>(std::max(r.moment->date.day, 0)));
        PutField(out, kDate, date);
        PutText(out, kHour, r.moment->hour);
        PutText(out, kMinute, r.moment->minute);
        PutText(out, kSecond, r.moment->second);
    }
    PutText(out, kCount, r.count);
    PutText(out, kText, r.text);
    PutText(out, kFirstLength, r.firstLength);
    PutText(out, kSecondLength, r.secondLength);
    PutText(out, kUnit, r.unit);
    for (const std::string& n : r.numbers) {
        PutField(out, kNumber, n);
    }
    PutText(out, kImage, r.image);
    PutText(out, kDirection, r.direction);
    if (r.lunar) {
        const LunarCastInput& l = *r.lunar;
        std::string v;
        PutVarint(v, l.year ? 0 : 1);
        if (l.year) {
            PutSigned(v, *l.year);
        } else {
            PutSigned(v, l.yearBranch);
        }
        PutSigned(v, l.month);
        PutVarint(v, l.leapMonth ? 1 : 0);
        PutSigned(v, l.day);
        PutVarint(v, l.clock ? 1 : 0);
        if (l.clock) {
            PutSigned(v, l.clock->hour);
            PutSigned(v, l.clock->minute);
            PutSigned(v, l.clock->second);
        } else {
            PutSigned(v, l.hourBranch);
        }
        PutField(out, kLunar, v);
    }
    PutText(out, kAdd, r.add);
    PutText(out, kAddStrokes, r.addStrokes);

    const CalendarConventions& c = r.conventions;
    const CalendarConventions byDefault;
    PutChoice(out, kLateZi, kLateZiRules, c.lateZi, byDefault.lateZi);
    if (c.longitude) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &*c.longitude, sizeof bits);
        std::string v;
        for (int i = 0; i < 8; ++i) {
            v += static_cast<char>((bits >> (8 * i)) & 0xFF);
        }
        PutField(out, kLongitude, v);
    }
    if (c.utcOffsetMinutes) {
        std::string v;
        PutSigned(v, *c.utcOffsetMinutes);
        PutField(out, kUtcOffset, v);
    }
    PutChoice(out, kMonthTable, kMonthTables, c.monthTable, byDefault.monthTable);
    PutChoice(out, kTerms, kTermConventions, c.terms, byDefault.terms);
    PutChoice(out, kMonthBasis, kMonthBases, r.reading.monthBasis, ReadingOptions{}.monthBasis);
    PutFlag(out, kQianKunMutual, r.reading.qianKunMutual);
    const TimingOptions timing;
    PutChoice(out, kAskerState, kAskerStates, r.timing.state, timing.state);
    PutChoice(out, kTimingUnit, kTimingUnits, r.timing.unit, timing.unit);
    PutChoice(out, kBranchRule, kBranchRules, r.timing.branchRule, timing.branchRule);

    const CharactersOptions& ch = r.characters;
    PutChoice(out, kStrokeBasis, kStrokeBases, ch.strokeBasis, StrokeBasis::Traditional);
    PutFlag(out, kFourByStrokes, ch.fourByStrokes);
    PutFlag(out, kAddHour, ch.addHour);
    for (const CharacterCorrection& k : ch.corrections) {
        std::string v;
        PutSigned(v, k.index);
        const unsigned present = (k.strokes ? 1U : 0U) | (k.tone ? 2U : 0U) |
                                 (k.count ? 4U : 0U) | (k.form ? 8U : 0U) |
                                 (k.index < 0 ? 16U : 0U);
        PutVarint(v, present);
        if (k.strokes) PutSigned(v, *k.strokes);
        if (k.tone) PutSigned(v, *k.tone);
        if (k.count) PutSigned(v, *k.count);
        if (k.form) {
            PutVarint(v, k.form->size());
            v += *k.form;
        }
        if (k.index < 0) {
            PutVarint(v, k.character.size());
            v += k.character;
        }
        PutField(out, kCorrection, v);
    }
    if (ch.split) {
        std::string v;
        PutSigned(v, ch.split->left);
        PutSigned(v, ch.split->right);
        PutField(out, kSplit, v);
    }
    for (const CountRevision& k : ch.revisions) {
        std::string v;
        PutSigned(v, k.index);
        for (const std::string* text : {&k.character, &k.from, &k.to}) {
            PutVarint(v, text->size());
            v += *text;
        }
        PutField(out, kRevision, v);
    }
    if (r.matter) {
        PutNumber(out, kMatter, PlaceOf(kMatterList, *r.matter));
    }
    for (const int trigram : r.omens) {
        PutNumber(out, kOmen, static_cast<std::uint64_t>(std::max(trigram, 0)));
    }
    if (withQuestion && !r.reason.empty()) {
        PutField(out, kQuestion, r.reason);
    }
    return out;
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Base64Url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3F];
        }
    }
    if (bits > 0) {
        out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    }
    return out;
}

// ---- reading -------------------------------------------------------------------------------

std::optional<std::string> FromBase64Url(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // What is left over are the padding bits of the last character: fewer than a byte, and
    // zero, as the writer leaves them. A single character left over is no whole byte.
    if (bits >= 6 || (buffer & ((1U << bits) - 1)) != 0) {
        return std::nullopt;
    }
    return out;
}

// Reads a field's bytes; any read past the end, or a number too large for its place, makes
// the reader fail for good.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    bool done() const { return m_pos == m_bytes.size(); }

    std::uint64_t Varint() {
        std::uint64_t n = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos >= m_bytes.size()) {
                return Fail();
            }
            const auto byte = static_cast<unsigned char>(m_bytes[m_pos++]);
            n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return n;
            }
        }
        return Fail();
    }

    // A signed number within -limit..limit.
    int Signed(std::int64_t limit = 1'000'000'000) {
        const std::int64_t n = Unzigzag(Varint());
        if (n < -limit || n > limit) {
            Fail();
            return 0;
        }
        return static_cast<int>(n);
    }

    std::string_view Bytes(std::uint64_t size) {
        if (size > m_bytes.size() - m_pos) {
            Fail();
            return {};
        }
        const std::string_view out = m_bytes.substr(m_pos, size);
        m_pos += size;
        return out;
    }

    std::string_view Sized() { return Bytes(Varint()); }

    std::uint64_t Fail() {
        m_failed = true;
        m_pos = m_bytes.size();
        return 0;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// True for text a request may hold: valid UTF-8 without NUL. Whether it means anything is
// for the cast to say, as for anything typed.
bool ValidText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (cp == kNotACharacter || cp == 0) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> TextOf(std::string_view value) {
    return ValidText(value) ? std::optional(std::string(value)) : std::nullopt;
}

std::optional<std::uint64_t> NumberOf(std::string_view value) {
    Reader r(value);
    const std::uint64_t n = r.Varint();
    return r.failed() || !r.done() ? std::nullopt : std::optional(n);
}

template <typename E, std::size_t N>
bool SetChoice(E& target, const std::array<E, N>& list, std::string_view value) {
    const std::optional<std::uint64_t> n = NumberOf(value);
    const std::optional<E> e = n ? AtPlace(list, *n) : std::nullopt;
    if (e) target = *e;
    return e.has_value();
}

bool SetText(std::string& target, std::string_view value) {
    const std::optional<std::string> text = TextOf(value);
    if (text) target = *text;
    return text.has_value() && !text->empty();
}

// The request the fields describe, or nothing for fields that do not fit together.
std::optional<CastRequest> Decoded(std::string_view bytes, bool& withQuestion) {
    CastRequest r;
    bool seen[256] = {};
    bool hasMethod = false;
    Reader in(bytes);
    while (!in.done()) {
        const std::string_view tagByte = in.Bytes(1);
        if (in.failed()) return std::nullopt;
        const auto tag = static_cast<std::uint8_t>(tagByte[0]);
        const std::string_view value = in.Sized();
        if (in.failed()) return std::nullopt;
        const bool repeated = tag == kNumber || tag == kCorrection || tag == kRevision ||
                              tag == kOmen;
        if (seen[tag] && !repeated) return std::nullopt;
        seen[tag] = true;
        bool ok = true;
        switch (tag) {
            case kMethod:
                ok = SetChoice(r.method, kMethods, value);
                hasMethod = ok;
                break;
            case kDate: {
                Reader v(value);
                MomentInput m = r.moment.value_or(MomentInput{});
                m.date.year = v.Signed(1'000'000);
                m.date.month = static_cast<int>(std::min<std::uint64_t>(v.Varint(), 1000));
                m.date.day = static_cast<int>(std::min<std::uint64_t>(v.Varint(), 1000));
                ok = !v.failed() && v.done();
                r.moment = m;
                break;
            }
            case kHour:
            case kMinute:
            case kSecond: {
                if (!seen[kDate]) return std::nullopt;  // the moment's texts follow its date
                std::string& target = tag == kHour     ? r.moment->hour
                                      : tag == kMinute ? r.moment->minute
                                                       : r.moment->second;
                ok = SetText(target, value);
                break;
            }
            case kCount: ok = SetText(r.count, value); break;
            case kText: ok = SetText(r.text, value); break;
            case kFirstLength: ok = SetText(r.firstLength, value); break;
            case kSecondLength: ok = SetText(r.secondLength, value); break;
            case kUnit: ok = SetText(r.unit, value); break;
            case kNumber: {
                const std::optional<std::string> text = TextOf(value);
                ok = text.has_value() && r.numbers.size() < 3;
                if (ok) r.numbers.push_back(*text);
                break;
            }
            case kImage: ok = SetText(r.image, value); break;
            case kDirection: ok = SetText(r.direction, value); break;
            case kLunar: {
                Reader v(value);
                LunarCastInput l;
                const std::uint64_t yearKind = v.Varint();
                if (yearKind == 0) {
                    l.year = v.Signed(1'000'000);
                } else {
                    l.yearBranch = v.Signed(12);
                }
                l.month = v.Signed(1000);
                l.leapMonth = v.Varint() == 1;
                l.day = v.Signed(1000);
                const std::uint64_t hourKind = v.Varint();
                if (hourKind == 1) {
                    TimeOfDay t;
                    t.hour = v.Signed(1000);
                    t.minute = v.Signed(1000);
                    t.second = v.Signed(1000);
                    l.clock = t;
                } else {
                    l.hourBranch = v.Signed(12);
                }
                ok = !v.failed() && v.done() && yearKind <= 1 && hourKind <= 1;
                r.lunar = l;
                break;
            }
            case kAdd: ok = SetText(r.add, value); break;
            case kAddStrokes: ok = SetText(r.addStrokes, value); break;
            case kLateZi: ok = SetChoice(r.conventions.lateZi, kLateZiRules, value); break;
            case kLongitude: {
                ok = value.size() == 8;
                if (ok) {
                    std::uint64_t bits = 0;
                    for (int i = 7; i >= 0; --i) {
                        bits = (bits << 8) | static_cast<unsigned char>(value[i]);
                    }
                    double longitude = 0;
                    std::memcpy(&longitude, &bits, sizeof longitude);
                    ok = LongitudeInBounds(longitude);  // false for NaN too
                    if (ok) r.conventions.longitude = longitude;
                }
                break;
            }
            case kUtcOffset: {
                Reader v(value);
                const int minutes = v.Signed(kMaxUtcOffsetMinutes);
                ok = !v.failed() && v.done();
                if (ok) r.conventions.utcOffsetMinutes = minutes;
                break;
            }
            case kMonthTable: ok = SetChoice(r.conventions.monthTable, kMonthTables, value); break;
            case kTerms: ok = SetChoice(r.conventions.terms, kTermConventions, value); break;
            case kMonthBasis: ok = SetChoice(r.reading.monthBasis, kMonthBases, value); break;
            case kQianKunMutual:
                ok = value.empty();
                r.reading.qianKunMutual = true;
                break;
            case kAskerState: ok = SetChoice(r.timing.state, kAskerStates, value); break;
            case kTimingUnit: ok = SetChoice(r.timing.unit, kTimingUnits, value); break;
            case kBranchRule: ok = SetChoice(r.timing.branchRule, kBranchRules, value); break;
            case kStrokeBasis:
                ok = SetChoice(r.characters.strokeBasis, kStrokeBases, value);
                break;
            case kFourByStrokes:
                ok = value.empty();
                r.characters.fourByStrokes = true;
                break;
            case kAddHour:
                ok = value.empty();
                r.characters.addHour = true;
                break;
            case kCorrection: {
                Reader v(value);
                CharacterCorrection k;
                k.index = v.Signed(1'000'000);
                const std::uint64_t present = v.Varint();
                if (present & 1U) k.strokes = v.Signed(1'000'000);
                if (present & 2U) k.tone = v.Signed(1'000'000);
                if (present & 4U) k.count = v.Signed(1'000'000);
                std::optional<std::string> form, character;
                if (present & 8U) form = TextOf(v.Sized());
                if (present & 16U) character = TextOf(v.Sized());
                ok = !v.failed() && v.done() && present < 32 && ((present & 8U) == 0 || form) &&
                     ((present & 16U) != 0) == (k.index < 0) && ((present & 16U) == 0 || character);
                k.form = form;
                k.character = character.value_or("");
                ok = ok && r.characters.corrections.size() < 1000;
                if (ok) r.characters.corrections.push_back(std::move(k));
                break;
            }
            case kSplit: {
                Reader v(value);
                SplitCounts s;
                s.left = v.Signed(1'000'000);
                s.right = v.Signed(1'000'000);
                ok = !v.failed() && v.done();
                r.characters.split = s;
                break;
            }
            case kRevision: {
                Reader v(value);
                CountRevision k;
                k.index = v.Signed(1'000'000);
                std::optional<std::string> texts[3];
                for (auto& text : texts) text = TextOf(v.Sized());
                ok = !v.failed() && v.done() && texts[0] && texts[1] && texts[2] &&
                     r.characters.revisions.size() < 1000;
                if (ok) {
                    k.character = *texts[0];
                    k.from = *texts[1];
                    k.to = *texts[2];
                    r.characters.revisions.push_back(std::move(k));
                }
                break;
            }
            case kMatter: {
                Matter m{};
                ok = SetChoice(m, kMatterList, value);
                if (ok) r.matter = m;
                break;
            }
            case kOmen: {
                const std::optional<std::uint64_t> n = NumberOf(value);
                ok = n && *n >= 1 && *n <= 8 && r.omens.size() < 1000;
                if (ok) r.omens.push_back(static_cast<int>(*n));
                break;
            }
            case kQuestion:
                ok = SetText(r.reason, value);
                withQuestion = ok;
                break;
            default:
                ok = false;  // a tag version 1 does not have
        }
        if (!ok) return std::nullopt;
    }
    if (!hasMethod) return std::nullopt;
    return r;
}

}  // namespace

std::string CaseLinkCode(const CastRequest& request, bool withQuestion) {
    return "1" + Base64Url(Encoded(request, withQuestion));
}

std::string CaseLink(const CastRequest& request, const CaseLinkOptions& options) {
    const std::string code = CaseLinkCode(request, options.withQuestion);
    return options.base.empty() ? code : options.base + "#c=" + code;
}

CaseLinkRead ReadCaseLink(std::string_view link) {
    CaseLinkRead read;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!link.empty() && isSpace(link.front())) link.remove_prefix(1);
    while (!link.empty() && isSpace(link.back())) link.remove_suffix(1);
    if (link.empty()) {
        read.fault = CaseLinkFault::Empty;
        return read;
    }
    // The case follows "c=" in the fragment (or the query, where a program put it there);
    // "c=" alone at the start, or nothing before the version, is the encoded case itself.
    std::string_view code = link;
    const std::size_t hash = link.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? link : link.substr(hash + 1);
    std::size_t at = std::string_view::npos;
    for (std::size_t pos = 0; pos + 1 < fragment.size(); ++pos) {
        if (fragment.compare(pos, 2, "c=") == 0 &&
            (pos == 0 || fragment[pos - 1] == '&' || fragment[pos - 1] == '?' ||
             fragment[pos - 1] == '#')) {
            at = pos + 2;
            break;
        }
    }
    if (at != std::string_view::npos) {
        code = fragment.substr(at);
        code = code.substr(0, code.find('&'));
    } else if (hash != std::string_view::npos || link.find("://") != std::string_view::npos) {
        read.fault = CaseLinkFault::NotALink;
        return read;
    }
    if (code.size() > kMaxCaseLinkLength) {
        read.fault = CaseLinkFault::TooLong;
        return read;
    }
    if (code.empty()) {
        read.fault = CaseLinkFault::Damaged;
        return read;
    }
    const char version = code.front();
    if (version != '1') {
        // After "c=", a digit or a letter is a version; without "c=" the text is no case.
        const bool looksVersioned = kAlphabet.find(version) != std::string_view::npos &&
                                    code.find_first_not_of(kAlphabet) == std::string_view::npos;
        read.fault = at == std::string_view::npos ? CaseLinkFault::NotALink
                     : looksVersioned             ? CaseLinkFault::NewVersion
                                                  : CaseLinkFault::Damaged;
        return read;
    }
    read.version = 1;
    const std::optional<std::string> bytes = FromBase64Url(code.substr(1));
    if (!bytes) {
        read.fault = at == std::string_view::npos ? CaseLinkFault::NotALink : CaseLinkFault::Damaged;
        read.version = at == std::string_view::npos ? 0 : 1;
        return read;
    }
    bool withQuestion = false;
    read.request = Decoded(*bytes, withQuestion);
    if (!read.request) {
        read.fault = CaseLinkFault::Damaged;
        return read;
    }
    read.withQuestion = withQuestion;
    return read;
}

}  // namespace meihua
