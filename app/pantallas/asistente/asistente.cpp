/*
 * Runs a chat page where a typed question or a tapped suggestion goes to the server and comes back
 * as a bubble, sometimes with buttons under it. preguntar() appends the question to the model,
 * awaits the server and appends the answer or an error text. ponerWidgets() then puts real widgets
 * on the rows that are not bubbles, so it has to run after the model has those rows. A button's
 * JSON goes through accionAsistente(), which only decides, and then hacer(), which acts. ocupado_
 * lets one question run at a time.
 */
#include "pantallas/asistente/asistente.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/asistente/burbujas.h"
#include "pantallas/asistente/servidor.h"
#include "pantallas/recordatorio/recordatorio.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/campo_mensaje.h"
#include "widgets/boton_relleno.h"
#include "widgets/campo_con_boton.h"
#include "widgets/comunes.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"

namespace {

// Counts lines of both sides, so 8 is about four questions with their answers.
constexpr int kHistorialAsistente = 8;
constexpr int kLineasCampoAsistente = 4;

// A key that may hold any JSON value, in its text form ("" when missing).
QString textoDeAccion(const Json& accion, std::string_view clave) { return json::texto(accion, clave); }

// Starts from an object, so even an empty list gives {} and not null. A key given twice keeps its
// last value.
Json argsCon(std::initializer_list<std::pair<const char*, Json>> pares)
{
    Json a = Json::object();
    for (const auto& [k, v] : pares)
        a[k] = v;
    return a;
}

} // namespace

// Both sets of texts are built on first use and live until the program ends, so callers may keep
// the reference.
const PersonaAsistente& personaAsistente(bool esCliente)
{
    static const PersonaAsistente tavi{
        QStringLiteral("Pregunta a Tavi"), QStringLiteral("tavi"), QStringLiteral("¿En qué te ayudo?"),
        QStringLiteral("Sé cómo van tus servicios, tus pagos y tu web. Soy una IA: si algo es importante, "
                       "confírmalo con el equipo."),
        {QStringLiteral("¿Cómo va mi proyecto?"), QStringLiteral("¿Tengo algo pendiente de pagar?"),
         QStringLiteral("¿Qué me falta por enviaros?"), QStringLiteral("Quiero cambiar algo de mi web")}};
    static const PersonaAsistente orsen{
        QStringLiteral("Pregunta a Orsen"), QStringLiteral("orsen"), QStringLiteral("¿Qué necesitas?"),
        QStringLiteral("Conozco tu día: reuniones, mensajes, cobros y proyectos."),
        {QStringLiteral("¿Qué hago primero hoy?"), QStringLiteral("¿A quién tengo que contestar?"),
         QStringLiteral("¿Qué hay pendiente de cobro?"), QStringLiteral("¿Qué presupuestos están sin enviar?")}};
    return esCliente ? tavi : orsen;
}

// Turns an action's JSON into a decision without touching the page. The result starts as Nada, and
// the early returns leave it so when a required value is missing; a `tipo` that matches no branch
// ends as Cerrar.
AccionAsistente accionAsistente(const Json& accion, bool esCliente)
{
    AccionAsistente a;
    const QString tipo = json::texto(accion, "tipo");
    auto abrir = [&a](const char* pagina, Json args) {
        a.tipo = AccionAsistente::Abrir;
        a.pagina = QString::fromLatin1(pagina);
        a.args = std::move(args);
    };
    if (tipo == QLatin1String("recordatorio")) {
        const std::optional<QString> cuando = json::textoSi(accion, "cuando");
        const std::optional<QDateTime> fecha = cuando ? leerFecha(*cuando) : std::nullopt;
        // A reminder with no date, or one that can't be read, stays Nada, so its button does
        // nothing.
        if (!fecha || !fecha->isValid())
            return a;
        a.tipo = AccionAsistente::Recordar;
        a.texto = textoDeAccion(accion, "recordatorio");
        // The date may carry another offset, so it is moved to this device's zone before it is
        // written: 09:00 UTC becomes 10:00 on a device at UTC+1.
        a.cuando = fechaHoraServidor(fecha->toLocalTime());
    } else if (tipo == QLatin1String("peticion")) {
        const std::optional<qint64> servicio = json::idRegistro(accion, "servicio_id");
        const Json& prioridad = json::en(accion, "prioridad");
        // Unlike "servicio" below, a request without a service still opens its page, with null in
        // that argument. A null priority becomes "normal"; another value is passed on as text.
        abrir("PedirPagina", argsCon({{"servicio", servicio ? Json(*servicio) : Json(nullptr)},
                                      {"titulo", json::s(textoDeAccion(accion, "titulo"))},
                                      {"descripcion", json::s(textoDeAccion(accion, "descripcion"))},
                                      {"prioridad", prioridad.is_null() ? "normal" : json::s(json::comoTexto(prioridad))},
                                      {"adjuntos", Json::array()}}));
    } else if (tipo == QLatin1String("servicio")) {
        // Without a service to open there is nothing to show.
        const std::optional<qint64> servicio = json::idRegistro(accion, "servicio_id");
        if (!servicio)
            return a;
        abrir("ServicioPagina", argsCon({{"id", *servicio}, {"equipo", !esCliente}}));
    } else if (tipo == QLatin1String("pagos")) {
        abrir("PagosPagina", argsCon({{"cliente", esCliente}}));
    } else if (tipo == QLatin1String("reunion")) {
        abrir("CitasPagina", argsCon({{"cliente", esCliente}}));
    } else if (tipo == QLatin1String("contactos")) {
        abrir("ContactosPagina", argsCon({{"cuenta", nullptr}, {"embebida", false}}));
    } else if (tipo == QLatin1String("ficha")) {
        abrir("FichaPagina", argsCon({{"cuenta", nullptr}}));
    } else if (tipo == QLatin1String("publicaciones")) {
        abrir("PublicacionesPagina", argsCon({{"cuenta", nullptr}}));
    } else if (tipo == QLatin1String("presupuesto")) {
        abrir("CatalogoPagina",
              argsCon({{"embebida", false}, {"clave", nullptr}, {"buscar", ""}, {"presupuesto", true}}));
    } else if (tipo == QLatin1String("negocio")) {
        abrir("NegocioPagina", argsCon({{"cuenta", nullptr}}));
        // The only action that sets a title; hacer() takes a non-empty one as the sign to show a
        // title bar on the page.
        a.titulo = QStringLiteral("Mi negocio");
    } else {
        // Covers unknown and missing types as well: the button just closes the chat.
        a.tipo = AccionAsistente::Cerrar;
    }
    return a;
}

Json historialAsistente(const std::vector<LineaAsistente>& lineas)
{
    Json h = Json::array();
    // Skips the older lines, and the comparison comes first because the subtraction is unsigned
    // and would wrap around on a short chat. With 11 lines it starts at 3 and sends 3 to 10; with
    // 5 it starts at 0.
    const size_t desde = lineas.size() > kHistorialAsistente ? lineas.size() - kHistorialAsistente : 0;
    for (size_t i = desde; i < lineas.size(); ++i)
        h.push_back(Json{{"yo", lineas[i].yo}, {"texto", json::s(lineas[i].texto)}});
    return h;
}

// ---- The rows

ModeloAsistente::ModeloAsistente(QObject* padre) : QAbstractListModel(padre)
{
    // The greeting stays at row 0 for good. anadir() looks for the suggestions at row 1, so this
    // order matters.
    filas_.push_back({Fila::Saludo});
    filas_.push_back({Fila::Ideas});
}

int ModeloAsistente::rowCount(const QModelIndex& padre) const
{
    // A flat list: rows have no children, so a valid parent gets 0.
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

QVariant ModeloAsistente::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const Fila& f = fila(indice.row());
    // Answered for every row, before the bubble roles: the delegate asks it first to know whether
    // to paint the row or leave it to a widget.
    if (rol == burbuja::ConWidget)
        return f.tipo != Fila::Burbuja;
    if (f.tipo != Fila::Burbuja)
        return {};
    // Rows hold the line's index, not a pointer, because lineas_ may move its elements when it
    // grows. Only Burbuja and Acciones rows have one; for the others it is -1, hence the return
    // above.
    const LineaAsistente& l = lineas_[static_cast<size_t>(f.linea)];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return l.texto;
    case burbuja::Mia:
        return l.yo;
    default:
        return {};
    }
}

// Adds one row for the bubble and a second one when the line has actions. The view is told of each
// change through the begin and end calls, which have to enclose the change to filas_.
void ModeloAsistente::anadir(LineaAsistente linea)
{
    // True only for the first line. This removal is finished before `primera` is read below, or
    // the insertion would be announced one row too low.
    if (lineas_.empty() && filas_.size() > 1 && filas_[1].tipo == Fila::Ideas) {
        beginRemoveRows({}, 1, 1);
        filas_.erase(filas_.begin() + 1);
        endRemoveRows();
    }
    const int n = static_cast<int>(lineas_.size());
    // Read before the line is moved into lineas_, after which `linea` can no longer be asked.
    const bool conAcciones = !linea.acciones.empty();
    const int primera = rowCount();
    beginInsertRows({}, primera, primera + (conAcciones ? 1 : 0));
    lineas_.push_back(std::move(linea));
    filas_.push_back({Fila::Burbuja, n});
    if (conAcciones)
        filas_.push_back({Fila::Acciones, n});
    endInsertRows();
}

// ---- The page

AsistentePagina::AsistentePagina(Api* api, bool esCliente, QWidget* padre)
    : Pagina(personaAsistente(esCliente).titulo, padre), api_(api), esCliente_(esCliente)
{
    setObjectName(QStringLiteral("AsistentePagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    modelo_ = new ModeloAsistente(this);
    // The view's copy callback checks this guard, so a page that is already gone is not used.
    QPointer<AsistentePagina> vivo(this);
    vista_ = vistaBurbujas(contenido(), QStringLiteral("asistente"), [vivo] {
        if (vivo)
            avisar(vivo, QStringLiteral("Copiado."));
    });
    vista_->setModel(modelo_);
    vista_->setAccessibleName(t(QStringLiteral("Conversación")));
    capas->addWidget(vista_, 1);
    // Has to follow setModel(), since setIndexWidget() ignores an index that isn't from the view's
    // own model. It fills the greeting and the suggestions.
    ponerWidgets(0);

    pensando_ = new QWidget(contenido());
    pensando_->setObjectName(QStringLiteral("asistente-pensando"));
    auto* fila = new QHBoxLayout(pensando_);
    fila->setContentsMargins(16, 6, 16, 6);
    fila->addWidget(new Rueda(18, 2, pensando_));
    auto* texto = new Texto(QStringLiteral("Pensando… puede tardar unos segundos"), pensando_);
    ponerClase(texto, "secundario");
    fila->addWidget(texto, 1);
    // Hidden until pintarOcupado() shows it; it sits between the conversation and the input, so
    // the view shrinks while an answer is awaited.
    pensando_->hide();
    capas->addWidget(pensando_);
    capas->addWidget(construirEntrada());
}

QWidget* AsistentePagina::construirEntrada()
{
    auto* caja = new QWidget(contenido());
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(12, 8, 12, 12);
    fila->setSpacing(8);

    campo_ = new CampoMensaje(kLineasCampoAsistente);
    campo_->setObjectName(QStringLiteral("asistente-texto"));
    soloAyuda(campo_, QStringLiteral("Escribe o dicta…"));
    // Tab moves the focus on to the next control instead of writing a tab into the question.
    campo_->setTabChangesFocus(true);
    // Lets eventFilter() see Enter before the field turns it into a new line.
    campo_->installEventFilter(this);
    // Dictation needs the Api's device, so without an Api the field comes with no such button.
    QWidget* dictar = api_ ? new BotonDictar(api_->dispositivo(), campo_) : nullptr;
    fila->addWidget(campoConBoton(campo_, dictar, caja), 1);

    enviar_ = new BotonRelleno(QStringLiteral("send"), QStringLiteral("Enviar"), caja);
    enviar_->setObjectName(QStringLiteral("asistente-enviar"));
    connect(enviar_, &QToolButton::clicked, this, [this] { lanzar(preguntar(campo_->toPlainText())); });
    fila->addWidget(enviar_, 0, Qt::AlignBottom);
    return caja;
}

bool AsistentePagina::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == campo_ && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Key_Return is the main key, Key_Enter the one on the number pad.
        const bool intro = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (intro && !(tecla->modifiers() & Qt::ShiftModifier)) {
            // The keyboard's send key: Shift+Enter makes a new line.
            if (!ocupado_)
                lanzar(preguntar(campo_->toPlainText()));
            // Swallowed while busy too: the draft stays as it is, without a stray line break, and
            // can be sent once the answer arrives.
            return true;
        }
    }
    return Pagina::eventFilter(objeto, evento);
}

// Made without a parent, like ideas() and botones(): setIndexWidget() hands ownership to the view,
// which deletes the widget with its row.
QWidget* AsistentePagina::saludo()
{
    const PersonaAsistente& p = personaAsistente(esCliente_);
    auto* caja = new QWidget;
    auto* capas = new QVBoxLayout(caja);
    capas->setContentsMargins(12, 12, 12, 4);
    capas->addWidget(new Saludo(p.persona, p.saludo, p.texto, caja));
    return caja;
}

QWidget* AsistentePagina::ideas()
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("asistente-ideas"));
    auto* flujo = new DisposicionFluida(caja, 8);
    flujo->setContentsMargins(12, 4, 12, 4);
    int n = 0;
    for (const QString& idea : personaAsistente(esCliente_).ideas) {
        auto* chip = new BotonEnLineas(t(idea), caja);
        chip->setObjectName(QStringLiteral("idea-%1").arg(n++));
        ponerClase(chip, "contorno");
        // The text is captured by value because asking the first question removes this row while
        // its chip is still handling the click.
        connect(chip, &QPushButton::clicked, this, [this, idea] { lanzar(preguntar(idea)); });
        flujo->addWidget(chip);
    }
    return caja;
}

// `linea` is an index into the model's lines, not a row number. It also makes the object name, so
// the buttons of different answers can be told apart.
QWidget* AsistentePagina::botones(int linea)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("acciones-%1").arg(linea));
    auto* flujo = new DisposicionFluida(caja, 8);
    flujo->setContentsMargins(12, 0, 12, 6);
    int n = 0;
    for (const Json& accion : modelo_->lineas()[static_cast<size_t>(linea)].acciones) {
        auto* b = new QPushButton(t(json::texto(accion, "texto")), caja);
        b->setObjectName(QStringLiteral("accion-%1").arg(n++));
        ponerClase(b, "contorno");
        // Each button keeps its own copy of the action, so it doesn't depend on where the model
        // stores the line.
        connect(b, &QPushButton::clicked, this, [this, accion] { lanzar(hacer(accion)); });
        flujo->addWidget(b);
    }
    return caja;
}

// Goes from row `desde` to the end and gives the non-bubble rows their widgets. Start at the first
// new row: an earlier one would have its widget built again and replaced.
void AsistentePagina::ponerWidgets(int desde)
{
    DelegadoBurbujas* delegado = delegadoDe(vista_);
    for (int i = desde; i < modelo_->rowCount(); ++i) {
        const ModeloAsistente::Fila& f = modelo_->fila(i);
        QWidget* w = nullptr;
        if (f.tipo == ModeloAsistente::Fila::Saludo)
            w = saludo();
        else if (f.tipo == ModeloAsistente::Fila::Ideas)
            w = ideas();
        else if (f.tipo == ModeloAsistente::Fila::Acciones)
            w = botones(f.linea);
        if (!w)
            continue;
        const QModelIndex indice = modelo_->index(i);
        vista_->setIndexWidget(indice, w);
        // Without a widget the delegate gives such a row a height of 1, so it has to be measured
        // again now that there is one.
        if (delegado)
            delegado->medirDeNuevo(indice);
    }
}

// Call it after each change of ocupado_; nothing else keeps the button and the waiting row in step
// with it.
void AsistentePagina::pintarOcupado()
{
    enviar_->setEnabled(!ocupado_);
    pensando_->setVisible(ocupado_);
}

// Takes the text by value, as the coroutine may outlive the caller's string. The Enter key, the
// send button and the suggestions all end here, so the checks on empty text and on a pending
// answer are made here for all of them.
QCoro::Task<> AsistentePagina::preguntar(QString texto)
{
    texto = texto.trimmed();
    if (texto.isEmpty() || ocupado_ || !api_)
        co_return;
    // Taken before the question is appended, so the question travels once, as the text, and not
    // again as the last line of the history.
    Json historial = historialAsistente(modelo_->lineas());
    const int antes = modelo_->rowCount();
    modelo_->anadir({true, texto, Json::array()});
    // The first question removes one row and adds one, so the count stays at 2 and the loop has
    // nothing to do; later it starts at the new bubble. The minimum keeps the start within the
    // rows.
    ponerWidgets(std::min(antes, modelo_->rowCount()));
    ocupado_ = true;
    pintarOcupado();
    campo_->clear();
    bajarAlFinal(vista_);

    // From the co_await on, the page may be deleted. Up to the check on `vivo`, the code uses only
    // locals of the coroutine, never a member.
    QPointer<AsistentePagina> vivo(this);
    QPointer<Api> api = api_;
    LineaAsistente respuesta;
    try {
        QCoro::Task<Json> pregunta = asistente::preguntar(*api, texto, std::move(historial));
        const Json r = co_await std::move(pregunta);
        respuesta.texto = json::texto(r, "respuesta");
        // Entries that are not objects are dropped, so each stored action can be read by key.
        for (const Json& a : json::lista(r, "acciones"))
            if (a.is_object())
                respuesta.acciones.push_back(a);
    } catch (const ApiError& e) {
        // A failure is shown as an ordinary answer bubble with no actions, so the flow below is
        // the same for both cases.
        respuesta.texto = t(e.mensaje);
    } catch (...) {
        respuesta.texto = t(QStringLiteral("No he podido contestarte. Prueba otra vez."));
    }
    // An answer after the page closed is dropped.
    if (!vivo || vivo->estaCerrada())
        co_return;
    // The count before the insertion is the index of the answer's bubble. With 2 rows, the bubble
    // lands on 2 and its buttons on 3, and ponerWidgets(2) reaches both.
    const int filas = modelo_->rowCount();
    modelo_->anadir(std::move(respuesta));
    ponerWidgets(filas);
    // Comes after the try block, so a failed request frees the input as well.
    ocupado_ = false;
    pintarOcupado();
    bajarAlFinal(vista_);
}

// The action comes by value because this coroutine may wait on a page or a reminder, and the
// button that started it could be gone by then.
QCoro::Task<> AsistentePagina::hacer(Json accion)
{
    const AccionAsistente a = accionAsistente(accion, esCliente_);
    switch (a.tipo) {
    case AccionAsistente::Nada:
        co_return;
    case AccionAsistente::Cerrar:
        cerrar();
        co_return;
    case AccionAsistente::Recordar: {
        QCoro::Task<bool> apunte = apuntarRecordatorio(this, api_, a.texto, a.cuando);
        co_await std::move(apunte);
        co_return;
    }
    case AccionAsistente::Abrir: {
        if (!api_)
            co_return;
        // With no user loaded, the new page gets an empty object, not null.
        Pagina* p = crearPagina(a.pagina, api_, api_->usuario.value_or(Json::object()), a.args);
        if (!a.titulo.isEmpty()) {
            p->ponerTitulo(a.titulo);
            p->ponerBarra(true);
        }
        QCoro::Task<Json> ida = ir(this, p);
        co_await std::move(ida);
        co_return;
    }
    }
}

static const RegistroPagina registroAsistente(QStringLiteral("AsistentePagina"),
                                              [](Api* api, const Json& usuario, const Json& args) -> Pagina* {
    const Json& cliente = json::en(args, "esCliente");
    // A boolean argument wins; otherwise the user's role decides, and a missing or different role
    // gives the team's version.
    const bool esCliente = cliente.is_boolean() ? cliente.get<bool>() : json::texto(usuario, "rol") == QLatin1String("cliente");
    return new AsistentePagina(api, esCliente);
});
