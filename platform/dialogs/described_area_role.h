#pragma once

#include <QAccessible>

// The role under which a described area (a chart the window paints) is announced: each
// system's screen readers know a chart by a different one.
extern const QAccessible::Role kDescribedAreaRole;
