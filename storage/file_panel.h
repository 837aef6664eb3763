#pragma once

#include <string>

class TDialog;

// The file and directory panel of the main window: the file name box (100), the current
// directory (101), the list of directories and drives (103), and the enabling of
// "Hacer Test" (130). It works on the program's current directory.
class FilePanel {
  public:
    FilePanel(TDialog& window, const char* startPattern);

    // Lists the directory that is current at start and shows the start pattern, focused.
    void Setup();
    bool ListDirectories();
    void ShowPathText();
    void FocusFileName();
    void FileNameChanged(int notification);
    void DirListNotify(int notification);
    // Whether the file name box holds a name that its limit cut (typed, pasted or set longer
    // than it takes) and that has not been changed since: it names another file than meant.
    bool NameCut() const { return nameCut_; }

    std::string PathText;
    std::string NamePattern;

  private:
    TDialog& window_;
    const char* startPattern_;
    bool nameCut_ = false;
};

// The position just after the last directory separator of a path, or after a drive's ":" where
// the file system has drives; 0 when there is neither.
size_t FileNamePart(const std::string& path);
