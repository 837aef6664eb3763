/*
 * Shows a message with a single OK button and waits for it to be closed, or passes the text and
 * caption to a handler if one is set.
 */
#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/dialog_window.h"
#include "platform/qt_bridge.h"

namespace {
std::function<void(const std::string&, const std::string&)>& handler() {
    static std::function<void(const std::string&, const std::string&)> answer;
    return answer;
}
}  // namespace

void SetMessageBoxHandler(std::function<void(const std::string&, const std::string&)> answer) {
    handler() = std::move(answer);
}

void MessageBoxOk(TDialog* owner, const std::string& text, const std::string& caption) {
    // An empty function tests false, so setting one brings the real box back.
    if (handler()) {
        handler()(text, caption);
        return;
    }
    // With no parent the box still blocks the whole program, since it is application modal.
    QWidget* parent = owner && owner->Window() ? owner->Window() : nullptr;
    QMessageBox box(QMessageBox::NoIcon, ToQt(caption), ToQt(text), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
