#pragma once

// The set-up both window benchmarks share: the full edition's real main window, past its about
// box, with the pacing that a test under load runs (all numbers ascending, a reshuffle every
// second, a metronome every 100 ms, no time limit, no preliminary task).

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "app/main_window.h"
#include "app/vadov_app.h"
#include "resources/main_dialog_ids.h"

// Creates and shows the main window, answering the about box; nullptr when it cannot be made.
inline TMainWindow* OpenMainWindow(TVadovApp& app) {
    app.InitMainWindow();
    auto* window = static_cast<TMainWindow*>(app.MainWindow());
    QTimer about;
    QObject::connect(&about, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "ABOUT" && top->isVisible()) {
                if (auto* ok = top->findChild<QAbstractButton*>("id1")) ok->click();
            }
        }
    });
    about.start(5);
    if (!window->Create()) return nullptr;
    about.stop();
    window->Show();
    return window;
}

inline void SetPacingUnderLoad(TMainWindow& window) {
    window.Command(ID_ALL_NUMBERS, 0);
    window.Command(ID_ASCENDING, 0);
    window.Item(ID_RESHUFFLE).SetText("1");
    window.Item(ID_METRONOME_MS).SetText("100");
    window.Item(ID_TIME_LIMIT).SetText("0");
    window.Item(ID_PRACTICE).SetCheck(0);
}
