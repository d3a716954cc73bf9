#include "app/widgets/case_qr.h"

#include <qrencode.h>

#include <QPainter>
#include <algorithm>
#include <memory>

#include "cast/case_link.h"

namespace meihua {

namespace {

constexpr int kQuietZone = 4;  // modules of white around the code, as readers expect

}  // namespace

QString CaseLinkOf(const CastOutcome& outcome, const QString& base) {
    CaseLinkOptions options;
    if (!base.isEmpty()) {
        options.base = base.toStdString();
    }
    return QString::fromStdString(CaseLink(outcome.request, options));
}

QImage QrCode(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) {
        return {};
    }
    const int width = code->width;
    QImage image(width + 2 * kQuietZone, width + 2 * kQuietZone, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // The low bit of each module says dark; the others describe its role.
            if (code->data[y * width + x] & 1) {
                image.setPixel(x + kQuietZone, y + kQuietZone, 1);
            }
        }
    }
    return image;
}

void PaintQrCode(QPainter& painter, const QImage& code, const QRectF& box) {
    if (code.isNull()) {
        return;
    }
    const qreal module = std::min(box.width(), box.height()) / code.width();
    const QPointF corner = box.center() - QPointF(module * code.width(), module * code.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(corner, QSizeF(module * code.width(), module * code.height())), Qt::white);
    // Each row's dark runs as one rectangle: fewer shapes, no hairline seams between modules.
    for (int y = 0; y < code.height(); ++y) {
        for (int x = 0; x < code.width();) {
            if (code.pixelIndex(x, y) != 1) {
                ++x;
                continue;
            }
            int end = x;
            while (end < code.width() && code.pixelIndex(end, y) == 1) {
                ++end;
            }
            painter.fillRect(QRectF(corner + QPointF(x * module, y * module),
                                    QSizeF((end - x) * module, module)),
                             Qt::black);
            x = end;
        }
    }
    painter.restore();
}

}  // namespace meihua
