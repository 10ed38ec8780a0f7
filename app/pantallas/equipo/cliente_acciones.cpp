// The flows started from a client card's buttons. After every wait they go on only while the card is
// shown; a view-as pass already received is handed over whatever happened to the card.
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "ganchos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/plantillas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"

namespace {

// Takes the "nombre" field when textoSi yields one and falls back to "name" otherwise. With
// neither, the result rests on json::texto, so verComo tests it for emptiness before using it in a
// title.
QString nombreDeAlguien(const Json& p)
{
    if (auto n = json::textoSi(p, "nombre"))
        return *n;
    return json::texto(p, "name");
}

// What the writing dialog holds, kept between a failed send and the next try.
struct BorradorEscrito {
    // A position in the list of services offered by the dialog, not a service id. It stays valid
    // between tries because escribir builds that list once, before its loop.
    int servicio = 0;
    QString asunto;
    QString mensaje;
};

} // namespace

// Collects the person, the guide text and the delivery in turn, then sends one request, so nothing
// has reached the server if the user backs out of a step. A given `elegida` skips the choice of
// person and goes straight to the guide.
QCoro::Task<> ClientePagina::invitar(std::optional<qint64> elegida)
{
    // The page can be destroyed during a wait while this coroutine still has to resume. The
    // pointer then reads as null, and sigue() must be tested after each wait before a member is
    // touched.
    QPointer<ClientePagina> vivo(this);
    const auto sigue = [&vivo] { return vivo && montada(vivo); };
    if (!api_)
        co_return;
    // A copy, so the guide offered later comes from the same data as the list of people, even if
    // cliente_ is replaced during one of the waits.
    const Json c = cliente_;
    equipo::Invitado quien;
    quien.persona = elegida;
    if (!elegida) {
        const Json candidatos = candidatosInvitacion(json::lista(c, "personas"));
        // With nobody to choose from, the sheet would hold a single row, so the flow goes directly
        // to asking for a name and an address.
        bool nueva = candidatos.empty();
        if (!nueva) {
            QList<equipo::OpcionHoja> ops;
            for (const Json& p : candidatos)
                ops.append({QStringLiteral("invitar-") + json::texto(p, "id"), QStringLiteral("person"), nombreDeAlguien(p),
                            json::texto(p, "email")});
            ops.append({QStringLiteral("otra-persona"), QStringLiteral("person_add"), t(QStringLiteral("Otra persona")), {}});
            auto hoja = equipo::elegirEnHoja(this, QStringLiteral("hoja-invitar"), {}, {}, ops);
            const std::optional<int> i = co_await hoja;
            if (!sigue() || !i)
                co_return;
            // Rows follow the order of `candidatos`, with "Otra persona" added last. With two
            // candidates, 0 and 1 are people and 2 leaves quien.persona empty.
            if (*i < static_cast<int>(candidatos.size()))
                quien.persona = json::entero(candidatos.at(static_cast<std::size_t>(*i)), "id");
            // Also true when the chosen candidate has no id that reads: the flow then asks for a
            // name and an address as for a new person.
            nueva = !quien.persona;
        }
        if (nueva) {
            auto pideNombre = pedirTexto(this, QStringLiteral("¿Cómo se llama?"), {.boton = QStringLiteral("Seguir")});
            const std::optional<QString> nombre = co_await pideNombre;
            // Closing the prompt and accepting it blank both end the flow here, since a new person
            // needs both a name and an address.
            if (!sigue() || !nombre || nombre->isEmpty())
                co_return;
            auto pideCorreo = pedirTexto(this, QStringLiteral("Su correo"), {.teclado = Teclado::Email, .boton = QStringLiteral("Seguir")});
            const std::optional<QString> correo = co_await pideCorreo;
            if (!sigue() || !correo || correo->isEmpty())
                co_return;
            quien.nombre = *nombre;
            quien.email = *correo;
        }
    }

    auto pideGuia = pedirTexto(this, QStringLiteral("Guía para el cliente (opcional)"),
                               {.ayuda = QStringLiteral("Lo que va a encontrar en su panel según su servicio y, si encaja, algo "
                                                        "que le puede interesar."),
                                .inicial = json::texto(c, "guia_invitacion"),
                                .lineas = 4,
                                .boton = QStringLiteral("Crear la invitación")});
    const std::optional<QString> guia = co_await pideGuia;
    // Only a missing value stops the flow. An empty guide is a valid answer, as the field is
    // optional.
    if (!sigue() || !guia)
        co_return;

    auto entrega = equipo::elegirEnHoja(
        this, QStringLiteral("hoja-entrega"), {}, {},
        {{QStringLiteral("por-correo"), QStringLiteral("mail"), t(QStringLiteral("Mandarla por correo")),
          t(QStringLiteral("Y además puedes enseñarle el QR o mandarla por WhatsApp."))},
         {QStringLiteral("solo-qr"), QStringLiteral("qr_code"), t(QStringLiteral("Solo QR o WhatsApp")), {}}});
    const std::optional<int> como = co_await entrega;
    if (!sigue() || !como)
        co_return;
    // Tied to the order of the rows above: 0 is "por-correo", 1 is "solo-qr". Reordering them
    // would swap the two deliveries.
    const bool porCorreo = *como == 0;

    auto envio = equipo::invitar(*api_, id_, equipo::cuerpoInvitacion(quien, *guia, porCorreo));
    const std::optional<Json> r = co_await intentar(this, std::move(envio));
    if (!sigue() || !r)
        co_return;
    if (porCorreo)
        avisar(this, QStringLiteral("Le hemos mandado la invitación por correo."));
    // Reached with either delivery, so the invitation page also opens after a mailing. The final
    // `true` is abrir's recargarAlVolver, because the card's people may have changed.
    auto ida = abrir(QStringLiteral("InvitacionPagina"), Json{{"invitacion", json::mapa(*r, "invitacion")}}, true);
    co_await ida;
}

// Shows the dialog, sends, and loops until a send yields a request id or the user gives up.
// Account, name and services are copied to locals first, so every try works on the same data
// whatever happens to the card.
QCoro::Task<> ClientePagina::escribir()
{
    QPointer<ClientePagina> vivo(this);
    if (!api_ || json::lista(cliente_, "servicios").empty())
        co_return;
    // A service without an id that reads is not offered: the message would go to somebody else's.
    Json servicios = Json::array();
    // Keeps the entries whose id reads. The dialog dereferences that id without testing it again,
    // so this filter is what makes the dereference valid.
    for (const Json& s : json::lista(cliente_, "servicios"))
        if (json::idRegistro(s, "id"))
            servicios.push_back(s);
    if (servicios.empty()) {
        idOAviso(this, std::nullopt);
        co_return;
    }
    const QString nombre = json::texto(cliente_, "nombre");
    const qint64 cuenta = id_;
    // Lives outside the loop: each turn builds a new dialog and fills it from here. At the first
    // turn it selects service 0 and leaves both texts empty.
    BorradorEscrito borrador;
    // A refused send opens the dialog again with what was written.
    for (;;) {
        auto* d = new QDialog(this);
        d->setObjectName(QStringLiteral("dialogo-escribir"));
        const QString titulo = t(QStringLiteral("Escribir a {}"), {nombre});
        d->setWindowTitle(titulo);
        // Laid out as the app's other dialogs: the title in sight, then the labelled fields.
        auto* forma = new QVBoxLayout(d);
        forma->setContentsMargins(24, 24, 24, 16);
        forma->setSpacing(12);
        QLabel* rotulo = tituloDialogo(titulo, d, false);
        forma->addWidget(rotulo);
        auto* etiquetaServicio = new Texto(QStringLiteral("Servicio"), d);
        ponerClase(etiquetaServicio, "secundario");
        auto* servicio = new Desplegable(d);
        servicio->setObjectName(QStringLiteral("servicio"));
        for (const Json& s : servicios)
            servicio->addItem(json::texto(s, "nombre"), QVariant::fromValue(*json::idRegistro(s, "id")));
        servicio->setCurrentIndex(borrador.servicio);
        ponerEtiqueta(servicio, etiquetaServicio);
        auto* cajaServicio = new QVBoxLayout;
        cajaServicio->setSpacing(4);
        cajaServicio->addWidget(etiquetaServicio);
        cajaServicio->addWidget(servicio);
        forma->addLayout(cajaServicio);
        auto* asunto = conEtiqueta(new QLineEdit(borrador.asunto, d), QStringLiteral("Asunto"));
        asunto->setObjectName(QStringLiteral("asunto"));
        forma->addWidget(asunto);
        auto* mensaje = conEtiqueta(new QPlainTextEdit(borrador.mensaje, d), QStringLiteral("Mensaje"));
        mensaje->setObjectName(QStringLiteral("mensaje"));
        // Tab moves on to the next control instead of typing a tab into the message, so the dialog
        // can be worked from the keyboard.
        mensaje->setTabChangesFocus(true);
        medirLineas(mensaje, 3, 6);
        forma->addWidget(mensaje);
        auto* nota = new Texto(QStringLiteral("Le llega al móvil y por correo. Cuando conteste, te avisamos."), d);
        nota->setWordWrap(true);
        ponerClase(nota, "pequeno");
        forma->addWidget(nota);
        const BotonesDialogo botones = botonesDialogo(d, {.si = QStringLiteral("Enviar"), .nombreSi = QStringLiteral("enviar")});
        botones.si->setDefault(true);
        forma->addWidget(botones.caja);
        // The dialog is a child of the page and goes with it. A null pointer after the wait means
        // its fields no longer exist and must not be read.
        QPointer<QDialog> dialogo(d);
        auto espera = esperarDialogo(d);
        const int resultado = co_await espera;
        if (!dialogo)
            co_return;
        // Read before the dialog is scheduled for deletion and before the next wait, during which
        // the widgets can disappear. The texts are kept as typed; trimming is applied just to what
        // is sent.
        borrador = {servicio->currentIndex(), asunto->text(), mensaje->toPlainText()};
        const qint64 sid = servicio->currentData().toLongLong();
        dialogo->deleteLater();
        // Cancelling leaves here too, and the draft is lost with the coroutine. It survives only
        // from one turn of the loop to the next.
        if (!vivo || !montada(vivo) || resultado != QDialog::Accepted || !api_)
            co_return;
        auto envio = api_->escribirCliente(cuenta, sid, borrador.mensaje.trimmed(), borrador.asunto.trimmed());
        std::optional<qint64> peticion;
        // A failure leaves `peticion` empty, and that is what sends the loop round again. The
        // handler shows the error without waiting on anything, as co_await is not allowed inside a
        // catch block.
        try {
            peticion = co_await envio;
        } catch (...) {
            if (vivo && montada(vivo))
                avisar(vivo, std::current_exception());
        }
        if (!vivo || !montada(vivo))
            co_return;
        // A request id ends the loop: the conversation opens in its team form, and the card is not
        // asked to reload on return.
        if (peticion) {
            auto ida = abrir(QStringLiteral("PeticionPagina"), Json{{"id", *peticion}, {"equipo", true}}, false);
            co_await ida;
            co_return;
        }
    }
}

// Asks for notes, then a template, then creates the quote on the server and opens the resulting
// service. Nothing is created until both answers are in.
QCoro::Task<> ClientePagina::presupuestar()
{
    QPointer<ClientePagina> vivo(this);
    const auto sigue = [&vivo] { return vivo && montada(vivo); };
    if (!api_)
        co_return;
    auto pideNotas = pedirTexto(this, QStringLiteral("Presupuesto nuevo"),
                                {.etiqueta = QStringLiteral("Notas de la visita (solo las ve el equipo)"),
                                 .lineas = 3,
                                 .boton = QStringLiteral("Crear")});
    const std::optional<QString> texto = co_await pideNotas;
    // Blank notes are accepted; only a prompt closed without an answer stops the flow.
    if (!sigue() || !texto)
        co_return;
    auto elige = admin::elegirPlantilla(this, api_, std::nullopt, true);
    const std::optional<QString> clave = co_await elige;
    if (!sigue() || !clave)
        co_return;
    auto envio = equipo::presupuesto(*api_, id_, equipo::cuerpoPresupuesto(*texto, *clave));
    const std::optional<Json> r = co_await intentar(this, std::move(envio));
    if (!sigue() || !r)
        co_return;
    // If the reply carries no service id that reads, the flow ends without opening anything.
    if (const std::optional<qint64> sid = json::entero(*r, "servicio_id")) {
        auto ida = abrirServicio(*sid);
        co_await ida;
    }
}

QCoro::Task<> ClientePagina::verComo()
{
    QPointer<ClientePagina> vivo(this);
    const auto sigue = [&vivo] { return vivo && montada(vivo); };
    const Json personas = json::lista(cliente_, "personas");
    if (!api_ || personas.empty())
        co_return;
    // Copied because the in-app branch still needs it after the request, when the page and its id_
    // may be gone.
    const qint64 cuenta = id_;
    Json persona = personas.at(0);
    // A single person is used without asking. Otherwise rows match `personas` one to one, with no
    // extra row, so the chosen index is used directly.
    if (personas.size() > 1) {
        QList<equipo::OpcionHoja> ops;
        int n = 0;
        for (const Json& p : personas)
            ops.append({QStringLiteral("como-%1").arg(n++), QStringLiteral("person"), nombreDeAlguien(p), {}});
        auto hoja = equipo::elegirEnHoja(this, QStringLiteral("hoja-como-quien"), t(QStringLiteral("¿Como quién lo quieres ver?")), {}, ops);
        const std::optional<int> i = co_await hoja;
        if (!sigue() || !i)
            co_return;
        persona = personas.at(static_cast<std::size_t>(*i));
    }
    QString nombre = nombreDeAlguien(persona);
    if (nombre.isEmpty())
        nombre = t(QStringLiteral("este cliente"));
    auto forma = equipo::elegirEnHoja(
        this, QStringLiteral("hoja-ver-como"), t(QStringLiteral("Ver el panel de {}"), {nombre}),
        t(QStringLiteral("Tal como lo ve. Solo se puede mirar (30 minutos) y queda apuntado: el cliente lo ve en «Mi cuenta».")),
        {{QStringLiteral("en-la-app"), QStringLiteral("smartphone"), t(QStringLiteral("En la app")), t(QStringLiteral("Como lo ve en su móvil"))},
         {QStringLiteral("en-el-navegador"), QStringLiteral("open_in_browser"), t(QStringLiteral("En el navegador")),
          t(QStringLiteral("Su panel en la web"))}});
    const std::optional<int> como = co_await forma;
    if (!sigue() || !como)
        co_return;
    const std::optional<qint64> pid = json::entero(persona, "id");
    const bool enApp = *como == 0;
    auto envio = equipo::verComo(*api_, cuenta, pid, enApp);
    const std::optional<Json> r = co_await intentar(this, std::move(envio));
    // sigue() is not tested yet: the in-app branch goes on without the card, and the browser
    // branch makes that test itself further down.
    if (!r)
        co_return;
    if (enApp) {
        // The pass is handed over even when the card went meanwhile: the visit was already granted.
        if (!r->is_object() || !ganchos::entrarVerComo)
            co_return;
        // A copy that can be extended: the account id is added to the server's reply before the
        // hook receives it.
        Json pase = *r;
        pase["cuenta_id"] = cuenta;
        try {
            auto entra = ganchos::entrarVerComo(std::move(pase));
            co_await entra;
        } catch (...) {
            // The hook may fail after the card has gone, and then there is no page on which to
            // show the error.
            if (vivo && montada(vivo))
                avisar(vivo, std::current_exception());
        }
        co_return;
    }
    if (!sigue())
        co_return;
    if (const std::optional<QString> url = json::textoSi(*r, "url"); url && !url->isEmpty()) {
        auto abre = abrirEnlace(this, *url);
        co_await abre;
    }
}
