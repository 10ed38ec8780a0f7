// Pages about one record, opened by name without an id that reads: nothing opens, nothing is asked
// or sent, and the generic failure shows. Every door a page goes through is tried: a push, a push
// awaited with `ir`, a replacement, and a link's target.
#include <QtTest>

#include "api.h"
#include "ayudas.h"
#include "destino.h"
#include "enlaces.h"
#include "idioma.h"
#include "ids_ilegibles.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "soporte.h"
#include "tareas.h"
#include "widgets/navegador.h"

namespace {

// Beyond the rows every screen is tried with: a negative number and a number too large to be one.
QList<std::pair<const char*, Json>> casosPaginaConId()
{
    QList<std::pair<const char*, Json>> l = idsIlegibles::casos();
    l.append({"negativo", Json(-4)});
    l.append({"enorme", Json(std::numeric_limits<std::uint64_t>::max())});
    return l;
}

// The pages that the shell, the lists and the links open on one record, with the argument of its id.
const QList<std::pair<const char*, const char*>> kPaginasDeUnRegistro = {
    {"AdminCuentaPagina", "id"},   {"AdminPagoPagina", "id"},      {"AdminServicioPagina", "id"},
    {"AdminUsuarioPagina", "id"},  {"CambiosPagina", "id"},        {"ChatWebPagina", "id"},
    {"ClientePagina", "id"},       {"CodigoPagina", "id"},         {"ConectorPagina", "id"},
    {"ContactoPagina", "id"},      {"EditorPresupuesto", "id"},    {"EnlaceCobro", "id"},
    {"FirmarPresupuesto", "id"},   {"GuiaConectarRedPagina", "servicio"}, {"PeticionPagina", "id"},
    {"PlazosPagina", "id"},        {"RedesCalendarioPagina", "servicio"}, {"ServicioPagina", "id"},
    {"TransferenciaPagina", "id"}, {"ExplorarPagina", "proyectoId"}, {"EmailCampanasPagina", "servicio"},
};

// Arguments a page would get from its opener, with the case's id under `clave` (or no key).
Json argsCon(const QString& clave, const Json& id)
{
    Json args = {{"equipo", true}, {"recurso", {{"id", "r1"}, {"tipo", "repo"}}}};
    idsIlegibles::poner(args, id, json::s(clave).c_str());
    return args;
}

} // namespace

class PruebaPaginasConId : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    // Each record's page says which argument holds its id; pages that open without one say none.
    void registroDeLasPaginas_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        for (const auto& [nombre, clave] : kPaginasDeUnRegistro)
            QTest::newRow(nombre) << QString::fromLatin1(nombre) << QString::fromLatin1(clave);
        // A new request and the payments open without a record.
        QTest::newRow("PedirPagina") << QStringLiteral("PedirPagina") << QString();
        QTest::newRow("PagosPagina") << QStringLiteral("PagosPagina") << QString();
        QTest::newRow("CobrarPagina") << QStringLiteral("CobrarPagina") << QString();
    }
    void registroDeLasPaginas()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QVERIFY(paginaRegistrada(nombre));
        QCOMPARE(claveIdDe(nombre).value_or(QString()), clave);
    }

    // Every registered page that needs an id, opened with each case: the start page stays on top.
    void abrirSinId_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<Json>("id");
        int paginas = 0;
        for (const QString& n : paginasDeLaApp()) {
            if (!claveIdDe(n))
                continue;
            ++paginas;
            for (const auto& [caso, id] : casosPaginaConId())
                QTest::addRow("%s, %s", qPrintable(n), caso) << n << id;
        }
        // The pages the lists and links reach, at least.
        QVERIFY(paginas >= kPaginasDeUnRegistro.size());
    }
    void abrirSinId()
    {
        QFETCH(QString, nombre);
        QFETCH(Json, id);
        PantallaPrueba p;
        p.servidor().responderResto(Guion::colgado());
        const QPointer<Pagina> pagina = p.abrir(nombre, argsCon(*claveIdDe(nombre), id), PantallaPrueba::equipo());
        QTRY_COMPARE(p.aviso(), idsIlegibles::kAviso);
        QTRY_VERIFY(!pagina);
        QVERIFY(p.entorno().esperarCalma());
        QCOMPARE(p.arriba()->objectName(), QStringLiteral("inicio-prueba"));
        QCOMPARE(p.navegador()->profundidad(), 1);
        QVERIFY(p.servidor().recibidas().isEmpty());
        QVERIFY(p.dialogos().isEmpty());
        QVERIFY(p.soltar());
    }

    // The same page with an id that reads opens on it.
    void abrirConId()
    {
        PantallaPrueba p;
        p.servidor().responderResto(Guion::colgado());
        const QPointer<Pagina> pagina = p.abrir(QStringLiteral("PeticionPagina"), Json{{"id", 12}, {"equipo", true}}, PantallaPrueba::equipo());
        QTRY_VERIFY(!p.servidor().recibidas().isEmpty());
        QVERIFY(pagina);
        QCOMPARE(p.arriba(), pagina.data());
        QCOMPARE(p.servidor().recibidas().first().rutaApi(), QStringLiteral("/peticiones/12"));
        QVERIFY(p.soltar());
    }

    // Awaited with `ir` it completes at once with null; a replacement keeps the page it would replace;
    // a view that shows the stand-in itself (a tab) reads the failure in it.
    void puertasDeLaPila_data()
    {
        QTest::addColumn<QString>("puerta");
        QTest::newRow("ir") << "ir";
        QTest::newRow("reemplazar") << "reemplazar";
        QTest::newRow("reemplazarTodo") << "reemplazarTodo";
    }
    void puertasDeLaPila()
    {
        QFETCH(QString, puerta);
        PantallaPrueba p;
        p.servidor().responderResto(Guion::colgado());
        Pagina* inicio = p.abrir(QStringLiteral("SinRegistroPrueba"));
        QVERIFY(inicio);
        Pagina* rehusada = crearPagina(QStringLiteral("ServicioPagina"), p.api(), PantallaPrueba::equipo(), Json{{"id", 0}});
        QVERIFY(paginaRehusada(rehusada));
        QCOMPARE(rehusada->findChild<QWidget*>(QStringLiteral("rehusada"))->property("text").toString(), idsIlegibles::kAviso);
        const QPointer<Pagina> vigilada(rehusada);
        bool acabado = false;
        Json valor = "sin valor";
        if (puerta == QLatin1String("ir")) {
            lanzar([](Pagina* desde, Pagina* pg, bool* fin, Json* v) -> QCoro::Task<> {
                QCoro::Task<Json> abierta = ir(desde, pg);
                *v = co_await abierta;
                *fin = true;
            }(inicio, rehusada, &acabado, &valor));
            QTRY_VERIFY(acabado);
            QVERIFY(valor.is_null());
        } else if (puerta == QLatin1String("reemplazar")) {
            p.navegador()->reemplazar(rehusada);
        } else {
            p.navegador()->reemplazarTodo(rehusada);
        }
        QTRY_COMPARE(p.aviso(), idsIlegibles::kAviso);
        QTRY_VERIFY(!vigilada);
        QCOMPARE(p.arriba(), inicio);
        QCOMPARE(p.navegador()->profundidad(), 2);
        QVERIFY(p.servidor().recibidas().isEmpty());
        QVERIFY(p.soltar());
    }

    // A link or a notice naming record 0 or less opens nothing and says so.
    void destinoSinRegistro_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::newRow("peticion 0") << "korvela://peticion/0";
        QTest::newRow("servicio 0") << "korvela://servicio/0";
        QTest::newRow("contacto 0") << "korvela://contacto/0";
        QTest::newRow("proyecto 0") << "korvela://proyectos/0";
        QTest::newRow("petición negativa") << "korvela://peticion/-3";
    }
    void destinoSinRegistro()
    {
        QFETCH(QString, enlace);
        PantallaPrueba p;
        p.servidor().responderResto(Guion::colgado());
        Pagina* inicio = p.abrir(QStringLiteral("SinRegistroPrueba"), Json::object(), PantallaPrueba::equipo());
        const std::optional<Destino> d = Destino::de(enlace);
        QVERIFY(d);
        bool acabado = false;
        lanzar([](Navegador* n, Api* a, Destino des, bool* fin) -> QCoro::Task<> {
            QCoro::Task<> abrir = abrirDestino(n, a, des);
            co_await abrir;
            *fin = true;
        }(p.navegador(), p.api(), *d, &acabado));
        QTRY_VERIFY(acabado);
        QTRY_COMPARE(p.aviso(), idsIlegibles::kAviso);
        QCOMPARE(p.arriba(), inicio);
        QVERIFY(p.servidor().recibidas().isEmpty());
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaPaginasConId)
#include "prueba_paginas_con_id.moc"
