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
#include <cmath>
#include <vector>

#include "app/forms/form.h"
#include "app/forms/forms.h"
#include "app/widgets/case_qr.h"
#include "app/widgets/chart_image.h"
#include "app/widgets/fitting_name.h"
#include "app/window_language.h"
#include "app/windows/report_window.h"
#include "engine/hexagram_name.h"
#include "words/chart_text.h"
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
constexpr qreal kQrSize = 120;  // the case's QR code, wide and tall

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

// The report on paper is laid out for a CJK monospaced face (TextFace::CjkMono): a Chinese
// character, a bar and a hexagram symbol take two cells, ASCII one.
constexpr TextFace kPaperFace = TextFace::CjkMono;
constexpr char32_t kBar = U'━';
constexpr char32_t kMovingMark = U'◎';

int Cells(const QString& text) {
    int cells = 0;
    for (char32_t c : text.toUcs4()) {
        cells += CellsOf(c, kPaperFace);
    }
    return cells;
}

// The report's face at one size, as the paper sets it: a cell is half a Chinese character,
// and the half-width characters (ASCII), which a Chinese face often draws wider than that,
// are set in the same face narrowed to the cell, so that every column falls on the grid.
struct ReportFaces {
    explicit ReportFaces(const QFont& face) : wide(face), narrow(face) {
        cell = QFontMetricsF(wide).horizontalAdvance(QStringLiteral("中")) / 2;
        const qreal half = QFontMetricsF(wide).horizontalAdvance(QStringLiteral("0"));
        if (half > cell && cell > 0) {
            narrow.setStretch(static_cast<int>(std::lround(100 * cell / half)));
        }
    }
    QFont wide;
    QFont narrow;
    qreal cell = 0;
};

// A stretch of a line, the cell it starts at and how many it takes: words without spaces,
// drawn as text, or the chart's bars and its moving line's mark, painted.
struct Run {
    enum class Kind { Text, Bar, Mark };
    Kind kind = Kind::Text;
    int cell = 0;
    int cells = 0;
    QString text;
};

std::vector<Run> Runs(const QString& line) {
    std::vector<Run> runs;
    int cell = 0;
    bool open = false;
    for (char32_t c : line.toUcs4()) {
        const int width = CellsOf(c, kPaperFace);
        const Run::Kind kind = c == kBar ? Run::Kind::Bar : c == kMovingMark ? Run::Kind::Mark : Run::Kind::Text;
        if (c == U' ') {
            open = false;
        } else if (open && runs.back().kind == kind && kind != Run::Kind::Mark) {
            runs.back().cells += width;
            runs.back().text += QString::fromUcs4(&c, 1);
        } else {
            runs.push_back({kind, cell, width, QString::fromUcs4(&c, 1)});
            open = true;
        }
        cell += width;
    }
    return runs;
}

// Draws a run of words on the baseline `baseline`, each character in its cells: stretches
// that the face draws at the report's widths go as they are, a two-cell character in the
// face, a one-cell one in its narrowed form; a character drawn wider or narrower still (an
// arrow) stands alone, centred in its cells, so that what follows it keeps its column.
void DrawWords(QPainter& painter, const Run& run, qreal baseline, const ReportFaces& faces) {
    const QFontMetricsF wide(faces.wide);
    const QFontMetricsF narrow(faces.narrow);
    QString stretch;
    int stretchCell = run.cell;
    bool stretchNarrow = false;
    const auto flush = [&] {
        if (!stretch.isEmpty()) {
            painter.setFont(stretchNarrow ? faces.narrow : faces.wide);
            painter.drawText(QPointF(stretchCell * faces.cell, baseline), stretch);
            stretch.clear();
        }
    };
    int at = run.cell;
    for (char32_t c : run.text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const int cells = CellsOf(c, kPaperFace);
        const bool isNarrow = cells == 1;
        const qreal advance = (isNarrow ? narrow : wide).horizontalAdvance(one);
        if (std::abs(advance - cells * faces.cell) <= 0.25) {
            if (!stretch.isEmpty() && stretchNarrow != isNarrow) {
                flush();
            }
            if (stretch.isEmpty()) {
                stretchCell = at;
                stretchNarrow = isNarrow;
            }
            stretch += one;
        } else {
            flush();
            painter.setFont(isNarrow ? faces.narrow : faces.wide);
            painter.drawText(QPointF(at * faces.cell + (cells * faces.cell - advance) / 2, baseline), one);
        }
        at += cells;
    }
    flush();
}

// Draws one line of the report with its top at `top`: its words at their cells in the
// report's face, its bars as filled bars and the moving line's mark as a ring, so that the
// chart in the report lines up on any face and a reader of the PDF finds only its words.
void DrawReportLine(QPainter& painter, const QString& line, qreal top, const ReportFaces& faces) {
    const QFontMetricsF metrics(faces.wide);
    const qreal height = metrics.lineSpacing();
    const qreal cell = faces.cell;
    for (const Run& run : Runs(line)) {
        const qreal left = run.cell * cell;
        switch (run.kind) {
        case Run::Kind::Text:
            DrawWords(painter, run, top + metrics.ascent(), faces);
            break;
        case Run::Kind::Bar:
            // A bar fills its cells but for a gap at each end, half the line's height high.
            painter.fillRect(QRectF(left + cell * 0.25, top + height * 0.3, run.cells * cell - cell * 0.5, height * 0.4),
                             kInk);
            break;
        case Run::Kind::Mark: {
            const qreal radius = std::min(run.cells * cell, height) * 0.3;
            const QPointF centre(left + run.cells * cell / 2, top + height / 2);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kInk, radius * 0.3));
            painter.drawEllipse(centre, radius, radius);
            painter.setBrush(kInk);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(centre, radius * 0.4, radius * 0.4);
            painter.restore();
            break;
        }
        }
    }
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

bool PaintChartPaper(QPagedPaintDevice& device, const CastOutcome& outcome, const JournalCase* record,
                     const QString& linkBase) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The device's own size is its printable area, in its pixels.
    const qreal scale = device.width() / kPageUnits;
    const qreal pageHeight = device.height() / scale;
    painter.scale(scale, scale);

    qreal y = DrawChart(painter, outcome.ShownChart()) + kGapUnderChart;

    const QStringList lines = ReportText(outcome, kPaperFace, record).split(u'\n');
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, Cells(line));
    }
    // The report lines up its columns counting a Chinese character as two ASCII ones; the
    // face need not draw them so, so each run of text starts at its own cell. The size is
    // the default, or smaller where the widest line would not fit the width.
    QFont font = PaperReportFont();
    if (const qreal cell = ReportFaces(font).cell; widest > 0 && widest * cell > kPageUnits) {
        font.setPixelSize(
            std::max(6, static_cast<int>(font.pixelSize() * kPageUnits / (widest * cell))));
    }
    const ReportFaces faces(font);
    const qreal lineHeight = QFontMetricsF(font).lineSpacing();
    painter.setPen(kInk);
    const auto room = [&](qreal height) {
        if (y + height <= pageHeight) {
            return true;
        }
        y = 0;
        return device.newPage();
    };
    for (const QString& line : lines) {
        if (!room(lineHeight)) {
            return false;
        }
        DrawReportLine(painter, line, y, faces);
        y += lineHeight;
    }

    // The case's link as a QR code under the report, so that a phone's camera opens the
    // same case; the caption is drawn as outlines, leaving the PDF's text the report's.
    if (outcome.charted) {
        const QImage code = QrCode(CaseLinkOf(outcome, linkBase));
        if (!code.isNull()) {
            const QFont caption = ChartFont(11, false);
            const qreal height = kQrSize + 22;
            if (!room(kGapUnderChart + height)) {
                return false;
            }
            y += kGapUnderChart;
            PaintQrCode(painter, code, QRectF(0, y, kQrSize, kQrSize));
            DrawOutlinedText(painter, QRectF(0, y + kQrSize + 2, kQrSize, 18),
                             QCoreApplication::translate("ChartPaper", "扫码打开此卦"), caption, kInk);
            painter.setPen(kInk);
        }
    }
    return painter.end();
}

bool SaveChartPdf(const CastOutcome& outcome, const QString& path, const JournalCase* record,
                  const QString& linkBase) {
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
        painted = PaintChartPaper(writer, outcome, record, linkBase);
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
