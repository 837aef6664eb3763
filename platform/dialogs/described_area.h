#pragma once

class QRect;
class QString;
class QWidget;

// An area of a window that the window paints itself (a chart) as an element of its own for
// assistive technology: a chart role, a name and a description of what it shows, which the
// window updates whenever it paints the area. It takes no input and paints nothing: clicks
// and paint go to the window as before. One such area per window; a later call moves it and
// changes its texts.
void DescribeArea(QWidget& window, const QRect& area, const QString& name,
                  const QString& description);
