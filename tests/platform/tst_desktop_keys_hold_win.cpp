// The desktop's keys held off Windows while a window holds them: the keys Windows itself acts on
// (the Windows keys, Alt+Tab, Alt+Esc, Ctrl+Esc) do not go on to the system while the hold lives,
// every other key does (Alt+F4 among them, the examiner's way out of the grid), and once the hold
// has gone they all do again. What goes on is seen by a keyboard hook of the test's own, set
// before the hold's, which Windows calls only for what the hold's hook passes on.

#include <windows.h>

#include <QCloseEvent>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "platform/window_system/desktop_keys_hold.h"

Q_DECLARE_METATYPE(std::vector<WORD>)

namespace {

// The keys that reached the test's hook, in order, presses only.
std::vector<DWORD> passed;

LRESULT CALLBACK RecordPassed(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        passed.push_back(reinterpret_cast<const KBDLLHOOKSTRUCT*>(data)->vkCode);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

// Presses the keys in order and lets them go in the reverse order, as a chord is typed.
void Chord(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        inputs.push_back(in);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // The hooks run from the message loop.
    QTest::qWait(150);
}

bool Passed(DWORD key) { return std::find(passed.begin(), passed.end(), key) != passed.end(); }

// A window that counts the window system's Close commands and stays open.
class ClosesCounted : public QWidget {
  public:
    int closes = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->ignore();
    }
};

}  // namespace

class DesktopKeysHoldTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        window_.resize(200, 100);
        window_.show();
        window_.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window_));
        recorder_ = SetWindowsHookExW(WH_KEYBOARD_LL, RecordPassed, GetModuleHandleW(nullptr), 0);
        QVERIFY(recorder_ != nullptr);
    }

    void cleanupTestCase() { UnhookWindowsHookEx(recorder_); }

    void heldOnlyWhileTheHoldLives_data() {
        QTest::addColumn<std::vector<WORD>>("chord");
        QTest::addColumn<bool>("passesWhileHeld");  // whether its last key reaches the system
        QTest::addColumn<int>("closes");            // the window's Close commands it gives
        QTest::newRow("Windows key") << std::vector<WORD>{VK_LWIN} << false << 0;
        QTest::newRow("right Windows key") << std::vector<WORD>{VK_RWIN} << false << 0;
        QTest::newRow("Windows+D") << std::vector<WORD>{VK_LWIN, 'D'} << true << 0;
        QTest::newRow("Alt+Tab") << std::vector<WORD>{VK_MENU, VK_TAB} << false << 0;
        QTest::newRow("Alt+Esc") << std::vector<WORD>{VK_MENU, VK_ESCAPE} << false << 0;
        QTest::newRow("Ctrl+Esc") << std::vector<WORD>{VK_CONTROL, VK_ESCAPE} << false << 0;
        QTest::newRow("Alt+F4") << std::vector<WORD>{VK_MENU, VK_F4} << true << 1;
        QTest::newRow("Tab") << std::vector<WORD>{VK_TAB} << true << 0;
        QTest::newRow("Escape") << std::vector<WORD>{VK_ESCAPE} << true << 0;
    }

    void heldOnlyWhileTheHoldLives() {
        QFETCH(std::vector<WORD>, chord);
        QFETCH(bool, passesWhileHeld);
        QFETCH(int, closes);
        const DWORD last = chord.back();
        {
            DesktopKeysHold hold(&window_);
            QVERIFY(hold.Held());
            passed.clear();
            window_.closes = 0;
            Chord(chord);
            // Windows+D: the D goes on, but without the Windows key the system never sees the
            // chord it would act on.
            if (chord.front() == VK_LWIN) QVERIFY(!Passed(VK_LWIN));
            QCOMPARE(Passed(last), passesWhileHeld);
            // Alt+F4 is the examiner's way out: the window is asked to close.
            QCOMPARE(window_.closes, closes);
        }
        passed.clear();
        Chord(chord);
        for (WORD key : chord) QVERIFY2(Passed(key), "a key is still held after the hold");
    }

  private:
    ClosesCounted window_;
    HHOOK recorder_ = nullptr;
};

QTEST_MAIN(DesktopKeysHoldTest)
#include "tst_desktop_keys_hold_win.moc"
