#pragma once
// Small values the tests build: JSON objects from pairs, PNG pictures.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMetaType>
#include <initializer_list>
#include <utility>

#include "json.h"

Q_DECLARE_METATYPE(Json)

// An object with its keys in the given order.
inline Json objeto(std::initializer_list<std::pair<const char*, Json>> pares)
{
    Json j = Json::object();
    for (const auto& [k, v] : pares)
        j[k] = v;
    return j;
}

// A PNG picture of one colour.
inline QByteArray png(int ancho, int alto, QColor color = Qt::white)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}
