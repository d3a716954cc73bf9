#include "app/widgets/chart_paper.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <vector>

#include "app/forms/form.h"
#include "app/forms/forms.h"
#include "app/widgets/chart_image.h"
#include "app/widgets/fitting_name.h"
#include "app/window_language.h"
#include "app/windows/report_window.h"
#include "engine/hexagram_name.h"
#include "words/shown_names.h"
#include "render/hexagram_panels.h"

namespace meihua {

namespace {

// The page is laid out in units of which kPageUnits span the printable width; the chart area
// of the window (750 wide) fits with room for the 体 and 用 marks on its left.
constexpr qreal kPageUnits = 800;
constexpr qreal kChartLeft = 40;
constexpr qreal kPanelStep = 149;  // the panels' pitch in the window
constexpr qreal kPanelSize = 140;  // wide
constexpr qreal kPanelTall = 150;
constexpr qreal kPanelEdge = 2;
constexpr qreal kReportPixelSize = 13;
constexpr qreal kGapUnderChart = 24;

const QColor kInk(0, 0, 0);

QColor ToColour(const std::optional<form::Rgb>& rgb, QColor otherwise) {
    return rgb ? QColor(rgb->r, rgb->g, rgb->b) : otherwise;
}

// The look of the five panels, as the main window's form gives it.
struct PanelLook {
    QColor background;
    QColor fill;
    QColor text;
};

std::vector<PanelLook> PanelLooks() {
    std::vector<PanelLook> looks;
    for (const form::Control& c : form::MainWindowForm().controls) {
        if (c.kind == form::Kind::DrawPanel) {
            looks.push_back({ToColour(c.background, Qt::white), ToColour(c.fill, Qt::black),
                             ToColour(c.textColour, Qt::black)});
        }
    }
    return looks;
}

// Text as outlines: it shows on paper, and a reader of the PDF finds no text in it.
void DrawOutlinedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& colour) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    const QFontMetricsF metrics(font);
    const qreal x = box.center().x() - metrics.horizontalAdvance(text) / 2;
    const qreal y = box.center().y() - ink.center().y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(x, y);
    painter.fillPath(path, colour);
    painter.restore();
}

// One panel drawn straight onto the page at `origin`, its drawing area in panel pixels.
class PaperPanel : public DrawPanelOps {
public:
    PaperPanel(QPainter& painter, QPointF origin, PanelLook look, QFont font)
        : m_painter(painter), m_origin(origin), m_look(look), m_font(std::move(font)) {}

    void Clear() override {
        m_painter.fillRect(QRectF(m_origin, QSizeF(kPanelWidth, kPanelHeight)), m_look.background);
    }

    void FillRect(int left, int top, int right, int bottom) override {
        const PanelRect r = FillRectArea(left, top, right, bottom);
        m_painter.fillRect(
            QRectF(m_origin + QPointF(r.left, r.top), QSizeF(r.right - r.left, r.bottom - r.top)),
            m_look.fill);
    }

    void WriteTextAt(int x, int y, std::string_view text) override {
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QFontMetricsF metrics(m_font);
        const QRectF cell(m_origin + QPointF(x, y),
                          QSizeF(metrics.horizontalAdvance(line), metrics.height()));
        DrawOutlinedText(m_painter, cell.adjusted(0, 0, 0, -(metrics.height() - kBarHeight)), line,
                         m_font, m_look.text);
    }

private:
    QPainter& m_painter;
    QPointF m_origin;
    PanelLook m_look;
    QFont m_font;
};

QFont ChartFont(qreal pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(bold);
    return font;
}

// Draws the chart with its top-left corner at the page's origin; returns its height.
qreal DrawChart(QPainter& painter, const CastResult& chart) {
    const std::vector<PanelLook> looks = PanelLooks();
    std::vector<PaperPanel> panels;
    panels.reserve(kChartHexagrams.size());
    for (std::size_t i = 0; i < kChartHexagrams.size(); ++i) {
        const QPointF corner(kChartLeft + static_cast<qreal>(i) * kPanelStep, 0);
        // The sunken edge of the window's panels, as a thin frame.
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(corner, QSizeF(kPanelSize, kPanelTall)).adjusted(0.5, 0.5, -0.5, -0.5));
        const PanelLook look = i < looks.size() ? looks[i] : PanelLook{Qt::white, Qt::black, kInk};
        panels.emplace_back(painter, corner + QPointF(kPanelEdge, kPanelEdge), look,
                            ChartFont(16, false));
    }
    const HexagramPanels ops{panels[0], panels[1], panels[2], panels[3], panels[4]};
    ClearHexagramPanels(ops);
    DrawHexagramPanels(ops, chart);

    // Each hexagram's name and title under its panel.
    const qreal namesTop = kPanelTall + 6;
    for (std::size_t i = 0; i < kChartHexagrams.size(); ++i) {
        const qreal left = kChartLeft + static_cast<qreal>(i) * kPanelStep;
        const QFont nameFont = ChartFont(16, true);
        DrawOutlinedText(painter, QRectF(left, namesTop, kPanelSize, 24),
                         FittingHexagramName(HexagramName(chart.*kChartHexagrams[i].hexagram),
                                             QFontMetrics(nameFont), static_cast<int>(kPanelSize)),
                         nameFont, kInk);
        const std::string_view title = kChartHexagrams[i].title;
        DrawOutlinedText(painter, QRectF(left, namesTop + 24, kPanelSize, 20), CoreText(title),
                         ChartFont(13, false), kInk);
    }

    // 体 and 用 beside the main hexagram's trigrams: 体 the still one, 用 the moving one.
    if (chart.movingLine >= 1 && chart.movingLine <= 6) {
        const bool tiAbove = chart.movingLine <= 3;
        const auto trigramBox = [](bool upper) {
            const int low = upper ? 4 : 1;
            const qreal top = kPanelEdge + BarTop(low + 2);
            const qreal bottom = kPanelEdge + BarBottom(low);
            return QRectF(kChartLeft - 34, top, 28, bottom - top);
        };
        const QFont mark = ChartFont(20, true);
        DrawOutlinedText(painter, trigramBox(tiAbove),
                         QCoreApplication::translate("ChartPaper", "体"), mark, QColor(192, 0, 0));
        DrawOutlinedText(painter, trigramBox(!tiAbove),
                         QCoreApplication::translate("ChartPaper", "用"), mark, QColor(0, 64, 192));
    }
    return namesTop + 44;
}

// The columns a monospaced terminal gives one character, as the report counts them: one for
// ASCII, two for anything else.
int Columns(char32_t c) { return c < 0x80 ? 1 : 2; }

int Columns(const QString& text) {
    int columns = 0;
    for (char32_t c : text.toUcs4()) {
        columns += Columns(c);
    }
    return columns;
}

// A column's width: half a Chinese character, and never narrower than an ASCII one.
qreal CellWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    return std::max(metrics.horizontalAdvance(QStringLiteral("中")) / 2,
                    metrics.horizontalAdvance(QStringLiteral("0")));
}

// A stretch of a line without spaces, and the column it starts at.
struct Run {
    int column = 0;
    QString text;
};

std::vector<Run> Runs(const QString& line) {
    std::vector<Run> runs;
    int column = 0;
    bool inRun = false;
    for (char32_t c : line.toUcs4()) {
        if (c == U' ') {
            inRun = false;
        } else {
            if (!inRun) {
                runs.push_back({column, {}});
                inRun = true;
            }
            runs.back().text += QString::fromUcs4(&c, 1);
        }
        column += Columns(c);
    }
    return runs;
}

}  // namespace

QFont PaperReportFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("WenQuanYi Zen Hei Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(static_cast<int>(kReportPixelSize));
    return font;
}

bool PaintChartPaper(QPagedPaintDevice& device, const CastOutcome& outcome, const JournalCase* record) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The device's own size is its printable area, in its pixels.
    const qreal scale = device.width() / kPageUnits;
    const qreal pageHeight = device.height() / scale;
    painter.scale(scale, scale);

    qreal y = DrawChart(painter, outcome.ShownChart()) + kGapUnderChart;

    const QStringList lines = ReportText(outcome, TextFace::Terminal, record).split(u'\n');
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, Columns(line));
    }
    // The report lines up its columns counting a Chinese character as two ASCII ones; the
    // face need not draw them so, so each run of text starts at its own column. The size
    // is the default, or smaller where the widest line would not fit the width.
    QFont font = PaperReportFont();
    qreal cell = CellWidth(font);
    if (widest > 0 && widest * cell > kPageUnits) {
        font.setPixelSize(
            std::max(6, static_cast<int>(font.pixelSize() * kPageUnits / (widest * cell))));
        cell = CellWidth(font);
    }
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.lineSpacing();
    painter.setFont(font);
    painter.setPen(kInk);
    for (const QString& line : lines) {
        if (y + lineHeight > pageHeight) {
            if (!device.newPage()) {
                return false;
            }
            y = 0;
        }
        for (const Run& run : Runs(line)) {
            painter.drawText(QPointF(run.column * cell, y + metrics.ascent()), run.text);
        }
        y += lineHeight;
    }
    return painter.end();
}

bool SaveChartPdf(const CastOutcome& outcome, const QString& path, const JournalCase* record) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(600);
        writer.setTitle(QCoreApplication::translate("ChartPaper", "梅花卦图"));
        writer.setCreator(QStringLiteral("meihua"));
        painted = PaintChartPaper(writer, outcome, record);
    }
    if (!painted) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString ChartPdfName(const CastOutcome& outcome) {
    QString name = ChartImageName(outcome);
    name.chop(4);
    return name + QStringLiteral(".pdf");
}

}  // namespace meihua
