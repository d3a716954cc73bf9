#pragma once

#include <string>

#include "engine/cast_result.h"

namespace meihua::cli {

/// The chart for a person: the three numbers, then the five hexagrams side by side, named
/// and drawn top line first, with ◎ beside the moving line of the main hexagram.
std::string ChartText(const CastResult& chart);

}  // namespace meihua::cli
