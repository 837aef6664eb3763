/*
 * Runs the program's message loops: the main one in Run and a nested one for each modal dialog.
 * Run has the derived class supply the main window, creates and shows it, then stays in Qt's loop
 * until MainWindowDestroyed quits it. ExecDialog stacks the running dialogs, innermost last, and
 * the queries about modal state read that stack.
 */
#include "platform/dialogs/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStyleFactory>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/disabled_window_keys.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/owner_lock.h"
#include "platform/dialogs/qt_spanish.h"
#include "platform/dialogs/window.h"
#include "platform/screen/screen_surface.h"
#include "platform/sound/beep.h"
#include "platform/window_system/window_system.h"

namespace {
TApplication* current = nullptr;
}  // namespace

struct ApplicationCore {
    // Only when no Qt application exists yet (tests make theirs).
    WindowSystemConnection qt;
    bool noDisplay = false;
};

TApplication::TApplication(const std::string& name) : name_(name), core_(new ApplicationCore) {
    current = this;
    // On failure the constructor stops before any Qt set-up, and Run then returns
    // kNoDisplayExitCode without creating a window.
    if (QApplication::instance() == nullptr && !ConnectWindowSystem(core_->qt, "vadov")) {
        core_->noDisplay = true;
        return;
    }
    QApplication::setApplicationName(ToQt(name));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Closing the last visible window must not end the loop; MainWindowDestroyed does that with
    // quit.
    QApplication::setQuitOnLastWindowClosed(false);
    UseSpanishForQt();
    InstallDisabledWindowKeyFilter();
    PreloadBeep();
}

TApplication::~TApplication() {
    // The windows go first, while the Qt connection in core_ still exists: members are destroyed
    // only after this body.
    mainWindow_.reset();
    ScreenSurface::Release();
    ReleaseBeep();
    RemoveDisabledWindowKeyFilter();
    if (current == this) current = nullptr;
}

TApplication* TApplication::Current() { return current; }

void TApplication::SetMainWindow(TDialog* window) { mainWindow_.reset(window); }

void TApplication::MainWindowDestroyed() {
    mainWindow_.reset();
    QApplication::quit();
}

int TApplication::Run() {
    if (core_->noDisplay) return kNoDisplayExitCode;
    InitMainWindow();
    if (!mainWindow_ || !mainWindow_->Create()) {
        MessageBoxOk(nullptr, "No se ha podido crear la ventana principal.",
                     "Error de la aplicación");
        mainWindow_.reset();
        return 1;
    }
    if (!mainWindow_) return 0;  // closed during its own set-up
    mainWindow_->Show();
    QApplication::exec();
    mainWindow_.reset();
    return 0;
}

// Looks at the whole stack, because an outer dialog can end while an inner one still runs; its
// loop cannot return before the inner one does.
bool TApplication::ModalDialogEnded() const {
    for (const TDialog* dialog : running_) {
        if (dialog->ended_) return true;
    }
    return false;
}

// Takes ownership of the dialog and deletes it on both paths, so the caller must not use it
// afterwards. The result is -1 if the window could not be created.
int TApplication::ExecDialog(TDialog* dialog) {
    dialog->modal_ = true;
    if (!dialog->Create()) {
        delete dialog;
        return -1;
    }
    DialogWindow* window = dialog->window_;
    const PixelRect r = DialogUnitsToPixels(window->base, dialog->tpl_.x, dialog->tpl_.y,
                                            dialog->tpl_.cx, dialog->tpl_.cy);
    // The template position counts from the parent's client area: an origin of x 100 and an offset
    // of 30 place a hosted dialog at x 130.
    const TPoint origin = dialog->parent_ ? dialog->parent_->ClientOrigin() : TPoint{0, 0};
    // The focused widget may be destroyed while the dialog runs; the QPointer then turns null and
    // the focus step at the end is skipped.
    QPointer<QWidget> previousFocus = QApplication::focusWidget();
    const bool hosted = ScreenSurface::Instance().Shown();
    if (hosted) ScreenSurface::Instance().Host(window, QPoint(origin.x + r.x, origin.y + r.y));
    int result;
    {
        // The inner block keeps the lock until the dialog has been deleted and releases it before
        // the previous window is activated again.
        const OwnerLock lock(dialog->parent_ ? dialog->parent_->window_ : nullptr, window);
        if (!hosted) {
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
            window->raise();
            window->activateWindow();
        }
        if (!dialog->focusFirstTabStop_ && window->Focused() == nullptr) window->setFocus();
        // The nested message loop: it ends as soon as the dialog has ended, whatever ended it.
        running_.push_back(dialog);
        QEventLoop loop;
        while (!dialog->ended_) loop.processEvents(QEventLoop::WaitForMoreEvents);
        running_.pop_back();
        // Copied out first, since the next lines delete the object that holds it.
        result = dialog->result_;
        delete dialog;
    }
    if (previousFocus) {
        if (QWidget* top = previousFocus->window(); top && top->isVisible()) top->activateWindow();
    }
    return result;
}

int ExecDialog(TDialog* dialog) { return TApplication::Current()->ExecDialog(dialog); }

// A dialog hosted on the screen surface is not made application modal by ExecDialog, so Qt may
// report none; the innermost running dialog then supplies its top-level window.
QWidget* ModalWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    const TApplication* app = TApplication::Current();
    TDialog* running = app ? app->RunningDialog() : nullptr;
    return running && running->Window() ? running->Window()->window() : nullptr;
}
