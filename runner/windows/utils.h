#pragma once
// Small Windows helpers of the program: console, command line and text conversion.

#include <string>
#include <vector>

// Opens a console for a debugger run and points the standard streams at it.
void CreateAndAttachConsole();

// The command line's arguments after the program's path, in UTF-8.
std::vector<std::string> GetCommandLineArguments();

// UTF-8 to UTF-16; an empty text stays empty, and so does one that cannot be converted.
std::wstring Utf16FromUtf8(const std::string& utf8);
