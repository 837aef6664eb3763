#pragma once

#include <functional>
#include <string>

class TDialog;

// The standard file-open dialog, captioned "File Open", on the pattern in path (for example
// "*.tbl"). Returns IDOK (1) when a name was accepted: path then holds the file's full path,
// with the pattern's extension added when the typed name had none. The file need not exist.
// Moving through directories in the dialog changes the program's current directory.
int RunFileOpenDialog(TDialog* owner, std::string& path);

// Tests answer the dialog: the handler receives the path buffer and returns the result.
void SetFileDialogHandler(std::function<int(std::string& path)> handler);

// Adds the extension of pattern ("*.tbl") to a name whose last part has none.
std::string WithDefaultExtension(const std::string& name, const std::string& pattern);
