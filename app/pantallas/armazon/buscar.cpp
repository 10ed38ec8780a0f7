/*
 * Runs a search page whose whole body is redrawn from a few members: the text in the field, the
 * last accepted results, the text they answer and the count of searches in flight. Typing restarts
 * a timer, while Enter and the dictation button go straight to the search. The search coroutine
 * stores an answer only if the field still holds its text, then repaints. Each repaint empties the
 * list and builds it again with a progress bar, a hint or the grouped cards. Tapping a card opens
 * the catalogue with the title as its search, or a destination built from the result's type and
 * id.
 */
#include "pantallas/armazon/buscar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "destino.h"
#include "enlaces.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/armazon/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// Kinds missing from the table fall back to the search icon, so a new kind from the server still
// gets a card.
QString iconoResultado(const QString& tipo)
{
    static const QHash<QString, QString> iconos = {
        {QStringLiteral("cliente"), QStringLiteral("person")},
        {QStringLiteral("servicio"), QStringLiteral("grid_view")},
        {QStringLiteral("peticion"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("contacto"), QStringLiteral("contact_phone")},
        {QStringLiteral("catalogo"), QStringLiteral("shopping_bag")},
    };
    return iconos.value(tipo, QStringLiteral("search"));
}

// The card keeps no link to the page: what a tap does comes in as a callback, and the texts are
// read from the result once, here.
QWidget* tarjetaResultado(const Json& r, std::function<void()> alTocar)
{
    auto* c = new Tocable(std::move(alTocar));
    c->setObjectName(QStringLiteral("resultado"));
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(14);
    fila->addWidget(new IconoVista(iconoResultado(json::texto(r, "tipo")), 22,
                                   [](const QWidget* w) { return tinta(w, QColor(Colores::azul)); }, c),
                    0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    // A missing title becomes an empty string, which then serves as both heading and accessible
    // name.
    const QString titulo = json::textoSi(r, "titulo").value_or(QString());
    auto* cabeza = new Literal(titulo, c);
    cabeza->setObjectName(QStringLiteral("titulo"));
    QFont negrita = cabeza->font();
    negrita.setWeight(QFont::DemiBold);
    cabeza->setFont(negrita);
    cabeza->setWordWrap(true);
    textos->addWidget(cabeza);
    const QString texto = json::texto(r, "texto");
    // Without a text the second line is not created at all, so the title stays vertically centred
    // beside the icon.
    if (!texto.isEmpty()) {
        // At most two lines, the rest cut with an ellipsis.
        auto* sub = new TextoEnLineas(texto, 2, c);
        sub->setObjectName(QStringLiteral("texto"));
        ponerClase(sub, "secundario");
        textos->addWidget(sub);
    }
    fila->addLayout(textos, 1);
    fila->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                   [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, c),
                    0, Qt::AlignVCenter);
    c->setAccessibleName(titulo);
    return c;
}

} // namespace

BuscarPagina::BuscarPagina(Api* api, QWidget* padre) : Pagina({}, padre), api_(api)
{
    setObjectName(QStringLiteral("BuscarPagina"));

    auto* barra = new QWidget;
    barra->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    campo_ = new QLineEdit(barra);
    campo_->setObjectName(QStringLiteral("buscar"));
    soloAyuda(campo_, QStringLiteral("Buscar…"));
    campo_->setFrame(false);
    campo_->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    campo_->setAccessibleName(t(QStringLiteral("Buscar")));
    campo_->setInputMethodHints(Qt::ImhNoPredictiveText);
    fila->addWidget(campo_, 1);
    // Dictation needs the device object of the session, so without one there is no button. Its
    // callback searches the field as it stands, without the typing delay.
    if (api_)
        dictar_ = new BotonDictar(api_->dispositivo(), campo_, false, [this] { lanzar(buscar(campo_->text().trimmed())); },
                                  barra);
    if (dictar_)
        fila->addWidget(dictar_);
    ponerAccion(barra);
    // This handler uses the list, which is created further down, so nothing between here and there
    // may announce a language change. Placeholder and accessible names are set again by hand; the
    // body is translated by rebuilding it.
    connect(Idioma::avisador(), &Idioma::cambiado, campo_, [this] {
        campo_->setPlaceholderText(t(QStringLiteral("Buscar…")));
        campo_->setAccessibleName(t(QStringLiteral("Buscar")));
        lista_->setAccessibleName(t(QStringLiteral("Buscar")));
        pintar();
    });

    // Single shot: each edit starts it over, so a search leaves only after 350 ms without typing.
    // With edits at 0, 200 and 400 ms it fires once, at 750 ms.
    espera_ = new QTimer(this);
    espera_->setSingleShot(true);
    espera_->setInterval(kEsperaMs);
    connect(espera_, &QTimer::timeout, this, [this] {
        // A page already taken off the screen, waiting to be deleted, searches nothing.
        if (montada(this) && isVisible())
            lanzar(buscar(pendiente_.trimmed()));
    });
    // Qt emits textEdited for the user's edits and not for setText, so filling the field from code
    // does not start the timer.
    connect(campo_, &QLineEdit::textEdited, this, &BuscarPagina::cambia);
    connect(campo_, &QLineEdit::returnPressed, this, [this] { lanzar(buscar(campo_->text().trimmed())); });

    lista_ = new Lista;
    lista_->setObjectName(QStringLiteral("lista-busqueda"));
    // The search field stands for the title: the results are named after it.
    lista_->setAccessibleName(t(QStringLiteral("Buscar")));
    lista_->columna()->setSpacing(8);
    ponerContenido(lista_);
    pintar();
    // Giving focus to the page gives it to the field.
    setFocusProxy(campo_);
    // Deferred to the next turn of the event loop, since the page is still being built and is not
    // on screen yet. With the field as context, the call is dropped if the field dies first.
    QTimer::singleShot(0, campo_, [c = campo_] { c->setFocus(Qt::OtherFocusReason); });
}

// False also when there is no session or no signed-in user, in which case the hint shown is the
// one for staff.
bool BuscarPagina::esCliente() const
{
    return api_ && api_->usuario && json::texto(*api_->usuario, "rol") == QLatin1String("cliente");
}

void BuscarPagina::cambia(const QString& texto)
{
    pendiente_ = texto;
    espera_->start();
}

// The text is taken by value because the coroutine still compares it after the wait, when the
// caller's string may be gone.
QCoro::Task<> BuscarPagina::buscar(QString texto)
{
    // Under two characters nothing is asked of the server: the old results are cleared so that the
    // hint can show. An earlier search may still be in flight; its answer is dropped later because
    // the field no longer matches.
    if (texto.size() < 2) {
        resultados_ = Json::array();
        pintar();
        co_return;
    }
    if (!api_)
        co_return;
    QPointer<BuscarPagina> vivo(this);
    // A counter and not a flag, because searches can overlap: with two in flight, the first to end
    // takes it from 2 to 1 and the progress bar stays until the second ends.
    ++ocupada_;
    pintar();
    try {
        QCoro::Task<Json> pedida = armazon::buscar(*api_, texto);
        const Json r = co_await std::move(pedida);
        // Only the answer for what the field still holds is shown.
        if (vivo && montada(this) && campo_->text().trimmed() == texto) {
            // Results and their text change together, and only here. If "ana" is answered when the
            // field already reads "anab", neither is touched. A failed search also leaves both as
            // they were, so "nothing found" is not claimed for a text that got no answer.
            resultados_ = json::lista(r, "resultados");
            ultima_ = texto;
        }
    } catch (...) {
        if (vivo && montada(this))
            avisar(this, std::current_exception());
    }
    // The page may have been deleted during the wait, so no member may be touched before this
    // check.
    if (!vivo)
        co_return;
    // Reached after success, a dropped answer and an error alike, which keeps the counter balanced
    // with the increment above.
    --ocupada_;
    pintar();
}

void BuscarPagina::abrir(const Json& r)
{
    const QString tipo = json::texto(r, "tipo");
    const std::optional<qint64> id = json::idRegistro(r, "id");
    Navegador* nav = Navegador::de(this);
    if (!nav || !api_)
        return;
    // Handled before the id check because a catalogue entry is opened by its title and needs no
    // id.
    if (tipo == QLatin1String("catalogo")) {
        Json args = Json::object();
        args["embebida"] = false;
        args["presupuesto"] = false;
        args["clave"] = nullptr;
        args["buscar"] = json::s(json::textoSi(r, "titulo").value_or(QString()));
        lanzar(ir(this, crearPagina(QStringLiteral("CatalogoPagina"), api_, api_->usuario.value_or(Json::object()), args)));
        return;
    }
    static const QStringList conDestino = {QStringLiteral("cliente"), QStringLiteral("servicio"),
                                           QStringLiteral("peticion"), QStringLiteral("contacto")};
    // An unlisted kind returns quietly. The id is tested second and only for kinds that need it;
    // the dereference below relies on that test having passed.
    if (!conDestino.contains(tipo) || !idOAviso(this, id))
        return;
    lanzar(abrirDestino(nav, api_, Destino(tipo, *id)));
}

void BuscarPagina::pintar()
{
    // Everything below the field is drawn again from the state.
    QVBoxLayout* col = lista_->columna();
    while (col->count() > 0) {
        // takeAt hands the layout item over to the caller, so it is deleted here. That does not
        // delete the widget it holds, which is dealt with separately; the stretch has no widget.
        QLayoutItem* item = col->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Out of the tree at once; deleted once the event that led here is over.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // The stretch goes in first because the list inserts its rows above it.
    col->addStretch(1);
    // Results from the previous search stay below the bar while a new one runs; only the two
    // empty-state messages wait until nothing is in flight.
    if (ocupada()) {
        auto* barra = new QProgressBar;
        barra->setObjectName(QStringLiteral("buscando"));
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedHeight(2);
        lista_->anadir(barra);
    }
    const QString actual = campo_->text().trimmed();
    const bool vacios = resultados_.empty();
    if (!ocupada() && vacios && actual.size() < 2) {
        auto* pista = new Vacio(esCliente() ? QStringLiteral("Busca en tus servicios, peticiones, archivos, pagos, "
                                                             "contactos y en lo que puedes contratar.")
                                            : QStringLiteral("Busca clientes, servicios, peticiones, pagos, contactos y el "
                                                             "catálogo."),
                                QStringLiteral("manage_search"));
        pista->setObjectName(QStringLiteral("pista"));
        lista_->anadir(pista);
    } else if (!ocupada() && !ultima_.isEmpty() && vacios && actual == ultima_) {
        auto* nada = new Vacio(QStringLiteral("Nada con «") + ultima_ + QStringLiteral("»."), QStringLiteral("search_off"));
        nada->setObjectName(QStringLiteral("sin-resultados"));
        lista_->anadir(nada);
    }
    // Groups in the order of their first result; results in the answer's order.
    QStringList grupos;
    // Grouping keeps the server's ranking. Results whose groups run A, B, A give the headings A
    // and B, with the first and third results under A and the second under B.
    for (const Json& r : resultados_) {
        const QString g = json::texto(r, "grupo");
        if (!grupos.contains(g))
            grupos << g;
    }
    for (const QString& g : std::as_const(grupos)) {
        auto* titulo = new Titulo(g);
        titulo->setObjectName(QStringLiteral("grupo"));
        titulo->setProperty("grupo", g);
        lista_->anadir(titulo);
        // The tap holds its own copy of the result, since the stored results may be replaced while
        // the card is still alive.
        for (const Json& r : resultados_)
            if (json::texto(r, "grupo") == g)
                lista_->anadir(tarjetaResultado(r, [this, r] { abrir(r); }));
    }
}

// Registered under its name so that the page can be created from a string. The two Json arguments
// are ignored: this page needs only the session.
static const RegistroPagina registroBuscar(QStringLiteral("BuscarPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new BuscarPagina(api);
});
