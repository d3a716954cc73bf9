#include "texts/hexagram_texts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "casting/outside_text.h"
#include "casting/utf8.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"

namespace meihua {

namespace {

constexpr std::array<std::string_view, 6> kPlaces{"初", "二", "三", "四", "五", "上"};

// The commentaries that stand between the texts in many editions.
constexpr std::array<std::string_view, 14> kCommentary{
    "彖曰",   "象曰",   "文言曰", "文言", "《彖》", "《象》", "《文言》",
    "【彖】", "【象】", "彖傳",   "彖传", "象傳",   "象传",   "小象"};

// Traditional characters of the full names (澤火革, 乾為天) and their simplified forms.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFullNameForms{
    {{"為", "为"}, {"風", "风"}, {"澤", "泽"}, {"離", "离"}, {"兌", "兑"}}};

Hexagram HexagramOfNumber(int number) {
    const std::string_view name = kKingWen[static_cast<std::size_t>(number - 1)].name;
    for (const HexagramNameEntry& e : HexagramNameTable) {
        if (e.name == name) {
            return HexagramFromPattern(std::string(e.lines));
        }
    }
    return {};
}

std::string_view ShortName(int number) {
    return kKingWen[static_cast<std::size_t>(number - 1)].shortName;
}

// The hexagram of King Wen number `number` as a phrase names it, by its short name.
Phrase NamedHexagram(int number) {
    return Phrase::Naming(PhraseName::Hexagram, std::string(ShortName(number)));
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xFEFF; }

// `text` without white space (the full-width space included) at either end.
std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!IsSpace(NextCodePoint(text, next))) {
            break;
        }
        begin = next;
    }
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        const char32_t c = NextCodePoint(text, pos);
        if (!IsSpace(c)) {
            end = pos;
        }
    }
    return text.substr(begin, end - begin);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The text after a label or a name: a separator (：:，, 、 or a space) is dropped.
std::optional<std::string_view> AfterSeparator(std::string_view rest) {
    if (rest.empty()) {
        return rest;
    }
    for (const std::string_view sep : {"：", ":", "，", ",", "、", " ", "\t", "　", "。"}) {
        if (StartsWith(rest, sep)) {
            return Trim(rest.substr(sep.size()));
        }
    }
    return std::nullopt;
}

struct Label {
    int position = 0;  // 1..6, 7 for 用九 / 用六
    bool yang = false;
    std::string_view text;
};

std::optional<Label> ReadLabel(std::string_view line) {
    for (int position = 1; position <= 7; ++position) {
        for (const bool yang : {true, false}) {
            const std::string label = LineLabel(position, yang);
            if (!StartsWith(line, label)) {
                continue;
            }
            if (const std::optional<std::string_view> text =
                    AfterSeparator(line.substr(label.size()))) {
                return Label{position, yang, *text};
            }
        }
    }
    return std::nullopt;
}

struct Heading {
    int number = 0;
    std::optional<std::string_view> judgement;  // "革：已日乃孚…" on the same line
};

std::string Simplified(std::string_view name) {
    std::string out(name);
    for (const auto& [from, to] : kFullNameForms) {
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from)) {
            out.replace(at, from.size(), to);
        }
    }
    return out;
}

std::optional<int> NameNumber(std::string_view token) {
    for (const std::string_view bracket : {"《", "【", "〈"}) {
        if (StartsWith(token, bracket)) {
            token.remove_prefix(bracket.size());
        }
    }
    for (const std::string_view bracket : {"》", "】", "〉", "卦"}) {
        if (token.size() > bracket.size() &&
            token.substr(token.size() - bracket.size()) == bracket) {
            token.remove_suffix(bracket.size());
        }
    }
    if (const std::optional<int> n = KingWenNumberOfName(token)) {
        return n;
    }
    return KingWenNumberOfName(Simplified(token));
}

// A heading: symbols, "第四十九卦" or "49." may come first; then a name, then either nothing
// more than a few words (the full name, "兑上离下") or "：" and the judgement.
std::optional<Heading> ReadHeading(std::string_view line) {
    std::size_t pos = 0;
    for (;;) {  // symbols, digits and marks before the name
        if (pos >= line.size()) {
            return std::nullopt;
        }
        std::size_t next = pos;
        const char32_t c = NextCodePoint(line, next);
        if ((c >= 0x4DC0 && c <= 0x4DFF) || (c >= '0' && c <= '9') || c == '.' || c == 0x3001 ||
            IsSpace(c)) {
            pos = next;
            continue;
        }
        break;
    }
    std::string_view rest = line.substr(pos);
    if (StartsWith(rest, "第")) {
        const std::size_t end = rest.find("卦");
        if (end == std::string_view::npos || end > 3 * 6) {
            return std::nullopt;
        }
        rest = Trim(rest.substr(end + std::string_view("卦").size()));
    }
    std::optional<std::string_view> judgement;
    std::string_view names = rest;
    for (const std::string_view sep : {"：", ":"}) {
        if (const std::size_t at = rest.find(sep); at != std::string_view::npos) {
            names = Trim(rest.substr(0, at));
            judgement = Trim(rest.substr(at + sep.size()));
            break;
        }
    }
    const std::size_t space = names.find_first_of(" \t");
    std::string_view first = names.substr(0, space);
    if (const std::size_t wide = first.find("　"); wide != std::string_view::npos) {
        first = first.substr(0, wide);
    }
    const std::optional<int> number = NameNumber(first);
    if (!number || (!judgement && names.size() > 3 * 16)) {
        return std::nullopt;
    }
    return Heading{*number, judgement};
}

bool IsCommentary(std::string_view line) {
    for (const std::string_view mark : kCommentary) {
        if (StartsWith(line, mark)) {
            return true;
        }
    }
    return false;
}

class Reader {
public:
    explicit Reader(TextsImport& out) : m_out(out) {}

    void Line(int number, std::string_view line) {
        if (line.empty()) {
            m_afterBlank = true;
            return;
        }
        const bool afterBlank = std::exchange(m_afterBlank, false);
        if (IsCommentary(line)) {
            ++m_out.commentary;
            m_entry = &m_commentarySink;
            return;
        }
        if (const std::optional<Label> label = ReadLabel(line)) {
            PlaceLine(number, *label);
            return;
        }
        if (const std::optional<Heading> heading = ReadHeading(line)) {
            Head(number, *heading);
            return;
        }
        if (m_skipping) {
            return;
        }
        if (m_current != 0 && m_expectJudgement) {
            Current().judgement = std::string(line);
            m_expectJudgement = false;
            m_entry = &Current().judgement;
        } else if (m_entry != nullptr && !afterBlank) {
            if (m_entry == &m_commentarySink) {
                ++m_out.commentary;
            } else {
                m_entry->append(line);
            }
        } else {
            Unplaced(number, N_("未能归入任何卦"));
        }
    }

private:
    HexagramText& Current() {
        return *m_out.library.hexagrams[static_cast<std::size_t>(m_current - 1)];
    }

    // The line `number` could not be placed, for the reason `pattern` (marked N_) filled by
    // `values`.
    template <typename... Values>
    void Unplaced(int number, const char* pattern, const Values&... values) {
        if (++m_out.unplacedCount > kMaxUnplacedKept) {
            return;
        }
        m_out.unplaced.push_back({number, Phrased(pattern, values...)});
    }

    void Head(int number, const Heading& h) {
        if (h.judgement && h.number == m_current && !m_skipping && Current().judgement.empty()) {
            // "革：已日乃孚…" under the heading 革
            Current().judgement = std::string(*h.judgement);
            m_expectJudgement = false;
            m_entry = &Current().judgement;
            return;
        }
        std::optional<HexagramText>& slot =
            m_out.library.hexagrams[static_cast<std::size_t>(h.number - 1)];
        m_entry = nullptr;
        if (slot) {
            Unplaced(number, N_("{1} 重复出现，保留第 {2} 行起的那一处"),
                     NamedHexagram(h.number),
                     m_headings[static_cast<std::size_t>(h.number - 1)]);
            m_skipping = true;
            return;
        }
        slot.emplace();
        m_headings[static_cast<std::size_t>(h.number - 1)] = number;
        m_current = h.number;
        m_skipping = false;
        m_expectJudgement = true;
        if (h.judgement && !h.judgement->empty()) {
            slot->judgement = std::string(*h.judgement);
            m_expectJudgement = false;
            m_entry = &slot->judgement;
        }
    }

    void PlaceLine(int number, const Label& label) {
        if (m_skipping) {
            return;
        }
        const Phrase name = Phrase::Naming(PhraseName::LineLabel, LineLabel(label.position, label.yang));
        if (m_current == 0) {
            Unplaced(number, N_("{1} 之前没有卦名"), name);
            m_entry = nullptr;
            return;
        }
        const Hexagram h = HexagramOfNumber(m_current);
        const bool fits = label.position == 7
                              ? (m_current == 1 && label.yang) || (m_current == 2 && !label.yang)
                              : (h.Get(label.position) == kYang) == label.yang;
        m_entry = nullptr;
        if (!fits) {
            Unplaced(number, N_("{1} 卦没有 {2}"), NamedHexagram(m_current), name);
            return;
        }
        std::string& slot = Current().lines[static_cast<std::size_t>(label.position - 1)];
        if (!slot.empty()) {
            Unplaced(number, N_("{1} 的 {2} 重复"), NamedHexagram(m_current), name);
            return;
        }
        slot = std::string(label.text);
        m_expectJudgement = false;
        m_entry = &slot;
    }

    TextsImport& m_out;
    int m_current = 0;  // King Wen number of the hexagram being read, 0 before the first
    bool m_expectJudgement = false;
    bool m_skipping = false;  // inside a hexagram given a second time
    bool m_afterBlank = false;
    std::string* m_entry = nullptr;  // the text a continuation line joins
    std::string m_commentarySink;
    std::array<int, 64> m_headings{};
};

void FindMissing(TextsImport& out) {
    std::vector<int> absent;
    for (int n = 1; n <= 64; ++n) {
        const std::optional<HexagramText>& t =
            out.library.hexagrams[static_cast<std::size_t>(n - 1)];
        if (!t) {
            absent.push_back(n);
            continue;
        }
        const Hexagram h = HexagramOfNumber(n);
        Phrase lacks;  // "卦辞、六三、上九"
        const auto lack = [&lacks](Phrase what) {
            lacks = lacks.empty() ? std::move(what) : Phrased("{1}、{2}", lacks, std::move(what));
        };
        if (t->judgement.empty()) {
            lack(Phrased("卦辞"));
        }
        for (int p = 1; p <= 6; ++p) {
            if (t->lines[static_cast<std::size_t>(p - 1)].empty()) {
                lack(Phrase::Naming(PhraseName::LineLabel, LineLabel(p, h.Get(p) == kYang)));
            }
        }
        if (n <= 2 && t->lines[6].empty()) {
            lack(Phrase::Naming(PhraseName::LineLabel, LineLabel(7, n == 1)));
        }
        if (!lacks.empty()) {
            out.missing.push_back(Phrased("{1}：缺 {2}", NamedHexagram(n), lacks));
        }
    }
    if (!absent.empty() && absent.size() < 64) {
        Phrase names;  // "屯 蒙 需"
        for (const int n : absent) {
            names = names.empty() ? NamedHexagram(n)
                                  : PhrasedIn("list of names", "{1} {2}", names, NamedHexagram(n));
        }
        out.missing.push_back(Phrased("缺 {1} 卦：{2}", absent.size(), names));
    }
}

}  // namespace

int TextsLibrary::HexagramCount() const {
    int count = 0;
    for (const std::optional<HexagramText>& t : hexagrams) {
        count += t ? 1 : 0;
    }
    return count;
}

int TextsLibrary::LineCount() const {
    int count = 0;
    for (const std::optional<HexagramText>& t : hexagrams) {
        if (t) {
            for (const std::string& line : t->lines) {
                count += line.empty() ? 0 : 1;
            }
        }
    }
    return count;
}

std::string LineLabel(int position, bool yang) {
    const std::string_view kind = yang ? "九" : "六";
    if (position == 7) {
        return "用" + std::string(kind);
    }
    if (position < 1 || position > 6) {
        return {};
    }
    const std::string_view place = kPlaces[static_cast<std::size_t>(position - 1)];
    return position == 1 || position == 6 ? std::string(place) + std::string(kind)
                                          : std::string(kind) + std::string(place);
}

TextsImport ParseTexts(std::string_view bytes) {
    TextsImport out;
    if (bytes.size() > kMaxTextsBytes) {
        out.fault = TextsImport::Fault::TooLarge;
        return out;
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // Lines end at LF, CR LF or a lone CR; within a line, text from outside must be plain
    // (FirstUnsafe), which no line of a well-formed text breaks.
    const auto eachLine = [bytes](auto&& take) {
        int number = 0;
        for (std::size_t start = 0; start <= bytes.size();) {
            std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                end = bytes.size();
            }
            if (!take(++number, start, bytes.substr(start, end - start))) {
                return;
            }
            start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
        }
    };
    eachLine([&out](int number, std::size_t start, std::string_view line) {
        if (const std::optional<UnsafeCharacter> unsafe = FirstUnsafe(line)) {
            out.fault = TextsImport::Fault::NotText;
            out.notText = NotTextAt{.line = number, .character = *unsafe};
            out.notText->character.offset += start;
            return false;
        }
        return true;
    });
    if (out.fault != TextsImport::Fault::None) {
        return out;
    }
    Reader reader(out);
    eachLine([&reader](int number, std::size_t, std::string_view line) {
        reader.Line(number, Trim(line));
        return true;
    });
    if (out.library.HexagramCount() == 0) {
        out.fault = TextsImport::Fault::NothingFound;
        return out;
    }
    FindMissing(out);
    return out;
}

std::string WriteTexts(const TextsLibrary& library) {
    std::string out;
    for (int n = 1; n <= 64; ++n) {
        const std::optional<HexagramText>& t = library.hexagrams[static_cast<std::size_t>(n - 1)];
        if (!t) {
            continue;
        }
        const Hexagram h = HexagramOfNumber(n);
        if (!out.empty()) {
            out += "\n";
        }
        out += std::string(ShortName(n)) + "\n";
        if (!t->judgement.empty()) {
            out += std::string(ShortName(n)) + "：" + t->judgement + "\n";
        }
        for (int p = 1; p <= 7; ++p) {
            const std::string& text = t->lines[static_cast<std::size_t>(p - 1)];
            if (!text.empty()) {
                out += LineLabel(p, p == 7 ? n == 1 : h.Get(p) == kYang) + "：" + text + "\n";
            }
        }
    }
    return out;
}

std::vector<Phrase> ImportReport(const TextsImport& in, std::size_t shown) {
    switch (in.fault) {
        case TextsImport::Fault::NotText:
            return {Phrased("这不是 UTF-8 纯文本（含有不能解读的字节或控制字符），未导入")};
        case TextsImport::Fault::TooLarge:
            return {Phrased("文件超过 {1} MiB，不像经文，未导入", kMaxTextsBytes / 1024 / 1024)};
        case TextsImport::Fault::NothingFound:
            return {Phrased("没有找到任何卦名标题，未导入")};
        case TextsImport::Fault::None:
            break;
    }
    std::vector<Phrase> lines{
        Phrased("{1} 卦，{2} 爻", in.library.HexagramCount(), in.library.LineCount())};
    lines.insert(lines.end(), in.missing.begin(), in.missing.end());
    if (in.commentary > 0) {
        lines.push_back(Phrased("略去注文 {1} 行", in.commentary));
    }
    for (std::size_t i = 0; i < in.unplaced.size() && i < shown; ++i) {
        const TextsProblem& p = in.unplaced[i];
        lines.push_back(Phrased("第 {1} 行：{2}", p.line, p.what));
    }
    const std::size_t named = std::min(in.unplaced.size(), shown);
    if (std::max(in.unplacedCount, in.unplaced.size()) > named) {
        lines.push_back(Phrased("另有 {1} 行未能归入", std::max(in.unplacedCount, in.unplaced.size()) - named));
    }
    return lines;
}

std::optional<ChartTexts> TextsForChart(const TextsLibrary& library, const CastResult& chart) {
    const int main = KingWenNumber(chart.main);
    const int changed = KingWenNumber(chart.changed);
    if (main == 0 || changed == 0 || chart.movingLine < 1 || chart.movingLine > 6) {
        return std::nullopt;
    }
    const std::optional<HexagramText>& m = library.hexagrams[static_cast<std::size_t>(main - 1)];
    const std::optional<HexagramText>& c = library.hexagrams[static_cast<std::size_t>(changed - 1)];
    if (!m && !c) {
        return std::nullopt;
    }
    ChartTexts out;
    out.mainName = ShortName(main);
    out.changedName = ShortName(changed);
    out.lineName = LineLabel(chart.movingLine, chart.main.Get(chart.movingLine) == kYang);
    if (m) {
        out.main = m->judgement;
        out.line = m->lines[static_cast<std::size_t>(chart.movingLine - 1)];
    }
    if (c) {
        out.changed = c->judgement;
    }
    return out;
}

std::string LineLabelOf(int kingWenNumber, int position) {
    if (kingWenNumber < 1 || kingWenNumber > 64) {
        return {};
    }
    return LineLabel(position, position == 7 ? kingWenNumber == 1
                                             : HexagramOfNumber(kingWenNumber).Get(position) == kYang);
}

std::optional<int> HexagramNumberNamed(std::string_view name) { return NameNumber(Trim(name)); }

}  // namespace meihua
