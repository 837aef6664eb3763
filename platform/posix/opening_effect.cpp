#include <QGuiApplication>

#include "platform/window_system.h"

bool WaitForOpeningEffect() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
