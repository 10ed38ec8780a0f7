/*
 * Shows what the server found on each watched website and lets the team start a check, stop or
 * resume watching a site, and withdraw exposed files. nuevaCarga sets a loader, construir turns
 * its answer into a heading and one card per site, and the card's controls start the coroutines
 * below. Each coroutine sends a POST through `intentar`, then goes on only if there is a result
 * and the page is still alive and mounted. Ignoring and withdrawing end with a new load; starting
 * a check does not.
 */
#include "pantallas/admin/vigilante.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace vigilante {

// Counts websites, not problems: one site with two problems and one with none give 1. The
// `ignorado` mark is not looked at, and anything that is not an array gives 0.
int _conProblemas(const Json& webs)
{
    int n = 0;
    if (webs.is_array())
        for (const Json& w : webs)
            if (!json::lista(w, "problemas").empty())
                ++n;
    return n;
}

// "/srv/web/copia.zip" gives "copia.zip". Without a slash the whole text comes back, and a path
// ending in a slash gives an empty text.
QString _ultimoTramo(const QString& ruta)
{
    const qsizetype k = ruta.lastIndexOf(QLatin1Char('/'));
    return k < 0 ? ruta : ruta.mid(k + 1);
}

} // namespace vigilante

namespace {

// The entries of a list as texts, whatever their type.
QStringList textosVigilante(const Json& lista)
{
    QStringList r;
    // Anything other than an array gives an empty list, so callers need no check of their own.
    if (lista.is_array())
        for (const Json& e : lista)
            r << json::comoTexto(e);
    return r;
}

// Hands back the same pointer with its own type, so a label can be tinted and passed on in one
// expression.
template <typename L>
L* enColorVigilante(L* l, QRgb color)
{
    ponerTinta(l, QColor(color));
    return l;
}

// The chip of a file being withdrawn: the file's name comes from the server and may be longer than
// the card is wide, so in a narrow card it is cut at its end with "…".
class ChipRetirando : public EstadoChip {
public:
    ChipRetirando(const QString& texto, QWidget* padre) : EstadoChip(QStringLiteral("pendiente"), texto, padre)
    {
        // Maximum lets the layout shrink the chip below its full width but not stretch it;
        // minimumSizeHint sets how far it can shrink.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    // Room for about eight average characters plus 20 for the side margins, but not more than the
    // full width. With characters of 7 a chip of 200 may shrink to 76, while one of 60 keeps 60.
    QSize minimumSizeHint() const override
    {
        const QSize entera = sizeHint();
        return {qMin(entera.width(), QFontMetrics(fuenteTema(12, 600)).averageCharWidth() * 8 + 20), entera.height()};
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const QFont fuente = fuenteTema(12, 600);
        // The 20 is the two margins of 10 used when drawing below. At width 120 a text of 100 fits
        // and the base class paints it; one of 101 takes the path that cuts it. Change the margins
        // and both places have to change.
        if (QFontMetrics(fuente).horizontalAdvance(texto()) <= width() - 20) {
            EstadoChip::paintEvent(e);
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caja(rect());
        // Half the height gives fully round ends: a height of 24 gives a radius of 12.
        const qreal radio = qMin(caja.height() / 2, 99.0);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo());
        p.drawRoundedRect(caja, radio, radio);
        p.setFont(fuente);
        p.setPen(colorTexto());
        // The base painting is replaced as a whole in this case, so background and text colours
        // are taken from the same getters to look like an uncut chip.
        p.drawText(caja.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(fuente).elidedText(texto(), Qt::ElideRight, width() - 20));
    }
};

// A write on one website: its id from the server enters the path as one encoded segment, and a bad
// id fails inside the task, where `intentar` reports it.
QCoro::Task<Json> postVigilante(QPointer<Api> api, QString id, QString accion, Json cuerpo)
{
    // Built inside the coroutine and not by the caller, so an exception from the encoding travels
    // in the task.
    const QString ruta = QStringLiteral("/equipo/vigilante/") + rutas::segmento(id) + QLatin1Char('/') + accion;
    // The task has to yield a Json, so a vanished Api is reported as an ApiError, the same way as
    // a failed request, and not as an empty result.
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    QCoro::Task<Json> envio = api->post(ruta, std::move(cuerpo), 30);
    co_return co_await std::move(envio);
}

} // namespace

VigilantePagina::VigilantePagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Vigilante de las webs"), api, padre)
{
    setObjectName(QStringLiteral("VigilantePagina"));
    QToolButton* radar = ponerAccion(QStringLiteral("radar"), QStringLiteral("Comprobar ahora"), [this] { lanzar(_comprobar()); });
    radar->setObjectName(QStringLiteral("vigilante-comprobar"));
    // Sets the first loader; later loads go through the same method.
    nuevaCarga();
}

// Setting the loader again is how this page asks for fresh data, after a site is ignored or
// watched again and after a file is withdrawn. The loader captures the Api and not the page.
void VigilantePagina::nuevaCarga()
{
    // The session's Api outlives its pages.
    Api* api = api_.data();
    ponerCargador([api] { return api->get(QStringLiteral("/equipo/vigilante"), 25); });
}

QWidget* VigilantePagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    const Json& webs = json::lista(datos, "webs");

    // The count decides both the wording and the colour of the heading: zero is green, one or more
    // is amber.
    const int n = vigilante::_conProblemas(webs);
    auto* cuenta = new Texto;
    cuenta->setObjectName(QStringLiteral("vigilante-cuenta"));
    cuenta->setFont(fuenteTema(16, QFont::ExtraBold));
    cuenta->setWordWrap(true);
    // Singular and plural are separate whole sentences because each is a translation key of its
    // own; the number is filled in at "{}".
    if (n == 0)
        cuenta->ponerTexto(QStringLiteral("Todo en orden."));
    else if (n == 1)
        cuenta->ponerTexto(QStringLiteral("{} web con algo que mirar."), {QString::number(n)});
    else
        cuenta->ponerTexto(QStringLiteral("{} webs con algo que mirar."), {QString::number(n)});
    enColorVigilante(cuenta, n == 0 ? Colores::verde : Colores::ambar);
    lista->anadir(cuenta);

    auto* intro = new Texto;
    intro->setObjectName(QStringLiteral("vigilante-intro"));
    intro->setFont(fuenteTema(13));
    intro->setWordWrap(true);
    // The address sits in the middle of the sentence, so an answer without one needs its own text
    // and not an empty pair of brackets.
    if (const auto ip = json::textoSi(datos, "ip"))
        intro->ponerTexto(QStringLiteral("Cada mañana: certificados que caducan, dominios que no apuntan a este servidor ({}) y claves o "
                                         "copias que se pueden descargar desde internet. Solo avisa: no toca nada."),
                          {*ip});
    else
        intro->ponerTexto(QStringLiteral("Cada mañana: certificados que caducan, dominios que no apuntan a este servidor y claves o "
                                         "copias que se pueden descargar desde internet. Solo avisa: no toca nada."));
    lista->anadir(intro);

    if (webs.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Todavía no se ha mirado ninguna web: toca el radar para comprobarlas ahora."),
                                QStringLiteral("radar"));
        vacio->setObjectName(QStringLiteral("vigilante-vacio"));
        lista->anadir(vacio);
    }
    // Entries that are not objects are skipped, since a card reads its fields by name.
    for (const Json& w : webs)
        if (w.is_object())
            lista->anadir(tarjeta(w));
    lista->columna()->addStretch(1);
    return lista;
}

// Builds the card from one entry of the answer. The callbacks keep their own copies of `web`,
// because the answer may be gone when the user clicks.
QWidget* VigilantePagina::tarjeta(const Json& web)
{
    const QString dominio = json::texto(web, "dominio");
    const QStringList problemas = textosVigilante(json::lista(web, "problemas"));
    const bool ignorado = json::verdad(web, "ignorado");
    const bool ok = json::verdad(web, "ok");

    auto* c = new QFrame;
    c->setObjectName(QStringLiteral("web-") + dominio);
    ponerClase(c, "tarjeta");
    c->setProperty("conProblemas", !problemas.isEmpty());
    // The tint is given as a function of the theme and not as a fixed colour, with a stronger
    // alpha in the dark one: 0.128 against 0.08.
    if (!problemas.isEmpty())
        ponerEstiloTema(c, [](bool oscuro) {
            return QStringLiteral("background-color: %1;").arg(tintada(oscuro, QColor(Colores::ambar), oscuro ? 0.128 : 0.08).name(QColor::HexArgb));
        });
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 12, 8, 12);
    fila->setSpacing(12);

    QString nombreIcono = QStringLiteral("warning");
    // An empty colour means the widget's normal text colour, which the icon reads when it is
    // painted.
    std::optional<QRgb> color = Colores::ambar;
    // Order matters: an ignored site gets the crossed-out eye even if `ok` is also true. A site
    // that is neither ignored nor ok keeps the amber warning, with or without listed problems.
    if (ignorado) {
        nombreIcono = QStringLiteral("visibility_off");
        color.reset();
    } else if (ok) {
        nombreIcono = QStringLiteral("verified");
        color = Colores::verde;
    }
    auto* ico = new IconoVista(nombreIcono, 24,
                               [color](const QWidget* w) { return color ? tinta(w, QColor(*color)) : w->palette().color(QPalette::WindowText); }, c);
    ico->setObjectName(QStringLiteral("web-icono"));
    ico->setProperty("icono", nombreIcono);
    fila->addWidget(ico, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* titulo = admin::rotulo(dominio, false, 15, QFont::Bold);
    titulo->setObjectName(QStringLiteral("titulo"));
    col->addWidget(titulo);
    if (ignorado) {
        QLabel* l = admin::rotulo(QStringLiteral("No se vigila."), true, 12);
        l->setObjectName(QStringLiteral("web-no-vigilada"));
        col->addWidget(l);
    }
    for (const QString& p : problemas) {
        QLabel* l = admin::rotulo(QStringLiteral("• ") + p, false, 12);
        l->setObjectName(QStringLiteral("web-problema"));
        col->addWidget(l);
    }
    // The certificate line needs both `ok` and a whole number of days. A value of 1 gives "1 día";
    // 0 and 30 both take the plural.
    if (ok) {
        if (const auto dias = json::entero(web, "dias")) {
            auto* l = new Texto;
            l->setObjectName(QStringLiteral("web-certificado"));
            l->setFont(fuenteTema(12));
            l->setWordWrap(true);
            l->ponerTexto(*dias == 1 ? QStringLiteral("Certificado: {} día") : QStringLiteral("Certificado: {} días"), {QString::number(*dias)});
            col->addWidget(l);
        }
    }
    if (const auto comprobado = json::textoSi(web, "comprobado")) {
        auto* l = new Texto;
        l->setObjectName(QStringLiteral("web-mirado"));
        l->setFont(fuenteTema(11));
        ponerClase(l, "secundario");
        l->ponerTexto(QStringLiteral("Mirado {}"), {haceCuanto(comprobado)});
        col->addWidget(l);
    }
    const QStringList retirables = textosVigilante(json::lista(web, "retirables"));
    // An ignored site offers no withdrawals, even when the server lists files for it.
    if (!ignorado && !retirables.isEmpty()) {
        const QStringList retirando = textosVigilante(json::lista(web, "retirando"));
        auto* caja = new QWidget;
        caja->setObjectName(QStringLiteral("web-retirables"));
        auto* flujo = new DisposicionFluida(caja, 6);
        flujo->setContentsMargins(0, 6, 0, 0);
        for (const QString& ruta : retirables) {
            const QString tramo = vigilante::_ultimoTramo(ruta);
            // A path already being withdrawn gets a chip in place of its button, so it cannot be
            // asked for again from this card. The comparison uses the whole path, since
            // "/a/copia.zip" and "/b/copia.zip" show the same short name.
            if (retirando.contains(ruta)) {
                auto* chip = new ChipRetirando(t(QStringLiteral("Retirando {}…"), {tramo}), caja);
                chip->setObjectName(QStringLiteral("retirando-") + ruta);
                flujo->addWidget(chip);
                continue;
            }
            auto* b = new BotonEnLineas(icono(QStringLiteral("inventory_2"), rolIconoBoton("contorno")), t(QStringLiteral("Retirar {}"), {tramo}), caja);
            b->setObjectName(QStringLiteral("retirar-") + ruta);
            ponerClase(b, "contorno");
            // `ruta` is copied because the click comes long after the loop has ended.
            connect(b, &QPushButton::clicked, this, [this, web, ruta] { lanzar(_retirar(web, ruta)); });
            flujo->addWidget(b);
        }
        col->addWidget(caja);
    }
    fila->addLayout(col, 1);

    QToolButton* menu = admin::botonMasOpciones(QStringLiteral("web-menu"), c);
    QMenu* opciones = menu->menu();
    // The entry names the change it makes, the opposite of the current state.
    QAction* cambio = opciones->addAction(t(ignorado ? QStringLiteral("Volver a vigilar") : QStringLiteral("Dejar de vigilar")));
    cambio->setObjectName(QStringLiteral("web-ignorar"));
    connect(cambio, &QAction::triggered, this, [this, web] { lanzar(_ignorar(web)); });
    fila->addWidget(menu, 0, Qt::AlignTop);
    return c;
}

// No question is asked first, and the page is not loaded again: the answer to this request says
// that the check was started, not what it found.
QCoro::Task<> VigilantePagina::_comprobar()
{
    QPointer<VigilantePagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<Json> envio = api_->post(QStringLiteral("/equipo/vigilante/comprobar"), Json::object(), 30);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !vivo || !montada(vivo))
        co_return;
    // The results come with the next load: nothing is reloaded.
    const QString mensaje = json::texto(*r, "message");
    // The server's own message is preferred; the fixed text covers an empty one.
    avisar(vivo, mensaje.isEmpty() ? QStringLiteral("Comprobando.") : mensaje);
}

QCoro::Task<> VigilantePagina::_ignorar(Json web)
{
    QPointer<VigilantePagina> vivo(this);
    // `dejar` is the new value to send, the reverse of the current one. A watched site gives true,
    // so the question is asked and {"ignorado": true} is sent; an ignored site gives false and
    // goes straight to the request.
    const bool dejar = !json::verdad(web, "ignorado");
    if (dejar) {
        QCoro::Task<bool> pregunta =
            confirmar(this, QStringLiteral("Dejar de vigilar"),
                      t(QStringLiteral("No se mirará {} (ni el certificado, ni el DNS, ni los secretos)."), {json::texto(web, "dominio")}),
                      {.si = QStringLiteral("Dejar de vigilar")});
        const bool si = co_await std::move(pregunta);
        // The page may have been closed while the question was open, so it is checked before any
        // member is used.
        if (!si || !vivo || !montada(vivo))
            co_return;
    }
    // Both paths meet here. The Api is checked separately because the page can exist without it.
    if (!vivo->api_)
        co_return;
    QCoro::Task<Json> envio = postVigilante(vivo->api_, json::texto(web, "id"), QStringLiteral("ignorar"), Json{{"ignorado", dejar}});
    QCoro::Task<std::optional<Json>> hecho =
        intentar(this, std::move(envio), dejar ? QStringLiteral("Ya no se vigila.") : QStringLiteral("Se vuelve a vigilar."));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !vivo || !montada(vivo))
        co_return;
    // Fetches the list again so that the card takes its icon, its lines and its menu text from the
    // server's new state.
    vivo->nuevaCarga();
}

// The question shows the full path, while the button that led here shows just its last part, so
// files with equal names can be told apart before accepting.
QCoro::Task<> VigilantePagina::_retirar(Json web, QString ruta)
{
    QPointer<VigilantePagina> vivo(this);
    QCoro::Task<bool> pregunta =
        confirmar(this, t(QStringLiteral("Retirar {}"), {ruta}),
                  t(QStringLiteral("Sale de la carpeta de {} y se guarda en una carpeta privada del servidor (no se borra). Apache no la "
                                   "usa: la web sigue igual."),
                    {json::texto(web, "dominio")}),
                  {.si = QStringLiteral("Retirar")});
    const bool si = co_await std::move(pregunta);
    if (!si || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    // The whole path goes in the body, exactly as the server listed it; the shortened name is for
    // display.
    QCoro::Task<Json> envio = postVigilante(vivo->api_, json::texto(web, "id"), QStringLiteral("retirar"), Json{{"ruta", json::s(ruta)}});
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !vivo || !montada(vivo))
        co_return;
    const QString mensaje = json::texto(*r, "message");
    avisar(vivo, mensaje.isEmpty() ? QStringLiteral("Retirando.") : mensaje);
    // After the new load, a path the server reports in `retirando` appears as a chip and no longer
    // as a button.
    vivo->nuevaCarga();
}

// Registers the page under its name while static objects are initialised. It needs no arguments,
// so the factory ignores the two Json values.
static const RegistroPagina registroVigilante(QStringLiteral("VigilantePagina"),
                                              [](Api* api, const Json&, const Json&) -> Pagina* { return new VigilantePagina(api); });
