/*
 * Runs the team's actions on a request as coroutines of the conversation page. gestionar builds a
 * sheet whose controls each end it with a small JSON object, then looks at which key came back: a
 * changed field goes to actualizar, an `accion` to its own branch. actualizar sends the change on
 * top of the request's current fields, asks for consent if the server wants it, and reloads the
 * request. Each coroutine holds a QPointer to the page, because the page can be destroyed during a
 * co_await and its members must not be touched after that.
 */
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_util.h"
#include "pantallas/peticion/peticion.h"
#include "pantallas/peticion/peticion_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/alto_al_menos.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

// The team's management of a request: state, priority, "needs a person", assignment, extra charges,
// the time tracker, relief notes, and the request's service and client. The server decides what is
// allowed; every choice closes the sheet before anything is sent.

namespace {

// The longest concept sent with an extra charge; a longer request title is cut to this.
constexpr int kMaxConcepto = 150;

// One option row of the sheet; absent when its condition does not hold.
QPushButton* opcionGestion(Hoja* hoja, const QString& nombreIcono, const QString& etiqueta, const char* clave)
{
    // `clave` is both the object name and the `accion` value that gestionar compares, so the two
    // places must change together. The click handler keeps the bare pointer, so callers must pass
    // a string literal or something else that outlives the sheet.
    auto* b = new QPushButton(icono(nombreIcono, rolIconoBoton("texto")), t(etiqueta));
    b->setObjectName(QString::fromLatin1(clave));
    ponerClase(b, "texto");
    b->setStyleSheet(QStringLiteral("text-align: left;"));
    QObject::connect(b, &QPushButton::clicked, hoja, [hoja, clave] {
        Json v = Json::object();
        v["accion"] = clave;
        hoja->terminar(v);
    });
    return b;
}

// Builds one row for a person or an agent. A click ends the sheet with `tipo` and `ref`, the pair
// that asignar sends on as the new assignee.
QWidget* filaAsignable(Hoja* hoja, QWidget* figura, const QString& nombre, const QString& detalle, bool marcada,
                       const QString& tipo, const QString& ref)
{
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("asignable-") + tipo + QLatin1Char('-') + ref);
    b->setCheckable(true);
    b->setChecked(marcada);
    b->setProperty("marcada", marcada);
    // The button has no text of its own, since its labels sit in a layout inside it, so a screen
    // reader needs the name given here.
    b->setAccessibleName(nombre);
    ponerClase(b, "texto");
    auto* fila = new QHBoxLayout(b);
    fila->setContentsMargins(8, 6, 8, 6);
    fila->setSpacing(12);
    fila->addWidget(figura);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(0);
    auto* n = new Literal(nombre);
    columna->addWidget(n);
    if (!detalle.isEmpty()) {
        auto* d = new Literal(detalle);
        ponerClase(d, "pequeno");
        columna->addWidget(d);
    }
    fila->addLayout(columna, 1);
    if (marcada)
        fila->addWidget(new IconoVista(QStringLiteral("check"), 20,
                                       [](const QWidget*) { return QColor::fromRgb(Colores::azul); }));
    // A push button takes its size from its own text and icon, not from a layout placed inside it,
    // so the row's height has to be asked for separately.
    altoAlMenos(b, 52);
    QObject::connect(b, &QPushButton::clicked, hoja, [hoja, tipo, ref] {
        Json v = Json::object();
        v["tipo"] = json::s(tipo);
        v["ref"] = json::s(ref);
        hoja->terminar(v);
    });
    return b;
}

} // namespace

// Starts from the request's current state, priority and "needs a person" flag, then lets the
// change overwrite or add keys. A change of priority to "alta" thus goes out with the state and
// the flag as they are now, while an assignment adds its two keys to all three. A change that is
// not an object leaves the current values alone.
Json Conversacion::cuerpoActualizacion(const Json& p, const Json& cambio)
{
    Json cuerpo = Json::object();
    cuerpo["estado"] = json::en(p, "estado");
    cuerpo["prioridad"] = json::en(p, "prioridad");
    cuerpo["requiere_humano"] = json::verdad(p, "requiere_humano");
    if (cambio.is_object())
        for (const auto& [clave, valor] : cambio.items())
            cuerpo[clave] = valor;
    return cuerpo;
}

QCoro::Task<> Conversacion::gestionar()
{
    QPointer<Conversacion> vivo(this);
    // A copy to build the sheet from: peticion_ may be replaced while the sheet is open, and it is
    // read again after the wait.
    const Json p = peticion_;
    auto* hoja = new Hoja(this);
    hoja->setObjectName(QStringLiteral("hoja-gestionar"));
    auto* zona = new QScrollArea;
    zona->setFrameShape(QFrame::NoFrame);
    zona->setWidgetResizable(true);
    zona->setAccessibleName(t(QStringLiteral("Gestionar")));
    auto* dentro = new QWidget;
    auto* columna = new QVBoxLayout(dentro);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    // The states the team may set, in the server's order.
    const Json& estados = json::mapa(p, "estados");
    if (!estados.empty()) {
        columna->addWidget(new Texto(QStringLiteral("Estado")));
        auto* combo = new Desplegable;
        combo->setObjectName(QStringLiteral("estado-peticion"));
        combo->setAccessibleName(t(QStringLiteral("Estado")));
        const QString actual = json::texto(p, "estado");
        for (const auto& [codigo, etiqueta] : estados.items()) {
            combo->addItem(t(json::comoTexto(etiqueta)), json::q(codigo));
            if (json::q(codigo) == actual)
                combo->setCurrentIndex(combo->count() - 1);
        }
        // A combo box selects its first item by itself. When the current state is not among those
        // the team may set, the selection is cleared so that the box does not show a wrong state.
        if (combo->currentData().toString() != actual)
            combo->setCurrentIndex(-1);
        // `activated` fires for a choice by the user and not for the setCurrentIndex calls above,
        // so filling the box cannot end the sheet. It also fires when the same item is picked
        // again, which is dealt with after the wait.
        connect(combo, &QComboBox::activated, hoja, [hoja, combo] {
            Json v = Json::object();
            v["estado"] = json::s(combo->currentData().toString());
            hoja->terminar(v);
        });
        columna->addWidget(combo);
    }

    // Priority: exactly one segment selected.
    {
        auto* segmentos = new QWidget;
        segmentos->setObjectName(QStringLiteral("prioridad"));
        auto* fila = new QHBoxLayout(segmentos);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(0);
        // A button group is exclusive by default, so checking one segment unchecks the other two.
        auto* grupo = new QButtonGroup(segmentos);
        // A request without a priority is shown as "normal".
        QString actual = json::texto(p, "prioridad");
        if (actual.isEmpty())
            actual = QStringLiteral("normal");
        const std::pair<const char*, const char*> prioridades[] = {{"normal", "Normal"}, {"alta", "Alta"}, {"urgente", "Urgente"}};
        for (const auto& [valor, etiqueta] : prioridades) {
            auto* b = new QPushButton(t(QString::fromUtf8(etiqueta)));
            b->setObjectName(QStringLiteral("prioridad-") + QLatin1String(valor));
            b->setCheckable(true);
            b->setChecked(actual == QLatin1String(valor));
            ponerClase(b, "contorno");
            grupo->addButton(b);
            fila->addWidget(b);
            // `valor` is captured as a pointer to a string literal, so it stays valid after the
            // local array is gone.
            connect(b, &QPushButton::clicked, hoja, [hoja, valor] {
                Json v = Json::object();
                v["prioridad"] = valor;
                hoja->terminar(v);
            });
        }
        columna->addWidget(segmentos);
    }

    // "Needs a person".
    {
        auto* fila = new FilaInterruptor(QStringLiteral("Necesita a una persona"));
        fila->interruptor()->setObjectName(QStringLiteral("requiere-humano"));
        const bool humano = json::verdad(p, "requiere_humano");
        fila->ponerValor(humano);
        connect(fila->interruptor(), &Interruptor::pedido, hoja, [hoja](bool nuevo) {
            Json v = Json::object();
            v["requiere_humano"] = nuevo;
            hoja->terminar(v);
        });
        columna->addWidget(fila);
    }

    if (json::verdad(p, "puede_asignar"))
        columna->addWidget(opcionGestion(hoja, QStringLiteral("person_add"), QStringLiteral("Asignar"), "asignar"));
    if (json::verdad(p, "puede_cobrar"))
        columna->addWidget(opcionGestion(hoja, QStringLiteral("euro"), QStringLiteral("Cobrar como extra"), "cobrar-extra"));
    columna->addWidget(opcionGestion(hoja, QStringLiteral("timer"), QStringLiteral("Empezar a contar el tiempo"), "empezar-tiempo"));
    columna->addWidget(opcionGestion(hoja, QStringLiteral("open_in_new"), QStringLiteral("Abrir el servicio"), "abrir-servicio"));
    columna->addWidget(opcionGestion(hoja, QStringLiteral("edit_note"), QStringLiteral("Dejar una nota de relevo"), "dejar-relevo"));
    if (!json::en(p, "cliente_id").is_null())
        columna->addWidget(opcionGestion(hoja, QStringLiteral("badge"), QStringLiteral("Ficha del cliente"), "ficha-cliente"));
    columna->addStretch(1);
    zona->setWidget(dentro);
    // The list asks for its natural height up to 520 pixels; what goes beyond that is reached by
    // scrolling.
    zona->setMinimumHeight(std::min(dentro->sizeHint().height(), 520));
    hoja->cuerpo()->addWidget(zona, 1);

    auto espera = hoja->mostrar();
    const Json v = co_await espera;
    // `vivo` comes first because the other tests read the page's members. A result that is not an
    // object carries no choice, so nothing is sent.
    if (!vivo || !v.is_object() || !montada(this) || !api_)
        co_return;
    // Read again after the wait, so the comparison and the ids below come from the request as it
    // stands now, not as it was when the sheet opened.
    const Json ahora = peticion_;
    if (v.contains("estado")) {
        // Picking the state the request already has sends nothing.
        if (json::texto(v, "estado") != json::texto(ahora, "estado")) {
            auto cambio = actualizar(v);
            co_await cambio;
        }
        co_return;
    }
    if (v.contains("prioridad") || v.contains("requiere_humano")) {
        auto cambio = actualizar(v);
        co_await cambio;
        co_return;
    }
    const QString accion = json::texto(v, "accion");
    // For the timer this value is sent as it stands, even when null; opening the service instead
    // needs a usable id and stops without one.
    const Json servicio = json::en(ahora, "servicio_id");
    Json args = Json::object();
    if (accion == QLatin1String("asignar")) {
        auto a = asignar();
        co_await a;
    } else if (accion == QLatin1String("cobrar-extra")) {
        auto c = cobrar();
        co_await c;
    } else if (accion == QLatin1String("empezar-tiempo")) {
        Json d = Json::object();
        d["accion"] = "empezar";
        d["servicio"] = servicio;
        d["peticion"] = id_;
        auto envio = api_->post(QStringLiteral("/equipo/horas"), std::move(d));
        auto hecho = intentar(this, std::move(envio), QStringLiteral("Cronómetro en marcha. Lo paras en «Hoy»."));
        co_await hecho;
    } else if (accion == QLatin1String("abrir-servicio")) {
        const std::optional<qint64> id = idOAviso(this, json::entero(ahora, "servicio_id"));
        if (!id)
            co_return;
        args["id"] = *id;
        args["equipo"] = true;
        // The page is pushed without a co_await, so this coroutine ends while the new page stays
        // open.
        lanzar(ir(this, crearPagina(QStringLiteral("ServicioPagina"), api_, api_->usuario.value_or(Json::object()), args)));
    } else if (accion == QLatin1String("dejar-relevo")) {
        auto nota = dejarNota();
        co_await nota;
    } else if (accion == QLatin1String("ficha-cliente")) {
        const std::optional<qint64> id = idOAviso(this, json::entero(ahora, "cliente_id"));
        if (!id)
            co_return;
        const Json usuario = api_->usuario.value_or(Json::object());
        args["id"] = *id;
        // The client page gets the signed-in user's own `dinero` permission, not anything from the
        // request.
        args["dinero"] = json::verdad(json::mapa(usuario, "puede"), "dinero");
        lanzar(ir(this, crearPagina(QStringLiteral("ClientePagina"), api_, usuario, args)));
    }
}

// Sends the change and then reloads the request. There are three ways through: success goes
// straight to the reload; an ApiError with `necesita_confirmar` leads to a question and, on yes, a
// second send with `forzar`; any other failure is shown and ends here without a reload.
QCoro::Task<> Conversacion::actualizar(Json cambio)
{
    QPointer<Conversacion> vivo(this);
    // A pointer of its own to the api, because it must be checked again after the question has
    // been open for a while.
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    Json cuerpo = cuerpoActualizacion(peticion_, cambio);
    // C++ does not allow co_await inside a catch block, so the handlers just record what happened
    // and the question is asked after them.
    std::exception_ptr fallo;
    std::optional<QString> fuera; // the server's words when it asks for consent
    try {
        // The body is not moved away here, because the second send needs it again.
        auto envio = api->actualizarPeticion(id_, cuerpo);
        co_await envio;
    } catch (const ApiError& e) {
        if (json::verdad(e.datos, "necesita_confirmar"))
            fuera = e.mensaje;
        else
            fallo = std::current_exception();
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!vivo || !montada(this))
        co_return;
    if (fallo) {
        avisar(this, fallo);
        co_return;
    }
    if (fuera) {
        OpcionesConfirmar op;
        op.si = QStringLiteral("Asignar igualmente");
        op.no = QStringLiteral("Cancelar");
        auto pregunta = confirmar(this, QStringLiteral("Está fuera esos días"), *fuera, op);
        const bool si = co_await pregunta;
        if (!si || !vivo || !montada(this) || !api)
            co_return;
        // The second send repeats the first body plus `forzar`. It is not rebuilt from peticion_,
        // so the user confirms exactly what was refused.
        cuerpo["forzar"] = true;
        auto reenvio = api->actualizarPeticion(id_, cuerpo);
        auto hecho = intentar(this, std::move(reenvio));
        const std::optional<Json> r = co_await hecho;
        if (!r || !vivo)
            co_return;
    }
    // The page is refreshed from the server instead of patching the change into peticion_ locally.
    auto recarga = recargar_();
    co_await recarga;
}

// Loads the people and agents first, shows them in a sheet, and hands the choice to actualizar,
// which also covers the case where the server asks for consent. If the list cannot be loaded, no
// sheet opens.
QCoro::Task<> Conversacion::asignar()
{
    QPointer<Conversacion> vivo(this);
    if (!api_)
        co_return;
    auto carga = api_->get(QStringLiteral("/equipo/asignables"));
    auto cargado = intentar(this, std::move(carga));
    const std::optional<Json> r = co_await cargado;
    if (!r || !vivo || !montada(this))
        co_return;
    const Json p = peticion_;
    const QString tipoActual = json::texto(p, "asignado_tipo");
    const QString refActual = json::texto(p, "asignado_ref");

    auto* hoja = new Hoja(this);
    hoja->setObjectName(QStringLiteral("hoja-asignar"));
    // Its handle moves it between 30 % and 90 % of the window, never to the full screen.
    hoja->arrastrable(0.3, 0.9);
    auto* zona = new QScrollArea;
    zona->setFrameShape(QFrame::NoFrame);
    zona->setWidgetResizable(true);
    zona->setAccessibleName(t(QStringLiteral("Asignar")));
    auto* dentro = new QWidget;
    auto* columna = new QVBoxLayout(dentro);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(2);
    columna->addWidget(new Titulo(QStringLiteral("Personas")));
    for (const Json& persona : json::lista(*r, "personas")) {
        const QString id = json::texto(persona, "id");
        QString detalle = json::texto(persona, "rol");
        // The zone is optional: role "A" with zone "B" reads "A · B", and without a zone the role
        // stands alone, with no trailing separator.
        if (auto zonaPersona = json::textoSi(persona, "zona"); zonaPersona && !zonaPersona->isEmpty())
            detalle += QStringLiteral(" · ") + *zonaPersona;
        auto* figura = new Avatar(json::texto(persona, "nombre"), json::en(persona, "avatar"), 16);
        // Without a picture (or until it loads) a person icon stands in, not the initials.
        figura->ponerIcono(QStringLiteral("person"));
        columna->addWidget(filaAsignable(hoja, figura, json::texto(persona, "nombre"), detalle,
                                         tipoActual == QLatin1String("persona") && refActual == id, QStringLiteral("persona"), id));
    }
    columna->addWidget(new Titulo(QStringLiteral("Agentes de IA")));
    for (const Json& agente : json::lista(*r, "agentes")) {
        const QString ref = json::texto(agente, "ref");
        auto* figura = new IconoVista(QStringLiteral("smart_toy"), 32,
                                      [](const QWidget* w) { return w->palette().color(QPalette::ButtonText); });
        columna->addWidget(filaAsignable(hoja, figura, json::texto(agente, "nombre"), {},
                                         tipoActual == QLatin1String("agente") && refActual == ref, QStringLiteral("agente"), ref));
    }
    columna->addStretch(1);
    zona->setWidget(dentro);
    hoja->cuerpo()->addWidget(zona, 1);
    // It opens at 70 % of the window's height.
    if (QWidget* ventana = window())
        hoja->setMinimumHeight(ventana->height() * 7 / 10);

    auto espera = hoja->mostrar();
    const Json v = co_await espera;
    if (!vivo || !v.is_object() || !montada(this))
        co_return;
    // The sheet's `tipo` and `ref` are renamed to the keys the request itself uses.
    Json cambio = Json::object();
    cambio["asignado_tipo"] = json::en(v, "tipo");
    cambio["asignado_ref"] = json::en(v, "ref");
    auto envio = actualizar(cambio);
    co_await envio;
}

// Asks for an amount, adds it to the request's service as a separate extra, and reloads. It needs
// a service id; without one it ends after the prompt and nothing is sent.
QCoro::Task<> Conversacion::cobrar()
{
    QPointer<Conversacion> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Importe (IVA incluido)");
    op.ayuda = QStringLiteral("Se añade al proyecto como pago aparte y el cliente lo ve con «Pagar».");
    op.teclado = Teclado::Decimal;
    op.boton = QStringLiteral("Guardar");
    auto pregunta = pedirTexto(this, QStringLiteral("Cobrar como extra"), op);
    const std::optional<QString> escrito = co_await pregunta;
    // A cancelled prompt is read as empty text, so it takes the same path as text that is no
    // number.
    const std::optional<double> importe = numeroDe(escrito.value_or(QString()).trimmed());
    // The smallest amount accepted is 1: 0.99 ends here without a message, while 1 goes on.
    if (!importe || *importe < 1 || !vivo || !montada(this) || !api_)
        co_return;
    const Json p = peticion_;
    const std::optional<qint64> servicio = json::entero(p, "servicio_id");
    if (!servicio)
        co_return;
    Json d = Json::object();
    d["concepto"] = json::s(json::texto(p, "titulo").left(kMaxConcepto));
    d["importe"] = *importe;
    d["modo"] = "aparte";
    d["peticion"] = id_;
    auto envio = textoComoRespuesta(api_->accionServicio(*servicio, QStringLiteral("extras"), std::move(d)));
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // The notice and the reload below are for a charge that went through; an empty result skips
    // both.
    if (!r || !vivo || !montada(this))
        co_return;
    avisar(this, QStringLiteral("Extra de {} añadido y cliente avisado."), {euros(*importe)});
    auto recarga = recargar_();
    co_await recarga;
}

QCoro::Task<> Conversacion::dejarNota()
{
    QPointer<Conversacion> vivo(this);
    bool guardada = false;
    try {
        auto nota = admin::dejarRelevo(this, api_, id_);
        guardada = co_await nota;
    } catch (...) {
        // The people could not be loaded: the card stays as it was, and nothing is shown.
    }
    // The card is renewed only after a note was really saved; a cancelled sheet leaves it
    // untouched.
    if (guardada && vivo)
        renovarRelevos();
}

// Swaps the relief card for a newly built one instead of refreshing the old. With no layout for
// the team's cards there is nothing to do.
void Conversacion::renovarRelevos()
{
    if (!tarjetasEquipo_)
        return;
    auto* nueva = new RelevosTarjeta(api_, id_);
    if (relevos_) {
        // replaceWidget hands back the old layout item, which the caller then owns, hence the
        // delete. That does not delete the card itself, so the card is released separately, once
        // control is back in the event loop.
        delete tarjetasEquipo_->replaceWidget(relevos_, nueva);
        relevos_->deleteLater();
    } else {
        // The first relief card goes to the top, above any other team card.
        tarjetasEquipo_->insertWidget(0, nueva);
    }
    relevos_ = nueva;
}

// Adds a saved answer after what is already written, with a blank line between: "Hola " and
// "Gracias" become "Hola", an empty line, "Gracias". Text made of spaces alone counts as empty, so
// the answer stands by itself.
QString Conversacion::conRespuesta(const QString& actual, const QString& respuesta)
{
    const QString escrito = actual.trimmed();
    return escrito.isEmpty() ? respuesta : escrito + QStringLiteral("\n\n") + respuesta;
}

QCoro::Task<> Conversacion::insertarRespuesta()
{
    QPointer<Conversacion> vivo(this);
    std::optional<QString> respuesta;
    try {
        auto eleccion = admin::elegirRespuesta(this, api_, id_);
        respuesta = co_await eleccion;
    } catch (...) {
        // The saved answers could not be loaded: the composer stays as it was.
        co_return;
    }
    if (!respuesta || !vivo)
        co_return;
    // The composer is read after the wait, so text that changed while the list was open is kept.
    texto_->setPlainText(conRespuesta(texto_->toPlainText(), *respuesta));
    // setPlainText puts the cursor back at the start; moving it lets the user go on typing after
    // the answer.
    texto_->moveCursor(QTextCursor::End);
    texto_->setFocus();
}
