#pragma once

#include <functional>
#include <string>

class TDialog;

// A message box with a text, a caption and one OK button (MB_OK), modal over its owner.
void MessageBoxOk(TDialog* owner, const std::string& text, const std::string& caption);

// Tests answer message boxes: the handler receives text and caption in place of a box.
void SetMessageBoxHandler(
    std::function<void(const std::string& text, const std::string& caption)> handler);
