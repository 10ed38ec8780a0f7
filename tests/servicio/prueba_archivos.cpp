// The service's files tab and its credentials vault against ServidorPrueba: uploads one after
// another with one reload at the end (also with the middle one failing and with the page closed
// between them), the row subtitle, the vault hidden after a failed list, the reveal behind the system
// check, and the store body.
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "datos_prueba.h"
#include "ids_ilegibles.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "tema_prueba.h"
#include "pantallas/servicio/caja_fuerte.h"
#include "pantallas/servicio/servicio.h"
#include "preferencias.h"
#include "soporte.h"
#include "esperar.h"

namespace {

// The object that GET /servicios/7 returns under `servicio`. The id is the 7 in the stubbed paths,
// and the files are the one part a test varies; phases, payments and requests are present but
// empty.
Json servicioConArchivos(const Json& archivos)
{
    return objeto({{"id", 7}, {"nombre", "Web"}, {"estado", "activa"}, {"fases", Json::array()}, {"pagos", Json::array()},
                   {"peticiones", Json::array()}, {"archivos", archivos}});
}

// The first entry lists Luis before Ana, and the subtitle tests expect Luis alone, so the order of
// `vistos` matters here. The second has neither an author nor viewers, which exercises the dash
// shown in place of a name. The id 3 is also part of the reveal path, /credenciales/3/ver, so the
// two must change together.
const Json kAccesos = Json::array({objeto({{"id", 3}, {"titulo", "Hosting"}, {"por", "Marta"},
                                           {"vistos", Json::array({objeto({{"quien", "Luis"}}), objeto({{"quien", "Ana"}})})}}),
                                   objeto({{"id", 4}, {"titulo", "Instagram"}})});

} // namespace

// Each test and each data row gets its own screen and server from `init`, so counts of requests
// start from zero. Answers are registered before the page opens, because opening it is what sets
// off the loads.
class PruebaArchivos : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Opens service 7 on its Archivos tab and returns the view of the selected tab. The
    // credentials list is not stubbed here: each test that opens the tab does it first, since the
    // vault asks for its own list.
    QWidget* abrirArchivos(const Json& archivos = Json::array())
    {
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", true}, {"servicio", servicioConArchivos(archivos)}})));
        auto* pagina = qobject_cast<ServicioPagina*>(
            p->abrir(QStringLiteral("ServicioPagina"), objeto({{"id", 7}, {"pestana", "Archivos"}}), PantallaPrueba::cliente()));
        // The wait is for the tabs to appear. A wrong page type or a wait that runs out gives
        // null, so callers check the result with QVERIFY before they search inside it.
        if (!pagina || !QTest::qWaitFor([pagina] { return !pagina->pestanas().isEmpty(); }, pruebas::kEsperaMs))
            return nullptr;
        return pagina->vistaDe(pagina->seleccionada());
    }
    // Counts loads of the service itself: opening the page makes 1, so 2 means one reload.
    // Requests to /servicios/7/credenciales are not part of the count. The cast to int lets
    // QCOMPARE take it against a plain literal, as both sides must have the same type.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7")).size()); }
    QList<Recibida> subidas() const { return p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/archivos")); }
    // Plays the user choosing files in the attachments sheet. The caller must already have pressed
    // the button that opens the sheet. A failed QTRY_VERIFY in here leaves this helper alone and
    // the calling test goes on, though it is already marked as failed.
    void elegir(const QStringList& nombres)
    {
        // Real files are written, each holding its own name as content, so that the upload has
        // something to read from disk.
        QStringList rutas;
        for (const QString& n : nombres) {
            p->entorno().carpeta.escribir(n, n.toUtf8());
            rutas << p->entorno().carpeta.archivo(n);
        }
        // The fake picker's answer has to be in place before the press below, which is what asks
        // for it.
        p->falsos().selector.respuestas.append(rutas);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("archivo"), p->dialogo(QStringLiteral("hoja-adjuntos"))));
        p->control<QPushButton>(QStringLiteral("archivo"), p->dialogo(QStringLiteral("hoja-adjuntos")))->click();
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { soltarPantalla(p); }

    void subtitulo_data()
    {
        QTest::addColumn<Json>("archivo");
        QTest::addColumn<QString>("esperado");
        // 1536 / 1024 is 1.5, which rounds up to 2.
        QTest::newRow("1536 bytes") << objeto({{"por", "Ana"}, {"tamano", 1536}}) << "Ana · 2 KB";
        // 511 / 1024 is 0.499 and rounds to 0; a divisor of 1000 would give 0.511 and so 1 KB.
        // With no author there is no separator either.
        QTest::newRow("511 bytes") << objeto({{"tamano", 511}}) << "0 KB";
        // A size sent as text is not converted: its part is dropped together with the dot before
        // it.
        QTest::newRow("tamaño en texto") << objeto({{"por", "Ana"}, {"tamano", "1536"}}) << "Ana";
        // A date that cannot be parsed is left out rather than shown raw, and the size next to it
        // stays.
        QTest::newRow("fecha que no se lee") << objeto({{"tamano", 2048}, {"fecha", "ayer"}}) << "2 KB";
        QTest::newRow("nada") << Json::object() << "";
    }
    void subtitulo()
    {
        QFETCH(Json, archivo);
        QFETCH(QString, esperado);
        QCOMPARE(subtituloArchivo(archivo), esperado);
    }

    // Of two viewers the first is named. An empty user drops its whole line, while the secret
    // keeps its own spaces, so " s " after "Clave: " gives two spaces in a row. Notes, when there
    // are some, take a last line of their own.
    void textosDeLaCaja()
    {
        QCOMPARE(CajaFuerte::subtitulo(kAccesos[0]), QStringLiteral("Guardado por Marta · visto por Luis"));
        QCOMPARE(CajaFuerte::subtitulo(kAccesos[1]), QStringLiteral("Guardado por —"));
        QCOMPARE(CajaFuerte::textoRevelado(objeto({{"usuario", ""}, {"secreto", " s "}})), QStringLiteral("Clave:  s "));
        QCOMPARE(CajaFuerte::textoRevelado(objeto({{"usuario", "ana"}, {"secreto", "x"}, {"notas", "ojo"}})),
                 QStringLiteral("Usuario: ana\nClave: x\nNotas: ojo"));
    }

    // Rows are found by the name `archivo-` plus the id. An empty credentials list is still a good
    // answer, so the vault shows with its save button; compare the failed list in
    // `cajaOcultaSiLaListaFalla`.
    void filasEIconos()
    {
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", Json::array()}})));
        QWidget* tab = abrirArchivos(Json::array({objeto({{"id", 1}, {"nombre", "FOTO.JPEG"}}), objeto({{"id", 2}, {"nombre", "a.jpg.pdf"}})}));
        QVERIFY(tab);
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("archivo-1")));
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("archivo-2")));
        // The vault shows after its own request is answered, later than the file rows, hence the
        // retry.
        QTRY_VERIFY(tab->findChild<CajaFuerte*>()->isVisible());
        QVERIFY(tab->findChild<QPushButton*>(QStringLiteral("guardar-acceso")));
    }

    // A file whose id does not read leaves the tab and its other rows in place; only its own row
    // refuses when pressed, and nothing is fetched.
    void filaSinId_data()
    {
        QTest::addColumn<Json>("id");
        // The unreadable ids come from a shared list of named cases, so a case added there is
        // tried here too.
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        // A whole number, but still not an id that may be asked for: the row must refuse it like
        // the unreadable ones.
        QTest::newRow("negativo") << Json(-2);
    }
    void filaSinId()
    {
        QFETCH(Json, id);
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", Json::array()}})));
        Json mala = objeto({{"nombre", "roto.pdf"}});
        // The damaged file goes first in the list, so a tab that stopped building at it would lose
        // `archivo-2` as well.
        idsIlegibles::poner(mala, id);
        QWidget* tab = abrirArchivos(Json::array({mala, objeto({{"id", 2}, {"nombre", "bien.pdf"}})}));
        QVERIFY(tab);
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("archivo-2")));
        QVERIFY(tab->findChild<QPushButton*>(QStringLiteral("subir-archivo")));
        QTRY_VERIFY(tab->findChild<CajaFuerte*>()->isVisible());
        // The loads made by opening must be over before the count is taken, or a late one would
        // look like a request caused by the press.
        QVERIFY(p->entorno().esperarCalma());
        const int antes = static_cast<int>(p->servidor().recibidas().size());
        // The row's name is built from the raw id as text. A discarded value is swapped for null
        // first, so the lookup uses the text of null for that case.
        auto* fila = tab->findChild<Tocable*>(QStringLiteral("archivo-") + json::comoTexto(id.is_discarded() ? Json() : id));
        QVERIFY(fila);
        fila->tocar();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        // A second calm gives a wrongly sent request time to arrive; comparing at once could pass
        // too early.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(static_cast<int>(p->servidor().recibidas().size()), antes);
    }

    // Three uploads, the second failing: two successes, one error, one reload at the end.
    void tresSubidas()
    {
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", Json::array()}})));
        // The three answers are queued and handed out in order, so the 422 falls on b.txt, the
        // second file sent.
        p->servidor().encolarApi("POST", "/servicios/7/archivos", Guion::json(objeto({{"ok", true}})));
        p->servidor().encolarApi("POST", "/servicios/7/archivos", Guion::json(objeto({{"ok", false}, {"message", "Demasiado grande."}}), 422));
        p->servidor().encolarApi("POST", "/servicios/7/archivos", Guion::json(objeto({{"ok", true}})));
        QWidget* tab = abrirArchivos();
        QVERIFY(tab);
        QTRY_VERIFY(tab->findChild<QPushButton*>(QStringLiteral("subir-archivo"))->isVisible());
        tab->findChild<QPushButton*>(QStringLiteral("subir-archivo"))->click();
        elegir({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
        // Waiting for 2 and checking it again after the calm catches both a missing reload and
        // extra ones: a reload after each upload would end at 3 or 4.
        QTRY_COMPARE(cargas(), 2);
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 2);
        QCOMPARE(subidas().size(), 3);
        // The third request carries c.txt, which shows that the failure of b.txt neither stopped
        // the queue nor made it send that file again.
        QCOMPARE(subidas()[2].partes.first().archivo, QStringLiteral("c.txt"));
        // The filter keeps the success notices alone, in the order they were shown; the error for
        // b.txt carries the server's own message and is checked apart.
        QCOMPARE(p->avisos().filter(QStringLiteral("Subido: ")), (QStringList{"Subido: a.txt", "Subido: c.txt"}));
        QVERIFY(p->avisos().contains(QStringLiteral("Demasiado grande.")));
    }

    // The first upload is held at the server while the page closes. Once it is released, b.txt
    // must not be sent and the service must not load again, so the counts stay at 1 and 1.
    void paginaCerradaEntreSubidas()
    {
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", Json::array()}})));
        p->servidor().responderApi("POST", "/servicios/7/archivos", Guion::json(objeto({{"ok", true}})).retenida());
        QWidget* tab = abrirArchivos();
        QVERIFY(tab);
        QTRY_VERIFY(tab->findChild<QPushButton*>(QStringLiteral("subir-archivo"))->isVisible());
        tab->findChild<QPushButton*>(QStringLiteral("subir-archivo"))->click();
        elegir({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        // Closing waits until a.txt is in flight; any earlier and the test might close a page that
        // had sent nothing.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        // The page must close before the answer is let go, so that the answer finds it gone.
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(subidas().size(), 1);
        QCOMPARE(cargas(), 1);
    }

    void cajaOcultaSiLaListaFalla()
    {
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", false}}), 500));
        QWidget* tab = abrirArchivos();
        QVERIFY(tab);
        auto* caja = tab->findChild<CajaFuerte*>();
        QVERIFY(caja);
        // The failure has to be in before the vault is looked at. `isHidden` asks about the
        // vault's own state, whereas `isVisible` would also be false because of a hidden parent.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(caja->isHidden());
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("subir-archivo")));
    }

    // `responde` is the answer given to the system check, so it has no effect in the row without
    // the lock.
    void revelar_data()
    {
        QTest::addColumn<bool>("bloqueo");
        QTest::addColumn<bool>("responde");
        QTest::newRow("sin bloqueo") << false << false;
        QTest::newRow("bloqueo, sí") << true << true;
        QTest::newRow("bloqueo, no") << true << false;
    }
    void revelar()
    {
        QFETCH(bool, bloqueo);
        QFETCH(bool, responde);
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", kAccesos}})));
        p->servidor().responderApi("POST", "/credenciales/3/ver",
                                   Guion::json(objeto({{"ok", true}, {"usuario", "ana"}, {"secreto", "s3cr3t"}})));
        // The lock preference is changed before the page opens and long before the press that
        // depends on it.
        auto fin = terminar(p->api()->prefs().cambiar([bloqueo](Preferencias& pr) { pr.bloqueo = bloqueo; }));
        QWidget* tab = abrirArchivos();
        QVERIFY(tab);
        QTRY_VERIFY(tab->findChild<QWidget*>(QStringLiteral("acceso-3")));
        QCOMPARE(tab->findChild<QWidget*>(QStringLiteral("acceso-3"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Guardado por Marta · visto por Luis"));
        tab->findChild<QWidget*>(QStringLiteral("acceso-3"))->findChild<QPushButton*>(QStringLiteral("ver"))->click();
        // The fake check counts how often it was opened, keeps the reasons shown to the user, and
        // stays open until the test answers it.
        auto& check = p->falsos().verificacion;
        if (bloqueo) {
            QTRY_COMPARE(check.abiertas, 1);
            // The reason names the entry by its title, so the user knows what the check is for.
            QCOMPARE(check.motivos, QStringList{QStringLiteral("Ver «Hosting»")});
            check.responder(responde);
        }
        // True for the row without the lock and for the accepted check. In the refused row no
        // dialog is expected, and the count at the end confirms that nothing was sent.
        if (!bloqueo || responde) {
            QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/credenciales/3/ver")).size(), 1);
            QDialog* d = nullptr;
            // The assignment sits inside the retried expression, so `d` is looked up again on each
            // try and holds the dialog once it appears.
            QTRY_VERIFY((d = p->dialogo(QStringLiteral("acceso-revelado"))));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Usuario: ana\nClave: s3cr3t"));
            // As plain text, a secret that contains markup characters is shown as written instead
            // of being rendered.
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->textFormat(), Qt::PlainText);
            d->findChild<QPushButton*>(QStringLiteral("cerrar"))->click();
            QTRY_VERIFY(!p->dialogo(QStringLiteral("acceso-revelado")));
        }
        QVERIFY(p->entorno().esperarCalma());
        // Expects 1, 1 and 0 requests for the three rows. It is counted after the calm so that a
        // repeated request would show too.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/credenciales/3/ver")).size(), !bloqueo || responde ? 1 : 0);
        if (!bloqueo)
            QVERIFY(check.motivos.isEmpty());
    }

    // An entry without a whole-number id is never revealed as entry 0: nothing is asked nor sent.
    void revelarSinId_data()
    {
        // A null id stands for an entry with no `id` key at all; the other rows put their value in
        // as it is.
        QTest::addColumn<Json>("id");
        QTest::newRow("falta") << Json();
        QTest::newRow("texto") << Json("3");
        QTest::newRow("con decimales") << Json(3.5);
    }
    void revelarSinId()
    {
        QFETCH(Json, id);
        Json accesos = Json::array({objeto({{"titulo", "Hosting"}})});
        if (!id.is_null())
            accesos[0]["id"] = id;
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", accesos}})));
        // The lock is on so that the test can tell when the refusal comes: before the check opens,
        // not after the user has passed it.
        auto fin = terminar(p->api()->prefs().cambiar([](Preferencias& pr) { pr.bloqueo = true; }));
        QWidget* tab = abrirArchivos();
        QVERIFY(tab);
        // The row of an entry without a usable id is named with 0, which is why the request to
        // look for below would be /credenciales/0/ver.
        QTRY_VERIFY(tab->findChild<QWidget*>(QStringLiteral("acceso-0")));
        tab->findChild<QWidget*>(QStringLiteral("acceso-0"))->findChild<QPushButton*>(QStringLiteral("ver"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->falsos().verificacion.abiertas, 0);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/credenciales/0/ver")).size(), 0);
    }

    // An empty `cuerpo` means the form must send nothing. In the last row the title is trimmed but
    // the secret is not: three spaces are a valid secret and arrive as three spaces. The user is
    // left blank and still travels as an empty string.
    void guardarAcceso_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("secreto");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("título en blanco") << "   " << "clave" << QByteArray();
        QTest::newRow("clave vacía") << "Hosting" << "" << QByteArray();
        QTest::newRow("clave de espacios") << " Hosting " << "   " << QByteArray(R"({"titulo":"Hosting","usuario":"","secreto":"   "})");
    }
    void guardarAcceso()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, secreto);
        QFETCH(QByteArray, cuerpo);
        TemaPrueba tema;
        p->servidor().responderApi("GET", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}, {"credenciales", Json::array()}})));
        p->servidor().responderApi("POST", "/servicios/7/credenciales", Guion::json(objeto({{"ok", true}})));
        QWidget* tab = abrirArchivos();
        QVERIFY(tab);
        QTRY_VERIFY(tab->findChild<QPushButton*>(QStringLiteral("guardar-acceso"))->isVisible());
        tab->findChild<QPushButton*>(QStringLiteral("guardar-acceso"))->click();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-acceso"))));
        // Titled as a sheet is, in bold, not in a field label's small type.
        auto* cabecera = hoja->findChild<QLabel*>(QStringLiteral("titulo-hoja-acceso"));
        QVERIFY(cabecera);
        QCOMPARE(cabecera->text(), QStringLiteral("Guardar un acceso"));
        QCOMPARE_GE(cabecera->font().weight(), QFont::Bold);
        // `fontInfo` gives the size really used, while the pixel size of a QFont is -1 when the
        // font was set in points.
        QCOMPARE_GT(cabecera->fontInfo().pixelSize(), hoja->findChild<QLineEdit*>(QStringLiteral("titulo-acceso"))->fontInfo().pixelSize());
        hoja->findChild<QLineEdit*>(QStringLiteral("titulo-acceso"))->setText(titulo);
        auto* campo = hoja->findChild<QLineEdit*>(QStringLiteral("secreto-acceso"));
        QCOMPARE(campo->echoMode(), QLineEdit::Password);
        campo->setText(secreto);
        hoja->findChild<QPushButton*>(QStringLiteral("guardar-cifrado"))->click();
        QVERIFY(p->entorno().esperarCalma());
        const QList<Recibida> enviados = p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/credenciales"));
        // A refused form sends no request and shows no notice either.
        if (cuerpo.isEmpty()) {
            QVERIFY(enviados.isEmpty());
            QVERIFY(p->avisos().isEmpty());
            return;
        }
        QCOMPARE(enviados.size(), 1);
        // Compared byte by byte, so the order of the keys counts as well as their values.
        QCOMPARE(enviados.first().cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Acceso guardado cifrado."));
        // One load from opening the tab and a second after saving, which brings the new entry into
        // the list.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7/credenciales")).size(), 2);
    }
};

QTEST_MAIN(PruebaArchivos)
#include "prueba_archivos.moc"
