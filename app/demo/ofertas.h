#pragma once
// One product, one price. The agency's catalogue is what both data sets sell from: the team's
// "/admin/catalogo" and the client's shop "/catalogo". Every other page that offers one of its products
// (the price calculator, the portfolio, the home page's suggestions) names it by its key or its name and
// must ask what the catalogue asks for it, for the same period; a product sold at two prices is a fault a
// client meets as soon as the two pages are open side by side.

#include <QList>
#include <QString>
#include <QStringList>

#include "json.h"

namespace demo {

// One data set's answers (request key to answer), as the app receives them, under its name.
struct ConjuntoDeOfertas {
    QString nombre;
    const Json* datos = nullptr;
};

// One line per offer of a catalogue product at another price, or for another period, than the catalogue
// asks for it. A product is named by its key ("clave", "slug", where "web-basica" and "web_basica" are one
// key) or by its name, accents and case aside. The catalogue of the first set that lists a product holds
// its price; the other catalogues are offers like any page. A service's own record (it carries its
// "periodicidad") keeps the price it was hired at and its changes, which another check reads. A home
// page's suggestion and a portfolio's pack open the shop on the product their key names: one line per
// key the shop of their set does not sell.
QStringList ofertasFueraDeCatalogo(const QList<ConjuntoDeOfertas>& conjuntos);

// One line per place that shows a catalogue product otherwise than the catalogue's record of it (the
// first catalogue that lists it, as for its price): another name, another list of what it includes,
// another description (a "descripcion", or the "texto" of an offer with a price), a number of changes a
// month ("Un cambio al mes") that is not its "mejoras_mes", or an amount in any text about it ("por 49 €
// al mes") that is not its price for that period. A place shows a product when it names it by its key
// ("slug", "plan", or a "clave" on an offer, which may also name it by the first words of its key:
// "anuncios" for "anuncios-google") or by its name; a text elsewhere is about the product it names last before the amount. A search result of the catalogue names
// a product the catalogue has.
QStringList fichasFueraDeCatalogo(const QList<ConjuntoDeOfertas>& conjuntos);

} // namespace demo
