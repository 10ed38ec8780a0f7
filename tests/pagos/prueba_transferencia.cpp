/*
 * Drives the page for paying by transfer or Bizum against a scripted test server, and checks what
 * it shows, copies and uploads and how it closes. A test first sets the server's answers, then
 * abrir pushes the page over a base page, while a small coroutine waits for the closing value and
 * leaves it in cerradaCon. Files come from a fake selector that is installed once for the whole
 * run; its answers must be queued before the sheet's file button is clicked. The screen is built
 * and released around each test.
 */
#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/transferencia.h"
#include "plataforma/selector_archivos_falso.h"
#include "datos_prueba.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

namespace {

// The base has neither iban nor bizum, so by itself it gives a page with no upload button; tests
// add through extra the ways to pay they need.
Json datosTransferencia(const Json& extra = Json::object())
{
    const Json d = {{"ok", true}, {"nombre", "Redes sociales · cuota de diciembre"}, {"importe", 89}, {"concepto", "KV-901 Espiga"}};
    return con(d, extra);
}

} // namespace

// Paying by transfer or Bizum: the data to copy, the upload of the proof and the page's lifetime.
class PruebaTransferencia : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Installed by address in initTestCase, so it has to live as long as the test object; init
    // empties its answers between tests.
    SelectorArchivosFalso selector;
    TransferenciaPagina* pagina = nullptr;
    // Shared with the coroutine in abrir, which may finish after the test has moved on: its own
    // reference keeps the Json alive to be written. While it holds a discarded value, the page has
    // not closed.
    std::shared_ptr<Json> cerradaCon;

    // Gives null when no such control is shown, which tests use to check that something is absent.
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    // The page pushed over another one, so that its closing value can be read.
    void abrir(const Guion& respuesta, bool esperarDatos = true)
    {
        // Set before the page exists, so that its first request already finds an answer.
        s.servidor().responderApi("GET", "/pagos/901/transferencia", respuesta);
        s.marco->empezar(new Pagina(QStringLiteral("Pagos")));
        pagina = new TransferenciaPagina(s.api(), 901);
        // A discarded value is what the Json library uses for a failed parse, so it cannot be
        // mistaken for a real closing value such as true, false or null.
        cerradaCon = std::make_shared<Json>(Json::value_t::discarded);
        // The lambda takes parameters and captures nothing on purpose. Parameters are copied into
        // the coroutine's frame, while captures would live in the lambda object, a temporary that
        // is gone at the end of this statement, long before the page closes. The task starts at
        // once, runs up to its wait, and goes on by itself although the returned Task is dropped.
        [](Navegador* nav, Pagina* p, std::shared_ptr<Json> fin) -> QCoro::Task<> {
            QCoro::Task<Json> empujada = nav->empujar(p);
            *fin = co_await std::move(empujada);
        }(s.marco->navegador(), pagina, cerradaCon);
        // Tests with a broken or delayed answer pass false, since the data would not be there in
        // time. A timeout only warns: the test goes on and fails at its own checks.
        if (esperarDatos && !QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("la transferencia no cargó");
    }
    QString archivo(const QString& nombre, const QByteArray& bytes)
    {
        s.e->carpeta.escribir(nombre, bytes);
        return s.e->carpeta.archivo(nombre);
    }
    // Picks "Elegir un archivo" on the sources sheet once it shows.
    bool elegirArchivo()
    {
        // Gives false when the sheet does not show, instead of using QVERIFY, whose bare return
        // does not compile in a function that returns bool. Callers wrap the call in QVERIFY.
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-adjuntos"));
        if (!h)
            return false;
        h->findChild<QPushButton*>(QStringLiteral("archivo"))->click();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SelectorArchivos::poner(&selector);
    }
    void init()
    {
        s.preparar();
        // An answer left unused by one test would otherwise be picked up by the next.
        selector.respuestas.clear();
    }
    void cleanup() { s.soltar(); }

    // The rows and buttons follow what the server offers: transfer first, then Bizum; the concept always.
    void segunLoOfrecido_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("datos");
        QTest::addColumn<QStringList>("botones");
        QTest::newRow("solo transferencia") << R"({"iban": "ES12 3456", "titular": "Korvela S.L."})"
                                            << QStringList{"dato-iban", "dato-titular", "dato-concepto"}
                                            << QStringList{"subir-transferencia"};
        QTest::newRow("las dos") << R"({"iban": "ES12 3456", "bizum": "600 000 000"})"
                                 << QStringList{"dato-iban", "dato-bizum", "dato-concepto"}
                                 << QStringList{"subir-transferencia", "subir-bizum"};
        // An account holder alone is no way to pay: its row shows, but no upload button does.
        QTest::newRow("ninguna") << R"({"titular": "Korvela S.L."})" << QStringList{"dato-titular", "dato-concepto"} << QStringList{};
    }
    void segunLoOfrecido()
    {
        QFETCH(QString, extra);
        QFETCH(QStringList, datos);
        QFETCH(QStringList, botones);
        abrir(Guion::json(datosTransferencia(json::leer(extra.toUtf8()))));
        QCOMPARE(pagina->titulo(), QStringLiteral("Transferencia o Bizum"));
        // The header joins name and amount; 89 is written without decimals and with a non-breaking
        // space before the euro sign.
        QCOMPARE(control<QLabel>(QStringLiteral("cabecera"))->text(), QStringLiteral("Redes sociales · cuota de diciembre · 89\u00A0€"));
        QStringList hayDatos, hayBotones;
        // Collected by prefix from everything in the content, so a row or button too many fails
        // the test just like a missing one. The lists are compared in order too.
        const auto hijos = pagina->cargador()->contenido()->findChildren<QWidget*>();
        for (QWidget* w : hijos) {
            if (w->objectName().startsWith(QLatin1String("dato-")))
                hayDatos << w->objectName();
            if (w->objectName().startsWith(QLatin1String("subir-")))
                hayBotones << w->objectName();
        }
        QCOMPARE(hayDatos, datos);
        QCOMPARE(hayBotones, botones);
        QCOMPARE(control(QStringLiteral("dato-concepto"))->findChild<QLabel*>(QStringLiteral("valor"))->text(),
                 QStringLiteral("KV-901 Espiga"));
        QVERIFY(!control(QStringLiteral("ya-enviado")));
        QVERIFY(control(QStringLiteral("al-final")));
        // Below the buttons.
        if (!botones.isEmpty())
            QVERIFY(control(botones.last())->y() < control(QStringLiteral("al-final"))->y());
    }

    // A proof already sent is said with its time; another one may be sent.
    void yaEnviado()
    {
        // 600 seconds ago must read as "hace 10 min". The time is written in UTC with its "Z", so
        // the machine's time zone does not shift it.
        const QString hace = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate);
        abrir(Guion::json(datosTransferencia({{"iban", "ES12"}, {"justificante_at", json::s(hace)}})));
        QCOMPARE(control<QLabel>(QStringLiteral("ya-enviado"))->text(),
                 QStringLiteral("Ya nos mandaste el justificante hace 10 min. Puedes mandar otro."));
        QVERIFY(control(QStringLiteral("subir-transferencia")));
    }

    void copiar()
    {
        abrir(Guion::json(datosTransferencia({{"iban", "ES12 3456 7890"}})));
        // Looked up inside the IBAN row, so that a button of the same name in another row cannot
        // be taken for it.
        auto* boton = control(QStringLiteral("dato-iban"))->findChild<QToolButton*>(QStringLiteral("copiar"));
        QCOMPARE(boton->toolTip(), QStringLiteral("Copiar"));
        boton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ES12 3456 7890"));
        QCOMPARE(s.aviso(), QStringLiteral("Copiado."));
    }

    // A broken answer is the loader's error, with "Reintentar".
    void respuestaRota()
    {
        // ok is true, but importe and concepto are missing. The data will not load, so abrir is
        // told not to wait for them.
        abrir(Guion::json({{"ok", true}, {"nombre", "Cuota"}, {"iban", "ES12"}}), false);
        QTRY_VERIFY(pagina->cargador()->error());
        QCOMPARE(pagina->cargador()->findChild<Texto*>(QStringLiteral("error"))->text(),
                 QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
    }

    // The first file chosen goes as "justificante" with the button's method; a good upload closes the page.
    void subir_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("transferencia") << "transferencia" << 200 << "Enviado: en cuanto lo veamos en el banco, queda confirmado.";
        QTest::newRow("bizum") << "bizum" << 200 << "Enviado: en cuanto lo veamos en el banco, queda confirmado.";
        QTest::newRow("rechazado") << "bizum" << 413 << "El archivo es demasiado grande.";
    }
    void subir()
    {
        QFETCH(QString, metodo);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        // The refusal carries no error text, so the message expected for 413 has to come from the
        // app, chosen by the status.
        s.servidor().responderApi("POST", "/pagos/901/justificante", Guion::json({{"ok", estado == 200}}, estado));
        abrir(Guion::json(datosTransferencia({{"iban", "ES12"}, {"bizum", "600000000"}})));
        // The outer list holds one answer per pick, the inner one the files of that pick. Two
        // files are handed over here to show that the second is left out.
        selector.respuestas = {QStringList{archivo(QStringLiteral("recibo.pdf"), "%PDF-1.4 uno"),
                                           archivo(QStringLiteral("otro.png"), png(2, 2))}};
        auto* boton = control<BotonEspera>(QStringLiteral("subir-") + metodo);
        boton->click();
        // The button already waits while the sheet is open, before any file is chosen or sent.
        QVERIFY(boton->esperando());
        QVERIFY(elegirArchivo());
        QTRY_COMPARE(s.servidor().recibidasDe("POST", QStringLiteral("/pagos/901/justificante")).size(), 1);
        const Recibida r = s.servidor().recibidasDe("POST", QStringLiteral("/pagos/901/justificante")).first();
        // Exactly two parts, the method and one file: otro.png must not be among them.
        QCOMPARE(r.partes.size(), 2);
        QCOMPARE(r.partes.at(0).nombre, QStringLiteral("metodo"));
        QCOMPARE(r.partes.at(0).bytes, metodo.toUtf8());
        QCOMPARE(r.partes.at(1).nombre, QStringLiteral("justificante"));
        QCOMPARE(r.partes.at(1).archivo, std::optional<QString>(QStringLiteral("recibo.pdf")));
        QCOMPARE(r.partes.at(1).bytes, QByteArray("%PDF-1.4 uno"));
        QTRY_COMPARE(s.aviso(), mensaje);
        if (estado == 200) {
            // A good upload closes the page with true, which tells whoever opened it that a proof
            // was sent. The close may come after the message, hence the wait.
            QTRY_VERIFY(!cerradaCon->is_discarded());
            QCOMPARE(*cerradaCon, Json(true));
        } else {
            // After a refusal the button can be used again and the page stays on top with no
            // closing value, so the user can try another file.
            QTRY_VERIFY(!boton->esperando());
            QVERIFY(boton->isEnabled());
            QVERIFY(cerradaCon->is_discarded());
            QCOMPARE(s.marco->navegador()->arriba(), pagina);
        }
    }

    // Nothing chosen, nothing sent; the button waits only while the sheet is open.
    void sinArchivoNoEnvia()
    {
        abrir(Guion::json(datosTransferencia({{"iban", "ES12"}})));
        // One answer with no files in it: the selector was opened and nothing was chosen.
        selector.respuestas = {QStringList{}};
        auto* boton = control<BotonEspera>(QStringLiteral("subir-transferencia"));
        boton->click();
        QVERIFY(elegirArchivo());
        // Waiting for the button to be free again comes first; counting requests earlier could
        // pass just because the upload had not started yet.
        QTRY_VERIFY(!boton->esperando());
        QCOMPARE(s.servidor().recibidasDe("POST", QStringLiteral("/pagos/901/justificante")).size(), 0);
        QVERIFY(cerradaCon->is_discarded());
    }

    // Closed while the load or the upload hangs: no crash, nothing shown afterwards.
    void cerradaConPeticionEnCurso_data()
    {
        QTest::addColumn<bool>("subiendo");
        QTest::newRow("cargando") << false;
        QTest::newRow("subiendo") << true;
    }
    void cerradaConPeticionEnCurso()
    {
        QFETCH(bool, subiendo);
        // The delay leaves time to close the page while the upload is still unanswered. The
        // loading row does not use this answer; it delays the load itself.
        s.servidor().responderApi("POST", "/pagos/901/justificante", Guion::json({{"ok", true}}).tras(200));
        if (subiendo) {
            abrir(Guion::json(datosTransferencia({{"iban", "ES12"}})));
            selector.respuestas = {QStringList{archivo(QStringLiteral("recibo.pdf"), "%PDF")}};
            control<QPushButton>(QStringLiteral("subir-transferencia"))->click();
            QVERIFY(elegirArchivo());
            // The page is closed only once the server has the request, otherwise nothing would be
            // under way.
            QTRY_COMPARE(s.servidor().recibidasDe("POST", QStringLiteral("/pagos/901/justificante")).size(), 1);
        } else {
            abrir(Guion::json(datosTransferencia()).tras(200), false);
            QTRY_COMPARE(s.servidor().recibidas().size(), 1);
        }
        // Turns null when the page is destroyed. The plain pagina pointer would dangle from then
        // on, so it is not used after cerrar.
        QPointer<TransferenciaPagina> vivo(pagina);
        pagina->cerrar();
        QTRY_VERIFY(!vivo);
        // The requests must have ended and the screen settled before looking for a message, or a
        // late one would be missed.
        QTRY_COMPARE(s.api()->enCurso(), 0);
        QVERIFY(s.calma());
        QCOMPARE(s.aviso(), QString());
    }

    // Opened by name, as the payments tab of a service does.
    void porNombre()
    {
        // Payment 12 rather than the 901 used elsewhere: the path of the request shows that the id
        // came from the arguments.
        s.servidor().responderApi("GET", "/pagos/12/transferencia", Guion::json(datosTransferencia()));
        Json args = {{"id", 12}};
        Pagina* p = crearPagina(QStringLiteral("TransferenciaPagina"), s.api(), Json::object(), args);
        QVERIFY(qobject_cast<TransferenciaPagina*>(p));
        // Here the page is the first on the navigator, made without abrir, so pagina and control
        // do not refer to it.
        s.marco->empezar(p);
        QTRY_COMPARE(s.servidor().recibidasDe("GET", QStringLiteral("/pagos/12/transferencia")).size(), 1);
        QTRY_VERIFY(static_cast<TransferenciaPagina*>(p)->cargador()->hayDatos());
    }
};

QTEST_MAIN(PruebaTransferencia)
#include "prueba_transferencia.moc"
