#include "words/record_text.h"

#include <optional>

#include "casting/houtian.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "journal/cast_case.h"
#include "words/report.h"
#include "words/shown_names.h"

namespace meihua {

std::vector<std::pair<std::string, std::string>> CaseRecordRows(const JournalCase& c, Language language,
                                                                const JournalTimeText& timeText,
                                                                bool withMatter) {
    std::vector<std::pair<std::string, std::string>> rows;
    const auto row = [&rows, language](const char* label, const std::string& value) {
        if (!value.empty()) {
            rows.emplace_back(*label != '\0' ? Tr(language, label) : std::string(), value);
        }
    };
    row(N_("外应"), c.signs);
    // The omens' images go under the signs' label, or stand beside it when there are none.
    const char* omenLabel = c.signs.empty() ? N_("外应") : "";
    for (const JournalOmen& o : c.omens) {
        const std::optional<int> trigram = TrigramOfName(o.trigram);
        const std::string relation = OmenRelation(c, o);
        row(omenLabel, Tr(language, o.category) + " " + (trigram ? ShownTrigramName(*trigram, language) : o.trigram) +
                           (relation.empty() ? "" : Fill(Tr(language, "（{1}）"), {Tr(language, relation)})) +
                           (o.note.empty() ? "" : "  " + o.note));
        omenLabel = "";
    }
    if (withMatter) {
        row(N_("事类"), c.category.empty() ? c.category : Tr(language, c.category));
    }
    if (!c.judgement.text.empty()) {
        row(N_("断语"), c.judgement.text + Fill(Tr(language, c.frozenAt ? "（{1} 写，已定）" : "（{1} 写）"),
                                           {timeText(c.judgement.at)}));
    }
    for (const JournalJudgement& v : c.judgementHistory) {
        row(N_("后改"), v.text + Fill(Tr(language, "（{1}）"), {timeText(v.at)}));
    }
    row(N_("结论"), c.verdict.empty() ? c.verdict : Tr(language, c.verdict));
    if (!c.windowFrom.empty() || !c.windowTo.empty()) {
        row(N_("应期"), Fill(Tr(language, "{1} 至 {2}"), {c.windowFrom, c.windowTo}) +
                        (!c.inWindow ? "" : *c.inWindow ? Tr(language, "（应于期内）") : Tr(language, "（不在期内）")));
    }
    row(N_("应验"), c.outcomeAt.empty() ? c.outcome : c.outcome + Fill(Tr(language, "（{1}）"), {c.outcomeAt}));
    row(N_("备注"), c.notes);
    return rows;
}

std::string CaseRecordText(const JournalCase& c, Language language, const JournalTimeText& timeText) {
    // Each label with the rows under it, as the report groups its own.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (auto& [label, value] : CaseRecordRows(c, language, timeText, false)) {
        if (label.empty() && !groups.empty()) {
            groups.back().second.push_back(value);
        } else {
            groups.push_back({label, {value}});
        }
    }
    std::string text;
    for (const auto& [label, values] : groups) {
        text += ReportLines(label, values, language);
    }
    return text;
}

}  // namespace meihua
