// Case links: a request written as a link reads back as the same request, links once made
// keep opening the same case, and anything else is refused with a reason, never a crash.

#include "cast/case_link.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cast/cast_methods.h"
#include "engine/hexagram_name.h"
#include "i18n/language.h"
#include "words/cast_report.h"
#include "words/refusal_text.h"

namespace meihua {
namespace {

// Every member of a request, written plainly: what a round trip must keep.
std::string Dump(const CastRequest& r) {
    std::ostringstream o;
    o << "method " << static_cast<int>(r.method) << "\n";
    if (r.moment) {
        o << "moment " << r.moment->date.year << "-" << r.moment->date.month << "-"
          << r.moment->date.day << " [" << r.moment->hour << "|" << r.moment->minute << "|"
          << r.moment->second << "]\n";
    }
    o << "count [" << r.count << "] text [" << r.text << "] lengths [" << r.firstLength << "|"
      << r.secondLength << "|" << r.unit << "] image [" << r.image << "] direction ["
      << r.direction << "] add [" << r.add << "|" << r.addStrokes << "]\n";
    for (const std::string& n : r.numbers) o << "number [" << n << "]\n";
    if (r.lunar) {
        const LunarCastInput& l = *r.lunar;
        o << "lunar " << (l.year ? std::to_string(*l.year) : "-") << " " << l.yearBranch << " "
          << l.month << " " << l.leapMonth << " " << l.day << " " << l.hourBranch;
        if (l.clock) o << " " << l.clock->hour << ":" << l.clock->minute << ":" << l.clock->second;
        o << "\n";
    }
    const CalendarConventions& c = r.conventions;
    o << "conventions " << static_cast<int>(c.lateZi) << " "
      << (c.longitude ? std::to_string(*c.longitude) : "-") << " "
      << (c.utcOffsetMinutes ? std::to_string(*c.utcOffsetMinutes) : "-") << " "
      << static_cast<int>(c.monthTable) << " " << static_cast<int>(c.terms) << " "
      << static_cast<int>(r.reading.monthBasis) << " " << r.reading.qianKunMutual << " "
      << static_cast<int>(r.timing.state) << " " << static_cast<int>(r.timing.unit) << " "
      << static_cast<int>(r.timing.branchRule) << "\n";
    const CharactersOptions& ch = r.characters;
    o << "characters " << static_cast<int>(ch.strokeBasis) << " " << ch.fourByStrokes << " "
      << ch.addHour << "\n";
    for (const CharacterCorrection& k : ch.corrections) {
        o << "correction " << k.index << " [" << k.character << "] " << k.strokes.value_or(-9)
          << " " << k.tone.value_or(-9) << " " << k.count.value_or(-9) << " ["
          << k.form.value_or("none") << "]\n";
    }
    if (ch.split) o << "split " << ch.split->left << " " << ch.split->right << "\n";
    for (const CountRevision& k : ch.revisions) {
        o << "revision " << k.index << " [" << k.character << "|" << k.from << "|" << k.to << "]\n";
    }
    o << "matter " << (r.matter ? static_cast<int>(*r.matter) : -1) << " reason [" << r.reason
      << "]\n";
    for (const int t : r.omens) o << "omen " << t << "\n";
    return o.str();
}

// A request with something other than its default in every member a link carries.
CastRequest Everything() {
    CastRequest r;
    r.method = CastMethod::Characters;
    r.moment = MomentInput{{-103, 2, 22}, "０9", "5", ""};
    r.count = "16";
    r.text = "今日動靜如何";
    r.firstLength = "3.5";
    r.secondLength = "17";
    r.unit = "丈";
    r.numbers = {"6", "", "五"};
    r.image = "老人";
    r.direction = "SE";
    r.lunar = LunarCastInput{.year = std::nullopt, .yearBranch = 5, .month = 12, .leapMonth = true,
                             .day = 17, .hourBranch = 0, .clock = TimeOfDay{16, 5, 59}};
    r.add = "-12";
    r.addStrokes = "王";
    r.conventions = {.lateZi = LateZi::NextDay, .longitude = -122.4194, .utcOffsetMinutes = -480,
                     .monthTable = MonthTable::Older, .terms = TermConvention::Modern};
    r.reading = {.monthBasis = MonthBasis::Lunar, .qianKunMutual = true};
    r.timing = {.state = AskerState::Lying, .unit = TimingUnit::Year,
                .branchRule = BranchRule::Position};
    r.characters.strokeBasis = StrokeBasis::AsWritten;
    r.characters.fourByStrokes = true;
    r.characters.addHour = true;
    r.characters.corrections = {{.character = "發", .index = -1, .strokes = 12, .tone = 4,
                                 .count = std::nullopt, .form = "髮"},
                                {.character = "", .index = 2, .strokes = std::nullopt,
                                 .tone = std::nullopt, .count = 3, .form = std::nullopt}};
    r.characters.split = SplitCounts{6, 7};
    r.characters.revisions = {{.index = -1, .character = "", .from = "左6 右6", .to = "左6 右7"}};
    r.matter = Matter::Grave;
    r.omens = {1, 8};
    r.reason = "问出行\n第二行";
    return r;
}

// Random requests over every method and convention, texts drawn from what users type.
CastRequest Random(std::mt19937& rng) {
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::vector<std::string> texts = {"", "7", "０９", "三", "今日动静如何", "3.5",
                                            "老人", "东南", "-4", "x\ty", "𠀀字"};
    const auto text = [&] { return texts[static_cast<std::size_t>(pick(11))]; };
    CastRequest r;
    r.method = kCastMethods[static_cast<std::size_t>(pick(7))].method;
    if (pick(4) != 0) {
        r.moment = MomentInput{{pick(4200) - 2000, pick(13), pick(32)}, text(), text(), text()};
    }
    r.count = text();
    r.text = text();
    r.firstLength = text();
    r.secondLength = text();
    r.unit = text();
    for (int i = pick(4); i > 0; --i) r.numbers.push_back(text());
    r.image = text();
    r.direction = text();
    if (pick(2) != 0) {
        LunarCastInput l;
        if (pick(2) != 0) l.year = pick(4000) - 1000; else l.yearBranch = pick(13);
        l.month = pick(13);
        l.leapMonth = pick(2) != 0;
        l.day = pick(31);
        if (pick(2) != 0) l.clock = TimeOfDay{pick(24), pick(60), pick(60)};
        else l.hourBranch = pick(13);
        r.lunar = l;
    }
    r.add = text();
    r.addStrokes = text();
    r.conventions.lateZi = pick(2) != 0 ? LateZi::NextDay : LateZi::SameDay;
    if (pick(2) != 0) r.conventions.longitude = (pick(360001) - 180000) / 1000.0;
    if (pick(2) != 0) r.conventions.utcOffsetMinutes = pick(2161) - 1080;
    r.conventions.monthTable = pick(2) != 0 ? MonthTable::Older : MonthTable::NewMoon;
    r.conventions.terms = pick(2) != 0 ? TermConvention::Modern : TermConvention::AsIssued;
    r.reading.monthBasis = pick(2) != 0 ? MonthBasis::Lunar : MonthBasis::SolarTerm;
    r.reading.qianKunMutual = pick(2) != 0;
    r.timing.state = static_cast<AskerState>(pick(4));
    r.timing.unit = static_cast<TimingUnit>(pick(3));
    r.timing.branchRule = static_cast<BranchRule>(pick(2));
    r.characters.strokeBasis = static_cast<StrokeBasis>(pick(2));
    r.characters.fourByStrokes = pick(2) != 0;
    r.characters.addHour = pick(2) != 0;
    if (pick(3) == 0) r.characters.corrections = Everything().characters.corrections;
    if (pick(3) == 0) r.characters.split = SplitCounts{pick(30), pick(30)};
    if (pick(3) == 0) r.matter = kMatters[static_cast<std::size_t>(pick(18))];
    for (int i = pick(3); i > 0; --i) r.omens.push_back(1 + pick(8));
    r.reason = text();
    return r;
}

CastTime At(CalendarMoment wallClock) {
    return {CastInstant(std::chrono::milliseconds(1'765'000'000'000)), wallClock};
}

TEST(CaseLink, ARequestReadsBackAsItWasAndCastsTheSameCase) {
    std::mt19937 rng(20261213);
    std::vector<CastRequest> requests = {CastRequest{}, Everything()};
    for (int i = 0; i < 300; ++i) requests.push_back(Random(rng));
    for (const CastRequest& request : requests) {
        const std::string link = CaseLink(request, {.withQuestion = true});
        SCOPED_TRACE(link);
        const CaseLinkRead read = ReadCaseLink(link);
        ASSERT_TRUE(read.request) << static_cast<int>(read.fault);
        EXPECT_EQ(read.version, 1);
        EXPECT_EQ(Dump(*read.request), Dump(request));
        EXPECT_EQ(read.withQuestion, !request.reason.empty());
        // The fragment alone and the encoded case alone read the same.
        EXPECT_EQ(Dump(*ReadCaseLink(link.substr(link.find('#'))).request), Dump(request));
        EXPECT_EQ(Dump(*ReadCaseLink(" " + CaseLinkCode(request, true) + "\n").request),
                  Dump(request));
        const CastTime now = At({{2026, 12, 11}, {11, 0, 10}});
        EXPECT_EQ(CastReportText(RunCast(*read.request, now), Language::English),
                  CastReportText(RunCast(request, now), Language::English));
    }
}

TEST(CaseLink, TheQuestionTravelsOnlyWhenAsked) {
    CastRequest r = Everything();
    const CaseLinkRead without = ReadCaseLink(CaseLink(r));
    ASSERT_TRUE(without.request);
    EXPECT_FALSE(without.withQuestion);
    EXPECT_EQ(without.request->reason, "");
    EXPECT_EQ(CaseLink(r).find("问"), std::string::npos);
    const CaseLinkRead with = ReadCaseLink(CaseLink(r, {.withQuestion = true}));
    EXPECT_TRUE(with.withQuestion);
    EXPECT_EQ(with.request->reason, r.reason);
}

TEST(CaseLink, LinksWithoutTextAreShort) {
    // The longest a non-text cast gets: numbers with every convention and a matter.
    CastRequest r = Everything();
    r.method = CastMethod::Lunar;
    r.text.clear();
    r.count.clear();
    r.firstLength.clear();
    r.secondLength.clear();
    r.unit.clear();
    r.image.clear();
    r.direction.clear();
    r.addStrokes.clear();
    r.characters = {};
    r.numbers.clear();
    const std::string link = CaseLink(r, {.withQuestion = false});
    EXPECT_LE(link.size(), 200u) << link;
    EXPECT_EQ(link.rfind(std::string(kCaseLinkBase) + "#c=1", 0), 0u);
}

// Links as version 1 wrote them: whatever changes in the program, they open these cases.
TEST(CaseLink, VersionOneLinksKeepOpeningTheirCases) {
    struct Fixed {
        const char* link;
        const char* main;
        const char* changed;
        const char* question;
    };
    const Fixed fixed[] = {
        // 观梅: 辰年十二月十七日申时, a lunar date with its year's branch only.
        {"https://meihua.invalid/index.html#c=1AQEGDgcBChgAIgAS", "泽火革", "泽山咸", ""},
        // A time cast at 2026-12-10 09:05:07 with 加数 3 and true solar time at 116.4 E.
        {"#c=1AQEAAgTUHwwKAwIwOQQCMDUFAjA3DwEzFQiamZmZmRldQBYCwAc", "山雷颐", "火雷噬嗑", ""},
        // Three numbers with a matter and the question carried.
        {"1AQEEAgTUHwwLAwIxMgQCMDAFAjAwCwE2CwE0CwE1KAELKgnpl67lh7rooYw", "水雷屯", "地雷复", "问出行"},
    };
    for (const Fixed& f : fixed) {
        SCOPED_TRACE(f.link);
        const CaseLinkRead read = ReadCaseLink(f.link);
        ASSERT_TRUE(read.request) << static_cast<int>(read.fault);
        const CastOutcome o = RunCast(*read.request, At({{2026, 12, 11}, {11, 0, 10}}));
        ASSERT_TRUE(o.charted);
        if (*f.main != '\0') {
            EXPECT_EQ(HexagramName(o.chart.main), f.main);
            EXPECT_EQ(HexagramName(o.chart.changed), f.changed);
        }
        EXPECT_EQ(read.request->reason, f.question);
    }
}

TEST(CaseLink, WhatIsNoCaseIsRefusedWithItsReason) {
    const std::string good = CaseLinkCode(Everything(), true);
    const struct {
        std::string link;
        CaseLinkFault fault;
    } cases[] = {
        {"", CaseLinkFault::Empty},
        {" \n\t", CaseLinkFault::Empty},
        {"hello there", CaseLinkFault::NotALink},
        {"https://example.org/page#top", CaseLinkFault::NotALink},
        {"https://example.org/page", CaseLinkFault::NotALink},
        {"#c=2AQEC", CaseLinkFault::NewVersion},
        {"#c=zAQEC", CaseLinkFault::NewVersion},
        {"zAQEC", CaseLinkFault::NotALink},
        {"garbage", CaseLinkFault::NotALink},
        {"#c=", CaseLinkFault::Damaged},
        {"#c=1", CaseLinkFault::Damaged},       // no method
        {"#c=1AQEC!", CaseLinkFault::Damaged},  // not base64url
        {"#c=<script>", CaseLinkFault::Damaged},
        {"#c=1" + good.substr(1, good.size() / 2), CaseLinkFault::Damaged},  // cut short
        {"#c=1AQEH", CaseLinkFault::Damaged},  // a method past the list
        {"#c=1AQEAAQEA", CaseLinkFault::Damaged},  // the method twice
        {"#c=1AQEA_wA", CaseLinkFault::Damaged},  // a tag version 1 does not have
        {"#c=1Af___________wE", CaseLinkFault::Damaged},  // a length past any size
        {"#c=1AQEAAwEw", CaseLinkFault::Damaged},  // an hour before any date
        {"#c=1AQEAFQgAAAAAAAD4fw", CaseLinkFault::Damaged},  // a longitude of NaN
        {"#c=1AQEAFQgAAAAAAJBmQA", CaseLinkFault::Damaged},  // a longitude of 180.5
        {"#c=1" + std::string(kMaxCaseLinkLength, 'A'), CaseLinkFault::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.substr(0, 80));
        const CaseLinkRead read = ReadCaseLink(c.link);
        EXPECT_FALSE(read.request);
        EXPECT_EQ(read.fault, c.fault);
        for (const Language language :
             {Language::Simplified, Language::Traditional, Language::English}) {
            EXPECT_FALSE(CaseLinkFaultText(read.fault, language).empty());
        }
    }
    // Text that is not UTF-8 is no text a request holds.
    CastRequest r;
    r.count = "\xff\xfe";
    EXPECT_EQ(ReadCaseLink(CaseLinkCode(r)).fault, CaseLinkFault::Damaged);
}

}  // namespace
}  // namespace meihua
