#pragma once
// The mark of the web on Windows: the alternate data stream "Zone.Identifier" of a file, saying that
// it came from the internet (zone 3), as every browser writes it on a download.

// Writes the mark beside the file at `ruta` (a native path); false when it could not be written, as
// on a drive without alternate streams (FAT32, exFAT).
bool escribirMarcaWeb(const wchar_t* ruta);
