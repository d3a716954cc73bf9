#include "app/widgets/chart_image.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>
#include <string>

#include "engine/trigram.h"
#include "reading/moment_report.h"
#include "reading/reading.h"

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
                   ? QString::fromStdString("起卦时间：农历 " +
                                            LunarCastText(*outcome.request.lunar))
                   : QString();
    }
    const ReportMoment m = MomentReport(*facts, outcome.request.reading.monthBasis);
    std::string text = "起卦时间：公历 " + m.gregorian;
    if (!m.solarTime.empty()) {
        text += "（" + m.solarTime + "）";
    }
    text += "　农历 " + m.lunar + "　四柱 " + m.pillars;
    return QString::fromStdString(text);
}

QString NumbersLine(const CastOutcome& outcome) {
    const CastResult& chart = outcome.chart;
    return QStringLiteral("上卦 %1 %2　下卦 %3 %4　动爻 %5（%6）")
        .arg(chart.upper)
        .arg(QString::fromUtf8(TrigramName(chart.upper).data(), TrigramName(chart.upper).size()))
        .arg(chart.lower)
        .arg(QString::fromUtf8(TrigramName(chart.lower).data(), TrigramName(chart.lower).size()))
        .arg(chart.movingLine)
        .arg(QString::fromStdString(MovingLineName(chart.main, chart.movingLine)));
}

}  // namespace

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
    const QString reason =
        outcome.request.reason.empty()
            ? QStringLiteral("占测缘由：（未填）")
            : QStringLiteral("占测缘由：") + QString::fromStdString(outcome.request.reason);
    const QStringList lines = {reason, MomentLine(outcome), NumbersLine(outcome)};
    const int lineHeight = (kChartImageHeader - kChartImageMargin) / 3;
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRect(kChartImageMargin, kChartImageMargin / 2 + i * lineHeight,
                               chartArea.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    }
    painter.drawPixmap(QPoint(kChartImageMargin, kChartImageHeader), chart);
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
        return QStringLiteral("梅花卦图.png");
    }
    const CalendarMoment& m = facts->entered;
    return QStringLiteral("梅花卦图-%1%2%3-%4%5.png")
        .arg(m.date.year, 4, 10, QChar(u'0'))
        .arg(m.date.month, 2, 10, QChar(u'0'))
        .arg(m.date.day, 2, 10, QChar(u'0'))
        .arg(m.time.hour, 2, 10, QChar(u'0'))
        .arg(m.time.minute, 2, 10, QChar(u'0'));
}

}  // namespace meihua
