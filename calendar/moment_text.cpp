#include "calendar/moment_text.h"

#include <cstdio>

namespace meihua {

namespace {

// Reads exactly `count` ASCII digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string DateText(GregorianDate date) {
    char text[40];
    if (date.year < 0) {
        std::snprintf(text, sizeof text, "-%04d-%02d-%02d", -date.year, date.month, date.day);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    }
    return text;
}

std::string TimeText(TimeOfDay time) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::string ShortTimeText(TimeOfDay time) {
    std::string text = TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
    if (time.second != 0) {
        text += ":" + TwoDigits(time.second);
    }
    return text;
}

std::string MomentText(CalendarMoment moment) {
    return DateText(moment.date) + " " + TimeText(moment.time);
}

std::optional<GregorianDate> ReadDateText(std::string_view text) {
    // "104-02-22 BCE" (or "BC"): the year counted before the common era, 1 BCE being year 0.
    bool beforeCommonEra = false;
    for (const std::string_view era : {" BCE", "BCE", " BC", "BC"}) {
        if (text.size() > era.size() && text.substr(text.size() - era.size()) == era) {
            beforeCommonEra = true;
            text.remove_suffix(era.size());
            break;
        }
    }
    // "-0103-02-22" or "-103-02-22": an astronomical year before 1.
    const bool negative = !beforeCommonEra && !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t dash = text.find('-');
    const bool shortYear = negative || beforeCommonEra;
    GregorianDate date;
    if (dash == std::string_view::npos || (shortYear ? dash < 1 || dash > 4 : dash != 4) ||
        text.size() != dash + 6 || text[dash + 3] != '-' || !ReadDigits(text, 0, dash, date.year) ||
        !ReadDigits(text, dash + 1, 2, date.month) || !ReadDigits(text, dash + 4, 2, date.day)) {
        return std::nullopt;
    }
    if (beforeCommonEra) {
        if (date.year == 0) {
            return std::nullopt;
        }
        date.year = 1 - date.year;
    } else if (negative) {
        date.year = -date.year;
    }
    return date;
}

std::optional<TimeOfDay> ReadTimeText(std::string_view text) {
    TimeOfDay time;
    if ((text.size() == 5 || (text.size() == 8 && text[5] == ':')) && text[2] == ':' &&
        ReadDigits(text, 0, 2, time.hour) && ReadDigits(text, 3, 2, time.minute) &&
        (text.size() == 5 || ReadDigits(text, 6, 2, time.second))) {
        return time;
    }
    return std::nullopt;
}

}  // namespace meihua
