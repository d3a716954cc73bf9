#include "app/case_journal.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "app/cast_report.h"
#include "app/windows/characters_dialog.h"
#include "calendar/moment_text.h"
#include "casting/cast_warnings.h"
#include "engine/hexagram_name.h"
#include "journal/case_conventions.h"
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

JournalCase CaseFromRecord(const CastRecord& r) {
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
    const CaseConventions conventions{.calendar = r.conventions,
                                      .reading = r.readingOptions,
                                      .strokeBasis = r.charactersOptions.strokeBasis,
                                      .fourByStrokes = r.charactersOptions.fourByStrokes,
                                      .addHour = r.charactersOptions.addHour};
    c.conventions = CaseConventionsToJson(conventions, r.method == CastMethod::Characters).dump();
    return c;
}

CastRecord RecordFromCase(const JournalCase& c) {
    const CaseInputs in = CaseInputsFromText(c.inputs);
    const CaseConventions conventions =
        CaseConventionsFromJson(Json::parse(c.conventions, nullptr, false));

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
    r.conventions = conventions.calendar;
    r.readingOptions = conventions.reading;
    r.computation = ComputeCastNumbers(InputsOf(r), r.conventions);
    if (r.method == CastMethod::Characters) {
        CharactersOptions options;
        options.strokeBasis = conventions.strokeBasis;
        options.fourByStrokes = conventions.fourByStrokes;
        options.addHour = conventions.addHour;
        r.charactersOptions = CaseCharactersOptions(in, std::move(options));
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

std::optional<JournalCase> CaseJournal::Record(const CastRecord& record) {
    std::optional<JournalCase> kept;
    Run([&](Journal& journal) { kept = journal.Add(CaseFromRecord(record)); });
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
