#include "platform/dialogs/edit_limit.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

bool CutAtLimit(const QLineEdit& edit, qsizetype inserted) {
    // The inserted text replaces the selection.
    const qsizetype kept = edit.text().size() - edit.selectedText().size();
    return inserted > 0 && kept + inserted > edit.maxLength();
}

bool EventCutAtLimit(const QLineEdit& edit, const QEvent& event) {
    if (edit.isReadOnly()) return false;
    switch (event.type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            if (key.matches(QKeySequence::Paste)) {
                const QClipboard* clipboard = QGuiApplication::clipboard();
                return clipboard && CutAtLimit(edit, clipboard->text().size());
            }
            // What the line edit inserts for a key: its text, when that begins printable.
            const QString text = key.text();
            return !text.isEmpty() && text.front().isPrint() && CutAtLimit(edit, text.size());
        }
        case QEvent::Drop: {
            const QMimeData* data = static_cast<const QDropEvent&>(event).mimeData();
            return data && data->hasText() && CutAtLimit(edit, data->text().size());
        }
        default:
            return false;
    }
}
