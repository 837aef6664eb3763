#pragma once

#include <string>
#include <vector>

// What a command-line program needs of the operating system: its arguments, its standard
// output and error, its own file and the programs it hands its work to.

// The program's arguments after its name, in UTF-8 (the terminal's bytes on Linux). Made once
// at the start of main: on Windows it also sets the console to UTF-8 and the standard output
// and error to bytes as written (no line ends of their own), as on Linux.
std::vector<std::string> ConsoleArguments(int argc, char** argv);
// Writes all the bytes to the standard output; false when a write fails.
bool WriteStandardOutput(const char* data, std::size_t size);
// Whether the standard error goes to a terminal (a console on Windows).
bool StandardErrorIsTerminal();
// The path of the running program's file; empty when it cannot be told.
std::string OwnProgramPath();
// The file name of a program called name on this system ("name.exe" on Windows).
std::string ProgramFileName(const std::string& name);
// Whether a file is there that can be run as a program.
bool IsProgramFile(const std::string& path);
// Runs the program at path with these arguments (the first is the name it is given) in place of
// this one, with the same standard input, output and error; exitCode is what it ends with.
// False when it cannot be started.
bool RunInPlace(const std::string& path, const std::vector<std::string>& args, int& exitCode);
// The columns of the terminal the standard output goes to (a console on Windows); 0 when it
// goes elsewhere.
int StandardOutputColumns();
// The user's name as the system knows it (the full name where one is set); empty when unknown.
std::string UserName();
// Makes a new empty file of this program's own in the system's folder for temporary files, its
// name beginning with prefix, and returns its path as the C library's narrow file functions
// (fopen, remove, std::ifstream) and the libraries that use them take it: on Windows in the
// ANSI code page, not UTF-8. Empty when none can be made.
std::string NewTemporaryFile(const std::string& prefix);
