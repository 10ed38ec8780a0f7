// Every dialog reads alike: the way out as a text button, then its one action filled, on the right;
// its panel holds all it shows and grows to it, up to the window; and the walks' check that holds
// every dialog to this catches each way of getting it wrong.
#include <QtTest>
#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ayudas.h"
#include "corrutinas_prueba.h"
#include "esperar.h"
#include "idioma.h"
#include "revision_estrecha.h"
#include "revisiones.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/campo_mensaje.h"
#include "widgets/dialogo.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"
#include "widgets/titulo_dialogo.h"

namespace {

bool hay(const QStringList& fallos, const QString& parte)
{
    for (const QString& f : fallos)
        if (f.contains(parte))
            return true;
    return false;
}

// How far apart two colours are, channel by channel.
int distancia(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour a button is filled with, read from the dialog as drawn: just inside its left edge,
// half-way down, clear of the rounded corners and of the text.
QColor fondoDe(const QImage& imagen, const QWidget* b, const QWidget* dialogo)
{
    const QPoint p = b->mapTo(dialogo, QPoint(6, b->height() / 2));
    return imagen.pixelColor(p * imagen.devicePixelRatio());
}

// A dialog of a title, a body of fields and the kit's buttons, shown at its own size.
struct Fixture {
    std::unique_ptr<QDialog> d = std::make_unique<QDialog>();
    QVBoxLayout* capas = new QVBoxLayout(d.get());
    BotonesDialogo botones;

    explicit Fixture(OpcionesBotones op = {.si = QStringLiteral("Guardar")})
    {
        auto* titulo = new QLabel(QStringLiteral("Nuevo local"));
        capas->addWidget(titulo);
        auto* campo = new QLineEdit(QStringLiteral("Casa Paco"));
        campo->setObjectName(QStringLiteral("local-nombre"));
        capas->addWidget(campo);
        botones = botonesDialogo(d.get(), op);
        capas->addWidget(botones.caja);
    }
    QStringList mostrarYRevisar()
    {
        d->show();
        return pruebas::dialogoMalDispuesto(d.get());
    }
};

} // namespace

class PruebaDialogos : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

    // One of the kit's questions ("pedir-texto", "confirmar" or "peligro") open over a page of `marco`;
    // null when it did not show.
    QDialog* abrirPregunta(Marco& marco, const QString& cual)
    {
        marco.resize(900, 700);
        auto* pagina = new Pagina(QStringLiteral("Prueba"));
        marco.empezar(pagina);
        marco.show();
        if (cual == QLatin1String("pedir-texto"))
            empezar(pedirTexto(pagina, QStringLiteral("Renombrar o mover"),
                               {.etiqueta = QStringLiteral("Nuevo nombre o ruta"), .inicial = QStringLiteral("resources/views/nuevo.blade.php"),
                                .boton = QStringLiteral("Hecho")}));
        else
            empezar(confirmar(pagina, QStringLiteral("¿Quitar este ticket?"), QStringLiteral("Se borra la foto y sus datos."),
                              {.si = QStringLiteral("Quitar"), .peligro = cual == QLatin1String("peligro")}));
        QDialog* d = nullptr;
        const QString nombre = cual == QLatin1String("pedir-texto") ? cual : QStringLiteral("confirmar");
        const bool visto = QTest::qWaitFor([&] { return (d = marco.findChild<QDialog*>(nombre)) && d->isVisible(); }, pruebas::kEsperaMs);
        return visto ? d : nullptr;
    }

    // A dialog of our own, not yet shown, over a page of `marco` shown 420 px wide; null when the
    // window did not show.
    static QDialog* dialogoEnVentanaEstrecha(Marco& marco, const QString& nombre)
    {
        marco.resize(420, 760);
        marco.empezar(new Pagina(QStringLiteral("Prueba")));
        marco.show();
        if (!QTest::qWaitForWindowExposed(&marco))
            return nullptr;
        auto* d = new QDialog(&marco);
        d->setObjectName(nombre);
        return d;
    }

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup()
    {
        tema.reset();
        Idioma::poner(QStringLiteral("es"));
    }

    // The check passes a dialog made with the kit, and names each fault of one made otherwise.
    void revisionVeCadaFallo_data()
    {
        QTest::addColumn<QString>("fallo");
        QTest::addColumn<QString>("dice");
        QTest::newRow("bien hecho") << "" << "";
        QTest::newRow("la acción primero") << "orden" << "va después de la acción";
        QTest::newRow("los dos rellenos") << "cancelar relleno" << "no es un botón de texto";
        QTest::newRow("acción de texto") << "accion texto" << "no es el botón relleno";
        QTest::newRow("otro relleno en el cuerpo") << "otro relleno" << "relleno además de la acción";
        QTest::newRow("botones sin disposición") << "suelta" << "fuera de la disposición";
        QTest::newRow("botón bajo el panel") << "fuera" << "fuera del panel";
        QTest::newRow("campo que no se lee") << "campo cortado" << "no se lee entero";
        QTest::newRow("texto de una línea cortado") << "rotulo" << "cortado";
    }
    void revisionVeCadaFallo()
    {
        QFETCH(QString, fallo);
        QFETCH(QString, dice);
        Fixture f;
        if (fallo == QLatin1String("orden")) {
            // Laid out the other way round: the action first.
            f.botones.caja->setLayoutDirection(Qt::RightToLeft);
        } else if (fallo == QLatin1String("cancelar relleno")) {
            ponerClase(f.botones.no, "");
        } else if (fallo == QLatin1String("accion texto")) {
            ponerClase(f.botones.si, "texto");
        } else if (fallo == QLatin1String("otro relleno")) {
            f.capas->insertWidget(1, new QPushButton(QStringLiteral("Añadir")));
        } else if (fallo == QLatin1String("suelta")) {
            f.capas->removeWidget(f.botones.caja);
        } else if (fallo == QLatin1String("fuera")) {
            auto* suelto = new QPushButton(QStringLiteral("Quitar"), f.d.get());
            f.d->show();
            suelto->move(0, f.d->height() - suelto->sizeHint().height() / 2);
            suelto->show();
        } else if (fallo == QLatin1String("campo cortado")) {
            f.d->findChild<QLineEdit*>()->setText(QStringLiteral("resources/views/parciales/cabecera-de-la-tienda.blade.php"));
        } else if (fallo == QLatin1String("rotulo")) {
            auto* l = new QLabel(QStringLiteral("Avísame cuando queden (mínimo) unidades en el almacén de la tienda"));
            l->setMinimumWidth(1);
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            f.capas->insertWidget(1, l);
        }
        const QStringList fallos = f.mostrarYRevisar();
        if (dice.isEmpty())
            QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        else
            QVERIFY2(hay(fallos, dice), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // Opened through the app's one way, a dialog grows to show a field's whole value, and its
    // scrolling body grows until the window is reached; only then does it scroll.
    void creceHastaLaVentana_data()
    {
        QTest::addColumn<int>("campos");
        QTest::addColumn<bool>("desplaza");
        QTest::newRow("cabe") << 6 << false;
        QTest::newRow("más alto que la ventana") << 40 << true;
    }
    void creceHastaLaVentana()
    {
        QFETCH(int, campos);
        QFETCH(bool, desplaza);
        Marco marco;
        marco.resize(1000, 700);
        marco.empezar(new Pagina(QStringLiteral("Prueba")));
        marco.show();
        auto* d = new QDialog(&marco);
        auto* capas = new QVBoxLayout(d);
        capas->addWidget(new QLabel(QStringLiteral("Cambiar el producto")));
        auto* zona = new QScrollArea;
        zona->setWidgetResizable(true);
        auto* dentro = new QWidget;
        auto* col = new QVBoxLayout(dentro);
        auto* largo = new QLineEdit(QStringLiteral("resources/views/parciales/cabecera-de-la-tienda-con-el-menu.blade.php"));
        col->addWidget(largo);
        for (int i = 1; i < campos; ++i) {
            col->addWidget(new QLabel(QStringLiteral("Campo %1").arg(i)));
            col->addWidget(new QLineEdit);
        }
        zona->setWidget(dentro);
        capas->addWidget(zona, 1);
        capas->addWidget(botonesDialogo(d, {.si = QStringLiteral("Guardar")}).caja);
        auto r = empezar(esperarDialogo(d));
        QTRY_VERIFY(d->isVisible());

        const QSize tope = topeDialogo(d);
        QCOMPARE(tope, QSize(1000 - 48, 700 - 48));
        QVERIFY(d->height() <= tope.height() && d->width() <= tope.width());
        QCOMPARE(zona->verticalScrollBar()->maximum() > 0, desplaza);
        if (desplaza)
            QCOMPARE(d->height(), tope.height());
        QVERIFY(largo->width() > largo->fontMetrics().horizontalAdvance(largo->text()));
        const QStringList fallos = pruebas::dialogoMalDispuesto(d);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        d->reject();
        QTRY_VERIFY(r->hecho);
    }

    // In a window narrower than what a dialog holds wants (420 pixels at the largest text size), the
    // dialog still fits the window: what would widen it gives way, and nothing hides behind a sideways
    // scroll or past its edge. The window widened under it, it takes its wide form back.
    void noPasaDeLaVentana_data()
    {
        QTest::addColumn<QString>("ancho");
        QTest::newRow("fila de botones") << QStringLiteral("botones");
        QTest::newRow("desplegable de opciones largas") << QStringLiteral("desplegable");
        QTest::newRow("etiquetas a la izquierda") << QStringLiteral("formulario");
    }
    void noPasaDeLaVentana()
    {
        QFETCH(QString, ancho);
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        const auto letra = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Marco marco;
        QDialog* d = dialogoEnVentanaEstrecha(marco, QStringLiteral("estrecho"));
        QVERIFY(d);
        auto* capas = new QVBoxLayout(d);
        auto* zona = new QScrollArea;
        zona->setWidgetResizable(true);
        auto* dentro = new QWidget;
        auto* col = new QVBoxLayout(dentro);
        auto* nombre = new QLineEdit(QStringLiteral("Web Pro"));
        if (ancho == QLatin1String("formulario")) {
            auto* filas = new QFormLayout;
            filas->addRow(QStringLiteral("Cada cuántos minutos se despierta (vacío: no cambia)"), nombre);
            col->addLayout(filas);
        } else {
            col->addWidget(nombre);
        }
        if (ancho == QLatin1String("desplegable")) {
            auto* puente = new QComboBox;
            puente->addItem(QStringLiteral("No lo usa"));
            puente->addItem(QStringLiteral("Puente de escritorio con la suscripción de empresa de la agencia"));
            puente->setCurrentIndex(1);
            col->addWidget(puente);
        }
        zona->setWidget(dentro);
        capas->addWidget(zona, 1);
        BotonesDialogo b = botonesDialogo(d, {.si = ancho == QLatin1String("botones") ? QStringLiteral("Pedir que lo recuperemos")
                                                                                     : QStringLiteral("Guardar")});
        if (ancho == QLatin1String("botones"))
            otroBotonDialogo(b.caja, QStringLiteral("Volver al original"), QStringLiteral("original"));
        capas->addWidget(b.caja);
        auto r = empezar(esperarDialogo(d));
        QTRY_VERIFY(d->isVisible());
        (void)darVueltas(2);

        QVERIFY2(d->frameGeometry().width() <= marco.width(), qPrintable(QStringLiteral("%1 de %2").arg(d->frameGeometry().width()).arg(marco.width())));
        const QStringList fallos = pruebas::dialogoEstrecho(d);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        // Every action still shows whole, inside the dialog.
        for (QAbstractButton* boton : b.caja->buttons()) {
            QVERIFY(boton->isVisible());
            QVERIFY(boton->width() + 1 >= boton->sizeHint().width());
            QVERIFY(boton->mapTo(d, QPoint(boton->width(), 0)).x() <= d->width());
        }

        // Widened with it open, it takes the form it opens in at that width; narrowed again, the narrow one.
        auto* formulario = d->findChild<QFormLayout*>();
        const Qt::Orientation estrecha = b.caja->orientation();
        marco.resize(1366, 760);
        QTRY_COMPARE(b.caja->orientation(), Qt::Horizontal);
        if (formulario)
            QTRY_VERIFY(formulario->rowWrapPolicy() != QFormLayout::WrapAllRows);
        QTRY_VERIFY(d->frameGeometry().width() > 420);
        marco.resize(420, 760);
        QTRY_COMPARE(b.caja->orientation(), estrecha);
        QTRY_VERIFY(d->frameGeometry().width() <= marco.width());
        QTRY_VERIFY2(pruebas::dialogoEstrecho(d).isEmpty(), qPrintable(pruebas::dialogoEstrecho(d).join(QLatin1Char('\n'))));
        d->reject();
        QTRY_VERIFY(r->hecho);
    }

    // A row of actions too wide for a narrow window goes one under the other in the row's own order, top
    // to bottom as it read left to right, and keeps it when the text size changes with it open; the
    // walks' check names a stack in the other order.
    void apiladosEnSuOrden_data()
    {
        QTest::addColumn<bool>("conOtro");
        QTest::addColumn<double>("letra");
        QTest::newRow("dos, 145 %") << false << 1.45;
        QTest::newRow("dos, 150 %") << false << 1.5;
        QTest::newRow("tres, 145 %") << true << 1.45;
    }
    void apiladosEnSuOrden()
    {
        QFETCH(bool, conOtro);
        QFETCH(double, letra);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Marco marco;
        QDialog* d = dialogoEnVentanaEstrecha(marco, QStringLiteral("nuevo-turno"));
        QVERIFY(d);
        auto* capas = new QVBoxLayout(d);
        capas->addWidget(new QLabel(QStringLiteral("Nuevo turno")));
        BotonesDialogo b = botonesDialogo(d, {.si = QStringLiteral("Poner el turno de la tarde")});
        QPushButton* otro = conOtro ? otroBotonDialogo(b.caja, QStringLiteral("Volver al original"), QStringLiteral("original")) : nullptr;
        capas->addWidget(b.caja);
        // The row's order, read wide.
        QList<QAbstractButton*> fila = b.caja->buttons();
        b.caja->show();
        b.caja->layout()->activate();
        std::sort(fila.begin(), fila.end(), [](QAbstractButton* x, QAbstractButton* y) { return x->x() < y->x(); });
        QCOMPARE(fila.indexOf(b.no), fila.indexOf(b.si) - 1);
        if (otro)
            QCOMPARE(fila.first(), otro);
        auto r = empezar(esperarDialogo(d));
        QTRY_VERIFY(d->isVisible());
        for (double tam : {letra, 1.0, letra}) {
            aplicarTema(*qApp, temaKorvela(false), tam);
            QCoreApplication::processEvents();
            (void)darVueltas(2);
            if (tam == 1.0)
                continue;
            QTRY_COMPARE(b.caja->orientation(), Qt::Vertical);
            QList<QAbstractButton*> pila = b.caja->buttons();
            std::sort(pila.begin(), pila.end(), [](QAbstractButton* x, QAbstractButton* y) { return x->y() < y->y(); });
            QTRY_COMPARE(pila, fila);
            const QStringList fallos = pruebas::botonesEnDesorden(d);
            QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        }
        d->reject();
        QTRY_VERIFY(r->hecho);
    }

    // A multi-line question opens at its fewest lines (a visit's note, two; a quote's notes, three),
    // not stretched to its most by the dialog, and the dialog grows with the text before anything scrolls.
    void pedirTextoAbreEnSusLineas_data()
    {
        QTest::addColumn<int>("lineas");
        QTest::newRow("dos") << 2;
        QTest::newRow("tres") << 3;
    }
    void pedirTextoAbreEnSusLineas()
    {
        QFETCH(int, lineas);
        Marco marco;
        marco.resize(900, 700);
        auto* pagina = new Pagina(QStringLiteral("Prueba"));
        marco.empezar(pagina);
        marco.show();
        empezar(pedirTexto(pagina, QStringLiteral("Presupuesto nuevo"),
                           {.etiqueta = QStringLiteral("Notas de la visita (solo las ve el equipo)"), .lineas = lineas,
                            .boton = QStringLiteral("Crear")}));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = marco.findChild<QDialog*>(QStringLiteral("pedir-texto"))) && d->isVisible());
        auto* campo = d->findChild<QPlainTextEdit*>(QStringLiteral("campo"));
        QVERIFY(campo);
        QTRY_COMPARE(campo->height(), altoDeLineas(campo, lineas));
        const int alto = d->height();
        campo->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6"));
        QTRY_COMPARE(campo->height(), altoDeLineas(campo, std::min(6, lineas + 4)));
        QTRY_VERIFY(d->height() > alto);
        auto* zona = d->findChild<QScrollArea*>();
        QTRY_COMPARE(zona->verticalScrollBar()->maximum(), 0);
        QVERIFY(d->rect().contains(QRect(campo->mapTo(d, QPoint()), campo->size())));
        const QStringList fallos = pruebas::revisarDialogo(d);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        d->reject();
    }

    // A field's label that is a whole question ("¿Qué falta o qué no está como querías?") goes on to
    // more lines in a narrow window at a large text size, rather than losing its end to "…".
    void pedirTextoEtiquetaEntera()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        const auto vuelta = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Marco marco;
        marco.resize(420, 900);
        auto* pagina = new Pagina(QStringLiteral("Prueba"));
        marco.empezar(pagina);
        marco.show();
        const QString pregunta = QStringLiteral("¿Qué falta o qué no está como querías?");
        empezar(pedirTexto(pagina, QStringLiteral("Falta algo"),
                           {.etiqueta = pregunta, .lineas = 3, .boton = QStringLiteral("Volver a abrirla")}));
        QDialog* d = nullptr;
        QTRY_VERIFY((d = marco.findChild<QDialog*>(QStringLiteral("pedir-texto"))) && d->isVisible());
        auto* etiqueta = d->findChild<QLabel*>(QStringLiteral("etiqueta"));
        QVERIFY(etiqueta);
        QTRY_VERIFY(etiqueta->height() >= etiqueta->heightForWidth(etiqueta->width()));
        QCOMPARE(textoMostrado(etiqueta), pregunta);
        QVERIFY(etiqueta->height() > etiqueta->fontMetrics().lineSpacing());
        d->reject();
    }

    // A row that a choice shows in a dialog's scrolling body (a zone for a zone lead) makes the dialog
    // grow to hold it, rather than falling below its fold.
    void creceConLoQueMuestra()
    {
        Marco marco;
        marco.resize(1000, 700);
        marco.empezar(new Pagina(QStringLiteral("Prueba")));
        marco.show();
        auto* d = new QDialog(&marco);
        auto* capas = new QVBoxLayout(d);
        capas->addWidget(new QLabel(QStringLiteral("Nueva persona")));
        auto* zona = new QScrollArea;
        zona->setWidgetResizable(true);
        auto* dentro = new QWidget;
        auto* col = new QVBoxLayout(dentro);
        for (const char* c : {"Nombre", "Correo", "Teléfono (opcional)", "Rol"}) {
            col->addWidget(new QLabel(QString::fromUtf8(c)));
            col->addWidget(new QLineEdit);
        }
        auto* fila = new QWidget;
        auto* filaCol = new QVBoxLayout(fila);
        filaCol->addWidget(new QLabel(QStringLiteral("Zona")));
        auto* zonaCampo = new QLineEdit(QStringLiteral("Norte"));
        filaCol->addWidget(zonaCampo);
        fila->hide();
        col->addWidget(fila);
        col->addStretch(1);
        zona->setWidget(dentro);
        capas->addWidget(zona, 1);
        capas->addWidget(botonesDialogo(d, {.si = QStringLiteral("Guardar")}).caja);
        auto r = empezar(esperarDialogo(d));
        QTRY_VERIFY(d->isVisible());
        QTRY_COMPARE(zona->verticalScrollBar()->maximum(), 0);
        const int alto = d->height();
        fila->show();
        QTRY_VERIFY(d->height() > alto);
        QTRY_COMPARE(zona->verticalScrollBar()->maximum(), 0);
        const QRect campo(zonaCampo->mapTo(zona->viewport(), QPoint()), zonaCampo->size());
        QVERIFY2(zona->viewport()->rect().contains(campo), "el campo que apareció queda bajo el pliegue");
        d->reject();
        QTRY_VERIFY(r->hecho);
    }

    // `confirmar` and `pedirTexto`, as drawn in each theme: the way out first, as a text button on the
    // dialog's own background, then the action filled (red when it destroys).
    void confirmarYPedirTextoEnSuOrden_data()
    {
        QTest::addColumn<QString>("cual");
        QTest::addColumn<bool>("oscuro");
        for (bool oscuro : {false, true}) {
            const char* modo = oscuro ? "oscuro" : "claro";
            QTest::addRow("confirmar, %s", modo) << "confirmar" << oscuro;
            QTest::addRow("confirmar peligro, %s", modo) << "peligro" << oscuro;
            QTest::addRow("pedir texto, %s", modo) << "pedir-texto" << oscuro;
        }
    }
    void confirmarYPedirTextoEnSuOrden()
    {
        QFETCH(QString, cual);
        QFETCH(bool, oscuro);
        aplicarTema(*qApp, temaKorvela(oscuro));
        Marco marco;
        QDialog* d = abrirPregunta(marco, cual);
        QVERIFY(d);
        const bool texto = cual == QLatin1String("pedir-texto");
        auto* no = d->findChild<QPushButton*>(texto ? QStringLiteral("cancelar") : QStringLiteral("no"));
        auto* si = d->findChild<QPushButton*>(texto ? QStringLiteral("aceptar") : QStringLiteral("si"));
        QVERIFY(no && si);
        QCOMPARE(no->text(), QStringLiteral("Cancelar"));
        QVERIFY2(no->mapTo(d, QPoint()).x() + no->width() <= si->mapTo(d, QPoint()).x(), "«Cancelar» antes de la acción");
        QVERIFY(si->mapTo(d, QPoint()).x() + si->width() > d->width() / 2);

        const QImage imagen = d->grab().toImage();
        const QColor panel = imagen.pixelColor(QPoint(4, 4) * imagen.devicePixelRatio());
        const QColor esperado = cual == QLatin1String("peligro") ? QColor(Colores::rojo) : temaActual().primario;
        QVERIFY2(distancia(fondoDe(imagen, no, d), panel) <= 8, qPrintable(fondoDe(imagen, no, d).name()));
        QVERIFY2(distancia(fondoDe(imagen, si, d), esperado) <= 8,
                 qPrintable(fondoDe(imagen, si, d).name() + QStringLiteral(" en vez de ") + esperado.name()));
        const QStringList fallos = pruebas::dialogoMalDispuesto(d);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        d->reject();
    }

    // Every dialog's title is drawn alike, the questions of the kit as the dialogs built by hand: the
    // page titles' type, which follows the text size while the dialog is open. The walks' check
    // names a title drawn otherwise.
    void tituloComoLosDemas_data()
    {
        QTest::addColumn<QString>("cual");
        QTest::addColumn<bool>("oscuro");
        for (bool oscuro : {false, true}) {
            const char* modo = oscuro ? "oscuro" : "claro";
            QTest::addRow("confirmar, %s", modo) << "confirmar" << oscuro;
            QTest::addRow("pedir texto, %s", modo) << "pedir-texto" << oscuro;
        }
    }
    void tituloComoLosDemas()
    {
        QFETCH(QString, cual);
        QFETCH(bool, oscuro);
        aplicarTema(*qApp, temaKorvela(oscuro));
        Marco marco;
        QDialog* d = abrirPregunta(marco, cual);
        QVERIFY(d);

        // A dialog built by hand, its title made by the kit.
        QDialog aMano(&marco);
        aMano.setWindowTitle(QStringLiteral("Nuevo código"));
        auto* capas = new QVBoxLayout(&aMano);
        capas->addWidget(tituloDialogo(QStringLiteral("Nuevo código"), &aMano));
        capas->addWidget(new QLineEdit);
        aMano.show();

        for (const double escala : {1.0, 1.45}) {
            aplicarTema(*qApp, temaKorvela(oscuro), escala);
            auto* titulo = d->findChild<QLabel*>(QStringLiteral("titulo"));
            QVERIFY(titulo);
            QCOMPARE(titulo->font().pixelSize(), qRound(20 * escala));
            QCOMPARE(titulo->font().weight(), QFont::Bold);
            QCOMPARE(aMano.findChild<QLabel*>(QStringLiteral("titulo"))->font(), titulo->font());
            QCOMPARE(pruebas::titulosDesiguales(d), QStringList());
            QCOMPARE(pruebas::titulosDesiguales(&aMano), QStringList());
        }

        // A title drawn in a type of its own is named.
        auto* otro = new QLabel(QStringLiteral("Nuevo código"));
        otro->setFont(fuenteEscalada(otro->font(), 1.3));
        capas->insertWidget(0, otro);
        delete aMano.findChild<QLabel*>(QStringLiteral("titulo"));
        QTRY_VERIFY(otro->isVisible());
        const QStringList fallos = pruebas::titulosDesiguales(&aMano);
        QCOMPARE(fallos.size(), 1);
        QVERIFY2(fallos.constFirst().contains(QStringLiteral("«Nuevo código»")), qPrintable(fallos.constFirst()));
        // Closed and gone before its window: the wait for its answer ends, and frees what it held.
        const QPointer<QDialog> abierto(d);
        d->reject();
        QTRY_VERIFY(!abierto);
    }

    // A destructive action that cannot be pressed yet is dimmed like any other, not bright red.
    void peligroApagadoNoSeVeRojo_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void peligroApagadoNoSeVeRojo()
    {
        QFETCH(bool, oscuro);
        aplicarTema(*qApp, temaKorvela(oscuro));
        Fixture f({.si = QStringLiteral("Eliminar"), .peligro = true});
        f.d->show();
        const QColor rojo(Colores::rojo);
        QImage imagen = f.d->grab().toImage();
        QVERIFY(distancia(fondoDe(imagen, f.botones.si, f.d.get()), rojo) <= 8);
        f.botones.si->setEnabled(false);
        imagen = f.d->grab().toImage();
        const QColor apagado = fondoDe(imagen, f.botones.si, f.d.get());
        QVERIFY2(distancia(apagado, rojo) > 60, qPrintable(apagado.name()));
        // Dimmed, not gone: still a shape on the panel.
        const QColor panel = imagen.pixelColor(QPoint(4, 4) * imagen.devicePixelRatio());
        QVERIFY2(distancia(apagado, panel) > 4, qPrintable(apagado.name() + QLatin1Char(' ') + panel.name()));
    }
};

QTEST_MAIN(PruebaDialogos)
#include "prueba_dialogos.moc"
