// meihua-cast's command line: the commands and their options, the help pages, reading
// the words and running the command they name.
// The commands and options are declared here, in one place; each command's action lives in
// the file of its group. Each option is described once, where it is declared: the help pages
// list the options from those declarations.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calendar_command.h"
#include "cli/cast_commands.h"
#include "cli/cast_options.h"
#include "cli/characters_command.h"
#include "cli/command_line.h"
#include "cli/completion.h"
#include "cli/journal_commands.h"
#include "cli/moment_args.h"
#include "cli/output_check.h"
#include "cli/selfcheck_command.h"
#include "cli/shown_text.h"
#include "cli/texts_command.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"

namespace meihua::cli {
namespace {

constexpr std::string_view kHelpCommands =
    // xgettext:no-c-format
    N_(R"(用法：meihua-cast [选项] 命令 [参数]

以梅花易数起卦，列出五卦：本卦、互卦、变卦、错卦、综卦，并标出动爻。

命令：
  numbers UPPER LOWER MOVING   已有的三个整数：上、下卦各除以 8，动爻除以 6
                               取余（余 0 为 8，动爻余 0 为上爻 6）
  length FIRST SECOND          两个长度：上卦 = 前数除 8 之余，下卦 = 后数除 8
                               之余，动爻 = (前数 + 后数) 除 6 之余
  time [DATE [TIME]]           时间起卦：S = 年支数 + 农历月 + 农历日；上卦 = S
                               除 8 之余，下卦 = (S + 时支数) 除 8 之余，动爻 =
                               (S + 时支数) 除 6 之余
  count TEXT [--at DATE [TIME]]
                               物数、声音之数 n，配所在之时：上卦 = n 除 8 之余，
                               下卦 = 时支数除 8 之余，动爻 = (n + 时支数) 除 6 之余
  characters TEXT [--at DATE [TIME]]
                               以 TEXT 的汉字起卦：一字拆左右，二、三字数笔画，
                               四至十字论平仄（平 1 上 2 去 3 入 4），十一至一百字
                               数字数；前半为上卦
  houtian IMAGE DIRECTION [--at DATE [TIME]]
                               后天端法：所见之物为上卦（卦名或 老人、少女、牛 …），
                               其来方为下卦（东南 或 SE …）；动爻 = (上 + 下 + 时支
                               数) 除 6 之余
  lunar YEAR MONTH DAY HOUR    旧案所写的农历日期，依时间起卦：YEAR 为农历年或年支
                               （辰），MONTH 为 1..12 或 闰N，DAY 为 1..30，HOUR 为
                               时支（申）或 HH:MM
  lunar TEXT                   同上，写作一段文字：辰年十二月十七日申时
  open LINK                    打开卦例链接（…#c=…），在本机重起其卦，所列与原来的命令
                               相同；链接只含起卦所用之数与各项约定
  calendar [DATE [TIME]]       某一时刻的历法事实：农历日期、年支与时支、四柱、
                               旬空、所在节气与下一节气
  calendar -                   同上，逐行读 stdin 的 "YYYY-MM-DD HH:MM:SS"
  journal list [--search TEXT] [--limit N]
                               保存的起卦记录，新的在前
  journal show ID              一条记录及其批注
  journal export [--format jsonl|csv] [FILE]
                               全部记录，写到 FILE 或 stdout
  journal import FILE          导入 JSON Lines 导出文件中的记录；已有的编号跳过
  journal note ID [--signs TEXT] [--outcome TEXT] [--outcome-at WHEN] [--text TEXT]
               [--judgement TEXT] [--category MATTER] [--verdict VERDICT]
               [--window FROM..TO] [--in-window yes|no|unknown]
               [--omen CATEGORY:TRIGRAM:NOTE]... [--omen-clear]
                               记下外应、应验、备注、断语（定了结论后不再改写）、
                               事类、结论、应期与外应之象
  journal stats [--by GROUPING]
                               已验的记录按方法、体用、旺衰、事类、提示或卦分组，
                               计应率及其 95% 区间
  journal delete ID            删除一条记录
  journal backup FILE          起卦记录的一致副本，窗口写入时也可；复制回去即可还原
  journal check                检查起卦记录是否损坏（损坏时退出状态为 1）
  texts import FILE            读入你提供的周易经文（UTF-8 纯文本，每卦一个标题，
                               卦辞，爻辞标为 初九 … 上六、用九/用六），供报告引用
  texts show NAME              一卦保存的经文（革、泽火革 …）
  texts remove                 删除保存的经文
  selfcheck                    以书中之数重起古例，逐项标 ✓ 或 ✗（有 ✗ 时退出状态
                               为 1）
  help [COMMAND [ACTION]]      本说明，或某一命令、某一 journal 动作的说明
                               （也可用 "meihua-cast COMMAND --help"）

每次起卦都在卦下列出断卦（月令、体用及书中断语、近·中·终的进程、用互对用、
旺衰、体党与用党及其成员、类象）、保存的经文、应期候选，以及时刻临界时的提示；
--json 在 "hexagrams" 之后加 "warnings" 与 "reading"（characters 再加每字所计之数），
然后是 "timing"，保存了经文时还有 "texts"。numbers 与 length 读 --at DATE [TIME] 的
时刻（不给则为现在），只用于断卦与提示。

)");

constexpr std::string_view kMomentText =
    N_(R"(DATE 为 YYYY-MM-DD，范围 {1}..{2}；TIME 为 HH:MM 或 HH:MM:SS，北京时间的
钟面时刻；不给则按本机时钟取现在。年支在立春的确切时刻交换；地支数 子 1 .. 亥 12，
子时自 23:00 至 00:59。

)");

constexpr std::string_view kNumbersText =
    N_(R"(数的读法与窗口相同：全角数字也算，可带正负号，数字之后的文字（"12个"、"3.9"）
略去；没有数字的文字算 0。负数取非负余数（-3 与 5 同卦）。

)");

constexpr std::string_view kOptionsHeading = N_("选项（可放在命令及其参数之前或之后）：\n");

constexpr std::string_view kDashesText =
    N_("  --           选项到此为止：其后每个词都是参数（\"length -- --5 3\"）\n");

constexpr std::string_view kExitText =
    N_(R"(
退出状态：成功为 0；"calendar -" 遇到有误的行（其余行照常回答）、selfcheck 发现与书
不符之处、--save 未能记录起卦（卦照常列出）或 journal 命令失败时为 1；用法有误、选项
值有误、日期或时间格式不对、不存在或超出范围，或 characters 无法起卦的文字，为 2。
)");

// A text of the tables below in the language spoken.
std::string Translated(std::string_view text) { return Tr(std::string(text)); }

std::string MomentText() {
    return Fill(Translated(kMomentText), DateText(kFirstCalendarDate), DateText(kLastCalendarDate));
}

// The option groups a command takes.
enum Takes : unsigned {
    kAt = 1,           ///< --at DATE [TIME]
    kConventions = 2,  ///< --late-zi, --longitude, --utc-offset
    kReading = 4,      ///< --month-basis, --qian-kun-mutual, --state, --unit
    kCast = kAt | kConventions | kReading,
};

// A command: its name, its one-line description, its action and its options.
struct Command {
    const char* name;
    const char* description;
    std::function<int(const CommandLine&)> run;
    unsigned takes = 0;                                  ///< Takes flags
    bool casts = false;                                  ///< prints a chart, which --save records
    void (*declare)(CLI::App&, CommandLine&) = nullptr;  ///< adds the command's own options
};

// help [COMMAND [ACTION]]: the full page, or the page of one command.
int HelpCommand(const CommandLine& line);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"numbers", N_("以三个整数起卦"), NumbersCommand, kCast, true},
        {"length", N_("以两个长度起卦"), LengthCommand, kCast, true},
        {"time", N_("以时间起卦"), TimeCommand, kCast, true, AddAddedOptions},
        {"count", N_("以物数配时辰起卦"), CountCommand, kCast, true},
        {"characters", N_("以汉字起卦"), CharactersCommand, kCast, true, AddCharactersOptions},
        {"houtian", N_("以所见之物及其来方起卦（后天）"), HoutianCommand, kCast, true},
        {"lunar", N_("以农历日期，或年支与农历日期起卦"), LunarCommand, kConventions | kReading,
         true, AddLunarOptions},
        {"open", N_("打开卦例链接，重起其卦"), OpenCommand, 0, true},
        {"calendar", N_("某一时刻或 stdin 每行时刻的历法事实"), CalendarCommand, kConventions},
        {"journal", N_("保存的起卦记录"), JournalCommand, 0, false, AddJournalActions},
        {"texts", N_("你提供的周易经文"), TextsCommand},
        {"selfcheck", N_("以古例对照书中所载"), SelfcheckCommand},
        {"help", N_("完整说明，或某一命令的说明"), HelpCommand},
    };
    return commands;
}

const Command* FindCommand(std::string_view name);
void Declare(CLI::App& app, CommandLine& line);
bool TakesProgramOption(std::string_view given, std::string_view option);

// The page of one command or journal action: "Usage: meihua-cast NAME SYNOPSIS", then `text`
// (what it does and its arguments), the paragraphs on moments and numbers where they apply,
// and the options it takes, as declared.
struct HelpPage {
    std::string_view name;
    std::string_view synopsis;
    std::string_view text;
    std::string_view example = {};  ///< the words after "meihua-cast", and what they give
    bool readsNumbers = false;      ///< adds the paragraph on how numbers are read
};

const std::vector<HelpPage>& HelpPages() {
    static const std::vector<HelpPage> pages{
        {.name = "numbers",
         .synopsis = "UPPER LOWER MOVING",
         .text = N_(R"(以已有的三个整数起卦：上、下卦各除以 8，动爻除以 6 取余（余 0 为 8，动爻余 0
为上爻 6）。--at 的时刻（不给则为现在）只用于断卦与提示；给了时输出会列出它。

参数：
  UPPER LOWER MOVING   三个数，依此次序
)"),
         .example = N_("numbers 6 4 5   （水雷屯，五爻动）"),
         .readsNumbers = true},
        {.name = "length",
         .synopsis = "FIRST SECOND",
         .text = N_(R"(以两个长度起卦：上卦 = 前数除 8 之余，下卦 = 后数除 8 之余，动爻 = (前数 + 后数)
除 6 之余；单位不论。--at 的时刻（不给则为现在）只用于断卦与提示；给了时输出会列出它。

参数：
  FIRST SECOND 两个长度，依此次序
)"),
         .example = N_("length 3 5   （火风鼎，二爻动）"),
         .readsNumbers = true},
        {.name = "time",
         .synopsis = "[DATE [TIME]]",
         .text = N_(R"(以时间起卦：S = 年支数 + 农历月 + 农历日；上卦 = S 除 8 之余，下卦 = (S + 时支数)
除 8 之余，动爻 = (S + 时支数) 除 6 之余。可读的输出在卦上列出农历日期。

参数：
  DATE [TIME]  时刻，不给则为现在；也可用 --at DATE [TIME] 给出
)"),
         .example = N_("time 1989-01-24 15:30   （戊辰年 腊月十七 申时：泽火革，初爻动）")},
        {.name = "count",
         .synopsis = "TEXT [--at DATE [TIME]]",
         .text = N_(R"(以物数、声音之数 n 配所在之时（--at，不给则为现在）起卦：上卦 = n 除 8 之余，
下卦 = 时支数除 8 之余，动爻 = (n + 时支数) 除 6 之余。

参数：
  TEXT         数 n；在 --at DATE 之后，不是时间的词即为数（"count --at 2026-12-10 7"）
)"),
         .example = "count 10 --at 2026-12-10 05:00",
         .readsNumbers = true},
        {.name = "characters",
         .synopsis = "TEXT [--at DATE [TIME]]",
         .text = N_(R"(以 TEXT 的汉字起卦；其他字符略去并列出。一字拆左右，二、三字数笔画，四至十字
论平仄（平 1 上 2 去 3 入 4），十一至一百字数字数；前半为上卦。输出列出每字所计之数
及各和如何得出卦数。

参数：
  TEXT         文字；几个词合为一段文字，在 --at DATE 之后，不是时间的词即为文字
               （"characters --at 2026-12-11 今日"）
)"),
         .example = N_("characters 今日动静如何 --at 2026-12-11 15:30")},
        {.name = "houtian",
         .synopsis = "IMAGE DIRECTION [--at DATE [TIME]]",
         .text = N_(R"(后天端法，以所遇之物起卦：物象为上卦，其来方（或所在之方，自你看去）为下卦，
都取先天数（乾 1 兑 2 离 3 震 4 巽 5 坎 6 艮 7 坤 8）；动爻 = (上 + 下 + 时支数)
除 6 之余，时辰为该时刻的时辰（--at，不给则为现在）。输出说明各数从何而来；JSON 另有
"image" 与 "direction"，即各自所代表的卦。

参数：
  IMAGE        卦名（乾 兑 离 震 巽 坎 艮 坤）或其物象：
                 乾 老人 老翁 父 马     兑 少女 羊       离 中女 雉
                 震 长男 龙             巽 长女 鸡       坎 中男 猪 豕
                 艮 少男 少年 狗 犬     坤 老妇 母 牛
  DIRECTION    南 北 东 西 东南 西南 东北 西北（或 S N E W SE SW NE NW），或位于
               该方的卦：离 S，坎 N，震 E，兑 W，巽 SE，坤 SW，艮 NE，乾 NW
)"),
         .example = N_("houtian 老人 东南 --at 2026-12-12 06:30   （老人有忧色：天风姤，四爻动）")},
        {.name = "lunar",
         .synopsis = "YEAR MONTH DAY HOUR | TEXT",
         .text = N_(R"(依旧案所写的农历日期以时间起卦：S = 年支数 + 农历月 + 农历日；上卦 = S 除 8 之余，
下卦 = (S + 时支数) 除 8 之余，动爻 = (S + 时支数) 除 6 之余。给农历年时，在历中找出
该日，所起之卦即该时刻的时间卦，四柱、断卦、提示俱全；时辰取其正中（申 为 16:00）。
只给年支时没有时刻：月令取农历月，没有四柱，也没有提示。不存在的日期不起卦，并说明
该月的天数或该年的闰月。

参数：
  YEAR         农历年（2024，以其开始所在的公历年称之）或年支（辰、辰年；甲辰 亦可，
               天干不论）
  MONTH        1..12（也可写 正月 .. 冬月 腊月），闰月写 闰N（按其所重之月计）
  DAY          1..30（也可写 初一 .. 三十）
  HOUR         时支（申、申时）或钟面时刻 HH:MM
  TEXT         写成一段文字的日期，写出 年 与 月：辰年十二月十七日申时、
               2024年腊月十七 16:00
)"),
         .example = N_("lunar 辰年十二月十七日申时   （观梅占：泽火革，初爻动）")},
        {.name = "open",
         .synopsis = "LINK",
         .text = N_(R"(打开卦例链接：在本机依链接所含之数与约定重起其卦，所列与起卦的命令相同（numbers
与 length 连同其时刻）。链接由 --link 给出，或来自网页；只含起卦所用之数与各项约定，
所问之事仅在起卦时加了 --link-question 才有。--save 把此卦记入起卦记录。无法读取的
链接说明其故，退出状态为 2。

参数：
  LINK         整个链接、其 #c=… 部分，或 c= 之后的文字
)"),
         .example = "open '#c=1AQEGDgcBChgAIgAS'   （观梅占：泽火革，初爻动）"},
        {.name = "calendar",
         .synopsis = "[DATE [TIME] | -]",
         .text = N_(R"(列出某一时刻的历法事实：农历日期、年支与时支、四柱、旬空、所在节气与下一节气，
给了 --longitude 时还有所用的太阳时。

参数：
  DATE [TIME]  时刻，不给则为现在
  -            从 stdin 每行读一个 "YYYY-MM-DD HH:MM:SS"，依次每行回答一行；有误的行
               答以其错误，其余照答，退出状态为 1
)"),
         .example = "calendar 2026-12-11 15:30"},
        {.name = "journal",
         .synopsis = "ACTION [ARGUMENTS]",
         .text = N_(R"(用 --save 保存的起卦记录，存于与窗口共用的一个 SQLite 文件。

动作（各有说明：meihua-cast journal ACTION --help）：
  list [--search TEXT] [--limit N]
                               保存的记录，新的在前
  show ID                      一条记录及其批注
  export [--format jsonl|csv] [FILE]
                               全部记录，写到 FILE 或 stdout
  import FILE                  导入 JSON Lines 导出文件中的记录；已有的编号跳过
  note ID [--signs TEXT] [--outcome TEXT] [--outcome-at WHEN] [--text TEXT] ...
                               记下批注、断语、事类、结论、应期与外应之象
  stats [--by GROUPING]        已验的记录按某一分组计数，并计应率
  delete ID                    删除一条记录
  backup FILE                  起卦记录的一致副本
  check                        检查起卦记录是否损坏
)")},
        {.name = "journal list",
         .synopsis = "[--search TEXT] [--limit N]",
         .text = N_(R"(列出保存的记录，新的在前：编号、起卦的钟面时刻、本卦与变卦、所问之事。加 --json
时每条记录一行一个对象，与 journal export 所写相同。
)"),
         .example = "journal list --search 出行 --limit 10"},
        {.name = "journal show", .synopsis = "ID", .text = N_(R"(列出一条记录及其批注。

参数：
  ID           记录的编号，即 journal list 所列
)")},
        {.name = "journal export",
         .synopsis = "[--format jsonl|csv] [FILE]",
         .text = N_(R"(把全部记录写到 FILE（经由其旁的临时文件）或 stdout。JSON Lines 每条记录一行一个
对象；CSV 为带字节序标记的 UTF-8。

参数：
  FILE         要写的文件；不给则写到 stdout
)"),
         .example = "journal export cases.jsonl"},
        {.name = "journal import",
         .synopsis = "FILE",
         .text = N_(R"(加入 journal export 所写的 JSON Lines 文件中的记录；编号已有的记录跳过。有一行
读不了即停止导入：什么都不导入，退出状态为 1。

参数：
  FILE         要读的文件；- 读 stdin
)")},
        {.name = "journal note",
         .synopsis = "ID [--signs TEXT] [--outcome TEXT] [--outcome-at WHEN] [--text TEXT] "
                     "[--judgement TEXT] [--category MATTER] [--verdict VERDICT] "
                     "[--window FROM..TO] [--in-window yes|no|unknown] "
                     "[--omen CATEGORY:TRIGRAM:NOTE]... [--omen-clear]",
         .text = N_(R"(记下一条记录的批注并列出它。每个选项取代先前的文字；至少要给一个。结论一旦定为
未验 以外的值，断语即定：之后的 --judgement 作为新的一版留在其旁，不会覆盖它。

参数：
  ID           记录的编号，即 journal list 所列
)"),
         .example = N_("journal note ID --verdict 应 --outcome-at 2026-12-24")},
        {.name = "journal stats",
         .synopsis = "[--by method|relation|state|category|warning|hexagram]",
         .text = N_(R"(把已验的记录（结论为 应、部分应 或 不应）按某一分组计数：n、各结论之数，以及应率
与其 95% Wilson 区间。不足 5 例的组不计应率；未验 与 作废 另计。relation 为本卦的
用对体，state 为体在当月的旺衰，warning 把临界时所起之卦与其他分开。加 --json 时：
{"by","groups":[{"key","n","hit","partial","miss","rate","low","high"}],
"excluded":{"open","void"}}。
)"),
         .example = "journal stats --by relation"},
        {.name = "journal delete", .synopsis = "ID", .text = N_(R"(删除一条记录。

参数：
  ID           记录的编号，即 journal list 所列
)")},
        {.name = "journal backup",
         .synopsis = "FILE",
         .text = N_(R"(把起卦记录一致地复制到 FILE，窗口正在写入时也可；把副本复制回去即可还原。

参数：
  FILE         副本的文件
)")},
        {.name = "journal check",
         .synopsis = "",
         .text = N_(R"(检查起卦记录是否损坏；损坏时说明所在，退出状态为 1。
)")},
        {.name = "texts",
         .synopsis = "import FILE | show NAME | remove",
         .text = N_(R"(本程序不附带周易的经文；它读入你已有的一份，此后每次起卦的报告都列出本卦与变卦
的卦辞以及动爻的爻辞。

动作：
  import FILE  读入 UTF-8 纯文本（- 读 stdin）：每卦一个标题（革、泽火革、澤火革、
               第四十九卦 革 …），其卦辞，然后是标为 初九/六二/…/上六 与 用九/用六 的
               爻辞，简体繁体皆可。它说明认出了什么（"64 卦，386 爻"）、缺了什么、哪些
               行无处安放，并把经文保存在 $XDG_DATA_HOME/meihua/texts.txt
               （~/.local/share/...），取代先前保存的。不是 UTF-8 文本、超过 8 MiB 或
               未提到任何一卦的文件不读（退出状态为 1），什么都不改。
  show NAME    列出一卦保存的经文
  remove       删除保存的经文
)"),
         .example = "texts show 革"},
        {.name = "selfcheck",
         .synopsis = "",
         .text = N_(R"(以书中之数重起古例（观梅占、今日动静如何，以及后天例 老人有忧色），断卦，并把
每一项与书对照；每项标 ✓ 或 ✗，有 ✗ 时退出状态为 1。
)")},
        {.name = "help",
         .synopsis = "[COMMAND [ACTION]]",
         .text = N_(R"(列出 COMMAND 或 journal 动作 ACTION 的说明，与 "meihua-cast COMMAND --help"
相同；不给 COMMAND 时列出完整说明。
)"),
         .example = "help journal note"},
    };
    return pages;
}

// The value an option's line shows after its name: its type name, or for a long list of
// choices the word the help text uses for it.
std::string ShownValue(const CLI::Option& option) {
    static const std::pair<std::string_view, std::string_view> kLongChoices[] = {
        {"--category", "MATTER"},
        {"--by", "GROUPING"},
    };
    for (const auto& [name, value] : kLongChoices) {
        if (option.get_name() == name) {
            return std::string(value);
        }
    }
    return option.get_type_name();
}

// "  --at DATE [TIME]" and its description, as the declaration words it: on the same line
// when the name is short, below it otherwise, each line indented to the description's column.
std::string OptionText(const CLI::Option& option) {
    constexpr std::size_t kColumn = 15;
    std::string head = "  " + option.get_name();
    const std::string value = option.get_items_expected_max() > 0 ? ShownValue(option) : "";
    if (!value.empty()) {
        head += " " + value;
    }
    std::string text = head.size() < kColumn ? head + std::string(kColumn - head.size(), ' ')
                                                 : head + "\n" + std::string(kColumn, ' ');
    const std::string& description = option.get_description();
    for (std::size_t start = 0; start < description.size();) {
        const std::size_t end = std::min(description.find('\n', start), description.size());
        text += (start == 0 ? "" : std::string(kColumn, ' ')) +
                description.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return text;
}

// The named options of `command` (not its arguments), in the order they were declared.
std::vector<const CLI::Option*> NamedOptions(const CLI::App& command) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_lnames().empty() && option->get_name() != "--help") {
            options.push_back(option);
        }
    }
    return options;
}

// The options that `given` ("numbers", "journal list"; empty for the full page) takes, as
// declared: its own, then the program's that it takes, each once.
std::string OptionsText(const CLI::App& app, const std::string& given) {
    std::vector<const CLI::Option*> options;
    const auto add = [&options](const CLI::Option* option) {
        if (std::none_of(options.begin(), options.end(), [option](const CLI::Option* known) {
                return known->get_name() == option->get_name();
            })) {
            options.push_back(option);
        }
    };
    const CLI::App* command = &app;
    for (std::size_t start = 0; !given.empty() && start <= given.size();) {
        const std::size_t end = std::min(given.find(' ', start), given.size());
        command = command->get_subcommand(given.substr(start, end - start));
        start = end + 1;
    }
    if (given.empty()) {
        // The full page: the options of every command, not those of the journal's actions.
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
            for (const CLI::Option* option : NamedOptions(*sub)) {
                add(option);
            }
        }
    } else {
        for (const CLI::Option* option : NamedOptions(*command)) {
            add(option);
        }
    }
    std::string text;
    const CLI::Option* version = nullptr;
    for (const CLI::Option* option : NamedOptions(app)) {
        if (option->get_name() == "--version") {
            version = option;
        } else if (option->get_name() != "--help" && TakesProgramOption(given, option->get_name()) &&
                   (given.empty() || option->get_name() != "--journal" ||
                    FindCommand(given.substr(0, given.find(' ')))->casts ||
                    given.starts_with("journal"))) {
            add(option);
        }
    }
    for (const CLI::Option* option : options) {
        text += OptionText(*option);
    }
    text += OptionText(*app.get_help_ptr());
    if (given.empty() && version != nullptr) {
        text += OptionText(*version);
    }
    return text + Translated(kDashesText);
}

std::string HelpText() {
    CommandLine line;
    CLI::App app;
    Declare(app, line);
    return Translated(kHelpCommands) + MomentText() + Translated(kNumbersText) +
           Translated(kOptionsHeading) + OptionsText(app, "") + Translated(kExitText);
}

const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands()) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// The page named "numbers" or "journal list", or nullptr.
const HelpPage* FindHelpPage(std::string_view name) {
    for (const HelpPage& page : HelpPages()) {
        if (page.name == name) {
            return &page;
        }
    }
    return nullptr;
}

std::string PageText(const HelpPage& page) {
    const Command& command = *FindCommand(page.name.substr(0, page.name.find(' ')));
    std::string usage(page.name);
    if (!page.synopsis.empty()) {
        usage += " " + std::string(page.synopsis);
    }
    std::string text = Fill(Tr("用法：meihua-cast {1} [选项]"), usage) + "\n\n" +
                       Translated(page.text) + "\n";
    if ((command.takes & (kAt | kConventions)) != 0) {
        text += MomentText();
    }
    if (page.readsNumbers) {
        text += Translated(kNumbersText);
    }
    CommandLine line;
    CLI::App app;
    Declare(app, line);
    text += Translated(kOptionsHeading) + OptionsText(app, std::string(page.name));
    if (!page.example.empty()) {
        text += "\n" + Fill(Tr("例：meihua-cast {1}"), Translated(page.example)) + "\n";
    }
    return text;
}

int HelpCommand(const CommandLine& line) {
    RequireAtMostOperands(line, 2);
    if (line.operands.empty()) {
        std::cout << HelpText();
        return 0;
    }
    std::string name = line.operands[0];
    if (FindCommand(name) == nullptr) {
        throw UsageError{Fill(Tr("help：没有“{1}”这个命令"), name)};
    }
    if (line.operands.size() == 2) {
        name += " " + line.operands[1];
        if (FindHelpPage(name) == nullptr) {
            throw UsageError{Fill(Tr("help：{1} 没有“{2}”这个动作"), line.operands[0],
                                  line.operands[1])};
        }
    }
    std::cout << PageText(*FindHelpPage(name));
    return 0;
}

// The words after the first "--", which are all arguments. CLI11 would take a "--" that
// follows an option with an optional value (--at DATE -- --5) as that option's end and read
// "--5" as an option, so the split is made before it sees the words.
std::vector<std::string> SplitAtDoubleDash(std::vector<std::string>& words) {
    const auto dash = std::find(words.begin(), words.end(), "--");
    if (dash == words.end()) {
        return {};
    }
    std::vector<std::string> after(dash + 1, words.end());
    words.erase(dash, words.end());
    return after;
}

bool IsOptionWord(const std::string& word) {
    // "-" (stdin) and negative numbers ("-3", "-.5") are arguments.
    return word.size() > 1 && word[0] == '-' &&
           !std::isdigit(static_cast<unsigned char>(word[1])) && word[1] != '.';
}

// "--at=2026-12-11" → "--at".
std::string OptionName(const std::string& word) { return word.substr(0, word.find('=')); }

// The option of that name that the program or any of its commands declares, or nullptr.
const CLI::Option* DeclaredOption(const CLI::App& app, const std::string& name) {
    if (const CLI::Option* option = app.get_option_no_throw(name)) {
        return option;
    }
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (const CLI::Option* option = DeclaredOption(*sub, name)) {
            return option;
        }
    }
    return nullptr;
}

// Moves the options typed before the command, with their values, to the end of `words`, so
// that the command reads them as if they followed it: a command's options are declared on the
// command, where CLI11 looks for them only after its name. The values are counted as CLI11
// counts them: the least an option needs whatever they look like, then up to its most while
// the words are neither options nor a command ("--at DATE TIME numbers" and "--at DATE
// numbers" both end before numbers). Words before a word that is neither stay as they are.
void MoveOptionsAfterTheCommand(const CLI::App& app, std::vector<std::string>& words) {
    const auto isCommand = [](const std::string& word) { return FindCommand(word) != nullptr; };
    std::size_t i = 0;
    while (i < words.size() && !isCommand(words[i]) && IsOptionWord(words[i])) {
        const std::string& word = words[i++];
        const CLI::Option* option = DeclaredOption(app, OptionName(word));
        if (option == nullptr || word.find('=') != std::string::npos) {
            continue;
        }
        const std::size_t least = static_cast<std::size_t>(
            std::min(option->get_type_size_min(), option->get_items_expected_min()));
        std::size_t most = static_cast<std::size_t>(option->get_items_expected_max());
        if (!option->get_allow_extra_args() && most > 2) {
            most = static_cast<std::size_t>(option->get_type_size_max());  // --count: one each
        }
        std::size_t taken = 0;
        for (; taken < least && i < words.size(); ++taken) {
            ++i;
        }
        for (; taken < most && i < words.size() && !IsOptionWord(words[i]) && !isCommand(words[i]);
             ++taken) {
            ++i;
        }
    }
    if (i > 0 && i < words.size() && isCommand(words[i])) {
        std::rotate(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
    }
}

// The command given and its journal action: "numbers", "journal list"; empty when none was.
std::string GivenCommand(const CLI::App& app) {
    std::string name;
    for (const CLI::App* command : app.get_subcommands()) {
        name = command->get_name();
        for (const CLI::App* action : command->get_subcommands()) {
            name += " " + action->get_name();
        }
    }
    return name;
}

// What an option's value is, from its declaration, for the sentence that says it is missing
// or wrong: "same-day or next-day", "DATE [TIME]".
std::string ValueOf(const CLI::App& app, const std::string& name) {
    const CLI::Option* option = DeclaredOption(app, name);
    const std::string value = option != nullptr ? option->get_type_name() : std::string();
    if (value.find('|') == std::string::npos) {
        return value.empty() ? std::string(Tr("一段文字")) : value;
    }
    std::vector<std::string> choices;
    for (std::size_t start = 0; start <= value.size();) {
        const std::size_t bar = std::min(value.find('|', start), value.size());
        choices.push_back(value.substr(start, bar - start));
        start = bar + 1;
    }
    std::string text = choices.front();
    for (std::size_t i = 1; i + 1 < choices.size(); ++i) {
        text = Fill(Tr("{1}、{2}"), text, choices[i]);
    }
    return Fill(Tr("{1} 或 {2}"), text, choices.back());
}

// The option whose value a check was last run on: each option's first validator records it
// (RecordTheOptionChecked), so that a ValidationError names its option.
std::string g_optionChecked;

// Makes every option of `app` and of its commands record its name when its value is checked.
void RecordTheOptionChecked(CLI::App& app) {
    for (CLI::Option* option : app.get_options()) {
        const std::string name = option->get_name();
        option->transform([name](std::string value) {
            g_optionChecked = name;
            return value;
        });
    }
    for (CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        RecordTheOptionChecked(*sub);
    }
}

// The options of `app` and of the commands it parsed.
std::vector<const CLI::Option*> ParsedOptions(const CLI::App& app) {
    std::vector<const CLI::Option*> options = app.get_options();
    for (const CLI::App* sub : app.get_subcommands()) {
        const std::vector<const CLI::Option*> more = ParsedOptions(*sub);
        options.insert(options.end(), more.begin(), more.end());
    }
    return options;
}

// Whether `option` is a flag, which takes no value.
bool IsFlag(const CLI::Option& option) { return option.get_items_expected_max() == 0; }

// CLI11's complaint in our words, found from the parse's state, not from its English message:
// `words` are the words CLI11 was given, as it reads them (the last first), of which it left
// the first `left` unread. The kind of error says what is wrong with the option: a value that
// failed its check (the option recorded its name); an option given more than it allows
// (its count); a flag given a value, or an option left without one (the word CLI11 was reading
// when it stopped).
std::string ProblemOf(const CLI::App& app, const CLI::ParseError& error,
                      const std::vector<std::string>& words, std::size_t left) {
    // The option word CLI11 read last: it takes words from the end, so the last one it took
    // is words[left], and the option it belongs to the first option word from there on.
    std::string reading;
    for (std::size_t i = std::min(left, words.size()); i < words.size(); ++i) {
        if (IsOptionWord(words[i])) {
            reading = words[i];
            break;
        }
    }
    const auto need = [&app](const std::string& option) {
        return Fill(Tr("{1} 需要 {2}"), option, ValueOf(app, option));
    };
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr &&
        IsOptionWord(g_optionChecked)) {
        return need(g_optionChecked);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        for (const CLI::Option* option : ParsedOptions(app)) {
            const std::size_t most = static_cast<std::size_t>(std::max(1, option->get_items_expected_max()));
            if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw &&
                option->count() > most && IsOptionWord(option->get_name())) {
                return Fill(Tr("{1} 给了不止一次"), option->get_name());
            }
        }
        const CLI::Option* option = DeclaredOption(app, OptionName(reading));
        if (option != nullptr && IsFlag(*option)) {
            return Fill(Tr("{1} 不带值"), OptionName(reading));
        }
        if (option != nullptr) {
            return need(OptionName(reading));
        }
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // Only flags convert what they are given: the flag that was given a value.
        for (const CLI::Option* option : ParsedOptions(app)) {
            for (const std::string& result : option->results()) {
                if (IsFlag(*option) && result != "true" && result != "{}" && result != "1" &&
                    IsOptionWord(option->get_name())) {
                    return Fill(Tr("{1} 不带值"), option->get_name());
                }
            }
        }
    }
    if (IsOptionWord(OptionName(reading))) {
        return Fill(Tr("命令行在 {1} 处无法读取"), OptionName(reading));
    }
    return Tr("命令行无法读取");
}

// The fault of words that no command took: `extras` as CLI11 left them, `given` the command.
std::string ExtrasProblem(const CLI::App& app, const std::vector<std::string>& extras,
                          const std::string& given) {
    const std::string& word = extras.front();
    if (!IsOptionWord(word)) {
        return given.empty() ? Fill(Tr("没有“{1}”这个命令"), word)
                             : Fill(Tr("{2} 不接受参数“{1}”"), word, given);
    }
    if (DeclaredOption(app, OptionName(word)) == nullptr) {
        return Fill(Tr("没有“{1}”这个选项"), word);
    }
    return given.empty() ? Fill(Tr("{1} 之外没有给出命令"), OptionName(word))
                         : Fill(Tr("{1} 不接受 {2}"), given, OptionName(word));
}

// Whether the command given ("numbers", "journal note"; empty before the command) takes
// `option`, of those the program declares for every command so that they stand anywhere: what
// --save keeps is for casting commands, and journal note sets the judgement, matter and signs
// as well.
bool TakesProgramOption(std::string_view given, std::string_view option) {
    static constexpr std::string_view kKeptWithSave[] = {"--save", "--reason", "--judgement",
                                                         "--category", "--omen"};
    if (given.empty() || std::find(std::begin(kKeptWithSave), std::end(kKeptWithSave), option) ==
                             std::end(kKeptWithSave)) {
        return true;
    }
    const Command* command = FindCommand(given.substr(0, given.find(' ')));
    if (command != nullptr && command->casts) {
        return true;
    }
    return given == "journal note" && option != "--save" && option != "--reason";
}

// Declares the program's options, its commands and theirs on `app`, filling `line`.
void Declare(CLI::App& app, CommandLine& line) {
    app.set_help_flag("-h,--help", Tr("本说明"));
    app.set_version_flag("--version", "meihua-cast " MEIHUA_VERSION, Tr("程序的版本"));
    app.add_flag("--json", line.json, Tr("每卦一个 JSON 对象，占一行"));
    AddJournalOptions(app, line);
    // The global options may follow the command; at most one command is given, so a later
    // word that names a command is an argument.
    app.fallthrough();
    app.require_subcommand(0, 1);
    app.allow_extras();

    for (const Command& command : Commands()) {
        CLI::App* sub = app.add_subcommand(command.name, Tr(command.description));
        sub->add_option("ARGUMENTS", line.operands);
        if (command.takes & kAt) {
            AddAtOption(*sub, line.at);
        }
        if (command.takes & kConventions) {
            AddConventionOptions(*sub, line);
        }
        if (command.takes & kReading) {
            AddReadingOptions(*sub, line);
        }
        if (command.casts) {
            AddLinkOptions(*sub, line);
        }
        if (command.declare != nullptr) {
            command.declare(*sub, line);
        }
    }
}

// meihua-cast __complete CURRENT [WORD...], for the shells' completion scripts.
int CompleteCommand(int argc, char** argv) {
    CommandLine line;
    CLI::App app("meihua-cast", "meihua-cast");
    Declare(app, line);
    const std::string current = argc > 2 ? argv[2] : "";
    const std::vector<std::string> before(argv + std::min(argc, 3), argv + argc);
    std::cout << CompletionText(Complete(app, TakesProgramOption, before, current));
    return 0;
}

// Reads `words` (the command line without the program's name) into `line`, throwing
// UsageError when they cannot be run. `helpFor` names the command as soon as it is known, for
// the pointer to its page that a usage error ends with. Returns the text to print instead of
// running a command, when the words ask for a help page or the version.
std::optional<std::string> Parse(std::vector<std::string> words, CommandLine& line,
                                 std::string& helpFor) {
    CLI::App app("meihua-cast", "meihua-cast");
    Declare(app, line);
    RecordTheOptionChecked(app);

    std::vector<std::string> afterDashes = SplitAtDoubleDash(words);
    MoveOptionsAfterTheCommand(app, words);
    // CLI11 reads its words from the last; this keeps the order they were typed in.
    std::reverse(words.begin(), words.end());
    const std::vector<std::string> given = words;
    try {
        app.parse(words);  // takes the words it reads from `words`
    } catch (const CLI::CallForHelp&) {
        const HelpPage* page = FindHelpPage(GivenCommand(app));
        return page != nullptr ? PageText(*page) : HelpText();
    } catch (const CLI::CallForVersion& e) {
        return std::string(e.what()) + "\n";
    } catch (const CLI::ParseError& e) {
        helpFor = GivenCommand(app);
        throw UsageError{ProblemOf(app, e, given, words.size())};
    }

    helpFor = GivenCommand(app);
    const std::vector<std::string> extras = app.remaining(true);
    if (helpFor.empty()) {
        throw UsageError{extras.empty() ? std::string(Tr("没有给出命令"))
                                        : ExtrasProblem(app, extras, "")};
    }
    if (!extras.empty()) {
        throw UsageError{ExtrasProblem(app, extras, helpFor)};
    }
    line.command = app.get_subcommands().front()->get_name();
    line.operands.insert(line.operands.end(), afterDashes.begin(), afterDashes.end());
    if (line.command == "help") {
        helpFor.clear();  // a page that cannot be found: the full page lists them all
    }
    // The app declares the journal's options for every command, so that they stand anywhere.
    for (const char* option : {"--save", "--reason", "--judgement", "--category", "--omen"}) {
        if (!TakesProgramOption(GivenCommand(app), option) && app.count(option) > 0) {
            throw UsageError{Fill(Tr("{1} 不接受 {2}"), GivenCommand(app), option)};
        }
    }
    CheckSaveOptions(line, FindCommand(line.command)->casts);
    return std::nullopt;
}

}  // namespace

int Run(int argc, char** argv, std::string& helpFor) {
    if (argc > 1 && argv[1] == kCompleteCommand) {
        return CompleteCommand(argc, argv);
    }
    CommandLine line;
    if (const std::optional<std::string> shown =
            Parse(std::vector<std::string>(argv + 1, argv + argc), line, helpFor)) {
        std::cout << *shown;
        return 0;
    }
    return FindCommand(line.command)->run(line);
}

std::optional<std::string> UsageProblem(const std::vector<std::string>& words) {
    CommandLine line;
    std::string helpFor;
    try {
        Parse(words, line, helpFor);
    } catch (const UsageError& e) {
        return e.problem;
    }
    return std::nullopt;
}

void RequireOperands(const CommandLine& line, std::size_t count) {
    if (line.operands.size() < count) {
        throw UsageError{Fill(Tr("{1} 需要 {2} 个参数，得到 {3} 个"), line.command, count,
                              line.operands.size())};
    }
    RequireAtMostOperands(line, count);
}

void RequireAtMostOperands(const CommandLine& line, std::size_t most) {
    if (line.operands.size() > most) {
        throw UsageError{Fill(Tr("{1} 的参数太多：“{2}”"), line.command,
                              line.operands[most])};
    }
}

}  // namespace meihua::cli
