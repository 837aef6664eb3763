#include "platform/dialogs/dialog_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/control_captions.h"
#include "platform/dialogs/edit_limit.h"
#include "platform/dialogs/modal_hand_back.h"
#include "platform/dialogs/program_buttons.h"
#include "platform/dialogs/radio_accessible.h"
#include "platform/dialogs/window_accessible.h"
#include "platform/drawing/icon_pixmap.h"
#include "platform/drawing/painter_dc.h"
#include "platform/drawing/pixel_fill.h"
#include "platform/system/input_time.h"

namespace {

// The text without its mnemonic marks: "&Fichero:" shows as "Fichero:", "&&" as "&".
QString WithoutMnemonic(const char* text) {
    QString shown;
    const QString source = QString::fromUtf8(text ? text : "");
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == '&' && i + 1 < source.size()) ++i;
        shown += source[i];
    }
    return shown;
}

QChar MnemonicOf(const char* text) {
    const QString source = QString::fromUtf8(text ? text : "");
    for (qsizetype i = 0; i + 1 < source.size(); ++i) {
        if (source[i] == '&') {
            if (source[i + 1] != '&') return source[i + 1].toLower();
            ++i;
        }
    }
    return QChar();
}

bool TakesFocus(const ControlWidget& c) {
    switch (c.tpl->kind) {
        case ControlKind::Button:
        case ControlKind::Radio:
        case ControlKind::Check:
        case ControlKind::Edit:
        case ControlKind::List:
            return c.widget != nullptr && c.widget->isEnabled() && !c.widget->isHidden();
        default:
            return false;
    }
}

bool IsButton(const ControlWidget& c) {
    return c.tpl->kind == ControlKind::Button || c.tpl->kind == ControlKind::Radio ||
           c.tpl->kind == ControlKind::Check;
}

// The events by which a user acts on a window: none reaches a window that is disabled or whose
// dialog has ended.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
    }
}

// Editing keys of Qt's line edit that have no character message and that the window system's
// edit does not know: they change nothing.
bool QtOnlyEditingKey(const QKeyEvent* key) {
    if ((key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)) {
        return true;
    }
    if (CharacterCode(key) >= 0) return false;
    return key->matches(QKeySequence::DeleteStartOfWord) ||
           key->matches(QKeySequence::DeleteEndOfWord) ||
           key->matches(QKeySequence::DeleteCompleteLine) ||
           key->matches(QKeySequence::DeleteEndOfLine) || key->matches(QKeySequence::Undo) ||
           key->matches(QKeySequence::Redo);
}

FocusCause CauseOf(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::MouseFocusReason:
            return FocusCause::Press;
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return FocusCause::Keyboard;
        default:
            return FocusCause::Other;
    }
}

}  // namespace

int CharacterCode(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if (mods & Qt::AltModifier) return -1;
    if (mods & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
        return -1;
    }
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        default:
            break;
    }
    const QString text = event->text();
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() == 127) return -1;
    const char16_t code = text[0].unicode();
    // The window system's characters are 8-bit; what its set lacks arrives as "?".
    return code <= 255 ? code : '?';
}

DialogWindow::DialogWindow(TDialog* owner, QWidget* parentWidget)
    : QWidget(parentWidget),
      dialog(owner),
      base(BaseUnitsOf(owner->Template())),
      font(TemplateFont(owner->Template())) {
    setFont(font);
    // The dialog can hold the focus itself, but a click on its background moves no focus.
    setFocusPolicy(Qt::TabFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    const DialogTemplate& tpl = owner->Template();
    const PixelRect size = DialogUnitsToPixels(base, tpl.x, tpl.y, tpl.cx, tpl.cy);
    setFixedSize(size.width, size.height);
    for (const ControlTemplate& c : tpl.controls) createControl(c);
    NameControlsByCaptions(controls, tpl.caption);
    InstallWindowAccessibility();
    for (ControlWidget& c : controls) {
        if (c.tpl->kind == ControlKind::Group) c.widget->lower();
    }
}

DialogWindow::~DialogWindow() { closing = true; }

void DialogWindow::createControl(const ControlTemplate& tpl) {
    const QString text = WithoutMnemonic(tpl.text);
    QWidget* w = nullptr;
    switch (tpl.kind) {
        case ControlKind::Text:
        case ControlKind::CenteredText: {
            auto* label = new QLabel(text, this);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((tpl.kind == ControlKind::Text ? Qt::AlignLeft : Qt::AlignHCenter) |
                                Qt::AlignTop);
            w = label;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            if (tpl.icon) label->setPixmap(IconPixmap(*tpl.icon));
            label->setAlignment(Qt::AlignCenter);
            w = label;
            break;
        }
        case ControlKind::Group: {
            auto* group = new QGroupBox(text, this);
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            group->setFocusPolicy(Qt::NoFocus);
            w = group;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            const int id = tpl.id;
            QObject::connect(button, &QPushButton::clicked, this, [this, id] {
                if (Live()) dialog->DeliverCommand(id, BN_CLICKED);
            });
            w = button;
            break;
        }
        case ControlKind::Radio:
        case ControlKind::Check: {
            QAbstractButton* button =
                tpl.kind == ControlKind::Radio
                    ? static_cast<QAbstractButton*>(new ProgramRadio(text, this))
                    : new ProgramCheck(text, this);
            button->setAutoExclusive(false);
            button->setCheckable(true);
            if (tpl.kind == ControlKind::Radio) InstallRadioAccessibility();
            const int id = tpl.id;
            QObject::connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (Live()) dialog->DeliverCommand(id, BN_CLICKED);
            });
            w = button;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            // The window system's edit has no menu of its own.
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            const int id = tpl.id;
            QObject::connect(edit, &QLineEdit::textChanged, this, [this, id] {
                if (!closing && dialog) dialog->DeliverCommand(id, EN_CHANGE);
            });
            w = edit;
            break;
        }
        case ControlKind::List: {
            auto* list = new QListWidget(this);
            list->setSortingEnabled((tpl.style & LBS_SORT) != 0);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setUniformItemSizes(true);
            const int id = tpl.id;
            const bool notify = (tpl.style & LBS_NOTIFY) != 0;
            // A change of the selection notifies; the current row that Qt sets on focus-in,
            // without selecting, does not.
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this, id, notify] {
                if (Live() && notify) dialog->DeliverCommand(id, LBN_SELCHANGE);
            });
            QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this, id, notify] {
                if (Live() && notify) dialog->DeliverCommand(id, LBN_DBLCLK);
            });
            w = list;
            break;
        }
    }
    const PixelRect r = DialogUnitsToPixels(base, tpl.x, tpl.y, tpl.cx, tpl.cy);
    // Buttons take the focus from a left press only, which the event filter gives them.
    if (IsButton(ControlWidget{&tpl, w, nullptr})) w->setFocusPolicy(Qt::TabFocus);
    w->setGeometry(r.x, r.y, r.width, r.height);
    w->setFont(font);
    w->setObjectName(tpl.id == ID_NONE ? QStringLiteral("static%1").arg(controls.size())
                                       : QStringLiteral("id%1").arg(tpl.id));
    w->setAccessibleName(text);
    w->installEventFilter(this);
    if (auto* list = qobject_cast<QListWidget*>(w)) list->viewport()->installEventFilter(this);
    controls.push_back(ControlWidget{&tpl, w, nullptr});
}

ControlWidget* DialogWindow::Find(int id) {
    for (ControlWidget& c : controls) {
        if (c.tpl->id == id && id != ID_NONE) return &c;
    }
    return nullptr;
}

ControlWidget* DialogWindow::FindWidget(const QWidget* widget) {
    for (ControlWidget& c : controls) {
        if (c.widget != nullptr && (c.widget == widget || c.widget->isAncestorOf(widget)))
            return &c;
    }
    return nullptr;
}

void DialogWindow::Bind(TControl* object) {
    if (ControlWidget* c = Find(object->Id())) c->object = object;
}

ControlWidget* DialogWindow::Focused() {
    QWidget* focus = focusWidget();
    if (focus == nullptr || !focus->hasFocus()) return nullptr;
    return FindWidget(focus);
}

void DialogWindow::MoveFocus(bool forward) {
    std::vector<ControlWidget*> stops;
    for (ControlWidget& c : controls) {
        if ((c.tpl->style & WS_TABSTOP) && TakesFocus(c)) stops.push_back(&c);
    }
    if (stops.empty()) return;
    const ControlWidget* current = Focused();
    const int n = static_cast<int>(stops.size());
    int next = forward ? 0 : n - 1;
    if (current != nullptr) {
        // From the focused control, tab stop or not, to the next tab stop after it in template
        // order (before it, backwards), round the end.
        const auto position = [&](const ControlWidget* c) { return c - controls.data(); };
        const auto at = position(current);
        if (forward) {
            next = 0;
            for (int i = 0; i < n; ++i) {
                if (position(stops[i]) > at) {
                    next = i;
                    break;
                }
            }
        } else {
            next = n - 1;
            for (int i = n - 1; i >= 0; --i) {
                if (position(stops[i]) < at) {
                    next = i;
                    break;
                }
            }
        }
    }
    stops[next]->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool DialogWindow::mnemonic(QChar letter) {
    for (size_t i = 0; i < controls.size(); ++i) {
        ControlWidget& c = controls[i];
        if (c.widget == nullptr || MnemonicOf(c.tpl->text) != letter) continue;
        switch (c.tpl->kind) {
            case ControlKind::Button:
            case ControlKind::Radio:
            case ControlKind::Check:
                if (!c.widget->isEnabled()) return true;
                c.widget->setFocus(Qt::ShortcutFocusReason);
                static_cast<QAbstractButton*>(c.widget)->click();
                return true;
            default:
                // A label's mnemonic moves the focus to the next tab stop after it.
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    if ((controls[j].tpl->style & WS_TABSTOP) && TakesFocus(controls[j])) {
                        controls[j].widget->setFocus(Qt::ShortcutFocusReason);
                        return true;
                    }
                }
                return true;
        }
    }
    return false;
}

bool DialogWindow::dialogKey(QKeyEvent* event, ControlWidget* focused) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if (key == Qt::Key_F4 && (mods & Qt::AltModifier)) {
        dialog->DeliverCommand(IDCANCEL, BN_CLICKED);
        return true;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        MoveFocus(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focused && focused->tpl->kind == ControlKind::Button) {
            static_cast<QPushButton*>(focused->widget)->click();
            return true;
        }
        if (ControlWidget* ok = Find(IDOK); ok && ok->widget && ok->widget->isEnabled()) {
            dialog->DeliverCommand(IDOK, BN_CLICKED);
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (ControlWidget* cancel = Find(IDCANCEL);
            cancel && cancel->widget && cancel->widget->isEnabled()) {
            dialog->DeliverCommand(IDCANCEL, BN_CLICKED);
        }
        return true;
    }
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && event->text().size() == 1) {
        return mnemonic(event->text()[0].toLower());
    }
    if ((mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return mnemonic(QChar(key - Qt::Key_A + 'a'));
    }
    return false;
}

bool DialogWindow::Live() const { return !closing && dialog != nullptr && !dialog->HasEnded(); }

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (closing || dialog == nullptr) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    ControlWidget* c = widget ? FindWidget(widget) : nullptr;
    if (c == nullptr) return false;
    // What a press or a key does is timed from the event's own stamp, not from when it is
    // handled: a moment's work must not pull two queued presses together.
    const HandledInputEvent handling(
        event->isInputEvent() ? static_cast<QInputEvent*>(event)->timestamp() : 0);
    // A disabled window takes no input; once the dialog has ended, what is left in the queue
    // for it is dropped.
    if (IsInput(event->type()) && !isEnabled()) return true;
    if (dialog->HasEnded() && (IsInput(event->type()) || event->type() == QEvent::FocusIn)) {
        return true;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!IsButton(*c) || watched != c->widget) return false;
            // A button takes the focus as its left button goes down; the other buttons of the
            // mouse do nothing to it.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
            if (c->widget->isEnabled() && !c->widget->hasFocus()) {
                c->widget->setFocus(Qt::MouseFocusReason);
                if (!Live()) return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            return IsButton(*c) && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (dialogKey(key, c)) return true;
            if (c->tpl->kind == ControlKind::Edit && QtOnlyEditingKey(key)) return true;
            const int code = CharacterCode(key);
            if (code >= 0 && c->object && !c->object->WMChar(code)) return true;
            return limitedInsert(c, watched, event);
        }
        case QEvent::Drop:
            return limitedInsert(c, watched, event);
        case QEvent::InputMethod:
            return c->tpl->kind == ControlKind::Edit &&
                   composedText(c, static_cast<QInputMethodEvent*>(event));
        case QEvent::ShortcutOverride: {
            // Keys of the dialog manager reach the dialog, not the widgets' own shortcuts.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
                key->key() == Qt::Key_Enter) {
                event->accept();
            }
            return false;
        }
        case QEvent::FocusIn:
            if (watched == c->widget && c->object) {
                c->object->WMSetFocus(CauseOf(static_cast<QFocusEvent*>(event)->reason()));
            }
            return false;
        case QEvent::FocusOut:
            if (watched == c->widget && c->tpl->kind == ControlKind::List &&
                (c->tpl->style & LBS_NOTIFY) &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                dialog->DeliverCommand(c->tpl->id, LBN_KILLFOCUS);
            }
            return false;
        default:
            return false;
    }
}

bool DialogWindow::composedText(ControlWidget* c, QInputMethodEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(c->widget);
    if (edit == nullptr || event->commitString().isEmpty()) return false;
    // Text that an input method or a dead key composed arrives as one character message per
    // character, each of which the control may refuse like a typed one.
    const QString composed = event->commitString();
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QCoreApplication::sendEvent(edit, &rest);
    bool cut = false;
    for (const QChar ch : composed) {
        if (!Live() || c->widget != edit) break;
        const char16_t unicode = ch.unicode();
        if (unicode < 32 || unicode == 127) continue;
        const int code = unicode <= 255 ? unicode : '?';
        if (c->object && !c->object->WMChar(code)) continue;
        cut = cut || CutAtLimit(*edit, 1);
        edit->insert(QString(ch));
    }
    if (cut && Live() && c->widget == edit) dialog->DeliverCommand(c->tpl->id, EN_MAXTEXT);
    return true;
}

bool DialogWindow::limitedInsert(ControlWidget* c, QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(c->widget);
    if (edit == nullptr || watched != edit || !EventCutAtLimit(*edit, *event)) return false;
    // The edit takes what fits first; its parent hears of the cut once the text is as it stays.
    static_cast<QObject*>(edit)->event(event);
    if (Live() && c->widget == edit) dialog->DeliverCommand(c->tpl->id, EN_MAXTEXT);
    return true;
}

void DialogWindow::passActivationOn() {
    if (isWindow() && !isEnabled() && ModalWindow() != this) GiveActivationToModal();
}

bool DialogWindow::event(QEvent* event) {
    const QEvent::Type type = event->type();
    // A window disabled by a modal dialog gives the activation, and the keyboard with it, on to
    // that dialog; a key or a press that still reaches it is dropped.
    if (type == QEvent::WindowActivate || type == QEvent::KeyPress ||
        type == QEvent::MouseButtonPress) {
        passActivationOn();
    }
    if (IsInput(type) && (!isEnabled() || (dialog && dialog->HasEnded()))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (closing || dialog == nullptr || !dialogKey(event, nullptr)) QWidget::keyPressEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (closing || dialog == nullptr) return;
    QPainter painter(this);
    if (!isWindow() || (windowFlags() & Qt::FramelessWindowHint)) {
        // A thin border for windows that show no frame of the window manager.
        if (dialog->Template().style & WS_BORDER) {
            FillOutline(painter, rect(), Qt::black);
        }
    }
    PainterDC dc(painter, font);
    dialog->Paint(dc);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    // A window disabled by a modal dialog takes no Close.
    if (Live() && isEnabled()) dialog->DeliverCommand(IDCANCEL, BN_CLICKED);
}
