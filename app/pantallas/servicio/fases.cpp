/*
 * Builds two cards of a service's summary from JSON: Fases puts a progress bar over one row per
 * phase, and Proyecto stacks the project's sheet, its services and its payments. The constructors
 * lay out the cards once from the data given, and only the project's picture arrives later. For
 * the team, a phase row opens a sheet of states and the choice leaves through the callback handed
 * to Fases, so the card itself saves nothing and does not redraw. What counts as a finished phase
 * is decided by one function, which the bar, the icons and the colours share.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/imagenes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

// The phases card and the project card of the summary.

namespace {

// The text is shown as it comes: callers pass record data or strings that already went through
// t(). Without a class the label keeps its default style.
QLabel* lineaFases(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// The finished test goes first because it covers several state names. A pending phase, one without
// a state and one with an unknown state all end on the empty circle.
QString iconoFase(const Json& fase)
{
    if (resumen::faseHecha(fase))
        return QStringLiteral("check_circle");
    if (json::texto(fase, "estado") == QLatin1String("in_progress"))
        return QStringLiteral("timelapse");
    return QStringLiteral("radio_button_unchecked");
}

// Tests in the same order as iconoFase, so shape and colour agree. The two fixed colours mark
// finished and running phases; the rest take the text colour of the widget's own palette.
QColor colorFase(const Json& fase, const QWidget* w)
{
    if (resumen::faseHecha(fase))
        return QColor(0x22, 0xC5, 0x5E);
    if (json::texto(fase, "estado") == QLatin1String("in_progress"))
        return QColor(0x38, 0x71, 0xFA);
    return w->palette().color(QPalette::WindowText);
}

// The three states the team may give a phase; the chosen key, or null when dismissed.
QCoro::Task<Json> hojaFase(QWidget* contexto, QString actual)
{
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(QStringLiteral("hoja-fase"));
    // The keys are what the record stores and what the caller gets back; the texts are only for
    // show and are translated when the button is made. Finished is offered only as "completed", so
    // a phase in "approved" or "done" opens the sheet with no button checked.
    const struct {
        const char* clave;
        const char* texto;
        const char* icono;
    } opciones[] = {{"pending", "Pendiente", "radio_button_unchecked"},
                    {"in_progress", "En marcha", "timelapse"},
                    {"completed", "Hecha", "check_circle"}};
    for (const auto& o : opciones) {
        const QString clave = QString::fromLatin1(o.clave);
        auto* b = new QPushButton(icono(QString::fromLatin1(o.icono), QPalette::ButtonText), t(QString::fromUtf8(o.texto)));
        b->setObjectName(QStringLiteral("fase-") + clave);
        b->setCheckable(true);
        b->setChecked(clave == actual);
        ponerClase(b, "texto");
        // The key is captured by value because it is local to the loop turn. Pressing the state
        // already checked also ends the sheet with its key; Fases::elegir is what discards an
        // unchanged choice.
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, clave] { hoja->terminar(json::s(clave)); });
        hoja->cuerpo()->addWidget(b);
    }
    auto espera = hoja->mostrar();
    co_return co_await espera;
}

} // namespace

namespace resumen {

// Three names mean finished, and each must be matched exactly. A new finished state has to be
// added here, or its phases would lower the percentage and lose the green check.
bool faseHecha(const Json& fase)
{
    const QString e = json::texto(fase, "estado");
    return e == QLatin1String("completed") || e == QLatin1String("approved") || e == QLatin1String("done");
}

// Whole percentage of finished phases, from 0 to 100. The early return also avoids dividing by
// zero. Halves round up: 1 of 8 is 12.5 and gives 13, while 1 of 3 gives 33.
int progresoFases(const Json& fases)
{
    if (!fases.is_array() || fases.empty())
        return 0;
    const auto hechas = std::count_if(fases.begin(), fases.end(), [](const Json& f) { return faseHecha(f); });
    return static_cast<int>(std::lround(static_cast<double>(hechas) * 100.0 / static_cast<double>(fases.size())));
}

// Joins up to three parts with " · " and leaves out the ones that are missing, so no separator is
// left dangling. With neither state, price nor notice the result is empty.
QString subtituloServicioProyecto(const Json& s, bool equipo)
{
    QStringList partes;
    const QString estado = json::texto(s, "estado_texto");
    if (!estado.isEmpty())
        partes << t(estado);
    // The condition asks whether there is a price, not whether it is above zero, so a price of 0
    // is still printed. Only "mensual" and "anual" add a suffix; any other period leaves the
    // amount alone.
    if (const std::optional<double> precio = json::numero(s, "precio")) {
        const QString periodo = json::texto(s, "periodicidad");
        QString p = euros(*precio);
        if (periodo == QLatin1String("mensual"))
            p += t(QStringLiteral(" / mes"));
        else if (periodo == QLatin1String("anual"))
            p += t(QStringLiteral(" / año"));
        partes << p;
    }
    // Only the team is told that charging has not been activated; the client's subtitle omits it.
    if (equipo && json::verdad(s, "cobro_sin_activar"))
        partes << t(QStringLiteral("cobro sin activar"));
    return partes.join(QStringLiteral(" · "));
}

} // namespace resumen

Fases::Fases(Json fases, bool equipo, Cambiar cambiar, QWidget* padre) : QFrame(padre), cambiar_(std::move(cambiar))
{
    setObjectName(QStringLiteral("fases"));
    ponerClase(this, "tarjeta");
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(14, 12, 14, 12);
    c->setSpacing(6);
    // Anything that is not an array becomes an empty one, so the count, the bar and the loop below
    // agree on zero phases.
    if (!fases.is_array())
        fases = Json::array();
    const auto hechas = std::count_if(fases.begin(), fases.end(), [](const Json& f) { return resumen::faseHecha(f); });
    auto* barra = new QProgressBar;
    barra->setObjectName(QStringLiteral("progreso-fases"));
    barra->setTextVisible(false);
    barra->setFixedHeight(6);
    barra->setRange(0, 100);
    barra->setValue(resumen::progresoFases(fases));
    // The bar hides its text, so the count is given to screen readers in words: 2 of 5 finished
    // reads as "2 de 5" while the bar stands at 40.
    barra->setAccessibleName(t(QStringLiteral("Progreso: {} de {}"), {QString::number(hechas), QString::number(fases.size())}));
    c->addWidget(barra);
    int i = 0;
    for (const Json& f : fases) {
        const bool enMarcha = json::texto(f, "estado") == QLatin1String("in_progress");
        // Left empty for the client, whose rows then have nothing to run. For the team the phase
        // is captured by copy, since the array it comes from ends with the constructor.
        std::function<void()> tocar;
        if (equipo)
            tocar = [this, f] { lanzar(elegir(f)); };
        auto* fila = new Tocable(std::move(tocar));
        // Named by position from 0, not by the phase's own "orden", so the names stay unique even
        // if two phases carry the same order.
        fila->setObjectName(QStringLiteral("fase-%1").arg(i++));
        // A row of the card, not a card of its own.
        ponerClase(fila, "");
        const QString titulo = json::texto(f, "orden") + QStringLiteral(". ") + json::texto(f, "nombre");
        fila->setAccessibleName(titulo);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(new IconoVista(iconoFase(f), 20, [f](const QWidget* w) { return colorFase(f, w); }));
        auto* nombre = lineaFases(titulo);
        QFont letra = nombre->font();
        letra.setWeight(enMarcha ? QFont::Bold : QFont::Medium);
        nombre->setFont(letra);
        h->addWidget(nombre, 1);
        if (enMarcha) {
            auto* marcha = new Texto(QStringLiteral("en marcha"));
            ponerClase(marcha, "pequeno");
            h->addWidget(marcha);
        }
        c->addWidget(fila);
    }
}

// The phase is taken by value because the coroutine outlives the click that started it. It asks
// for a state, drops choices that change nothing, and hands the phase's order and the new key to
// the callback.
QCoro::Task<> Fases::elegir(Json fase)
{
    QPointer<Fases> vivo(this);
    const QString actual = json::texto(fase, "estado");
    auto hoja = hojaFase(this, actual);
    const Json elegido = co_await hoja;
    // The card may have been destroyed or taken off the screen while the sheet was open, so vivo
    // is tested before this is used. A dismissed sheet gives null, which is not a string and ends
    // here too.
    if (!vivo || !montada(this) || !elegido.is_string())
        co_return;
    const QString clave = json::comoTexto(elegido);
    if (clave == actual)
        co_return;
    // The callback identifies the phase by its order number, so without a readable one there is
    // nothing to send. The callback itself may be empty.
    const std::optional<qint64> orden = json::truncado(fase, "orden");
    if (!orden || !cambiar_)
        co_return;
    // No member is touched after this wait, so the card may disappear during the change without
    // another check.
    auto cambio = cambiar_(*orden, clave);
    co_await cambio;
}

Proyecto::Proyecto(Json p, Api* api, qint64 servicio, bool equipo, QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), equipo_(equipo)
{
    setObjectName(QStringLiteral("proyecto"));
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(12);
    c->addWidget(ficha(p));
    const Json& lista = json::lista(p, "servicios");
    // A list of one is not drawn; the section appears from two services up.
    if (lista.size() >= 2)
        c->addWidget(servicios(lista));
    if (!json::lista(p, "pagos").empty())
        c->addWidget(pagos(p));
}

QWidget* Proyecto::ficha(const Json& p)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("ficha-proyecto"));
    ponerClase(tarjeta, "tarjeta");
    auto* c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(14, 12, 14, 14);
    c->setSpacing(8);
    // The picture label exists only when the address passes the check; cargarImagen tests the
    // pointer again before using it.
    if (const std::optional<QString> url = json::textoSi(p, "imagen"); url && imagenes::direccionValida(*url)) {
        // Hidden until it loads: a picture that fails leaves no trace.
        imagen_ = new QLabel;
        imagen_->setObjectName(QStringLiteral("imagen-proyecto"));
        imagen_->hide();
        c->addWidget(imagen_);
        lanzar(cargarImagen(*url));
    }
    auto* titulo = lineaFases(json::texto(p, "titulo"), "tituloMedioExtra");
    titulo->setObjectName(QStringLiteral("titulo-proyecto"));
    c->addWidget(titulo);
    QStringList linea;
    if (const std::optional<QString> sector = json::textoSi(p, "sector"))
        linea << *sector;
    if (!json::en(p, "entregado").is_null())
        linea << t(QStringLiteral("entregado el {}"), {json::texto(p, "entregado")});
    const QString pequena = linea.join(QStringLiteral(" · "));
    // The label is made only when there is a sector or a delivery date, so the sheet shows no
    // empty line.
    if (!pequena.isEmpty()) {
        auto* l = lineaFases(pequena, "pequeno");
        l->setObjectName(QStringLiteral("linea-proyecto"));
        c->addWidget(l);
    }
    if (const std::optional<QString> d = json::textoSi(p, "descripcion"))
        c->addWidget(lineaFases(*d));
    for (const Json& d : json::lista(p, "destacados"))
        c->addWidget(lineaFases(QStringLiteral("• ") + json::comoTexto(d)));
    const Json& tecnologias = json::lista(p, "tecnologias");
    if (!tecnologias.empty()) {
        auto* chips = new QWidget;
        auto* fluida = new DisposicionFluida(chips, 6);
        fluida->setContentsMargins(0, 0, 0, 0);
        for (const Json& x : tecnologias)
            fluida->addWidget(new EstadoChip(std::nullopt, json::comoTexto(x)));
        c->addWidget(chips);
    }
    auto* botones = new QWidget;
    auto* fluidaBotones = new DisposicionFluida(botones, 8);
    fluidaBotones->setContentsMargins(0, 0, 0, 0);
    // Adds a button only for an address that is present and not empty. The address is copied for
    // the click, because the reference given to this helper ends with the call.
    const auto enlace = [this, fluidaBotones](const std::optional<QString>& url, const char* texto, const char* nombre, bool lleno) {
        if (!url || url->isEmpty())
            return;
        auto* b = new QPushButton(t(QString::fromUtf8(texto)));
        b->setObjectName(QString::fromLatin1(nombre));
        if (!lleno)
            ponerClase(b, "contorno");
        const QString destino = *url;
        connect(b, &QPushButton::clicked, this, [this, destino] { lanzar(abrirEnlace(this, destino)); });
        fluidaBotones->addWidget(b);
    };
    enlace(json::textoSi(p, "url"), "Abrir la web", "abrir-web", true);
    enlace(json::textoSi(p, "portfolio_url"), "Verlo en el portfolio", "ver-portfolio", false);
    // With no links the holder is deleted by hand: it has not entered a layout, so it has no
    // parent that would delete it.
    if (fluidaBotones->count() > 0)
        c->addWidget(botones);
    else
        delete botones;
    return tarjeta;
}

QCoro::Task<> Proyecto::cargarImagen(QString url)
{
    QPointer<Proyecto> vivo(this);
    auto carga = imagenes::cargar(url, 1200);
    const QImage img = co_await carga;
    // After the download the card may be gone, or the image may be null; in both cases the label
    // stays hidden.
    if (!vivo || !imagen_ || img.isNull())
        co_return;
    // 16:9, cropped to fill.
    const int ancho = std::max(width() - 28, 200);
    // The 28 taken off the width are the sheet's two side margins of 14, and 200 is the floor for
    // a narrow card. A card 388 wide gives 360, and 360 * 9 / 16 in whole numbers gives 202.
    const int alto = ancho * 9 / 16;
    // Expanding makes the image cover the box in both directions, and the copy then takes its
    // centre. A square picture for a 360 by 202 box is scaled to 360 by 360, and 79 rows are
    // skipped at the top.
    const QImage llena = img.scaled(ancho, alto, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    imagen_->setPixmap(QPixmap::fromImage(llena.copy((llena.width() - ancho) / 2, (llena.height() - alto) / 2, ancho, alto)));
    imagen_->setFixedHeight(alto);
    imagen_->show();
}

QWidget* Proyecto::servicios(const Json& lista)
{
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(new Titulo(QStringLiteral("Servicios de este proyecto")));
    QList<QWidget*> filas;
    for (const Json& s : lista) {
        const std::optional<qint64> id = json::entero(s, "id");
        const bool este = id && *id == servicio_;
        std::function<void()> tocar;
        // Only another service with a readable id gets an action, so the current one cannot open
        // itself again.
        if (!este && id) {
            const qint64 otro = *id;
            tocar = [this, otro] {
                // Checked at the tap and not when the row is built, because the two may be far
                // apart in time.
                if (!api_)
                    return;
                Json args = Json::object();
                args["id"] = otro;
                args["equipo"] = equipo_;
                // Pushed directly: not counted as a screen visit.
                lanzar(ir(this, crearPagina(QStringLiteral("ServicioPagina"), api_, api_->usuario.value_or(Json::object()), args)));
            };
        }
        auto* fila = new Tocable(std::move(tocar));
        fila->setObjectName(QStringLiteral("servicio-proyecto-") + json::texto(s, "id"));
        ponerClase(fila, "");
        fila->setAccessibleName(json::texto(s, "nombre"));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(12, 6, 12, 6);
        auto* textos = new QVBoxLayout;
        auto* nombre = lineaFases(json::texto(s, "nombre"));
        QFont letra = nombre->font();
        letra.setWeight(este ? QFont::ExtraBold : QFont::Medium);
        nombre->setFont(letra);
        textos->addWidget(nombre);
        auto* sub = lineaFases(resumen::subtituloServicioProyecto(s, equipo_), "pequeno");
        sub->setObjectName(QStringLiteral("subtitulo"));
        textos->addWidget(sub);
        h->addLayout(textos, 1);
        if (este) {
            auto* l = new Texto(QStringLiteral("este"));
            ponerClase(l, "pequeno");
            h->addWidget(l);
        } else {
            h->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                        [](const QWidget* v) { return v->palette().color(QPalette::WindowText); }));
        }
        filas << fila;
    }
    c->addWidget(tarjetaConFilas(QStringLiteral("servicios-proyecto"), filas));
    return w;
}

QWidget* Proyecto::pagos(const Json& p)
{
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(new Titulo(QStringLiteral("Pagos del proyecto")));
    QList<QWidget*> filas;
    // The left widget takes all the spare width, which lines the amounts up at the right edge.
    // Payments and the total share this helper and differ only in weight.
    const auto fila = [](QWidget* izquierda, const QString& importe, bool fuerte) {
        auto* f = new QWidget;
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(12, 6, 12, 6);
        h->addWidget(izquierda, 1);
        auto* l = lineaFases(importe);
        QFont letra = l->font();
        letra.setWeight(fuerte ? QFont::ExtraBold : QFont::Bold);
        l->setFont(letra);
        h->addWidget(l);
        return f;
    };
    for (const Json& pago : json::lista(p, "pagos")) {
        auto* textos = new QWidget;
        auto* v = new QVBoxLayout(textos);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(lineaFases(json::texto(pago, "nombre")));
        auto* estado = new Texto;
        ponerClase(estado, "pequeno");
        // Only "pagado" shows as paid, with its date; every other state reads as pending.
        if (json::texto(pago, "estado") == QLatin1String("pagado"))
            estado->ponerTexto(QStringLiteral("Pagado · {}"), {resumen::diaCorto(json::textoSi(pago, "fecha"))});
        else
            estado->ponerTexto(QStringLiteral("Pendiente"));
        v->addWidget(estado);
        filas << fila(textos, euros(json::en(pago, "importe")), false);
    }
    auto* total = new Texto(QStringLiteral("Total pagado"));
    QFont letra = total->font();
    letra.setWeight(QFont::ExtraBold);
    total->setFont(letra);
    // The total is the record's own figure, not a sum of the rows above, and a missing one shows
    // as 0.
    filas << fila(total, euros(json::numero(p, "total_pagado").value_or(0)), true);
    c->addWidget(tarjetaConFilas(QStringLiteral("pagos-proyecto"), filas));
    return w;
}
