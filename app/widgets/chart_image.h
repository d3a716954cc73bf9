#pragma once

#include <QImage>
#include <QString>

#include "cast/cast_flow.h"

class QWidget;

namespace meihua {

/// The margin around the picture of the chart and the height of the text above it, in
/// logical pixels.
inline constexpr int kChartImageMargin = 10;
inline constexpr int kChartImageHeader = 86;

/// The chart as one picture: the reason, the moment and the numbers of `outcome` written
/// above the chart area as it is drawn now (the five panels and their names). At the chart
/// area's device pixel ratio, so it is as sharp as the screen shows it.
QImage ChartImage(const CastOutcome& outcome, QWidget& chartArea);

/// Writes `image` to `path` as PNG, all or nothing: a file already there stays as it was
/// unless the whole new one could be written. False when it could not.
bool SavePng(const QImage& image, const QString& path);

/// A file name for the chart of `outcome`: 梅花卦图-<date>-<time>.png.
QString ChartImageName(const CastOutcome& outcome);

}  // namespace meihua
