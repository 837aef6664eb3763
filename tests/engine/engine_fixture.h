#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

#include "engine/grid_dialog.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/sound/beep.h"
#include "platform/system/clock.h"

// The clock, the time of day and the beep under a test's control: ReadClock gives `now`, the
// time of day is always `timeOfDay`, and every beep adds one to `beeps` instead of sounding.
struct EngineClock {
    double now = 1000.0;
    TimeOfDay timeOfDay{10, 20, 30, 40};
    int beeps = 0;

    void Install() {
        SetMonotonicSource([this] { return now; });
        SetTimeOfDaySource([this] { return timeOfDay; });
        SetBeepObserver([this](unsigned) { ++beeps; });
    }
    static void Uninstall() {
        SetMonotonicSource({});
        SetTimeOfDaySource({});
        SetBeepObserver({});
    }
};

// The push button of a grid's cell by identifier (101..200), or nullptr once destroyed.
inline QAbstractButton* CellWidget(TGridDialog& grid, int id) {
    return grid.Window()->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id));
}

// Runs grid under ExecDialog; once it is the active window, script runs on it, and then the
// dialog ends (also when the script fails). Returns ExecDialog's result.
inline int RunGrid(TGridDialog* grid, const std::function<void(TGridDialog&)>& script) {
    QTimer::singleShot(0, [grid, &script] {
        auto end = qScopeGuard([grid] { grid->EndDialog(0); });
        QVERIFY(QTest::qWaitForWindowActive(grid->Window()));
        QCoreApplication::processEvents();
        script(*grid);
    });
    return ExecDialog(grid);
}

// The identifier of the cell that carries a number, or 0.
inline int CellOf(TGridDialog& grid, int number) {
    for (int i = 1; i <= 100; ++i) {
        if (grid.HasItem(100 + i) && grid.Cells[i]->Number == number) return 100 + i;
    }
    return 0;
}

// The offscreen platform keeps a window it has hidden as its focus window, so showing that
// window again brings no activation and QApplication sees no active window. Where a user's click
// would activate the window, a test activates another window and then this one.
inline void ActivateAgain(QWidget* widget) {
    QWidget* top = widget->window();
    if (QApplication::activeWindow() != nullptr || QGuiApplication::focusWindow() == nullptr ||
        QGuiApplication::focusWindow() != top->windowHandle()) {
        return;
    }
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != top && other->isVisible()) {
            other->activateWindow();
            break;
        }
    }
    top->activateWindow();
}

// Where the keyboard's keys go while the grid is active: its focused cell, else the grid window.
inline QWidget* KeyTarget(TGridDialog& grid) {
    QWidget* focus = QApplication::focusWidget();
    return focus && grid.Window()->isAncestorOf(focus) ? focus : grid.Window();
}
