#include "render/hexagram_panels.h"

namespace meihua {

namespace {

void DrawLine(DrawPanelOps& panel, const Hexagram& hexagram, int line, const LineLayout& layout) {
    const int top = BarTop(line);
    const int bottom = BarBottom(line);
    if (hexagram.Get(line) == kYang) {
        panel.FillRect(layout.solidLeft, top, layout.solidRight, bottom);
    } else {
        panel.FillRect(layout.leftHalfLeft, top, layout.leftHalfRight, bottom);
        panel.FillRect(layout.rightHalfLeft, top, layout.rightHalfRight, bottom);
    }
}

}  // namespace

void ClearHexagramPanels(const HexagramPanels& panels) {
    for (DrawPanelOps& panel : panels.inOrder) {
        panel.Clear();
    }
}

void DrawHexagramPanels(const HexagramPanels& panels, const CastResult& result) {
    for (int line = 1; line <= kLineCount; ++line) {
        // The main hexagram comes first: its mark, then its narrower bars.
        if (line == result.movingLine) {
            panels.inOrder[0].get().WriteTextAt(kMarkLeft, BarTop(line), kMovingLineMark);
        }
        for (std::size_t i = 0; i < kChartHexagrams.size(); ++i) {
            DrawLine(panels.inOrder[i], result.*kChartHexagrams[i].hexagram, line,
                     i == 0 ? kNarrowLayout : kWideLayout);
        }
    }
}

}  // namespace meihua
