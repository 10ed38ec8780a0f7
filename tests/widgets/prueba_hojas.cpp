// Sheets and the floating message: a sheet keeps to its window with its handle and actions in sight, a
// message given from a sheet or dialog is seen, and both take the app's theme under a tinted page. The
// walks' check of sheets is tried on small fixtures that break it on purpose.
#include <QtTest>

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "ayudas.h"
#include "corrutinas_prueba.h"
#include "pintados.h"
#include "revision_cortes.h"
#include "revisiones.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {

// Raises itself over whatever shows after it in its window, as a careless overlay would.
class Cubierta : public QWidget {
public:
    explicit Cubierta(QWidget* padre) : QWidget(padre)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xFF00FF00));
        setPalette(p);
        padre->installEventFilter(this);
        show();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        if (objeto == parent() && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished || e->type() == QEvent::LayoutRequest)) {
            setGeometry(parentWidget()->rect());
            QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

// A frameless dialog laid on the bottom of the window by hand, as sheets were built outside the kit.
QDialog* hojaSuelta(QWidget* contexto, int alto, bool conAsa)
{
    auto* d = new QDialog(contexto, Qt::Dialog | Qt::FramelessWindowHint);
    d->setObjectName(QStringLiteral("hoja-suelta"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* capas = new QVBoxLayout(d);
    if (conAsa)
        capas->addWidget(asaHoja(), 0, Qt::AlignHCenter);
    capas->addWidget(new QLabel(QStringLiteral("Contenido")));
    capas->addStretch(1);
    capas->addWidget(new QPushButton(QStringLiteral("Guardar")));
    const QRect v = contexto->window()->geometry();
    d->setMinimumHeight(alto);
    d->open();
    d->setGeometry(v.x() + (v.width() - 640) / 2, v.bottom() + 1 - alto, 640, alto);
    return d;
}

} // namespace

class PruebaHojas : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;
    std::unique_ptr<Marco> marco;
    Pagina* pagina = nullptr;

    Mensajero* mensajero() const { return marco->mensajero(); }
    QRect ventana() const { return marco->geometry(); }

    // A sheet with `filas` lines of body and a "Guardar" among its actions, shown.
    Hoja* hojaCon(int filas)
    {
        Hoja* h = hojaConAsa(pagina, QStringLiteral("hoja-prueba"));
        for (int i = 0; i < filas; ++i)
            h->cuerpo()->addWidget(new QLabel(QStringLiteral("Línea %1").arg(i)));
        auto* guardar = new QPushButton(QStringLiteral("Guardar"));
        guardar->setObjectName(QStringLiteral("guardar"));
        h->pie()->addWidget(guardar);
        lanzar(h->mostrar());
        return h;
    }

    static QRect enPantalla(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

private Q_SLOTS:
    void init()
    {
        tema = std::make_unique<TemaPrueba>();
        marco = std::make_unique<Marco>();
        marco->resize(800, 600);
        pagina = new Pagina(QStringLiteral("Inicio"));
        marco->empezar(pagina);
        marco->show();
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
    }
    void cleanup()
    {
        marco.reset();
        tema.reset();
    }

    // The check of the walks finds each fault on a fixture made to have it, in both themes, and none on
    // a sheet of the kit.
    void revisionVeCadaFalta_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("falta");
        QTest::newRow("hoja del kit") << "bien" << "";
        QTest::newRow("sin asa") << "sin-asa" << "hoja sin asa";
        QTest::newRow("más alta que la ventana") << "alta" << "hoja más alta que su ventana";
        QTest::newRow("aviso tapado dentro") << "cubierta" << "aviso que no se ve";
        QTest::newRow("aviso tapado por otra ventana") << "encima" << "aviso tapado por encima";
        QTest::newRow("fondo ajeno") << "fondo" << "fondo de la hoja";
    }
    void revisionVeCadaFalta()
    {
        QFETCH(QString, caso);
        QFETCH(QString, falta);
        for (bool oscuro : {false, true}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            QDialog* d = nullptr;
            if (caso == QLatin1String("sin-asa") || caso == QLatin1String("alta")) {
                d = hojaSuelta(pagina, caso == QLatin1String("alta") ? 900 : 240, caso == QLatin1String("alta"));
            } else {
                Hoja* h = hojaCon(3);
                if (caso == QLatin1String("cubierta"))
                    new Cubierta(h);
                if (caso == QLatin1String("fondo"))
                    h->setStyleSheet(QStringLiteral("QDialog { background: #FF00FF; }"));
                QTRY_VERIFY(h->isVisible());
                if (caso == QLatin1String("encima")) {
                    // A panel shown over the sheet's bottom without being modal.
                    auto* encima = new QDialog(h, Qt::Tool | Qt::FramelessWindowHint);
                    encima->setObjectName(QStringLiteral("encima"));
                    encima->show();
                    encima->setGeometry(h->geometry().adjusted(0, h->height() / 2, 0, 0));
                }
                d = h;
            }
            QTRY_VERIFY(d->isVisible());
            const QStringList faltas = pruebas::hojaQueTapa(d);
            if (falta.isEmpty())
                QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QStringLiteral("; "))));
            else
                QVERIFY2(faltas.filter(falta).size() == 1, qPrintable(faltas.join(QStringLiteral("; "))));
            d->reject();
            QTRY_VERIFY(!d->isVisible());
        }
    }

    // A sheet whose body outgrows the window scrolls it, with its handle and its actions in sight; a body
    // that grows while it shows (a refusal's text) keeps it so.
    void hojaNoPasaDeLaVentana()
    {
        Hoja* h = hojaCon(80);
        QTRY_VERIFY(h->isVisible());
        QTRY_COMPARE(h->geometry().height(), ventana().height());
        QCOMPARE(h->geometry().bottom(), ventana().bottom());
        QVERIFY(h->desplazable()->verticalScrollBar()->maximum() > 0);
        auto* guardar = h->findChild<QPushButton*>(QStringLiteral("guardar"));
        QVERIFY(ventana().contains(enPantalla(guardar)));
        QVERIFY(pruebas::hojaQueTapa(h).isEmpty());
        h->reject();

        // A short one hugs its content, and grows with it up to the window.
        h = hojaCon(2);
        QTRY_VERIFY(h->isVisible());
        const int antes = h->height();
        QVERIFY(antes < ventana().height() / 2);
        auto* error = new QLabel(QStringLiteral("No se ha podido guardar.\n").repeated(60));
        h->cuerpo()->addWidget(error);
        QTRY_COMPARE(h->geometry().height(), ventana().height());
        QCOMPARE(h->geometry().bottom(), ventana().bottom());
        guardar = h->findChild<QPushButton*>(QStringLiteral("guardar"));
        QVERIFY(ventana().contains(enPantalla(guardar)));
        QVERIFY(pruebas::hojaQueTapa(h).isEmpty());
        h->reject();
    }

    // A message given from a sheet shows on the sheet, once; when the sheet closes, the rest of its time
    // is spent on the window. A dialog that leaves the message's place free leaves the message there.
    void avisoDesdeLaHojaSeVe()
    {
        Hoja* h = hojaCon(3);
        QTRY_VERIFY(h->isVisible());
        QSignalSpy dados(mensajero(), &Mensajero::mostrado);
        auto* guardar = h->findChild<QPushButton*>(QStringLiteral("guardar"));
        avisar(guardar, QStringLiteral("Guardado."));
        QTRY_VERIFY(mensajero()->mostrando());
        QCOMPARE(mensajero()->window(), h);
        QVERIFY2(pruebas::avisoSinVer(guardar).isEmpty(), qPrintable(pruebas::avisoSinVer(guardar).join(QStringLiteral("; "))));

        h->reject();
        QTRY_VERIFY(!h->isVisible());
        QVERIFY(mensajero()->mostrando());
        QCOMPARE(mensajero()->window(), marco.get());
        QCOMPARE(mensajero()->texto(), QStringLiteral("Guardado."));
        QCOMPARE(dados.size(), 1);
        // The sheet goes for good; the message stays with the window.
        QTRY_VERIFY(!marco->findChild<Hoja*>());
        QVERIFY(Mensajero::de(pagina) == mensajero());

        auto* dialogo = new QDialog(pagina);
        dialogo->setAttribute(Qt::WA_DeleteOnClose);
        auto* dentro = new QPushButton(QStringLiteral("Vale"), dialogo);
        dialogo->resize(300, 120);
        auto espera = empezar(esperarDialogo(dialogo));
        QTRY_VERIFY(dialogo->isVisible());
        avisar(dentro, QStringLiteral("Hecho."));
        QCOMPARE(mensajero()->window(), marco.get());
        QVERIFY2(pruebas::avisoSinVer(dentro).isEmpty(), qPrintable(pruebas::avisoSinVer(dentro).join(QStringLiteral("; "))));
        dialogo->reject();
        QTRY_VERIFY(espera->hecho);
    }

    // A message shown on the window, then a sheet opened over its place at once (a form offered again
    // after its failure): the message moves up into the sheet and is seen there.
    // A long message in a narrow window at a large text size takes the height of all its lines, also
    // when the text size changes while it shows: none of them is cut above or below.
    void avisoLargoEntero_data()
    {
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("despues");
        QTest::newRow("a 145 %") << 1.45 << 1.45;
        QTest::newRow("de 100 % a 145 % mientras se ve") << 1.0 << 1.45;
        QTest::newRow("de 145 % a 100 % mientras se ve") << 1.45 << 1.0;
    }
    void avisoLargoEntero()
    {
        QFETCH(double, antes);
        QFETCH(double, despues);
        marco->resize(420, 600);
        aplicarTema(*qApp, temaKorvela(false), antes);
        avisar(pagina, QStringLiteral("No se ha podido reasignar la conversación porque el agente ya no está disponible"));
        QTRY_VERIFY(mensajero()->mostrando());
        aplicarTema(*qApp, temaKorvela(false), despues);
        auto* texto = mensajero()->findChild<QLabel*>(QStringLiteral("mensaje"));
        QVERIFY(texto);
        QTRY_VERIFY2(texto->height() >= texto->heightForWidth(texto->width()),
                     qPrintable(QStringLiteral("%1 de alto, pide %2").arg(texto->height()).arg(texto->heightForWidth(texto->width()))));
        QTRY_VERIFY(mensajero()->geometry().contains(texto->geometry().translated(mensajero()->geometry().topLeft())));
        const QStringList mal = pruebas::recortadosArribaAbajo(mensajero());
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
    }

    // The message's words in the type of the text size chosen, in either theme, at any window width and
    // whatever changes while it shows (the text size, the window's width): each line in the body's size,
    // inside the message, and drawn (its letters stand out from the message's fill).
    void avisoALaLetraElegida_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("despues");
        QTest::addColumn<int>("anchoDespues");
        for (const bool oscuro : {false, true}) {
            const QString tema = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");
            QTest::newRow(qPrintable(tema + QStringLiteral(", 420 px a 145 %"))) << oscuro << 420 << 1.45 << 1.45 << 420;
            QTest::newRow(qPrintable(tema + QStringLiteral(", 420 px a 150 %"))) << oscuro << 420 << 1.5 << 1.5 << 420;
            QTest::newRow(qPrintable(tema + QStringLiteral(", de 100 % a 145 % mientras se ve"))) << oscuro << 420 << 1.0 << 1.45 << 420;
            QTest::newRow(qPrintable(tema + QStringLiteral(", de 150 % a 100 % mientras se ve"))) << oscuro << 800 << 1.5 << 1.0 << 800;
            QTest::newRow(qPrintable(tema + QStringLiteral(", de 800 a 420 px a 145 % mientras se ve"))) << oscuro << 800 << 1.45 << 1.45 << 420;
        }
    }
    void avisoALaLetraElegida()
    {
        QFETCH(bool, oscuro);
        QFETCH(int, ancho);
        QFETCH(double, antes);
        QFETCH(double, despues);
        QFETCH(int, anchoDespues);
        marco->resize(ancho, 600);
        aplicarTema(*qApp, temaKorvela(oscuro), antes);
        avisar(pagina, QStringLiteral("Se ha reasignado la petición a Lucía Fernández; le llegará un aviso en unos minutos"));
        QTRY_VERIFY(mensajero()->mostrando());
        aplicarTema(*qApp, temaKorvela(oscuro), despues);
        marco->resize(anchoDespues, 600);
        const auto faltas = [this] {
            QStringList mal = pruebas::recortadosArribaAbajo(mensajero());
            const int cuerpo = fuenteTema(14).pixelSize();
            const QImage imagen = mensajero()->grab().toImage();
            const QColor fondo = temaActual().superficieInversa;
            const pruebas::Pintados pintados = pruebas::pintadosEn(mensajero());
            int lineas = 0;
            for (auto it = pintados.cbegin(); it != pintados.cend(); ++it)
                for (const pruebas::Tramo& t : it->tramos) {
                    if (t.texto.trimmed().isEmpty())
                        continue;
                    ++lineas;
                    const int px = t.fuente.pixelSize() > 0 ? t.fuente.pixelSize() : QFontInfo(t.fuente).pixelSize();
                    if (px != cuerpo)
                        mal << QStringLiteral("«%1» a %2 px, no a los %3 de la letra elegida").arg(t.texto).arg(px).arg(cuerpo);
                    const QPoint en = it.key()->mapTo(mensajero(), QPoint(0, 0));
                    const QFontMetricsF m(t.fuente);
                    const QRect linea = QRectF(t.x, t.base - m.ascent(), t.ancho, m.ascent() + m.descent()).toAlignedRect().translated(en);
                    if (!mensajero()->rect().contains(linea))
                        mal << QStringLiteral("«%1» fuera del aviso").arg(t.texto);
                    int tinta = 0;
                    for (int y = qMax(0, linea.top()); y <= qMin(imagen.height() - 1, linea.bottom()); ++y)
                        for (int x = qMax(0, linea.left()); x <= qMin(imagen.width() - 1, linea.right()); ++x)
                            tinta += contrasteEntre(imagen.pixelColor(x, y), fondo) >= 3 ? 1 : 0;
                    if (tinta == 0)
                        mal << QStringLiteral("«%1» sin letras que se vean").arg(t.texto);
                }
            if (lineas == 0)
                mal << QStringLiteral("el aviso no pinta sus palabras");
            return mal;
        };
        QTRY_VERIFY2(faltas().isEmpty(), qPrintable(faltas().join(QLatin1Char('\n'))));
    }

    void avisoSubeALaHojaQueSeAbre()
    {
        avisar(pagina, QStringLiteral("No se pudo subir. Revisa la conexión."));
        QTRY_VERIFY(mensajero()->mostrando());
        QCOMPARE(mensajero()->window(), marco.get());
        Hoja* h = hojaCon(3);
        QTRY_VERIFY(h->isVisible());
        QTRY_COMPARE(mensajero()->window(), h);
        QVERIFY(mensajero()->mostrando());
        QCOMPARE(mensajero()->texto(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        auto* guardar = h->findChild<QPushButton*>(QStringLiteral("guardar"));
        QVERIFY2(pruebas::avisoSinVer(guardar).isEmpty(), qPrintable(pruebas::avisoSinVer(guardar).join(QStringLiteral("; "))));
        h->reject();
        QTRY_VERIFY(!h->isVisible());
        QTRY_COMPARE(mensajero()->window(), marco.get());
        QVERIFY(mensajero()->mostrando());
    }

    // Under a page with style rules of its own, a sheet and a dialog still look like the app's, and
    // follow a change of theme.
    void temaDeLaAppBajoUnaPaginaTenida()
    {
        pagina->setStyleSheet(QStringLiteral("QDialog { background: #FF00FF; } QPushButton { background: #00FF00; }"));
        Hoja* h = hojaCon(2);
        QTRY_VERIFY(h->isVisible());
        auto* dialogo = new QDialog(pagina);
        dialogo->setAttribute(Qt::WA_DeleteOnClose);
        auto* capas = new QVBoxLayout(dialogo);
        auto* boton = new QPushButton(QStringLiteral("Vale"));
        capas->addWidget(boton);
        auto espera = empezar(esperarDialogo(dialogo));
        QTRY_VERIFY(dialogo->isVisible());
        for (bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            QCoreApplication::processEvents();
            const QStringList faltas = pruebas::hojaQueTapa(h);
            QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QStringLiteral("; "))));
            const QImage imagen = boton->grab().toImage();
            const QColor relleno = imagen.pixelColor(imagen.width() / 2, 3);
            QCOMPARE(relleno.name(), temaActual().primario.name());
        }
        dialogo->reject();
        QTRY_VERIFY(espera->hecho);
        h->reject();
    }

    // The handle of a sheet that may be dragged sets its height within the shares it allows.
    void asaArrastrada()
    {
        Hoja* h = hojaCon(2);
        h->arrastrable(0.3, 0.9);
        QTRY_VERIFY(h->isVisible());
        const QPoint asa = h->asa()->rect().center();
        QTest::mousePress(h->asa(), Qt::LeftButton, {}, asa);
        QMouseEvent mover(QEvent::MouseMove, QPointF(asa), h->asa()->mapToGlobal(QPointF(asa) - QPointF(0, 1000)), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(h->asa(), &mover);
        QTRY_COMPARE(h->height(), ventana().height() * 9 / 10);
        QCOMPARE(h->geometry().bottom(), ventana().bottom());
        h->reject();
    }
};

QTEST_MAIN(PruebaHojas)
#include "prueba_hojas.moc"
