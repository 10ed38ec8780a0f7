#pragma once
// Pictures from outside (avatars, thumbnails) loaded with a network manager of their own:
// these addresses are public, so the session token never travels with them.

#include <QCoroTask>
#include <QImage>
#include <QString>

class QNetworkAccessManager;

namespace imagenes {

// Only web addresses are fetched; anything else counts as no picture.
bool direccionValida(const QString& url);

// A picture already decoded at that width, or a null image.
QImage enCache(const QString& url, int ancho);

// Fetches and decodes at `ancho` physical pixels wide; a null image when it fails.
QCoro::Task<QImage> cargar(QString url, int ancho);

// The manager used for pictures (alive for the whole run).
QNetworkAccessManager* red();

} // namespace imagenes
