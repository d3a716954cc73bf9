#include "app/widgets/chart_image.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>
#include <string>

#include "app/forms/form_names.h"
#include "app/window_language.h"
#include "engine/hexagram_name.h"
#include "engine/king_wen.h"
#include "engine/trigram.h"
#include "words/shown_names.h"
#include "reading/course.h"
#include "words/moment_report.h"
#include "reading/reading.h"
#include "render/hexagram_panels.h"

namespace meihua {

namespace {

const QColor kHeaderText(0, 0, 0);
const QColor kBackground(255, 255, 255);

QString MomentLine(const CastOutcome& outcome) {
    const std::optional<MomentFacts>& facts = outcome.computation.facts;
    if (!facts) {
        // A lunar date with only its year's branch has no moment, only its date.
        return outcome.request.method == CastMethod::Lunar && outcome.request.lunar &&
                       !outcome.request.lunar->year
                   ? QCoreApplication::translate("ChartImage", "起卦时间：农历 %1")
                         .arg(QString::fromStdString(LunarCastText(*outcome.request.lunar)))
                   : QString();
    }
    const ReportMoment m = MomentReport(*facts, outcome.request.reading.monthBasis, AppliedLanguage());
    QString text = QCoreApplication::translate("ChartImage", "起卦时间：公历 %1")
                       .arg(QString::fromStdString(m.gregorian));
    if (!m.solarTime.empty()) {
        text += QCoreApplication::translate("ChartImage", "（%1）")
                    .arg(QString::fromStdString(m.solarTime));
    }
    text += QCoreApplication::translate("ChartImage", "　农历 %1　四柱 %2")
                .arg(QString::fromStdString(m.lunar), QString::fromStdString(m.pillars));
    return text;
}

// "上卦 2 兑　下卦 3 离　动爻 1（初九）　䷰49 泽火革 → ䷞31 泽山咸"
QString NumbersLine(const CastOutcome& outcome) {
    const CastResult& chart = outcome.chart;
    const auto named = [](const Hexagram& h) {
        return QString::fromStdString(HexagramSymbol(h) + std::to_string(KingWenNumber(h)) + " " +
                                      ShownHexagramHeading(HexagramName(h), AppliedLanguage()));
    };
    return QCoreApplication::translate("ChartImage",
                                       "上卦 %1 %2　下卦 %3 %4　动爻 %5（%6）　%7 → %8")
        .arg(chart.upper)
        .arg(CoreText(TrigramName(chart.upper)))
        .arg(chart.lower)
        .arg(CoreText(TrigramName(chart.lower)))
        .arg(chart.movingLine)
        .arg(QString::fromStdString(ShownLineName(MovingLineName(chart.main, chart.movingLine), AppliedLanguage())))
        .arg(named(chart.main), named(chart.changed));
}

// "体 兑金（上卦）　用 离火（下卦）　进程 先凶后吉", or nothing without a reading.
QString ReadingLine(const CastOutcome& outcome) {
    if (!outcome.reading) {
        return {};
    }
    const Reading& r = *outcome.reading;
    const auto trigram = [](const TrigramReading& t) {
        return QCoreApplication::translate("ChartImage", "%1%2（%3卦）")
            .arg(CoreText(TrigramName(t.trigram)), CoreText(ElementName(t.element)),
                 CoreText(PositionName(t.position)));
    };
    return QCoreApplication::translate("ChartImage", "体 %1　用 %2　进程 %3")
        .arg(trigram(r.ti), trigram(r.yong),
             QString::fromStdString(ShownCourseSummary(ReadCourse(r).summary, AppliedLanguage())));
}

}  // namespace

QRect TiYongMarkBox(const CastOutcome& outcome, bool ti) {
    if (!outcome.reading) {
        return {};
    }
    const Position side = ti ? outcome.reading->ti.position : outcome.reading->yong.position;
    const int middle = side == Position::Upper ? 5 : 2;
    const int line = middle == outcome.chart.movingLine ? middle + 1 : middle;
    return QRect(kMarkLeft, BarTop(line), kPanelWidth - kMarkLeft, kBarHeight);
}

QImage ChartImage(const CastOutcome& outcome, QWidget& chartArea) {
    const QPixmap chart = chartArea.grab();
    const qreal ratio = chart.devicePixelRatio();
    const QSize size(chartArea.width() + 2 * kChartImageMargin,
                     kChartImageHeader + chartArea.height() + kChartImageMargin);
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);

    QPainter painter(&image);
    painter.setPen(kHeaderText);
    QFont font = chartArea.font();
    font.setPixelSize(15);
    painter.setFont(font);
    const QString reason = outcome.request.reason.empty()
                               ? QCoreApplication::translate("ChartImage", "占测缘由：（未填）")
                               : QCoreApplication::translate("ChartImage", "占测缘由：%1")
                                     .arg(QString::fromStdString(outcome.request.reason));
    const QStringList lines = {reason, MomentLine(outcome), NumbersLine(outcome),
                               ReadingLine(outcome)};
    const int lineHeight = (kChartImageHeader - kChartImageMargin) / 4;
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRect(kChartImageMargin, kChartImageMargin / 2 + i * lineHeight,
                               chartArea.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    }
    painter.drawPixmap(QPoint(kChartImageMargin, kChartImageHeader), chart);

    // 体 and 用 beside the main hexagram's trigrams.
    if (const auto* main = chartArea.findChild<QWidget*>(form::kMainPanel.toString());
        main != nullptr && outcome.reading) {
        const QPoint origin = QPoint(kChartImageMargin, kChartImageHeader) + main->pos() +
                              main->contentsRect().topLeft();
        QFont mark = font;
        mark.setPixelSize(kBarHeight - 2);
        mark.setBold(true);
        painter.setFont(mark);
        painter.setPen(kTiYongMarkColour);
        for (const bool ti : {true, false}) {
            painter.drawText(TiYongMarkBox(outcome, ti).translated(origin), Qt::AlignCenter,
                             ti ? QCoreApplication::translate("ChartImage", "体")
                                : QCoreApplication::translate("ChartImage", "用"));
        }
    }
    return image;
}

bool SavePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString ChartImageName(const CastOutcome& outcome) {
    const std::optional<MomentFacts>& facts = outcome.computation.facts;
    if (!facts) {
        return QCoreApplication::translate("ChartImage", "梅花卦图.png");
    }
    const CalendarMoment& m = facts->entered;
    return QCoreApplication::translate("ChartImage", "梅花卦图-%1%2%3-%4%5.png")
        .arg(m.date.year, 4, 10, QChar(u'0'))
        .arg(m.date.month, 2, 10, QChar(u'0'))
        .arg(m.date.day, 2, 10, QChar(u'0'))
        .arg(m.time.hour, 2, 10, QChar(u'0'))
        .arg(m.time.minute, 2, 10, QChar(u'0'));
}

}  // namespace meihua
