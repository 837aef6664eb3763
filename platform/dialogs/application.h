#pragma once

#include <memory>
#include <string>
#include <vector>

class TDialog;
struct ApplicationCore;

// The application object: owns the window system's connection, creates the main window and
// runs the message loop until the main window is destroyed. One exists at a time.
class TApplication {
  public:
    explicit TApplication(const std::string& name);
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Name() const { return name_; }
    // Constructs the main window and hands it over with SetMainWindow.
    virtual void InitMainWindow() = 0;
    // Creates the main window, shows it and runs the message loop until it is destroyed.
    // Returns the program's exit code.
    int Run();
    // Runs a dialog modally: creates its window, disables input to the other windows, runs a
    // nested message loop until EndDialog, then destroys the window and the object.
    int ExecDialog(TDialog* dialog);

    // A dialog run by ExecDialog has ended and its message loop has not yet returned.
    bool ModalDialogEnded() const;
    // The innermost dialog that ExecDialog runs now, or nullptr.
    TDialog* RunningDialog() const { return running_.empty() ? nullptr : running_.back(); }

    void SetMainWindow(TDialog* window);
    TDialog* MainWindow() const { return mainWindow_.get(); }
    // Destroys the main window object; the message loop then ends.
    void MainWindowDestroyed();

    // The application of this program.
    static TApplication* Current();

  private:
    std::string name_;
    std::unique_ptr<ApplicationCore> core_;
    std::unique_ptr<TDialog> mainWindow_;
    std::vector<TDialog*> running_;
};

// Runs a dialog modally on the current application.
int ExecDialog(TDialog* dialog);
