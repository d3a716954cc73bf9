#include "app/case_journal.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "app/cast_report.h"
#include "app/characters_dialog.h"
#include "calendar/moment_text.h"
#include "casting/cast_warnings.h"
#include "engine/hexagram_name.h"
#include "journal/case_inputs.h"
#include "reading/reading.h"
#include "reading/report.h"

namespace meihua {

namespace {

using Json = nlohmann::ordered_json;

struct MethodKey {
    CastMethod method;
    std::string_view key;
};

constexpr std::array<MethodKey, 4> kMethodKeys = {{
    {CastMethod::Time, "time"},
    {CastMethod::Count, "count"},
    {CastMethod::Characters, "characters"},
    {CastMethod::Length, "length"},
}};

std::string_view MethodKeyOf(CastMethod method) {
    for (const MethodKey& m : kMethodKeys) {
        if (m.method == method) {
            return m.key;
        }
    }
    return "time";
}

CastMethod MethodOf(std::string_view key) {
    for (const MethodKey& m : kMethodKeys) {
        if (m.key == key) {
            return m.method;
        }
    }
    return CastMethod::Time;
}

Json ConventionsJson(const AppSettings& s, CastMethod method) {
    Json j;
    j["lateZi"] = s.lateZiNextDay ? "next-day" : "same-day";
    j["trueSolarTime"] = s.trueSolarTime;
    if (s.trueSolarTime) {
        j["longitude"] = s.longitude;
    }
    j["monthBasis"] = MonthBasisKey(ReadingOptionsOf(s).monthBasis);
    j["qianKunMutual"] = s.qianKunMutual;
    if (method == CastMethod::Characters) {
        j["strokeBasis"] = s.strokesAsWritten ? "as-written" : "traditional";
        j["fourByStrokes"] = s.fourCharactersByStrokes;
        j["addHour"] = s.addHourToCharacters;
    }
    return j;
}

// A member of the kept conventions, or `otherwise` when it is missing or of another kind: an
// imported case may hold anything.
template <typename T>
T Member(const Json& j, const char* key, T otherwise) {
    const auto it = j.find(key);
    if (it == j.end()) {
        return otherwise;
    }
    if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->template get<bool>() : otherwise;
    } else if constexpr (std::is_same_v<T, double>) {
        return it->is_number() ? it->template get<double>() : otherwise;
    } else {
        return it->is_string() ? it->template get<std::string>() : otherwise;
    }
}

AppSettings SettingsOf(const Json& j) {
    AppSettings s;
    s.lateZiNextDay = Member<std::string>(j, "lateZi", "") == "next-day";
    s.trueSolarTime = Member(j, "trueSolarTime", false);
    s.longitude = Member(j, "longitude", s.longitude);
    s.monthByLunarMonth = Member<std::string>(j, "monthBasis", "") == "lunar";
    s.qianKunMutual = Member(j, "qianKunMutual", false);
    s.strokesAsWritten = Member<std::string>(j, "strokeBasis", "") == "as-written";
    s.fourCharactersByStrokes = Member(j, "fourByStrokes", false);
    s.addHourToCharacters = Member(j, "addHour", false);
    return s;
}

CaseInputs InputsOfRecord(const CastRecord& r) {
    CaseInputs in;
    in.date = DateText(r.date);
    in.hour = r.hourText;
    in.minute = r.minuteText;
    in.second = r.secondText;
    switch (r.method) {
        case CastMethod::Time:
            break;
        case CastMethod::Count:
            in.count = r.countText;
            break;
        case CastMethod::Characters:
            in.text = r.charactersText;
            if (r.characters) {
                SetCaseCounted(in, *r.characters);
                in.corrections = r.charactersOptions.corrections;
                in.split = r.charactersOptions.split;
            }
            break;
        case CastMethod::Length:
            in.firstLength = r.firstLengthText;
            in.unit = r.lengthUnit;
            in.secondLength = r.secondLengthText;
            break;
    }
    return in;
}

std::string WarningsOf(const CastRecord& r) {
    Json list = Json::array();
    for (const CastWarning& w : r.warnings) {
        list.push_back({{"kind", w.kind}, {"message", w.message}});
    }
    return list.dump();
}

}  // namespace

JournalCase CaseFromRecord(const CastRecord& r, const AppSettings& settings) {
    JournalCase c;
    c.castAt = JournalTime(std::chrono::milliseconds(r.castAt.toMSecsSinceEpoch()));
    c.momentUsed = DateText(r.date) + " " + r.hourText + ":" + r.minuteText + ":" + r.secondText;
    c.method = MethodKeyOf(r.method);
    c.inputs = CaseInputsToJson(InputsOfRecord(r)).dump();
    c.reason = r.reason;
    c.upper = r.computation.numbers.upper;
    c.lower = r.computation.numbers.lower;
    c.movingLine = r.computation.numbers.movingLine;
    c.mainName = HexagramName(r.chart.main);
    c.mutualName = HexagramName(r.chart.mutual);
    c.changedName = HexagramName(r.chart.changed);
    c.oppositeName = HexagramName(r.chart.opposite);
    c.reversedName = HexagramName(r.chart.reversed);
    c.summary = r.reading ? ReadingSummary(*r.reading) : std::string();
    c.warnings = WarningsOf(r);
    c.conventions = ConventionsJson(settings, r.method).dump();
    return c;
}

CastRecord RecordFromCase(const JournalCase& c) {
    const CaseInputs in = CaseInputsFromText(c.inputs);
    const Json conventions = Json::parse(c.conventions, nullptr, false);
    const AppSettings settings = SettingsOf(conventions.is_object() ? conventions : Json::object());

    CastRecord r;
    r.method = MethodOf(c.method);
    r.date = ReadDateText(in.date).value_or(GregorianDate{});
    r.hourText = in.hour;
    r.minuteText = in.minute;
    r.secondText = in.second;
    r.countText = in.count;
    r.charactersText = in.text;
    r.firstLengthText = in.firstLength;
    r.secondLengthText = in.secondLength;
    r.lengthUnit = in.unit;
    if (c.method == "numbers") {
        r.givenNumbers = in.numbers;
    }
    r.reason = c.reason;
    r.castAt = QDateTime::fromMSecsSinceEpoch(c.castAt.time_since_epoch().count());
    r.conventions = CastConventionsOf(settings);
    r.readingOptions = ReadingOptionsOf(settings);
    r.computation = ComputeCastNumbers(InputsOf(r), r.conventions);
    if (r.method == CastMethod::Characters) {
        r.charactersOptions = CaseCharactersOptions(in, CharactersOptionsFrom(settings));
        const CharactersCast cast =
            CharactersCastNumbers(r.charactersText, r.computation.hourNumber, r.charactersOptions);
        if (cast.error == CharactersError::None) {
            r.characters = cast;
        }
    }
    r.computation.numbers = {.upper = c.upper, .lower = c.lower, .movingLine = c.movingLine};
    if (c.upper >= 1 && c.upper <= 8 && c.lower >= 1 && c.lower <= 8 && c.movingLine >= 1 &&
        c.movingLine <= 6) {
        r.chart = DeriveHexagrams(c.upper, c.lower, c.movingLine);
    } else {
        r.chart = DeriveHexagrams(8, 8, 6);  // a case kept without numbers: the empty chart
    }
    ReadCast(r);
    return r;
}

CaseJournal::CaseJournal(std::function<void(const QString&)> tell) : m_tell(std::move(tell)) {}

Journal* CaseJournal::Get() {
    if (!m_opened) {
        m_opened = true;
        const std::filesystem::path file = JournalPath();
        try {
            m_journal.emplace(file);
        } catch (const JournalError& e) {
            Fail(QString::fromStdString(e.what()));
        } catch (const std::exception&) {
            Fail(QStringLiteral("起卦记录文件 %1 无法打开，本次不记录起卦。")
                     .arg(QString::fromStdString(file.string())));
        }
    }
    return m_journal ? &*m_journal : nullptr;
}

std::optional<JournalCase> CaseJournal::Record(const CastRecord& record,
                                               const AppSettings& settings) {
    std::optional<JournalCase> kept;
    Run([&](Journal& journal) { kept = journal.Add(CaseFromRecord(record, settings)); });
    return kept;
}

bool CaseJournal::Run(const std::function<void(Journal&)>& action) {
    Journal* journal = Get();
    if (journal == nullptr) {
        return false;
    }
    try {
        action(*journal);
        return true;
    } catch (const JournalError& e) {
        Fail(QString::fromStdString(e.what()));
    } catch (const std::exception&) {
        Fail(QStringLiteral("起卦记录文件 %1 写入失败。")
                 .arg(QString::fromStdString(journal->file().string())));
    }
    return false;
}

void CaseJournal::Fail(const QString& sentence) {
    if (!m_problem.isEmpty()) {
        return;  // the user has heard once
    }
    m_problem = sentence;
    if (m_tell) {
        m_tell(sentence);
    }
}

}  // namespace meihua
