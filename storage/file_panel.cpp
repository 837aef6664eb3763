/*
 * Keeps the file name box and the directory list in step through two strings: PathText, the path
 * shown or about to be listed, and NamePattern, the name part last split off it. ListDirectories
 * uses up the directory part of PathText and leaves just the name, while DirListNotify puts a
 * picked directory in front of NamePattern again.
 */
#include "storage/file_panel.h"

#include "platform/dialogs/directory.h"
#include "platform/dialogs/file_names.h"
#include "platform/dialogs/window.h"
#include "resources/main_dialog_ids.h"

namespace {
constexpr unsigned kDirectoriesAndDrives = DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE;
constexpr size_t kNamePatternLength = 12;
}  // namespace

// The result is an index for substr: where the separator is a backslash, "C:\DATA\RES.TBL" gives
// 8, so the first 8 characters are the directory.
size_t FileNamePart(const std::string& path) {
    const size_t separator = path.find_last_of(PathSeparator() == '\\' ? "\\/" : "/");
    if (separator != std::string::npos) return separator + 1;
    if (HasDrives()) {
        const size_t colon = path.rfind(':');
        if (colon != std::string::npos) return colon + 1;
    }
    return 0;
}

FilePanel::FilePanel(TDialog& window, const char* startPattern)
    : window_(window), startPattern_(startPattern) {}

void FilePanel::Setup() {
    PathText = startPattern_;
    // A start pattern whose directory cannot be listed gives way to "*.*", which has no directory
    // part.
    if (!ListDirectories()) {
        PathText = "*.*";
        ListDirectories();
    }
    FocusFileName();
}

bool FilePanel::ListDirectories() {
    const size_t namePart = FileNamePart(PathText);
    const std::string pattern = PathText.substr(0, namePart) + "*.*";
    if (!DlgDirList(&window_, pattern, ID_DIRECTORY_LIST, ID_DIRECTORY_TEXT,
                    kDirectoriesAndDrives)) {
        return false;
    }
    // Taken before PathText is overwritten, and at most 12 characters long: "RESULTADOS.TBL"
    // becomes "RESULTADOS.T".
    NamePattern = PathText.substr(namePart, kNamePatternLength);
    PathText = NamePattern;
    ShowPathText();
    return true;
}

void FilePanel::ShowPathText() {
    // Where case tells names apart, a lower-cased path would name another file.
    if (!CaseSensitiveFileNames()) PathText = LowerCase(PathText);
    TControl& box = window_.Item(ID_FILE_NAME);
    box.SetText(PathText);
    box.SetSelection(0, 32767);
}

void FilePanel::FocusFileName() {
    TControl& box = window_.Item(ID_FILE_NAME);
    box.SetSelection(0, 32767);
    box.SetFocus();
}

void FilePanel::FileNameChanged(int notification) {
    // The box tells of a cut after the change that the cut text made.
    if (notification == EN_MAXTEXT) nameCut_ = true;
    if (notification != EN_CHANGE) return;
    nameCut_ = false;
    window_.Item(ID_RUN_TEST).Enable(!window_.Item(ID_FILE_NAME).GetText(1).empty());
}

void FilePanel::DirListNotify(int notification) {
    if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK) {
        // Built from NamePattern, not from PathText, so one click after another does not pile up
        // directories.
        PathText = DlgDirSelect(&window_, ID_DIRECTORY_LIST) + NamePattern;
        if (notification == LBN_DBLCLK) {
            ListDirectories();
        } else {
            ShowPathText();
        }
    } else if (notification == LBN_KILLFOCUS) {
        window_.Item(ID_DIRECTORY_LIST).ListSetCurSel(-1);
    }
}
