#pragma once

#include <QString>
#include <optional>

#include "app/cast_record.h"

namespace meihua {

/// Completes a cast's record once its chart is derived: the warnings of the moment cast from
/// the record's inputs under its conventions, and the reading of the chart in the month of
/// 月令 by the record's reading options (nothing when the moment could not be read).
void ReadCast(CastRecord& record);

/// What the report shows before anything is cast.
QString NoCastYetText();

/// The report of a cast as plain text, in the order practitioners read a chart: the reason,
/// the moment, how the numbers were reached, the five hexagrams with 体 and 用, the reading,
/// the warnings and the conventions. A record without a reading (one whose moment could not
/// be read) is read from its moment's facts when it has them; without those the report gives
/// the numbers and the five names and says why the rest is missing.
QString CastReportText(const CastRecord& record);

/// The report of the last cast, or NoCastYetText() before any.
QString CastReportText(const std::optional<CastRecord>& record);

/// The warnings' messages, one a line; empty when there are none.
QString WarningsText(const CastRecord& record);

}  // namespace meihua
