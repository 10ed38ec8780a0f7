#include "pantallas/peticion/peticion.h"

#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "ciclo_vida.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/peticion_burbujas.h"
#include "pantallas/peticion/peticion_equipo.h"
#include "pantallas/peticion/peticion_foto.h"
#include "pantallas/peticion/peticion_hilo.h"
#include "pantallas/peticion/peticion_piezas.h"
#include "pantallas/peticion/propuesta.h"
#include "pantallas/peticion/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/lista_ajustada.h"
#include "widgets/texto.h"
#include "widgets/zona_acotada.h"
#include "widgets/lineas_maximas.h"

// The thread's frame and the request's record: building, header, cards, reloads. Polling and
// pictures, the composer and voice notes, and rating and approval have files of their own.

namespace piezas_peticion {

QToolButton* botonIcono(const QString& nombreIcono, const QString& ayuda, const QString& nombre)
{
    auto* b = new QToolButton;
    b->setIcon(icono(nombreIcono, QPalette::ButtonText));
    ponerTamanoIcono(b, 22);
    b->setToolTip(t(ayuda));
    b->setAccessibleName(t(ayuda));
    b->setAutoRaise(true);
    if (!nombre.isEmpty())
        b->setObjectName(nombre);
    ponerClase(b, "icono");
    return b;
}

QPushButton* boton(const QString& texto, const char* clase, const QString& nombre)
{
    auto* b = new BotonEnLineas(t(texto));
    if (clase)
        ponerClase(b, clase);
    if (!nombre.isEmpty())
        b->setObjectName(nombre);
    return b;
}

QLabel* parrafo(QLabel* l, const char* clase)
{
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

QFrame* tarjeta(const QString& nombre)
{
    auto* c = new QFrame;
    c->setObjectName(nombre);
    ponerClase(c, "tarjeta");
    auto* columna = new QVBoxLayout(c);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(6);
    return c;
}

} // namespace piezas_peticion

namespace {

// The header and its cards take the room they need; past the point where the messages would keep less
// than this, they scroll in their band, which never falls below a share of the thread's height.
constexpr int kSitioMensajes = 200;
constexpr double kParteArriba = 0.3;

// The request's rating block.
const Json& valoracion(const Json& p) { return json::mapa(p, "valoracion"); }

// The card is rebuilt by the reload it starts, so the conversation is reached through a guard.
QCoro::Task<> cambioDeTarjeta(QPointer<Conversacion> hilo)
{
    if (!hilo)
        co_return;
    auto cambio = hilo->tarjetaCambio();
    co_await cambio;
}

} // namespace

// ---- Conversacion

Conversacion::Conversacion(Api* api, Json peticion, bool equipo, std::function<QCoro::Task<>()> recargar,
                           QWidget* padre)
    : QWidget(padre), api_(api), peticion_(std::move(peticion)), equipo_(equipo), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("conv-%1").arg(json::texto(peticion_, "id")));
    id_ = hilo::idDe(peticion_).value_or(0);
    modelo_ = new ModeloConversacion(this);
    std::vector<Json> mensajes;
    for (const Json& m : json::lista(peticion_, "mensajes"))
        mensajes.push_back(m);
    modelo_->poner(std::move(mensajes));
    construir();

    sondeo_ = new QTimer(this);
    sondeo_->setInterval(kSondeoMs);
    connect(sondeo_, &QTimer::timeout, this, &Conversacion::tick);
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &Conversacion::tickNota);
    // The page's load has just fetched the request: the first poll comes one period later.
    CicloVida& ciclo = CicloVida::instancia();
    pausado_ = !ciclo.enPrimerPlano();
    connect(&ciclo, &CicloVida::pausada, this, &Conversacion::pausar);
    connect(&ciclo, &CicloVida::reanudada, this, &Conversacion::reanudar);
    if (!guardado() && !pausado_)
        sondeo_->start();
}

Conversacion::~Conversacion()
{
    // A recording left behind is discarded, never sent.
    if (grabandoDesde_ && api_) {
        const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
        lanzar(dispositivo->cancelarNotaVoz());
    }
}

bool Conversacion::guardado() const { return json::verdad(peticion_, "_guardado"); }

bool Conversacion::sondeoActivo() const { return sondeo_->isActive(); }

void Conversacion::construir()
{
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(0);

    // Everything above the messages scrolls in a band of its own, so relief notes, the task guide and
    // a proposal never squeeze the conversation on a short window.
    auto* arriba = new QWidget;
    arriba->setObjectName(QStringLiteral("arriba"));
    arriba_ = new QVBoxLayout(arriba);
    arriba_->setContentsMargins(0, 0, 0, 0);
    arriba_->setSpacing(0);
    pintarCabecera();

    if (equipo_) {
        auto* tarjetas = new QWidget;
        tarjetasEquipo_ = new QVBoxLayout(tarjetas);
        tarjetasEquipo_->setContentsMargins(16, 0, 16, 0);
        relevos_ = new RelevosTarjeta(api_, id_);
        tarjetasEquipo_->addWidget(relevos_);
        tarjetasEquipo_->addWidget(new GuiaTareaTarjeta(api_, id_));
        arriba_->addWidget(tarjetas);
    }
    // The request's cards (the proposal to review, and whatever else belongs to the request) go here,
    // above the preview buttons.
    auto* tarjetasPeticion = new QWidget;
    tarjetasPeticion->setObjectName(QStringLiteral("tarjetas-peticion"));
    tarjetasPeticion_ = new QVBoxLayout(tarjetasPeticion);
    tarjetasPeticion_->setContentsMargins(16, 0, 16, 8);
    arriba_->addWidget(tarjetasPeticion);
    extras_ = new QWidget;
    arriba_->addWidget(extras_);
    new QHBoxLayout(extras_);
    auto* zonaArriba = new ZonaAcotada(arriba, this, kParteArriba);
    zonaArriba->setObjectName(QStringLiteral("zona-arriba"));
    zonaArriba->setAccessibleName(t(QStringLiteral("Cabecera de la petición")));
    columna_->addWidget(zonaArriba);

    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Plain);
    columna_->addWidget(divisor);

    construirLista();
    // The cards shown under the newest message, as the list's last row; then the composer.
    construirBorrador();
    construirValorar();
    for (QWidget* tarjeta : {tarjetaBorrador_, tarjetaValorar_}) {
        tarjeta->setParent(lista_->viewport());
        tarjeta->hide();
        tarjeta->installEventFilter(this);
    }
    construirCompositor();
    zonaArriba->dejarSitio({divisor, tiraAdjuntos_, compositor_, cerrada_}, kSitioMensajes);

    pintarTarjetas();
    pintarAdjuntos();
    pintarCompositor();
    actualizarVacio();
    QTimer::singleShot(0, this, [this] { lista_->scrollToBottom(); });
}

void Conversacion::construirLista()
{
    pilaLista_ = new QStackedWidget;
    // Newest at the bottom, right above the composer: a short thread sits low, as a reversed list does.
    lista_ = new ListaAjustada;
    lista_->setObjectName(QStringLiteral("mensajes"));
    lista_->setModel(modelo_);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setUniformItemSizes(false);
    lista_->setResizeMode(QListView::Adjust);
    lista_->setMouseTracking(true);
    lista_->viewport()->setAutoFillBackground(false);
    lista_->setAccessibleName(t(QStringLiteral("Mensajes")));
    delegado_ = new DelegadoBurbuja([this](int fila) -> const Json& { return modelo_->mensaje(fila); },
                                    [this](const Json& a) { return estadoFoto(a); },
                                    [this](const Json& a) { return fotos_.value(hilo::idDe(a).value_or(0)); }, this);
    lista_->setItemDelegate(delegado_);
    connect(delegado_, &DelegadoBurbuja::adjuntoPulsado, this, &Conversacion::pulsadoAdjunto);
    // Bubbles are drawn, not labels: their text is copied from the context menu.
    lista_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lista_, &QListView::customContextMenuRequested, this, [this](const QPoint& punto) {
        const QModelIndex i = lista_->indexAt(punto);
        const QString texto = json::texto(modelo_->mensaje(i.row()), "texto");
        if (!i.isValid() || texto.isEmpty())
            return;
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* copiar = menu->addAction(t(QStringLiteral("Copiar el texto")));
        connect(copiar, &QAction::triggered, this, [texto] { QGuiApplication::clipboard()->setText(texto); });
        menu->popup(lista_->viewport()->mapToGlobal(punto));
    });
    // With no messages but a closing card, the list holds the card and the empty state sits above it.
    auto* conVacio = new QWidget;
    auto* columnaVacio = new QVBoxLayout(conVacio);
    columnaVacio->setContentsMargins(0, 0, 0, 0);
    columnaVacio->setSpacing(0);
    vacioSobreLista_ = new Vacio(QStringLiteral("Sin mensajes todavía."), QStringLiteral("chat_bubble_outline"));
    vacioSobreLista_->setObjectName(QStringLiteral("vacio-sobre-mensajes"));
    vacioSobreLista_->hide();
    columnaVacio->addStretch(1);
    columnaVacio->addWidget(vacioSobreLista_);
    columnaVacio->addWidget(lista_);
    pilaLista_->addWidget(conVacio);
    auto* soloVacio = new QWidget;
    auto* columnaSolo = new QVBoxLayout(soloVacio);
    columnaSolo->setContentsMargins(0, 0, 0, 0);
    columnaSolo->addStretch(1);
    auto* vacio = new Vacio(QStringLiteral("Sin mensajes todavía."), QStringLiteral("chat_bubble_outline"));
    vacio->setObjectName(QStringLiteral("vacio-mensajes"));
    columnaSolo->addWidget(vacio);
    pilaLista_->addWidget(soloVacio);
    columna_->addWidget(pilaLista_, 1);
}

void Conversacion::pintarCabecera()
{
    auto* nueva = new QWidget;
    nueva->setObjectName(QStringLiteral("cabecera"));
    auto* fila = new QHBoxLayout(nueva);
    fila->setContentsMargins(16, 12, 16, 8);
    auto* c = new QVBoxLayout;
    c->setSpacing(6);
    auto* titulo = new Literal(json::texto(peticion_, "titulo"));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setWordWrap(true);
    ponerClase(titulo, "tituloMedio");
    limitarLineas(titulo, 2);
    c->addWidget(titulo);
    chips_ = new QWidget;
    chips_->setObjectName(QStringLiteral("marcas"));
    auto* fluida = new DisposicionFluida(chips_, 6);
    fluida->setContentsMargins(0, 0, 0, 0);
    chipEstado_ = nullptr;
    pintarChip();
    if (equipo_ && json::verdad(peticion_, "requiere_humano"))
        fluida->addWidget(new EstadoChip(QStringLiteral("rechazada"), QStringLiteral("Necesita a una persona")));
    const Json& val = valoracion(peticion_);
    const qint64 veces = json::entero(val, "reabierta_veces").value_or(0);
    if (veces > 0)
        fluida->addWidget(new EstadoChip(QStringLiteral("pendiente"),
                                         QStringLiteral("↩️ ") + t(QStringLiteral("Reabierta")) + QLatin1Char(' ') +
                                             QString::number(veces)));
    if (json::numero(val, "valoracion") == 1.0)
        fluida->addWidget(new EstadoChip(QStringLiteral("activa"), QStringLiteral("👍 Le ha quedado bien")));
    c->addWidget(chips_);
    auto* sub = new Literal(json::texto(peticion_, equipo_ ? "cliente" : "servicio"));
    sub->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(sub, "pequeno");
    c->addWidget(sub);
    fila->addLayout(c, 1);
    if (equipo_) {
        auto* gestionarBoton = piezas_peticion::botonIcono(QStringLiteral("tune"), QStringLiteral("Gestionar"), QStringLiteral("gestionar"));
        connect(gestionarBoton, &QToolButton::clicked, this, [this] { lanzar(gestionar()); });
        fila->addWidget(gestionarBoton, 0, Qt::AlignTop);
    }

    if (cabecera_) {
        delete arriba_->replaceWidget(cabecera_, nueva); // the old layout item is ours
        delete cabecera_;
    } else {
        arriba_->addWidget(nueva);
    }
    cabecera_ = nueva;
}

QString Conversacion::textoEstado() const
{
    return estado_ ? *estado_ : json::texto(peticion_, "estado_texto");
}

void Conversacion::pintarChip()
{
    // Only the state chip changes; the rest of the header stays.
    auto* nuevo = new EstadoChip(json::textoSi(peticion_, "estado"), textoEstado());
    nuevo->setObjectName(QStringLiteral("estado"));
    // The flow layout cannot swap one item in place: take them all and put them back, the new chip first.
    QLayout* fluida = chips_->layout();
    QList<QLayoutItem*> resto;
    while (QLayoutItem* item = fluida->takeAt(0)) {
        if (chipEstado_ && item->widget() == chipEstado_) {
            delete item;
            continue;
        }
        resto.append(item);
    }
    delete chipEstado_;
    fluida->addWidget(nuevo);
    for (QLayoutItem* item : resto)
        fluida->addItem(item);
    chipEstado_ = nuevo;
}

void Conversacion::pintarTarjetasPeticion()
{
    while (QLayoutItem* item = tarjetasPeticion_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Each card is made from the record; one that changes the request calls `tarjetaCambio`.
    QWidget* conBotones = nullptr;
    if (const Json& propuesta = json::en(peticion_, "propuesta"); propuesta.is_object()) {
        QPointer<Conversacion> yo(this);
        auto* tarjeta = new Propuesta(api_, id_, propuesta, equipo_, [yo] { return cambioDeTarjeta(yo); });
        tarjetasPeticion_->addWidget(tarjeta);
        // A proposal waiting for the client's decision keeps its buttons in sight.
        if (!tarjeta->findChildren<QPushButton*>().isEmpty())
            conBotones = tarjeta;
    }
    if (auto* zona = findChild<ZonaAcotada*>(QStringLiteral("zona-arriba"), Qt::FindDirectChildrenOnly))
        zona->mantenerEntera(conBotones);
    tarjetasPeticion_->parentWidget()->setVisible(tarjetasPeticion_->count() > 0);
}

void Conversacion::pintarTarjetas()
{
    pintarTarjetasPeticion();
    // Previews and approval.
    auto* fila = static_cast<QHBoxLayout*>(extras_->layout());
    while (QLayoutItem* item = fila->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    fila->setContentsMargins(16, 0, 16, 8);
    const std::optional<QString> vista = json::textoSi(peticion_, "vista_previa");
    if (vista && !vista->isEmpty()) {
        auto* ver = piezas_peticion::boton(QStringLiteral("Ver la versión de prueba"), "contorno", QStringLiteral("ver-prueba"));
        connect(ver, &QPushButton::clicked, this, [this, enlace = *vista] { lanzar(abrirEnlace(this, enlace)); });
        fila->addWidget(ver);
        if (!equipo_ && json::texto(peticion_, "estado") == QLatin1String("en_revision")) {
            auto* aprobarBoton = piezas_peticion::boton(QStringLiteral("Aprobar y publicar"), nullptr, QStringLiteral("aprobar"));
            connect(aprobarBoton, &QPushButton::clicked, this, [this] { lanzar(aprobar()); });
            fila->addWidget(aprobarBoton);
        }
        fila->addStretch();
    }
    extras_->setVisible(fila->count() > 0);

    pintarPie();
}

void Conversacion::pintarPie()
{
    // A view shows at most one: the team its draft, the client the rating question.
    QWidget* pie = nullptr;
    if (equipo_ && !json::texto(peticion_, "borrador").isEmpty())
        pie = tarjetaBorrador_;
    else if (!equipo_ && json::verdad(valoracion(peticion_), "preguntar"))
        pie = tarjetaValorar_;
    // Taking the row away hides its card; a reset of the messages hides it too, so it is put back here.
    modelo_->ponerPie(pie != nullptr);
    if (pie && lista_->indexWidget(modelo_->indicePie()) != pie)
        lista_->setIndexWidget(modelo_->indicePie(), pie);
}

bool Conversacion::eventFilter(QObject* objeto, QEvent* evento)
{
    // The card's row follows its height: the draft grows with its text, and the card folds.
    if (evento->type() == QEvent::LayoutRequest && (objeto == tarjetaBorrador_ || objeto == tarjetaValorar_))
        redisponer();
    return QWidget::eventFilter(objeto, evento);
}

void Conversacion::actualizarVacio()
{
    pilaLista_->setCurrentIndex(modelo_->rowCount() == 0 ? 1 : 0);
    vacioSobreLista_->setVisible(modelo_->cuantos() == 0 && modelo_->tienePie());
}

void Conversacion::ponerPeticion(Json peticion)
{
    if (peticion == peticion_)
        return;
    const QString borradorAntes = json::texto(peticion_, "borrador");
    const bool eraGuardado = guardado();
    peticion_ = std::move(peticion);
    // The reader's place survives the reload: at the newest end it stays there, elsewhere it stays put.
    QScrollBar* barra = lista_->verticalScrollBar();
    const bool alFinal = barra->value() >= barra->maximum();
    const int posicion = barra->value();
    // New rows hide the card under them for a moment: whoever was typing in it goes on typing.
    QPointer<QWidget> foco = QApplication::focusWidget();
    const bool focoEnPie = foco && (tarjetaBorrador_->isAncestorOf(foco) || tarjetaValorar_->isAncestorOf(foco));
    std::vector<Json> mensajes;
    for (const Json& m : json::lista(peticion_, "mensajes"))
        mensajes.push_back(m);
    modelo_->poner(std::move(mensajes));
    estado_.reset();
    const QString borradorAhora = json::texto(peticion_, "borrador");
    if (borradorAhora != borradorAntes)
        borrador_->setPlainText(borradorAhora);
    pintarCabecera();
    pintarTarjetas();
    pintarCompositor();
    actualizarVacio();
    if (focoEnPie && foco && foco->isVisible())
        foco->setFocus();
    // After the list has laid out the new rows.
    QTimer::singleShot(0, lista_, [lista = lista_, alFinal, posicion] {
        if (alFinal)
            lista->scrollToBottom();
        else
            lista->verticalScrollBar()->setValue(posicion);
    });
    // A live record after an offline copy starts the poll; an offline copy stops it.
    if (guardado())
        sondeo_->stop();
    else if (eraGuardado && !pausado_)
        sondeo_->start();
}

// ---- PeticionPagina

namespace {
// Loads the request; its notices are marked read only after a good load, without waiting for it.
QCoro::Task<Json> cargarPeticion(QPointer<Api> api, qint64 id)
{
    if (!api)
        throw std::runtime_error("Sin sesión");
    auto carga = api->peticion(id);
    Json peticion = co_await carga;
    if (api) {
        AvisosLeidos op;
        op.peticion = Json(id);
        lanzar(api->avisosLeidos(op));
    }
    co_return peticion;
}

QCoro::Task<> recargarEn(QPointer<Cargador> cargador)
{
    if (!cargador)
        co_return;
    auto recarga = cargador->recargar();
    co_await recarga;
}
} // namespace

PeticionPagina::PeticionPagina(Api* api, qint64 id, bool equipo, QWidget* padre)
    : Pagina(QStringLiteral("Petición"), padre), api_(api), id_(id), equipo_(equipo)
{
    setObjectName(QStringLiteral("PeticionPagina"));
    QPointer<Api> a(api);
    cargador_ = new Cargador([a, id]() { return cargarPeticion(a, id); },
                             [this](Cargador* c, const Json& datos) { return construir(c, datos); });
    ponerContenido(cargador_);
}

QWidget* PeticionPagina::construir(Cargador* cargador, const Json& respuesta)
{
    // The thread, its proposal and its cards act on the request this page asked for, never on an id
    // the answer may lack or carry as something else (0 would be somebody else's record).
    Json peticion = respuesta;
    if (peticion.is_object())
        peticion["id"] = id_;
    // The same thread takes every reload of this request.
    if (auto* actual = qobject_cast<Conversacion*>(cargador->contenido())) {
        actual->ponerPeticion(peticion);
        return actual;
    }
    QPointer<Cargador> donde(cargador);
    return new Conversacion(api_, peticion, equipo_, [donde] { return recargarEn(donde); });
}

QCoro::Task<> PeticionPagina::recargar()
{
    auto recarga = cargador_->recargar();
    co_await recarga;
}

Conversacion* PeticionPagina::conversacion() const { return qobject_cast<Conversacion*>(cargador_->contenido()); }

namespace {
const RegistroPagina registroPeticion(QStringLiteral("PeticionPagina"), "id", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new PeticionPagina(api, id, json::verdad(args, "equipo"));
});
} // namespace
