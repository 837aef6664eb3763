// Input events placed on the monotonic clock from their own stamps: presses handled late keep
// the times they were made at, across the stamps' wrap and a change of their clock's base.

#include <QtTest>

#include "platform/system/clock.h"
#include "platform/system/input_time.h"

using Stamps = QList<quint32>;
using Seconds = QList<double>;

class InputTimeTest : public QObject {
    Q_OBJECT

  private slots:
    void placesEachEventAtItsStamp_data() {
        QTest::addColumn<Stamps>("stamps");    // the window system's, in milliseconds
        QTest::addColumn<Seconds>("handled");  // when the program handled each
        QTest::addColumn<Seconds>("placed");   // when each happened
        QTest::newRow("handled late after an event handled at once")
            << Stamps{1000, 2000, 2010, 2020} << Seconds{101.0, 102.3, 102.305, 102.306}
            << Seconds{101.0, 102.0, 102.01, 102.02};
        QTest::newRow("an event handled sooner than the first corrects the offset")
            << Stamps{1000, 2000, 2500} << Seconds{101.05, 102.0, 102.7}
            << Seconds{101.05, 102.0, 102.5};
        // The 32-bit stamps wrap after 49.7 days: the first after the wrap is taken as handled at
        // once, and those after it are placed from it.
        QTest::newRow("the stamps wrap") << Stamps{4294967000u, 4294967290u, 100, 200, 300}
                                         << Seconds{500.0, 500.9, 501.0, 501.1, 501.4}
                                         << Seconds{500.0, 500.29, 501.0, 501.1, 501.2};
        QTest::newRow("the stamps' clock restarts")
            << Stamps{900000, 900100, 50, 150} << Seconds{10.0, 10.1, 10.3, 10.6}
            << Seconds{10.0, 10.1, 10.3, 10.4};
        // An event seemingly handled more than a second late tells of a stamp clock that fell
        // behind; a calibration that kept the old offset would place it and all after it far
        // in the past.
        QTest::newRow("the stamps' clock falls behind")
            << Stamps{1000, 2000, 2100} << Seconds{101.0, 104.0, 104.5}
            << Seconds{101.0, 104.0, 104.1};
        QTest::newRow("the stamps' clock jumps ahead")
            << Stamps{1000, 30000, 30100} << Seconds{101.0, 101.1, 101.4}
            << Seconds{101.0, 101.1, 101.2};
    }
    void placesEachEventAtItsStamp() {
        QFETCH(Stamps, stamps);
        QFETCH(Seconds, handled);
        QFETCH(Seconds, placed);
        InputStampClock clock;
        for (qsizetype i = 0; i < stamps.size(); ++i) {
            const double at = clock.Place(stamps[i], handled[i]);
            QVERIFY2(qAbs(at - placed[i]) < 1e-9,
                     qPrintable(QString("event %1 placed at %2, not %3")
                                    .arg(i)
                                    .arg(at, 0, 'f', 4)
                                    .arg(placed[i], 0, 'f', 4)));
            QVERIFY(at <= handled[i]);
        }
    }

    // Outside an input event, and inside one the program made itself (no stamp), the time is the
    // clock's; inside a stamped one it is the event's, until the event is done with. Under a
    // test's clock, which the stamps know nothing of, every event is timed when handled.
    void theHandledEventGivesTheTime() {
        QElapsedTimer waited;
        {
            const HandledInputEvent first(7000);
            const double at = InputEventSeconds();
            waited.start();
            while (waited.elapsed() < 30) QThread::msleep(5);
            QCOMPARE(InputEventSeconds(), at);
            {
                const HandledInputEvent made(0);
                QCOMPARE(InputEventSeconds(), at);
            }
            QCOMPARE(InputEventSeconds(), at);
            const double outside = MonotonicSeconds();
            QVERIFY(outside >= at + 0.03);
        }
        const double before = MonotonicSeconds();
        const double after = InputEventSeconds();
        QVERIFY(after >= before && after < before + 0.5);

        double now = 50.0;
        SetMonotonicSource([&now] { return now; });
        {
            const HandledInputEvent stamped(7100);
            now = 50.5;
            QCOMPARE(InputEventSeconds(), 50.5);
        }
        SetMonotonicSource({});
    }
};

QTEST_APPLESS_MAIN(InputTimeTest)
#include "tst_input_time.moc"
