#pragma once

#include <QFont>
#include <QString>

#include "cast/cast_flow.h"
#include "journal/journal.h"

class QPagedPaintDevice;

namespace meihua {

/// The face the report is written in on paper: a monospaced Chinese face whose character
/// map gives each Han character one code point. In a face that also maps the Kangxi radicals
/// (U+2F00..U+2FDF) to the glyphs of the ideographs they look like, a PDF's text takes the
/// radical (⽔ for 水, ⽤ for 用) when it is copied or searched.
QFont PaperReportFont();

/// Paints the chart of `outcome` on `device`, page by page: the five panels as the window
/// draws them, each hexagram's name and title under its panel, 体 and 用 marked beside the
/// main hexagram's trigrams, then the report (ReportText) line by line over as many pages as
/// it takes, its bars and the moving line's mark painted in its columns, and last the case's
/// link as a QR code. The chart's own writing is drawn as outlines, so that the only text on
/// the paper, the one a PDF reader copies or searches, is the report's words. False when the
/// device could not be painted on.
/// The report ends with `record`, the case's kept signs, judgement and verdict, when given;
/// the link points at `linkBase` (AppSettings::linkBase; empty for the placeholder).
bool PaintChartPaper(QPagedPaintDevice& device, const CastOutcome& outcome,
                     const JournalCase* record = nullptr, const QString& linkBase = {});

/// Writes the chart of `outcome` as a PDF of A4 pages to `path`, all or nothing: a file
/// already there stays as it was unless the whole new one could be written. False when it
/// could not.
bool SaveChartPdf(const CastOutcome& outcome, const QString& path, const JournalCase* record = nullptr,
                  const QString& linkBase = {});

/// A file name for the PDF of `outcome`: 梅花卦图-<date>-<time>.pdf.
QString ChartPdfName(const CastOutcome& outcome);

}  // namespace meihua
