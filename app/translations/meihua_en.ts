<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CharactersDialog</name>
    <message>
        <source>平声（1）</source>
        <translation>Level (1)</translation>
    </message>
    <message>
        <source>上声（2）</source>
        <translation>Rising (2)</translation>
    </message>
    <message>
        <source>去声（3）</source>
        <translation>Departing (3)</translation>
    </message>
    <message>
        <source>入声（4）</source>
        <translation>Entering (4)</translation>
    </message>
    <message>
        <source>「%1」（共 %2 画）左右两部分的笔画：</source>
        <translation>Strokes of the two halves of &quot;%1&quot; (%2 in all):</translation>
    </message>
    <message>
        <source>%1（%2 画）</source>
        <translation>%1 (strokes: %2)</translation>
    </message>
    <message>
        <source> 画</source>
        <translation> strokes</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>汉字起卦</source>
        <translation>Cast by characters</translation>
    </message>
    <message>
        <source>以下汉字的取数无法自动确定，请选择：</source>
        <translation>The numbers of these characters cannot be decided by themselves. Please choose:</translation>
    </message>
    <message>
        <source>第 %1 字「%2」的繁体：</source>
        <translation>Traditional form of character %1 &quot;%2&quot;:</translation>
    </message>
    <message>
        <source>第 %1 字「%2」的声调：</source>
        <translation>Tone of character %1 &quot;%2&quot;:</translation>
    </message>
    <message>
        <source>左（上卦）</source>
        <translation>Left (upper trigram)</translation>
    </message>
    <message>
        <source>右（下卦）</source>
        <translation>Right (lower trigram)</translation>
    </message>
    <message>
        <source>起卦</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>前 %1 字为上卦，后 %2 字为下卦</source>
        <translation>the first %1 give the upper trigram, the last %2 the lower</translation>
    </message>
    <message>
        <source>一字：左半笔画为上卦，右半笔画为下卦，总笔画取动爻</source>
        <translation>One character: the left half&apos;s strokes give the upper trigram, the right half&apos;s the lower, all strokes the moving line</translation>
    </message>
    <message>
        <source>%1 字按笔画取数：%2，总数取动爻</source>
        <translation>%1 characters counted by strokes: %2; the sum gives the moving line</translation>
    </message>
    <message>
        <source>%1 字按声调取数（平 1、上 2、去 3、入 4）：%2，总数取动爻</source>
        <translation>%1 characters counted by tone (level 1, rising 2, departing 3, entering 4): %2; the sum gives the moving line</translation>
    </message>
    <message>
        <source>%1 字按字数取数：%2，字数取动爻</source>
        <translation>%1 characters counted one each: %2; their number gives the moving line</translation>
    </message>
    <message>
        <source>汉字起卦框中没有汉字，无法起卦，请输入汉字。</source>
        <translation>The characters box holds no Chinese character, so nothing can be cast. Please type some characters.</translation>
    </message>
    <message>
        <source>输入了 %1 个汉字，汉字起卦最多取 %2 个字，请删减后再起卦。</source>
        <translation>You typed %1 Chinese characters; a cast by characters takes at most %2. Please remove some and cast again.</translation>
    </message>
    <message>
        <source>校正的取数不合规则（笔画 1 至 200，声调 1 至 4），未能起卦。</source>
        <translation>The corrected numbers break the rules (strokes 1 to 200, tones 1 to 4); nothing was cast.</translation>
    </message>
    <message>
        <source>校正字数</source>
        <translation>Correct the counts</translation>
    </message>
    <message>
        <source>未计入（非汉字）：%1</source>
        <translation>Not counted (not Chinese characters): %1</translation>
    </message>
    <message>
        <source>各字取数</source>
        <translation>Number of each character</translation>
    </message>
    <message>
        <source>字</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>取形</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>声调</source>
        <translation>Tones</translation>
    </message>
    <message>
        <source>笔画</source>
        <translation>Strokes</translation>
    </message>
    <message>
        <source>1（按字数）</source>
        <translation>1 (one each)</translation>
    </message>
    <message>
        <source>左部（上卦）</source>
        <translation>Left part (upper trigram)</translation>
    </message>
    <message>
        <source>右部（下卦）</source>
        <translation>Right part (lower trigram)</translation>
    </message>
    <message>
        <source>上卦数 %1，下卦数 %2，动爻数 %3</source>
        <translation>Upper trigram %1, lower trigram %2, moving line %3</translation>
    </message>
    <message>
        <source>重新起卦</source>
        <translation>Cast again</translation>
    </message>
</context>
<context>
    <name>ChartImage</name>
    <message>
        <source>起卦时间：农历 %1</source>
        <translation>Cast at: lunar %1</translation>
    </message>
    <message>
        <source>起卦时间：公历 %1</source>
        <translation>Cast at: %1</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>&#x3000;农历 %1&#x3000;四柱 %2</source>
        <translation>   lunar %1   four pillars %2</translation>
    </message>
    <message>
        <source>上卦 %1 %2&#x3000;下卦 %3 %4&#x3000;动爻 %5（%6）&#x3000;%7 → %8</source>
        <translation>Upper %1 %2   lower %3 %4   moving line %5 (%6)   %7 → %8</translation>
    </message>
    <message>
        <source>%1%2（%3卦）</source>
        <translation>%1 %2 (%3 trigram)</translation>
    </message>
    <message>
        <source>体 %1&#x3000;用 %2&#x3000;进程 %3</source>
        <translation>Ti %1   Yong %2   course %3</translation>
    </message>
    <message>
        <source>占测缘由：（未填）</source>
        <translation>Question: (none given)</translation>
    </message>
    <message>
        <source>占测缘由：%1</source>
        <translation>Question: %1</translation>
    </message>
    <message>
        <source>体</source>
        <translation>Ti</translation>
    </message>
    <message>
        <source>用</source>
        <translation>Yong</translation>
    </message>
    <message>
        <source>梅花卦图.png</source>
        <translation>plum-blossom-chart.png</translation>
    </message>
    <message>
        <source>梅花卦图-%1%2%3-%4%5.png</source>
        <translation>plum-blossom-chart-%1%2%3-%4%5.png</translation>
    </message>
</context>
<context>
    <name>ChartPaper</name>
    <message>
        <source>体</source>
        <translation>Ti</translation>
    </message>
    <message>
        <source>用</source>
        <translation>Yong</translation>
    </message>
    <message>
        <source>梅花卦图</source>
        <translation>Plum Blossom chart</translation>
    </message>
    <message>
        <source>扫码打开此卦</source>
        <translation>Scan to open this case</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>丈</source>
        <translation>zh.</translation>
    </message>
    <message>
        <source>尺</source>
        <translation>chi</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>分米</source>
        <translation>dm</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>一物从来有一身 一身还有一乾坤 能知百事备于我 肯把三才别立根 天向一中分造化 人于心上起经纶 仙人也有两般话 道不虚传只在人</source>
        <translation>Each thing has a body, each body a universe; all things are in me. The Way is not passed on in words: it lives in us.</translation>
    </message>
    <message>
        <source>梅花起卦方式：</source>
        <translation>Cast by:</translation>
    </message>
    <message>
        <source>时间起卦</source>
        <translation>Cast by the time</translation>
    </message>
    <message>
        <source>时间起卦：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>起卦日期</source>
        <translation>Date of the cast</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>分</source>
        <translation>m</translation>
    </message>
    <message>
        <source>秒钟</source>
        <translation>Second</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>当前时间</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>软件说明</source>
        <translation>About</translation>
    </message>
    <message>
        <source>物体数量或声音次数起卦</source>
        <translation>Cast by a count of things or sounds</translation>
    </message>
    <message>
        <source>物体数量或声音次数起卦：</source>
        <translation>Things or sounds:</translation>
    </message>
    <message>
        <source>物体数量或声音次数</source>
        <translation>Count of things or sounds</translation>
    </message>
    <message>
        <source>汉字起卦</source>
        <translation>Cast by characters</translation>
    </message>
    <message>
        <source>汉字起卦：</source>
        <translation>Chars:</translation>
    </message>
    <message>
        <source>起卦汉字</source>
        <translation>Characters to cast by</translation>
    </message>
    <message>
        <source>长度起卦</source>
        <translation>Cast by two lengths</translation>
    </message>
    <message>
        <source>长度起卦：</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>第一长度：</source>
        <translation>First:</translation>
    </message>
    <message>
        <source>第一长度</source>
        <translation>First length</translation>
    </message>
    <message>
        <source>第一长度单位</source>
        <translation>Unit of the first length</translation>
    </message>
    <message>
        <source>第二长度：</source>
        <translation>Second:</translation>
    </message>
    <message>
        <source>第二长度</source>
        <translation>Second length</translation>
    </message>
    <message>
        <source>第二长度单位</source>
        <translation>Unit of the second length</translation>
    </message>
    <message>
        <source>不动不占！无事不占！无异常现象不占！</source>
        <translation>No question, no sign: no cast!</translation>
    </message>
    <message>
        <source>占测缘由：</source>
        <translation>Question:</translation>
    </message>
    <message>
        <source>占测缘由</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>占测</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>本卦</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>互卦</source>
        <translation>Mutual</translation>
    </message>
    <message>
        <source>变卦</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>错卦</source>
        <translation>Complement</translation>
    </message>
    <message>
        <source>综卦</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>本 卦</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>互 卦</source>
        <translation>Mutual</translation>
    </message>
    <message>
        <source>变 卦</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>错 卦</source>
        <translation>Complement</translation>
    </message>
    <message>
        <source>综 卦</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>    《梅花易数》传为宋代易学家邵雍所著，是一部以易学中的数学为基础，结合易学中的“象学”进行占卜的书。依先天八卦数理，即乾一，兑二，离三，震四，巽五，坎六，艮七，坤八，随时随地皆可起卦，取卦方式多种多样。</source>
        <translation>    Plum Blossom Numerology (梅花易数) is said to be the work of Shao Yong, a scholar of the Changes in the Song dynasty. It divines from the numbers of the Changes together with their images. By the numbers of the Earlier Heaven trigrams (Qian 1, Dui 2, Li 3, Zhen 4, Xun 5, Kan 6, Gen 7, Kun 8) a chart can be cast at any time and place, in many different ways.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>澄溪梅花易数排盘 V3.0</source>
        <translation>Chengxi Plum Blossom Charts V3.0</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>JournalModel</name>
    <message>
        <source>起卦于：按下占测时的钟表时间</source>
        <translation>Cast on: the clock time when Cast was pressed</translation>
    </message>
    <message>
        <source>卦时：起卦所依的时刻</source>
        <translation>Chart time: the moment the cast is made for</translation>
    </message>
    <message>
        <source>起卦于</source>
        <translation>Cast on</translation>
    </message>
    <message>
        <source>卦时</source>
        <translation>Chart time</translation>
    </message>
    <message>
        <source>结论</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>方式</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>占测缘由</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>本卦 → 变卦</source>
        <translation>Main → Changed</translation>
    </message>
    <message>
        <source>应验</source>
        <translation>Outcome</translation>
    </message>
</context>
<context>
    <name>JournalWindow</name>
    <message>
        <source>不限</source>
        <translation>Any</translation>
    </message>
    <message>
        <source>%1&#x3000;%2%3%4</source>
        <comment>an omen: its category, trigram, relation and note</comment>
        <translation>%1  %2%3%4</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>占测缘由、外应、应验或笔记中的文字</source>
        <translation>Text in the question, omens, outcome or notes</translation>
    </message>
    <message>
        <source>起卦时所见所闻</source>
        <translation>What was seen and heard at the cast</translation>
    </message>
    <message>
        <source>后来发生了什么</source>
        <translation>What happened afterwards</translation>
    </message>
    <message>
        <source>如 2026-12-20</source>
        <translation>e.g. 2026-12-20</translation>
    </message>
    <message>
        <source>在主窗口显示</source>
        <translation>Show in main window</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>Delete...</translation>
    </message>
    <message>
        <source>显示全部</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>应验之前写下的判断</source>
        <translation>Your judgement, written before the outcome</translation>
    </message>
    <message>
        <source>（未分）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>所见所闻</source>
        <translation>What was seen or heard</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>起卦记录</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>全部卦</source>
        <translation>All hexagrams</translation>
    </message>
    <message>
        <source>笔记</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>卦时</source>
        <translation>Chart time</translation>
    </message>
    <message>
        <source>起卦于</source>
        <translation>Cast on</translation>
    </message>
    <message>
        <source>卦时：起卦所依的时刻；起卦于：按下占测时的钟表时间</source>
        <translation>Chart time: the moment the cast is made for; Cast on: the clock time when Cast was pressed</translation>
    </message>
    <message>
        <source>搜索：</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>卦名：</source>
        <translation>Hexagram:</translation>
    </message>
    <message>
        <source>不限这一端</source>
        <translation>No limit at this end</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>在期内</source>
        <translation>Within timing</translation>
    </message>
    <message>
        <source>不在期内</source>
        <translation>Outside timing</translation>
    </message>
    <message>
        <source>外应列表</source>
        <translation>List of omens</translation>
    </message>
    <message>
        <source>所选记录</source>
        <translation>Selected case</translation>
    </message>
    <message>
        <source>外应：</source>
        <translation>Omens:</translation>
    </message>
    <message>
        <source>断语：</source>
        <translation>Judgement:</translation>
    </message>
    <message>
        <source>结论：</source>
        <translation>Verdict:</translation>
    </message>
    <message>
        <source>应期：</source>
        <translation>Timing:</translation>
    </message>
    <message>
        <source>事类：</source>
        <translation>Matter:</translation>
    </message>
    <message>
        <source>应验时间：</source>
        <translation>Came true on:</translation>
    </message>
    <message>
        <source>应验：</source>
        <translation>Outcome:</translation>
    </message>
    <message>
        <source>笔记：</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Cases</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>卦名</source>
        <translation>Hexagram</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>From date</translation>
    </message>
    <message>
        <source>截止日期</source>
        <translation>Until date</translation>
    </message>
    <message>
        <source>起卦列表</source>
        <translation>List of casts</translation>
    </message>
    <message>
        <source>外应</source>
        <translation>Omens</translation>
    </message>
    <message>
        <source>应验</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>应验时间</source>
        <translation>Came true on</translation>
    </message>
    <message>
        <source>共 %1 条</source>
        <translation>Cases: %1</translation>
    </message>
    <message>
        <source>&#x3000;%1 条记录的笔记尚未保存，稍后再试</source>
        <translation>  Unsaved notes: %1 cases; trying again shortly</translation>
    </message>
    <message>
        <source>结论已定：此后写下的断语另存为后改，不算在应验之前。</source>
        <translation>The verdict is set: a judgement written now is kept as a later change, not as written before the outcome.</translation>
    </message>
    <message>
        <source>结论未定之前可改；定下结论后断语即封存。</source>
        <translation>It can be changed until the verdict is set; then the judgement is sealed.</translation>
    </message>
    <message>
        <source>封存的断语（%1 写）：%2</source>
        <translation>Sealed judgement (written %1): %2</translation>
    </message>
    <message>
        <source>
后改（%1）：%2</source>
        <translation>
Changed later (%1): %2</translation>
    </message>
    <message>
        <source>%1 写；定下结论后封存。</source>
        <translation>Written %1; sealed when the verdict is set.</translation>
    </message>
    <message>
        <source>选择一条记录，可查看卦图、填写外应、断语与应验。</source>
        <translation>Choose a case to see its chart and to write its omens, judgement and outcome.</translation>
    </message>
    <message>
        <source>起卦于 %1&#x3000;%2起卦&#x3000;卦时 %3&#x3000;%4 → %5
占测缘由：%6</source>
        <translation>Cast on %1   by %2   chart time %3   %4 → %5
Question: %6</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>尚未保存：起卦记录可写时自动保存</source>
        <translation>Not saved yet: saved by itself once the journal can be written</translation>
    </message>
    <message>
        <source>这条记录已不在起卦记录中，笔记未保存。</source>
        <translation>This case is no longer in the journal; the notes were not saved.</translation>
    </message>
    <message>
        <source>已保存</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>按</source>
        <translation>Group by</translation>
    </message>
    <message>
        <source>分组，只计 应、部分应、不应；点一行列出其记录。</source>
        <translation>Only hits, partial hits and misses count. Click a row to list its cases.</translation>
    </message>
    <message>
        <source>近一年每日起卦（按卦时；点一日列出当日记录）</source>
        <translation>Casts per day over the last year (by chart time; click a day to list its cases)</translation>
    </message>
    <message>
        <source>时辰 × 月份</source>
        <translation>Double hour × month</translation>
    </message>
    <message>
        <source>未计：未验 %1 条，作废 %2 条。不足 %3 例的一组不计应率；区间为 95% Wilson 区间，例数少时很宽，不是许诺。</source>
        <translation>Not counted: %1 open, %2 void. A group of fewer than %3 cases gets no hit rate; the range is the 95% Wilson interval, wide when cases are few, and no promise.</translation>
    </message>
    <message>
        <source>只列出 %1 为「%2」且已验的记录</source>
        <translation>Listing only closed cases whose %1 is &quot;%2&quot;</translation>
    </message>
    <message>
        <source>删除起卦记录</source>
        <translation>Delete case</translation>
    </message>
    <message>
        <source>确定删除 %1 的这条起卦记录（%2）吗？删除后无法恢复。</source>
        <translation>Delete the case cast on %1 (%2)? It cannot be brought back.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>这条记录已不在起卦记录中。</source>
        <translation>This case is no longer in the journal.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>双击卦图查看卦象详解；右键可复制报告、保存卦图、查看起卦记录和设置</source>
        <translation>Double-click the chart for the reading; right-click to copy the report, save the chart, open the journal or the settings</translation>
    </message>
    <message>
        <source>尺</source>
        <translation>chi</translation>
    </message>
    <message>
        <source>寸</source>
        <translation>cun</translation>
    </message>
    <message>
        <source>分米</source>
        <translation>dm</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1动</source>
        <translation>%1 moving</translation>
    </message>
    <message>
        <source>体</source>
        <translation>Ti</translation>
    </message>
    <message>
        <source>用</source>
        <translation>Yong</translation>
    </message>
    <message>
        <source>体互</source>
        <translation>Mutual Ti</translation>
    </message>
    <message>
        <source>用互</source>
        <translation>Mutual Yong</translation>
    </message>
    <message>
        <source>变用</source>
        <translation>Changed Yong</translation>
    </message>
    <message>
        <source>测什么事情？</source>
        <translation>What is the question?</translation>
    </message>
    <message>
        <source>确定忽略输入占测缘由吗？</source>
        <translation>Cast without writing down the question?</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>%1 项尚未写入起卦记录（起卦 %2 条，笔记 %3 条）。
退出时会再试一次，仍写不进的将不再保存。确定退出吗？</source>
        <translation>%1 items are not yet in the journal (casts: %2, cases with edited notes: %3).
Quitting tries once more; those that still cannot be written are lost. Quit anyway?</translation>
    </message>
    <message>
        <source>卦象详解</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>复制报告</source>
        <translation>Copy report</translation>
    </message>
    <message>
        <source>保存卦图…</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>起卦记录</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>其他起卦…</source>
        <translation>Other casts...</translation>
    </message>
    <message>
        <source>打印…</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>导出 PDF…</source>
        <translation>Export PDF...</translation>
    </message>
    <message>
        <source>校正字数…</source>
        <translation>Correct counts...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>（点击查看卦象详解）</source>
        <translation>(click for the reading)</translation>
    </message>
    <message>
        <source>保存卦图</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>卦图未能保存：无法写入文件“%1”。请换一个文件夹或文件名再试。</source>
        <translation>The chart was not saved: the file &quot;%1&quot; cannot be written. Please try another folder or file name.</translation>
    </message>
    <message>
        <source>梅花卦图</source>
        <translation>Plum Blossom chart</translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>页码</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>导出 PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF file (*.pdf)</translation>
    </message>
    <message>
        <source>无法写入文件“%1”。请换一个文件夹或文件名再试。</source>
        <translation>The file &quot;%1&quot; cannot be written. Please try another folder or file name.</translation>
    </message>
    <message>
        <source>其他起卦</source>
        <translation>Other casts</translation>
    </message>
    <message>
        <source>旧</source>
        <comment>the sign of an old case: one character or symbol</comment>
        <translation>↺</translation>
    </message>
    <message>
        <source>农历 %1</source>
        <translation>lunar %1</translation>
    </message>
    <message>
        <source>显示的是起卦记录中的旧案：%1 %2起卦</source>
        <translation>Showing an old case from the journal: %1, cast by %2</translation>
    </message>
    <message>
        <source>，问“%1”</source>
        <translation>, asking &quot;%1&quot;</translation>
    </message>
    <message>
        <source>。改动输入或再次占测即回到当前起卦。</source>
        <translation>. Change an input or cast again to return to casting now.</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>放弃这些起卦…</source>
        <translation>Give up these casts...</translation>
    </message>
    <message>
        <source>%1 条记录中…</source>
        <translation>Recording %1...</translation>
    </message>
    <message>
        <source>%1 条未记录 · 重试</source>
        <translation>%1 not recorded · Retry</translation>
    </message>
    <message>
        <source>起卦记录正忙，这些起卦稍后写入。</source>
        <translation>The journal is busy; these casts are written shortly.</translation>
    </message>
    <message>
        <source>这些起卦留在本窗口，稍后自动重试。</source>
        <translation>These casts stay in this window and are tried again shortly.</translation>
    </message>
    <message>
        <source>放弃 %1 条尚未写入起卦记录的起卦吗？放弃后它们不再保存。</source>
        <translation>Give up the casts not yet in the journal (%1)? They will not be kept.</translation>
    </message>
    <message>
        <source>不能保存到“%1”：这是起卦记录本身，保存会毁掉其中的记录；未作任何改动。</source>
        <translation>Cannot save to “%1”: it is the journal itself, and saving would destroy its cases; nothing was changed.</translation>
    </message>
    <message>
        <source>不能保存到“%1”：这是本程序的设置文件；未作任何改动。</source>
        <translation>Cannot save to “%1”: it is this program&apos;s settings file; nothing was changed.</translation>
    </message>
    <message>
        <source>不能保存到“%1”：这是你保存的经文；未作任何改动。</source>
        <translation>Cannot save to “%1”: it holds the texts you kept; nothing was changed.</translation>
    </message>
    <message>
        <source>打开卦例链接…</source>
        <translation>Open Case Link…</translation>
    </message>
    <message>
        <source>打开卦例链接</source>
        <translation>Open Case Link</translation>
    </message>
    <message>
        <source>卦例链接（…#c=…）：</source>
        <translation>Case link (…#c=…):</translation>
    </message>
    <message>
        <source>这是链接中的卦例。保存到起卦记录吗？</source>
        <translation>This is the case from the link. Keep it in the journal?</translation>
    </message>
    <message>
        <source>卦例链接地址…</source>
        <translation>Address for Case Links…</translation>
    </message>
    <message>
        <source>卦例链接地址</source>
        <translation>Address for Case Links</translation>
    </message>
    <message>
        <source>你放置网页版的地址（如 https://example.org/meihua/index.html）。
报告、二维码与打印出的链接都指向它；留空则用占位地址。</source>
        <translation>Where you serve the page (for example https://example.org/meihua/index.html).
The links of the report, its QR code and the paper point there; leave it empty for the placeholder.</translation>
    </message>
    <message>
        <source>“%1”不是可用的网页地址：须以 http:// 或 https:// 开头，有主机名，不含空格和 #，不超过 400 个字符。</source>
        <translation>“%1” is not an address the links can use: it must start with http:// or https://, name a host, hold no spaces and no #, and be at most 400 characters long.</translation>
    </message>
    <message>
        <source>无法保存设置文件，此地址只用于本次运行。</source>
        <translation>The settings file could not be saved: this address is used until the program ends.</translation>
    </message>
</context>
<context>
    <name>OtherCastDialog</name>
    <message>
        <source>（未分）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>事类：</source>
        <translation>Matter:</translation>
    </message>
    <message>
        <source>西北</source>
        <translation>NW</translation>
    </message>
    <message>
        <source>北</source>
        <translation>N</translation>
    </message>
    <message>
        <source>东北</source>
        <translation>NE</translation>
    </message>
    <message>
        <source>西</source>
        <translation>W</translation>
    </message>
    <message>
        <source>东</source>
        <translation>E</translation>
    </message>
    <message>
        <source>西南</source>
        <translation>SW</translation>
    </message>
    <message>
        <source>南</source>
        <translation>S</translation>
    </message>
    <message>
        <source>东南</source>
        <translation>SE</translation>
    </message>
    <message>
        <source>其他起卦</source>
        <translation>Other casts</translation>
    </message>
    <message>
        <source>后天端法</source>
        <translation>Later Heaven</translation>
    </message>
    <message>
        <source>农历日期</source>
        <translation>Lunar date</translation>
    </message>
    <message>
        <source>以主窗口所设时间起卦（年支 + 农历月 + 农历日 + 加数，再加时支），常用于为他人起卦时加其姓氏笔画。</source>
        <translation>Casts by the time set in the main window (year branch + lunar month + lunar day + the added number, then the hour branch); often used when casting for someone else, adding the strokes of their family name.</translation>
    </message>
    <message>
        <source>时间加数</source>
        <translation>Time plus number</translation>
    </message>
    <message>
        <source>起卦</source>
        <translation>Cast</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1（卦）</source>
        <translation>%1 (trigram)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>所见之象（上卦）：</source>
        <translation>Image seen (upper trigram):</translation>
    </message>
    <message>
        <source>我</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>来处方位（下卦）：</source>
        <translation>Direction it came from (lower trigram):</translation>
    </message>
    <message>
        <source>农历年</source>
        <translation>Lunar year</translation>
    </message>
    <message>
        <source>只知年支</source>
        <translation>Year branch only</translation>
    </message>
    <message>
        <source>%1年</source>
        <comment>a year by its branch</comment>
        <translation>%1 year</translation>
    </message>
    <message>
        <source>年：</source>
        <translation>Year:</translation>
    </message>
    <message>
        <source>闰月</source>
        <translation>Leap month</translation>
    </message>
    <message>
        <source>月：</source>
        <translation>Month:</translation>
    </message>
    <message>
        <source>日：</source>
        <translation>Day:</translation>
    </message>
    <message>
        <source>%1时</source>
        <comment>an hour by its branch</comment>
        <translation>%1 hour</translation>
    </message>
    <message>
        <source>时：</source>
        <translation>Hour:</translation>
    </message>
    <message>
        <source>起卦加数：</source>
        <translation>Number to add:</translation>
    </message>
    <message>
        <source>如所占之人的姓氏</source>
        <translation>e.g. the family name of the person asked about</translation>
    </message>
    <message>
        <source>另加笔画的汉字</source>
        <translation>Characters whose strokes are added</translation>
    </message>
    <message>
        <source>另加笔画：</source>
        <translation>Add strokes of:</translation>
    </message>
    <message>
        <source>来自%1方，下卦为%2</source>
        <translation>From the %1; the lower trigram is %2</translation>
    </message>
    <message>
        <source>请点选来处的方位</source>
        <translation>Click the direction it came from</translation>
    </message>
    <message>
        <source>共 %1 画</source>
        <translation>Strokes in all: %1</translation>
    </message>
    <message>
        <source>即儒略历 %1</source>
        <translation>Julian calendar: %1</translation>
    </message>
    <message>
        <source>占测缘由：</source>
        <translation>Question:</translation>
    </message>
</context>
<context>
    <name>StatsViews</name>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>%1月</source>
        <translation>M%1</translation>
    </message>
    <message>
        <source>n=%1&#x3000;应 %2&#x3000;部分应 %3&#x3000;不应 %4</source>
        <translation>n=%1  hit %2  partly %3  miss %4</translation>
    </message>
    <message>
        <source>&#x3000;应率 %1（%2–%3）</source>
        <translation>  hit rate %1 (%2-%3)</translation>
    </message>
    <message>
        <source>&#x3000;例少，不计应率</source>
        <translation>  too few cases for a hit rate</translation>
    </message>
</context>
<context>
    <name>meihua::CaseJournal</name>
    <message>
        <source>起卦记录文件 %1 无法读写。</source>
        <translation>The journal file %1 cannot be read or written.</translation>
    </message>
</context>
<context>
    <name>meihua::CnCalendar</name>
    <message>
        <source>农历%1</source>
        <translation>Lunar %1</translation>
    </message>
    <message>
        <source>儒略历 公元前%1年</source>
        <translation>Julian calendar, %1 BCE</translation>
    </message>
    <message>
        <source>儒略历</source>
        <translation>Julian calendar</translation>
    </message>
</context>
<context>
    <name>meihua::ReportWindow</name>
    <message>
        <source>（未分）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>事类(&amp;M)</source>
        <translation>&amp;Matter</translation>
    </message>
    <message>
        <source>尚未起卦：请先在主窗口点“占测”起卦。</source>
        <translation>Nothing cast yet: press &quot;Cast&quot; in the main window first.</translation>
    </message>
    <message>
        <source>经文      </source>
        <translation>Texts     </translation>
    </message>
    <message>
        <source>卦象详解</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>卦象详解报告</source>
        <translation>Report of the reading</translation>
    </message>
    <message>
        <source>复制报告</source>
        <translation>Copy report</translation>
    </message>
    <message>
        <source>保存卦图…</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>应期&#x3000;问者(&amp;W)</source>
        <translation>Timing   asker (&amp;W)</translation>
    </message>
    <message>
        <source>单位(&amp;U)</source>
        <translation>Unit (&amp;U)</translation>
    </message>
    <message>
        <source>复制链接</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>卦例链接二维码</source>
        <translation>QR code of the case&apos;s link</translation>
    </message>
</context>
<context>
    <name>meihua::SettingsWindow</name>
    <message>
        <source>应期地支从卦位（戌亥乾 丑寅艮 辰巳巽 未申坤），不从本五行</source>
        <translation>Timing reads a branch by its trigram position (Xu and Hai Heaven, Chou and Yin Mountain, Chen and Si Wind, Wei and Shen Earth), not by its own phase</translation>
    </message>
    <message>
        <source>北京</source>
        <translation>Beijing</translation>
    </message>
    <message>
        <source>上海</source>
        <translation>Shanghai</translation>
    </message>
    <message>
        <source>广州</source>
        <translation>Guangzhou</translation>
    </message>
    <message>
        <source>深圳</source>
        <translation>Shenzhen</translation>
    </message>
    <message>
        <source>成都</source>
        <translation>Chengdu</translation>
    </message>
    <message>
        <source>重庆</source>
        <translation>Chongqing</translation>
    </message>
    <message>
        <source>西安</source>
        <translation>Xi&apos;an</translation>
    </message>
    <message>
        <source>武汉</source>
        <translation>Wuhan</translation>
    </message>
    <message>
        <source>哈尔滨</source>
        <translation>Harbin</translation>
    </message>
    <message>
        <source>乌鲁木齐</source>
        <translation>Ürümqi</translation>
    </message>
    <message>
        <source>拉萨</source>
        <translation>Lhasa</translation>
    </message>
    <message>
        <source>昆明</source>
        <translation>Kunming</translation>
    </message>
    <message>
        <source>香港</source>
        <translation>Hong Kong</translation>
    </message>
    <message>
        <source>台北</source>
        <translation>Taipei</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>起卦时间</source>
        <translation>Time of the cast</translation>
    </message>
    <message>
        <source>不换日（23 时后仍算当日）</source>
        <translation>Same day (after 23:00 still counts as today)</translation>
    </message>
    <message>
        <source>换日（23 时起算次日）</source>
        <translation>Next day (from 23:00 counts as tomorrow)</translation>
    </message>
    <message>
        <source>按真太阳时起卦</source>
        <translation>Cast by true solar time</translation>
    </message>
    <message>
        <source>东经为正，西经为负</source>
        <translation>East is positive, west negative</translation>
    </message>
    <message>
        <source>自定经度</source>
        <translation>Own longitude</translation>
    </message>
    <message>
        <source>%1 %2°</source>
        <translation>%1 %2°</translation>
    </message>
    <message>
        <source>晚子时：</source>
        <translation>Late Zi hour:</translation>
    </message>
    <message>
        <source>城市：</source>
        <translation>City:</translation>
    </message>
    <message>
        <source>经度：</source>
        <translation>Longitude:</translation>
    </message>
    <message>
        <source>钟表时间按本机时区（现为 %1）换算为该经度的真太阳时。</source>
        <translation>Clock time in this computer&apos;s time zone (now %1) is turned into true solar time at that longitude.</translation>
    </message>
    <message>
        <source>断卦</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>按节气（立春起寅月）</source>
        <translation>By solar terms (Yin month from Start of Spring)</translation>
    </message>
    <message>
        <source>按农历月（正月为寅）</source>
        <translation>By lunar month (first month is Yin)</translation>
    </message>
    <message>
        <source>乾坤无互，互其变卦</source>
        <translation>Qian and Kun have no mutual: take the changed hexagram&apos;s</translation>
    </message>
    <message>
        <source>月令：</source>
        <translation>Month command:</translation>
    </message>
    <message>
        <source>汉字起卦</source>
        <translation>Cast by characters</translation>
    </message>
    <message>
        <source>笔画按所写字形计，不折繁体</source>
        <translation>Count strokes as written, not in traditional forms</translation>
    </message>
    <message>
        <source>四字按笔画起卦，不按平仄</source>
        <translation>Cast four characters by strokes, not by tones</translation>
    </message>
    <message>
        <source>动爻加时辰数</source>
        <translation>Add the hour&apos;s number to the moving line</translation>
    </message>
    <message>
        <source>起卦记录</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>每次起卦记入起卦记录</source>
        <translation>Record every cast in the journal</translation>
    </message>
    <message>
        <source>经文</source>
        <translation>Texts</translation>
    </message>
    <message>
        <source>导入(&amp;I)…</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>本程序不附经文。导入你自有的《周易》纯文本（UTF-8，每卦一标题、卦辞，爻辞以初九…上六标明），详解中即显示本卦、变卦卦辞与动爻爻辞。</source>
        <translation>The program comes without the texts. Import your own plain-text Zhouyi (UTF-8: a title for each hexagram, its judgement, the lines marked 初九 ... 上六), and the reading shows the judgements of the main and changed hexagrams and the text of the moving line.</translation>
    </message>
    <message>
        <source>导入经文</source>
        <translation>Import texts</translation>
    </message>
    <message>
        <source>文本 (*.txt);;所有文件 (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow the system</translation>
    </message>
    <message>
        <source>界面语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>确定后主窗口即改用所选语言；其他已打开的窗口关闭后再打开时改用。</source>
        <translation>The main window changes language on OK; other open windows change when they are closed and opened again.</translation>
    </message>
    <message>
        <source>改动自下一次起卦起生效。</source>
        <translation>Changes apply from the next cast.</translation>
    </message>
    <message>
        <source>晚子时</source>
        <translation>Late Zi hour</translation>
    </message>
    <message>
        <source>城市</source>
        <translation>City</translation>
    </message>
    <message>
        <source>经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>月令</source>
        <translation>Month command</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>设置未能写入 %1，下次启动时不会保留；本次运行仍按新设置起卦。</source>
        <translation>The settings could not be written to %1 and will not be kept for the next start; this session casts with the new settings.</translation>
    </message>
    <message>
        <source>尚未导入经文。</source>
        <translation>No texts imported yet.</translation>
    </message>
    <message>
        <source>已导入：%1 卦，%2 爻。</source>
        <translation>Imported: %1 hexagrams, %2 lines.</translation>
    </message>
    <message>
        <source>已导入并保存。</source>
        <translation>Imported and kept.</translation>
    </message>
    <message>
        <source>未导入。</source>
        <translation>Nothing imported.</translation>
    </message>
    <message>
        <source>删除经文</source>
        <translation>Delete texts</translation>
    </message>
</context>
</TS>
