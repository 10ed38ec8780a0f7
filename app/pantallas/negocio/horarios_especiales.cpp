/*
 * Lists a business's closures and days with other hours, and lets the user add or remove them. The
 * list page builds its cards from the loaded JSON and passes the channels in that JSON to the
 * form, which therefore loads nothing itself. The form keeps the draft in its members: each picker
 * writes there and calls pintar, which redraws the buttons from them. On saving, cuerpoHorario
 * turns the draft into the request body, and the form closes once there is an answer. Coroutines
 * that use their page after a wait check first that it is still there.
 */
#include "pantallas/negocio/horarios_especiales.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/promociones.h"
#include "pantallas/negocio/servidor.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/rango_dias.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

// Always two digits each on the 24-hour clock: five past nine gives "09:05". The request body and
// the button texts share this form.
QString textoHora(QTime hora) { return hora.toString(QStringLiteral("HH:mm")); }

// For tipo "horario" from 10:00 to 14:00 the body holds horas [["10:00","14:00"]]; for any other
// type the key is left out, whatever times are passed. motivo is sent even when empty.
Json cuerpoHorario(QDate desde, QDate hasta, const QString& tipo, QTime abre, QTime cierra, const QString& motivo, Json canales)
{
    Json r{{"desde", json::s(fechaIso(desde))}, {"hasta", json::s(fechaIso(hasta))}, {"tipo", json::s(tipo)}};
    // Both arrays are spelled out because a plain braced list holding a pair that starts with a
    // string would become a JSON object, {"10:00":"14:00"}, instead of a list of ranges.
    if (tipo == QLatin1String("horario"))
        r["horas"] = Json::array({Json::array({json::s(textoHora(abre)), json::s(textoHora(cierra))})});
    r["motivo"] = json::s(motivo.trimmed());
    r["canales"] = std::move(canales);
    return r;
}

HorariosEspecialesPagina::HorariosEspecialesPagina(Api* api, QWidget* padre)
    : Pagina(QStringLiteral("Horarios especiales"), padre), api_(api)
{
    setObjectName(QStringLiteral("HorariosEspecialesPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a = api_;
    // The fetching lambda holds its own guarded pointer to the session, not the page; the second
    // one builds the content from what was loaded.
    cargador_ = new Cargador([a] { return conSesionNegocio(a, [](Api& x) { return negocio::horariosEspeciales(x); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* HorariosEspecialesPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* intro = rotulo(QStringLiteral("Festivos, vacaciones o unos días con otro horario. Lo pones una vez y se aplica solo: aviso en "
                                                 "tu web, sin huecos en tus reservas, una publicación en tus redes y tu ficha de Google."),
                                  true, 13);
    ponerClase(intro, "secundario");
    lista->anadir(intro);
    auto* boton = botonNegocio(QStringLiteral("horario-nuevo"), QStringLiteral("Apuntar un cierre u horario"), QStringLiteral("event_busy"));
    // Adding stays disabled unless the server reports the feature as available.
    boton->setEnabled(json::verdad(datos, "disponible"));
    const Json& canales = json::en(datos, "canales");
    // The channels are copied into the lambda, since the click comes long after this call and
    // datos is only borrowed. Anything but a map becomes an empty one, so the form always receives
    // an object.
    connect(boton, &QPushButton::clicked, this, [this, c = canales.is_object() ? canales : Json::object()] { lanzar(nuevo(c)); });
    lista->anadir(boton, Qt::AlignLeft);
    const Json& horarios = json::lista(datos, "horarios");
    if (horarios.empty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay ninguno apuntado."), QStringLiteral("event_available"));
        vacio->setObjectName(QStringLiteral("horario-vacio"));
        lista->anadir(vacio);
    }
    // Entries that are not objects are skipped, as the card reads its values by key.
    for (const Json& h : horarios)
        if (h.is_object())
            lista->anadir(tarjeta(h));
    return lista;
}

QWidget* HorariosEspecialesPagina::tarjeta(const Json& h)
{
    // The id names the card and its button, and is what the removal sends.
    const QString id = json::texto(h, "id");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("horario-") + id);
    ponerClase(tarjeta, "tarjeta");
    auto* capas = new QHBoxLayout(tarjeta);
    capas->setContentsMargins(16, 12, 8, 12);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(4);
    QLabel* titulo = rotulo(json::texto(h, "texto"), true, 15, QFont::DemiBold);
    titulo->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(titulo);
    // Any value but null, false included, means the team sets the Google profile.
    const Json& aplicado = json::en(h, "aplicado");
    // contains has to come before at, which throws when the key is missing. With "google" false
    // the line is shown; with null or no key it is not.
    if (aplicado.is_object() && aplicado.contains("google") && !aplicado.at("google").is_null()) {
        QLabel* google = rotulo(QStringLiteral("La ficha de Google la pone el equipo."), true, 13);
        google->setObjectName(QStringLiteral("google"));
        ponerClase(google, "secundario");
        columna->addWidget(google);
    }
    capas->addLayout(columna, 1);
    auto* quitar = new QToolButton;
    quitar->setObjectName(QStringLiteral("horario-quitar-") + id);
    quitar->setIcon(icono(QStringLiteral("delete"), QPalette::WindowText));
    quitar->setToolTip(t(QStringLiteral("Quitar")));
    quitar->setAccessibleName(t(QStringLiteral("Quitar")));
    ponerClase(quitar, "icono");
    // this-> is needed because the local button hides the method of the same name. The id is
    // captured by value, as the click happens after this method has returned.
    connect(quitar, &QToolButton::clicked, this, [this, id] { lanzar(this->quitar(id)); });
    capas->addWidget(quitar, 0, Qt::AlignVCenter);
    return tarjeta;
}

// The tap sends the removal directly, with no question before it. id is a copy in the coroutine's
// frame: the reload at the end rebuilds the list, button and captured id included.
QCoro::Task<> HorariosEspecialesPagina::quitar(QString id)
{
    QPointer<HorariosEspecialesPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::quitarHorarioEspecial(*api_, id));
    const std::optional<Json> r = co_await std::move(hecho);
    // Without a result the list stays as it was and is not reloaded.
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

QCoro::Task<> HorariosEspecialesPagina::nuevo(Json canales)
{
    // The loader goes along with the new form so that the list can be refreshed after it.
    QCoro::Task<> abierta = irYRecargar(this, new NuevoHorarioPagina(api_, std::move(canales)), cargador_);
    co_await std::move(abierta);
}

NuevoHorarioPagina::NuevoHorarioPagina(Api* api, Json canales, QWidget* padre)
    : Pagina(QStringLiteral("Cierre u horario especial"), padre), api_(api), canales_(std::move(canales))
{
    setObjectName(QStringLiteral("NuevoHorarioPagina"));
    // Converted to local time before the date is taken: at 23:30 UTC, in a zone one hour ahead,
    // the form starts on the next day.
    desde_ = reloj().toLocalTime().date();
    // The draft begins as a single day, with both ends equal.
    hasta_ = desde_;
    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(8);
    lista->widget()->setMaximumWidth(640);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    fechas_ = new QPushButton;
    fechas_->setObjectName(QStringLiteral("horario-fechas"));
    fechas_->setIcon(icono(QStringLiteral("date_range"), QPalette::Highlight));
    ponerClase(fechas_, "contorno");
    connect(fechas_, &QPushButton::clicked, this, [this] { lanzar(elegirFechas()); });
    lista->anadir(fechas_, Qt::AlignLeft);

    auto* tipo = new QWidget;
    tipo->setObjectName(QStringLiteral("horario-tipo"));
    auto* segmentos = new QHBoxLayout(tipo);
    segmentos->setContentsMargins(0, 0, 0, 0);
    segmentos->setSpacing(0);
    auto* grupo = new QButtonGroup(tipo);
    // In an exclusive group a click on the checked button leaves it checked, so one of the two
    // types stays chosen.
    grupo->setExclusive(true);
    cerrado_ = botonNegocio(QStringLiteral("cerrado"), QStringLiteral("Cerrado"), {}, "contorno");
    horario_ = botonNegocio(QStringLiteral("horario"), QStringLiteral("Otro horario"), {}, "contorno");
    for (QPushButton* b : {cerrado_, horario_}) {
        b->setCheckable(true);
        grupo->addButton(b);
        segmentos->addWidget(b);
    }
    segmentos->addStretch(1);
    connect(cerrado_, &QPushButton::clicked, this, [this] { elegirTipo(QStringLiteral("cerrado")); });
    connect(horario_, &QPushButton::clicked, this, [this] { elegirTipo(QStringLiteral("horario")); });
    lista->anadir(tipo);

    // The two time buttons share one container so that pintar can show or hide them together.
    horas_ = new QWidget;
    auto* fila = new QHBoxLayout(horas_);
    fila->setContentsMargins(0, 0, 0, 0);
    abreBoton_ = new QPushButton;
    abreBoton_->setObjectName(QStringLiteral("horario-abre"));
    cierraBoton_ = new QPushButton;
    cierraBoton_->setObjectName(QStringLiteral("horario-cierra"));
    for (QPushButton* b : {abreBoton_, cierraBoton_}) {
        ponerClase(b, "contorno");
        fila->addWidget(b);
    }
    fila->addStretch(1);
    connect(abreBoton_, &QPushButton::clicked, this, [this] { lanzar(elegirHoraDe(true)); });
    connect(cierraBoton_, &QPushButton::clicked, this, [this] { lanzar(elegirHoraDe(false)); });
    lista->anadir(horas_);

    QLabel* rotuloMotivo = rotulo(QStringLiteral("Motivo (opcional)"), true, 13, QFont::DemiBold);
    lista->anadir(rotuloMotivo);
    motivo_ = new QLineEdit;
    motivo_->setObjectName(QStringLiteral("horario-motivo"));
    motivo_->setPlaceholderText(t(QStringLiteral("Vacaciones de Navidad")));
    ponerEtiqueta(motivo_, rotuloMotivo);
    lista->anadir(motivo_);
    // The boxes work on elegidos_ through its address, and guardar reads the selection from there.
    // It is a member because it must outlast this constructor.
    cajasCanales(lista, canales_, QStringLiteral("horario-canal-"), &elegidos_, this);
    // The lambda returns the task instead of launching it, so the button itself receives the work
    // to wait for.
    auto* guardar = new BotonEspera(QStringLiteral("Apuntar"), [this] { return this->guardar(); });
    guardar->setObjectName(QStringLiteral("horario-guardar"));
    lista->anadirEspacio(8);
    lista->anadir(guardar);
    ponerContenido(lista);
    // Comes last because it uses all the buttons made above and gives the date and time buttons
    // their first text.
    pintar();
}

void NuevoHorarioPagina::elegirTipo(const QString& tipo)
{
    // The chosen times stay for a later switch back.
    tipo_ = tipo;
    pintar();
}

// Draws the whole form from the draft, so every change ends here. Only clicked is connected, which
// setChecked does not emit, so this does not lead back to elegirTipo.
void NuevoHorarioPagina::pintar()
{
    fechas_->setText(etiquetaDia(desde_) + QStringLiteral(" → ") + etiquetaDia(hasta_));
    // The accessible name follows the visible text; otherwise a screen reader could announce an
    // earlier choice.
    fechas_->setAccessibleName(fechas_->text());
    // Going from "cerrado" to "horario", the group refuses to uncheck its checked button here;
    // checking the other one on the next line is what releases it.
    cerrado_->setChecked(tipo_ == QLatin1String("cerrado"));
    horario_->setChecked(tipo_ == QLatin1String("horario"));
    horas_->setVisible(tipo_ == QLatin1String("horario"));
    // The text is translated with its {} in place and the time is filled in by t, so each language
    // can put it where it belongs.
    abreBoton_->setText(t(QStringLiteral("Abre {}"), {textoHora(abre_)}));
    abreBoton_->setAccessibleName(abreBoton_->text());
    cierraBoton_->setText(t(QStringLiteral("Cierra {}"), {textoHora(cierra_)}));
    cierraBoton_->setAccessibleName(cierraBoton_->text());
}

QCoro::Task<> NuevoHorarioPagina::elegirFechas()
{
    QPointer<NuevoHorarioPagina> vivo(this);
    // Counted in calendar days, so a change of summer time never moves the last one.
    const QDate hoy = reloj().toLocalTime().date();
    // The limits are counted from today at each opening, up to 360 days on, and the picker starts
    // from the current choice.
    QCoro::Task<std::optional<RangoDias>> eleccion = elegirRango(this, hoy, hoy.addDays(360), RangoDias{desde_, hasta_});
    const std::optional<RangoDias> r = co_await std::move(eleccion);
    // Leaving the picker without a choice keeps the earlier dates.
    if (!r || !montada(vivo))
        co_return;
    // Both ends are replaced before the redraw, so the button does not show one new date beside an
    // old one.
    vivo->desde_ = r->desde;
    vivo->hasta_ = r->hasta;
    vivo->pintar();
}

// Serves both buttons: apertura selects the field whose time is offered first and, after the wait,
// the one that takes the answer.
QCoro::Task<> NuevoHorarioPagina::elegirHoraDe(bool apertura)
{
    QPointer<NuevoHorarioPagina> vivo(this);
    QCoro::Task<std::optional<QTime>> eleccion = elegirHora(this, apertura ? abre_ : cierra_);
    const std::optional<QTime> h = co_await std::move(eleccion);
    if (!h || !montada(vivo))
        co_return;
    (apertura ? vivo->abre_ : vivo->cierra_) = *h;
    vivo->pintar();
}

QCoro::Task<> NuevoHorarioPagina::guardar()
{
    QPointer<NuevoHorarioPagina> vivo(this);
    if (!api_)
        co_return;
    // The draft is read in full before the wait, so a change made while the request is under way
    // does not alter what is sent.
    Json cuerpo = cuerpoHorario(desde_, hasta_, tipo_, abre_, cierra_, motivo_->text(), canalesElegidos(canales_, elegidos_));
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::nuevoHorarioEspecial(*api_, std::move(cuerpo)));
    const std::optional<Json> r = co_await std::move(hecho);
    // Without a result the form stays open with everything the user entered.
    if (!r || !montada(vivo))
        co_return;
    // The notice comes before the closing, while the page it is given is still open.
    avisarHecho(vivo, *r);
    vivo->cerrar(true);
}

// Only the list is registered by name here; the form is created in nuevo, which has the channels
// it needs.
static const RegistroPagina registroHorariosEspeciales(QStringLiteral("HorariosEspecialesPagina"),
                                                       [](Api* api, const Json&, const Json&) -> Pagina* {
                                                           return new HorariosEspecialesPagina(api);
                                                       });
