#pragma once

#include <filesystem>
#include <string>

// The programs hold paths as UTF-8 strings. A std::filesystem::path made from a std::string, and
// its string(), use the system's narrow encoding instead, which on Windows is the ANSI code page:
// a folder such as "C:\Programas ñandú" would come out as another name. These convert through
// UTF-8 on every system.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
