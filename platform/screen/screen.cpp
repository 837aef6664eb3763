/*
 * Reports on the screen and clears parts of it, without ever creating the screen surface: where
 * none exists, the queries answer false or 0.
 */
#include "platform/screen/screen.h"

#include <QApplication>
#include <QScreen>

#include "platform/base/qt_bridge.h"
#include "platform/screen/screen_surface.h"

TSize GetScreenSize() {
    const QRect screen = ScreenSurface::ProgramScreen()->geometry();
    return TSize{screen.width(), screen.height()};
}

void InvalidateScreenRect(const TRect& rect) {
    const QRect area = ToQt(rect);
    ScreenSurface* surface = ScreenSurface::Existing();
    // Cleared before the loop, because removing the last rectangle brings hidden windows back, and
    // they must be visible to be repainted below.
    if (surface != nullptr) surface->Clear(area);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != surface && window->isVisible()) window->update();
    }
}

bool ScreenSurfaceShown() {
    const ScreenSurface* surface = ScreenSurface::Existing();
    return surface != nullptr && surface->Shown();
}

int ScreenLineCount() {
    const ScreenSurface* surface = ScreenSurface::Existing();
    return surface == nullptr ? 0 : surface->InvertedLineCount();
}
