/*
 * Opens the review page with two texts and checks when it lets the user go on and what value it
 * closes with. revisionGuardar builds the usual request and each test changes what it needs; abrir
 * shows the page and returns a record that is filled in when it closes. Going on yields an object
 * with "mensaje" and "nota", while leaving yields null, and that is how a caller tells the two
 * apart.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "ayudas.h"
#include "pantalla_codigo.h"
#include "pantalla_prueba.h"
#include "pantallas/codigo/diferencias_pagina.h"
#include "widgets/estilo_codigo.h"
#include "widgets/vista_diferencias.h"

namespace {

// A request with every part present. The {} in the title is filled from the list beside it, giving
// "Cambios en index.php".
RevisionCambios revisionGuardar(QString antes, QString despues)
{
    RevisionCambios r;
    r.titulo = {QStringLiteral("Cambios en {}"), {QStringLiteral("index.php")}};
    r.antes = std::move(antes);
    r.despues = std::move(despues);
    r.boton = QStringLiteral("Subir a GitHub");
    r.explicacion = QStringLiteral("En rojo lo que se quita y en verde lo que se pone.");
    r.conNota = true;
    // Optional: when set it fills the message field, and when reset, as in sinMensaje, the field
    // is not made at all.
    r.mensajeInicial = QStringLiteral("Cambio en index.php desde la app");
    r.notaInicial = QString();
    return r;
}

} // namespace

// The review before saving: its go-ahead gate, its two fields and what it closes with.
class PruebaDiferenciasPagina : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // The returned record outlives the page. Tests wait for terminado before reading valor, which
    // has no result until the page closes.
    std::shared_ptr<Fin<Json>> abrir(RevisionCambios r)
    {
        auto fin = pruebas_codigo::empezar(ir(p->pagina(), new DiferenciasPagina(std::move(r))));
        [&] { QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina")); }();
        return fin;
    }
    // Gives null when there is no such button, which soloComparar relies on.
    QPushButton* boton(const char* nombre) const { return p->control<QPushButton>(QString::fromLatin1(nombre)); }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
    }
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
    }

    // Equal texts can be neither saved nor restored; "Volver" still leaves with nothing.
    void soloConCambiosSeSigue_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("iguales") << "a\nb\n" << "a\nb\n" << false;
        // Only line breaks differ: the line diff sees no change.
        QTest::newRow("solo saltos de línea") << "a\r\nb" << "a\nb\n" << false;
        // One line replaced counts as one removed and one added, which is enough to go on.
        QTest::newRow("una línea cambia") << "a\nb\n" << "a\nc\n" << true;
        QTest::newRow("una línea más") << "a" << "a\nb" << true;
        // An empty new text is still a change, so emptying a file can be saved.
        QTest::newRow("todo quitado") << "a\nb" << "" << true;
    }
    void soloConCambiosSeSigue()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        QFETCH(bool, habilitado);
        auto fin = abrir(revisionGuardar(antes, despues));
        QCOMPARE(p->arriba()->titulo(), QStringLiteral("Cambios en index.php"));
        QCOMPARE(boton("seguir")->text(), QStringLiteral("Subir a GitHub"));
        QCOMPARE(boton("seguir")->isEnabled(), habilitado);
        boton("volver")->click();
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->valor->is_null());
    }

    // The fields keep at most 300 and 290 characters; what closes the page is trimmed.
    void camposYResultado()
    {
        auto fin = abrir(revisionGuardar(QStringLiteral("a"), QStringLiteral("b")));
        auto* mensaje = p->control<QLineEdit>(QStringLiteral("mensaje"));
        auto* nota = p->control<QLineEdit>(QStringLiteral("nota"));
        QVERIFY(mensaje && nota);
        QCOMPARE(mensaje->text(), QStringLiteral("Cambio en index.php desde la app"));
        QCOMPARE(nota->text(), QString());
        // With everything selected, the first key replaces the initial message. Of the 310
        // characters typed, the last 10 are refused.
        mensaje->selectAll();
        QTest::keyClicks(mensaje, QString(310, u'm'));
        QCOMPARE(mensaje->text().size(), 300);
        QTest::keyClicks(nota, QString(300, u'n'));
        QCOMPARE(nota->text().size(), 290);
        // Three spaces trim down to an empty message, which does not stop the page from closing.
        mensaje->setText(QStringLiteral("   "));
        nota->setText(QStringLiteral("  Nuevo teléfono en el pie  "));
        boton("seguir")->click();
        QTRY_VERIFY(fin->terminado);
        // Both keys are always compared in the same compact text, so an extra key would fail the
        // test as well.
        QCOMPARE(QString::fromStdString(fin->valor->dump()), QStringLiteral(R"({"mensaje":"","nota":"Nuevo teléfono en el pie"})"));
    }

    // A folder piece has no commit message: only the note shows.
    void sinMensaje()
    {
        RevisionCambios r = revisionGuardar(QStringLiteral("a"), QStringLiteral("b"));
        r.boton = QStringLiteral("Guardar");
        r.mensajeInicial.reset();
        // The spaces at both ends show when trimming happens: the field displays them as given,
        // and only the closing value loses them.
        r.notaInicial = QStringLiteral(" resumen de Orsen ");
        auto fin = abrir(r);
        QVERIFY(!p->control<QLineEdit>(QStringLiteral("mensaje")));
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("nota"))->text(), QStringLiteral(" resumen de Orsen "));
        boton("seguir")->click();
        QTRY_VERIFY(fin->terminado);
        // "mensaje" is present and empty even though its field was never made, so the result has
        // the same shape in both cases.
        QCOMPARE(QString::fromStdString(fin->valor->dump()), QStringLiteral(R"({"mensaje":"","nota":"resumen de Orsen"})"));
    }

    // Without a button it is a comparison only: no bar, the explanation on top, back gives nothing.
    void soloComparar()
    {
        // Built from scratch and not with revisionGuardar, because leaving boton unset is what
        // turns the page into a plain comparison.
        RevisionCambios r;
        r.titulo = {QStringLiteral("{} → ahora"), {QStringLiteral("v3")}};
        r.antes = QStringLiteral("uno\ndos\n");
        r.despues = QStringLiteral("uno\ntres\n");
        r.explicacion = QStringLiteral("En rojo lo que tenía esta versión y ya no está; en verde lo que hay ahora.");
        auto fin = abrir(r);
        QVERIFY(!boton("seguir"));
        QVERIFY(!boton("volver"));
        QVERIFY(!p->control(QStringLiteral("barra-revision")));
        auto* explicacion = p->control<QLabel>(QStringLiteral("explicacion"));
        QVERIFY(explicacion);
        QCOMPARE(explicacion->text(), r.explicacion);
        auto* vista = p->control<VistaDiferencias>(QStringLiteral("diferencias"));
        // "uno" is common to both texts, "dos" goes and "tres" comes: one line removed and one
        // added.
        QCOMPARE(vista->cuenta(), std::make_pair(1, 1));
        // The explanation has to sit inside the diff view, directly or deeper down, since there is
        // no bar to hold it.
        QVERIFY(explicacion->parentWidget() == vista || vista->isAncestorOf(explicacion));
        // With no "volver" button, the page's own back action is the way out, and it gives null
        // like the button does.
        p->arriba()->alVolver();
        QTRY_VERIFY(fin->terminado);
        QVERIFY(fin->valor->is_null());
    }

    // The page is dark whatever the app's theme.
    void siempreOscura()
    {
        abrir(revisionGuardar(QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(p->arriba()->palette().color(QPalette::Window), EstiloCodigo::fondo());
        QCOMPARE(p->arriba()->palette().color(QPalette::WindowText), EstiloCodigo::texto());
        // A plain widget paints its Window colour only with this flag set; without it the palette
        // could be right and the page still not look dark.
        QVERIFY(p->arriba()->autoFillBackground());
        // On failure, prints the controls that lack an accessible name, one per line.
        QVERIFY2(p->sinNombreAccesible().isEmpty(), qPrintable(p->sinNombreAccesible().join(u'\n')));
    }
};

QTEST_MAIN(PruebaDiferenciasPagina)
#include "prueba_diferencias_pagina.moc"
