/*
 * Checks the form that signs up a lead or a client, from the JSON it sends to the invitation page
 * that follows a new client. Two table-driven tests call the body and link functions directly; the
 * others put the real page in a window, type into fields found by object name, press buttons and
 * look at what the test server received. The position source, the link opener and the client's
 * page are replaced by recording fakes. The position source and the opener are installed once for
 * the whole run, so init clears what they hold before each test, while the window and the server
 * are built anew.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "pantallas/acceso/alta.h"
#include "paginas_falsas.h"
#include "plataforma/posicion_falsa.h"
#include "soporte.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

// QTest::addColumn and QFETCH carry their values in QVariant, which needs the type declared as a
// metatype.
Q_DECLARE_METATYPE(CamposAlta)

class PruebaAlta : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    // Handed to FuentePosicion once and kept here as a plain pointer, so that a test can set the
    // reading the page will get.
    FuentePosicionFalsa* posicion = nullptr;
    QList<QUrl> abiertos;

    ServidorPrueba& srv() { return e->servidor; }
    QString aviso() const { return marco->mensajero()->texto(); }
    Pagina* arriba() const { return marco->navegador()->arriba(); }
    // A base page goes in first, so the form has something beneath it to go back to when it
    // closes. Tests that wait for that closing hold the returned page in a QPointer.
    AltaPagina* abrirAlta()
    {
        marco->empezar(new Pagina(QStringLiteral("Base")));
        auto* p = new AltaPagina(e->api.get());
        lanzar(marco->navegador()->empujar(p));
        return p;
    }
    // The campo must name a QLineEdit or a QPlainTextEdit, since the second lookup is used without
    // a check. Text is set directly, so this works on a hidden field too.
    static void escribir(QWidget* p, const char* campo, const QString& texto)
    {
        if (auto* l = p->findChild<QLineEdit*>(QString::fromLatin1(campo)))
            l->setText(texto);
        else
            p->findChild<QPlainTextEdit*>(QString::fromLatin1(campo))->setPlainText(texto);
    }
    // When the button is missing, QVERIFY2 marks the test as failed but returns from this helper
    // alone, and the caller goes on. A click on a disabled button does nothing.
    static void pulsar(QWidget* p, const char* nombre)
    {
        auto* b = p->findChild<QAbstractButton*>(QString::fromLatin1(nombre));
        QVERIFY2(b, nombre);
        b->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        posicion = new FuentePosicionFalsa;
        FuentePosicion::poner(posicion);
        // Returning true tells the caller that the link was opened; the address just lands in
        // abiertos and no browser starts.
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos << u;
            return true;
        });
    }
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // The dinero right set here is what clienteLlevaALaInvitacion expects to see passed on to
        // the client's page.
        e->api->usuario = Json{{"id", 1}, {"rol", "comercial"}, {"puede", {{"dinero", true}}}};
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 900);
        marco->show();
        falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("ClientePagina")});
        posicion->lectura = {};
        abiertos.clear();
    }
    void cleanup()
    {
        // The window goes before the environment because its pages hold the raw Api pointer that e
        // owns.
        marco.reset();
        e.reset();
        falsas.reset();
    }

    // The rows fix how the fields become a body. A company takes the place of the name and the
    // person moves to the note: Luis of Bar Pepe gives the name "Bar Pepe" and the note "Contacto:
    // Luis", followed by ". Quiere web" when a note was typed. An empty phone or email becomes
    // null while the other empty fields stay as empty text, and lat and lng appear just when there
    // is a position.
    void cuerpoDelLead_data()
    {
        QTest::addColumn<CamposAlta>("campos");
        QTest::addColumn<bool>("conPosicion");
        QTest::addColumn<QString>("cuerpo");
        CamposAlta soloTelefono;
        soloTelefono.telefono = QStringLiteral("600 11 22 33");
        QTest::newRow("solo teléfono") << soloTelefono << false
            << R"({"nombre":"","telefono":"600 11 22 33","email":null,"web":"","direccion":"","sector":"","nota":""})";
        CamposAlta conEmpresa;
        conEmpresa.nombre = QStringLiteral("Luis");
        conEmpresa.empresa = QStringLiteral("Bar Pepe");
        conEmpresa.email = QStringLiteral("l@bar.es");
        QTest::newRow("empresa y persona, sin nota") << conEmpresa << false
            << R"({"nombre":"Bar Pepe","telefono":null,"email":"l@bar.es","web":"","direccion":"","sector":"","nota":"Contacto: Luis"})";
        CamposAlta todo = conEmpresa;
        todo.web = QStringLiteral("bar.es");
        todo.direccion = QStringLiteral("Calle Mayor 1");
        todo.sector = QStringLiteral("Hostelería");
        todo.nota = QStringLiteral("Quiere web");
        QTest::newRow("todo y posición") << todo << true
            << R"({"nombre":"Bar Pepe","telefono":null,"email":"l@bar.es","web":"bar.es","direccion":"Calle Mayor 1","sector":"Hostelería","nota":"Contacto: Luis. Quiere web","lat":40.5,"lng":-3.25})";
        CamposAlta soloEmpresa;
        soloEmpresa.empresa = QStringLiteral("Bar Pepe");
        soloEmpresa.email = QStringLiteral("b@bar.es");
        soloEmpresa.nota = QStringLiteral("Volver el lunes");
        QTest::newRow("empresa sin persona") << soloEmpresa << false
            << R"({"nombre":"Bar Pepe","telefono":null,"email":"b@bar.es","web":"","direccion":"","sector":"","nota":"Volver el lunes"})";
    }
    void cuerpoDelLead()
    {
        QFETCH(CamposAlta, campos);
        QFETCH(bool, conPosicion);
        QFETCH(QString, cuerpo);
        const auto pos = conPosicion ? std::optional<Posicion>(Posicion{40.5, -3.25}) : std::nullopt;
        // Compared as text and not as parsed JSON, so the order of the keys and the difference
        // between null and empty text count as well.
        QCOMPARE(QString::fromUtf8(json::escribir(cuerpoLead(campos, pos))), cuerpo);
    }

    // The link keeps the digits alone: "(+34) 600-112-233" becomes 34600112233. Text without
    // digits leaves the bare address instead of failing.
    void enlaceDeWhatsapp_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("enlace");
        QTest::newRow("espacios y más") << "+34 600 11 22 33" << "https://wa.me/34600112233";
        QTest::newRow("guiones y paréntesis") << "(+34) 600-112-233" << "https://wa.me/34600112233";
        QTest::newRow("solo cifras") << "34600112233" << "https://wa.me/34600112233";
        QTest::newRow("sin cifras") << "—" << "https://wa.me/";
    }
    void enlaceDeWhatsapp()
    {
        QFETCH(QString, numero);
        QFETCH(QString, enlace);
        QCOMPARE(whatsappDeNumero(numero), enlace);
        // The greeting is percent-encoded, with the space as %20 and not as a plus sign.
        QCOMPARE(whatsappCon(whatsappDeNumero(numero), QStringLiteral("Hola Ana")), enlace + QStringLiteral("?text=Hola%20Ana"));
    }

    void faltanDatosNoSeManda_data()
    {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("lead sin teléfono ni correo") << false << "Ana" << "" << "Pon al menos un teléfono o un correo.";
        QTest::newRow("cliente sin correo") << true << "Ana" << "" << "El nombre y el correo son necesarios para su acceso.";
        // The name is two spaces, so this row fails unless blanks are trimmed before the check.
        QTest::newRow("cliente sin nombre") << true << "  " << "a@b.es" << "El nombre y el correo son necesarios para su acceso.";
    }
    void faltanDatosNoSeManda()
    {
        QFETCH(bool, cliente);
        QFETCH(QString, nombre);
        QFETCH(QString, email);
        QFETCH(QString, mensaje);
        AltaPagina* p = abrirAlta();
        p->ponerCliente(cliente);
        escribir(p, "nombre", nombre);
        escribir(p, "email", email);
        pulsar(p, "guardar");
        QTRY_COMPARE(aviso(), mensaje);
        QVERIFY(e->esperarCalma());
        // Looked at after esperarCalma, because an empty list straight after the click would prove
        // little about a request sent a moment later.
        QVERIFY(srv().recibidas().isEmpty());
        QCOMPARE(arriba(), p);
    }

    void cambiarDeTipoConservaLoEscrito()
    {
        AltaPagina* p = abrirAlta();
        escribir(p, "web", QStringLiteral("bar.es"));
        escribir(p, "sector", QStringLiteral("Bar"));
        pulsar(p, "tipo-cliente");
        QVERIFY(p->esCliente());
        // Switching to a client hides the web row without clearing it, which is why the text is
        // still there after switching back.
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("fila-web"))->isVisible());
        QVERIFY(p->findChild<QWidget*>(QStringLiteral("invitar"))->isVisible());
        // A switch, as the form says, and the whole row goes with a lead.
        QVERIFY(p->findChild<Interruptor*>(QStringLiteral("invitar")));
        pulsar(p, "tipo-lead");
        QVERIFY(!p->findChild<Interruptor*>(QStringLiteral("invitar"))->parentWidget()->isVisible());
        QVERIFY(p->findChild<QWidget*>(QStringLiteral("fila-web"))->isVisible());
        QCOMPARE(p->campos().web, QStringLiteral("bar.es"));
        QCOMPARE(p->campos().sector, QStringLiteral("Bar"));
    }

    // The field labels read as written, in Spanish, in every language, the note's for either kind; the
    // rest of the form follows the language.
    void etiquetasEnCastellano()
    {
        Idioma::poner(QStringLiteral("en"));
        // The guard restores Spanish even when a failed comparison leaves the test early;
        // otherwise the tests after it, which expect Spanish messages, would fail too.
        auto vuelta = qScopeGuard([] { Idioma::poner(QStringLiteral("es")); });
        AltaPagina* p = abrirAlta();
        // Finds a field's label through its buddy and not by its text, so a wrong text shows up in
        // the comparison. The result is empty when no label is tied to the field.
        auto etiqueta = [p](const char* campo) {
            const QWidget* c = p->findChild<QWidget*>(QString::fromLatin1(campo));
            for (QLabel* l : p->findChildren<QLabel*>())
                if (l->buddy() == c)
                    return l->text();
            return QString();
        };
        QCOMPARE(etiqueta("nombre"), QStringLiteral("Nombre de la persona"));
        QCOMPARE(p->findChild<QWidget*>(QStringLiteral("nombre"))->accessibleName(), QStringLiteral("Nombre de la persona"));
        QCOMPARE(etiqueta("nota"), QStringLiteral("Nota"));
        pulsar(p, "tipo-cliente");
        QCOMPARE(etiqueta("nota"), QStringLiteral("Qué necesita (para el presupuesto, opcional)"));
        // The button is compared with the translation for the current language, unlike the labels
        // above, which are compared with fixed Spanish.
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("tipo-cliente"))->text(), t(QStringLiteral("Cliente")));
    }

    void guardarLeadConPosicion()
    {
        posicion->lectura.posicion = QGeoCoordinate(40.5, -3.25);
        srv().responderApi("POST", "/equipo/leads", Guion::json({{"message", "Lead guardado."}}));
        AltaPagina* p = abrirAlta();
        QPointer<AltaPagina> vivo(p);
        escribir(p, "telefono", QStringLiteral("  600 11 22 33 "));
        escribir(p, "nombre", QStringLiteral("Ana"));
        pulsar(p, "guardar");
        // The page may already be deleted when the wait looks at it, so a null QPointer counts as
        // closed too.
        QTRY_VERIFY(!vivo || vivo->estaCerrada());
        const Json cuerpo = srv().recibidasDe("POST", QStringLiteral("/equipo/leads")).last().json();
        // The blanks around the number are gone and those inside it remain.
        QCOMPARE(json::texto(cuerpo, "telefono"), QStringLiteral("600 11 22 33"));
        QCOMPARE(json::texto(cuerpo, "nombre"), QStringLiteral("Ana"));
        // A missing coordinate turns into 0 here and fails the comparison, instead of reading an
        // empty optional.
        QCOMPARE(json::numero(cuerpo, "lat").value_or(0), 40.5);
        QCOMPARE(json::numero(cuerpo, "lng").value_or(0), -3.25);
        QCOMPARE(aviso(), QStringLiteral("Lead guardado."));
    }

    void leadFallidoSeQueda()
    {
        // Without permission the lead is still sent, just without coordinates, as the check on lat
        // below shows.
        posicion->lectura.estado = FuentePosicion::Estado::SinPermiso;
        srv().responderApi("POST", "/equipo/leads", Guion::json({{"message", "Ese teléfono ya está."}}, 422));
        AltaPagina* p = abrirAlta();
        escribir(p, "email", QStringLiteral("a@b.es"));
        pulsar(p, "guardar");
        QTRY_COMPARE(aviso(), QStringLiteral("Ese teléfono ya está."));
        QCOMPARE(arriba(), p);
        // This also proves that the request reached the server, so the message came from its 422
        // answer and not from the form's own check.
        QVERIFY(!json::en(srv().recibidasDe("POST", QStringLiteral("/equipo/leads")).last().json(), "lat").is_number());
        QCOMPARE(p->campos().email, QStringLiteral("a@b.es"));
    }

    void clienteLlevaALaInvitacion()
    {
        const Json invitacion = {{"nombre", "Ana"}, {"email", "a@b.es"}, {"url", "https://korvela.es/i/abc"},
                                 {"texto", "Hola Ana, entra aquí"}, {"whatsapp", "+34 600-11-22-33"}};
        srv().responderApi("POST", "/equipo/clientes", Guion::json({{"invitacion", invitacion}, {"cliente_id", 42}}));
        AltaPagina* p = abrirAlta();
        pulsar(p, "tipo-cliente");
        escribir(p, "nombre", QStringLiteral("Ana"));
        escribir(p, "email", QStringLiteral("a@b.es"));
        // Typed into a field that is hidden for a client; the exact comparison of the body below
        // shows that it is not sent.
        escribir(p, "web", QStringLiteral("no va"));
        escribir(p, "nota", QStringLiteral("Una web"));
        // One click gives true in the body, so the switch starts off.
        pulsar(p, "invitar");
        pulsar(p, "guardar");
        QTRY_VERIFY(qobject_cast<InvitacionPagina*>(arriba()));
        // For a client the company keeps its own key, the note travels as presupuesto, and an
        // empty phone is empty text and not null as it is for a lead.
        QCOMPARE(srv().recibidasDe("POST", QStringLiteral("/equipo/clientes")).last().json(),
                 (Json{{"nombre", "Ana"}, {"empresa", ""}, {"email", "a@b.es"}, {"telefono", ""}, {"presupuesto", "Una web"},
                       {"invitar", true}}));
        Pagina* inv = arriba();
        QCOMPARE(inv->findChild<QLabel*>(QStringLiteral("invitado"))->text(), QStringLiteral("Ana · a@b.es"));
        pulsar(inv, "whatsapp");
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first().host(), QStringLiteral("wa.me"));
        QCOMPARE(abiertos.first().path(), QStringLiteral("/34600112233"));
        // The message is the texto of the server's answer, decoded here so that it can be compared
        // as written.
        QCOMPARE(abiertos.first().query(QUrl::FullyDecoded), QStringLiteral("text=Hola Ana, entra aquí"));
        pulsar(inv, "ver-ficha");
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ClientePagina")});
        // The id is the cliente_id of the server's answer, carried through the invitation page.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 42}, {"dinero", true}}));
    }

    // With neither a WhatsApp number nor a client id the two buttons are not created at all;
    // findChild would also find hidden ones.
    void invitacionSinWhatsappNiFicha()
    {
        marco->empezar(new InvitacionPagina(e->api.get(), {{"nombre", "Ana"}, {"url", "https://korvela.es/i/x"}}));
        QVERIFY(!arriba()->findChild<QWidget*>(QStringLiteral("whatsapp")));
        QVERIFY(!arriba()->findChild<QWidget*>(QStringLiteral("ver-ficha")));
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(PruebaAlta)
#include "prueba_alta.moc"
