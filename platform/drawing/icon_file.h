#pragma once

#include <string>

#include "platform/base/dialog_template.h"

// Writes an icon as a PNG file, for the desktop's menus. False when it cannot be written.
bool SaveIconAsPng(const IconImage& icon, const std::string& path);
