#!/usr/bin/env python3
"""Writes calendar/historical_tables.h from the months and terms of the calendars in force.

Run by hand when the data change; the build only compiles the generated header.

    tools/gen_historical_tables.py tests/data/lunar-months-historical.tsv \
        tests/data/solar-terms-historical.tsv tests/data/lunar-months.tsv \
        > calendar/historical_tables.h

The two historical tables come from tools/historical-calendar/dump.js (see the README for
their source). Their dates are written as the calendar of their time has them: Julian before
1582-10-15, Gregorian from then on, years numbered astronomically (0 is 1 BCE). The script
checks every date against its Julian day number; that the months follow one another without
gap or overlap and that every year has its twelve months in order, with at most one leap month
right after the month it repeats, apart from the two years the dynasties cut short (8 and 237);
that every month has 29 or 30 days, apart from the last month of 236, of 28 days where the
calendar of 魏 changed (a year's last month lasts until the next year starts, whatever its
bit in longMonths says); that the months of 1900 agree with the 1900-2100 table, where the
historical table ends; and that the terms come 24 a year in order, 12 to 17 days apart.

Day numbers count days since 1970-01-01. A lunar year is written as in calendar/lunar_tables.h,
with `missingMonth`, the month a shortened year lacks. A year of terms is the day of its 小寒
and, for each later term, the nibble (day - day of 小寒 - 15 * i + 4); the true terms by modern
astronomy are the minutes from the midnight that opens the calendar's day of the term.
"""

import csv
import datetime as dt
import re
import sys

EPOCH_JD = 2440588  # the Julian day number of 1970-01-01
FIRST_YEAR = -104
LAST_YEAR = 1899
# The years the dynasties cut short: 新 made the twelfth month of 8 the first of 9; 魏 made the
# third month of 237 its fourth.
SHORTENED = {8: 12, 237: 3}


def fail(message):
    sys.exit(f"gen_historical_tables: {message}")


def read_tsv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def jd_of_civil(year, month, day):
    """The Julian day number of a date: Julian calendar before 1582-10-15, Gregorian after."""
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    if (year, month, day) >= (1582, 10, 15):
        return day + (153 * m + 2) // 5 + 365 * y + y // 4 - y // 100 + y // 400 - 32045
    return day + (153 * m + 2) // 5 + 365 * y + y // 4 - 32083


DATE = re.compile(r"^(-?\d+)-(\d\d)-(\d\d)(?: (\d\d):(\d\d):(\d\d))?$")


def day_number(text, jd=None):
    match = DATE.match(text)
    if not match:
        fail(f"not a date: {text}")
    y, m, d = (int(match.group(i)) for i in (1, 2, 3))
    number = jd_of_civil(y, m, d)
    if jd is not None and number != int(jd):
        fail(f"{text} is not Julian day {jd}")
    seconds = 0
    if match.group(4):
        seconds = int(match.group(4)) * 3600 + int(match.group(5)) * 60 + int(match.group(6))
    return number - EPOCH_JD, seconds


def lunar_years(rows, modern_rows):
    years = {}
    expected_first = None
    for row in rows:
        year, month, leap = int(row["lunar_year"]), int(row["month"]), int(row["leap"])
        first, _ = day_number(row["first_day"], row["jd"])
        days = int(row["days"])
        if days not in (29, 30) and (year, month, days) != (236, 12, 28):
            fail(f"{year}/{month}: a month of {days} days")
        if expected_first is not None and first != expected_first:
            fail(f"{year}/{month}: starts on day {first}, the month before ends {expected_first}")
        expected_first = first + days
        years.setdefault(year, []).append((month, leap, first, days))

    modern_1900 = [(int(r["month"]), int(r["leap"]), day_number(r["first_day"])[0], int(r["days"]))
                   for r in modern_rows if r["lunar_year"] == "1900"]
    end_day = modern_1900[0][2]
    if years.pop(1900, None) != modern_1900:
        fail("the months of 1900 differ from the 1900-2100 table")
    if list(years) != list(range(FIRST_YEAR, LAST_YEAR + 1)):
        fail("the lunar years are not consecutive")

    records = []
    for year, months in years.items():
        numbers = [(m, l) for m, l, _, _ in months]
        leap_months = [m for m, l in numbers if l]
        if len(leap_months) > 1:
            fail(f"{year}: two leap months")
        leap_month = leap_months[0] if leap_months else 0
        expected = [(m, 0) for m in range(1, 13) if m != SHORTENED.get(year)]
        if leap_month:
            expected.insert(expected.index((leap_month, 0)) + 1, (leap_month, 1))
        if numbers != expected:
            fail(f"{year}: months out of order: {numbers}")
        long_months = sum(1 << i for i, (_, _, _, days) in enumerate(months) if days == 30)
        records.append((year, months[0][2], long_months, leap_month, SHORTENED.get(year, 0)))
    return records, end_day


def term_years(rows):
    out = []
    previous = None
    for i, row in enumerate(rows):
        year, index = int(row["year"]), int(row["index"])
        if (year, index) != (FIRST_YEAR + i // 24, i % 24 + 1):
            fail(f"term {index} of {year} out of place")
    if len(rows) != (LAST_YEAR - FIRST_YEAR + 1) * 24:
        fail("the terms do not cover every year")
    for start in range(0, len(rows), 24):
        year_rows = rows[start:start + 24]
        days = [day_number(r["issued_day"], r["jd"])[0] for r in year_rows]
        nibbles = []
        minutes = []
        for i, (day, row) in enumerate(zip(days, year_rows)):
            if previous is not None and not 12 <= day - previous <= 17:
                fail(f"{row['year']} {row['name']}: {day - previous} days after the term before")
            previous = day
            if i > 0:
                nibble = day - days[0] - 15 * i + 4
                if not 0 <= nibble <= 15:
                    fail(f"{row['year']} {row['name']}: too far from the mean")
                nibbles.append(nibble)
            modern_day, modern_seconds = day_number(row["modern_utc8"])
            minute = ((modern_day - day) * 86400 + modern_seconds + 30) // 60
            if not -32768 <= minute <= 32767:
                fail(f"{row['year']} {row['name']}: the true term is too far from the calendar's")
            minutes.append(minute)
        out.append((int(year_rows[0]["year"]), days[0], nibbles, minutes))
    return out


def main():
    if len(sys.argv) != 4:
        fail("usage: gen_historical_tables.py HISTORICAL_MONTHS HISTORICAL_TERMS LUNAR_MONTHS")
    records, end_day = lunar_years(read_tsv(sys.argv[1]), read_tsv(sys.argv[3]))
    terms = term_years(read_tsv(sys.argv[2]))

    out = []
    out.append("// Generated by tools/gen_historical_tables.py from tests/data/lunar-months-historical.tsv")
    out.append("// and tests/data/solar-terms-historical.tsv. Regenerate it; do not edit it by hand.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <array>")
    out.append("#include <cstddef>")
    out.append("#include <cstdint>")
    out.append("")
    out.append("namespace meihua::historical_tables {")
    out.append("")
    out.append("/// One lunar year of the calendars in force, as lunar_tables::LunarYear, and")
    out.append("/// `missingMonth`: the month number a year cut short by a change of dynasty lacks, 0")
    out.append("/// in every other year.")
    out.append("struct LunarYear {")
    out.append("    std::int32_t firstDay;")
    out.append("    std::uint16_t longMonths;")
    out.append("    std::uint8_t leapMonth;")
    out.append("    std::uint8_t missingMonth;")
    out.append("};")
    out.append("")
    out.append(f"inline constexpr int kFirstLunarYear = {records[0][0]};")
    out.append("")
    out.append("// clang-format off")
    out.append(f"inline constexpr std::array<LunarYear, {len(records)}> kLunarYears{{{{")
    for year, first_day, long_months, leap_month, missing in records:
        out.append(f"    {{{first_day}, 0x{long_months:04x}, {leap_month}, {missing}}},  // {year}")
    out.append("}};")
    out.append("// clang-format on")
    out.append("")
    out.append("/// The day after the last historical lunar year: the first day of the 1900-2100 table.")
    out.append(f"inline constexpr std::int32_t kLunarYearsEndDay = {end_day};")
    out.append("")
    out.append("/// The terms of one year, 小寒 .. 冬至, as the calendar in force put them: `firstDay` the")
    out.append("/// day number of 小寒; nibble i - 1 of `offsets` (the low one first) is the day of term")
    out.append("/// i (1 大寒 .. 23 冬至) less firstDay + 15 * i - 4.")
    out.append("struct TermYear {")
    out.append("    std::int32_t firstDay;")
    out.append("    std::array<std::uint8_t, 12> offsets;")
    out.append("};")
    out.append("")
    out.append(f"inline constexpr int kFirstTermYear = {terms[0][0]};")
    out.append("")
    out.append("// clang-format off")
    out.append(f"inline constexpr std::array<TermYear, {len(terms)}> kTermYears{{{{")
    for year, first_day, nibbles, _ in terms:
        packed = nibbles + [0]
        offsets = ", ".join(f"0x{packed[i] | packed[i + 1] << 4:02x}" for i in range(0, 24, 2))
        out.append(f"    {{{first_day}, {{{offsets}}}}},  // {year}")
    out.append("}};")
    out.append("// clang-format on")
    out.append("")
    out.append("/// The true terms by modern astronomy, 24 a year in the order of kTermYears: the")
    out.append("/// minutes from the midnight (UTC+8) that opens the calendar's day of the same term,")
    out.append("/// kept as two byte planes, the low byte of each value and its signed high byte (apart,")
    out.append("/// the high bytes form runs that compress well: the page downloads this table).")
    out.append("/// TrueTermMinutes(i) puts them together again.")
    count = len(terms) * 24
    values = [m for _, _, _, minutes in terms for m in minutes]
    if any(not -32768 <= m < 32768 for m in values):
        sys.exit("a true term lies too far from its day")
    for name, kind, field in (
        ("kTrueTermMinutesLow", "std::uint8_t", lambda m: m & 0xFF),
        ("kTrueTermMinutesHigh", "std::int8_t", lambda m: m >> 8),
    ):
        out.append("// clang-format off")
        out.append(f"inline constexpr std::array<{kind}, {count}> {name}{{{{")
        for index, (year, _, _, minutes) in enumerate(terms):
            for i in range(0, 24, 12):
                line = "    " + " ".join(f"{field(m)}," for m in minutes[i:i + 12])
                if i == 0:
                    line += f"  // {year}"
                out.append(line)
        out.append("}};")
        out.append("// clang-format on")
        out.append("")
    out.append("constexpr int TrueTermMinutes(std::size_t i) {")
    out.append("    return kTrueTermMinutesHigh[i] * 256 + kTrueTermMinutesLow[i];")
    out.append("}")
    out.append("")
    out.append("}  // namespace meihua::historical_tables")
    print("\n".join(out))


if __name__ == "__main__":
    main()
