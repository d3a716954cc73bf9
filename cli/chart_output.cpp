#include "cli/chart_output.h"

#include <sstream>

#include "casting/utf8.h"
#include "engine/hexagram_name.h"
#include "i18n/catalogue.h"

namespace meihua::cli {

namespace {

constexpr std::string_view kYangBar = "━━━━━━━";
constexpr std::string_view kYinBar = "━━━ ━━━";
constexpr std::string_view kMark = "◎";
constexpr int kColumnWidth = 12;  // in terminal cells

// Terminal cells taken by UTF-8 text: one per ASCII character and per bar or mark glyph,
// two per Chinese character.
int Cells(std::string_view text) {
    int cells = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        cells += c >= 0x3000 && c != kNotACharacter ? 2 : 1;  // U+3000 and up: CJK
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

std::string ChartText(const CastResult& chart) {
    std::ostringstream out;
    out << "上卦 " << chart.upper << "  下卦 " << chart.lower << "  动爻 " << chart.movingLine
        << "\n\n";
    std::string titles, names;
    for (const ChartHexagram& panel : kChartHexagrams) {
        PadTo(titles, panel.title, kColumnWidth);
        PadTo(names, Tr(HexagramName(chart.*panel.hexagram).c_str()), kColumnWidth);
    }
    TrimRight(titles);
    TrimRight(names);
    out << titles << "\n" << names << "\n";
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

}  // namespace meihua::cli
