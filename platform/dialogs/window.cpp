/*
 * Implements a Windows-style dialog model on Qt widgets. Create builds a DialogWindow from the
 * template, binds each control object to the window's ControlWidget of the same identifier and
 * then runs SetupWindow; from there notifications reach the virtual Command through
 * DeliverCommand. Control objects outlive their widgets: they hold a pointer to the ControlWidget,
 * which must be cleared whenever the window goes. A modal dialog ends by setting ended_ for its
 * message loop, while a modeless one drops its window at once and lets Qt delete it later.
 */
#include "platform/dialogs/window.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <cstring>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/described_area.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/drawing/icon_pixmap.h"

// ---- controls -------------------------------------------------------------------------------

namespace {
// These three give null for an unbound control, a destroyed widget or a widget of another kind, so
// an operation that does not fit the control does nothing.
QLineEdit* AsEdit(ControlWidget* c) { return c ? qobject_cast<QLineEdit*>(c->widget) : nullptr; }
QListWidget* AsList(ControlWidget* c) {
    return c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
}
QAbstractButton* AsButton(ControlWidget* c) {
    return c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
}
}  // namespace

// Registering hands ownership to the dialog, which deletes its children: such a control must be
// made with new. With a null parent the control stays out of that list.
TControl::TControl(TDialog* parent, int id) : parent_(parent), id_(id) {
    if (parent_) parent_->AddChild(this);
}

TControl::~TControl() {
    if (parent_) parent_->RemoveChild(this);
}

bool TControl::WMChar(int) { return true; }
void TControl::WMSetFocus(FocusCause) {}
void TControl::SetupWindow() {}

void TControl::SetText(const std::string& text) {
    if (!widget_ || !widget_->widget) return;
    const QString q = ToQt(text);
    if (auto* edit = AsEdit(widget_)) {
        // The edit cuts the text itself in setText, so the lengths are compared before: with a
        // limit of 8, ten characters leave eight and send EN_MAXTEXT.
        const bool cut = q.size() > edit->maxLength();
        edit->setText(q);
        if (cut && parent_ && parent_->HasWindow()) parent_->DeliverCommand(id_, EN_MAXTEXT);
    } else if (auto* button = AsButton(widget_)) {
        button->setText(q);
        // This replaces a name given by SetAccessibleName, so for a button that call must come
        // after SetText.
        button->setAccessibleName(q);
    } else if (auto* label = qobject_cast<QLabel*>(widget_->widget)) {
        label->setText(q);
    }
}

void TDialog::DescribeArea(const TRect& area, const std::string& name,
                           const std::string& description) {
    // Right and bottom lie just outside the area: left 10 and right 30 make a width of 20.
    if (window_ == nullptr) return;
    ::DescribeArea(*window_,
                   QRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                   ToQt(name), ToQt(description));
}

void TControl::SetAccessibleName(const std::string& name) {
    if (widget_ && widget_->widget) widget_->widget->setAccessibleName(ToQt(name));
}

void TControl::SetPathText(const std::string& path) {
    const QString native = QDir::toNativeSeparators(ToQt(path));
    auto* label = widget_ ? qobject_cast<QLabel*>(widget_->widget) : nullptr;
    if (!label) return SetText(FromQt(native));
    const QString shown =
        label->fontMetrics().elidedText(native, Qt::ElideMiddle, label->contentsRect().width());
    // GetText reads this shortened text back, so a caller that needs the path must keep it. An
    // empty tip removes the one of an earlier, longer path.
    label->setText(shown);
    label->setToolTip(shown == native ? QString() : native);
}

std::string TControl::GetText(int maxChars) const {
    if (!widget_ || !widget_->widget) return {};
    QString q;
    if (auto* edit = AsEdit(widget_)) {
        q = edit->text();
    } else if (auto* button = AsButton(widget_)) {
        q = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(widget_->widget)) {
        q = label->text();
    }
    // maxChars counts UTF-16 units before the conversion, so the returned string can have more
    // bytes than that.
    return FromQt(q.left(maxChars));
}

void TControl::SetCheck(int state) {
    // setChecked does not emit clicked, so setting a state from a command does not raise another
    // click.
    if (auto* button = AsButton(widget_)) button->setChecked(state != 0);
}

int TControl::GetCheck() const {
    auto* button = AsButton(widget_);
    return button && button->isChecked() ? BF_CHECKED : BF_UNCHECKED;
}

void TControl::Enable(bool enabled) {
    if (widget_ && widget_->widget) widget_->widget->setEnabled(enabled);
}

bool TControl::IsEnabled() const {
    return widget_ && widget_->widget && widget_->widget->isEnabled();
}

void TControl::SetFocus() {
    if (widget_ && widget_->widget) widget_->widget->setFocus(Qt::OtherFocusReason);
}

void TControl::DestroyWindow() {
    if (!widget_ || !widget_->widget) return;
    QWidget* w = widget_->widget;
    // Cleared before the deletion, so that whatever runs during it finds no widget. The
    // ControlWidget itself stays bound: HasWindow remains true while the operations do nothing.
    widget_->widget = nullptr;
    w->removeEventFilter(w->parentWidget());
    delete w;
}

void TControl::LimitText(int maxChars) {
    if (auto* edit = AsEdit(widget_)) edit->setMaxLength(maxChars);
}

void TControl::SetSelection(int start, int end) {
    if (auto* edit = AsEdit(widget_)) {
        const int length = static_cast<int>(edit->text().size());
        const int last = std::min(end, length);
        // The end is held to the text: 0 to 32767 in a text of 5 selects 5 characters. An end
        // before the start gives an empty selection.
        edit->setSelection(start, std::max(0, last - start));
    }
}

void TControl::ListClear() {
    if (auto* list = AsList(widget_)) {
        // The list's signals are blocked in these methods so that a change made by the program is
        // not reported like a choice of the user. The model is a separate object whose signals
        // still pass, so the view is updated.
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int TControl::ListAddString(const std::string& text) {
    auto* list = AsList(widget_);
    if (!list) return -1;
    const QSignalBlocker quiet(list);
    auto* item = new QListWidgetItem(ToQt(text));
    list->addItem(item);
    return list->row(item);
}

void TControl::ListAddStrings(const std::vector<std::string>& texts) {
    auto* list = AsList(widget_);
    if (!list) return;
    const QSignalBlocker quiet(list);
    QStringList items;
    items.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) items.push_back(ToQt(text));
    // One call adds the whole batch, which spares the view an update for each line.
    list->addItems(items);
}

std::string TControl::ListString(int index) const {
    auto* list = AsList(widget_);
    if (!list || index < 0 || index >= list->count()) return {};
    return FromQt(list->item(index)->text());
}

void TControl::ListSetCurSel(int index) {
    if (auto* list = AsList(widget_)) {
        const QSignalBlocker quiet(list);
        if (index < 0 || index >= list->count()) {
            list->setCurrentRow(-1);
            // Qt keeps the current row and the selection apart, and ListGetCurSel reads the
            // selection, so both are cleared.
            list->clearSelection();
        } else {
            list->setCurrentRow(index);
        }
    }
}

int TControl::ListGetCurSel() const {
    auto* list = AsList(widget_);
    if (!list) return -1;
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

TEdit::TEdit(TDialog* parent, int id, int textLength)
    : TControl(parent, id), textLength_(textLength) {}

void TEdit::SetupWindow() {
    // A length of 9 leaves room for 8 characters; 0 or less leaves the edit's limit as it is.
    if (textLength_ > 0) LimitText(textLength_ - 1);
}

// ---- dialogs --------------------------------------------------------------------------------

struct TDialog::Timer {
    QTimer timer;
    std::function<void()> callback;
};

TDialog::TDialog(TDialog* parent, const DialogTemplate& tpl) : parent_(parent), tpl_(tpl) {}

// The order matters. Timers go first, so no callback meets a half-destroyed dialog; the window is
// detached from the dialog before it is deleted, and the bindings into it are cleared before the
// control objects go.
TDialog::~TDialog() {
    timers_.clear();
    if (window_) {
        window_->closing = true;
        window_->dialog = nullptr;
        delete window_;
        window_ = nullptr;
    }
    for (auto& [id, plain] : plain_) plain->widget_ = nullptr;
    plain_.clear();
    std::vector<TControl*> own;
    // The list is emptied and each parent cleared first: otherwise every control's destructor
    // would call RemoveChild and change the list during the loop.
    own.swap(children_);
    for (TControl* child : own) {
        child->parent_ = nullptr;
        child->widget_ = nullptr;
        delete child;
    }
}

void TDialog::AddChild(TControl* control) { children_.push_back(control); }

void TDialog::RemoveChild(TControl* control) { std::erase(children_, control); }

void TDialog::SetupWindow() {
    // A control's SetupWindow must not create or delete controls of this dialog, which would
    // change the list being walked. Plain objects made by Item are not visited.
    for (TControl* child : children_) child->SetupWindow();
}

void TDialog::Command(int id, int) {
    // In a modeless window IDOK does nothing here, while IDCANCEL destroys the window.
    if (id == IDOK && modal_) EndDialog(IDOK);
    if (id == IDCANCEL) Cancel();
}

void TDialog::Paint(TDC&) {}

const char* TDialog::GetClassName() const { return nullptr; }

void TDialog::GetWindowClass(TWindowClass&) const {}

void TDialog::Cancel() {
    if (modal_) {
        EndDialog(IDCANCEL);
    } else {
        DestroyWindow();
    }
}

void TDialog::EndDialog(int result) {
    // The first result stands: IDCANCEL after IDOK is ignored.
    if (!modal_ || ended_) return;
    ended_ = true;
    result_ = result;
    // The dialog's loop looks at ended_ between rounds of events. A round that ended it from a
    // posted event (a queued call) would go on to wait for the next message on Windows, which
    // may be long in coming: it is woken instead.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance()) events->wakeUp();
}

bool TDialog::Create() {
    if (window_) return true;
    // A template without a class name is accepted whatever GetClassName returns.
    if (tpl_.className != nullptr &&
        (GetClassName() == nullptr || std::strcmp(tpl_.className, GetClassName()) != 0)) {
        return false;
    }
    QWidget* owner = parent_ && parent_->window_ ? parent_->window_ : nullptr;
    window_ = new DialogWindow(this, nullptr);
    // WS_CAPTION is made of two style bits, so both must be set; a plain border alone is no
    // caption.
    const bool caption = (tpl_.style & WS_CAPTION) == WS_CAPTION;
    Qt::WindowFlags flags = modal_ ? Qt::Dialog : Qt::Window;
    if (caption) {
        // CustomizeWindowHint turns off Qt's default title bar buttons, leaving those asked for
        // here.
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (tpl_.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (!modal_ && (tpl_.style & WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    window_->setWindowFlags(flags);
    if (owner && modal_) {
        // A transient window of its owner, kept above it.
        window_->setParent(owner->window(), flags);
    }
    window_->setWindowTitle(ToQt(tpl_.caption ? tpl_.caption : ""));
    window_->setObjectName(QString::fromUtf8(tpl_.name));
    window_->setAccessibleName(ToQt(accessibleName_));
    TWindowClass windowClass;
    GetWindowClass(windowClass);
    if (windowClass.icon) window_->setWindowIcon(QIcon(IconPixmap(*windowClass.icon)));
    const PixelRect r = DialogUnitsToPixels(window_->base, tpl_.x, tpl_.y, tpl_.cx, tpl_.cy);
    // The template's position counts from the parent's client area: an origin of 200,150 and an
    // offset of 30,20 put the window at 230,170. Without a parent it counts from the screen's
    // origin.
    const TPoint origin = parent_ ? parent_->ClientOrigin() : TPoint{0, 0};
    window_->move(origin.x + r.x, origin.y + r.y);
    for (TControl* child : children_) {
        // A control object whose identifier is not in the template stays unbound. Binding comes
        // before SetupWindow, which may already fill the controls.
        if (ControlWidget* c = window_->Find(child->Id())) {
            c->object = child;
            child->widget_ = c;
        }
    }
    ++dispatchDepth_;
    SetupWindow();
    --dispatchDepth_;
    // SetupWindow may have destroyed the window, hence the second test, and a focus it has set is
    // kept. Create still returns true in that case, so HasWindow tells whether there is a window.
    if (window_ && window_->Focused() == nullptr && focusFirstTabStop_) window_->MoveFocus(true);
    return true;
}

void TDialog::Show() {
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool TDialog::IsVisible() const { return window_ && window_->isVisible(); }

void TDialog::DestroyWindow() {
    if (!window_) return;
    TApplication* app = TApplication::Current();
    if (app && app->MainWindow() == this) {
        window_->hide();
        // The main window is just hidden here, and the application is told from the message loop,
        // after the current response has returned. The window object lives until the dialog's
        // destructor.
        QTimer::singleShot(0, [app] { app->MainWindowDestroyed(); });
        return;
    }
    if (modal_) {
        EndDialog(IDCANCEL);
        return;
    }
    window_->closing = true;
    window_->dialog = nullptr;
    window_->hide();
    // Deletion waits for the message loop because this may run inside one of the window's own
    // event handlers. With window_ null, Create can build a new window.
    window_->deleteLater();
    window_ = nullptr;
    for (auto& [id, plain] : plain_) plain->widget_ = nullptr;
    for (TControl* child : children_) child->widget_ = nullptr;
}

TControl& TDialog::Item(int id) {
    for (TControl* child : children_) {
        if (child->Id() == id) return *child;
    }
    auto& plain = plain_[id];
    if (!plain) {
        // The null parent keeps the object out of children_, since plain_ owns it; parent_ is set
        // afterwards so that SetText can still notify the dialog.
        plain = std::make_unique<TControl>(nullptr, id);
        plain->parent_ = this;
    }
    // Binding is tried at each call, as the object may have been made before the window or have
    // outlived an earlier one. An unknown identifier gives an unbound object, never a failure.
    if (window_ && plain->widget_ == nullptr) plain->widget_ = window_->Find(id);
    return *plain;
}

bool TDialog::HasItem(int id) const {
    // After TControl::DestroyWindow the entry is still found but has no widget, so both are
    // tested.
    return window_ && window_->Find(id) != nullptr && window_->Find(id)->widget != nullptr;
}

int TDialog::FocusedId() const {
    if (!window_) return ID_NONE;
    ControlWidget* c = window_->Focused();
    return c ? c->tpl->id : ID_NONE;
}

TRect TDialog::GetClientRect() const {
    if (!window_) return {};
    return TRect{0, 0, window_->width(), window_->height()};
}

TPoint TDialog::ClientOrigin() const {
    if (!window_) return {};
    const QPoint p = window_->mapToGlobal(QPoint(0, 0));
    return TPoint{p.x(), p.y()};
}

void TDialog::InvalidateRect(const TRect* rect, bool) {
    if (!window_) return;
    if (rect) {
        // update() queues the repaint, and several requests before the next round of events are
        // merged into one.
        window_->update(ToQt(*rect));
    } else {
        window_->update();
    }
}

void TDialog::SetRedraw(bool redraw) {
    redraw_ = redraw;
    // Qt repaints the window by itself when updates are enabled again.
    if (window_) window_->setUpdatesEnabled(redraw);
}

void TDialog::SetTimer(int id, int periodMs, std::function<void()> callback) {
    // Such a call is ignored, and a timer already running under the identifier goes on.
    if (periodMs <= 0) return;
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    // Qt's default coarse timers may be off by 5 percent, 50 ms in a second.
    timer->timer.setTimerType(Qt::PreciseTimer);
    timer->timer.setInterval(periodMs);
    // The lambda keeps this plain pointer. It stays valid when the unique_ptr moves into the map,
    // and the connection ends with the QTimer inside the same object.
    Timer* raw = timer.get();
    QObject::connect(&raw->timer, &QTimer::timeout, [raw] {
        // Between the end of a modal dialog and the end of its message loop no timer runs.
        if (const TApplication* app = TApplication::Current(); app && app->ModalDialogEnded()) {
            return;
        }
        raw->callback();
    });
    raw->timer.start();
    // A timer already held under this identifier is destroyed here, so each identifier has at most
    // one.
    timers_[id] = std::move(timer);
}

void TDialog::KillTimer(int id) { timers_.erase(id); }

bool TDialog::HasTimer(int id) const { return timers_.count(id) != 0; }

int TDialog::TimerPeriod(int id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second->timer.interval();
}

void TDialog::DeliverCommand(int id, int notification) {
    // dispatchDepth_ is above zero while a response of the dialog runs, nested ones included;
    // Create raises it around SetupWindow in the same way.
    ++dispatchDepth_;
    Command(id, notification);
    --dispatchDepth_;
}
