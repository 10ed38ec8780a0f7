/*
 * Shows the working day: the loader fetches it with equipo::dia and construir turns the response
 * into one column of cards. The free functions first work out texts, colours and shortcuts from
 * plain JSON and a given time, without touching widgets. Taps on shortcuts and items run
 * coroutines that open a page or a sheet and then reload the day, so the cards are built again
 * from fresh data. The running tracker's card counts from the local clock between loads and uses
 * the same reload after stopping. Since a reload or a closed page can destroy widgets during a
 * wait, the coroutines hold a QPointer to their widget and check it before going on.
 */
#include "pantallas/equipo/hoy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <QStyle>
#include <algorithm>
#include <limits>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/embudo.h"
#include "pantallas/equipo/filas_dia.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor_dia.h"
#include "pantallas/peticion/peticion_equipo.h"
#include "pantallas/recordatorio/recordatorio.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/avatar.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/mosaico.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

const QColor kRojoHoy(Colores::rojo);
const QColor kAmbarHoy(Colores::ambar);
const QColor kAzulHoy(Colores::azul);
const QColor kVerdeHoy(Colores::verde);
// In pixels. At its least side a tile leaves its label 92 - 2 * 3 = 86 across.
constexpr int kLadoAtajoHoy = 92;
constexpr int kEntreAtajosHoy = 8;
// Used both for the tile's layout margins and in its sizeHint; the two must agree, or the longest
// word would not get the width asked for it.
constexpr int kMargenAtajoHoy = 3;

// The relief notes addressed to the signed-in person, with a way to each note's request. Made here,
// in one place, so the card can be exchanged for another without touching the page.
QWidget* tarjetaRelevosHoy(Api* api, std::function<void(qint64)> abrirPeticion)
{
    return new RelevosTarjeta(api, std::nullopt, nullptr, std::move(abrirPeticion));
}

// The pointer is taken by value, so it lives in the coroutine's frame; a loader that is already
// gone makes this a no-op.
QCoro::Task<> recargarCargadorHoy(QPointer<Cargador> c)
{
    if (!c)
        co_return;
    auto carga = c->recargar();
    co_await carga;
}

// A shortcut's label: size 12, weight 600, made smaller until no word is wider than the tile and the
// wrapped lines fit its height, so a long word ("Recordatorio") shows whole; never smaller than the
// app's smallest text. At that size, lines that still do not fit break at spaces only, a word wider
// than the tile or the last line that fits ends in "…", and the whole label goes in the tooltip.
class EtiquetaAtajoHoy : public Texto {
public:
    EtiquetaAtajoHoy(const QString& texto, QWidget* padre) : Texto(texto, padre)
    {
        setObjectName(QStringLiteral("etiqueta"));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFont(fuenteTema(12, 600));
        // After the label took the new language's words.
        // The tile asks for the width of its longest word again.
        connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
            ajustar();
            if (parentWidget())
                parentWidget()->updateGeometry();
        });
        // A new theme sets the application's font and style sheet again, which puts back the font
        // the label was made with; a new text size changes the width the tile asks for.
        alAplicarTema(this, [this] {
            ajustar();
            if (parentWidget())
                parentWidget()->updateGeometry();
        });
    }

    // The lines as drawn at the label's size and font now.
    QStringList lineas() const { return lineas_; }

protected:
    // The fit depends on the label's real size, which is known once the layout has placed it, so
    // it is worked out again at every resize.
    void resizeEvent(QResizeEvent* e) override
    {
        Texto::resizeEvent(e);
        ajustar();
    }
    void changeEvent(QEvent* e) override
    {
        Texto::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            ajustar();
    }
    // Draws the lines already broken by ajustar instead of letting the base class wrap the text.
    // No word-wrap flag is passed, so the breaks on screen are exactly those in lineas_, while
    // text() keeps the whole label.
    void paintEvent(QPaintEvent*) override
    {
        // Nothing has been fitted yet, as before the first resize.
        if (lineas_.isEmpty())
            return;
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), Qt::AlignCenter, palette(), isEnabled(), lineas_.join(QLatin1Char('\n')),
                              foregroundRole());
    }

private:
    // True while ajustar runs, so that the font change it causes does not enter it again.
    bool ajustando_ = false;
    // Result of the last fit, in step with the label's font; paintEvent draws it.
    QStringList lineas_;

    // Starts from the theme's size and goes down a pixel at a time until both tests pass: no word
    // wider than the box, and the wrapped lines within its height. With a theme size of 14 and a
    // smallest size of 11 it tries 14, 13, 12 and 11. If none passes, the lines of the last size
    // are cut to the height. It restarts from the theme's size at each call, so a label that gains
    // room grows back.
    void ajustar()
    {
        // Without an area there is nothing to fit; the previous lines stay until a resize gives
        // one.
        const QRect caja = contentsRect();
        if (caja.isEmpty() || ajustando_)
            return;
        // Setting the font sends a font change of its own.
        ajustando_ = true;
        // Released on leaving the function, therefore after the setFont at the end, whose change
        // event comes back through changeEvent.
        const auto fin = qScopeGuard([this] { ajustando_ = false; });
        QFont f = fuenteTema(12, 600);
        // Should the smallest text size be above the theme's size, the loop still runs once, at
        // the theme's size, and lineas gets filled.
        const int menor = std::min(f.pixelSize(), letraMinimaPx());
        const QStringList palabras = palabrasUnidas(text());
        QStringList lineas;
        for (int px = f.pixelSize(); px >= menor; --px) {
            f.setPixelSize(px);
            const QFontMetricsF m(f, this);
            const bool palabrasCaben = std::all_of(palabras.begin(), palabras.end(),
                                                   [&](const QString& p) { return m.horizontalAdvance(p) <= caja.width(); });
            // No limit on the number of lines here, so the height test sees the text's real height
            // rather than one already cut.
            lineas = lineasRecortadas(text(), f, caja.width(), std::numeric_limits<int>::max());
            // On leaving here f and lineas belong to the same size; if the loop runs out they both
            // belong to the smallest one.
            if (palabrasCaben && altoDeLineas(lineas, f) <= caja.height())
                break;
        }
        // At the smallest type: as many lines as its height holds, the last ending in "…".
        for (int n = static_cast<int>(lineas.size()) - 1; n >= 1 && altoDeLineas(lineas, f) > caja.height(); --n)
            lineas = lineasRecortadas(text(), f, caja.width(), n);
        // An ellipsis of the label's own must not count as a cut: a text with one "…" shown whole
        // has one in its lines too, and 1 > 1 is false. One more than in the text means that
        // something was shortened.
        const bool cortado = lineas.join(QLatin1Char(' ')).count(QChar(0x2026)) > text().count(QChar(0x2026));
        consejoDeCorte(this, text(), cortado);
        if (lineas != lineas_) {
            lineas_ = lineas;
            update();
        }
        // Compared first, so that a fit that changes nothing sends no font change event.
        if (f != font())
            setFont(f);
    }
};

// A shortcut tile asks, beside its least side, for the width its longest word needs at the label's
// own size, so that the strip gives it that room (fewer tiles to a line) before the word is made smaller.
class TileAtajoHoy : public Tocable {
public:
    // The height is fixed, while the Preferred width lets the strip give a tile more than its
    // least side or bring it back down to it.
    TileAtajoHoy(QString etiqueta, std::function<void()> alTocar) : Tocable(std::move(alTocar)), etiqueta_(std::move(etiqueta))
    {
        setFixedHeight(kLadoAtajoHoy);
        setMinimumWidth(kLadoAtajoHoy);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // A longest word of 100.3 px gives 101 + 6 + 1 = 108 wide; one of 60 px gives 67, so the least
    // side of 92 wins. The measure uses the theme's full size and not the label's current font,
    // which may already be reduced: otherwise a shrunken label would ask for less room and stay
    // small.
    QSize sizeHint() const override
    {
        const QFontMetricsF m(fuenteTema(12, 600), this);
        qreal palabra = 0;
        for (const QString& p : palabrasUnidas(t(etiqueta_)))
            palabra = std::max(palabra, m.horizontalAdvance(p));
        // The label's sides in the tile, and a pixel for rounding.
        return {std::max(kLadoAtajoHoy, qCeil(palabra) + 2 * kMargenAtajoHoy + 1), kLadoAtajoHoy};
    }
    // Lower than sizeHint on purpose of the layout: a tile may end up narrower than its longest
    // word, and then the label reduces its type.
    QSize minimumSizeHint() const override { return {kLadoAtajoHoy, kLadoAtajoHoy}; }

private:
    // Kept untranslated; sizeHint translates it at each call, so after a change of language the
    // new words are measured.
    QString etiqueta_;
};

// One shortcut tile: the icon in blue over its label.
Tocable* tileAtajoHoy(const AtajoHoy& a, std::function<void()> alTocar)
{
    auto* tile = new TileAtajoHoy(a.etiqueta, std::move(alTocar));
    // For example "atajo-semana": the name comes from the key, not from the translated label.
    tile->setObjectName(QStringLiteral("atajo-") + a.clave);
    tile->setAccessibleName(t(a.etiqueta));
    ponerClase(tile, "tarjeta");
    auto* col = new QVBoxLayout(tile);
    // Narrow sides: the label's words take the tile's whole width before they are made smaller.
    col->setContentsMargins(kMargenAtajoHoy, 10, kMargenAtajoHoy, 8);
    col->setSpacing(6);
    auto* dibujo = new IconoVista(a.icono, 26, [](const QWidget* w) { return tinta(w, kAzulHoy); }, tile);
    col->addWidget(dibujo, 0, Qt::AlignHCenter);
    col->addWidget(new EtiquetaAtajoHoy(a.etiqueta, tile), 1);
    return tile;
}

// Anything that is not a JSON number reads as "0": a missing field, null, or even the string "3".
QString cuentaHoy(const Json& resumen, std::string_view clave)
{
    const Json& v = json::en(resumen, clave);
    return v.is_number() ? json::comoTexto(v) : QStringLiteral("0");
}

} // namespace

bool puedeHoy(const Json& usuario, std::string_view flag) { return json::verdad(json::mapa(usuario, "puede"), flag); }

// The order of the appends is the order of the tiles. Someone without any of these permissions
// gets four (recordatorio, semana, horas, reuniones); a "jefe" with both flags gets all ten.
QList<AtajoHoy> atajosHoy(const Json& usuario)
{
    const bool dinero = puedeHoy(usuario, "dinero");
    const bool todas = puedeHoy(usuario, "ver_todas_las_cuentas");
    // Read from the role itself, not from a flag in "puede" like the other two.
    const bool jefe = json::texto(usuario, "rol") == QLatin1String("jefe");
    QList<AtajoHoy> r;
    // The empty page name is a signal: HoyPagina::atajos opens the reminder sheet for it instead
    // of a page.
    r.append({QStringLiteral("recordatorio"), QStringLiteral("Recordatorio"), QStringLiteral("alarm_add"), {}});
    r.append({QStringLiteral("semana"), QStringLiteral("Semana"), QStringLiteral("view_week"), QStringLiteral("SemanaPagina")});
    if (dinero)
        r.append({QStringLiteral("cobrar"), QStringLiteral("Cobrar"), QStringLiteral("qr_code"), QStringLiteral("CobrarPagina")});
    if (todas) {
        r.append({QStringLiteral("alta"), QStringLiteral("Alta rápida"), QStringLiteral("person_add"), QStringLiteral("AltaPagina")});
        r.append({QStringLiteral("leads"), QStringLiteral("Leads cerca"), QStringLiteral("near_me"), QStringLiteral("LeadsPagina")});
    }
    if (jefe)
        r.append({QStringLiteral("aprobar"), QStringLiteral("Aprobar"), QStringLiteral("rule"), QStringLiteral("AprobacionesPagina")});
    r.append({QStringLiteral("horas"), QStringLiteral("Horas"), QStringLiteral("timer"), QStringLiteral("HorasPagina")});
    if (dinero)
        r.append({QStringLiteral("gastos"), QStringLiteral("Gastos"), QStringLiteral("receipt"), QStringLiteral("GastosPagina")});
    if (todas)
        r.append({QStringLiteral("webs"), QStringLiteral("Webs"), QStringLiteral("public"), QStringLiteral("WebsPagina")});
    r.append({QStringLiteral("reuniones"), QStringLiteral("Reuniones"), QStringLiteral("event"), QStringLiteral("CitasPagina"),
              Json{{"cliente", false}}});
    return r;
}

// Takes the first word of the name: "  Ana María" greets "Ana". Trimming and skipping empty
// sections keep stray spaces from yielding an empty word; a blank name still leaves the greeting
// without one.
QString saludoHoy(const Json& usuario)
{
    const QString primero = json::texto(usuario, "nombre").trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return t(QStringLiteral("Hola, {}"), {primero});
}

// Keeps what comes before the first comma of the long date, or the whole text if it has none.
QString fechaHoy(const QDateTime& ahora)
{
    const QString larga = fechaLarga(ahora.toString(Qt::ISODate));
    const qsizetype coma = larga.indexOf(QLatin1Char(','));
    return coma < 0 ? larga : larga.left(coma);
}

// Whole minutes, rounded down: 59 seconds give 0 and 90 give 1. An unreadable start gives 0, and
// so does a start later than the local clock, which would otherwise count negative.
qint64 minutosCronometro(const Json& cronometro, const QDateTime& ahora)
{
    const std::optional<QDateTime> inicio = leerFecha(json::texto(cronometro, "inicio"));
    if (!inicio)
        return 0;
    return std::max<qint64>(0, inicio->secsTo(ahora) / 60);
}

// Icon names from the server pass only if they are in this list; any other, the empty one
// included, becomes "circle". A new kind of block with its own icon needs its name added here.
QString iconoBloqueHoy(const QString& clave)
{
    static const QStringList propios{QStringLiteral("event"),         QStringLiteral("phonelink_erase"), QStringLiteral("dns"),
                                     QStringLiteral("fact_check"),    QStringLiteral("phone_callback"),  QStringLiteral("mark_chat_unread"),
                                     QStringLiteral("front_hand"),    QStringLiteral("auto_awesome"),    QStringLiteral("payments"),
                                     QStringLiteral("request_quote"), QStringLiteral("autorenew"),       QStringLiteral("rocket_launch"),
                                     QStringLiteral("public_off")};
    return propios.contains(clave) ? clave : QStringLiteral("circle");
}

// An unknown or missing colour word falls to blue, the neutral case.
QColor colorBloqueHoy(const QString& color)
{
    if (color == QLatin1String("mal"))
        return kRojoHoy;
    if (color == QLatin1String("aviso"))
        return kAmbarHoy;
    return kAzulHoy;
}

// ---- The time tracker

CronometroHoy::CronometroHoy(Api* api, Json cronometro, std::function<QCoro::Task<>()> recargar, QWidget* padre)
    : QFrame(padre), api_(api), cronometro_(std::move(cronometro)), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("cronometro"));
    ponerClase(this, "tarjeta");
    // Given as a function of the theme, so the tint can differ: 0.16 of green on dark, 0.1 on
    // light.
    ponerEstiloTema(this, [](bool oscuro) { return QStringLiteral("background: %1;").arg(tintada(oscuro, kVerdeHoy, oscuro ? 0.16 : 0.1).name()); });
    // Too narrow for the service beside the button, the button goes under it.
    auto* fila = new FilaPartible(this);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("timer"), 24, [](const QWidget* w) { return tinta(w, kVerdeHoy); }, this), 0,
                    Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel* servicio = equipo::rotulo(json::texto(cronometro_, "servicio"), false, 15, QFont::Bold);
    servicio->setObjectName(QStringLiteral("servicio"));
    textos->addWidget(servicio);
    // Made empty; pintar at the end of the constructor fills it, so that call has to come after
    // this line.
    marcha_ = equipo::rotulo({}, false, 13);
    marcha_->setObjectName(QStringLiteral("en-marcha"));
    textos->addWidget(marcha_);
    fila->addLayout(textos, 1);
    parar_ = new BotonEspera(QStringLiteral("Parar"), [this] { return parar(); }, {.textoEspera = QStringLiteral("Un momento…")});
    parar_->setObjectName(QStringLiteral("parar"));
    fila->addWidget(parar_, 0, Qt::AlignVCenter);
    pintar();
}

// Counts from the start time at each call instead of adding to the last figure, so skipped or late
// ticks cause no drift.
void CronometroHoy::pintar()
{
    marcha_->setText(t(QStringLiteral("En marcha: {}"), {duracion(static_cast<double>(minutosCronometro(cronometro_, reloj())))}));
}

void CronometroHoy::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    // Back on screen after a while away (another tab), the minutes are brought up to date at once.
    pintar();
    // The timer is made at the first show and kept; later shows just repaint, without adding a
    // second one.
    if (temporizador_)
        return;
    // Owned by the card: it stops when the card goes. A tick only repaints from the local clock.
    temporizador_ = new QTimer(this);
    temporizador_->setObjectName(QStringLiteral("temporizador-cronometro"));
    // Half a minute: the text shows whole minutes, so while visible it lags by about 30 seconds at
    // most.
    temporizador_->setInterval(30000);
    connect(temporizador_, &QTimer::timeout, this, [this] {
        // A hidden card skips the work; showEvent catches up when it returns.
        if (isVisible())
            pintar();
    });
    temporizador_->start();
}

// Three waits in a row: ask for the note, tell the server, reload the day. Leaving the first
// without an answer stops nothing, whereas an empty note goes on, as the note is optional. Without
// a result from the server there is no reload and the card stays as it was.
QCoro::Task<> CronometroHoy::parar()
{
    QPointer<CronometroHoy> vivo(this);
    auto pide = pedirTexto(this, QStringLiteral("¿Qué has hecho?"),
                           {.etiqueta = QStringLiteral("Nota (opcional)"), .boton = QStringLiteral("Parar")});
    const std::optional<QString> nota = co_await pide;
    // The order of the tests matters: api_ is a member, so it may be read only after montada has
    // confirmed that the card is still there.
    if (!nota || !montada(vivo) || !api_)
        co_return;
    auto llamada = equipo::pararCronometro(*api_, nota->trimmed());
    auto envio = intentar(this, std::move(llamada), QStringLiteral("Tiempo apuntado."));
    const std::optional<Json> r = co_await envio;
    // Same order as above: recargar_ belongs to the card and is read last.
    if (!r || !montada(vivo) || !recargar_)
        co_return;
    // The reload takes this card away once the server reports no running tracker.
    const std::function<QCoro::Task<>()> recargar = recargar_;
    // Called through the local copy, which lives in this coroutine's frame: the card can be
    // destroyed during the wait, and its recargar_ with it.
    auto carga = recargar();
    co_await carga;
}

// ---- The page

HoyPagina::HoyPagina(Api* api, Json usuario, QWidget* padre)
    : Pagina(QStringLiteral("Hoy"), padre), api_(api), usuario_(usuario.is_object() ? std::move(usuario) : Json::object())
{
    setObjectName(QStringLiteral("HoyPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    Api* a = api;
    // The fetch captures just the Api pointer. The builder captures the page, which is sound
    // because the loader is a child of the page's content and goes with it.
    cargador_ = new Cargador([a] { return equipo::dia(*a); }, [this](Cargador*, const Json& r) { return construir(r); },
                             contenido());
    capas->addWidget(cargador_);
}

// The common end of abrir, recordatorio and tocarItem. The loader is handed over as a guarded
// pointer, so nothing of the page is needed while the fetch runs.
QCoro::Task<> HoyPagina::recargar()
{
    auto carga = recargarCargadorHoy(cargador_);
    co_await carga;
}

// Runs again for a new response and makes every card from scratch, so no state may be kept in the
// cards between loads. The column is filled in reading order: greeting, relief notes, running
// tracker, figures, shortcuts, blocks.
QWidget* HoyPagina::construir(const Json& r)
{
    // Wide enough, where the window allows, for the whole strip of shortcuts beside the margins.
    // The tiles ask for their longest words: the strip's own width, not a count of least sides.
    QWidget* tiraAtajos = atajos();
    // Measured before the column exists, because the column takes its width when it is made. A
    // strip of 992 px gives 992 + 32 = 1024; one of 700 px leaves the usual 900.
    const int tira = tiraAtajos->sizeHint().width();
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-hoy"), std::max(900, tira + 32));
    lista->anadir(cabecera());
    lista->anadir(tarjetaRelevosHoy(api_, [this](qint64 id) {
        lanzar(abrir(QStringLiteral("PeticionPagina"), Json{{"id", id}, {"equipo", true}}));
    }));
    // Without a running tracker the field is not an object and no card is added. The callback
    // holds a guarded pointer to the loader, not the page, so it can be run late without harm.
    if (const Json& crono = json::en(r, "cronometro"); crono.is_object())
        lista->anadir(new CronometroHoy(api_, crono, [c = QPointer<Cargador>(cargador_)] { return recargarCargadorHoy(c); }));
    lista->anadir(cifras(json::mapa(r, "resumen")));
    lista->anadir(tiraAtajos);
    const Json& bloques = json::lista(r, "bloques");
    // The notice stands in for the blocks alone; the cards above are shown in both cases.
    if (bloques.empty())
        lista->anadir(new Vacio(QStringLiteral("No hay nada urgente. 🎉"), QStringLiteral("celebration")));
    // Numbers the blocks from 0 for their object names: "bloque-0", "item-0-2".
    int n = 0;
    for (const Json& b : bloques)
        lista->anadir(bloque(b, n++));
    return lista;
}

// Uses the signed-in person and the clock, nothing from the response. The date is set when the
// header is built, so it moves on with the next load and not at midnight by itself.
QWidget* HoyPagina::cabecera()
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("cabecera-hoy"));
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 0, 0, 4);
    fila->setSpacing(14);
    const QString nombre = json::texto(usuario_, "nombre");
    // Given the whole name, while the greeting beside it takes the first word.
    auto* avatar = new MiAvatar(nombre, api_.data(), 24, caja);
    fila->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel* saludo = equipo::rotulo(saludoHoy(usuario_), false, 22, 800);
    saludo->setObjectName(QStringLiteral("saludo"));
    textos->addWidget(saludo);
    QLabel* fecha = equipo::rotulo(fechaHoy(reloj()), false, 14);
    fecha->setObjectName(QStringLiteral("fecha"));
    ponerClase(fecha, "secundario");
    textos->addWidget(fecha);
    fila->addLayout(textos, 1);
    return caja;
}

// The first two figures are shown whatever their value. The money owed needs a field that is not
// null, and the client contacts need a count above 0.
QWidget* HoyPagina::cifras(const Json& resumen)
{
    auto* rejilla = new Rejilla;
    rejilla->setObjectName(QStringLiteral("cifras"));
    const auto bandeja = [this] { Navegador::irAPestana(this, QStringLiteral("Bandeja")); };
    // Holds resumen by reference, so it may be called only during this function and must not be
    // kept in a click handler.
    const auto rojoSi = [&resumen](std::string_view clave) {
        return json::numero(resumen, clave).value_or(0) > 0 ? std::optional<QColor>(kRojoHoy) : std::nullopt;
    };
    auto* responder = new Cifra(QStringLiteral("Esperan respuesta"), cuentaHoy(resumen, "responder"), {}, rojoSi("responder"), bandeja);
    responder->setObjectName(QStringLiteral("cifra-responder"));
    rejilla->anadir(responder);
    auto* personas = new Cifra(QStringLiteral("Necesitan a una persona"), cuentaHoy(resumen, "personas"), {}, rojoSi("personas"), bandeja);
    personas->setObjectName(QStringLiteral("cifra-personas"));
    rejilla->anadir(personas);
    // Null or missing hides the figure; a 0 is still shown, just without the amber.
    if (const Json& cobro = json::en(resumen, "pendiente_cobro"); !cobro.is_null()) {
        const std::optional<QColor> color = json::numero(cobro).value_or(0) > 0 ? std::optional<QColor>(kAmbarHoy) : std::nullopt;
        auto* porCobrar = new Cifra(QStringLiteral("Por cobrar"), euros(cobro), {}, color);
        porCobrar->setObjectName(QStringLiteral("cifra-cobro"));
        rejilla->anadir(porCobrar);
    }
    // Unlike the money owed, a 0 here hides the figure altogether.
    if (json::numero(resumen, "contactos_clientes").value_or(0) > 0) {
        auto* contactos = new Cifra(QStringLiteral("Contactos de clientes"), cuentaHoy(resumen, "contactos_clientes"),
                                    QStringLiteral("sin contestar"), std::nullopt, [this] {
                                        lanzar(abrir(QStringLiteral("ContactosPagina"), Json{{"cuenta", nullptr}, {"embebida", false}}));
                                    });
        contactos->setObjectName(QStringLiteral("cifra-contactos"));
        rejilla->anadir(contactos);
    }
    return rejilla;
}

QWidget* HoyPagina::atajos()
{
    // The tiles wrap onto the rows under them where the page is narrower than their row.
    auto* tira = new QWidget;
    tira->setObjectName(QStringLiteral("atajos"));
    tira->setAccessibleName(t(QStringLiteral("Atajos")));
    auto* fila = new DisposicionMosaico(tira, kEntreAtajosHoy);
    for (const AtajoHoy& a : atajosHoy(usuario_)) {
        // The handlers below copy the page name and arguments, since the shortcut they come from
        // lives only as long as this loop.
        std::function<void()> tocar;
        if (a.pagina.isEmpty())
            tocar = [this] { lanzar(recordatorio()); };
        else
            tocar = [this, pagina = a.pagina, args = a.args] { lanzar(abrir(pagina, args)); };
        fila->addWidget(tileAtajoHoy(a, std::move(tocar)));
    }
    return tira;
}

// One block of the response: a coloured icon with its title, and under them a card with a row per
// item. The number n makes the object names of this block and its rows unique on the page.
QWidget* HoyPagina::bloque(const Json& b, int n)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("bloque-%1").arg(n));
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 6, 0, 0);
    col->setSpacing(6);
    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(8);
    const QColor color = colorBloqueHoy(json::texto(b, "color"));
    auto* dibujo = new IconoVista(iconoBloqueHoy(json::texto(b, "icono")), 20, [color](const QWidget* w) { return tinta(w, color); }, caja);
    dibujo->setObjectName(QStringLiteral("icono-bloque"));
    cabeza->addWidget(dibujo, 0, Qt::AlignVCenter);
    QLabel* titulo = equipo::rotulo(json::texto(b, "titulo"), false, 16, 700);
    titulo->setObjectName(QStringLiteral("titulo-bloque"));
    cabeza->addWidget(titulo, 1);
    col->addLayout(cabeza);
    QList<QWidget*> filas;
    int i = 0;
    for (const Json& item : json::lista(b, "items")) {
        equipo::FilaDia f;
        // Block, then row, both from 0: the third row of the first block is "item-0-2".
        f.nombre = QStringLiteral("item-%1-%2").arg(n).arg(i++);
        f.titulo = json::texto(item, "titulo");
        f.peso = json::verdad(item, "urgente") ? 800 : 600;
        f.segunda = json::texto(item, "texto");
        f.fin = equipo::finItemHoy(item);
        // Captures a copy of the item, because the response it belongs to need not outlive this
        // build.
        f.alTocar = [this, item] { lanzar(tocarItem(item)); };
        // The payment's own id, whereas a tap on the same row opens its service through
        // "servicio_id". The id is read now but tested at the click, so a bad one gives its notice
        // only when the button is used.
        f.alEnlace = [this, id = json::entero(item, "id")] {
            if (idOAviso(this, id))
                lanzar(abrir(QStringLiteral("EnlaceCobro"), Json{{"id", *id}}));
        };
        // The row takes over f with its callbacks; the next turn of the loop starts with a new
        // one.
        filas << equipo::filaDia(this, item, std::move(f));
    }
    col->addWidget(tarjetaConFilas(QStringLiteral("tarjeta-bloque-%1").arg(n), filas));
    return caja;
}

// Opens a page by its registered name, waits, and then reloads, as what was done there may have
// changed the day. The name and arguments are taken by value so that they stay valid in the
// coroutine across the waits.
QCoro::Task<> HoyPagina::abrir(QString nombre, Json args)
{
    QPointer<HoyPagina> vivo(this);
    if (!api_)
        co_return;
    auto abierta = ir(this, crearPagina(nombre, api_, usuario_, args));
    co_await abierta;
    // The page may have gone during the wait, and recargar would then run on a destroyed object.
    if (!montada(vivo))
        co_return;
    auto carga = recargar();
    co_await carga;
}

// Reloads only when the sheet reports a reminder as saved; closing it without one leaves the page
// as it is.
QCoro::Task<> HoyPagina::recordatorio()
{
    QPointer<HoyPagina> vivo(this);
    if (!api_)
        co_return;
    auto hoja = nuevoRecordatorio(this, api_);
    const bool apuntado = co_await hoja;
    if (!apuntado || !montada(vivo))
        co_return;
    auto carga = recargar();
    co_await carga;
}

// Turns the item's type into a page and its arguments, and leaves the opening and the reload to
// abrir. A follow-up is the exception: it has a sheet of its own and reloads here. The item is
// taken by value because the row that holds the original can be destroyed during a wait.
QCoro::Task<> HoyPagina::tocarItem(Json item)
{
    QPointer<HoyPagina> vivo(this);
    if (!api_)
        co_return;
    const QString tipo = json::texto(item, "tipo");
    QString pagina;
    Json args = Json::object();
    if (tipo == QLatin1String("peticion") || tipo == QLatin1String("servicio") || tipo == QLatin1String("cobro")) {
        // A record whose id does not read opens nothing: never the record 0.
        const std::optional<qint64> id = idOAviso(this, json::entero(item, tipo == QLatin1String("cobro") ? "servicio_id" : "id"));
        if (!id)
            co_return;
        // A payment opens the service it belongs to: with id 7 and servicio_id 3, service 3 is
        // opened.
        pagina = tipo == QLatin1String("peticion") ? QStringLiteral("PeticionPagina") : QStringLiteral("ServicioPagina");
        args = Json{{"id", *id}, {"equipo", true}};
    } else if (tipo == QLatin1String("cita")) {
        pagina = QStringLiteral("CitasPagina");
        args = Json{{"cliente", false}};
    } else if (tipo == QLatin1String("control")) {
        pagina = QStringLiteral("ControlPagina");
    } else if (tipo == QLatin1String("puesta")) {
        pagina = QStringLiteral("PuestaPagina");
    } else if (tipo == QLatin1String("seguimiento")) {
        // Worked on in a sheet over this page, so the reload depends on whether the sheet changed
        // something.
        auto hoja = accionesSeguimiento(this, api_, item);
        const bool cambiado = co_await hoja;
        if (!cambiado || !montada(vivo))
            co_return;
        auto carga = recargar();
        co_await carga;
        co_return;
    }
    // A type not listed above leaves the name empty, and the tap does nothing.
    if (pagina.isEmpty())
        co_return;
    // No reload after this: abrir has already done it.
    auto abierta = abrir(pagina, args);
    co_await abierta;
}

namespace {
// Built during static initialisation, so the name is registered without a call from elsewhere. The
// third argument, the page's own arguments, is ignored because this page takes none.
const RegistroPagina registroHoyEquipo(QStringLiteral("HoyPagina"), [](Api* api, const Json& usuario, const Json&) -> Pagina* {
    return new HoyPagina(api, usuario);
});
} // namespace
