/*
 * Shows the meetings as a list of cards and runs the actions on them, for a client or for the team
 * depending on cliente_. A loader fetches the data and construir() turns the answer into widgets,
 * whose buttons launch the coroutines below. Those ask their questions one after another, send a
 * single request and, after a successful change, load the list again. Since the page can go away
 * during any wait, they hold a QPointer to it and check it before touching the page again.
 */
#include "pantallas/equipo/citas.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "api.h"
#include "ayudas.h"
#include "dispositivo.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/filas_dia.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor_dia.h"
#include "pantallas/pagos/elegir_cliente.h"
#include "pantallas/recordatorio/recordatorio.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"
#include "widgets/campo_con_boton.h"
#include "widgets/titulo_dialogo.h"

namespace {

bool esVideollamadaCita(const Json& c) { return json::texto(c, "modo") == QLatin1String("videollamada"); }
bool esTelefonoCita(const Json& c) { return json::texto(c, "modo") == QLatin1String("telefono"); }
bool canceladaCita(const Json& c) { return json::texto(c, "estado") == QLatin1String("cancelada"); }
// A missing link and one made only of spaces both come out empty, so callers need a single
// isEmpty() test.
QString enlaceDeCita(const Json& c) { return json::textoSi(c, "enlace").value_or(QString()).trimmed(); }

// A day of the slots as the drop-down shows it: weekday, day and month.
QString diaHueco(const QString& dia)
{
    // The bare day is completed to a date and time before formatting: "2025-03-04" becomes
    // "2025-03-04T12:00:00". Noon is far from midnight, so a shift of a few hours would not change
    // the day.
    const QString largo = fechaLarga(dia + QStringLiteral("T12:00:00"));
    // Whatever follows the first comma is dropped; a text without a comma is kept whole.
    const qsizetype coma = largo.indexOf(QLatin1Char(','));
    return coma < 0 ? largo : largo.left(coma);
}

// "¿Con quién?": the client picker as a page of its own, closed with the picked client's map.
class ConQuienPagina : public Pagina {
public:
    explicit ConQuienPagina(Api* api) : Pagina(QStringLiteral("¿Con quién?"))
    {
        setObjectName(QStringLiteral("con-quien"));
        auto* capas = new QVBoxLayout(contenido());
        capas->setContentsMargins(0, 0, 0, 0);
        capas->addWidget(new ElegirCliente(api, [this](const Json& cliente) { cerrar(cliente); }, contenido()));
    }
};

// "¿Cómo va a ser?": the mode chosen with one of its two buttons; nothing when the dialog is dismissed.
QCoro::Task<std::optional<QString>> elegirModoCita(QWidget* contexto, QString texto)
{
    auto* d = new QDialog(contexto);
    d->setObjectName(QStringLiteral("modo-cita"));
    // The dialog deletes itself on closing, so nothing may read from it after the wait; the answer
    // travels in the result code.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(t(QStringLiteral("¿Cómo va a ser?")));
    auto* capas = new QVBoxLayout(d);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(16);
    // Worded and sized as every other question the app asks in a dialog.
    QLabel* titulo = tituloDialogo(QStringLiteral("¿Cómo va a ser?"), d);
    capas->addWidget(titulo);
    auto* cuerpo = new Literal(texto, d);
    cuerpo->setObjectName(QStringLiteral("texto"));
    cuerpo->setWordWrap(true);
    capas->addWidget(cuerpo);
    // Two answers, not a way out: each closes the dialog with its own result.
    const BotonesDialogo botones = botonesDialogo(d, {.no = QStringLiteral("Por teléfono"),
                                                     .si = QStringLiteral("Videollamada"),
                                                     .nombreNo = QStringLiteral("telefono"),
                                                     .nombreSi = QStringLiteral("videollamada"),
                                                     .cerrar = false});
    botones.si->setDefault(true);
    // The phone answer is 2 and not 0 because QDialog gives 0 when it is dismissed, and that must
    // stay distinct from both answers.
    QObject::connect(botones.no, &QPushButton::clicked, d, [d] { d->done(2); });
    QObject::connect(botones.si, &QPushButton::clicked, d, [d] { d->done(1); });
    capas->addWidget(botones.caja);
    const int r = co_await esperarDialogo(d);
    if (r == 1)
        co_return QStringLiteral("videollamada");
    if (r == 2)
        co_return QStringLiteral("telefono");
    // Reached with any other result, such as closing the dialog with Escape.
    co_return std::nullopt;
}

// What the booking sheet holds while it is open.
struct EstadoReservaCita {
    // The keys of `huecos`, in the order of the drop-down, so that `dia` indexes both.
    QStringList dias;
    Json huecos;
    int dia = 0;
    // The chosen slot as the server wrote it. It is emptied when the day changes, so a time from
    // the previous day cannot be booked.
    std::optional<QString> hueco;
    QString tema;
    // Must match the first entry of the mode drop-down: its signal is connected after the entries
    // are added, so an untouched drop-down never writes here.
    QString modo = QStringLiteral("videollamada");
};

// Builds the time chips of the selected day. The chip shows only the time but carries the full
// slot string, which is what gets sent when booking. Entries that are not strings are skipped.
QList<FilaChips::Opcion> opcionesHuecos(const EstadoReservaCita& e)
{
    QList<FilaChips::Opcion> r;
    // A combo box reports index -1 when nothing is selected; that gives no chips instead of an
    // out-of-range read.
    if (e.dia < 0 || e.dia >= e.dias.size())
        return r;
    for (const Json& h : json::lista(e.huecos, json::s(e.dias.at(e.dia))))
        if (h.is_string()) {
            const QString hueco = json::comoTexto(h);
            r.append({horaHueco(hueco), hueco});
        }
    return r;
}

} // namespace

// Length in minutes, taken as 30 when the meeting brings no usable number. The card, the calendar
// entry and the end-of-meeting test all use it, so they agree.
qint64 minutosCita(const Json& cita) { return json::entero(cita, "minutos").value_or(30); }

// A meeting counts as over one hour after its planned end, which leaves room for it to run late.
// One that starts at 10:00 and lasts 30 minutes is still open at 11:30 and past from the next
// instant. Without a readable start it is not past, so its card keeps its buttons.
bool citaPasada(const Json& cita, const QDateTime& ahora)
{
    const std::optional<QDateTime> inicio = leerFecha(json::texto(cita, "inicio"));
    if (!inicio)
        return false;
    return inicio->addSecs((minutosCita(cita) + 60) * 60) < ahora;
}

// The two sides see each other's name: the client's entry names the company, the team's names the
// client, or the plain word for "client" when the meeting carries no name.
QString tituloCalendarioCita(const Json& cita, bool vistaCliente)
{
    const QString tema = json::texto(cita, "tema");
    if (vistaCliente)
        return t(QStringLiteral("Reunión con Korvela: {}"), {tema});
    const std::optional<QString> cliente = json::textoSi(cita, "cliente");
    return t(QStringLiteral("Reunión con {}: {}"), {cliente ? *cliente : t(QStringLiteral("cliente")), tema});
}

// Only the phone mode is told apart; any other mode is described as a video call, with its link
// when there is one.
QString descripcionCalendarioCita(const Json& cita)
{
    if (esTelefonoCita(cita))
        return t(QStringLiteral("Por teléfono"));
    const QString enlace = enlaceDeCita(cita);
    if (enlace.isEmpty())
        return t(QStringLiteral("Videollamada"));
    return t(QStringLiteral("Videollamada: {}"), {enlace});
}

// For a client called Ana and a start on 4 March at 14:30 the text is "Ana · 4/3 14:30". Day and
// month are not padded with zeros.
QString textoModoCita(const Json& cliente, const QDateTime& inicio)
{
    return json::texto(cliente, "nombre") + QStringLiteral(" · ") + QString::number(inicio.date().day()) + QLatin1Char('/')
        + QString::number(inicio.date().month()) + QLatin1Char(' ') + dosCifras(inicio.time().hour()) + QLatin1Char(':')
        + dosCifras(inicio.time().minute());
}

// Skips the date and its separator, 11 characters: "2025-03-04T09:30" gives "09:30". A string with
// nothing beyond them gives an empty text.
QString horaHueco(const QString& hueco) { return hueco.mid(11); }

CitasPagina::CitasPagina(Api* api, bool vistaCliente, QWidget* padre)
    : Pagina(QStringLiteral("Reuniones"), padre), api_(api), cliente_(vistaCliente)
{
    setObjectName(QStringLiteral("CitasPagina"));
    // The layout has to exist before nuevoCargador(), which places the loader in it.
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    nuevoCargador();
}

// Puts a fresh loader in the page in place of the current one. Its first function fetches the
// meetings and its second passes the answer to construir(), so data and widgets are renewed
// together.
void CitasPagina::nuevoCargador()
{
    // The session's Api outlives its pages.
    Api* api = api_;
    equipo::cambiarCargador(capas_, cargador_,
                            new Cargador([api] { return equipo::citas(*api); },
                                         [this](Cargador*, const Json& r) { return construir(r); }, contenido()));
}

// Repeats the load in the loader already in place, and does nothing if there is none.
QCoro::Task<> CitasPagina::recargar()
{
    QPointer<Cargador> c(cargador_);
    if (!c)
        co_return;
    auto carga = c->recargar();
    co_await carga;
}

// Builds the whole list from one answer. The client gets the booking button and the team the one
// for setting up a meeting.
QWidget* CitasPagina::construir(const Json& r)
{
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-citas"));
    QPushButton* accion = nullptr;
    if (cliente_) {
        accion = equipo::boton(QStringLiteral("reservar"), QStringLiteral("Reservar una reunión"), QStringLiteral("event"));
        // Copied into the button's handler, because the answer is only borrowed here while the
        // click comes later. The sheet therefore offers the slots as they were at the last load.
        const Json huecos = json::en(r, "huecos");
        connect(accion, &QPushButton::clicked, this, [this, huecos] { lanzar(reservar(huecos)); });
    } else {
        accion = equipo::boton(QStringLiteral("poner"), QStringLiteral("Poner una reunión"), QStringLiteral("event"));
        connect(accion, &QPushButton::clicked, this, [this] { lanzar(poner()); });
    }
    lista->anadir(accion);
    const Json& citas = json::lista(r, "citas");
    if (citas.empty())
        lista->anadir(new Vacio(QStringLiteral("No hay reuniones próximas."), QStringLiteral("event")));
    for (const Json& c : citas)
        lista->anadir(tarjetaCita(c));
    // The stretch takes the spare height, so a short list stays at the top.
    lista->columna()->addStretch(1);
    return lista;
}

// Builds one card: icon, topic and a line of details, followed by the actions if the meeting is
// still open. The widget names end in the meeting's id, which tells the buttons of different cards
// apart.
QWidget* CitasPagina::tarjetaCita(const Json& c)
{
    const QString id = json::texto(c, "id");
    QVBoxLayout* col = nullptr;
    QFrame* tarjeta = equipo::tarjeta(QStringLiteral("cita-") + id, col);
    const bool cancelada = canceladaCita(c);
    const bool pasada = citaPasada(c, reloj());
    const bool abierta = !cancelada && !pasada;

    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(12);
    const QString icono = esTelefonoCita(c) ? QStringLiteral("call") : QStringLiteral("videocam");
    auto* dibujo = new IconoVista(icono, 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, tarjeta);
    dibujo->setObjectName(QStringLiteral("icono-") + icono);
    cabeza->addWidget(dibujo, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel* tema = equipo::rotulo(json::texto(c, "tema"), false, 15, QFont::Bold);
    tema->setObjectName(QStringLiteral("tema"));
    textos->addWidget(tema);
    // Joined with dots, this reads as date, "30 min", client and state. The client and the state
    // are left out when there is nothing to say.
    QStringList partes{fechaCorta(json::textoSi(c, "inicio")), QString::number(minutosCita(c)) + QStringLiteral(" min")};
    if (const std::optional<QString> cliente = json::textoSi(c, "cliente"))
        partes << *cliente;
    // Cancelled is tested first, so a cancelled meeting whose time has also gone by is shown as
    // cancelled.
    if (cancelada)
        partes << t(QStringLiteral("cancelada"));
    else if (pasada)
        partes << t(QStringLiteral("terminada"));
    QLabel* linea = equipo::rotulo(partes.join(QStringLiteral(" · ")), false, 13);
    linea->setObjectName(QStringLiteral("linea"));
    ponerClase(linea, "secundario");
    textos->addWidget(linea);
    cabeza->addLayout(textos, 1);
    col->addLayout(cabeza);
    // A cancelled or finished meeting ends here, with no buttons and no note.
    if (!abierta)
        return tarjeta;

    QList<QWidget*> botones;
    const QString enlace = enlaceDeCita(c);
    // Joining needs both a video call and a link; a phone meeting that carries a link gets no
    // button for it.
    if (esVideollamadaCita(c) && !enlace.isEmpty()) {
        QPushButton* entrar = equipo::boton(QStringLiteral("entrar-") + id, QStringLiteral("Entrar"), QStringLiteral("video_call"));
        connect(entrar, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        botones << entrar;
    }
    QPushButton* cal = equipo::boton(QStringLiteral("calendario-") + id, QStringLiteral("A mi calendario"),
                                     QStringLiteral("calendar_today"), "contorno");
    // The handler keeps its own copy of the meeting, since the answer it came from may be replaced
    // by a reload before the click.
    connect(cal, &QPushButton::clicked, this, [this, c] { lanzar(calendario(c)); });
    botones << cal;
    // Only the team can set the link, and the wording depends on whether one is already there.
    if (!cliente_ && esVideollamadaCita(c)) {
        QPushButton* poner = equipo::boton(QStringLiteral("enlace-") + id,
                                           enlace.isEmpty() ? QStringLiteral("Poner enlace") : QStringLiteral("Cambiar enlace"),
                                           QStringLiteral("link"), "texto");
        connect(poner, &QPushButton::clicked, this, [this, c] { lanzar(ponerEnlace(c)); });
        botones << poner;
    }
    QPushButton* quitar = equipo::boton(QStringLiteral("cancelar-") + id, QStringLiteral("Cancelar"), QStringLiteral("close"), "texto");
    connect(quitar, &QPushButton::clicked, this, [this, c] { lanzar(cancelar(c)); });
    botones << quitar;
    col->addWidget(equipo::enLinea(botones, 8));

    // Tells the client what to expect when there is nothing to press: a video call still without a
    // link, or a phone call. With a link in place there is no note.
    if (cliente_) {
        QString nota;
        if (esVideollamadaCita(c) && enlace.isEmpty())
            nota = QStringLiteral("Te pasamos el enlace antes de empezar.");
        else if (esTelefonoCita(c))
            nota = QStringLiteral("Te llamamos al teléfono de tu cuenta.");
        if (!nota.isEmpty()) {
            QLabel* l = equipo::rotulo(nota, true, 12);
            l->setObjectName(QStringLiteral("nota"));
            ponerClase(l, "secundario");
            col->addWidget(l);
        }
    }
    return tarjeta;
}

// Asks first, cancels on the server and then reloads the list. A refusal, a failed request or a
// meeting without a whole-number id leaves the list as it is. The meeting is taken by value
// because the card that was clicked may disappear during the waits.
QCoro::Task<> CitasPagina::cancelar(Json cita)
{
    QPointer<CitasPagina> vivo(this);
    const std::optional<qint64> id = json::entero(cita, "id");
    if (!id)
        co_return;
    auto pregunta = confirmar(this, QStringLiteral("Cancelar la reunión"),
                              json::texto(cita, "tema") + QStringLiteral(" · ") + fechaCorta(json::textoSi(cita, "inicio")),
                              {.si = QStringLiteral("Cancelar reunión"), .no = QStringLiteral("No")});
    const bool si = co_await pregunta;
    // The question can stay open for a long time, so the page and the Api are both checked again
    // before sending.
    if (!si || !montada(vivo) || !api_)
        co_return;
    auto llamada = api_->cancelarCita(*id);
    auto envio = intentar(this, std::move(llamada));
    const std::optional<Json> r = co_await envio;
    if (!r || !montada(vivo))
        co_return;
    auto carga = recargar();
    co_await carga;
}

// Asks for the link with the current one already filled in, saves it and reloads the list.
// Dismissing the question sends nothing; a given text is passed on just as it was received.
QCoro::Task<> CitasPagina::ponerEnlace(Json cita)
{
    QPointer<CitasPagina> vivo(this);
    const std::optional<qint64> id = json::entero(cita, "id");
    if (!id)
        co_return;
    auto pide = pedirTexto(this, QStringLiteral("Enlace de la videollamada"),
                           {.inicial = enlaceDeCita(cita), .teclado = Teclado::Url});
    const std::optional<QString> enlace = co_await pide;
    if (!enlace || !montada(vivo) || !api_)
        co_return;
    auto llamada = equipo::enlaceCita(*api_, *id, *enlace);
    auto envio = intentar(this, std::move(llamada), QStringLiteral("Enlace guardado."));
    const std::optional<Json> r = co_await envio;
    if (!r || !montada(vivo))
        co_return;
    auto carga = recargar();
    co_await carga;
}

// Hands the meeting to the device's calendar. It needs a readable start, and the title depends on
// which side is looking.
QCoro::Task<> CitasPagina::calendario(Json cita)
{
    QPointer<CitasPagina> vivo(this);
    const std::optional<QDateTime> inicio = leerFecha(json::texto(cita, "inicio"));
    if (!inicio || !api_)
        co_return;
    const QString enlace = enlaceDeCita(cita);
    // The link doubles as the event's place, but only for a video call that has one; otherwise the
    // place is left unset.
    const std::optional<QString> lugar = esVideollamadaCita(cita) && !enlace.isEmpty() ? std::optional<QString>(enlace) : std::nullopt;
    auto alta = api_->dispositivo()->alCalendario(*inicio, lugar, minutosCita(cita), descripcionCalendarioCita(cita),
                                                  tituloCalendarioCita(cita, cliente_));
    const bool hecho = co_await alta;
    // Success needs no message, and the failure is told only if the page is still there to show
    // it.
    if (!hecho && montada(vivo))
        avisar(this, QStringLiteral("No se ha podido abrir el calendario."));
}

// Shows the booking sheet over the free slots, a map from day to list of times, and sends the
// choice once the sheet has closed. If the map has no days, a notice appears instead of the sheet.
QCoro::Task<> CitasPagina::reservar(Json huecos)
{
    QPointer<CitasPagina> vivo(this);
    // Shared between the sheet's handlers and this coroutine, so the choices can still be read
    // after the sheet and its fields are gone.
    auto e = std::make_shared<EstadoReservaCita>();
    if (huecos.is_object())
        for (auto it = huecos.begin(); it != huecos.end(); ++it)
            e->dias << json::q(it.key());
    if (e->dias.isEmpty()) {
        avisar(this, QStringLiteral("Ahora no hay huecos libres: escríbenos en una petición."));
        co_return;
    }
    // Moved only after the days have been read from its keys; opcionesHuecos() looks the times up
    // here from now on.
    e->huecos = std::move(huecos);

    Hoja* hoja = hojaConAsa(this, QStringLiteral("hoja-reservar"));
    auto* titulo = new Texto(QStringLiteral("Reservar una reunión"));
    titulo->setObjectName(QStringLiteral("titulo-reservar"));
    ponerClase(titulo, "tituloMedio");
    hoja->cuerpo()->addWidget(titulo);
    hoja->cuerpo()->addSpacing(8);
    auto* etiquetaDia = new Texto(QStringLiteral("Día"));
    ponerClase(etiquetaDia, "pequeno");
    hoja->cuerpo()->addWidget(etiquetaDia);
    auto* dia = new Desplegable;
    dia->setObjectName(QStringLiteral("dia"));
    dia->setAccessibleName(t(QStringLiteral("Día")));
    // Filled before the signal is connected, so selecting the first entry does not run the
    // handler; the chips for day 0 are set by hand below.
    for (const QString& d : e->dias)
        dia->addItem(diaHueco(d), d);
    hoja->cuerpo()->addWidget(dia);
    auto* horas = new FilaChips;
    horas->setObjectName(QStringLiteral("horas"));
    horas->ponerOpciones(opcionesHuecos(*e));
    hoja->cuerpo()->addWidget(horas);
    // A new day discards the chosen time both in the state and on screen. Clearing only one of
    // them would leave a chip marked that is not going to be booked, or the reverse.
    connect(dia, &QComboBox::currentIndexChanged, horas, [e, horas](int i) {
        e->dia = i;
        e->hueco.reset();
        horas->ponerOpciones(opcionesHuecos(*e));
        horas->ponerElegido(std::nullopt);
    });
    connect(horas, &FilaChips::elegido, hoja, [e](const QString& valor) { e->hueco = valor; });

    auto* filaTema = new QHBoxLayout;
    auto* tema = new QLineEdit;
    tema->setObjectName(QStringLiteral("tema"));
    conEtiqueta(tema, QStringLiteral("¿De qué quieres hablar?"));
    // The field ends in its dictation button, inside its border.
    filaTema->addWidget(api_ ? campoConBoton(tema, new BotonDictar(api_->dispositivo(), tema)) : static_cast<QWidget*>(tema), 1);
    hoja->cuerpo()->addLayout(filaTema);
    connect(tema, &QLineEdit::textChanged, hoja, [e](const QString& texto) { e->tema = texto; });

    auto* etiquetaModo = new Texto(QStringLiteral("¿Cómo?"));
    ponerClase(etiquetaModo, "pequeno");
    hoja->cuerpo()->addWidget(etiquetaModo);
    auto* modo = new Desplegable;
    modo->setObjectName(QStringLiteral("modo"));
    modo->setAccessibleName(t(QStringLiteral("¿Cómo?")));
    modo->addItem(t(QStringLiteral("Videollamada")), QStringLiteral("videollamada"));
    modo->addItem(t(QStringLiteral("Que me llaméis")), QStringLiteral("telefono"));
    hoja->cuerpo()->addWidget(modo);
    // Reads the entry's data and not its label, which is translated and would not be a mode the
    // code recognises.
    connect(modo, &QComboBox::currentIndexChanged, hoja, [e, modo](int) { e->modo = modo->currentData().toString(); });
    auto* reservarBoton = new QPushButton(t(QStringLiteral("Reservar")));
    reservarBoton->setObjectName(QStringLiteral("reservar-hueco"));
    hoja->pie()->addWidget(reservarBoton);
    connect(reservarBoton, &QPushButton::clicked, hoja, [hoja] { hoja->terminar(true); });

    auto espera = hoja->mostrar();
    const Json v = co_await espera;
    // Only the sheet's button ends it with true; any other result counts as backing out.
    if (!(v.is_boolean() && v.get<bool>()) || !montada(vivo) || !api_)
        co_return;
    const QString asunto = e->tema.trimmed();
    // Checked once the sheet is closed, so a missing time or a blank topic ends the booking with a
    // notice and nothing is sent.
    if (!e->hueco || asunto.isEmpty()) {
        avisar(this, QStringLiteral("Elige la hora y dinos de qué quieres hablar."));
        co_return;
    }
    auto llamada = api_->reservarCita(*e->hueco, asunto, e->modo);
    auto envio = intentar(this, std::move(llamada), QStringLiteral("Reunión reservada. Te llega la confirmación por correo."));
    const std::optional<Json> r = co_await envio;
    // The booked slot should no longer be on offer, so the list and the slots behind the button
    // are fetched afresh.
    if (r && montada(vivo))
        nuevoCargador();
}

// The team's way of setting up a meeting: client, day, hour, topic and mode, asked one at a time.
// Leaving any of the questions unanswered ends the routine, and nothing reaches the server before
// the last one.
QCoro::Task<> CitasPagina::poner()
{
    QPointer<CitasPagina> vivo(this);
    if (!api_)
        co_return;
    auto elegido = ir(this, new ConQuienPagina(api_));
    const Json cliente = co_await elegido;
    if (!cliente.is_object() || !montada(vivo))
        co_return;
    const QDateTime ahora = reloj();
    // Starts on today and allows from today up to 180 days ahead.
    auto pideDia = elegirDia(this, ahora.date(), ahora.date(), ahora.date().addDays(180));
    const std::optional<QDate> dia = co_await pideDia;
    if (!dia || !montada(vivo))
        co_return;
    // Proposes the next full hour: 14:20 gives 15:00. The remainder turns 23:10 into 0:00, because
    // 24 is not a valid hour for QTime.
    auto pideHora = elegirHora(this, QTime((ahora.time().hour() + 1) % 24, 0));
    const std::optional<QTime> hora = co_await pideHora;
    if (!hora || !montada(vivo))
        co_return;
    auto pideTema = pedirTexto(this, QStringLiteral("Tema de la reunión"), {.boton = QStringLiteral("Seguir")});
    const std::optional<QString> tema = co_await pideTema;
    if (!tema || tema->trimmed().isEmpty() || !montada(vivo))
        co_return;
    // Rebuilt from hour and minute alone, so the start carries no seconds. The same value is shown
    // in the next question and sent.
    const QDateTime inicio(*dia, QTime(hora->hour(), hora->minute()));
    auto pideModo = elegirModoCita(this, textoModoCita(cliente, inicio));
    const std::optional<QString> modo = co_await pideModo;
    // Only the two buttons choose; a dismissed question sets nothing up.
    if (!modo || !montada(vivo) || !api_)
        co_return;
    auto llamada = equipo::ponerCita(*api_, equipo::cuerpoCitaEquipo(cliente, inicio, tema->trimmed(), *modo));
    auto envio = intentar(this, std::move(llamada), QStringLiteral("Reunión puesta. El cliente ya lo sabe."));
    const std::optional<Json> r = co_await envio;
    if (r && montada(vivo))
        nuevoCargador();
}

namespace {
// The `cliente` argument picks the side: true opens the client's view, with booking, and false the
// team's.
const RegistroPagina registroCitasEquipo(QStringLiteral("CitasPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new CitasPagina(api, json::verdad(args, "cliente"));
});
} // namespace
