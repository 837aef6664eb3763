#pragma once

// Conversions between the platform's plain types and Qt's, for the platform's own sources.

#include <QColor>
#include <QRect>
#include <QString>
#include <string>

#include "platform/base/gdi.h"
#include "platform/base/geometry.h"

inline QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }
inline QColor ToQt(TColor c) { return QColor(c.red, c.green, c.blue); }
// A rectangle of the window system (right and bottom outside) as a Qt rectangle.
inline QRect ToQt(const TRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
