/*
 * Writes a fixed zone text into a named stream of the given file and reports whether all of it was
 * written.
 */
#include "plataforma/marca_web_windows.h"

#include <windows.h>

#include <string>

bool escribirMarcaWeb(const wchar_t* ruta)
{
    const std::wstring flujo = std::wstring(ruta) + L":Zone.Identifier";
    HANDLE h = CreateFileW(flujo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    static const char contenido[] = "[ZoneTransfer]\r\nZoneId=3\r\n";
    // The literal's closing zero is not part of the text.
    const DWORD largo = sizeof(contenido) - 1;
    DWORD escritos = 0;
    const BOOL bien = WriteFile(h, contenido, largo, &escritos, nullptr);
    // Closed even after a failed write, so the handle is released.
    const BOOL cerrado = CloseHandle(h);
    return bien && cerrado && escritos == largo;
}
