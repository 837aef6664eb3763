#pragma once

class QAccessibleInterface;
class QRect;
class QString;
class QWidget;

// An area of a window that the window paints itself (a chart), as an element of its own for
// assistive technology: a chart role, a name and a description of what it shows, which the
// window updates whenever it paints the area. It is no widget: it takes no input and nothing of
// the window's painting changes with it (a child widget over the area, however transparent,
// makes the window system repaint the area under it). One such area per window; a later call
// moves it and changes its texts.
void DescribeArea(QWidget& window, const QRect& area, const QString& name,
                  const QString& description);

// The accessible element of the window's described area, or null while it has none; the
// window's own accessible element lists it after its controls.
QAccessibleInterface* DescribedAreaOf(const QWidget& window);
