#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include "cast/cast_flow.h"

class QPainter;

namespace meihua {

/// The link that carries `outcome`'s case to another device (CaseLink): its request and
/// conventions, without the question, which stays private unless the user passes it on;
/// `base` is the page's address (AppSettings::linkBase), empty for the placeholder.
QString CaseLinkOf(const CastOutcome& outcome, const QString& base = {});

/// The QR code of `text` as a one-bit image, one pixel a module, the four-module quiet zone
/// around it included (error correction level M, the text's bytes as they are). A null
/// image when the text is too long for any QR code.
QImage QrCode(const QString& text);

/// Paints `code` (a QrCode) into `box`, as large as it fits and centred: dark rectangles on
/// white, drawn as shapes, so that a PDF keeps the code sharp at any size.
void PaintQrCode(QPainter& painter, const QImage& code, const QRectF& box);

}  // namespace meihua
