/*
 * Draws the five hexagrams side by side as text columns. The first three rows are titles, names,
 * and each symbol with its King Wen number. Six rows of bars follow, top line first, with a mark
 * beside the main hexagram's moving line. Widths are counted in display cells by CellsOf, whose
 * answer for box-drawing characters and hexagram symbols depends on the face. Every cell is padded
 * to one shared column width, and trailing spaces are trimmed from each row.
 */
#include "words/chart_text.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "casting/utf8.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "i18n/catalogue.h"
#include "words/speaking.h"

namespace meihua {

using words_internal::Speaking;
using words_internal::Spoken;

namespace {

constexpr std::string_view kYangBar = "━━━━━━━";
constexpr std::string_view kYinBar = "━━━ ━━━";
// Outside a terminal each ━ counts two cells, so the yang bar is 14 cells and a one-space yin bar
// only 13; the two-space gap brings yin to 14 as well.
constexpr std::string_view kWideYinBar = "━━━  ━━━";
constexpr std::string_view kMark = "◎";

// A column's width in cells: the widest cell is a bar with its mark.
int ColumnWidth(TextFace face) { return face == TextFace::Terminal ? 12 : 18; }

void PadTo(std::string& line, std::string_view cell, int width, TextFace face) {
    line += cell;
    // The cell is never cut: one already at or past `width` gets no padding.
    for (int pad = CellsOf(cell, face); pad < width; ++pad) {
        line += ' ';
    }
}

// The panels' titles (kChartHexagrams), marked for the catalogue.
[[maybe_unused]] constexpr std::array<const char*, 5> kTitles{N_("本卦"), N_("互卦"), N_("变卦"),
                                                              N_("错卦"), N_("综卦")};

void TrimRight(std::string& line) {
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
}

}  // namespace

int CellsOf(char32_t c, TextFace face) {
    // ASCII and the not-a-character marker take one cell whatever the face.
    if (c < 0x80 || c == kNotACharacter) {
        return 1;
    }
    const bool neutral = (c >= 0x2500 && c <= 0x25FF) || (c >= 0x4DC0 && c <= 0x4DFF);
    if (neutral) {
        return face == TextFace::Terminal ? 1 : 2;
    }
    return c >= 0x2E80 ? 2 : 1;  // CJK and full-width forms
}

int CellsOf(std::string_view text, TextFace face) {
    int cells = 0;
    for (std::size_t i = 0; i < text.size();) {
        // NextCodePoint must move i past the code point it reads; the loop has no other step.
        cells += CellsOf(NextCodePoint(text, i), face);
    }
    return cells;
}

std::string ChartBars(const CastResult& chart, Language language, TextFace face,
                      const std::function<std::string(const std::string&)>& shownName) {
    const Speaking speaking(language);
    // The columns widen to the longest name shown (an English one), two cells apart.
    std::vector<std::string> shown;
    int width = ColumnWidth(face);
    for (const ChartHexagram& panel : kChartHexagrams) {
        const std::string name = HexagramName(chart.*panel.hexagram);
        shown.push_back(shownName ? shownName(name) : name);
        // The width grows to the widest shown name plus two cells, never below the face's base
        // width.
        width = std::max(width, CellsOf(shown.back(), face) + 2);
    }
    const std::string_view yin = face == TextFace::Terminal ? kYinBar : kWideYinBar;
    std::ostringstream out;
    std::string titles, names, symbols;
    for (std::size_t i = 0; i < kChartHexagrams.size(); ++i) {
        const ChartHexagram& panel = kChartHexagrams[i];
        const Hexagram& h = chart.*panel.hexagram;
        PadTo(titles, Tr(Spoken(), std::string(panel.title)), width, face);
        PadTo(names, shown[i], width, face);
        PadTo(symbols, HexagramSymbol(h) + " " + std::to_string(KingWenNumber(h)), width, face);
    }
    TrimRight(titles);
    TrimRight(names);
    TrimRight(symbols);
    out << titles << "\n" << names << "\n" << symbols << "\n";
    for (int line = kLineCount; line >= 1; --line) {
        std::string row;
        for (const ChartHexagram& panel : kChartHexagrams) {
            const Hexagram& h = chart.*panel.hexagram;
            std::string cell(h.Get(line) == kYang ? kYangBar : yin);
            // Only the main hexagram's panel gets the mark, on the row of the chart's moving line.
            if (panel.hexagram == &CastResult::main && line == chart.movingLine) {
                cell += " ";
                cell += kMark;
            }
            PadTo(row, cell, width, face);
        }
        TrimRight(row);
        out << row << "\n";
    }
    return out.str();
}

}  // namespace meihua
