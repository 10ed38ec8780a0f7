// The proposal card of a request against ServidorPrueba: titles and buttons by view and state,
// approving, and asking for changes with a marked photo and a note, also when the upload fails.
#include <QtTest>

#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "ids_ilegibles.h"
#include "pantallas/peticion/marcar.h"
#include "pantallas/peticion/propuesta.h"
#include "soporte.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

Json imagen(qint64 id, const char* nombre)
{
    Json i = Json::object();
    i["id"] = id;
    i["nombre"] = nombre;
    return i;
}

// Keys can be left out as well as set: a discarded `pendiente` or `fase` adds no key, so
// propuesta(true) gives a record without "fase". "aprobada_at" and "imagenes" are written in each
// case, as null and an empty array unless given.
Json propuesta(Json pendiente, Json imagenes = Json::array(), Json fase = Json(Json::value_t::discarded),
               Json aprobada = nullptr)
{
    Json p = Json::object();
    if (!pendiente.is_discarded())
        p["pendiente"] = pendiente;
    if (!fase.is_discarded())
        p["fase"] = fase;
    p["aprobada_at"] = aprobada;
    p["imagenes"] = std::move(imagenes);
    return p;
}

// Serves as the card's callback. A QCoro task starts running when it is called, so the count goes
// up at once and the task is already finished when the card awaits it.
QCoro::Task<> contar(int* veces)
{
    ++*veces;
    co_return;
}

} // namespace

// Each test gets a new server, API client and window from init(), puts a card on the navigator
// with tarjeta() and drives it as a person would: it finds widgets by object name, clicks, and
// lets the QTRY_ macros run the event loop until the answer has been handled. What reached the
// server is read with decisiones(), what the person was told with aviso(), and whether the card
// reported a change with `cambios`.
class PruebaPropuesta : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after `e`, so it is also destroyed before it: the window and its cards hold the API
    // as a raw pointer.
    std::unique_ptr<Marco> marco;
    // Times the card has run its callback: 1 after an accepted decision, 0 after a refusal, a
    // failed upload or a dismissed sheet.
    int cambios = 0;

    // The id 7 given here has to match the path in decisiones() and the scripted answers. The
    // layout makes the card a child of the page's content, so the returned pointer is good as long
    // as that page lives.
    Propuesta* tarjeta(const Json& p, bool equipo = false)
    {
        auto* pagina = new Pagina(QStringLiteral("Petición"));
        auto* capas = new QVBoxLayout(pagina->contenido());
        auto* t = new Propuesta(e->api.get(), 7, p, equipo, [this] { return contar(&cambios); });
        capas->addWidget(t);
        capas->addStretch();
        marco->navegador()->meter(pagina);
        return t;
    }
    // Empty while no message is up, so QTRY_COMPARE on it waits for the message to appear and
    // checks its words in one go.
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    // Approvals and requests for changes share this route; the tests tell them apart by the body
    // or the parts.
    QList<Recibida> decisiones() const { return e->servidor.recibidasDe("POST", QStringLiteral("/peticiones/7/propuesta")); }
    // Marks the image on the marking screen (or leaves it untouched) and saves.
    void marcar(bool dibujar)
    {
        // The screen comes up through the event loop after the click, so wait for the top page to
        // be of this type before using the cast pointer.
        QTRY_VERIFY(qobject_cast<MarcarFoto*>(marco->navegador()->arriba()));
        auto* m = qobject_cast<MarcarFoto*>(marco->navegador()->arriba());
        // The points below are in the canvas's own coordinates, so it needs a size first.
        QTRY_VERIFY(m->lienzo()->width() > 0);
        if (dibujar) {
            // Press, move and release, in this order, make one stroke. Both points lie inside the
            // 60 × 40 picture that init() serves as file 5.
            QTest::mousePress(m->lienzo(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseMove(m->lienzo(), QPoint(30, 30));
            QTest::mouseRelease(m->lienzo(), Qt::LeftButton, {}, QPoint(30, 30));
        }
        m->guardar();
    }
    // Looked up anew on each call: null until the card has made the sheet, and after sending it
    // may be either gone or just hidden, so callers check for both.
    Hoja* hoja(Propuesta* t) const { return t->findChild<Hoja*>(QStringLiteral("hoja-cambios")); }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // Cuts the client's time limits to a twentieth, so that a request without an answer does
        // not hold a test up.
        e->api->escalaLimites = 0.05;
        // File 5 is a real picture and file 6 is bytes that do not decode. File 8 gets no script,
        // which miniaturas() uses as its failed download.
        e->servidor.responderApi("GET", "/archivos/5", Guion::crudo(png(60, 40), 200, "image/png"));
        e->servidor.responderApi("GET", "/archivos/6", Guion::crudo("no soy una imagen", 200, "application/octet-stream"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 700);
        marco->empezar(new Pagina(QStringLiteral("Inicio")));
        // isVisible() is true only inside a shown window, and the checks on the sheet depend on
        // it.
        marco->show();
        cambios = 0;
    }
    void cleanup()
    {
        // The window goes first because its widgets still point to the API that `e` owns.
        marco.reset();
        e.reset();
    }

    void titulosYBotones_data()
    {
        QTest::addColumn<QString>("propuesta");
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("botones");
        QTest::addColumn<bool>("marcarActivo");
        QTest::newRow("pendiente con fase") << R"({"pendiente": true, "fase": 2, "imagenes": [{"id": 5, "nombre": "a.png"}]})"
                                            << false << "Propuesta para revisar · fase 2" << true << true;
        QTest::newRow("pendiente sin fase ni imágenes") << R"({"pendiente": true})" << false << "Propuesta para revisar" << true
                                                        << false;
        // The team sees the same title but gets no buttons, even with a picture to mark.
        QTest::newRow("pendiente en el equipo") << R"({"pendiente": true, "imagenes": [{"id": 5, "nombre": "a.png"}]})" << true
                                                << "Propuesta para revisar" << false << false;
        // Only a JSON true counts as pending. The text "true" falls through to the other titles,
        // and a null "aprobada_at" then picks the one for requested changes instead of the
        // approved one.
        QTest::newRow("pendiente que no es true") << R"({"pendiente": "true", "aprobada_at": null})" << false
                                                  << "Propuesta con cambios pedidos" << false << false;
        QTest::newRow("aprobada") << R"({"pendiente": false, "aprobada_at": "2026-12-01T10:00:00Z"})" << false
                                  << "Propuesta aprobada" << false << false;
    }
    void titulosYBotones()
    {
        QFETCH(QString, propuesta);
        QFETCH(bool, equipo);
        QFETCH(QString, titulo);
        QFETCH(bool, botones);
        QFETCH(bool, marcarActivo);
        auto* t = tarjeta(json::leer(propuesta.toUtf8()), equipo);
        QCOMPARE(t->findChild<QLabel*>(QStringLiteral("titulo-propuesta"))->text(), titulo);
        auto* aprobar = t->findChild<QPushButton*>(QStringLiteral("aprobar-propuesta"));
        auto* marcar = t->findChild<QPushButton*>(QStringLiteral("cambios-propuesta"));
        // A view without buttons must not create them at all: a hidden button would still be found
        // here and fail the comparison. `marcarActivo` is therefore looked at only when the button
        // exists.
        QCOMPARE(aprobar != nullptr, botones);
        QCOMPARE(marcar != nullptr, botones);
        if (marcar)
            QCOMPARE(marcar->isEnabled(), marcarActivo);
    }

    // Thumbnails download their bytes; what is not a picture shows an icon instead.
    void miniaturas()
    {
        auto* t = tarjeta(propuesta(true, Json::array({imagen(5, "a.png"), imagen(6, "b.png"), imagen(8, "c.png")})));
        auto* buena = t->findChild<MiniaturaPropuesta*>(QStringLiteral("miniatura-5"));
        auto* mala = t->findChild<MiniaturaPropuesta*>(QStringLiteral("miniatura-6"));
        auto* fallida = t->findChild<MiniaturaPropuesta*>(QStringLiteral("miniatura-8"));
        // tieneBytes() tells that the download brought something, not that it decodes: file 6 has
        // bytes too.
        QTRY_VERIFY(buena->tieneBytes() && mala->tieneBytes());
        // Wait until file 8 has been asked for; otherwise the next check could pass before its
        // download had even begun.
        QTRY_COMPARE(e->servidor.recibidasDe("GET", QStringLiteral("/archivos/8")).size(), 1);
        QVERIFY(!fallida->tieneBytes());
    }

    void aprobar_data()
    {
        QTest::addColumn<bool>("bien");
        QTest::newRow("aprobada") << true;
        QTest::newRow("rechazada") << false;
    }
    void aprobar()
    {
        QFETCH(bool, bien);
        Json r = Json::object();
        r["ok"] = bien;
        if (!bien)
            r["error"] = "Ya no se puede aprobar.";
        // A refusal comes as 422 with the reason in "error", and that text must reach the person
        // unchanged.
        e->servidor.responderApi("POST", "/peticiones/7/propuesta", Guion::json(r, bien ? 200 : 422));
        auto* t = tarjeta(propuesta(true));
        t->findChild<QPushButton*>(QStringLiteral("aprobar-propuesta"))->click();
        QTRY_COMPARE(decisiones().size(), 1);
        QCOMPARE(QString::fromUtf8(decisiones().first().cuerpo), QStringLiteral(R"({"decision":"aprobar"})"));
        QTRY_COMPARE(aviso(), bien ? QStringLiteral("¡Aprobada! Seguimos con lo siguiente.") : QStringLiteral("Ya no se puede aprobar."));
        // Read without waiting, so the callback has to have run by the time the message is up.
        QCOMPARE(cambios, bien ? 1 : 0);
    }

    // The first image, marked, and the trimmed note go together; a failed upload keeps both on the
    // sheet, and the next try sends them.
    void cambiosConFotoMarcada()
    {
        e->servidor.responderApi("POST", "/peticiones/7/propuesta", Guion::cortado());
        // The extra dot in the name checks that only the last extension is replaced:
        // "diseño.v2.png" has to go up as "diseño.v2-marcada.png". The second picture must play no
        // part.
        auto* t = tarjeta(propuesta(true, Json::array({imagen(5, "diseño.v2.png"), imagen(6, "otra.png")})));
        t->findChild<QPushButton*>(QStringLiteral("cambios-propuesta"))->click();
        marcar(true);
        QTRY_VERIFY(hoja(t) && hoja(t)->isVisible());
        Hoja* h = hoja(t);
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("Cuéntanos lo que has marcado"));
        // The blanks at both ends tell the two texts apart: after the failure the field must still
        // hold them, while the upload carries "El logo más grande".
        h->findChild<QPlainTextEdit*>(QStringLiteral("nota-cambios"))->setPlainText(QStringLiteral("  El logo más grande \n"));
        h->findChild<QPushButton*>(QStringLiteral("enviar-cambios"))->click();
        QTRY_VERIFY(h->findChild<QLabel*>(QStringLiteral("fallo-cambios"))->isVisible());
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("fallo-cambios"))->text(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        // The same sheet object must still be open, since a new one would have lost the note and
        // the marked photo.
        QVERIFY(hoja(t) == h && h->isVisible());
        QCOMPARE(h->findChild<QPlainTextEdit*>(QStringLiteral("nota-cambios"))->toPlainText(), QStringLiteral("  El logo más grande \n"));
        QCOMPARE(cambios, 0);

        Json ok = Json::object();
        ok["ok"] = true;
        e->servidor.responderApi("POST", "/peticiones/7/propuesta", Guion::json(ok));
        e->servidor.olvidarRecibidas();
        // A click on a disabled button does nothing, so wait until the sheet can be sent again.
        QTRY_VERIFY(h->findChild<QPushButton*>(QStringLiteral("enviar-cambios"))->isEnabled());
        h->findChild<QPushButton*>(QStringLiteral("enviar-cambios"))->click();
        // Waits for the callback and not just for the request, so that the server's answer has
        // been handled before the sheet and the message are checked.
        QTRY_COMPARE(cambios, 1);
        QTRY_VERIFY(!hoja(t) || !hoja(t)->isVisible());
        QCOMPARE(aviso(), QStringLiteral("Recibido: nos ponemos con los cambios."));
        const Recibida r = decisiones().last();
        // Keyed by name, so the order of the parts does not matter here; of two parts with the
        // same name the last would stay.
        QMap<QString, Parte> partes;
        for (const Parte& p : r.partes)
            partes.insert(p.nombre, p);
        QCOMPARE(partes.value(QStringLiteral("decision")).bytes, QByteArray("cambios"));
        QCOMPARE(QString::fromUtf8(partes.value(QStringLiteral("nota")).bytes), QStringLiteral("El logo más grande"));
        QVERIFY(partes.contains(QStringLiteral("marcada")));
        QCOMPARE(partes.value(QStringLiteral("marcada")).archivo.value_or(QString()), QStringLiteral("diseño.v2-marcada.png"));
        QCOMPARE(QImage::fromData(partes.value(QStringLiteral("marcada")).bytes, "PNG").width(), 240); // 60 shown, ratio 4
    }

    // Nothing drawn, or the image could not be fetched: the plain question, and no file part.
    void cambiosSinFoto_data()
    {
        QTest::addColumn<bool>("descargaFalla");
        QTest::newRow("sin dibujar") << false;
        QTest::newRow("descarga fallida") << true;
    }
    void cambiosSinFoto()
    {
        QFETCH(bool, descargaFalla);
        Json ok = Json::object();
        ok["ok"] = true;
        e->servidor.responderApi("POST", "/peticiones/7/propuesta", Guion::json(ok));
        auto* t = tarjeta(propuesta(true, Json::array({imagen(5, "a.png")})));
        if (descargaFalla) {
            Json no = Json::object();
            no["ok"] = false;
            no["error"] = "Ese archivo ya no está.";
            e->servidor.responderApi("GET", "/archivos/5", Guion::json(no, 404));
        }
        t->findChild<QPushButton*>(QStringLiteral("cambios-propuesta"))->click();
        // Two ways to the same sheet: a refused download shows the server's words and skips the
        // marking screen, while a good one opens it and it is saved with nothing drawn.
        if (descargaFalla)
            QTRY_COMPARE(aviso(), QStringLiteral("Ese archivo ya no está."));
        else
            marcar(false);
        QTRY_VERIFY(hoja(t) && hoja(t)->isVisible());
        Hoja* h = hoja(t);
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("¿Qué cambiarías?"));
        h->findChild<QPushButton*>(QStringLiteral("enviar-cambios"))->click();
        QTRY_COMPARE(cambios, 1);
        const Recibida r = decisiones().last();
        // The decision and the note, without a "marcada" part. The note goes along even when
        // nothing was written, as an empty part.
        QCOMPARE(r.partes.size(), 2);
        for (const Parte& p : r.partes) {
            QVERIFY(!p.archivo);
            if (p.nombre == QLatin1String("nota"))
                QVERIFY(p.bytes.isEmpty());
        }
    }

    // A picture without an id that reads is never fetched: its thumbnail is left out, the others stay,
    // and marking changes on it goes on without a marked photo, saying that the picture could not be had.
    void imagenSinId_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        // A negative number is a whole number and reads as one, but it has to be treated as no id,
        // like the other cases.
        QTest::newRow("negativo") << Json(-5);
    }
    void imagenSinId()
    {
        QFETCH(Json, id);
        Json ok = Json::object();
        ok["ok"] = true;
        e->servidor.responderApi("POST", "/peticiones/7/propuesta", Guion::json(ok));
        Json mala = imagen(0, "a.png");
        idsIlegibles::poner(mala, id);
        // The bad picture goes first because marking takes the first one. The good one behind it
        // shows that the card does not move on to another picture when the first cannot be had.
        auto* t = tarjeta(propuesta(true, Json::array({mala, imagen(5, "b.png")})));
        QCOMPARE(t->findChildren<MiniaturaPropuesta*>().size(), 1);
        QVERIFY(t->findChild<MiniaturaPropuesta*>(QStringLiteral("miniatura-5")));
        t->findChild<QPushButton*>(QStringLiteral("cambios-propuesta"))->click();
        QTRY_COMPARE(aviso(), idsIlegibles::kAviso);
        QTRY_VERIFY(hoja(t) && hoja(t)->isVisible());
        QCOMPARE(hoja(t)->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("¿Qué cambiarías?"));
        hoja(t)->findChild<QPushButton*>(QStringLiteral("enviar-cambios"))->click();
        QTRY_COMPARE(cambios, 1);
        // Only the good thumbnail was fetched.
        for (const Recibida& r : e->servidor.recibidas())
            if (r.metodo == "GET")
                QCOMPARE(r.rutaApi(), QStringLiteral("/archivos/5"));
        QCOMPARE(decisiones().last().partes.size(), 2);
    }

    // Dismissing the sheet sends nothing.
    void hojaDescartada()
    {
        auto* t = tarjeta(propuesta(true, Json::array({imagen(5, "a.png")})));
        t->findChild<QPushButton*>(QStringLiteral("cambios-propuesta"))->click();
        marcar(false);
        QTRY_VERIFY(hoja(t) && hoja(t)->isVisible());
        hoja(t)->reject();
        // Nothing is expected to arrive, so there is no event to wait for. Letting the traffic
        // settle first keeps the next checks from passing while a request is still on its way.
        QVERIFY(e->esperarCalma());
        QVERIFY(decisiones().isEmpty());
        QCOMPARE(cambios, 0);
    }
};

// The class is declared in this .cpp, so the .moc file has to be included below it; without it the
// link fails for lack of the class's meta-object.
QTEST_MAIN(PruebaPropuesta)
#include "prueba_propuesta.moc"
