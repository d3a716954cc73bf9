#pragma once

#include <QFontMetrics>
#include <QString>
#include <string>

namespace meihua {

/// The hexagram `name` as the language shown names it in a place `width` pixels wide: the
/// longest of its forms that fits ("Ge · Revolution (Lake over Fire)", "Ge · Revolution",
/// "Revolution", "Ge"), or the shortest where none does.
QString FittingHexagramName(const std::string& name, const QFontMetrics& metrics, int width);

}  // namespace meihua
