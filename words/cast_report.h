#pragma once

#include <string>
#include <vector>

#include "i18n/language.h"
#include "cast/cast_flow.h"
#include "words/chart_text.h"
#include "texts/hexagram_texts.h"

namespace meihua {

/// How the numbers of a cast were reached, one line each, in the language shown: the sums,
/// the divisions and what each remainder names (see cast_steps.h), after the lunar date a
/// lunar cast was made from and where an added number of strokes came from. Empty for a cast
/// whose numbers are not known.
std::vector<std::string> CastStepLines(const CastOutcome& outcome, Language language);

/// The report of a cast as plain text, in the order practitioners read a chart: the reason,
/// the moment, how the numbers were reached, the five hexagrams with 体 and 用 (the mutual
/// one as judged), the reading, the warnings and the conventions. Without a reading (a moment
/// the calendar could not read) it gives the numbers and the five names and says why the rest
/// is missing. Empty for a cast the characters rule refused. With `texts` (the texts the user
/// brought) it shows the judgements and the moving line's text; 应期 follows the reading.
/// Its columns line up in `face`. Ends with a newline.
std::string CastReportText(const CastOutcome& outcome, Language language, const TextsLibrary* texts = nullptr,
                           TextFace face = TextFace::Terminal);

}  // namespace meihua
