#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QScreen;
class QWidget;
class MonitorBlank;

// While the test screen is shown on one monitor, every other monitor shows a blank of its own: a
// white window in the window system's full-screen state on that monitor, so that nothing of the
// desktop stays in view beside the test. The blanks take no keyboard focus: a click on one is
// swallowed, and where the window system gives one the keyboard all the same, it is handed back to
// the test screen at once, so that the subject's keys keep reaching the grid. Monitors plugged in
// while it runs are covered as they come, and the blank of a monitor that goes is released with
// it.
class OtherScreensBlank : public QObject {
  public:
    // Covers every monitor but the one the test screen is to stand on, before it is shown.
    explicit OtherScreensBlank(QWidget* testScreen);
    // Releases every blank.
    ~OtherScreensBlank() override;

    // Whether the window is one of the blanks.
    bool Holds(const QWidget* window) const;

  private:
    // One blank on each monitor that is not the test screen's, none anywhere else.
    void cover();
    void release(QScreen* screen);
    QWidget* testScreen_;
    std::vector<QPointer<MonitorBlank>> blanks_;
};
