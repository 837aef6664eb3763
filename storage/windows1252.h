#pragma once

#include <string>
#include <string_view>

// Conversion between UTF-8 (the program's texts) and Windows-1252 (the 8-bit character set of
// results files). Windows-1252 is Latin-1 with 27 printable characters in 0x80..0x9F; its five
// unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// number, so that every byte survives a round trip.

// One byte per character. A character that Windows-1252 lacks, and every byte of a malformed
// UTF-8 sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// Every byte becomes one character.
std::string Windows1252ToUtf8(std::string_view bytes);
