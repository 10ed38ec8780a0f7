/*
 * Draws the sheet of one element of the model map (an agent, a zone or another kind) and the page
 * where a model is picked for it. The sheet is built wholly from x_, and its buttons start
 * coroutines that ask what they need, put the new values in a small object and hand it to
 * mandar(). That one sends it, takes the element that comes back as the new x_ and builds the
 * sheet again. The picker closes with the chosen model as its result, which cambiarModelo() awaits
 * once for the model and perhaps again for a reserve. A page can be closed during a wait, so the
 * coroutines check that it is still mounted before they use it again.
 */
#include "pantallas/asistente/ficha_ia.h"
#include "contado.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "pantallas/asistente/modelos_ia.h"
#include "pantallas/asistente/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/dialogo.h"
#include "widgets/lugar.h"
#include "widgets/titulo_dialogo.h"

namespace {

// A row that runs its action on a click, Enter or Space.
class FilaTocableIA : public QFrame {
public:
    // The action is called without a test, so it must not be empty: calling an empty std::function
    // throws.
    FilaTocableIA(std::function<void()> alTocar, QWidget* padre = nullptr) : QFrame(padre), alTocar_(std::move(alTocar))
    {
        // A plain frame takes no focus; without this the row could not be reached with Tab and
        // keyPressEvent() would get no keys.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Qt sends the release to the widget that was pressed even if the pointer has left it, so
        // letting go outside the row cancels the click.
        if (rect().contains(e->position().toPoint()))
            alTocar_();
    }
    // Keys that are not handled go to the base class, which lets them travel on to the parent, so
    // scrolling or closing by keyboard still works from a focused row.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            alTocar_();
        else
            QFrame::keyPressEvent(e);
    }

private:
    std::function<void()> alTocar_;
};

// Takes text that is ready to show: data, or phrases the caller has already passed through t().
// Without a class the label keeps its default look.
QLabel* lineaFichaIA(const QString& texto, QWidget* padre, const char* clase = nullptr)
{
    auto* l = new Literal(texto, padre);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// `texto` is the untranslated phrase, since t() is applied here; passing it already translated
// would look it up twice. A button that is not filled gets "contorno" both as its class and as the
// role of its icon, so the two match. An empty icon name gives a button with text only.
QPushButton* botonFichaIA(const QString& nombre, const QString& texto, const QString& nombreIcono, bool relleno, QWidget* padre)
{
    auto* b = new BotonEnLineas(t(texto), padre);
    b->setObjectName(nombre);
    if (!nombreIcono.isEmpty())
        b->setIcon(icono(nombreIcono, rolIconoBoton(relleno ? nullptr : "contorno")));
    if (!relleno)
        ponerClase(b, "contorno");
    return b;
}

} // namespace

// The key that tells the server which element a change is for. Agents go by their "id" and
// everything else by its "clave", so an agent with id 7 gives "7".
QString claveIA(const Json& elemento)
{
    if (json::texto(elemento, "tipo") == QLatin1String("agente")) {
        if (const std::optional<qint64> id = json::entero(elemento, "id"))
            return QString::number(*id);
        // An id that cannot be read as an integer is used as text.
        return json::texto(elemento, "id");
    }
    return json::texto(elemento, "clave");
}

// Puts the identity of the element and the changed fields in one flat object: an agent with id 7
// and the change {"activo": false} give tipo "agente", clave "7" and activo false. The change is
// copied last, so a field of its own called "tipo" or "clave" would replace the identity.
Json cuerpoCambioIA(const Json& elemento, const Json& cambio)
{
    Json cuerpo = Json::object();
    cuerpo["tipo"] = json::s(json::texto(elemento, "tipo"));
    cuerpo["clave"] = json::s(claveIA(elemento));
    // A change that is not an object adds nothing, and the body then holds only the identity.
    if (cambio.is_object())
        for (const auto& [k, v] : cambio.items())
            cuerpo[k] = v;
    return cuerpo;
}

// Turns what was typed in the form into the change to send. A field left out of the object means
// "do not touch it", which is what the form promises for an empty interval and empty instructions.
Json cambioDatosAgente(const DatosAgenteIA& d)
{
    Json c = Json::object();
    c["nombre"] = json::s(d.nombre.trimmed());
    c["funcion"] = json::s(d.funcion.trimmed());
    // The interval goes in only if the whole text is an integer: " 15 " gives 15, while an empty
    // text or "1.5" leaves the field out. The range is not checked here.
    bool entero = false;
    const qint64 latido = d.latido.trimmed().toLongLong(&entero);
    if (entero)
        c["latido_minutos"] = latido;
    // Sent even when empty, because the empty string is the value of the choice "No lo usa";
    // leaving it out would make it impossible to drop the bridge.
    c["puente"] = json::s(d.puente);
    if (const QString instrucciones = d.instrucciones.trimmed(); !instrucciones.isEmpty())
        c["instrucciones"] = json::s(instrucciones);
    return c;
}

// A model passes when it meets both filters. The search ignores case but is not trimmed here; the
// picker does that before it calls.
bool pasaModeloIA(const Json& modelo, const QString& busqueda, bool soloGratis)
{
    if (soloGratis && !json::verdad(modelo, "gratis"))
        return false;
    if (busqueda.isEmpty())
        return true;
    // The three fields are joined with spaces, so one search can run across them: provider "abc"
    // with model "x1" is found by "c x".
    const QString texto = json::texto(modelo, "proveedor") + QLatin1Char(' ') + json::texto(modelo, "modelo")
        + QLatin1Char(' ') + json::texto(modelo, "nombre");
    return texto.toLower().contains(busqueda.toLower());
}

// ---- The sheet

FichaIAPagina::FichaIAPagina(Api* api, Json elemento, Json mapa, QWidget* padre)
    : Pagina(QString(), padre), api_(api), x_(std::move(elemento)), mapa_(std::move(mapa))
{
    setObjectName(QStringLiteral("FichaIAPagina"));
    ponerTitulo(QStringLiteral("{}"), {json::texto(x_, "nombre")});
    // The layout has to exist before construir(), which places the list in it.
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    construir();
}

// Closes with whether a change was saved while the sheet was open, so that whoever opened it can
// tell if its own data is stale.
void FichaIAPagina::alVolver() { cerrar(cambiado_); }

// Makes a complete new list from x_ and swaps it for the one on screen. It runs when the page is
// made and after each saved change, so anything the sheet must keep showing has to be in x_, not
// in a widget.
void FichaIAPagina::construir()
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->anadir(tarjetaModelo());

    if (const Json& que = json::en(x_, "que"); !que.is_null()) {
        lista->anadir(new Titulo(QStringLiteral("Qué hace")));
        lista->anadir(lineaFichaIA(json::comoTexto(que), nullptr));
    }
    const Json& lanza = json::en(x_, "lanza");
    const Json& programado_ = json::en(x_, "programado");
    // One heading serves both sources, so it appears as soon as either of them is there.
    if (!lanza.is_null() || !programado_.is_null()) {
        lista->anadir(new Titulo(QStringLiteral("Qué lo lanza")));
        if (!lanza.is_null())
            lista->anadir(lineaFichaIA(json::comoTexto(lanza), nullptr));
        if (!programado_.is_null()) {
            QStringList lineas;
            if (const Json& horario = json::en(programado_, "horario"); !horario.is_null())
                lineas << json::comoTexto(horario);
            // The state is added only to the line of the last run; without a last run it is not
            // shown.
            if (const std::optional<QString> ultima = json::textoSi(programado_, "ultima")) {
                QString l = t(QStringLiteral("Última vez {}"), {haceCuanto(ultima)});
                if (const Json& estado = json::en(programado_, "estado"); !estado.is_null())
                    l += QStringLiteral(" (") + json::comoTexto(estado) + QLatin1Char(')');
                lineas << l;
            }
            auto* fila = new FilaInterruptor(json::texto(programado_, "comando"), {}, false);
            fila->ponerTexto(lineas.join(QLatin1Char('\n')), false);
            fila->interruptor()->setObjectName(QStringLiteral("ia-programado"));
            fila->ponerValor(json::verdad(programado_, "activo"));
            // The handler does not move the switch. Its new position comes from the rebuild in
            // mandar(), so refusing the question or a failed save leaves the value as it was.
            connect(fila->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) { lanzar(programado(nuevo)); });
            lista->anadir(fila);
        }
    }
    const QString tipo = json::texto(x_, "tipo");
    if (tipo == QLatin1String("agente")) {
        lista->anadir(new Titulo(QStringLiteral("Ahora")));
        QStringList lineas;
        // The same test on "activo" picks the button in acciones() and the direction in
        // pausaAgente(); the three have to stay alike, or the button would say one thing and do
        // another.
        lineas << (json::esFalso(x_, "activo") ? t(QStringLiteral("⛔ En pausa")) : t(QStringLiteral("Activo")));
        if (const Json& tarea = json::en(x_, "tarea_actual"); !tarea.is_null())
            lineas << t(QStringLiteral("Con: {}"), {json::comoTexto(tarea)});
        // A missing count is shown as 0. The number chooses the phrase: 1 gives "1 tarea en cola"
        // and 3 gives "3 tareas en cola".
        lineas << contada(QString::number(json::truncado(x_, "pendientes").value_or(0)), QStringLiteral("{} tarea en cola"),
                          QStringLiteral("{} tareas en cola"));
        if (const Json& latido = json::en(x_, "latido_minutos"); !latido.is_null())
            lineas << t(QStringLiteral("Se despierta cada {} min"), {json::comoTexto(latido)});
        if (const Json& puente = json::en(x_, "puente"); !puente.is_null())
            lineas << t(QStringLiteral("Puente: {}"), {json::comoTexto(puente)});
        auto* ahora = lineaFichaIA(lineas.join(QLatin1Char('\n')), nullptr);
        ahora->setObjectName(QStringLiteral("ia-ahora"));
        lista->anadir(ahora);
    } else if (tipo == QLatin1String("zona")) {
        lista->anadir(new Titulo(QStringLiteral("La zona")));
        QString linea = contada(QString::number(json::truncado(x_, "agentes").value_or(0)), QStringLiteral("{} agente"), QStringLiteral("{} agentes"));
        if (const Json& coordina = json::en(x_, "coordinador"); !coordina.is_null())
            linea += t(QStringLiteral(" · coordina {}"), {json::comoTexto(coordina)});
        if (json::verdad(x_, "pausada"))
            linea += t(QStringLiteral(" · EN PAUSA"));
        auto* l = lineaFichaIA(linea, nullptr);
        l->setObjectName(QStringLiteral("ia-zona"));
        lista->anadir(l);
        auto* nota = new Texto(QStringLiteral("Su modelo lo usan los agentes de la zona que no tienen uno propio."));
        nota->setWordWrap(true);
        ponerClase(nota, "pequeno");
        lista->anadir(nota);
    }
    lista->anadir(acciones());
    lista->columna()->addStretch(1);
    // The swap needs the old list, so lista_ may only be pointed at the new one afterwards.
    reemplazarConLugar(capas_, lista_, lista);
    lista_ = lista;
}

// The card at the top: the model in use, why it is that one, its reserve and its use over 30 days.
// The reason and the reserve appear only when the data has them.
QWidget* FichaIAPagina::tarjetaModelo()
{
    auto* tarjeta = new QFrame;
    ponerClase(tarjeta, "tarjeta");
    tarjeta->setObjectName(QStringLiteral("ia-modelo"));
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(4);
    const Json& usa = json::en(x_, "usa");
    auto* fila = new QHBoxLayout;
    auto* modelo = lineaFichaIA(usaIA(usa), tarjeta);
    modelo->setObjectName(QStringLiteral("ia-usa"));
    modelo->setFont(fuenteTema(16, QFont::ExtraBold));
    fila->addWidget(modelo, 1);
    // Free or paid is decided from the whole element, not only from its "usa" part.
    fila->addWidget(chipGratis(!dePagoIA(x_), tarjeta), 0, Qt::AlignVCenter);
    columna->addLayout(fila);
    // From the code in "por" to the phrase that explains it. A code that is not in the table adds
    // no line, so a new one has to be added here to be seen.
    static const QHash<QString, QString> porques = {
        {QStringLiteral("regla"), QStringLiteral("por su regla (puesta a mano)")},
        {QStringLiteral("uso"), QStringLiteral("lo que ha usado estos 30 días (lo decide su código o su función)")},
        {QStringLiteral("agente"), QStringLiteral("el modelo del agente")},
        {QStringLiteral("defecto"), QStringLiteral("el de su función por defecto")},
    };
    if (const auto it = porques.constFind(json::texto(usa, "por")); it != porques.constEnd()) {
        auto* por = new Texto(*it, tarjeta);
        por->setObjectName(QStringLiteral("ia-por"));
        por->setWordWrap(true);
        ponerClase(por, "pequeno");
        columna->addWidget(por);
    }
    const Json& regla = json::en(x_, "regla");
    // The reserve is part of the rule: without a rule, or with one that names no reserve provider,
    // there is no line for it.
    if (regla.is_object() && !json::en(regla, "reserva_proveedor").is_null()) {
        auto* reserva = new Texto(QString(), tarjeta);
        reserva->setObjectName(QStringLiteral("ia-reserva"));
        reserva->ponerTexto(QStringLiteral("Reserva: {} · {}"),
                            {json::texto(regla, "reserva_proveedor"), json::texto(regla, "reserva_modelo")});
        columna->addWidget(reserva);
    }
    const Json& consumo = json::en(x_, "consumo");
    const QString llamadas = QString::number(json::truncado(consumo, "llamadas").value_or(0));
    // The count is used twice: it chooses between singular and plural, and it fills the first gap
    // of the phrase, with the cost in the second.
    QString linea = contada(llamadas, QStringLiteral("{} llamada en 30 días · {}"), QStringLiteral("{} llamadas en 30 días · {}"),
                            {llamadas, dolaresIA(json::en(consumo, "coste_usd"))});
    if (const std::optional<QString> ultimo = json::textoSi(consumo, "ultimo"))
        linea += t(QStringLiteral(" · última {}"), {haceCuanto(ultimo)});
    auto* l = lineaFichaIA(linea, tarjeta);
    l->setObjectName(QStringLiteral("ia-consumo"));
    l->setFont(fuenteTema(13));
    columna->addWidget(l);
    return tarjeta;
}

// The buttons that fit the element as it is now. Labels and icons are fixed when the buttons are
// made, so they follow a change only because construir() calls this again.
QWidget* FichaIAPagina::acciones()
{
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 6, 0, 0);
    columna->setSpacing(8);
    // Here the model belongs to each agent, so a note on where to change it takes the place of the
    // buttons for the model and its rule.
    if (json::verdad(x_, "de_agentes")) {
        auto* nota = new QFrame(caja);
        ponerClase(nota, "tarjeta");
        nota->setObjectName(QStringLiteral("ia-de-agentes"));
        auto* capas = new QVBoxLayout(nota);
        capas->setContentsMargins(14, 12, 14, 12);
        auto* texto = new Texto(QStringLiteral("Esto lo hace cada agente con su propio modelo: cámbialo en la pestaña «Agentes» o en su zona."), nota);
        texto->setWordWrap(true);
        capas->addWidget(texto);
        columna->addWidget(nota);
    } else {
        auto* cambiar = botonFichaIA(QStringLiteral("ia-cambiar-modelo"), QStringLiteral("Cambiar el modelo"), {}, true, caja);
        connect(cambiar, &QPushButton::clicked, this, [this] { lanzar(cambiarModelo()); });
        columna->addWidget(cambiar);
        // Only an element with a rule can have it removed; otherwise its model comes from
        // elsewhere and there is nothing to undo.
        if (!json::en(x_, "regla").is_null()) {
            auto* quitar = botonFichaIA(QStringLiteral("ia-quitar-regla"), QStringLiteral("Quitar la regla (volver a lo de siempre)"), {},
                                        false, caja);
            connect(quitar, &QPushButton::clicked, this, [this] { lanzar(quitarRegla()); });
            columna->addWidget(quitar);
        }
    }
    const QString tipo = json::texto(x_, "tipo");
    if (tipo == QLatin1String("agente")) {
        auto* editar = botonFichaIA(QStringLiteral("ia-editar-agente"), QStringLiteral("Nombre, función, latido, puente e instrucciones"),
                                    QStringLiteral("edit"), false, caja);
        connect(editar, &QPushButton::clicked, this, [this] { lanzar(editarAgente()); });
        columna->addWidget(editar);
        const bool parado = json::esFalso(x_, "activo");
        auto* pausa = botonFichaIA(QStringLiteral("ia-pausa-agente"),
                                   parado ? QStringLiteral("Reactivar el agente") : QStringLiteral("Pausar el agente"),
                                   parado ? QStringLiteral("play_arrow") : QStringLiteral("pause"), false, caja);
        connect(pausa, &QPushButton::clicked, this, [this] { lanzar(pausaAgente()); });
        columna->addWidget(pausa);
    } else if (tipo == QLatin1String("zona")) {
        const bool pausada = json::verdad(x_, "pausada");
        auto* pausa = botonFichaIA(QStringLiteral("ia-pausa-zona"),
                                   pausada ? QStringLiteral("Reanudar la zona") : QStringLiteral("Pausar la zona"),
                                   pausada ? QStringLiteral("play_arrow") : QStringLiteral("pause"), false, caja);
        connect(pausa, &QPushButton::clicked, this, [this] { lanzar(pausaZona()); });
        columna->addWidget(pausa);
    }
    return caja;
}

// The one way out for every change on this sheet. The parameters are taken by value because the
// coroutine goes on after its caller has moved on, and `hecho` is still needed after the wait.
QCoro::Task<> FichaIAPagina::mandar(Json cambio, QString hecho)
{
    // The page may be destroyed while the request is out; this pointer then turns null, where
    // `this` would dangle.
    QPointer<FichaIAPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    QCoro::Task<Json> envio = asistente::cambiarIA(*api, cuerpoCambioIA(x_, cambio));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    // Without an answer nothing changes: x_, the sheet and cambiado_ stay as they were, and no
    // success message is shown.
    if (!r || !montada(vivo))
        co_return;
    // The answer can bring the element as it is after the change. If it does not, the old x_ is
    // drawn again.
    if (const Json& ficha = json::en(*r, "ficha"); ficha.is_object())
        x_ = ficha;
    cambiado_ = true;
    construir();
    avisar(this, hecho.isEmpty() ? QStringLiteral("Guardado.") : hecho);
}

// Up to three steps before anything is sent: pick the model, say whether there is a reserve, pick
// the reserve. The list and the name are copied at the start, so both pickers work from the same
// data.
QCoro::Task<> FichaIAPagina::cambiarModelo()
{
    QPointer<FichaIAPagina> vivo(this);
    const Json modelos = json::lista(mapa_, "modelos");
    const QString nombre = json::texto(x_, "nombre");
    QCoro::Task<Json> primero = ir(this, new ElegirModeloPagina(modelos, t(QStringLiteral("Modelo de {}"), {nombre})));
    const Json elegido = co_await std::move(primero);
    // Leaving the first picker without a choice gives no object, and the change ends here with
    // nothing sent.
    if (!montada(vivo) || !elegido.is_object())
        co_return;
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Reserva"),
                                           QStringLiteral("¿Le pones también un modelo de reserva, por si el primero falla o se agota?"),
                                           {.si = QStringLiteral("Elegir reserva"), .no = QStringLiteral("Sin reserva")});
    const bool conReserva = co_await std::move(pregunta);
    if (!montada(vivo))
        co_return;
    // Stays null unless a reserve is picked. Answering no, or going back from the second picker,
    // does not cancel the change: the main model is still saved, without reserve fields.
    Json reserva;
    if (conReserva) {
        QCoro::Task<Json> segundo = ir(this, new ElegirModeloPagina(modelos, t(QStringLiteral("Reserva de {}"), {nombre})));
        reserva = co_await std::move(segundo);
        if (!montada(vivo))
            co_return;
    }
    Json cambio = Json::object();
    cambio["proveedor"] = json::en(elegido, "proveedor");
    cambio["modelo"] = json::en(elegido, "modelo");
    if (reserva.is_object()) {
        cambio["reserva_proveedor"] = json::en(reserva, "proveedor");
        cambio["reserva_modelo"] = json::en(reserva, "modelo");
    }
    QCoro::Task<> envio = mandar(std::move(cambio), QStringLiteral("Modelo cambiado. Se usa desde su próxima llamada."));
    co_await std::move(envio);
}

QCoro::Task<> FichaIAPagina::quitarRegla()
{
    QPointer<FichaIAPagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Quitar la regla"),
                                           QStringLiteral("Vuelve a usar el modelo de siempre (el de su código, su función o su zona)."),
                                           {.si = QStringLiteral("Quitar")});
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo))
        co_return;
    Json cambio = Json::object();
    cambio["quitar_regla"] = true;
    QCoro::Task<> envio = mandar(std::move(cambio), QStringLiteral("Regla quitada."));
    co_await std::move(envio);
}

// `encender` is the state being asked for. Only switching off asks first; switching on goes
// straight to mandar().
QCoro::Task<> FichaIAPagina::programado(bool encender)
{
    QPointer<FichaIAPagina> vivo(this);
    if (!encender) {
        QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Apagar"),
                                               QStringLiteral("Deja de lanzarse solo hasta que lo vuelvas a encender (también en /control)."),
                                               {.si = QStringLiteral("Apagar"), .peligro = true});
        const bool si = co_await std::move(pregunta);
        if (!si || !montada(vivo))
            co_return;
    }
    Json cambio = Json::object();
    cambio["programado_activo"] = encender;
    QCoro::Task<> envio = mandar(std::move(cambio), encender ? QStringLiteral("Encendido.") : QStringLiteral("Apagado."));
    co_await std::move(envio);
}

// Sends the opposite of the present state without asking: an agent whose "activo" is false is sent
// true, and any other is sent false.
QCoro::Task<> FichaIAPagina::pausaAgente()
{
    const bool reactivar = json::esFalso(x_, "activo");
    Json cambio = Json::object();
    cambio["activo"] = reactivar;
    QCoro::Task<> envio = mandar(std::move(cambio), reactivar ? QStringLiteral("Agente reactivado.") : QStringLiteral("Agente en pausa."));
    co_await std::move(envio);
}

QCoro::Task<> FichaIAPagina::pausaZona()
{
    QPointer<FichaIAPagina> vivo(this);
    // Worked out once, before the question, so that the value sent and the message are those the
    // user agreed to even if x_ changes meanwhile.
    const bool pausar = !json::verdad(x_, "pausada");
    if (pausar) {
        QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Pausar la zona"),
                                               QStringLiteral("Sus agentes dejan de trabajar hasta que la reanudes."),
                                               {.si = QStringLiteral("Pausar"), .peligro = true});
        const bool si = co_await std::move(pregunta);
        if (!si || !montada(vivo))
            co_return;
    }
    Json cambio = Json::object();
    cambio["pausada"] = pausar;
    QCoro::Task<> envio = mandar(std::move(cambio), pausar ? QStringLiteral("Zona en pausa.") : QStringLiteral("Zona reanudada."));
    co_await std::move(envio);
}

// Shows the agent's data in a dialog and sends what cambioDatosAgente() makes of it. Every field
// is read only after the dialog ends, and only if both the page and the dialog are still there.
QCoro::Task<> FichaIAPagina::editarAgente()
{
    QPointer<FichaIAPagina> vivo(this);
    auto* d = new QDialog(this);
    d->setObjectName(QStringLiteral("ia-datos-agente"));
    d->setWindowTitle(t(QStringLiteral("Datos del agente")));
    auto* capas = new QVBoxLayout(d);
    QLabel* titulo = tituloDialogo(QStringLiteral("Datos del agente"), d);
    capas->addWidget(titulo);
    auto* zona = new QScrollArea(d);
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    auto* dentro = new QWidget;
    auto* campos = new QVBoxLayout(dentro);
    campos->setContentsMargins(0, 0, 0, 0);
    // Adds the label right above its field, so the order of these calls is the order of the form.
    auto etiqueta = [&](const QString& texto, QWidget* campo) {
        auto* l = new Texto(texto, dentro);
        l->setWordWrap(true);
        ponerEtiqueta(campo, l);
        campos->addWidget(l);
        campos->addWidget(campo);
    };
    auto* nombre = new QLineEdit(json::texto(x_, "nombre"), dentro);
    nombre->setObjectName(QStringLiteral("ia-agente-nombre"));
    etiqueta(QStringLiteral("Nombre"), nombre);
    // The function is read from "que", the same text the sheet shows, but it is sent back under
    // the name "funcion".
    auto* funcion = new QPlainTextEdit(json::texto(x_, "que"), dentro);
    funcion->setObjectName(QStringLiteral("ia-agente-funcion"));
    // Tab moves on to the next field instead of writing a tab, so the form can be filled in from
    // the keyboard.
    funcion->setTabChangesFocus(true);
    medirLineas(funcion, 2, 5, true);
    etiqueta(QStringLiteral("Qué hace (su función)"), funcion);
    auto* latido = new QLineEdit(json::texto(x_, "latido_minutos"), dentro);
    latido->setObjectName(QStringLiteral("ia-agente-latido"));
    // Only a hint for on-screen keyboards; letters can still be typed, which is why
    // cambioDatosAgente() checks the number.
    latido->setInputMethodHints(Qt::ImhDigitsOnly);
    etiqueta(QStringLiteral("Cada cuántos minutos se despierta (vacío: no cambia)"), latido);
    auto* puente = new Desplegable(dentro);
    puente->setObjectName(QStringLiteral("ia-agente-puente"));
    // The first item is the one selected while no other is chosen, so an agent without a bridge,
    // or with one that is not among the options, opens on it.
    puente->addItem(t(QStringLiteral("No lo usa")), QString());
    const Json& opciones = json::mapa(mapa_, "puente_opciones");
    const QString actual = json::texto(x_, "puente");
    for (const auto& [clave, etiquetaPuente] : opciones.items()) {
        const QString k = QString::fromStdString(clave);
        puente->addItem(json::comoTexto(etiquetaPuente), k);
        if (k == actual && !json::en(x_, "puente").is_null())
            puente->setCurrentIndex(puente->count() - 1);
    }
    etiqueta(QStringLiteral("Puente de escritorio (suscripción)"), puente);
    // Starts empty, unlike the other fields: what is written here replaces the present
    // instructions, which are not shown.
    auto* instrucciones = new QPlainTextEdit(dentro);
    instrucciones->setObjectName(QStringLiteral("ia-agente-instrucciones"));
    instrucciones->setTabChangesFocus(true);
    medirLineas(instrucciones, 2, 8, true);
    etiqueta(QStringLiteral("Instrucciones nuevas (vacío: se quedan las de ahora)"), instrucciones);
    zona->setWidget(dentro);
    capas->addWidget(zona, 1);
    capas->addWidget(botonesDialogo(d, {.si = QStringLiteral("Guardar"), .nombreSi = QStringLiteral("ia-agente-guardar")}).caja);

    QPointer<QDialog> dialogo(d);
    QCoro::Task<int> espera = esperarDialogo(d);
    const int r = co_await std::move(espera);
    // The fields belong to the dialog, and the dialog to the page; if either has gone, the
    // pointers below are no longer valid.
    if (!montada(vivo) || !dialogo) {
        co_return;
    }
    // Filled by position, so the order has to match the fields of DatosAgenteIA; four of the five
    // are strings, and swapping two would still compile.
    const DatosAgenteIA datos{nombre->text(), funcion->toPlainText(), latido->text(), puente->currentData().toString(),
                              instrucciones->toPlainText()};
    // Done whether it was accepted or not: as a child of the page, the dialog would otherwise stay
    // in memory until the page goes.
    dialogo->deleteLater();
    if (r != QDialog::Accepted)
        co_return;
    QCoro::Task<> envio = mandar(cambioDatosAgente(datos), QStringLiteral("Guardado."));
    co_await std::move(envio);
}

// ---- The picker

ElegirModeloPagina::ElegirModeloPagina(Json modelos, const QString& titulo, QWidget* padre)
    : Pagina(QString(), padre), modelos_(std::move(modelos))
{
    setObjectName(QStringLiteral("ElegirModeloPagina"));
    // Already in the current language: the item's name is inside it.
    ponerTitulo(QStringLiteral("{}"), {titulo});
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    buscar_ = new QLineEdit;
    buscar_->setObjectName(QStringLiteral("modelo-buscar"));
    soloAyuda(buscar_, QStringLiteral("Buscar modelo"));
    buscar_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // Trimmed, so that typing only spaces filters nothing.
        busqueda_ = texto.trimmed();
        pintar();
    });
    lista->anadir(buscar_);
    soloGratisFila_ = new FilaInterruptor(QStringLiteral("Solo los gratis"), {}, true, true);
    soloGratisFila_->interruptor()->setObjectName(QStringLiteral("modelo-solo-gratis"));
    // The filter, the switch and the rows are brought up to date together here, so the switch
    // always shows the filter that the rows were made with.
    connect(soloGratisFila_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) {
        soloGratis_ = nuevo;
        soloGratisFila_->ponerValor(nuevo);
        pintar();
    });
    lista->anadir(soloGratisFila_);
    // The rows have a box of their own, so pintar() can empty it without touching the search
    // field, which keeps its text and focus while the user types.
    auto* caja = new QWidget;
    filas_ = new QVBoxLayout(caja);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(8);
    lista->anadir(caja);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
    pintar();
}

// Throws away all the rows and makes them again from modelos_ with the present filters, grouped by
// provider. The constructor calls it last, because it needs filas_.
void ElegirModeloPagina::pintar()
{
    // Taking an item out of a layout frees neither the item nor its widget, so each is dealt with
    // on its own.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() waits for the event loop; hidden at once, the old rows do not show
            // through the new ones until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    std::vector<int> pasan;
    std::vector<QString> proveedores;
    for (size_t i = 0; i < modelos_.size(); ++i) {
        // Each model adds its provider, even one that is filtered out, so that the indexes in
        // `pasan` fit both lists: if only models 0 and 2 of three pass, `pasan` is {0, 2} and
        // there are still three providers.
        proveedores.push_back(json::texto(modelos_[i], "proveedor"));
        if (modelos_[i].is_object() && pasaModeloIA(modelos_[i], busqueda_, soloGratis_))
            pasan.push_back(static_cast<int>(i));
    }
    for (const GrupoIA& g : agruparIA(pasan, proveedores)) {
        filas_->addWidget(new Titulo(g.etiqueta));
        QList<QWidget*> filas;
        for (int i : g.filas) {
            const Json& m = modelos_[static_cast<size_t>(i)];
            const bool gratis = json::verdad(m, "gratis");
            // The lambda holds its own copy of the model, and that copy is what the page closes
            // with and what cambiarModelo() receives.
            auto* fila = new FilaTocableIA([this, m] { cerrar(m); });
            fila->setObjectName(QStringLiteral("modelo-") + json::texto(m, "proveedor") + QLatin1Char('-') + json::texto(m, "modelo"));
            fila->setAccessibleName(json::texto(m, "modelo"));
            auto* capas = new QHBoxLayout(fila);
            capas->setContentsMargins(12, 8, 12, 8);
            auto* columna = new QVBoxLayout;
            auto* titulo = lineaFichaIA(json::texto(m, "modelo"), fila, "tituloFila");
            columna->addWidget(titulo);
            // The price is shown only for a paid model that has one; a free model has just its
            // chip.
            if (const Json& entrada = json::en(m, "entrada_m"); !entrada.is_null() && !gratis) {
                auto* precio = new Texto(QString(), fila);
                precio->setObjectName(QStringLiteral("precio"));
                precio->ponerTexto(QStringLiteral("{} $ por millón de tokens de entrada"), {json::comoTexto(entrada)});
                ponerClase(precio, "secundarioMedio");
                precio->setWordWrap(true);
                columna->addWidget(precio);
            }
            capas->addLayout(columna, 1);
            capas->addWidget(chipGratis(gratis, fila), 0, Qt::AlignVCenter);
            filas << fila;
        }
        filas_->addWidget(tarjetaConFilas(QStringLiteral("proveedor-") + g.etiqueta, filas));
    }
}
