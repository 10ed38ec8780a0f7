/*
 * Shows the business's promotions as a list of cards and holds the form that launches a new one.
 * The list page hands its loader two steps: one asks the server, the other turns the answer into
 * widgets, and stopping a promotion runs that loader again. The form gathers texts, dates and
 * ticked channels, sends them as one JSON body and closes with true, which is what makes the list
 * reload. Both pages keep a guarded pointer to themselves across a wait and check it before
 * touching a member again, since the user may have left meanwhile.
 */
#include "pantallas/negocio/promociones.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/rango_dias.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

// 9 March gives "09/03": the year is dropped, so two dates a year apart read the same.
QString etiquetaDia(QDate dia) { return dia.isValid() ? dia.toString(QStringLiteral("dd/MM")) : QString(); }

QString etiquetaDia(const std::optional<QString>& fecha)
{
    if (!fecha)
        return {};
    // The day is taken from the date-time just as leerFecha returns it, with no change of time
    // zone here. An absent or unreadable date leaves its place in the card's line blank.
    const std::optional<QDateTime> leida = leerFecha(*fecha);
    return leida ? etiquetaDia(leida->date()) : QString();
}

QString fechaIso(QDate dia) { return dia.toString(QStringLiteral("yyyy-MM-dd")); }

QString estadoPromocion(const QString& estado)
{
    if (estado == QLatin1String("activa"))
        return QStringLiteral("En marcha");
    if (estado == QLatin1String("programada"))
        return QStringLiteral("Programada");
    if (estado == QLatin1String("terminada"))
        return QStringLiteral("Terminada");
    if (estado == QLatin1String("parada"))
        return QStringLiteral("Parada");
    // A state not listed above gives an empty text, which tarjeta() tests for before it calls t().
    return {};
}

// The slots keep the bare pointer `elegidos`, so the list must live as long as the connections,
// which end with `dueno`. The list is not cleared first: keys already in it stay and are not added
// twice.
void cajasCanales(Lista* lista, const Json& canales, const QString& prefijo, QStringList* elegidos, QObject* dueno)
{
    for (const auto& [clave, etiqueta] : canales.items()) {
        const QString k = json::q(clave);
        if (!elegidos->contains(k))
            elegidos->append(k);
        auto* caja = new QCheckBox(t(json::comoTexto(etiqueta)));
        caja->setObjectName(prefijo + k);
        // Ticked before the connection is made, so this does not fire the slot; the key was
        // already added by hand above.
        caja->setChecked(true);
        // Ticking again appends at the end: with keys a and b, unticking a leaves [b] and ticking
        // it again gives [b, a]. The order is put right in canalesElegidos().
        QObject::connect(caja, &QCheckBox::toggled, dueno, [elegidos, k](bool si) {
            if (si && !elegidos->contains(k))
                elegidos->append(k);
            else if (!si)
                elegidos->removeAll(k);
        });
        lista->anadir(caja);
    }
}

// Walks the map and not the ticked list, so the order of the clicks does not matter: [b, a] comes
// out as [a, b]. Starting from an array makes the result [] and not null when nothing is ticked.
Json canalesElegidos(const Json& canales, const QStringList& elegidos)
{
    Json r = Json::array();
    for (const auto& [clave, etiqueta] : canales.items())
        if (elegidos.contains(json::q(clave)))
            r.push_back(clave);
    return r;
}

void avisarHecho(const QWidget* contexto, const Json& respuesta)
{
    if (const std::optional<QString> mensaje = textoSiHay(respuesta, "message"))
        avisar(contexto, *mensaje);
    else
        avisar(contexto, QStringLiteral("Hecho."));
}

// A finished, stopped or unknown state gets no stop button.
bool promocionParable(const QString& estado) { return estado == QLatin1String("activa") || estado == QLatin1String("programada"); }

PromocionesPagina::PromocionesPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Promociones"), padre), api_(api)
{
    setObjectName(QStringLiteral("PromocionesPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The load captures this guarded copy instead of the page, so a session that has gone is
    // noticed by conSesionNegocio and not dereferenced.
    QPointer<Api> a = api_;
    cargador_ = new Cargador([a] { return conSesionNegocio(a, [](Api& x) { return negocio::promociones(x); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Runs for the loader with each answer and builds the whole list from scratch, so nothing of an
// earlier answer is kept in it.
QWidget* PromocionesPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* intro = rotulo(QStringLiteral("Escribe tu oferta y hasta cuándo dura: sale a la vez en tu web, arriba de tu carta, en un "
                                                 "correo (queda como borrador para que lo apruebes) y en tus redes. Al acabar, se quita sola."),
                                  true, 13);
    ponerClase(intro, "secundario");
    lista->anadir(intro);
    auto* boton = botonNegocio(QStringLiteral("promo-nueva"), QStringLiteral("Nueva promoción"), QStringLiteral("add"));
    boton->setEnabled(json::verdad(datos, "disponible"));
    const Json& canales = json::en(datos, "canales");
    // The channels are copied into the slot because `datos` is only borrowed for this call and the
    // click comes later. Anything but an object becomes an empty one, and the form then shows no
    // channel boxes.
    connect(boton, &QPushButton::clicked, this, [this, c = canales.is_object() ? canales : Json::object()] { ::lanzar(nueva(c)); });
    lista->anadir(boton, Qt::AlignLeft);
    const Json& promociones = json::lista(datos, "promociones");
    if (promociones.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no has lanzado ninguna."), QStringLiteral("sell"));
        vacio->setObjectName(QStringLiteral("promo-vacio"));
        lista->anadir(vacio);
    }
    // Entries that are not objects are skipped, so tarjeta() can read its keys by name.
    for (const Json& p : promociones)
        if (p.is_object())
            lista->anadir(tarjeta(p));
    return lista;
}

// The id becomes part of the object names, so the card of id 7 is "promo-7" and its button
// "promo-parar-7".
QWidget* PromocionesPagina::tarjeta(const Json& p)
{
    const QString id = json::texto(p, "id");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("promo-") + id);
    ponerClase(tarjeta, "tarjeta");
    auto* capas = new QHBoxLayout(tarjeta);
    capas->setContentsMargins(16, 12, 12, 12);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(4);
    QLabel* titulo = rotulo(json::texto(p, "titulo"), true, 15, QFont::DemiBold);
    titulo->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(titulo);
    const QString estado = json::texto(p, "estado");
    auto* linea = new Texto;
    // The four values fill the placeholders in this order: state, first day, last day, offer text.
    // A running offer reads "En marcha · 01/05 → 15/05" with its text on the next line.
    linea->ponerTexto(QStringLiteral("{} · {} → {}\n{}"),
                      {estadoPromocion(estado).isEmpty() ? QString() : t(estadoPromocion(estado)), etiquetaDia(json::textoSi(p, "desde")),
                       etiquetaDia(json::textoSi(p, "hasta")), t(json::texto(p, "texto"))});
    linea->setObjectName(QStringLiteral("linea"));
    linea->setWordWrap(true);
    ponerClase(linea, "secundario");
    columna->addWidget(linea);
    capas->addLayout(columna, 1);
    if (promocionParable(estado)) {
        auto* parar = botonNegocio(QStringLiteral("promo-parar-") + id, QStringLiteral("Parar"), {}, "texto");
        // The local button hides the method of the same name, hence `this->parar`. The id is
        // captured by value, as `p` does not outlive this call.
        connect(parar, &QPushButton::clicked, this, [this, id] { ::lanzar(this->parar(id)); });
        capas->addWidget(parar, 0, Qt::AlignVCenter);
    }
    return tarjeta;
}

// Takes the id by value: the coroutine goes on after its caller has returned, and a reference
// could dangle.
QCoro::Task<> PromocionesPagina::parar(QString id)
{
    QPointer<PromocionesPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::pararPromocion(*api_, id));
    const std::optional<Json> r = co_await std::move(hecho);
    // Without an answer the list stays as it was; only a stop that went through reloads it, and
    // the new state then decides whether the button is drawn.
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

// The form gets no parent here, as irYRecargar pushes it over this page. Going back without
// launching does not reload.
QCoro::Task<> PromocionesPagina::nueva(Json canales)
{
    QCoro::Task<> abierta = irYRecargar(this, new NuevaPromocionPagina(api_, std::move(canales)), cargador_);
    co_await std::move(abierta);
}

NuevaPromocionPagina::NuevaPromocionPagina(Api* api, Json canales, QWidget* padre)
    : Pagina(QStringLiteral("Nueva promoción"), padre), api_(api), canales_(std::move(canales))
{
    setObjectName(QStringLiteral("NuevaPromocionPagina"));
    // The default range starts today in local time and ends 14 days later: from 1 May to 15 May,
    // 15 days counting both ends. Both must be set before pintarFechas() reads them further down.
    desde_ = reloj().toLocalTime().date();
    hasta_ = desde_.addDays(14);

    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(6);
    lista->widget()->setMaximumWidth(640);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* rotuloTitulo = rotulo(QStringLiteral("Título"), true, 13, QFont::DemiBold);
    lista->anadir(rotuloTitulo);
    titulo_ = new QLineEdit;
    titulo_->setObjectName(QStringLiteral("promo-titulo"));
    titulo_->setPlaceholderText(t(QStringLiteral("−10 % los martes")));
    ponerEtiqueta(titulo_, rotuloTitulo);
    lista->anadir(titulo_);
    QLabel* rotuloTexto = rotulo(QStringLiteral("Qué ofreces"), true, 13, QFont::DemiBold);
    lista->anadir(rotuloTexto);
    texto_ = new QPlainTextEdit;
    texto_->setObjectName(QStringLiteral("promo-texto"));
    ponerEtiqueta(texto_, rotuloTexto);
    medirLineas(texto_, 2, 5, true);
    lista->anadir(texto_);
    QLabel* rotuloCondiciones = rotulo(QStringLiteral("Condiciones (opcional)"), true, 13, QFont::DemiBold);
    lista->anadir(rotuloCondiciones);
    condiciones_ = new QLineEdit;
    condiciones_->setObjectName(QStringLiteral("promo-condiciones"));
    ponerEtiqueta(condiciones_, rotuloCondiciones);
    lista->anadir(condiciones_);
    fechas_ = new QPushButton;
    fechas_->setObjectName(QStringLiteral("promo-fechas"));
    fechas_->setIcon(icono(QStringLiteral("date_range"), QPalette::Highlight));
    ponerClase(fechas_, "contorno");
    // The `::` is needed: inside this class plain `lanzar` would find the method that sends the
    // form.
    connect(fechas_, &QPushButton::clicked, this, [this] { ::lanzar(elegirFechas()); });
    pintarFechas();
    lista->anadirEspacio(6);
    lista->anadir(fechas_, Qt::AlignLeft);
    // Fills elegidos_ as it builds the boxes. The list is a member and the page is the owner of
    // the connections, as cajasCanales() requires.
    cajasCanales(lista, canales_, QStringLiteral("promo-canal-"), &elegidos_, this);
    // From here on the local button hides the method, so the callback has to say `this->lanzar()`.
    auto* lanzar = new BotonEspera(QStringLiteral("Lanzar la promoción"), [this] { return this->lanzar(); });
    lanzar->setObjectName(QStringLiteral("promo-lanzar"));
    lista->anadirEspacio(8);
    lista->anadir(lanzar);
    ponerContenido(lista);
}

// Must be called after every change of desde_ or hasta_, since the button does not follow them by
// itself. The accessible name is set along with the text so that both give the same range.
void NuevaPromocionPagina::pintarFechas()
{
    fechas_->setText(etiquetaDia(desde_) + QStringLiteral(" → ") + etiquetaDia(hasta_));
    fechas_->setAccessibleName(fechas_->text());
}

QCoro::Task<> NuevaPromocionPagina::elegirFechas()
{
    QPointer<NuevaPromocionPagina> vivo(this);
    // Counted in calendar days, so a change of summer time never moves the last one.
    const QDate hoy = reloj().toLocalTime().date();
    QCoro::Task<std::optional<RangoDias>> eleccion = elegirRango(this, hoy, hoy.addDays(180), RangoDias{desde_, hasta_});
    const std::optional<RangoDias> r = co_await std::move(eleccion);
    // Without a chosen range both dates and the button's text stay as they were.
    if (!r || !montada(vivo))
        co_return;
    vivo->desde_ = r->desde;
    vivo->hasta_ = r->hasta;
    vivo->pintarFechas();
}

QCoro::Task<> NuevaPromocionPagina::lanzar()
{
    QPointer<NuevaPromocionPagina> vivo(this);
    // Trimmed first, so a title or an offer made only of spaces counts as empty and nothing is
    // sent.
    const QString titulo = titulo_->text().trimmed();
    const QString texto = texto_->toPlainText().trimmed();
    if (titulo.isEmpty() || texto.isEmpty()) {
        avisar(this, QStringLiteral("Pon el título y qué ofreces."));
        co_return;
    }
    if (!api_)
        co_return;
    Json canales = canalesElegidos(canales_, elegidos_);
    // The body is complete before the wait, so edits made while it is being sent do not reach it.
    // Conditions left blank go as an empty text, and the dates as yyyy-MM-dd.
    Json cuerpo{{"titulo", json::s(titulo)},     {"texto", json::s(texto)},     {"condiciones", json::s(condiciones_->text().trimmed())},
                {"desde", json::s(fechaIso(desde_))}, {"hasta", json::s(fechaIso(hasta_))}, {"canales", std::move(canales)}};
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::nuevaPromocion(*api_, std::move(cuerpo)));
    const std::optional<Json> r = co_await std::move(hecho);
    // On failure the form stays open with what was typed, ready for another try.
    if (!r || !montada(vivo))
        co_return;
    // The notice goes first, while the page it hangs from is still open; closing with true then
    // tells the list to reload.
    avisarHecho(vivo, *r);
    vivo->cerrar(true);
}

// Registers the list page under its name when the program starts, so it can be opened by that
// name; neither JSON argument is used. The form is not registered here, as it needs the channels
// that nueva() hands it.
static const RegistroPagina registroPromociones(QStringLiteral("PromocionesPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new PromocionesPagina(api);
});
