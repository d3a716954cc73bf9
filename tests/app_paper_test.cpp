// The case on paper and its link by camera: the PDF's chart as painted bars in line, and the
// QR codes of the report and the PDF read back by a real decoder (zbarimg).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

#include "app/forms/form_names.h"
#include "app/settings.h"
#include "app/widgets/case_qr.h"
#include "app/windows/report_window.h"
#include "app_test_support.h"
#include "cast/case_link.h"
#include "engine/trigram.h"

namespace meihua {
namespace {

// What zbarimg reads in each of `files`, one a line, in their order.
std::optional<QStringList> Decoded(const QStringList& files) {
    const std::optional<QByteArray> out =
        test::RunTool(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--raw"), QStringLiteral("-q"),
                                                   QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable")} +
                                           files);
    if (!out) {
        return std::nullopt;
    }
    return QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts);
}

// A horizontal run of ink on a row of the page: [left, right).
struct Span {
    int left = 0;
    int right = 0;
};

bool Ink(QRgb pixel) { return qRed(pixel) < 96 && qGreen(pixel) < 96 && qBlue(pixel) < 96; }

// The runs of black on row `y` at least `least` pixels long.
std::vector<Span> LongRuns(const QImage& page, int y, int least) {
    std::vector<Span> runs;
    for (int x = 0; x < page.width();) {
        if (!Ink(page.pixel(x, y))) {
            ++x;
            continue;
        }
        int end = x;
        while (end < page.width() && Ink(page.pixel(end, y))) {
            ++end;
        }
        if (end - x >= least) {
            runs.push_back({x, end});
        }
        x = end;
    }
    return runs;
}

// The rows of bars painted on `page`, top first: for each band of rows with long black runs,
// the runs of its middle row. Letters make no runs this long; the panels' bars are red.
std::vector<std::vector<Span>> BarRows(const QImage& page, int least) {
    std::vector<std::vector<Span>> rows;
    int bandTop = -1;
    for (int y = 0; y <= page.height(); ++y) {
        const bool barred = y < page.height() && !LongRuns(page, y, least).empty();
        if (barred && bandTop < 0) {
            bandTop = y;
        } else if (!barred && bandTop >= 0) {
            rows.push_back(LongRuns(page, (bandTop + y - 1) / 2, least));
            bandTop = -1;
        }
    }
    return rows;
}

class AppPaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            GTEST_SKIP() << "pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed: "
                            "scripts/install-deps";
        }
    }

    // The page `number` of `pdf` as an image at `dpi`.
    QImage Page(const QString& pdf, int number, int dpi) {
        const QString stem = m_folder.filePath(QStringLiteral("page%1-%2").arg(number).arg(dpi));
        test::RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(number), QStringLiteral("-l"), QString::number(number),
             QStringLiteral("-singlefile"), pdf, stem});
        return QImage(stem + QStringLiteral(".png"));
    }

    QTemporaryDir m_folder;
};

// Painted, the report's chart stands in columns: each hexagram's bars start and end where
// its other bars do, yin as two halves, yang whole, in the chart's own lines; and the code
// at the end of the report reads back as the case's link.
TEST_F(AppPaperTest, ThePdfPaintsTheReportsBarsInLineAndEndsWithTheCasesLink) {
    const QString path = m_folder.filePath(QStringLiteral("卦.pdf"));
    TrigramTable table;
    MainWindow window(table, {.now = [] { return QDateTime(QDate(2025, 1, 16), QTime(15, 30, 0)); },
                              .confirmEmptyReason = [] { return true; },
                              .choosePdfPath = [&] { return path; }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.form().Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("问行期"));
    QTest::keyClick(&window.form().Get<QLineEdit>(form::kReasonEdit), Qt::Key_Return);
    ASSERT_TRUE(window.LastCast().has_value());
    QTest::keyClick(&window.form().Get<QLineEdit>(form::kReasonEdit), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(path));

    const QImage page = Page(path, 1, 100);
    ASSERT_FALSE(page.isNull());
    // A half of a yin bar is three bars' cells, some 30 pixels at 100 dpi; no stroke of a
    // letter at the report's size is half that.
    const std::vector<std::vector<Span>> rows = BarRows(page, 16);
    ASSERT_GE(rows.size(), 6u);

    const CastResult chart = window.LastCast()->ShownChart();
    std::array<Span, 5> columns{};
    for (int line = 6, row = 0; line >= 1; --line, ++row) {
        const std::vector<Span>& runs = rows[static_cast<std::size_t>(row)];
        std::size_t at = 0;
        for (std::size_t i = 0; i < kChartHexagrams.size(); ++i) {
            const bool yang = (chart.*kChartHexagrams[i].hexagram).Get(line) == kYang;
            ASSERT_LE(at + (yang ? 1 : 2), runs.size()) << "line " << line << ", hexagram " << i;
            const Span whole{runs[at].left, runs[at + (yang ? 0 : 1)].right};
            if (!yang) {
                // Two halves with a gap between them, the gap in the middle.
                const int gap = runs[at + 1].left - runs[at].right;
                EXPECT_GT(gap, 4) << "line " << line << ", hexagram " << i;
                EXPECT_NEAR(runs[at].right - runs[at].left, runs[at + 1].right - runs[at + 1].left, 2);
            }
            at += yang ? 1 : 2;
            if (row == 0) {
                columns[i] = whole;
            } else {
                EXPECT_NEAR(whole.left, columns[i].left, 1) << "line " << line << ", hexagram " << i;
                EXPECT_NEAR(whole.right, columns[i].right, 1) << "line " << line << ", hexagram " << i;
            }
        }
        EXPECT_EQ(at, runs.size()) << "line " << line;
    }
    for (std::size_t i = 1; i < columns.size(); ++i) {
        EXPECT_NEAR(columns[i].right - columns[i].left, columns[0].right - columns[0].left, 1);
        EXPECT_GT(columns[i].left, columns[i - 1].right);
    }

    // The link, read by a camera's decoder from the last page.
    const QByteArray pages = *test::RunTool(QStringLiteral("pdfinfo"), {path});
    const int count = QString::fromUtf8(pages).section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt();
    ASSERT_GE(count, 1);
    const QString last = m_folder.filePath(QStringLiteral("last.png"));
    ASSERT_TRUE(Page(path, count, 150).save(last));
    const std::optional<QStringList> read = Decoded({last});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, QStringList{QString::fromStdString(CaseLink(window.LastCast()->request))});
    test::SettleJournal(window);
}

// Fifty cases of every kind, each shown in the report: its QR code, as the window draws it,
// reads back as the case's link, the question left out.
TEST_F(AppPaperTest, TheReportsCodeCarriesTheCasesLink) {
    CastTime now{};
    now.wallClock = {{2026, 12, 13}, {22, 40, 5}};
    std::vector<CastRequest> requests;
    const std::vector<std::pair<std::string, std::string>> images = {
        {"老人", "东南"}, {"乾", "西北"}, {"牛", "北"}, {"雉", "南"}, {"震", "东"}};
    for (int i = 0; i < 50; ++i) {
        CastRequest r;
        r.reason = "问 " + std::to_string(i);
        r.moment = MomentInput{{1900 + i * 4, 1 + i % 12, 1 + i % 28}, std::to_string(i % 24), "07", "00"};
        switch (i % 5) {
            case 0: r.method = CastMethod::Time; break;
            case 1: r.method = CastMethod::Count; r.count = std::to_string(i * 37 + 1); break;
            case 2: r.method = CastMethod::Characters; r.text = i % 2 ? "今日动静如何" : "梅花"; break;
            case 3:
                r.method = CastMethod::Houtian;
                r.image = images[static_cast<std::size_t>(i % 5)].first;
                r.direction = images[static_cast<std::size_t>(i % 5)].second;
                break;
            default: r.method = CastMethod::Numbers; r.numbers = {std::to_string(i), std::to_string(i + 3)}; break;
        }
        r.timing.state = static_cast<AskerState>(i % 4);
        r.matter = i % 3 == 0 ? std::optional(Matter::Marriage) : std::nullopt;
        requests.push_back(r);
    }

    ReportWindow report(nullptr, [] {});
    report.show();
    QStringList files;
    QStringList links;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const CastOutcome outcome = RunCast(requests[i], now);
        ASSERT_TRUE(outcome.charted) << i;
        report.ShowOutcome(outcome);
        const QLabel* code = report.findChild<QLabel*>(QStringLiteral("卦例二维码"));
        ASSERT_NE(code, nullptr);
        ASSERT_TRUE(code->isVisible());
        const QString file = m_folder.filePath(QStringLiteral("%1.png").arg(i, 2, 10, QChar(u'0')));
        ASSERT_TRUE(code->pixmap().save(file));
        files << file;
        links << report.Link();
        EXPECT_EQ(report.Link().toStdString(), CaseLink(outcome.request));
        EXPECT_FALSE(ReadCaseLink(report.Link().toStdString()).withQuestion);
    }
    const std::optional<QStringList> read = Decoded(files);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, links);

    // Before any cast there is no case to carry: no code.
    report.ShowOutcome(std::nullopt);
    EXPECT_FALSE(report.findChild<QLabel*>(QStringLiteral("卦例二维码"))->isVisible());
}

// Where the user serves the page is asked once and kept in the settings: the report's link,
// its code and the next PDF's code point there. An address that is not one is refused with a
// sentence, and the one in use stays.
TEST_F(AppPaperTest, TheLinksPointWhereTheUserServesThePage) {
    const QString pdf = m_folder.filePath(QStringLiteral("卦.pdf"));
    QString typed = QStringLiteral("  https://plum.example/卦/index.html ");
    TrigramTable table;
    MainWindow window(table, {.now = [] { return QDateTime(QDate(2025, 1, 16), QTime(15, 30, 0)); },
                              .confirmEmptyReason = [] { return true; },
                              .choosePdfPath = [&] { return pdf; },
                              .askLinkBase = [&](const QString&) { return typed; }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto& reason = window.form().Get<QLineEdit>(form::kReasonEdit);
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(&reason, static_cast<Qt::Key>(key), modifiers);
    };
    QTest::keyClick(&reason, Qt::Key_Return);
    ASSERT_TRUE(window.LastCast().has_value());
    press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(LoadSettings().linkBase, QStringLiteral("https://plum.example/%E5%8D%A6/index.html"));

    press(Qt::Key_I, Qt::ControlModifier);
    auto* report = window.findChild<ReportWindow*>();
    ASSERT_NE(report, nullptr);
    const QString link = report->Link();
    EXPECT_TRUE(link.startsWith(QStringLiteral("https://plum.example/%E5%8D%A6/index.html#c=1"))) << link.toStdString();
    EXPECT_EQ(link.section(u'#', 1), CaseLinkOf(*window.LastCast()).section(u'#', 1));

    // Refused: not a web address, or one with a fragment; the address kept stays.
    for (const QString& bad : {QStringLiteral("file:///etc/passwd"), QStringLiteral("https://a.example/#x"),
                              QStringLiteral("javascript:alert(1)"), QStringLiteral("https://a b.example/")}) {
        typed = bad;
        int warned = 0;
        test::ModalWatcher watcher([&](QDialog&) { ++warned; });
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(warned, 1) << bad.toStdString();
        EXPECT_EQ(LoadSettings().linkBase, QStringLiteral("https://plum.example/%E5%8D%A6/index.html"));
    }
    EXPECT_EQ(report->Link(), link);

    // The PDF's code reads back as the same link.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString last = m_folder.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(Page(pdf, 1, 150).save(last));
    EXPECT_EQ(Decoded({last}), QStringList{link});

    // Cleared, the links point at the placeholder again.
    typed = QString();
    press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(LoadSettings().linkBase.isEmpty());
    EXPECT_TRUE(report->Link().startsWith(QString::fromUtf8(kCaseLinkBase.data(), kCaseLinkBase.size())));
    test::SettleJournal(window);
    QFile::remove(SettingsPath());
}

}  // namespace
}  // namespace meihua
