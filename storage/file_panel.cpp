#include "storage/file_panel.h"

#include "platform/directory.h"
#include "platform/window.h"

namespace {
constexpr int kFileNameEdit = 100;
constexpr int kDirectoryText = 101;
constexpr int kDirectoryList = 103;
constexpr int kRunTest = 130;
constexpr unsigned kDirectoriesAndDrives = DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE;
constexpr size_t kNamePatternLength = 12;
}  // namespace

size_t FileNamePart(const std::string& path) {
    const size_t separator = path.find_last_of(PathSeparator() == '\\' ? "\\/" : "/");
    if (separator != std::string::npos) return separator + 1;
    if (HasDrives()) {
        const size_t colon = path.rfind(':');
        if (colon != std::string::npos) return colon + 1;
    }
    return 0;
}

TFilePanel::TFilePanel(TDialog& window, const char* startPattern)
    : window_(window), startPattern_(startPattern) {}

void TFilePanel::Setup() {
    PathText = startPattern_;
    if (!ListDirectories()) {
        PathText = "*.*";
        ListDirectories();
    }
    FocusFileName();
}

bool TFilePanel::ListDirectories() {
    const size_t namePart = FileNamePart(PathText);
    const std::string pattern = PathText.substr(0, namePart) + "*.*";
    if (!DlgDirList(&window_, pattern, kDirectoryList, kDirectoryText, kDirectoriesAndDrives)) {
        return false;
    }
    NamePattern = PathText.substr(namePart, kNamePatternLength);
    PathText = NamePattern;
    ShowPathText();
    return true;
}

void TFilePanel::ShowPathText() {
    // Where case tells names apart, a lower-cased path would name another file.
    if (!CaseSensitiveFileNames()) PathText = LowerCase(PathText);
    TControl& box = window_.Item(kFileNameEdit);
    box.SetText(PathText);
    box.SetSelection(0, 32767);
}

void TFilePanel::FocusFileName() {
    TControl& box = window_.Item(kFileNameEdit);
    box.SetSelection(0, 32767);
    box.SetFocus();
}

void TFilePanel::FileNameChanged(int notification) {
    if (notification != EN_CHANGE) return;
    window_.Item(kRunTest).Enable(!window_.Item(kFileNameEdit).GetText(1).empty());
}

void TFilePanel::DirListNotify(int notification) {
    if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK) {
        PathText = DlgDirSelect(&window_, kDirectoryList) + NamePattern;
        if (notification == LBN_DBLCLK) {
            ListDirectories();
        } else {
            ShowPathText();
        }
    } else if (notification == LBN_KILLFOCUS) {
        window_.Item(kDirectoryList).ListSetCurSel(-1);
    }
}
