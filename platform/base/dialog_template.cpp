#include <QFontMetrics>
#include <cmath>

#include "platform/dialog_window.h"

QFont TemplateFont(const DialogTemplate& tpl) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    if (tpl.fontName == nullptr) {
        // The system font: bold, about ten points.
        font.setPixelSize(13);
        font.setBold(true);
    } else {
        font.setPixelSize(static_cast<int>(std::lround(tpl.fontPoints * 96.0 / 72.0)));
    }
    return font;
}

DialogBaseUnits BaseUnitsOf(const DialogTemplate& tpl) {
    const QFontMetrics metrics(TemplateFont(tpl));
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

namespace {
int mulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}
}  // namespace

PixelRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy) {
    return PixelRect{mulDiv(x, base.x, 4), mulDiv(y, base.y, 8), mulDiv(cx, base.x, 4),
                     mulDiv(cy, base.y, 8)};
}
