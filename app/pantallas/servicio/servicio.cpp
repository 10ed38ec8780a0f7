/*
 * Builds the service page's frame and keeps its tabs in step with each record loaded. The loader
 * fetches the service and calls construir, which makes the frame once and then has ponerServicio
 * rebuild the buttons and views from the tabs the record calls for. Tabs with a widget of their
 * own keep it between loads, while the others are made again and return to their scroll position.
 * The tab list, the views, the stack and the button ids share one index, so they must change
 * together.
 */
#include "pantallas/servicio/servicio.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/redes_cliente.h"
#include "pantallas/servicio/estado_servicio.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/lugar.h"
#include "widgets/pestanas.h"

// The service page's frame: the tab rule, the tab bar and the views under it. Each tab's content has
// its own file.

namespace {

// A lower limit in sizeHint and not a fixed height, so a larger text size can still make the tab
// grow.
constexpr int kAltoPestana = 62;

constexpr int kAnchoPestana = 84;

// The bar scrolls sideways, so a tab keeps its whole label where the shell's fixed bar would cut it:
// never narrower than its label, nor than the bar's usual tab.
class PestanaEntera : public BotonPestana {
public:
    using BotonPestana::BotonPestana;
    // At least the design's size, and as tall as its icon and word at a larger text size: asked
    // for, not set, so that nothing squeezes it under its word.
    QSize sizeHint() const override
    {
        // A label asking for 70 by 50 gets 84 by 62; one asking for 110 by 70 keeps its own size.
        const QSize s = BotonPestana::sizeHint();
        return {qMax(kAnchoPestana, s.width()), qMax(kAltoPestana, s.height())};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// Says which views survive a reload. It must match the switch in vistaPropia, whose default makes
// the status view: a type added here without a case there would show that view.
bool esPropia(TipoPestana tipo)
{
    return tipo == TipoPestana::Redes || tipo == TipoPestana::Email || tipo == TipoPestana::Anuncios
        || tipo == TipoPestana::Seo || tipo == TipoPestana::Estado;
}

bool aplicaEn(const Json& s, std::string_view clave) { return json::verdad(json::mapa(s, clave), "aplica"); }

// Holds only a pointer to the loader, so a card that keeps this reload after the page has gone
// ends quietly.
QCoro::Task<> recargarServicioEn(QPointer<Cargador> cargador)
{
    if (!cargador)
        co_return;
    auto recarga = cargador->recargar();
    co_await recarga;
}

// Without the Api the load fails with an exception rather than giving an empty record, which would
// be built as if it were a real service.
QCoro::Task<Json> cargarServicio(QPointer<Api> api, qint64 id)
{
    if (!api)
        throw std::runtime_error("Sin sesión");
    auto carga = api->servicio(id);
    co_return co_await carga;
}

} // namespace

// The pushes set the tab order. Four tabs have no condition, so the list is never empty and index
// 0 is the summary. A client's app with no other extras gives Resumen, Trabajo, App, Pagos,
// Archivos.
QList<PestanaServicio> pestanasServicio(const Json& s, bool equipo)
{
    QList<PestanaServicio> r;
    auto poner = [&r](TipoPestana tipo, const char* etiqueta, const char* icono) {
        r.append({tipo, QString::fromUtf8(etiqueta), QString::fromLatin1(icono)});
    };
    poner(TipoPestana::Resumen, "Resumen", "dashboard");
    poner(TipoPestana::Trabajo, "Trabajo", "checklist");
    if (json::verdad(s, "es_app"))
        poner(TipoPestana::App, "App", "phone_android");
    if (json::en(s, "redes").is_object() && aplicaEn(s, "redes"))
        poner(TipoPestana::Redes, "Redes", "campaign");
    if (aplicaEn(s, "email") && json::verdad(json::mapa(s, "email"), "disponible"))
        poner(TipoPestana::Email, "Email", "mail_outline");
    if (aplicaEn(s, "anuncios"))
        poner(TipoPestana::Anuncios, "Anuncios", "ads_click");
    if (aplicaEn(s, "seo"))
        poner(TipoPestana::Seo, "SEO", "travel_explore");
    if (aplicaEn(s, "estado_web"))
        poner(TipoPestana::Estado, "Estado", "monitor_heart");
    // The team has this tab whatever the record holds; a client needs a web, a module or domain
    // data.
    if (json::en(s, "web").is_object() || !json::lista(s, "modulos").empty() || equipo
        || json::en(s, "dominio_info").is_object())
        poner(TipoPestana::Web, "Web", "public");
    poner(TipoPestana::Pagos, "Pagos", "payments");
    poner(TipoPestana::Archivos, "Archivos", "folder");
    return r;
}

// Compares with the untranslated label, so "Pagos" works in any language. A name that is unknown,
// or whose tab this service lacks, falls back to the first tab.
int pestanaInicial(const QList<PestanaServicio>& pestanas, const std::optional<QString>& pestana)
{
    if (pestana)
        for (int i = 0; i < pestanas.size(); ++i)
            if (pestanas[i].etiqueta == *pestana)
                return i;
    return 0;
}

ServicioPagina::ServicioPagina(Api* api, qint64 id, bool equipo, std::optional<QString> pestana, QWidget* padre)
    : Pagina(QStringLiteral("Servicio"), padre), api_(api), id_(id), equipo_(equipo), pestana_(std::move(pestana))
{
    setObjectName(QStringLiteral("ServicioPagina"));
    QPointer<Api> a(api);
    // The loading function captures the Api's pointer and the id, not the page, so a load under
    // way does not lean on the page. Only the building function uses it.
    cargador_ = new Cargador([a, id]() { return cargarServicio(a, id); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    QPointer<Cargador> donde(cargador_);
    recargarTabs_ = [donde] { return recargarServicioEn(donde); };
    ponerContenido(cargador_);
}

QCoro::Task<> ServicioPagina::recargar()
{
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Returns the same frame on every load; only its content is replaced. That is what lets the
// selected tab and the kept views outlast a reload.
QWidget* ServicioPagina::construir(const Json& servicio)
{
    if (!marcoTabs_) {
        marcoTabs_ = new QWidget;
        marcoTabs_->setObjectName(QStringLiteral("pestanas-servicio"));
        auto* columna = new QVBoxLayout(marcoTabs_);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(0);
        // A scrollable bar, aligned to the start: a service with many tabs scrolls sideways.
        barra_ = new BarraPestanas;
        barra_->setObjectName(QStringLiteral("barra-pestanas"));
        barra_->setAccessibleName(t(QStringLiteral("Servicio")));
        filaBotones_ = new QHBoxLayout(barra_);
        filaBotones_->setContentsMargins(8, 0, 8, 0);
        filaBotones_->setSpacing(0);
        // The stretch stays last, since the buttons are inserted before it, and so keeps the tabs
        // at the start of the bar.
        filaBotones_->addStretch(1);
        desliza_ = new ZonaPestanas(barra_);
        desliza_->setAccessibleName(t(QStringLiteral("Servicio")));
        columna->addWidget(desliza_);
        grupo_ = new QButtonGroup(marcoTabs_);
        grupo_->setExclusive(true);
        pila_ = new QStackedWidget;
        pila_->setObjectName(QStringLiteral("vistas-servicio"));
        columna->addWidget(pila_, 1);
        // idClicked comes from a click and not from setChecked, so elegir can check the button
        // without calling itself again.
        connect(grupo_, &QButtonGroup::idClicked, this, [this](int i) { elegir(i); });
        connect(Idioma::avisador(), &Idioma::cambiado, marcoTabs_, [this] {
            for (QAbstractButton* b : grupo_->buttons()) {
                // Translates again from the source label kept in the property; the text on show is
                // already translated and could not serve as the key.
                b->setText(t(b->property("etiqueta").toString()));
                b->setAccessibleName(b->text());
            }
        });
    }
    ponerServicio(servicio);
    return marcoTabs_;
}

void ServicioPagina::ponerServicio(const Json& servicio)
{
    // Read before anything is taken out, because removing views changes the stack's current index.
    const int antes = seleccionada();
    QList<PestanaServicio> nuevas = pestanasServicio(servicio, equipo_);

    // Where each routine tab was scrolled, so a rebuilt tab comes back at the same place.
    QHash<int, int> desplazado;
    for (int i = 0; i < vistas_.size() && i < pestanas_.size(); ++i)
        if (auto* l = qobject_cast<Lista*>(vistas_[i]))
            desplazado.insert(static_cast<int>(pestanas_[i].tipo), l->verticalScrollBar()->value());

    // Take every view out; the views of their own stay alive (held by the frame) for the next build.
    for (int i = 0; i < vistas_.size(); ++i) {
        QWidget* v = vistas_[i];
        pila_->removeWidget(v);
        // pestanas_ is still the old list here and lines up with vistas_. removeWidget does not
        // delete, so each view has to be either parked under the frame or deleted.
        if (esPropia(pestanas_.value(i).tipo)) {
            v->hide();
            v->setParent(marcoTabs_);
        } else {
            // Deleted later and not at once, because the reload may have been started by a widget
            // inside this very view.
            v->deleteLater();
        }
    }
    for (QAbstractButton* b : grupo_->buttons()) {
        grupo_->removeButton(b);
        b->hide();
        b->deleteLater();
    }
    // Views of their own whose tab went away are dropped.
    for (auto it = propias_.begin(); it != propias_.end();) {
        const bool sigue = std::any_of(nuevas.begin(), nuevas.end(),
                                       [&](const PestanaServicio& p) { return static_cast<int>(p.tipo) == it.key(); });
        // An entry also goes when its widget no longer exists, so that vistaPropia makes a new
        // one.
        if (!sigue || !it.value()) {
            if (it.value())
                it.value()->deleteLater();
            it = propias_.erase(it);
        } else {
            ++it;
        }
    }

    // Replaced only now, as the steps above needed the old list to know what each view was.
    pestanas_ = std::move(nuevas);
    vistas_.clear();
    for (int i = 0; i < pestanas_.size(); ++i) {
        const PestanaServicio& p = pestanas_[i];
        QWidget* vista = nullptr;
        if (esPropia(p.tipo)) {
            vista = vistaPropia(p.tipo, servicio);
        } else {
            auto* lista = new Lista;
            lista->setObjectName(QStringLiteral("tab-") + p.etiqueta);
            lista->setAccessibleName(t(p.etiqueta));
            for (QWidget* w : contenido(p.tipo, servicio, recargarTabs_))
                lista->anadir(w);
            // A tab that was not there before has no saved position and starts at the top.
            if (desplazado.contains(static_cast<int>(p.tipo)))
                llevarBarraA(lista->verticalScrollBar(), desplazado.value(static_cast<int>(p.tipo)));
            vista = lista;
        }
        vistas_.append(vista);
        pila_->addWidget(vista);

        auto* b = new PestanaEntera(barra_);
        b->setObjectName(QStringLiteral("pestana-") + p.etiqueta);
        b->setProperty("etiqueta", p.etiqueta);
        ponerClase(b, "pestana");
        b->setText(t(p.etiqueta));
        b->setAccessibleName(t(p.etiqueta));
        b->setIcon(icono(p.icono, QPalette::ButtonText));
        ponerTamanoIcono(b, 22);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setSizePolicy(b->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        grupo_->addButton(b, i);
        // Old buttons remain in the layout until they are really deleted; inserting at i puts the
        // new ones ahead of them and of the stretch.
        filaBotones_->insertWidget(i, b);
    }

    // The tab asked for at opening counts only for the first build. Later builds start from the
    // earlier index and the new number of tabs, so a reload does not send the user back to that
    // first tab.
    const int elegida = primera_ ? pestanaInicial(pestanas_, pestana_) : pestanaTras(antes, static_cast<int>(pestanas_.size()));
    primera_ = false;
    elegir(elegida);
}

QWidget* ServicioPagina::vistaPropia(TipoPestana tipo, const Json& servicio)
{
    const int clave = static_cast<int>(tipo);
    // A view already made is returned as it is, so the record passed in matters only when the view
    // is first created.
    if (QWidget* hecha = propias_.value(clave))
        return hecha;
    QWidget* v = nullptr;
    switch (tipo) {
    case TipoPestana::Redes:
        v = new RedesServicio(api_, id_, json::verdad(json::mapa(servicio, "redes"), "puede_vincular"));
        break;
    case TipoPestana::Email: v = new EmailServicio(api_, id_); break;
    case TipoPestana::Anuncios: v = new AnunciosServicio(api_, id_); break;
    case TipoPestana::Seo: v = new SeoServicio(api_, id_); break;
    default: v = new EstadoServicio(api_, id_); break;
    }
    propias_.insert(clave, v);
    return v;
}

// Only one branch runs, so each may move the reload. The types with their own view fall to the
// empty list, and ponerServicio does not ask for them here.
QList<QWidget*> ServicioPagina::contenido(TipoPestana tipo, const Json& servicio, Recargar recargar)
{
    switch (tipo) {
    case TipoPestana::Resumen: return resumen(servicio, std::move(recargar));
    case TipoPestana::Trabajo: return trabajo(servicio, std::move(recargar));
    case TipoPestana::App: return app(servicio, std::move(recargar));
    case TipoPestana::Web: return web(servicio, std::move(recargar));
    case TipoPestana::Pagos: return pagos(servicio, std::move(recargar));
    case TipoPestana::Archivos: return archivos(servicio, std::move(recargar));
    default: return {};
    }
}

// Gives -1 until the first record has built the frame.
int ServicioPagina::seleccionada() const { return pila_ ? pila_->currentIndex() : -1; }

void ServicioPagina::elegir(int indice)
{
    // With 3 tabs, 3 and -1 are both ignored and the current tab stays.
    if (indice < 0 || indice >= vistas_.size())
        return;
    pila_->setCurrentIndex(indice);
    // The bar brings the tab into sight, now and once it is laid out.
    if (QAbstractButton* b = grupo_->button(indice))
        b->setChecked(true);
}

// An index out of range gives a null pointer, so callers must test it.
QWidget* ServicioPagina::vistaDe(int indice) const { return vistas_.value(indice); }

namespace {
// Registers the page by name as the program starts, so it can be opened without including its
// class. An empty "pestana" is treated as none given.
const RegistroPagina registroServicio(QStringLiteral("ServicioPagina"), "id", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    const std::optional<QString> pestana = json::textoSi(args, "pestana");
    return new ServicioPagina(api, id, json::verdad(args, "equipo"),
                              pestana && !pestana->isEmpty() ? pestana : std::nullopt);
});
} // namespace
