/*
 * Shows one contact with its details, state and notes, and lets the user call, reply, change the
 * state, add a note or delete it. The loader reads the contact by id_ and construir builds the
 * whole page from that answer. Changes aren't patched into the widgets: each goes to the server
 * and, if accepted, a reload rebuilds the page, except deletion, which closes it. Calling and
 * replying both pass through trasContestar, which moves a new contact on to "contestado" once the
 * link has opened. The coroutines check that the page still stands after each wait before using it
 * again.
 */
#include "pantallas/negocio/contacto.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "correo.h"
#include "fechas.h"
#include "formato.h"
#include "paginas.h"
#include "pantallas/negocio/contactos.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/fila_igual.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/campo_con_boton.h"

namespace {

// Both arguments are held by value in the coroutine. A missing session becomes an exception, so
// construir isn't run with an empty contact.
QCoro::Task<Json> leerContacto(QPointer<Api> api, qint64 id)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir: the page goes with its session
    QCoro::Task<Json> carga = negocio::contacto(*api, id);
    co_return co_await std::move(carga);
}

// A line of server text that a person may select and copy.
QLabel* seleccionable(const QString& texto, const QString& nombre)
{
    QLabel* l = rotulo(texto, false);
    l->setObjectName(nombre);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// Flattens one value for display. An object gives its values joined by spaces, without their keys:
// {"nombre": "Pan", "cantidad": 2} reads "Pan 2", in the order the object iterates.
QString textoDeValor(const Json& v)
{
    if (v.is_object()) {
        QStringList partes;
        for (const auto& [k, x] : v.items())
            partes << json::comoTexto(x);
        return partes.join(u' ');
    }
    return json::comoTexto(v);
}

} // namespace

// Keeps only "+" and the digits 0 to 9, wherever they stand: "(+34) 600 00" becomes "+3460000". A
// text without any gives an empty string, which callers take as nothing to dial.
QString numeroMarcable(const Json& c)
{
    QString r;
    for (const QChar ch : json::texto(c, "telefono"))
        if (ch == u'+' || (ch >= u'0' && ch <= u'9'))
            r += ch;
    return r;
}

// Turns the contact's extra fields into one text per key. A plain value gives "Mesa: 4"; a list
// gives a single block, "Extras:" followed by a line "· Luz" and a line "· Sonido". Anything that
// isn't an object, null included, gives no lines.
QStringList lineasDatos(const Json& datos)
{
    QStringList l;
    if (!datos.is_object())
        return l;
    for (const auto& [clave, valor] : datos.items()) {
        const QString k = json::q(clave);
        if (valor.is_array()) {
            // The whole list stays in one string with line breaks, so it becomes a single label
            // that can be selected in one go. An empty list leaves just the key and its colon.
            QString bloque = k + QStringLiteral(":");
            for (const Json& item : valor)
                bloque += QStringLiteral("\n· ") + textoDeValor(item);
            l << bloque;
        } else {
            l << k + QStringLiteral(": ") + textoDeValor(valor);
        }
    }
    return l;
}

ContactoPagina::ContactoPagina(Api* api, qint64 id, QWidget* padre)
    : Pagina(QStringLiteral("Contacto"), padre), api_(api), id_(id)
{
    setObjectName(QStringLiteral("ContactoPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a = api_;
    // The id is copied into the loading function, so every reload asks for the same contact. The
    // session travels as a guarded pointer and is tested anew at each load.
    cargador_ = new Cargador([a, id] { return leerContacto(a, id); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Runs after every load and makes all the widgets afresh, so the sections needn't know how to
// update themselves. The sections only borrow the loaded data; their handlers copy what they need
// later.
QWidget* ContactoPagina::construir(const Json& datos)
{
    const Json& c = json::mapa(datos, "contacto");
    auto* lista = new Lista(QMargins(16, 16, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lista->anadir(tarjetaPrincipal(c));
    anadirDatos(lista, c);
    anadirEstados(lista, c, json::mapa(datos, "estados"));
    anadirNotas(lista, c);
    lista->anadirEspacio(16);
    auto* borrar = botonNegocio(QStringLiteral("contacto-borrar"), QStringLiteral("Borrar este contacto"),
                                 QStringLiteral("delete_outline"), "textoPeligro");
    connect(borrar, &QPushButton::clicked, this, [this] { lanzar(this->borrar()); });
    lista->anadir(borrar);
    return lista;
}

// Builds the main card from top to bottom, leaving out the rows whose data is missing, so that no
// blank labels appear. The state chip and the small line are made in every case.
QWidget* ContactoPagina::tarjetaPrincipal(const Json& c)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("contacto-principal"));
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(8);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(10);
    cabecera->addWidget(new IconoVista(iconoContacto(c), 28, [](const QWidget* w) { return w->palette().color(QPalette::Highlight); },
                                       tarjeta));
    const std::optional<QString> nombre = textoSiHay(c, "nombre");
    // The second argument is true only for the fallback, as with the page's other fixed texts; a
    // name from the server passes false.
    QLabel* titulo = rotulo(nombre.value_or(QStringLiteral("Sin nombre")), !nombre, 22, QFont::ExtraBold);
    titulo->setObjectName(QStringLiteral("contacto-nombre"));
    cabecera->addWidget(titulo, 1);
    columna->addLayout(cabecera);

    auto* chip = new EstadoChip(json::textoSi(c, "estado"), json::texto(c, "estado_texto"));
    chip->setObjectName(QStringLiteral("contacto-estado"));
    columna->addWidget(chip, 0, Qt::AlignLeft);

    // Grows piece by piece, each optional part bringing its own separator: type "Reserva" with
    // reference "R12" starts as "Reserva R12", then come the age and, if there is one, the domain.
    QString linea = json::texto(c, "tipo_texto");
    if (const auto referencia = textoSiHay(c, "referencia"))
        linea += u' ' + *referencia;
    linea += QStringLiteral(" · ") + haceCuanto(json::textoSi(c, "fecha"));
    if (const auto dominio = textoSiHay(c, "dominio"))
        linea += QStringLiteral(" · ") + *dominio;
    QLabel* pequena = rotulo(linea, false, 12);
    pequena->setObjectName(QStringLiteral("contacto-linea"));
    ponerClase(pequena, "secundario");
    columna->addWidget(pequena);

    if (json::numero(c, "importe")) {
        QLabel* importe = rotulo(euros(json::en(c, "importe")), false, 22, QFont::ExtraBold);
        importe->setObjectName(QStringLiteral("contacto-importe"));
        columna->addWidget(importe);
    }
    if (const auto evento = textoSiHay(c, "fecha_evento")) {
        QLabel* fecha = rotulo(QStringLiteral("📅 ") + fechaLarga(*evento), false, 14, QFont::Bold);
        fecha->setObjectName(QStringLiteral("contacto-evento"));
        columna->addWidget(fecha);
    }
    if (const auto mensaje = textoSiHay(c, "mensaje"))
        columna->addWidget(seleccionable(*mensaje, QStringLiteral("contacto-mensaje")));
    if (const auto email = textoSiHay(c, "email"))
        columna->addWidget(seleccionable(*email, QStringLiteral("contacto-email")));
    if (const auto telefono = textoSiHay(c, "telefono"))
        columna->addWidget(seleccionable(*telefono, QStringLiteral("contacto-telefono")));

    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    // Tests the dialable number and not the raw field: a telephone such as "no tiene" is still
    // shown above but gets no call button.
    if (!numeroMarcable(c).isEmpty()) {
        auto* llamar = botonNegocio(QStringLiteral("contacto-llamar"), QStringLiteral("Llamar"), QStringLiteral("call"));
        connect(llamar, &QPushButton::clicked, this, [this, c] { lanzar(this->llamar(c)); });
        botones->addWidget(llamar);
    }
    // One channel is enough for the button. The sheet tests the same two fields, so it opens with
    // at least one way to send.
    if (textoSiHay(c, "whatsapp") || textoSiHay(c, "email")) {
        auto* responder = botonNegocio(QStringLiteral("contacto-responder"), QStringLiteral("Responder"), QStringLiteral("reply"),
                                        "tonal");
        connect(responder, &QPushButton::clicked, this, [this, c] {
            // The templates are read at the click from the data the loader holds then, and passed
            // by value, so the sheet has its own copy while it is open.
            const Json& plantillas = json::lista(cargador_->datos(), "plantillas");
            lanzar(this->responder(c, plantillas));
        });
        botones->addWidget(responder);
    }
    botones->addStretch(1);
    columna->addLayout(botones);
    return tarjeta;
}

// Adds neither heading nor card when there are no lines, so the section is absent instead of
// empty.
void ContactoPagina::anadirDatos(Lista* lista, const Json& c)
{
    const QStringList lineas = lineasDatos(json::en(c, "datos"));
    if (lineas.isEmpty())
        return;
    lista->anadir(new Titulo(QStringLiteral("Más datos")));
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("contacto-datos"));
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(16, 12, 16, 12);
    columna->setSpacing(6);
    for (const QString& l : lineas)
        columna->addWidget(seleccionable(l, QStringLiteral("dato")));
    lista->anadir(tarjeta);
}

// Makes one chip per state the server offers, with its key as the value to send and its label as
// the text. If the contact's state isn't among the keys, no chip is marked.
void ContactoPagina::anadirEstados(Lista* lista, const Json& c, const Json& estados)
{
    lista->anadir(new Titulo(QStringLiteral("¿En qué ha quedado?")));
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("contacto-estados"));
    auto* flujo = new DisposicionFluida(chips, 6);
    flujo->setContentsMargins(0, 0, 0, 0);
    const QString actual = json::texto(c, "estado");
    for (const auto& [clave, etiqueta] : estados.items()) {
        auto* b = new QPushButton;
        const QString k = json::q(clave);
        b->setObjectName(QStringLiteral("contacto-estado-") + k);
        b->setText(json::comoTexto(etiqueta));
        b->setCheckable(true);
        b->setChecked(k == actual);
        ponerClase(b, "chip");
        // The chosen one too: tapping it sends it again.
        connect(b, &QPushButton::clicked, this, [this, b, k, actual] {
            // A checkable button has already flipped by the time clicked arrives. This puts the
            // mark back to the loaded state, so with "nuevo" loaded, tapping "contestado" doesn't
            // mark it until the reload confirms it; after a failure the chips still tell the
            // truth. setChecked doesn't emit clicked, so nothing is sent twice.
            b->setChecked(k == actual);
            lanzar(cambiarEstado(k));
        });
        flujo->addWidget(b);
    }
    lista->anadir(chips);
}

// The add button sits in the heading and is there even without notes, which is why it is built
// before the early return.
void ContactoPagina::anadirNotas(Lista* lista, const Json& c)
{
    auto* anadir = new QPushButton(icono(QStringLiteral("add"), QPalette::Highlight), t(QStringLiteral("Añadir")));
    anadir->setObjectName(QStringLiteral("contacto-nota-anadir"));
    ponerClase(anadir, "texto");
    connect(anadir, &QPushButton::clicked, this, [this] { lanzar(anadirNota()); });
    lista->anadir(new Titulo(QStringLiteral("Notas"), anadir));
    const Json& notas = json::lista(c, "notas");
    if (notas.empty()) {
        auto* nada = rotulo(QStringLiteral("Sin notas."), true, 13);
        nada->setObjectName(QStringLiteral("contacto-sin-notas"));
        ponerClase(nada, "secundario");
        lista->anadir(nada);
        return;
    }
    // The last note first.
    int n = 0;
    for (auto it = notas.rbegin(); it != notas.rend(); ++it, ++n) {
        auto* tarjeta = new QFrame;
        // The number follows the order on screen, not the stored one: of three notes,
        // "contacto-nota-0" is the last in the list.
        tarjeta->setObjectName(QStringLiteral("contacto-nota-") + QString::number(n));
        ponerClase(tarjeta, "tarjeta");
        auto* columna = new QVBoxLayout(tarjeta);
        columna->setContentsMargins(12, 8, 12, 8);
        columna->setSpacing(2);
        QLabel* texto = rotulo(json::texto(*it, "texto"), false, 14);
        texto->setObjectName(QStringLiteral("texto"));
        columna->addWidget(texto);
        QLabel* pie = rotulo(json::texto(*it, "por") + QStringLiteral(" · ") + haceCuanto(json::textoSi(*it, "fecha")),
                                    false, 12);
        pie->setObjectName(QStringLiteral("pie"));
        ponerClase(pie, "secundario");
        columna->addWidget(pie);
        lista->anadir(tarjeta);
    }
}

// Opens the dialler link and, only if it opened, lets trasContestar update the state. Whether the
// call was made isn't known here. The number is taken from the contact before the contact is moved
// on.
QCoro::Task<> ContactoPagina::llamar(Json c)
{
    QPointer<ContactoPagina> vivo(this);
    QCoro::Task<bool> abrir = enlaceAbierto(this, QStringLiteral("tel:") + numeroMarcable(c));
    const bool salio = co_await std::move(abrir);
    if (!salio || !montada(vivo))
        co_return;
    QCoro::Task<> tras = vivo->trasContestar(std::move(c));
    co_await std::move(tras);
}

// Shows a sheet to write the reply and choose a channel, then opens that channel's link with the
// text. Nothing is sent by the page itself. The contact and the templates are the coroutine's own
// copies, since a reload could replace the loaded data while the sheet is open.
QCoro::Task<> ContactoPagina::responder(Json c, Json plantillas)
{
    QPointer<ContactoPagina> vivo(this);
    auto* hoja = new Hoja(this);
    hoja->setObjectName(QStringLiteral("contacto-responder-hoja"));
    const std::optional<QString> nombre = textoSiHay(c, "nombre");
    auto* titulo = new Texto;
    if (nombre)
        titulo->ponerTexto(QStringLiteral("Responder a {}"), {*nombre});
    else
        titulo->ponerTexto(QStringLiteral("Responder a este contacto"));
    titulo->setObjectName(QStringLiteral("titulo"));
    ponerClase(titulo, "tituloMedio");
    hoja->cuerpo()->addWidget(titulo);

    auto* campo = new QPlainTextEdit;
    campo->setObjectName(QStringLiteral("contacto-respuesta"));
    conEtiqueta(campo, QStringLiteral("Tu respuesta"));
    medirLineas(campo, 3, 8, true);
    // The first template is the starting text, so it can go out with one tap; the buttons below
    // replace the whole field, including anything typed.
    if (plantillas.is_array() && !plantillas.empty())
        campo->setPlainText(json::texto(plantillas.at(0), "texto"));

    if (plantillas.is_array() && !plantillas.empty()) {
        auto* chips = new QWidget;
        auto* flujo = new DisposicionFluida(chips, 6);
        flujo->setContentsMargins(0, 0, 0, 0);
        int i = 0;
        for (const Json& p : plantillas) {
            auto* b = new QPushButton(json::texto(p, "titulo"));
            b->setObjectName(QStringLiteral("plantilla-") + QString::number(i++));
            ponerClase(b, "contorno");
            // Each button carries its own copy of the template's text. With the field as the
            // connection's context, the handler is dropped when the field is destroyed.
            connect(b, &QPushButton::clicked, campo, [campo, texto = json::texto(p, "texto")] { campo->setPlainText(texto); });
            flujo->addWidget(b);
        }
        hoja->cuerpo()->addWidget(chips);
    }
    // The field ends in its dictation button, inside its border.
    hoja->cuerpo()->addWidget(api_ && api_->dispositivo() ? campoConBoton(campo, new BotonDictar(api_->dispositivo(), campo))
                                                         : static_cast<QWidget*>(campo));

    // What the field holds when a channel is chosen: the sheet's widgets go with it.
    auto texto = std::make_shared<QString>();
    // Equal buttons, one a row where side by side they would wrap their words unevenly.
    auto* botones = new DisposicionFilaIgual(nullptr, 8);
    if (textoSiHay(c, "whatsapp")) {
        auto* wa = botonNegocio(QStringLiteral("contacto-enviar-whatsapp"), QStringLiteral("Enviar por WhatsApp"),
                                 QStringLiteral("chat"));
        // The text must be copied before terminar ends the sheet, because the field isn't read
        // after that. The shared string is held by both handlers and by the waiting coroutine.
        connect(wa, &QPushButton::clicked, hoja, [hoja, campo, texto] {
            *texto = campo->toPlainText();
            hoja->terminar(Json("whatsapp"));
        });
        botones->addWidget(wa);
    }
    if (textoSiHay(c, "email")) {
        auto* correo = botonNegocio(QStringLiteral("contacto-enviar-correo"), QStringLiteral("Enviar por correo"),
                                     QStringLiteral("mail"), "contorno");
        connect(correo, &QPushButton::clicked, hoja, [hoja, campo, texto] {
            *texto = campo->toPlainText();
            hoja->terminar(Json("correo"));
        });
        botones->addWidget(correo);
    }
    hoja->pie()->addLayout(botones);

    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json canal = co_await std::move(mostrada);
    // The two send buttons end the sheet with a string. Any other result stops here, so no link is
    // opened and the state doesn't change.
    if (!canal.is_string() || !montada(vivo))
        co_return;
    const QString enlace = canal == "whatsapp"
                               ? whatsappCon(json::texto(c, "whatsapp"), *texto)
                               : enlaceCorreo(json::texto(c, "email"), t(QStringLiteral("Re: tu mensaje")), *texto);
    // An empty link means there is nothing to open: the user is told and the contact keeps its
    // state.
    if (enlace.isEmpty()) {
        avisar(vivo, mensajeSinCorreo());
        co_return;
    }
    QCoro::Task<bool> abrir = enlaceAbierto(vivo, enlace);
    const bool salio = co_await std::move(abrir);
    if (!salio || !montada(vivo))
        co_return;
    QCoro::Task<> tras = vivo->trasContestar(std::move(c));
    co_await std::move(tras);
}

// Moves only a "nuevo" contact to "contestado", so answering again doesn't overwrite a later state
// chosen by hand. The state tested is the one in the copy taken when the card was built.
QCoro::Task<> ContactoPagina::trasContestar(Json c)
{
    if (json::texto(c, "estado") != QLatin1String("nuevo"))
        co_return;
    QCoro::Task<> cambio = cambiarEstado(QStringLiteral("contestado"));
    co_await std::move(cambio);
}

// Sends the state and reloads on success. Both the chips and trasContestar come through here, so
// they share the same checks.
QCoro::Task<> ContactoPagina::cambiarEstado(QString estado)
{
    QPointer<ContactoPagina> vivo(this);
    QPointer<Api> a = api_;
    if (!a)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::estadoContacto(*a, id_, estado));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

// Asks for the text first and contacts the server only if there is some; a cancelled or empty note
// changes nothing.
QCoro::Task<> ContactoPagina::anadirNota()
{
    QPointer<ContactoPagina> vivo(this);
    OpcionesTexto op;
    op.lineas = 3;
    QCoro::Task<std::optional<QString>> pedido = pedirTexto(this, QStringLiteral("Añadir una nota"), op);
    const std::optional<QString> nota = co_await std::move(pedido);
    // The page and its session may have gone while the dialog was open. The order counts: the page
    // is tested before its api_ is read through the pointer.
    if (!nota || nota->isEmpty() || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(vivo, negocio::notaContacto(*vivo->api_, id_, *nota));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

// Deletes only after a confirmation, then closes the page instead of reloading it, because the
// contact it would ask for no longer exists. If the server call fails, the page stays open.
QCoro::Task<> ContactoPagina::borrar()
{
    QPointer<ContactoPagina> vivo(this);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Borrar");
    op.peligro = true;
    QCoro::Task<bool> pregunta =
        confirmar(this, QStringLiteral("Borrar el contacto"), QStringLiteral("Se borran sus datos y sus notas. No se puede deshacer."), op);
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(vivo, negocio::borrarContacto(*vivo->api_, id_));
    const std::optional<Json> r = co_await std::move(hecho);
    if (r && montada(vivo))
        vivo->cerrar();
}

// Registered with the "id" key, so the factory receives the contact's number as a separate
// argument and doesn't have to read it from the JSON ones, which it ignores.
static const RegistroPagina registroContacto(QStringLiteral("ContactoPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new ContactoPagina(api, id);
});
