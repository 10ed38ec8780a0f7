// The boss's console of the agency's outbound campaigns.

#include "formato.h"
#include "contado.h"
#include "pantallas/marketing/campanas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "dia_corto.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/piezas_redes.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/graficos.h"
#include "widgets/motor_pintado.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace campanas {

namespace {

// Registers the page under its class name with a factory that hands it the session and the
// signed-in user; the third argument is ignored, since this page takes no parameters of its own.
const RegistroPagina registroCampanasAgencia(QStringLiteral("CampanasPagina"), [](Api* api, const Json& usuario, const Json&) -> Pagina* {
    return new CampanasPagina(api, usuario);
});

// A count as a whole number, 0 when absent.
QString cuentaCampana(const Json& m, std::string_view clave)
{
    // The clamp comes before the rounding because llround has no defined result for a value beyond
    // long long; within 1e15 a double still holds whole numbers exactly. Halves round away from
    // zero, so 2.5 gives "3".
    return QString::number(std::llround(std::clamp(json::numero(m, clave).value_or(0), -1e15, 1e15)));
}

// Expects a fraction within 0..1, which progreso() guarantees to both callers. The range of 1000
// gives the bar steps of a tenth of a percent: 0.256 becomes 256.
QProgressBar* barraCampana(double fraccion)
{
    auto* barra = new QProgressBar;
    barra->setRange(0, 1000);
    barra->setValue(static_cast<int>(std::lround(fraccion * 1000)));
    barra->setTextVisible(false);
    barra->setFixedHeight(6);
    return barra;
}

} // namespace

// The pointer is taken by value so that it lives in the coroutine's frame, whatever happens to the
// caller. With no session the exception stays in the task and comes out where it is awaited.
QCoro::Task<Json> pedirCampanas(QPointer<Api> api)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    auto carga = api->get(QStringLiteral("/equipo/campanas"));
    co_return co_await carga;
}

// Works on the text rather than the number, after rounding to one decimal: 3 gives "3.0" and then
// "3", 2.46 gives "2.5", and -0.04 gives "-0.0", then "-0", then "0".
QString pct(const Json& valor)
{
    if (!valor.is_number())
        return QStringLiteral("—");
    QString texto = QString::number(valor.get<double>(), 'f', 1);
    // These two tests look for a decimal point, so they must run before conComa; the "-0" test
    // also needs the ".0" already removed.
    if (texto.endsWith(QLatin1String(".0")))
        texto.chop(2);
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return conUnidad(conComa(texto), QStringLiteral("%"));
}

double limite(const Json& datos) { return json::numero(datos, "limite_rebotes").value_or(8); }

double progreso(const Json& m)
{
    const double total = json::numero(m, "total").value_or(0);
    // Written as a negation so that a NaN total leaves here too, along with zero and negative
    // ones, before the division.
    if (!(total > 0))
        return 0;
    // 30 sent of 120 gives 0.25; a count above the total, such as 130 of 120, stays at 1, so the
    // bar built from it stays within its range.
    return std::clamp(json::numero(m, "enviados").value_or(0) / total, 0.0, 1.0);
}

// An unknown state falls to grey. The card compares the returned colour with these same constants
// to choose its chip, so a new tint here also needs a branch there; otherwise the chip shows as
// "sin_datos".
QRgb colorEstado(const QString& estado)
{
    if (estado == QLatin1String("enviando"))
        return Colores::verde;
    if (estado == QLatin1String("pausada"))
        return Colores::ambar;
    if (estado == QLatin1String("terminada"))
        return Colores::azul;
    return Colores::gris;
}

std::optional<QRgb> colorRebotes(const Json& campana, double limite)
{
    if (json::numero(json::mapa(campana, "tasas"), "rebotes").value_or(0) > limite)
        return Colores::rojo;
    return std::nullopt;
}

// The flags under "puede" decide, not the state's name, and the order matters: resuming wins if
// both flags are set, and the note about authorisation is reached only by a paused campaign that
// can neither be resumed nor paused.
Accion accionDe(const Json& campana)
{
    const Json& puede = json::mapa(campana, "puede");
    if (json::verdad(puede, "reanudar"))
        return Accion::Reanudar;
    if (json::verdad(puede, "pausar"))
        return Accion::Pausar;
    if (json::texto(campana, "estado") == QLatin1String("pausada") && !json::verdad(campana, "autorizada"))
        return Accion::SinAutorizar;
    return Accion::Ninguna;
}

QString preguntaReanudar(const Json& campana, double limite)
{
    // Kept as raw JSON to tell a missing quota from a real one: cuentaCampana would turn an absent
    // value into "0", which would read as no mail a day, so the dash takes its place.
    const Json& cupo = json::en(campana, "cupo_diario");
    // The pending count goes in twice: first to choose between the singular and plural wording,
    // then as the text of the first placeholder.
    QString texto = contada(cuentaCampana(campana, "pendientes"), QStringLiteral("Seguirá enviando {} correo a su ritmo ({} al día, laborables)."),
                            QStringLiteral("Seguirá enviando {} correos a su ritmo ({} al día, laborables)."),
                      {cuentaCampana(campana, "pendientes"), cupo.is_number() ? cuentaCampana(campana, "cupo_diario") : QStringLiteral("—")});
    // The raw value is kept beside its numeric reading because pct takes JSON and formats it
    // itself. An absent or zero rate adds no sentence.
    const Json& rebotes = json::en(json::mapa(campana, "tasas"), "rebotes");
    if (json::numero(rebotes).value_or(0) > 0)
        texto += QLatin1Char(' ')
            + t(QStringLiteral("Lleva un {} de rebotes y el límite es {}: si sigue rebotando, se volverá a parar sola."), {pct(rebotes), pct(limite)});
    return texto;
}

namespace {

// The header's arrow drawn from its checked state: down while closed, up while open, so the header
// shows whether it is open however its state was set.
class FlechaPlegable final : public MotorPintado {
public:
    // Both arrows are made once here, so painting only has to pick one of them.
    FlechaPlegable()
        : cerrada_(icono(QStringLiteral("expand_more"), rolIconoBoton("texto"))),
          abierta_(icono(QStringLiteral("expand_less"), rolIconoBoton("texto")))
    {
    }
    // A checkable button passes its checked state as the icon state, On while checked, so the
    // arrow turns without anyone replacing the icon.
    void paint(QPainter* pintor, const QRect& rect, QIcon::Mode modo, QIcon::State estado) override
    {
        (estado == QIcon::On ? abierta_ : cerrada_).paint(pintor, rect, Qt::AlignCenter, modo, estado);
    }
    // QIcon asks its engine for a copy when it has to detach; the copy holds the same two icons,
    // which Qt shares rather than duplicates.
    QIconEngine* clone() const override { return new FlechaPlegable(*this); }
    // One name for both states: it reports the closed arrow's even while the section is open.
    QString iconName() override { return cerrada_.name(); }

private:
    QIcon cerrada_, abierta_;
};

} // namespace

// Builds the header and an indented body, then closes the section. Callers fill it through
// cuerpo(), and whatever they add is hidden until the header is opened.
Plegable::Plegable(const QString& titulo, QWidget* padre) : QFrame(padre)
{
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(4);
    // A text button whose words go on to a second line in a narrow window or at a large text size.
    cabecera_ = new BotonEnLineas(t(titulo));
    cabecera_->setAccessibleName(t(titulo));
    cabecera_->setObjectName(QStringLiteral("plegable"));
    // Checked while open, so a screen reader tells open from closed; drawn as a text button either way.
    cabecera_->setCheckable(true);
    cabecera_->setProperty("plegable", true);
    ponerClase(cabecera_, "texto");
    // The icon takes ownership of the engine, so nothing here has to delete it.
    cabecera_->setIcon(QIcon(new FlechaPlegable));
    capas->addWidget(cabecera_, 0, Qt::AlignLeft);
    contenido_ = new QWidget;
    cuerpo_ = new QVBoxLayout(contenido_);
    cuerpo_->setContentsMargins(8, 0, 0, 4);
    cuerpo_->setSpacing(6);
    capas->addWidget(contenido_);
    // toggled fires for a click, for the keyboard and for setChecked alike, so each of these ways
    // ends in abrir() and the body follows the header.
    connect(cabecera_, &QPushButton::toggled, this, [this](bool si) { abrir(si); });
    // Must come last, since it touches both the header and the body. The button starts unchecked,
    // so this call emits nothing and only hides the body.
    abrir(false);
}

bool Plegable::abierta() const { return abierta_; }

// Can be called from code or through the header's signal. From code, setChecked emits toggled,
// which enters here a second time with the same value; that inner call finds the button already
// checked, emits nothing more, and the recursion ends there.
void Plegable::abrir(bool si)
{
    abierta_ = si;
    cabecera_->setChecked(si);
    contenido_->setVisible(si);
}

} // namespace campanas

CampanasPagina::CampanasPagina(Api* api, Json /*usuario*/, QWidget* padre) : Pagina(QStringLiteral("Campañas de correo"), padre), api_(api)
{
    setObjectName(QStringLiteral("CampanasPagina"));
    // The request captures this guarded pointer rather than the page, so a session destroyed in
    // the meantime is seen as null in pedirCampanas and becomes an error instead of a dangling
    // access.
    QPointer<Api> a(api);
    cargador_ = email::cargadorEn(this, [a] { return campanas::pedirCampanas(a); }, [this](const Json& datos) { return construir(datos); });
}

// Builds a whole new view from one answer of the server, so after a reload nothing of the old
// cards is kept. Without campaigns the view is only the empty notice, with neither the inbox row
// nor the footnote.
QWidget* CampanasPagina::construir(const Json& datos)
{
    const Json& lista = json::lista(datos, "campanas");
    if (lista.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay campañas de correo."), QStringLiteral("mail"));
        vacio->setObjectName(QStringLiteral("campanas-vacio"));
        return vacio;
    }
    // Read once from the top of the answer and handed to each card, because the limit belongs to
    // the answer and not to a campaign.
    const double tope = campanas::limite(datos);
    auto* vista = new Lista;
    vista->columna()->setSpacing(10);
    for (const Json& c : lista)
        vista->anadir(tarjeta(c, tope));

    // The callback is an ordinary function, so lanzar is what starts the coroutine from it.
    auto* bandeja = new Tocable([this] { lanzar(abrirBandeja()); });
    bandeja->setObjectName(QStringLiteral("campanas-bandeja"));
    bandeja->setAccessibleName(t(QStringLiteral("Las respuestas llegan a la Bandeja")));
    auto* filaBandeja = new QVBoxLayout(bandeja);
    filaBandeja->setContentsMargins(4, 0, 4, 0);
    filaBandeja->addWidget(redes::fila(QStringLiteral("inbox"), QStringLiteral("Las respuestas llegan a la Bandeja"), {}, true,
                                       new IconoVista(QStringLiteral("chevron_right"), 20, [](const QWidget* v) { return v->palette().color(QPalette::Text); })));
    vista->anadir(bandeja);

    // Without sending hours the note uses a sentence of its own, so that no empty brackets are
    // left in it.
    const QString franjas = json::texto(datos, "franjas");
    const QString nota = franjas.isEmpty()
        ? t(QStringLiteral("Envía en laborables. Aperturas y clics no se miden: haría falta un píxel espía que la ley pide consentir. Una campaña nueva se autoriza desde el ordenador, en /marketing/email."))
        : t(QStringLiteral("Envía en laborables ({}). Aperturas y clics no se miden: haría falta un píxel espía que la ley pide consentir. Una campaña nueva se autoriza desde el ordenador, en /marketing/email."),
            {franjas});
    auto* pie = redes::rotulo(nota, "pequeno", false);
    pie->setObjectName(QStringLiteral("campanas-pie"));
    vista->anadir(pie);
    // The stretch takes the spare height, which keeps a short list of cards at the top.
    vista->columna()->addStretch(1);
    return vista;
}

// Lays out one campaign from top to bottom in the numbered steps below. Steps without data add no
// widget, so the number of rows varies from card to card.
QWidget* CampanasPagina::tarjeta(const Json& c, double tope)
{
    // A missing id becomes 0 here because it only goes into object names; accion() reads the id
    // again and stops when there is none.
    const qint64 id = json::entero(c, "id").value_or(0);
    const QString ident = QString::number(id);
    const QString estado = json::texto(c, "estado");
    auto* caja = redes::tarjeta(QStringLiteral("campana-") + ident);
    // Relies on redes::tarjeta giving its widget a vertical box layout. If that layout ever
    // changes type, this cast has to change with it.
    auto* capas = static_cast<QVBoxLayout*>(caja->layout());
    capas->setSpacing(8);

    // 1. Name and state.
    auto* cabeza = new QHBoxLayout;
    auto* nombre = redes::rotulo(json::texto(c, "nombre"), "tituloNegrita");
    cabeza->addWidget(nombre, 1);
    // The server's wording is for display and falls back to the raw state code; the decisions
    // further down compare the code itself.
    const QString estadoTexto = json::textoSi(c, "estado_texto").value_or(estado);
    // The chip's palette knows a few fixed words; each campaign state maps to the one of its tint.
    const QRgb tinte = campanas::colorEstado(estado);
    const QString clave = tinte == Colores::verde ? QStringLiteral("activa")
        : tinte == Colores::ambar                ? QStringLiteral("pendiente")
        : tinte == Colores::azul                 ? QStringLiteral("previsto")
                                                 : QStringLiteral("sin_datos");
    auto* chip = new EstadoChip(clave, t(estadoTexto));
    chip->setObjectName(QStringLiteral("campana-estado-") + ident);
    cabeza->addWidget(chip, 0, Qt::AlignTop);
    capas->addLayout(cabeza);

    // 2. Profile and kind.
    QStringList partes;
    // The type is checked first, so a profile that is null or a number is left out of the line
    // rather than shown.
    if (json::en(c, "perfil").is_string() && !json::texto(c, "perfil").isEmpty())
        partes << t(json::texto(c, "perfil"));
    if (const QString tipo = json::texto(c, "tipo"); !tipo.isEmpty())
        partes << t(tipo);
    if (!partes.isEmpty())
        capas->addWidget(redes::rotulo(partes.join(QStringLiteral(" · ")), "pequeno", false));

    // 3. Why it stopped.
    if (const QString motivo = json::texto(c, "motivo_pausa"); estado == QLatin1String("pausada") && !motivo.isEmpty()) {
        // Reached only when the campaign is paused and a reason came with it; a reason left over
        // on a running campaign is not shown.
        auto* parada = new QWidget;
        parada->setObjectName(QStringLiteral("campana-parada-") + ident);
        auto* fila = new QHBoxLayout(parada);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addWidget(new IconoVista(QStringLiteral("pause_circle"), 18, [](const QWidget* v) { return tinta(v, QColor(Colores::ambar)); }), 0, Qt::AlignTop);
        auto* texto = redes::rotulo(t(QStringLiteral("Parada: {}"), {t(motivo)}), "pequeno", false);
        ponerColorTexto(texto, QColor(Colores::ambar));
        fila->addWidget(texto, 1);
        capas->addWidget(parada);
    }

    // 4-5. Progress.
    capas->addWidget(campanas::barraCampana(campanas::progreso(c)));
    const QString total = campanas::cuentaCampana(c, "total");
    const QString omitidos = campanas::cuentaCampana(c, "omitidos");
    // Two counts can each be one, the total and the omitted, hence four wordings when something
    // was omitted. They run plural-plural, plural-singular, singular-plural, singular-singular,
    // total first. The plain form below takes its singular first instead. A total of 1 with
    // nothing omitted or sent reads "0 de 1 enviado · 1 por enviar".
    const QString enviados = json::numero(c, "omitidos").value_or(0) > 0
        ? contadas(total, omitidos,
                   {QStringLiteral("{} de {} enviados · {} por enviar · {} omitidos"),
                    QStringLiteral("{} de {} enviados · {} por enviar · {} omitido"),
                    QStringLiteral("{} de {} enviado · {} por enviar · {} omitidos"),
                    QStringLiteral("{} de {} enviado · {} por enviar · {} omitido")},
                   {campanas::cuentaCampana(c, "enviados"), total, campanas::cuentaCampana(c, "pendientes"), omitidos})
        : contada(total, QStringLiteral("{} de {} enviado · {} por enviar"), QStringLiteral("{} de {} enviados · {} por enviar"),
                  {campanas::cuentaCampana(c, "enviados"), total, campanas::cuentaCampana(c, "pendientes")});
    capas->addWidget(redes::rotulo(enviados, "pequeno", false));

    // 6. Figures.
    const Json& tasas = json::mapa(c, "tasas");
    auto* rejilla = new Rejilla;
    rejilla->setObjectName(QStringLiteral("campana-cifras-") + ident);
    rejilla->anadir(new Cifra(QStringLiteral("Respuestas"), campanas::cuentaCampana(c, "respuestas"), campanas::pct(json::en(tasas, "respuestas")),
                              QColor(Colores::verde)));
    rejilla->anadir(new Cifra(QStringLiteral("Bajas"), campanas::cuentaCampana(c, "bajas"), campanas::pct(json::en(tasas, "bajas"))));
    // With a rate of 9.5 and a limit of 8 this holds red, so the figure is coloured and "alto" is
    // true; at 8 or below it is empty and the figure keeps its default colour.
    const std::optional<QRgb> rojo = campanas::colorRebotes(c, tope);
    auto* rebotes = new Cifra(QStringLiteral("Rebotes"), campanas::cuentaCampana(c, "rebotes"),
                              t(QStringLiteral("{} (límite {})"), {campanas::pct(json::en(tasas, "rebotes")), campanas::pct(tope)}),
                              rojo ? std::optional<QColor>(QColor(*rojo)) : std::nullopt);
    rebotes->setObjectName(QStringLiteral("campana-rebotes-") + ident);
    rebotes->setProperty("alto", rojo.has_value());
    rejilla->anadir(rebotes);
    // Without a positive quota the second line is left empty, rather than reading as zero a day.
    const double cupo = json::numero(c, "cupo_diario").value_or(0);
    rejilla->anadir(new Cifra(QStringLiteral("Hoy"), campanas::cuentaCampana(c, "hoy"), cupo > 0 ? t(QStringLiteral("de {} al día"), {campanas::cuentaCampana(c, "cupo_diario")}) : QString()));
    capas->addWidget(rejilla);

    // 7. Estimated end.
    if (const std::optional<QString> fin = json::textoSi(c, "fin_estimado")) {
        // A paused campaign has no date of its own to meet, so the sentence makes the date depend
        // on resuming today.
        const QString plantilla = estado == QLatin1String("pausada") ? QStringLiteral("Si la reanudas hoy, acabaría hacia el {} (a este ritmo).")
                                                                     : QStringLiteral("Acabará hacia el {} (a este ritmo).");
        auto* acaba = redes::rotulo(t(plantilla, {diaOFechaCorta(fin)}), "pequeno", false);
        acaba->setObjectName(QStringLiteral("campana-fin-") + ident);
        capas->addWidget(acaba);
    }

    // 8. Sends per day, only with more than one day.
    if (const Json& dias = json::lista(c, "dias"); dias.size() > 1) {
        capas->addWidget(redes::rotulo(QStringLiteral("Enviados por día"), "pequeno"));
        // The series is rebuilt for the chart: an entry with "dia" and "enviados" becomes one with
        // "dia" and "n".
        Json serie = Json::array();
        for (const Json& d : dias) {
            Json punto = Json::object();
            punto["dia"] = json::en(d, "dia");
            // As sent: a whole count stays whole in the bars' tooltips.
            const Json& enviados = json::en(d, "enviados");
            punto["n"] = enviados.is_number() ? enviados : Json(json::numero(d, "enviados").value_or(0));
            serie.push_back(std::move(punto));
        }
        auto* barras = new BarrasDias(serie);
        barras->setObjectName(QStringLiteral("campana-dias-") + ident);
        barras->setFixedHeight(56);
        capas->addWidget(barras);
    }

    // 9. Sectors.
    if (!json::lista(c, "sectores").empty())
        capas->addWidget(sectores(c));

    // 10. The action, or why there is none.
    switch (campanas::accionDe(c)) {
    // The lambdas below copy the campaign, since the click comes long after the reference passed
    // to this method is gone. With the page as context, the connection also ends when the page
    // does.
    case campanas::Accion::Reanudar: {
        auto* b = redes::boton(QStringLiteral("reanudar-") + ident, QStringLiteral("Reanudar"), QStringLiteral("play_arrow"));
        connect(b, &QPushButton::clicked, this, [this, c, tope] { lanzar(accion(c, QStringLiteral("reanudar"), tope)); });
        capas->addWidget(b, 0, Qt::AlignLeft);
        break;
    }
    case campanas::Accion::Pausar: {
        auto* b = redes::boton(QStringLiteral("pausar-") + ident, QStringLiteral("Pausar"), QStringLiteral("pause"), "contorno");
        connect(b, &QPushButton::clicked, this, [this, c, tope] { lanzar(accion(c, QStringLiteral("pausar"), tope)); });
        capas->addWidget(b, 0, Qt::AlignLeft);
        break;
    }
    case campanas::Accion::SinAutorizar: {
        auto* nota = redes::rotulo(QStringLiteral("Sin autorizar: se autoriza en /marketing/email, desde el ordenador."), "pequeno");
        nota->setObjectName(QStringLiteral("sin-autorizar-") + ident);
        capas->addWidget(nota);
        break;
    }
    case campanas::Accion::Ninguna:
        break;
    }
    return caja;
}

// One row per sector with its name, its bar and its figures. The bar uses the same progreso() and
// barraCampana() as the card, applied to the sector's own counts.
QWidget* CampanasPagina::sectores(const Json& c)
{
    auto* plegable = new campanas::Plegable(QStringLiteral("Por sector"));
    plegable->setObjectName(QStringLiteral("campana-sectores-") + QString::number(json::entero(c, "id").value_or(0)));
    // One grid for every sector: the bars start at one place and take one width, so that a reader
    // compares them on one scale whatever each name takes.
    auto* tabla = new QWidget;
    auto* g = new QGridLayout(tabla);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    // Only the bar's column stretches, so it takes the width that names and figures leave.
    g->setColumnStretch(1, 1);
    int fila = 0;
    for (const Json& s : json::lista(c, "sectores")) {
        // The sector's name on one line, whole while the bar can give it room; the bar takes the rest.
        auto* nombre = redes::rotulo(json::texto(s, "sector"), "pequeno");
        nombre->setWordWrap(false);
        // Whole up to fourteen letters: the bar gives way first; longer, it is cut with "…".
        // Measured again at each text size: a width taken once would keep the letters of the first.
        const auto medir = [nombre] {
            // With an average letter of 7 pixels the ceiling is 98: a name 60 wide keeps a minimum
            // of 60, and one 150 wide may be squeezed down to 98.
            nombre->setMinimumWidth(std::min(nombre->sizeHint().width(), 14 * nombre->fontMetrics().averageCharWidth()));
        };
        // Applies the style's font before the first measure; otherwise the width would be taken
        // with the font the label had before styling.
        nombre->ensurePolished();
        medir();
        alAplicarTema(nombre, medir);
        g->addWidget(nombre, fila, 0);
        QProgressBar* barra = campanas::barraCampana(campanas::progreso(s));
        // Ignored drops the bar's own preferred width, which would otherwise compete with the
        // names. The minimum of 40 below keeps it visible in a narrow window.
        barra->setSizePolicy(QSizePolicy::Ignored, barra->sizePolicy().verticalPolicy());
        barra->setMinimumWidth(40);
        g->addWidget(barra, fila, 1);
        // Reads "12/40", and "12/40 · 3 resp." once the sector has replies.
        QString cifras = campanas::cuentaCampana(s, "enviados") + QLatin1Char('/') + campanas::cuentaCampana(s, "total");
        if (json::numero(s, "respuestas").value_or(0) > 0)
            cifras = t(QStringLiteral("{} · {} resp."), {cifras, campanas::cuentaCampana(s, "respuestas")});
        g->addWidget(redes::rotulo(cifras, "pequeno", false), fila, 2);
        ++fila;
    }
    plegable->cuerpo()->addWidget(tabla);
    return plegable;
}

// Asks, sends, tells the result and reloads, stopping at the first step that gives nothing. The
// parameters are taken by value because the coroutine goes on after the click handler has
// returned.
QCoro::Task<> CampanasPagina::accion(Json campana, QString que, double tope)
{
    // The page can be destroyed during any of the waits below, so this guard is checked after the
    // question and after the request, before the page is used again.
    QPointer<CampanasPagina> vivo(this);
    const std::optional<qint64> id = idOAviso(this, json::entero(campana, "id"));
    if (!id)
        co_return;
    const QString nombre = json::texto(campana, "nombre");
    const bool reanudar = que == QLatin1String("reanudar");
    const QString titulo = reanudar ? t(QStringLiteral("¿Reanudar «{}»?"), {nombre}) : t(QStringLiteral("¿Pausar «{}»?"), {nombre});
    const QString texto = reanudar ? campanas::preguntaReanudar(campana, tope) : t(QStringLiteral("No saldrá ningún correo más hasta que la reanudes."));
    auto pregunta = confirmar(this, titulo, texto, {.si = reanudar ? QStringLiteral("Reanudar") : QStringLiteral("Pausar")});
    const bool si = co_await pregunta;
    // The order matters: api_ is a member, so it may be read only once montada(vivo) has said that
    // the page is still there.
    if (!si || !montada(vivo) || !api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["accion"] = json::s(que);
    auto envio = api_->post(QStringLiteral("/equipo/campanas/") + rutas::segmento(*id), cuerpo);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // An empty result means the request failed; the card stays as it was and no reload follows.
    if (!r || !montada(vivo))
        co_return;
    const QString mensaje = json::texto(*r, "mensaje");
    avisar(this, mensaje.isEmpty() ? QStringLiteral("Hecho.") : mensaje);
    if (!cargador_)
        co_return;
    // The card is not edited in place: the new state, the button and the figures all come from a
    // fresh answer.
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Takes the session from the guarded member when tapped, so nothing opens once it is gone.
QCoro::Task<> CampanasPagina::abrirBandeja()
{
    if (!api_)
        co_return;
    auto ida = ir(this, crearPagina(QStringLiteral("BandejaPagina"), api_));
    co_await ida;
}
