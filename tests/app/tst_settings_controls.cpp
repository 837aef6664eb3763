/*
 * Runs the program's main window and checks how its settings controls react to typing, pasting,
 * Tab and clicks. The data-driven tests that need the window hand a lambda to RunVadov, act on
 * controls found by their dialog ids inside it, and afterwards expect a return code of 0. Results
 * are read back from the edit texts, DigitValue, the set of checked buttons, the fields of the
 * global TestRun and the regions the window repainted. Two tests need no window and call the
 * number parser and the character filter directly. A beep counter, attached before the first test
 * and detached after the last, shows that refused characters stay silent.
 */
#include <QClipboard>
#include <QLineEdit>
#include <QPaintEvent>
#include <QtTest>
#include <set>

#include "app/digit_edit.h"
#include "app/digit_value.h"
#include "app_harness.h"
#include "engine/test_run.h"
#include "platform/sound/beep.h"
#include "resources/main_dialog_ids.h"
#include "resources/templates.h"

using namespace apptest;

// Lets a std::set<int> be stored in a test data column and fetched back by QFETCH. The macro
// specializes a Qt template, so it has to stand outside any namespace, before the first use of the
// set as a column type.
Q_DECLARE_METATYPE(std::set<int>)

namespace {

// Runs on through all tests and is never reset, so a test must compare it with a value taken just
// before its own actions.
int beeps = 0;

// Every control that the program checks itself.
const int kCheckable[] = {105, 106, 107, 108, 109, 111, 112, 201, 203, 204, 205, 206, 213};

// Collects the ids from kCheckable whose button is checked at this moment, so that a test compares
// one whole set and also notices a button that changed without being clicked.
std::set<int> CheckedIds(QWidget& window) {
    std::set<int> checked;
    for (int id : kCheckable) {
        // An id without a button in the window is treated like an unchecked one, so a missing
        // control is noticed only where the expected set contains its id.
        if (auto* b = Control<QAbstractButton>(&window, id); b && b->isChecked())
            checked.insert(id);
    }
    return checked;
}

// Records the regions of the paint events that a window receives.
class PaintRecorder : public QObject {
  public:
    // Keeps a reference to the window and watches it as an event filter, so the window must
    // outlive the recorder, whose destructor uses that reference again.
    explicit PaintRecorder(QWidget& window) : window_(window) { window.installEventFilter(this); }
    ~PaintRecorder() override { window_.removeEventFilter(this); }

    // Grows with each paint event, in window coordinates. Nothing in the class empties it; the
    // test assigns an empty region when it wants to start counting afresh.
    QRegion painted;

    // Waits until everything asked for so far has been painted: a one-pixel repaint asked for
    // now is painted together with, or after, every earlier request.
    bool Flush() {
        // Cleared before the request, because a mark left by an earlier paint would end the wait
        // at once. The wait processes events, which is what lets the pending paint arrive; it
        // returns false if none covers the pixel in time.
        sentinelSeen_ = false;
        window_.update(QRect(0, 0, 1, 1));
        return QTest::qWaitFor([this] { return sentinelSeen_; });
    }

  protected:
    // Only looks at the events: returning false passes each one on, so the window still paints
    // itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            // The exact region is needed, not its bounding rectangle. When the corner pixel and
            // the lower half are painted in one event, the bounding rectangle would also span
            // everything between them, and clickHandlers would see its untouched band as painted.
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            painted += region;
            if (region.contains(QPoint(0, 0))) sentinelSeen_ = true;
        }
        return false;
    }

  private:
    QWidget& window_;
    bool sentinelSeen_ = false;
};

// Fills the table shared by textValue and editValue, so the parser and the window's edits must
// agree on the same texts. Where a text is no number the expected value is the fallback 1. Keep
// new texts within six characters: characterFilter shows the edits stopping there, and editValue
// expects the text back unchanged.
void AddValueRows() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("007") << "007" << 7;
    QTest::newRow("32767") << "32767" << 32767;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("leading space") << " 12" << 12;
    QTest::newRow("leading spaces and sign") << "  -7" << -7;
    // A bad character makes the whole text invalid: the result is the fallback 1, not the 12 that
    // stands before the letter. Spaces are skipped in front of the number only, so "12 " in the
    // next row fails the same way.
    QTest::newRow("trailing letter") << "12a" << 1;
    QTest::newRow("trailing space") << "12 " << 1;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("plus") << "+5" << 5;
    // A $ marks hexadecimal, in either letter case: $1F is 1 * 16 + 15 = 31. A sign goes before
    // the $, so -$10 is -16.
    QTest::newRow("hex $1F") << "$1F" << 31;
    QTest::newRow("hex $ff") << "$ff" << 255;
    QTest::newRow("negative hex") << "-$10" << -16;
    QTest::newRow("not a hex digit") << "$1G" << 1;
    QTest::newRow("hex without $") << "1F" << 1;
    QTest::newRow("0x prefix") << "0x1F" << 1;
    QTest::newRow("sign alone") << "-" << 1;
    QTest::newRow("$ alone") << "$" << 1;
    QTest::newRow("sign and $ alone") << "+$" << 1;
    QTest::newRow("two signs") << "--5" << 1;
    QTest::newRow("space after sign") << "- 5" << 1;
    // These values go beyond 16 bits, where 32768 would turn into -32768 and 65536 into 0. They
    // must come back whole, as must -32769 below.
    QTest::newRow("32768 does not wrap") << "32768" << 32768;
    QTest::newRow("65536 is not 0") << "65536" << 65536;
    QTest::newRow("999999") << "999999" << 999999;
    QTest::newRow("-32769") << "-32769" << -32769;
    QTest::newRow("inner space") << "1 2" << 1;
    QTest::newRow("spaces only") << "  " << 1;
    QTest::newRow("decimal point") << "1.5" << 1;
}

}  // namespace

class SettingsControlsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetBeepObserver([](unsigned) { ++beeps; });
    }
    // An empty observer detaches the counter once the last test has finished.
    void cleanupTestCase() { SetBeepObserver({}); }

    void textValue_data() {
        AddValueRows();
        // Only a paste can bring control characters: the text ends before the first of them
        // after the first character.
        QTest::newRow("ends at a tab") << "12\t9" << 12;
        QTest::newRow("starts with a tab") << "\t12" << 1;
        // The literal is split because a \x escape takes in every hex digit that follows: written
        // in one piece, the 5 would become part of the escape and the text would hold the single
        // character 0x15 after the 7.
        QTest::newRow("ends at a control character") << "7\x01"
                                                        "5"
                                                     << 7;
    }

    void textValue() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // The second argument is the value to return for a text that is no number, the 1 that the
        // table expects in such rows.
        QCOMPARE(DigitTextValue(text.toStdString(), 1), value);
    }

    void editValue_data() { AddValueRows(); }

    // The same texts typed into the real number edits of the main window.
    void editValue() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // A failing check inside the lambda returns from the lambda only. The test is already
        // marked as failed by then, and the comparison of rc below still runs. The same holds for
        // the other tests built this way.
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp& app, QWidget& main) {
            // DigitValue belongs to TMainWindow, hence the cast. On a reference it throws if the
            // window has another type, rather than giving a null pointer.
            auto& window = dynamic_cast<TMainWindow&>(*app.MainWindow());
            for (int id : {208, 210, 212}) {
                auto* edit = Control<QLineEdit>(&main, id);
                QVERIFY(edit);
                // setText puts the text in directly, which allows signs, letters and $ that
                // characterFilter expects to be dropped when typed. The text is compared before
                // the value, so a changed text is not mistaken for a parsing error.
                edit->setText(text);
                QCOMPARE(edit->text(), text);
                QCOMPARE(window.DigitValue(id), value);
            }
        });
        QCOMPARE(rc, 0);
    }

    // Codes are those of characters, not of Qt keys. Only the ten digits and Tab are expected to
    // pass; '/' and ':' are the direct neighbours of '0' and '9' and pin both ends of the range.
    void acceptedCharacters_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << int('0') << true;
        QTest::newRow("5") << int('5') << true;
        QTest::newRow("9") << int('9') << true;
        QTest::newRow("Tab") << 9 << true;
        QTest::newRow("/ before 0") << int('/') << false;
        QTest::newRow(": after 9") << int(':') << false;
        QTest::newRow("Backspace") << 8 << false;
        QTest::newRow("Enter") << 13 << false;
        QTest::newRow("Escape") << 27 << false;
        QTest::newRow("space") << 32 << false;
        QTest::newRow("minus") << int('-') << false;
        QTest::newRow("plus") << int('+') << false;
        QTest::newRow("$") << int('$') << false;
        QTest::newRow("letter") << int('a') << false;
        // Holding Ctrl turns a letter into a control code, V being 86 - 64 = 22. This is why
        // characterFilter pastes with Shift+Insert instead.
        QTest::newRow("Ctrl+V") << 22 << false;
        QTest::newRow("accented letter") << 0xE9 << false;
    }

    void acceptedCharacters() {
        QFETCH(int, code);
        QFETCH(bool, accepted);
        QCOMPARE(TDigitEdit::Accepts(code), accepted);
    }

    // Each row puts start into the edit directly, plays keys and then expects text and value. The
    // clipboard column matters only to rows that contain {Paste}.
    void characterFilter_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("keys");  // characters, and {Key} for other keys
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << ""
                                << ""
                                << "0123"
                                << "0123" << 123;
        QTest::newRow("letters dropped") << ""
                                         << ""
                                         << "1a2B"
                                         << "12" << 12;
        QTest::newRow("minus dropped") << ""
                                       << ""
                                       << "-5"
                                       << "5" << 5;
        QTest::newRow("plus, point and space dropped") << ""
                                                       << ""
                                                       << "+1. 2"
                                                       << "12" << 12;
        // Both the $ and the F are dropped, so the 1 here is the digit that remains, read as
        // decimal, and not the fallback.
        QTest::newRow("$ dropped") << ""
                                   << ""
                                   << "$1F"
                                   << "1" << 1;
        // Backspace is character 8, which acceptedCharacters lists as refused. Delete in the next
        // row does work, so the two keys must not be treated alike.
        QTest::newRow("Backspace does nothing") << "34"
                                                << ""
                                                << "{End}{Backspace}"
                                                << "34" << 34;
        QTest::newRow("Delete works") << "34"
                                      << ""
                                      << "{Home}{Delete}"
                                      << "4" << 4;
        QTest::newRow("cursor keys work") << "13"
                                          << ""
                                          << "{Home}{Right}2"
                                          << "123" << 123;
        QTest::newRow("typing over a selection") << "0"
                                                 << ""
                                                 << "{End}{ShiftHome}7"
                                                 << "7" << 7;
        // setText leaves the cursor at the end, so Shift+Home alone selects the whole text.
        // Deleting it leaves an empty edit, whose value is the fallback 1.
        QTest::newRow("deleting everything") << "5"
                                             << ""
                                             << "{ShiftHome}{Delete}"
                                             << "" << 1;
        QTest::newRow("seventh character not taken") << ""
                                                     << ""
                                                     << "1234567"
                                                     << "123456" << 123456;
        QTest::newRow("seventh after start text") << "12345"
                                                  << ""
                                                  << "{End}67"
                                                  << "123456" << 123456;
        // Pasted text does not go through the character filter, so spaces, letters and signs come
        // in and the value then follows the parser's rules. Only the limit of six characters still
        // applies, as the row with 98765432 shows.
        QTest::newRow("paste of a space and digits") << ""
                                                     << " 12"
                                                     << "{Paste}"
                                                     << " 12" << 12;
        QTest::newRow("paste of a letter") << ""
                                           << "12a"
                                           << "{Paste}"
                                           << "12a" << 1;
        QTest::newRow("paste of a sign") << ""
                                         << "-5"
                                         << "{Paste}"
                                         << "-5" << -5;
        QTest::newRow("paste beyond six") << ""
                                          << "98765432"
                                          << "{Paste}"
                                          << "987654" << 987654;
        // The editing keys of Qt's own that have no character message change nothing.
        QTest::newRow("Ctrl+Backspace does nothing") << "3456"
                                                     << ""
                                                     << "{End}{CtrlBackspace}"
                                                     << "3456" << 3456;
        QTest::newRow("Ctrl+Delete does nothing") << "3456"
                                                  << ""
                                                  << "{Home}{CtrlDelete}"
                                                  << "3456" << 3456;
        // Letters that dead keys or an input method compose go through the filter one by one.
        QTest::newRow("dead key ´ + a refused") << "5"
                                                << ""
                                                << "{End}{Compose:á}"
                                                << "5" << 5;
        QTest::newRow("dead key ¨ + u between digits") << ""
                                                       << ""
                                                       << "1{Compose:ü}2"
                                                       << "12" << 12;
        // The composed text holds an accepted and a refused character together: the 7 is kept and
        // the è dropped, rather than the whole text being taken or refused.
        QTest::newRow("composed digit and ` + e") << ""
                                                  << ""
                                                  << "{Compose:7è}"
                                                  << "7" << 7;
    }

    void characterFilter() {
        QFETCH(QString, start);
        QFETCH(QString, clipboard);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, value);
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp& app, QWidget& main) {
            auto& window = dynamic_cast<TMainWindow&>(*app.MainWindow());
            QGuiApplication::clipboard()->setText(clipboard);
            // The three number edits get the same row one after another. Setting the text at the
            // start of each turn keeps them independent, and the clipboard still holds its text
            // for the later pastes.
            for (int id : {208, 210, 212}) {
                auto* edit = Control<QLineEdit>(&main, id);
                QVERIFY(edit);
                edit->setFocus(Qt::OtherFocusReason);
                // An edit has the focus only once its window is active, which can take a few
                // events, so the check is repeated until it holds or times out.
                QTRY_VERIFY(edit->hasFocus());
                edit->setText(start);
                const int beepsBefore = beeps;
                // Plays the keys column. A plain character is sent as one key click and must be
                // Latin-1; anything in braces is a named key. Every { needs its }, and neither
                // brace can be typed as a character.
                for (qsizetype i = 0; i < keys.size(); ++i) {
                    if (keys[i] != '{') {
                        QTest::keyClick(edit, keys[i].toLatin1());
                        continue;
                    }
                    const qsizetype end = keys.indexOf('}', i);
                    const QString key = keys.mid(i + 1, end - i - 1);
                    // Leaves i on the closing brace, and the ++i of the loop steps past it. In
                    // "{Home}{Right}2" the first key ends at index 5, so reading goes on at index
                    // 6 with the next brace.
                    i = end;
                    if (key == "Backspace") {
                        QTest::keyClick(edit, Qt::Key_Backspace);
                    } else if (key == "Delete") {
                        QTest::keyClick(edit, Qt::Key_Delete);
                    } else if (key == "Home") {
                        QTest::keyClick(edit, Qt::Key_Home);
                    } else if (key == "End") {
                        QTest::keyClick(edit, Qt::Key_End);
                    } else if (key == "Right") {
                        QTest::keyClick(edit, Qt::Key_Right);
                    } else if (key == "ShiftHome") {
                        QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
                    } else if (key == "Paste") {
                        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
                    } else if (key == "CtrlBackspace") {
                        QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
                    } else if (key == "CtrlDelete") {
                        QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
                    } else if (key.startsWith("Compose:")) {
                        // Composed text reaches a widget as an input method event and not as a key
                        // press, so it takes another path into the edit than keyClick. The 8 skips
                        // the prefix "Compose:", and sendEvent returns only after the edit has
                        // handled the event.
                        QInputMethodEvent composed;
                        composed.setCommitString(key.mid(8));
                        QApplication::sendEvent(edit, &composed);
                    } else {
                        // A misspelt key name in the table fails the row instead of being skipped
                        // unnoticed.
                        QFAIL(qPrintable("unknown key " + key));
                    }
                }
                // The message names the edit and its actual text, because one row covers three
                // edits.
                QVERIFY2(edit->text() == text,
                         qPrintable(QString::number(id) + ": " + edit->text()));
                QCOMPARE(window.DigitValue(id), value);
                QCOMPARE(beeps, beepsBefore);  // refused silently
                QVERIFY(edit->hasFocus());
            }
        });
        QCOMPARE(rc, 0);
    }

    void tabPasses_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("to");
        QTest::newRow("208 to 210") << 208 << false << 210;
        QTest::newRow("210 to 212") << 210 << false << 212;
        QTest::newRow("212 to 213") << 212 << false << 213;
        QTest::newRow("back from 208 to 201") << 208 << true << 201;
        QTest::newRow("back from 212 to 210") << 212 << true << 210;
    }

    // Tab is not refused: it moves on to the next tab stop and leaves the text as it was.
    void tabPasses() {
        QFETCH(int, from);
        QFETCH(bool, backwards);
        QFETCH(int, to);
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, from);
            QVERIFY(edit);
            edit->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(edit->hasFocus());
            // Going back is sent as Tab with Shift held, which Qt treats as a move to the previous
            // widget.
            QTest::keyClick(edit, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_VERIFY(Control(&main, to)->hasFocus());
            // The number edits start with "0", so an unchanged text proves that the accepted Tab
            // was not inserted as a character.
            QCOMPARE(edit->text(), QStringLiteral("0"));
        });
        QCOMPARE(rc, 0);
    }

    // The key box and the file name box take letters composed with a dead key.
    void composedTextTaken_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("key box") << int(ID_KEY);
        QTest::newRow("file name box") << int(ID_FILE_NAME);
    }

    // Sends the same kind of event as {Compose:...} in characterFilter, but here the é must be
    // kept: the digit filter may apply to the number edits only, not to every edit of the window.
    void composedTextTaken() {
        QFETCH(int, id);
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            auto* edit = Control<QLineEdit>(&main, id);
            QVERIFY(edit);
            edit->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(edit->hasFocus());
            // Removes whatever the box holds at start, so that the final text consists of the
            // typed and the composed part alone.
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("Jos"));
            QInputMethodEvent composed;
            composed.setCommitString(QStringLiteral("é"));
            QApplication::sendEvent(edit, &composed);
            QCOMPARE(edit->text(), QStringLiteral("José"));
        });
        QCOMPARE(rc, 0);
    }

    // From a radio button the subject clicked, which is no tab stop, Tab goes on to the next tab
    // stop after it in template order, Shift+Tab to the one before it.
    void tabFromClickedRadio_data() {
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("to");
        QTest::newRow("Linea vertical, Tab") << int(ID_LINE_VERTICAL) << false << int(ID_RESHUFFLE);
        QTest::newRow("Linea vertical, Shift+Tab")
            << int(ID_LINE_VERTICAL) << true << int(ID_CROSS_OUT);
        QTest::newRow("Sin linea, Tab") << int(ID_LINE_NONE) << false << int(ID_RESHUFFLE);
        QTest::newRow("Sólo los pares, Tab") << int(ID_EVEN_NUMBERS) << false << int(ID_SAVE);
        QTest::newRow("Sólo los pares, Shift+Tab") << int(ID_EVEN_NUMBERS) << true << int(ID_QUIT);
        QTest::newRow("Sobreescribir, Tab") << int(ID_OVERWRITE) << false << int(ID_SAVE);
    }

    void tabFromClickedRadio() {
        QFETCH(int, radio);
        QFETCH(bool, backwards);
        QFETCH(int, to);
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            // The click can move the focus only in an active window, so this wait comes first.
            QVERIFY(QTest::qWaitForWindowActive(&main));
            QVERIFY(Click(&main, radio));
            QTRY_VERIFY(Control(&main, radio)->hasFocus());
            QTest::keyClick(Control(&main, radio), Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            // The message gives the object name of the widget that has the focus instead, or
            // "none", since focusWidget returns null when nothing has it.
            QTRY_VERIFY2(
                Control(&main, to)->hasFocus(),
                qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                       : QStringLiteral("none")));
        });
        QCOMPARE(rc, 0);
    }

    // Rows give clicks in order and the state expected after the last one. Buttons 105 to 107, 108
    // and 109, 111 and 112, and 203 to 206 form groups with one button checked in each; 201 and
    // 213 switch on and off by themselves. Only the first group changes TestRun and repaints the
    // lower half: 105 sets step 1 and end 99, 106 sets 2 and 98, 107 sets 2 and 99.
    void clickHandlers_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<std::set<int>>("checked");
        // The 0 is a marker and not a value to compare, here and in endNumber, so a row cannot
        // expect a real 0 in either field.
        QTest::addColumn<int>("step");  // 0: left as it was
        QTest::addColumn<int>("endNumber");
        QTest::addColumn<bool>("panelRepainted");
        using S = std::set<int>;
        // At start 105, 108, 111, 201 and 205 are checked.
        QTest::newRow("105 already checked")
            << QList<int>{105} << S{105, 108, 111, 201, 205} << 1 << 99 << true;
        QTest::newRow("106") << QList<int>{106} << S{106, 108, 111, 201, 205} << 2 << 98 << true;
        QTest::newRow("107") << QList<int>{107} << S{107, 108, 111, 201, 205} << 2 << 99 << true;
        QTest::newRow("107 then 105")
            << QList<int>{107, 105} << S{105, 108, 111, 201, 205} << 1 << 99 << true;
        QTest::newRow("106 then 107")
            << QList<int>{106, 107} << S{107, 108, 111, 201, 205} << 2 << 99 << true;
        QTest::newRow("106 twice")
            << QList<int>{106, 106} << S{106, 108, 111, 201, 205} << 2 << 98 << true;
        QTest::newRow("109") << QList<int>{109} << S{105, 109, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("108 already checked")
            << QList<int>{108} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("109 then 108")
            << QList<int>{109, 108} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("112") << QList<int>{112} << S{105, 108, 112, 201, 205} << 0 << 0 << false;
        QTest::newRow("111 already checked")
            << QList<int>{111} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("112 then 111")
            << QList<int>{112, 111} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("203") << QList<int>{203} << S{105, 108, 111, 201, 203} << 0 << 0 << false;
        QTest::newRow("204") << QList<int>{204} << S{105, 108, 111, 201, 204} << 0 << 0 << false;
        QTest::newRow("206") << QList<int>{206} << S{105, 108, 111, 201, 206} << 0 << 0 << false;
        QTest::newRow("205 already checked")
            << QList<int>{205} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("203 then 204 then 206")
            << QList<int>{203, 204, 206} << S{105, 108, 111, 201, 206} << 0 << 0 << false;
        QTest::newRow("206 then 205")
            << QList<int>{206, 205} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        // 201 starts checked, so one click clears it and a second sets it again; 213 starts
        // unchecked and goes the other way.
        QTest::newRow("201 once") << QList<int>{201} << S{105, 108, 111, 205} << 0 << 0 << false;
        QTest::newRow("201 twice")
            << QList<int>{201, 201} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        QTest::newRow("213 once") << QList<int>{213} << S{105, 108, 111, 201, 205, 213} << 0 << 0
                                  << false;
        QTest::newRow("213 twice")
            << QList<int>{213, 213} << S{105, 108, 111, 201, 205} << 0 << 0 << false;
        // Clicks in one group must leave the others alone: 107, 109, 112 and 204 each replace the
        // checked button of their group, 201 goes off and 213 goes on. Step 2 and end 99 come from
        // 107 alone.
        QTest::newRow("all groups") << QList<int>{107, 109, 112, 204, 201, 213}
                                    << S{107, 109, 112, 204, 213} << 2 << 99 << true;
    }

    void clickHandlers() {
        QFETCH(QList<int>, clicks);
        QFETCH(std::set<int>, checked);
        QFETCH(int, step);
        QFETCH(int, endNumber);
        QFETCH(bool, panelRepainted);
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            PaintRecorder recorder(main);
            // Lets the paints still due from showing the window arrive, so that they can be
            // forgotten on the next line. Without this they would be counted as caused by the
            // clicks.
            QVERIFY(recorder.Flush());
            recorder.painted = QRegion();
            // A valid set other than the start one, so that each field must be set by the click;
            // the start number is never touched by these controls.
            TestRun.Step = -2;
            TestRun.EndNumber = 98;
            TestRun.NextNumber = 37;

            for (int id : clicks) QVERIFY2(Click(&main, id), qPrintable(QString::number(id)));
            // A repaint request is carried out later, so the recorded region is complete only
            // after this second wait.
            QVERIFY(recorder.Flush());

            QCOMPARE(CheckedIds(main), checked);
            // A 0 in the row stands for the preset -2, which no click is expected to write. The
            // casts give QCOMPARE the same type on both sides.
            QCOMPARE(int(TestRun.Step), step ? step : -2);
            QCOMPARE(int(TestRun.EndNumber), endNumber ? endNumber : 98);
            QCOMPARE(int(TestRun.NextNumber), 37);

            const int w = main.width();
            const int h = main.height();
            // Subtracting h / 2 from h keeps the last row when the height is odd: for h = 401 the
            // half starts at row 200 and is 201 rows high, down to row 400.
            const QRect lowerHalf(0, h / 2, w, h - h / 2);
            if (panelRepainted) {
                // Every pixel of the half must have been painted: what is left after taking away
                // the painted region has to be empty. The other branch is just as strict the
                // opposite way, as a single painted pixel there fails it.
                QVERIFY2((QRegion(lowerHalf) - recorder.painted).isEmpty(),
                         "the lower half was not repainted");
                // Only the lower half: the band between the controls and the middle stays.
                const int controlsBottom =
                    DialogUnitsToPixels(BaseUnitsOf(MAIN_DIALOG), 0, 111, 0, 0).y;
                // Covers the rows strictly between the controls and the lower half. With h = 400
                // and controlsBottom = 180 it starts at row 181 and is 19 high, ending at row 199.
                // The corner pixel painted for Flush lies above it and does not disturb the check.
                const QRect band(0, controlsBottom + 1, w, h / 2 - controlsBottom - 1);
                // An empty rectangle intersects nothing, so without this check the next one would
                // pass without testing anything.
                QVERIFY(band.height() > 0);
                QVERIFY2(!recorder.painted.intersects(band), "more than the lower half repainted");
            } else {
                QVERIFY2(!recorder.painted.intersects(lowerHalf), "the lower half was repainted");
            }
        });
        QCOMPARE(rc, 0);
    }
};

// Supplies main and the QApplication that the widgets need. Because the Q_OBJECT class is defined
// in a .cpp file, the moc output has to be included after it.
QTEST_MAIN(SettingsControlsTest)
#include "tst_settings_controls.moc"
