// Importing the texts a user brings, with a made-up text in the common layout (the project
// holds no real text of the 周易), and the hexagram symbols against Unicode's names.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "casting/outside_text.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "engine/unicode_hexagrams.h"
#include "texts/hexagram_texts.h"
#include "texts/texts_store.h"
#include "words/phrase_text.h"
#include "words/texts_report.h"

namespace meihua {
namespace {

Hexagram OfNumber(int n) {
    for (const HexagramNameEntry& e : HexagramNameTable) {
        if (e.name == kKingWen[static_cast<std::size_t>(n - 1)].name) {
            return HexagramFromPattern(std::string(e.lines));
        }
    }
    return {};
}

// A made-up text of all 64: "假卦辞N" and "假爻辞N-P", headed by the short name in the chosen
// script, the judgement on its own line, lines labelled as the hexagram's lines are.
std::string MadeUpText(bool traditional, int skipLineOf = 0) {
    std::string text;
    for (int n = 1; n <= 64; ++n) {
        const KingWenEntry& e = kKingWen[static_cast<std::size_t>(n - 1)];
        const Hexagram h = OfNumber(n);
        text += "第" + std::to_string(n) + "卦 " +
                std::string(traditional ? e.traditional : e.shortName) + "\n\n";
        text += "假卦辞" + std::to_string(n) + "。\n";
        for (int p = 1; p <= 6; ++p) {
            if (n == skipLineOf && p == 3) {
                continue;
            }
            text += LineLabel(p, h.Get(p) == kYang) + "：假爻辞" + std::to_string(n) + "-" +
                    std::to_string(p) + "。\n";
        }
        if (n <= 2) {
            text += LineLabel(7, n == 1) + "：假用辞" + std::to_string(n) + "。\n";
        }
        text += "象曰：假象辞。\n\n";
    }
    return text;
}

TEST(Texts, ImportsTheCommonLayout) {
    struct Row {
        const char* what;
        std::string text;
        TextsImport::Fault fault;
        int hexagrams, lines;
        std::string firstMissing;  // what the report names missing first, "" for nothing
        std::vector<int> unplacedLines;
    };
    const std::string full = MadeUpText(false);
    const Row rows[] = {
        {"simplified", full, TextsImport::Fault::None, 64, 386, "", {}},
        {"traditional", MadeUpText(true), TextsImport::Fault::None, 64, 386, "", {}},
        {"with a BOM and CRLF",
         "\xEF\xBB\xBF" +
             [&] {
                 std::string crlf;
                 for (const char c : full) {
                     crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                 }
                 return crlf;
             }(),
         TextsImport::Fault::None,
         64,
         386,
         "",
         {}},
        // 蒙 (4) without 六三: named missing.
        {"a missing line",
         MadeUpText(false, 4),
         TextsImport::Fault::None,
         64,
         385,
         "蒙：缺 六三",
         {}},
        // A heading line and the judgement on one line, then a label that 革 does not have.
        {"one hexagram, a wrong label",
         "泽火革 兑上离下\n革：假卦辞。\n初九：假。\n初六：错。\n",
         TextsImport::Fault::None,
         1,
         1,
         "革：缺 六二、九三、九四、九五、上六",
         {4}},
        // 革 twice: the first is kept, the second named by its line.
        {"a duplicate hexagram",
         "革\n假一。\n初九：甲。\n\n䷰ 革卦\n假二。\n初九：乙。\n",
         TextsImport::Fault::None,
         1,
         1,
         "革：缺 六二、九三、九四、九五、上六",
         {5}},
        {"text before any heading",
         "序言一行\n\n革\n假。\n",
         TextsImport::Fault::None,
         1,
         0,
         "革：缺 初九、六二、九三、九四、九五、上六",
         {1}},
        {"not text: a NUL",
         std::string("革\n\0\x01\x02", 6),
         TextsImport::Fault::NotText,
         0,
         0,
         "",
         {}},
        {"not text: a terminal escape",
         "革\n\x1B]0;title\x07假。\n",
         TextsImport::Fault::NotText,
         0,
         0,
         "",
         {}},
        {"not text: a bidirectional override",
         "革\n\u202E假。\n",
         TextsImport::Fault::NotText,
         0,
         0,
         "",
         {}},
        {"not text: bad UTF-8",
         "革\n\xFF\xFE\xC0\xAF\n",
         TextsImport::Fault::NotText,
         0,
         0,
         "",
         {}},
        {"no hexagram at all",
         "一些文字\n另一行\n",
         TextsImport::Fault::NothingFound,
         0,
         0,
         "",
         {1, 2}},
        {"10 MB", std::string(10 * 1000 * 1000, 'a'), TextsImport::Fault::TooLarge, 0, 0, "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TextsImport t = ParseTexts(row.text);
        EXPECT_EQ(t.fault, row.fault);
        EXPECT_EQ(t.library.HexagramCount(), row.hexagrams);
        EXPECT_EQ(t.library.LineCount(), row.lines);
        if (row.fault == TextsImport::Fault::None) {
            EXPECT_EQ(t.missing.empty() ? std::string() : SourceText(t.missing.front()), row.firstMissing);
            std::vector<int> unplaced;
            for (const TextsProblem& p : t.unplaced) {
                unplaced.push_back(p.line);
            }
            EXPECT_EQ(unplaced, row.unplacedLines);
        }
    }
}

// The one rule for text from outside, with where it breaks: what may move a terminal's
// cursor, turn text around, hide in it or break a line unseen is refused; CJK text, tabs and
// line feeds are not.
TEST(OutsideText, FirstUnsafeNamesTheCharacterItsKindAndWhere) {
    struct Row {
        const char* what;
        std::string text;
        std::optional<UnsafeKind> kind;
        std::size_t offset;
        char32_t codePoint;
    };
    const Row rows[] = {
        {"plain text with a tab and a line feed", "元亨，利贞。\t悔亡\n", std::nullopt, 0, 0},
        {"a carriage return", "凶，大凶\r元亨", UnsafeKind::Control, 12, U'\r'},
        {"ESC", "a\x1B]0;x\x07", UnsafeKind::Control, 1, 0x1B},
        {"DEL", "a\x7F", UnsafeKind::Control, 1, 0x7F},
        {"a C1 control", "a\u0085", UnsafeKind::Control, 1, 0x85},
        {"right-to-left override", "革\u202E假", UnsafeKind::Bidi, 3, 0x202E},
        {"left-to-right mark", "a\u200E", UnsafeKind::Bidi, 1, 0x200E},
        {"right-to-left mark", "a\u200F", UnsafeKind::Bidi, 1, 0x200F},
        {"Arabic letter mark", "a\u061C", UnsafeKind::Bidi, 1, 0x061C},
        {"an isolate", "a\u2067", UnsafeKind::Bidi, 1, 0x2067},
        {"zero-width space", "吉\u200B凶", UnsafeKind::ZeroWidth, 3, 0x200B},
        {"word joiner", "a\u2060", UnsafeKind::ZeroWidth, 1, 0x2060},
        {"a BOM inside", "a\uFEFF", UnsafeKind::ZeroWidth, 1, 0xFEFF},
        {"line separator", "a\u2028b", UnsafeKind::Separator, 1, 0x2028},
        {"paragraph separator", "a\u2029b", UnsafeKind::Separator, 1, 0x2029},
        {"not UTF-8", "ab\xC0\xAF", UnsafeKind::NotUtf8, 2, 0xC0},
        {"NUL", std::string("a\0b", 3), UnsafeKind::Control, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<UnsafeCharacter> found = FirstUnsafe(row.text);
        ASSERT_EQ(found.has_value(), row.kind.has_value());
        if (found) {
            EXPECT_EQ(found->kind, *row.kind);
            EXPECT_EQ(found->offset, row.offset);
            EXPECT_EQ(found->codePoint, row.codePoint);
        }
    }
}

// A bare carriage return cannot overwrite a kept judgement on a terminal or break it into a
// second line in the window: CR LF and a lone CR end lines; no kept text holds one; and the
// characters that hide or turn text around are refused with where they stand.
TEST(Texts, LineEndsOfEveryKindAndCharactersThatForgeTextAreRefused) {
    const std::string text = MadeUpText(false);
    const TextsImport lf = ParseTexts(text);
    ASSERT_EQ(lf.fault, TextsImport::Fault::None);
    for (const char* end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        std::string other;
        for (const char c : text) {
            other += c == '\n' ? std::string(end) : std::string(1, c);
        }
        const TextsImport t = ParseTexts(other);
        ASSERT_EQ(t.fault, TextsImport::Fault::None);
        EXPECT_EQ(t.library, lf.library);
    }
    const std::string forged = "革\n凶，大凶\r元亨利贞，大吉\n";
    const TextsImport cr = ParseTexts(forged);
    ASSERT_EQ(cr.fault, TextsImport::Fault::None);
    EXPECT_EQ(cr.library, ParseTexts("革\n凶，大凶\n元亨利贞，大吉\n").library)
        << "a lone CR ends the line as a line feed does";
    EXPECT_EQ(cr.library.hexagrams[48]->judgement.find('\r'), std::string::npos);
    for (const char* hidden : {"\u200B", "\u200E", "\u200F", "\u061C", "\x1B[2K"}) {
        SCOPED_TRACE(hidden);
        const TextsImport t = ParseTexts("革\n凶，大凶" + std::string(hidden) + "\n");
        EXPECT_EQ(t.fault, TextsImport::Fault::NotText);
        ASSERT_TRUE(t.notText.has_value());
        EXPECT_EQ(t.notText->line, 2);
        EXPECT_EQ(t.notText->character.offset, std::string("革\n凶，大凶").size());
    }
}

TEST(Texts, ReadsBackWhatItKeepsAndFindsAChartsTexts) {
    const TextsImport traditional = ParseTexts(MadeUpText(true));
    ASSERT_EQ(traditional.fault, TextsImport::Fault::None);
    EXPECT_EQ(traditional.commentary, 64);  // each 象曰 line is left out
    EXPECT_EQ(SourceText(ImportReport(traditional).front()), "64 卦，386 爻");
    // The kept layout reads back to the same library.
    EXPECT_EQ(ParseTexts(WriteTexts(traditional.library)).library, traditional.library);

    // 泽火革 line 1 moving → 泽山咸.
    const std::optional<ChartTexts> t =
        TextsForChart(traditional.library, DeriveHexagrams(2, 3, 1));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->mainName, "革");
    EXPECT_EQ(t->main, "假卦辞49。");
    EXPECT_EQ(t->lineName, "初九");
    EXPECT_EQ(t->line, "假爻辞49-1。");
    EXPECT_EQ(t->changedName, "咸");
    EXPECT_EQ(t->changed, "假卦辞31。");
    EXPECT_FALSE(TextsForChart(TextsLibrary{}, DeriveHexagrams(2, 3, 1)));
    const std::optional<std::string> shown = HexagramTextReport(traditional.library, "訟", Language::Simplified);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->rfind("䷅ 6 天水讼\n卦辞  假卦辞6。\n初六  假爻辞6-1。\n", 0), 0u) << *shown;
    EXPECT_FALSE(HexagramTextReport(traditional.library, "不是卦", Language::Simplified));
}

TEST(Texts, TheStoreKeepsReplacesAndForgets) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("meihua_texts_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path kept = dir / "meihua" / "texts.txt";
    Phrase error;
    EXPECT_FALSE(LoadKeptTexts(kept, error));
    EXPECT_TRUE(error.empty());
    const TextsImport t = ParseTexts(MadeUpText(false));
    ASSERT_TRUE(KeepTexts(t.library, kept, error)) << SourceText(error);
    const std::optional<TextsLibrary> back = LoadKeptTexts(kept, error);
    ASSERT_TRUE(back) << SourceText(error);
    EXPECT_EQ(*back, t.library);
    // An endless source is a device, refused without reading it.
    const TextsImport endless = ImportTextsFile("/dev/zero", error);
    EXPECT_EQ(endless.library.HexagramCount(), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ImportTextsFile(dir / "absent.txt", error).library.HexagramCount());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(RemoveKeptTexts(kept, error));
    EXPECT_FALSE(RemoveKeptTexts(kept, error));
    EXPECT_TRUE(error.empty());
    std::filesystem::remove_all(dir);
}

// What the store reads and keeps under attack: a FIFO or a device read without blocking
// and refused, a link refused and named, the kept file the user's alone (0600 in a folder
// of 0700 whatever the umask), and a library whose kept form would not load again refused
// before it replaces the texts kept.
TEST(Texts, TheStoreRefusesWhatIsNotAPlainFileAndKeepsItsOwnPrivate) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                      ("meihua_texts_hostile_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path kept = dir / "data" / "meihua" / "texts.txt";
    Phrase error;

    const std::filesystem::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ImportTextsFile(fifo, error).library.HexagramCount(), 0);
    EXPECT_NE(SourceText(error).find("pipe"), std::string::npos) << SourceText(error);
    EXPECT_EQ(ImportTextsFile("/dev/null", error).library.HexagramCount(), 0);
    EXPECT_FALSE(error.empty()) << "a device is not a file of texts";

    const std::filesystem::path secret = dir / "secret.txt";
    std::ofstream(secret) << "革\n口令是 hunter2\n";
    std::filesystem::create_symlink(secret, dir / "link.txt");
    EXPECT_EQ(ImportTextsFile(dir / "link.txt", error).library.HexagramCount(), 0);
    EXPECT_NE(SourceText(error).find("link.txt"), std::string::npos) << SourceText(error);

    const mode_t umask = ::umask(0);
    const TextsImport t = ParseTexts(MadeUpText(false));
    const bool keptOnce = KeepTexts(t.library, kept, error);
    ::umask(umask);
    ASSERT_TRUE(keptOnce) << SourceText(error);
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(kept.parent_path()).permissions(),
              std::filesystem::perms::owner_all);

    // A library whose kept layout is over the bound, as an import just under it can give.
    TextsLibrary large = t.library;
    for (std::optional<HexagramText>& h : large.hexagrams) {
        h->judgement = std::string(kMaxTextsBytes / 64 + 1, 'a');
    }
    EXPECT_FALSE(KeepTexts(large, kept, error));
    EXPECT_FALSE(error.empty());
    const std::optional<TextsLibrary> still = LoadKeptTexts(kept, error);
    ASSERT_TRUE(still) << SourceText(error);
    EXPECT_EQ(*still, t.library) << "a refused import leaves the texts kept before";

    // A kept file replaced by a FIFO or a link is named, at once, not waited on or followed.
    std::filesystem::remove(kept);
    ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
    EXPECT_FALSE(LoadKeptTexts(kept, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(kept);
    std::filesystem::create_symlink(dir / "absent.txt", kept);
    EXPECT_FALSE(LoadKeptTexts(kept, error));
    EXPECT_NE(SourceText(error).find("texts.txt"), std::string::npos) << SourceText(error);
    std::filesystem::remove_all(dir);
}

// Lines that fit nowhere are counted, and only the first named, so the import of a file at
// the bound (two million such lines) costs about what the file does.
TEST(Texts, LinesThatFitNowhereAreCountedNotAllKept) {
    std::string text = "革\n假。\n";
    while (text.size() + 4 < (std::size_t{1} << 20)) {
        text += "\n\n";  // blank lines separate what would continue a text
        text += "a\n";
    }
    const TextsImport t = ParseTexts(text);
    ASSERT_EQ(t.fault, TextsImport::Fault::None);
    EXPECT_EQ(t.unplaced.size(), kMaxUnplacedKept);
    EXPECT_GT(t.unplacedCount, 250'000U);
    const std::vector<Phrase> report = ImportReport(t);
    EXPECT_EQ(SourceText(report.back()), "另有 " + std::to_string(t.unplacedCount - 20) + " 行未能归入");
}

TEST(Symbols, TheSixtyFourFollowUnicodesNamesAndOrder) {
    std::array<bool, 65> seen{};
    for (const HexagramNameEntry& e : HexagramNameTable) {
        const Hexagram h = HexagramFromPattern(std::string(e.lines));
        const int n = KingWenNumber(h);
        SCOPED_TRACE(std::string(e.name));
        ASSERT_TRUE(n >= 1 && n <= 64);
        EXPECT_FALSE(seen[static_cast<std::size_t>(n)]);
        seen[static_cast<std::size_t>(n)] = true;
        // The symbol is U+4DC0 + n - 1, the character UnicodeData.txt names for our name.
        const generated::UnicodeHexagram& u =
            generated::kUnicodeHexagrams[static_cast<std::size_t>(n - 1)];
        const std::string symbol = HexagramSymbol(h);
        ASSERT_EQ(symbol.size(), 3u);
        const char32_t c = (static_cast<char32_t>(symbol[0] & 0x0F) << 12) |
                           (static_cast<char32_t>(symbol[1] & 0x3F) << 6) |
                           static_cast<char32_t>(symbol[2] & 0x3F);
        EXPECT_EQ(c, u.codePoint);
        EXPECT_EQ(c, 0x4DC0u + static_cast<char32_t>(n - 1));
        EXPECT_EQ(u.name, kKingWen[static_cast<std::size_t>(n - 1)].unicodeName);
    }
    // Known answers: 乾 1, 革 49 ䷰, 既济 63, 未济 64.
    EXPECT_EQ(KingWenNumberOfName("乾为天"), 1);
    EXPECT_EQ(HexagramSymbol(49), "䷰");
    EXPECT_EQ(KingWenNumberOfName("既濟"), 63);
    EXPECT_EQ(HexagramSymbol(64), "䷿");
    EXPECT_EQ(HexagramSymbol(65), "");
}

// What an import lacks is kept as facts and said in the language shown: the hexagrams and
// lines it names, and the list of absent hexagrams, while the JSON keeps the Simplified text.
TEST(Texts, WhatATextLacksIsSaidInTheLanguageShown) {
    const TextsImport t = ParseTexts("革\n革：假。\n六二：x\n九二：y\n");
    ASSERT_EQ(t.missing.size(), 2u);
    const struct {
        Language language;
        const char* lacks;
        const char* absentStart;
    } rows[] = {
        {Language::Simplified, "革：缺 初九、九三、九四、九五、上六", "缺 63 卦：乾 坤 屯"},
        {Language::Traditional, "革：缺 初九、九三、九四、九五、上六", "缺 63 卦：乾 坤 屯 蒙 需 訟"},
        {Language::English,
         "Ge · Revolution: lacks Nine at the beginning, Nine in the third place, Nine in the fourth "
         "place, Nine in the fifth place, Six at the top",
         "63 hexagrams missing: Qian · The Creative, Kun · The Receptive, Zhun · Difficulty"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Worded(row.language, t.missing[0]), row.lacks);
        EXPECT_TRUE(Worded(row.language, t.missing[1]).starts_with(row.absentStart))
            << Worded(row.language, t.missing[1]);
    }
    EXPECT_EQ(SourceText(t.missing[1]).substr(0, std::string("缺 63 卦：乾 坤 屯").size()),
              "缺 63 卦：乾 坤 屯");
    // "九二" in a hexagram whose second line is yin is named, not placed.
    ASSERT_EQ(t.unplaced.size(), 1u);
    EXPECT_EQ(Worded(Language::English, t.unplaced[0].what),
              "Ge · Revolution has no Nine in the second place");
}

}  // namespace
}  // namespace meihua
