#pragma once

// The one way a chart is cast. A front end (the window, the command line, the journal
// reopening a kept case) fills a CastRequest with what the user gave, runs it, and renders
// the CastOutcome; none of them counts, reads or warns on its own.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "calendar/moment_facts.h"
#include "casting/cast_numbers.h"
#include "casting/cast_warnings.h"
#include "casting/casting_rules.h"
#include "casting/lunar_cast.h"
#include "characters/characters_cast.h"
#include "engine/cast_result.h"
#include "reading/matters.h"
#include "reading/reading.h"
#include "reading/timing.h"

namespace meihua {

/// An instant as the clock gives it, to the millisecond, UTC.
using CastInstant = std::chrono::sys_time<std::chrono::milliseconds>;

/// When a cast is made: the instant, and the local wall clock's reading of it in whole
/// seconds (the moment a cast "now" is read at).
struct CastTime {
    CastInstant instant{};
    CalendarMoment wallClock{};

    friend bool operator==(const CastTime&, const CastTime&) = default;
};

/// The clock now.
CastTime ClockNow();

/// The local wall clock's reading of `instant` (a leap second reads as 59).
CastTime ClockAt(CastInstant instant);

/// A moment as the user set it: a date and the texts of the hour, minute and second.
struct MomentInput {
    GregorianDate date{};
    std::string hour;  ///< "09"; at most two digits each (full-width digits count)
    std::string minute;
    std::string second;

    friend bool operator==(const MomentInput&, const MomentInput&) = default;
};

/// The moment's texts of a calendar moment: two digits each.
MomentInput MomentInputOf(CalendarMoment moment);

/// Everything a cast is made from, as the user gave it.
struct CastRequest {
    CastMethod method = CastMethod::Time;
    /// The moment the user set; nothing for "now", the moment the cast is made. A lunar cast
    /// takes its moment from its date instead.
    std::optional<MomentInput> moment;

    std::string count;                 ///< count: the count as typed
    std::string text;                  ///< characters: the text as typed
    std::string firstLength;           ///< length: the two lengths as typed
    std::string secondLength;          ///<
    std::string unit;                  ///< length: the unit's name ("丈"), shown only
    std::vector<std::string> numbers;  ///< numbers: upper, lower and moving line as typed
    std::string image;      ///< houtian: the image, a trigram's name or an image word ("老人")
    std::string direction;  ///< houtian: where it came from, "东南", "SE" or a trigram's name
    std::optional<LunarCastInput> lunar;  ///< lunar: the date as written
    std::string add;         ///< time, lunar: 起卦加数 as typed, a whole number; empty for none
    std::string addStrokes;  ///< time, lunar: a text whose characters' strokes are added too

    CalendarConventions conventions;  ///< how the moment is read
    ReadingOptions reading;           ///< how the chart is read
    TimingOptions timing;             ///< the asker's state and the unit of 应期
    CharactersOptions characters;     ///< characters: the rule's options and corrections
    std::string reason;               ///< 占测缘由
    std::optional<Matter> matter;     ///< 事类: read by its rules; nothing for the general reading
    std::vector<int> omens;           ///< 外应: the trigrams of the signs seen, judged against 体
};

/// Why a houtian or lunar cast could not be made, with what the words need to say so.
struct CastRefusal {
    enum class Kind {
        None,
        UnknownImage,      ///< `typed`: an image word that names no trigram
        UnknownDirection,  ///< `typed`: no direction and no trigram's name
        LunarIncomplete,   ///< a lunar date without its year (or year's branch), month, day or hour
        LunarDate,         ///< `lunar` is no day of the calendar: `lookup` says why
    };
    Kind kind = Kind::None;
    std::string typed{};
    LunarCastInput lunar{};
    LunarDateLookup lookup{};

    explicit operator bool() const { return kind != Kind::None; }
};

/// Why the image and direction of a houtian cast name no trigram; none when both do.
CastRefusal HoutianRefusal(const std::string& image, const std::string& direction);

/// What a cast came to.
struct CastOutcome {
    /// The request as it was run: its moment set (to the clock's for "now"), and with a
    /// longitude the UTC offset fixed (the system zone's when none was given), so that
    /// running it again anywhere gives this outcome.
    CastRequest request;
    CastInstant castAt{};  ///< when the cast was made

    /// The branch numbers, the three numbers and the moment's facts (nothing for a moment
    /// the calendar cannot read).
    CastComputation computation;
    /// characters: what each character counted, or why the rule refused the text.
    std::optional<CharactersCast> characters;
    /// time, lunar: the number added to the base sum (起卦加数), and what the characters of
    /// request.addStrokes counted when there were any.
    int added = 0;
    std::optional<StrokeCount> addedStrokes;

    /// False for a characters cast the rule refused (characters->error says why) and for a
    /// cast in `refusal`: the members below are then empty.
    bool charted = false;
    /// Why a houtian or lunar cast could not be made; none for every cast that was made.
    CastRefusal refusal;
    CastResult chart;
    /// The mutual hexagram that was judged: the chart's own, or under 乾坤无互 for 乾为天 and
    /// 坤为地 the changed hexagram's.
    Hexagram mutualUsed;
    std::vector<CastWarning> warnings;  ///< the boundaries the moment sits on
    std::optional<Reading> reading;     ///< nothing when the moment could not be read
    /// 应期 candidates, with every reading: the count of the cast (CastCount) scaled by
    /// request.timing, and the days and months from the moment of the cast (none for a lunar
    /// date with only its year's branch).
    std::optional<Timing> timing;
    /// The reading by request.matter, with every reading of a case that names one.
    std::optional<MatterReading> matter;

    /// The chart as shown: the five hexagrams with mutualUsed in the mutual's place.
    CastResult ShownChart() const;
};

/// Casts `request` at `now`: resolves the moment, counts by the method's rule, derives the
/// five hexagrams, reads them in the month of 月令 and finds the warnings the method gets.
/// Never throws for what a user can type: a moment the calendar cannot read counts its
/// branches as 0 and gives no reading and no warnings. A lunar cast with a year is cast at
/// the moment of its date, exactly as the time method would be; one with only the year's
/// branch has no moment (request.moment is left empty): it is read in 月令 of its lunar
/// month (request.reading.monthBasis becomes lunar) and gets no warnings.
CastOutcome RunCast(const CastRequest& request, const CastTime& now);

/// The count of a charted cast: the sum its moving line was taken from (time and lunar: the
/// base sum and the hour; count: the count and the hour; length: the two lengths; numbers:
/// the third number; 后天: the two trigrams and the hour; characters: the moving-line sum).
/// Nothing when a number in it is too long to be read exactly (it then counts by its
/// remainder, which gives the chart but no count). The sum may be 0 or negative: 应期 then
/// has no count (Timing::countFault), as for a sum past kLargestCount.
std::optional<long long> CastCount(const CastOutcome& outcome);

/// The outcome's 应期 read again with `options` (the asker's state, the unit), kept in its
/// request: nothing else changes.
void SetTimingOptions(CastOutcome& outcome, const TimingOptions& options);

/// The outcome read again for `matter` (nothing: the general reading), kept in its request;
/// its 应期 follows the matter's rules.
void SetMatter(CastOutcome& outcome, std::optional<Matter> matter);

/// The same outcome with its three numbers replaced by `numbers` (each in range), the chart,
/// its steps kept, derived and read again: a kept case shown as it was cast.
void SetChartNumbers(CastOutcome& outcome, const CastNumbers& numbers);

}  // namespace meihua
