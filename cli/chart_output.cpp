#include "cli/chart_output.h"

#include "i18n/shown_names.h"
#include "reading/chart_text.h"

namespace meihua::cli {

std::string ChartText(const CastResult& chart) {
    return "上卦 " + std::to_string(chart.upper) + "  下卦 " + std::to_string(chart.lower) +
           "  动爻 " + std::to_string(chart.movingLine) + "\n\n" +
           ChartBars(chart, TextFace::Terminal,
                     ShownHexagramName);
}

}  // namespace meihua::cli
