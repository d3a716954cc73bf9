#include "cli/chart_output.h"

#include "i18n/catalogue.h"
#include "reading/chart_text.h"

namespace meihua::cli {

std::string ChartText(const CastResult& chart) {
    return "上卦 " + std::to_string(chart.upper) + "  下卦 " + std::to_string(chart.lower) +
           "  动爻 " + std::to_string(chart.movingLine) + "\n\n" +
           ChartBars(chart, TextFace::Terminal,
                     [](const std::string& name) { return std::string(Tr(name.c_str())); });
}

}  // namespace meihua::cli
