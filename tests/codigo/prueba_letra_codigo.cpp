// The dark code pages follow a text-size change made while they are open, both ways: their fields
// and buttons grow and shrink back with the labels, as on every other page. The code itself keeps
// its own size.
#include <QtTest>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/diferencias_pagina.h"
#include "pantallas/codigo/orsen.h"
#include "tema.h"
#include "tema_prueba.h"

namespace {

// Picks which page abrir builds, one per data row.
enum class PaginaCodigo { Archivo, Orsen, Revision };

// The controls whose text is set in the app's sizes: fields and buttons with a label, not code.
QList<QWidget*> controlesConLetra(QWidget* pagina)
{
    QList<QWidget*> r;
    for (QWidget* w : pagina->findChildren<QWidget*>()) {
        // Text fields are taken even when empty, but buttons must have text: an icon-only button
        // has no letters to measure.
        const bool campo = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
        auto* boton = qobject_cast<QAbstractButton*>(w);
        if (!campo && !(boton && !boton->text().isEmpty()))
            continue;
        // Fixed-pitch fonts mark the code itself, which keeps its size and would fail the check.
        // Controls without an object name are left out as well, so a failure can name its control.
        if (w->objectName().isEmpty() || w->font().fixedPitch() || w->font().styleHint() == QFont::Monospace)
            continue;
        r << w;
    }
    return r;
}

} // namespace

// Lets the enum be stored in a QVariant, which QTest needs for the "cual" column and QFETCH.
Q_DECLARE_METATYPE(PaginaCodigo)

class PruebaLetraCodigo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Opens the chosen page and returns it once it is on top. The file page goes through the
    // registry and needs a server answer; the other two are built here and pushed over the host
    // page, with their result kept in fin_.
    QWidget* abrir(PaginaCodigo cual)
    {
        QString nombre;
        switch (cual) {
        case PaginaCodigo::Archivo: {
            Json r{{"ok", true}, {"tipo", "texto"}, {"contenido", "<?php\necho 'Hola';\n"}, {"editable", true}, {"hash", "h1"}};
            p->servidor().responderApi("GET", QStringLiteral("/proyectos/31/codigo/5/archivo?ruta=app%2Findex.php"), Guion::json(r));
            p->abrir(QStringLiteral("ArchivoPagina"), pruebas_codigo::argsArchivoPrueba(), PantallaPrueba::equipo());
            nombre = QStringLiteral("ArchivoPagina");
            break;
        }
        case PaginaCodigo::Orsen:
            fin_ = pruebas_codigo::empezar(ir(p->pagina(), new OrsenPagina(p->api(), 31, pruebas_codigo::recursoPrueba(),
                                                                        QStringLiteral("resources/footer.blade.php"),
                                                                        QStringLiteral("<footer>600 111 222</footer>\n"), QStringLiteral("main"))));
            nombre = QStringLiteral("OrsenPagina");
            break;
        case PaginaCodigo::Revision: {
            RevisionCambios r;
            r.titulo = {QStringLiteral("Cambios en {}"), {QStringLiteral("index.php")}};
            r.antes = QStringLiteral("a\nb\n");
            r.despues = QStringLiteral("a\nc\n");
            r.boton = QStringLiteral("Subir a GitHub");
            r.explicacion = QStringLiteral("En rojo lo que se quita y en verde lo que se pone.");
            r.conNota = true;
            r.mensajeInicial = QStringLiteral("Cambio en index.php desde la app");
            fin_ = pruebas_codigo::empezar(ir(p->pagina(), new DiferenciasPagina(std::move(r))));
            nombre = QStringLiteral("DiferenciasPagina");
            break;
        }
        }
        // The lambda takes the macro's bare return, which would not compile in a function
        // returning a pointer. After a timeout the code goes on with whatever page is on top.
        [&] { QTRY_COMPARE(p->arriba()->objectName(), nombre); }();
        if (cual == PaginaCodigo::Archivo) {
            auto* a = qobject_cast<ArchivoPagina*>(p->arriba());
            // Editing needs the file's contents, so the answer has to arrive before editar is
            // called.
            [&] { QTRY_VERIFY(a && a->datosArchivo()); }();
            // Editing shows the save button beside the find field.
            a->editar();
        }
        return p->arriba();
    }
    // Keeps the pending result of the pushed page alive for the length of the test; it stays null
    // for the file page.
    std::shared_ptr<Fin<Json>> fin_;

private Q_SLOTS:
    void init() { p = pruebas_codigo::conAnfitrion(); }
    void cleanup()
    {
        // Dropped before the host is released, so that no result from this row is carried into the
        // next.
        fin_.reset();
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
    }

    void sigueLaLetra_data()
    {
        QTest::addColumn<PaginaCodigo>("cual");
        QTest::addColumn<QStringList>("nombres");
        QTest::newRow("archivo") << PaginaCodigo::Archivo << QStringList{QStringLiteral("guardar")};
        QTest::newRow("orsen") << PaginaCodigo::Orsen << QStringList{QStringLiteral("pedido"), QStringLiteral("pedir")};
        QTest::newRow("revisión") << PaginaCodigo::Revision << QStringList{QStringLiteral("mensaje"), QStringLiteral("nota"), QStringLiteral("seguir"), QStringLiteral("volver")};
    }
    void sigueLaLetra()
    {
        QFETCH(PaginaCodigo, cual);
        QFETCH(QStringList, nombres);
        const TemaPrueba tema;
        // Puts the normal size back even when a check fails and returns early. Declared after
        // tema, it runs before tema is destroyed.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget* pagina = abrir(cual);
        QVERIFY(pagina);
        const QList<QWidget*> controles = controlesConLetra(pagina);
        // Checks that the named controls were really collected. Otherwise a filter that dropped
        // them would let the size loop pass without measuring them.
        for (const QString& n : nombres)
            QVERIFY2(p->control(n) && controles.contains(p->control(n)), qPrintable(n));
        QHash<QWidget*, int> diseno;
        for (QWidget* w : controles) {
            // A style sheet's font is applied when the widget is polished, so measuring earlier
            // could record a size that is not the one shown.
            w->ensurePolished();
            diseno.insert(w, w->fontInfo().pixelSize());
        }
        // Grows and shrinks twice, so that a size which fails to come back, or drifts a little on
        // each change, shows up.
        for (const double letra : {1.45, 1.0, 1.45, 1.0}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            QCoreApplication::processEvents();
            for (QWidget* w : controles) {
                // Always worked out from the size first measured, never from the previous step. A
                // 14 px control at 1.45 gives 20.3, rounded to 20, and 19 to 21 px pass to allow
                // for rounding.
                const int esperado = qRound(diseno.value(w) * letra);
                QVERIFY2(std::abs(w->fontInfo().pixelSize() - esperado) <= 1,
                         qPrintable(QStringLiteral("%1 at %2 %: %3 px, %4 expected")
                                        .arg(w->objectName()).arg(letra * 100).arg(w->fontInfo().pixelSize()).arg(esperado)));
            }
        }
    }
};

QTEST_MAIN(PruebaLetraCodigo)
#include "prueba_letra_codigo.moc"
