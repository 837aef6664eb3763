#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/dc.h"
#include "platform/base/dialog_template.h"
#include "platform/base/geometry.h"

// Commands and notifications of the dialog manager.
enum CommandId { IDOK = 1, IDCANCEL = 2 };
enum Notification {
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_KILLFOCUS = 5,
    EN_CHANGE = 0x300,
    EN_MAXTEXT = 0x501,  // an edit's length limit cut text typed, pasted or set into it
};
enum CheckState { BF_UNCHECKED = 0, BF_CHECKED = 1 };

// Why a control received the input focus.
enum class FocusCause {
    Press,     // a mouse press on the control
    Keyboard,  // Tab, Shift+Tab or a mnemonic
    Other,     // the window system restoring or setting the focus by itself
};

class TDialog;
struct ControlWidget;
struct DialogWindow;

// A control object bound to a control of its dialog's template by identifier. The dialog owns
// its control objects and destroys them with itself. Until the dialog's window exists the
// operations do nothing and reads give empty values.
class TControl {
  public:
    TControl(TDialog* parent, int id);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    int Id() const { return id_; }
    TDialog* Parent() const { return parent_; }
    bool HasWindow() const { return widget_ != nullptr; }

    // The character message: code is the character as the window system sends it (printable
    // characters, 8 Backspace, 9 Tab, 13 Enter, 27 Escape, 1..26 Ctrl+letter). Return true to
    // pass it on to the control's own processing.
    virtual bool WMChar(int code);
    // The control received the input focus.
    virtual void WMSetFocus(FocusCause cause);
    // Called once the control's window exists.
    virtual void SetupWindow();

    // Text (UTF-8). GetText reads at most maxChars characters. Text longer than an edit's
    // limit is cut to it, and the dialog is told (EN_MAXTEXT).
    void SetText(const std::string& text);
    // The name assistive technology gives the control, where its text does not name it.
    void SetAccessibleName(const std::string& name);
    // A path shown in a static text of one line: with the system's separators, and shortened
    // in the middle with "…" when it is wider than the control (the whole path as its tip).
    void SetPathText(const std::string& path);
    std::string GetText(int maxChars = 32767) const;
    void SetCheck(int state);
    int GetCheck() const;
    void Enable(bool enabled);
    bool IsEnabled() const;
    void SetFocus();
    // Destroys the control's window; the object stays with its dialog.
    void DestroyWindow();

    // Edits.
    void LimitText(int maxChars);
    void SetSelection(int start, int end);

    // List boxes.
    void ListClear();
    int ListAddString(const std::string& text);
    void ListAddStrings(const std::vector<std::string>& texts);
    std::string ListString(int index) const;
    void ListSetCurSel(int index);  // -1 clears the selection
    int ListGetCurSel() const;      // -1 when nothing is selected

    ControlWidget* Widget() const { return widget_; }

  private:
    friend struct DialogWindow;
    friend class TDialog;
    TDialog* parent_;
    int id_;
    ControlWidget* widget_ = nullptr;
};

class TButton : public TControl {
  public:
    using TControl::TControl;
};

class TEdit : public TControl {
  public:
    // textLength counts the terminating zero, so the control takes textLength - 1 characters.
    TEdit(TDialog* parent, int id, int textLength);
    void SetupWindow() override;

  private:
    int textLength_;
};

// The window class attributes that a dialog window may set for itself.
struct TWindowClass {
    const IconImage* icon = nullptr;
};

// A dialog built from a template: modal (run by the application's ExecDialog) or modeless
// (the main window, a dialog window with a window class of its own).
class TDialog {
  public:
    TDialog(TDialog* parent, const DialogTemplate& tpl);
    virtual ~TDialog();
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;

    // The window exists and its controls are bound; derived classes call this first.
    virtual void SetupWindow();
    // A control's command (a click, a notification) or a key's command 1 or 2. The default
    // answers IDOK by ending a modal dialog with IDOK and IDCANCEL by Cancel().
    virtual void Command(int id, int notification);
    // The window's paint request; dc draws on the client area.
    virtual void Paint(TDC& dc);
    virtual const char* GetClassName() const;
    virtual void GetWindowClass(TWindowClass& windowClass) const;

    // A modal dialog ends with IDCANCEL; a modeless window is destroyed.
    void Cancel();
    void EndDialog(int result);
    bool IsModal() const { return modal_; }
    // A modal dialog has ended: from then on nothing more is delivered to it.
    bool HasEnded() const { return ended_; }

    // Creates the window from the template (hidden) and runs SetupWindow. False when the
    // template's window class does not match GetClassName.
    bool Create();
    bool HasWindow() const { return window_ != nullptr; }
    void Show();
    bool IsVisible() const;
    // Destroys the window and its controls' windows; for the main window this ends the
    // application's message loop. Safe to call from within the window's own responses.
    void DestroyWindow();

    TDialog* Parent() const { return parent_; }
    const DialogTemplate& Template() const { return tpl_; }
    // The bound control object for an identifier (the program's own or a plain one).
    TControl& Item(int id);
    bool HasItem(int id) const;
    // The identifier of the control that holds the focus, or ID_NONE.
    int FocusedId() const;
    TRect GetClientRect() const;
    // The client area's origin in screen pixels.
    TPoint ClientOrigin() const;
    // Makes an area of the client area that Paint draws (a chart) an element of its own for
    // assistive technology, with a name and a description of what it shows (UTF-8); Paint calls
    // it again with what it has just drawn.
    void DescribeArea(const TRect& area, const std::string& name, const std::string& description);
    // Marks a rectangle of the client area (nullptr: all of it) for repainting.
    void InvalidateRect(const TRect* rect, bool erase);
    void SetRedraw(bool redraw);
    bool RedrawEnabled() const { return redraw_; }

    // Window timers: the callback runs from the message loop every periodMs milliseconds.
    void SetTimer(int id, int periodMs, std::function<void()> callback);
    void KillTimer(int id);
    bool HasTimer(int id) const;
    int TimerPeriod(int id) const;

    DialogWindow* Window() const { return window_; }
    // The name assistive technology gives the window where it shows no caption (UTF-8); set
    // before the window is created.
    void SetAccessibleName(const std::string& name) { accessibleName_ = name; }

  protected:
    // By default the first tab stop takes the focus when the window opens; a dialog that keeps
    // the focus for itself calls this in its constructor.
    void KeepFocusOnDialog() { focusFirstTabStop_ = false; }

  private:
    friend class TControl;
    friend class TApplication;
    friend struct DialogWindow;
    void AddChild(TControl* control);
    void RemoveChild(TControl* control);
    void DeliverCommand(int id, int notification);

    TDialog* parent_;
    const DialogTemplate& tpl_;
    std::vector<TControl*> children_;                 // the program's own control objects, owned
    std::map<int, std::unique_ptr<TControl>> plain_;  // objects for the other controls
    DialogWindow* window_ = nullptr;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool redraw_ = true;
    int dispatchDepth_ = 0;
    bool focusFirstTabStop_ = true;
    std::string accessibleName_;
    struct Timer;
    std::map<int, std::unique_ptr<Timer>> timers_;
};
