#include "reading/chart_text.h"

#include <sstream>

#include "casting/utf8.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"

namespace meihua {

namespace {

constexpr std::string_view kYangBar = "━━━━━━━";
constexpr std::string_view kYinBar = "━━━ ━━━";
constexpr std::string_view kMark = "◎";
constexpr int kColumnWidth = 12;  // in terminal cells

// Terminal cells taken by UTF-8 text: one per ASCII character, per bar or mark glyph and per
// hexagram symbol (U+4DC0..U+4DFF, of neutral width), two per Chinese character.
int Cells(std::string_view text) {
    int cells = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        const bool symbol = c >= 0x4DC0 && c <= 0x4DFF;
        cells += c >= 0x3000 && c != kNotACharacter && !symbol ? 2 : 1;  // U+3000 and up: CJK
    }
    return cells;
}

void PadTo(std::string& line, std::string_view cell, int width) {
    line += cell;
    for (int pad = Cells(cell); pad < width; ++pad) {
        line += ' ';
    }
}

void TrimRight(std::string& line) {
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
}

}  // namespace

std::string ChartBars(const CastResult& chart) {
    std::ostringstream out;
    std::string titles, names, symbols;
    for (const ChartHexagram& panel : kChartHexagrams) {
        const Hexagram& h = chart.*panel.hexagram;
        PadTo(titles, panel.title, kColumnWidth);
        PadTo(names, HexagramName(h), kColumnWidth);
        PadTo(symbols, HexagramSymbol(h) + " " + std::to_string(KingWenNumber(h)), kColumnWidth);
    }
    TrimRight(titles);
    TrimRight(names);
    TrimRight(symbols);
    out << titles << "\n" << names << "\n" << symbols << "\n";
    for (int line = kLineCount; line >= 1; --line) {
        std::string row;
        for (const ChartHexagram& panel : kChartHexagrams) {
            const Hexagram& h = chart.*panel.hexagram;
            std::string cell(h.Get(line) == kYang ? kYangBar : kYinBar);
            if (panel.hexagram == &CastResult::main && line == chart.movingLine) {
                cell += " ";
                cell += kMark;
            }
            PadTo(row, cell, kColumnWidth);
        }
        TrimRight(row);
        out << row << "\n";
    }
    return out.str();
}

std::string ChartText(const CastResult& chart) {
    return "上卦 " + std::to_string(chart.upper) + "  下卦 " + std::to_string(chart.lower) +
           "  动爻 " + std::to_string(chart.movingLine) + "\n\n" + ChartBars(chart);
}

}  // namespace meihua
