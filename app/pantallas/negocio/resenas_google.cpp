/*
 * Builds two blocks of the business hub: the Google reviews and the comparison with businesses
 * nearby. The reviews block is drawn once from the JSON it is given; asking for a fresh reading
 * goes to the server and then calls the reload it was handed, which builds the block anew. The
 * zone block loads its own data from its constructor, stays hidden until a good answer comes and
 * empties its column before each redraw. Choosing a sector there starts another load, and a
 * counter makes sure only the latest one is drawn.
 */
#include "formato.h"
#include "contado.h"
#include "pantallas/negocio/resenas_google.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "plataforma/portapapeles.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/lineas_maximas.h"

// One decimal, with a comma: 4.37 gives "★ 4,4". Anything that is not a number, null included,
// gives a dash.
QString notaResenas(const Json& nota)
{
    if (!nota.is_number())
        return QStringLiteral("—");
    return QStringLiteral("★ ") + conComa(QString::number(nota.get<double>(), 'f', 1));
}

// Compares the ratings unrounded, so a move from 4.44 to 4.41 says "baja" although both are shown
// as 4,4. Equal ratings, or one that is missing, give no word at all.
QString tendenciaResenas(const Json& nota, const Json& antes)
{
    if (!nota.is_number() || !antes.is_number())
        return {};
    const double n = nota.get<double>();
    const double a = antes.get<double>();
    return n > a ? QStringLiteral("sube") : n < a ? QStringLiteral("baja") : QString();
}

// The argument `resenas` has been moved from by the time the body runs, so the code below reads
// resenas_. `propia` decides whether the buttons that ask for a new reading are drawn.
ResenasGoogle::ResenasGoogle(Api* api, Json resenas, bool propia, std::function<QCoro::Task<>()> recargar, QWidget* padre)
    : QFrame(padre), api_(api), resenas_(std::move(resenas)), propia_(propia), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("negocio-resenas"));
    // The layout has to be installed before either construir method runs, because they add their
    // widgets through layout().
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    if (json::verdad(resenas_, "pendiente"))
        construirPendiente();
    else
        construirLeidas();
}

// Shown while the server has no reading yet: there are no figures to draw, only the notice and,
// for the own business, a button that asks for a reading now.
void ResenasGoogle::construirPendiente()
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("resenas-pendiente"));
    ponerClase(tarjeta, "tarjeta");
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("star"), 24, [](const QWidget* w) { return tinta(w, QColor(Colores::ambar)); }, tarjeta),
                    0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->addWidget(rotulo(QStringLiteral("Aún no las hemos leído"), true, 15, QFont::DemiBold));
    QLabel* sub = rotulo(QStringLiteral("Las miramos cada mañana. Si quieres, ahora mismo."), true, 13);
    ponerClase(sub, "secundario");
    textos->addWidget(sub);
    fila->addLayout(textos, 1);
    if (propia_) {
        // Passes no success text, unlike the button under reviews already read; the block that
        // replaces this one shows the result.
        auto* leer = new BotonEspera(QStringLiteral("Leer"), [this] { return this->leer({}); });
        leer->setObjectName(QStringLiteral("resenas-leer"));
        fila->addWidget(leer, 0, Qt::AlignVCenter);
    }
    layout()->addWidget(tarjeta);
}

void ResenasGoogle::construirLeidas()
{
    const Json& nota = json::en(resenas_, "nota");
    const QString tendencia = tendenciaResenas(nota, json::en(resenas_, "nota_antes"));
    std::optional<QColor> verde;
    // Tests the rating before rounding: 4.46 is shown as 4,5 but does not turn green.
    if (nota.is_number() && nota.get<double>() >= 4.5)
        verde = QColor(Colores::verde);
    // A missing count is taken as 0, which is shown as a plain 0 without the amber.
    const double sinResponder = json::numero(resenas_, "sin_responder").value_or(0);
    std::optional<QColor> ambar;
    if (sinResponder > 0)
        ambar = QColor(Colores::ambar);
    const Json& total = json::en(resenas_, "total");
    auto* cifraNota = new Cifra(QStringLiteral("Nota"), notaResenas(nota), tendencia, verde);
    cifraNota->setObjectName(QStringLiteral("resenas-nota"));
    auto* cifraTotal = new Cifra(QStringLiteral("Reseñas"), total.is_number() ? json::comoTexto(total) : QStringLiteral("—"));
    cifraTotal->setObjectName(QStringLiteral("resenas-total"));
    // The number is read as a double; the cast to a whole number makes it print without decimals.
    auto* cifraSin = new Cifra(QStringLiteral("Sin responder"), json::comoTexto(Json(static_cast<qint64>(sinResponder))), {}, ambar);
    cifraSin->setObjectName(QStringLiteral("resenas-sin-responder"));
    layout()->addWidget(new Rejilla({cifraNota, cifraTotal, cifraSin}));

    // Counts the cards drawn, not the entries read, so an entry that is not an object does not use
    // up one of the six places. The cards are named resena-0 to resena-5 without gaps.
    int n = 0;
    for (const Json& r : json::lista(resenas_, "resenas")) {
        if (!r.is_object())
            continue;
        if (n == 6)
            break;
        // Inside this loop the local `t` hides the function t().
        QWidget* t = tarjeta(r);
        t->setObjectName(QStringLiteral("resena-") + QString::number(n++));
        layout()->addWidget(t);
    }
    if (propia_) {
        // Missing, null or empty means no known time, and the button then leaves the age out. Both
        // forms share one object name, so they are found the same way.
        const std::optional<QString> leido = textoSiHay(resenas_, "leido_at");
        QPushButton* leer = nullptr;
        if (leido) {
            // Built with the hub, so its time is the one of this answer.
            leer = new BotonEnLineas(icono(QStringLiteral("refresh"), QPalette::Highlight), t(QStringLiteral("Leídas {} · leer ahora"), {haceCuanto(leido)}));
            leer->setObjectName(QStringLiteral("resenas-leer-ahora"));
            ponerClase(leer, "texto");
        } else {
            leer = botonNegocio(QStringLiteral("resenas-leer-ahora"), QStringLiteral("Leer ahora"), QStringLiteral("refresh"), "texto");
        }
        // `this->` is needed because the local button has the same name as the method.
        connect(leer, &QPushButton::clicked, this, [this] { lanzar(this->leer(QStringLiteral("Leídas ahora."))); });
        // QLayout's own addWidget takes no alignment, hence the cast; it holds because the
        // constructor installs a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout())->addWidget(leer, 0, Qt::AlignLeft);
    }
}

// Builds one review: heading, text if there is one and, while it is unanswered, the proposed reply
// with its buttons. The caller sets the card's object name.
QWidget* ResenasGoogle::tarjeta(const Json& r)
{
    auto* tarjeta = new QFrame;
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(14, 10, 14, 10);
    columna->setSpacing(6);
    // Name, stars, age and chip run on to a second line where the window or the text size leaves no room.
    auto* cabecera = new DisposicionFluida(nullptr, 8);
    // Only the first word of the name is shown: "Ana María" gives "Ana". Trimming comes first
    // because a leading space would make that first word empty.
    QLabel* autor = rotulo(json::texto(r, "autor").trimmed().section(u' ', 0, 0), false, 14, QFont::Bold);
    autor->setObjectName(QStringLiteral("autor"));
    autor->setWordWrap(false);
    cabecera->addWidget(autor);
    // Clamped while still a 64-bit number, so the cast to int cannot overflow and the length is
    // never negative. A missing value gives no stars, and 7 gives five.
    QLabel* estrellas = rotulo(QString(static_cast<int>(std::clamp<qint64>(json::entero(r, "estrellas").value_or(0), 0, 5)), u'★'), false, 14);
    estrellas->setObjectName(QStringLiteral("estrellas"));
    estrellas->setWordWrap(false);
    ponerTinta(estrellas, QColor(Colores::ambar));
    cabecera->addWidget(estrellas);
    QLabel* cuando = rotulo(json::texto(r, "cuando"), false, 12);
    ponerClase(cuando, "secundario");
    cabecera->addWidget(cuando);
    const bool respondida = json::verdad(r, "respondida");
    if (respondida) {
        auto* chip = new EstadoChip(QStringLiteral("activa"), QStringLiteral("Respondida"));
        chip->setObjectName(QStringLiteral("respondida"));
        cabecera->addWidget(chip);
    }
    columna->addLayout(cabecera);
    if (const std::optional<QString> texto = textoSiHay(r, "texto")) {
        // Five lines at most.
        QLabel* l = rotulo(*texto, false, 13);
        l->setObjectName(QStringLiteral("texto"));
        limitarLineas(l, 5);
        columna->addWidget(l);
    }
    const Json& borrador = json::en(r, "borrador");
    // An answered review hides its draft even if the server still sends one, and a null draft
    // draws nothing.
    if (!respondida && borrador.is_string()) {
        const QString propuesta = json::comoTexto(borrador);
        QLabel* etiqueta = rotulo(QStringLiteral("Respuesta propuesta"), true, 12, QFont::DemiBold);
        etiqueta->setObjectName(QStringLiteral("propuesta-rotulo"));
        ponerEstiloTema(etiqueta, [](bool oscuro) { return QStringLiteral("color: %1;").arg(temaKorvela(oscuro).primario.name()); });
        columna->addWidget(etiqueta);
        QLabel* caja = rotulo(propuesta, false, 13);
        caja->setObjectName(QStringLiteral("propuesta"));
        caja->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ponerClase(caja, "cajaTintada");
        columna->addWidget(caja);
        auto* botones = new QHBoxLayout;
        auto* copiar = botonNegocio(QStringLiteral("copiar"), QStringLiteral("Copiar"), QStringLiteral("content_copy"), "texto");
        // The text is captured by value, as `r` is gone by the time of the click. The copy is made
        // in any case; only the notice depends on the card still being mounted.
        connect(copiar, &QPushButton::clicked, this, [this, propuesta] {
            Portapapeles::actual().copiar(propuesta);
            if (montada(this))
                avisar(this, QStringLiteral("Copiada. Pégala al responder en Google."));
        });
        botones->addWidget(copiar);
        // The address belongs to the whole answer and not to this review, so each card's button
        // opens the same page. Without it the proposal can still be copied.
        if (const std::optional<QString> url = json::textoSi(resenas_, "url")) {
            auto* responder = botonNegocio(QStringLiteral("responder"), QStringLiteral("Responder en Google"), QStringLiteral("open_in_new"), "texto");
            connect(responder, &QPushButton::clicked, this, [this, u = *url] { lanzar(abrirEnlace(this, u)); });
            botones->addWidget(responder);
        }
        botones->addStretch(1);
        columna->addLayout(botones);
    }
    return tarjeta;
}

// Asks the server for a new reading and then has the hub reload; `hecho` is the text handed to
// intentar. Nothing here updates the figures in place.
QCoro::Task<> ResenasGoogle::leer(QString hecho)
{
    QPointer<ResenasGoogle> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> lectura = intentar(this, negocio::leerResenas(*api_), hecho);
    const std::optional<Json> r = co_await std::move(lectura);
    // An empty recargar_ is tested as well, because calling an empty std::function throws.
    if (!r || !montada(vivo) || !vivo->recargar_)
        co_return;
    // The hub builds this card again; the reload outlives it.
    QCoro::Task<> recarga = vivo->recargar_();
    co_await std::move(recarga);
}

// Account 7 with sector bar gives "/negocio/zona?cuenta=7&sector=bar"; with neither, the path ends
// in the bare "?". The sector is free text, so it goes through rutas::consulta, which the number
// does not need.
QString rutaZona(std::optional<qint64> cuenta, const std::optional<QString>& sector)
{
    QStringList partes;
    if (cuenta)
        partes << QStringLiteral("cuenta=") + QString::number(*cuenta);
    if (sector)
        partes << QStringLiteral("sector=") + rutas::consulta(*sector);
    return QStringLiteral("/negocio/zona?") + partes.join(u'&');
}

// Raises only the first letter and leaves the rest alone: "bar de tapas" gives "Bar de tapas". It
// is for display; the value sent to the server stays as it came.
QString sectorVisible(const QString& sector) { return sector.isEmpty() ? sector : sector.left(1).toUpper() + sector.mid(1); }

TuZona::TuZona(Api* api, std::optional<qint64> cuenta, QWidget* padre) : QWidget(padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("negocio-zona"));
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(8);
    // Hidden from the start, so the hub shows no empty heading while the load runs or if it fails;
    // construir() shows it.
    hide();
    // A QCoro task starts running at once, so this stays last, when columna_ is ready. No sector
    // is sent on this first load.
    lanzar(cargar(std::nullopt));
}

// Deletes the layout items at once but the widgets through deleteLater, so a widget still handling
// an event is not destroyed under it. It only handles widgets: a layout added straight to columna_
// would leave its widgets behind, so rows go inside a card.
void TuZona::vaciar()
{
    while (QLayoutItem* item = columna_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
}

QCoro::Task<> TuZona::cargar(std::optional<QString> sector)
{
    QPointer<TuZona> vivo(this);
    // Each load takes the next number. If load 1 is still waiting when a chosen sector starts load
    // 2, the answer to 1 finds vez_ at 2 and is dropped, whichever comes first.
    const int vez = ++vez_;
    std::optional<Json> r;
    try {
        const QString ruta = rutaZona(cuenta_, sector);
        QCoro::Task<Json> carga = conSesionNegocio(api_, [ruta](Api& a) { return a.get(ruta); });
        r = co_await std::move(carga);
    } catch (...) {
        // Silent: the rest of the hub goes on.
    }
    // The pointer is tested before the counter because the counter lives in the widget. Failed
    // loads pass through here too, so an old failure cannot hide a newer result.
    if (!vivo || vivo->vez_ != vez)
        co_return;
    // A failed load and an answer without `ok` end alike: the block is emptied and hidden, even if
    // it was showing a comparison before.
    if (!r || !json::verdad(*r, "ok")) {
        vivo->vaciar();
        vivo->hide();
        co_return;
    }
    vivo->construir(*r);
}

// Draws either the question or the comparison, never both: without a sector, or with too few
// businesses, there is nothing to compare. show() undoes the hide() of the constructor or of a
// failed load.
void TuZona::construir(const Json& datos)
{
    vaciar();
    columna_->addWidget(new Titulo(QStringLiteral("Tu zona")));
    if (json::verdad(datos, "sin_sector") || json::verdad(datos, "pocos"))
        construirPregunta(datos);
    else
        construirComparacion(datos);
    show();
}

void TuZona::construirComparacion(const Json& datos)
{
    auto* linea = new Texto;
    const Json& radio = json::en(datos, "radio_km");
    // Total and sector come first in all the sentences below and the place is appended after them,
    // so the placeholders must keep that order.
    const QStringList datosLinea{json::texto(datos, "total"), json::texto(datos, "sector")};
    const bool uno = esUno(json::texto(datos, "total"));
    // The most precise place wins: a radius, then the city's name, then just "tu ciudad". With 12,
    // bar and 3 the line reads "12 negocios de «bar» a menos de 3 km, según Google Maps."
    if (radio.is_number())
        linea->ponerTexto(uno ? QStringLiteral("{} negocio de «{}» a menos de {} km, según Google Maps.")
                              : QStringLiteral("{} negocios de «{}» a menos de {} km, según Google Maps."),
                          datosLinea + QStringList{json::comoTexto(radio)});
    else if (const std::optional<QString> ciudad = textoSiHay(datos, "ciudad"))
        linea->ponerTexto(uno ? QStringLiteral("{} negocio de «{}» en {}, según Google Maps.") : QStringLiteral("{} negocios de «{}» en {}, según Google Maps."),
                          datosLinea + QStringList{*ciudad});
    else
        linea->ponerTexto(uno ? QStringLiteral("{} negocio de «{}» en tu ciudad, según Google Maps.")
                              : QStringLiteral("{} negocios de «{}» en tu ciudad, según Google Maps."),
                          datosLinea);
    linea->setObjectName(QStringLiteral("zona-linea"));
    linea->setWordWrap(true);
    columna_->addWidget(linea);

    // The zone's ratings keep every digit the server sends; only the reviews card rounds to one decimal.
    auto nota = [](const Json& v) { return conComa(json::comoTexto(v)); };
    const Json& yo = json::en(datos, "yo");
    QList<QWidget*> cifras;
    cifras << new Cifra(QStringLiteral("Tienen web"), conUnidad(json::texto(datos, "con_web_pct"), QStringLiteral("%")),
                        t(QStringLiteral("{} % buena"), {json::texto(datos, "web_buena_pct")}));
    // The average and the own rating are tested apart: without an average the figure is a dash,
    // and without an own rating the line under it is empty.
    const Json& media = json::en(datos, "nota_media");
    const Json& miNota = json::en(yo, "nota");
    cifras << new Cifra(QStringLiteral("Nota media"), media.is_number() ? QStringLiteral("★ ") + nota(media) : QStringLiteral("—"),
                        miNota.is_number() ? t(QStringLiteral("la tuya: {}"), {nota(miNota)}) : QString());
    const Json& mediana = json::en(datos, "resenas_mediana");
    const Json& misResenas = json::en(yo, "resenas");
    cifras << new Cifra(QStringLiteral("Reseñas (mitad)"), mediana.is_null() ? QStringLiteral("—") : json::comoTexto(mediana),
                        misResenas.is_null() ? QString() : t(QStringLiteral("tú: {}"), {json::comoTexto(misResenas)}));
    const Json& mas = json::en(datos, "mas_resenas_que_pct");
    // This fourth figure appears only when the server sends the percentage; a null one leaves the
    // grid with three.
    if (!mas.is_null())
        cifras << new Cifra(QStringLiteral("Tienes más reseñas que"), conUnidad(json::comoTexto(mas), QStringLiteral("%")), QStringLiteral("de tu zona"));
    auto* rejilla = new Rejilla(cifras);
    rejilla->setObjectName(QStringLiteral("zona-cifras"));
    columna_->addWidget(rejilla);

    if (const std::optional<QString> consejo = json::textoSi(datos, "consejo")) {
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("zona-consejo"));
        ponerTarjetaTintada(tarjeta, QColor(Colores::azul));
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(14, 10, 14, 10);
        fila->addWidget(new IconoVista(QStringLiteral("lightbulb"), 22, [](const QWidget* w) { return tinta(w, QColor(Colores::ambar)); }, tarjeta),
                        0, Qt::AlignTop);
        fila->addWidget(rotulo(*consejo, true, 13), 1);
        columna_->addWidget(tarjeta);
    }
    const Json& sectores = json::lista(datos, "sectores");
    // Offered only without an account id, that is, outside the agency view, and when there are
    // sectors to choose from.
    if (!cuenta_ && !sectores.empty()) {
        auto* otro = botonNegocio(QStringLiteral("zona-otro-sector"), QStringLiteral("No es mi sector"), {}, "texto");
        // `sectores` is a reference into the answer, but capturing it by value copies the list, so
        // the click does not depend on `datos`.
        connect(otro, &QPushButton::clicked, this, [this, sectores] { lanzar(elegir(sectores)); });
        columna_->addWidget(otro, 0, Qt::AlignLeft);
    }
}

void TuZona::construirPregunta(const Json& datos)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("zona-pregunta"));
    ponerClase(tarjeta, "tarjeta");
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("storefront"), 24, [](const QWidget* w) { return w->palette().color(QPalette::Highlight); }, tarjeta),
                    0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    // `pocos` picks the title, also when `sin_sector` is set too.
    QLabel* titulo = rotulo(json::verdad(datos, "pocos") ? QStringLiteral("Aún tenemos pocos negocios como el tuyo en tu zona")
                                                                 : QStringLiteral("Dinos a qué se dedica tu negocio"),
                                   true, 15, QFont::DemiBold);
    titulo->setObjectName(QStringLiteral("titulo"));
    textos->addWidget(titulo);
    QLabel* sub = rotulo(QStringLiteral("Así te comparamos con los de tu sector que tienes cerca."), true, 13);
    ponerClase(sub, "secundario");
    textos->addWidget(sub);
    fila->addLayout(textos, 1);
    const Json& sectores = json::lista(datos, "sectores");
    // Without sectors the card only informs: the button would open an empty sheet.
    if (!sectores.empty()) {
        auto* elegirBoton = botonNegocio(QStringLiteral("zona-elegir"), QStringLiteral("Elegir"), {}, "texto");
        connect(elegirBoton, &QPushButton::clicked, this, [this, sectores] { lanzar(elegir(sectores)); });
        fila->addWidget(elegirBoton, 0, Qt::AlignVCenter);
    }
    columna_->addWidget(tarjeta);
}

// Takes the list by value, as the coroutine waits for the user and a reference could dangle by
// then.
QCoro::Task<> TuZona::elegir(Json sectores)
{
    QPointer<TuZona> vivo(this);
    Hoja* hoja = hojaConAsa(this, QStringLiteral("zona-sectores"));
    // As tall as 70 % of the window, whatever the number of sectors: the list scrolls inside.
    if (const QWidget* ventana = window())
        hoja->setFixedHeight(ventana->height() * 7 / 10);
    hoja->cuerpo()->addWidget(rotulo(QStringLiteral("¿A qué se dedica tu negocio?"), true, 16, QFont::Bold));
    auto* lista = new Lista(QMargins(0, 8, 0, 8));
    for (const Json& s : sectores) {
        const QString sector = json::comoTexto(s);
        // A list row read from the left, as any list of choices in a sheet.
        auto* fila = new Tocable([hoja, sector] { hoja->terminar(json::s(sector)); });
        fila->setObjectName(QStringLiteral("sector-") + sector);
        fila->setAccessibleName(sectorVisible(sector));
        auto* capas = new QHBoxLayout(fila);
        capas->setContentsMargins(14, 12, 14, 12);
        capas->addLayout(columnaTitulo(sectorVisible(sector), QString()), 1);
        // Looks for an earlier row before this one is added, so the gap goes between rows and not
        // above the first.
        if (lista->findChild<Tocable*>())
            lista->anadirEspacio(6);
        lista->anadir(fila);
    }
    hoja->cuerpo()->addWidget(lista, 1);
    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json elegido = co_await std::move(mostrada);
    // Only a tapped row ends the sheet with a text; any other result counts as no choice and
    // leaves the block as it is.
    if (!elegido.is_string() || !montada(vivo))
        co_return;
    // The sector is passed to this load only and not stored here, so a block built later starts
    // again without one.
    QCoro::Task<> carga = vivo->cargar(json::comoTexto(elegido));
    co_await std::move(carga);
}
