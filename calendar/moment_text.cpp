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
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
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
    GregorianDate date;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
        ReadDigits(text, 0, 4, date.year) && ReadDigits(text, 5, 2, date.month) &&
        ReadDigits(text, 8, 2, date.day)) {
        return date;
    }
    return std::nullopt;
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
