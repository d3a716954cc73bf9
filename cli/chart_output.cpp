#include "cli/chart_output.h"

#include "reading/chart_text.h"

namespace meihua::cli {

std::string ChartText(const CastResult& chart) {
    return "上卦 " + std::to_string(chart.upper) + "  下卦 " + std::to_string(chart.lower) +
           "  动爻 " + std::to_string(chart.movingLine) + "\n\n" + ChartBars(chart);
}

}  // namespace meihua::cli
