#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/screen/other_screens_blank.h"
#include "platform/window_system/desktop_keys_hold.h"

// The screen surface: a frameless window in the window system's full-screen state, on the screen
// of the program's active window, that shows what display contexts draw. Blanks drawn in copy
// mode show it; dialogs run while it is shown stand on it at their screen positions; inverted
// lines are painted last, over the dialogs too. While it is shown the program's other windows
// are hidden, so that no task list, window switcher or click can bring one of them over it or
// give it input; when it goes they come back, the one that was active active again with its
// focus where it was. The other monitors show blanks of their own meanwhile. While it is shown it
// keeps the screen: taken out of the full-screen state or minimized by the window manager, it
// takes the screen back at once. While it is shown the desktop's own keys are held off the
// desktop where the window system allows it.
class ScreenSurface : public QWidget {
  public:
    static ScreenSurface& Instance();
    static void Release();
    // The surface when one has been made, without making one.
    static ScreenSurface* Existing();
    // The screen the program works on: the surface's while it is shown, otherwise the screen of
    // the active window or of the first window shown.
    static QScreen* ProgramScreen();

    void AddRectangle(const QRect& outline, const QColor& pen, const QColor& fill);
    void AddLine(const QPoint& from, const QPoint& to, const QColor& pen);
    // Draws an inverted line: drawing the same line again removes it.
    void ToggleInvertedLine(const QPoint& from, const QPoint& to);
    // Removes whatever the surface shows in the rectangle; hides the surface when empty.
    void Clear(const QRect& area);

    bool Shown() const { return !rectangles_.empty(); }
    int InvertedLineCount() const { return static_cast<int>(lines_.size()); }
    // Puts a dialog window on the surface at its screen position, beneath the lines.
    void Host(QWidget* dialog, const QPoint& screenPosition);
    // Called by the overlay's paint.
    void PaintInvertedLines(QPainter& painter, const QRect& area) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    ScreenSurface();
    struct Shape {
        QRect rect;
        QPoint from, to;
        bool isLine;
        QColor pen, fill;
    };
    struct Line {
        QPoint from, to;
    };
    void showSurface();
    // Takes the whole screen and the keyboard back when the window manager took them away.
    void retakeScreen();
    // Waits until the window system shows the surface whole on its screen, active, painted.
    void waitUntilShown();
    void hideOtherWindows(QWidget* active);
    void bringBackOtherWindows();
    static QRect lineBounds(const QPoint& from, const QPoint& to);
    std::vector<Shape> rectangles_;
    std::vector<Line> lines_;
    QWidget* overlay_;
    std::vector<QPointer<QWidget>> hidden_;  // the first one was active
    QPointer<QWidget> hiddenFocus_;
    bool hiddenKeyboardCue_ = false;
    bool retaking_ = false;  // the full-screen state asked for again, the answer awaited
    std::unique_ptr<OtherScreensBlank> otherScreens_;  // while shown
    std::unique_ptr<DesktopKeysHold> keysHeld_;        // while the surface is shown
};
