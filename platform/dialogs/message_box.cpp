#include "platform/dialogs/message_box.h"

#include <QMessageBox>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/owner_lock.h"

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
    QWidget* parent = owner && owner->Window() ? owner->Window() : nullptr;
    if (handler()) {
        const OwnerLock lock(parent, nullptr);
        handler()(text, caption);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ToQt(caption), ToQt(text), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    const OwnerLock lock(parent, &box);
    box.exec();
}
