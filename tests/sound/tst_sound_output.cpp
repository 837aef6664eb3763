// The beep on a real grid with a real sound server of the test's own: every press sounds (found
// in a recording of the server's null sink); with the server gone the bell stands in and the
// grid goes on; once the server is back the beeps sound again, without a restart of the program,
// and the output comes back by itself even when nothing beeps while the server is away.
#include <QAbstractButton>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "beep_onsets.h"
#include "engine/engine_fixture.h"
#include "engine/grid_dialog.h"
#include "engine/test_run.h"
#include "monitor_recorder.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/sound/beep.h"
#include "resources/dialog_ids.h"

namespace {

class SoundApp : public TApplication {
  public:
    SoundApp() : TApplication("Vadov") {}
    void InitMainWindow() override {}
};

// The server this test starts and stops: its folder is the one PULSE_SERVER points into.
bool Server(const char* action) {
    const QString dir = qEnvironmentVariable("VADOV_SOUND_DIR");
    return QProcess::execute(QStringLiteral("bash"),
                             {qEnvironmentVariable("VADOV_SOUND_SCRIPT"), action, dir}) == 0;
}

}  // namespace

class SoundOutputTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(Server("start")); }
    void cleanupTestCase() { Server("stop"); }
    void pressesSoundAndTheBellStandsInWhileTheServerIsAway();
    void theOutputReconnectsWithNoBeepWhileTheServerIsAway();
    void aStreamEndedByTheServerIsOpenedAgain();

  private:
    // Clicks the cells `gap` ms apart and returns how each beep went out.
    std::vector<BeepRoute> press(TGridDialog& grid, std::initializer_list<int> cells,
                                 int gap = 150);
    // Clicks the cells while the server's output is recorded; returns the onsets heard (none
    // when a beep did not go to the server).
    std::vector<double> pressRecorded(TGridDialog& grid, std::initializer_list<int> cells,
                                      int gap = 150);

    SoundApp app_;
};

std::vector<BeepRoute> SoundOutputTest::press(TGridDialog& grid, std::initializer_list<int> cells,
                                              int gap) {
    std::vector<BeepRoute> routes;
    SetBeepRouteObserver([&routes](BeepRoute route) { routes.push_back(route); });
    for (int i : cells) {
        QTest::mouseClick(CellWidget(grid, CellId(i)), Qt::LeftButton);
        QTest::qWait(gap);
    }
    SetBeepRouteObserver({});
    return routes;
}

std::vector<double> SoundOutputTest::pressRecorded(TGridDialog& grid,
                                                   std::initializer_list<int> cells, int gap) {
    const QByteArray address = qgetenv("PULSE_SERVER");
    MonitorRecorder recorder(address.constData(), "vadov_null.monitor");
    if (!recorder.Ok()) qWarning("no recording: %s", recorder.Error().c_str());
    QTest::qWait(200);
    const std::vector<BeepRoute> routes = press(grid, cells, gap);
    QTest::qWait(200);
    recorder.Stop();
    if (routes != std::vector<BeepRoute>(cells.size(), BeepRoute::Sound)) return {};
    return FindBeepOnsets(recorder.Samples(), MonitorRecorder::kRate);
}

void SoundOutputTest::pressesSoundAndTheBellStandsInWhileTheServerIsAway() {
    TestRun.NextNumber = 0;
    TestRun.Step = 1;
    RunGrid(new TGridDialog(nullptr), [this](TGridDialog& grid) {
        // Cell i carries (i - 1) * 7 mod 100: cell 1 the required 0, the others misses.
        for (int i = 1; i <= 100; ++i) grid.Cells[i]->Number = std::int16_t((i - 1) * 7 % 100);
        QTRY_VERIFY_WITH_TIMEOUT(BeepOutputReady(), 5000);
        QCOMPARE(pressRecorded(grid, {2, 3, 4}).size(), std::size_t{3});
        // A beep while the last still sounds (it lasts 70 ms) starts at once, from its beginning.
        const std::vector<double> quick = pressRecorded(grid, {11, 12}, 20);
        QCOMPARE(quick.size(), std::size_t{2});
        QVERIFY2(quick[1] - quick[0] < 0.045, qPrintable(QString::number(quick[1] - quick[0])));

        QVERIFY(Server("stop"));
        QTRY_VERIFY_WITH_TIMEOUT(!BeepOutputReady(), 5000);
        QCOMPARE(press(grid, {5, 6, 1}), std::vector<BeepRoute>(3, BeepRoute::Bell));
        // The grid went on: the press on cell 1 was a hit.
        QCOMPARE(int(TestRun.NextNumber), 1);
        QVERIFY(grid.Cells[1]->Crossed);

        QVERIFY(Server("start"));
        QTRY_VERIFY_WITH_TIMEOUT(BeepOutputReady(), 5000);
        QCOMPARE(pressRecorded(grid, {7, 8, 9, 10}).size(), std::size_t{4});
    });
}

void SoundOutputTest::theOutputReconnectsWithNoBeepWhileTheServerIsAway() {
    QTRY_VERIFY_WITH_TIMEOUT(BeepOutputReady(), 5000);
    QVERIFY(Server("stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!BeepOutputReady(), 5000);
    // Away for longer than one attempt to reconnect, which fails; a beep would try again at
    // once, so none is played: the output has to keep trying of its own accord.
    QTest::qWait(1500);
    QVERIFY(!BeepOutputReady());
    QVERIFY(Server("start"));
    QTRY_VERIFY_WITH_TIMEOUT(BeepOutputReady(), 5000);
}

void SoundOutputTest::aStreamEndedByTheServerIsOpenedAgain() {
    QTRY_VERIFY_WITH_TIMEOUT(BeepOutputReady(), 5000);
    // The output the stream plays to goes, and with it the stream; the connection stays.
    QVERIFY(Server("unplug"));
    QTRY_VERIFY_WITH_TIMEOUT(!BeepOutputReady(), 5000);
    QTest::qWait(1500);
    QVERIFY(Server("plug"));
    QTRY_VERIFY_WITH_TIMEOUT(BeepOutputReady(), 5000);
}

QTEST_MAIN(SoundOutputTest)
#include "tst_sound_output.moc"
