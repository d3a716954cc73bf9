#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include "cast/cast_flow.h"

class QWidget;

namespace meihua {

/// The margin around the picture of the chart and the height of the text above it, in
/// logical pixels.
inline constexpr int kChartImageMargin = 10;
inline constexpr int kChartImageHeader = 111;

/// The colour of the 体 and 用 marks the picture writes beside the main hexagram.
inline const QColor kTiYongMarkColour(0, 0, 200);

/// Where the picture marks 体 and 用 in the main panel, in the panel's drawing area: beside
/// the middle line of each trigram (the top one of it where the middle line moves and
/// carries ◎), right of the bars, one bar high.
QRect TiYongMarkBox(const CastOutcome& outcome, bool ti);

/// The chart as one picture: the reason, the moment, the numbers and the reading in brief
/// (体 and 用 with their trigrams, the course's summary) written above the chart area as it
/// is drawn now (the five panels and their names), with 体 and 用 marked beside the main
/// hexagram. At the chart area's device pixel ratio, so it is as sharp as the screen shows it.
QImage ChartImage(const CastOutcome& outcome, QWidget& chartArea);

/// Writes `image` to `path` as PNG, all or nothing: a file already there stays as it was
/// unless the whole new one could be written. False when it could not.
bool SavePng(const QImage& image, const QString& path);

/// A file name for the chart of `outcome`: 梅花卦图-<date>-<time>.png.
QString ChartImageName(const CastOutcome& outcome);

}  // namespace meihua
