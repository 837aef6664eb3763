#pragma once

#include <QString>
#include <string>
#include <vector>

// What the directory services need of the operating system's file system. Paths are the
// programs' own strings: the file system's bytes on Linux, UTF-8 on Windows.

// The directory part of a pattern such as "dir/*.*" or "c:*.*": what is listed; "." when the
// pattern names no directory.
std::string PatternDirectory(const std::string& pattern);
// The names of the subdirectories of a directory, hidden ones left out; false when the directory
// cannot be read.
bool ReadSubdirectories(const std::string& directory, std::vector<std::string>& names);
// Makes a directory the current one; false, changing nothing, when it is none or cannot be
// entered.
bool EnterDirectory(const std::string& directory);
// The current directory as the operating system has it, links resolved.
std::string CurrentDirectory();
// Whether a directory is the root of its file system or drive, which has no parent.
bool IsRootDirectory(const std::string& directory);
// A name of the file system as a text to show.
QString ShownFileName(const std::string& name);
