#include <QtTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "plataforma/portapapeles.h"
#include "soporte.h"
#include "widgets/boton_calendario.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"

namespace {
// The three addresses differ, so a button that used the wrong one would be noticed. "viejo" in
// them marks the record from before a change, against the "nuevo" of the replies below.
const Json kFeed = {{"que", "Tus citas y reuniones"},
                    {"google", "https://calendar.google.com/calendar/r?cid=viejo"},
                    {"webcal", "webcal://korvela.es/cal/viejo.ics"},
                    {"url", "https://korvela.es/cal/viejo.ics"}};
}

class PruebaBotonCalendario : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after `e` so that it is also destroyed before it: widgets in the window hold the
    // raw pointer to the API that `e` owns.
    std::unique_ptr<Marco> marco;
    Pagina* pagina = nullptr;
    PortapapelesFalso* portapapeles = nullptr;
    QList<QUrl> abiertos;

    QString aviso() const { return marco->mensajero()->texto(); }
    template <typename T>
    T* buscar(const char* nombre)
    {
        T* w = nullptr;
        const bool visto = QTest::qWaitFor([&] { return (w = marco->findChild<T*>(QString::fromLatin1(nombre))) && w->isVisible(); }, pruebas::kEsperaMs);
        return visto ? w : nullptr;
    }
    // Gives null when the sheet does not show up in time, so callers check it first. The reply is
    // scripted before the click because the click is what sends the request.
    HojaCalendario* abrirHoja()
    {
        e->servidor.responderApi("GET", "/calendario", Guion::json(kFeed));
        auto* boton = new BotonCalendario(e->api.get());
        pagina->ponerAccion(boton);
        boton->click();
        return buscar<HojaCalendario>("calendario-suscripcion");
    }

private Q_SLOTS:
    void initTestCase()
    {
        portapapeles = new PortapapelesFalso;
        Portapapeles::poner(portapapeles);
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos << u;
            return true;
        });
    }
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 800);
        pagina = new Pagina(QStringLiteral("Reservas"));
        marco->empezar(pagina);
        marco->show();
        abiertos.clear();
        portapapeles->contenido.clear();
    }
    void cleanup()
    {
        // The window goes first: its buttons and sheets still point to the API that e.reset()
        // destroys.
        marco.reset();
        e.reset();
    }

    // The same words serve as tooltip and as accessible name, the latter being what a screen
    // reader announces.
    void botonConNombreYAyuda()
    {
        BotonCalendario b(e->api.get());
        QCOMPARE(b.toolTip(), QStringLiteral("Añadir a mi calendario"));
        QCOMPARE(b.accessibleName(), QStringLiteral("Añadir a mi calendario"));
    }

    void falloAlPedirNoAbreHoja()
    {
        e->servidor.responderApi("GET", "/calendario", Guion::json({{"message", "No tienes calendario."}}, 422));
        auto* boton = new BotonCalendario(e->api.get());
        pagina->ponerAccion(boton);
        boton->click();
        QTRY_COMPARE(aviso(), QStringLiteral("No tienes calendario."));
        // The absence of a sheet means something only after the notice has appeared, because by
        // then the failed request has been dealt with.
        QVERIFY(!marco->findChild<HojaCalendario*>());
    }

    void hojaAbreYCopia()
    {
        HojaCalendario* h = abrirHoja();
        QVERIFY(h);
        // The sheet's text is the feed's "que" followed by a fixed sentence, joined with a full
        // stop.
        QCOMPARE(h->findChild<Texto*>(QStringLiteral("que"))->original(),
                 QStringLiteral("Tus citas y reuniones. Se pone al día solo (Google tarda unas horas)."));
        h->findChild<QPushButton*>(QStringLiteral("google"))->click();
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first().toString(), QStringLiteral("https://calendar.google.com/calendar/r?cid=viejo"));
        h->findChild<QPushButton*>(QStringLiteral("copiar-enlace"))->click();
        // Read without waiting, as click() runs the copy before it returns. What is copied is the
        // "url" address, neither the webcal nor the Google one.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://korvela.es/cal/viejo.ics"));
        QTRY_COMPARE(aviso(), QStringLiteral("Enlace copiado: pégalo en «Añadir calendario desde URL»."));
    }

    // A new address replaces the record in the open sheet; a failure keeps the old one.
    void cambiarElEnlace_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("url");
        QTest::newRow("con mensaje") << 200 << R"({"que": "Tu agenda", "url": "https://korvela.es/cal/nuevo.ics", "message": "Hecho, cámbialo en tu móvil."})"
                                     << "Hecho, cámbialo en tu móvil." << "https://korvela.es/cal/nuevo.ics";
        // A reply without "message" falls back on the app's own wording, and the new address is
        // taken up all the same.
        QTest::newRow("sin mensaje") << 200 << R"({"url": "https://korvela.es/cal/nuevo.ics"})" << "Enlace cambiado."
                                     << "https://korvela.es/cal/nuevo.ics";
        QTest::newRow("falla") << 500 << R"({"message": "No se pudo cambiar."})" << "No se pudo cambiar."
                               << "https://korvela.es/cal/viejo.ics";
    }
    void cambiarElEnlace()
    {
        QFETCH(int, estado);
        QFETCH(QString, respuesta);
        QFETCH(QString, mensaje);
        QFETCH(QString, url);
        // Scripted before the sheet is opened, so the reply is ready when the confirmation sends
        // the POST.
        e->servidor.responderApi("POST", "/calendario/nuevo", Guion::json(json::leer(respuesta.toUtf8()), estado));
        HojaCalendario* h = abrirHoja();
        QVERIFY(h);
        h->findChild<QPushButton*>(QStringLiteral("cambiar-enlace"))->click();
        auto* d = buscar<QDialog>("confirmar");
        QVERIFY(d);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Cambiar"));
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        // The notice marks the end of the exchange, after which the request, the feed and the
        // clipboard can be checked directly.
        QTRY_COMPARE(aviso(), mensaje);
        QCOMPARE(e->servidor.recibidasDe("POST", QStringLiteral("/calendario/nuevo")).size(), 1);
        // The request carries an empty JSON object, as the server needs no data to make a new
        // address.
        QCOMPARE(e->servidor.recibidasDe("POST", QStringLiteral("/calendario/nuevo")).first().json(), Json::object());
        QCOMPARE(json::texto(h->feed(), "url"), url);
        // The same open sheet is used again: the copy button has to read the address when pressed,
        // not keep the one it was built with.
        h->findChild<QPushButton*>(QStringLiteral("copiar-enlace"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), url);
    }

    void noConfirmarNoCambiaNada()
    {
        HojaCalendario* h = abrirHoja();
        QVERIFY(h);
        h->findChild<QPushButton*>(QStringLiteral("cambiar-enlace"))->click();
        auto* d = buscar<QDialog>("confirmar");
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("no"))->click();
        // That no request was sent can be judged only after things have settled; checked straight
        // after the click, one still on its way would go unseen.
        QVERIFY(e->esperarCalma());
        QVERIFY(e->servidor.recibidasDe("POST", QStringLiteral("/calendario/nuevo")).isEmpty());
    }
};

QTEST_MAIN(PruebaBotonCalendario)
#include "prueba_boton_calendario.moc"
