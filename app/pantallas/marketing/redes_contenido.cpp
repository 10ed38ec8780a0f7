// The sub-pages about what gets published: post requests, the business's photos and the comments.

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "contado.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/marketing/redes_paginas.h"
#include "pantallas/marketing/servidor.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/alto_al_menos.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/estilo.h"
#include "widgets/imagenes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/etiqueta_encima.h"

namespace {

// Reloads the page's data through its loader. The QPointer is taken by value, so the coroutine
// frame holds its own guarded copy and never has to reach back into a page that may be gone.
QCoro::Task<> recargarCargadorRedes(QPointer<Cargador> c)
{
    // A loader already destroyed reads as null here, and the reload quietly becomes nothing.
    if (!c)
        co_return;
    auto recarga = c->recargar();
    co_await recarga;
}

} // namespace

// ---- Post request

RedesPedirPagina::RedesPedirPagina(Api* api, qint64 servicio, bool ideas, QWidget* padre)
    : Pagina(QStringLiteral("Pedir una publicación"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("RedesPedirPagina"));
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    QLabel* rotuloTexto = redes::rotulo(QStringLiteral("¿De qué? (cuanto más concreto, mejor)"));
    lista->anadir(rotuloTexto);
    texto_ = new QPlainTextEdit;
    texto_->setObjectName(QStringLiteral("pedir-texto"));
    ponerEtiqueta(texto_, rotuloTexto);
    texto_->setPlaceholderText(t(QStringLiteral("Ej.: que el lunes cerramos por festivo")));
    medirLineas(texto_, 1, 4, true);
    redes::limitarTexto(texto_, 1000);
    lista->anadir(texto_);
    auto* urgente = new FilaInterruptor(QStringLiteral("Es urgente"), QStringLiteral("Que salga cuanto antes"));
    urgente->interruptor()->setObjectName(QStringLiteral("pedir-urgente"));
    // Keeps the two sides in step: urgente_ is what pedir() sends later, ponerValor() is what the
    // row shows. Dropping either line would let the form and the request disagree.
    connect(urgente->interruptor(), &Interruptor::pedido, this, [this, urgente](bool nuevo) {
        urgente_ = nuevo;
        urgente->ponerValor(nuevo);
    });
    lista->anadir(urgente);
    // The day is a row of the form, its event mark first: a button's icon would sit centred under the text.
    botonDia_ = new QPushButton;
    botonDia_->setObjectName(QStringLiteral("pedir-dia"));
    ponerClase(botonDia_, "texto");
    // The layout sits on the button itself. QPushButton works out its size hint from its own text
    // and icon, both empty here, and not from such a layout, hence the explicit height asked for
    // further down.
    auto* filaDia = new QHBoxLayout(botonDia_);
    filaDia->setContentsMargins(12, 0, 8, 0);
    filaDia->setSpacing(12);
    filaDia->addWidget(new IconoVista(QStringLiteral("event"), 24, [](const QWidget* v) { return v->palette().color(QPalette::Text); }));
    textoDia_ = new Texto;
    textoDia_->setObjectName(QStringLiteral("pedir-dia-texto"));
    textoDia_->ponerTexto(QStringLiteral("¿Para qué día? (opcional)"));
    filaDia->addWidget(textoDia_, 1);
    altoAlMenos(botonDia_, 44);
    // With no text of its own the button would have no name for a screen reader, so it borrows the
    // inner label's. elegirDia() has to repeat this whenever that label changes.
    botonDia_->setAccessibleName(textoDia_->text());
    connect(botonDia_, &QPushButton::clicked, this, [this] { lanzar(elegirDia()); });
    lista->anadir(botonDia_);
    botonFotos_ = redes::boton(QStringLiteral("pedir-fotos"), QStringLiteral("Añadir fotos (opcional)"), QStringLiteral("add_photo_alternate"), "contorno");
    connect(botonFotos_, &QPushButton::clicked, this, [this] { lanzar(elegirFotos()); });
    lista->anadir(botonFotos_);
    auto* pedir = redes::boton(QStringLiteral("pedir-enviar"), QStringLiteral("Pedirla"));
    // The local button named pedir hides the method of the same name, so the call has to go
    // through this->. The same pattern returns with subir, quitar and modo below.
    connect(pedir, &QPushButton::clicked, this, [this] { lanzar(this->pedir()); });
    lista->anadir(pedir);
    lista->anadir(redes::rotulo(QStringLiteral("La preparamos nosotros y te avisamos para que la apruebes antes de publicarla."), "pequeno"));
    lista->anadir(new Titulo(QStringLiteral("Ideas para este mes")));
    QLabel* rotuloIdeas = redes::rotulo(QStringLiteral("¿Qué quieres destacar este mes? (opcional)"));
    lista->anadir(rotuloIdeas);
    ideas_ = new QLineEdit;
    ideas_->setObjectName(QStringLiteral("pedir-ideas"));
    ponerEtiqueta(ideas_, rotuloIdeas);
    ideas_->setMaxLength(800);
    lista->anadir(ideas_);
    // When ideas is false the label gives the reason and the next statement disables the button,
    // so pedirIdeas() cannot be started from it.
    auto* tanda = redes::boton(QStringLiteral("pedir-tanda"), ideas ? QStringLiteral("Preparar una tanda") : QStringLiteral("Ya hay una tanda de esta semana"), {},
                               "contorno");
    tanda->setEnabled(ideas);
    connect(tanda, &QPushButton::clicked, this, [this] { lanzar(pedirIdeas()); });
    lista->anadir(tanda);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Lets the user pick the day for the post and keeps it in dia_, which pedir() sends. Choosing
// again replaces the earlier day; leaving without a choice keeps it.
QCoro::Task<> RedesPedirPagina::elegirDia()
{
    QPointer<RedesPedirPagina> vivo(this);
    const QDate hoy = reloj().date();
    // The leading :: is needed because this method hides the free function of the same name. It
    // receives tomorrow, today and the day 90 days ahead: on 10 March that is 11 March, 10 March
    // and 8 June.
    auto eleccion = ::elegirDia(this, hoy.addDays(1), hoy, hoy.addDays(90));
    const std::optional<QDate> d = co_await eleccion;
    // The page may have gone while the picker was open, so this test must come before any member
    // is touched. It is the rule after every wait in this page that goes on to use the page.
    if (!d || !montada(vivo))
        co_return;
    dia_ = d;
    // diaLargo() is given a date with a time, so one is appended to the bare day. From noon, a
    // shift of less than twelve hours in either direction would still fall on the same date.
    textoDia_->ponerTexto(QStringLiteral("{}"), {redes::diaLargo(redes::fechaApi(*d) + QStringLiteral("T12:00:00"))});
    botonDia_->setAccessibleName(textoDia_->text());
}

// Adds to the photos already chosen instead of replacing them, so the user can open the chooser
// several times before sending.
QCoro::Task<> RedesPedirPagina::elegirFotos()
{
    QPointer<RedesPedirPagina> vivo(this);
    if (!api_)
        co_return;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo(), {.limiteMb = 48, .textoArchivo = QStringLiteral("Elegir un vídeo o archivo")});
    const QList<Adjunto> nuevos = co_await eleccion;
    if (nuevos.isEmpty() || !montada(vivo))
        co_return;
    fotos_ += nuevos;
    // Keeps the first six, so earlier picks win: with four held and three new ones, the four stay,
    // the first two of the new are added and the last is dropped. Once six are held, further picks
    // change nothing.
    fotos_ = fotos_.mid(0, 6);
    // Counted after the cut, so the button shows the number that pedir() will really send.
    botonFotos_->setText(contada(QString::number(fotos_.size()), QStringLiteral("{} foto"), QStringLiteral("{} fotos")));
}

QCoro::Task<> RedesPedirPagina::pedir()
{
    const QString texto = texto_->toPlainText().trimmed();
    // The length is taken after trimming, so padding does not help: "  Rebajas " is 7 characters
    // and is turned away, "Cerramos" is 8 and passes. The page stays open with the text untouched.
    if (texto.size() < 8) {
        avisar(this, QStringLiteral("Cuéntanos un poco más de qué quieres la publicación."));
        co_return;
    }
    if (!api_)
        co_return;
    auto envio = marketing::pedir(*api_, servicio_, texto, urgente_, dia_, fotos_);
    // The request is handed over whole and nothing in this method touches the page after the wait,
    // which is why there is no guard pointer here as in the other methods.
    auto guardado = redes::guardarYCerrar(this, std::move(envio), QStringLiteral("Recibido."));
    co_await guardado;
}

// Asks for a batch of ideas without closing the page, unlike pedir(). The text is optional, so an
// empty one is sent as it is, and the post form above keeps whatever was typed.
QCoro::Task<> RedesPedirPagina::pedirIdeas()
{
    QPointer<RedesPedirPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = marketing::ideas(*api_, servicio_, ideas_->text().trimmed());
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // An empty result ends the method here, so the notice below appears only when there is an
    // answer to read it from.
    if (!r || !montada(vivo))
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("En marcha."));
}

// ---- Photos

RedesFotosPagina::RedesFotosPagina(Api* api, qint64 servicio, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Fotos y vídeos de tu negocio"), padre), api_(api), servicio_(servicio), puede_(puede)
{
    setObjectName(QStringLiteral("RedesFotosPagina"));
    // construir() is the loader's builder: it receives the service's state and returns the whole
    // content. subir() and quitar() rely on this and reload instead of editing tiles by hand.
    cargador_ = redes::cargadorEstado(this, api, servicio, [this](const Json& datos) { return construir(datos); });
    // The button is made once here and not in construir(), so a reload does not add another.
    if (puede_) {
        auto* subir = new BotonFlotante(QStringLiteral("add_photo_alternate"), QStringLiteral("Subir"), contenido());
        subir->setObjectName(QStringLiteral("fotos-subir"));
        connect(subir, &QPushButton::clicked, this, [this] { lanzar(this->subir()); });
    }
}

// Builds the grid from scratch out of the "fotos_negocio" list. It keeps no record of the tiles,
// so whatever changes on the server shows up only through a new load.
QWidget* RedesFotosPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->anadir(redes::rotulo(QStringLiteral("Fotos y vídeos reales de tu negocio (el local, los productos, el equipo, un entreno…): las publicaciones con lo tuyo dan mucha más confianza que las de archivo. Vídeos MP4 o MOV de hasta 48 MB; usamos hasta 30 segundos de cada uno."), "pequeno"));
    const Json& items = json::lista(datos, "fotos_negocio");
    // The notice does not end the method: the grid is still added below it, with no tiles.
    if (items.empty()) {
        auto* v = new Vacio(QStringLiteral("Aún no hay fotos ni vídeos."), QStringLiteral("photo_library"));
        v->setObjectName(QStringLiteral("fotos-vacio"));
        lista->anadir(v);
    }
    auto* rejilla = new QWidget;
    rejilla->setObjectName(QStringLiteral("fotos"));
    auto* fluida = new DisposicionFluida(rejilla, 8);
    QPointer<RedesFotosPagina> vivo(this);
    for (const Json& f : items) {
        const QString id = json::texto(f, "id");
        const QString url = json::texto(f, "url");
        const bool video = json::texto(f, "tipo") == QStringLiteral("video");
        // Only videos get an action, opening their link; a photo's tile receives an empty
        // function. The url is captured by value because the closure outlives this loop and the
        // JSON item it was read from.
        auto* tile = new Tocable(video ? std::function<void()>([vivo, url] {
            if (vivo)
                lanzar(abrirEnlace(vivo, url));
        })
                                       : std::function<void()>());
        tile->setObjectName(QStringLiteral("foto-") + id);
        tile->setFixedSize(104, 130);
        tile->setAccessibleName(t(video ? QStringLiteral("Vídeo") : QStringLiteral("Foto")));
        // Everything in the tile shares cell (0, 0), and a widget added later is stacked above the
        // earlier ones. The background must therefore go in first, or it would cover the play disc
        // and the remove button.
        auto* g = new QGridLayout(tile);
        g->setContentsMargins(0, 0, 0, 0);
        auto* fondo = new QLabel;
        fondo->setAlignment(Qt::AlignCenter);
        fondo->setFixedSize(104, 130);
        if (video) {
            // The caption at the foot of the dark tile, the play disc in its middle: apart, never one over the other.
            fondo->setStyleSheet(QStringLiteral("background: #222; border-radius: 12px; color: white; padding-bottom: 12px;"));
            fondo->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            fondo->setText(t(QStringLiteral("Vídeo")));
            fondo->setObjectName(QStringLiteral("video-rotulo"));
            g->addWidget(fondo, 0, 0);
            auto* play = new IconoVista(QStringLiteral("play_circle"), 36, [](const QWidget*) { return QColor(Qt::white); });
            play->setObjectName(QStringLiteral("video-play"));
            g->addWidget(play, 0, 0, Qt::AlignCenter);
        } else {
            // The placeholder icon goes in before the picture is requested; set afterwards, it
            // would overwrite a picture already in place.
            fondo->setPixmap(icono(QStringLiteral("image"), QPalette::Mid).pixmap(32, 32));
            g->addWidget(fondo, 0, 0);
            redes::ponerImagen(fondo, url, QSize(104, 130));
        }
        if (puede_) {
            auto* quitar = new QToolButton;
            quitar->setObjectName(QStringLiteral("foto-quitar-") + id);
            // Over a picture or the dark video tile, in either theme: a white cross on a dark disc of its own.
            quitar->setIcon(icono(QStringLiteral("close"), QColor(Qt::white)));
            ponerTamanoIcono(quitar, 16);
            quitar->setToolTip(t(QStringLiteral("Quitar")));
            quitar->setAccessibleName(t(QStringLiteral("Quitar")));
            ponerClase(quitar, "icono");
            // The numbers belong together: a 16 pixel icon plus 5 of padding on each side makes
            // 26, and a radius of 13 is half of that, which gives a circle. A new icon size needs
            // a new radius.
            ponerEstilo(quitar, QStringLiteral("background: rgba(0, 0, 0, 150); border-radius: 13px; padding: 5px; margin: 4px;"));
            connect(quitar, &QToolButton::clicked, this, [this, id] { lanzar(this->quitar(id)); });
            g->addWidget(quitar, 0, 0, Qt::AlignTop | Qt::AlignRight);
        }
        fluida->addWidget(tile);
    }
    lista->anadir(rejilla);
    lista->columna()->addStretch(1);
    return lista;
}

// Chooses files, uploads them and reloads the grid, stopping at the first stage that yields
// nothing: no selection, a failed request or a page that has gone.
QCoro::Task<> RedesFotosPagina::subir()
{
    QPointer<RedesFotosPagina> vivo(this);
    if (!api_)
        co_return;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo(), {.soloFotos = true});
    const QList<Adjunto> fotos = co_await eleccion;
    // api_ is tested a second time because the chooser can stay open for long and the pointer is
    // dereferenced again just below.
    if (fotos.isEmpty() || !montada(vivo) || !api_)
        co_return;
    auto envio = marketing::subirFotos(*api_, servicio_, fotos);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Subidas."));
    auto recarga = recargarCargadorRedes(cargador_);
    co_await recarga;
}

// Takes the id by value so the coroutine frame owns it. The caller's copy lives in the closure of
// the tile's button, and that closure goes when the button is destroyed.
QCoro::Task<> RedesFotosPagina::quitar(QString id)
{
    QPointer<RedesFotosPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = marketing::quitarFoto(*api_, servicio_, id);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    auto recarga = recargarCargadorRedes(cargador_);
    co_await recarga;
}

// ---- Comments

RedesComentariosPagina::RedesComentariosPagina(Api* api, qint64 servicio, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Comentarios"), padre), api_(api), servicio_(servicio), puede_(puede)
{
    setObjectName(QStringLiteral("RedesComentariosPagina"));
    cargador_ = redes::cargadorEstado(this, api, servicio, [this](const Json& datos) { return construir(datos); });
}

// Builds the reply-mode selector and one card for each pending comment. It runs again on every
// load, so anything the user has typed must live outside the widgets, in respuestas_.
QWidget* RedesComentariosPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    // An answer without a mode counts as "yo", the first entry of the list.
    const QString modoActual = json::textoSi(datos, "comentarios_modo").value_or(QStringLiteral("yo"));
    auto* modo = new Desplegable;
    modo->setObjectName(QStringLiteral("comentarios-modo"));
    modo->setAccessibleName(t(QStringLiteral("Cómo se contestan")));
    modo->addItem(t(QStringLiteral("Los reviso yo antes")), QStringLiteral("yo"));
    modo->addItem(t(QStringLiteral("Contestad vosotros los sencillos (las quejas, siempre a mí)")), QStringLiteral("auto"));
    // A mode that is not among the two entries makes findData() return -1, and the selector then
    // shows no choice instead of a wrong one.
    modo->setCurrentIndex(modo->findData(modoActual));
    modo->setEnabled(puede_);
    // activated fires for a choice made by the user and not for setCurrentIndex(), so filling the
    // page does not send the setting back to the server.
    connect(modo, &QComboBox::activated, this, [this, modo](int i) { lanzar(this->modo(modo->itemData(i).toString())); });
    lista->anadir(conEtiquetaEncima(modo, QStringLiteral("Cómo se contestan")));
    const Json& pendientes = json::lista(json::mapa(datos, "comentarios"), "pendientes");
    lista->anadir(new Titulo(t(QStringLiteral("Por contestar ({})"), {QString::number(pendientes.size())})));
    if (pendientes.empty()) {
        auto* v = new Vacio(QStringLiteral("No hay comentarios por contestar."), QStringLiteral("forum"));
        v->setObjectName(QStringLiteral("comentarios-vacio"));
        lista->anadir(v);
    }
    for (const Json& c : pendientes) {
        const QString id = json::texto(c, "id");
        const bool queja = json::verdad(c, "queja");
        auto* tarjeta = redes::tarjeta(QStringLiteral("comentario-") + id);
        if (queja)
            ponerEstilo(tarjeta, QStringLiteral("border: 1px solid %1;").arg(QColor(Colores::rojo).name()));
        QString cabeza = QStringLiteral("@") + json::texto(c, "usuario") + QStringLiteral(" · ") + json::texto(c, "red");
        // The word goes next to the red border, so a complaint can be told apart without seeing
        // the colour.
        if (queja)
            cabeza += QStringLiteral(" · ") + t(QStringLiteral("queja"));
        auto* arriba = redes::rotulo(cabeza, "tituloNegrita", false);
        tarjeta->layout()->addWidget(arriba);
        // The final false turns translation off: these are a commenter's own words and must appear
        // as written. The header with the user and network is treated the same way.
        tarjeta->layout()->addWidget(redes::rotulo(QStringLiteral("«") + json::texto(c, "texto") + QStringLiteral("»"), nullptr, false));
        // A comment whose answer is under way shows only that notice, with no field or buttons, so
        // it cannot be answered twice from here. Without puede_ the remaining cards show just the
        // comment.
        if (json::verdad(c, "respondiendo")) {
            auto* enCurso = redes::rotulo(QStringLiteral("Contestando…"), "secundario");
            enCurso->setObjectName(QStringLiteral("comentario-contestando-") + id);
            tarjeta->layout()->addWidget(enCurso);
        } else if (puede_) {
            // The server's draft is used only the first time an id is seen. If the draft was
            // "Gracias" and the user wrote "Gracias por venir", answering another comment reloads
            // the page and the longer text is still there. Inserting without this test would wipe
            // it.
            if (!respuestas_.contains(id))
                respuestas_.insert(id, json::texto(c, "borrador"));
            auto* campo = new QPlainTextEdit(respuestas_.value(id));
            campo->setObjectName(QStringLiteral("comentario-respuesta-") + id);
            conEtiqueta(campo, QStringLiteral("Respuesta"));
            medirLineas(campo, 1, 3, true);
            redes::limitarTexto(campo, 300);
            // Saves on each keystroke, so contestar() can read the reply from respuestas_ by id
            // without needing the field.
            connect(campo, &QPlainTextEdit::textChanged, this, [this, campo, id] { respuestas_.insert(id, campo->toPlainText()); });
            tarjeta->layout()->addWidget(campo);
            auto* botones = new QHBoxLayout;
            auto* si = redes::boton(QStringLiteral("comentario-contestar-") + id, QStringLiteral("Contestar"));
            auto* no = redes::boton(QStringLiteral("comentario-descartar-") + id, QStringLiteral("No contestar"), {}, "contorno");
            connect(si, &QPushButton::clicked, this, [this, id] { lanzar(contestar(id, QStringLiteral("responder"))); });
            connect(no, &QPushButton::clicked, this, [this, id] { lanzar(contestar(id, QStringLiteral("descartar"))); });
            botones->addWidget(si);
            botones->addWidget(no);
            botones->addStretch(1);
            // addLayout() belongs to QBoxLayout and not to QLayout, hence the cast. It is
            // unchecked, so redes::tarjeta() has to keep giving its cards a QVBoxLayout.
            static_cast<QVBoxLayout*>(tarjeta->layout())->addLayout(botones);
        }
        lista->anadir(tarjeta);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Saves who answers the comments. Only the changed key is sent, and the reload then shows the mode
// as the server holds it.
QCoro::Task<> RedesComentariosPagina::modo(QString nuevo)
{
    QPointer<RedesComentariosPagina> vivo(this);
    // The selector is already disabled without puede_; testing it again keeps the rule even if
    // this is called from elsewhere.
    if (!api_ || !puede_)
        co_return;
    auto envio = marketing::ajustes(*api_, servicio_, Json{{"comentarios_modo", json::s(nuevo)}});
    auto intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    auto recarga = recargarCargadorRedes(cargador_);
    co_await recarga;
}

// Serves both buttons: que is "responder" or "descartar" and everything else is the same, so both
// end in a reload that rebuilds the pending list.
QCoro::Task<> RedesComentariosPagina::contestar(QString id, QString que)
{
    QPointer<RedesComentariosPagina> vivo(this);
    if (!api_)
        co_return;
    // The trimmed text goes along even when discarding. An id with no stored text gives an empty
    // string, since value() does not fail on a missing key.
    auto envio = marketing::comentario(*api_, servicio_, id, que, respuestas_.value(id).trimmed());
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Hecho."));
    auto recarga = recargarCargadorRedes(cargador_);
    co_await recarga;
}
