// The calendar feed's server calls: method, path, body and the record they give back.
#include <QtTest>

#include "soporte.h"
#include "tabla_llamadas.h"
#include "widgets/calendario.h"

namespace {

TablaLlamadas casosServidorCalendario()
{
    const Json feed = Json{{"que", "Tus citas"}, {"url", "https://korvela.es/cal/x.ics"}};
    return {
        {"feed", {"GET", "/calendario", "", feed, feed, [](Api& a) { return calendario::leerFeed(a); }}},
        {"nuevo feed", {"POST", "/calendario/nuevo", "{}", feed, feed, [](Api& a) { return calendario::nuevoFeed(a); }}},
    };
}

} // namespace

class PruebaServidorCalendario : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorCalendario(); }
};

QTEST_MAIN(PruebaServidorCalendario)
#include "prueba_servidor_calendario.moc"
