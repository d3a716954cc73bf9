#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/lunar_calendar.h"

namespace meihua {

/// A number in at least two digits, a leading zero before 0..9: "07", "23", "123".
std::string TwoDigits(int value);

/// "2026-12-10": the year in four digits, month and day in two; a year before 1 is
/// astronomical with a minus sign, "-0103-02-22" for 22 February 104 BCE (Julian).
std::string DateText(GregorianDate date);

/// "09:05:07".
std::string TimeText(TimeOfDay time);

/// "09:05", or "09:05:07" when the seconds are not 0.
std::string ShortTimeText(TimeOfDay time);

/// "2026-12-10 09:05:07".
std::string MomentText(CalendarMoment moment);

/// The date of a text shaped "YYYY-MM-DD" (ASCII digits, nothing around them), or before 1 CE
/// "-Y-MM-DD" (an astronomical year of 1 to 4 digits: "-103-02-22") or "Y-MM-DD BCE" ("104-02-22
/// BCE", also "BC"; 1 BCE is year 0); nothing for any other shape. Whether the date exists is left to the caller (IsValidDate).
std::optional<GregorianDate> ReadDateText(std::string_view text);

/// The time of a text shaped "HH:MM" or "HH:MM:SS" (the seconds 0 when left out); nothing for
/// any other shape. Whether it is a time of day is left to the caller (IsValidTime).
std::optional<TimeOfDay> ReadTimeText(std::string_view text);

}  // namespace meihua
