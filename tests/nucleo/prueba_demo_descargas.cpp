// What the demonstration hands out as a file or an export (a sheet, a month's report, a ticket's scan, a
// transfer's proof, a quarter's ZIP, the account's data) tells what the page beside it tells. The check
// walks every file both sets serve, the stored ones and those the pages link or export, and compares
// each with its page or record; a file that nothing compares, or that holds no figure of another record
// and says why, fails, so that no copy drifts unseen.
#include <QtTest>

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

#include "demo/demo.h"
#include "fechas.h"
#include "reloj.h"
#include "soporte.h"

namespace {

ServidorDemo::Respuesta pedirDescarga(const ServidorDemo& s, const QString& ruta)
{
    return s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta));
}

Json pedirPagina(const ServidorDemo& s, const QString& ruta)
{
    const ServidorDemo::Respuesta r = pedirDescarga(s, ruta);
    return r.estado == 200 ? json::leer(r.cuerpo) : Json();
}

// The local day a record's date names, as the pages show it.
QString diaComoLaPagina(const QString& texto)
{
    if (const std::optional<QDateTime> f = leerFecha(texto); f && texto.size() > 10)
        return f->toLocalTime().date().toString(Qt::ISODate);
    return texto.left(10);
}

// The lines of a sheet, without the header.
QStringList filasDeHoja(const QByteArray& cuerpo)
{
    QStringList r = QString::fromUtf8(cuerpo).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    if (!r.isEmpty())
        r.removeFirst();
    return r;
}

// The words a PDF shows: every string its page draws, in the Windows Latin-1 page of its fonts.
QString textoDePdf(const QByteArray& pdf)
{
    static const QRegularExpression cadena(QStringLiteral(R"(\(((?:\\.|[^\\)])*)\)\s*Tj)"));
    QStringList lineas;
    for (auto it = cadena.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        QString l = it.next().captured(1);
        l.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        l.replace(QChar(0x80), u'€').replace(QChar(0x96), u'–');
        lineas << l;
    }
    return lineas.join(u'\n');
}

// The entries of a ZIP by name; an entry it cannot read without inflating is named in `fallos`.
QHash<QString, QByteArray> entradasZip(const QByteArray& zip, QStringList& fallos)
{
    QHash<QString, QByteArray> r;
    const auto leer = [&](qsizetype en, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(zip.at(en + i));
        return v;
    };
    qsizetype en = 0;
    while (en + 30 <= zip.size() && leer(en, 4) == 0x04034b50) {
        const quint32 metodo = leer(en + 8, 2);
        const quint32 tamano = leer(en + 18, 4);
        const quint32 nombre = leer(en + 26, 2);
        const quint32 extra = leer(en + 28, 2);
        const QString n = QString::fromUtf8(zip.mid(en + 30, nombre));
        if (metodo != 0)
            fallos << n + QStringLiteral(": comprimido, no se lee");
        r.insert(n, zip.mid(en + 30 + nombre + extra, tamano));
        en += 30 + nombre + extra + tamano;
    }
    if (r.isEmpty())
        fallos << QStringLiteral("no es un ZIP");
    return r;
}

double numeroDeHoja(const QString& celda) { return QString(celda).remove(u'.').replace(u',', u'.').toDouble(); }

// What a sheet of customers says of each: the list's row as the page shows it.
QString filaDeCliente(const Json& p)
{
    QStringList celdas{json::texto(p, "nombre"), json::texto(p, "telefono").remove(u' '), json::texto(p, "email")};
    for (const char* cuantas : {"reservas", "pedidos", "mensajes"})
        celdas << QString::number(json::entero(p, cuantas).value_or(0));
    celdas << diaComoLaPagina(json::texto(p, "ultima"));
    for (QString& c : celdas)
        c.remove(u';');
    return celdas.join(u';');
}

QString filaDeContacto(const Json& c)
{
    QStringList celdas;
    for (const char* campo : {"nombre", "telefono", "email", "tipo", "estado"})
        celdas << json::texto(c, campo).remove(u';');
    celdas << diaComoLaPagina(json::texto(c, "fecha"));
    return celdas.join(u';');
}

// Compares one file with what stands beside it; one line per disagreement.
using Comparar = std::function<QStringList(const ServidorDemo&, const QString& ruta, const ServidorDemo::Respuesta&)>;

QStringList comoLista(const QStringList& hoja, const QStringList& pagina, const QString& que)
{
    if (hoja == pagina)
        return {};
    return {QStringLiteral("%1: la hoja dice\n  %2\ny la página\n  %3").arg(que, hoja.join(QStringLiteral("\n  ")), pagina.join(QStringLiteral("\n  ")))};
}

QStringList clientesComoLaLista(const ServidorDemo& s, const QString&, const ServidorDemo::Respuesta& r)
{
    const ServidorDemo::Respuesta lista = pedirDescarga(s, QStringLiteral("/negocio/clientes"));
    if (lista.estado != 200)
        return r.estado == 404 ? QStringList() : QStringList{QStringLiteral("sin lista, la hoja responde %1").arg(r.estado)};
    QStringList pagina;
    const Json personas = json::leer(lista.cuerpo);
    for (const Json& p : json::lista(personas, "personas"))
        pagina << filaDeCliente(p);
    return comoLista(filasDeHoja(r.cuerpo), pagina, QStringLiteral("clientes"));
}

QStringList contactosComoLaLista(const ServidorDemo& s, const QString& ruta, const ServidorDemo::Respuesta& r)
{
    QUrlQuery consulta(QUrl(QStringLiteral("http://demo") + ruta));
    consulta.addQueryItem(QStringLiteral("estado"), QStringLiteral("todos"));
    QStringList pagina;
    const Json contactos = pedirPagina(s, QStringLiteral("/contactos?") + consulta.toString(QUrl::FullyEncoded));
    for (const Json& c : json::lista(contactos, "contactos"))
        pagina << filaDeContacto(c);
    return comoLista(filasDeHoja(r.cuerpo), pagina, QStringLiteral("contactos"));
}

// A ticket's scan names the ticket's supplier and its total, as the tickets' page lists them.
QStringList ticketComoSuFila(const ServidorDemo& s, const QString& ruta, const ServidorDemo::Respuesta& r)
{
    const qint64 id = ruta.section(u'/', 3, 3).toLongLong();
    for (const Json& t : json::lista(json::en(s.datos(), "/negocio/tickets"), "tickets")) {
        if (json::entero(t, "id") != id)
            continue;
        if (!json::verdad(t, "pdf"))
            return r.tipo.startsWith("image/") ? QStringList() : QStringList{QStringLiteral("un ticket en foto responde %1").arg(QString::fromLatin1(r.tipo))};
        const QString texto = textoDePdf(r.cuerpo);
        QStringList fallos;
        if (!texto.contains(json::texto(t, "proveedor")))
            fallos << QStringLiteral("no nombra a «%1»: %2").arg(json::texto(t, "proveedor"), texto.simplified());
        const QString total = QString::number(json::numero(t, "total").value_or(-1), 'f', 2).replace(u'.', u',');
        if (!texto.contains(QRegularExpression(QStringLiteral("Total:? ") + QRegularExpression::escape(total) + QStringLiteral(" (€|EUR)"))))
            fallos << QStringLiteral("no da el total %1: %2").arg(total, texto.simplified());
        return fallos;
    }
    return {QStringLiteral("ningún ticket de la lista")};
}

// A file of the threads, services and ads: what someone sent, whose words are its own. A transfer's proof
// that a payment names gives that payment's amount and reference.
QStringList archivoComoSuPago(const ServidorDemo& s, const QString& ruta, const ServidorDemo::Respuesta& r)
{
    const qint64 id = ruta.section(u'/', 2, 2).toLongLong();
    const Json pagos = pedirPagina(s, QStringLiteral("/pagos"));
    for (const Json& p : json::lista(pagos, "pagos")) {
        if (json::entero(p, "justificante_id") != id)
            continue;
        const QString texto = textoDePdf(r.cuerpo);
        const QString importe = QString::number(json::numero(p, "importe").value_or(-1), 'f', 2).replace(u'.', u',');
        const QString referencia = QStringLiteral("KV-") + json::texto(p, "id");
        if (texto.contains(QRegularExpression(QRegularExpression::escape(importe) + QStringLiteral(" (€|EUR)"))) && texto.contains(referencia))
            return {};
        return {QStringLiteral("el justificante del pago %1 (%2 €) dice: %3").arg(referencia, importe, texto.simplified())};
    }
    return {};
}

// The quarter's ZIP holds the page's summary and the sheets its figures add up: each expense of the
// quarter once, the money of its months, and a photo for each expense with a ticket kept.
QStringList zipComoSuTrimestre(const ServidorDemo& s, const QString& ruta, const ServidorDemo::Respuesta& r)
{
    QStringList fallos;
    const QHash<QString, QByteArray> entradas = entradasZip(r.cuerpo, fallos);
    Json pagina;
    const Json trimestres = pedirPagina(s, QStringLiteral("/equipo/trimestre"));
    for (const Json& e : json::lista(trimestres, "lista")) {
        const Json una = pedirPagina(s, QStringLiteral("/equipo/trimestre?anio=%1&t=%2").arg(json::texto(e, "anio"), json::texto(e, "t")));
        if (json::texto(una, "zip") == ruta)
            pagina = una;
    }
    if (!pagina.is_object())
        return {QStringLiteral("ningún trimestre de la página lo da")};
    const Json& totales = json::mapa(pagina, "totales");
    const auto cerca = [](double a, double b, qsizetype filas) { return std::abs(a - b) <= 0.005 * double(filas + 1); };
    const QStringList gastos = filasDeHoja(entradas.value(QStringLiteral("gastos.csv")));
    double base = 0, iva = 0;
    for (const QString& g : gastos) {
        base += numeroDeHoja(g.section(u';', 2, 2));
        iva += numeroDeHoja(g.section(u';', 3, 3));
    }
    if (gastos.size() != json::entero(totales, "gastos").value_or(-1))
        fallos << QStringLiteral("%1 gastos en la hoja y %2 en la página").arg(gastos.size()).arg(json::entero(totales, "gastos").value_or(-1));
    if (!cerca(base, json::numero(totales, "gastos_base").value_or(-1), gastos.size()) || !cerca(iva, json::numero(totales, "iva_soportado").value_or(-1), gastos.size()))
        fallos << QStringLiteral("los gastos suman %1 + %2 de IVA y la página %3 + %4")
                      .arg(base)
                      .arg(iva)
                      .arg(json::numero(totales, "gastos_base").value_or(-1))
                      .arg(json::numero(totales, "iva_soportado").value_or(-1));
    const QStringList ingresos = filasDeHoja(entradas.value(QStringLiteral("ingresos.csv")));
    double ingresado = 0;
    for (const QString& i : ingresos)
        ingresado += numeroDeHoja(i.section(u';', 2, 2));
    if (!cerca(ingresado, json::numero(totales, "ingresos_base").value_or(-1), ingresos.size()))
        fallos << QStringLiteral("los ingresos suman %1 y la página %2").arg(ingresado).arg(json::numero(totales, "ingresos_base").value_or(-1));
    const QString resumen = QString::fromUtf8(entradas.value(QStringLiteral("resumen.txt")));
    if (!resumen.contains(json::texto(pagina, "texto")))
        fallos << QStringLiteral("el resumen no nombra el %1: %2").arg(json::texto(pagina, "texto"), resumen.simplified());
    qint64 fotos = 0;
    for (auto it = entradas.cbegin(); it != entradas.cend(); ++it)
        fotos += it.key().startsWith(QLatin1String("tickets/")) ? 1 : 0;
    if (fotos != json::entero(totales, "tickets").value_or(-1))
        fallos << QStringLiteral("%1 fotos de tickets y %2 gastos con ticket").arg(fotos).arg(json::entero(totales, "tickets").value_or(-1));
    return fallos;
}

// The account's data: the person, the devices and, for a client, the services and requests, as the
// account's and the home page tell them.
QStringList cuentaComoSusPaginas(const ServidorDemo& s, const QString&, const ServidorDemo::Respuesta& r)
{
    const Json datos = json::mapa(json::leer(r.cuerpo), "datos");
    const Json cuenta = pedirPagina(s, QStringLiteral("/cuenta"));
    const Json inicio = pedirPagina(s, QStringLiteral("/inicio"));
    QStringList fallos;
    const auto ids = [](const Json& lista) {
        QStringList r;
        for (const Json& e : lista)
            r << json::texto(e, "id") + u' ' + json::texto(e, "nombre") + json::texto(e, "titulo") + u' ' + json::texto(e, "usado");
        return r;
    };
    for (const char* clave : {"nombre", "email", "telefono"})
        if (json::texto(json::mapa(datos, "usuario"), clave) != json::texto(json::mapa(cuenta, "datos"), clave))
            fallos << QStringLiteral("usuario.%1: %2 y en la cuenta %3")
                          .arg(QString::fromLatin1(clave), json::texto(json::mapa(datos, "usuario"), clave), json::texto(json::mapa(cuenta, "datos"), clave));
    fallos << comoLista(ids(json::lista(datos, "dispositivos")), ids(json::lista(cuenta, "dispositivos")), QStringLiteral("dispositivos"));
    if (datos.contains("servicios") || json::lista(inicio, "peticiones").size() > 0) {
        fallos << comoLista(ids(json::lista(datos, "servicios")), ids(json::lista(inicio, "servicios")), QStringLiteral("servicios"));
        fallos << comoLista(ids(json::lista(datos, "peticiones")), ids(json::lista(inicio, "peticiones")), QStringLiteral("peticiones"));
    }
    return fallos;
}

struct ClaseDeFichero {
    const char* rutas; // a regular expression matching the whole request key
    Comparar comparar; // none: a file with no figure of another record
    const char* razon;
};

// clang-format off
const QList<ClaseDeFichero>& clasesDeFichero()
{
    static const QList<ClaseDeFichero> r{
        {R"(/negocio/clientes\.csv)", clientesComoLaLista, "los clientes de la lista, como los muestra"},
        {R"(/contactos\.csv(\?.*)?)", contactosComoLaLista, "los contactos de la lista, todos"},
        {R"(/negocio/tickets/\d+/archivo)", ticketComoSuFila, "el ticket de la lista"},
        {R"(/archivos/\d+)", archivoComoSuPago, "lo que alguien mandó; el justificante de un pago"},
        {R"(/equipo/trimestre/zip/\d{4}-[1-4])", zipComoSuTrimestre, "las cifras del trimestre"},
        {R"(/cuenta/exportar)", cuentaComoSusPaginas, "la cuenta, sus dispositivos, servicios y peticiones"},
        {R"(/negocio/equipo/informe(\?.*)?)", nullptr, "el registro de jornada: el del mes lo compara PruebaDemoPeriodos::informesDeCadaMes"},
        {R"(/equipo/cuentas\?.*formato=csv.*)", nullptr, "las horas de un colaborador: las compara PruebaDemoPeriodos::informesDeCadaMes"},
        {R"(/equipo/gastos/\d+/ticket)", nullptr, "la foto de un ticket de gasto"},
        {R"(/proyectos/\d+/codigo/\d+/descargar\?.*)", nullptr, "los bytes de un archivo del código"},
    };
    return r;
}
// clang-format on

const ClaseDeFichero* claseDe(const QString& ruta)
{
    for (const ClaseDeFichero& c : clasesDeFichero())
        if (QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(c.rutas))).match(ruta).hasMatch())
            return &c;
    return nullptr;
}

// Every file a set serves: those it stores, the exports and reports its pages ask for, and what its pages
// link to (a quarter's ZIP, a ticket's scan, a payment's proof).
QStringList ficherosDe(const ServidorDemo& s)
{
    QStringList r;
    const auto anadir = [&r](const QString& ruta) {
        if (!r.contains(ruta))
            r << ruta;
    };
    for (const auto& [clave, valor] : s.datos().items())
        if (valor.is_object() && valor.contains("base64"))
            anadir(json::q(clave));
    anadir(QStringLiteral("/negocio/clientes.csv"));
    anadir(QStringLiteral("/contactos.csv"));
    anadir(QStringLiteral("/cuenta/exportar"));
    static const QRegularExpression deCuenta(QStringLiteral(R"(^/negocio\?cuenta=(\d+)$)"));
    for (const auto& [clave, valor] : s.datos().items())
        if (const auto m = deCuenta.match(json::q(clave)); m.hasMatch())
            anadir(QStringLiteral("/contactos.csv?cuenta=") + m.captured(1));
    const QString mes = reloj().date().toString(QStringLiteral("yyyy-MM"));
    if (s.datos().contains("/negocio/equipo"))
        anadir(QStringLiteral("/negocio/equipo/informe?mes=%1&formato=csv").arg(mes));
    const Json cuentas = pedirPagina(s, QStringLiteral("/equipo/cuentas?mes=") + mes);
    for (const Json& c : json::lista(cuentas, "colaboradores"))
        anadir(QStringLiteral("/equipo/cuentas?mes=%1&formato=csv&user=%2").arg(mes, json::texto(c, "user_id")));
    const Json trimestres = pedirPagina(s, QStringLiteral("/equipo/trimestre"));
    for (const Json& e : json::lista(trimestres, "lista"))
        anadir(json::texto(pedirPagina(s, QStringLiteral("/equipo/trimestre?anio=%1&t=%2").arg(json::texto(e, "anio"), json::texto(e, "t"))), "zip"));
    for (const Json& t : json::lista(json::en(s.datos(), "/negocio/tickets"), "tickets"))
        anadir(QStringLiteral("/negocio/tickets/%1/archivo").arg(json::texto(t, "id")));
    const Json pagos = pedirPagina(s, QStringLiteral("/pagos"));
    for (const Json& p : json::lista(pagos, "pagos"))
        if (const std::optional<qint64> id = json::entero(p, "justificante_id"))
            anadir(QStringLiteral("/archivos/%1").arg(*id));
    r.removeAll(QString());
    return r;
}

} // namespace

class PruebaDemoDescargas : public QObject {
    Q_OBJECT

    // Both sets, at a clock before the hour the data were written at and at one in the evening.
    static void filasConjuntoYHora()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QTime>("hora");
        for (const char* conjunto : {"cliente", "jefe"})
            for (const QTime& hora : {QTime(7, 15), QTime(20, 40)})
                QTest::addRow("%s %s", conjunto, qPrintable(hora.toString(QStringLiteral("HH:mm")))) << QString::fromLatin1(conjunto) << hora;
    }

    // The row's set, read today at the row's clock, which `ahora` then holds.
    static std::optional<ServidorDemo> abrirALaHora(QDateTime& ahora)
    {
        QFETCH(QString, conjunto);
        QFETCH(QTime, hora);
        ahora = QDateTime(QDate::currentDate(), hora);
        ponerReloj([ahora] { return ahora; });
        return terminar(ServidorDemo::cargar(conjunto)).valor;
    }

private Q_SLOTS:
    void cleanup() { ponerReloj({}); }

    // The customers' sheet is the list as its page shows it, the last visit one that has come: read
    // before the hour the data were written at, and in the evening, in both sets (the team's set has
    // no customers' list, and then no sheet either).
    void clientesComoLaLista_data() { filasConjuntoYHora(); }
    void clientesComoLaLista()
    {
        QDateTime ahora;
        const std::optional<ServidorDemo> servidor = abrirALaHora(ahora);
        QVERIFY(servidor);
        const ServidorDemo& s = *servidor;
        const ServidorDemo::Respuesta hoja = pedirDescarga(s, QStringLiteral("/negocio/clientes.csv"));
        const ServidorDemo::Respuesta lista = pedirDescarga(s, QStringLiteral("/negocio/clientes"));
        QCOMPARE(hoja.estado, lista.estado);
        if (lista.estado != 200)
            return;
        QVERIFY2(hoja.tipo.startsWith("text/csv"), hoja.tipo.constData());
        QStringList pagina;
        const Json personas = json::leer(lista.cuerpo);
        for (const Json& p : json::lista(personas, "personas")) {
            pagina << filaDeCliente(p);
            // The page's last visit is one that has come.
            if (const std::optional<QDateTime> ultima = leerFecha(json::texto(p, "ultima")))
                QVERIFY2(*ultima <= ahora, qPrintable(json::texto(p, "nombre") + QStringLiteral(": ") + json::texto(p, "ultima")));
        }
        QVERIFY(pagina.size() > 3);
        QCOMPARE(filasDeHoja(hoja.cuerpo), pagina);
    }

    // Every file of both sets, at a morning and an evening clock, is compared with its page or record,
    // or says why nothing is.
    void cadaFicheroComoSuPagina_data() { filasConjuntoYHora(); }
    void cadaFicheroComoSuPagina()
    {
        QDateTime ahora;
        const std::optional<ServidorDemo> servidor = abrirALaHora(ahora);
        QVERIFY(servidor);
        const ServidorDemo& s = *servidor;
        QStringList fallos;
        int comparados = 0;
        for (const QString& ruta : ficherosDe(s)) {
            const ClaseDeFichero* c = claseDe(ruta);
            if (!c) {
                fallos << ruta + QStringLiteral(": nadie lo compara con su página");
                continue;
            }
            const ServidorDemo::Respuesta r = pedirDescarga(s, ruta);
            if (r.estado != 200 && ruta != QLatin1String("/negocio/clientes.csv")) {
                fallos << ruta + QStringLiteral(": responde %1").arg(r.estado);
                continue;
            }
            if (!c->comparar)
                continue;
            ++comparados;
            for (const QString& f : c->comparar(s, ruta, r))
                fallos << ruta + QStringLiteral(": ") + f;
        }
        for (const QString& f : std::as_const(fallos))
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1 ficheros no dicen lo que su página:\n").arg(fallos.size()) + fallos.join(u'\n')));
        QVERIFY(comparados >= 4);
    }
};

QTEST_MAIN(PruebaDemoDescargas)
#include "prueba_demo_descargas.moc"
