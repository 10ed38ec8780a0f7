// One fact of the demonstration reads the same on every page that shows it: a voucher's sales figure
// is what its vouchers cost, a promotion in the agenda says what the promotions page says, a meeting's
// line on the day and in the week is its topic, an overdue payment in the week is dated when it fell
// due, and a phone number belongs to one business.
#include <QtTest>

#include <QUrl>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "fechas.h"
#include "soporte.h"

namespace {

Json pedirHecho(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// The first entry of `lista` whose `clave` reads `valor`; null when none does.
Json entradaCon(const Json& lista, const char* clave, const QString& valor)
{
    if (lista.is_array())
        for (const Json& e : lista)
            if (json::comoTexto(json::en(e, clave)) == valor)
                return e;
    return {};
}

// Every item of the week's days and of the day's blocks, in one list.
QList<Json> itemsDelEquipo(const Json& semana, const Json& dia)
{
    QList<Json> r;
    for (const Json& d : json::lista(semana, "dias"))
        for (const Json& i : json::lista(d, "items"))
            r << i;
    for (const Json& b : json::lista(dia, "bloques"))
        for (const Json& i : json::lista(b, "items"))
            r << i;
    return r;
}

} // namespace

class PruebaDemoMismoHecho : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }

    // Mi bandeja holds every Google review the hub counts as unanswered, with the hub's words and the
    // reply it proposes, and nothing written after it is newer than what it lists first.
    void bandejaConSusResenas()
    {
        const Json negocio = pedirHecho(*cliente, QStringLiteral("/negocio"));
        const Json bandeja = pedirHecho(*cliente, QStringLiteral("/negocio/bandeja"));
        const Json& items = json::lista(bandeja, "items");
        int sinResponder = 0;
        for (const Json& r : json::lista(json::mapa(negocio, "resenas"), "resenas")) {
            if (json::verdad(r, "respondida"))
                continue;
            ++sinResponder;
            const Json item = entradaCon(items, "id", json::comoTexto(json::en(r, "id")));
            QVERIFY2(!item.is_null(), qPrintable(json::texto(r, "autor")));
            QCOMPARE(json::texto(item, "tipo"), QStringLiteral("resena"));
            QCOMPARE(json::texto(item, "de"), json::texto(r, "autor"));
            QCOMPARE(json::texto(item, "texto"), json::texto(r, "texto"));
            QCOMPARE(json::texto(item, "borrador"), json::texto(r, "borrador"));
            QCOMPARE(json::texto(item, "fecha"), json::texto(r, "fecha"));
        }
        QVERIFY(sinResponder >= 3);
        QCOMPARE(json::entero(json::mapa(negocio, "resenas"), "sin_responder").value_or(-1), sinResponder);
        int enBandeja = 0;
        for (const Json& i : items)
            enBandeja += json::texto(i, "tipo") == QLatin1String("resena");
        QCOMPARE(enBandeja, sinResponder);
        for (size_t i = 1; i < items.size(); ++i)
            QVERIFY2(leerFecha(json::texto(items[i - 1], "fecha")) >= leerFecha(json::texto(items[i], "fecha")), json::escribir(items[i]).constData());
    }

    // An order sells what the menu offers, at the menu's price: its total is its lines at those prices
    // and its delivery.
    void pedidosAPrecioDeCarta()
    {
        const Json carta = pedirHecho(*cliente, QStringLiteral("/negocio/carta"));
        QHash<QString, double> precios;
        for (const Json& p : json::lista(carta, "productos"))
            precios.insert(json::texto(p, "nombre"), json::numero(p, "precio").value_or(-1));
        const Json pedidos = pedirHecho(*cliente, QStringLiteral("/negocio/pedidos"));
        QVERIFY(!json::lista(pedidos, "pedidos").empty());
        for (const Json& p : json::lista(pedidos, "pedidos")) {
            double suma = json::numero(p, "envio").value_or(0);
            for (const Json& i : json::lista(p, "items")) {
                const QString nombre = json::texto(i, "n");
                QVERIFY2(precios.contains(nombre), qPrintable(json::texto(p, "ref") + QStringLiteral(": ") + nombre));
                suma += json::numero(i, "c").value_or(0) * precios.value(nombre);
            }
            QVERIFY2(qAbs(suma - json::numero(p, "total").value_or(-1)) < 0.005,
                     qPrintable(QStringLiteral("%1: %2 frente a %3").arg(json::texto(p, "ref")).arg(suma).arg(json::numero(p, "total").value_or(-1))));
        }
    }

    // "Vendido este año" is what the vouchers listed under it were sold for, each read from its own page.
    void vendidoComoSusBonos()
    {
        const Json bonos = pedirHecho(*cliente, QStringLiteral("/bonos"));
        const std::optional<double> vendido = json::numero(json::en(bonos, "resumen"), "vendido_anio");
        QVERIFY(vendido);
        double suma = 0;
        int vistos = 0;
        for (const Json& b : json::lista(bonos, "bonos")) {
            const Json uno = pedirHecho(*cliente, QStringLiteral("/bonos/") + json::texto(b, "codigo"));
            const std::optional<double> importe = json::numero(json::en(uno, "bono"), "importe");
            QVERIFY2(importe, qPrintable(json::texto(b, "codigo")));
            suma += *importe;
            ++vistos;
        }
        QVERIFY(vistos > 0);
        QCOMPARE(*vendido, suma);
    }

    // A promotion in the business's agenda carries the promotion's own title and words.
    void promocionEnLaAgenda()
    {
        // Each answer kept whole while its lists are read.
        const Json respuestaPromociones = pedirHecho(*cliente, QStringLiteral("/negocio/promociones"));
        const Json agenda = pedirHecho(*cliente, QStringLiteral("/negocio/agenda"));
        const Json promociones = json::lista(respuestaPromociones, "promociones");
        int vistas = 0;
        for (const Json& e : json::lista(agenda, "items")) {
            if (json::texto(e, "tipo") != QLatin1String("promocion"))
                continue;
            const Json p = entradaCon(promociones, "titulo", json::texto(e, "titulo"));
            QVERIFY2(p.is_object(), qPrintable(json::texto(e, "titulo")));
            QCOMPARE(json::texto(e, "texto"), json::texto(p, "texto"));
            ++vistas;
        }
        QVERIFY(vistas > 0);
    }

    // A meeting on the team's day and week reads as its topic on the meetings page; an overdue payment
    // in the week is dated when it fell due, as the payments list has it.
    void reunionesYCobrosDelEquipo()
    {
        const Json respuestaCitas = pedirHecho(*jefe, QStringLiteral("/citas"));
        const Json citas = json::lista(respuestaCitas, "citas");
        const Json semana = pedirHecho(*jefe, QStringLiteral("/equipo/agenda"));
        const Json dia = pedirHecho(*jefe, QStringLiteral("/equipo/dia"));
        int reuniones = 0;
        for (const Json& i : itemsDelEquipo(semana, dia)) {
            if (json::texto(i, "tipo") != QLatin1String("cita"))
                continue;
            const Json c = entradaCon(citas, "id", json::comoTexto(json::en(i, "id")));
            if (!c.is_object() || json::texto(i, "texto") == QLatin1String("Terminada"))
                continue;
            QCOMPARE(json::texto(i, "texto"), json::texto(c, "tema"));
            ++reuniones;
        }
        QVERIFY(reuniones >= 4);

        const Json respuestaPagos = pedirHecho(*jefe, QStringLiteral("/admin/pagos"));
        const Json pagos = json::lista(respuestaPagos, "pagos");
        int cobros = 0;
        for (const Json& a : json::lista(semana, "atrasados")) {
            if (json::texto(a, "icono") != QLatin1String("request_quote"))
                continue;
            const Json p = entradaCon(pagos, "id", QStringLiteral("908"));
            QVERIFY(p.is_object());
            QCOMPARE(json::texto(a, "fecha"), json::texto(p, "fecha"));
            ++cobros;
        }
        QCOMPARE(cobros, 1);
    }

    // A follow-up's phone is that business's own: no client of another name answers on it.
    void telefonoDeCadaSeguimiento()
    {
        const Json respuestaClientes = pedirHecho(*jefe, QStringLiteral("/equipo/clientes"));
        const Json seguimientos = pedirHecho(*jefe, QStringLiteral("/equipo/seguimientos"));
        const Json clientes = json::lista(respuestaClientes, "clientes");
        int vistos = 0;
        for (const Json& s : json::lista(seguimientos, "hoy")) {
            const QString telefono = json::texto(s, "telefono");
            if (telefono.isEmpty())
                continue;
            const Json otro = entradaCon(clientes, "telefono", telefono);
            QVERIFY2(!otro.is_object() || json::texto(otro, "nombre") == json::texto(s, "nombre"),
                     qPrintable(json::texto(s, "nombre") + QStringLiteral(" / ") + json::texto(otro, "nombre")));
            ++vistos;
        }
        QVERIFY(vistos > 0);
    }
};

QTEST_MAIN(PruebaDemoMismoHecho)
#include "prueba_demo_mismo_hecho.moc"
