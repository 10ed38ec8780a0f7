/*
 * Keeps a conversation in step with the server by polling. A QTimer calls tic, which starts leer
 * unless a read is out; leer passes the last known id to the server and merges the answer into
 * ModeloChat. enviar posts the text and then reads at once, since the sent message is shown only
 * when the server returns it. The pending confirmations are a separate list, loaded at the start,
 * after a decision, and when pensando_ falls from true to false. The coroutines change the state
 * fields and then call pintar, which turns them into what is visible.
 */
#include "pantallas/asistente/ecosistema_chat.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/asistente/burbujas.h"
#include "pantallas/asistente/consumo_ia.h"
#include "pantallas/asistente/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/campo_mensaje.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/navegador.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"
#include "widgets/zona_acotada.h"
#include "widgets/lineas_maximas.h"

namespace {

constexpr int kMaximoChat = 4000;
constexpr int kLineasChat = 5;
constexpr int kAltoPanelConfirmaciones = 230;

// The band of pending confirmations: the amber at 8 % over white; on a dark page the amber itself, deep
// enough to sit there and still read as amber (a light tint over the navy surface turns grey-violet).
QColor fondoConfirmaciones(bool oscuro)
{
    // darker(400) divides the colour's brightness by four and keeps its hue; the light page gets a
    // tint of 0.08 instead.
    return oscuro ? QColor::fromRgb(Colores::ambar).darker(400) : tintada(false, QColor::fromRgb(Colores::ambar), 0.08);
}

} // namespace

// ---- The messages

int ModeloChat::rowCount(const QModelIndex& padre) const
{
    // The list is flat: a valid parent is a message, and messages have no children.
    return padre.isValid() ? 0 : static_cast<int>(mensajes_.size());
}

QVariant ModeloChat::data(const QModelIndex& indice, int rol) const
{
    // mensajes_ and horas_ are indexed below without a check of their own, so a stale or foreign
    // row must stop here.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const auto fila = static_cast<size_t>(indice.row());
    const Json& m = mensajes_[fila];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return json::texto(m, "texto");
    case burbuja::Mia:
        return json::texto(m, "de") == QLatin1String("tu");
    case burbuja::Autor: {
        const QString de = json::texto(m, "de");
        // The user's own messages carry no author. "agente" gets the translated word, and any
        // other sender, a missing one included, gets the fixed name.
        if (de == QLatin1String("tu"))
            return QString();
        return de == QLatin1String("agente") ? t(QStringLiteral("Agente")) : QStringLiteral("Orsen");
    }
    case burbuja::Hora:
        // Worked out once per message: the view asks for every row's size on each layout.
        if (!horas_[fila])
            horas_[fila] = consumo::hora(json::en(m, "fecha"));
        // horas_ is mutable so that this const method can fill it. fusionar keeps it as long as
        // mensajes_, which makes the index valid here.
        return *horas_[fila];
    default:
        return {};
    }
}

int ModeloChat::fusionar(const Json& mensajes)
{
    // New messages are gathered first, because beginInsertRows must know the exact range before
    // the model changes. Ids enter the sets during this pass, so a message repeated inside one
    // answer is dropped as well.
    std::vector<Json> nuevos;
    for (const Json& m : mensajes) {
        if (!m.is_object())
            continue;
        // Ids compare as JSON values; whole numbers by value, so 7 and 7.0 are the same message.
        const Json& id = json::en(m, "id");
        if (const std::optional<qint64> n = json::entero(id)) {
            if (ids_.contains(*n))
                continue;
            ids_.insert(*n);
        } else {
            // The JSON text keeps a string's quotes, so the id "a1" is stored with them and can't
            // be mistaken for another JSON value.
            QString otra = QString::fromStdString(id.dump());
            if (otrosIds_.contains(otra))
                continue;
            otrosIds_.insert(std::move(otra));
        }
        nuevos.push_back(m);
    }
    // Must come before beginInsertRows: with nothing new the range would end before it begins,
    // which Qt doesn't allow.
    if (nuevos.empty())
        return 0;
    const int primera = rowCount();
    // Both ends are included: with 10 messages held and 3 new ones, the rows are 10 to 12.
    beginInsertRows({}, primera, primera + static_cast<int>(nuevos.size()) - 1);
    for (Json& m : nuevos)
        mensajes_.push_back(std::move(m));
    // Adds empty slots for the new rows and keeps the hours already worked out. It has to precede
    // endInsertRows, since the view may call data() as soon as that signals.
    horas_.resize(mensajes_.size());
    endInsertRows();
    return static_cast<int>(nuevos.size());
}

qint64 ModeloChat::ultimo() const
{
    // The last message to arrive, not the highest id. An empty list, or a last id that doesn't
    // read as a number, gives 0; whatever the server then repeats is dropped by fusionar.
    return mensajes_.empty() ? 0 : json::truncado(mensajes_.back(), "id").value_or(0);
}

// ---- The page

ChatEcosistemaPagina::ChatEcosistemaPagina(Api* api, int periodoSegundos, QWidget* padre)
    : Pagina(QStringLiteral("Hablar con el ecosistema"), padre), api_(api)
{
    setObjectName(QStringLiteral("ChatEcosistemaPagina"));
    ponerAccion(QStringLiteral("insights"), QStringLiteral("Consumo de IA"), [this] {
        // A plain push: not counted as a screen view.
        if (auto* nav = Navegador::de(this); nav && api_)
            nav->meter(new ConsumoIAPagina(api_));
    });

    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    auto* dentro = new QWidget;
    tarjetas_ = new QVBoxLayout(dentro);
    tarjetas_->setContentsMargins(12, 10, 12, 10);
    tarjetas_->setSpacing(8);
    // As tall as its cards up to its most, then they scroll inside it: the first card's buttons show.
    panel_ = new ZonaAcotada(dentro, kAltoPanelConfirmaciones, contenido());
    panel_->setObjectName(QStringLiteral("confirmaciones"));
    panel_->setAccessibleName(t(QStringLiteral("Confirmaciones pendientes")));
    ponerEstiloTema(panel_, [](bool oscuro) { return QStringLiteral("background-color: %1;").arg(fondoConfirmaciones(oscuro).name()); });
    // Hidden until pintarConfirmaciones finds something to show, so an empty band never appears.
    panel_->hide();
    capas->addWidget(panel_);

    // Four pages share this place: the wheel, the conversation, the greeting and the no-answer
    // notice. pintar chooses by widget, so the order in which they are added doesn't matter.
    zona_ = new QStackedWidget(contenido());
    auto* centro = new QWidget;
    auto* centrado = new QVBoxLayout(centro);
    centrado->addWidget(new Rueda(36, 4, centro), 0, Qt::AlignCenter);
    rueda_ = centro;
    zona_->addWidget(rueda_);
    modelo_ = new ModeloChat(this);
    // The copy callback is handed to the view, so it holds a guarded pointer rather than the page
    // itself.
    QPointer<ChatEcosistemaPagina> vivo(this);
    vista_ = vistaBurbujas(zona_, QStringLiteral("chat-ecosistema"), [vivo] {
        if (vivo)
            avisar(vivo, QStringLiteral("Copiado."));
    });
    vista_->setModel(modelo_);
    vista_->setAccessibleName(t(QStringLiteral("Conversación")));
    zona_->addWidget(vista_);
    auto* saludo = new QWidget;
    auto* columnaSaludo = new QVBoxLayout(saludo);
    columnaSaludo->setContentsMargins(16, 16, 16, 16);
    columnaSaludo->addWidget(new Saludo(QStringLiteral("orsen"), QStringLiteral("Habla con el ecosistema"),
                                        QStringLiteral("Pídeme lo que quieras: el estado de las zonas, crear tareas, los "
                                                       "leads, el consumo de IA… Es la misma conversación que en el panel "
                                                       "y en tu WhatsApp.")));
    columnaSaludo->addStretch(1);
    saludo_ = saludo;
    saludo_->setObjectName(QStringLiteral("chat-saludo"));
    zona_->addWidget(saludo_);
    vacio_ = new Vacio(QStringLiteral("El ecosistema no responde ahora mismo. Prueba en un minuto."), QStringLiteral("cloud_off"));
    vacio_->setObjectName(QStringLiteral("chat-sin-respuesta"));
    zona_->addWidget(vacio_);
    // Takes the spare height, which keeps the input row at the bottom whichever page is shown.
    capas->addWidget(zona_, 1);

    lineaPensando_ = new QWidget(contenido());
    lineaPensando_->setObjectName(QStringLiteral("pensando"));
    auto* fila = new QHBoxLayout(lineaPensando_);
    fila->setContentsMargins(16, 4, 16, 4);
    fila->addWidget(new Rueda(16, 2, lineaPensando_));
    auto* texto = new Texto(QStringLiteral("Orsen está pensando…"), lineaPensando_);
    ponerClase(texto, "secundario");
    fila->addWidget(texto, 1);
    capas->addWidget(lineaPensando_);
    capas->addWidget(construirEntrada());

    reloj_ = new QTimer(this);
    // At least one second: an interval of 0 would make the timer fire on every turn of the event
    // loop. A period of 4 gives 4000 ms.
    reloj_->setInterval(std::max(1, periodoSegundos) * 1000);
    connect(reloj_, &QTimer::timeout, this, &ChatEcosistemaPagina::tic);
    // Needs the widgets of construirEntrada, so it can't run earlier. With no messages, no error
    // and cargado_ still false, it shows the wheel.
    pintar();
    lanzar(leer());
    lanzar(cargarConfirmaciones());
    // The first tick comes a whole period later; the read launched above covers the time until
    // then.
    reloj_->start();
}

QWidget* ChatEcosistemaPagina::construirEntrada()
{
    auto* caja = new QWidget(contenido());
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(12, 8, 12, 12);
    fila->setSpacing(8);
    campo_ = new CampoMensaje(kLineasChat, caja);
    campo_->ponerLimite(kMaximoChat);
    campo_->setObjectName(QStringLiteral("chat-ecosistema-texto"));
    soloAyuda(campo_, QStringLiteral("Escribe al ecosistema…"));
    // Tab moves on to the next control instead of writing a tab character, so the keyboard can
    // leave the field.
    campo_->setTabChangesFocus(true);
    fila->addWidget(campo_, 1);
    ruedaEnvio_ = new Rueda(18, 2, caja);
    ruedaEnvio_->hide();
    fila->addWidget(ruedaEnvio_, 0, Qt::AlignBottom);
    enviar_ = new QToolButton(caja);
    enviar_->setObjectName(QStringLiteral("chat-ecosistema-enviar"));
    enviar_->setIcon(icono(QStringLiteral("send"), QColor::fromRgb(Colores::azul)));
    ponerTamanoIcono(enviar_, 22);
    enviar_->setToolTip(t(QStringLiteral("Enviar")));
    enviar_->setAccessibleName(t(QStringLiteral("Enviar")));
    ponerClase(enviar_, "icono");
    connect(enviar_, &QToolButton::clicked, this, [this] { lanzar(enviar()); });
    fila->addWidget(enviar_, 0, Qt::AlignBottom);
    return caja;
}

void ChatEcosistemaPagina::pintar()
{
    // The order is the rule: messages win over an error, so a failed poll leaves the conversation
    // on screen. error_ serves only to choose the notice, whose words are fixed, and the greeting
    // waits for a first successful read.
    if (modelo_->rowCount() > 0)
        zona_->setCurrentWidget(vista_);
    else if (!error_.isEmpty())
        zona_->setCurrentWidget(vacio_);
    else if (cargado_)
        zona_->setCurrentWidget(saludo_);
    else
        zona_->setCurrentWidget(rueda_);
    lineaPensando_->setVisible(pensando_);
    enviar_->setEnabled(!enviando_);
    ruedaEnvio_->setVisible(enviando_);
}

void ChatEcosistemaPagina::pintarConfirmaciones()
{
    // takeAt gives up ownership of the layout item, so it is deleted here. Its widget is hidden at
    // once but destroyed later, because a button of the card may still be handling its click.
    while (QLayoutItem* item = tarjetas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Decided before the cards are built, so an empty list returns with the band already hidden.
    panel_->setVisible(!confirmaciones_.empty());
    if (confirmaciones_.empty())
        return;
    auto* titulo = new Texto;
    titulo->setObjectName(QStringLiteral("titulo-confirmaciones"));
    titulo->ponerTexto(QStringLiteral("Esperan tu visto bueno ({})"), {QString::number(confirmaciones_.size())});
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    tarjetas_->addWidget(titulo);
    for (const Json& c : confirmaciones_) {
        auto* tarjeta = new QFrame;
        ponerClase(tarjeta, "tarjeta");
        tarjeta->setObjectName(QStringLiteral("confirmacion-") + json::texto(c, "id"));
        auto* capas = new QVBoxLayout(tarjeta);
        capas->setContentsMargins(12, 10, 12, 8);
        capas->setSpacing(4);
        // Its words wrap, and the chip goes under them where beside it they would be cut.
        auto* cabecera = new FilaPartible;
        auto* nombre = new Literal(json::texto(c, "titulo"), tarjeta);
        nombre->setObjectName(QStringLiteral("titulo"));
        nombre->setWordWrap(true);
        QFont f = nombre->font();
        f.setWeight(QFont::DemiBold);
        nombre->setFont(f);
        cabecera->addWidget(nombre, 1);
        // Reads the same field as decidir, so the cards marked here are those that ask a second
        // time on approval.
        if (json::verdad(c, "mueve_dinero")) {
            auto* chip = new EstadoChip(QStringLiteral("cancelada"), QStringLiteral("Mueve dinero"), tarjeta);
            chip->setObjectName(QStringLiteral("mueve-dinero"));
            cabecera->addWidget(chip, 0, Qt::AlignTop);
        }
        capas->addLayout(cabecera);
        if (const QString detalle = json::texto(c, "detalle"); !detalle.isEmpty()) {
            auto* d = new Literal(detalle, tarjeta);
            d->setObjectName(QStringLiteral("detalle"));
            d->setWordWrap(true);
            limitarLineas(d, 3);
            ponerClase(d, "pequeno");
            capas->addWidget(d);
        }
        auto* botones = new QHBoxLayout;
        botones->addStretch(1);
        auto* rechazar = new BotonEnLineas(t(QStringLiteral("Rechazar")), tarjeta);
        rechazar->setObjectName(QStringLiteral("rechazar"));
        ponerClase(rechazar, "texto");
        // The confirmation is copied into the handler: the next load replaces confirmaciones_, and
        // a reference to its entry would dangle.
        connect(rechazar, &QPushButton::clicked, this, [this, c] { lanzar(decidir(c, false)); });
        botones->addWidget(rechazar);
        auto* aprobar = new BotonEnLineas(t(QStringLiteral("Aprobar")), tarjeta);
        aprobar->setObjectName(QStringLiteral("aprobar"));
        connect(aprobar, &QPushButton::clicked, this, [this, c] { lanzar(decidir(c, true)); });
        botones->addWidget(aprobar);
        capas->addLayout(botones);
        tarjetas_->addWidget(tarjeta);
    }
}

// lecturas_ also counts the read that enviar starts, so a tick during that one is skipped too.
void ChatEcosistemaPagina::tic()
{
    // A read still out (a slow server) keeps the next one from starting.
    if (lecturas_ == 0)
        lanzar(leer());
}

QCoro::Task<> ChatEcosistemaPagina::leer()
{
    QPointer<ChatEcosistemaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Counted after the Api check, so the early return above can't leave the counter raised and
    // stop the polling.
    ++lecturas_;
    Json r;
    std::exception_ptr fallo;
    try {
        // The last id is taken when the read begins. Two reads may overlap, one from the poll and
        // one from enviar, and bring the same messages; fusionar keeps one copy.
        QCoro::Task<Json> lectura = asistente::leerChat(*api, modelo_->ultimo());
        r = co_await std::move(lectura);
    } catch (...) {
        // The error is kept for later so that success and failure both pass through the decrement
        // below.
        fallo = std::current_exception();
    }
    // The counter is a member too, so not even it may be touched once the page is gone.
    if (!vivo)
        co_return;
    --lecturas_;
    if (vivo->estaCerrada())
        co_return;
    if (fallo) {
        // A failure leaves the messages, pensando_ and the confirmations as they were.
        error_ = mensajeDe(fallo);
        pintar();
        co_return;
    }
    // Taken after the wait and just before the answer overwrites it, so it includes what enviar or
    // decidir set in the meantime.
    const bool antes = pensando_;
    // Refers into r, which stays in the coroutine's frame until the end, so it is still valid
    // after the merge.
    const Json& mensajes = json::lista(r, "mensajes");
    modelo_->fusionar(mensajes);
    pensando_ = json::verdad(r, "pensando");
    cargado_ = true;
    error_.clear();
    pintar();
    if (!mensajes.empty())
        bajarAlFinal(vista_);
    // From true to false means the platform has finished and may have left actions to approve.
    // From false to false loads nothing, so idle polls don't fetch the list again.
    if (antes && !pensando_)
        lanzar(cargarConfirmaciones());
}

QCoro::Task<> ChatEcosistemaPagina::enviar()
{
    const QString texto = campo_->toPlainText().trimmed();
    // Text of blanks alone isn't sent, and enviando_ turns away a second click while the first is
    // being handled.
    if (texto.isEmpty() || enviando_ || !api_)
        co_return;
    QPointer<ChatEcosistemaPagina> vivo(this);
    QPointer<Api> api = api_;
    // Set before the first wait; after it, another click could already have passed the check
    // above.
    enviando_ = true;
    pintar();
    bool enviado = false;
    try {
        QCoro::Task<> envio = asistente::enviarChat(*api, texto);
        co_await std::move(envio);
        // Reached only if the call didn't throw. The field is cleared on that condition, so a
        // failed message stays there to be sent again.
        enviado = true;
    } catch (...) {
        if (montada(vivo))
            avisar(vivo, std::current_exception());
    }
    if (!vivo)
        co_return;
    if (enviado) {
        campo_->clear();
        if (montada(vivo)) {
            // Shown as thinking without waiting for the server. If the next read answers false,
            // that counts as the fall that loads the confirmations.
            pensando_ = true;
            pintar();
            // The boss's own message shows only when the read brings it back.
            QCoro::Task<> lectura = leer();
            co_await std::move(lectura);
        }
    }
    // The button stays disabled through the read as well as the sending, so the new message can
    // appear before another is sent.
    if (montada(vivo)) {
        enviando_ = false;
        pintar();
    }
}

QCoro::Task<> ChatEcosistemaPagina::cargarConfirmaciones()
{
    QPointer<ChatEcosistemaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    Json lista;
    try {
        QCoro::Task<Json> carga = asistente::confirmaciones(*api);
        lista = co_await std::move(carga);
    } catch (...) {
        // A failed load keeps the previous list without a word.
        co_return;
    }
    if (!montada(vivo))
        co_return;
    // Rebuilt as an array of objects, so its size is the number of cards and pintarConfirmaciones
    // can read keys from any entry.
    confirmaciones_ = Json::array();
    for (const Json& c : lista)
        if (c.is_object())
            confirmaciones_.push_back(c);
    pintarConfirmaciones();
}

QCoro::Task<> ChatEcosistemaPagina::decidir(Json confirmacion, bool aprobar)
{
    // The confirmation was taken by value and lives in the coroutine's frame, so it outlasts the
    // card that was clicked.
    QPointer<ChatEcosistemaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Without an id that reads, nothing to decide on: not even the money question.
    if (!idOAviso(this, json::idRegistro(confirmacion, "id")))
        co_return;
    // Only approving asks again; a rejection moves no money and goes straight to the server.
    if (aprobar && json::verdad(confirmacion, "mueve_dinero")) {
        QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Esto mueve dinero"),
                                               t(QStringLiteral("«{}» mueve dinero de verdad. ¿Seguro que lo apruebas?"),
                                                 {json::texto(confirmacion, "titulo")}),
                                               {.si = QStringLiteral("Aprobar"), .no = QStringLiteral("Cancelar"), .peligro = true});
        const bool si = co_await std::move(pregunta);
        // The question can stay open for long, so the page and the Api are both checked again
        // before either is used.
        if (!si || !montada(vivo) || !api)
            co_return;
    }
    QCoro::Task<Json> envio = asistente::decidir(*api, json::en(confirmacion, "id"), aprobar);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !vivo)
        co_return;
    // The message needs the page on screen, while the reload just needs it alive:
    // cargarConfirmaciones makes its own check before it applies the list.
    if (montada(vivo))
        avisar(vivo, asistente::mensajeOHecho(*r));
    // No card is removed by hand; the decided one goes when the server's list no longer holds it.
    QCoro::Task<> recarga = vivo->cargarConfirmaciones();
    co_await std::move(recarga);
    if (montada(vivo)) {
        // The platform now acts on the decision.
        pensando_ = true;
        pintar();
    }
}

static const RegistroPagina registroChatEcosistema(QStringLiteral("ChatEcosistemaPagina"),
                                                   [](Api* api, const Json&, const Json& args) -> Pagina* {
    // Periods from 1 to 3600 are kept, and 0, 5000 or an unreadable value become 4. The range is
    // tested before the cast, so a huge number can't overflow the int.
    const qint64 periodo = json::truncado(args, "numero").value_or(4);
    return new ChatEcosistemaPagina(api, periodo >= 1 && periodo <= 3600 ? static_cast<int>(periodo) : 4);
});
