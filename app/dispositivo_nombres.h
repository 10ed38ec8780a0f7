#pragma once
// Names the device services give to files, and the rules that keep what they open safe.

#include <QDateTime>
#include <QString>

namespace nombres {

// "foto-" + date and time + "." + the picked file's extension in lower case ("jpg" when it has none):
// IMG_0042.JPEG at 09:05:03 on 14 March 2025 is foto-20250314-090503.jpeg.
QString foto(const QString& archivo, const QDateTime& cuando);
// The n-th picture of several (from 1): foto-… becomes foto<n>-….
QString enGaleria(const QString& nombreFoto, int n);
// Whether a file of this name is only shown when opened (a picture, a PDF, a document without macros...).
// Anything else from outside is never handed to the system to open: it is saved where the person says.
bool soloSeVe(const QString& nombre);
// Whether `ruta` names an entry directly inside `carpeta`, after resolving "..", links and the like.
bool dentroDe(const QString& carpeta, const QString& ruta);
// Where a voice note is recorded: the temporary folder, "nota-de-voz-", milliseconds since 1970, ".m4a".
QString notaVoz(const QString& carpetaTemporal, qint64 msDesde1970);

} // namespace nombres
