/*
 * Checks the project's code page at two levels: the functions that build request bodies are called
 * directly, and the page itself is opened against scripted replies and worked through its menus
 * and buttons. The tests build the server's answer with respuestaCodigo(), register it, call
 * abrir() and wait for a control to appear before they act, then compare the controls, the notices
 * and the requests received. The reply has to be registered before abrir(), since opening the page
 * reads it. The downloads view reads again on a timer of its own, so its tests also check when
 * that reading stops.
 */
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/anadir_pieza.h"
#include "widgets/texto_lineas.h"
#include "pantallas/codigo/codigo_pagina.h"
#include "widgets/comunes.h"

namespace {
// The query is part of the route: the page asks for suggestions in the read-only tests as well.
const QString kPaginaCodigo = QStringLiteral("/proyectos/31/codigo?sugerencias=1");
const QString kExportaciones = QStringLiteral("/proyectos/31/codigo/exportaciones");

// Without tamano the key is left out, not sent empty. The button then reads "Descargar" alone,
// where "3 MB" makes it "Descargar 3 MB".
Json descargaDePrueba(const char* estado, const char* tamano = nullptr)
{
    Json d{{"tipo", "carpeta"}, {"recurso", "Web"}, {"pedida", "2026-12-14T10:00:00Z"}, {"estado", estado}};
    if (tamano)
        d["tamano_texto"] = tamano;
    return d;
}

// Passing nullptr as cliente gives a JSON null, a project without a client, which is what turns
// the access entry off in the menu. The log stays empty and no token is stored in these answers.
Json respuestaCodigo(bool gestiona, Json cliente, Json recursos, Json sugerencias, Json descargas = Json::array())
{
    return Json{{"ok", true},
                {"puede_gestionar", gestiona},
                {"proyecto", Json{{"titulo", "Panadería"}, {"cliente", std::move(cliente)}}},
                {"recursos", std::move(recursos)},
                {"sugerencias", std::move(sugerencias)},
                {"registro", Json::array()},
                {"descargas", std::move(descargas)},
                {"github_token", false}};
}
} // namespace

// The project's code page: what managers and others see, the downloads' re-reading and the token.
class PruebaCodigoPagina : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    void abrir() { p->abrir(QStringLiteral("CodigoPagina"), Json{{"id", 31}}, PantallaPrueba::equipo()); }

    // Turns a piece's menu into its action keys, in menu order, with "(off)" after a disabled one.
    // One comparison then covers which entries exist, their order and whether they can be used.
    static QStringList clavesMenu(QWidget* tarjeta)
    {
        QStringList r;
        for (QAction* a : tarjeta->findChild<QToolButton*>(QStringLiteral("menu"))->menu()->actions())
            r << a->data().toString() + (a->isEnabled() ? QString() : QStringLiteral("(off)"));
        return r;
    }

private Q_SLOTS:
    // Set on the class before the first page opens, so it holds for the whole run and keeps the
    // repeated reads well inside the QTRY_* waits.
    void initTestCase() { Descargas::ponerEspera(20); }
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    // The first row loses the spaces and the line break around the token. In the second, quitar
    // wins over what is still typed in the field: "algo" doesn't reach the body.
    void cuerpoToken_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("quitar");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("recortado") << QStringLiteral("  github_pat_abc \n") << false << QByteArray(R"({"token":"github_pat_abc"})");
        QTest::newRow("quitar") << QStringLiteral("algo") << true << QByteArray(R"({"quitar":true})");
    }
    void cuerpoToken()
    {
        QFETCH(QString, escrito);
        QFETCH(bool, quitar);
        QFETCH(QByteArray, cuerpo);
        QCOMPARE(QByteArray::fromStdString(codigo::cuerpoToken(escrito, quitar).dump()), cuerpo);
    }

    // The add-piece body by kind and source: only the current choice's fields, trimmed but the password.
    void cuerpoPieza_data()
    {
        // The other fields are the same in all rows, so what changes the body is the kind, the
        // source, the engine, the port and the folder. A blank name or branch is left out of it,
        // while a missing folder is sent as an explicit null.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<bool>("conCarpeta");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("carpeta") << "carpeta" << "carpeta" << "mysql" << "" << false
                                 << QByteArray(R"({"tipo":"carpeta","cliente":false,"ruta":"/var/www/a"})");
        QTest::newRow("repo sin rama") << "repo" << "carpeta" << "mysql" << "" << false
                                       << QByteArray(R"({"tipo":"repo","cliente":false,"repo":"k/app"})");
        QTest::newRow("base sin carpetas") << "base" << "carpeta" << "mysql" << "" << false
                                           << QByteArray(R"({"tipo":"base","cliente":false,"origen":"carpeta","carpeta_id":null})");
        QTest::newRow("base de carpeta") << "base" << "carpeta" << "mysql" << "" << true
                                         << QByteArray(R"({"tipo":"base","cliente":false,"origen":"carpeta","carpeta_id":4})");
        // A port that is no number falls back to 3306, and " 3307 " in the next row is trimmed and
        // sent as a number. The user " u" is trimmed too, but the password keeps its spaces.
        QTest::newRow("mysql puerto letras") << "base" << "manual" << "mysql" << "abc" << false
                                             << QByteArray(R"({"tipo":"base","cliente":false,"origen":"manual","motor":"mysql","host":"127.0.0.1","puerto":3306,"base":"db","usuario":"u","clave":" s3 "})");
        QTest::newRow("mysql puerto") << "base" << "manual" << "mysql" << " 3307 " << false
                                      << QByteArray(R"({"tipo":"base","cliente":false,"origen":"manual","motor":"mysql","host":"127.0.0.1","puerto":3307,"base":"db","usuario":"u","clave":" s3 "})");
        // The form's "sqlite" field is sent under the key "ruta". The form's own "ruta", meant for
        // a folder, must not get in its place.
        QTest::newRow("sqlite") << "base" << "manual" << "sqlite" << "" << false
                                << QByteArray(R"({"tipo":"base","cliente":false,"origen":"manual","motor":"sqlite","ruta":"db.sqlite"})");
    }
    void cuerpoPieza()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, origen);
        QFETCH(QString, motor);
        QFETCH(QString, puerto);
        QFETCH(bool, conCarpeta);
        QFETCH(QByteArray, cuerpo);
        codigo::FormaPieza f{tipo, origen, motor, false, conCarpeta ? std::optional<qint64>(4) : std::nullopt, {}};
        // Fields of every kind are filled in at once, so one that doesn't belong to the current
        // choice would show up in the body.
        f.campos = {{"nombre", "  "}, {"ruta", " /var/www/a "}, {"repo", "k/app"}, {"rama", " "}, {"host", "127.0.0.1"},
                    {"puerto", puerto}, {"base", "db"}, {"usuario", " u"}, {"clave", " s3 "}, {"sqlite", "db.sqlite"}};
        QCOMPARE(QByteArray::fromStdString(codigo::cuerpoPieza(f).dump()), cuerpo);
    }

    // A manager without a client: every section, suggestions counted without those already added,
    // access that cannot be given, and the body of one suggestion.
    void gestorSinCliente()
    {
        // Three suggestions, the last already added: the button counts 3 - 1 = 2, and no control
        // is made for index 2.
        const Json sugerencias = {Json{{"tipo", "repo"}, {"nombre", "app"}, {"repo", "k/app"}, {"motivo", "Dominio"}},
                                  Json{{"tipo", "base"}, {"nombre", "db"}, {"carpeta_ruta", "/var/www/a"}},
                                  Json{{"tipo", "carpeta"}, {"nombre", "Web"}, {"ruta", "/var/www/a"}, {"ya", true}}};
        const Json recursos = {Json{{"id", 5}, {"tipo", "carpeta"}, {"nombre", "Web"}, {"cliente", false}, {"laravel", true}}};
        p->servidor().responderApi("GET", kPaginaCodigo, Guion::json(respuestaCodigo(true, nullptr, recursos, sugerencias)));
        p->servidor().responderApi("POST", QStringLiteral("/proyectos/31/codigo/recursos"), Guion::json(Json{{"ok", true}}));
        abrir();
        QWidget* pieza = nullptr;
        QTRY_VERIFY((pieza = p->control(QStringLiteral("pieza-5"))));
        // No repository among the pieces: a manager still gets that section, with a text that
        // points to the suggestions below.
        QCOMPARE(p->control<QLabel>(QStringLiteral("vacia-repo"))->text(), QStringLiteral("Ninguna todavía: abajo hay sugerencias."));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("anadir-todo"))->text(), QStringLiteral("Añadir todo lo encontrado (2)"));
        QVERIFY(!p->control(QStringLiteral("sugerencia-2")));
        QCOMPARE(clavesMenu(pieza), (QStringList{"exportar", "limpiar", "cliente(off)", "quitar"}));
        QTRY_VERIFY(qobject_cast<CodigoPagina*>(p->pagina())->puedeGestionar());
        // Suggestion 1 is the database. It names a folder path, so the body gains
        // "origen":"carpeta" and carries the path, as no folder id is known.
        p->control<QPushButton>(QStringLiteral("anadir"), p->control(QStringLiteral("sugerencia-1")))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Añadido."));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/proyectos/31/codigo/recursos")).first().cuerpo,
                 QByteArray(R"({"tipo":"base","nombre":"db","origen":"carpeta","carpeta_ruta":"/var/www/a"})"));
    }

    // Giving access, removing and exporting put the piece's id into the path as one encoded segment,
    // so no id reaches another route; "." and "..", and an id that climbs between its slashes (a server
    // may decode "%2F" first), cannot be one and send nothing, asking nothing.
    void idsHostiles_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("id");
        // Three actions by seven ids give 21 rows, so each action is tried with each id.
        for (const char* accion : {"cliente", "quitar", "exportar"})
            for (const char* id : {"../../../admin/usuarios/5/borrar?", "..", ".", "%2e%2e", "a/b", "?x=1", "#"})
                QTest::addRow("%s, %s", accion, id) << QString::fromLatin1(accion) << QString::fromLatin1(id);
    }
    void idsHostiles()
    {
        QFETCH(QString, accion);
        QFETCH(QString, id);
        // The id is sent as a string, not a number, so it reaches the page exactly as written in
        // the row.
        const Json recursos = {Json{{"id", json::s(id)}, {"tipo", "carpeta"}, {"nombre", "Web"}, {"cliente", false}}};
        p->servidor().responderApi("GET", kPaginaCodigo,
                                   Guion::json(respuestaCodigo(true, Json{{"nombre", "Pili"}}, recursos, Json::array())));
        p->servidor().responderResto(Guion::json(Json{{"ok", true}}));
        abrir();
        QWidget* pieza = nullptr;
        QTRY_VERIFY((pieza = p->control(QStringLiteral("pieza-") + id)));
        QAction* opcion = nullptr;
        // The entry is found by its key, not by its visible text or place in the menu.
        for (QAction* a : pieza->findChild<QToolButton*>(QStringLiteral("menu"))->menu()->actions())
            if (a->data().toString() == accion)
                opcion = a;
        QVERIFY(opcion && opcion->isEnabled());
        QVERIFY(p->entorno().esperarCalma());
        // Keeps the writes alone, since the page's own reads are recorded in the same list.
        auto escrituras = [this] {
            QList<Recibida> r;
            for (const Recibida& x : p->servidor().recibidas())
                if (x.metodo == "POST")
                    r << x;
            return r;
        };
        opcion->trigger();
        // Of the seven ids, ".", ".." and the one that starts with "../" are refused before the
        // confirmation. "%2e%2e" goes on: its percent signs are encoded as well, so it is sent as
        // "%252e%252e", which decodes once to the same text and not to "..".
        if (id == QLatin1String(".") || id == QLatin1String("..") || id.startsWith(QLatin1String("../"))) {
            QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(!p->dialogo());
            QVERIFY(escrituras().isEmpty());
            return;
        }
        // Exporting changes nothing in the project's pieces and asks no question; the other two
        // actions send their request after a yes.
        if (accion != QLatin1String("exportar")) {
            QDialog* d = nullptr;
            QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
            p->control<QPushButton>(QStringLiteral("si"), d)->click();
        }
        QTRY_COMPARE(escrituras().size(), 1);
        // For example "a/b" becomes "a%2Fb", "?x=1" becomes "%3Fx%3D1" and "#" becomes "%23". The
        // check below makes sure the expected value is itself a single segment, or the comparison
        // would prove nothing.
        const QString segmento = QString::fromLatin1(QUrl::toPercentEncoding(id));
        QVERIFY(!segmento.contains(QLatin1Char('/')) && !segmento.contains(QLatin1Char('?')) && !segmento.contains(QLatin1Char('#')));
        // The id stands in two different places: quitar on "a/b" goes to recursos/a%2Fb/quitar,
        // while exporting has no "recursos" part and puts the action last.
        const QString esperada = accion == QLatin1String("exportar")
                                     ? QStringLiteral("/proyectos/31/codigo/") + segmento + QStringLiteral("/exportar")
                                     : QStringLiteral("/proyectos/31/codigo/recursos/") + segmento + QLatin1Char('/') + accion;
        QCOMPARE(escrituras().first().rutaApi(), esperada);
    }

    // Read-only with only a database: its section alone, no chips, one menu entry.
    void soloLectura()
    {
        // One database and no right to manage: the sections without pieces disappear, where a
        // manager keeps an empty one with its hint. There is a client and the piece is shared, yet
        // the access chip is still left out.
        const Json recursos = {Json{{"id", 9}, {"tipo", "base"}, {"nombre", "db"}, {"cliente", true}}};
        p->servidor().responderApi("GET", kPaginaCodigo,
                                   Guion::json(respuestaCodigo(false, Json{{"nombre", "Pili"}}, recursos, Json::array())));
        abrir();
        QWidget* pieza = nullptr;
        QTRY_VERIFY((pieza = p->control(QStringLiteral("pieza-9"))));
        QVERIFY(p->control(QStringLiteral("seccion-base")));
        QVERIFY(!p->control(QStringLiteral("seccion-carpeta")));
        QVERIFY(!p->control(QStringLiteral("seccion-repo")));
        QVERIFY(!p->control(QStringLiteral("acceso"), pieza));
        QVERIFY(!p->control(QStringLiteral("github")));
        QVERIFY(p->control(QStringLiteral("solo-lectura")));
        QCOMPARE(clavesMenu(pieza), QStringList{"exportar"});
    }

    // Nothing in progress: no read at all. A ready download's last day reads as a day, no time.
    void descargasQuietas()
    {
        // The three states used here, "lista", "error" and "caducada", are all final, so the view
        // has nothing to wait for.
        Json lista0 = descargaDePrueba("lista", "3 MB");
        lista0["expira"] = "2026-12-22";
        p->servidor().responderApi("GET", kPaginaCodigo,
                                   Guion::json(respuestaCodigo(false, nullptr, Json::array(), Json::array(),
                                                               {lista0, descargaDePrueba("error"), descargaDePrueba("caducada")})));
        abrir();
        QWidget* lista = nullptr;
        QTRY_VERIFY((lista = p->control(QStringLiteral("descarga-0"))));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("descargar"), lista)->text(), QStringLiteral("Descargar 3 MB"));
        QVERIFY(p->control<TextoEnLineas>(QStringLiteral("detalle"), lista)->completo().endsWith(QStringLiteral(" · hasta 22/12")));
        QCOMPARE(p->control<EstadoChip>(QStringLiteral("estado"), p->control(QStringLiteral("descarga-1")))->texto(), QStringLiteral("No se pudo"));
        QCOMPARE(p->control<EstadoChip>(QStringLiteral("estado"), p->control(QStringLiteral("descarga-2")))->texto(), QStringLiteral("Caducada"));
        // No timer at all: no read can come later.
        QVERIFY(!p->control<Descargas>(QStringLiteral("descargas"))->esperando());
        // Asking for the next read early must report that there was none to bring forward, and so
        // cause no request.
        QVERIFY(!p->control<Descargas>(QStringLiteral("descargas"))->adelantar());
        QVERIFY(p->servidor().recibidasDe("GET", kExportaciones).isEmpty());
    }

    // A failed read goes on; the read that finds it ready stops; nothing after the view is gone.
    void descargasVigiladas()
    {
        p->servidor().responderApi("GET", kPaginaCodigo,
                                   Guion::json(respuestaCodigo(false, nullptr, Json::array(), Json::array(), {descargaDePrueba("preparando")})));
        // The replies are used up in order: the first read fails with a 500, the second finds the
        // download ready. That makes exactly 2 reads, and a failure that stopped the timer would
        // leave it at 1.
        p->servidor().encolarApi("GET", kExportaciones, Guion::json(Json{{"ok", false}}, 500));
        p->servidor().encolarApi("GET", kExportaciones, Guion::json(Json{{"ok", true}, {"descargas", {descargaDePrueba("lista")}}}));
        abrir();
        QTRY_VERIFY(p->control(QStringLiteral("descarga-0")));
        QVERIFY(p->control(QStringLiteral("preparando")));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("descargar")));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("descargar"))->text(), QStringLiteral("Descargar"));
        QCOMPARE(p->servidor().recibidasDe("GET", kExportaciones).size(), 2);
        QVERIFY(!p->control<Descargas>(QStringLiteral("descargas"))->esperando());
    }

    // The download stays pending in the page's answer and in the later reads, so the reading would
    // go on for as long as the view lives.
    void descargasSinVista()
    {
        p->servidor().responderApi("GET", kPaginaCodigo,
                                   Guion::json(respuestaCodigo(false, nullptr, Json::array(), Json::array(), {descargaDePrueba("pendiente")})));
        p->servidor().responderApi("GET", kExportaciones, Guion::json(Json{{"ok", true}, {"descargas", {descargaDePrueba("pendiente")}}}));
        abrir();
        // Two reads prove that the timer starts again after an answer; one alone could be a single
        // delayed read.
        QTRY_VERIFY(p->servidor().recibidasDe("GET", kExportaciones).size() >= 2);
        // The timer is the view's: it goes with it, so nothing reads again.
        QPointer<Descargas> vista = p->control<Descargas>(QStringLiteral("descargas"));
        QVERIFY(vista);
        QVERIFY(p->cerrar());
        // The view may be deleted a little later, through the event loop, so its end is awaited
        // and not checked at once.
        QTRY_VERIFY(!vista);
    }
};

// Supplies main() and runs the private slots, with a row per data entry. The moc file has to be
// included because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PruebaCodigoPagina)
#include "prueba_codigo_pagina.moc"
