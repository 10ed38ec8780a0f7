// The demonstration honours every query a page sends: for each page's query parameters, built by the
// page's own code with each value a person can choose (a chip, a filter, a radius, a search), the answer
// lists only records that pass every parameter, and a `total` counts the records that pass.
//
// Queries the pages send and how each parameter is checked here:
// | path | parameter | checked against |
// |---|---|---|
// | /equipo/leads/cerca | lat, lng, km | `metros`: within the radius, the distance from the point asked, nearest first |
// | | filtro | `web` absent ("sin_web"), `contactado` absent ("sin_contactar") |
// | | buscar | `nombre`, `categoria`, `direccion` hold every word |
// | /contactos | estado, tipo, buscar | `estado` ("abiertos": new or answered; "todos": all but spam), `tipo`, `nombre`/`email`/`telefono` |
// | | cuenta | not checked: a contact names no account, its list is the account's own |
// | /admin/usuarios | grupo, q | `rol` ("cliente" or not), `nombre`/`email`/`cuenta.nombre`; `total` counts the matches once words narrow (a group's size is checked against the team elsewhere) |
// | /admin/cuentas | cerradas, q | `cerrada` (false shows open ones only), `nombre`/`email`/`telefono` |
// | /admin/pagos | estado, q | `estado`, `nombre`/`cuenta.nombre`/`servicio.nombre` |
// | /pagos | estado | `estado`; `total` is the sum of `importe` |
// | /equipo/actividad | que, antes | `quien` ("pagos": not checked, no field tells a payment apart), `id` below the cursor, newest first |
// | /equipo/tablero | zona | the board's `zona` |
// | /negocio/zona | sector | the answer's `sector` |
// | | cuenta | not checked: the answer names no account |
// | /equipo/uso | dias | each `serie` day within the last `dias` days |
// | /avisos, /ecosistema/chat | desde | `id` above it |
// | months, quarters, weeks, spans of days; the other searches | mes, periodo, semana, desde, dias, anio, t, q, buscar | in the period and search checks of the demonstration |
// | /negocio, /negocio/carta, /negocio/ficha, /negocio/respuestas, /publicaciones | cuenta | not checked: the answer is the account's own, no field names it |
// | /reservas/huecos | servicio, dia | not checked: a free slot is a bare hour |
// | /equipo/relevos, /equipo/respuestas | peticion | not checked: the records name no request |
// | /equipo/precios | porcentaje | not checked: a preview of new prices, no list it narrows |
// | /equipo/horas | servicio | not checked: a logged entry names its service by text only |
// | /gestoria/enlace, /equipo/bandeja, code trees and versions, /proyectos/carpetas | periodo, refrescar, ruta, rama, ver, sugerencias | not checked: they pick one stored answer or a link, no list they narrow |
#include <QtTest>

#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <functional>

#include "conjuntos_demo.h"
#include "demo/consultas.h"
#include "demo/demo.h"
#include "fechas.h"
#include "pantallas/admin/servidor.h"
#include "pantallas/admin/servidor_equipo.h"
#include "pantallas/admin/servidor_ventas.h"
#include "pantallas/equipo/leads.h"
#include "pantallas/negocio/resenas_google.h"
#include "pantallas/negocio/servidor.h"
#include "pantallas/pagos/pago.h"
#include "reloj.h"
#include "soporte.h"

namespace {

Json pedirConsulta(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// One parameter as sent, and whether a record passes it.
struct Parametro {
    QString nombre;
    QString valor;
    std::function<bool(const Json&)> pasa;
};

// What an answer's `total` is.
enum class Total { Ninguno, Cuenta, Suma };

// One request a page sends: the data set, the path as the page builds it, the list its records are in
// ("" for the answer itself), what it narrows by, and the widest request of the same page (every
// parameter at its widest), whose list shows how many records the server sends at most.
struct Caso {
    QString conjunto;
    QString ruta;
    std::string lista;
    QList<Parametro> parametros;
    Total total = Total::Ninguno;
    QString ancha;
};

// Whether the record's texts hold every word, case and accents aside.
bool tienePalabras(const Json& e, const QStringList& campos, const QString& palabras)
{
    QString visto;
    for (const QString& campo : campos) {
        const QStringList partes = campo.split(u'/');
        visto += u'\n';
        visto += partes.size() == 2 ? json::texto(json::mapa(e, json::s(partes[0])), json::s(partes[1])) : json::texto(e, json::s(campo));
    }
    const QString donde = sinAcentos(visto);
    for (const QString& palabra : sinAcentos(palabras).split(u' ', Qt::SkipEmptyParts))
        if (!donde.contains(palabra))
            return false;
    return true;
}

Parametro busqueda(const char* nombre, const QString& palabras, const QStringList& campos)
{
    return {QString::fromLatin1(nombre), palabras, [campos, palabras](const Json& e) { return palabras.isEmpty() || tienePalabras(e, campos, palabras); }};
}

// The place the demonstration's device reports.
Posicion posicionDemo()
{
    DispositivoDemo d(nullptr);
    return terminar(d.ubicacion()).valor.value_or(Posicion{});
}

void casosLeads(QList<Caso>& r)
{
    const Posicion aqui = posicionDemo();
    equipo::FiltrosLeads ancho;
    ancho.km = 15.0;
    const QString ancha = QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(aqui, ancho);
    for (double km : {0.5, 1.0, 2.0, 5.0, 15.0})
        for (const char* filtro : {"todos", "sin_web", "sin_contactar"})
            for (const char* buscar : {"", "flor", "taller", "Vic"}) {
                const equipo::FiltrosLeads f{km, QString::fromLatin1(filtro), QString::fromLatin1(buscar)};
                Caso c{QStringLiteral("jefe"), QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(aqui, f), "leads", {}, Total::Cuenta, ancha};
                c.parametros << Parametro{QStringLiteral("km"), QString::number(km, 'f', 1), [km, aqui](const Json& e) {
                                              const double m = json::numero(e, "metros").value_or(-1);
                                              const double medido = demo::metrosEntre(aqui.lat, aqui.lng, json::numero(e, "lat").value_or(0),
                                                                                json::numero(e, "lng").value_or(0));
                                              return m >= 0 && m <= km * 1000 && std::abs(m - medido) < 25;
                                          }};
                c.parametros << Parametro{QStringLiteral("filtro"), f.filtro, [filtro = f.filtro](const Json& e) {
                                              if (filtro == QLatin1String("sin_web"))
                                                  return !e.contains("web") || e.at("web").is_null();
                                              if (filtro == QLatin1String("sin_contactar"))
                                                  return !e.contains("contactado") || e.at("contactado").is_null();
                                              return true;
                                          }};
                c.parametros << busqueda("buscar", f.buscar, {QStringLiteral("nombre"), QStringLiteral("categoria"), QStringLiteral("direccion")});
                r << c;
            }
}

void casosContactos(QList<Caso>& r)
{
    const QList<std::optional<qint64>> cuentas{std::nullopt, 15, 24};
    for (const char* conjunto : {"cliente", "jefe"})
        for (const std::optional<qint64>& cuenta : cuentas) {
            if (cuenta && QLatin1String(conjunto) == QLatin1String("cliente"))
                continue;
            for (const char* estado : {"abiertos", "nuevo", "ganado", "perdido", "todos", "spam"})
                for (const std::optional<QString>& tipo : {std::optional<QString>(), std::optional<QString>(QStringLiteral("contacto")),
                                                           std::optional<QString>(QStringLiteral("pedido")), std::optional<QString>(QStringLiteral("reserva"))})
                    for (const char* buscar : {"", "gil"}) {
                        const negocio::FiltroContactos f{QString::fromLatin1(estado), tipo, QString::fromLatin1(buscar), cuenta};
                        Caso c{QString::fromLatin1(conjunto), negocio::rutaContactos(f), "contactos", {}, Total::Ninguno, {}};
                        c.parametros << Parametro{QStringLiteral("estado"), f.estado, [estado = f.estado](const Json& e) {
                                                      const QString suyo = json::texto(e, "estado");
                                                      if (estado == QLatin1String("abiertos"))
                                                          return suyo == QLatin1String("nuevo") || suyo == QLatin1String("contestado");
                                                      if (estado == QLatin1String("todos"))
                                                          return suyo != QLatin1String("spam");
                                                      return suyo == estado;
                                                  }};
                        c.parametros << Parametro{QStringLiteral("tipo"), tipo.value_or(QString()),
                                                  [tipo](const Json& e) { return !tipo || json::texto(e, "tipo") == *tipo; }};
                        c.parametros << busqueda("buscar", f.buscar, {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono")});
                        r << c;
                    }
        }
}

void casosAdmin(QList<Caso>& r)
{
    const QString todos = admin::rutaUsuarios(QStringLiteral("todos"), QString());
    for (const char* grupo : {"todos", "equipo", "clientes"})
        for (const char* q : {"", "pili", "korvela"}) {
            // Without words the total is the group's size, which the data set states beyond the users it lists.
            const Total total = *q ? Total::Cuenta : Total::Ninguno;
            Caso c{QStringLiteral("jefe"), admin::rutaUsuarios(QString::fromLatin1(grupo), QString::fromLatin1(q)), "usuarios", {}, total, todos};
            c.parametros << Parametro{QStringLiteral("grupo"), QString::fromLatin1(grupo), [g = QString::fromLatin1(grupo)](const Json& e) {
                                          const bool cliente = json::texto(e, "rol") == QLatin1String("cliente");
                                          return g == QLatin1String("todos") || (g == QLatin1String("clientes")) == cliente;
                                      }};
            c.parametros << busqueda("q", QString::fromLatin1(q), {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("cuenta/nombre")});
            r << c;
        }
    for (bool cerradas : {false, true})
        for (const char* q : {"", "roca"}) {
            Caso c{QStringLiteral("jefe"), admin::rutaCuentas(cerradas, QString::fromLatin1(q)), "cuentas", {}, Total::Ninguno, {}};
            c.parametros << Parametro{QStringLiteral("cerradas"), cerradas ? QStringLiteral("true") : QStringLiteral("false"),
                                      [cerradas](const Json& e) { return cerradas || !json::verdad(e, "cerrada"); }};
            c.parametros << busqueda("q", QString::fromLatin1(q), {QStringLiteral("nombre"), QStringLiteral("email"), QStringLiteral("telefono")});
            r << c;
        }
    for (const char* estado : {"", "pendiente", "pagado", "anulado", "devuelto"})
        for (const char* q : {"", "amapola"}) {
            Caso c{QStringLiteral("jefe"), admin::rutaPagos(QString::fromLatin1(estado), QString::fromLatin1(q)), "pagos", {}, Total::Ninguno, {}};
            c.parametros << Parametro{QStringLiteral("estado"), QString::fromLatin1(estado), [e0 = QString::fromLatin1(estado)](const Json& e) {
                                          return e0.isEmpty() || json::texto(e, "estado") == e0;
                                      }};
            c.parametros << busqueda("q", QString::fromLatin1(q),
                                     {QStringLiteral("nombre"), QStringLiteral("cuenta/nombre"), QStringLiteral("servicio/nombre")});
            r << c;
        }
    for (const std::optional<QString>& que : {std::optional<QString>(), std::optional<QString>(QStringLiteral("personas")),
                                             std::optional<QString>(QStringLiteral("agentes")), std::optional<QString>(QStringLiteral("sistema")),
                                             std::optional<QString>(QStringLiteral("pagos"))})
        for (const std::optional<qint64>& antes : {std::optional<qint64>(), std::optional<qint64>(976)}) {
            Caso c{QStringLiteral("jefe"), admin::rutaActividad(que, antes), "filas", {}, Total::Ninguno, {}};
            c.parametros << Parametro{QStringLiteral("que"), que.value_or(QString()), [que](const Json& e) {
                                          const QString quien = json::texto(e, "quien");
                                          if (que == QLatin1String("agentes"))
                                              return quien == QLatin1String("agente");
                                          if (que == QLatin1String("sistema"))
                                              return quien == QLatin1String("sistema");
                                          if (que == QLatin1String("personas"))
                                              return quien != QLatin1String("agente") && quien != QLatin1String("sistema");
                                          return true;
                                      }};
            c.parametros << Parametro{QStringLiteral("antes"), antes ? QString::number(*antes) : QString(),
                                      [antes](const Json& e) { return !antes || json::entero(e, "id").value_or(0) < *antes; }};
            r << c;
        }
    for (const char* zona : {"norte", "sur"}) {
        Caso c{QStringLiteral("jefe"), admin::rutaTablero(QString::fromLatin1(zona)), "tablero", {}, Total::Ninguno, {}};
        c.parametros << Parametro{QStringLiteral("zona"), QString::fromLatin1(zona),
                                  [z = QString::fromLatin1(zona)](const Json& e) { return json::texto(e, "zona") == z; }};
        r << c;
    }
    for (int dias : {7, 30, 90}) {
        Caso c{QStringLiteral("jefe"), QStringLiteral("/equipo/uso?dias=%1").arg(dias), "serie", {}, Total::Ninguno, {}};
        c.parametros << Parametro{QStringLiteral("dias"), QString::number(dias), [dias](const Json& e) {
                                      const QDate dia = QDate::fromString(json::texto(e, "dia").left(10), Qt::ISODate);
                                      const QDate hoy = reloj().date();
                                      return dia.isValid() && dia <= hoy && dia > hoy.addDays(-dias);
                                  }};
        r << c;
    }
}

void casosCliente(QList<Caso>& r, const ServidorDemo& cliente, const ServidorDemo& jefe)
{
    for (const char* conjunto : {"cliente", "jefe"}) {
        const ServidorDemo& s = QLatin1String(conjunto) == QLatin1String("jefe") ? jefe : cliente;
        for (const FiltroPagos& f : filtrosPagos()) {
            Caso c{QString::fromLatin1(conjunto), f.valor ? QStringLiteral("/pagos?estado=") + *f.valor : QStringLiteral("/pagos"), "pagos", {}, Total::Suma, {}};
            c.parametros << Parametro{QStringLiteral("estado"), f.valor.value_or(QString()),
                                      [v = f.valor](const Json& e) { return !v || json::texto(e, "estado") == *v; }};
            r << c;
        }
        // A poll asks for what came after the last one it holds: each id of the list in turn.
        for (const auto& [ruta, lista] : {std::pair<QString, std::string>(QStringLiteral("/avisos"), "avisos"),
                                          std::pair<QString, std::string>(QStringLiteral("/ecosistema/chat"), "mensajes")}) {
            const Json todos = pedirConsulta(s, ruta);
            for (const Json& e : json::lista(todos, lista)) {
                const qint64 desde = json::entero(e, "id").value_or(0);
                Caso c{QString::fromLatin1(conjunto), ruta + QStringLiteral("?desde=") + QString::number(desde), lista, {}, Total::Ninguno, {}};
                c.parametros << Parametro{QStringLiteral("desde"), QString::number(desde),
                                          [desde](const Json& m) { return json::entero(m, "id").value_or(0) > desde; }};
                r << c;
            }
        }
        // The sectors the zone card offers, each one asked for: the client's own card, and the team's view
        // of a business's.
        const QList<std::optional<qint64>> cuentas = &s == &jefe ? QList<std::optional<qint64>>{12, 18, 21} : QList<std::optional<qint64>>{std::nullopt};
        for (const std::optional<qint64>& cuenta : cuentas) {
            const Json zona = pedirConsulta(s, ::rutaZona(cuenta, std::nullopt));
            for (const Json& sector : json::lista(zona, "sectores")) {
                const QString nombre = json::comoTexto(sector);
                Caso c{QString::fromLatin1(conjunto), ::rutaZona(cuenta, nombre), "", {}, Total::Ninguno, {}};
                c.parametros << Parametro{QStringLiteral("sector"), nombre, [nombre](const Json& e) { return json::texto(e, "sector") == nombre; }};
                r << c;
            }
        }
    }
}

} // namespace

class PruebaDemoConsultas : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;
    QList<Caso> casos;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        casosLeads(casos);
        casosContactos(casos);
        casosAdmin(casos);
        casosCliente(casos, *cliente, *jefe);
    }

    // Each record of the answer passes every parameter sent; a list of matches comes nearest or newest
    // first as the page shows it; a count is of the records that pass, and it exceeds the records sent
    // only when the server sends as many as it ever does.
    void cadaRegistroPasaLaConsulta_data()
    {
        QTest::addColumn<int>("n");
        for (int i = 0; i < casos.size(); ++i)
            QTest::addRow("%s %s", qPrintable(casos[i].conjunto), qPrintable(casos[i].ruta)) << i;
    }
    void cadaRegistroPasaLaConsulta()
    {
        QFETCH(int, n);
        const Caso& c = casos[n];
        const ServidorDemo& s = c.conjunto == QLatin1String("jefe") ? *jefe : *cliente;
        const Json r = pedirConsulta(s, c.ruta);
        QVERIFY2(r.is_object() && json::texto(r, "error").isEmpty(), qPrintable(c.ruta + QStringLiteral(": ") + json::texto(r, "error")));
        Json registros = c.lista.empty() ? Json::array({r}) : json::en(r, c.lista);
        if (registros.is_object())
            registros = Json::array({registros});
        QVERIFY2(registros.is_array(), qPrintable(c.ruta));

        QStringList fallos;
        for (const Json& e : registros)
            for (const Parametro& p : c.parametros)
                if (!p.pasa(e))
                    fallos << QStringLiteral("%1=%2: %3").arg(p.nombre, p.valor, QString::fromUtf8(json::escribir(e).left(160)));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(u'\n')));

        if (c.lista == "leads")
            for (size_t i = 1; i < registros.size(); ++i)
                QVERIFY2(json::numero(registros[i - 1], "metros") <= json::numero(registros[i], "metros"), "los más cercanos primero");
        if (c.lista == "filas")
            for (size_t i = 1; i < registros.size(); ++i)
                QVERIFY2(json::entero(registros[i - 1], "id") > json::entero(registros[i], "id"), "los más nuevos primero");

        const qint64 enviados = qint64(registros.size());
        if (c.total == Total::Suma && r.contains("total")) {
            double suma = 0;
            for (const Json& e : registros)
                suma += json::numero(e, "importe").value_or(0);
            QVERIFY2(std::abs(json::numero(r, "total").value_or(-1) - suma) < 0.005, qPrintable(c.ruta));
        }
        if (c.total == Total::Cuenta) {
            const qint64 total = json::entero(r, "total").value_or(-1);
            const qint64 tope = qint64(json::lista(pedirConsulta(s, c.ancha), c.lista).size());
            QVERIFY2(total >= enviados, qPrintable(QStringLiteral("%1: total %2, %3 sent").arg(c.ruta).arg(total).arg(enviados)));
            QVERIFY2(total == enviados || enviados == tope,
                     qPrintable(QStringLiteral("%1: total %2 for %3 sent of at most %4").arg(c.ruta).arg(total).arg(enviados).arg(tope)));
        }
    }

    // Narrowing a query never finds more: a smaller radius, a filter or more words count no more than
    // the wider query, so the count follows what the person chose.
    void estrecharNuncaSumaMas()
    {
        const Posicion aqui = posicionDemo();
        const auto total = [&](double km, const char* filtro, const char* buscar) {
            const equipo::FiltrosLeads f{km, QString::fromLatin1(filtro), QString::fromLatin1(buscar)};
            return json::entero(pedirConsulta(*jefe, QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(aqui, f)), "total").value_or(-1);
        };
        qint64 antes = 0;
        for (double km : {0.5, 1.0, 2.0, 5.0, 15.0}) {
            const qint64 todos = total(km, "todos", "");
            QVERIFY2(todos >= antes, qPrintable(QString::number(km)));
            for (const char* filtro : {"sin_web", "sin_contactar"})
                QVERIFY2(total(km, filtro, "") <= todos, filtro);
            QVERIFY(total(km, "todos", "flor") <= todos);
            antes = todos;
        }
        // Some chip must narrow: a filter the data set cannot tell apart would demonstrate nothing.
        QVERIFY(total(0.5, "todos", "") < total(15.0, "todos", ""));
        QVERIFY(total(15.0, "sin_web", "") < total(15.0, "todos", ""));
        QVERIFY(total(15.0, "sin_contactar", "") < total(15.0, "todos", ""));
    }
};

QTEST_MAIN(PruebaDemoConsultas)
#include "prueba_demo_consultas.moc"
