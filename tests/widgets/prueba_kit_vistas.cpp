/*
 * Exercises the shared view widgets one by one: sizes, clicks, themes and languages go in, and
 * geometry, texts, signals and rendered pixels are checked. A slot ending in _data fills a table,
 * and the slot with the same name without that ending runs once per row, reading it with QFETCH.
 * Picture loading runs against a small HTTP server on the loopback interface that shares the event
 * loop with the widgets, so those tests poll with QTRY_ macros instead of blocking. Language and
 * theme belong to the whole application: cleanup() puts the language back, and tests that change
 * the text size restore the theme with a scope guard.
 */
#include <QtTest>

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QHelpEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolTip>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "esperar.h"
#include "idioma.h"
#include "tema.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/graficos.h"
#include "widgets/imagenes.h"
#include "widgets/qr.h"
#include "widgets/texto.h"

namespace {

// Answers /foto.png with a picture, /cuelga never, anything else with 404; keeps the request heads.
class ServidorImagenes : public QObject {
public:
    ServidorImagenes()
    {
        // With no port given, the system picks a free one, so parallel runs do not collide; url()
        // reads it back from the server.
        servidor_.listen(QHostAddress::LocalHost);
        connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            // Takes connections until the queue is empty, as several may be waiting by the time
            // the signal is handled; a null pointer ends the loop. Each socket is a child of the
            // server and is destroyed with it.
            while (QTcpSocket* s = servidor_.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { responder(s); });
        });
        // The picture is encoded once into png_, so later answers send the same bytes and can
        // state their exact length.
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QBuffer b(&png_);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    // The path follows the port directly, so ruta must begin with a slash.
    QString url(const char* ruta) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(QString::fromLatin1(ruta));
    }
    // One entry per request whose head arrived complete, in order of arrival. Tests use its size
    // to know how many requests have reached the server.
    QList<QByteArray> cabeceras;

private:
    void responder(QTcpSocket* s)
    {
        // A head may come in several pieces, each with its own readyRead, so the bytes gather per
        // socket and nothing is answered until the blank line that ends the head.
        QByteArray& b = buffers_[s];
        b += s->readAll();
        if (!b.contains("\r\n\r\n"))
            return;
        // Recorded before the path is looked at, so a request to /cuelga counts too, although it
        // gets no answer.
        cabeceras << b;
        // Only the request line decides the answer. The spaces around each path below make it
        // match whole: "GET /foto.png HTTP/1.1" contains " /foto.png ", while "/foto.png2" would
        // not.
        const QByteArray linea = b.left(b.indexOf("\r\n"));
        // Leaves the socket open without a byte written, which keeps the client's reply pending
        // until the connection is cut.
        if (linea.contains(" /cuelga "))
            return;
        if (linea.contains(" /foto.png ")) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png_.size())
                     + "\r\nConnection: close\r\n\r\n" + png_);
        } else {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        // Closes only after the bytes written above have gone out; abort() here could drop them.
        s->disconnectFromHost();
    }
public:
    // Stops listening and cuts the connections that have sent something, so requests left hanging
    // fail at the client. keys() returns a copy, so the loop does not depend on the hash staying
    // unchanged.
    void close() { servidor_.close(); for (QTcpSocket* s : buffers_.keys()) s->abort(); }
    // Every picture asked of this server has its answer, and its reply is gone.
    bool contestado() const
    {
        // Replies in progress are found as children of the shared network manager, and the port
        // tells this server's replies from others.
        for (QNetworkReply* r : imagenes::red()->findChildren<QNetworkReply*>())
            if (r->url().port() == servidor_.serverPort())
                return false;
        return true;
    }

private:
    QTcpServer servidor_;
    QByteArray png_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// Builds the input of the bar chart: serie({{"2026-03-04", 5}}) gives [{"dia": "2026-03-04", "n":
// 5}]. Taking n as Json keeps 5 a whole number and 2.5 a decimal, which matters because the tests
// compare the printed figures.
Json serie(std::initializer_list<std::pair<const char*, Json>> dias)
{
    // Starts as an array so that an empty list would give [] and not null.
    Json s = Json::array();
    for (const auto& [dia, n] : dias)
        s.push_back(Json{{"dia", dia}, {"n", n}});
    return s;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests. A failed QVERIFY
// or QCOMPARE returns from the slot at once, so later lines may rely on earlier checks, and
// anything that must be undone needs a scope guard or cleanup().
class PruebaKitVistas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, failed ones included. Without
    // it, a language set by one test would change the Spanish texts that others expect.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void columnasFilaIgual_data()
    {
        // A row of n pieces needs 100n + 10(n - 1) px: 210 for two, 320 for three, 430 for four,
        // 540 for five.
        QTest::addColumn<int>("piezas");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("columnas");
        // Pieces 100 px wide at the least, 10 px apart.
        QTest::newRow("tres en una fila") << 3 << 320 << 3;
        // Two would fit in 260, but that leaves one tile alone under a single full row, so the
        // expected answer drops to one column.
        QTest::newRow("tres sin sitio: una por fila, no dos y una") << 3 << 260 << 1;
        QTest::newRow("cuatro: dos y dos") << 4 << 260 << 2;
        QTest::newRow("cinco: tres y dos") << 5 << 400 << 3;
        // Here two columns are right although the last tile ends alone, because there are two full
        // rows above it.
        QTest::newRow("cinco: dos, dos y una") << 5 << 260 << 2;
        QTest::newRow("dos sin sitio") << 2 << 150 << 1;
    }
    // Tiles of equal width fold to rows of half as many, never one tile alone under one full row.
    void columnasFilaIgual()
    {
        QFETCH(int, piezas);
        QFETCH(int, ancho);
        QFETCH(int, columnas);
        QWidget fila;
        auto* capa = new DisposicionFilaIgual(&fila, 10);
        for (int i = 0; i < piezas; ++i) {
            auto* w = new QWidget(&fila);
            w->setMinimumSize(100, 20);
            capa->addWidget(w);
        }
        // The column count is asked for directly with a width, so the parent never has to be shown
        // or resized.
        QCOMPARE(capa->columnasPara(ancho), columnas);
    }

    void iniciales_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("vacío") << "" << "?";
        QTest::newRow("en blanco") << " \t\n " << "?";
        QTest::newRow("una palabra") << "ana" << "A";
        // Only the first two words count, and runs of spaces and tabs separate words like a single
        // space.
        QTest::newRow("tres palabras y blancos") << "  ana   lópez\tgarcía " << "AL";
        // From here on, one visible character is made of several code points: a letter with a
        // combining accent, an emoji with a skin tone, a flag of two regional letters. Taking just
        // the first code point would lose the accent or tone, or split the flag.
        QTest::newRow("acento compuesto") << QStringLiteral("e\u0301mile zola") << QStringLiteral("E\u0301Z");
        QTest::newRow("emoji con tono") << QStringLiteral("\U0001F44D\U0001F3FD Ana") << QStringLiteral("\U0001F44D\U0001F3FDA");
        QTest::newRow("bandera") << QStringLiteral("\U0001F1EA\U0001F1F8 bar") << QStringLiteral("\U0001F1EA\U0001F1F8B");
    }
    void iniciales()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, esperado);
        // The leading :: is needed because this slot has the same name as the free function and
        // hides it inside the class.
        QCOMPARE(::iniciales(nombre), esperado);
    }

    // The change is (actual - anterior) / anterior, so 15 against 10 gives +50 %. A base of 4
    // gives nothing while 5 gives a result, and 1002 to 1000 is -0.2 %, which rounds to zero and
    // reads "igual". A fall uses the real minus sign U+2212, and a no-break space keeps the % with
    // its number.
    void cambioPorcentaje_data()
    {
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("anterior");
        QTest::addColumn<QString>("esperado"); // empty: nothing
        QTest::newRow("base pequeña") << 100.0 << 4.0 << "";
        QTest::newRow("base negativa") << 10.0 << -20.0 << "";
        QTest::newRow("igual") << 10.0 << 10.0 << "igual";
        QTest::newRow("casi igual redondea a cero") << 1000.0 << 1002.0 << "igual";
        QTest::newRow("baja con signo menos") << 5.0 << 10.0 << QStringLiteral("\u221250\u00A0%");
        QTest::newRow("sube") << 15.0 << 10.0 << "+50\u00A0%";
        QTest::newRow("base justa") << 6.0 << 5.0 << "+20\u00A0%";
    }
    void cambioPorcentaje()
    {
        QFETCH(double, actual);
        QFETCH(double, anterior);
        QFETCH(QString, esperado);
        const auto r = ::cambioPorcentaje(actual, anterior);
        QCOMPARE(r.value_or(QString()), esperado);
        // value_or() above makes a missing result and an empty string look alike; this check
        // requires a missing result when nothing is expected.
        QCOMPARE(r.has_value(), !esperado.isEmpty());
    }

    void chipColorSegunModo_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("pagado claro") << "pagado" << false << Colores::verde;
        QTest::newRow("pagado oscuro") << "pagado" << true << Colores::verde;
        QTest::newRow("rechazada oscuro") << "rechazada" << true << Colores::rojo;
        // A state the chip does not know falls back to blue.
        QTest::newRow("desconocido claro") << "xyz" << false << Colores::azul;
    }
    void chipColorSegunModo()
    {
        QFETCH(QString, estado);
        QFETCH(bool, oscuro);
        QFETCH(QRgb, color);
        EstadoChip chip(estado, QStringLiteral("Texto del servidor"));
        // The palette is set on this chip alone, so the application's theme stays as it was. The
        // mode changes the ink of the text, while the background keeps the same base colour in
        // both modes.
        chip.setPalette(temaKorvela(oscuro).paleta);
        QCOMPARE(chip.texto(), QStringLiteral("Texto del servidor"));
        QCOMPARE(chip.fondo().rgb(), QColor(color).rgb());
        // Alpha is stored in whole steps, so 0.12 comes back only approximately.
        QVERIFY(qAbs(chip.fondo().alphaF() - 0.12) < 0.01);
        QCOMPARE(chip.colorTexto(), tinta(oscuro, QColor(color)));
        // The pill is drawn in its colour: the middle of the left padding carries the soft background.
        chip.resize(chip.sizeHint());
        QImage img(chip.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // Without the DrawWindowBackground flag, the widget's window background is not painted
        // under the chip, and the image starts transparent. The alpha read below is therefore the
        // pill's own.
        chip.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor pixel = img.pixelColor(6, chip.height() / 2);
        QVERIFY2(qAbs(pixel.alphaF() - 0.12) < 0.02, qPrintable(QString::number(pixel.alphaF())));
    }

    void barras_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QList<double>>("altos");
        QTest::addColumn<QStringList>("ayudas");
        QTest::addColumn<QString>("descripcion");
        // A bar is 3 px plus its share of the remaining 53, measured against the largest value.
        // With no value above zero, each bar stays at 3.
        QTest::newRow("todo ceros") << serie({{"2026-03-01", 0}, {"2026-03-02", 0}}) << QList<double>{3, 3}
                                    << QStringList{"<qt>01/03: 0</qt>", "<qt>02/03: 0</qt>"} << "Últimos 2 días: 0, 0";
        // The largest value, 5, fills the 56 px; 2.5 gives 3 + 2.5 * 53 / 5 = 29.5, and 0 gives 3.
        QTest::newRow("proporcional y decimal") << serie({{"2026-03-04", 5}, {"2026-03-05", 2.5}, {"2026-03-06", 0}})
                                                << QList<double>{56, 3 + 2.5 * 53 / 5, 3}
                                                << QStringList{"<qt>04/03: 5</qt>", "<qt>05/03: 2.5</qt>", "<qt>06/03: 0</qt>"} << "Últimos 3 días: 5, 2.5, 0";
        QTest::newRow("vacía") << Json::array() << QList<double>{} << QStringList{} << "Últimos 0 días: ";
        // An object where a list is expected counts as no days at all.
        QTest::newRow("no es lista") << Json{{"x", 1}} << QList<double>{} << QStringList{} << "Últimos 0 días: ";
        // The label swaps the last two parts of the date as they come, without padding: "3-7"
        // becomes "7/3".
        QTest::newRow("día raro sin tocar cifras") << serie({{"3-7", 1}}) << QList<double>{56} << QStringList{"<qt>7/3: 1</qt>"}
                                                   << "Último día: 1";
        // The tooltip is rich text, so marks inside the date must be escaped or they would be read
        // as formatting.
        QTest::newRow("día con marcas") << serie({{"2026-<i>-<b>x</b>", 1}}) << QList<double>{56}
                                        << QStringList{"<qt>&lt;b&gt;x&lt;/b&gt;/&lt;i&gt;: 1</qt>"} << "Último día: 1";
    }
    void barras()
    {
        QFETCH(Json, datos);
        QFETCH(QList<double>, altos);
        QFETCH(QStringList, ayudas);
        QFETCH(QString, descripcion);
        BarrasDias b(datos);
        // The expected heights hold only for a widget 56 px high.
        b.resize(300, 56);
        // Also protects the loop: if the counts differ, the test ends here and the lists are not
        // read past their end.
        QCOMPARE(b.dias(), altos.size());
        for (int i = 0; i < b.dias(); ++i) {
            QVERIFY(qAbs(b.altoBarra(i) - altos.at(i)) < 1e-9);
            QCOMPARE(b.rectBarra(i).bottom(), 56.0);
            QCOMPARE(b.ayuda(i), ayudas.at(i));
            // Only the last day is drawn at full strength, the earlier ones at 0.45.
            QCOMPARE(b.opacidad(i), i == b.dias() - 1 ? 1.0 : 0.45);
        }
        QCOMPARE(b.descripcion(), descripcion);
        QCOMPARE(b.accessibleName(), descripcion);
    }

    void barraUnicaOcupaTodo()
    {
        BarrasDias b(serie({{"2026-03-05", 9}}));
        b.resize(200, 56);
        // The single bar leaves 1.5 px at each side, 200 - 3 = 197 wide, and is full height
        // because its value is also the maximum.
        QCOMPARE(b.rectBarra(0), QRectF(1.5, 0, 197, 56));
        QCOMPARE(b.opacidad(0), 1.0);
    }

    void barrasAyudaYDescripcionTraducida()
    {
        BarrasDias b(serie({{"2026-03-04", 1}, {"2026-03-05", 7}}));
        b.resize(200, 56);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        // Sent by hand instead of hovering, to avoid the tooltip delay. x = 150 lies in the right
        // half of 200 px, which belongs to the second of the two days.
        QHelpEvent e(QEvent::ToolTip, QPoint(150, 40), b.mapToGlobal(QPoint(150, 40)));
        QApplication::sendEvent(&b, &e);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("<qt>05/03: 7</qt>"));
        // The first bar is about 3 + 53 / 7 = 10.6 px high, so its top is near y = 45. A point at
        // y = 10 is well above it and still counts, because the whole column responds; x = 250 is
        // outside the widget and gives -1.
        QCOMPARE(b.barraEn(QPointF(20, 10)), 0);
        QCOMPARE(b.barraEn(QPointF(250, 10)), -1);
        Idioma::poner(QStringLiteral("en"));
        // The same widget must answer in the new language, so its description cannot be a text
        // fixed when it was built.
        QCOMPARE(b.descripcion(), QStringLiteral("Last 2 days: 1, 7"));
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(b.descripcion(), QStringLiteral("Últims 2 dies: 1, 7"));
    }

    void rejillaColumnas_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("columnas");
        QTest::newRow("599 dos") << 599 << 2;
        QTest::newRow("600 tres") << 600 << 3;
        QTest::newRow("900 tres") << 900 << 3;
    }
    void rejillaColumnas()
    {
        QFETCH(int, ancho);
        QFETCH(int, columnas);
        QList<QWidget*> hijos;
        for (int i = 0; i < 4; ++i) {
            auto* h = new QWidget;
            // Heights of 30, 40, 50 and 60 make each row's tallest child known: with three columns
            // the first row is 50 high, with two it is 40.
            h->setFixedHeight(30 + i * 10);
            hijos << h;
        }
        Rejilla r(hijos);
        r.resize(ancho, 400);
        r.layout()->activate();
        // The grid is never shown, so the layout is given its rectangle by hand.
        r.layout()->setGeometry(QRect(0, 0, ancho, 400));
        // At 600 px this is (600 - 20) / 3 = 193.33, at 599 px (599 - 10) / 2 = 294.5. Widgets
        // have whole-pixel widths, hence the tolerance of 1.
        const double esperado = (ancho - 10.0 * (columnas - 1)) / columnas;
        QVERIFY(qAbs(hijos.at(0)->width() - esperado) <= 1);
        QCOMPARE(hijos.at(0)->x(), 0);
        QCOMPARE(hijos.at(1)->y(), 0);
        // The first child of the second row sits 10 below the tallest of the first.
        const int altoFila = columnas == 3 ? 50 : 40;
        QCOMPARE(hijos.at(columnas)->geometry().topLeft(), QPoint(0, altoFila + 10));
        // QRect::right() is x + width - 1, so ancho - 1 means the last column ends exactly at the
        // edge and rounding leaves no gap.
        QCOMPARE(hijos.at(columnas - 1)->geometry().right(), ancho - 1);
        // Each child keeps its own height.
        QCOMPARE(hijos.at(0)->height(), 30);
        // The height is the tallest of each row plus one gap: 120 with three columns, 110 with
        // two.
        QCOMPARE(r.layout()->heightForWidth(ancho), columnas == 3 ? 50 + 10 + 60 : 40 + 10 + 60);
    }

    // A tile's label goes on to more lines rather than end in "…", in the narrowest grid at the
    // largest text size, set with the grid shown; a lone tile keeps its column.
    void cifraMuestraSuEtiquetaEntera_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        QTest::addColumn<int>("cifras");
        // Two widths, two text sizes and two tile counts give eight rows, each named after its
        // values so that a failure shows its case.
        for (int ancho : {388, 1000})
            for (double letra : {1.0, 1.5})
                for (int cifras : {1, 2})
                    QTest::addRow("%d px, %d %%, %d cifras", ancho, qRound(letra * 100), cifras) << ancho << letra << cifras;
    }
    void cifraMuestraSuEtiquetaEntera()
    {
        QFETCH(int, ancho);
        QFETCH(double, letra);
        QFETCH(int, cifras);
        // The theme is set on the whole application, so it is put back on leaving the slot, even
        // when a check fails and returns early.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        capas->setContentsMargins(0, 0, 0, 0);
        QList<QWidget*> hijos;
        for (int i = 0; i < cifras; ++i)
            hijos << new Cifra(QStringLiteral("Han abierto el enlace"), QStringLiteral("12"), QStringLiteral("en 30 días"));
        auto* rejilla = new Rejilla(hijos);
        capas->addWidget(rejilla);
        capas->addStretch(1);
        ventana.resize(ancho, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // Applied after the window is exposed, so the tiles have to lay themselves out again while
        // visible.
        aplicarTema(*qApp, temaKorvela(false), letra);
        QCoreApplication::processEvents();
        const int columnas = DisposicionRejilla::columnasPara(ancho);
        for (QWidget* h : hijos) {
            // The width comes from the column count and not from the number of tiles: in a grid of
            // two columns at 388 px, a lone tile is still (388 - 10) / 2 = 189 wide.
            QTRY_VERIFY(qAbs(h->width() - (ancho - 10.0 * (columnas - 1)) / columnas) <= 1);
            // The tile's first Texto is taken as its label; value(0) gives null on an empty list,
            // which the next line turns into a failure.
            auto* etiqueta = h->findChildren<Texto*>().value(0);
            QVERIFY(etiqueta);
            QCOMPARE(textoMostrado(etiqueta), QStringLiteral("Han abierto el enlace"));
            // Every line it takes is inside it.
            QVERIFY2(etiqueta->height() >= etiqueta->heightForWidth(etiqueta->width()),
                     qPrintable(QStringLiteral("%1 de alto para %2").arg(etiqueta->height()).arg(etiqueta->heightForWidth(etiqueta->width()))));
        }
    }

    // Tiles whose figure or a piece of their words would not fit their column take fewer columns:
    // the figure keeps its size and no word ends in "…", whichever the text size, while tiles that
    // fit keep two or three a row.
    void cifrasTomanMenosColumnas_data()
    {
        QTest::addColumn<double>("letra");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<int>("columnas");
        QTest::newRow("cifras cortas, 100 %") << 1.0 << QStringLiteral("149 €") << QStringLiteral("este mes") << 2;
        QTest::newRow("cifras cortas, 150 %") << 1.5 << QStringLiteral("149 €") << QStringLiteral("este mes") << 2;
        QTest::newRow("cifra larga, 150 %") << 1.5 << QStringLiteral("1.111.332.100") << QStringLiteral("este mes") << 1;
        QTest::newRow("nota de una pieza larga, 150 %") << 1.5 << QStringLiteral("12")
                                                        << QStringLiteral("1.111.332.100 entradas · 1.927.420 salidas") << 1;
    }
    void cifrasTomanMenosColumnas()
    {
        QFETCH(double, letra);
        QFETCH(QString, valor);
        QFETCH(QString, nota);
        QFETCH(int, columnas);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        capas->setContentsMargins(0, 0, 0, 0);
        // The neighbours are short, so the middle tile, which carries the row's value and note, is
        // the one that decides the columns.
        QList<QWidget*> hijos{new Cifra(QStringLiteral("Cobrado"), QStringLiteral("1.514 €")),
                              new Cifra(QStringLiteral("Tokens"), valor, nota), new Cifra(QStringLiteral("Coste"), QStringLiteral("3 $"))};
        capas->addWidget(new Rejilla(hijos));
        capas->addStretch(1);
        ventana.resize(388, 700);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        aplicarTema(*qApp, temaKorvela(false), letra);
        // Two columns give (388 - 10) / 2 = 189 and one gives the full 388. The width is polled
        // because the new text size may take some turns of the event loop to reach the layout.
        QTRY_COMPARE(hijos.at(0)->width(), qRound((388 - 10.0 * (columnas - 1)) / columnas));
        for (QWidget* h : hijos) {
            // U+2026 is the ellipsis character, the trace that a shortened text would leave.
            for (auto* etiqueta : h->findChildren<QLabel*>())
                QVERIFY2(!textoMostrado(etiqueta).contains(QChar(0x2026)), qPrintable(textoMostrado(etiqueta)));
            // The figure is not a QLabel, so it is looked for among the tile's other direct
            // children, which must get at least the width they ask for.
            for (auto* figura : h->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!qobject_cast<QLabel*>(figura))
                    QVERIFY2(figura->width() >= figura->sizeHint().width(),
                             qPrintable(QStringLiteral("%1 de %2").arg(figura->width()).arg(figura->sizeHint().width())));
        }
    }

    // A tile's figure is drawn whole, its foot included (the comma of "4,7", a sign from another
    // face), at the text size it was built at and after the size changes with it shown, in each theme.
    void cifraNoCortaSuValor_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("despues");
        QTest::addColumn<bool>("oscuro");
        for (const char* valor : {"★ 4,7", "1.234,50 €", "—"})
            for (const auto& [antes, despues] : {std::pair{1.0, 1.45}, std::pair{1.5, 1.0}, std::pair{1.0, 1.0}})
                for (bool oscuro : {false, true})
                    QTest::addRow("%s, %d %% a %d %%, %s", valor, qRound(antes * 100), qRound(despues * 100), oscuro ? "oscuro" : "claro")
                        << QString::fromUtf8(valor) << antes << despues << oscuro;
    }
    void cifraNoCortaSuValor()
    {
        QFETCH(QString, valor);
        QFETCH(double, antes);
        QFETCH(double, despues);
        QFETCH(bool, oscuro);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        // Has to come before the tile is built, since the case is about a figure created at one
        // size and then changed to another.
        aplicarTema(*qApp, temaKorvela(oscuro), antes);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* cifra = new Cifra(QStringLiteral("Nota"), valor);
        capas->addWidget(cifra);
        capas->addStretch(1);
        ventana.resize(300, 300);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        aplicarTema(*qApp, temaKorvela(oscuro), despues);
        QCoreApplication::processEvents();
        QWidget* figura = nullptr;
        // The figure is recognised by an accessible name equal to its value; labels are left out,
        // as one could carry the same name.
        for (QWidget* w : cifra->findChildren<QWidget*>())
            if (w->accessibleName() == valor && !qobject_cast<QLabel*>(w))
                figura = w;
        QVERIFY(figura);
        QTRY_VERIFY(figura->isVisible() && figura->height() > 0);
        // The rows the text inks, read back from what the tile draws.
        const QImage imagen = figura->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The commonest colour is taken as the background, so the check needs no theme colour and
        // works in light and dark alike.
        QHash<QRgb, int> cuenta;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                ++cuenta[imagen.pixel(x, y)];
        // Pixels of an RGB32 image read back with full alpha, so 0 is never among them. Its count
        // is 0, and the first real colour replaces it.
        QRgb fondo = 0;
        for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
            if (it.value() > cuenta.value(fondo))
                fondo = it.key();
        int primera = -1;
        int ultima = -1;
        // Notes the first and last rows holding a pixel that differs from the background. One such
        // pixel settles a row, so the scan moves on to the next.
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (imagen.pixel(x, y) != fondo) {
                    primera = primera < 0 ? y : primera;
                    ultima = y;
                    break;
                }
        // Fails if nothing was drawn; otherwise an empty figure would have no ink to judge.
        QVERIFY(primera >= 0);
        // Cut ink runs into an edge of the widget.
        QVERIFY2(primera > 0 && ultima < imagen.height() - 1,
                 qPrintable(QStringLiteral("tinta de la fila %1 a la %2 en %3").arg(primera).arg(ultima).arg(imagen.height())));
    }

    void listaZonaSeguraSoloAbajo()
    {
        Lista l(QMargins(16, 12, 16, 40));
        // The safe area is added to the bottom margin only: 40 + 34 = 74, with the other three
        // unchanged.
        l.ponerZonaSegura(34);
        QCOMPARE(l.columna()->contentsMargins(), QMargins(16, 12, 16, 74));
        l.anadir(new QLabel(QStringLiteral("uno")));
        l.anadir(new QLabel(QStringLiteral("dos")));
        // Children keep their order, ahead of the closing stretch.
        QCOMPARE(qobject_cast<QLabel*>(l.columna()->itemAt(1)->widget())->text(), QStringLiteral("dos"));
    }

    void enlacesLegalesAbrenSuDireccion()
    {
        QStringList abiertos;
        // The base address ends in a slash, and the addresses expected below have a single slash
        // before the page name.
        EnlacesLegales e(QStringLiteral("https://korvela.es/"), [&](const QString& u) { abiertos << u; });
        const auto botones = e.findChildren<QPushButton*>();
        QCOMPARE(botones.size(), 3);
        for (QPushButton* b : botones)
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(abiertos, (QStringList{"https://korvela.es/condiciones-de-uso", "https://korvela.es/condiciones-de-contratacion",
                                        "https://korvela.es/politica-de-privacidad"}));
        QCOMPARE(botones.at(1)->text(), QStringLiteral("Contratación"));
        Idioma::poner(QStringLiteral("en"));
        // The same button is read again after the language change, so the texts must update in
        // place without rebuilding the widget.
        QCOMPARE(botones.at(1)->text(), QStringLiteral("Contracting"));
    }

    void cifraSoloTocableConAccion()
    {
        int toques = 0;
        Cifra con(QStringLiteral("Visitas"), QStringLiteral("1.234"), {}, {}, [&] { ++toques; });
        Cifra sin(QStringLiteral("Visitas"), QStringLiteral("1.234"));
        con.resize(160, 80);
        sin.resize(160, 80);
        QTest::mouseClick(&con, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(&sin, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClick(&con, Qt::Key_Space);
        // One mouse click and one press of Space on the tile with an action make two; the tile
        // without one adds nothing and takes no keyboard focus.
        QCOMPARE(toques, 2);
        QCOMPARE(sin.focusPolicy(), Qt::NoFocus);
    }

    void textosSonTextoPlano()
    {
        const QString html = QStringLiteral("<b>hola</b>");
        Titulo ti(html);
        Vacio va(html, QStringLiteral("cloud_off"));
        Saludo sa(QStringLiteral("orsen"), html, html);
        // With PlainText, "<b>hola</b>" is shown as typed. QLabel's default mode would detect the
        // tags and format them.
        for (QWidget* w : std::initializer_list<QWidget*>{&ti, &va, &sa})
            for (QLabel* l : w->findChildren<QLabel*>())
                QCOMPARE(l->textFormat(), Qt::PlainText);
        QVERIFY(sa.findChild<QWidget*>() != nullptr);
        bool orsen = false;
        // The picture in the greeting must be announced by name, with the capital letter that the
        // key "orsen" lacks.
        for (QWidget* w : sa.findChildren<QWidget*>())
            orsen = orsen || w->accessibleName() == QLatin1String("Orsen");
        QVERIFY(orsen);
    }

    void avatarSinFotoMuestraIniciales_data()
    {
        QTest::addColumn<Json>("foto");
        // None of these values is a web address: a number, an empty text, null and a local file.
        // The avatar must accept them and fall back to the initials without loading anything.
        QTest::newRow("número") << Json(42);
        QTest::newRow("texto vacío") << Json("");
        QTest::newRow("nada") << Json();
        QTest::newRow("fichero local") << Json("file:///etc/passwd");
    }
    void avatarSinFotoMuestraIniciales()
    {
        QFETCH(Json, foto);
        Avatar a(QStringLiteral("Lucía Pérez"), foto, 20);
        // The last constructor argument is the radius, so 20 gives a 40 px square.
        QCOMPARE(a.size(), QSize(40, 40));
        QCOMPARE(a.textoCirculo(), QStringLiteral("LP"));
        QCOMPARE(a.accessibleName(), QStringLiteral("Lucía Pérez"));
        QVERIFY(darVueltas(2));
        QVERIFY(!a.conImagen());
        a.ponerIcono(QStringLiteral("person"));
        QCOMPARE(a.textoCirculo(), QStringLiteral("person"));
    }

    void avatarCargaSinToken()
    {
        ServidorImagenes servidor;
        Avatar bien(QStringLiteral("Ana"), Json(json::s(servidor.url("/foto.png"))), 24);
        Avatar mal(QStringLiteral("Ana"), Json(json::s(servidor.url("/no-esta.png"))), 24);
        Miniatura mini(servidor.url("/foto.png"), 60, 40, QStringLiteral("image"));
        Miniatura miniMal(servidor.url("/falla"), 60, 40, QStringLiteral("image"));
        QTRY_VERIFY(bien.conImagen());
        QTRY_VERIFY(mini.conImagen());
        // One request per view, the two for /foto.png included, as both start before any answer
        // has arrived.
        QTRY_COMPARE(servidor.cabeceras.size(), 4);
        // The failed requests must be over before checking that they left no picture; earlier, the
        // checks would pass merely because no answer had come.
        QTRY_VERIFY(servidor.contestado());
        QVERIFY(darVueltas(2));
        QVERIFY(!mal.conImagen());
        QVERIFY(!miniMal.conImagen());
        // Header names ignore case, so the head is lowered before searching.
        for (const QByteArray& c : servidor.cabeceras)
            QVERIFY(!c.toLower().contains("authorization"));
        // Already decoded: shown at once, without another request.
        Avatar otra(QStringLiteral("Ana"), Json(json::s(servidor.url("/foto.png"))), 24);
        QVERIFY(otra.conImagen());
    }

    void avatarCerradoAntesDeLaFotoNoRompe()
    {
        ServidorImagenes servidor;
        auto* a = new Avatar(QStringLiteral("Ana"), Json(json::s(servidor.url("/cuelga"))), 24);
        auto* m = new MiAvatar(QStringLiteral("Yo"), servidor.url("/cuelga"), 18);
        QCOMPARE(m->objectName(), QStringLiteral("mi-foto"));
        // Both requests must have reached the server before the views are deleted, or there would
        // be no load in progress to outlive them.
        QTRY_COMPARE(servidor.cabeceras.size(), 2);
        delete a;
        delete m;
        // The hanging replies now fail: their coroutines wake up to views that are gone.
        servidor.close();
        QTRY_VERIFY(servidor.contestado());
        QVERIFY(darVueltas(2));
    }

    void miAvatarCambiaDeFoto()
    {
        ServidorImagenes servidor;
        MiAvatar m(QStringLiteral("Yo Mismo"), QString(), 18);
        QVERIFY(!m.conImagen());
        QCOMPARE(m.textoCirculo(), QStringLiteral("YM"));
        m.ponerDireccion(servidor.url("/foto.png"));
        // Loading takes turns of the event loop, so it is polled; clearing the address below must
        // remove the picture at once, so that is checked directly.
        QTRY_VERIFY(m.conImagen());
        m.ponerDireccion(QString());
        QVERIFY(!m.conImagen());
    }

    void qrComparteTextoOEnlace_data()
    {
        QTest::addColumn<std::optional<QString>>("textoCompartir");
        QTest::addColumn<QString>("enviado");
        // With no prepared text, the link itself is what gets shared.
        QTest::newRow("sin texto, el enlace") << std::optional<QString>() << "https://korvela.es/t/abc";
        QTest::newRow("con texto preparado") << std::optional<QString>(QStringLiteral("¡Mira! https://korvela.es/t/abc"))
                                             << "¡Mira! https://korvela.es/t/abc";
    }
    void qrComparteTextoOEnlace()
    {
        QFETCH(std::optional<QString>, textoCompartir);
        QFETCH(QString, enviado);
        QrGrande qr(QStringLiteral("https://korvela.es/t/abc"), QStringLiteral("Tu tarjeta"), QStringLiteral("Enséñalo"), textoCompartir);
        // The spies must exist before the clicks, since they record only what is emitted after
        // they connect.
        QSignalSpy texto(&qr, &QrGrande::compartirTexto);
        QSignalSpy archivo(&qr, &QrGrande::compartirArchivo);
        QSignalSpy avisos(&qr, &QrGrande::avisar);
        QTest::mouseClick(qr.findChild<QPushButton*>(QStringLiteral("qr-compartir")), Qt::LeftButton);
        QTest::mouseClick(qr.findChild<QPushButton*>(QStringLiteral("qr-imagen")), Qt::LeftButton);
        QTest::mouseClick(qr.findChild<QPushButton*>(QStringLiteral("qr-copiar")), Qt::LeftButton);
        QCOMPARE(texto.size(), 1);
        QCOMPARE(texto.at(0).at(0).toString(), enviado);
        QCOMPARE(archivo.size(), 1);
        // The signal carries the file name, the PNG bytes and the accompanying text, in that
        // order.
        QCOMPARE(archivo.at(0).at(0).toString(), QStringLiteral("qr-korvela.png"));
        QCOMPARE(archivo.at(0).at(2).toString(), enviado);
        // Copying always takes the bare link.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://korvela.es/t/abc"));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("Enlace copiado."));

        // The shared picture is the white box only, at three pixels per logical pixel.
        QImage png;
        QVERIFY(png.loadFromData(archivo.at(0).at(1).toByteArray(), "PNG"));
        // The box is 248 logical pixels a side, so the picture is 744 by 744.
        QCOMPARE(png.size(), QSize(248 * 3, 248 * 3));
        QCOMPARE(png.pixelColor(5, 5), QColor(Qt::white));
        // This is pixel 78, 78: 24 logical pixels in from the corner, times 3, plus 6 to land
        // inside the dark module and not on its edge.
        QCOMPARE(png.pixelColor((14 + 10) * 3 + 6, (14 + 10) * 3 + 6), QColor(Qt::black)); // corner of a finder pattern
        QCOMPARE(qr.caja()->accessibleName(), QStringLiteral("Código QR de Tu tarjeta"));
    }

    void qrEnlaceLargoSubeDeVersion()
    {
        CajaQr corto(QStringLiteral("https://korvela.es/t/abc"));
        CajaQr largo(QStringLiteral("https://korvela.es/t/") + QString(300, QLatin1Char('x')));
        QVERIFY(corto.version() >= 1);
        QVERIFY(largo.version() > corto.version());
        // The box keeps its size whatever the version, so a longer link means smaller modules.
        QCOMPARE(largo.size(), corto.size());
        // By the QR standard, version 1 has 21 modules a side and each further version adds 4. The
        // largest version holds 2953 bytes, fewer than the 4000 letters tried below, and version 0
        // then means that there is no code.
        QCOMPARE(largo.modulos(), 17 + 4 * largo.version());
        // Too long for any version: a blank box, no crash.
        CajaQr imposible(QString(4000, QLatin1Char('x')));
        QCOMPARE(imposible.version(), 0);
    }
};

// Generates main() with the application object that widgets need. The .moc file has to be included
// at the end because the class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(PruebaKitVistas)
#include "prueba_kit_vistas.moc"
