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


// What a social service's answer schedules and cannot go out: a post due while publishing is paused
// (the page reads a pause as in force until its last day), or one due on a network that is not connected;
// and a post that went out while paused.
QStringList publicacionesQueNoSalen(const QString& ruta, const Json& respuesta)
{
    QStringList fallos;
    const Json& calendario = json::mapa(respuesta, "calendario");
    const Json& items = json::lista(calendario, "items");
    if (items.empty())
        return fallos;
    const Json& pausa = json::mapa(respuesta, "pausa").empty() ? json::mapa(calendario, "pausa") : json::mapa(respuesta, "pausa");
    const QDate hasta = QDate::fromString(json::texto(pausa, "hasta").left(10), Qt::ISODate);
    QHash<QString, QString> estadoDe;
    for (const Json& c : json::lista(respuesta, "cuentas"))
        estadoDe.insert(json::texto(c, "nombre"), json::texto(c, "estado"));
    const QDate desde = QDate::fromString(json::texto(pausa, "desde").left(10), Qt::ISODate);
    for (const Json& e : items) {
        const QString quien = ruta + QStringLiteral(" · ") + json::texto(e, "titulo");
        const std::optional<QDateTime> cuando = leerFecha(json::texto(e, "cuando"));
        if (json::texto(e, "estado") == QLatin1String("publicada") && desde.isValid() && hasta.isValid() && cuando
            && cuando->date() >= desde && cuando->date() <= hasta)
            fallos << quien + QStringLiteral(": publicada el %1, en pausa").arg(cuando->date().toString(Qt::ISODate));
        if (json::texto(e, "estado") != QLatin1String("programada"))
            continue;
        if (hasta.isValid() && cuando && cuando->date() <= hasta)
            fallos << quien + QStringLiteral(": programada el %1, en pausa hasta el %2").arg(cuando->date().toString(Qt::ISODate), hasta.toString(Qt::ISODate));
        for (const Json& red : json::lista(e, "redes"))
            if (estadoDe.value(json::comoTexto(red)) != QLatin1String("conectada"))
                fallos << quien + QStringLiteral(": a %1, que está \"%2\"").arg(json::comoTexto(red), estadoDe.value(json::comoTexto(red)));
    }
    return fallos;
}

// Every number under the keys "seguidores" and "vistas" at any depth of `j`, as shown.
void cifrasDeRedes(const Json& j, QList<double>& cifras)
{
    if (j.is_array())
        for (const Json& e : j)
            cifrasDeRedes(e, cifras);
    if (!j.is_object())
        return;
    for (const auto& [clave, valor] : j.items()) {
        // As a page words it: from ten thousand on, in thousands with one decimal ("12,3 mil").
        if ((clave == "seguidores" || clave == "vistas") && valor.is_number())
            cifras << (valor.get<double>() >= 10000 ? std::round(valor.get<double>() / 100) * 100 : valor.get<double>());
        cifrasDeRedes(valor, cifras);
    }
}

// The quantity a Spanish word or figure says ("dos", "3"); none when it is neither.
std::optional<int> cantidadDe(const QString& palabra)
{
    static const QStringList nombres{QStringLiteral("un"), QStringLiteral("dos"), QStringLiteral("tres"), QStringLiteral("cuatro"),
                                     QStringLiteral("cinco"), QStringLiteral("seis"), QStringLiteral("siete"), QStringLiteral("ocho")};
    bool esNumero = false;
    const int n = palabra.toInt(&esNumero);
    if (esNumero)
        return n;
    const QString p = palabra == QLatin1String("una") || palabra == QLatin1String("uno") ? QStringLiteral("un") : palabra;
    const qsizetype i = nombres.indexOf(p);
    return i < 0 ? std::nullopt : std::optional<int>(int(i) + 1);
}

// The price of what one part of an order's words names ("dos barras de masa madre"), times its quantity,
// from the menu: none when it names nothing the menu sells.
std::optional<double> precioDeParte(QString parte, const QHash<QString, double>& carta)
{
    parte = parte.trimmed().toLower();
    int cantidad = 1;
    const qsizetype espacio = parte.indexOf(u' ');
    if (espacio > 0)
        if (const std::optional<int> n = cantidadDe(parte.left(espacio))) {
            cantidad = *n;
            parte = parte.mid(espacio + 1);
        }
    for (auto it = carta.cbegin(); it != carta.cend(); ++it) {
        const QString nombre = it.key().toLower();
        const qsizetype fin = nombre.indexOf(u' ') < 0 ? nombre.size() : nombre.indexOf(u' ');
        for (const char* plural : {"", "s", "es"})
            if (parte == nombre.left(fin) + QLatin1String(plural) + nombre.mid(fin))
                return cantidad * it.value();
    }
    return std::nullopt;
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

    // Nothing a social service schedules falls while its publishing is paused or goes to a network that
    // still needs connecting, in either set.
    void publicacionesQueSalen()
    {
        QStringList fallos;
        int vistas = 0;
        for (const ServidorDemo* s : {&*cliente, &*jefe})
            for (const auto& [ruta, respuesta] : s->datos().items()) {
                vistas += !json::lista(json::mapa(respuesta, "calendario"), "items").empty();
                fallos << publicacionesQueNoSalen(json::q(ruta), respuesta);
            }
        QVERIFY(vistas >= 2);
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1:\n").arg(fallos.size()) + fallos.join(u'\n')));
    }

    // A client's social accounts have figures of their own, not the agency's, and a network's views of the
    // period are at least what its listed posts were seen.
    void redesConCifrasPropias()
    {
        QList<double> agencia;
        const Json propias = pedirHecho(*jefe, QStringLiteral("/equipo/redes"));
        for (const Json& p : json::lista(propias, "perfiles"))
            if (json::texto(p, "nombre") == QLatin1String("Korvela"))
                cifrasDeRedes(p, agencia);
        QVERIFY(!agencia.isEmpty());
        static const QRegularExpression deServicio(QStringLiteral("^/servicios/\\d+/redes$"));
        QStringList fallos;
        int vistas = 0;
        for (const ServidorDemo* s : {&*cliente, &*jefe})
            for (const auto& [ruta, respuesta] : s->datos().items()) {
                if (!deServicio.match(json::q(ruta)).hasMatch())
                    continue;
                ++vistas;
                QList<double> propias;
                cifrasDeRedes(json::lista(respuesta, "redes"), propias);
                cifrasDeRedes(json::lista(respuesta, "publicados"), propias);
                for (double c : propias)
                    if (agencia.contains(c))
                        fallos << json::q(ruta) + QStringLiteral(": %1 es una cifra de Korvela").arg(c);
                for (const Json& r : json::lista(respuesta, "redes")) {
                    const std::optional<double> total = json::numero(r, "vistas");
                    double publicadas = 0;
                    for (const Json& e : json::lista(respuesta, "publicados"))
                        if (json::texto(e, "red") == json::texto(r, "nombre"))
                            publicadas += json::numero(e, "vistas").value_or(0);
                    if (total && *total < publicadas)
                        fallos << json::q(ruta) + QStringLiteral(": %1 con %2 vistas y publicaciones de %3").arg(json::texto(r, "nombre")).arg(*total).arg(publicadas);
                }
            }
        QVERIFY(vistas >= 2);
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1:\n").arg(fallos.size()) + fallos.join(u'\n')));
    }

    // A customer's past web order is an order the business lists, or its words name what the menu sells
    // and its amount is their price on the menu.
    void historialesAPrecioDeCarta()
    {
        QStringList fallos;
        int vistos = 0;
        for (const ServidorDemo* s : {&*cliente, &*jefe}) {
            QHash<QString, double> carta;
            const Json respuestaCarta = pedirHecho(*s, QStringLiteral("/negocio/carta"));
            const Json pedidos = pedirHecho(*s, QStringLiteral("/negocio/pedidos"));
            const Json contactos = pedirHecho(*s, QStringLiteral("/contactos"));
            for (const Json& p : json::lista(respuestaCarta, "productos"))
                carta.insert(json::texto(p, "nombre"), json::numero(p, "precio").value_or(-1));
            // The orders and requests the business lists, by moment and amount.
            QSet<QString> listados;
            for (const Json& p : json::lista(pedidos, "pedidos"))
                listados << json::texto(p, "recogida_at") + u'|' + QString::number(json::numero(p, "total").value_or(-1));
            for (const Json& c : json::lista(contactos, "contactos"))
                listados << json::texto(c, "fecha") + u'|' + QString::number(json::numero(c, "importe").value_or(-1));
            for (const auto& [ruta, respuesta] : s->datos().items()) {
                if (!json::q(ruta).startsWith(QLatin1String("/negocio/clientes/")))
                    continue;
                for (const Json& h : json::lista(json::mapa(respuesta, "persona"), "historial")) {
                    if (json::texto(h, "tipo") != QLatin1String("web_pedido"))
                        continue;
                    ++vistos;
                    const double importe = json::numero(h, "importe").value_or(-1);
                    if (listados.contains(json::texto(h, "fecha") + u'|' + QString::number(importe)))
                        continue;
                    const QString que = json::texto(h, "que");
                    static const QRegularExpression entre(QStringLiteral(",| y "));
                    std::optional<double> suma = que.startsWith(QLatin1String("Pedido: ")) ? std::optional<double>(0) : std::nullopt;
                    for (const QString& parte : que.mid(8).split(entre, Qt::SkipEmptyParts)) {
                        const std::optional<double> precio = suma ? precioDeParte(parte, carta) : std::nullopt;
                        suma = precio ? std::optional<double>(*suma + *precio) : std::nullopt;
                    }
                    if (!suma || qAbs(*suma - importe) >= 0.005)
                        fallos << json::q(ruta) + QStringLiteral(" · %1 · %2 €, carta %3").arg(que).arg(importe).arg(suma ? QString::number(*suma) : QStringLiteral("—"));
                }
            }
        }
        QVERIFY(vistos > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1:\n").arg(fallos.size()) + fallos.join(u'\n')));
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
