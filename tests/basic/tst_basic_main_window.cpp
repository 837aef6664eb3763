// The basic edition's main window on its real widgets: the start state, the template's controls,
// the metronome edit, and what the main program and both ways of closing create and free.
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>
#include <set>

#include "basic_harness.h"
#include "editions/basic_line.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/base/gdi.h"
#include "platform/screen/display_dc.h"
#include "platform/sound/beep.h"
#include "resources/templates.h"

using namespace basictest;

namespace {

// The basic main window's 29 controls in creation order: kind, id (0 for none), text, position
// and size in dialog units.
struct Expected {
    // The word KindOf must return for the widget.
    const char* kind;
    // With 0 the widget is looked up as "static" plus the row's index in the table, otherwise as
    // "id" plus this number.
    int id;
    // A null text is not compared, which leaves out the edits, the list and label 101.
    const char* text;
    int x, y, cx, cy;
};

// The order of rows matters, because a control without an id is found by its index: "Directorio:"
// is row 2 and so "static2", "Directorios:" is row 5 and so "static5". A row inserted above them
// shifts those names. The lowest controls are the three push buttons at y 124, which end at 124 +
// 14 = 138, the limit the template test sets.
const Expected kControls[] = {
    {"text", 0, "Fichero:", 107, 15, 36, 10},
    {"edit", 100, nullptr, 143, 13, 98, 12},
    {"text", 0, "Directorio:", 107, 27, 36, 10},
    {"text", 101, nullptr, 143, 27, 98, 10},
    {"list", 103, nullptr, 107, 51, 64, 43},
    {"text", 0, "Directorios:", 107, 39, 64, 10},
    {"button", 130, "Hacer Test", 45, 124, 56, 14},
    {"button", 200, "Salir", 105, 124, 50, 14},
    {"radio", 105, "Todos los números", 11, 13, 74, 12},
    {"radio", 106, "Sólo los pares", 11, 25, 74, 12},
    {"radio", 107, "Sólo los impares", 11, 37, 71, 14},
    {"radio", 108, "Incrementando", 11, 53, 60, 12},
    {"radio", 109, "Decrementando", 11, 65, 62, 12},
    {"group", 110, "Modalidad", 1, 0, 89, 94},
    {"radio", 111, "Añadir", 183, 70, 43, 11},
    {"radio", 112, "Sobreescribir", 183, 81, 54, 11},
    {"group", 113, "Destino de los datos", 91, 0, 154, 94},
    {"button", 131, "Grabar", 183, 57, 50, 12},
    {"edit", 132, nullptr, 195, 40, 46, 12},
    {"text", 133, "Clave:", 172, 42, 20, 11},
    {"button", 134, "Cargar", 159, 124, 50, 14},
    {"group", 201, "Distractor", 1, 97, 243, 23},
    {"radio", 202, "Vertical", 10, 106, 40, 12},
    {"radio", 203, "Horizontal", 48, 106, 49, 12},
    {"radio", 204, "Aleatoria", 95, 106, 45, 13},
    {"radio", 205, "Ninguna", 136, 106, 39, 12},
    {"check", 206, "Tachar números", 10, 79, 72, 12},
    {"edit", 207, nullptr, 221, 105, 21, 12},
    {"text", 208, "Metrónomo", 180, 106, 39, 12},
};

// Tells a widget's kind by casting it to one Qt class after another. A widget of none of these
// classes yields its class name, so a failed comparison shows what was found. The pointer must not
// be null, since the fallback dereferences it.
QString KindOf(QWidget* w) {
    if (qobject_cast<QLabel*>(w)) return "text";
    if (qobject_cast<QLineEdit*>(w)) return "edit";
    if (qobject_cast<QListWidget*>(w)) return "list";
    if (qobject_cast<QGroupBox*>(w)) return "group";
    if (qobject_cast<QRadioButton*>(w)) return "radio";
    if (qobject_cast<QCheckBox*>(w)) return "check";
    if (qobject_cast<QPushButton*>(w)) return "button";
    return w->metaObject()->className();
}

// The abstract button cast covers push buttons, radio buttons and check boxes at once. Edits and
// lists give an empty string, so their rows in kControls carry no text.
QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

// How many control widgets the main window holds.
int ControlCount(QWidget& main) {
    int count = 0;
    // children() holds direct children only and also objects that are not widgets, hence the type
    // check. The name prefixes are the two that templateAgainstWidgets looks up; a child named
    // otherwise is not counted.
    for (QObject* child : main.children()) {
        const QString name = child->objectName();
        if (child->isWidgetType() && (name.startsWith("id") || name.startsWith("static"))) ++count;
    }
    return count;
}

// Collects the ids of the radio buttons and check boxes that are on, at any depth below the
// window. Push buttons drop out unless they are checkable.
std::set<int> CheckedIds(QWidget& main) {
    std::set<int> checked;
    for (QAbstractButton* b : main.findChildren<QAbstractButton*>()) {
        // mid(2) cuts the "id" prefix, so "id105" becomes 105.
        if (b->isCheckable() && b->isChecked()) checked.insert(b->objectName().mid(2).toInt());
    }
    return checked;
}

// Raised by the observer that initTestCase installs and never reset, so a test takes the value
// beforehand and compares differences.
int beeps = 0;

}  // namespace

// The checks run inside the application's own event loop, in a callback started by a timer. A
// failed QCOMPARE or QVERIFY there returns from the callback alone, not from the test function, so
// each test also keeps a flag showing how far the callback got.
class BasicMainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetBeepObserver([](unsigned type) {
            QCOMPARE(type, 0u);
            ++beeps;
        });
    }
    // Replaces the counting observer with an empty one once the last test has run.
    void cleanupTestCase() { SetBeepObserver({}); }

    void startState() {
        // Away from the start values, so that the main window must set them.
        TestRun.NextNumber = 40;
        TestRun.Step = -2;
        TestRun.EndNumber = 98;
        TestRun.LineOrientation = 0;
        // Any value but 0 would do here: the check below expects the window to have cleared every
        // entry.
        TestRun.HitTimes.fill(3);
        // Set on entry to the body. Without it, a run that ended before the main window appeared
        // would pass with no check made.
        bool seen = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow& window, QWidget& main) {
            seen = true;
            // One radio button of each set is on: all numbers, incrementing, append and
            // horizontal. The check box for striking out numbers is on too.
            QCOMPARE(CheckedIds(main), (std::set<int>{105, 108, 111, 203, 206}));
            auto* metronome = Control<QLineEdit>(&main, 207);
            QVERIFY(metronome);
            QCOMPARE(metronome->text(), QStringLiteral("0"));
            QCOMPARE(metronome->maxLength(), 3);
            QCOMPARE(window.DigitValue(207), 0);
            // These three values match the checked buttons 105 and 108: all numbers, counted
            // upwards from 0 to 99 by 1. The orientation 1 below likewise goes with "Horizontal",
            // 203.
            QCOMPARE(TestRun.NextNumber, std::int16_t{0});
            QCOMPARE(TestRun.Step, std::int16_t{1});
            QCOMPARE(TestRun.EndNumber, std::int16_t{99});
            QCOMPARE(TestRun.LineOrientation, std::int16_t{1});
            for (double t : TestRun.HitTimes) QCOMPARE(t, 0.0);
            // The screen context exists while the main window does; lifetimes checks that it is
            // null again afterwards.
            QVERIFY(TestRun.ScreenDC != nullptr);

            // None of the full edition's own controls: 201 is the distractor's group box here,
            // 208 a label, and there are no edits 210 and 212 nor a control 213.
            QCOMPARE(KindOf(Control(&main, 201)), QStringLiteral("group"));
            QCOMPARE(KindOf(Control(&main, 208)), QStringLiteral("text"));
            for (int id : {210, 212, 213}) QCOMPARE(Control(&main, id), nullptr);
            QCOMPARE(main.findChildren<QLineEdit*>().size(), 3);  // 100, 132, 207
            QCOMPARE(main.findChildren<QCheckBox*>().size(), 1);  // 206
        });
        QCOMPARE(rc, 0);
        QVERIFY(seen);
    }

    void templateAgainstWidgets() {
        const DialogTemplate& tpl = MAIN_DIALOG_BASIC;
        QCOMPARE(QString(tpl.name), QStringLiteral("MAIN_DIALOG"));
        QCOMPARE(QRect(tpl.x, tpl.y, tpl.cx, tpl.cy), QRect(47, 33, 248, 301));
        QCOMPARE(QString(tpl.className), QStringLiteral("CLASE_VADOV"));
        QCOMPARE(QString(tpl.fontName), QStringLiteral("Helv"));
        QCOMPARE(tpl.fontPoints, 8);
        bool seen = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow&, QWidget& main) {
            seen = true;
            QCOMPARE(main.windowTitle(), QStringLiteral("Vadov"));
            // The expected pixels are computed from the template's own base units, so no pixel
            // size is written into the test.
            const DialogBaseUnits base = BaseUnitsOf(tpl);
            const PixelRect window = DialogUnitsToPixels(base, 47, 33, 248, 301);
            QCOMPARE(main.pos(), QPoint(window.x, window.y));
            QCOMPARE(main.size(), QSize(window.width, window.height));

            // The loop below finds missing controls but would not notice a surplus one; this count
            // does.
            QCOMPARE(ControlCount(main), int(std::size(kControls)));
            for (int i = 0; i < int(std::size(kControls)); ++i) {
                const Expected& e = kControls[i];
                // A control without an identifier is named by its place in the template.
                const QString name =
                    e.id ? QStringLiteral("id%1").arg(e.id) : QStringLiteral("static%1").arg(i);
                // The message counts from 1 while static names count from 0, so "Directorio:" is
                // reported as control #3 (static2).
                const QByteArray where =
                    "control #" + QByteArray::number(i + 1) + " (" + name.toUtf8() + ")";
                auto* w = main.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
                QVERIFY2(w != nullptr, where + " is missing");
                QVERIFY2(KindOf(w) == e.kind, where + " is a " + KindOf(w).toUtf8());
                QVERIFY2(w->isVisible(), where + " is hidden");
                // The table's texts are UTF-8, which matters for accented ones such as "Añadir".
                if (e.text)
                    QVERIFY2(TextOf(w) == QString::fromUtf8(e.text),
                             where + " shows " + TextOf(w).toUtf8());
                const PixelRect r = DialogUnitsToPixels(base, e.x, e.y, e.cx, e.cy);
                QVERIFY2(w->geometry() == QRect(r.x, r.y, r.width, r.height),
                         where + " at " + QByteArray::number(w->x()) + "," +
                             QByteArray::number(w->y()) + " " + QByteArray::number(w->width()) +
                             "x" + QByteArray::number(w->height()));
                // The lower half belongs to the results panel.
                QVERIFY2(e.y + e.cy <= 138, where);
            }
        });
        QCOMPARE(rc, 0);
        QVERIFY(seen);
    }

    void metronomeEdit() {
        bool seen = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow& window, QWidget& main) {
            seen = true;
            auto* edit = Control<QLineEdit>(&main, 207);
            QVERIFY(edit);
            edit->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(edit->hasFocus());
            // Typing then replaces the initial "0"; otherwise the digits would be added to it.
            edit->selectAll();
            const int before = beeps;
            QTest::keyClicks(edit, "12");
            QCOMPARE(edit->text(), QStringLiteral("12"));
            QCOMPARE(window.DigitValue(207), 12);
            QCOMPARE(beeps, before);

            // A letter and Backspace are dropped with a beep each.
            QTest::keyClick(edit, Qt::Key_A);
            QCOMPARE(edit->text(), QStringLiteral("12"));
            QCOMPARE(beeps, before + 1);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), QStringLiteral("12"));
            QCOMPARE(beeps, before + 2);
            QCOMPARE(window.DigitValue(207), 12);

            // A third digit is taken without a sound, a fourth is not taken.
            QTest::keyClick(edit, Qt::Key_3);
            QCOMPARE(beeps, before + 2);
            // The text already has the three characters that maxLength allows, so "123" stays.
            QTest::keyClick(edit, Qt::Key_4);
            QCOMPARE(edit->text(), QStringLiteral("123"));
            QCOMPARE(window.DigitValue(207), 123);

            // Values read as the main window reads them when a test starts.
            const std::pair<const char*, int> reads[] = {
                {"", 0}, {"0", 0}, {"5", 5}, {"999", 999}, {"007", 7}};
            for (const auto& [text, value] : reads) {
                // setText sends no key events, so these values reach DigitValue without passing
                // the key filter.
                edit->setText(QString::fromLatin1(text));
                QVERIFY2(window.DigitValue(207) == value, text);
            }

            // A paste bypasses the character filter; a text that is not a number reads 1.
            edit->clear();
            // The three characters just fit the edit's limit, but only because it was cleared
            // first. The system clipboard's former content is lost.
            QApplication::clipboard()->setText(QStringLiteral("12a"));
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            QCOMPARE(edit->text(), QStringLiteral("12a"));
            QCOMPARE(window.DigitValue(207), 1);
        });
        QCOMPARE(rc, 0);
        QVERIFY(seen);
    }

    // The main program makes LinePen before the application object and deletes it after; the
    // main window frees its five drawing objects and the screen context once, whether it is
    // closed with "Salir" or with the window's Close, and also after a test with LinePen
    // selected into the screen context.
    void lifetimes_data() {
        QTest::addColumn<bool>("salir");
        QTest::addColumn<bool>("afterTest");
        QTest::newRow("Salir") << true << false;
        QTest::newRow("window Close") << false << false;
        QTest::newRow("Salir after a test") << true << true;
        QTest::newRow("window Close after a test") << false << true;
    }

    // RunBasic destroys its application before it returns, whereas this test must look at the
    // counts between the end of Run and the destructor. It therefore builds the application in a
    // scope of its own and answers the about box itself.
    void lifetimes() {
        QFETCH(bool, salir);
        QFETCH(bool, afterTest);
        // Everything below is compared with these starting counts, so objects alive before the
        // test do not matter.
        const GdiCounts before = GetGdiCounts();
        const int contexts = LiveDisplayDCs();

        LinePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        QCOMPARE(LinePen->Width(), 1);
        bool closed = false;
        int rc;
        {
            TVadovApp app(BasicEdition);
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (QWidget* about = TopLevel(QStringLiteral("ABOUT"));
                    about && about->isVisible()) {
                    QTest::mouseClick(Control<QAbstractButton>(about, 1), Qt::LeftButton);
                    return;
                }
                QWidget* main = TopLevel(QStringLiteral("MAIN_DIALOG"));
                if (!main || !main->isVisible() || QApplication::activeModalWidget()) return;
                // Must come before the checks: running a test and waiting for the window to close
                // both process events, and a live timer would enter this callback again.
                poll.stop();
                // A failed check leaves the callback early with the window still open, and Run
                // would not return. The guard closes it then; after a normal close MainWindow() is
                // null and it does nothing.
                auto closeAnyway = qScopeGuard([&] {
                    if (app.MainWindow()) app.MainWindow()->DestroyWindow();
                });
                // LinePen plus the window's five drawing objects: 1 + 5 = 6.
                QCOMPARE(GetGdiCounts().Live() - before.Live(), 6);
                QCOMPARE(LiveDisplayDCs(), contexts + 1);
                if (afterTest) {
                    // The empty script makes RunTestWith close the grid as soon as it has been
                    // shown. The count must then be back at 6, so the test run itself leaves no
                    // drawing object behind.
                    QVERIFY(RunTestWith(*main, [](QWidget&) {}));
                    QCOMPARE(GetGdiCounts().Live() - before.Live(), 6);
                }
                if (salir) {
                    QVERIFY(Click(main, 200));
                } else {
                    main->close();
                }
                // Processes events until the window is gone, as closing need not be complete when
                // the click or close() returns.
                QTRY_VERIFY(app.MainWindow() == nullptr);
                // Reached only if every check above passed.
                closed = true;
            });
            poll.start();
            rc = app.Run();
            // The main window is gone; the line's pen is still alive and untouched.
            const GdiCounts during = GetGdiCounts();
            // Only LinePen is left of the 6.
            QCOMPARE(during.Live() - before.Live(), 1);
            QCOMPARE(during.deletedTwiceOrUnknown, before.deletedTwiceOrUnknown);
            QCOMPARE(LiveDisplayDCs(), contexts);
            QCOMPARE(TestRun.ScreenDC, nullptr);
        }
        // Repeated after the application's destructor, which must not delete LinePen or free
        // anything a second time.
        QCOMPARE(GetGdiCounts().deletedTwiceOrUnknown, before.deletedTwiceOrUnknown);
        DeleteObject(LinePen);
        LinePen = nullptr;
        QVERIFY(closed);
        QCOMPARE(rc, 0);
        const GdiCounts after = GetGdiCounts();
        QCOMPARE(after.Live(), before.Live());
        QCOMPARE(after.deletedTwiceOrUnknown, before.deletedTwiceOrUnknown);
        QCOMPARE(LiveDisplayDCs(), contexts);
    }
};

// Creates the QApplication that widgets need before the test slots run.
QTEST_MAIN(BasicMainWindowTest)
#include "tst_basic_main_window.moc"
