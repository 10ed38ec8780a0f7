/*
 * Wraps Win32 calls for console output, for the command line as separate arguments and for
 * widening UTF-8 text; the three functions share no state.
 */
#include "utils.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <iostream>

#include "argumentos.h"
#include "motor.h"

void CreateAndAttachConsole()
{
    // Fails when the process already has a console; its streams then stay as they are.
    if (!AllocConsole())
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    korvela::motor::resincronizarSalida();
}

std::vector<std::string> GetCommandLineArguments()
{
    int count = 0;
    wchar_t** elements = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!elements)
        return {};
    std::vector<std::u16string> split;
    split.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const wchar_t* element = elements[i];
        // An element longer than the limit is cut there, not dropped.
        const std::size_t length = wcsnlen(element, korvela::runner::kMaxUnidadesArgumento);
        split.emplace_back(element, element + length);
    }
    // One block holds the array and its strings, so this comes after the copying.
    LocalFree(elements);
    return korvela::runner::argumentosDeEntrada(split);
}

std::wstring Utf16FromUtf8(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int source_length = static_cast<int>(utf8.size());
    // Without a buffer this only measures, and the explicit length leaves out the terminator: "é",
    // two bytes, gives 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), source_length, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring utf16(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), source_length, utf16.data(), length);
    return utf16;
}
