// The shared wait for the window system's answers: it ends soon after its condition holds, and
// at its timeout when the condition never does.

#include <QElapsedTimer>
#include <QtTest>

#include "platform/window_system/window_system_wait.h"

class WindowSystemWaitTest : public QObject {
    Q_OBJECT

  private slots:
    void endsAtItsConditionOrItsTimeout_data() {
        QTest::addColumn<int>("doneAfterMs");  // -1: never
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("earliestMs");
        QTest::addColumn<int>("latestMs");
        // The bounds leave room for a loaded machine; a wait that outlasts its end by a second
        // is the fault they catch.
        QTest::newRow("done from the start") << 0 << 3000 << 0 << 1000;
        QTest::newRow("done after 50 ms") << 50 << 3000 << 50 << 1000;
        QTest::newRow("never done, 100 ms") << -1 << 100 << 100 << 1100;
        QTest::newRow("done after the timeout") << 600 << 200 << 200 << 590;
    }

    void endsAtItsConditionOrItsTimeout() {
        QFETCH(int, doneAfterMs);
        QFETCH(int, timeoutMs);
        QFETCH(int, earliestMs);
        QFETCH(int, latestMs);
        // A condition that never holds still holds after 5 s here, so that a wait which would
        // not end at its timeout fails this test instead of hanging it.
        const int holdsAfterMs = doneAfterMs < 0 ? 5000 : doneAfterMs;
        QElapsedTimer waited;
        waited.start();
        int asked = 0;
        AwaitWindowSystem(waited, timeoutMs, [&] {
            ++asked;
            return waited.elapsed() >= holdsAfterMs;
        });
        const qint64 took = waited.elapsed();
        QVERIFY2(took >= earliestMs && took <= latestMs,
                 qPrintable(QStringLiteral("%1 ms, not within %2..%3 ms")
                                .arg(took)
                                .arg(earliestMs)
                                .arg(latestMs)));
        QVERIFY(asked >= 1);
        if (doneAfterMs == 0) QCOMPARE(asked, 1);  // asked first of all: no wait at all
    }
};

QTEST_MAIN(WindowSystemWaitTest)
#include "tst_window_system_wait.moc"
