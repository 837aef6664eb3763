#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QWidget>

#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/dialog_window.h"
#include "test/grid_dialog.h"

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

// The identifier of the cell that carries a number, or 0.
inline int CellOf(TGridDialog& grid, int number) {
    for (int i = 1; i <= 100; ++i) {
        if (grid.Cells[i]->HasWindow() && grid.Cells[i]->Number == number) return 100 + i;
    }
    return 0;
}

// Where the keyboard's keys go now: the focused widget, else the grid window itself.
inline QWidget* KeyTarget(TGridDialog& grid) {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : grid.Window();
}
