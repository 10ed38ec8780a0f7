// The conversation screens as a person sees them at 1366×768: the assistant's greeting and suggestions
// laid out in their rows and tappable there, the one-line message fields of the three conversations
// tall enough for their font, the agent chat's character limit whichever way text comes in, and its
// band of pending confirmations.
#include <QtTest>
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <cmath>

#include "clases_prueba.h"
#include "pantallas/asistente/burbujas.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "textos_pintados.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"

namespace {

constexpr QSize kPantallaPortatil(1366, 768);

// The whole widget lies inside `zona` (one of its ancestors) and has a height.
bool enteroDentro(const QWidget* w, const QWidget* zona)
{
    const QRect r(w->mapTo(zona, QPoint(0, 0)), w->size());
    return w->height() > 0 && zona->rect().contains(r);
}

// The field's viewport shows `lineas` lines of its font whole.
bool caben(const QPlainTextEdit* campo, int lineas)
{
    const qreal linea = QFontMetricsF(campo->font()).lineSpacing();
    return campo->viewport()->height() >= std::ceil(lineas * linea + 2 * campo->document()->documentMargin());
}

QString lineas(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("línea %1").arg(i + 1);
    return l.join(u'\n');
}

enum class Entrada { Tecla, Pegar, MetodoEntrada, Programa };

// Reads as the amber: its hue an orange-yellow, and warm enough not to pass for a grey.
bool esAmbar(const QColor& c)
{
    const int tono = c.hsvHue();
    return tono >= 15 && tono <= 45 && c.red() - c.blue() >= 10;
}

QString rgb(const QColor& c) { return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// Pending confirmations as the agent platform lists them, every other one moving money.
Json confirmacionesPendientes(int n)
{
    Json l = Json::array();
    for (int i = 1; i <= n; ++i)
        l.push_back({{"id", i},
                     {"titulo", "Pagar la factura " + std::to_string(i) + " de Hosting Sur"},
                     {"detalle", "Renovación anual del alojamiento de casapili.es, 120 €, con cargo a la tarjeta de la agencia."},
                     {"mueve_dinero", i % 2 == 1}});
    return l;
}

} // namespace

Q_DECLARE_METATYPE(Entrada)

class PruebaConversacionesEnPantalla : public PruebaConPantalla {
    Q_OBJECT

    Pagina* abrirEnPortatil(const QString& nombre, const Json& args, const Json& usuario)
    {
        p->marco()->resize(kPantallaPortatil);
        return p->abrir(nombre, args, usuario);
    }

private Q_SLOTS:
    // The greeting card and every suggestion take their full size inside the conversation, and a tap
    // where a suggestion shows asks it.
    void saludoEIdeasALaVista_data()
    {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("saludo");
        QTest::newRow("Tavi") << true << QStringLiteral("¿En qué te ayudo?");
        QTest::newRow("Orsen") << false << QStringLiteral("¿Qué necesitas?");
    }
    void saludoEIdeasALaVista()
    {
        QFETCH(bool, cliente);
        QFETCH(QString, saludo);
        const TemaPrueba tema;
        p->servidor().responderApi("POST", "/asistente", Guion::json({{"respuesta", "Va bien."}}));
        QVERIFY(abrirEnPortatil(QStringLiteral("AsistentePagina"), {{"esCliente", cliente}},
                                cliente ? PantallaPrueba::cliente() : PantallaPrueba::equipo()));
        auto* vista = p->control<QAbstractItemView>(QStringLiteral("asistente"));
        QVERIFY(vista);
        QWidget* zona = vista->viewport();

        QTRY_VERIFY(!p->controles<Saludo>().isEmpty());
        Saludo* tarjeta = p->controles<Saludo>().constFirst();
        QTRY_VERIFY2(enteroDentro(tarjeta, zona), qPrintable(describir(tarjeta)));
        QVERIFY(tarjeta->height() >= tarjeta->heightForWidth(tarjeta->width()));
        QLabel* titulo = nullptr;
        for (QLabel* l : tarjeta->findChildren<QLabel*>())
            if (l->text() == saludo)
                titulo = l;
        QVERIFY(titulo && titulo->height() > 0);

        for (int i = 0; i < 4; ++i) {
            auto* idea = p->control<QPushButton>(QStringLiteral("idea-%1").arg(i));
            QVERIFY(idea);
            QTRY_VERIFY2(enteroDentro(idea, zona), qPrintable(describir(idea)));
            QVERIFY(idea->height() >= idea->sizeHint().height());
        }

        // What lies under the middle of a suggestion is that suggestion.
        auto* idea = p->control<QPushButton>(QStringLiteral("idea-1"));
        const QString pregunta = idea->text();
        QWidget* ventana = idea->window();
        const QPoint centro = idea->mapTo(ventana, idea->rect().center());
        QWidget* debajo = ventana->childAt(centro);
        QVERIFY2(debajo == idea || idea->isAncestorOf(debajo), qPrintable(describir(debajo)));
        QTest::mouseClick(debajo, Qt::LeftButton, {}, debajo->mapFrom(ventana, centro));
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/asistente")).size(), 1);
        QCOMPARE(json::texto(p->servidor().recibidasDe("POST", QStringLiteral("/asistente")).at(0).json(), "texto"), pregunta);
    }

    // Each conversation's message field shows its hint's line whole with no scroll bar, grows a line at
    // a time up to its most, and stops there.
    void campoDeMensaje_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("args");
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("maximo");
        QTest::newRow("asistente") << "AsistentePagina" << R"({"esCliente":true})" << false << "asistente-texto" << 4;
        QTest::newRow("hilo de una petición") << "PeticionPagina" << R"({"id":7,"equipo":false})" << false << "mensaje" << 5;
        QTest::newRow("chat del ecosistema") << "ChatEcosistemaPagina" << R"({"numero":3600})" << true
                                             << "chat-ecosistema-texto" << 5;
    }
    void campoDeMensaje()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, args);
        QFETCH(bool, equipo);
        QFETCH(QString, campo);
        QFETCH(int, maximo);
        const TemaPrueba tema;
        ServidorPrueba& srv = p->servidor();
        srv.responderApi("GET", "/peticiones/7",
                         Guion::json({{"peticion",
                                       {{"id", 7}, {"titulo", "Cambiar el logo"}, {"estado", "abierta"},
                                        {"estado_texto", "Abierta"}, {"abierta", true}, {"mensajes", Json::array()}}}}));
        srv.responderApi("GET", "/ecosistema/chat", Guion::json({{"mensajes", Json::array()}, {"pensando", false}}));
        srv.responderApi("GET", "/ecosistema/confirmaciones", Guion::json({{"confirmaciones", Json::array()}}));
        srv.responderResto(Guion::json({{"ok", true}}));
        QVERIFY(abrirEnPortatil(pagina, Json::parse(args.toStdString()),
                                equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()));
        QTRY_VERIFY(p->control<QPlainTextEdit>(campo));
        auto* c = p->control<QPlainTextEdit>(campo);
        QVERIFY(!c->placeholderText().isEmpty());

        QTRY_VERIFY2(caben(c, 1), qPrintable(QStringLiteral("%1 px").arg(c->viewport()->height())));
        QVERIFY(!caben(c, 2));
        QTRY_VERIFY(!c->verticalScrollBar()->isVisible());
        for (int n = 2; n <= maximo; ++n) {
            c->setPlainText(lineas(n));
            QTRY_VERIFY2(caben(c, n), qPrintable(QStringLiteral("%1 lines, %2 px").arg(n).arg(c->viewport()->height())));
            QTRY_VERIFY(!c->verticalScrollBar()->isVisible());
        }
        const int alto = c->height();
        c->setPlainText(lineas(maximo + 3));
        QTRY_VERIFY(c->verticalScrollBar()->isVisible());
        QCOMPARE(c->height(), alto);
        c->clear();
        QTRY_VERIFY(!caben(c, 2));
    }

    // The agent chat takes 4,000 characters as a person counts them (an emoji or an accented letter
    // made of two code points is one), cuts what does not fit from the end of what came in, and never
    // leaves half of a character behind, however the text arrives.
    void limiteDelChat_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("cursor"); // where the text goes in; -1: at the end
        QTest::addColumn<Entrada>("entrada");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("final");
        const auto x = [](int n) { return QString(n, QLatin1Char('x')); };
        const QString cara = QStringLiteral("😀");
        const QString eAcento = QStringLiteral("e\u0301");
        QTest::newRow("an emoji typed as the last character") << x(3999) << -1 << Entrada::Tecla << cara << x(3999) + cara;
        QTest::newRow("a key on a full field") << x(4000) << -1 << Entrada::Tecla << "a" << x(4000);
        QTest::newRow("an emoji typed on a full field") << x(4000) << -1 << Entrada::Tecla << cara << x(4000);
        QTest::newRow("a paste cut before an emoji's second half")
            << x(3998) << -1 << Entrada::Pegar << "a" + cara + "b" << x(3998) + "a" + cara;
        QTest::newRow("a paste of emoji cut between them") << x(3999) << -1 << Entrada::Pegar << cara + cara << x(3999) + cara;
        QTest::newRow("a paste with an accent of two code points")
            << x(3999) << -1 << Entrada::Pegar << eAcento + "z" << x(3999) + eAcento;
        QTest::newRow("a paste in the middle keeps what follows")
            << x(3000) + "fin" + x(995) << 3000 << Entrada::Pegar << cara + "abc" << x(3000) + cara + "a" + "fin" + x(995);
        QTest::newRow("an input method's commit") << x(3997) << -1 << Entrada::MetodoEntrada << "ñandú" << x(3997) + "ñan";
        QTest::newRow("an input method's commit on a full field") << x(4000) << -1 << Entrada::MetodoEntrada << cara << x(4000);
        QTest::newRow("text put in by the program") << x(3999) << -1 << Entrada::Programa << "yz" << x(3999) + "y";
        QTest::newRow("room for all of it") << x(10) << -1 << Entrada::Pegar << cara + "ok" << x(10) + cara + "ok";
    }
    void limiteDelChat()
    {
        QFETCH(QString, inicial);
        QFETCH(int, cursor);
        QFETCH(Entrada, entrada);
        QFETCH(QString, texto);
        QFETCH(QString, final);
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json({{"mensajes", Json::array()}, {"pensando", false}}));
        p->servidor().responderApi("GET", "/ecosistema/confirmaciones", Guion::json({{"confirmaciones", Json::array()}}));
        QVERIFY(p->abrir(QStringLiteral("ChatEcosistemaPagina"), {{"numero", 3600}}, PantallaPrueba::equipo()));
        auto* campo = p->control<QPlainTextEdit>(QStringLiteral("chat-ecosistema-texto"));
        QVERIFY(campo);
        campo->setPlainText(inicial);
        QTextCursor donde = campo->textCursor();
        donde.setPosition(cursor < 0 ? static_cast<int>(inicial.size()) : cursor);
        campo->setTextCursor(donde);
        campo->setFocus();
        switch (entrada) {
        case Entrada::Tecla: {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, texto);
            QCoreApplication::sendEvent(campo, &tecla);
            break;
        }
        case Entrada::Pegar:
            QGuiApplication::clipboard()->setText(texto);
            campo->paste();
            break;
        case Entrada::MetodoEntrada: {
            QInputMethodEvent metodo;
            metodo.setCommitString(texto);
            QCoreApplication::sendEvent(campo, &metodo);
            break;
        }
        case Entrada::Programa:
            campo->insertPlainText(texto);
            break;
        }
        QCOMPARE(campo->toPlainText(), final);
    }

    // The pending confirmations' band is as tall as its cards up to 230 px, then they scroll inside it:
    // the first card's "Aprobar" and "Rechazar" show whole in it, the last ones once scrolled to, and the
    // conversation keeps the height left. Its background is the amber in light, in dark and after a switch.
    void bandaDeConfirmaciones_data()
    {
        QTest::addColumn<int>("tarjetas");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("cambiar"); // opened in the other mode, then switched to this one
        QTest::newRow("una, claro") << 1 << false << false;
        QTest::newRow("una, oscuro") << 1 << true << false;
        QTest::newRow("muchas, claro") << 6 << false << false;
        QTest::newRow("muchas, oscuro") << 6 << true << false;
        QTest::newRow("muchas, de claro a oscuro") << 6 << true << true;
        QTest::newRow("una, de oscuro a claro") << 1 << false << true;
    }
    void bandaDeConfirmaciones()
    {
        QFETCH(int, tarjetas);
        QFETCH(bool, oscuro);
        QFETCH(bool, cambiar);
        const TemaPrueba tema(cambiar ? !oscuro : oscuro);
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json({{"mensajes", Json::array()}, {"pensando", false}}));
        p->servidor().responderApi("GET", "/ecosistema/confirmaciones", Guion::json({{"confirmaciones", confirmacionesPendientes(tarjetas)}}));
        QVERIFY(abrirEnPortatil(QStringLiteral("ChatEcosistemaPagina"), {{"numero", 3600}}, PantallaPrueba::equipo()));
        QTRY_VERIFY(p->control(QStringLiteral("confirmacion-%1").arg(tarjetas)));
        QTRY_VERIFY(p->control(QStringLiteral("chat-saludo")));
        if (cambiar)
            aplicarTema(*qApp, temaKorvela(oscuro));
        auto* banda = p->control<QScrollArea>(QStringLiteral("confirmaciones"));
        QVERIFY(banda);
        QWidget* vista = banda->viewport();
        const QWidget* dentro = banda->widget();
        const int altoContenido = dentro->hasHeightForWidth() ? dentro->heightForWidth(vista->width()) : dentro->sizeHint().height();

        // As tall as what it holds, up to 230 px; past that it scrolls.
        const bool cabe = altoContenido <= 230;
        QVERIFY2(cabe == (tarjetas == 1), qPrintable(QStringLiteral("%1 px of cards").arg(altoContenido)));
        QTRY_COMPARE(banda->height(), std::min(altoContenido, 230));
        QTRY_COMPARE(banda->verticalScrollBar()->isVisible(), !cabe);

        // The first card's buttons show whole; the last card's once scrolled to the end.
        const auto botonesALaVista = [&](int id) {
            QWidget* tarjeta = p->control(QStringLiteral("confirmacion-%1").arg(id));
            for (const char* nombre : {"aprobar", "rechazar"}) {
                auto* boton = p->control<QPushButton>(QString::fromLatin1(nombre), tarjeta);
                if (!boton || !enteroDentro(boton, vista))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2(botonesALaVista(1), qPrintable(describir(banda)));
        banda->verticalScrollBar()->setValue(banda->verticalScrollBar()->maximum());
        QTRY_VERIFY2(botonesALaVista(tarjetas), qPrintable(describir(banda)));
        // The conversation under it keeps the rest of the page.
        QWidget* saludo = p->control(QStringLiteral("chat-saludo"));
        QVERIFY(saludo->height() >= 200);
        QVERIFY(saludo->mapTo(banda->window(), QPoint(0, 0)).y() >= banda->mapTo(banda->window(), QPoint(0, banda->height())).y());

        // Its background, in its margin beside the cards, is the amber, and not the page's.
        const QImage imagen = banda->window()->grab().toImage();
        const QPoint margen = banda->mapTo(banda->window(), QPoint(4, banda->height() / 2));
        const QColor fondo = imagen.pixelColor(margen);
        const QColor pagina = imagen.pixelColor(saludo->mapTo(banda->window(), QPoint(4, saludo->height() - 4)));
        QVERIFY2(esAmbar(fondo), qPrintable(rgb(fondo)));
        QVERIFY2(!esAmbar(pagina), qPrintable(rgb(pagina)));
        QCOMPARE(esOscuro(banda), oscuro);
        // Light on white, dark on the dark page.
        QVERIFY2((fondo.lightness() > 200) == !oscuro, qPrintable(rgb(fondo)));
    }

    // Opened, the agent chat shows its last bubble whole at the foot of the list, whatever comes after
    // the first scroll: the band of confirmations opening over the list, a narrower window, a larger
    // text size set with the page open.
    void chatAbreEnSuUltimaBurbuja_data()
    {
        QTest::addColumn<int>("confirmaciones");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        QTest::newRow("sin confirmaciones") << 0 << 1366 << 1.0;
        QTest::newRow("con confirmaciones") << 3 << 1366 << 1.0;
        QTest::newRow("estrecha, letra grande") << 0 << 420 << 1.5;
        QTest::newRow("estrecha, letra grande, con confirmaciones") << 3 << 420 << 1.5;
    }
    void chatAbreEnSuUltimaBurbuja()
    {
        QFETCH(int, confirmaciones);
        QFETCH(int, ancho);
        QFETCH(double, letra);
        const TemaPrueba tema(false);
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Json mensajes = Json::array();
        for (int i = 1; i <= 24; ++i)
            mensajes.push_back({{"id", i},
                                {"de", i % 2 ? "tu" : "ecosistema"},
                                {"texto", "Mensaje " + std::to_string(i) + ": la zona de Valencia sigue con tres leads sin llamar y dos tareas abiertas."}});
        p->servidor().responderApi("GET", "/ecosistema/chat", Guion::json({{"mensajes", mensajes}, {"pensando", false}}));
        p->servidor().responderApi("GET", "/ecosistema/confirmaciones", Guion::json({{"confirmaciones", confirmacionesPendientes(confirmaciones)}}));
        QVERIFY(abrirEnPortatil(QStringLiteral("ChatEcosistemaPagina"), {{"numero", 3600}}, PantallaPrueba::equipo()));
        QTRY_VERIFY(p->control<QAbstractItemView>(QStringLiteral("chat-ecosistema")));
        auto* vista = p->control<QAbstractItemView>(QStringLiteral("chat-ecosistema"));
        QTRY_VERIFY(vista->isVisible() && vista->model()->rowCount() == 24);
        if (confirmaciones)
            QTRY_VERIFY(p->control(QStringLiteral("confirmacion-%1").arg(confirmaciones)));
        p->marco()->resize(ancho, 768);
        aplicarTema(*qApp, temaKorvela(false), letra);
        const auto ultimaEntera = [vista] {
            const QRect r = vista->visualRect(vista->model()->index(vista->model()->rowCount() - 1, 0));
            return r.isValid() && r.top() >= 0 && r.bottom() < vista->viewport()->height();
        };
        QTRY_VERIFY2(ultimaEntera(), qPrintable(QStringLiteral("última en %1, vista de %2")
                                                    .arg(vista->visualRect(vista->model()->index(23, 0)).bottom())
                                                    .arg(vista->viewport()->height())));
    }

    // An assistant's bubble breaks its lines between words, never inside a figure, at every width of
    // the conversation; its lines lie inside the bubble it was measured for.
    void unaCifraNoSeParte_data()
    {
        QTest::addColumn<bool>("mia");
        QTest::newRow("del asistente") << false;
        QTest::newRow("mía") << true;
    }
    void unaCifraNoSeParte()
    {
        QFETCH(bool, mia);
        const TemaPrueba tema;
        const QString texto = QStringLiteral("Te sale por 180 € al mes, y el alta por 1.450 €; el dominio "
                                             "www.panaderiaana-obrador-artesano.es va incluido.");
        QStandardItemModel modelo(1, 1);
        modelo.setData(modelo.index(0, 0), texto, Qt::DisplayRole);
        modelo.setData(modelo.index(0, 0), mia, burbuja::Mia);
        modelo.setData(modelo.index(0, 0), QStringLiteral("Tavi"), burbuja::Autor);
        modelo.setData(modelo.index(0, 0), QStringLiteral("10:02"), burbuja::Hora);
        QListView vista;
        vista.setModel(&modelo);
        auto* delegado = new DelegadoBurbujas(&vista);
        vista.setItemDelegate(delegado);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const QFont fuente = vista.font();
        for (int ancho = 240; ancho <= 900; ancho += 3) {
            vista.resize(ancho, 400);
            QTRY_COMPARE(vista.width(), ancho);
            QStyleOptionViewItem op;
            op.initFrom(vista.viewport());
            op.font = fuente;
            op.rect = QRect(0, 0, vista.viewport()->width(), 0);
            op.rect.setHeight(delegado->sizeHint(op, modelo.index(0, 0)).height());
            const auto g = DelegadoBurbujas::disponer(texto, mia, true, true, fuente, op.rect.width());
            TextosPintados hoja(op.rect.size());
            QPainter pintor(&hoja);
            delegado->paint(&pintor, op, modelo.index(0, 0));
            pintor.end();
            const QStringList lineas = lineasPintadas(hoja.corridas(), fuente);
            // Every word shows whole but the domain, which is cut with "…" where it is longer than a line.
            const QString pintado = lineas.join(QString()).remove(QLatin1Char(' ')).remove(QChar(0x00A0));
            const QString entero = QString(texto).remove(QLatin1Char(' '));
            if (pintado != entero) {
                const qsizetype desde = entero.indexOf(QStringLiteral("www."));
                const qsizetype hasta = entero.indexOf(QStringLiteral(".esva")) + 3;
                QVERIFY2(pintado.startsWith(entero.left(desde)) && pintado.endsWith(entero.mid(hasta)), qPrintable(pintado));
                const QString dominio = pintado.mid(desde, pintado.size() - desde - (entero.size() - hasta));
                QVERIFY2(dominio.endsWith(QChar(0x2026)) && entero.mid(desde, hasta - desde).startsWith(dominio.chopped(1)), qPrintable(pintado));
            }
            const QString partida = cifraPartida(lineas);
            QVERIFY2(partida.isEmpty(), qPrintable(QStringLiteral("%1 px: %2").arg(ancho).arg(partida)));
            for (const TextoPintado& c : hoja.corridas())
                QVERIFY2(g.burbuja.contains(c.origen.toPoint()), qPrintable(QStringLiteral("%1 px: %2").arg(ancho).arg(c.texto)));
        }
    }
};

QTEST_MAIN(PruebaConversacionesEnPantalla)
#include "prueba_conversaciones_en_pantalla.moc"
