/*
 * Compares the end of a path with three fixed endings in turn; a path that matches none of them
 * leaves the caller's format untouched.
 */
#include "platform/drawing/picture_format.h"

#include <algorithm>
#include <cctype>

namespace {
bool EndsWith(const std::string& text, const char* ending) {
    const std::string tail(ending);
    // A shorter text has no such tail, and the iterator below would start before its beginning.
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}
}  // namespace

bool PictureFormatOf(const std::string& path, PictureFormat& format) {
    if (EndsWith(path, ".png")) {
        format = PictureFormat::Png;
    } else if (EndsWith(path, ".svg")) {
        format = PictureFormat::Svg;
    } else if (EndsWith(path, ".pdf")) {
        format = PictureFormat::Pdf;
    } else {
        return false;
    }
    return true;
}
