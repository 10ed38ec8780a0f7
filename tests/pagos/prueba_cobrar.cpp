#include <QtTest>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "sufijo_dentro.h"
#include "api.h"
#include "ids_ilegibles.h"
#include "paginas.h"
#include "pantallas/pagos/cobrar.h"
#include "pantallas/pagos/elegir_cliente.h"
#include "pantallas/pagos/enlace_cobro.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

Json clientesCobrar()
{
    Json l = Json::array();
    l.push_back(Json{{"id", 31}, {"nombre", "Panadería La Espiga"}, {"telefono", "600 11 22 33"}});
    l.push_back(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}, {"email", "pili@casapili.es"}});
    return Json{{"ok", true}, {"clientes", l}};
}

Json registroCobrar(qint64 id, const QString& nombre, bool conPendientes)
{
    Json servicios = Json::array();
    servicios.push_back(Json{{"id", id * 10 + 1}, {"nombre", "Web"}, {"estado", "activa"}});
    servicios.push_back(Json{{"id", id * 10 + 2}, {"nombre", "Redes antiguas"}, {"estado", "cancelada"}});
    servicios.push_back(Json{{"id", id * 10 + 3}, {"nombre", "Reservas online"}, {"estado", "pendiente_pago"}});
    Json pagos = Json::array();
    pagos.push_back(Json{{"id", 700}, {"nombre", "Cuota pagada"}, {"importe", 29}, {"estado", "pagado"}});
    if (conPendientes) {
        pagos.push_back(Json{{"id", 903}, {"nombre", "Carta digital · alta"}, {"importe", 60}, {"estado", "pendiente"}});
        pagos.push_back(Json{{"id", 906}, {"nombre", "Campaña de enero"}, {"importe", 180.5}, {"estado", "pendiente"}});
        pagos.push_back(Json{{"id", 910}, {"nombre", "Plan de pagos · tercer plazo"}, {"importe", 225}, {"estado", "pendiente"}, {"previsto", true}});
        pagos.push_back(Json{{"id", 905}, {"nombre", "Cuota rechazada"}, {"importe", 29}, {"estado", "fallido"}});
    }
    Json c = Json{{"id", id}, {"nombre", json::s(nombre)}, {"servicios", servicios}, {"pagos", pagos}};
    return Json{{"ok", true}, {"cliente", c}};
}

} // namespace

// Charging a client: the picker, the client's record, the checks before the dialog, the charge's body
// and the hand-over to the link screen.
class PruebaCobrar : public QObject {
    Q_OBJECT
    PantallaPagos s;
    CobrarPagina* pagina = nullptr;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    ElegirCliente* picker() const { return pagina->findChild<ElegirCliente*>(); }
    void abrir(std::optional<Json> cliente)
    {
        pagina = s.encima(new CobrarPagina(s.api(), std::move(cliente)));
    }
    bool registroCargado() const
    {
        return QTest::qWaitFor([this] { return pagina->cargador() && pagina->cargador()->hayDatos() && control(QStringLiteral("cobrar-crear")); },
                               pruebas::kEsperaMs);
    }
    void escribir(const QString& concepto, const QString& importe)
    {
        control<QLineEdit>(QStringLiteral("cobrar-concepto"))->setText(concepto);
        control<QLineEdit>(QStringLiteral("cobrar-importe"))->setText(importe);
    }
    void elegirServicio(qint64 id)
    {
        auto* combo = control<QComboBox>(QStringLiteral("cobrar-servicio"));
        const int i = combo->findData(QVariant::fromValue(id));
        QVERIFY(i > 0);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    QStringList servicios() const
    {
        QStringList l;
        auto* combo = control<QComboBox>(QStringLiteral("cobrar-servicio"));
        for (int i = 0; i < combo->count(); ++i)
            l << combo->itemText(i);
        return l;
    }

private Q_SLOTS:
    void init()
    {
        s.preparar();
        s.servidor().responderApi("GET", "/equipo/clientes", Guion::json(clientesCobrar()));
        s.servidor().responderApi("GET", "/equipo/clientes/31", Guion::json(registroCobrar(31, "Panadería La Espiga", true)));
        s.servidor().responderApi("GET", "/equipo/clientes/32", Guion::json(registroCobrar(32, "Bar Casa Pili", false)));
    }
    void cleanup() { s.soltar(); }

    // Typing alone does not search; Enter searches the trimmed text, encoded; an empty answer says so.
    void buscarSoloAlEnviar()
    {
        s.servidor().responderApi("GET", "/equipo/clientes?buscar=pan+%26+co", Guion::json(Json{{"ok", true}, {"clientes", Json::array()}}));
        abrir(std::nullopt);
        QCOMPARE(pagina->titulo(), QStringLiteral("Cobrar"));
        ElegirCliente* p = picker();
        QVERIFY(p);
        QTRY_VERIFY(p->cargador()->hayDatos());
        QCOMPARE(s.recibidas("GET", QStringLiteral("/equipo/clientes")), 1);
        QCOMPARE(s.servidor().ultima().rutaApi(), QStringLiteral("/equipo/clientes"));
        QVERIFY(p->cargador()->contenido()->findChild<QWidget*>(QStringLiteral("elegir-cliente-31")));
        QCOMPARE(p->cargador()->contenido()->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("600 11 22 33"));

        p->campo()->setText(QStringLiteral("  pan & co "));
        QVERIFY(s.calma());
        QCOMPARE(s.servidor().recibidas().size(), 1);
        QTest::keyClick(p->campo(), Qt::Key_Return);
        QTRY_COMPARE(s.servidor().recibidas().size(), 2);
        QCOMPARE(s.servidor().ultima().rutaApi(), QStringLiteral("/equipo/clientes?buscar=pan+%26+co"));
        QCOMPARE(p->busqueda(), QStringLiteral("pan & co"));
        QTRY_VERIFY(p->cargador()->hayDatos());
        QTRY_VERIFY(p->cargador()->contenido()->findChild<Texto*>());
        QCOMPARE(p->cargador()->contenido()->findChild<Texto*>()->text(), QStringLiteral("Nadie con ese nombre."));
    }

    // Opened without a client: a tap on a client loads its record; what it owes, what may be charged.
    void elegirYVerRegistro()
    {
        abrir(std::nullopt);
        QTRY_VERIFY(picker()->cargador()->hayDatos());
        auto* fila = picker()->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("elegir-cliente-31"));
        QVERIFY(fila);
        fila->tocar();
        QVERIFY(registroCargado());
        QCOMPARE(s.recibidas("GET", QStringLiteral("/equipo/clientes/31")), 1);
        QCOMPARE(control(QStringLiteral("cobrar-cliente"))->findChild<QLabel*>(QStringLiteral("nombre"))->text(),
                 QStringLiteral("Panadería La Espiga"));
        QVERIFY(control(QStringLiteral("cobrar-cambiar")));
        QVERIFY(control(QStringLiteral("cobrar-pendientes")));
        QVERIFY(control(QStringLiteral("cobrar-qr-903")));
        QVERIFY(control(QStringLiteral("cobrar-qr-906")));
        QVERIFY(!control(QStringLiteral("cobrar-qr-700")));
        // A planned charge is not due yet, as the payments list shows it.
        QVERIFY(!control(QStringLiteral("cobrar-qr-910")));
        QCOMPARE(control(QStringLiteral("cobrar-pendientes"))->findChildren<QPushButton*>().size(), 2);
        // A cancelled service is not offered.
        QCOMPARE(servicios(), (QStringList{QStringLiteral("Trabajo puntual"), QStringLiteral("Web"), QStringLiteral("Reservas online")}));
    }

    // Opened with a client: no picker, no "Cambiar", the record at once; no pending, no heading.
    void conCliente()
    {
        abrir(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(!picker());
        QVERIFY(registroCargado());
        QCOMPARE(s.recibidas("GET", QStringLiteral("/equipo/clientes")), 0);
        QVERIFY(!control(QStringLiteral("cobrar-cambiar")));
        QVERIFY(!control(QStringLiteral("cobrar-pendientes")));
    }

    // "Cambiar" brings the picker back with the typed texts kept and the service back to a one-off job.
    void cambiarDeCliente()
    {
        abrir(std::nullopt);
        QTRY_VERIFY(picker()->cargador()->hayDatos());
        picker()->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("elegir-cliente-31"))->tocar();
        QVERIFY(registroCargado());
        escribir(QStringLiteral("Cartel"), QStringLiteral("45"));
        elegirServicio(311);
        QCOMPARE(pagina->servicio(), std::optional<qint64>(311));
        control<QPushButton>(QStringLiteral("cobrar-cambiar"))->click();
        QTRY_VERIFY(picker());
        QVERIFY(!pagina->servicio());
        QTRY_VERIFY(picker()->cargador()->hayDatos());
        picker()->cargador()->contenido()->findChild<Tocable*>(QStringLiteral("elegir-cliente-32"))->tocar();
        QVERIFY(registroCargado());
        QCOMPARE(control<QComboBox>(QStringLiteral("cobrar-servicio"))->currentIndex(), 0);
        QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-concepto"))->text(), QStringLiteral("Cartel"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-importe"))->text(), QStringLiteral("45"));
        // The dictation button is inside the concept's field, in one frame with it.
        {
            auto* concepto = control<QLineEdit>(QStringLiteral("cobrar-concepto"));
            auto* dictar = concepto->parentWidget()->findChild<QToolButton*>(QStringLiteral("boton-dictar"));
            QVERIFY(dictar);
            QCOMPARE(concepto->parentWidget()->property("clase").toString(), QStringLiteral("campo"));
        }
        // The amount is typed in large bold digits, in either theme.
        for (const bool oscuro : {false, true}) {
            TemaPrueba tema(oscuro);
            const QFont letra = control<QLineEdit>(QStringLiteral("cobrar-importe"))->font();
            QCOMPARE_GE(letra.pixelSize(), 20);
            QCOMPARE_GE(letra.weight(), QFont::Bold);
            // Its euro sign stands inside the field's border, after the amount.
            QTRY_COMPARE(pruebas::sufijoDentro(control<QLineEdit>(QStringLiteral("cobrar-importe")), QStringLiteral("€")), QString());
        }

        s.servidor().responderApi("POST", "/equipo/cobros", Guion::json(Json{{"ok", true}, {"pago_id", 951}, {"enlace", "https://p/951"}}));
        control<QPushButton>(QStringLiteral("cobrar-crear"))->click();
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/equipo/cobros")), QByteArray(R"({"cliente":32,"concepto":"Cartel","importe":45})"));
    }

    // What does not read as at least 1 €, or a blank concept, is refused before any dialog.
    void comprobarAntesDelDialogo_data()
    {
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<bool>("vale");
        QTest::newRow("0,99") << "Cartel" << "0,99" << false;
        QTest::newRow("letras") << "Cartel" << "cuarenta" << false;
        QTest::newRow("vacío") << "Cartel" << "" << false;
        QTest::newRow("concepto en blanco") << "   " << "40" << false;
        QTest::newRow("1") << "Cartel" << "1" << true;
        QTest::newRow("miles y euro") << "Cartel" << "1.500\u00A0€" << true;
    }
    void comprobarAntesDelDialogo()
    {
        QFETCH(QString, concepto);
        QFETCH(QString, importe);
        QFETCH(bool, vale);
        abrir(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(registroCargado());
        escribir(concepto, importe);
        control<QPushButton>(QStringLiteral("cobrar-crear"))->click();
        if (vale) {
            QDialog* d = s.visible(QStringLiteral("confirmar"));
            QVERIFY(d);
            QVERIFY(s.contestar(false));
        } else {
            QTRY_COMPARE(s.aviso(), QStringLiteral("Pon el concepto y el importe."));
            QVERIFY(!pagina->findChild<QDialog*>(QStringLiteral("confirmar")));
        }
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 0);
        QCOMPARE(s.marco->navegador()->arriba(), pagina);
    }

    // The question names amount, client and concept; the body carries the service and the amount as a
    // number; the link screen takes the page's place with the answer, and asks for no link itself.
    void crearYReemplazar()
    {
        const Json respuesta = Json{{"ok", true}, {"pago_id", 950}, {"importe", 1234.5}, {"nombre", "Cartel del local"},
                                    {"enlace", "https://pago.korvela.es/p/950"}, {"texto", "Paga aquí"}};
        s.servidor().responderApi("POST", "/equipo/cobros", Guion::json(respuesta));
        abrir(Json{{"id", 31}, {"nombre", "Panadería La Espiga"}});
        QVERIFY(registroCargado());
        escribir(QStringLiteral("  Cartel del local "), QStringLiteral("1.234,50\u00A0€"));
        elegirServicio(313);
        control<QPushButton>(QStringLiteral("cobrar-crear"))->click();
        QDialog* d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Cobrar 1.234,50\u00A0€"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Panadería La Espiga verá este pago en su panel: «Cartel del local»."));
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/equipo/cobros")),
                 QByteArray(R"({"cliente":31,"servicio":313,"concepto":"Cartel del local","importe":1234.5})"));
        QTRY_VERIFY(qobject_cast<EnlaceCobro*>(s.marco->navegador()->arriba()));
        auto* enlace = static_cast<EnlaceCobro*>(s.marco->navegador()->arriba());
        QCOMPARE(enlace->pago(), 950);
        // Replaced: the page beneath is the one that was under the charge page.
        QCOMPARE(s.marco->navegador()->profundidad(), 2);
        QTRY_VERIFY(enlace->cargador()->hayDatos());
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/pagos/950/enlace")), 0);
    }

    // A charge answered without a payment id that reads opens no link screen for record 0: nothing
    // more is asked, and the page goes saying the charge was made and where it is, so that it is not
    // asked again as if it had failed.
    void creadoSinIdDePago_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        QTest::newRow("negativo") << Json(-950);
    }
    void creadoSinIdDePago()
    {
        QFETCH(Json, id);
        Json respuesta = Json{{"ok", true}, {"importe", 40}, {"nombre", "Cartel"}, {"enlace", "https://pago.korvela.es/p/950"}};
        idsIlegibles::poner(respuesta, id, "pago_id");
        s.servidor().responderApi("POST", "/equipo/cobros", Guion::json(respuesta));
        abrir(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(registroCargado());
        escribir(QStringLiteral("Cartel"), QStringLiteral("40"));
        control<QPushButton>(QStringLiteral("cobrar-crear"))->click();
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
        QTRY_COMPARE(s.aviso(), QStringLiteral("Cobro creado: lo tienes entre los pagos pendientes del cliente."));
        QVERIFY(!qobject_cast<EnlaceCobro*>(s.marco->navegador()->arriba()));
        // The charge was made: its page goes, so it is not made twice.
        QTRY_VERIFY(s.marco->navegador()->arriba() != pagina);
        QVERIFY(s.calma());
        for (const Recibida& r : s.servidor().recibidas())
            QVERIFY2(!r.rutaApi().startsWith(QLatin1String("/pagos/")), qPrintable(r.rutaApi()));
    }

    // A 2xx whose body does not read took the charge all the same: it is reported as made, the page
    // goes and nothing is asked again, as for an answer without a payment id; the form is not left for
    // a second charge under the server-problem message.
    void creadoConCuerpoIlegible_data()
    {
        QTest::addColumn<Guion>("guion");
        QTest::newRow("HTML con 201") << Guion::crudo("<html><body><h1>Created</h1></body></html>", 201);
        QTest::newRow("JSON cortado") << Guion::crudo(R"({"ok":true,"pago_id":95)", 200, "application/json");
        QTest::newRow("una lista") << Guion::crudo(R"([{"pago_id":950}])", 200, "application/json");
        QTest::newRow("un texto") << Guion::crudo("OK", 200, "text/plain");
        QTest::newRow("vacío con 201") << Guion::crudo("", 201, "application/json");
        QTest::newRow("vacío con 204") << Guion::crudo("", 204, "application/json");
    }
    void creadoConCuerpoIlegible()
    {
        QFETCH(Guion, guion);
        s.servidor().responderApi("POST", "/equipo/cobros", guion);
        abrir(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(registroCargado());
        escribir(QStringLiteral("Cartel"), QStringLiteral("40"));
        control<QPushButton>(QStringLiteral("cobrar-crear"))->click();
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.aviso(), QStringLiteral("Cobro creado: lo tienes entre los pagos pendientes del cliente."));
        QTRY_VERIFY(s.marco->navegador()->arriba() != pagina);
        QVERIFY(!qobject_cast<EnlaceCobro*>(s.marco->navegador()->arriba()));
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
        for (const Recibida& r : s.servidor().recibidas())
            QVERIFY2(!r.rutaApi().startsWith(QLatin1String("/pagos/")), qPrintable(r.rutaApi()));
    }

    // While a charge is out, F5, "Actualizar" and the app's reload of every screen load the record but
    // leave the form as it is: the same fields with what was typed, the button still waiting, "Cambiar"
    // off. A charge that fails then gets the reload it kept back, with what was typed; one that is made
    // closes the page without it. One charge either way.
    void recargarMientrasSeCobra_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("hecho");
        for (const char* como : {"F5", "Actualizar", "refresco"}) {
            QTest::addRow("%s, cobro hecho", como) << QString::fromLatin1(como) << true;
            QTest::addRow("%s, cobro rechazado", como) << QString::fromLatin1(como) << false;
        }
    }
    void recargarMientrasSeCobra()
    {
        QFETCH(QString, como);
        QFETCH(bool, hecho);
        const Json respuesta = hecho ? Json{{"ok", true}, {"pago_id", 950}, {"importe", 40}, {"nombre", "Cartel"}, {"enlace", "https://p/950"}}
                                     : Json{{"ok", false}, {"error", "Ese cliente está de baja."}};
        s.servidor().responderApi("POST", "/equipo/cobros", Guion::json(respuesta, hecho ? 200 : 422).retenida());
        // Picked here, so the card offers "Cambiar".
        abrir(std::nullopt);
        pagina->elegirCliente(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(registroCargado());
        escribir(QStringLiteral("Cartel"), QStringLiteral("40"));
        // Held weakly: a form built again deletes these.
        const QPointer<QWidget> formulario = pagina->cargador()->contenido();
        const QPointer<BotonEspera> boton = control<BotonEspera>(QStringLiteral("cobrar-crear"));
        const QPointer<QPushButton> cambiar = control<QPushButton>(QStringLiteral("cobrar-cambiar"));
        QVERIFY(cambiar && cambiar->isEnabled());
        boton->click();
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.servidor().retenidas(), 1);
        QVERIFY(!cambiar->isEnabled());

        const int cargas = s.recibidas("GET", QStringLiteral("/equipo/clientes/32"));
        if (como == QLatin1String("F5")) {
            s.marco->activateWindow();
            control<QLineEdit>(QStringLiteral("cobrar-concepto"))->setFocus();
            QTRY_VERIFY(QApplication::focusWidget() == control<QLineEdit>(QStringLiteral("cobrar-concepto")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        } else if (como == QLatin1String("Actualizar")) {
            auto* actualizar = pagina->findChild<QToolButton*>(QStringLiteral("refresh"));
            QVERIFY(actualizar && actualizar->isVisible());
            actualizar->click();
        } else {
            s.api()->refrescar();
        }
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/equipo/clientes/32")), cargas + 1);
        QTRY_VERIFY(!pagina->cargador()->cargando());
        QVERIFY(darVueltas(2));
        QVERIFY(formulario && boton && cambiar);
        QVERIFY(pagina->cargador()->contenido() == formulario);
        QVERIFY(control<BotonEspera>(QStringLiteral("cobrar-crear")) == boton);
        QVERIFY(boton->esperando());
        QVERIFY(!boton->isEnabled());
        QVERIFY(!cambiar->isEnabled());
        QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-concepto"))->text(), QStringLiteral("Cartel"));

        s.servidor().soltar();
        if (hecho) {
            QTRY_VERIFY(qobject_cast<EnlaceCobro*>(s.marco->navegador()->arriba()));
            QVERIFY(s.calma());
            QCOMPARE(s.recibidas("GET", QStringLiteral("/equipo/clientes/32")), cargas + 1);
        } else {
            QTRY_COMPARE(s.aviso(), QStringLiteral("Ese cliente está de baja."));
            QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/equipo/clientes/32")), cargas + 2);
            QVERIFY(s.calma());
            QCOMPARE(s.marco->navegador()->arriba(), pagina);
            auto* otro = control<BotonEspera>(QStringLiteral("cobrar-crear"));
            QVERIFY(otro && otro->isEnabled() && !otro->esperando());
            QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-concepto"))->text(), QStringLiteral("Cartel"));
            QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-importe"))->text(), QStringLiteral("40"));
            QVERIFY(control<QPushButton>(QStringLiteral("cobrar-cambiar"))->isEnabled());
        }
        QCOMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
    }

    // Enter on the amount is the button: while the charge is out, neither Enter nor the button asks
    // again, so one confirmation makes one charge, in any order of the two.
    void unaConfirmacionUnCobro_data()
    {
        QTest::addColumn<bool>("primeroIntro");
        QTest::addColumn<bool>("luegoIntro");
        QTest::newRow("Enter dos veces") << true << true;
        QTest::newRow("Enter y el botón") << true << false;
        QTest::newRow("el botón y Enter") << false << true;
    }
    void unaConfirmacionUnCobro()
    {
        QFETCH(bool, primeroIntro);
        QFETCH(bool, luegoIntro);
        const Json respuesta = Json{{"ok", true}, {"pago_id", 950}, {"importe", 40}, {"nombre", "Cartel"}, {"enlace", "https://p/950"}};
        // The first charge hangs until the test lets it go; a second one would be answered at once.
        s.servidor().encolarApi("POST", "/equipo/cobros", Guion::json(respuesta).retenida());
        s.servidor().encolarApi("POST", "/equipo/cobros", Guion::json(respuesta));
        abrir(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(registroCargado());
        escribir(QStringLiteral("Cartel"), QStringLiteral("40"));
        auto* boton = control<BotonEspera>(QStringLiteral("cobrar-crear"));
        const auto pulsar = [this, boton](bool intro) {
            if (intro)
                QTest::keyClick(control<QLineEdit>(QStringLiteral("cobrar-importe")), Qt::Key_Return);
            else
                boton->click();
        };
        pulsar(primeroIntro);
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.servidor().retenidas(), 1);
        pulsar(luegoIntro);
        QVERIFY(darVueltas(2));
        // A second question would be answered as a hurried person does.
        if (QDialog* otra = s.marco->findChild<QDialog*>(QStringLiteral("confirmar")); otra && otra->isVisible())
            otra->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QVERIFY(darVueltas(2));
        QVERIFY(boton->esperando());
        s.servidor().soltar();
        QTRY_VERIFY(qobject_cast<EnlaceCobro*>(s.marco->navegador()->arriba()));
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
    }

    // A refused charge keeps the page and everything typed.
    void cobroRechazado()
    {
        s.servidor().responderApi("POST", "/equipo/cobros", Guion::json(Json{{"ok", false}, {"error", "Ese cliente está de baja."}}, 422));
        abrir(Json{{"id", 32}, {"nombre", "Bar Casa Pili"}});
        QVERIFY(registroCargado());
        escribir(QStringLiteral("Cartel"), QStringLiteral("40"));
        auto* boton = control<BotonEspera>(QStringLiteral("cobrar-crear"));
        boton->click();
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/equipo/cobros")), 1);
        QTRY_VERIFY(!s.aviso().isEmpty());
        QTRY_VERIFY(!boton->esperando());
        QCOMPARE(s.marco->navegador()->arriba(), pagina);
        QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-concepto"))->text(), QStringLiteral("Cartel"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("cobrar-importe"))->text(), QStringLiteral("40"));
    }

    // A pending payment or a service whose id does not read is never asked for: its "QR" is off and
    // opens nothing, and the service is not offered, so no charge names it.
    void idsQueNoSeLeen_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        QTest::newRow("negativo") << Json(-906);
    }
    void idsQueNoSeLeen()
    {
        QFETCH(Json, id);
        Json registro = registroCobrar(31, QStringLiteral("Panadería La Espiga"), true);
        idsIlegibles::poner(registro["cliente"]["pagos"][2], id);
        idsIlegibles::poner(registro["cliente"]["servicios"][2], id);
        s.servidor().responderApi("GET", "/equipo/clientes/31", Guion::json(registro));
        abrir(Json{{"id", 31}, {"nombre", "Panadería La Espiga"}});
        QVERIFY(registroCargado());
        QCOMPARE(servicios(), (QStringList{QStringLiteral("Trabajo puntual"), QStringLiteral("Web")}));
        QList<QPushButton*> qrs;
        for (QPushButton* b : control(QStringLiteral("cobrar-pendientes"))->findChildren<QPushButton*>())
            if (b->objectName().startsWith(QLatin1String("cobrar-qr-")))
                qrs << b;
        QCOMPARE(qrs.size(), 2);
        QCOMPARE(qrs.at(0)->objectName(), QStringLiteral("cobrar-qr-903"));
        QVERIFY(qrs.at(0)->isEnabled());
        QVERIFY(!qrs.at(1)->isEnabled());
        qrs.at(1)->click();
        QVERIFY(s.calma());
        QCOMPARE(s.marco->navegador()->arriba(), pagina);
        for (const Recibida& r : s.servidor().recibidas())
            QVERIFY2(!r.rutaApi().startsWith(QLatin1String("/pagos/")), qPrintable(r.rutaApi()));
    }

    // A pending payment's "QR" opens its link screen over this page, which asks for the link.
    void qrDeUnPendiente()
    {
        s.servidor().responderApi("POST", "/pagos/906/enlace",
                                  Guion::json(Json{{"importe", 180.5}, {"nombre", "Campaña"}, {"enlace", "https://p/906"}}));
        abrir(Json{{"id", 31}, {"nombre", "Panadería La Espiga"}});
        QVERIFY(registroCargado());
        control<QPushButton>(QStringLiteral("cobrar-qr-906"))->click();
        QTRY_VERIFY(qobject_cast<EnlaceCobro*>(s.marco->navegador()->arriba()));
        QCOMPARE(s.marco->navegador()->profundidad(), 3);
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/pagos/906/enlace")), 1);
    }

    // Opened by name, as the menu does (no client) and as the client card will (with one).
    void porNombre()
    {
        Pagina* sin = crearPagina(QStringLiteral("CobrarPagina"), s.api());
        QVERIFY(qobject_cast<CobrarPagina*>(sin));
        QVERIFY(!static_cast<CobrarPagina*>(sin)->cliente());
        delete sin;
        Json args = Json{{"cliente", Json{{"id", 32}, {"nombre", "Bar Casa Pili"}}}};
        Pagina* con = crearPagina(QStringLiteral("CobrarPagina"), s.api(), Json::object(), args);
        QCOMPARE(json::entero(*static_cast<CobrarPagina*>(con)->cliente(), "id"), std::optional<qint64>(32));
        delete con;
    }
};

QTEST_MAIN(PruebaCobrar)
#include "prueba_cobrar.moc"
