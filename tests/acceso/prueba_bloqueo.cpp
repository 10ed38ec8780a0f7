#include <QtTest>

#include "entorno_api.h"
#include "idioma.h"
#include "tema.h"
#include "pantallas/acceso/bloqueo.h"
#include "plataforma/verificacion_falsa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class PruebaBloqueo : public QObject {
    Q_OBJECT
    VerificacionFalsa verificacion_;

private Q_SLOTS:
    void initTestCase() { VerificacionUsuario::poner(&verificacion_); }

    void pideSoloYUnaVezCadaVez()
    {
        EntornoApi e(QStringLiteral("tok"));
        QWidget raiz;
        raiz.resize(400, 600);
        auto* campo = new QLineEdit(&raiz);
        raiz.show();
        int desbloqueos = 0;
        QPointer<Bloqueo> b = Bloqueo::cubrir(&raiz, e.api.get(), [&] { ++desbloqueos; }, {});
        auto* boton = b->findChild<QPushButton*>(QStringLiteral("desbloquear"));
        QVERIFY(boton);
        // Engaged: the prompt opens without a press, and a press meanwhile opens no second one.
        QTRY_COMPARE(verificacion_.abiertas, 1);
        QCOMPARE(verificacion_.motivos.value(0), QStringLiteral("Desbloquea Korvela"));
        // The title at 18 and bold, in the app's own measure, which follows the person's text size.
        const QLabel* titulo = nullptr;
        for (const QLabel* l : b->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Korvela está bloqueada"))
                titulo = l;
        QVERIFY(titulo);
        QCOMPARE(titulo->font().pixelSize(), qRound(18 * escalaTexto()));
        QCOMPARE(titulo->font().weight(), QFont::Bold);
        QVERIFY(!boton->isEnabled());
        QVERIFY(!campo->isEnabled());
        QCOMPARE(b->geometry(), raiz.rect());
        QMetaObject::invokeMethod(boton, "click");
        QCOMPARE(verificacion_.abiertas, 1);

        // Cancelled: the lock stays, the button comes back, nothing else is said.
        verificacion_.responder(false);
        QTRY_VERIFY(boton->isEnabled());
        QCOMPARE(desbloqueos, 0);
        QVERIFY(b);

        boton->click();
        QTRY_COMPARE(verificacion_.abiertas, 1);
        QCOMPARE(verificacion_.motivos.size(), 2);
        verificacion_.responder(true);
        QTRY_COMPARE(desbloqueos, 1);
        delete b;
        QVERIFY(campo->isEnabled());
    }

    // The prompt's reason is passed as written, in whatever language the app shows.
    void elMotivoVaSinTraducir()
    {
        Idioma::poner(QStringLiteral("en"));
        EntornoApi e(QStringLiteral("tok"));
        QWidget raiz;
        raiz.resize(300, 300);
        raiz.show();
        const qsizetype antes = verificacion_.motivos.size();
        QPointer<Bloqueo> b = Bloqueo::cubrir(&raiz, e.api.get(), {}, {});
        QTRY_COMPARE(verificacion_.motivos.size(), antes + 1);
        QCOMPARE(verificacion_.motivos.last(), QStringLiteral("Desbloquea Korvela"));
        QVERIFY(t(QStringLiteral("Desbloquea Korvela")) != QStringLiteral("Desbloquea Korvela"));
        // The prompt is answered before the lock and the session go.
        verificacion_.responder(false);
        QTRY_COMPARE(verificacion_.abiertas, 0);
        Idioma::poner(QStringLiteral("es"));
        delete b;
    }

    void cerrarSesionSinPreguntar()
    {
        EntornoApi e(QStringLiteral("tok"));
        QWidget raiz;
        raiz.resize(300, 300);
        raiz.show();
        int salidas = 0;
        Bloqueo* b = Bloqueo::cubrir(&raiz, e.api.get(), {}, [&] { ++salidas; });
        b->findChild<QPushButton*>(QStringLiteral("cerrar-sesion"))->click();
        QCOMPARE(salidas, 1);
        // The prompt opened on its own is left to answer into a lock that is still there.
        QTRY_COMPARE(verificacion_.abiertas, 1);
        verificacion_.responder(false);
        QTRY_COMPARE(verificacion_.abiertas, 0);
    }

    void enLinuxSoloQuedaCerrarSesion()
    {
        VerificacionUsuario::poner(nullptr);
        EntornoApi e(QStringLiteral("tok"));
        QWidget raiz;
        raiz.show();
        int desbloqueos = 0;
        Bloqueo* b = Bloqueo::cubrir(&raiz, e.api.get(), [&] { ++desbloqueos; }, {});
        auto* boton = b->findChild<QPushButton*>(QStringLiteral("desbloquear"));
        QVERIFY(boton);
        // Enabled once the check of what this computer offers ended.
        QTRY_VERIFY(boton->isEnabled());
        QCOMPARE(desbloqueos, 0);
        VerificacionUsuario::poner(&verificacion_);
    }
};

QTEST_MAIN(PruebaBloqueo)
#include "prueba_bloqueo.moc"
