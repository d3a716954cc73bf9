#pragma once

// What a case keeps beside its chart, as its report ends with it: the signs written around the
// cast (外应), each omen's image and how it stands to 体, the judgement written before the
// outcome and its later versions, the verdict, the 应期 window, the outcome and the notes.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/language.h"
#include "journal/journal.h"

namespace meihua {

/// Writes a journal time as the user's clock reads it ("2026-12-10 09:05:07"); the front end
/// knows the clock, the words do not.
using JournalTimeText = std::function<std::string(JournalTime)>;

/// The record's rows, label and text, in `language`; rows with nothing to show are left out.
/// The omens after the first, and after the written signs, have an empty label (they stand
/// under 外应). With `withMatter` a row names the case's 事类 too (a report that reads by the
/// matter names it already). The texts the user wrote are as written: escape them where shown.
std::vector<std::pair<std::string, std::string>> CaseRecordRows(const JournalCase& c, Language language,
                                                                const JournalTimeText& timeText,
                                                                bool withMatter = true);

/// The rows laid out as the report lays out its own (ReportLine), for the end of a report;
/// an empty text when the case keeps no record.
std::string CaseRecordText(const JournalCase& c, Language language, const JournalTimeText& timeText);

}  // namespace meihua
