#pragma once
// Files the demonstration writes from its records when they are asked for (a ticket's scan, a transfer's
// proof, a quarter's ZIP), so that what a file tells is what its record's page tells and never a copy
// typed apart.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "json.h"

namespace demo {

// The PDF a record of the answers `datos` stands behind, written from that record: a ticket's scan
// ("/negocio/tickets/701/archivo", of a ticket sent as a PDF) and the proof of a transfer that a payment
// names ("/archivos/8901"). None for any other request.
std::optional<QByteArray> pdfDeRegistro(const Json& datos, const QString& ruta);

// A one-page PDF that shows `lineas`, one under another, in Helvetica; the first in bold. Characters
// outside the Windows Latin-1 page are written as "?".
QByteArray pdfDeLineas(const QStringList& lineas);

// A ZIP holding each (name, bytes) as it is, uncompressed, in that order.
QByteArray zipDe(const QList<std::pair<QString, QByteArray>>& archivos);

// An amount as a Spanish sheet or document writes it: "1.234,50 €" (`conMoneda`), or "1234,50".
QString importeEnFichero(double importe, bool conMoneda);

} // namespace demo
