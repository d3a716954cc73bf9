// Drawing one chart into the window's five draw panels, beside filling one panel-sized image.
#include <benchmark/benchmark.h>

#include <QImage>
#include <array>
#include <memory>

#include "app/widgets/draw_panel_widget.h"
#include "engine/cast_result.h"
#include "render/hexagram_panels.h"

namespace meihua {
namespace {

const QColor kBackground{255, 255, 0};  // the panels' yellow
const QColor kFill{255, 0, 0};          // and red

DrawPanel::Look PanelLook(QColor text) {
    QFont font;
    font.setPixelSize(16);
    return {.background = kBackground, .fill = kFill, .text = text, .font = font};
}

void RenderChart(benchmark::State& state) {
    // As in the window: the main panel writes its mark in red, the others in black.
    std::array<std::unique_ptr<DrawPanel>, kChartHexagrams.size()> owned;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        owned[i] = std::make_unique<DrawPanel>(PanelLook(i == 0 ? kFill : QColor(Qt::black)));
    }
    const HexagramPanels panels{*owned[0], *owned[1], *owned[2], *owned[3], *owned[4]};
    const CastResult chart = DeriveHexagrams(6, 4, 5);
    for (auto _ : state) {
        ClearHexagramPanels(panels);
        DrawHexagramPanels(panels, chart);
        benchmark::ClobberMemory();
    }
    // Line 1 of 水雷屯 is yang: its bar must be there.
    if (owned[0]->PixelAt(60, BarTop(1)) != kFill) {
        state.SkipWithError("the chart was not drawn");
    }
}
BENCHMARK(RenderChart)->Unit(benchmark::kMicrosecond);

// Baseline: filling one image of a panel's drawing area.
void BaselineFillImage(benchmark::State& state) {
    QImage image(kPanelWidth, kPanelHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(kBackground);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BaselineFillImage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meihua
