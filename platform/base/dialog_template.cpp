/*
 * Turns dialog units into pixels, using base units measured from the template's font.
 */
#include "platform/base/dialog_template.h"

#include <QFontMetrics>
#include <cmath>

#include "platform/base/template_font.h"

DialogBaseUnits BaseUnitsOf(const DialogTemplate& tpl) {
    const QFontMetrics metrics(TemplateFont(tpl));
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounded average letter width: an advance of 390 over the 52 letters gives 390 / 26 = 15,
    // then (15 + 1) / 2 = 8.
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

namespace {
// Halves round away from zero: 2 units at base 7 give 14 / 4 = 3.5, so 4.
int MulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}
}  // namespace

PixelRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy) {
    return PixelRect{MulDiv(x, base.x, 4), MulDiv(y, base.y, 8), MulDiv(cx, base.x, 4),
                     MulDiv(cy, base.y, 8)};
}
