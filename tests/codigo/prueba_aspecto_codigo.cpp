// The code workspace's controls as they are drawn, in each theme: the add-piece form's segmented
// kind with its icons, the folder's help and the buttons' icons; the explorer's hint right after its
// rows; the file page's actions in their order while editing.
#include <QtTest>

#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

#include "aspecto_botones.h"
#include "pantalla_codigo.h"
#include "pixeles.h"
#include "pantallas/codigo/anadir_pieza.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/explorar.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/controlador_codigo.h"

namespace {

QRect enPagina(const QWidget* w, const QWidget* pagina) { return QRect(w->mapTo(pagina, QPoint(0, 0)), w->size()); }

bool cercaColor(const QColor& a, const QColor& b, int margen = 16)
{
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen && std::abs(a.blue() - b.blue()) <= margen;
}

// The icon shows: drawn as named, standing out from the button's fill.
QString iconoMal(QAbstractButton* b, const QString& nombre)
{
    if (!b)
        return QStringLiteral("no button");
    if (b->icon().name() != nombre)
        return QStringLiteral("%1: icon «%2»").arg(b->objectName(), b->icon().name());
    const std::optional<double> c = pruebas::contrasteIcono(b);
    if (!c || *c < 3.0)
        return QStringLiteral("%1: contrast %2").arg(b->objectName()).arg(c.value_or(0));
    return {};
}

Json listadoCorto(bool recortado)
{
    Json entradas = Json::array();
    for (const char* n : {"css", "js", "img"})
        entradas.push_back(Json{{"tipo", "dir"}, {"nombre", n}, {"ruta", std::string("app/") + n}});
    return Json{{"ok", true}, {"entradas", entradas}, {"recortado", recortado}};
}

} // namespace

class PruebaAspectoCodigo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;

private Q_SLOTS:
    void initTestCase()
    {
        registrarPagina(QStringLiteral("PruebaAnadirPieza"),
                        [](Api* api, const Json&, const Json&) -> Pagina* { return new AnadirPiezaPagina(api, 31, Json::array()); });
    }
    void init()
    {
        pruebas_codigo::registrarAnfitrion();
        p = std::make_unique<PantallaPrueba>();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
    }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
        reloj.reset();
    }

    void temas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }

    // The kind is one row of three joined buttons, each with its icon, the chosen one filled; the folder
    // field has its help under it (three lines at most) and goes with the kind; "Elegir carpeta" and
    // "Añadir" carry their icons.
    void formularioDePieza_data() { temas_data(); }
    void formularioDePieza()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        Pagina* pagina = p->abrir(QStringLiteral("PruebaAnadirPieza"), Json::object(), PantallaPrueba::equipo());
        QVERIFY(pagina);
        const QStringList tipos{QStringLiteral("tipo-carpeta"), QStringLiteral("tipo-repo"), QStringLiteral("tipo-base")};
        const QStringList iconos{QStringLiteral("folder"), QStringLiteral("hub"), QStringLiteral("storage")};
        const QStringList textos{QStringLiteral("Carpeta"), QStringLiteral("GitHub"), QStringLiteral("Base de datos")};
        QList<QPushButton*> botones;
        for (const QString& n : tipos) {
            QTRY_VERIFY(p->control<QPushButton>(n));
            botones << p->control<QPushButton>(n);
        }
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(botones[i]->text(), textos[i]);
            QVERIFY2(iconoMal(botones[i], iconos[i]).isEmpty(), qPrintable(iconoMal(botones[i], iconos[i])));
            QCOMPARE(enPagina(botones[i], pagina).top(), enPagina(botones[0], pagina).top());
            if (i > 0)
                QVERIFY(std::abs(enPagina(botones[i], pagina).left() - enPagina(botones[i - 1], pagina).right()) <= 2);
        }
        QVERIFY(botones[0]->isChecked());
        const QColor marca = pagina->palette().color(QPalette::Highlight);
        // The unchosen kinds draw their icons in the colour of their labels, the primary one.
        for (int i : {1, 2})
            QVERIFY2(pruebas::pixelesDeIcono(botones[i], marca) >= 12, qPrintable(botones[i]->objectName()));
        const auto relleno = [&](QPushButton* b) { return b->grab().toImage().pixelColor(b->width() / 2, 4); };
        QVERIFY2(cercaColor(relleno(botones[0]), marca), qPrintable(relleno(botones[0]).name()));
        QVERIFY(!cercaColor(relleno(botones[1]), marca));

        auto* ruta = p->control<QLineEdit>(QStringLiteral("ruta"));
        auto* ayuda = p->control<QLabel>(QStringLiteral("ayuda-ruta"));
        QVERIFY(ruta && ayuda);
        QVERIFY(ayuda->text().contains(QStringLiteral("Velmaro")));
        QVERIFY(enPagina(ayuda, pagina).top() >= enPagina(ruta, pagina).bottom());
        QVERIFY2(ayuda->height() <= 3 * ayuda->fontMetrics().lineSpacing() + 8, qPrintable(QString::number(ayuda->height())));
        auto* elegir = p->control<QPushButton>(QStringLiteral("elegir-carpeta"));
        QVERIFY2(iconoMal(elegir, QStringLiteral("folder_open")).isEmpty(), qPrintable(iconoMal(elegir, QStringLiteral("folder_open"))));
        auto* anadir = p->control<QPushButton>(QStringLiteral("anadir"));
        QVERIFY2(iconoMal(anadir, QStringLiteral("check")).isEmpty(), qPrintable(iconoMal(anadir, QStringLiteral("check"))));

        // GitHub: the repository's fields, no folder, no help; back to the folder keeps its path.
        ruta->setText(QStringLiteral("/var/www/espiga"));
        botones[1]->click();
        QTRY_VERIFY(p->control<QLineEdit>(QStringLiteral("repo")));
        QVERIFY(!p->control(QStringLiteral("ayuda-ruta")));
        QVERIFY(!p->control(QStringLiteral("elegir-carpeta")));
        QVERIFY(cercaColor(relleno(botones[1]), marca));
        botones[0]->click();
        QTRY_VERIFY(p->control(QStringLiteral("ayuda-ruta")));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("ruta"))->text(), QStringLiteral("/var/www/espiga"));
    }

    // The long-press hint, and the cut-list note before it, come right after the last row, not at the
    // foot of the page.
    void pistaTrasLasFilas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("recortado");
        QTest::newRow("claro") << false << false;
        QTest::newRow("oscuro, recortado") << true << true;
    }
    void pistaTrasLasFilas()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, recortado);
        const TemaPrueba tema(oscuro);
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/5/arbol"), Guion::json(listadoCorto(recortado)));
        Json a{{"proyectoId", 31}, {"recurso", pruebas_codigo::recursoPrueba()}, {"puedeGestionar", true}, {"ruta", ""}};
        auto* e = qobject_cast<ExplorarPagina*>(p->abrir(QStringLiteral("ExplorarPagina"), a, PantallaPrueba::equipo()));
        QVERIFY(e);
        QListView* vista = nullptr;
        QTRY_VERIFY((vista = p->control<QListView>(QStringLiteral("entradas"))) && vista->model()->rowCount() == 3);
        QTRY_VERIFY(p->control(QStringLiteral("pista")));
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect ultima = vista->visualRect(vista->model()->index(2, 0));
        const int finFilas = vista->viewport()->mapTo(e, ultima.bottomLeft()).y();
        QWidget* siguiente = recortado ? p->control(QStringLiteral("recortado")) : p->control(QStringLiteral("pista"));
        QVERIFY(siguiente);
        const int hueco = enPagina(siguiente, e).top() - finFilas;
        QVERIFY2(hueco >= 0 && hueco <= 24, qPrintable(QStringLiteral("%1 px after the rows").arg(hueco)));
        if (recortado)
            QVERIFY(enPagina(p->control(QStringLiteral("pista")), e).top() >= enPagina(siguiente, e).bottom());
        // The rows still show whole, and the hint reads.
        QVERIFY(vista->verticalScrollBar()->maximum() == 0);
        QVERIFY(e->rect().contains(enPagina(p->control(QStringLiteral("pista")), e)));
        // In line with the page's other texts, 16 in from the edge.
        QCOMPARE(enPagina(p->control(QStringLiteral("pista")), e).left(), 16);
    }

    // A chosen (pressed) row is tinted apart from the others, and its name and second line read on it.
    void filaElegidaSeLee_data() { temas_data(); }
    void filaElegidaSeLee()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        Json entradas = Json::array();
        entradas.push_back(Json{{"tipo", "file"}, {"nombre", "estilos.css"}, {"ruta", "app/estilos.css"}, {"tamano", 2048}});
        entradas.push_back(Json{{"tipo", "file"}, {"nombre", "carta.js"}, {"ruta", "app/carta.js"}, {"tamano", 4096}});
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/5/arbol"),
                                   Guion::json(Json{{"ok", true}, {"entradas", entradas}, {"recortado", false}}));
        Json a{{"proyectoId", 31}, {"recurso", pruebas_codigo::recursoPrueba()}, {"puedeGestionar", true}, {"ruta", ""}};
        QVERIFY(p->abrir(QStringLiteral("ExplorarPagina"), a, PantallaPrueba::equipo()));
        QListView* vista = nullptr;
        QTRY_VERIFY((vista = p->control<QListView>(QStringLiteral("entradas"))) && vista->model()->rowCount() == 2);
        vista->selectionModel()->setCurrentIndex(vista->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        QTRY_VERIFY(vista->selectionModel()->isSelected(vista->model()->index(0, 0)));
        const QImage imagen = vista->viewport()->grab().toImage();
        const QRect elegida = vista->visualRect(vista->model()->index(0, 0));
        const QRect otra = vista->visualRect(vista->model()->index(1, 0));
        // The name and the line under it, right of the icon: each half of the row on its own.
        const QRect textos = elegida.adjusted(56, 0, -40, 0);
        const QRect mitades[] = {textos.adjusted(0, 0, 0, -textos.height() / 2), textos.adjusted(0, textos.height() / 2, 0, 0)};
        QColor fondoElegida;
        QColor fondoOtra;
        for (const QRect& m : mitades) {
            const double c = pruebas::contrasteEnCaja(imagen, m, &fondoElegida);
            QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("%1:1 sobre %2").arg(c, 0, 'f', 2).arg(fondoElegida.name())));
        }
        (void)pruebas::contrasteEnCaja(imagen, otra.adjusted(56, 0, -40, 0), &fondoOtra);
        QVERIFY2(fondoElegida != fondoOtra, qPrintable(fondoOtra.name()));
    }

    // While editing the bar reads "Pedir a Orsen", then the save button, then "Dejar de editar"; while
    // viewing, the menu stays last.
    void accionesAlEditar_data() { temas_data(); }
    void accionesAlEditar()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        Json registro{{"ok", true}, {"tipo", "texto"}, {"contenido", "<?php\necho 1;\n"}, {"editable", true}, {"hash", "h1"}};
        p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=app%2Findex.php"), Guion::json(registro));
        p->abrir(QStringLiteral("ArchivoPagina"), pruebas_codigo::argsArchivoPrueba(), PantallaPrueba::equipo());
        auto* a = qobject_cast<ArchivoPagina*>(p->arriba());
        QVERIFY(a);
        QTRY_VERIFY(a->datosArchivo());
        // The shown actions of the bar, left to right, by their names.
        const auto orden = [a] {
            QList<QWidget*> vistos;
            for (QWidget* w : a->findChildren<QWidget*>())
                if (w->isVisible() && (qobject_cast<QToolButton*>(w) || qobject_cast<QPushButton*>(w))
                    && (w->objectName() == QStringLiteral("auto_awesome") || w->objectName() == QStringLiteral("guardar")
                        || w->objectName() == QStringLiteral("close") || w->objectName() == QStringLiteral("more_vert")
                        || w->objectName() == QStringLiteral("edit") || w->objectName() == QStringLiteral("search")))
                    vistos << w;
            std::sort(vistos.begin(), vistos.end(), [a](QWidget* x, QWidget* y) { return x->mapTo(a, QPoint(0, 0)).x() < y->mapTo(a, QPoint(0, 0)).x(); });
            QStringList nombres;
            for (QWidget* w : vistos)
                nombres << w->objectName();
            return nombres;
        };
        QTRY_COMPARE(orden(), QStringList({"auto_awesome", "search", "edit", "more_vert"}));
        a->editar();
        QTextCursor c(a->editor()->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("echo 2;\n"));
        QTRY_COMPARE(orden(), QStringList({"auto_awesome", "guardar", "close"}));
        // All three on the bar, side by side at one height.
        QWidget* orsen = a->accion(QStringLiteral("auto_awesome"));
        QWidget* guardar = p->control<QPushButton>(QStringLiteral("guardar"));
        QVERIFY(std::abs(enPagina(orsen, a).center().y() - enPagina(guardar, a).center().y()) <= 2);
    }
};

QTEST_MAIN(PruebaAspectoCodigo)
#include "prueba_aspecto_codigo.moc"
