#pragma once

#include <QtGlobal>

class QEvent;
class QLineEdit;

// Whether inserting text of this length where the edit's cursor or selection stands now would
// be cut at the edit's length limit: the edit would keep only part of it, or none.
bool CutAtLimit(const QLineEdit& edit, qsizetype inserted);

// Whether the text that an event of the edit puts into it (a typed character, a paste from the
// clipboard, a drop) is cut at its length limit.
bool EventCutAtLimit(const QLineEdit& edit, const QEvent& event);
