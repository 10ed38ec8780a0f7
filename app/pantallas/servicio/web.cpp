/*
 * Turns the JSON record of a service into the widgets of one tab. ServicioPagina::web goes through
 * the record and returns the widgets in display order, adding a block only when its data or the
 * team flag calls for it. filaWeb builds the tappable rows, tarjetaDominio and tarjetaModulo build
 * the cards, and estadoDeNivel turns check levels into chip states for both cards. Taps happen
 * after the build has returned, so their callbacks hold copies of what they need, including the
 * recargar function where a change must refresh the page.
 */
#include "pantallas/servicio/web.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/servicio/servicio.h"
#include "pantallas/servicio/servidor_web.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

// The "Web" tab: the site's traffic, its chat, quick changes and connection, the domain the team sets,
// the domain's health and the server's checks of the site's modules.

namespace {

QLabel* pequenoWeb(QLabel* l)
{
    l->setWordWrap(true);
    ponerClase(l, "pequeno");
    return l;
}

// The level under "estado" picks the chip's state and `clave` names the field with its words. The
// level is passed on as raw JSON, so one that is not text still gets a chip.
QWidget* chipWeb(const Json& mapa, std::string_view clave)
{
    return new EstadoChip(estadoDeNivel(json::en(mapa, "estado")), json::texto(mapa, clave));
}

// One module's checks: its note, then each item with its level.
QFrame* tarjetaModulo(const Json& modulo, int indice)
{
    // The rows are collected first and handed to tarjetaConFilas together; a module without note
    // or items gives an empty list.
    QList<QWidget*> filas;
    if (const std::optional<QString> nota = json::textoSi(modulo, "nota")) {
        auto* l = pequenoWeb(new Texto(*nota));
        l->setContentsMargins(0, 8, 0, 4);
        filas << l;
    }
    for (const Json& item : json::lista(modulo, "items")) {
        auto* fila = new QWidget;
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 6, 0, 6);
        auto* etiqueta = new Texto(json::texto(item, "etiqueta"));
        etiqueta->setWordWrap(true);
        // The stretch of 1 gives the label the spare width, so long labels wrap while the chip
        // keeps its own size at the right.
        h->addWidget(etiqueta, 1);
        h->addWidget(new EstadoChip(estadoDeNivel(json::en(item, "estado")), json::texto(item, "valor")), 0, Qt::AlignVCenter);
        filas << fila;
    }
    return tarjetaConFilas(QStringLiteral("modulo-%1").arg(indice), filas, 14);
}

// Asks for the domain, saves it, then reloads the service. The parameters are taken by value
// because the coroutine outlives the tap that started it, and the two QPointers let it notice that
// the page or the Api went away while it was suspended.
QCoro::Task<> editarDominioWeb(QPointer<QWidget> pagina, QPointer<Api> api, qint64 servicio, QString actual,
                               ServicioPagina::Recargar recargar)
{
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("minegocio.es");
    op.inicial = actual;
    op.teclado = Teclado::Url;
    auto pedido = pedirTexto(pagina, QStringLiteral("Dominio de la web"), op);
    const std::optional<QString> dominio = co_await pedido;
    // Only a missing answer stops here: an empty text is still an answer and goes on to be saved.
    // The page and the Api are tested after the wait because either may have been destroyed during
    // it, and *api is dereferenced next.
    if (!dominio || !montada(pagina) || !api)
        co_return;
    auto envio = servicio::guardarDominio(*api, servicio, *dominio);
    auto hecho = intentar(pagina, std::move(envio), QStringLiteral("Dominio guardado. Sus datos llegan en la próxima hora."));
    const std::optional<Json> r = co_await hecho;
    // Without a result nothing was confirmed as saved, so there is no reload; the page is tested
    // again because the save was another wait.
    if (!r || !montada(pagina))
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

} // namespace

QString estadoDeNivel(const Json& nivel)
{
    // A level that is not a string (null, a number, a boolean) becomes an empty text, matches none
    // of the three words and ends as "en_curso".
    const QString n = nivel.is_string() ? json::comoTexto(nivel) : QString();
    if (n == QLatin1String("ok"))
        return QStringLiteral("activa");
    if (n == QLatin1String("aviso"))
        return QStringLiteral("pendiente");
    if (n == QLatin1String("mal"))
        return QStringLiteral("cancelada");
    return QStringLiteral("en_curso");
}

// Builds the card from left to right: icon, text column, final icon. The object names given to the
// title and subtitle are a contract: the domain row in ServicioPagina::web finds its title by
// "titulo-fila" to replace the text.
QFrame* filaWeb(const QString& nombre, const QString& nombreIcono, QRgb color, const QString& titulo,
                const QString& subtitulo, std::function<void()> alTocar, const QString& iconoFinal)
{
    // Must be read before the move on the next line, since a moved-from std::function can no
    // longer tell whether there was an action.
    const bool tocable = static_cast<bool>(alTocar);
    auto* c = new Tocable(std::move(alTocar));
    c->setObjectName(nombre);
    c->setAccessibleName(t(titulo));
    ponerClase(c, "tarjeta");
    auto* fila = new QHBoxLayout(c);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    const QColor base(color);
    // The colour is worked out by a callback that receives the widget, so tinta can adapt the base
    // colour to it; `base` is copied because the callback outlives this call.
    fila->addWidget(new IconoVista(nombreIcono, 24, [base](const QWidget* w) { return tinta(w, base); }), 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto* cabeza = new Texto(titulo);
    cabeza->setObjectName(QStringLiteral("titulo-fila"));
    cabeza->setWordWrap(true);
    ponerClase(cabeza, "etiquetaMedia");
    columna->addWidget(cabeza);
    if (!subtitulo.isEmpty()) {
        auto* sub = pequenoWeb(new Texto(subtitulo));
        sub->setObjectName(QStringLiteral("subtitulo-fila"));
        columna->addWidget(sub);
    }
    fila->addLayout(columna, 1);
    // The final icon needs both an action and a name, so a row without action shows none even
    // though the default name is a chevron.
    if (tocable && !iconoFinal.isEmpty())
        fila->addWidget(new IconoVista(iconoFinal, 20, [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }),
                        0, Qt::AlignVCenter);
    return c;
}

// Stacks the domain's heading, the certificate with its chip and optional renewal line, and the
// registration chip. Both chips come from chipWeb, so an unknown level still shows one, in the
// "en_curso" state.
QFrame* tarjetaDominio(const Json& info)
{
    const Json& certificado = json::mapa(info, "certificado");
    const Json& registro = json::mapa(info, "registro");
    QList<QWidget*> filas;

    auto* cabeza = new QWidget;
    auto* h = new FilaPartible(cabeza);
    h->setContentsMargins(0, 10, 0, 6);
    h->setSpacing(8);
    h->addWidget(new IconoVista(QStringLiteral("lock"), 20, [](const QWidget* w) { return w->palette().color(QPalette::Text); }));
    auto* nombre = new Literal(json::texto(info, "dominio"));
    nombre->setObjectName(QStringLiteral("dominio-nombre"));
    QFont f = nombre->font();
    f.setWeight(QFont::Black);
    nombre->setFont(f);
    h->addWidget(nombre, 1);
    if (json::verdad(info, "alojada_aqui"))
        h->addWidget(new EstadoChip(QStringLiteral("activa"), QStringLiteral("En nuestro servidor")));
    filas << cabeza;

    filas << pequenoWeb(new Texto(QStringLiteral("Certificado de seguridad (HTTPS)")));
    auto* chipCert = chipWeb(certificado, "texto");
    chipCert->setObjectName(QStringLiteral("dominio-certificado"));
    filas << chipCert;
    // A null renewal value adds no line at all, rather than a blank one.
    if (const Json& renueva = json::en(certificado, "renueva"); !renueva.is_null()) {
        auto* l = pequenoWeb(new Literal(json::comoTexto(renueva)));
        l->setObjectName(QStringLiteral("dominio-renueva"));
        filas << l;
    }
    filas << pequenoWeb(new Texto(QStringLiteral("Dominio")));
    auto* chipRegistro = chipWeb(registro, "texto");
    chipRegistro->setObjectName(QStringLiteral("dominio-registro"));
    filas << chipRegistro;

    // The margins and spacing set next replace those the card was built with, so they must follow
    // tarjetaConFilas.
    QFrame* tarjeta = tarjetaConFilas(QStringLiteral("tarjeta-dominio"), filas, 14);
    tarjeta->layout()->setContentsMargins(14, 4, 14, 12);
    tarjeta->layout()->setSpacing(6);
    // Aligning left keeps each chip at its own width instead of stretching across the card.
    // QLayout::setAlignment finds only widgets already in that layout, so this has to come after
    // the card is built; the hosting chip sits inside the heading and is not touched.
    for (QWidget* w : filas)
        if (qobject_cast<EstadoChip*>(w))
            tarjeta->layout()->setAlignment(w, Qt::AlignLeft);
    return tarjeta;
}

QList<QWidget*> ServicioPagina::web(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    const Json& web = json::en(s, "web");
    // The id goes to each page opened from this tab; the callbacks copy this object because they
    // run after the function has returned.
    Json args = Json::object();
    args["id"] = id_;

    // 1. The traffic, detailed; a tap opens the site.
    if (web.is_object()) {
        // Copied out of the record, as the tap may come when `s` no longer exists.
        const QString url = json::texto(web, "url");
        vistas << new TarjetaWeb(web, [this, url] { lanzar(abrirEnlace(this, url)); }, true);
    }
    // 2. The chat bubble: the tab does not reload on return.
    const Json& chat = json::mapa(s, "chat");
    if (json::verdad(chat, "aplica")) {
        vistas << filaWeb(QStringLiteral("web-chat"), QStringLiteral("chat"), Colores::azul, QStringLiteral("Chat de tu web"),
                          json::verdad(chat, "activo") ? QStringLiteral("Encendido: mira sus conversaciones")
                                                       : QStringLiteral("Una burbuja que contesta con tu información y te pasa los contactos"),
                          [this, args] {
                              // The Api is tested at the tap, not when the row is built; with no
                              // user loaded the page gets an empty object.
                              if (api_)
                                  lanzar(ir(this, crearPagina(QStringLiteral("ChatWebPagina"), api_,
                                                              api_->usuario.value_or(Json::object()), args)));
                          });
    }
    // 3. Quick changes; the service reloads when they close.
    if (json::verdad(s, "cambios_rapidos")) {
        vistas << filaWeb(QStringLiteral("web-cambios"), QStringLiteral("bolt"), Colores::azul, QStringLiteral("Cambios rápidos"),
                          QStringLiteral("Horario, vacaciones, una oferta, una foto…"), [this, args, recargar] {
                              lanzar(abrirYRecargar(QStringLiteral("CambiosPagina"), args, recargar));
                          });
    }
    // 4. The site's connection with the app; the service reloads when the connector closes.
    if (web.is_object()) {
        // The connection changes the icon, colour and title only; the subtitle and the page opened
        // stay the same.
        const bool conectada = json::verdad(web, "conectada");
        vistas << filaWeb(QStringLiteral("web-conector"), conectada ? QStringLiteral("check_circle") : QStringLiteral("cable"),
                          conectada ? Colores::verde : Colores::azul,
                          conectada ? QStringLiteral("Conectada con la app") : QStringLiteral("Conectar con la app"),
                          QStringLiteral("Visitas, clics y formularios"), [this, args, recargar] {
                              lanzar(abrirYRecargar(QStringLiteral("ConectorPagina"), args, recargar));
                          });
    }
    // 5. The domain, set by the team.
    if (equipo_) {
        const std::optional<QString> dominio = json::textoSi(s, "dominio");
        // The row is made with an empty title because filaWeb takes plain texts and this one has a
        // placeholder. The title is then found by name and filled: "tienda.es" gives "Dominio:
        // tienda.es", and no domain puts the translated "sin poner" in its place.
        QFrame* fila = filaWeb(QStringLiteral("web-dominio"), QStringLiteral("dns"), Colores::azul, QString(), QString(),
                               [this, dominio, recargar] {
                                   lanzar(editarDominioWeb(this, api_, id_, dominio.value_or(QString()), recargar));
                               },
                               QStringLiteral("edit"));
        auto* texto = fila->findChild<Texto*>(QStringLiteral("titulo-fila"));
        texto->ponerTexto(QStringLiteral("Dominio: {}"), {dominio ? *dominio : t(QStringLiteral("sin poner"))});
        // filaWeb took the accessible name from the empty title, so it is set again from the
        // finished text.
        fila->setAccessibleName(texto->text());
        vistas << fila;
    }
    // 6. The domain's health.
    if (const Json& info = json::en(s, "dominio_info"); info.is_object())
        vistas << tarjetaDominio(info);
    // 7. The checks of each module.
    int i = 0;
    // The counter gives the cards distinct object names by position: modulo-0, modulo-1 and so on.
    for (const Json& modulo : json::lista(s, "modulos")) {
        vistas << new Titulo(json::texto(modulo, "titulo"));
        vistas << tarjetaModulo(modulo, i++);
    }
    return vistas;
}
