#pragma once

// Runs the basic edition's application inside a Qt Test program: the about box is answered with
// "&Continuar" from a polling timer inside its modal loop, then a test body gets the visible main
// window; what the body left open is closed afterwards.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/app_harness.h"
#include "app/main_window.h"
#include "app/vadov_app.h"
#include "editions/basic_edition.h"

namespace basictest {

using apptest::Click;
using apptest::Control;
using apptest::TopLevel;

using Body = std::function<void(TVadovApp& app, TMainWindow& window, QWidget& main)>;

// Constructs the basic edition's application, runs it and returns Run's exit code.
inline int RunBasic(const Body& body) {
    TVadovApp app(BasicEdition);
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* main = TopLevel(QStringLiteral("MAIN_DIALOG"));
        if (QWidget* about = TopLevel(QStringLiteral("ABOUT")); about && about->isVisible()) {
            if (clock.elapsed() > 20000) {
                about->close();  // give up rather than hang
            } else if (auto* button = Control<QAbstractButton>(about, 1)) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
            return;
        }
        if (main && main->isVisible() && QApplication::activeModalWidget() == nullptr) {
            poll.stop();
            auto* window = dynamic_cast<TMainWindow*>(app.MainWindow());
            QVERIFY(window != nullptr);
            const QPointer<QWidget> guard = main;
            body(app, *window, *main);
            if (guard && guard->isVisible() && app.MainWindow()) app.MainWindow()->DestroyWindow();
        }
    });
    poll.start();
    return app.Run();
}

// A window by its template name: a top-level window, or a dialog standing on the screen surface.
inline QWidget* FindWindow(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name) return top;
        if (auto* hosted = top->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            return hosted;
    }
    return nullptr;
}

// Presses "Hacer Test" and runs script inside the grid's modal loop once the grid is shown. The
// grid is then closed with the window's Close unless the script closed it. Returns whether the
// script ran.
inline bool RunTestWith(QWidget& main, const std::function<void(QWidget& grid)>& script) {
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* grid = FindWindow(QStringLiteral("VADOV"));
        if (clock.elapsed() > 20000) {
            poll.stop();
            if (grid) grid->close();
            return;
        }
        if (!grid || !grid->isVisible()) return;
        poll.stop();
        QVERIFY(QTest::qWaitForWindowActive(grid->window()));
        QCoreApplication::processEvents();
        const QPointer<QWidget> guard = grid;
        script(*grid);
        ran = true;
        if (guard && guard->isVisible()) guard->close();
    });
    poll.start();
    Click(&main, 130);
    return ran;
}

}  // namespace basictest
