/*
 * Builds the Qt font for a dialog template, sized in pixels.
 */
#include "platform/base/template_font.h"

#include <cmath>

QFont TemplateFont(const DialogTemplate& tpl) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    if (tpl.fontName == nullptr) {
        // The system font: bold, about ten points.
        font.setPixelSize(13);
        font.setBold(true);
    } else {
        // Points become pixels at 96 per inch: 8 points give 10.67, rounded to 11.
        font.setPixelSize(static_cast<int>(std::lround(tpl.fontPoints * 96.0 / 72.0)));
    }
    return font;
}
