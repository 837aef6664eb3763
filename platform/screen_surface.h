#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

// The screen surface: a frameless window over the whole screen that shows what display
// contexts draw. Blanks drawn in copy mode show it; dialogs run while it is shown stand on it at
// their screen positions; inverted lines are painted last, over the dialogs too.
class ScreenSurface : public QWidget {
  public:
    static ScreenSurface& Instance();
    static void Release();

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
    static QRect lineBounds(const QPoint& from, const QPoint& to);
    std::vector<Shape> rectangles_;
    std::vector<Line> lines_;
    QWidget* overlay_;
};
