// Input, modality and drawing as the window system gives them: a modal dialog and its owner,
// timers after a dialog's end, radio buttons for assistive technology, the pixels of a line, a
// path in a static text of one line.
#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "platform/base/dc.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/window.h"
#include "platform/drawing/painter_dc.h"
#include "platform/screen/display_dc.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_surface.h"

namespace {

using K = ControlKind;

const DialogTemplate kOwner{"OWNER",
                            "Dueño",
                            nullptr,
                            10,
                            10,
                            200,
                            100,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            "Helv",
                            8,
                            {
                                {K::Button, 10, "&Hacer", 5, 5, 40, 14, WS_TABSTOP},
                                {K::Radio, 20, "Uno", 5, 25, 40, 12, 0},
                                {K::Edit, 30, "", 50, 25, 40, 12, WS_TABSTOP},
                            }};

const DialogTemplate kModal{"MODAL",
                            "Modal",
                            nullptr,
                            20,
                            20,
                            100,
                            50,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            "Helv",
                            8,
                            {
                                {K::Button, 50, "Bien", 5, 5, 40, 14, WS_TABSTOP},
                            }};

// The "Directorio:" of the main windows: a path in one line of text, 98 units wide.
const DialogTemplate kPath{"PATH",
                           "Ruta",
                           nullptr,
                           10,
                           10,
                           120,
                           30,
                           WS_POPUP | WS_CAPTION | WS_SYSMENU,
                           "Helv",
                           8,
                           {
                               {K::Text, 101, "", 5, 5, 98, 10, WS_GROUP},
                           }};

class PlainApp : public TApplication {
  public:
    PlainApp() : TApplication("Vadov") {}
    void InitMainWindow() override {}
};

// A modeless window that notes every command it receives.
class Owner : public TDialog {
  public:
    Owner() : TDialog(nullptr, kOwner) {}
    void Command(int id, int notification) override {
        commands.push_back(id);
        TDialog::Command(id, notification);
    }
    std::vector<int> commands;
};

QAbstractButton* Button(TDialog& dialog, int id) {
    return dialog.Window()->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id));
}

// Everything a user can do to a window with keys and the mouse: Enter and Space on its focused
// button, a click on it, its mnemonic, Alt+F4 and the window manager's Close.
void TryEverything(TDialog& window) {
    QAbstractButton* hacer = Button(window, 10);
    QTest::keyClick(hacer, Qt::Key_Return);
    QTest::keyClick(hacer, Qt::Key_Space);
    QTest::mouseClick(hacer, Qt::LeftButton);
    QTest::keyClick(window.Window(), Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(window.Window(), Qt::Key_F4, Qt::AltModifier);
    window.Window()->close();
}

int BlackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == Qt::black;
    }
    return n;
}

}  // namespace

class WindowInputTest : public QObject {
    Q_OBJECT

  private slots:
    void ownerTakesNoInput_data();
    void ownerTakesNoInput();
    void dialogOnTheSurfaceDamagesItsOwnRectangle();
    void messageBoxDisablesOwner();
    void keyboardBackToTheDialogSoon();
    void noTimerAfterTheEnd();
    void endedByAQueuedCallReturnsAtOnce();
    void radioButtonsAnnounced();
    void lineLeavesOutItsEnd_data();
    void lineLeavesOutItsEnd();
    void pathShownInOneLine_data();
    void pathShownInOneLine();

  private:
    PlainApp app_;
};

// While a modal dialog runs, its owner takes nothing: no key, no click, no Close; made active,
// it hands the activation on to the dialog. Afterwards it is enabled and its button has the
// focus back.
void WindowInputTest::ownerTakesNoInput_data() {
    QTest::addColumn<bool>("onSurface");
    QTest::newRow("dialog in its own window") << false;
    QTest::newRow("dialog on the screen surface") << true;
}

void WindowInputTest::ownerTakesNoInput() {
    QFETCH(bool, onSurface);
    Owner owner;
    QVERIFY(owner.Create());
    owner.Show();
    QVERIFY(QTest::qWaitForWindowActive(owner.Window()));
    QAbstractButton* hacer = Button(owner, 10);
    hacer->setFocus(Qt::TabFocusReason);
    // The edit was disabled before; the owner's look must show that, and only that.
    owner.Item(30).Enable(false);
    QWidget* edit = owner.Window()->findChild<QWidget*>(QStringLiteral("id30"));
    const auto shown = [](QWidget* w, QPalette::ColorRole role) {
        return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, role);
    };
    const QColor buttonText = shown(hacer, QPalette::ButtonText);
    const QColor editText = shown(edit, QPalette::Text);
    QVERIFY(buttonText != editText);
    TDC* screen = CreateDisplayDC();
    auto release = qScopeGuard([screen] {
        InvalidateScreenRect(TRect{0, 0, 1000, 1000});
        DeleteDC(screen);
    });
    if (onSurface) {
        screen->Rectangle(0, 0, 1000, 1000);
        QVERIFY(ScreenSurfaceShown());
    }
    auto* modal = new TDialog(&owner, kModal);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto end = qScopeGuard([modal] { modal->EndDialog(IDOK); });
        QWidget* top = modal->Window()->window();
        QCOMPARE(top == static_cast<QWidget*>(&ScreenSurface::Instance()), onSurface);
        QVERIFY(QTest::qWaitForWindowActive(top));
        QVERIFY(!owner.Window()->isEnabled());
        QVERIFY(modal->Window()->isEnabled());
        QCOMPARE(shown(hacer, QPalette::ButtonText), buttonText);
        QCOMPARE(shown(edit, QPalette::Text), editText);
        TryEverything(owner);
        QVERIFY(owner.commands.empty());
        QVERIFY(owner.HasWindow());
        // Over the screen surface the owner is hidden, so nothing brings it over the dialog.
        QCOMPARE(owner.IsVisible(), !onSurface);
        QVERIFY(!modal->HasEnded());
        owner.Window()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), top);
        // The dialog itself still answers: its Close ends it.
        QTest::keyClick(modal->Window(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(modal->HasEnded());
        checked = true;
    });
    QCOMPARE(ExecDialog(modal), int(IDCANCEL));
    QVERIFY(checked);
    QVERIFY(owner.Window()->isEnabled());
    // The owner comes back with the surface's removal, active and with its focus as it was.
    if (onSurface) InvalidateScreenRect(TRect{0, 0, 1000, 1000});
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(owner.Window()));
    QTRY_VERIFY(hacer->hasFocus());
    QCOMPARE(shown(hacer, QPalette::ButtonText), buttonText);
    QCOMPARE(shown(edit, QPalette::Text), editText);
    QTest::keyClick(hacer, Qt::Key_Space);
    QCOMPARE(owner.commands, std::vector<int>{10});
}

// The blank is shown whole and active before anything is put on it, so that a dialog shown on it
// afterwards is the only picture that follows: the surface is repainted, if at all, only where
// the dialog stands, never whole.
void WindowInputTest::dialogOnTheSurfaceDamagesItsOwnRectangle() {
    Owner owner;
    QVERIFY(owner.Create());
    owner.Show();
    QVERIFY(QTest::qWaitForWindowActive(owner.Window()));
    TDC* screen = CreateDisplayDC();
    auto release = qScopeGuard([screen] {
        InvalidateScreenRect(TRect{0, 0, 1000, 1000});
        DeleteDC(screen);
    });
    ScreenSurface& surface = ScreenSurface::Instance();
    QRegion painted;
    struct PaintRecorder : QObject {
        QRegion* painted;
        explicit PaintRecorder(QRegion* region) : painted(region) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                *painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder(&painted);
    screen->Rectangle(0, 0, 1000, 1000);
    QVERIFY(ScreenSurfaceShown());
    QVERIFY(surface.isActiveWindow());
    surface.installEventFilter(&recorder);
    auto* modal = new TDialog(&owner, kModal);
    QRect dialogArea;
    QTimer::singleShot(0, [&] {
        auto end = qScopeGuard([modal] { modal->EndDialog(IDOK); });
        QVERIFY(QTest::qWaitForWindowExposed(modal->Window()));
        // Whatever the window system still had to say about the surface is in by now.
        QTest::qWait(100);
        dialogArea = modal->Window()->geometry();
    });
    ExecDialog(modal);
    surface.removeEventFilter(&recorder);
    QVERIFY(!dialogArea.isEmpty());
    QVERIFY2(painted.isEmpty() || dialogArea.contains(painted.boundingRect()),
             qPrintable(QStringLiteral("repainted %1,%2 %3x%4 around a dialog at %5,%6 %7x%8")
                            .arg(painted.boundingRect().x())
                            .arg(painted.boundingRect().y())
                            .arg(painted.boundingRect().width())
                            .arg(painted.boundingRect().height())
                            .arg(dialogArea.x())
                            .arg(dialogArea.y())
                            .arg(dialogArea.width())
                            .arg(dialogArea.height())));
}

// A message box disables its owner as well, and hands it back enabled.
void WindowInputTest::messageBoxDisablesOwner() {
    Owner owner;
    QVERIFY(owner.Create());
    owner.Show();
    QVERIFY(QTest::qWaitForWindowActive(owner.Window()));
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = static_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto ok = qScopeGuard([box] { box->button(QMessageBox::Ok)->click(); });
        QVERIFY(!owner.Window()->isEnabled());
        QVERIFY(box->isEnabled());
        TryEverything(owner);
        QVERIFY(owner.commands.empty());
        checked = true;
    });
    MessageBoxOk(&owner, "Texto", "VADOV");
    QVERIFY(checked);
    QVERIFY(owner.Window()->isEnabled());
}

// The keyboard moved onto the disabled owner of a running dialog (a window manager or a stray
// click may do it) comes back to the dialog by itself after the short hand-back pause, every
// time: the examiner's next key counts. A bound of one and a half seconds leaves room for a
// loaded machine and still tells the pause from a wait that the examiner would notice.
void WindowInputTest::keyboardBackToTheDialogSoon() {
    constexpr qint64 kBackWithinMs = 1500;
    Owner owner;
    QVERIFY(owner.Create());
    owner.Show();
    QVERIFY(QTest::qWaitForWindowActive(owner.Window()));
    auto* modal = new TDialog(&owner, kModal);
    std::vector<qint64> backAfterMs;
    QTimer::singleShot(0, [&] {
        auto end = qScopeGuard([modal] { modal->EndDialog(IDOK); });
        QWidget* dialog = modal->Window()->window();
        QWidget* away = owner.Window();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            away->activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), away, 1000);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), dialog, 5000);
            backAfterMs.push_back(clock.elapsed());
        }
    });
    ExecDialog(modal);
    QCOMPARE(backAfterMs.size(), size_t(3));
    for (const qint64 ms : backAfterMs) {
        QVERIFY2(ms <= kBackWithinMs, qPrintable(QStringLiteral("back after %1 ms").arg(ms)));
    }
}

// Between the end of a dialog and the end of its message loop no timer callback runs: of two
// timers due together, the first ends the dialog and the second does not run.
void WindowInputTest::noTimerAfterTheEnd() {
    Owner owner;
    QVERIFY(owner.Create());
    auto* modal = new TDialog(&owner, kModal);
    int ticks = 0;
    QTimer::singleShot(0, [&] {
        // The owner's timers run while the dialog does.
        owner.SetTimer(2, 5, [&] { ++ticks; });
        QTRY_VERIFY(ticks > 2);
        owner.SetTimer(1, 30, [modal] { modal->EndDialog(0); });
        owner.SetTimer(2, 30, [&] { ++ticks; });
        ticks = 0;
        QThread::msleep(80);  // both are due when the loop goes on
    });
    ExecDialog(modal);
    owner.KillTimer(1);
    owner.KillTimer(2);
    QCOMPARE(ticks, 0);
}

// A dialog ended from a queued call, with nothing else going on (no timer, no input), returns
// at once: its loop does not sleep until some later message happens to come.
void WindowInputTest::endedByAQueuedCallReturnsAtOnce() {
    Owner owner;
    QVERIFY(owner.Create());
    for (int round = 0; round < 3; ++round) {
        auto* modal = new TDialog(&owner, kModal);
        QTimer::singleShot(0, [modal] {
            QMetaObject::invokeMethod(
                modal->Window(), [modal] { modal->EndDialog(7); }, Qt::QueuedConnection);
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ExecDialog(modal), 7);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }
}

// Radio buttons that only the program checks are announced as radio buttons with their state.
void WindowInputTest::radioButtonsAnnounced() {
    Owner owner;
    QVERIFY(owner.Create());
    owner.Show();
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(Button(owner, 20));
    QVERIFY(radio);
    QCOMPARE(radio->role(), QAccessible::RadioButton);
    QCOMPARE(radio->text(QAccessible::Name), QStringLiteral("Uno"));
    QVERIFY(radio->state().checkable);
    QVERIFY(!radio->state().checked);
    owner.Item(20).SetCheck(BF_CHECKED);
    QVERIFY(radio->state().checked);
    owner.Item(20).SetCheck(BF_UNCHECKED);
    QVERIFY(!radio->state().checked);
    QCOMPARE(QAccessible::queryAccessibleInterface(Button(owner, 10))->role(), QAccessible::Button);
}

// LineTo draws every pixel of its path but the end pixel, solid or inverting, in a window's
// paint context and on the screen surface alike; in a polyline each joint is drawn once.
void WindowInputTest::lineLeavesOutItsEnd_data() {
    QTest::addColumn<bool>("onSurface");
    QTest::addColumn<bool>("inverting");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("next");  // a second leg, at an angle to the first
    const struct {
        const char* name;
        QPoint from, to, next;
    } lines[] = {
        {"rightwards", {3, 5}, {30, 5}, {30, 15}}, {"leftwards", {30, 8}, {3, 8}, {3, 20}},
        {"downwards", {6, 2}, {6, 33}, {20, 33}},  {"upwards", {9, 33}, {9, 2}, {25, 2}},
        {"diagonal", {2, 2}, {30, 30}, {36, 24}},  {"steep", {4, 30}, {12, 3}, {20, 3}},
    };
    for (bool onSurface : {false, true}) {
        for (bool inverting : {false, true}) {
            for (const auto& line : lines) {
                QTest::addRow("%s, %s, %s", onSurface ? "screen" : "window",
                              inverting ? "inverting" : "solid", line.name)
                    << onSurface << inverting << line.from << line.to << line.next;
            }
        }
    }
}

void WindowInputTest::lineLeavesOutItsEnd() {
    QFETCH(bool, onSurface);
    QFETCH(bool, inverting);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QPoint, next);
    const QRect area(0, 0, 40, 40);
    auto draw = [&](TDC& dc) {
        dc.SetROP2(inverting ? R2_NOT : R2_COPYPEN);
        dc.MoveTo(from.x(), from.y());
        dc.LineTo(to.x(), to.y());
        dc.LineTo(next.x(), next.y());
    };
    QImage image;
    if (onSurface) {
        TDC* screen = CreateDisplayDC();
        auto release = qScopeGuard([screen] {
            InvalidateScreenRect(TRect{0, 0, 1000, 1000});
            DeleteDC(screen);
        });
        // A blank larger than the area, so that its outline stays out of the picture.
        screen->Rectangle(-1, -1, 100, 100);
        draw(*screen);
        image =
            ScreenSurface::Instance().grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    } else {
        image = QImage(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterDC dc(painter, QFont());
        draw(dc);
    }
    const auto length = [](QPoint a, QPoint b) {
        return std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    };
    QCOMPARE(image.pixelColor(from), QColor(Qt::black));
    QCOMPARE(image.pixelColor(to), QColor(Qt::black));  // the joint, drawn by the second leg
    QCOMPARE(image.pixelColor(next), QColor(Qt::white));
    QCOMPARE(BlackPixels(image), length(from, to) + length(to, next));
}

// A path in a one-line static text reads with the system's separators; one too wide for it is
// shortened in the middle, its beginning and its last folder kept, on one line (not wrapped to a
// second one that the control cuts through), with the whole path as the tip.
void WindowInputTest::pathShownInOneLine_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("short") << QStringLiteral("C:/Datos") << false;
    QTest::newRow("long, with spaces")
        << QStringLiteral(
               "C:/users/José Núñez/Documents/Pacientes del centro de Getafe/"
               "Revisiones de otoño de dos mil veintiséis")
        << true;
    QTest::newRow("long, one word")
        << QStringLiteral("/srv/") + QString(60, QLatin1Char('x')) + QStringLiteral("/final")
        << true;
}

void WindowInputTest::pathShownInOneLine() {
    QFETCH(QString, path);
    QFETCH(bool, shortened);
    TDialog dialog(nullptr, kPath);
    QVERIFY(dialog.Create());
    dialog.Show();
    auto* label = dialog.Window()->findChild<QLabel*>(QStringLiteral("id101"));
    QVERIFY(label);
    dialog.Item(101).SetPathText(path.toStdString());
    const QString native = QDir::toNativeSeparators(path);
    const QString shown = label->text();
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(shown));
    if (!shortened) {
        QCOMPARE(shown, native);
        QVERIFY(label->toolTip().isEmpty());
        return;
    }
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.startsWith(native.left(3)));
    QVERIFY(shown.endsWith(native.section(QDir::separator(), -1).right(5)));
    QCOMPARE(label->toolTip(), native);
}

QTEST_MAIN(WindowInputTest)
#include "tst_window_input.moc"
