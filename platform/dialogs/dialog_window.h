#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

#include "platform/base/dialog_template.h"
#include "platform/base/template_font.h"
#include "platform/dialogs/window.h"

class QInputMethodEvent;
class QKeyEvent;

// The Qt widget of one control of a dialog.
struct ControlWidget {
    const ControlTemplate* tpl = nullptr;
    QWidget* widget = nullptr;
    TControl* object = nullptr;
};

// The window of a TDialog: a widget holding the template's controls, with the classic dialog
// manager's keys, the character and focus messages, and the paint request.
struct DialogWindow : public QWidget {
    DialogWindow(TDialog* dialog, QWidget* owner);
    ~DialogWindow() override;

    ControlWidget* Find(int id);
    ControlWidget* FindWidget(const QWidget* widget);
    void Bind(TControl* object);
    // The control that holds the focus within this window, or nullptr.
    ControlWidget* Focused();
    void MoveFocus(bool forward);
    // The window still answers: it is not being destroyed and its dialog has not ended.
    bool Live() const;

    TDialog* dialog;
    DialogBaseUnits base;
    QFont font;
    std::vector<ControlWidget> controls;
    bool closing = false;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControl(const ControlTemplate& tpl);
    bool dialogKey(QKeyEvent* event, ControlWidget* focused);
    bool mnemonic(QChar letter);
    bool composedText(ControlWidget* c, QInputMethodEvent* event);
    // Text typed, pasted or dropped into an edit that its length limit cuts: the edit takes
    // what fits, then the dialog is told (EN_MAXTEXT). False when the event is none of these.
    bool limitedInsert(ControlWidget* c, QObject* watched, QEvent* event);
    void passActivationOn();
};

// The window of the innermost dialog that runs modally now (a message box or file dialog of the
// window system as well), or nullptr.
QWidget* ModalWindow();

// The character code that the window system sends for a key, or -1 when it sends none.
int CharacterCode(const QKeyEvent* event);
