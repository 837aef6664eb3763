#include "platform/dialogs/message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/owner_lock.h"

namespace {
std::function<void(const std::string&, const std::string&)>& handler() {
    static std::function<void(const std::string&, const std::string&)> answer;
    return answer;
}
// Room in the title bar beside the caption: the window menu's icon and the frame's buttons.
constexpr int kTitleBarButtons = 120;

// A message box is as wide as its text and buttons need, which for a short text cuts the
// caption in the title bar ("VADO…atos"). QMessageBox sets its own size when shown, so the
// width is kept by a spacer across its layout rather than by a minimum width.
void KeepCaptionWhole(QMessageBox& box) {
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr) return;
    const int width =
        QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                    layout->rowCount(), 0, 1, layout->columnCount());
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
    KeepCaptionWhole(box);
    box.setWindowModality(Qt::ApplicationModal);
    const OwnerLock lock(parent, &box);
    box.exec();
}
