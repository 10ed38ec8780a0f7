/*
 * Shows the plans and packs in two tabbed lists and lets one entry at a time be edited in a
 * dialog. The loaded JSON reaches construir, which builds both lists; tapping a row launches
 * editar, which waits for the dialog's body, works out the entry's route and hands both to
 * guardarYRecargar. The kind of entry, fixed when the dialog opens, decides which price label is
 * shown and which key the price is sent under. The chosen tab is kept in the page, not in the
 * lists, so it holds when the lists are built again.
 */
#include "pantallas/admin/catalogo_admin.h"
#include "contado.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/servidor_ventas.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/dialogo.h"
#include "widgets/pestanas.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/titulo_dialogo.h"

namespace {

// One entry per line, the form the dialog's text box edits; cuerpoCatalogo splits it back on the
// same line break.
QString incluyeCatalogoAdmin(const Json& entrada)
{
    QStringList l;
    for (const Json& x : json::lista(entrada, "incluye"))
        l << json::comoTexto(x);
    return l.join(QLatin1Char('\n'));
}

// The position here is also the button id and the index in the stack, so plans must stay first.
// The texts are kept untranslated because elegirPestana compares against them.
const char* const kPestanasCatalogoAdmin[] = {"Planes", "Packs"};

} // namespace

namespace admin {

// Looks at whether a price is present, not at its value. A plan with 20 a month and 200 a year is
// PlanMes, one with only the 200 is PlanAnual, and one with neither falls back to PlanMes.
TipoCatalogo tipoCatalogo(const Json& e, bool esPlan)
{
    if (!esPlan)
        return TipoCatalogo::Pack;
    return !json::numero(e, "precio_mes") && json::numero(e, "precio_anual") ? TipoCatalogo::PlanAnual : TipoCatalogo::PlanMes;
}

QString etiquetaPrecio(TipoCatalogo tipo)
{
    switch (tipo) {
    case TipoCatalogo::Pack:
        return QStringLiteral("Precio (€, IVA incluido)");
    case TipoCatalogo::PlanAnual:
        return QStringLiteral("Precio al año (€)");
    case TipoCatalogo::PlanMes:
        // The monthly case leaves the switch for the return at the end, which also gives the
        // function a result on every path.
        break;
    }
    return QStringLiteral("Precio al mes (€)");
}

// Must agree with the keys edicionCatalogo reads, or an edited price would be written to a
// different field from the one shown.
std::string clavePrecio(TipoCatalogo tipo)
{
    switch (tipo) {
    case TipoCatalogo::Pack:
        return "precio";
    case TipoCatalogo::PlanAnual:
        return "precio_anual";
    case TipoCatalogo::PlanMes:
        break;
    }
    return "precio_mes";
}

// Turns the server's entry into editable text; cuerpoCatalogo goes the other way.
EdicionCatalogo edicionCatalogo(const Json& e, TipoCatalogo tipo)
{
    EdicionCatalogo r;
    r.nombre = json::texto(e, "nombre");
    // A plan shows its monthly price when it has one and its yearly price otherwise, the same
    // preference as tipoCatalogo, so the figure matches the label and the key it is saved under.
    const std::optional<double> precio = tipo == TipoCatalogo::Pack ? json::numero(e, "precio")
        : json::numero(e, "precio_mes")                           ? json::numero(e, "precio_mes")
                                                                  : json::numero(e, "precio_anual");
    // Always two decimals with a comma: 12.5 becomes "12,50", and an entry with no price shows
    // "0,00".
    r.precio = QString::number(precio.value_or(0), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    r.mejoras = QString::number(json::truncado(e, "mejoras_mes").value_or(0));
    r.incluye = incluyeCatalogoAdmin(e);
    r.activo = !json::esFalso(e, "activo");
    return r;
}

// Builds the body from the typed text. A yearly plan with "120,00" sends 120 under precio_anual
// and leaves precio_mes out altogether.
Json cuerpoCatalogo(TipoCatalogo tipo, const EdicionCatalogo& e)
{
    Json c = Json::object();
    c["nombre"] = json::s(e.nombre.trimmed());
    // A price that does not read, blank included, leaves its key out instead of sending a zero.
    if (const std::optional<double> precio = numeroDe(e.precio))
        c[clavePrecio(tipo)] = *precio;
    if (tipo != TipoCatalogo::Pack) {
        bool ok = false;
        // Whole numbers only: "3" gives 3, while a blank, "2,5" or a figure too big for 64 bits
        // gives 0.
        const qint64 mejoras = e.mejoras.trimmed().toLongLong(&ok);
        c["mejoras_mes"] = ok ? mejoras : 0;
    }
    Json incluye = Json::array();
    // Blank lines are dropped and the rest trimmed, so "A", an empty line and " B " become two
    // items, A and B. With nothing typed an empty array is still sent.
    for (const QString& linea : e.incluye.split(QLatin1Char('\n')))
        if (!linea.trimmed().isEmpty())
            incluye.push_back(json::s(linea.trimmed()));
    c["incluye"] = incluye;
    c["activo"] = e.activo;
    return c;
}

// Joins only the pieces that apply. A plan with both prices shows just the monthly one, in line
// with how tipoCatalogo classes it.
QString lineaPlan(const Json& p)
{
    QStringList l;
    if (json::numero(p, "precio_mes"))
        l << t(QStringLiteral("{} / mes"), {_euros(json::en(p, "precio_mes"))});
    else
        l << t(QStringLiteral("{} / año"), {_euros(json::en(p, "precio_anual"))});
    // A missing count is taken as 0, and 0 adds no piece.
    if (json::numero(p, "contratados").value_or(0) > 0)
        l << contada(json::texto(p, "contratados"), QStringLiteral("{} lo tiene"), QStringLiteral("{} lo tienen"));
    if (!json::verdad(p, "activo"))
        l << t(QStringLiteral("no se vende"));
    if (json::verdad(p, "cambiado"))
        l << t(QStringLiteral("cambiado"));
    return l.join(QStringLiteral(" · "));
}

// The price always comes first; the category and the hidden mark are added only when they apply.
QString lineaPack(const Json& p)
{
    QStringList l{_euros(json::en(p, "precio"))};
    if (const auto categoria = json::textoSi(p, "categoria"))
        l << *categoria;
    if (!json::verdad(p, "activo"))
        l << t(QStringLiteral("oculto"));
    return l.join(QStringLiteral(" · "));
}

// ---- Edit dialog

DialogoCatalogo::DialogoCatalogo(const Json& entrada, bool esPlan, QWidget* padre)
    : QDialog(padre), tipo_(tipoCatalogo(entrada, esPlan))
{
    // tipo_ is already set by the initialiser list, and the price read here depends on it.
    const EdicionCatalogo e = edicionCatalogo(entrada, tipo_);
    setObjectName(QStringLiteral("admin-catalogo-dialogo"));
    const QString titulo = esPlan ? QStringLiteral("Plan") : QStringLiteral("Pack");
    setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(12);
    QLabel* cabeza = tituloDialogo(titulo, this);
    capas->addWidget(cabeza);
    // Only the fields scroll; the title and the buttons sit outside this area and stay in view on
    // a short window.
    auto* zona = new QScrollArea(this);
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    auto* dentro = new QWidget;
    auto* col = new QVBoxLayout(dentro);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    zona->setWidget(dentro);
    capas->addWidget(zona, 1);

    nombre_ = new QLineEdit(e.nombre);
    nombre_->setObjectName(QStringLiteral("admin-catalogo-nombre"));
    col->addWidget(admin::campo(QStringLiteral("Nombre"), nombre_));
    precio_ = new QLineEdit(e.precio);
    precio_->setObjectName(QStringLiteral("admin-catalogo-precio"));
    precio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(admin::campo(etiquetaPrecio(tipo_), precio_));
    // Packs never get this field, so mejoras_ stays null for them and must be checked before use.
    if (esPlan) {
        mejoras_ = new QLineEdit(e.mejoras);
        mejoras_->setObjectName(QStringLiteral("admin-catalogo-mejoras"));
        mejoras_->setInputMethodHints(Qt::ImhDigitsOnly);
        col->addWidget(admin::campo(QStringLiteral("Mejoras o cambios incluidos al mes"), mejoras_));
    }
    incluye_ = new QPlainTextEdit(e.incluye);
    incluye_->setObjectName(QStringLiteral("admin-catalogo-incluye"));
    medirLineas(incluye_, 3, 8, true);
    // Tab moves on to the next control instead of typing a tab character into the list.
    incluye_->setTabChangesFocus(true);
    col->addWidget(admin::campo(QStringLiteral("Qué incluye (una cosa por línea)"), incluye_));
    activo_ = new FilaInterruptor(QStringLiteral("Se vende"), QStringLiteral("Si lo apagas, quien ya lo tiene lo sigue teniendo."));
    activo_->interruptor()->setObjectName(QStringLiteral("admin-catalogo-activo"));
    activo_->ponerValor(e.activo);
    connect(activo_->interruptor(), &Interruptor::pedido, this, [this](bool v) { activo_->ponerValor(v); });
    col->addWidget(activo_);
    if (esPlan) {
        auto* nota = new Texto(QStringLiteral("Quien ya tiene el plan sigue pagando lo suyo: para subirle el precio, «Subida de precios»."));
        nota->setObjectName(QStringLiteral("admin-catalogo-nota"));
        nota->setWordWrap(true);
        ponerClase(nota, "pequeno");
        col->addWidget(nota);
    }
    col->addStretch(1);

    // Every action in the dialog's one row, which goes into a column when the window is narrow.
    auto* caja = static_cast<QDialogButtonBox*>(botonesGuardar(this, QStringLiteral("admin-catalogo")));
    // Offered only for a plan the server marks as changed; packs have no such button.
    if (esPlan && json::verdad(entrada, "cambiado")) {
        QPushButton* original = otroBotonDialogo(caja, QStringLiteral("Volver al original"), QStringLiteral("admin-catalogo-original"));
        connect(original, &QPushButton::clicked, this, [this] {
            // The flag is set before closing so that cuerpo() sees it. QDialog::accept is called
            // directly to skip the price check below, since the typed fields are not sent in this
            // case.
            original_ = true;
            QDialog::accept();
        });
    }
    capas->addWidget(caja);
    resize(460, 620);
}

// Rebuilds the body from the widgets on each call, unless the return to the original was chosen,
// which ignores whatever was typed.
Json DialogoCatalogo::cuerpo() const
{
    if (original_)
        return Json{{"original", true}};
    EdicionCatalogo e;
    e.nombre = nombre_->text();
    e.precio = precio_->text();
    // The empty text for a pack goes no further: cuerpoCatalogo writes mejoras_mes only for plans.
    e.mejoras = mejoras_ ? mejoras_->text() : QString();
    e.incluye = incluye_->toPlainText();
    e.activo = activo_->valor();
    return cuerpoCatalogo(tipo_, e);
}

// A blank price is let through, and the body then carries no price key.
void DialogoCatalogo::accept()
{
    // A price that does not read is refused here, with what was typed kept.
    if (!precio_->text().trimmed().isEmpty() && !numeroDe(precio_->text())) {
        avisar(this, QStringLiteral("«{}» no es un importe válido."), {precio_->text().trimmed()});
        precio_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace admin

// ---- Page

AdminCatalogoPagina::AdminCatalogoPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Catálogo"), api, padre)
{
    setObjectName(QStringLiteral("AdminCatalogoPagina"));
    // The two tabs under the title, as the app's other tabbed pages show theirs.
    auto* arriba = new QWidget;
    auto* capas = new QHBoxLayout(arriba);
    capas->setContentsMargins(16, 8, 16, 4);
    auto* barra = new BarraPestanas(arriba);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(barra, 1);
    pestanas_ = new QButtonGroup(arriba);
    pestanas_->setExclusive(true);
    int i = 0;
    for (const char* texto : kPestanasCatalogoAdmin) {
        auto* b = new BotonPestana(barra);
        b->setText(t(QString::fromUtf8(texto)));
        b->setObjectName(i == 0 ? QStringLiteral("admin-catalogo-planes") : QStringLiteral("admin-catalogo-packs"));
        b->setCheckable(true);
        b->setChecked(i == pestana_);
        // The id given is the value before the increment, so the buttons get 0 and 1, matching the
        // pages of the stack.
        pestanas_->addButton(b, i++);
        fila->addWidget(b);
    }
    fila->addStretch(1);
    // idClicked comes only from a click, not from setChecked, which is why elegirPestana has to
    // call mostrarPestana itself.
    connect(pestanas_, &QButtonGroup::idClicked, this, [this](int id) {
        pestana_ = id;
        mostrarPestana();
    });
    ponerArriba(arriba);
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::catalogo(*api); });
}

// Takes the untranslated label. An unknown one returns false and leaves the current tab as it was.
bool AdminCatalogoPagina::elegirPestana(const QString& etiqueta)
{
    // The bound is the length of kPestanasCatalogoAdmin and has to change with it.
    for (int i = 0; i < 2; ++i)
        if (etiqueta == QString::fromUtf8(kPestanasCatalogoAdmin[i])) {
            pestana_ = i;
            pestanas_->button(i)->setChecked(true);
            mostrarPestana();
            return true;
        }
    return false;
}

void AdminCatalogoPagina::mostrarPestana()
{
    // There is no stack until construir has run; a tab chosen before then waits in pestana_ and is
    // applied when the stack is built.
    if (pila_)
        pila_->setCurrentIndex(pestana_);
}

QWidget* AdminCatalogoPagina::construir(const Json& datos)
{
    auto* pila = new QStackedWidget;
    pila->setObjectName(QStringLiteral("admin-catalogo-pila"));
    // Plans first and packs second, because the order of insertion gives each page the index its
    // tab button uses.
    for (const bool esPlan : {true, false}) {
        Lista* lista = admin::listaAdmin();
        lista->setObjectName(esPlan ? QStringLiteral("admin-lista-planes") : QStringLiteral("admin-lista-packs"));
        for (const Json& e : json::lista(datos, esPlan ? "planes" : "packs")) {
            if (!e.is_object())
                continue;
            const bool activo = json::verdad(e, "activo");
            const QString nombre = esPlan ? QStringLiteral("plan-") + json::texto(e, "clave") : QStringLiteral("pack-") + json::texto(e, "id");
            const QString iconoFila = esPlan ? (activo ? QStringLiteral("autorenew") : QStringLiteral("pause_circle"))
                                             : (activo ? QStringLiteral("inventory_2") : QStringLiteral("visibility_off"));
            Tocable* f = admin::fila(nombre, iconoFila, json::texto(e, "nombre"), esPlan ? admin::lineaPlan(e) : admin::lineaPack(e),
                                     [this, e, esPlan] { lanzar(editar(e, esPlan)); }, QStringLiteral("edit"),
                                     QColor(activo ? Colores::azul : Colores::gris));
            if (auto* titulo = f->findChild<QLabel*>(QStringLiteral("titulo")))
                titulo->setFont(fuenteTema(15, QFont::Bold));
            ponerClase(f, "tarjeta");
            lista->anadir(f);
        }
        lista->columna()->addStretch(1);
        pila->addWidget(lista);
    }
    // A new stack starts at page 0, so it is stored first and then moved to the tab in pestana_;
    // otherwise a reload would show plans under a checked packs tab.
    pila_ = pila;
    mostrarPestana();
    return pila;
}

// The entry is taken by value because the coroutine is suspended while the dialog is open and a
// reference could dangle.
QCoro::Task<> AdminCatalogoPagina::editar(Json entrada, bool esPlan)
{
    QPointer<AdminCatalogoPagina> vivo(this);
    auto* d = new admin::DialogoCatalogo(entrada, esPlan, this);
    QCoro::Task<std::optional<Json>> pedido = cuerpoDe(d, [d] { return d->cuerpo(); });
    const std::optional<Json> cuerpo = co_await std::move(pedido);
    // The page may have been destroyed during the wait, so it is checked before any use, together
    // with a dialog closed without a body.
    if (!cuerpo || !vivo)
        co_return;
    // Plans are addressed by clave and packs by id. If no route comes out of it, nothing is sent.
    const auto ruta = rutas::segura(vivo, [&] {
        return esPlan ? admin::rutaPlan(json::en(entrada, "clave")) : admin::rutaPack(json::en(entrada, "id"));
    });
    if (!ruta)
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(*ruta, *cuerpo);
    co_await std::move(escrito);
}

// Built during static initialisation, it ties the page's name to the function that creates it; the
// two JSON arguments are not needed here.
static const RegistroPagina registroAdminCatalogo(QStringLiteral("AdminCatalogoPagina"),
                                                  [](Api* api, const Json&, const Json&) -> Pagina* { return new AdminCatalogoPagina(api); });
