/*
 * Shows the business's bookings page and carries out what the owner does on it. One answer from
 * the server feeds the whole column through `construir`, and a successful write is followed by
 * another read, so the page shows the server's state and not a local edit. The free functions at
 * the top turn a booking into labels, buttons and groups; those that depend on the time take it as
 * a parameter. The actions are coroutines, and those that use the page after a wait do so through
 * a `QPointer`, since it may have been closed meanwhile.
 */
#include "pantallas/reservas/reservas.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/agenda.h"
#include "pantallas/reservas/apuntar.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "plataforma/portapapeles.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_calendario.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace reservas {

// Names the day of a booking as seen from `ahora`, or gives an empty text when the date does not
// read.
QString etiquetaDia(const QString& inicio, const QDateTime& ahora)
{
    const std::optional<QDateTime> f = leerFecha(inicio);
    if (!f)
        return {};
    // Calendar days in local time are compared, not hours elapsed: at 23:30, a booking for 00:15
    // is «Mañana» although it is 45 minutes away.
    const QDate dia = f->toLocalTime().date();
    const QDate hoy = ahora.toLocalTime().date();
    if (dia == hoy)
        return t(QStringLiteral("Hoy"));
    if (dia == hoy.addDays(1))
        return t(QStringLiteral("Mañana"));
    // Keeps what `fechaLarga` writes before its first comma and space, which drops the rest of the
    // date; with no such separator the whole text would stay.
    return fechaLarga(inicio).section(QStringLiteral(", "), 0, 0);
}

// The states a booking can move to from where it is. A pending one can be confirmed or cancelled;
// a confirmed one can be cancelled until it starts, and after that marked as done or as a no-show.
// Any other state is final here and gives no buttons.
QList<BotonEstado> botonesEstado(const Json& reserva, const QDateTime& ahora)
{
    const QString estado = json::texto(reserva, "estado");
    const BotonEstado anular{QStringLiteral("cancelada"), QStringLiteral("Anular")};
    if (estado == QLatin1String("pendiente"))
        return {{QStringLiteral("confirmada"), QStringLiteral("Confirmar")}, anular};
    if (estado != QLatin1String("confirmada"))
        return {};
    const std::optional<QDateTime> inicio = leerFecha(json::texto(reserva, "inicio"));
    // The comparison is strict: a booking at 10:00 still offers «Anular» at 10:00 exactly and
    // changes to «Hecha» and «No vino» just after. A start that does not read counts as not begun.
    if (inicio && *inicio < ahora)
        return {{QStringLiteral("hecha"), QStringLiteral("Hecha")}, {QStringLiteral("no_vino"), QStringLiteral("No vino")}};
    return {anular};
}

// Groups bookings under their day label, in the order in which each label first appears. Nothing
// is sorted, so the days come out in date order only if the bookings came in that way.
QList<QPair<QString, QList<Json>>> gruposPorDia(const Json& reservas, const QDateTime& ahora)
{
    QList<QPair<QString, QList<Json>>> grupos;
    if (!reservas.is_array())
        return grupos;
    for (const Json& r : reservas) {
        const QString etiqueta = etiquetaDia(json::texto(r, "inicio"), ahora);
        // The search covers all the groups and not just the last, so a day that comes back joins
        // its earlier group: today, tomorrow, today gives two groups, the first with two bookings.
        // Bookings whose date does not read share the group with the empty label.
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const auto& g) { return g.first == etiqueta; });
        if (it == grupos.end())
            grupos.append({etiqueta, {r}});
        else
            it->second.append(r);
    }
    return grupos;
}

QString subtituloReserva(const Json& reserva)
{
    // Missing or empty parts are skipped so that no separator is left dangling: service «Corte»
    // with only the note «flequillo» reads «Corte · flequillo».
    QStringList partes{json::texto(reserva, "servicio")};
    for (const char* clave : {"telefono", "nota"})
        if (const std::optional<QString> v = json::textoSi(reserva, clave); v && !v->isEmpty())
            partes << *v;
    const Json& senal = json::en(reserva, "senal");
    // The deposit is shown only when there is both a text for its state and a numeric amount,
    // because the two are written as one part.
    if (const std::optional<QString> estado = json::textoSi(reserva, "senal_texto"); estado && senal.is_number())
        partes << euros(senal) + QStringLiteral(" · ") + t(*estado);
    return partes.join(QStringLiteral(" · "));
}

// Drops spaces, brackets, dashes and letters, keeping digits and plus signs: «+34 (600) 11-22»
// becomes «tel:+346001122».
QString enlaceTelefono(const QString& numero)
{
    QString limpio;
    for (const QChar c : numero)
        if (c.isDigit() || c == QLatin1Char('+'))
            limpio += c;
    return QStringLiteral("tel:") + limpio;
}

} // namespace reservas

namespace {

const RegistroPagina registroReservasPagina(QStringLiteral("ReservasPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new ReservasPagina(api);
});

// Picks the chip's style from the state. Done looks the same as confirmed, and whatever is not
// listed, a no-show included, gets the cancelled look.
QString claseEstadoReserva(const QString& estado)
{
    if (estado == QLatin1String("confirmada") || estado == QLatin1String("hecha"))
        return QStringLiteral("activa");
    if (estado == QLatin1String("pendiente"))
        return QStringLiteral("pendiente");
    return QStringLiteral("cancelada");
}

// What a booking's sheet asks the page to do once it has closed.
Json accionHoja(const char* accion, const QString& estado = {})
{
    // `estado` is only read back for the "estado" action; the other actions leave it empty.
    return Json{{"accion", accion}, {"estado", json::s(estado)}};
}

} // namespace

ReservasPagina::ReservasPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Reservas"), padre), api_(api)
{
    setObjectName(QStringLiteral("ReservasPagina"));
    ponerAccion(new BotonCalendario(api));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist before this call, and the floating button is made after it so that
    // it starts out on top. That button is not added to the layout, so it floats over the list.
    ponerCargador();
    auto* fab = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Apuntar una"), contenido());
    fab->setObjectName(QStringLiteral("apuntar-una"));
    connect(fab, &QPushButton::clicked, this, [this] { lanzar(apuntar()); });
}

// Starts the page over with a new loader, unlike `recargar`, which asks the current one to load
// again.
void ReservasPagina::ponerCargador()
{
    Api* api = api_;
    auto* nuevo = new Cargador([api] { return reservas::leerReservas(*api); },
                               [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    // No reading place is carried over here, so the new list does not try to return to where the
    // old one was.
    reservas::cambiarCargador(capas_, cargador_, nuevo);
}

void ReservasPagina::recargar()
{
    if (cargador_)
        lanzar(cargador_->recargar());
}

// Builds the whole column from one answer. The payments card, the vouchers row and the waiting
// list appear only when the answer calls for them; the rest is there even with no bookings.
QWidget* ReservasPagina::construir(const Json& datos)
{
    // The time is read once for the whole build, so that rows built on either side of midnight do
    // not disagree on which day is «Hoy».
    const QDateTime ahora = reloj();
    auto* lista = reservas::listaReservas();
    lista->anadir(cabecera(datos));
    lista->anadir(tarjetaPagina(datos));

    QPushButton* ajustes = reservas::botonReservas(QStringLiteral("servicios-horario"), QStringLiteral("Servicios y horario"),
                                                   QStringLiteral("tune"), "texto");
    // The button keeps a copy of this answer, so the settings open with the data on screen without
    // another read.
    connect(ajustes, &QPushButton::clicked, this, [this, datos] { lanzar(abrirAjustes(datos)); });
    lista->anadir(ajustes, Qt::AlignLeft);

    const Json& cobros = json::mapa(datos, "cobros");
    if (json::verdad(cobros, "activo")) {
        // The card calls back when it has something to reload for, which may come after the page
        // has gone, so the callback holds a guarded pointer.
        QPointer<ReservasPagina> vivo(this);
        lista->anadir(new TarjetaCobros(api_, cobros, [vivo] {
            if (vivo)
                vivo->recargar();
        }));
    }
    if (json::verdad(datos, "bonos_disponible")) {
        auto* chevron = new IconoVista(QStringLiteral("chevron_right"), 20,
                                       [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); });
        Api* api = api_;
        lista->anadir(reservas::filaReservas(QStringLiteral("bonos"), QStringLiteral("card_giftcard"), t(QStringLiteral("Bonos y tarjetas regalo")),
                                             t(QStringLiteral("Véndelos por internet o en la tienda y gástalos escaneando su QR.")),
                                             [this, api] { lanzar(ir(this, crearPagina(QStringLiteral("BonosPagina"), api))); },
                                             chevron));
    }
    const Json& espera = json::lista(datos, "espera");
    if (!espera.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Lista de espera")));
        // The counter only makes the object names distinct: `espera-0`, `espera-1` and so on.
        int n = 0;
        for (const Json& e : espera)
            lista->anadir(filaEspera(e, ahora, n++));
    }
    lista->anadir(new Titulo(QStringLiteral("Próximas reservas")));
    const Json& lasReservas = json::lista(datos, "reservas");
    if (lasReservas.empty())
        lista->anadir(new Vacio(QStringLiteral("Aún no hay reservas. Cuando alguien reserve te avisamos al momento."),
                                QStringLiteral("event_available")));
    // Counts across days and does not restart with each group, so `reserva-3` is the fourth
    // booking on the page whatever its day.
    int n = 0;
    for (const auto& [etiqueta, grupo] : reservas::gruposPorDia(lasReservas, ahora)) {
        QLabel* dia = reservas::rotulo(etiqueta, false, 14, QFont::Bold);
        dia->setObjectName(QStringLiteral("dia"));
        ponerTinta(dia, QColor(0x3871FA));
        lista->anadir(dia);
        for (const Json& r : grupo)
            lista->anadir(fila(r, ahora, n++));
    }
    return lista;
}

QWidget* ReservasPagina::cabecera(const Json& datos)
{
    const bool abierta = json::verdad(datos, "abierta");
    auto* fila = new FilaInterruptor(QStringLiteral("Se puede reservar"),
                                     abierta ? QStringLiteral("Tu página de reservas está abierta.")
                                             : QStringLiteral("Pausada: nadie puede reservar por internet."));
    fila->setObjectName(QStringLiteral("abierta"));
    fila->interruptor()->setObjectName(QStringLiteral("abierta-interruptor"));
    fila->ponerValor(abierta);
    // The switch shows the server's value: it moves when the reload brings the change.
    connect(fila->interruptor(), &Interruptor::pedido, this, [this](bool si) { lanzar(cambiarAbierta(si)); });
    return fila;
}

QWidget* ReservasPagina::tarjetaPagina(const Json& datos)
{
    const QString url = json::texto(datos, "url");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("pagina-reservas"));
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->addWidget(reservas::rotulo(QStringLiteral("Tu página de reservas"), true, 15, QFont::Bold));
    QLabel* direccion = reservas::rotulo(url, false, 13);
    direccion->setObjectName(QStringLiteral("url"));
    direccion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    columna->addWidget(direccion);
    auto* botones = new QWidget;
    auto* flujo = new DisposicionFluida(botones, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    QPushButton* compartir = reservas::botonReservas(QStringLiteral("compartir"), QStringLiteral("Compartir"),
                                                     QStringLiteral("share"), "texto");
    Api* api = api_;
    connect(compartir, &QPushButton::clicked, this, [this, api, url] {
        if (api)
            lanzar(intentar(this, api->dispositivo()->compartirTexto(t(QStringLiteral("Reserva tu cita aquí: {}"), {url}),
                                                                     t(QStringLiteral("Reservas")))));
    });
    flujo->addWidget(compartir);
    const std::optional<QString> boton = json::textoSi(json::mapa(datos, "codigos"), "boton");
    QPushButton* web = reservas::botonReservas(QStringLiteral("boton-web"), QStringLiteral("Botón para la web"),
                                               QStringLiteral("code"), "texto");
    // Without ready-made button code in the answer, the plain address of the page is copied
    // instead.
    const QString copia = boton.value_or(url);
    connect(web, &QPushButton::clicked, this, [this, copia] { lanzar(copiarBoton(copia)); });
    flujo->addWidget(web);
    QPushButton* verla = reservas::botonReservas(QStringLiteral("verla"), QStringLiteral("Verla"), QStringLiteral("open_in_new"), "texto");
    // `url` is captured by value because the click comes long after this method has returned.
    connect(verla, &QPushButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
    flujo->addWidget(verla);
    columna->addWidget(botones);
    return tarjeta;
}

// One booking as a card: the hour in front, the name and details in the middle, the state chip at
// the end. A tap opens its sheet.
QWidget* ReservasPagina::fila(const Json& reserva, const QDateTime& ahora, int n)
{
    Q_UNUSED(ahora);
    auto* chip = new EstadoChip(claseEstadoReserva(json::texto(reserva, "estado")), json::texto(reserva, "estado_texto"));
    // Takes the last piece after a space as the hour, so a text such as «4 may 10:30» gives
    // «10:30». This depends on `fechaCorta` ending with the time.
    const QString hora = fechaCorta(json::textoSi(reserva, "inicio")).section(QLatin1Char(' '), -1);
    Tocable* f = reservas::filaReservas(QStringLiteral("reserva-%1").arg(n), {}, json::texto(reserva, "nombre"),
                                        reservas::subtituloReserva(reserva),
                                        [this, reserva] { lanzar(hojaReserva(reserva)); }, chip);
    QLabel* inicio = reservas::rotulo(hora, false, 16, QFont::Bold);
    inicio->setObjectName(QStringLiteral("hora"));
    inicio->setWordWrap(false);
    // The cast is not checked at run time: it relies on the layout that `filaReservas` installs
    // being a `QHBoxLayout`. The row was made without an icon, so position 0 puts the hour right
    // before the title. Changing the layout there means changing this line too.
    static_cast<QHBoxLayout*>(f->layout())->insertWidget(0, inicio);
    f->setAccessibleName(json::texto(reserva, "nombre"));
    return f;
}

// One waiting list entry as a card. The card itself takes no tap; what can be done with the entry
// is in the menu at its end.
QWidget* ReservasPagina::filaEspera(const Json& entrada, const QDateTime& ahora, int n)
{
    QStringList partes;
    // The entry has a date without a time, so one is added for `etiquetaDia` to read. Noon sits
    // far from both midnights, so a shift of a few hours between time zones cannot move it to
    // another day.
    partes << reservas::etiquetaDia(json::texto(entrada, "dia") + QStringLiteral("T12:00:00"), ahora) + QStringLiteral(" · ")
            + t(json::texto(entrada, "franja_texto"));
    partes << json::texto(entrada, "servicio");
    const std::optional<QString> telefono = json::textoSi(entrada, "telefono");
    if (telefono && !telefono->isEmpty())
        partes << *telefono;
    partes << t(json::texto(entrada, "estado_texto"));

    auto* menuBoton = new QToolButton;
    menuBoton->setObjectName(QStringLiteral("menu-espera"));
    menuBoton->setIcon(icono(QStringLiteral("more_vert"), QPalette::ButtonText));
    menuBoton->setAccessibleName(t(QStringLiteral("Más opciones")));
    menuBoton->setToolTip(t(QStringLiteral("Más opciones")));
    ponerClase(menuBoton, "icono");
    auto* menu = new QMenu(menuBoton);
    // The call option exists only when there is a number to dial.
    if (telefono && !telefono->isEmpty()) {
        const QString enlace = reservas::enlaceTelefono(*telefono);
        menu->addAction(t(QStringLiteral("Llamar")), this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); })
            ->setObjectName(QStringLiteral("llamar"));
    }
    // The actions keep their own copy of the entry, because they run after the answer it came from
    // may have been replaced by a reload.
    menu->addAction(t(QStringLiteral("Avisar ahora")), this, [this, entrada] { lanzar(espera(entrada, QStringLiteral("avisar"))); })
        ->setObjectName(QStringLiteral("avisar"));
    menu->addAction(t(QStringLiteral("Quitar")), this, [this, entrada] { lanzar(espera(entrada, QStringLiteral("quitar"))); })
        ->setObjectName(QStringLiteral("quitar"));
    ponerMenuEnIcono(menuBoton, menu);
    return reservas::filaReservas(QStringLiteral("espera-%1").arg(n), QStringLiteral("hourglass_empty"), json::texto(entrada, "nombre"),
                                  partes.join(QStringLiteral(" · ")), {}, menuBoton);
}

// Shared end of the page's simple writes: waits for the request, lets `intentar` report the
// outcome and reloads on success. A QCoro task starts running when it is created, so `envio` is
// already under way when it gets here. After a failure the page keeps what it was showing.
QCoro::Task<> ReservasPagina::escribir(QCoro::Task<Json> envio, QString hecho)
{
    QPointer<ReservasPagina> vivo(this);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), hecho);
    const std::optional<Json> r = co_await intento;
    if (vivo && r)
        vivo->recargar();
}

QCoro::Task<> ReservasPagina::cambiarAbierta(bool abierta)
{
    if (!api_)
        co_return;
    // No success text is passed: the switch moving after the reload is the confirmation.
    QCoro::Task<> escrito = escribir(reservas::abrirReservas(*api_, abierta), {});
    co_await escrito;
}

QCoro::Task<> ReservasPagina::copiarBoton(QString texto)
{
    if (!montada(this))
        co_return;
    Portapapeles::actual().copiar(texto);
    avisar(this, QStringLiteral("Copiado el botón para tu web."));
}

// Opens the settings with what the page already knows and reloads if they report a change. `datos`
// is taken by value because it must outlast the click that started this.
QCoro::Task<> ReservasPagina::abrirAjustes(Json datos)
{
    OpcionesAgenda op;
    const Json& dias = json::mapa(datos, "dias_semana");
    // The day names come from the server as key and label pairs, and are passed on in the order in
    // which the object gives them.
    for (const auto& [clave, etiqueta] : dias.items())
        op.dias.append({json::q(clave), json::comoTexto(etiqueta)});
    op.resenas = json::verdad(datos, "resenas_disponible");
    op.enlaceResenas = json::textoSi(datos, "enlace_resenas");
    op.espera = json::verdad(datos, "espera_disponible");
    op.cobros = json::verdad(json::mapa(datos, "cobros"), "activo");
    QPointer<ReservasPagina> vivo(this);
    QCoro::Task<Json> vuelta = ir(this, new AgendaPagina(api_, json::mapa(datos, "datos"), op));
    const Json r = co_await vuelta;
    // The type is checked first because `get<bool>` throws on anything else. Only a true result
    // reloads; any other way of closing the settings leaves the list as it is.
    if (vivo && r.is_boolean() && r.get<bool>())
        vivo->recargar();
}

// Shows a booking's sheet and then does what was chosen in it. The buttons that change something
// do not write: they close the sheet with an action, and the page carries it out once the sheet
// has gone. The call button is the exception, as it opens the link and leaves the sheet up.
QCoro::Task<> ReservasPagina::hojaReserva(Json reserva)
{
    Hoja* hoja = hojaConAsa(this, QStringLiteral("hoja-reserva"));
    QVBoxLayout* cuerpo = hoja->cuerpo();
    cuerpo->setSpacing(10);
    const QString inicio = json::texto(reserva, "inicio");
    QLabel* cabeza = reservas::rotulo(json::texto(reserva, "nombre") + QStringLiteral(" · ") + fechaLarga(inicio), false, 16, QFont::Bold);
    cabeza->setObjectName(QStringLiteral("cabecera"));
    cuerpo->addWidget(cabeza);
    QPointer<Hoja> h(hoja);
    if (const std::optional<QString> tel = json::textoSi(reserva, "telefono"); tel && !tel->isEmpty()) {
        QPushButton* llamar = reservas::botonReservas(QStringLiteral("llamar"), {}, QStringLiteral("phone"), "contorno");
        // The label is set here and not through `botonReservas`, which would look up the finished
        // text, number included, as if it were a source text to translate.
        llamar->setText(t(QStringLiteral("Llamar {}"), {*tel}));
        const QString enlace = reservas::enlaceTelefono(*tel);
        connect(llamar, &QPushButton::clicked, hoja, [hoja, enlace] { lanzar(abrirEnlace(hoja, enlace)); });
        cuerpo->addWidget(llamar);
    }
    const Json& resena = json::mapa(reserva, "resena");
    // A review already requested shows a note in place of the button, so it is not asked for twice
    // from here. If it was not sent and `puede` is not true, neither appears.
    if (json::texto(resena, "estado") == QLatin1String("enviada")) {
        QLabel* ya = reservas::rotulo(QStringLiteral("Ya le pedimos su opinión."), true, 12);
        ya->setObjectName(QStringLiteral("resena-pedida"));
        cuerpo->addWidget(ya);
    } else if (json::verdad(resena, "puede")) {
        QPushButton* pedir = reservas::botonReservas(QStringLiteral("resena"), QStringLiteral("Pedir su opinión en Google"),
                                                     QStringLiteral("star"), "contorno");
        connect(pedir, &QPushButton::clicked, hoja, [hoja] { hoja->terminar(accionHoja("resena")); });
        cuerpo->addWidget(pedir);
    }
    const QString senal = json::texto(reserva, "senal_estado");
    // Only a deposit that is paid or held can be given back; in any other state the button is left
    // out.
    if (senal == QLatin1String("pagada") || senal == QLatin1String("retenida")) {
        QPushButton* devolver = reservas::botonReservas(QStringLiteral("devolver-senal"), QStringLiteral("Devolver la señal"),
                                                        QStringLiteral("undo"), "contorno");
        connect(devolver, &QPushButton::clicked, hoja, [hoja] { hoja->terminar(accionHoja("devolver")); });
        cuerpo->addWidget(devolver);
    }
    // The clock is read again as the sheet opens, not taken from when the list was built: a
    // booking that has begun since then already offers «Hecha» and «No vino».
    for (const reservas::BotonEstado& b : reservas::botonesEstado(reserva, reloj())) {
        QPushButton* boton = reservas::botonReservas(QStringLiteral("estado-") + b.estado, b.etiqueta, {}, "tonal");
        const QString estado = b.estado;
        connect(boton, &QPushButton::clicked, hoja, [hoja, estado] { hoja->terminar(accionHoja("estado", estado)); });
        cuerpo->addWidget(boton);
    }
    QPointer<ReservasPagina> vivo(this);
    QCoro::Task<Json> espera = hoja->mostrar();
    const Json accion = co_await espera;
    // A sheet closed without choosing gives no object, and nothing is done. The page and its `Api`
    // are checked here too, since the sheet may have been open for a long time.
    if (!vivo || !vivo->api_ || !accion.is_object())
        co_return;
    const QString que = json::texto(accion, "accion");
    const QString id = json::texto(reserva, "id");
    // Taking a plain reference works because each branch uses it to start its request before the
    // next wait.
    Api& api = *vivo->api_;
    if (que == QLatin1String("resena")) {
        QCoro::Task<> hecho = vivo->escribir(reservas::pedirResena(api, id), QStringLiteral("Le hemos escrito para pedirle su opinión."));
        co_await hecho;
    } else if (que == QLatin1String("devolver")) {
        QCoro::Task<> hecho = vivo->devolver(reserva);
        co_await hecho;
    } else if (que == QLatin1String("estado")) {
        const QString estado = json::texto(accion, "estado");
        // Cancelling gets its own message, which also says that the customer is told by email; the
        // other states share a short one.
        QCoro::Task<> hecho = vivo->escribir(reservas::cambiarEstado(api, id, estado),
                                             estado == QLatin1String("cancelada") ? QStringLiteral("Anulada. Le avisamos por correo.")
                                                                                 : QStringLiteral("Hecho."));
        co_await hecho;
    }
}

// Gives a deposit back after asking, with the amount in the question. The write and the reload are
// left to `escribir`.
QCoro::Task<> ReservasPagina::devolver(Json reserva)
{
    QPointer<ReservasPagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Devolver la señal"),
                                           t(QStringLiteral("Se le devuelven {} a su tarjeta."), {euros(json::en(reserva, "senal"))}),
                                           {.si = QStringLiteral("Devolver"), .no = QStringLiteral("Cancelar")});
    const bool si = co_await pregunta;
    // Checked again after the question: the page may have been closed or left while it was open,
    // and then no money is returned even if the answer was yes.
    if (!si || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<> hecho = vivo->escribir(reservas::devolverSenal(*vivo->api_, json::texto(reserva, "id")), QStringLiteral("Señal devuelta."));
    co_await hecho;
}

// Runs a waiting list action, "avisar" or "quitar", on one entry. Removing asks first, with the
// person's name in the question; notifying goes straight ahead.
QCoro::Task<> ReservasPagina::espera(Json entrada, QString accion)
{
    QPointer<ReservasPagina> vivo(this);
    if (accion == QLatin1String("quitar")) {
        QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Quitar de la lista"), json::texto(entrada, "nombre"),
                                               {.si = QStringLiteral("Quitar")});
        const bool si = co_await pregunta;
        if (!si)
            co_return;
    }
    // Both paths meet here, so this covers the page closing during the question as well as the
    // path that had no wait.
    if (!vivo || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<Json> envio = reservas::accionEspera(*vivo->api_, json::texto(entrada, "id"), accion);
    // `escribir` is not used because the text to show comes in the server's answer, so it is known
    // only after the write.
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!vivo || !r || !montada(vivo))
        co_return;
    // The server's own message is preferred, and «Hecho.» stands in when it is missing or empty.
    const std::optional<QString> mensaje = json::textoSi(*r, "mensaje");
    if (mensaje && !mensaje->isEmpty())
        avisar(vivo, *mensaje);
    else
        avisar(vivo, QStringLiteral("Hecho."));
    vivo->recargar();
}

// Notes down a booking by hand: reads the services, opens the form and, if a booking was made,
// rebuilds the list.
QCoro::Task<> ReservasPagina::apuntar()
{
    if (!api_)
        co_return;
    QPointer<ReservasPagina> vivo(this);
    Json datos;
    try {
        // Read afresh and not taken from the answer on screen, so the form offers the services as
        // they are now.
        QCoro::Task<Json> carga = reservas::leerReservas(*api_);
        datos = co_await carga;
    } catch (...) {
        co_return;
    }
    if (!vivo || !montada(vivo))
        co_return;
    // A copy and not a reference, so the services stay valid through the wait for the form.
    const Json servicios = json::lista(json::mapa(datos, "datos"), "servicios");
    // A booking needs a service, so with none the form is not opened and the message points to
    // where they are set up.
    if (servicios.empty()) {
        avisar(vivo, QStringLiteral("Primero pon tus servicios en «Servicios y horario»."));
        co_return;
    }
    QCoro::Task<bool> hoja = apuntarReserva(vivo, vivo->api_, servicios);
    const bool hecha = co_await hoja;
    if (vivo && hecha) {
        // Reached only when the form reports a booking made. The list is then replaced with a new
        // loader through `ponerCargador`, where the other writes reload the current one.
        ++vivo->generacion_;
        vivo->ponerCargador();
    }
}
