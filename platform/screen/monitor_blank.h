#pragma once

#include <QPointer>
#include <QWidget>

class QScreen;

// The blank of one monitor beside the test screen: a white window in the window system's
// full-screen state on that monitor. It asks the window system never to give it the keyboard (on X
// no input focus in its hints and no activation when shown, on Windows no activation by a click);
// where the window system gives it the keyboard all the same (a Wayland compositor on a click, or
// where the pointer goes), the test screen is made the program's active window again, its keys are
// passed on to the test screen's focus, and the window system is asked to give the test screen the
// keyboard back (on Wayland only compositors with the activation protocol can). Clicks on it are
// swallowed.
class MonitorBlank : public QWidget {
  public:
    MonitorBlank(QScreen* screen, QWidget* testScreen);

    // Whether the window system has answered: the blank stands on its monitor in the full-screen
    // state, or it has been taken away from the test screen's.
    bool Settled() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void handBack();
    // An X window manager that does not know the blank's monitor puts it in the full-screen state
    // on one it knows, possibly over the test screen: there it is taken away, never hiding the
    // grid.
    void keepOffTestScreen();
    QPointer<QWidget> testScreen_;
};
