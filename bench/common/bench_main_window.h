#pragma once

// The set-up both window benchmarks share: the full edition's real main window, past its about
// box, with the pacing that a test under load runs (all numbers ascending, a reshuffle every
// second, a metronome every 100 ms, no time limit, no preliminary task).

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "app/main_window.h"
#include "app/vadov_app.h"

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
    window.Command(105, 0);
    window.Command(108, 0);
    window.Item(208).SetText("1");
    window.Item(210).SetText("100");
    window.Item(212).SetText("0");
    window.Item(213).SetCheck(0);
}
