#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// While it lives, the desktop's own keyboard shortcuts (its launcher and overview on Super, its
// run dialog, window switchers, workspaces) are held off the desktop, so that keys meant for the
// window reach it and no key brings the desktop over it. On X: an active keyboard grab on the
// window, taken again whenever the window system has let it go (a grab ends when its window is
// unmapped) and asked for again while another client holds the keyboard. On Windows: a low-level
// keyboard hook that swallows the Windows keys and the system's switching keys. Alt+F4 reaches
// the window as before. Where the window system offers no such hold (native Wayland), nothing is
// held and the window works as without it.
class DesktopKeysHold : public QObject {
  public:
    explicit DesktopKeysHold(QWidget* window);
    ~DesktopKeysHold() override;
    DesktopKeysHold(const DesktopKeysHold&) = delete;
    DesktopKeysHold& operator=(const DesktopKeysHold&) = delete;

    // Whether the keys are held now, as far as the program knows.
    bool Held() const { return held_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether the window system the program runs on offers a hold at all.
    static bool offered();
    // Takes the keys for the window; false when the window system refused this time.
    bool take();
    void release();
    void tryTake();
    QPointer<QWidget> window_;
    QTimer retry_;
    bool held_ = false;
    void* hook_ = nullptr;  // the system's handle of the hold, where it has one (Windows' hook)
};
