/*
 * Runs the application for each test row and compares its main window, about box, start state and
 * shutdown with values written out here. RunVadov takes the answer for the about box and a lambda
 * that works on the running application and its main window, and its result is then compared with
 * 0. By default a failed check inside a lambda or helper returns from that function alone, so
 * flags such as inspected and closed tell the outer test how far the inner part got. TestRun, the
 * GDI counts and the display contexts are global, so tests set them first or compare differences.
 */
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <map>
#include <set>

#include "app_harness.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/base/gdi.h"
#include "platform/screen/display_dc.h"
#include "platform/sound/beep.h"
#include "platform/system/clock.h"
#include "resources/templates.h"

using namespace apptest;

Q_DECLARE_METATYPE(AboutAnswer)

namespace {

// The main window's controls as they must be, in creation order: kind, id, text, position and
// size in dialog units, further style.
struct ExpectedControl {
    // KindName gives this name for the template's kind and WidgetKind for the widget; both are
    // compared with it.
    const char* kind;
    int id;
    // Null leaves the text out of the comparison, while an empty string still demands that the
    // template's text is empty.
    const char* text;
    int x, y, cx, cy;
    // Compared for equality, so an extra style bit fails as well as a missing one.
    unsigned style;
};

constexpr unsigned TAB = WS_TABSTOP;
constexpr unsigned GRP = WS_GROUP;

// The row's position matters: a control without an id is looked up as "static" plus its zero-based
// position, here static0, static2 and static5. Inserting a row changes the names expected after
// it.
const ExpectedControl kMainControls[] = {
    {"text", ID_NONE, "&Fichero:", 107, 15, 36, 10, GRP},
    {"edit", 100, "", 143, 13, 98, 12, TAB | ES_AUTOHSCROLL},
    {"text", ID_NONE, "Directorio:", 107, 27, 36, 10, GRP},
    {"text", 101, "", 143, 27, 98, 10, GRP},
    {"list", 103, "", 107, 51, 64, 43, TAB | LBS_NOTIFY | LBS_SORT},
    {"text", ID_NONE, "&Directorios:", 107, 39, 64, 10, GRP | TAB},
    {"button", 130, "Hacer Test", 92, 97, 50, 14, TAB},
    {"button", 200, "Salir", 145, 97, 45, 14, TAB},
    {"radio", 105, "Todos los números", 11, 11, 74, 12, 0},
    {"radio", 106, "Sólo los pares", 11, 23, 74, 12, 0},
    {"radio", 107, "Sólo los impares", 11, 35, 71, 14, 0},
    {"radio", 108, "Incrementando", 10, 53, 60, 12, 0},
    {"radio", 109, "Decrementando", 10, 65, 62, 12, 0},
    {"group", 110, "Modalidad", 1, 0, 89, 110, 0},
    {"radio", 111, "Añadir", 183, 70, 43, 11, 0},
    {"radio", 112, "Sobreescribir", 183, 81, 54, 11, 0},
    {"group", 113, "Destino de los datos", 91, 0, 154, 94, 0},
    {"button", 131, "Grabar", 183, 57, 50, 12, TAB},
    {"edit", 132, "", 195, 40, 46, 12, TAB},
    {"text", 133, "Clave:", 172, 42, 20, 11, 0},
    {"button", 134, "Cargar", 194, 97, 50, 14, TAB},
    {"check", 201, "Tachar números", 10, 81, 72, 12, TAB},
    {"group", 202, "Distracción", 246, 0, 96, 110, 0},
    {"radio", 203, "Linea vertical", 251, 13, 90, 12, 0},
    {"radio", 204, "Linea horizontal", 251, 24, 89, 12, 0},
    {"radio", 205, "Sin linea", 251, 47, 90, 11, 0},
    {"radio", 206, "Linea aleatoria", 251, 35, 88, 12, 0},
    {"text", 207, "Aleatorizar (s)", 249, 64, 64, 11, 0},
    {"edit", 208, "", 315, 62, 25, 12, TAB},
    {"text", 209, "Metrónomo (ms)", 249, 75, 64, 11, 0},
    {"edit", 210, "", 315, 73, 25, 12, TAB},
    {"text", 211, "Tiempo máximo (s)", 249, 86, 64, 11, 0},
    {"edit", 212, "", 315, 84, 25, 12, TAB},
    {"check", 213, "Tarea preliminar", 10, 94, 75, 12, TAB},
};

// The about box's controls. Only the product name and the button have fixed texts.
const ExpectedControl kAboutControls[] = {
    {"icon", 101, nullptr, 62, 30, 17, 18, 0},    {"centred", 102, "TESMIRA", 45, 14, 45, 10, 0},
    {"group", 103, "", 39, 7, 60, 19, 0},         {"centred", 104, nullptr, 12, 54, 119, 12, 0},
    {"centred", 105, nullptr, 35, 84, 69, 12, 0}, {"centred", 106, nullptr, 33, 96, 79, 11, 0},
    {"centred", 107, nullptr, 23, 64, 97, 18, 0}, {"button", 1, "&Continuar", 44, 111, 56, 23, TAB},
};

// There is no default case, so a compiler can warn when a kind is added and not named here. The
// final "?" matches no table entry.
const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Text:
            return "text";
        case ControlKind::CenteredText:
            return "centred";
        case ControlKind::Icon:
            return "icon";
        case ControlKind::Group:
            return "group";
        case ControlKind::Button:
            return "button";
        case ControlKind::Radio:
            return "radio";
        case ControlKind::Check:
            return "check";
        case ControlKind::Edit:
            return "edit";
        case ControlKind::List:
            return "list";
    }
    return "?";
}

// What kind of control a widget shows, told from the widget itself.
QString WidgetKind(QWidget* w) {
    // Icons and texts are both labels, so the pixmap is asked first; without one, the horizontal
    // alignment tells centred text from plain text.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!label->pixmap().isNull()) return "icon";
        return (label->alignment() & Qt::AlignHCenter) ? "centred" : "text";
    }
    if (qobject_cast<QLineEdit*>(w)) return "edit";
    if (qobject_cast<QListWidget*>(w)) return "list";
    if (qobject_cast<QGroupBox*>(w)) return "group";
    if (qobject_cast<QRadioButton*>(w)) return "radio";
    if (qobject_cast<QCheckBox*>(w)) return "check";
    if (qobject_cast<QPushButton*>(w)) return "button";
    // An unforeseen widget is named by its class, which then appears in the failure message.
    // qobject_cast passes null through, so a missing widget also gets here and yields "none".
    return w ? w->metaObject()->className() : "none";
}

// Radio buttons, check boxes and push buttons share QAbstractButton. Lists fall through to a null
// string, which Qt compares equal to an empty one, so the list passes with its empty template
// text.
QString WidgetText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return {};
}

// "&Fichero:" becomes "Fichero:". Comparing with this holds the widgets to texts without the
// mnemonic mark.
QString Shown(const char* text) { return QString::fromUtf8(text).remove('&'); }

// The widget of the control at a template position: by id, or by position for the ones
// without an id.
QWidget* ControlAt(QWidget* window, int index, int id) {
    const QString name =
        id == ID_NONE ? QStringLiteral("static%1").arg(index) : QStringLiteral("id%1").arg(id);
    // The controls must hang on the window itself: a radio button nested in its group box would
    // not be found.
    return window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// Compares the template and the window's widgets with the expected table.
void CheckControls(QWidget& window, const DialogTemplate& tpl, const ExpectedControl* expected,
                   int count) {
    // This has to come before the loop, which indexes the template by the table's positions and
    // would read past the end of a shorter one.
    QCOMPARE(static_cast<int>(tpl.controls.size()), count);
    const DialogBaseUnits base = BaseUnitsOf(tpl);
    int widgets = 0;
    for (QObject* child : window.children()) {
        const QString name = child->objectName();
        // Just the widgets named after a template position or id count; other children, such as an
        // owned dialog, are passed over. This finds a surplus widget, which the loop below would
        // not notice.
        if (child->isWidgetType() && (name.startsWith("id") || name.startsWith("static"))) {
            ++widgets;
        }
    }
    QCOMPARE(widgets, count);
    for (int i = 0; i < count; ++i) {
        const ExpectedControl& e = expected[i];
        const ControlTemplate& t = tpl.controls[static_cast<size_t>(i)];
        // Messages count controls from 1 while the object names count from 0, so control #1 of the
        // main window is static0.
        const QByteArray where = QByteArray(tpl.name) + " control #" + QByteArray::number(i + 1) +
                                 " id " + QByteArray::number(e.id);
        QVERIFY2(t.id == e.id, where);
        QVERIFY2(std::strcmp(KindName(t.kind), e.kind) == 0, where + " kind " + KindName(t.kind));
        if (e.text) QVERIFY2(std::strcmp(t.text, e.text) == 0, where + " text " + t.text);
        QVERIFY2(t.x == e.x && t.y == e.y && t.cx == e.cx && t.cy == e.cy, where + " rectangle");
        QVERIFY2(t.style == e.style, where + " style " + QByteArray::number(t.style, 16));

        QWidget* w = ControlAt(&window, i, e.id);
        QVERIFY2(w != nullptr, where + " has no widget");
        QVERIFY2(w->isVisible(), where + " not visible");
        QVERIFY2(WidgetKind(w) == e.kind, where + " shows as " + WidgetKind(w).toUtf8());
        // Fixed means that the widget must still show the template's text at run time. That does
        // not hold for edits: 132 has an empty text in the table but starts with the date key. The
        // text with id 101 is left out as well.
        const bool fixedText = e.text && e.kind != std::string_view("edit") && e.id != 101;
        if (fixedText) {
            QVERIFY2(WidgetText(w) == Shown(e.text), where + " shows " + WidgetText(w).toUtf8());
        }
        // The expected pixels are converted with the template's own base units, so the table can
        // stay in dialog units whatever the font measures.
        const PixelRect r = DialogUnitsToPixels(base, e.x, e.y, e.cx, e.cy);
        QVERIFY2(w->geometry() == QRect(r.x, r.y, r.width, r.height),
                 where + " at " + QByteArray::number(w->x()) + "," + QByteArray::number(w->y()) +
                     " " + QByteArray::number(w->width()) + "x" + QByteArray::number(w->height()));
    }
}

// Gathers the ids of the checked radio buttons and check boxes; buttons that are not checkable
// drop out. The id is the object name without its prefix: "id105" gives 105.
std::set<int> CheckedIds(QWidget& window) {
    std::set<int> checked;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isCheckable() && b->isChecked()) checked.insert(b->objectName().mid(2).toInt());
    }
    return checked;
}

// Lets every event posted so far be handled, the main window's own deferred closing included.
void Settle() {
    // A zero timer fires after the events already queued, and QTRY_VERIFY runs the event loop
    // until it has.
    bool done = false;
    QTimer::singleShot(0, [&done] { done = true; });
    QTRY_VERIFY(done);
}

// Runs on across the tests, so a test compares the value before and after.
int beeps = 0;

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetBeepObserver([](unsigned) { ++beeps; });
    }

    void cleanupTestCase() {
        // Both hooks are global and are taken out again. Clearing the date source here also covers
        // a startState that returned early on a failed check.
        SetBeepObserver({});
        SetDateSource({});
    }

    void startState_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("key");
        // The key is day/month/year without leading zeros. In all rows but the January one the day
        // and the month differ, so a swap shows.
        QTest::newRow("fifth of March") << 2031 << 3 << 5 << "5/3/2031";
        QTest::newRow("twenty-first of December") << 2031 << 12 << 21 << "21/12/2031";
        QTest::newRow("first of January") << 1999 << 1 << 1 << "1/1/1999";
        QTest::newRow("ninth of October") << 2000 << 10 << 9 << "9/10/2000";
    }

    void startState() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, key);
        // The date is captured by value because the source stays installed when a later check
        // returns early.
        SetDateSource([=] { return CalendarDate{year, month, day}; });
        // The run state away from its start values, so that the main window must set them.
        TestRun.NextNumber = 50;
        TestRun.Step = -2;
        TestRun.EndNumber = 98;
        TestRun.ShufflePeriodMs = 3;
        TestRun.MetronomeMs = 4;
        TestRun.PracticeEnabled = true;
        TestRun.PracticeTime = 5;
        TestRun.Correction = 6;
        TestRun.HitTimes.fill(7);
        TestRun.LineKind = LINE_RANDOM;
        // Taken before the run, so that the difference below is the main window's own display
        // context.
        const int contexts = LiveDisplayDCs();

        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp& app, QWidget& main) {
            auto* window = dynamic_cast<TMainWindow*>(app.MainWindow());
            QVERIFY(window != nullptr);
            QCOMPARE(CheckedIds(main), (std::set<int>{105, 108, 111, 201, 205}));
            for (int id : {208, 210, 212}) {
                auto* edit = Control<QLineEdit>(&main, id);
                QVERIFY(edit);
                QCOMPARE(edit->text(), QStringLiteral("0"));
                QCOMPARE(edit->maxLength(), 6);
                QCOMPARE(window->DigitValue(id), 0);
            }
            QCOMPARE(Control<QLineEdit>(&main, 100)->maxLength(), 79);
            QCOMPARE(Control<QLineEdit>(&main, 132)->text(), key);

            // QCOMPARE wants both sides to have the same type, hence the 16-bit constants.
            QCOMPARE(TestRun.NextNumber, std::int16_t{0});
            QCOMPARE(TestRun.Step, std::int16_t{1});
            QCOMPARE(TestRun.EndNumber, std::int16_t{99});
            // The reshuffle edit, 208, shows 0 while the period in the run state starts at 10000,
            // so the one cannot be derived from the other here.
            QCOMPARE(TestRun.ShufflePeriodMs, 10000);
            QCOMPARE(TestRun.MetronomeMs, 0);
            QCOMPARE(TestRun.PracticeEnabled, false);
            QCOMPARE(TestRun.PracticeTime, 0.0);
            QCOMPARE(TestRun.Correction, 0.0);
            QCOMPARE(TestRun.LineKind, std::int16_t{0});
            for (double t : TestRun.HitTimes) QCOMPARE(t, 0.0);
            QVERIFY(TestRun.ScreenDC != nullptr);
            QCOMPARE(LiveDisplayDCs(), contexts + 1);
        });
        QCOMPARE(rc, 0);
        SetDateSource({});
    }

    void mainDialog() {
        QCOMPARE(QString(MAIN_DIALOG.name), QStringLiteral("MAIN_DIALOG"));
        QCOMPARE(QString::fromUtf8(MAIN_DIALOG.caption), QStringLiteral("Vadov"));
        QCOMPARE(QString(MAIN_DIALOG.className), QStringLiteral("CLASE_VADOV"));
        QCOMPARE(QString(MAIN_DIALOG.fontName), QStringLiteral("Helv"));
        QCOMPARE(MAIN_DIALOG.fontPoints, 8);
        QCOMPARE(QRect(MAIN_DIALOG.x, MAIN_DIALOG.y, MAIN_DIALOG.cx, MAIN_DIALOG.cy),
                 QRect(11, 38, 344, 244));
        const unsigned required = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
        QCOMPARE(MAIN_DIALOG.style & required, required);
        // The main window has to stay hidden until the about box is answered, which aboutBox
        // checks on the running application.
        QCOMPARE(MAIN_DIALOG.style & WS_VISIBLE, 0u);
        // The lower half is free for the results panel.
        for (const ControlTemplate& c : MAIN_DIALOG.controls) QVERIFY(c.y + c.cy <= 111);
        // The icon: 32 x 32 in the 16 colours.
        QCOMPARE(MAIN_ICON.width, 32);
        QCOMPARE(MAIN_ICON.height, 32);
        // A row is a string of 32 hex digits, one for each pixel; a row that is too short or holds
        // another character fails.
        for (int y = 0; y < 32; ++y) {
            const QByteArray row(MAIN_ICON.rows[y]);
            QCOMPARE(row.size(), 32);
            for (char c : row) QVERIFY2(QByteArray("0123456789ABCDEFabcdef").contains(c), row);
        }

        const int rc = RunVadov(AboutAnswer::Continue, [](TVadovApp& app, QWidget& main) {
            QCOMPARE(app.Name(), std::string("Vadov"));
            QCOMPARE(std::string(app.MainWindow()->GetClassName()), std::string("CLASE_VADOV"));
            QCOMPARE(main.windowTitle(), QStringLiteral("Vadov"));
            const DialogBaseUnits base = BaseUnitsOf(MAIN_DIALOG);
            const PixelRect r = DialogUnitsToPixels(base, 11, 38, 344, 244);
            QCOMPARE(main.size(), QSize(r.width, r.height));
            QCOMPARE(main.minimumSize(), main.maximumSize());  // not resizable
            QCOMPARE(main.pos(), QPoint(r.x, r.y));
            QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(main.windowFlags() & Qt::WindowMinimizeButtonHint);
            QVERIFY(!main.windowIcon().isNull());
            CheckControls(main, MAIN_DIALOG, kMainControls, std::size(kMainControls));
            // The LBS_SORT style of the template has to arrive as sorting in the Qt list.
            QVERIFY(Control<QListWidget>(&main, 103)->isSortingEnabled());
        });
        QCOMPARE(rc, 0);
    }

    void aboutBox_data() {
        QTest::addColumn<AboutAnswer>("answer");
        QTest::newRow("Continuar") << AboutAnswer::Continue;
        QTest::newRow("window Close") << AboutAnswer::Close;
        QTest::newRow("Escape does not close it") << AboutAnswer::EscapeThenContinue;
    }

    void aboutBox() {
        QFETCH(AboutAnswer, answer);
        AboutReport report;
        bool inspected = false;
        // Runs while the about box is open. The main window already exists as its owner but must
        // not be visible yet.
        const auto inspect = [&inspected](QWidget& about) {
            inspected = true;
            QWidget* main = TopLevel(QStringLiteral("MAIN_DIALOG"));
            QVERIFY(main != nullptr);
            QVERIFY(!main->isVisible());
            QCOMPARE(about.parentWidget(), main);  // owned by the main window
            QVERIFY(!about.windowTitle().isEmpty());
            QCOMPARE(QRect(ABOUT.x, ABOUT.y, ABOUT.cx, ABOUT.cy), QRect(10, 35, 139, 141));
            QCOMPARE(ABOUT.fontName, nullptr);
            // The box names no font, so its base units are taken from its own template and need
            // not equal those of the main dialog.
            const PixelRect r = DialogUnitsToPixels(BaseUnitsOf(ABOUT), 10, 35, 139, 141);
            QCOMPARE(about.size(), QSize(r.width, r.height));
            CheckControls(about, ABOUT, kAboutControls, std::size(kAboutControls));
            auto* icon = Control<QLabel>(&about, 101);
            QCOMPARE(icon->pixmap().size(), QSize(32, 32));
            QVERIFY(WidgetText(Control(&about, 107)).contains('\n'));  // two authors, two lines
            // The table has null for these texts, so here they are at least required not to be
            // empty.
            for (int id : {104, 105, 106, 107}) QVERIFY(!WidgetText(Control(&about, id)).isEmpty());
        };
        bool aboutGone = false;
        const int rc = RunVadov(
            answer,
            [&aboutGone](TVadovApp&, QWidget& main) {
                // TopLevel also finds hidden windows, as inspect shows for the main window, so
                // null means that the box is gone and not just hidden.
                aboutGone = TopLevel(QStringLiteral("ABOUT")) == nullptr;
                QVERIFY(main.isVisible());
            },
            &report, inspect);
        // The window's Close leads on into the application just as the button does: for each
        // answer the main window is reached and the run ends with 0.
        QCOMPARE(rc, 0);
        QVERIFY(inspected);
        QCOMPARE(report.shown, 1);
        QVERIFY(report.modal);
        QVERIFY(!report.mainVisibleMeanwhile);
        QVERIFY(report.mainReached);
        QVERIFY(aboutGone);
        if (answer == AboutAnswer::EscapeThenContinue) QVERIFY(report.stayedAfterEscape);
    }

    void enterAndEscapeDoNothing_data() {
        QTest::addColumn<int>("focus");
        // No push button is listed, because Enter on a focused button does press it; the "enter"
        // row of closingFreesEverythingOnce relies on that.
        QTest::newRow("key edit") << 132;
        QTest::newRow("reshuffle edit") << 208;
        QTest::newRow("metronome edit") << 210;
        QTest::newRow("time limit edit") << 212;
        QTest::newRow("file name edit") << 100;
        QTest::newRow("directory list") << 103;
        QTest::newRow("check box") << 201;
    }

    void enterAndEscapeDoNothing() {
        QFETCH(int, focus);
        const int rc = RunVadov(AboutAnswer::Continue, [focus](TVadovApp& app, QWidget& main) {
            QWidget* target = Control(&main, focus);
            QVERIFY(target);
            target->setFocus(Qt::OtherFocusReason);
            // Focus may arrive a turn of the event loop later, and the checks below expect the
            // control to have it before the first key.
            QTRY_VERIFY(target->hasFocus());
            const std::set<int> checked = CheckedIds(main);
            std::map<int, QString> texts;
            for (QLineEdit* e : main.findChildren<QLineEdit*>())
                texts[e->objectName().mid(2).toInt()] = e->text();
            const int beepsBefore = beeps;

            // In a QDialog, Enter normally presses a default button and Escape rejects the dialog;
            // neither may happen here. Settle first lets a deferred close run, and the null check
            // comes before main is touched, because main would then refer to a destroyed widget.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, key);
                Settle();
                QVERIFY2(app.MainWindow() != nullptr, "the main window was destroyed");
                QVERIFY(main.isVisible());
                QCOMPARE(QApplication::activeModalWidget(), nullptr);
                QVERIFY(target->hasFocus());
            }
            QCOMPARE(CheckedIds(main), checked);
            for (QLineEdit* e : main.findChildren<QLineEdit*>()) {
                QCOMPARE(e->text(), texts[e->objectName().mid(2).toInt()]);
            }
            QCOMPARE(beeps, beepsBefore);
        });
        QCOMPARE(rc, 0);
    }

    void closingFreesEverythingOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Salir") << "salir";
        QTest::newRow("Enter on Salir") << "enter";
        QTest::newRow("window Close") << "close";
        QTest::newRow("Alt+F4") << "alt-f4";
    }

    void closingFreesEverythingOnce() {
        QFETCH(QString, how);
        // The counts run on through the process, so everything below is measured from here.
        const GdiCounts before = GetGdiCounts();
        const int contexts = LiveDisplayDCs();
        bool closed = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp& app, QWidget& main) {
            // Five are the three pens and two brushes that the results panel is painted with.
            QCOMPARE(GetGdiCounts().created - before.created, 5);
            QCOMPARE(GetGdiCounts().Live() - before.Live(), 5);
            QCOMPARE(LiveDisplayDCs(), contexts + 1);
            if (how == "salir") {
                QVERIFY(Click(&main, 200));
            } else if (how == "enter") {
                QWidget* salir = Control(&main, 200);
                salir->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(salir->hasFocus());
                QTest::keyClick(salir, Qt::Key_Return);
            } else if (how == "close") {
                main.close();
            } else {
                // A key press goes to the focus widget and travels up to the window if it is not
                // handled; without a focus widget the window gets it directly.
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : &main, Qt::Key_F4, Qt::AltModifier);
            }
            // Closing is deferred, so the event loop has to run until the window is gone. From
            // here on main must not be used.
            QTRY_VERIFY(app.MainWindow() == nullptr);
            closed = true;
        });
        QVERIFY(closed);
        QCOMPARE(rc, 0);
        const GdiCounts after = GetGdiCounts();
        // Still five, so neither the run nor the closing has created more. The next two lines
        // demand that the same number is deleted and that no object is deleted twice.
        QCOMPARE(after.created - before.created, 5);
        QCOMPARE(after.deleted - before.deleted, 5);
        QCOMPARE(after.deletedTwiceOrUnknown, before.deletedTwiceOrUnknown);
        QCOMPARE(LiveDisplayDCs(), contexts);
        QCOMPARE(TestRun.ScreenDC, nullptr);
        QCOMPARE(TopLevel(QStringLiteral("MAIN_DIALOG")), nullptr);
    }
    // The results panel is an element of its own for a screen reader: announced as a chart (or
    // an image where the system has no chart), named, its figures in its description, which
    // follows the panel's paint. No widget lies over the panel: the window system repaints one
    // together with the panel under it, also on a click that must not touch the panel.
    void chartIsDescribed() {
        const int rc = RunVadov(AboutAnswer::Continue, [](TVadovApp&, QWidget& main) {
            // The description follows the paint, so the window has to be on screen before it is
            // read.
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            // The panel takes the odd pixel: at a height of 401 it would start at 200 and be 201
            // high.
            const QRect panel(0, main.height() / 2, main.width(),
                              main.height() - main.height() / 2);
            for (QWidget* child : main.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // A child that is a window has its geometry in screen coordinates, which cannot be
                // compared with the panel's.
                if (child->isVisible() && !child->isWindow())
                    QVERIFY2(!child->geometry().intersects(panel), qPrintable(child->objectName()));
            }
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&main);
            QVERIFY(window);
            QAccessibleInterface* chart = nullptr;
            for (int i = 0; i < window->childCount(); ++i) {
                QAccessibleInterface* child = window->child(i);
                QVERIFY2(child, qPrintable(QString::number(i)));
                // Child and index have to match in both directions for a screen reader that walks
                // the window's children.
                QCOMPARE(window->indexOfChild(child), i);
                if (child->text(QAccessible::Name) == QStringLiteral("Gráfico de resultados"))
                    chart = child;
            }
            QVERIFY(chart);
            QVERIFY2(chart->role() == QAccessible::Chart || chart->role() == QAccessible::Graphic,
                     qPrintable(QString::number(chart->role())));
            QCOMPARE(chart->parent(), window);
            QVERIFY(!chart->state().invisible);
            QCOMPARE(chart->rect(), QRect(main.mapToGlobal(panel.topLeft()), panel.size()));
            // childAt takes screen coordinates, as rect returns them, so a point in the middle of
            // the panel must lead to the chart.
            QCOMPARE(window->childAt(chart->rect().center().x(), chart->rect().center().y()),
                     chart);
            const QString before = chart->text(QAccessible::Description);
            // The figures come without padding here, whereas FormatMinSec gives "   0: 0.0" for
            // zero.
            QVERIFY2(before.startsWith(QStringLiteral("Tiempo total = 0: 0.0. ")),
                     qPrintable(before));
            QVERIFY2(before.contains(QStringLiteral(" 01: 0.0, ")), qPrintable(before));

            // Together 2.5 + 61 = 63.5 s, which is 1 minute and 3.5 seconds, so the total must
            // change to 1: 3.5.
            TestRun.HitTimes[1] = 2.5;
            TestRun.HitTimes[2] = 61;
            // update just schedules a paint, and the new times reach the description with it,
            // hence the wait below.
            main.update();
            QTRY_VERIFY2(chart->text(QAccessible::Description)
                             .contains(QStringLiteral(" 01: 2.5, 02: 61.0, ")),
                         qPrintable(chart->text(QAccessible::Description)));
            QVERIFY(chart->text(QAccessible::Description)
                        .startsWith(QStringLiteral("Tiempo total = 1: 3.5. ")));
            // TestRun outlives this run, so the times are put back.
            TestRun.HitTimes.fill(0);
        });
        QCOMPARE(rc, 0);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
