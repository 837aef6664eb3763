/*
 * Turns an icon's rows of hexadecimal digits into an image with a transparent background, one
 * character for each pixel.
 */
#include "platform/drawing/icon_pixmap.h"

#include <QImage>

namespace {
// The classic 16-colour display palette.
constexpr QRgb kPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// Both letter cases count: 'C' and 'c' give 12. Other characters give -1, which leaves the pixel
// transparent.
int PaletteIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // transparent
}
}  // namespace

QImage IconImageOf(const IconImage& icon) {
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < icon.height; ++y) {
        const char* row = icon.rows[y];
        // A row may be shorter than the width: its end stops the loop and the remaining pixels
        // stay transparent.
        for (int x = 0; x < icon.width && row[x] != '\0'; ++x) {
            const int index = PaletteIndex(row[x]);
            if (index >= 0) image.setPixel(x, y, kPalette[index]);
        }
    }
    return image;
}

QPixmap IconPixmap(const IconImage& icon) { return QPixmap::fromImage(IconImageOf(icon)); }
