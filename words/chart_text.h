#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "i18n/language.h"
#include "engine/cast_result.h"

namespace meihua {

/// Where fixed-width text is read, which decides the cells a character takes. A terminal
/// gives the bars (━), the marks (◎) and the hexagram symbols one cell, as their Unicode
/// width is neutral or ambiguous; a CJK monospaced face (the report window's Noto Sans Mono
/// CJK) draws them two cells wide. Chinese characters take two cells and ASCII one in both.
enum class TextFace { Terminal, CjkMono };

/// The cells `c` takes in `face`.
int CellsOf(char32_t c, TextFace face);

/// The cells UTF-8 `text` takes in `face`.
int CellsOf(std::string_view text, TextFace face);

/// The five hexagrams side by side as text for a monospaced face: their titles (in the
/// language shown: 本卦, "Main" …), names, King
/// Wen symbols and numbers ("䷰ 49"), then the lines drawn top line first, with ◎ beside the
/// moving line of the main hexagram, in columns that line up in `face` (where the bars are
/// wide, a yin line's gap is two cells). `shownName`, when given, turns each hexagram's name
/// into the one shown (a front end's translation). Each line ends with a newline.
std::string ChartBars(const CastResult& chart, Language language, TextFace face = TextFace::Terminal,
                      const std::function<std::string(const std::string&)>& shownName = {});

}  // namespace meihua
