#pragma once

#include <string>

#include "engine/cast_result.h"

namespace meihua {

/// The five hexagrams side by side as text for a monospaced face: their titles, names, King
/// Wen symbols and numbers ("䷰ 49"), then the lines drawn top line first, with ◎ beside the
/// moving line of the main hexagram. Each line ends with a newline.
std::string ChartBars(const CastResult& chart);

/// The chart for a person: the three numbers, a blank line and ChartBars.
std::string ChartText(const CastResult& chart);

}  // namespace meihua
