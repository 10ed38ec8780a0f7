/*
 * Lets a client put together a project from an option, one size and any extras, shows what that
 * adds up to and asks for a quote. The loaded catalogue gives the option chips; choosing one
 * rebuilds the part below them, while a size or an extra only refreshes it. The choices live in
 * the page's members and the widgets are drawn from them, found again by object name, so those
 * names must match between the code that builds and the code that refreshes. The request sends the
 * keys of the choices and the user's words, and its page then replaces this one.
 */
#include "pantallas/pagos/calculadora.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/estilo.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/lineas_maximas.h"

namespace {

// From a size card's inner edge to its price, and the card's border: an extra's price ends where a
// size's does, so the prices read as one column.
constexpr int kHastaPrecio = 14;
constexpr int kBordeTarjeta = 1;

// The price alone for something paid once, or the price, a slash and the translated period, as in
// "…/mes".
QString precioCalculadora(const Json& item)
{
    QString p = euros(json::en(item, "precio"));
    if (const auto periodo = json::textoSi(item, "periodo"))
        p += QStringLiteral("/") + t(*periodo);
    return p;
}

// The key that tells options, sizes and extras apart here, and that stands for them in the
// request.
QString claveDe(const Json& item) { return json::texto(item, "clave"); }

} // namespace

QString totalCalculadora(const QList<Json>& elegidos)
{
    // Whole cents: floating-point error never reaches the amount shown.
    qint64 unaVez = 0, mes = 0, anio = 0;
    // Three separate sums, as a monthly price cannot be added to a single payment. A size of 300
    // without a period and two extras of 19.99 with "mes" give 30000 cents once and 3998 cents a
    // month.
    for (const Json& e : elegidos) {
        const double precio = json::numero(e, "precio").value_or(0);
        // Rounding an infinite or undefined number to an integer has no defined result, so such a
        // price is left out.
        if (!std::isfinite(precio))
            continue;
        // Rounded and not cut: 19.99 * 100 comes out just under 1999 in floating point, and
        // cutting it would lose a cent.
        const qint64 centimos = std::llround(precio * 100);
        // No period means a single payment. The "ñ" takes more than one byte in UTF-8, so "año" is
        // compared as a QString literal and not as Latin-1 like "mes".
        const Json& periodo = json::en(e, "periodo");
        if (periodo.is_null())
            unaVez += centimos;
        else if (json::comoTexto(periodo) == QLatin1String("mes"))
            mes += centimos;
        else if (json::comoTexto(periodo) == QStringLiteral("año"))
            anio += centimos;
    }
    // Only sums above zero get a part, joined by " + "; with none the text is empty.
    QStringList partes;
    if (unaVez > 0)
        partes << t(QStringLiteral("{} una vez"), {euros(unaVez / 100.0)});
    if (mes > 0)
        partes << t(QStringLiteral("{} al mes"), {euros(mes / 100.0)});
    if (anio > 0)
        partes << t(QStringLiteral("{} al año"), {euros(anio / 100.0)});
    return partes.join(QStringLiteral(" + "));
}

// Nothing but the loader exists until the catalogue arrives. A change of theme before that is
// harmless, because `actualizar` returns while there is no lower part.
CalculadoraPagina::CalculadoraPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Calcula tu proyecto"), padre), api_(api)
{
    setObjectName(QStringLiteral("CalculadoraPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    cargador_ = new Cargador([api] { return api->get(QStringLiteral("/calculadora")); },
                             [this](Cargador*, const Json& d) { return construir(d); }, contenido());
    capas->addWidget(cargador_);
    // The chosen size's tint is the theme's.
    alAplicarTema(this, [this] { actualizar(); });
}

// The size first, then the extras in the order they were ticked. The total and the request both
// start from this list, so what is sent is what was added up.
QList<Json> CalculadoraPagina::elegidos() const
{
    QList<Json> r;
    if (talla_)
        r << *talla_;
    r << extras_;
    return r;
}

QWidget* CalculadoraPagina::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lista->anadir(new Titulo(QStringLiteral("1. ¿Qué necesitas?")));
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("calculadora-opciones"));
    auto* flujo = new DisposicionFluida(chips, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (const Json& o : json::lista(d, "opciones")) {
        auto* chip = new QPushButton(json::texto(o, "icono") + QLatin1Char(' ') + t(json::texto(o, "texto")), chips);
        chip->setObjectName(QStringLiteral("opcion-") + claveDe(o));
        chip->setCheckable(true);
        // The chosen option is kept in the page and not in the chip, so a view built again marks
        // it by comparing keys.
        chip->setChecked(opcion_ && claveDe(*opcion_) == claveDe(o));
        ponerClase(chip, "contorno");
        // A click on a checkable button has already flipped it, so pressing the chosen chip would
        // leave it off. Setting every chip by its name turns that one back on and the others off.
        connect(chip, &QPushButton::clicked, this, [this, o, chips] {
            elegirOpcion(o);
            for (auto* b : chips->findChildren<QPushButton*>())
                b->setChecked(b->objectName() == QStringLiteral("opcion-") + claveDe(o));
        });
        flujo->addWidget(chip);
    }
    lista->anadir(chips);
    auto* resto = new QWidget;
    resto->setObjectName(QStringLiteral("calculadora-resto"));
    // The layout and its widget are stored before `pintarResto` runs, since it does nothing
    // without them.
    columna_ = new QVBoxLayout(resto);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(10);
    resto_ = resto;
    lista->anadir(resto);
    lista->columna()->addStretch(1);
    pintarResto();
    return lista;
}

// Sizes and extras belong to one option, so the earlier ones are dropped before the part is drawn
// again. The user's own words in `detalle_` stay.
void CalculadoraPagina::elegirOpcion(const Json& opcion)
{
    opcion_ = opcion;
    talla_.reset();
    extras_.clear();
    pintarResto();
}

// Refreshes and does not rebuild: the call comes from a tap on a card, and a rebuild would delete
// that card during its own action.
void CalculadoraPagina::elegirTalla(const Json& talla)
{
    talla_ = talla;
    actualizar();
}

void CalculadoraPagina::marcarExtra(const Json& extra, bool marcado)
{
    const QString clave = claveDe(extra);
    // Takes out the extra with this key before adding it, so a key is never there twice and never
    // counted twice. An extra ticked again goes to the end.
    extras_.erase(std::remove_if(extras_.begin(), extras_.end(), [&clave](const Json& e) { return claveDe(e) == clave; }), extras_.end());
    if (marcado)
        extras_.append(extra);
    actualizar();
}

// Empties and refills everything below the chips for the chosen option. It deletes the size cards
// and the ticks, so it must not be called from one of their signals.
void CalculadoraPagina::pintarResto()
{
    if (!columna_ || !resto_)
        return;
    // Only an option's chip, outside this part, rebuilds it: its widgets can go at once.
    while (QLayoutItem* item = columna_->takeAt(0)) {
        // `takeAt` only takes the item out of the layout; the widget would stay a visible child of
        // its parent. An item without a widget gives null, which is fine to delete.
        delete item->widget();
        delete item;
    }
    resto_->setVisible(opcion_.has_value());
    if (!opcion_)
        return;
    columna_->addWidget(new Titulo(QStringLiteral("2. ¿Cómo de grande?")));
    // The index only builds object names such as "talla-0"; it starts again from 0 for the extras.
    int i = 0;
    for (const Json& p : json::lista(*opcion_, "packs"))
        columna_->addWidget(tarjetaTalla(p, i++));
    const Json& extras = json::lista(*opcion_, "extras");
    if (!extras.empty()) {
        columna_->addWidget(new Titulo(QStringLiteral("3. ¿Le añadimos algo?")));
        i = 0;
        for (const Json& e : extras)
            columna_->addWidget(filaExtra(e, i++));
    }
    // Steps are numbered as shown: without extras to add, this one is the third.
    columna_->addWidget(new Titulo(extras.empty() ? QStringLiteral("3. Cuéntanoslo con tus palabras") : QStringLiteral("4. Cuéntanoslo con tus palabras")));
    // Starts with the words already typed, since a change of option deletes the old field. The
    // connection below saves them at every change.
    auto* detalle = new QPlainTextEdit(detalle_);
    detalle->setObjectName(QStringLiteral("calculadora-detalle"));
    conEtiqueta(detalle, QStringLiteral("Opcional: a qué te dedicas, qué te gustaría…"));
    detalle->setTabChangesFocus(true);
    medirLineas(detalle, 2, 6, true);
    connect(detalle, &QPlainTextEdit::textChanged, this, [this, detalle] { detalle_ = detalle->toPlainText(); });
    // The dictation button inside the field's frame, at its end.
    columna_->addWidget(campoConBoton(detalle, api_ ? new BotonDictar(api_->dispositivo(), detalle, false, {}, resto_) : nullptr));

    auto* total = new QFrame;
    total->setObjectName(QStringLiteral("calculadora-total"));
    ponerClase(total, "tarjeta");
    ponerEstiloTema(total, [](bool oscuro) {
        return QStringLiteral("background-color: %1;").arg(tintada(oscuro, QColor(Colores::azul)).name(QColor::HexArgb));
    });
    auto* dentro = new QVBoxLayout(total);
    dentro->setContentsMargins(16, 12, 16, 12);
    dentro->addWidget(rotulo(QStringLiteral("Orientativo"), true, 12));
    QLabel* suma = rotulo({}, false, 22, QFont::Bold);
    suma->setObjectName(QStringLiteral("suma"));
    dentro->addWidget(suma);
    QLabel* nota = rotulo(QStringLiteral("Precios finales publicados, impuestos incluidos. El definitivo va en tu presupuesto gratis, sin "
                                              "compromiso."),
                               true, 12);
    ponerClase(nota, "secundario");
    dentro->addWidget(nota);
    columna_->addWidget(total);

    OpcionesBotonEspera op;
    op.icono = QStringLiteral("request_quote");
    auto* boton = new BotonEspera(QStringLiteral("Pedir mi presupuesto gratis"), [this] { return pedir(); }, op);
    boton->setObjectName(QStringLiteral("calculadora-pedir"));
    boton->setMinimumHeight(44);
    columna_->addWidget(boton);
    // Has to come last: it looks up the cards and the total by name, hides the total while nothing
    // is chosen and marks the size that is.
    actualizar();
}

// A card for one size. Its key travels as a property, which `actualizar` compares with the chosen
// size; the object name holds only the position.
QWidget* CalculadoraPagina::tarjetaTalla(const Json& talla, int i)
{
    auto* tarjeta = new Tocable;
    tarjeta->setObjectName(QStringLiteral("talla-") + QString::number(i));
    tarjeta->setProperty("clave", claveDe(talla));
    ponerClase(tarjeta, "tarjeta");
    tarjeta->setAccessibleName(t(json::texto(talla, "nombre")));
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(12, 10, kHastaPrecio, 10);
    fila->setSpacing(10);
    // The radio mark: filled for the chosen size.
    for (const char* nombre : {"radio_button_unchecked", "radio_button_checked"}) {
        auto* marca = new IconoVista(QString::fromLatin1(nombre), 22,
                                     [](const QWidget* w) { return w->palette().color(QPalette::Text); }, tarjeta);
        // Both marks are always in the card, and `actualizar` shows one of them by these names. A
        // new card starts as not chosen.
        marca->setObjectName(QString::fromLatin1(nombre));
        marca->setVisible(QLatin1String(nombre) == QLatin1String("radio_button_unchecked"));
        fila->addWidget(marca, 0, Qt::AlignTop);
    }
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(rotulo(json::texto(talla, "nombre"), true, 15, QFont::Bold));
    if (const QString texto = json::texto(talla, "texto"); !texto.isEmpty())
        textos->addWidget(rotulo(texto, true, 13));
    // Shows the first three things included: the counter reaches 3 at the fourth, and the loop
    // ends before adding it.
    int n = 0;
    for (const Json& inc : json::lista(talla, "incluye")) {
        if (n++ == 3)
            break;
        QLabel* l = rotulo(QStringLiteral("· ") + t(json::comoTexto(inc)), false, 12);
        l->setObjectName(QStringLiteral("incluye"));
        textos->addWidget(l);
    }
    fila->addLayout(textos, 1);
    QLabel* precio = rotulo(precioCalculadora(talla), false, 14, QFont::Bold);
    precio->setObjectName(QStringLiteral("precio"));
    precio->setAlignment(Qt::AlignRight | Qt::AlignTop);
    fila->addWidget(precio, 0, Qt::AlignTop);
    // The action holds a copy of the size, so it does not depend on the JSON it was built from.
    tarjeta->ponerAccion([this, talla] { elegirTalla(talla); });
    return tarjeta;
}

QWidget* CalculadoraPagina::filaExtra(const Json& extra, int i)
{
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("extra-") + QString::number(i));
    auto* capas = new QHBoxLayout(fila);
    // The row has no card border of its own, so it adds that pixel to the margin: 14 + 1 = 15, and
    // its price ends level with those of the sizes.
    capas->setContentsMargins(4, 4, kHastaPrecio + kBordeTarjeta, 4);
    auto* tick = new QCheckBox(fila);
    tick->setObjectName(QStringLiteral("marcar"));
    tick->setAccessibleName(t(json::texto(extra, "nombre")));
    // `toggled` carries the new state, so ticking and unticking take the same path.
    connect(tick, &QCheckBox::toggled, this, [this, extra](bool si) { marcarExtra(extra, si); });
    capas->addWidget(tick, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(rotulo(json::texto(extra, "nombre"), true, 14));
    if (const QString texto = json::texto(extra, "texto"); !texto.isEmpty()) {
        QLabel* l = rotulo(texto, true, 12);
        limitarLineas(l, 2);
        ponerClase(l, "secundario");
        textos->addWidget(l);
    }
    capas->addLayout(textos, 1);
    QLabel* precio = rotulo(precioCalculadora(extra), false, 14, QFont::Bold);
    precio->setObjectName(QStringLiteral("precio"));
    precio->setAlignment(Qt::AlignRight | Qt::AlignTop);
    capas->addWidget(precio, 0, Qt::AlignTop);
    return fila;
}

// Brings the cards and the total in line with the choices without making or deleting widgets,
// which is why it can run from a tap, a tick or a change of theme.
void CalculadoraPagina::actualizar()
{
    if (!resto_)
        return;
    const QString elegida = talla_ ? claveDe(*talla_) : QString();
    // 10 % in the light theme, 16 % in the dark one.
    const QColor azul = tintada(this, QColor(Colores::azul), 0.1);
    for (Tocable* c : resto_->findChildren<Tocable*>()) {
        if (!c->objectName().startsWith(QLatin1String("talla-")))
            continue;
        // `talla_` is tested as well as the key: with no size chosen `elegida` is empty, and a
        // card with an empty key would match it.
        const bool si = talla_ && c->property("clave").toString() == elegida;
        c->setProperty("elegida", si);
        // The empty style takes the tint off a card that was chosen before.
        ponerEstilo(c, si ? QStringLiteral("background-color: %1;").arg(azul.name(QColor::HexArgb)) : QString());
        if (auto* marca = c->findChild<IconoVista*>(QStringLiteral("radio_button_checked")))
            marca->setVisible(si);
        if (auto* marca = c->findChild<IconoVista*>(QStringLiteral("radio_button_unchecked")))
            marca->setVisible(!si);
    }
    const QList<Json> todos = elegidos();
    if (auto* total = resto_->findChild<QWidget*>(QStringLiteral("calculadora-total"))) {
        total->setVisible(!todos.isEmpty());
        if (auto* suma = total->findChild<QLabel*>(QStringLiteral("suma")))
            suma->setText(totalCalculadora(todos));
    }
}

QCoro::Task<> CalculadoraPagina::pedir()
{
    QPointer<CalculadoraPagina> vivo(this);
    // Only the option is required. Without a size or extras the request goes out with an empty
    // list of keys.
    if (!api_ || !opcion_)
        co_return;
    Json claves = Json::array();
    for (const Json& e : elegidos())
        claves.push_back(json::s(claveDe(e)));
    Json cuerpo = Json::object();
    cuerpo["que"] = json::s(claveDe(*opcion_));
    cuerpo["claves"] = std::move(claves);
    cuerpo["detalle"] = json::s(detalle_.trimmed());
    QCoro::Task<Json> envio = api_->post(QStringLiteral("/calculadora"), std::move(cuerpo));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    // The page may have gone during the wait, so `vivo` is tested before `this` is touched; the
    // order of these tests matters.
    if (!r || !vivo || !montada(this) || !api_)
        co_return;
    avisar(this, QStringLiteral("Recibido. Te preparamos tu presupuesto gratis y te contestamos aquí."));
    // The id in the answer leads to the new request's page. Without it, or without a navigator
    // around this page, the user has the notice and stays here.
    const std::optional<qint64> id = json::entero(json::mapa(*r, "peticion"), "id");
    Navegador* nav = Navegador::de(this);
    if (!id || !nav)
        co_return;
    // The request takes the calculator's place: back does not return to it.
    nav->reemplazar(paginaPeticionCliente(api_, *id));
}

// Adds the page to the registry under its name during start-up, before `main`; the two Json
// arguments are not used.
static const RegistroPagina registroCalculadora(QStringLiteral("CalculadoraPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new CalculadoraPagina(api);
});
