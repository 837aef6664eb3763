#include "platform/icon_file.h"

#include <QImage>

#include "platform/icon_pixmap.h"
#include "platform/qt_bridge.h"

bool SaveIconAsPng(const IconImage& icon, const std::string& path) {
    return IconImageOf(icon).save(ToQt(path), "PNG");
}
