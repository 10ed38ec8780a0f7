#pragma once
// The clients' websites of the demonstration are records of their services: a service with a web states
// its site once, in its record ("/servicios/<id>": `servicio.web` and `servicio.dominio_info`), with the
// days its certificate and its registration run out ("certificado"/"registro" → "caduca"), whether it
// runs on the agency's server ("alojada_aqui") and, in the team's set, what the watchdog found there
// ("vigilancia"). The pages that list sites are derived from those records once the dates have moved,
// and a check holds every page that lists sites to them.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "json.h"

namespace demo {

// Days before its end that a certificate or a domain counts as running out.
inline constexpr int kDiasParaCaducar = 30;

// One client's site, as the record of its service states it.
struct Sitio {
    QString dominio;
    QString cliente;
    // The client's account (0 when the record names none: the set's own business).
    qint64 cuenta = 0;
    qint64 servicio = 0;
    // It runs on the agency's server, where the watchdog looks at it.
    bool alojada = false;
    // The agency keeps its registration (a subdomain has none of its own).
    bool registrado = false;
    std::optional<QDate> caducaRegistro;
    std::optional<QDate> caducaCertificado;
    // When a renewal of the registration was asked for, if it was.
    QString renovacionPedida;
    // What the watchdog found there, when it has looked.
    const Json* vigilancia = nullptr;
};

// The sites the set's own service records state, in the order of their request keys. Pointers into
// `datos`, which must outlive them.
QList<Sitio> sitiosDe(const Json& datos);

// A site's address as a page may write it ("https://www.casapili.es/") reduced to its domain.
QString dominioDe(const QString& direccion);

// Puts in place, once the dates have moved to `hoy`, what follows from the sites' records:
//   - in every service record (of either set, another set's read ones too), the certificate's and the
//     registration's state and words ("Caduca en 3 días") from the day each runs out;
//   - "{sitios:dominios}": the registered domains, the one that runs out first first, each with its client,
//     the day it runs out, the days left, its state ("caducado", "pronto", "bien") and when a renewal was
//     asked for ("pedida_at" of the registration);
//   - "{sitios:caducan}": the certificates and domains that run out within `kDiasParaCaducar` days or already
//     did ("que" "certificado" or "dominio", "dias" left);
//   - "{sitios:vigiladas}": the sites on the agency's server the watchdog has looked at, those with something
//     to look at first, with the certificate's days and, when it runs out soon, that problem among the others.
void ponerSitios(Json& datos, QDate hoy);

// A page that lists sites: its answers (a regular expression matching the whole request key), where the
// sites stand in it (a dotted path, "*" every entry of a list; the value a domain or an address, or an
// object with "dominio") and which records it lists:
//   "todas"        every site;
//   "registradas"  those whose registration the agency keeps;
//   "alojadas"     those on the agency's server;
//   "caducan"      every certificate and registration that runs out within `kDiasParaCaducar` days or did
//                  (entries with "dominio", "que" and "dias");
//   "cuenta"       those of the account the key names (group 1 of `rutas`), or of the set's own business
//                  when it names none.
// A complete page lists every record of its kind; any other lists only records.
struct ListaDeSitios {
    const char* rutas;
    const char* camino;
    const char* cuales;
    bool completa = true;
};
QList<ListaDeSitios> listasDeSitios();

// One line per disagreement between a page and the sites' records, read on `hoy`: a site a page lists that no
// record holds (or not of the kind it lists), one it leaves out, a client or a service it names otherwise,
// and a day, days left or state of a registration or certificate that the record's day does not give.
QStringList sitiosQueNoCuadran(const Json& datos, QDate hoy, const QList<ListaDeSitios>& listas = listasDeSitios());

} // namespace demo
