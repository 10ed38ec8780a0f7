// The activity log: the cursor, the filters, answers overtaken by newer loads, failures in the list.
#include <QtTest>

#include <QListView>
#include <QPushButton>
#include <QScopeGuard>

#include "anfitrion_relevos.h"
#include "fechas.h"
#include "pantallas/admin/actividad.h"
#include "pintados.h"
#include "revision_cortes.h"
#include "tareas.h"
#include "tema.h"
#include "tema_prueba.h"

namespace {

// Builds one page of answers with the ids in the order given. Each text comes from its id, so 8
// reads "Hizo 8" and the tests can check order by title alone. `mas` is added only when true: the
// last page has no such key, instead of a false one.
Json paginaActividad(std::initializer_list<int> ids, bool mas)
{
    Json filas = Json::array();
    for (int id : ids)
        filas.push_back(Json{{"id", id}, {"quien", "persona"}, {"texto", "Hizo " + std::to_string(id)}, {"fecha", "2026-11-24T10:00:00"},
                             {"persona", "Ana"}});
    // The filters travel with the answer, and their keys end the buttons' names: `pagos` gives
    // "actividad-pagos". A page that has had no good answer therefore has no filter to press.
    Json r{{"ok", true}, {"filas", filas}, {"filtros", Json{{"pagos", "Pagos"}, {"agentes", "Agentes"}}}};
    if (mas)
        r["mas"] = true;
    return r;
}

} // namespace

class PruebaActividad : public QObject {
    Q_OBJECT
    std::unique_ptr<AnfitrionRelevos> h;

    // The page asks for its first entries as it opens, so a test must script its answers before
    // calling this. The cast gives null if the name opens another kind of page.
    ActividadPagina* abrir()
    {
        return qobject_cast<ActividadPagina*>(h->p->abrir(QStringLiteral("ActividadPagina"), Json::object(), PantallaPrueba::equipo()));
    }
    // Reads the titles from the model in row order, so it sees entries that are scrolled out of
    // view too.
    QStringList titulos(ActividadPagina* a) const
    {
        QStringList r;
        auto* vista = a->findChild<QListView*>(QStringLiteral("actividad-lista"));
        for (int i = 0; i < vista->model()->rowCount(); ++i)
            r << vista->model()->index(i, 0).data().toString();
        return r;
    }
    bool visible(const QString& nombre) const { return h->p->control(nombre) != nullptr; }

private Q_SLOTS:
    // Runs before each test and each data row, so no scripted answer or request count carries over
    // from the one before.
    void init() { h = std::make_unique<AnfitrionRelevos>(); }
    // Also runs after a test that failed. A task still held by the page, or an error that escaped
    // one, fails the test here even if its own checks passed.
    void cleanup() { QVERIFY(AnfitrionRelevos::acabar(h)); }

    // `quien` picks the icon: "agente" and "sistema" have their own, and another value such as
    // "jefe" gets the person. The account ends the line only when the entry has one.
    void fila_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<QString>("cola");
        QTest::newRow("agent with account") << QByteArray(R"({"quien":"agente","cuenta":"La Espiga"})") << "smart_toy" << " · Orsen · La Espiga";
        QTest::newRow("scheduled task") << QByteArray(R"({"quien":"sistema"})") << "schedule" << " · Orsen";
        QTest::newRow("person") << QByteArray(R"({"quien":"jefe"})") << "person" << " · Orsen";
    }
    void fila()
    {
        QFETCH(QByteArray, texto);
        // The row's JSON holds just what varies; the fields common to the three cases are added
        // below before the entry is turned into a list row.
        Json entrada = Json::parse(texto);
        QFETCH(QString, icono);
        QFETCH(QString, cola);
        entrada["id"] = 4;
        entrada["texto"] = "Contestó";
        entrada["fecha"] = "2026-11-24T10:00:00";
        entrada["persona"] = "Orsen";
        const admin::FilaLista f = admin::filaActividad(entrada);
        QCOMPARE(f.icono, icono);
        QCOMPARE(f.titulo, QStringLiteral("Contestó"));
        // Date, person and account make a single line, as in "<date> · Orsen · La Espiga". The
        // date goes through the same fechaCorta, so this checks where it stands and not how it is
        // written.
        QCOMPARE(f.lineas, QStringList{fechaCorta(QStringLiteral("2026-11-24T10:00:00")) + cola});
    }

    // The first page has nothing after "?"; "Más antiguo" sends the last id and keeps the filter, and
    // its entries go after the ones shown; a new filter starts over without a cursor.
    void cursor()
    {
        h->srv().responderApi("GET", "/equipo/actividad?", Guion::json(paginaActividad({10, 9}, true)));
        h->srv().responderApi("GET", "/equipo/actividad?que=pagos", Guion::json(paginaActividad({8, 7}, true)));
        h->srv().responderApi("GET", "/equipo/actividad?que=pagos&antes=7", Guion::json(paginaActividad({5}, false)));
        ActividadPagina* a = abrir();
        QTRY_COMPARE(a->filas(), 2);
        QTRY_VERIFY(visible(QStringLiteral("actividad-mas")));
        QVERIFY(h->p->control(QStringLiteral("actividad-todo"))->property("checked").toBool());
        // The filter's answer replaces 10 and 9 with 8 and 7. Its path has no `antes`: were the
        // old cursor 9 still sent, the request would not match the scripted path and the titles
        // would never arrive.
        QVERIFY(h->p->pulsar(QStringLiteral("actividad-pagos")));
        QTRY_COMPARE(titulos(a), (QStringList{"Hizo 8", "Hizo 7"}));
        QVERIFY(h->p->control(QStringLiteral("actividad-pagos"))->property("checked").toBool());
        QTRY_VERIFY(visible(QStringLiteral("actividad-mas")));
        // The cursor is now 7, the last id under this filter, and the answer's single entry 5 is
        // appended after it.
        QVERIFY(h->p->pulsar(QStringLiteral("actividad-mas")));
        QTRY_COMPARE(titulos(a), (QStringList{"Hizo 8", "Hizo 7", "Hizo 5"}));
        // No `mas`: no more pages offered.
        QTRY_VERIFY(!a->cargando());
        // Checked only once loading has ended, so the missing button means there are no more pages
        // and not that one is on its way.
        QVERIFY(!visible(QStringLiteral("actividad-mas")));
        QCOMPARE(h->pedidas("GET", QStringLiteral("/equipo/actividad?que=pagos&antes=7")), 1);
    }

    // The log is one plain column: its rows carry no card (the page shows through beside the text),
    // and "Más antiguo" follows the last row rather than the foot of the window; light, dark and back.
    void columnaLlana()
    {
        const TemaPrueba tema(false);
        h->srv().responderApi("GET", "/equipo/actividad?", Guion::json(paginaActividad({10, 9}, true)));
        ActividadPagina* a = abrir();
        a->window()->resize(700, 900);
        QTRY_VERIFY(visible(QStringLiteral("actividad-mas")));
        auto* vista = a->findChild<QListView*>(QStringLiteral("actividad-lista"));
        QWidget* mas = h->p->control(QStringLiteral("actividad-mas"));
        // Both positions are mapped to the page because the two widgets may have different
        // parents. With two rows in a window 900 pixels high, a button held at the foot would be
        // far more than 40 pixels below the list.
        QTRY_VERIFY(mas->mapTo(a, QPoint(0, 0)).y() - vista->mapTo(a, QPoint(0, vista->height())).y() < 40);
        // The second light pass catches colours left behind by the dark one.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QImage imagen = vista->viewport()->grab().toImage();
            const QRect fila = vista->visualRect(vista->model()->index(0, 0));
            // Four pixels in from the row's right edge, at half its height: a spot beside the
            // text, where a card's background would show.
            const QColor junto = imagen.pixelColor(fila.right() - 4, fila.center().y());
            // In a theme whose card and page colours are equal the pixel can't tell them apart, so
            // the check lets that case through.
            QVERIFY2(junto != temaActual().tarjeta || temaActual().tarjeta == temaActual().fondo,
                     oscuro ? "oscuro" : "claro");
        }
    }

    // Long entries, with the window narrowed, widened and the text size changed while the log is open:
    // each row shows every word of its text and its line, nothing cut and nothing outside its row; the
    // list stays as tall as its rows, with "Más antiguo" right under the last.
    void sigueAlAnchoYLaLetra_data()
    {
        // The two lists are read in step, one entry per pass: 1000 px at 1.0, then 420 px at 1.0,
        // then 420 px at 1.5. The last pass of each row keeps the width and changes only the
        // letter size, so the rows must be measured again without a resize to prompt it.
        QTest::addColumn<QList<int>>("anchos");
        QTest::addColumn<QList<double>>("letras");
        QTest::newRow("ancha y estrechada") << QList<int>{1000, 420, 420} << QList<double>{1.0, 1.0, 1.5};
        QTest::newRow("estrecha y ensanchada") << QList<int>{420, 1000, 1000} << QList<double>{1.5, 1.5, 1.0};
    }
    void sigueAlAnchoYLaLetra()
    {
        QFETCH(QList<int>, anchos);
        QFETCH(QList<double>, letras);
        const TemaPrueba tema(false);
        // The theme belongs to the application, so a letter size left at 1.5 would reach the tests
        // that follow. A failed check returns from the function early, and the guard still runs
        // then.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        // Two texts too long for a narrow row and one very short, so rows of different heights sit
        // in the same list.
        const QStringList textos{
            QStringLiteral("Redactor de redes preparó tres publicaciones para la semana y las dejó pendientes de aprobar"),
            QStringLiteral("Cobro automático de la cuota de mantenimiento de 1.200 € rechazado por el banco del cliente"),
            QStringLiteral("Entró")};
        Json filas = Json::array();
        for (int k = 0; k < textos.size(); ++k)
            filas.push_back(Json{{"id", 20 - k}, {"quien", k == 0 ? "agente" : "sistema"}, {"texto", textos[k].toStdString()},
                                 {"fecha", "2026-11-24T10:00:00"}, {"persona", "Orsen Martínez de la Fuente"},
                                 {"cuenta", "Clínica Dental Sonríe Valencia"}});
        // `mas` is true only so that the button exists and its place under the last row can be
        // measured.
        h->srv().responderApi("GET", "/equipo/actividad?", Guion::json(Json{{"ok", true}, {"filas", filas}, {"mas", true}}));
        // Set before the page opens, so that it is first laid out at the starting size and the
        // later passes are real changes.
        aplicarTema(*qApp, temaKorvela(false), letras.first());
        ActividadPagina* a = abrir();
        a->window()->resize(anchos.first(), 1400);
        QTRY_VERIFY(visible(QStringLiteral("actividad-mas")));
        auto* vista = a->findChild<QListView*>(QStringLiteral("actividad-lista"));
        QWidget* mas = h->p->control(QStringLiteral("actividad-mas"));
        const QString linea = fechaCorta(QStringLiteral("2026-11-24T10:00:00")) + QStringLiteral(" · Orsen Martínez de la Fuente · Clínica Dental Sonríe Valencia");
        for (qsizetype paso = 0; paso < anchos.size(); ++paso) {
            aplicarTema(*qApp, temaKorvela(false), letras[paso]);
            a->window()->resize(anchos[paso], 1400);
            const QString donde = QStringLiteral("%1 px, %2").arg(anchos[paso]).arg(letras[paso]);
            // QRect::bottom() is the last pixel inside the row, hence the + 1 below: a row
            // starting at 100 and 60 high has its bottom at 159 and ends at 160, which must be the
            // viewport's height.
            const QModelIndex ultima = vista->model()->index(vista->model()->rowCount() - 1, 0);
            // As tall as its rows, the button right under them.
            QTRY_VERIFY2(vista->visualRect(ultima).bottom() + 1 == vista->viewport()->height(),
                         qPrintable(donde + QStringLiteral(": filas hasta %1, lista %2").arg(vista->visualRect(ultima).bottom() + 1).arg(vista->viewport()->height())));
            // The button may not overlap the list, nor stand 40 pixels or more below it. Both
            // checks wait, because the new width and letter size settle over several events.
            QTRY_VERIFY2(mas->mapTo(a, QPoint(0, 0)).y() >= vista->mapTo(a, QPoint(0, vista->height())).y(), qPrintable(donde));
            QTRY_VERIFY(mas->mapTo(a, QPoint(0, 0)).y() - vista->mapTo(a, QPoint(0, vista->height())).y() < 40);
            QList<QStringList> porFila(textos.size());
            // A list view paints its rows on its viewport, so the painted texts are looked up
            // under that widget and not under the view.
            for (const pruebas::Tramo& t : pruebas::pintadosEn(a->window()).value(vista->viewport()).tramos) {
                // The icons are drawn in their font, as words: only the row's texts are read.
                if (t.fuente.family() == familiaIconos())
                    continue;
                // A point just inside the text's start and slightly above its baseline, which
                // tells the row it was painted over. Text painted below the last row finds no
                // valid index and fails.
                const QModelIndex i = vista->indexAt(QPoint(qRound(t.x) + 1, qRound(t.base) - 2));
                QVERIFY2(i.isValid(), qPrintable(donde + QStringLiteral(": «%1» fuera de las filas").arg(t.texto)));
                const QFontMetricsF m(t.fuente);
                // The text's box runs from its baseline less the ascent, for the full height of
                // the font. All of it must lie inside the row, so a line that spills over into the
                // next row fails even though its start is in the right one.
                QVERIFY2(QRectF(vista->visualRect(i)).contains(QRectF(t.x, t.base - m.ascent(), t.ancho, m.height())),
                         qPrintable(donde + QStringLiteral(": «%1» fuera de su fila").arg(t.texto)));
                // The character is the ellipsis that Qt puts in place of text it cuts short.
                QVERIFY2(!t.texto.contains(QChar(0x2026)), qPrintable(donde + QStringLiteral(": ") + t.texto));
                porFila[i.row()] << t.texto;
            }
            for (int r = 0; r < textos.size(); ++r) {
                // A wrapped text is painted in several pieces, so both sides are split into words
                // and sorted. Line breaks and painting order then don't matter, while a word that
                // is lost or painted twice still does. The dots between the parts are dropped from
                // both sides and so are not checked.
                QStringList dichas = porFila[r].join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                QStringList esperadas = (textos[r] + QLatin1Char(' ') + linea).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                dichas.removeAll(QStringLiteral("·"));
                esperadas.removeAll(QStringLiteral("·"));
                dichas.sort();
                esperadas.sort();
                QCOMPARE(dichas, esperadas);
            }
            QVERIFY2(pruebas::cortesDeTexto(vista).isEmpty(), qPrintable(pruebas::cortesDeTexto(vista).join(QLatin1Char('\n'))));
        }
    }

    // Two taps on "Más antiguo" ask for one page once.
    void masAntiguoUnaVez()
    {
        h->srv().responderApi("GET", "/equipo/actividad?", Guion::json(paginaActividad({10, 9}, true)));
        // Held back, so the first request is still open when the second one is made.
        h->srv().responderApi("GET", "/equipo/actividad?antes=9", Guion::json(paginaActividad({8}, true)).retenida());
        ActividadPagina* a = abrir();
        QTRY_VERIFY(visible(QStringLiteral("actividad-mas")));
        QVERIFY(h->p->pulsar(QStringLiteral("actividad-mas")));
        QTRY_COMPARE(h->srv().retenidas(), 1);
        // Asks for older entries directly, as a second tap would, while the first request waits.
        // It must add nothing: one request in all, and "Hizo 8" once in the list.
        lanzar(a->cargar(true));
        h->srv().soltar();
        QTRY_COMPARE(a->filas(), 3);
        // The count is taken after everything has settled, so a second request sent late would be
        // seen.
        QVERIFY(h->p->entorno().esperarCalma());
        QCOMPARE(h->pedidas("GET", QStringLiteral("/equipo/actividad?antes=9")), 1);
        QCOMPARE(titulos(a), (QStringList{"Hizo 10", "Hizo 9", "Hizo 8"}));
    }

    // A filter's page still on its way when "Todo" is tapped is dropped when it comes.
    void chipMientrasCarga()
    {
        h->srv().responderApi("GET", "/equipo/actividad?", Guion::json(paginaActividad({10, 9}, false)));
        h->srv().responderApi("GET", "/equipo/actividad?que=agentes", Guion::json(paginaActividad({3}, false)).retenida());
        ActividadPagina* a = abrir();
        QTRY_COMPARE(a->filas(), 2);
        QVERIFY(h->p->pulsar(QStringLiteral("actividad-agentes")));
        QTRY_COMPARE(h->srv().retenidas(), 1);
        // While it loads, the entries shown so far stay with the progress under them.
        QVERIFY(a->cargando());
        QCOMPARE(a->filas(), 2);
        QVERIFY(visible(QStringLiteral("actividad-cargando")));
        QVERIFY(h->p->pulsar(QStringLiteral("actividad-todo")));
        QTRY_COMPARE(h->pedidas("GET", QStringLiteral("/equipo/actividad?")), 2);
        QTRY_VERIFY(!a->cargando());
        // The old answer is let go only after the newer load has ended, so it arrives last. If it
        // were not dropped, "Hizo 3" would take the place of 10 and 9.
        h->srv().soltar();
        QVERIFY(h->p->entorno().esperarCalma());
        QCOMPARE(titulos(a), (QStringList{"Hizo 10", "Hizo 9"}));
        QVERIFY(h->p->control(QStringLiteral("actividad-todo"))->property("checked").toBool());
        QVERIFY(!a->cargando());
    }

    // A failure lives in the list, not in a floating message, and the entries shown stay; "Nada
    // todavía." only after a load that ended well.
    void fallo()
    {
        h->srv().encolarApi("GET", "/equipo/actividad?", Guion::json(Json{{"ok", false}, {"message", "El registro no responde."}}, 500));
        h->srv().encolarApi("GET", "/equipo/actividad?", Guion::json(Json{{"ok", true}, {"filas", Json::array()}}));
        ActividadPagina* a = abrir();
        QTRY_VERIFY(visible(QStringLiteral("actividad-fallo")));
        QVERIFY(!visible(QStringLiteral("actividad-vacio")));
        QVERIFY(!visible(QStringLiteral("actividad-mas")));
        QVERIFY(h->p->avisos().isEmpty());
        // Only "Todo" without filters.
        QVERIFY(visible(QStringLiteral("actividad-todo")));
        const QList<QPushButton*> botones = a->findChildren<QPushButton*>();
        // Counts the page's visible buttons by the start of their name: with no filters received
        // and no older page, one is left.
        QCOMPARE(std::count_if(botones.begin(), botones.end(),
                               [](QPushButton* b) { return b->objectName().startsWith(QLatin1String("actividad-")) && b->isVisible(); }),
                 1);
        QVERIFY(h->p->pulsar(QStringLiteral("actividad-todo")));
        QTRY_VERIFY(visible(QStringLiteral("actividad-vacio")));
        QVERIFY(!visible(QStringLiteral("actividad-fallo")));
        QVERIFY(h->p->sinNombreAccesible().isEmpty());
    }
};

QTEST_MAIN(PruebaActividad)
#include "prueba_actividad.moc"
