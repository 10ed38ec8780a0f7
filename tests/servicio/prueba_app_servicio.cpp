// The app tab of a service against ServidorPrueba: the status line, the store chips, versions and the
// help video, and the store-keys form (file choice kept or replaced, each store's multipart shape,
// a failed upload keeping the form, a success reloading the page).
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "datos_prueba.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "pantallas/servicio/servicio.h"
#include "pantallas/servicio/tiendas.h"
#include "soporte.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

namespace {

// A service record with id 7, the id abrirApp() asks for. Keys in `extra` replace or add top-level
// values, so an `estado` of "completada" overrides "activa". By default there is no `app` and no
// `conectar_tiendas`; a test names what it needs.
Json servicioApp(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json s = objeto({{"id", 7}, {"nombre", "App"}, {"estado", "activa"}, {"es_app", true}, {"fases", Json::array()},
                     {"pagos", Json::array()}, {"peticiones", Json::array()}, {"archivos", Json::array()}});
    for (const auto& [k, v] : extra)
        s[k] = v;
    return s;
}

} // namespace

// The page tests go through abrirApp() and work on the tab it returns, while lineaDeEstado() calls
// its function directly. The form's tests follow a file from the faked chooser to the multipart
// request the server received.
class PruebaAppServicio : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Registers the record, opens the page as a client with the "App" tab asked for, and waits
    // until there are tabs. Returns the view of the selected tab, or null if the page is of
    // another type or no tabs arrive in time, so callers check it before use.
    QWidget* abrirApp(const Json& servicio)
    {
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", true}, {"servicio", servicio}})));
        auto* pagina = qobject_cast<ServicioPagina*>(
            p->abrir(QStringLiteral("ServicioPagina"), objeto({{"id", 7}, {"pestana", "App"}}), PantallaPrueba::cliente()));
        if (!pagina || !QTest::qWaitFor([pagina] { return !pagina->pestanas().isEmpty(); }, pruebas::kEsperaMs))
            return nullptr;
        return pagina->vistaDe(pagina->seleccionada());
    }
    // Opening the page counts as 1, so 2 means one reload.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7")).size()); }
    // Writes a file in the test's folder and returns where it is, for the faked chooser to hand to
    // the form. The same bytes are later looked for in the upload.
    QString archivo(const QString& nombre, const QByteArray& bytes)
    {
        p->entorno().carpeta.escribir(nombre, bytes);
        return p->entorno().carpeta.archivo(nombre);
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { soltarPantalla(p); }

    void lineaDeEstado_data()
    {
        // "entregada" has a version as well, yet gets the delivered text: it is "completada" and
        // has no `proyecto_creado`. In the last row `app` is a text instead of a map, and the line
        // falls back to the one for a project in preparation.
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<QString>("linea");
        QTest::newRow("sin versión") << servicioApp({{"app", objeto({{"proyecto_creado", true}})}}) << "Versión actual: —";
        QTest::newRow("con versión") << servicioApp({{"app", objeto({{"proyecto_creado", true}, {"version", "1.2"}})}}) << "Versión actual: 1.2";
        QTest::newRow("entregada") << servicioApp({{"estado", "completada"}, {"app", objeto({{"version", "1.2"}})}})
                                   << "Tu app está entregada. Para mejorarla desde aquí, conecta las tiendas o pídenoslo abajo.";
        QTest::newRow("preparándose") << servicioApp({{"app", "no es un mapa"}}) << "El proyecto de tu app se está preparando.";
    }
    void lineaDeEstado()
    {
        QFETCH(Json, servicio);
        QFETCH(QString, linea);
        QCOMPARE(lineaEstadoApp(servicio), linea);
    }

    // Only Google is marked as connected, so the missing App Store key has to read as not
    // connected. The version has just a state, and its title still begins with "Prueba".
    void laPestana()
    {
        QWidget* tab = abrirApp(servicioApp({{"app", objeto({{"tiendas", objeto({{"google", true}})},
                                                             {"versiones", Json::array({objeto({{"estado", "En revisión"}})})}})},
                                             {"video_cuenta_google", objeto({{"duracion", 4}, {"url", "https://video.ejemplo/g"}})}}));
        QVERIFY(tab);
        QCOMPARE(tab->findChild<QWidget*>(QStringLiteral("version-0"))->findChild<QLabel*>(QStringLiteral("titulo"))->text(),
                 QStringLiteral("Prueba · En revisión"));
        // Takes the chips of the whole tab, so the comparison also fails if an extra one appears
        // or the order changes.
        QStringList chips;
        for (EstadoChip* c : tab->findChildren<EstadoChip*>())
            chips << c->texto();
        QCOMPARE(chips, (QStringList{"Google Play conectado", "App Store sin conectar"}));
        // No form unless the record asks for it.
        QVERIFY(!tab->findChild<ConectarTiendas*>());
        auto* video = tab->findChild<Tocable*>(QStringLiteral("video-google"));
        QTRY_VERIFY(video->isVisible());
        video->tocar();
        QTRY_COMPARE(p->falsos().enlaces, QList<QUrl>{QUrl(QStringLiteral("https://video.ejemplo/g"))});
    }

    // Walks the Google form through the file choice, a refused upload and a second try. Queued
    // answers are used in order, so the first upload gets the 422 and the second a success.
    void lasDosTiendas()
    {
        p->servidor().encolarApi("POST", "/servicios/7/tiendas", Guion::json(objeto({{"ok", false}, {"message", "Archivo no válido."}}), 422));
        p->servidor().encolarApi("POST", "/servicios/7/tiendas", Guion::json(objeto({{"ok", true}})));
        p->servidor().encolarApi("POST", "/servicios/7/tiendas", Guion::json(objeto({{"ok", true}})));
        QWidget* tab = abrirApp(servicioApp({{"conectar_tiendas", true}}));
        QVERIFY(tab);
        auto* form = tab->findChild<ConectarTiendas*>();
        QVERIFY(form);
        // The sections start closed, and the wait for a visible button below needs them open.
        for (Plegable* pl : form->findChildren<Plegable*>()) {
            QVERIFY(!pl->abierto());
            pl->abrir(true);
        }
        auto* conectarGoogle = form->findChild<QPushButton*>(QStringLiteral("conectar-google"));
        auto* archivoGoogle = form->findChild<QPushButton*>(QStringLiteral("archivo-google"));
        QTRY_VERIFY(conectarGoogle->isVisible());
        QVERIFY(!conectarGoogle->isEnabled());
        QCOMPARE(archivoGoogle->text(), QStringLiteral("Elegir el archivo"));
        // A first file, then a second that replaces it, then a cancelled chooser that keeps it.
        p->falsos().selector.respuestas.append(QStringList{archivo(QStringLiteral("vieja.json"), "{}")});
        archivoGoogle->click();
        QTRY_COMPARE(archivoGoogle->text(), QStringLiteral("vieja.json"));
        p->falsos().selector.respuestas.append(QStringList{archivo(QStringLiteral("cuenta.json"), "{\"k\":1}")});
        archivoGoogle->click();
        QTRY_COMPARE(archivoGoogle->text(), QStringLiteral("cuenta.json"));
        // The two scripted answers are used up by now, and a chooser with none left acts as
        // cancelled.
        archivoGoogle->click();
        QTRY_VERIFY(p->falsos().selector.respuestas.isEmpty());
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(archivoGoogle->text(), QStringLiteral("cuenta.json"));
        QVERIFY(conectarGoogle->isEnabled());

        // The first try fails: the form keeps its file and the page does not reload.
        conectarGoogle->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Archivo no válido."));
        QTRY_VERIFY(conectarGoogle->isEnabled());
        QCOMPARE(archivoGoogle->text(), QStringLiteral("cuenta.json"));
        QCOMPARE(cargas(), 1);
        // No file is chosen again: the retry must send the one kept from before the failure.
        conectarGoogle->click();
        QTRY_COMPARE(cargas(), 2);
        const QList<Recibida> subidas = p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/tiendas"));
        QCOMPARE(subidas.size(), 2);
        // The upload after the failure. Its bytes must be those of cuenta.json, {"k":1}, and not
        // the {} of the replaced vieja.json.
        const Recibida& g = subidas[1];
        QCOMPARE(g.partes.size(), 2);
        QCOMPARE(g.partes[0].nombre, QStringLiteral("tienda"));
        QCOMPARE(g.partes[0].bytes, QByteArray("google"));
        QCOMPARE(g.partes[1].nombre, QStringLiteral("json"));
        QCOMPARE(g.partes[1].archivo, std::optional<QString>(QStringLiteral("cuenta.json")));
        QCOMPARE(g.partes[1].bytes, QByteArray("{\"k\":1}"));
    }

    // Sends the App Store key with its text fields. The key id is left empty: the button still
    // comes on once the file is chosen, and the field goes as an empty part.
    void appStore()
    {
        p->servidor().responderApi("POST", "/servicios/7/tiendas", Guion::json(objeto({{"ok", true}})));
        QWidget* tab = abrirApp(servicioApp({{"conectar_tiendas", true}}));
        QVERIFY(tab);
        auto* form = tab->findChild<ConectarTiendas*>();
        QVERIFY(form);
        for (Plegable* pl : form->findChildren<Plegable*>())
            pl->abrir(true);
        auto* conectar = form->findChild<QPushButton*>(QStringLiteral("conectar-apple"));
        QTRY_VERIFY(conectar->isVisible());
        form->findChild<QLineEdit*>(QStringLiteral("issuer-id"))->setText(QStringLiteral("  ab-12  "));
        p->falsos().selector.respuestas.append(QStringList{archivo(QStringLiteral("AuthKey.p8"), "CLAVE")});
        form->findChild<QPushButton*>(QStringLiteral("archivo-apple"))->click();
        QTRY_VERIFY(conectar->isEnabled());
        conectar->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/tiendas")).size(), 1);
        const Recibida a = p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/tiendas")).first();
        QStringList nombres;
        for (const auto& parte : a.partes)
            nombres << parte.nombre;
        // The order is part of the check: the text fields come first, then `tienda`, then the
        // file, whereas the Google upload starts with `tienda`. The indexes below rely on it.
        QCOMPARE(nombres, (QStringList{"issuer_id", "key_id", "tienda", "p8"}));
        // The blanks typed around the issuer id are cut before sending.
        QCOMPARE(a.partes[0].bytes, QByteArray("ab-12"));
        QCOMPARE(a.partes[1].bytes, QByteArray(""));
        QCOMPARE(a.partes[2].bytes, QByteArray("apple"));
        QCOMPARE(a.partes[3].archivo, std::optional<QString>(QStringLiteral("AuthKey.p8")));
        QCOMPARE(a.partes[3].bytes, QByteArray("CLAVE"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Conectado. Las credenciales se guardan cifradas."));
        QTRY_COMPARE(cargas(), 2);
    }
};

QTEST_MAIN(PruebaAppServicio)
#include "prueba_app_servicio.moc"
