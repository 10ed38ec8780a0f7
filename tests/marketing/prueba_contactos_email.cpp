// E-mail contacts, sequences and the sign-up form: the consent declaration before every addition
// (declined: nothing sent), the answers' messages, what a person without the may-manage flag sees,
// and the form's one address.
#include <QtTest>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/email_contactos.h"
#include "soporte.h"
#include "widgets/qr.h"
#include "widgets/tarjetas_web.h"

namespace {

// The contacts and sequences pages both load from this one answer, so the number of GETs received
// here is how the tests count reloads.
const QString kRutaEmailContactos = QStringLiteral("/servicios/103/email");
// A POST here adds one person. The import and removal routes are built on it by appending
// "/importar" or "/5/quitar".
const QString kRutaAlta = QStringLiteral("/servicios/103/email/contactos");

// The two contacts differ on purpose: "rebote" is a state with a label of its own, "vip" is one
// without. The sequence carries a count of 3 sends and no field saying whether it is on.
Json estadoContactos()
{
    return Json{{"contactos", Json{{"lista", Json::array({Json{{"id", 5}, {"email", "ana@x.es"}, {"origen", "Web"}, {"estado", "rebote"}},
                                                         Json{{"id", 6}, {"email", "leo@x.es"}, {"origen", "Reserva"}, {"estado", "vip"}}})},
                                   {"reciben", 12}}},
                {"secuencias", Json::array({Json{{"clave", "bienvenida"}, {"nombre", "Bienvenida"}, {"enviados", 3}}})}};
}

// Dialogs may appear after the click that asks for them, so this polls until one with that name
// exists. It returns null when the wait runs out, and callers must check that before using the
// result.
QDialog* dialogoContactos(PantallaPrueba& p, const QString& nombre)
{
    if (!QTest::qWaitFor([&] { return p.dialogo(nombre) != nullptr; }))
        return nullptr;
    return p.dialogo(nombre);
}

// Types into the text dialog and accepts it.
bool escribirYAceptar(PantallaPrueba& p, const QString& texto)
{
    QDialog* d = dialogoContactos(p, QStringLiteral("pedir-texto"));
    if (!d)
        return false;
    // The input is named "campo" whether it is a single line or a multi-line box, so the type
    // found decides how the text is set. A dialog with neither fails instead of being accepted
    // empty.
    if (auto* l = d->findChild<QLineEdit*>(QStringLiteral("campo")))
        l->setText(texto);
    else if (auto* e = d->findChild<QPlainTextEdit*>(QStringLiteral("campo")))
        e->setPlainText(texto);
    else
        return false;
    d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
    // True means that the text was accepted, not that the dialog has already closed or that the
    // page has reacted.
    return true;
}

// Answers the yes/no dialog and, when `texto` is given, hands back the sentence it showed. False
// means that the dialog never came or did not go away after the click.
bool responderConfirmar(PantallaPrueba& p, bool si, QString* texto = nullptr)
{
    QDialog* d = dialogoContactos(p, QStringLiteral("confirmar"));
    if (!d)
        return false;
    // The sentence is read before the click, because the label may not outlive the dialog.
    if (texto)
        *texto = d->findChild<QLabel*>(QStringLiteral("texto"))->text();
    d->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
    // Waiting for the dialog to go matters where a test answers several in a row: one still open
    // would be taken for the next.
    return QTest::qWaitFor([&] { return !p.dialogo(QStringLiteral("confirmar")); });
}

// A missing row or label gives an empty string, so the caller's comparison fails with a readable
// message instead of dereferencing null.
QString subtituloDe(PantallaPrueba& p, const QString& fila)
{
    QWidget* w = p.control(fila);
    auto* l = w ? w->findChild<QLabel*>(QStringLiteral("subtitulo")) : nullptr;
    return l ? l->text() : QString();
}

} // namespace

// Each page test builds its own PantallaPrueba and scripts the server's answers before abrir, so
// that the page's first load already finds them. The counts of received requests therefore start
// at zero in every test.
class PruebaContactosEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void etiqueta_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("recibe") << "recibe" << "Recibe";
        QTest::newRow("sin confirmar") << "sin_confirmar" << "Sin confirmar";
        QTest::newRow("baja") << "baja" << "Baja";
        QTest::newRow("rebote") << "rebote" << "No existe";
        // A state without a label comes out unchanged, so a new server state still shows something
        // on the row.
        QTest::newRow("otro tal cual") << "pendiente_rgpd" << "pendiente_rgpd";
    }
    void etiqueta()
    {
        QFETCH(QString, estado);
        QFETCH(QString, texto);
        QCOMPARE(email::etiquetaContacto(estado), texto);
    }

    // Declining the declaration after typing an address, or cancelling the text, sends nothing.
    void declaracionRechazadaNoManda()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEmailContactos, Guion::json(estadoContactos()));
        p.abrir(QStringLiteral("EmailContactosPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("contacto-nuevo")));

        p.control<QPushButton>(QStringLiteral("contacto-nuevo"))->click();
        QVERIFY(escribirYAceptar(p, QStringLiteral("  nuevo@x.es ")));
        QString frase;
        // Answering "no" stops the flow here, although the address had already been typed and
        // accepted.
        QVERIFY(responderConfirmar(p, false, &frase));
        QCOMPARE(frase, QStringLiteral("Esta persona me ha dado permiso para enviarle mis novedades."));

        // This button has no text to ask for, so the declaration is the first and only dialog
        // before sending.
        p.control<QPushButton>(QStringLiteral("contactos-mis-clientes"))->click();
        QVERIFY(responderConfirmar(p, false, &frase));
        QCOMPARE(frase, QStringLiteral("Mis clientes aceptaron recibir mis correos."));

        p.control<QPushButton>(QStringLiteral("contactos-importar"))->click();
        QVERIFY(dialogoContactos(p, QStringLiteral("pedir-texto")));
        // Closing the text dialog is the cancel path. The check for "confirmar" comes after the
        // text dialog has gone, since the declaration may only follow an accepted text.
        p.cerrarDialogos();
        QTRY_VERIFY(!p.dialogo(QStringLiteral("pedir-texto")));
        QVERIFY(!p.dialogo(QStringLiteral("confirmar")));

        // Subtracting the page's own GETs from the total leaves any other request, whatever its
        // route: one load gives 1 - 1 = 0, and a single stray POST would give 1.
        QCOMPARE(p.servidor().recibidas().size() - p.servidor().recibidasDe("GET", kRutaEmailContactos).size(), 0);
        QVERIFY(p.soltar());
    }

    // Each addition carries `declaro`; one person says "Añadido.", an import the server's message or
    // "Importados.", and each success reloads.
    void altasConDeclaracion()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEmailContactos, Guion::json(estadoContactos()));
        // The answer has a message on purpose: for one person the page must show its own
        // "Añadido." and ignore this text.
        p.servidor().responderApi("POST", kRutaAlta, Guion::json(Json{{"ok", true}, {"message", "no se lee"}}));
        // The two queued answers are served in order, the first without a message and the second
        // with one, matching the order of the notices expected in the loop below.
        p.servidor().encolarApi("POST", kRutaAlta + QStringLiteral("/importar"), Guion::json(Json{{"ok", true}}));
        p.servidor().encolarApi("POST", kRutaAlta + QStringLiteral("/importar"), Guion::json(Json{{"ok", true}, {"message", "3 importados, 1 repetido."}}));
        p.abrir(QStringLiteral("EmailContactosPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("contacto-nuevo")));

        p.control<QPushButton>(QStringLiteral("contacto-nuevo"))->click();
        QVERIFY(escribirYAceptar(p, QStringLiteral("  nuevo@x.es ")));
        QVERIFY(responderConfirmar(p, true));
        // Two GETs are the first load plus the reload after the addition.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaEmailContactos).size(), 2);
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaAlta).first().json(), (Json{{"email", "nuevo@x.es"}, {"declaro", true}}));
        QVERIFY(p.avisos().contains(QStringLiteral("Añadido.")));

        for (const QString& esperado : {QStringLiteral("Importados."), QStringLiteral("3 importados, 1 repetido.")}) {
            // The button is waited for and looked up again on each turn, because the success
            // before it has set off a reload of the page.
            QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("contactos-importar")));
            p.control<QPushButton>(QStringLiteral("contactos-importar"))->click();
            QVERIFY(escribirYAceptar(p, QStringLiteral("a@x.es\nb@x.es;Bea\n")));
            QString frase;
            QVERIFY(responderConfirmar(p, true, &frase));
            QCOMPARE(frase, QStringLiteral("Tengo el permiso de estas personas para escribirles (la ley lo exige)."));
            QTRY_VERIFY(p.avisos().contains(esperado));
        }
        const Json cuerpo = p.servidor().recibidasDe("POST", kRutaAlta + QStringLiteral("/importar")).first().json();
        // Only the outer whitespace goes: the final line break is dropped, while the inner one and
        // ";Bea" reach the server as typed. The page does not split the list itself.
        QCOMPARE(cuerpo, (Json{{"texto", "a@x.es\nb@x.es;Bea"}, {"declaro", true}}));
        // Four GETs in all: the first load, one after the single addition and one after each of
        // the two imports.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaEmailContactos).size(), 4);
        QVERIFY(p.soltar());
    }

    // A removal is asked in the danger style and only a success reloads.
    void quitarContacto()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEmailContactos, Guion::json(estadoContactos()));
        // The server refuses with a 403 and a message, which the page must show as it came.
        p.servidor().responderApi("POST", kRutaAlta + QStringLiteral("/5/quitar"), Guion::json(Json{{"ok", false}, {"message", "No puedes."}}, 403));
        p.abrir(QStringLiteral("EmailContactosPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control<QToolButton>(QStringLiteral("contacto-quitar-5")));
        // The subtitle joins the origin and the state's label, so "rebote" reads "No existe" here,
        // while the unknown "vip" of the next row stays as sent.
        QCOMPARE(subtituloDe(p, QStringLiteral("contacto-5")), QStringLiteral("Web · No existe"));
        QCOMPARE(subtituloDe(p, QStringLiteral("contacto-6")), QStringLiteral("Reserva · vip"));
        p.control<QToolButton>(QStringLiteral("contacto-quitar-5"))->click();
        QVERIFY(dialogoContactos(p, QStringLiteral("confirmar")));
        QCOMPARE(p.dialogo(QStringLiteral("confirmar"))->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("¿Quitar a ana@x.es?"));
        QVERIFY(responderConfirmar(p, true));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("No puedes.")));
        // The contact is identified by the 5 in the route alone; the body is an empty object.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaAlta + QStringLiteral("/5/quitar")).first().json(), Json::object());
        // Still only the first load. This is checked after the refusal's notice has appeared, so
        // the answer has been handled by then and a reload would not be expected later.
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaEmailContactos).size(), 1);
        QVERIFY(p.soltar());
    }

    // The flag is passed as the string "true", not as a boolean: only a real boolean grants the
    // permission, and anything else leaves a page to look at.
    void sinPermisoSoloMira()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEmailContactos, Guion::json(estadoContactos()));
        p.abrir(QStringLiteral("EmailContactosPagina"), Json{{"servicio", 103}, {"puede", "true"}});
        // The row has to be there first, otherwise the absences below would also hold on a page
        // that has not loaded yet.
        QTRY_VERIFY(p.control(QStringLiteral("contacto-5")));
        QVERIFY(!p.control(QStringLiteral("contacto-nuevo")));
        QVERIFY(!p.control(QStringLiteral("contactos-importar")));
        QVERIFY(!p.control(QStringLiteral("contactos-mis-clientes")));
        QVERIFY(!p.control(QStringLiteral("contacto-quitar-5")));
        QVERIFY(p.soltar());
    }

    // A `contactos` that is not a map reads as four zeros and the empty state.
    void contactosQueNoSonMapa()
    {
        PantallaPrueba p;
        // An array where a map is expected must not break the page; its numbers 1 and 2 must not
        // turn up as figures either.
        p.servidor().responderApi("GET", kRutaEmailContactos, Guion::json(Json{{"contactos", Json::array({1, 2})}}));
        p.abrir(QStringLiteral("EmailContactosPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control(QStringLiteral("contactos-vacio")));
        // Each figure's number is read out by its accessible name.
        int ceros = 0;
        for (QWidget* w : p.control(QStringLiteral("contactos-cifras"))->findChildren<QWidget*>())
            ceros += w->accessibleName() == QStringLiteral("0") ? 1 : 0;
        QCOMPARE(ceros, 4);
        QVERIFY(p.soltar());
    }

    // Without the flag the sequences are listed but none opens the editor.
    void secuenciasSinPermiso()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEmailContactos, Guion::json(estadoContactos()));
        p.abrir(QStringLiteral("EmailSecuenciasPagina"), Json{{"servicio", 103}, {"puede", false}});
        QTRY_VERIFY(p.control<Tocable>(QStringLiteral("secuencia-bienvenida")));
        auto* tarjeta = p.control<Tocable>(QStringLiteral("secuencia-bienvenida"));
        // The card is the same Tocable widget as with permission, only not touchable. It is
        // touched anyway below, to prove that nothing opens: the page on top remains the one under
        // test.
        QVERIFY(!tarjeta->tocable());
        // With no active flag in the data the sequence reads as off, yet its 3 sends are still
        // shown. Only the start is compared, as more text may follow.
        QVERIFY(tarjeta->findChild<QLabel*>(QStringLiteral("subtitulo"))->text().startsWith(QStringLiteral("Apagada · 3 enviados")));
        tarjeta->tocar();
        QCOMPARE(p.arriba(), p.pagina());
        QVERIFY(p.soltar());
    }

    // The QR, its card's copy and "Copiar el enlace" carry the one address the page was given.
    void formularioUnaDireccion()
    {
        PantallaPrueba p;
        const QString url = QStringLiteral("https://korvela.es/f/la-espiga");
        // No server answer is scripted, because the address comes in the page's arguments. The
        // check for no requests at the end holds the page to that.
        p.abrir(QStringLiteral("EmailFormularioPagina"), Json{{"url", url.toStdString()}});
        QTRY_VERIFY(p.control<QrGrande>(QStringLiteral("formulario-qr")));
        // QR versions start at 1, so a value above 0 means that a code was really generated for
        // the address.
        QVERIFY(p.control<QrGrande>(QStringLiteral("formulario-qr"))->caja()->version() > 0);
        p.control<QPushButton>(QStringLiteral("formulario-copiar"))->click();
        // The notice is waited for before the fake clipboard is read, so the copy has been carried
        // out by then.
        QTRY_COMPARE(p.aviso(), QStringLiteral("Enlace copiado."));
        QCOMPARE(p.falsos().portapapeles.contenido, url);
        QVERIFY(p.servidor().recibidas().isEmpty());
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaContactosEmail)
#include "prueba_contactos_email.moc"
