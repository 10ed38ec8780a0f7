/*
 * Holds the app's main screen: a top bar, a notice strip, the tab pages, and a navigation at the
 * side or at the bottom depending on the width. pestanasDe fixes the tabs for the user, elegir
 * records the chosen one, construirMostradas builds its page on first use, and pintar brings the
 * widgets in line with `elegida_`. Signals from the Api, the outbox, the language and the theme
 * lead to the matching repaint. ponerCompuerta can cover it all with the mandatory two-step page.
 * The first show starts novedades, which tells the news and asks about notices.
 */
#include "pantallas/armazon/armazon.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "../../cola.h" // the outbox itself, not this folder's screens
#include "api.h"
#include "avisos_movil.h"
#include "ayudas.h"
#include "entorno.h"
#include "ganchos.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/armazon/cola.h"
#include "pantallas/armazon/inicio.h"
#include "preferencias.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "uso.h"
#include "version.h"
#include "widgets/estilo.h"
#include "widgets/hoja.h"
#include "widgets/hueco_flotante.h"
#include "widgets/pestanas.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"

namespace {

const RegistroPagina registroArmazon(QStringLiteral("Armazon"), [](Api* api, const Json& usuario, const Json&) -> Pagina* {
    return new Armazon(api, usuario);
});

// The page belongs to the tab stack once construirMostradas has inserted it.
QWidget* paginaDeTab(const QString& nombre, Api* api, const Json& usuario, const Json& args)
{
    Pagina* p = crearPagina(nombre, api, usuario, args);
    // The shell's app bar stands for the tab's own.
    p->ponerBarra(false);
    return p;
}

} // namespace

Armazon::Armazon(Api* api, Json usuario, QWidget* padre) : Pagina({}, padre), api_(api), usuario_(std::move(usuario))
{
    setObjectName(QStringLiteral("armazon"));
    ponerBarra(false);
    // Anything but a JSON object is replaced by an empty one, so the later reads of role and
    // rights work on an object.
    if (!usuario_.is_object())
        usuario_ = Json::object();
    // The tabs read the user's rights through the Api, so it knows the user first.
    if (api_)
        api_->usuario = usuario_;
    // Made once, here. A tab's index in this list is also its index in `paginas_`, in
    // `contenido_`, in both button groups and in `mostradas_`, so these must keep the same order
    // and length.
    pestanas_ = pestanasDe();
    for (int i = 0; i < pestanas_.size(); ++i)
        paginas_.append(nullptr);

    // Two layers: the shell itself and, while it is required, the two-step page on top.
    // ponerCompuerta changes between them.
    compuerta_ = new QStackedWidget(contenido());
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(compuerta_);

    armazon_ = new QWidget(compuerta_);
    auto* columna = new QVBoxLayout(armazon_);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(construirBarra());
    franja_ = new QWidget(armazon_);
    franja_->setObjectName(QStringLiteral("franja"));
    franja_->setFixedHeight(40);
    // The strip needs its row from the start: pintarFranja casts the layout to QHBoxLayout and
    // uses it without a check.
    new QHBoxLayout(franja_);
    columna->addWidget(franja_);

    auto* centro = new QHBoxLayout;
    centro->setSpacing(0);
    // Both navigations are built now and stay alive. pintar shows one of them, so crossing the
    // width limit needs no rebuilding.
    rail_ = construirNavegacion(true);
    centro->addWidget(rail_);
    divisor_ = new QFrame(armazon_);
    divisor_->setObjectName(QStringLiteral("divisor"));
    static_cast<QFrame*>(divisor_)->setFrameShape(QFrame::VLine);
    divisor_->setFixedWidth(1);
    centro->addWidget(divisor_);
    contenido_ = new QStackedWidget(armazon_);
    contenido_->setObjectName(QStringLiteral("contenido-pestanas"));
    // One for each tab, so the stack's indexes match the tabs before any page exists.
    for (int i = 0; i < pestanas_.size(); ++i)
        contenido_->addWidget(new QWidget(contenido_)); // placeholders until first shown
    // A page asks for a height of its own (its fixed top and its list), but the navigation must stay
    // whole in any window: the page takes what is left, and its own scroll areas give way.
    contenido_->setMinimumHeight(1);
    centro->addWidget(contenido_, 1);
    // The "Pedir" button floats over the tab area: placed whenever that area is laid out, which
    // happens after the shell's own resize on the first show.
    contenido_->installEventFilter(this);
    columna->addLayout(centro, 1);
    inferior_ = construirNavegacion(false);
    columna->addWidget(inferior_);
    compuerta_->addWidget(armazon_);

    // A child of `armazon_` but in no layout, so it can lie over the tab area; colocarPedir has to
    // set its size and place.
    pedir_ = new QPushButton(icono(QStringLiteral("rate_review"), rolIconoBoton("fab")), t(QStringLiteral("Pedir")),
                             armazon_);
    pedir_->setObjectName(QStringLiteral("pedir"));
    ponerClase(pedir_, "fab");
    connect(pedir_, &QPushButton::clicked, this, [this] { lanzar(pedir()); });

    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
        pintar();
        pintarCampana();
        pintarFranja();
        // The new text comes before colocarPedir, which fits the button to it.
        pedir_->setText(t(QStringLiteral("Pedir")));
        colocarPedir();
    });
    // The demonstration's and view-as strips are tinted for the theme they were built in; the shell
    // may be hidden under the settings page when the theme changes.
    alAplicarTema(this, [this] {
        pintarFranja();
        // "Pedir" grows with the text size.
        colocarPedir();
    });

    // When the shell starts.
    if (api_) {
        // A change in the outbox can bring the strip or take it away, so it is worked out anew
        // here.
        connect(&api_->cola(), &ColaSalida::cambiado, this, [this] {
            pintarFranja();
            contarAvisoCola(this, api_);
        });
        connect(api_, &Api::sinLeerCambiado, this, [this] { pintarCampana(); });
        connect(api_, &Api::dosPasosObligatorioCambiado, this,
                [this] { ponerCompuerta(api_ && api_->dosPasosObligatorio()); });
        api_->usuario = usuario_;
        api_->ponerFoto(json::en(usuario_, "avatar"));
        api_->ponerDosPasosObligatorio(json::verdad(usuario_, "dos_pasos_obligatorio"));
        if (api_->alEntrar)
            lanzar(api_->alEntrar());
        lanzar(campana());
    }
    construirMostradas();
    pintar();
    pintarCampana();
    pintarFranja();
    contarAvisoCola(this, api_);
    // Asked directly as well, so the gate does not depend on a signal having come during
    // construction. If the signal did come, this call finds the gate already as wanted and
    // returns.
    ponerCompuerta(api_ && api_->dosPasosObligatorio());
}

Armazon::~Armazon() = default;

Api* Armazon::api() const { return api_; }

bool Armazon::esCliente() const { return json::texto(usuario_, "rol") == QLatin1String("cliente"); }

bool Armazon::puede(const char* permiso) const { return json::verdad(json::mapa(usuario_, "puede"), permiso); }

// Gives each tab its label, its two icons (plain and chosen) and a function that builds its page;
// no page is made until construirMostradas calls that function. The order matters beyond the
// looks: index 0 shows the logo in the bar, and for a client "Pedir" floats over indexes 0 to 2.
QList<Armazon::Pestana> Armazon::pestanasDe()
{
    Api* api = api_;
    const Json usuario = usuario_;
    // The inner function runs long after this method has returned, so it holds the name, the user
    // and the arguments by value.
    auto tab = [api, usuario](const char* nombre, Json args) {
        return [api, usuario, n = QString::fromLatin1(nombre), args] { return paginaDeTab(n, api, usuario, args); };
    };
    const auto mas = tab("MasPagina", Json::object());
    QList<Pestana> l;
    if (esCliente()) {
        l.append({QStringLiteral("Inicio"), QStringLiteral("home"), QStringLiteral("home"),
                  [api, usuario] { return new InicioCliente(api, usuario); }});
        l.append({QStringLiteral("Mi negocio"), QStringLiteral("storefront"), QStringLiteral("storefront"),
                  tab("NegocioPagina", {{"cuenta", nullptr}})});
        // Without a session there are no modules to ask about, and the tab stays. When it is left
        // out, the tabs after it move up by one: "Contratar" goes from index 3 to 2.
        if (!api_ || api_->puedeModulo(QStringLiteral("contactos")))
            l.append({QStringLiteral("Contactos"), QStringLiteral("contact_phone"), QStringLiteral("contact_phone"),
                      tab("ContactosPagina", {{"cuenta", nullptr}, {"embebida", true}})});
        if (!json::verdad(usuario_, "empleado"))
            l.append({QStringLiteral("Contratar"), QStringLiteral("add_shopping_cart"),
                      QStringLiteral("add_shopping_cart"),
                      tab("CatalogoPagina", {{"embebida", true}, {"clave", nullptr}, {"buscar", ""}, {"presupuesto", false}})});
        l.append({QStringLiteral("Más"), QStringLiteral("menu"), QStringLiteral("menu"), mas});
        return l;
    }
    l.append({QStringLiteral("Hoy"), QStringLiteral("today"), QStringLiteral("today"), tab("HoyPagina", Json::object())});
    l.append({QStringLiteral("Bandeja"), QStringLiteral("inbox"), QStringLiteral("inbox"),
              tab("BandejaPagina", Json::object())});
    l.append({QStringLiteral("Proyectos"), QStringLiteral("workspaces"), QStringLiteral("workspaces"),
              [api, usuario] { return new InicioEquipo(api, usuario); }});
    // The two rights are read now, while the list is made, and not when the tab is opened.
    l.append({QStringLiteral("Clientes"), QStringLiteral("people_outline"), QStringLiteral("people"),
              tab("ClientesPagina",
                  {{"dinero", puede("dinero")}, {"ver_todas", puede("ver_todas_las_cuentas")}, {"tercero", true}})});
    l.append({QStringLiteral("Más"), QStringLiteral("menu"), QStringLiteral("menu"), mas});
    return l;
}

// Logo and title are both placed in the bar, and pintar shows one of them at a time.
QWidget* Armazon::construirBarra()
{
    auto* barra = new QWidget(armazon_);
    barra->setObjectName(QStringLiteral("barra-armazon"));
    ponerClase(barra, "barraApp");
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(16, 6, 8, 6);
    logo_ = new QLabel(barra);
    logo_->setObjectName(QStringLiteral("logo"));
    const QPixmap logo = imagenDeRecurso(QStringLiteral(":/assets/logo.png"), QSize(QWIDGETSIZE_MAX, 28));
    // If the image cannot be read, the name stands in as text, so the first tab's bar is not left
    // without a heading.
    if (logo.isNull())
        logo_->setText(QStringLiteral("Korvela"));
    else
        logo_->setPixmap(logo);
    logo_->setTextFormat(Qt::PlainText);
    logo_->setAccessibleName(QStringLiteral("Korvela"));
    fila->addWidget(logo_);
    tituloBarra_ = new Texto({}, barra);
    tituloBarra_->setObjectName(QStringLiteral("titulo-armazon"));
    ponerClase(tituloBarra_, "tituloBarra");
    fila->addWidget(tituloBarra_);
    fila->addStretch(1);

    // Each call adds its button at the end of the row, after the stretch, so the order of the
    // calls is the order on screen.
    auto boton = [barra, fila](const char* nombre, const QString& icon, const QString& ayuda) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nombre));
        ponerClase(b, "icono");
        b->setIcon(icono(icon, QPalette::WindowText));
        ponerTamanoIcono(b, 24);
        b->setToolTip(t(ayuda));
        b->setAccessibleName(t(ayuda));
        fila->addWidget(b);
        return b;
    };
    auto* buscar = boton("buscar", QStringLiteral("search"), QStringLiteral("Buscar"));
    connect(buscar, &QToolButton::clicked, this, [this] { abrir(QStringLiteral("BuscarPagina")); });
    auto* asistente = boton("asistente", QStringLiteral("auto_awesome"),
                            esCliente() ? QStringLiteral("Pregunta a Tavi") : QStringLiteral("Pregunta a Orsen"));
    connect(asistente, &QToolButton::clicked, this,
            [this] { abrir(QStringLiteral("AsistentePagina"), {{"esCliente", esCliente()}}); });
    campana_ = boton("avisos", QStringLiteral("notifications"), QStringLiteral("Avisos"));
    connect(campana_, &QToolButton::clicked, this, [this] { abrir(QStringLiteral("AvisosPagina")); });
    // The badge is a child of the bell and in no layout. Its place is therefore set by hand: in
    // pintarCampana when the count changes, and in eventFilter when the bell changes size.
    insignia_ = new QLabel(campana_);
    insignia_->setObjectName(QStringLiteral("insignia"));
    insignia_->setTextFormat(Qt::PlainText);
    insignia_->setAlignment(Qt::AlignCenter);
    ponerClase(insignia_, "insignia");
    // The badge covers a corner of the bell; clicks there must still reach the button below.
    insignia_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its type follows the text size: so do its height and its width.
    alAplicarTema(insignia_, [this] { pintarCampana(); });
    campana_->installEventFilter(this);
    return barra;
}

// Makes the side rail or the bottom bar from the same tabs, with the tab's index as the button's
// id in both. The button group is kept in `grupoRail_` or `grupoInferior_`; pintar uses both, so
// both navigations must be built before it first runs.
QWidget* Armazon::construirNavegacion(bool rail)
{
    auto* barra = new BarraPestanas(armazon_);
    barra->setObjectName(rail ? QStringLiteral("rail") : QStringLiteral("barra-inferior"));
    ponerClase(barra, rail ? "rail" : "barraInferior");
    auto* grupo = new QButtonGroup(barra);
    grupo->setExclusive(true);
    // The two branches have different types, so one is cast to the common base and the other
    // converts to it.
    QBoxLayout* caja = rail ? static_cast<QBoxLayout*>(new QVBoxLayout(barra)) : new QHBoxLayout(barra);
    caja->setContentsMargins(rail ? 8 : 4, 8, rail ? 8 : 4, rail ? 8 : 4);
    caja->setSpacing(rail ? 12 : 2);
    for (int i = 0; i < pestanas_.size(); ++i) {
        const Pestana& p = pestanas_[i];
        auto* b = new BotonPestana(barra);
        b->setObjectName(QStringLiteral("pestana-") + p.etiqueta);
        // The visible text changes with the language; this property and the object name keep the
        // untranslated label.
        b->setProperty("etiqueta", p.etiqueta);
        ponerClase(b, "pestana");
        b->setText(t(p.etiqueta));
        b->setAccessibleName(t(p.etiqueta));
        ponerTamanoIcono(b, 24);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The bottom bar's tabs share its width (see repartirAncho), whatever their labels ask.
        b->setSizePolicy(rail ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
        grupo->addButton(b, i);
        caja->addWidget(b);
    }
    if (rail) {
        // Takes up the height left over, so the rail's tabs stay together at the top.
        caja->addStretch(1);
    } else {
        barra->repartirAncho(true);
        // As tall as its tabs, which grow when a label goes on two lines, and never less than that
        // when the page above asks for more than the window has.
        barra->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        barra->ponerAltoMinimo(altoBarraInferior);
    }
    // idClicked is sent for clicks and not for setChecked, so pintar can check the buttons without
    // coming back to elegir.
    connect(grupo, &QButtonGroup::idClicked, this, [this](int i) { elegir(i); });
    (rail ? grupoRail_ : grupoInferior_) = grupo;
    return barra;
}

QStringList Armazon::etiquetas() const
{
    QStringList l;
    for (const Pestana& p : pestanas_)
        l << p.etiqueta;
    return l;
}

// Gives null for an index out of range as well as for a tab whose page is not built.
QWidget* Armazon::paginaDe(int indice) const { return paginas_.value(indice); }

// Goes by the shell's own width, so a resized window can change from one navigation to the other.
bool Armazon::conRail() const { return width() >= kAnchoRail; }

// Expects the untranslated label, as etiquetas gives it. An unknown label leaves the selection as
// it was, and the result is true in that case too.
bool Armazon::elegirPestana(const QString& etiqueta)
{
    const int i = etiquetas().indexOf(etiqueta);
    if (i >= 0)
        elegir(i);
    return true;
}

void Armazon::elegir(int indice)
{
    if (indice < 0 || indice >= pestanas_.size())
        return;
    // Compared before `elegida_` is overwritten, so a tap on the tab already open is not counted
    // as a visit.
    if (indice != elegida_)
        Uso::contar(QStringLiteral("Pestaña ") + pestanas_[indice].etiqueta);
    elegida_ = indice;
    // Must come before construirMostradas, which builds only the tabs in this set. The set also
    // lets the pages be built again after the gate has dropped them.
    mostradas_.insert(indice);
    construirMostradas();
    pintar();
}

// Builds the page of each tab in `mostradas_` that has none yet. A page already built is kept, so
// a tab keeps its state while others are shown. With the gate up nothing is built; ponerCompuerta
// calls this again when it goes.
void Armazon::construirMostradas()
{
    if (paginaCompuerta_)
        return;
    for (int i : std::as_const(mostradas_)) {
        if (paginas_[i])
            continue;
        QWidget* p = pestanas_[i].construir();
        QWidget* antes = contenido_->widget(i);
        // The page goes in before its placeholder goes out, so the other tabs end up with the same
        // indexes: for tab 1 the placeholder moves to 2 for a moment and is then removed. The
        // stack's current index may shift meanwhile, so callers run pintar afterwards, which sets
        // it again.
        contenido_->insertWidget(i, p);
        contenido_->removeWidget(antes);
        antes->deleteLater();
        paginas_[i] = p;
        // "Pedir" floats over the end of this tab's lists.
        if (esCliente() && i <= 2)
            ponerHuecoFlotante(p, huecoDeBoton(pedir_));
    }
}

// Derives the title, the checked buttons, the navigation in use and the bar from `elegida_` and
// the width. It keeps nothing of its own and may be called again at any time; tab changes,
// resizes, language changes and the end of the gate all come here.
void Armazon::pintar()
{
    // The shell's own title bar is hidden; its title names the tab's content for assistive technology.
    ponerTitulo(pestanas_[elegida_].etiqueta);
    contenido_->setCurrentIndex(elegida_);
    // The hidden navigation is kept in step too, so it shows the right tab when a resize brings it
    // out.
    for (QButtonGroup* g : {grupoRail_, grupoInferior_})
        if (auto* b = g->button(elegida_))
            b->setChecked(true);
    for (int i = 0; i < pestanas_.size(); ++i) {
        const bool sel = i == elegida_;
        const Pestana& p = pestanas_[i];
        for (QButtonGroup* g : {grupoRail_, grupoInferior_}) {
            if (auto* b = g->button(i)) {
                b->setIcon(icono(sel ? p.iconoElegido : p.icono, QPalette::WindowText));
                b->setText(t(p.etiqueta));
                b->setAccessibleName(t(p.etiqueta));
            }
        }
    }
    const bool rail = conRail();
    rail_->setVisible(rail);
    divisor_->setVisible(rail);
    inferior_->setVisible(!rail);
    // The logo heads the first tab; the others show their label in its place.
    logo_->setVisible(elegida_ == 0);
    tituloBarra_->setVisible(elegida_ != 0);
    tituloBarra_->ponerTexto(elegida_ == 0 ? QString() : pestanas_[elegida_].etiqueta);
    pedir_->setVisible(esCliente() && elegida_ <= 2);
    // Comes last, because colocarPedir does nothing for a hidden button and the line above has
    // just decided that.
    colocarPedir();
}

// The badge's text: none for 0 or less, which hides it, the number itself up to 99, and "99+" from
// 100 on.
QString Armazon::insignia(int sinLeer)
{
    if (sinLeer <= 0)
        return {};
    return sinLeer >= 100 ? QStringLiteral("99+") : QString::number(sinLeer);
}

void Armazon::pintarCampana()
{
    const int n = api_ ? api_->sinLeer() : 0;
    const QString texto = insignia(n);
    insignia_->setText(texto);
    insignia_->setVisible(!texto.isEmpty());
    insignia_->adjustSize();
    // The height is at least 16 pixels times the text scale, 24 at a scale of 1.5, and more if the
    // font asks for it. The width is never less than the height, so a single digit gets a square
    // box and "99+" a wider one.
    const int alto = std::max(qRound(16 * escalaTexto()), insignia_->sizeHint().height());
    insignia_->resize(std::max(alto, insignia_->width()), alto);
    // Until the bell is visible its width may not be the final one, so its size hint is used; the
    // resize caught in eventFilter corrects the place later.
    insignia_->move((campana_->isVisible() ? campana_->width() : campana_->sizeHint().width()) - insignia_->width(), 0);
    const QString ayuda = n == 0 ? t(QStringLiteral("Avisos")) : t(QStringLiteral("Avisos (%1 sin leer)").arg(n));
    campana_->setToolTip(ayuda);
    campana_->setAccessibleName(ayuda);
}

// There is room for one strip, so the order here is the priority: viewing as someone wins over the
// demonstration, and both win over the outbox. With neither of them, 2 waiting items give Cola and
// 0 give Ninguna.
Armazon::Franja Armazon::franjaPara(bool verComo, bool demo, int porMandar)
{
    if (verComo)
        return Franja::VerComo;
    if (demo)
        return Franja::Demo;
    return porMandar > 0 ? Franja::Cola : Franja::Ninguna;
}

// Works out which strip is due, empties the row and fills it again. The kind on show is kept in
// the strip's `modo` property. The coloured strips are rebuilt on each call, which is how they
// take on a new language or theme.
void Armazon::pintarFranja()
{
    const int parados = api_ ? static_cast<int>(api_->cola().itemsDe(api_->cuentaCola()).size()) : 0;
    const Franja f = api_ ? franjaPara(api_->verComo.has_value(), api_->demo, parados) : Franja::Ninguna;
    // Not set before the first call: the value is then invalid, and the strip is built whatever
    // its kind.
    const QVariant antes = franja_->property("modo");
    // The outbox strip, once placed, follows the outbox (and its colour change animates) by itself.
    if (f == Franja::Cola && antes.isValid() && antes.toInt() == static_cast<int>(Franja::Cola))
        return;
    auto* fila = static_cast<QHBoxLayout*>(franja_->layout());
    // takeAt hands the layout item over to the caller, so it is deleted here. The widget belongs
    // to the strip and not to the item, and has to be removed on its own.
    while (QLayoutItem* item = fila->takeAt(0)) {
        // Out of the layout it keeps its old place and size until it goes: hidden, it is not drawn
        // over the new strip meanwhile.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    franja_->setProperty("modo", static_cast<int>(f));
    if (f == Franja::Ninguna) {
        franja_->hide();
        return;
    }
    if (f == Franja::Cola) {
        // The same widget serves for all kinds of strip, so the name, colour and fill of a
        // coloured one must be undone first.
        franja_->setObjectName(QStringLiteral("franja"));
        franja_->setStyleSheet({});
        franja_->setAutoFillBackground(false);
        franja_->setFixedHeight(FranjaCola::kAlto);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addWidget(new FranjaCola(api_, franja_));
        franja_->show();
        return;
    }
    // At least one line's height; a second line when the words need it.
    franja_->setMinimumHeight(40);
    // The constructor and the outbox strip fix the height, which sets the upper limit too. It has
    // to be lifted, or a second line would have no room.
    franja_->setMaximumHeight(QWIDGETSIZE_MAX);
    const bool verComo = f == Franja::VerComo;
    const QColor color = QColor::fromRgb(verComo ? Colores::azul : Colores::ambar);
    franja_->setObjectName(verComo ? QStringLiteral("franja-ver-como") : QStringLiteral("franja-demo"));
    franja_->setAutoFillBackground(true);
    ponerEstilo(franja_, QStringLiteral("background: %1;").arg(tintada(this, color, verComo ? 0.18 : 0.1).name()));
    fila->setContentsMargins(16, 4, 8, 4);
    fila->setSpacing(8);
    auto* ico = new QLabel(franja_);
    ico->setPixmap(icono(verComo ? QStringLiteral("visibility") : QStringLiteral("play_arrow"), tinta(this, color))
                       .pixmap(18, 18));
    fila->addWidget(ico);
    QString texto;
    if (verComo) {
        // The name may be missing from the answer; the strip then says "el cliente".
        const std::optional<QString> persona = json::textoSi(*api_->verComo, "persona");
        texto = t(QStringLiteral("Viendo como {} · solo mirar"), {persona ? *persona : t(QStringLiteral("el cliente"))});
    } else {
        texto = t(QStringLiteral("Demostración: nada de lo que hagas se guarda."));
    }
    // Two lines at most, the second cut to the strip's width with "…" whenever the width or the text
    // size changes: a narrow window shows the whole notice before it cuts it.
    auto* etiqueta = new TextoEnLineas(texto, 2, franja_);
    etiqueta->setObjectName(QStringLiteral("texto-franja"));
    etiqueta->setFont(fuenteTema(13));
    // The wanted width is ignored, so a long notice takes what the row leaves and does not push
    // the window wider.
    QSizePolicy politica(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its height follows its lines at the width it is given.
    politica.setHeightForWidth(true);
    etiqueta->setSizePolicy(politica);
    // The person's name comes from the server: never read as rich text.
    etiqueta->setToolTip(consejoLiteral(texto));
    fila->addWidget(etiqueta, 1);
    auto* salir = new QPushButton(t(QStringLiteral("Salir")), franja_);
    salir->setObjectName(QStringLiteral("salir-franja"));
    ponerClase(salir, "texto");
    connect(salir, &QPushButton::clicked, this, [this, verComo] {
        // `verComo` is the kind of strip this button was built for. Viewing as someone ends
        // through the Api, the demonstration through a hook that is called only if it is set.
        if (verComo) {
            if (api_)
                lanzar(api_->salir());
        } else if (ganchos::volverAMiCuenta) {
            ganchos::volverAMiCuenta();
        }
    });
    fila->addWidget(salir);
    franja_->show();
}

void Armazon::colocarPedir()
{
    // isHidden tells whether the button itself was hidden, and not whether it is on screen. So it
    // can be placed before the shell is first shown.
    if (pedir_->isHidden())
        return;
    pedir_->adjustSize();
    const QRect zona = contenido_->geometry();
    // The lower right corner of the tab area, 16 pixels from both edges, in the coordinates of
    // `armazon_`, the parent of both. With the area at x 80, 920 wide, and a button of 120, x is
    // 80 + 920 - 120 - 16 = 864.
    pedir_->move(zona.x() + zona.width() - pedir_->width() - 16, zona.y() + zona.height() - pedir_->height() - 16);
    pedir_->raise();
    // Its height follows the text size: the room at the end of the lists under it too.
    for (int i = 0; i < paginas_.size() && i <= 2; ++i)
        if (paginas_[i])
            ponerHuecoFlotante(paginas_[i], huecoDeBoton(pedir_));
}

// Puts up or takes down the mandatory two-step page. `paginaCompuerta_` is the state: it is set
// exactly while the gate is up, and a call for the state already in place does nothing, so the
// constructor and the Api's signal can both call it.
void Armazon::ponerCompuerta(bool puesta)
{
    if (puesta == (paginaCompuerta_ != nullptr))
        return;
    if (puesta) {
        // The tab pages go while the gate is shown; the selection stays.
        for (int i = 0; i < paginas_.size(); ++i) {
            if (QWidget* p = paginas_[i]) {
                // The exchange of construirMostradas the other way round, again with the new
                // widget first so the indexes hold. The entry in `paginas_` must become null, or
                // the page would not be built again later.
                auto* hueco = new QWidget(contenido_);
                contenido_->insertWidget(i, hueco);
                contenido_->removeWidget(p);
                p->deleteLater();
                paginas_[i] = nullptr;
            }
        }
        Pagina* gate = crearPagina(QStringLiteral("DosPasosObligatorioPagina"), api_, usuario_);
        // The gate has no back button; it goes when ponerCompuerta is called with false, as the
        // Api's signal does.
        gate->ponerAtras(false);
        paginaCompuerta_ = gate;
        compuerta_->addWidget(gate);
        compuerta_->setCurrentWidget(gate);
        return;
    }
    // The member is cleared first, because construirMostradas below returns at once while it is
    // set. That call then builds all the tabs shown before anew, and pintar returns to the one
    // that was selected.
    QWidget* gate = std::exchange(paginaCompuerta_, nullptr);
    compuerta_->removeWidget(gate);
    gate->deleteLater();
    compuerta_->setCurrentWidget(armazon_);
    construirMostradas();
    pintar();
}

// Back is the shell's business while there is something to step out of: a tab other than the
// first, the view as someone else, or the demonstration.
bool Armazon::interceptaAtras() const
{
    const bool verComo = api_ && api_->verComo;
    const bool demo = api_ && api_->demo;
    return elegida_ != 0 || verComo || demo;
}

void Armazon::alVolver()
{
    if (!interceptaAtras())
        return; // nothing behind the shell: the request is not ours
    // One step for each request: someone viewing as a client on the third tab first goes to the
    // first tab, and only the next request ends the view.
    if (elegida_ != 0)
        elegir(0);
    else if (api_ && api_->verComo)
        lanzar(api_->salir());
    else if (api_ && api_->demo && ganchos::volverAMiCuenta)
        ganchos::volverAMiCuenta();
}

// Follows the two widgets that carry something placed by hand: the tab area with "Pedir" and the
// bell with its badge. No event is held back here; the base class gives the answer.
bool Armazon::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == contenido_) {
        const QEvent::Type tipo = evento->type();
        if (tipo == QEvent::Resize || tipo == QEvent::Move || tipo == QEvent::Show)
            colocarPedir();
    }
    // The bell's size follows the text size: its badge keeps to its corner.
    if (objeto == campana_ && evento->type() == QEvent::Resize && insignia_)
        insignia_->move(campana_->width() - insignia_->width(), 0);
    return Pagina::eventFilter(objeto, evento);
}

void Armazon::resizeEvent(QResizeEvent* e)
{
    Pagina::resizeEvent(e);
    // conRail reads the width, so each new size may change the navigation.
    pintar();
}

void Armazon::showEvent(QShowEvent* e)
{
    Pagina::showEvent(e);
    // The shell is shown again each time it comes back from being hidden; the flag lets the
    // questions start once in its life.
    if (novedadesHechas_)
        return;
    novedadesHechas_ = true;
    // Waits for the event loop, so the show is over before novedades checks isVisible and opens
    // dialogs. With `this` as context, the call is dropped if the shell is deleted first.
    QTimer::singleShot(0, this, [this] { lanzar(novedades()); });
}

// Returns at once; the page's result is not waited for. pedir does the same steps itself because
// it has to act after the page closes.
void Armazon::abrir(const QString& nombre, Json args)
{
    lanzar(ir(this, crearPagina(nombre, api_, usuario_, args)));
}

QCoro::Task<> Armazon::pedir()
{
    QPointer<Armazon> vivo(this);
    // A blank request: no service chosen, normal priority and an empty list of attachments.
    const Json args = {{"servicio", nullptr},
                       {"titulo", ""},
                       {"descripcion", ""},
                       {"prioridad", "normal"},
                       {"adjuntos", Json::array()}};
    QCoro::Task<Json> abierta = ir(this, crearPagina(QStringLiteral("PedirPagina"), api_, usuario_, args));
    co_await abierta;
    // Shell and session may both have gone while the page was open. If not, the data is refreshed
    // however the page was closed.
    if (!vivo || !api_)
        co_return;
    api_->refrescar();
}

// The answer itself is not used here. A changed unread count comes back through sinLeerCambiado,
// which the constructor has connected to pintarCampana.
QCoro::Task<> Armazon::campana()
{
    QPointer<Armazon> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    try {
        // `avisos` itself takes `sin_leer` into the Api's unread count.
        QCoro::Task<Json> avisos = api->avisos(0);
        co_await avisos;
    } catch (...) {
        // The badge keeps its value.
    }
}

// Decides whether the news is shown, from the version last recorded. With none recorded, someone
// already asked about notices must have used the app before and counts as updated; someone never
// asked is new and gets no news. soloArreglo can still hold it back for an updated user.
bool Armazon::novedadesDebidas(const QString& versionUsada, bool avisosPreguntado)
{
    if (versionUsada == version::app())
        return false;
    const bool actualizada = !versionUsada.isEmpty() || avisosPreguntado;
    return actualizada && !Preferencias::soloArreglo(versionUsada);
}

// Runs two steps in order: the news of a new version, then the question about notices. Each is
// marked in the preferences before its dialog opens, so closing the app halfway does not bring the
// same dialog back. After each wait the pointers are checked again, since the shell or the session
// may have gone.
QCoro::Task<> Armazon::novedades()
{
    QPointer<Armazon> vivo(this);
    // Only the own account's shell: the root gives the notice service to nothing else.
    QPointer<AvisosMovil> avisos = Entorno::avisosDe(this);
    QPointer<Api> api = api_;
    // The shell may have been hidden again since the timer was set. Leaving here marks nothing as
    // done, so a later shell can still show both steps.
    if (!api || !isVisible() || !avisos)
        co_return;
    // The preferences belong to the Api: read again after each wait, once it is known to be there.
    if (api->prefs().versionUsada != version::app()) {
        // Decided before the save, which overwrites the version this depends on. The save runs
        // even when no news is due, so a new user starts with the current version recorded.
        const bool debida = novedadesDebidas(api->prefs().versionUsada, api->prefs().avisosPreguntado);
        QCoro::Task<> guardar = api->prefs().cambiar([](Preferencias& p) { p.versionUsada = version::app(); });
        co_await guardar;
        if (!vivo || !api)
            co_return;
        if (debida) {
            auto* d = new QDialog(this);
            d->setObjectName(QStringLiteral("novedades"));
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->setWindowTitle(t(QStringLiteral("Novedades")));
            auto* capas = new QVBoxLayout(d);
            QLabel* titulo = tituloDialogo(QStringLiteral("Novedades"), d);
            capas->addWidget(titulo);
            auto* texto = new Texto(
                esCliente()
                    ? QStringLiteral("Nuevo: en tus servicios ves tu dominio y tu certificado de seguridad (hasta "
                                     "cuándo valen y quién los renueva) y lo que te entregamos en cada proyecto. Y en "
                                     "las redes ya puedes subir vídeos de tu negocio, no solo fotos.")
                    : QStringLiteral("Nuevo: en Más → Administración editas usuarios, cuentas, servicios, pagos y el "
                                     "catálogo. En «Modelos de IA» ves y cambias el modelo de cada proceso, agente y "
                                     "zona, y en «Así trabaja el ecosistema» lo ves trabajar en vivo."),
                d);
            texto->setWordWrap(true);
            capas->addWidget(texto);
            capas->addWidget(botonesDialogo(d, {.no = {}, .si = QStringLiteral("¡A verlo!"), .nombreSi = QStringLiteral("a-verlo")}).caja);
            // The dialog deletes itself on close: only esperarDialogo resumes after that.
            QCoro::Task<int> cerrado = esperarDialogo(d);
            co_await cerrado;
            if (!vivo || !api)
                co_return;
        }
    }
    // The question is put once, and not at all to someone whose notices are already off.
    if (api->prefs().avisosPreguntado || !api->prefs().avisos)
        co_return;
    QCoro::Task<> preguntado = api->prefs().cambiar([](Preferencias& p) { p.avisosPreguntado = true; });
    co_await preguntado;
    if (!vivo || !api)
        co_return;
    const QString titulo = QStringLiteral("¿Te avisamos en el móvil?");
    const QString texto =
        esCliente() ? QStringLiteral("Cuando te contestemos, cuando tengas un presupuesto, si entra un contacto en tu "
                                     "web o si tu web deja de funcionar.")
                    : QStringLiteral("Cuando un cliente escriba, haya un borrador listo o entre un cobro.");
    QCoro::Task<bool> pregunta =
        confirmar(this, titulo, texto, {.si = QStringLiteral("Sí, avísame"), .no = QStringLiteral("Ahora no")});
    const bool si = co_await pregunta;
    // A yes needs the notice service and a no needs the preferences in the Api, so the Api is
    // checked only on the way to the no.
    if (!vivo || !avisos)
        co_return;
    if (si) {
        QCoro::Task<bool> permiso = avisos->pedirPermiso();
        // encender follows whatever the answer to the permission was; only the shell and the
        // service must still be there.
        co_await permiso;
        if (vivo && avisos)
            avisos->encender();
        co_return;
    }
    if (!api)
        co_return;
    // The no is stored first, and then the background part is stopped. That last step asks only
    // for the notice service, so it is done even if the shell has closed meanwhile.
    QCoro::Task<> apagar = api->prefs().cambiar([](Preferencias& p) { p.avisos = false; });
    co_await apagar;
    if (avisos)
        avisos->apagarSegundoPlano();
}
