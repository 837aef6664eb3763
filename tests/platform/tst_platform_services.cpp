/*
 * Checks small platform services that dialogs and drawing rest on: sizes in dialog units, the
 * character a key press gives, and the counts kept of drawing objects, display contexts and beeps.
 * The table-driven checks come in pairs: Qt Test runs the slot once for each row that its "_data"
 * twin adds, and the slot fetches the columns by name. The counters outlive a single check, so
 * those checks take a snapshot first and compare differences, never absolute numbers. Nothing
 * passes from one slot to another.
 */
#include <QKeyEvent>
#include <QtTest>
#include <vector>

#include "platform/base/dc.h"
#include "platform/base/dialog_template.h"
#include "platform/base/gdi.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/screen/display_dc.h"
#include "platform/sound/beep.h"
#include "resources/templates.h"

// A test column can hold only a type that Qt's meta-type system knows; these two are used as
// columns below.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(const DialogTemplate*)

class PlatformServicesTest : public QObject {
    Q_OBJECT

  private slots:
    void dialogUnitsToPixels_data() {
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        QTest::addColumn<QRect>("units");
        QTest::addColumn<QRect>("pixels");
        // x * baseX / 4 and y * baseY / 8, rounded to the nearest pixel, halves away from 0.
        QTest::newRow("exact") << 8 << 16 << QRect(11, 38, 344, 244) << QRect(22, 76, 688, 488);
        // 107 * 6 / 4 = 160.5, 15 * 13 / 8 = 24.375, 36 * 6 / 4 = 54, 10 * 13 / 8 = 16.25.
        QTest::newRow("halves and quarters")
            << 6 << 13 << QRect(107, 15, 36, 10) << QRect(161, 24, 54, 16);
        // 1 * 6 / 4 = 1.5, 89 * 6 / 4 = 133.5, 110 * 13 / 8 = 178.75.
        QTest::newRow("group box") << 6 << 13 << QRect(1, 0, 89, 110) << QRect(2, 0, 134, 179);
        // 3 * 7 / 4 = 5.25, 5 * 15 / 8 = 9.375, 1 * 7 / 4 = 1.75, 3 * 15 / 8 = 5.625.
        QTest::newRow("small") << 7 << 15 << QRect(3, 5, 1, 3) << QRect(5, 9, 2, 6);
        QTest::newRow("zero") << 6 << 13 << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
    }

    // Width and height are scaled by themselves, not taken as the difference of two scaled edges.
    // The "group box" row tells the two apart: its right edge, 90 * 6 / 4 = 135, less the left
    // edge 2 would give 133, while 89 * 6 / 4 = 133.5 gives 134.
    void dialogUnitsToPixels() {
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        QFETCH(QRect, units);
        QFETCH(QRect, pixels);
        const PixelRect r = DialogUnitsToPixels(DialogBaseUnits{baseX, baseY}, units.x(), units.y(),
                                                units.width(), units.height());
        QCOMPARE(QRect(r.x, r.y, r.width, r.height), pixels);
    }

    void baseUnitsFromTheTemplateFont_data() {
        QTest::addColumn<const DialogTemplate*>("tpl");
        QTest::newRow("Helv 8") << &MAIN_DIALOG;
        QTest::newRow("system font") << &ABOUT;
    }

    void baseUnitsFromTheTemplateFont() {
        QFETCH(const DialogTemplate*, tpl);
        // Measured from the same font that the template yields, so the check holds whatever font
        // the system puts in its place.
        const QFontMetrics metrics(TemplateFont(*tpl));
        const DialogBaseUnits base = BaseUnitsOf(*tpl);
        // The average width of the 52 letters, to the nearest pixel, and the font's height.
        const double average =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                     "abcdefghijklmnopqrstuvwxyz")) /
            52.0;
        // Rounding to the nearest moves a value by half a pixel at most: an average of 5.6 must
        // give 6, as a truncated 5 would be 0.6 away.
        QVERIFY2(qAbs(base.x - average) <= 0.5, qPrintable(QString::number(average)));
        QCOMPARE(base.y, metrics.height());
        // An average of half a pixel or less would let 0 through the check above, and 0 would
        // flatten every width to nothing.
        QVERIFY(base.x > 0);
    }

    void systemFontIsLargerThanHelv8() {
        const DialogBaseUnits helv = BaseUnitsOf(MAIN_DIALOG);
        const DialogBaseUnits system = BaseUnitsOf(ABOUT);
        QVERIFY(system.y > helv.y);
        // Equality is allowed here because two different average widths can round to the same
        // whole pixel.
        QVERIFY(system.x >= helv.x);
    }

    void characterCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        // The column holds the flags type, not the single enumerator, and a streamed value must
        // match its column's type exactly.
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << int('7');
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << int('a');
        QTest::newRow("capital") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << "A" << int('A');
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << int('-');
        QTest::newRow("space") << int(Qt::Key_Space) << none << " " << 32;
        QTest::newRow("accented letter") << int(Qt::Key_Eacute) << none << "é" << 0xE9;
        // The key is 0 here, so the answer can come only from the text: U+20AC does not fit in 8
        // bits and becomes a question mark.
        QTest::newRow("outside the 8-bit set") << 0 << none << "€" << int('?');
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << 8;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << 9;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 13;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << 27;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << "\x01" << 1;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << "\x1a" << 26;
        // The text alone does not settle the code: Delete carries 0x7F and Alt+F below carries
        // "f", yet both must give -1, the answer for a key that types no character.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << -1;
        QTest::newRow("Shift+Insert")
            << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "" << -1;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << -1;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << -1;
        QTest::newRow("End") << int(Qt::Key_End) << none << "" << -1;
        QTest::newRow("Alt+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier) << "f"
                               << -1;
    }

    void characterCodes() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(int, code);
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCOMPARE(CharacterCode(&event), code);
    }

    void drawingObjectTableFindsLeaksAndDoubleDeletes() {
        const GdiCounts before = GetGdiCounts();
        TPen* pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        TBrush* brush = CreateSolidBrush(RGB(4, 5, 6));
        QCOMPARE(GetGdiCounts().created, before.created + 2);
        QCOMPARE(GetGdiCounts().Live(), before.Live() + 2);
        DeleteObject(pen);
        QCOMPARE(GetGdiCounts().deleted, before.deleted + 1);
        QCOMPARE(GetGdiCounts().Live(), before.Live() + 1);
        DeleteObject(pen);  // twice: counted, not freed again
        // A second delete must leave this count and the live one alone, and show only in the count
        // of bad deletes.
        QCOMPARE(GetGdiCounts().deleted, before.deleted + 1);
        QCOMPARE(GetGdiCounts().deletedTwiceOrUnknown, before.deletedTwiceOrUnknown + 1);
        DeleteObject(brush);
        QCOMPARE(GetGdiCounts().Live(), before.Live());
        QCOMPARE(GetGdiCounts().deletedTwiceOrUnknown, before.deletedTwiceOrUnknown + 1);
    }

    void displayContextsAreCounted() {
        const int before = LiveDisplayDCs();
        TDC* first = CreateDisplayDC();
        TDC* second = CreateDisplayDC();
        QCOMPARE(LiveDisplayDCs(), before + 2);
        DeleteDC(first);
        QCOMPARE(LiveDisplayDCs(), before + 1);
        DeleteDC(second);
        QCOMPARE(LiveDisplayDCs(), before);
    }

    void beepsReachTheObserver() {
        std::vector<unsigned> beeps;
        SetBeepObserver([&beeps](unsigned type) { beeps.push_back(type); });
        MessageBeep(0);
        MessageBeep(0);
        // Replaced before the comparison, because a failing QCOMPARE returns at once and the
        // observer would be left with a reference to a vector that is gone.
        SetBeepObserver({});
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(beeps, (std::vector<unsigned>{0, 0}));
    }
};

QTEST_MAIN(PlatformServicesTest)
#include "tst_platform_services.moc"
