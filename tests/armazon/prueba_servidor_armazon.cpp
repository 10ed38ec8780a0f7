// The shell's server calls: the search's query, as the server receives it.
#include <QtTest>

#include "pantallas/armazon/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

TablaLlamadas casosServidorArmazon()
{
    const Json r = Json{{"resultados", Json::array()}};
    // Each row's call owns its own copy of the text, because the table is used after this function
    // has returned.
    auto buscar = [r](const char* ruta, const char* texto) {
        return CasoLlamada{"GET", QString::fromUtf8(ruta), "", r, r,
                           [t = QString::fromUtf8(texto)](Api& a) { return armazon::buscar(a, t); }};
    };
    // A space travels as "+", so a typed "+" has to become %2B or "a+b" would be read as "a b".
    // Letters outside ASCII are escaped byte by byte in UTF-8: "ñ" is two bytes, %C3%B1.
    return {
        {"blancos como más", buscar("/buscar?q=pan+de+molde", "pan de molde")},
        {"signos que cambiarían la consulta", buscar("/buscar?q=a%2Bb%26c%3Dd%23e%3Ff%2Fg", "a+b&c=d#e?f/g")},
        {"hostil", buscar("/buscar?q=a%2Fb%3Fc%23d", "a/b?c#d")},
        {"acentos en UTF-8", buscar("/buscar?q=ca%C3%B1er%C3%ADa", "cañería")},
        {"por ciento", buscar("/buscar?q=50%25", "50%")},
        {"sin tocar", buscar("/buscar?q=Az09-_.!~*'()", "Az09-_.!~*'()")},
    };
}

} // namespace

// Supplies only the table; the test functions that go through it are inherited.
class PruebaServidorArmazon : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorArmazon(); }
};

QTEST_MAIN(PruebaServidorArmazon)
#include "prueba_servidor_armazon.moc"
