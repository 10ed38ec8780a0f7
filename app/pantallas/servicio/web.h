#pragma once
// The pieces of the service page's "Web" tab that stand on their own: the state word of a check's
// level and the domain's health card.

#include <QColor>
#include <QString>
#include <functional>

#include "json.h"

class QFrame;
class QWidget;

// "ok", "aviso" and "mal" give the shared colours of "activa", "pendiente" and "cancelada"; any other
// level, or none, the blue of "en_curso".
QString estadoDeNivel(const Json& nivel);

// The domain's certificate and registration (the record's `dominio_info`).
QFrame* tarjetaDominio(const Json& info);

// A card row: an icon in its colour, a title, an optional second line and, when tappable, a chevron.
// Both texts are Spanish source texts.
QFrame* filaWeb(const QString& nombre, const QString& nombreIcono, QRgb color, const QString& titulo,
                const QString& subtitulo, std::function<void()> alTocar, const QString& iconoFinal = QStringLiteral("chevron_right"));
