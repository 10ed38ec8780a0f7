/*
 * Turns a list of attachments into a JSON array and back; both functions rely on the same keys,
 * `nombre` and `bytes`, and keep the order of the list.
 */
#include "traspaso.h"

Json adjuntosEnJson(const QList<Adjunto>& adjuntos)
{
    Json lista = Json::array();
    for (const Adjunto& a : adjuntos) {
        // Copies the bytes, so the JSON does not depend on the list they came from; an empty file
        // gives an empty binary value.
        Json::binary_t::container_type bytes(reinterpret_cast<const std::uint8_t*>(a.bytes.constData()),
                                             reinterpret_cast<const std::uint8_t*>(a.bytes.constData()) + a.bytes.size());
        Json f = Json::object();
        f["nombre"] = json::s(a.nombre);
        f["bytes"] = Json::binary(std::move(bytes));
        lista.push_back(std::move(f));
    }
    return lista;
}

QList<Adjunto> adjuntosDeJson(const Json& lista)
{
    QList<Adjunto> adjuntos;
    if (!lista.is_array())
        return adjuntos;
    for (const Json& f : lista) {
        const QString nombre = json::textoSi(f, "nombre").value_or(QString());
        if (nombre.isEmpty())
            continue;
        Adjunto a;
        a.nombre = nombre;
        const Json& bytes = json::en(f, "bytes");
        // With neither binary nor text under `bytes`, the file stays in the list, named and empty.
        if (bytes.is_binary()) {
            const auto& b = bytes.get_binary();
            a.bytes = QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        } else if (bytes.is_string()) {
            a.bytes = QByteArray::fromStdString(bytes.get_ref<const std::string&>());
        }
        adjuntos.append(std::move(a));
    }
    return adjuntos;
}
