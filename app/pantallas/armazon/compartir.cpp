/*
 * Lets the person forward content received from another program: as the start of a new request
 * when the account is a client's, or as a message in a conversation. The entry function pushes a
 * page that takes over the content; the page's loader fetches the home answer with the same
 * function the home screens use, and the result becomes a list of cards. The content stays in the
 * page's compartido_, which the preview, the request form and the message read from. Both ways out
 * replace the page instead of stacking on it, so going back does not return to content already
 * handed over.
 */
#include "pantallas/armazon/compartir.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/armazon/inicio.h"
#include "tareas.h"
#include "tema.h"
#include "traspaso.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// A plain text cut after a number of lines, the last one ending in an ellipsis when text remains.
class TextoRecortado : public QWidget {
public:
    // The height depends on the width, so the size policy must say so or a layout would not ask
    // heightForWidth. The accessible name keeps the whole text, although the painted lines may be
    // cut.
    TextoRecortado(QString texto, int maxLineas, QWidget* padre) : QWidget(padre), texto_(std::move(texto)), max_(maxLineas)
    {
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
        setAccessibleName(texto_);
    }
    QString texto() const { return texto_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        // Uses the same line spacing as paintEvent, so the reserved height matches what is drawn:
        // 3 lines at a spacing of 18 take 54 pixels. An edit to one of the two needs the same edit
        // in the other.
        return static_cast<int>(lineas(ancho).size()) * QFontMetrics(font()).lineSpacing();
    }
    // While the width is still zero, 240 stands in for it, so that the text is not wrapped to
    // nothing.
    QSize sizeHint() const override { return {240, heightForWidth(width() > 0 ? width() : 240)}; }
    // The lines shown at a width, the last one already cut.
    QStringList lineas(int ancho) const { return lineasRecortadas(texto_, font(), ancho, max_); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const int alto = QFontMetrics(font()).lineSpacing();
        int y = 0;
        // The cut is worked out again from the current width, so no stored lines can go stale
        // after a resize or a font change.
        for (const QString& l : lineas(width())) {
            p.drawText(QRect(0, y, width(), alto), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
            y += alto;
        }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // A new width can change the number of lines and with it the height; without this call the
        // layout would keep the old one.
        updateGeometry();
    }

private:
    QString texto_;
    int max_;
};

// One shared file: an image or a paper clip, and its name cut with an ellipsis.
QWidget* chip(const Adjunto& a, QWidget* padre)
{
    auto* c = new QFrame(padre);
    c->setObjectName(QStringLiteral("archivo-compartido"));
    ponerClase(c, "tarjeta");
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(10, 6, 12, 6);
    fila->setSpacing(6);
    const QString nombreIcono = a.esImagen() ? QStringLiteral("image") : QStringLiteral("attach_file");
    auto* ico = new IconoVista(nombreIcono, 18, [](const QWidget* w) { return w->palette().color(QPalette::WindowText); }, c);
    ico->setObjectName(QStringLiteral("icono"));
    ico->setProperty("icono", nombreIcono);
    fila->addWidget(ico);
    // Created empty because the cut is measured with the label's own font. The name is held to 220
    // pixels on screen, while the tooltip and the accessible name get it whole.
    auto* nombre = new Literal(QString(), c);
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setText(nombre->fontMetrics().elidedText(a.nombre, Qt::ElideRight, 220));
    nombre->setToolTip(consejoLiteral(a.nombre));
    nombre->setAccessibleName(a.nombre);
    fila->addWidget(nombre);
    return c;
}

// The message with the files goes up at once; text alone may wait in the outbox.
QCoro::Task<Json> enviar(Api* api, qint64 id, const Compartido& c)
{
    // Not a coroutine itself: it hands back the task of the call it picks. Text without files goes
    // to mensaje; a single photo with an empty text already goes to mensajeConArchivos.
    if (c.adjuntos.isEmpty())
        return api->mensaje(id, c.texto);
    return api->mensajeConArchivos(id, c.texto, c.adjuntos);
}

// Gives a copy of the signed-in user, or an empty object when the session, the user or its object
// form is missing, so callers can read keys from it without checking first.
Json usuarioDe(const Api* api)
{
    return api && api->usuario && api->usuario->is_object() ? *api->usuario : Json::object();
}

} // namespace

// Without a navigator or a session it ends at once and the shared content is dropped. Otherwise
// the page takes the content by move, and whatever Json it closes with is ignored.
QCoro::Task<> abrirCompartido(Navegador* navegador, Api* api, Compartido compartido)
{
    if (!navegador || !api)
        co_return;
    QCoro::Task<Json> abierta = navegador->empujar(new CompartirPagina(api, std::move(compartido)));
    co_await abierta;
}

// The role is read once, here. Whatever differs from "cliente" counts as team, a missing role
// included. The fetch captures a guarded pointer to the session, not the page, and cargarInicio
// turns a session that has gone into an error for the loader.
CompartirPagina::CompartirPagina(Api* api, Compartido compartido, QWidget* padre)
    : Pagina(QStringLiteral("Mandar a Korvela"), padre), api_(api), compartido_(std::move(compartido))
{
    setObjectName(QStringLiteral("CompartirPagina"));
    esEquipo_ = json::texto(usuarioDe(api), "rol") != QLatin1String("cliente");
    QPointer<Api> a(api);
    cargador_ = new Cargador([a] { return cargarInicio(a); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    ponerContenido(cargador_);
}

// The limit is tested against what was accepted, not what was read: if 3 of the first 23 entries
// are closed, those 23 still give the full 20. Entries that are not objects are passed over too.
QList<Json> CompartirPagina::conversaciones(const Json& inicio, bool equipo)
{
    QList<Json> salida;
    for (const Json& c : json::lista(inicio, equipo ? "abiertas" : "peticiones")) {
        if (salida.size() >= kMaxConversaciones)
            break;
        if (!c.is_object() || json::esFalso(c, "abierta"))
            continue;
        salida.append(c);
    }
    return salida;
}

// Called by the loader with the home answer. With no conversation to offer, a note takes the place
// of the cards, and a client still has the button above it.
QWidget* CompartirPagina::construir(const Json& datos)
{
    auto* lista = new Lista();
    lista->columna()->setSpacing(8);
    lista->anadir(tarjetaCompartido());

    if (!esEquipo_) {
        auto* pedir = new QPushButton(icono(QStringLiteral("add_comment"), QPalette::ButtonText),
                                      t(QStringLiteral("Pedir algo nuevo con esto")));
        pedir->setObjectName(QStringLiteral("pedir-con-esto"));
        // The `this->` is needed: inside this block the plain name `pedir` means the button, not
        // the method.
        connect(pedir, &QPushButton::clicked, this, [this] { this->pedir(); });
        lista->anadir(pedir);
    }

    lista->anadir(new Titulo(QStringLiteral("O añadirlo a una conversación")));
    const QList<Json> convs = conversaciones(datos, esEquipo_);
    if (convs.isEmpty()) {
        auto* nada = new Texto(QStringLiteral("No tienes conversaciones abiertas."));
        nada->setObjectName(QStringLiteral("sin-conversaciones"));
        nada->setWordWrap(true);
        ponerClase(nada, "secundario");
        lista->anadir(nada);
    }
    for (const Json& c : convs)
        lista->anadir(tarjetaConversacion(c));
    return lista;
}

// Files and text are independent: whichever is empty adds no widget, so a share of text alone
// shows no empty row of files.
QWidget* CompartirPagina::tarjetaCompartido()
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("compartido"));
    ponerClase(tarjeta, "tarjeta");
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(10);
    if (!compartido_.adjuntos.isEmpty()) {
        auto* archivos = new QWidget(tarjeta);
        archivos->setObjectName(QStringLiteral("archivos-compartidos"));
        auto* fluida = new DisposicionFluida(archivos, 6);
        fluida->setContentsMargins(0, 0, 0, 0);
        // std::as_const stops the loop over the member list from detaching it, which would copy
        // the attachments for nothing.
        for (const Adjunto& a : std::as_const(compartido_.adjuntos))
            fluida->addWidget(chip(a, archivos));
        col->addWidget(archivos);
    }
    if (!compartido_.texto.isEmpty()) {
        // The six lines limit only the preview; pedir and anadir read the whole text from
        // compartido_.
        auto* texto = new TextoRecortado(compartido_.texto, 6, tarjeta);
        texto->setObjectName(QStringLiteral("texto-compartido"));
        col->addWidget(texto);
    }
    return tarjeta;
}

QWidget* CompartirPagina::tarjetaConversacion(const Json& c)
{
    // A conversation whose id does not read is no request to write to: the tap says so, sends nothing
    // and parks nothing in the outbox.
    const std::optional<qint64> id = json::idRegistro(c, "id");
    QPointer<CompartirPagina> vivo(this);
    auto* tarjeta = new Tocable([vivo, id] {
        if (!vivo)
            return;
        if (const std::optional<qint64> i = idOAviso(vivo, id))
            lanzar(vivo->anadir(*i));
    });
    tarjeta->setObjectName(QStringLiteral("conversacion"));
    // The 0 only labels a card whose id did not read. The tap works with the optional itself, so 0
    // is never used as a conversation to write to.
    tarjeta->setProperty("id", QVariant::fromValue(id.value_or(0)));
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(12);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* titulo = new Literal(json::texto(c, "titulo"), tarjeta);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setWordWrap(true);
    titulo->setFont(fuenteTema(14, QFont::Bold));
    col->addWidget(titulo);
    QStringList debajo;
    // The client's name goes first when there is one: "A" and "B" give "A · B", and without
    // `cliente` the line is just "B".
    if (const auto cliente = json::textoSi(c, "cliente"))
        debajo << *cliente;
    debajo << json::texto(c, "servicio");
    auto* sub = new Literal(debajo.join(QStringLiteral(" · ")), tarjeta);
    sub->setObjectName(QStringLiteral("subtitulo"));
    sub->setWordWrap(true);
    ponerClase(sub, "secundario");
    col->addWidget(sub);
    fila->addLayout(col, 1);
    auto* enviar = new IconoVista(QStringLiteral("send"), 20, [](const QWidget* w) { return tinta(w, QColor::fromRgb(Colores::azul)); }, tarjeta);
    fila->addWidget(enviar, 0, Qt::AlignVCenter);
    return tarjeta;
}

// Sends nothing: it opens the request form with the shared text as description and the files as
// attachments, leaving service and title to be filled in. The arguments are complete before the
// replacement, because this page owns the content they are taken from.
void CompartirPagina::pedir()
{
    Navegador* nav = Navegador::de(this);
    if (!nav || !api_)
        return;
    Json args = Json::object();
    args["servicio"] = nullptr;
    args["titulo"] = "";
    args["descripcion"] = json::s(compartido_.texto);
    args["prioridad"] = "normal";
    args["adjuntos"] = adjuntosEnJson(compartido_.adjuntos);
    nav->reemplazar(crearPagina(QStringLiteral("PedirPagina"), api_, usuarioDe(api_), args));
}

// Sends the content to the conversation and, once a result comes back, puts that conversation in
// place of this page. Without a result the page stays as it was, content included, so another tap
// can try again.
QCoro::Task<> CompartirPagina::anadir(qint64 id)
{
    QPointer<CompartirPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Copied before the wait, like the two guarded pointers above, because the page may be
    // destroyed while the message travels.
    const bool equipo = esEquipo_;
    QCoro::Task<Json> envio = enviar(api, id, compartido_);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio), QStringLiteral("Enviado."));
    const bool bien = (co_await hecho).has_value();
    // The order matters: `vivo` is tested before montada receives it, and `this` is not touched
    // until both have passed.
    if (!bien || !vivo || !montada(vivo) || !api)
        co_return;
    Navegador* nav = Navegador::de(this);
    if (!nav)
        co_return;
    Json args = Json::object();
    args["id"] = id;
    args["equipo"] = equipo;
    nav->reemplazar(crearPagina(QStringLiteral("PeticionPagina"), api, usuarioDe(api), args));
}
