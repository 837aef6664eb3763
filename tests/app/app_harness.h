#pragma once

// Runs the full edition's application inside a Qt Test program: answers the about box from a
// polling timer inside its modal loop, then hands the visible main window to a test body and
// closes it afterwards if the body left it open.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/main_window.h"
#include "app/vadov_app.h"
#include "editions/full_edition.h"

namespace apptest {

inline QWidget* TopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name) return w;
    }
    return nullptr;
}

template <typename T = QWidget>
T* Control(QWidget* window, int id) {
    return window ? window->findChild<T*>(QStringLiteral("id%1").arg(id)) : nullptr;
}

// Where a mouse click hits a button: the indicator of a radio button or check box, the middle
// of a push button.
inline QPoint ClickPoint(QAbstractButton* button) {
    QStyle::SubElement indicator;
    if (qobject_cast<QRadioButton*>(button)) {
        indicator = QStyle::SE_RadioButtonIndicator;
    } else if (qobject_cast<QCheckBox*>(button)) {
        indicator = QStyle::SE_CheckBoxIndicator;
    } else {
        return button->rect().center();
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(indicator, &option, button).center();
}

inline bool Click(QWidget* window, int id) {
    auto* button = Control<QAbstractButton>(window, id);
    if (button == nullptr) return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, ClickPoint(button));
    return true;
}

enum class AboutAnswer {
    Continue,            // "&Continuar"
    Close,               // the window's Close
    EscapeThenContinue,  // Escape, then, once it has been seen to stay, "&Continuar"
};

struct AboutReport {
    int shown = 0;                      // about boxes seen
    bool mainVisibleMeanwhile = false;  // the main window was visible while one was open
    bool modal = true;                  // each was the active modal window
    bool stayedAfterEscape = false;
    bool mainReached = false;  // the main window became visible and the body ran
};

using Body = std::function<void(TVadovApp& app, QWidget& main)>;
using AboutInspector = std::function<void(QWidget& about)>;

// Constructs the application, runs it and returns Run's exit code. The body runs once the main
// window is visible with no modal window over it.
inline int RunVadov(AboutAnswer answer, const Body& body, AboutReport* report = nullptr,
                    const AboutInspector& inspect = {}) {
    AboutReport local;
    AboutReport& seen = report ? *report : local;
    TVadovApp app(FullEdition);
    QPointer<QWidget> about;
    bool escaped = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* main = TopLevel(QStringLiteral("MAIN_DIALOG"));
        QWidget* box = TopLevel(QStringLiteral("ABOUT"));
        if (box && box->isVisible()) {
            if (box != about) {
                about = box;
                escaped = false;
                ++seen.shown;
                if (main && main->isVisible()) seen.mainVisibleMeanwhile = true;
                if (QApplication::activeModalWidget() != box) seen.modal = false;
                if (inspect) inspect(*box);
            } else if (main && main->isVisible()) {
                seen.mainVisibleMeanwhile = true;
            }
            if (clock.elapsed() > 20000) {  // give up rather than hang
                box->close();
                return;
            }
            auto* button = Control<QAbstractButton>(box, 1);
            switch (answer) {
                case AboutAnswer::Continue:
                    if (button) QTest::mouseClick(button, Qt::LeftButton);
                    break;
                case AboutAnswer::Close:
                    box->close();
                    break;
                case AboutAnswer::EscapeThenContinue:
                    if (!escaped) {
                        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                        QTest::keyClick(target, Qt::Key_Escape);
                        escaped = true;  // seen again on the next tick if it stayed
                    } else {
                        seen.stayedAfterEscape = true;
                        if (button) QTest::mouseClick(button, Qt::LeftButton);
                    }
                    break;
            }
            return;
        }
        if (main && main->isVisible() && QApplication::activeModalWidget() == nullptr) {
            poll.stop();
            seen.mainReached = true;
            const QPointer<QWidget> window = main;
            body(app, *main);
            // Close what the body left open; a window that is closing is hidden already.
            if (window && window->isVisible() && app.MainWindow())
                app.MainWindow()->DestroyWindow();
        }
    });
    poll.start();
    return app.Run();
}

}  // namespace apptest
