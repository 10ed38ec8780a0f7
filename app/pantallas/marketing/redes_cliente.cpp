/*
 * Builds the section where a client sees the state of their social networks and approves what is
 * waiting to be published. One state object feeds it all: redes::bloques decides from it which
 * blocks appear, and vinculado builds a widget for those it finds in that list. Entry chips and
 * the connect card open further pages from a copy of the same state. Approving, asking for changes
 * and linking a profile run as coroutines that ask first, send one request and then load the
 * section again, so the widgets are rebuilt from new data instead of being patched.
 */
#include "pantallas/marketing/redes_cliente.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/redes_calendario.h"
#include "pantallas/marketing/redes_guia.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/marketing/redes_paginas.h"
#include "pantallas/marketing/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/boton_lineas.h"
#include "widgets/boton_relleno.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/imagenes.h"
#include "widgets/rueda.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace redes {

// An account is listed only if cuentaPorConectar accepts it, its state is «pendiente» or «caida»,
// and there is a guide for its network. The guide matters because the connect card may open it
// directly: a «caida» account whose network has no entry in guias is left out.
QList<Json> cuentasPorConectar(const Json& estado)
{
    QList<Json> r;
    const Json& guias = json::mapa(estado, "guias");
    for (const Json& c : json::lista(estado, "cuentas")) {
        const std::string red = json::texto(c, "red").toStdString();
        const QString e = json::texto(c, "estado");
        if (cuentaPorConectar(c) && json::en(guias, red).is_object() && (e == QStringLiteral("pendiente") || e == QStringLiteral("caida")))
            r.append(c);
    }
    return r;
}

// Names the blocks to show, without building a widget, so the choice can be checked apart from the
// screen. Two names aren't blocks of their own: «aprobar-todas» adds a button to the approval
// title and «decidir» adds the buttons on each card. A name added here shows nothing until
// vinculado handles it too.
QStringList bloques(const Json& estado, bool puedeVincular)
{
    // An unlinked service stops here: whatever else the state carries is ignored.
    if (!json::verdad(estado, "vinculado"))
        return puedeVincular ? QStringList{QStringLiteral("no-vinculado"), QStringLiteral("vincular")} : QStringList{QStringLiteral("no-vinculado")};
    QStringList b;
    const bool decide = json::verdad(estado, "puede_decidir");
    if (decide && !cuentasPorConectar(estado).isEmpty())
        b << QStringLiteral("conectar");
    if (json::en(estado, "uso").is_object())
        b << QStringLiteral("uso");
    // The presence of the key is enough here, whatever its value, unlike «uso», which must be an
    // object.
    if (estado.is_object() && estado.contains("calendario"))
        b << QStringLiteral("entradas");
    const bool hayRedes = !json::lista(estado, "redes").empty();
    const size_t aprobar = json::lista(estado, "para_aprobar").size();
    const bool hayProximos = !json::lista(estado, "proximos").empty();
    const bool hayPublicados = !json::lista(estado, "publicados").empty();
    if (hayRedes)
        b << QStringLiteral("cifras");
    if (aprobar > 0) {
        b << QStringLiteral("aprobar");
        // With a single post its own button does the job. For someone who may decide, one waiting
        // post gives «aprobar», «decidir»; three give «aprobar», «aprobar-todas», «decidir».
        if (decide && aprobar > 1)
            b << QStringLiteral("aprobar-todas");
        if (decide)
            b << QStringLiteral("decidir");
    }
    if (hayProximos)
        b << QStringLiteral("proximos");
    if (hayPublicados)
        b << QStringLiteral("publicados");
    // Only figures and posts count as content. The connect card, the usage and the entry chips
    // don't, so the empty notice can appear below them.
    if (!hayRedes && aprobar == 0 && !hayProximos && !hayPublicados)
        b << QStringLiteral("nada");
    return b;
}

QString nombrePlanRedes(const QString& plan)
{
    // The plans the agency sells, by the server's key; an unknown key is shown as it comes.
    if (plan == QStringLiteral("basico"))
        return t(QStringLiteral("Plan Básico"));
    if (plan == QStringLiteral("pro"))
        return t(QStringLiteral("Plan Pro"));
    if (plan == QStringLiteral("premium"))
        return t(QStringLiteral("Plan Premium"));
    return plan;
}

namespace {

// A state without a plan still gets a heading for the usage card; the known keys and the fallback
// for unknown ones are left to nombrePlanRedes.
QString nombrePlan(const QString& plan)
{
    return plan.isEmpty() ? t(QStringLiteral("Tu plan")) : nombrePlanRedes(plan);
}

QString redesUnidas(const Json& item)
{
    QStringList r;
    for (const Json& n : json::lista(item, "redes"))
        r << json::comoTexto(n);
    return r.join(QStringLiteral(", "));
}

// A count that can't be read as an integer is shown as 0, so the usage title keeps its three
// numbers.
QString entero(const Json& m, std::string_view clave) { return QString::number(json::entero(m, clave).value_or(0)); }

} // namespace

} // namespace redes

// The loading function captures the constructor's arguments, not the members: the base class is
// built first, when api_ and servicio_ don't hold their values yet. The guarded pointer lets it
// outlive the Api without keeping a stale address.
RedesServicio::RedesServicio(Api* api, qint64 servicio, bool puedeVincular, QWidget* padre)
    : SeccionConCarga(QStringLiteral("redes-servicio"), [a = QPointer<Api>(api), servicio] { return redes::pedirEstado(a, servicio); }, padre),
      api_(api), servicio_(servicio), puedeVincular_(puedeVincular)
{
}

void RedesServicio::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Loading waits until the section is first shown. The flag is set before the load starts, so
    // being hidden and shown again doesn't start another one from here.
    if (!empezado_) {
        empezado_ = true;
        lanzar(cargar());
    }
}

QWidget* RedesServicio::vista(const Json& d) { return json::verdad(d, "vinculado") ? vinculado(d) : noVinculado(); }

QWidget* RedesServicio::vistaFallo(const QString& mensaje)
{
    auto* v = new Vacio(mensaje, QStringLiteral("cloud_off"));
    v->setObjectName(QStringLiteral("redes-fallo"));
    return v;
}

// The button exists only for who may link; otherwise unir stays null and the notice is built
// without one.
QWidget* RedesServicio::noVinculado()
{
    QPushButton* unir = nullptr;
    if (puedeVincular_) {
        unir = redes::boton(QStringLiteral("redes-vincular"), QStringLiteral("Unir con su perfil de redes"), QStringLiteral("link"));
        connect(unir, &QPushButton::clicked, this, [this] { lanzar(vincular()); });
    }
    auto* v = new Vacio(QStringLiteral("Estamos preparando tus redes. En cuanto estén, aquí verás tus cifras y los vídeos para aprobarlos."),
                        QStringLiteral("campaign"), unir);
    v->setObjectName(QStringLiteral("redes-no-vinculado"));
    return v;
}

// Lays the blocks out from top to bottom. The order on screen is the order of these ifs, not that
// of the names in b, so moving a block means moving its code here.
QWidget* RedesServicio::vinculado(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("redes-lista"));
    lista->columna()->setSpacing(8);
    const QStringList b = redes::bloques(d, puedeVincular_);
    // Read from the block list rather than from the state, so that the cards follow the same
    // decision as bloques.
    const bool decide = b.contains(QStringLiteral("decidir"));
    if (b.contains(QStringLiteral("conectar")))
        lista->anadir(tarjetaConectar(d, redes::cuentasPorConectar(d)));
    if (b.contains(QStringLiteral("uso")))
        lista->anadir(tarjetaUso(d));
    if (b.contains(QStringLiteral("entradas")))
        lista->anadir(entradas(d));
    if (b.contains(QStringLiteral("cifras")))
        lista->anadir(cifras(d));
    if (b.contains(QStringLiteral("aprobar"))) {
        const Json& items = json::lista(d, "para_aprobar");
        // The count is captured by value for the question in aprobarTodas; with four posts
        // waiting, the title ends in «(4)» and the dialog asks about 4.
        const int n = static_cast<int>(items.size());
        QPushButton* todas = nullptr;
        if (b.contains(QStringLiteral("aprobar-todas"))) {
            todas = redes::boton(QStringLiteral("redes-aprobar-todas"), QStringLiteral("Aprobar todas"), {}, "texto");
            connect(todas, &QPushButton::clicked, this, [this, n] { lanzar(aprobarTodas(n)); });
        }
        lista->anadir(new Titulo(t(QStringLiteral("Para que lo apruebes ({})"), {QString::number(n)}), todas));
        for (const Json& item : items)
            lista->anadir(porAprobar(d, item, decide));
    }
    if (b.contains(QStringLiteral("proximos"))) {
        lista->anadir(new Titulo(t(QStringLiteral("Lo próximo"))));
        for (const Json& p : json::lista(d, "proximos")) {
            // A post without a date is still listed, with «sin hora» in place of the day.
            const std::optional<QString> cuando = json::textoSi(p, "cuando");
            const QString abajo = (cuando ? fechaCorta(cuando) : t(QStringLiteral("sin hora"))) + QStringLiteral(" · ") + redes::redesUnidas(p);
            auto* f = redes::fila(QStringLiteral("schedule_send"), json::texto(p, "titulo"), abajo);
            f->setObjectName(QStringLiteral("redes-proximo"));
            lista->anadir(f);
        }
    }
    if (b.contains(QStringLiteral("publicados"))) {
        lista->anadir(new Titulo(t(QStringLiteral("Lo último publicado"))));
        int n = 0;
        for (const Json& p : json::lista(d, "publicados")) {
            // The counter goes up before the test, so eight rows are built and the ninth post ends
            // the loop.
            if (++n > 8)
                break;
            QStringList partes{json::texto(p, "red")};
            if (const auto cuando = json::textoSi(p, "cuando"))
                partes << fechaCorta(cuando);
            // Only a null figure is left out. A figure of 0 is still a measurement and gets its
            // place in the line.
            if (!json::en(p, "vistas").is_null())
                partes << contada(redes::cifra(json::en(p, "vistas")), QStringLiteral("{} vista"), QStringLiteral("{} vistas"));
            const QString url = json::texto(p, "url");
            QPointer<RedesServicio> vivo(this);
            QWidget* icono = nullptr;
            // The icon marks rows that open something, so a post without a url gets neither icon
            // nor action. The colour is given as a function of the widget, which reads it from the
            // palette at the time it is called.
            if (!url.isEmpty())
                icono = new IconoVista(QStringLiteral("open_in_new"), 18, [](const QWidget* v) { return v->palette().color(QPalette::Text); });
            auto* tocable = new Tocable(url.isEmpty() ? std::function<void()>() : std::function<void()>([vivo, url] {
                if (vivo)
                    lanzar(abrirEnlace(vivo, url));
            }));
            tocable->setObjectName(QStringLiteral("redes-publicado"));
            ponerClase(tocable, "");
            tocable->setAccessibleName(json::texto(p, "titulo"));
            auto* capas = new QVBoxLayout(tocable);
            capas->setContentsMargins(0, 0, 0, 0);
            capas->addWidget(redes::fila({}, json::texto(p, "titulo"), partes.join(QStringLiteral(" · ")), false, icono));
            lista->anadir(tocable);
        }
    }
    if (b.contains(QStringLiteral("nada"))) {
        auto* nada = new Vacio(QStringLiteral("Todavía no hay nada: en cuanto preparemos tus primeros vídeos, aquí los verás para aprobarlos."),
                               QStringLiteral("campaign"));
        nada->setObjectName(QStringLiteral("redes-nada"));
        lista->anadir(nada);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// The button has two ways to go. With one account left it opens that account's guide directly;
// with more it opens the accounts page, where one can be picked. The caller passes a list that
// isn't empty, since bloques asks for this card only then.
QWidget* RedesServicio::tarjetaConectar(const Json& d, const QList<Json>& cuentas)
{
    auto* tarjeta = redes::tarjeta(QStringLiteral("redes-conectar"));
    ponerClase(tarjeta, "tarjetaTerciaria");
    QStringList nombres;
    for (const Json& c : cuentas)
        nombres << json::texto(c, "nombre");
    const QString titulo = t(QStringLiteral("Falta conectar {}"), {nombres.join(t(QStringLiteral(" y ")))});
    auto* f = redes::fila(QStringLiteral("link_off"), titulo, t(QStringLiteral("Sin eso no podemos publicar. Te lo explicamos paso a paso.")));
    tarjeta->layout()->addWidget(f);
    auto* conectar = redes::boton(QStringLiteral("redes-conectar-boton"), QStringLiteral("Conectar"));
    // A null value is the sign for «more than one», and the click handler tests it.
    const Json cuenta = cuentas.size() == 1 ? cuentas.first() : Json();
    // A copy, because the click comes after this method has returned and d is only a reference to
    // the caller's data.
    const Json datos = d;
    connect(conectar, &QPushButton::clicked, this, [this, cuenta, datos] {
        if (cuenta.is_null()) {
            abrir(new RedesCuentasPagina(api_, servicio_, json::lista(datos, "cuentas"), json::verdad(datos, "puede"), json::mapa(datos, "guias"),
                                         json::mapa(datos, "codigos"), json::verdad(datos, "puede_decidir")));
            return;
        }
        abrir(new GuiaConectarRedPagina(api_, servicio_, cuenta, json::mapa(json::mapa(datos, "guias"), json::texto(cuenta, "red").toStdString()),
                                        json::mapa(datos, "codigos"), json::verdad(datos, "puede_decidir")));
    });
    tarjeta->layout()->addWidget(conectar);
    return tarjeta;
}

// The title reads like «Plan Pro · 5 + 3 / 12»: 5 published, 3 scheduled, a limit of 12. During a
// pause its end date takes the place of the caption; the pause comes from the state itself, not
// from uso.
QWidget* RedesServicio::tarjetaUso(const Json& d)
{
    const Json& uso = json::mapa(d, "uso");
    const QString titulo = redes::nombrePlan(json::texto(d, "plan")) + QStringLiteral(" · ") + redes::entero(uso, "publicadas") + QStringLiteral(" + ")
        + redes::entero(uso, "programadas") + QStringLiteral(" / ") + redes::entero(uso, "limite");
    const Json& pausa = json::en(d, "pausa");
    const QString abajo = pausa.is_object() ? t(QStringLiteral("En pausa hasta el {}"), {redes::fechaPausa(json::textoSi(pausa, "hasta"))})
                                            : t(QStringLiteral("Publicadas y programadas este mes"));
    auto* tarjeta = redes::tarjeta(QStringLiteral("redes-uso"));
    tarjeta->layout()->addWidget(redes::fila(QStringLiteral("insights"), titulo, abajo));
    return tarjeta;
}

QWidget* RedesServicio::entradas(const Json& d)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("redes-entradas"));
    auto* fluida = new DisposicionFluida(w, 8);
    // The pages get this copy of the state, so what they open with is as old as the section's last
    // load.
    const Json datos = d;
    // Each chip keeps a function that makes its page, and the page is created only on the click,
    // anew each time. The handler copies crear because the chip helper and its arguments are gone
    // by then.
    auto chip = [this, fluida](const QString& nombre, const QString& texto, const QString& icono, std::function<Pagina*()> crear) {
        auto* b = redes::boton(nombre, texto, icono, "chip");
        connect(b, &QPushButton::clicked, this, [this, crear] { abrir(crear()); });
        fluida->addWidget(b);
    };
    const bool puede = json::verdad(d, "puede");
    Api* api = api_;
    const qint64 id = servicio_;
    chip(QStringLiteral("redes-calendario"), QStringLiteral("Calendario"), QStringLiteral("calendar_month"),
         [api, id, puede] { return new RedesCalendarioPagina(api, id, puede); });
    // Asking for a post is the one entry hidden from who may not act. The other pages open as well
    // and receive puede to decide for themselves.
    if (puede)
        chip(QStringLiteral("redes-pedir"), QStringLiteral("Pedir una publicación"), QStringLiteral("add_comment"),
             [api, id, datos] { return new RedesPedirPagina(api, id, !json::esFalso(datos, "puede_pedir_ideas")); });
    chip(QStringLiteral("redes-marca"), QStringLiteral("Tu marca"), QStringLiteral("palette"),
         [api, id, datos, puede] { return new RedesMarcaPagina(api, id, json::mapa(datos, "marca"), json::mapa(datos, "voces"), puede); });
    chip(QStringLiteral("redes-fotos"), QStringLiteral("Fotos"), QStringLiteral("photo_library"), [api, id, puede] { return new RedesFotosPagina(api, id, puede); });
    chip(QStringLiteral("redes-cuentas"), QStringLiteral("Cuentas"), QStringLiteral("manage_accounts"), [api, id, datos, puede] {
        return new RedesCuentasPagina(api, id, json::lista(datos, "cuentas"), puede, json::mapa(datos, "guias"), json::mapa(datos, "codigos"),
                                      json::verdad(datos, "puede_decidir"));
    });
    chip(QStringLiteral("redes-comentarios"), QStringLiteral("Comentarios"), QStringLiteral("forum"),
         [api, id, puede] { return new RedesComentariosPagina(api, id, puede); });
    chip(QStringLiteral("redes-ajustes"), QStringLiteral("Cómo apruebo y pausa"), QStringLiteral("tune"), [api, id, datos, puede] {
        // Values that may be missing are settled before the page is built: no approval mode counts
        // as «cliente», and a pause or google entry that isn't an object becomes an empty
        // optional.
        const Json& google = json::en(datos, "google");
        const Json& pausa = json::en(datos, "pausa");
        return new RedesAjustesPagina(api, id, json::textoSi(datos, "aprobacion").value_or(QStringLiteral("cliente")), json::en(datos, "aprobaciones"),
                                      pausa.is_object() ? std::optional<Json>(pausa) : std::nullopt, puede,
                                      google.is_object() ? std::optional<Json>(google) : std::nullopt);
    });
    return w;
}

QWidget* RedesServicio::cifras(const Json& d)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("redes-cifras"));
    auto* fluida = new DisposicionFluida(w, 8);
    for (const Json& r : json::lista(d, "redes")) {
        QString texto = json::texto(r, "nombre") + QStringLiteral(": ") + redes::cifra(json::en(r, "seguidores"));
        if (!json::en(r, "vistas").is_null())
            texto += QStringLiteral(" · ") + contada(redes::cifra(json::en(r, "vistas")), QStringLiteral("{} vista"), QStringLiteral("{} vistas"));
        // Its words go on to a second line rather than widen a narrow window.
        auto* chip = new BotonEnLineas(icono(QStringLiteral("group"), QPalette::ButtonText), texto);
        chip->setObjectName(QStringLiteral("redes-cifra"));
        // The chip looks like a button but does nothing here, so it stays out of the keyboard's
        // tab order.
        chip->setFocusPolicy(Qt::NoFocus);
        ponerClase(chip, "chip");
        fluida->addWidget(chip);
    }
    return w;
}

// Builds the strip of media above a post's text: the images side by side, with a play button for
// the video on top. Only the first video counts, and media of another type are skipped. With
// neither image nor video it returns null, and the caller must leave the strip out.
QWidget* RedesServicio::banda(const Json& item)
{
    QStringList imagenes;
    QString video;
    for (const Json& m : json::lista(item, "medios")) {
        const QString tipo = json::texto(m, "tipo");
        if (tipo == QStringLiteral("imagen"))
            imagenes << json::texto(m, "url");
        else if (tipo == QStringLiteral("video") && video.isEmpty())
            video = json::texto(m, "url");
    }
    if (imagenes.isEmpty() && video.isEmpty())
        return nullptr;
    constexpr int kAlto = 200;
    auto* banda = new QWidget;
    banda->setObjectName(QStringLiteral("redes-banda"));
    banda->setFixedHeight(kAlto);
    // A grid because the images and the play button share cell 0,0. The button is added later and
    // so lies over the images.
    auto* capas = new QGridLayout(banda);
    capas->setContentsMargins(0, 0, 0, 0);
    if (imagenes.isEmpty()) {
        // With a video alone there is no picture to show, so the strip is painted black behind the
        // play button. The palette colour has an effect only with the background fill turned on.
        banda->setAutoFillBackground(true);
        QPalette p = banda->palette();
        p.setColor(QPalette::Window, Qt::black);
        banda->setPalette(p);
    } else {
        auto* zona = new QScrollArea;
        zona->setFrameShape(QFrame::NoFrame);
        zona->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* fila = new QWidget;
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        for (const QString& url : imagenes) {
            auto* foto = new QLabel;
            foto->setObjectName(QStringLiteral("redes-imagen"));
            // The fixed size holds a place in the row until the image arrives and sets the real
            // width. If the image can't be loaded, the label keeps this size and the icon below.
            foto->setFixedSize(120, kAlto - 2);
            foto->setAlignment(Qt::AlignCenter);
            foto->setPixmap(icono(QStringLiteral("broken_image"), QPalette::Mid).pixmap(40, 40));
            h->addWidget(foto);
            QPointer<QLabel> vivo(foto);
            // The lambda captures nothing and takes its data as parameters on purpose: a coroutine
            // copies its parameters into its own frame, while captures would die with this
            // temporary lambda at the first wait.
            lanzar([](QPointer<QLabel> l, QString u, int alto) -> QCoro::Task<> {
                const qreal dpr = l ? l->devicePixelRatioF() : 1.0;
                auto carga = imagenes::cargar(u, static_cast<int>(alto * dpr));
                const QImage img = co_await carga;
                if (!l || img.isNull())
                    co_return;
                // Scaled in real pixels and then marked with the screen's ratio, so it stays
                // sharp. At ratio 2 the height of 198 becomes 396 pixels; an image of 1000 by 1980
                // turns into 200 by 396, and the label into 100 by 198.
                QPixmap px = QPixmap::fromImage(img.scaledToHeight(static_cast<int>(alto * dpr), Qt::SmoothTransformation));
                px.setDevicePixelRatio(dpr);
                l->setFixedSize(qRound(px.width() / dpr), alto);
                l->setPixmap(px);
            }(vivo, url, kAlto - 2));
        }
        h->addStretch(1);
        zona->setWidget(fila);
        // Lets the row grow as the labels change from their first width to that of their images.
        zona->setWidgetResizable(true);
        capas->addWidget(zona, 0, 0);
    }
    if (!video.isEmpty()) {
        auto* play = new BotonRelleno(QStringLiteral("play_arrow"), QStringLiteral("Ver el vídeo"));
        play->setObjectName(QStringLiteral("redes-ver-video"));
        ponerTamanoIcono(play, 40);
        QPointer<RedesServicio> vivo(this);
        connect(play, &QToolButton::clicked, this, [vivo, video] {
            if (vivo)
                lanzar(abrirEnlace(vivo, video));
        });
        capas->addWidget(play, 0, 0, Qt::AlignCenter);
    }
    return banda;
}

// Builds the card of one waiting post: media, title, networks, shortened text and, if decide is
// set, the two buttons. The buttons carry a copy of the post, because a reload can replace the
// data while a dialog is open.
QWidget* RedesServicio::porAprobar(const Json&, const Json& item, bool decide)
{
    const QString id = json::texto(item, "id");
    auto* tarjeta = redes::tarjeta(QStringLiteral("redes-aprobar-") + id);
    auto* capas = static_cast<QVBoxLayout*>(tarjeta->layout());
    if (QWidget* b = banda(item))
        capas->addWidget(b);
    auto* titulo = redes::rotulo(json::texto(item, "titulo"), "tituloNegrita", false);
    capas->addWidget(titulo);
    QString abajo = redes::redesUnidas(item);
    const QString texto = json::texto(item, "texto");
    if (!texto.isEmpty()) {
        // At most six lines: the rest is cut with an ellipsis.
        QStringList lineas = texto.split(QLatin1Char('\n'));
        QString corto = lineas.mid(0, 6).join(QLatin1Char('\n'));
        // The cut also works on length: three lines with 600 characters in total end after 480,
        // and seven short lines lose the seventh. Both get the ellipsis, while a text within both
        // limits stays whole.
        if (lineas.size() > 6 || corto.size() > 480)
            corto = corto.left(480) + QStringLiteral("…");
        abajo += QLatin1Char('\n') + corto;
    }
    capas->addWidget(redes::rotulo(abajo, "secundario", false));
    if (decide) {
        // Two equal buttons, whatever their words.
        auto* botones = new DisposicionFilaIgual(nullptr, 8);
        auto* si = redes::boton(QStringLiteral("redes-aprobar-si-") + id, QStringLiteral("Aprobar"));
        auto* cambios = redes::boton(QStringLiteral("redes-cambios-") + id, QStringLiteral("Pedir cambios"), {}, "contorno");
        connect(si, &QPushButton::clicked, this, [this, item] { lanzar(decidir(item, QStringLiteral("aprobar"))); });
        connect(cambios, &QPushButton::clicked, this, [this, item] { lanzar(decidir(item, QStringLiteral("cambios"))); });
        botones->addWidget(si);
        botones->addWidget(cambios);
        capas->addLayout(botones);
    }
    return tarjeta;
}

// Both answers to a post run through here. «aprobar» only needs a yes and leaves texto empty; the
// other way opens a dialog and sends what was written. The post is taken by value so that it lasts
// through the waits, and vivo is tested after each of them before the section is touched.
QCoro::Task<> RedesServicio::decidir(Json item, QString que)
{
    QPointer<RedesServicio> vivo(this);
    const QString titulo = json::texto(item, "titulo");
    std::optional<QString> texto;
    if (que == QStringLiteral("aprobar")) {
        auto pregunta = confirmar(this, t(QStringLiteral("¿Aprobar «{}»?"), {titulo}),
                                  t(QStringLiteral("Lo programamos para publicarlo en {}."), {redes::redesUnidas(item)}), {.si = QStringLiteral("Aprobar")});
        const bool si = co_await pregunta;
        if (!si || !vivo)
            co_return;
    } else {
        auto* d = new redes::DialogoRedes(this, QStringLiteral("redes-pedir-cambios"), QStringLiteral("¿Qué quieres que cambiemos?"), QStringLiteral("Mandar"));
        auto* campo = new QPlainTextEdit;
        campo->setObjectName(QStringLiteral("cambios-texto"));
        ponerEtiqueta(campo, d->titulo());
        campo->setPlaceholderText(t(QStringLiteral("Por ejemplo: sin música, otra foto al principio…")));
        medirLineas(campo, 1, 4, true);
        auto* cuenta = new Literal(QStringLiteral("0/1000"));
        // A counter in small print, as every field's counter is.
        cuenta->setObjectName(QStringLiteral("contador"));
        ponerClase(cuenta, "pequeno");
        // The limit and the number in the counter's two texts belong together: change one and the
        // others must follow.
        redes::limitarTexto(campo, 1000);
        connect(campo, &QPlainTextEdit::textChanged, campo, [campo, cuenta] {
            cuenta->setText(QStringLiteral("%1/1000").arg(campo->toPlainText().size()));
        });
        d->cuerpo()->addWidget(campo);
        d->cuerpo()->addWidget(cuenta, 0, Qt::AlignRight);
        QPointer<QPlainTextEdit> leido(campo);
        // Queued, so the field takes the focus once the event loop runs again and not while the
        // dialog is still being put together.
        QMetaObject::invokeMethod(campo, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        // Read the text when the dialog closes, before it deletes itself.
        auto escrito = std::make_shared<QString>();
        // The text sits in a shared string owned by both this handler and the coroutine, so it can
        // still be read after the field has been deleted.
        connect(d, &QDialog::accepted, campo, [leido, escrito] {
            if (leido)
                *escrito = leido->toPlainText().trimmed();
        });
        auto espera = redes::aceptado(d);
        const bool si = co_await espera;
        // Accepting with nothing but blanks sends no request, as the text has been trimmed by
        // then.
        if (!si || !vivo || escrito->isEmpty())
            co_return;
        texto = *escrito;
    }
    // Tested only now because the session may have ended while the dialog was open.
    if (!api_)
        co_return;
    auto envio = marketing::decidir(*api_, servicio_, json::texto(item, "id"), que, texto);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo)
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Hecho."));
    // The section is loaded again so that the posts still waiting, their count and the buttons are
    // worked out from the new state.
    auto recarga = vivo->cargar();
    co_await recarga;
}

// The number only serves the question. The request carries the service and no list of posts, so
// which ones are approved isn't decided here.
QCoro::Task<> RedesServicio::aprobarTodas(int cuantas)
{
    QPointer<RedesServicio> vivo(this);
    auto pregunta = confirmar(this, t(QStringLiteral("¿Aprobar las {}?"), {QString::number(cuantas)}), QStringLiteral("Se publican en sus días."),
                              {.si = QStringLiteral("Aprobar todas")});
    const bool si = co_await pregunta;
    if (!si || !vivo || !api_)
        co_return;
    auto envio = marketing::aprobarTodo(*api_, servicio_);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo)
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Aprobadas."));
    auto recarga = vivo->cargar();
    co_await recarga;
}

// Fetches the profiles, lets the user pick one, links it and loads the section again, which then
// chooses its view from the new state. Closing the choice without picking ends it with nothing
// sent.
QCoro::Task<> RedesServicio::vincular()
{
    QPointer<RedesServicio> vivo(this);
    if (!api_)
        co_return;
    // Declared outside the try so that the answer is still there for the choice below.
    Json perfiles;
    try {
        auto carga = marketing::perfilesRedes(*api_);
        perfiles = co_await carga;
    } catch (...) {
        // Nothing to choose from: say why instead of doing nothing.
        if (vivo)
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (!vivo)
        co_return;
    QList<QPair<QString, qint64>> opciones;
    for (const Json& p : json::lista(perfiles, "perfiles"))
        if (const auto id = json::entero(p, "id"))
            opciones.append({json::texto(p, "nombre"), *id});
    auto eleccion = redes::elegirOpcion(this, QStringLiteral("Unir con su perfil de redes"), opciones);
    const std::optional<qint64> perfil = co_await eleccion;
    if (!perfil || !vivo || !api_)
        co_return;
    auto envio = marketing::vincular(*api_, servicio_, *perfil);
    // The success text is handed to intentar here, so there is no separate notice as in the other
    // actions.
    auto intento = intentar(this, std::move(envio), QStringLiteral("Unido."));
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo)
        co_return;
    auto recarga = vivo->cargar();
    co_await recarga;
}
