/*
 * Converts an icon to an image and lets Qt encode it as PNG.
 */
#include "platform/drawing/icon_file.h"

#include <QImage>

#include "platform/base/qt_bridge.h"
#include "platform/drawing/icon_pixmap.h"

bool SaveIconAsPng(const IconImage& icon, const std::string& path) {
    return IconImageOf(icon).save(ToQt(path), "PNG");
}
