#include "cli/chart_output.h"

#include "i18n/catalogue.h"
#include "words/shown_names.h"
#include "words/chart_text.h"

namespace meihua::cli {

std::string ChartText(const CastResult& chart) {
    return Fill(Tr("上卦 {1}  下卦 {2}  动爻 {3}"),
                {std::to_string(chart.upper), std::to_string(chart.lower),
                 std::to_string(chart.movingLine)}) +
           "\n\n" + ChartBars(chart, CurrentLanguage(), TextFace::Terminal,
                         [](const std::string& name) { return ShownHexagramHeading(name, CurrentLanguage()); });
}

}  // namespace meihua::cli
