#pragma once

#include <string>

// Conversions between the programs' UTF-8 strings and the UTF-16 of Windows' own calls.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
