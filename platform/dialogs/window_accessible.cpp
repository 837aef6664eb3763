#include "platform/dialogs/window_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/dialogs/described_area.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/screen/screen_surface.h"

namespace {

class WindowAccessible : public QAccessibleWidget {
  public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // A window without a frame shows no caption: its template's is not its name.
            if (!name.isEmpty() || widget()->windowFlags() & Qt::FramelessWindowHint) return name;
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }

    // The area the window describes (its chart), which is no widget, comes after the controls.
    int childCount() const override {
        return QAccessibleWidget::childCount() + (DescribedAreaOf(*widget()) != nullptr ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        if (index == QAccessibleWidget::childCount()) return DescribedAreaOf(*widget());
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child != nullptr && child == DescribedAreaOf(*widget()))
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }
};

// Asked with the window's class name before Qt's answer for a plain widget (a filler).
QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
    // The screen's surface is the window of the modal dialog it hosts (the grid).
    if (auto* surface = dynamic_cast<ScreenSurface*>(object))
        return new WindowAccessible(surface, QAccessible::Dialog);
    auto* window = dynamic_cast<DialogWindow*>(object);
    if (window == nullptr || !window->isWindow()) return nullptr;
    return new WindowAccessible(
        window, window->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(WindowFactory);
}
