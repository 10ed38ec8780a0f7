#pragma once
// Files handed to a page opened by name. Page arguments are JSON, so each file travels as
// {"nombre": name, "bytes": the raw bytes as a JSON binary value}: nothing is re-encoded, and the
// page that takes them gets the same `Adjunto` back.
//
//   args["adjuntos"] = adjuntosEnJson(compartido.adjuntos);            // the opener
//   QList<Adjunto> a = adjuntosDeJson(json::en(args, "adjuntos"));       // the page

#include <QList>

#include "dispositivo.h"
#include "json.h"

Json adjuntosEnJson(const QList<Adjunto>& adjuntos);
// Entries without a name are left out; bytes given as text are taken as UTF-8. Not a list: none.
QList<Adjunto> adjuntosDeJson(const Json& lista);
