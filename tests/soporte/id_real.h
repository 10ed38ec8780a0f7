#pragma once
// A record of the data set for a page that takes an id: the walks open every page on an id no set
// holds, which shows only its error view. The GETs such a page could not answer, read as patterns over
// the set's stored answers, give an id the set does hold for the same kind of record.
//
//     pruebas::VigiaPaseo vigia(api->cliente());   // open the page on {"id": 501}, wait
//     if (auto id = pruebas::idReal(servidor, vigia.faltan, 501)) ... open it again on {"id": *id}

#include <QList>
#include <QStringList>
#include <optional>

class ServidorDemo;

namespace pruebas {

// The first id, in the set's order, that the set answers where `faltan` (paths with their query, as
// VigiaPaseo lists them) asked for `ficticio`; none when no path named it or the set holds no such record.
std::optional<qint64> idReal(const ServidorDemo& servidor, const QStringList& faltan, qint64 ficticio);

// Every id the set answers where `faltan` asked for `ficticio`, in the set's order and once each, with
// the stored answer of its first path that matched.
struct RegistroReal {
    qint64 id = 0;
    QString clave;
};
QList<RegistroReal> idsReales(const ServidorDemo& servidor, const QStringList& faltan, qint64 ficticio);

} // namespace pruebas
