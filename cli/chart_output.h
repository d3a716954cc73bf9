#pragma once

#include <string>

#include "engine/cast_result.h"

namespace meihua::cli {

/// The chart for a person: the three numbers, a blank line, then the five hexagrams side by
/// side as ChartBars draws them for a terminal (words/chart_text.h).
std::string ChartText(const CastResult& chart);

}  // namespace meihua::cli
