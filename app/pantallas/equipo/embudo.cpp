/*
 * Shows the sales stages as bars above the follow-ups due, and lets a follow-up be closed or moved
 * to another day. The loader fetches both answers and hands them to construir as one object with
 * the keys embudo and seg. Tapping a row for today starts seguir, which opens the action sheet,
 * perhaps the day sheet after it, posts the choice and reloads when that gave a result. The page
 * or the session can go away while a sheet is open, so the sheet coroutines keep guarded pointers
 * and test them before using either again.
 */
#include "pantallas/equipo/embudo.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "reloj.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Blue fills the stage bars and green the last one. Red and amber tint the icons of the calls for
// today: red when the item is marked atrasado, amber otherwise.
const QColor kAzulEmbudo(0x38, 0x71, 0xFA);
const QColor kVerdeEmbudo(0x22, 0xC5, 0x5E);
const QColor kRojoEmbudo(0xBE, 0x12, 0x3C);
const QColor kAmbarEmbudo(0xB4, 0x53, 0x09);

// The one date format used here, both for what the day sheet returns and for what is posted. An
// invalid date gives an empty string, which elegirVuelta uses for "Sin fecha", so pass valid dates
// only.
QString diaTexto(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Prefers titulo and falls back to nombre. The result heads the action sheet and also ends the
// text that goes with the write.
QString tituloSeguimiento(const Json& item)
{
    if (auto t = json::textoSi(item, "titulo"))
        return *t;
    return json::texto(item, "nombre");
}

// A bar 10 pixels high, filled to a share.
class BarraEtapa : public QWidget {
public:
    // The share is not clamped here. llenadoEtapa keeps it between 0 and 1 for a stage taken from
    // the list it is measured against.
    BarraEtapa(double llenado, QColor color) : llenado_(llenado), color_(color)
    {
        setObjectName(QStringLiteral("barra-etapa"));
        setFixedHeight(10);
    }

protected:
    // Paints the full track first and the filled part over it, so a stage at zero still shows an
    // empty bar. With a width of 200 and a share of 0.25 the fill is 50 pixels, worked out again
    // at each paint and so right after a resize.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Mid));
        p.drawRoundedRect(rect(), 6, 6);
        if (llenado_ <= 0)
            return;
        // The colour as named, unless it would not stand out from the card.
        p.setBrush(colorNombrado(esOscuro(this), color_, 3.0));
        p.drawRoundedRect(QRectF(0, 0, width() * llenado_, height()), 6, 6);
    }

private:
    double llenado_;
    QColor color_;
};

// The funnel, then the follow-ups once it has answered.
QCoro::Task<Json> cargarEmbudo(Api* api)
{
    // If this wait throws, the coroutine ends here and the follow-ups are not requested.
    auto embudo = api->get(QStringLiteral("/equipo/embudo"));
    Json e = co_await embudo;
    auto seg = api->get(QStringLiteral("/equipo/seguimientos"));
    Json s = co_await seg;
    // construir reads these same two keys, so a change here needs one there.
    co_return Json{{"embudo", std::move(e)}, {"seg", std::move(s)}};
}

} // namespace

// Works on Qt's weekday numbers, Monday 1 to Sunday 7. From a Friday (5) it gives Saturday,
// Thursday six days on and Monday three days on. Two of the days can coincide: on a Wednesday
// tomorrow is the Thursday, and on a Sunday it is the Monday.
DiasVuelta diasVuelta(QDate hoy)
{
    const int dia = hoy.dayOfWeek();
    // The remainder keeps the sign of the dividend in C++, so from Friday on 4 - dia is negative.
    // Adding 7 and reducing again brings it into 0 to 6: on a Saturday, -2 becomes 5.
    int jueves = ((4 - dia) % 7 + 7) % 7;
    // Zero means today is Thursday, and the sheet offers the next one.
    if (jueves == 0)
        jueves = 7;
    // 8 - dia runs from 7 on a Monday to 1 on a Sunday. It cannot be zero, so Monday needs no
    // correction like the one for Thursday.
    return {hoy.addDays(1), hoy.addDays(jueves), hoy.addDays(8 - dia)};
}

// Stages with 40, 10 and 0 give 1.0, 0.25 and 0.0.
double llenadoEtapa(const Json& etapa, const Json& etapas)
{
    // Starting at 1 keeps the division defined when the list is empty or no stage has a positive
    // n.
    qint64 escala = 1;
    for (const Json& e : etapas)
        escala = std::max(escala, json::truncado(e, "n").value_or(0));
    // A missing or negative n counts as zero. Both sides are converted before dividing, since
    // whole-number division would give 0 for every stage below the largest.
    return static_cast<double>(std::max<qint64>(0, json::truncado(etapa, "n").value_or(0))) / static_cast<double>(escala);
}

// Looks at que itself, so accionesSeguimiento can pass its fecha in both cases: for "hecho" it is
// empty and stays out of the body.
Json cuerpoSeguimiento(const QString& que, const QString& fecha)
{
    Json d = Json::object();
    d["que"] = json::s(que);
    if (que == QLatin1String("posponer"))
        d["fecha"] = json::s(fecha);
    return d;
}

// Keeps two outcomes apart that are easy to confuse: an optional holding an empty string means
// "Sin fecha" was chosen, while an empty optional means no choice was made.
QCoro::Task<std::optional<QString>> elegirVuelta(QWidget* contexto)
{
    QPointer<QWidget> vivo(contexto);
    // Calendar days: adding 24-hour periods lands on the wrong day around a clock change.
    const QDate hoy = reloj().date();
    // Worked out once, before the sheet opens. A choice made after midnight still returns the days
    // that were on offer.
    const DiasVuelta d = diasVuelta(hoy);
    // Keeps what comes before the first comma and space of the long date, or the whole text if
    // there is none, to fill the Thursday row.
    const QString jueves = fechaLarga(diaTexto(d.jueves)).section(QStringLiteral(", "), 0, 0);
    auto hoja = equipo::elegirEnHoja(contexto, QStringLiteral("hoja-vuelta"), t(QStringLiteral("¿Cuándo vuelves?")), {},
                                     {{QStringLiteral("vuelta-manana"), QStringLiteral("wb_sunny"), t(QStringLiteral("Mañana")), {}},
                                      {QStringLiteral("vuelta-jueves"), QStringLiteral("event"), t(QStringLiteral("El {}"), {jueves}), {}},
                                      {QStringLiteral("vuelta-semana"), QStringLiteral("date_range"), t(QStringLiteral("La semana que viene")), {}},
                                      {QStringLiteral("vuelta-elegir"), QStringLiteral("edit_calendar"), t(QStringLiteral("Elegir el día")), {}},
                                      {QStringLiteral("vuelta-sin-fecha"), {}, t(QStringLiteral("Sin fecha")), {},
                                       equipo::OpcionHoja::Forma::Texto}});
    const std::optional<int> i = co_await hoja;
    if (!i || !vivo)
        co_return std::nullopt;
    // The cases are positions in the list of options above, so adding or moving a row means
    // renumbering them. Position 3, choosing a day, goes through default to the calendar below.
    switch (*i) {
    case 0:
        co_return diaTexto(d.manana);
    case 1:
        co_return diaTexto(d.jueves);
    case 2:
        co_return diaTexto(d.lunes);
    case 4:
        co_return QString();
    default:
        break;
    }
    // The other four rows have returned by now. Closing the calendar without a day gives the same
    // empty optional as closing the first sheet.
    auto pide = elegirDia(vivo, d.manana, hoy, hoy.addDays(365));
    const std::optional<QDate> dia = co_await pide;
    if (!dia)
        co_return std::nullopt;
    co_return diaTexto(*dia);
}

// Takes item by value because the coroutine outlives the call that starts it: a reference could
// dangle after the first wait. The steps are the action sheet, the day sheet if needed, then the
// write, and leaving at any earlier step returns false with nothing sent.
QCoro::Task<bool> accionesSeguimiento(QWidget* contexto, Api* api, Json item)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    const QString titulo = tituloSeguimiento(item);
    // The line under the title is texto, or nota when texto is empty.
    QString segunda = json::texto(item, "texto");
    if (segunda.isEmpty())
        segunda = json::texto(item, "nota");
    QList<equipo::OpcionHoja> ops;
    // The call row exists only with a telephone, which shifts the others: "Hecho" is at position 1
    // with it and 0 without. That is why choices are compared by nombre and not by number.
    if (const std::optional<QString> tel = json::textoSi(item, "telefono"))
        ops.append({QStringLiteral("seguimiento-llamar"), QStringLiteral("call"), t(QStringLiteral("Llamar {}"), {*tel}), {},
                    equipo::OpcionHoja::Forma::Contorno});
    ops.append({QStringLiteral("seguimiento-hecho"), QStringLiteral("check"), t(QStringLiteral("Hecho")), {}, equipo::OpcionHoja::Forma::Lleno});
    ops.append({QStringLiteral("seguimiento-otro-dia"), QStringLiteral("update"), t(QStringLiteral("Otro día")), {},
                equipo::OpcionHoja::Forma::Contorno});
    std::optional<int> eleccion;
    // Calling leaves the sheet open: it comes back until a choice is made.
    for (;;) {
        auto hoja = equipo::elegirEnHoja(contexto, QStringLiteral("hoja-seguimiento"), titulo, segunda, ops);
        eleccion = co_await hoja;
        // The page may have closed or been left while the sheet was up, so this test comes before
        // the widget is used again.
        if (!eleccion || !vivo || !montada(vivo))
            co_return false;
        if (ops.at(*eleccion).nombre != QLatin1String("seguimiento-llamar"))
            break;
        auto llamada = abrirEnlace(vivo, enlaceTelefono(json::texto(item, "telefono")));
        co_await llamada;
        if (!vivo || !montada(vivo))
            co_return false;
    }
    // With calling handled in the loop, only "Hecho" and "Otro día" remain, so a single flag is
    // enough to pick the body and both texts below.
    const bool hecho = ops.at(*eleccion).nombre == QLatin1String("seguimiento-hecho");
    QString fecha;
    if (!hecho) {
        auto vuelta = elegirVuelta(vivo);
        const std::optional<QString> dia = co_await vuelta;
        if (!dia || dia->isEmpty())
            co_return false;
        fecha = *dia;
    }
    // Tested again because the day sheet may have waited too. The session is first used just
    // below, so it is checked here.
    if (!vivo || !montada(vivo) || !sesion)
        co_return false;
    const QString id = json::texto(item, "id");
    auto envio = sesion->postOCola(QStringLiteral("/equipo/seguimientos/") + rutas::segmento(id),
                                   cuerpoSeguimiento(hecho ? QStringLiteral("hecho") : QStringLiteral("posponer"), fecha),
                                   (hecho ? QStringLiteral("Hecho: ") : QStringLiteral("Otro día: ")) + titulo);
    const std::optional<Json> r =
        co_await intentar(vivo, std::move(envio), hecho ? QStringLiteral("Hecho.") : QStringLiteral("Cambiado de día."));
    // A result of any content counts as success. seguir reloads on true and leaves the page as it
    // is on false.
    co_return r.has_value();
}

EmbudoPagina::EmbudoPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Embudo de ventas"), padre), api_(api)
{
    setObjectName(QStringLiteral("EmbudoPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    Api* a = api;
    // Kept in a member because seguir reloads through it after a change.
    cargador_ = new Cargador([a] { return cargarEmbudo(a); }, [this](Cargador*, const Json& r) { return construir(r); },
                             contenido());
    capas->addWidget(cargador_);
}

// Builds the whole column anew from one answer, so a reload needs no merging with what was shown
// before.
QWidget* EmbudoPagina::construir(const Json& r)
{
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-embudo"));
    const Json& embudo = json::mapa(r, "embudo");
    const Json& etapas = json::lista(embudo, "etapas");
    int n = 0;
    for (const Json& e : etapas) {
        auto* bloque = new QWidget;
        bloque->setObjectName(QStringLiteral("etapa-%1").arg(n));
        auto* c = new QVBoxLayout(bloque);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        auto* fila = new QHBoxLayout;
        fila->addWidget(equipo::rotulo(json::texto(e, "texto"), false), 1);
        QLabel* cifra = equipo::rotulo(json::texto(e, "n"), false, 15, QFont::ExtraBold);
        cifra->setWordWrap(false);
        fila->addWidget(cifra);
        c->addLayout(fila);
        // The position marks the last stage, whatever it is called, and that one gets the green
        // bar. An empty list never gets here.
        const bool ultima = n == static_cast<int>(etapas.size()) - 1;
        c->addWidget(new BarraEtapa(llenadoEtapa(e, etapas), ultima ? kVerdeEmbudo : kAzulEmbudo));
        lista->anadir(bloque);
        ++n;
    }
    const Json& semana = json::mapa(embudo, "semana");
    // A missing or non-numeric figure becomes "0", so the sentence below has no gap.
    const auto cifraSemana = [&semana](std::string_view clave) {
        const Json& v = json::en(semana, clave);
        return v.is_number() ? json::comoTexto(v) : QStringLiteral("0");
    };
    auto* linea = new Texto;
    linea->setObjectName(QStringLiteral("semana"));
    const QString contactados = cifraSemana("contactados");
    const QString interesados = cifraSemana("interesados");
    // The forms go from both plural, through second singular and first singular, to both singular.
    // For 1 and 3 the fitting one is the third: "1 contactado · 3 interesados".
    linea->ponerTexto(formaContada(contactados, interesados,
                               {QStringLiteral("Esta semana: {} contactados · {} interesados"),
                                QStringLiteral("Esta semana: {} contactados · {} interesado"),
                                QStringLiteral("Esta semana: {} contactado · {} interesados"),
                                QStringLiteral("Esta semana: {} contactado · {} interesado")}),
                      {contactados, interesados});
    ponerClase(linea, "pequeno");
    linea->setWordWrap(true);
    lista->anadir(linea);

    const Json& seg = json::mapa(r, "seg");
    lista->anadir(new Titulo(QStringLiteral("Para hoy")));
    const Json& hoy = json::lista(seg, "hoy");
    if (hoy.empty())
        lista->anadir(equipo::rotulo(QStringLiteral("Nada para hoy."), true));
    int h = 0;
    for (const Json& item : hoy) {
        const QColor color = json::verdad(item, "atrasado") ? kRojoEmbudo : kAmbarEmbudo;
        // The tap function copies item, since it runs long after this call, when r may no longer
        // exist.
        Tocable* f = equipo::fila(QStringLiteral("hoy-%1").arg(h++), {}, json::texto(item, "nombre"), json::texto(item, "nota"),
                                  [this, item] { lanzar(seguir(item)); });
        ponerClase(f, "tarjeta");
        // The row is created without an icon name so that this one, with its own colour, can go in
        // at the left. The cast is unchecked and relies on equipo::fila laying its rows out with a
        // QHBoxLayout.
        static_cast<QHBoxLayout*>(f->layout())
            ->insertWidget(0, new IconoVista(QStringLiteral("phone_callback"), 22, [color](const QWidget* w) { return tinta(w, color); }, f));
        lista->anadir(f);
    }
    lista->anadir(new Titulo(QStringLiteral("Próximos")));
    const Json& proximos = json::lista(seg, "proximos");
    if (proximos.empty())
        lista->anadir(equipo::rotulo(QStringLiteral("No hay seguimientos apuntados."), true));
    int k = 0;
    for (const Json& item : proximos) {
        // The date comes first, and the note follows after a dot only if there is one. These rows
        // get no tap function: only the ones for today open the sheet.
        QString sub = fechaLarga(json::texto(item, "fecha"));
        if (const std::optional<QString> nota = json::textoSi(item, "nota"))
            sub += QStringLiteral(" · ") + *nota;
        lista->anadir(equipo::fila(QStringLiteral("proximo-%1").arg(k++), QStringLiteral("edit_calendar"), json::texto(item, "nombre"), sub));
    }
    return lista;
}

QCoro::Task<> EmbudoPagina::seguir(Json item)
{
    QPointer<EmbudoPagina> vivo(this);
    auto acciones = accionesSeguimiento(this, api_, std::move(item));
    const bool hecho = co_await acciones;
    // The order matters: vivo is tested before montada(this) and cargador_, which need the page to
    // be alive.
    if (!hecho || !vivo || !montada(this) || !cargador_)
        co_return;
    auto carga = cargador_->recargar();
    co_await carga;
}

namespace {

// A static object, so the page is registered under its name when the program loads. This page
// takes nothing from the two Json arguments.
const RegistroPagina registroEmbudoEquipo(QStringLiteral("EmbudoPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new EmbudoPagina(api);
});

} // namespace
