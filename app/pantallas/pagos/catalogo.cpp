/*
 * Builds the shop page from one catalogue answer and carries a purchase through to the payment
 * page. The loader hands the answer to construir(), which makes a widget for each plan and pack
 * and records the cards in planes_ and packs_, and their buttons in comprar_ and pedir_. From then
 * on searching, choosing a category or a change in the buying switch only flips visibility through
 * those lists, in filtrar() and aplicarCompras(). What the user typed or chose lives in members,
 * so it is still there when the content is built again. A hire button starts contratar(), a
 * coroutine that asks, posts the order and opens the checkout; the quote button opens this same
 * class in its quote-only form.
 */
#include "pantallas/pagos/catalogo.h"
#include "contado.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/presupuesto.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/estilo.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The items of a list joined by single spaces, for the search text. Anything that is not an array
// gives an empty string, so an entry without the list can still be searched by its name.
QString unidosCatalogo(const Json& lista)
{
    QStringList partes;
    if (lista.is_array())
        for (const Json& e : lista)
            partes << json::comoTexto(e);
    return partes.join(QLatin1Char(' '));
}

// A price line in the brand colour, bold.
QLabel* precioCatalogo(const QString& texto)
{
    QLabel* l = rotulo(texto, false, 15, QFont::Bold);
    l->setObjectName(QStringLiteral("precio"));
    ponerTinta(l, QColor(Colores::azul));
    return l;
}

// "· " and each item of a list, one line each.
void lineasCatalogo(QVBoxLayout* columna, const Json& incluye)
{
    // Without an array no line is added. Further down, the bullet stays outside the call to t(),
    // so the text looked up for translation is exactly the item as the server sent it.
    if (!incluye.is_array())
        return;
    for (const Json& e : incluye) {
        QLabel* l = rotulo(QStringLiteral("· ") + t(json::comoTexto(e)), false, 13);
        columna->addWidget(l);
    }
}

// A featured card wears the brand colour on its border.
void destacarCatalogo(QWidget* tarjeta)
{
    tarjeta->setProperty("destacada", true);
    // The border is worked out from the theme's dark flag instead of being written once as a fixed
    // colour, so the blue suits the theme in use.
    ponerEstiloTema(tarjeta, [](bool oscuro) { return QStringLiteral("border: 2px solid %1;").arg(tinta(oscuro, QColor(Colores::azul)).name()); });
}

} // namespace

// filtrar() applies this same rule to texts folded beforehand; a change to how matching works has
// to be made in both places.
bool coincideCatalogo(const QString& texto, const QString& busqueda)
{
    if (busqueda.isEmpty())
        return true;
    return sinAcentos(texto).contains(sinAcentos(busqueda));
}

// The name and then the included items, with spaces between them. A plan "Web" that includes "SEO"
// and "Hosting" gives "Web SEO Hosting", so a search for "web seo" matches across the name and the
// first item.
QString textoBuscablePlan(const Json& plan)
{
    return json::texto(plan, "nombre") + QLatin1Char(' ') + unidosCatalogo(json::en(plan, "incluye"));
}

// As for plans, with the description in the middle. The category is not part of this text: a
// search for a category's label finds a pack only if the words also occur in its name, description
// or items.
QString textoBuscablePack(const Json& pack)
{
    return json::texto(pack, "nombre") + QLatin1Char(' ') + json::textoSi(pack, "descripcion").value_or(QString()) + QLatin1Char(' ') +
           unidosCatalogo(json::en(pack, "incluye"));
}

// Looks the pack's category key up in the catalogue's "categorias" object. When that object or the
// entry is not there, the key itself serves as the label, so a category the server did not name
// still gets a chip.
QString etiquetaCategoria(const Json& catalogo, const Json& pack)
{
    const QString clave = json::texto(pack, "categoria");
    const Json& etiquetas = json::en(catalogo, "categorias");
    if (etiquetas.is_object()) {
        const Json& e = json::en(etiquetas, json::s(clave));
        if (!e.is_null())
            return json::comoTexto(e);
    }
    return clave;
}

// Duplicates are dropped by label and not by key: two keys with the same label share one chip, and
// choosing it shows the packs of both.
QStringList categoriasCatalogo(const Json& catalogo)
{
    QStringList r;
    for (const Json& p : json::lista(catalogo, "packs")) {
        const QString e = etiquetaCategoria(catalogo, p);
        if (!r.contains(e))
            r << e;
    }
    return r;
}

// The order of initialisation matters. The base class reads op.soloPresupuesto for the title
// before op is moved into op_, and the two search strings are then copied from op_, which is
// declared ahead of them in the class.
CatalogoPagina::CatalogoPagina(Api* api, OpcionesCatalogo op, QWidget* padre)
    : Pagina(op.soloPresupuesto ? QStringLiteral("Presupuesto gratis") : QStringLiteral("Contratar"), padre), api_(api),
      op_(std::move(op)), busqueda_(op_.busqueda), campoBusqueda_(op_.busqueda)
{
    setObjectName(QStringLiteral("CatalogoPagina"));
    // As the shell's tab the shell names it.
    if (op_.enPestana)
        ponerBarra(false);
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    cargador_ = new Cargador([api] { return api->catalogo(); }, [this](Cargador*, const Json& d) { return construir(d); }, contenido());
    capas->addWidget(cargador_);
    // A change in the buying switch only swaps the buttons of the cards already built; the
    // catalogue is not asked for again.
    if (api)
        connect(api, &Api::comprasCambiado, this, &CatalogoPagina::aplicarCompras);
}

QWidget* CatalogoPagina::construir(const Json& d)
{
    // These lists describe the content shown until now. They are emptied before any card is made,
    // because botonesCompra() and the loops below append to them while building.
    planes_.clear();
    packs_.clear();
    comprar_.clear();
    pedir_.clear();
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    if (!op_.soloPresupuesto) {
        bool hayDestacado = false;
        if (op_.destacar) {
            // A featured plan or pack is an extra copy on top; its ordinary card still appears in
            // the list below. The copy is not put in planes_ or packs_, so no search hides it, but
            // its buttons are registered by botonesCompra() and do follow the buying switch. Since
            // op_.destacar holds a value here, an entry without a key cannot match it.
            for (const Json& p : json::lista(d, "planes"))
                if (json::textoSi(p, "clave") == op_.destacar) {
                    lista->anadir(tarjetaPlan(p, true));
                    hayDestacado = true;
                }
            for (const Json& p : json::lista(d, "packs"))
                if (json::textoSi(p, "slug") == op_.destacar) {
                    lista->anadir(tarjetaPack(p, d, true));
                    hayDestacado = true;
                }
        }
        // The greeting also appears when a key was asked for but nothing in the catalogue has it,
        // so the top of the page is not left bare.
        if (!hayDestacado)
            lista->anadir(new Saludo(QStringLiteral("tavi"), QStringLiteral("¿Qué necesitas?"),
                                     QStringLiteral("Precio cerrado y trato directo con el programador. Los proyectos se pagan 50 % al "
                                                    "empezar y 50 % en la entrega.")));

        auto* ir2 = new QWidget;
        auto* fila = new QHBoxLayout(ir2);
        fila->setContentsMargins(0, 0, 0, 0);
        auto* calc = botonPagos(QStringLiteral("catalogo-calculadora"), QStringLiteral("Calcula tu proyecto"), QStringLiteral("calculate"),
                                "contorno");
        // The page is made by its registered name, so this code needs no header of the calculator.
        // api_ is tested at the moment of the click because it can have become null since the
        // button was built.
        connect(calc, &QPushButton::clicked, this, [this] {
            if (api_)
                lanzar(ir(this, crearPagina(QStringLiteral("CalculadoraPagina"), api_, api_->usuario.value_or(Json::object()))));
        });
        auto* port = botonPagos(QStringLiteral("catalogo-portfolio"), QStringLiteral("Proyectos hechos"), QStringLiteral("photo_library"),
                                "contorno");
        connect(port, &QPushButton::clicked, this, [this] {
            if (api_)
                lanzar(ir(this, crearPagina(QStringLiteral("PortfolioPagina"), api_, api_->usuario.value_or(Json::object()))));
        });
        fila->addWidget(calc, 1);
        fila->addWidget(port, 1);
        lista->anadir(ir2);

        if (json::verdad(d, "hay_codigos")) {
            // The text starts from codigo_ and each edit is written back to it, so a code survives
            // a rebuild and contratar() can read it without knowing the field. The upper case
            // setting below is a hint to input methods: codigo_ can still hold lower case letters.
            auto* codigo = new QLineEdit(codigo_);
            codigo->setObjectName(QStringLiteral("catalogo-codigo"));
            conEtiqueta(codigo, QStringLiteral("¿Tienes un código de descuento?"));
            codigo->addAction(icono(QStringLiteral("confirmation_number"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
            codigo->setInputMethodHints(Qt::ImhUppercaseOnly);
            connect(codigo, &QLineEdit::textChanged, this, [this](const QString& t) { codigo_ = t; });
            lista->anadir(codigo);
            QLabel* nota = rotulo(QStringLiteral("Se descuenta del primer pago."), true, 12);
            ponerClase(nota, "secundario");
            lista->anadir(nota);
        }

        // The field gets the text as it was typed, while busqueda_ holds it trimmed; using the
        // trimmed one would lose a space just typed if the content is rebuilt. The text is set
        // before textChanged is connected, so filling the field does not start a search.
        auto* campo = new QLineEdit(campoBusqueda_);
        campo->setObjectName(QStringLiteral("catalogo-buscar"));
        soloAyuda(campo, QStringLiteral("Buscar: web, app, SEO, tienda…"));
        campo->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
        QAction* quitar = campo->addAction(icono(QStringLiteral("close"), QPalette::PlaceholderText), QLineEdit::TrailingPosition);
        quitar->setObjectName(QStringLiteral("catalogo-quitar-busqueda"));
        quitar->setToolTip(t(QStringLiteral("Quitar la búsqueda")));
        quitar->setVisible(!busqueda_.isEmpty());
        // Clearing the field emits textChanged with an empty text, and the handler below then
        // hides this button and resets the filter. Nothing else has to be undone here.
        connect(quitar, &QAction::triggered, campo, [campo] { campo->clear(); });
        connect(campo, &QLineEdit::textChanged, this, [this, quitar](const QString& texto) {
            campoBusqueda_ = texto;
            quitar->setVisible(!texto.trimmed().isEmpty());
            buscar(texto);
        });
        lista->anadir(campo);

        const QStringList categorias = categoriasCatalogo(d);
        // With a single category a chip could not narrow the packs, so the row appears from two
        // upwards. An empty categoria_ stands for no choice.
        if (categorias.size() >= 2) {
            lista->anadir(filaDeChips(QStringLiteral("catalogo-categorias"), QStringLiteral("Categorías"), categorias, categoria_,
                                      [this](std::optional<QString> e) { elegirCategoria(std::move(e)); }));
        }

        auto* vacio = new Vacio(QStringLiteral("Nada con esa búsqueda. Pide tu presupuesto gratis y te lo preparamos a medida."),
                                QStringLiteral("search_off"));
        vacio->setObjectName(QStringLiteral("catalogo-vacio"));
        vacio_ = vacio;
        lista->anadir(vacio);

        auto* tituloPlanes = new Titulo(QStringLiteral("Planes"));
        tituloPlanes->setObjectName(QStringLiteral("titulo-planes"));
        tituloPlanes_ = tituloPlanes;
        lista->anadir(tituloPlanes);
        for (const Json& p : json::lista(d, "planes")) {
            QWidget* w = tarjetaPlan(p, false);
            // The text is folded here, once per card. A plan is stored without a category, and
            // filtrar() hides plans whenever one is chosen.
            planes_.append({w, sinAcentos(textoBuscablePlan(p)), std::nullopt});
            lista->anadir(w);
        }
        auto* tituloPacks = new Titulo(QStringLiteral("Proyectos"));
        tituloPacks->setObjectName(QStringLiteral("titulo-proyectos"));
        tituloPacks_ = tituloPacks;
        lista->anadir(tituloPacks);
        for (const Json& p : json::lista(d, "packs")) {
            QWidget* w = tarjetaPack(p, d, false);
            // The label is stored, not the key, because the chips hand back labels and filtrar()
            // compares the two directly.
            packs_.append({w, sinAcentos(textoBuscablePack(p)), etiquetaCategoria(d, p)});
            lista->anadir(w);
        }
    }

    lista->anadir(new Titulo(QStringLiteral("Presupuesto gratis")));
    // This card is added in both forms of the page; in the quote-only form it is the whole content
    // apart from its title.
    lista->anadir(new TarjetaPresupuesto(api_, json::en(d, "servicios")));

    if (!op_.soloPresupuesto) {
        QLabel* legal = rotulo(QStringLiteral("Son precios finales, impuestos incluidos. Al pulsar «Contratar» nos pides que empecemos "
                                                   "ya: si eres consumidor tienes 14 días para desistir y, si lo haces, solo pagas la parte "
                                                   "ya prestada. Los planes se renuevan solos y los das de baja cuando quieras."),
                                    true, 12);
        legal->setObjectName(QStringLiteral("catalogo-legal"));
        ponerClase(legal, "secundario");
        lista->anadir(legal);
        lista->anadir(new EnlacesLegales(api_ ? api_->base() : QString(), [this](const QString& enlace) { lanzar(abrirEnlace(this, enlace)); }));
    }
    lista->columna()->addStretch(1);
    // Both calls must come after all cards exist. The first applies the remembered search and
    // category to the new widgets and settles the titles and the empty notice; without the second,
    // each card would show its hire buttons and its quote button together.
    filtrar();
    aplicarCompras();
    return lista;
}

// Puts the given hire buttons and a quote button in one row and registers both kinds, so that
// aplicarCompras() can show one or the other without rebuilding the card. tarjetaPack() relies on
// the row having a QHBoxLayout.
QWidget* CatalogoPagina::botonesCompra(QWidget* padre, const QList<QWidget*>& comprar)
{
    auto* caja = new QWidget(padre);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 4, 0, 0);
    fila->setSpacing(8);
    for (QWidget* b : comprar) {
        fila->addWidget(b);
        comprar_.append(b);
    }
    auto* pedir = botonPagos(QStringLiteral("catalogo-pedir-presupuesto"), QStringLiteral("Pedir presupuesto gratis"), QStringLiteral("request_quote"));
    connect(pedir, &QPushButton::clicked, this, [this] { lanzar(aPresupuesto()); });
    fila->addWidget(pedir);
    pedir_.append(pedir);
    fila->addStretch(1);
    return caja;
}

QWidget* CatalogoPagina::tarjetaPlan(const Json& plan, bool destacada)
{
    const QString clave = json::texto(plan, "clave");
    const QString nombre = json::texto(plan, "nombre");
    auto* tarjeta = new QFrame;
    // The prefix keeps the featured copy and the ordinary card apart, since both can be on the
    // page with the same key.
    tarjeta->setObjectName((destacada ? QStringLiteral("destacado-plan-") : QStringLiteral("plan-")) + clave);
    ponerClase(tarjeta, "tarjeta");
    if (destacada)
        destacarCatalogo(tarjeta);
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(16, 14, 16, 14);
    columna->setSpacing(6);
    QLabel* titulo = rotulo(nombre, true, 18, QFont::Bold);
    titulo->setObjectName(QStringLiteral("nombre"));
    columna->addWidget(titulo);
    const bool soloAnual = json::verdad(plan, "solo_anual");
    // With precio_mes 30 and precio_anual 300 the line offers 30 a month or 300 a year. A plan
    // marked solo_anual shows just the 300 a year, and further down gets no monthly button.
    const QString precio = soloAnual ? t(QStringLiteral("{} / año"), {euros(json::en(plan, "precio_anual"))})
                                     : t(QStringLiteral("{} / mes · o {} al año"),
                                         {euros(json::en(plan, "precio_mes")), euros(json::en(plan, "precio_anual"))});
    columna->addWidget(precioCatalogo(precio));
    lineasCatalogo(columna, json::en(plan, "incluye"));
    QList<QWidget*> comprar;
    if (!soloAnual) {
        auto* mensual = botonPagos(QStringLiteral("contratar-mensual"), QStringLiteral("Mensual"), {});
        // The name and key are captured by value: the click comes long after this function has
        // returned.
        connect(mensual, &QPushButton::clicked, this, [this, nombre, clave] {
            lanzar(contratar(nombre, QStringLiteral("plan"), clave, QStringLiteral("mensual")));
        });
        comprar << mensual;
    }
    // When it is the only way to hire, the button reads "Contratar" instead of "Anual"; the order
    // is sent as "anual" in both cases.
    auto* anual = botonPagos(QStringLiteral("contratar-anual"), soloAnual ? QStringLiteral("Contratar") : QStringLiteral("Anual"), {},
                             "contorno");
    connect(anual, &QPushButton::clicked, this, [this, nombre, clave] {
        lanzar(contratar(nombre, QStringLiteral("plan"), clave, QStringLiteral("anual")));
    });
    comprar << anual;
    columna->addWidget(botonesCompra(tarjeta, comprar));
    return tarjeta;
}

QWidget* CatalogoPagina::tarjetaPack(const Json& pack, const Json&, bool destacada)
{
    const QString slug = json::texto(pack, "slug");
    const QString nombre = json::texto(pack, "nombre");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName((destacada ? QStringLiteral("destacado-pack-") : QStringLiteral("pack-")) + slug);
    ponerClase(tarjeta, "tarjeta");
    if (destacada)
        destacarCatalogo(tarjeta);
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto* cabecera = new Tocable;
    cabecera->setObjectName(QStringLiteral("cabecera"));
    cabecera->setAccessibleName(t(nombre));
    auto* fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(16, 12, 12, 12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel* titulo = rotulo(nombre, true, 16, QFont::Bold);
    titulo->setObjectName(QStringLiteral("nombre"));
    textos->addWidget(titulo);
    QString precio = euros(json::en(pack, "precio"));
    // The period is optional: a pack without one shows the bare price.
    if (const auto periodo = json::textoSi(pack, "periodo"))
        precio += QStringLiteral(" / ") + t(*periodo);
    textos->addWidget(precioCatalogo(precio));
    fila->addLayout(textos, 1);
    auto* flecha = new IconoVista(QStringLiteral("expand_more"), 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); },
                                  cabecera);
    fila->addWidget(flecha, 0, Qt::AlignVCenter);
    columna->addWidget(cabecera);

    auto* detalle = new QWidget(tarjeta);
    detalle->setObjectName(QStringLiteral("detalle"));
    auto* dentro = new QVBoxLayout(detalle);
    dentro->setContentsMargins(16, 0, 16, 14);
    dentro->setSpacing(6);
    if (const auto desc = json::textoSi(pack, "descripcion"); desc && !desc->isEmpty())
        dentro->addWidget(rotulo(*desc, true, 13));
    lineasCatalogo(dentro, json::en(pack, "incluye"));
    // The test only decides whether the line appears. The text comes from the value itself, and
    // contada receives the singular and the plural wording to go with it.
    if (const auto dias = json::numero(pack, "dias"))
        dentro->addWidget(rotulo(contada(json::comoTexto(json::en(pack, "dias")), QStringLiteral("Entrega aproximada: {} día"),
                                         QStringLiteral("Entrega aproximada: {} días")),
                                 false, 13));
    auto* contratarBoton = botonPagos(QStringLiteral("contratar-pack"), QStringLiteral("Contratar"), {});
    connect(contratarBoton, &QPushButton::clicked, this, [this, nombre, slug] {
        // A pack is always hired with this value.
        lanzar(contratar(nombre, QStringLiteral("pack"), slug, QStringLiteral("mensual")));
    });
    QWidget* botones = botonesCompra(detalle, {contratarBoton});
    if (const auto url = json::textoSi(pack, "url")) {
        auto* ver = botonPagos(QStringLiteral("ver-todo"), QStringLiteral("Ver todo"), QStringLiteral("open_in_new"), "texto");
        connect(ver, &QPushButton::clicked, this, [this, u = *url] { lanzar(abrirEnlace(this, u)); });
        // The cast holds because botonesCompra() gives its box a QHBoxLayout; another kind of
        // layout there would make it invalid. The button lands after the stretch, at the far end
        // of the row, and is not registered, so it stays whether buying is on or off.
        static_cast<QHBoxLayout*>(botones->layout())->addWidget(ver);
    }
    dentro->addWidget(botones);
    columna->addWidget(detalle);
    detalle->setVisible(destacada);
    // isVisibleTo() tells whether the detail itself is unfolded, even while the card or the page
    // is hidden. isVisible() would be false then, and the toggle would open what is already open.
    cabecera->ponerAccion([detalle] { detalle->setVisible(!detalle->isVisibleTo(detalle->parentWidget())); });
    return tarjeta;
}

// Spaces around the text do not count: " web " searches for "web", and a text of nothing but
// spaces shows everything again.
void CatalogoPagina::buscar(const QString& texto)
{
    busqueda_ = texto.trimmed();
    filtrar();
}

void CatalogoPagina::elegirCategoria(std::optional<QString> etiqueta)
{
    categoria_ = std::move(etiqueta);
    filtrar();
}

// Search and category must both hold for a card to show. With two plans, three packs, an empty
// search and a category that one pack has, the counts end at 0 and 1: the plans' title goes, the
// projects' title stays and the empty notice is hidden. In the quote-only form the lists are empty
// and the title pointers null, so nothing happens.
void CatalogoPagina::filtrar()
{
    // The cards' texts were folded once, when they were built: a keystroke folds only the search.
    const QString buscado = sinAcentos(busqueda_);
    const auto coincide = [&buscado](const QString& plegado) { return buscado.isEmpty() || plegado.contains(buscado); };
    int planes = 0, packs = 0;
    for (const Tarjeta& p : std::as_const(planes_)) {
        const bool ver = !categoria_ && coincide(p.plegado);
        if (p.vista)
            p.vista->setVisible(ver);
        // The bool adds 0 or 1, so the sum is the number of cards that match.
        planes += ver;
    }
    for (const Tarjeta& p : std::as_const(packs_)) {
        const bool ver = (!categoria_ || p.categoria == categoria_) && coincide(p.plegado);
        if (p.vista)
            p.vista->setVisible(ver);
        packs += ver;
    }
    if (tituloPlanes_)
        tituloPlanes_->setVisible(planes > 0);
    if (tituloPacks_)
        tituloPacks_->setVisible(packs > 0);
    if (vacio_)
        vacio_->setVisible(planes == 0 && packs == 0);
}

// Hire and quote buttons are opposites: exactly one kind is shown. Without an Api buying counts as
// off. It runs at the end of construir() and again on comprasCambiado.
void CatalogoPagina::aplicarCompras()
{
    const bool compras = api_ && api_->compras();
    for (const auto& b : std::as_const(comprar_))
        if (b)
            b->setVisible(compras);
    for (const auto& b : std::as_const(pedir_))
        if (b)
            b->setVisible(!compras);
}

// The strings are taken by value because the coroutine outlives the click that started it;
// references could dangle after the first co_await. The page can also be destroyed during each
// wait, so it is checked again after the question and after the post before any member is used.
QCoro::Task<> CatalogoPagina::contratar(QString nombre, QString tipo, QString clave, QString periodicidad)
{
    QPointer<CatalogoPagina> vivo(this);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Contratar");
    QCoro::Task<bool> pregunta =
        confirmar(this, t(QStringLiteral("Contratar {}"), {t(nombre)}),
                  QStringLiteral("Al contratar aceptas las condiciones de contratación y nos pides que empecemos ya. Si eres consumidor "
                                 "tienes 14 días para desistir y, si lo haces, solo pagas la parte ya prestada."),
                  op);
    const bool si = co_await std::move(pregunta);
    // The order of the tests matters: vivo comes before montada(this) and api_, which may only be
    // touched while the page exists.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    // A local pointer, so that the Api can be checked and used after the post without going
    // through the page.
    QPointer<Api> api = api_;
    Json cuerpo = Json::object();
    // The type is itself the field name: "plan" with key "basico" and "anual" gives {"plan":
    // "basico", "periodicidad": "anual"}. A code is added only if something is left after
    // trimming.
    cuerpo[json::s(tipo)] = json::s(clave);
    cuerpo["periodicidad"] = json::s(periodicidad);
    if (const QString codigo = codigo_.trimmed(); !codigo.isEmpty())
        cuerpo["codigo"] = json::s(codigo);
    Json r;
    try {
        QCoro::Task<Json> envio = api->post(QStringLiteral("/catalogo/contratar"), std::move(cuerpo));
        r = co_await std::move(envio);
    } catch (...) {
        // A failure is shown only while the page is still there to show it; otherwise the
        // coroutine ends silently.
        if (vivo && montada(this))
            avisar(this, std::current_exception());
        co_return;
    }
    if (!vivo || !montada(this) || !api)
        co_return;
    // Stored in the Api and not in the page, and before the checkout opens, so the payment's id is
    // known even if this page closes meanwhile.
    api->pagoEnCurso = json::idRegistro(r, "pago_id");
    const std::optional<QString> checkout = json::textoSi(r, "checkout_url");
    // An answer without a checkout address is not an error: the service exists but is unpaid. The
    // user is told where to pay, and the refresh asks for the data that now includes it.
    if (!checkout) {
        avisar(this, QStringLiteral("Servicio creado. El pago no se pudo abrir ahora: lo tienes con el botón «Pagar» en el inicio."));
        api->refrescar();
        co_return;
    }
    QCoro::Task<> pago = abrirPago(this, *checkout);
    co_await std::move(pago);
}

// Opens a second page of this class with only the quote card. The other options keep their
// defaults, so neither the search nor the featured key is carried over.
QCoro::Task<> CatalogoPagina::aPresupuesto()
{
    if (!api_)
        co_return;
    OpcionesCatalogo op;
    op.soloPresupuesto = true;
    QCoro::Task<Json> pagina = ir(this, new CatalogoPagina(api_, op));
    co_await std::move(pagina);
}

// Being a static object, it registers the page while the program starts, before main() runs. The
// factory turns the named arguments into options; without "clave" there is no featured card and
// the page opens with the greeting. The second parameter is ignored, since the page reads the user
// from the Api.
static const RegistroPagina registroCatalogo(QStringLiteral("CatalogoPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    OpcionesCatalogo op;
    op.enPestana = json::verdad(args, "embebida");
    op.destacar = json::textoSi(args, "clave");
    op.busqueda = json::texto(args, "buscar");
    op.soloPresupuesto = json::verdad(args, "presupuesto");
    return new CatalogoPagina(api, op);
});
