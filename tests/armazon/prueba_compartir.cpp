/*
 * Checks what becomes of text and files shared into the app: the page that offers conversations
 * for them, the sending, and the arrival at the app's root. Most tests script the answer of
 * /inicio through abrir, tap a card or the button, and then look at the request sent, the outbox,
 * the message and the page that opened. Fake pages take the place of the ones that would follow
 * and note their arguments, so init must install them before a test navigates. The tests of the
 * home-screen tile and of the root build their own objects and do not use abrir.
 */
#include <QtTest>

#include "api.h"
#include "cola.h"
#include "entorno.h"
#include "ids_ilegibles.h"
#include "paginas.h"
#include "pantallas/armazon/compartir.h"
#include "raiz.h"
#include "soporte.h"
#include "traspaso.h"
#include "widget_inicio.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "paginas_falsas.h"
#include "widgets/tarjetas_web.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The default, a discarded value, means "leave the key out". It has to differ from every real
// value, because tests need conversations without the key beside others where it is false, 0 or a
// text.
Json conversacion(int id, const Json& abierta = Json(Json::value_t::discarded))
{
    Json c = {{"id", id}, {"titulo", "Conversación " + std::to_string(id)}, {"servicio", "Web"}};
    if (!abierta.is_discarded())
        c["abierta"] = abierta;
    return c;
}

// The role is the part that tests vary; the id and the name are the same for all. A braced list of
// pairs that start with a string becomes a Json object.
Json usuario(const char* rol) { return {{"id", 1}, {"nombre", "Ana"}, {"rol", rol}}; }

// Device services that note what the home-screen tile was given.
class DispositivoTile : public DispositivoEscritorio {
public:
    using DispositivoEscritorio::DispositivoEscritorio;
    // Keeps the values and never suspends; co_return is what makes it the coroutine that the base
    // class declares.
    QCoro::Task<void> ponerWidget(QString t, QStringList l) override
    {
        titulo = t;
        lineas = l;
        // Grows after both values are stored, so a test that waits for the count finds the title
        // and the lines already in place.
        ++veces;
        co_return;
    }
    QString titulo;
    QStringList lineas;
    int veces = 0;
};

// Takes both by value and moves them in, so the call sites can pass temporaries without a copy.
// Leaving out the files means a share of text alone.
Compartido compartido(QString texto, QList<Adjunto> adjuntos = {}) { return Compartido{std::move(texto), std::move(adjuntos)}; }

} // namespace

// Each test gets a new session, frame and set of fake pages; what they share is this path of
// helpers, from abrir to tocar.
class PruebaCompartir : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after the session so that it is destroyed first, as its pages were given a raw
    // pointer to the Api.
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;

    ServidorPrueba& srv() { return e->servidor; }
    // Goes through marco, as pagina, aviso and tarjetas do, so none of them can be used once a
    // test has reset the frame, as laRaizGuardaLoQueLlegaAntes does.
    Navegador* nav() const { return marco->navegador(); }
    // Null whenever another page is on top. Tests rely on that after a tap, and tarjetas must not
    // be called then.
    CompartirPagina* pagina() const { return qobject_cast<CompartirPagina*>(nav()->arriba()); }
    QString aviso() const { return marco->mensajero()->texto(); }
    QList<Tocable*> tarjetas() const { return pagina()->findChildren<Tocable*>(QStringLiteral("conversacion")); }

    // The page over a base page, loaded with the given answer of /inicio.
    void abrir(const char* rol, const Json& inicio, Compartido c)
    {
        // The user is set before the page is made because the role decides which list it reads and
        // whether it offers the button.
        e->api->usuario = usuario(rol);
        srv().responderApi("GET", "/inicio", Guion::json(inicio));
        marco->empezar(new Pagina(QStringLiteral("Base")));
        // Launched without waiting for its end. The two waits below tell when the page is on top
        // and when its data is in, which the cards need.
        lanzar(abrirCompartido(nav(), e->api.get(), std::move(c)));
        QTRY_VERIFY(pagina());
        QTRY_VERIFY(pagina()->cargador()->hayDatos());
    }
    // Finds the card by its "id" property and clicks the first match. An id that is not listed
    // fails the test, where a silent miss would only show later as a page that never opens.
    void tocar(qint64 id)
    {
        for (Tocable* t : tarjetas())
            if (t->property("id").toLongLong() == id) {
                QTest::mouseClick(t, Qt::LeftButton);
                return;
            }
        QFAIL("no such conversation");
    }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 800);
        marco->show();
        // Pages asked for by these four names open as fakes, so the tests check the name and
        // arguments given without depending on the real pages.
        falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("PedirPagina"), QStringLiteral("PeticionPagina"),
                                                             QStringLiteral("Armazon"), QStringLiteral("EntrarPagina")});
    }
    // The frame goes before the Api its pages point to, and the fakes go last, when no frame is
    // left to ask for a page.
    void cleanup()
    {
        marco.reset();
        e.reset();
        falsas.reset();
    }

    // Which list is read, what is left out and how many are kept.
    void conversacionesPorRol_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("pedir");

        Json abiertas = Json::array();
        // Ids 1 to 25: number 3 is closed, number 5 lacks the key and the others are open. Only
        // the explicit false of number 3 may leave a conversation out.
        for (int i = 1; i <= 25; ++i)
            abiertas.push_back(conversacion(i, i == 3 ? Json(false) : i == 5 ? Json(Json::value_t::discarded) : Json(true)));
        QList<qint64> veinte;
        // Stops by how many are gathered and not by the id: with 3 skipped, the twenty are 1, 2
        // and 4 to 21. A limit applied before the filter would end at 20 and give nineteen.
        for (qint64 i = 1; veinte.size() < 20; ++i)
            if (i != 3)
                veinte << i;
        // Conversation 99 sits in the list that the team must not read, so it would show up if the
        // wrong key were used.
        const Json equipo = {{"abiertas", abiertas}, {"peticiones", {conversacion(99)}}};
        QTest::newRow("equipo: 25, una cerrada, una sin la clave") << "jefe" << QString::fromStdString(equipo.dump()) << veinte << false;

        // Conversation 1 is in the team's list and must not appear. Of the client's own, 7 has no
        // key, 8 has 0 and 9 has the text "false", and all three stay; only 10, with a real false,
        // goes.
        const Json cliente = {{"abiertas", {conversacion(1)}},
                              {"peticiones", {conversacion(7), conversacion(8, 0), conversacion(9, "false"), conversacion(10, false)}}};
        QTest::newRow("cliente: sus peticiones; solo false excluye")
            << "cliente" << QString::fromStdString(cliente.dump()) << QList<qint64>{7, 8, 9} << true;
        // A missing list gives no cards and no error, and the client can still ask for something
        // new.
        QTest::newRow("cliente sin lista") << "cliente" << R"({"sin_leer": 0})" << QList<qint64>{} << true;
        // An object where the list should be counts as empty. The row also brings a third role,
        // which must take the team's side.
        QTest::newRow("lista que no es lista") << "gestor" << R"({"abiertas": {"1": 2}})" << QList<qint64>{} << false;
    }
    void conversacionesPorRol()
    {
        QFETCH(QString, rol);
        QFETCH(QString, inicio);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, pedir);
        // The bytes of the role are a temporary that lives until the end of this whole call, long
        // enough for abrir, which reads them before it returns.
        abrir(rol.toUtf8().constData(), json::leer(inicio.toUtf8()), compartido(QStringLiteral("Hola")));
        QList<qint64> vistos;
        for (Tocable* t : tarjetas())
            vistos << t->property("id").toLongLong();
        QCOMPARE(vistos, ids);
        // Any of the rows' roles other than "cliente" is the team: "jefe" and "gestor" alike.
        QCOMPARE(pagina()->esEquipo(), rol != QLatin1String("cliente"));
        auto* boton = pagina()->findChild<QWidget*>(QStringLiteral("pedir-con-esto"));
        // A button that does not exist and one that is hidden both count as not offered.
        QCOMPARE(boton && boton->isVisible(), pedir);
        auto* nada = pagina()->findChild<QLabel*>(QStringLiteral("sin-conversaciones"));
        QCOMPARE(nada != nullptr, ids.isEmpty());
        if (nada)
            QCOMPARE(nada->text(), QStringLiteral("No tienes conversaciones abiertas."));
    }

    // With no user there is no role to read, and the page takes the team's side. It is built
    // directly, without the navigator, because esEquipo can be asked as soon as it exists.
    void sinUsuarioEsEquipo()
    {
        e->api->usuario.reset();
        CompartirPagina p(e->api.get(), compartido(QStringLiteral("x")));
        QVERIFY(p.esEquipo());
    }

    // The first conversation has client and service, joined by a dot; the second has neither, and
    // its subtitle must still exist and be empty.
    void tarjetaDeConversacion()
    {
        const Json inicio = {{"abiertas", {{{"id", 4}, {"titulo", "Logo"}, {"cliente", "Bar Pepe"}, {"servicio", "Web"}},
                                           {{"id", 5}, {"titulo", "Menú"}}}}};
        abrir("jefe", inicio, compartido(QStringLiteral("x")));
        const auto ts = tarjetas();
        QCOMPARE(ts.size(), 2);
        QCOMPARE(ts[0]->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("Bar Pepe · Web"));
        QCOMPARE(ts[1]->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QString());
        // Left to guess, a QLabel would draw a title that looks like HTML as markup; plain text
        // shows it as written.
        QCOMPARE(ts[0]->findChild<QLabel*>(QStringLiteral("titulo"))->textFormat(), Qt::PlainText);
    }

    // The shared card, the button and the conversation cards stand apart, as cards do in every list.
    void tarjetasSeparadas()
    {
        abrir("cliente", {{"peticiones", {conversacion(4), conversacion(5)}}}, compartido(QStringLiteral("Mira esto")));
        const auto ts = tarjetas();
        QCOMPARE(ts.size(), 2);
        // Waited for because the layout places the cards after they are made; the checks below can
        // then read positions directly.
        QTRY_VERIFY(ts[1]->geometry().top() - ts[0]->geometry().bottom() > 4);
        auto* pedir = pagina()->findChild<QPushButton*>(QStringLiteral("pedir-con-esto"));
        QVERIFY(pedir);
        QWidget* compartida = pagina()->findChild<QWidget*>(QStringLiteral("compartido"));
        QVERIFY(compartida);
        QCOMPARE(pedir->parentWidget(), compartida->parentWidget());
        QVERIFY(pedir->geometry().top() - compartida->geometry().bottom() > 4);
    }

    // The extension is read whatever its case: "FOTO.HEIC" gets the picture icon and a PDF the
    // general one. An empty text leaves no text widget at all, not an empty one.
    void chipsYTexto()
    {
        abrir("cliente", Json::object(),
              compartido(QString(), {Adjunto{QStringLiteral("FOTO.HEIC"), "h"}, Adjunto{QStringLiteral("contrato.pdf"), "p"}}));
        QStringList iconos;
        for (QWidget* c : pagina()->findChildren<QWidget*>(QStringLiteral("archivo-compartido")))
            iconos << c->findChild<QWidget*>(QStringLiteral("icono"))->property("icono").toString();
        QCOMPARE(iconos, (QStringList{QStringLiteral("image"), QStringLiteral("attach_file")}));
        QVERIFY(!pagina()->findChild<QWidget*>(QStringLiteral("texto-compartido")));
    }

    // A long text shows six lines at most, the last one ending in an ellipsis.
    void textoLargoSeCorta()
    {
        QStringList lineas;
        for (int i = 1; i <= 10; ++i)
            lineas << QStringLiteral("Línea %1").arg(i);
        abrir("cliente", Json::object(), compartido(lineas.join(u'\n')));
        auto* t = pagina()->findChild<QWidget*>(QStringLiteral("texto-compartido"));
        QVERIFY(t);
        // The height depends on the width, so the layout must have given a real one first; in a
        // very narrow widget the short lines would wrap.
        QTRY_VERIFY(t->width() > 100);
        const int linea = QFontMetrics(t->font()).lineSpacing();
        // Ten lines are shared, so an uncut text would ask for ten line spacings; exactly six
        // proves the cut.
        QCOMPARE(t->heightForWidth(t->width()), 6 * linea);
        // What is painted is cut, but the accessible name keeps all ten lines, so a screen reader
        // loses nothing.
        QCOMPARE(t->accessibleName(), lineas.join(u'\n'));
    }

    // The body carries the text alone, with its line break and its link untouched, and the request
    // page receives "equipo" false because the sender is a client.
    void textoAConversacionConConexion()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::json({{"ok", true}}));
        abrir("cliente", {{"peticiones", {conversacion(7)}}}, compartido(QStringLiteral("Mira esto\nhttps://x.es")));
        tocar(7);
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 7}, {"equipo", false}}));
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes")).last().json(),
                 (Json{{"texto", "Mira esto\nhttps://x.es"}}));
        QCOMPARE(aviso(), QStringLiteral("Enviado."));
        // The request page takes this page's place: back goes to where the person was.
        QCOMPARE(nav()->profundidad(), 2);
        QTRY_COMPARE(nav()->paginas().first()->titulo(), QStringLiteral("Base"));
    }

    // The outbox keeps the message, so the request page opens just as it does with a connection.
    // The item's title takes only the first line: "Primera\nsegunda" is listed as "Mensaje:
    // Primera".
    void textoSinConexionQuedaEnLaCola()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes", Guion::cortado());
        abrir("jefe", {{"abiertas", {conversacion(7)}}}, compartido(QStringLiteral("Primera\nsegunda")));
        tocar(7);
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 7}, {"equipo", true}}));
        QCOMPARE(e->api->cola().items().size(), 1);
        QCOMPARE(e->api->cola().items().first().titulo, QStringLiteral("Mensaje: Primera"));
        QCOMPARE(aviso(), QStringLiteral("Sin cobertura: «Mensaje: Primera» se mandará sola en cuanto vuelva internet."));
    }

    // A conversation whose id does not read (0, -1, text, none): the tap says it could not be done,
    // and no message goes out or waits in the outbox, with or without a connection or files.
    void conversacionSinIdNoSeEscribe_data()
    {
        QTest::addColumn<Json>("id");
        QTest::addColumn<bool>("conRed");
        QTest::addColumn<bool>("archivos");
        // Three rows for each unreadable id: text with a connection, text without one, and files
        // with one. Each would otherwise take a different way out: a message, the outbox or an
        // upload.
        for (const auto& [caso, id] : idsIlegibles::casosYNegativo()) {
            QTest::addRow("%s", caso) << id << true << false;
            QTest::addRow("%s, sin conexión", caso) << id << false << false;
            QTest::addRow("%s, con archivos", caso) << id << true << true;
        }
    }
    void conversacionSinIdNoSeEscribe()
    {
        QFETCH(Json, id);
        QFETCH(bool, conRed);
        QFETCH(bool, archivos);
        // Set as the answer for the rest of the requests, so that a write sent to an unexpected
        // path would be answered too and show up in the list below.
        srv().responderResto(conRed ? Guion::json({{"ok", true}}) : Guion::cortado());
        Json c = conversacion(7);
        idsIlegibles::poner(c, id);
        const QList<Adjunto> adjuntos = archivos ? QList<Adjunto>{Adjunto{QStringLiteral("a.jpg"), "A"}} : QList<Adjunto>{};
        abrir("cliente", {{"peticiones", {c}}}, compartido(QStringLiteral("Mira esto"), adjuntos));
        QTRY_COMPARE(tarjetas().size(), 1);
        // Clicks the card itself and not through tocar, which looks for a readable id.
        QTest::mouseClick(tarjetas().first(), Qt::LeftButton);
        QTRY_COMPARE(aviso(), idsIlegibles::kAviso);
        // Waits for the traffic to settle; checked sooner, a request still on its way out would be
        // missed.
        QVERIFY(e->esperarCalma());
        QStringList enviadas;
        // GET requests are left out because loading the page makes one of its own, for /inicio.
        for (const Recibida& r : srv().recibidas())
            if (r.metodo != "GET")
                enviadas << r.rutaApi();
        QCOMPARE(enviadas, QStringList());
        QVERIFY(e->api->cola().items().isEmpty());
        QVERIFY(falsas->abiertas().isEmpty());
        QCOMPARE(nav()->arriba(), pagina());
    }

    // Each part is flattened to "name=file:bytes" to compare names, order and content at once. The
    // empty text is still sent as a part, "texto=:", and both files repeat the name archivos[] in
    // the order shared.
    void archivosConConexion()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::json({{"ok", true}}));
        abrir("cliente", {{"peticiones", {conversacion(7)}}},
              compartido(QString(), {Adjunto{QStringLiteral("a.jpg"), "A"}, Adjunto{QStringLiteral("b.pdf"), "B"}}));
        tocar(7);
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        QStringList partes;
        const QList<Recibida> envios = srv().recibidasDe("POST", QStringLiteral("/peticiones/7/mensajes/archivos"));
        QVERIFY(!envios.isEmpty());
        for (const Parte& p : envios.last().partes)
            partes << p.nombre + QLatin1Char('=') + p.archivo.value_or(QString()) + QLatin1Char(':') + QString::fromUtf8(p.bytes);
        QCOMPARE(partes, (QStringList{QStringLiteral("texto=:"), QStringLiteral("archivos[]=a.jpg:A"),
                                      QStringLiteral("archivos[]=b.pdf:B")}));
    }

    // A text without a connection waits in the outbox, but files do not: the upload fails with a
    // message, nothing is queued and no request page opens.
    void archivosSinConexionNoSeAparcan()
    {
        srv().responderApi("POST", "/peticiones/7/mensajes/archivos", Guion::cortado());
        abrir("cliente", {{"peticiones", {conversacion(7)}}},
              compartido(QStringLiteral("Con foto"), {Adjunto{QStringLiteral("a.jpg"), "A"}}));
        tocar(7);
        // Waits for any message and then compares it, so the first one shown must already be the
        // right one.
        QTRY_VERIFY(!aviso().isEmpty());
        QCOMPARE(aviso(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QVERIFY(falsas->abiertas().isEmpty());
        QCOMPARE(e->api->cola().items().size(), 0);
        // The page stays, so the person can try again.
        QCOMPARE(nav()->arriba(), pagina());
        QVERIFY(pagina());
    }

    void pedirAlgoNuevo()
    {
        // The length is given because a literal would otherwise end at its first zero byte. Bytes
        // such as 00 and ff are not plain text, so they prove that the files survive the trip
        // through the Json arguments.
        const QList<Adjunto> archivos = {Adjunto{QStringLiteral("a.jpg"), QByteArray("\x00\xff\x10", 3)},
                                         Adjunto{QStringLiteral("b.pdf"), "%PDF"}};
        abrir("cliente", Json::object(), compartido(QStringLiteral("Quiero esto"), archivos));
        pagina()->findChild<QPushButton*>(QStringLiteral("pedir-con-esto"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PedirPagina")});
        const Json args = falsas->abiertas().last().args;
        // The key must be there and hold null: contains rules out that the null comes from a key
        // left out.
        QVERIFY(json::en(args, "servicio").is_null() && args.contains("servicio"));
        QCOMPARE(json::texto(args, "titulo"), QString());
        QCOMPARE(json::texto(args, "descripcion"), QStringLiteral("Quiero esto"));
        QCOMPARE(json::texto(args, "prioridad"), QStringLiteral("normal"));
        const QList<Adjunto> recibidos = adjuntosDeJson(json::en(args, "adjuntos"));
        QCOMPARE(recibidos.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(recibidos[i].nombre, archivos[i].nombre);
            QCOMPARE(recibidos[i].bytes, archivos[i].bytes);
        }
        // Still two deep: the new request takes the place of this page, so going back leads to the
        // base page.
        QCOMPARE(nav()->profundidad(), 2);
    }

    // The home pages' summary reaches the device's tile, for the Api's signed-in user.
    void resumenAlDispositivo()
    {
        CarpetaPrueba carpeta;
        // Shared, because the Api is given the device and the test keeps its own hold on it to
        // read what it was given.
        auto tile = std::make_shared<DispositivoTile>(carpeta.app(), carpeta.temporal());
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.almacen = std::make_unique<AlmacenMemoria>(std::nullopt);
        o.base = srv().base();
        o.dispositivo = tile;
        Api api(std::move(o));
        api.usuario = Json{{"rol", "cliente"}, {"cuenta", {{"nombre", "Bar Pepe"}}}};
        // No contacts are given, and their line must still appear, with a 0. The 3 goes to the
        // first line, and the 2 and the 1 to the reservations.
        ponerWidgetInicio(api, {{"sin_leer", 3}, {"reservas", {{"hoy", 2}, {"por_confirmar", 1}}}});
        QTRY_COMPARE(tile->veces, 1);
        QCOMPARE(tile->titulo, QStringLiteral("Korvela · Bar Pepe"));
        QCOMPARE(tile->lineas, (QStringList{QStringLiteral("3 avisos sin leer"), QStringLiteral("0 contactos sin contestar"),
                                            QStringLiteral("Reservas hoy: 2 · 1 por confirmar")}));
    }

    // Content that arrives before the own shell has started waits for it; afterwards it opens at once.
    void laRaizGuardaLoQueLlegaAntes()
    {
        // The answers are scripted before the root exists, as it may ask for them while it starts
        // and enters.
        srv().responderApi("GET", "/yo", Guion::json({{"usuario", usuario("cliente")}}));
        srv().responderApi("GET", "/app", Guion::json(Json::object()));
        srv().responderApi("POST", "/dispositivo", Guion::json({{"ok", true}}));
        srv().responderApi("GET", "/inicio", Guion::json(Json::object()));
        // The root brings its own navigator, so the frame made by init is not needed. From here on
        // the lambda arriba replaces the helpers that go through marco.
        marco.reset();
        KorvelaApp raiz(e->api.get());
        raiz.resize(600, 800);
        raiz.show();
        raiz.mostrar(e->api.get(), true);
        // Gives null while the root has no navigator yet, which lets the waits below poll from the
        // very start.
        auto arriba = [&] { return raiz.navegador() ? raiz.navegador()->arriba() : nullptr; };
        QTRY_VERIFY(arriba() && arriba()->objectName() == QStringLiteral("falsa-Armazon"));

        Q_EMIT e->api->dispositivo()->recibido(compartido(QStringLiteral("primero")));
        Q_EMIT e->api->dispositivo()->recibido(compartido(QStringLiteral("segundo")));
        QVERIFY(darVueltas(2)); // kept until the shell is in
        QVERIFY(!qobject_cast<CompartirPagina*>(arriba()));

        // Seeing the shell is not enough: it was on top during the check above and nothing had
        // opened. The kept content opens after this entry ends.
        QVERIFY(terminar(e->api->alEntrar()).bien());
        QTRY_VERIFY(qobject_cast<CompartirPagina*>(arriba()));
        // Only the newest waited.
        QCOMPARE(raiz.navegador()->profundidad(), 2);
        QTRY_VERIFY(arriba()->findChild<QWidget*>(QStringLiteral("texto-compartido")));
        QCOMPARE(arriba()->findChild<QWidget*>(QStringLiteral("texto-compartido"))->accessibleName(), QStringLiteral("segundo"));

        Q_EMIT e->api->dispositivo()->recibido(compartido(QStringLiteral("tercero")));
        // Once started, content is not held back and does not replace what is open: the shell,
        // "segundo" and "tercero" make three.
        QTRY_COMPARE(raiz.navegador()->profundidad(), 3);
        QVERIFY(qobject_cast<CompartirPagina*>(arriba()));
    }
};

QTEST_MAIN(PruebaCompartir)
#include "prueba_compartir.moc"
