#pragma once

#include <string>

// The picture files that can be written: PNG images, SVG drawings and PDF documents.
enum class PictureFormat { Png, Svg, Pdf };

// The format that a file name asks for by its extension (".png", ".svg" or ".pdf", in any
// case); false when it names none of them.
bool PictureFormatOf(const std::string& path, PictureFormat& format);
