#include "pantallas/peticion/peticion.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "ciclo_vida.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/peticion_burbujas.h"
#include "pantallas/peticion/peticion_equipo.h"
#include "pantallas/peticion/peticion_foto.h"
#include "pantallas/peticion/peticion_hilo.h"
#include "pantallas/peticion/propuesta.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

QToolButton* botonIcono(const QString& nombreIcono, const QString& ayuda, const QString& nombre = {})
{
    auto* b = new QToolButton;
    b->setIcon(icono(nombreIcono, QPalette::ButtonText));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(t(ayuda));
    b->setAccessibleName(t(ayuda));
    b->setAutoRaise(true);
    if (!nombre.isEmpty())
        b->setObjectName(nombre);
    ponerClase(b, "icono");
    return b;
}

QPushButton* boton(const QString& texto, const char* clase = nullptr, const QString& nombre = {})
{
    auto* b = new QPushButton(t(texto));
    if (clase)
        ponerClase(b, clase);
    if (!nombre.isEmpty())
        b->setObjectName(nombre);
    return b;
}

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
    if (grabandoDesde_) {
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

    pintarCabecera();

    if (equipo_) {
        auto* tarjetas = new QWidget;
        auto* c = new QVBoxLayout(tarjetas);
        c->setContentsMargins(16, 0, 16, 0);
        c->addWidget(new RelevosTarjeta(api_, id_));
        c->addWidget(new GuiaTareaTarjeta(api_, id_));
        columna_->addWidget(tarjetas);
    }
    // The request's cards (the proposal to review, and whatever else belongs to the request) go here,
    // above the preview buttons.
    auto* tarjetasPeticion = new QWidget;
    tarjetasPeticion->setObjectName(QStringLiteral("tarjetas-peticion"));
    tarjetasPeticion_ = new QVBoxLayout(tarjetasPeticion);
    tarjetasPeticion_->setContentsMargins(16, 0, 16, 8);
    columna_->addWidget(tarjetasPeticion);
    extras_ = new QWidget;
    columna_->addWidget(extras_);
    new QHBoxLayout(extras_);

    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Plain);
    columna_->addWidget(divisor);

    pilaLista_ = new QStackedWidget;
    lista_ = new QListView;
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
    pilaLista_->addWidget(lista_);
    pilaLista_->addWidget(new Vacio(QStringLiteral("Sin mensajes todavía."), QStringLiteral("chat_bubble_outline")));
    columna_->addWidget(pilaLista_, 1);

    // The cards under the newest message.
    tarjetaBorrador_ = new QFrame;
    tarjetaBorrador_->setObjectName(QStringLiteral("tarjeta-borrador"));
    ponerClase(tarjetaBorrador_, "tarjeta");
    {
        auto* c = new QVBoxLayout(tarjetaBorrador_);
        auto* titulo = new QToolButton;
        titulo->setObjectName(QStringLiteral("plegar-borrador"));
        titulo->setCheckable(true);
        titulo->setChecked(true);
        titulo->setIcon(icono(QStringLiteral("auto_awesome"), QColor::fromRgb(Colores::verde)));
        titulo->setText(t(QStringLiteral("Borrador de Orsen (IA) · solo lo ve el equipo")));
        titulo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        titulo->setAutoRaise(true);
        c->addWidget(titulo);
        auto* cuerpo = new QWidget;
        auto* cc = new QVBoxLayout(cuerpo);
        cc->setContentsMargins(0, 0, 0, 0);
        borrador_ = new QPlainTextEdit(json::texto(peticion_, "borrador"));
        borrador_->setObjectName(QStringLiteral("borrador"));
        const int linea = borrador_->fontMetrics().lineSpacing();
        borrador_->setMinimumHeight(linea * 2 + 16);
        borrador_->setMaximumHeight(linea * 8 + 16);
        cc->addWidget(borrador_);
        auto* ayuda = new Texto(QStringLiteral("Revísalo y corrígelo: nada se envía hasta que pulses el botón."));
        ayuda->setWordWrap(true);
        ponerClase(ayuda, "pequeno");
        cc->addWidget(ayuda);
        enviarBorrador_ = boton(QStringLiteral("Enviar al cliente"), nullptr, QStringLiteral("enviar-borrador"));
        cc->addWidget(enviarBorrador_, 0, Qt::AlignRight);
        c->addWidget(cuerpo);
        connect(titulo, &QToolButton::toggled, cuerpo, &QWidget::setVisible);
        connect(enviarBorrador_, &QPushButton::clicked, this, [this] { enviar(borrador_->toPlainText(), true); });
        QColor verde = QColor::fromRgb(Colores::verde);
        tarjetaBorrador_->setStyleSheet(QStringLiteral("#tarjeta-borrador { border: 1px solid %1; }").arg(verde.name()));
    }
    columna_->addWidget(tarjetaBorrador_);

    tarjetaValorar_ = new QFrame;
    tarjetaValorar_->setObjectName(QStringLiteral("tarjeta-valorar"));
    ponerClase(tarjetaValorar_, "tarjeta");
    {
        auto* c = new QVBoxLayout(tarjetaValorar_);
        auto* titulo = new Texto(QStringLiteral("¿Te ha quedado bien?"));
        ponerClase(titulo, "etiquetaMedia");
        c->addWidget(titulo);
        auto* texto = new Texto(QStringLiteral("Dínoslo con un toque. Si falta algo, cuéntanos qué y la volvemos a abrir."));
        texto->setWordWrap(true);
        c->addWidget(texto);
        auto* fila = new QHBoxLayout;
        auto* bien = boton(QStringLiteral("Sí, perfecto"), nullptr, QStringLiteral("valorar-bien"));
        bien->setIcon(icono(QStringLiteral("thumb_up"), QPalette::ButtonText));
        auto* falta = boton(QStringLiteral("Falta algo"), "contorno", QStringLiteral("valorar-falta"));
        falta->setIcon(icono(QStringLiteral("undo"), QPalette::ButtonText));
        fila->addWidget(bien);
        fila->addWidget(falta);
        fila->addStretch();
        c->addLayout(fila);
        connect(bien, &QPushButton::clicked, this, [this] { valorarBien(); });
        connect(falta, &QPushButton::clicked, this, [this] { faltaAlgo(); });
        tarjetaValorar_->setStyleSheet(QStringLiteral("#tarjeta-valorar { background: %1; }")
                                           .arg(tintada(esOscuro(this), QColor::fromRgb(Colores::verde), 0.12).name()));
    }
    columna_->addWidget(tarjetaValorar_);

    // Pending files.
    tiraAdjuntos_ = new QWidget;
    tiraAdjuntos_->setObjectName(QStringLiteral("adjuntos-pendientes"));
    filaAdjuntos_ = new QHBoxLayout(tiraAdjuntos_);
    filaAdjuntos_->setContentsMargins(12, 4, 12, 4);
    columna_->addWidget(tiraAdjuntos_);

    // The composer, or the closed-request text.
    compositor_ = new QWidget;
    auto* cc = new QVBoxLayout(compositor_);
    cc->setContentsMargins(8, 6, 8, 8);
    filaEscribir_ = new QWidget;
    {
        auto* f = new QHBoxLayout(filaEscribir_);
        f->setContentsMargins(0, 0, 0, 0);
        auto* adjuntar = botonIcono(QStringLiteral("photo_camera"), QStringLiteral("Adjuntar foto o archivo"),
                                    QStringLiteral("adjuntar"));
        connect(adjuntar, &QToolButton::clicked, this, [this] { elegirArchivos(); });
        f->addWidget(adjuntar, 0, Qt::AlignBottom);
        texto_ = new QPlainTextEdit;
        texto_->setObjectName(QStringLiteral("mensaje"));
        texto_->setPlaceholderText(t(QStringLiteral("Escribe aquí…")));
        // The hint goes when typing starts; a screen reader still needs to know what the field is.
        texto_->setAccessibleName(t(QStringLiteral("Mensaje")));
        texto_->setTabChangesFocus(true);
        const int linea = texto_->fontMetrics().lineSpacing();
        texto_->setMinimumHeight(linea + 16);
        texto_->setMaximumHeight(linea * 5 + 16);
        texto_->setFixedHeight(linea + 16);
        connect(texto_, &QPlainTextEdit::textChanged, this, [this] {
            const int linea = texto_->fontMetrics().lineSpacing();
            const int lineas = std::clamp(static_cast<int>(texto_->document()->size().height()), 1, 5);
            texto_->setFixedHeight(linea * lineas + 16);
            pintarCompositor();
        });
        // The dictation button sits inside the field, at its bottom right.
        auto* campo = new QFrame;
        campo->setObjectName(QStringLiteral("campo-mensaje"));
        ponerClase(campo, "campo");
        auto* fc = new QHBoxLayout(campo);
        fc->setContentsMargins(0, 0, 4, 0);
        fc->setSpacing(0);
        texto_->setFrameShape(QFrame::NoFrame);
        fc->addWidget(texto_, 1);
        auto* dictar = new BotonDictar(api_->dispositivo(), texto_);
        dictar->setObjectName(QStringLiteral("dictar"));
        fc->addWidget(dictar, 0, Qt::AlignBottom);
        f->addWidget(campo, 1);
        botonVoz_ = botonIcono(QStringLiteral("mic"), QStringLiteral("Nota de voz"), QStringLiteral("nota-voz"));
        connect(botonVoz_, &QToolButton::clicked, this, [this] { grabar(); });
        f->addWidget(botonVoz_, 0, Qt::AlignBottom);
        botonEnviar_ = botonIcono(QStringLiteral("send"), QStringLiteral("Enviar"), QStringLiteral("enviar"));
        connect(botonEnviar_, &QToolButton::clicked, this, [this] { enviar(texto_->toPlainText()); });
        f->addWidget(botonEnviar_, 0, Qt::AlignBottom);
    }
    cc->addWidget(filaEscribir_);
    filaGrabando_ = new QWidget;
    {
        auto* f = new QHBoxLayout(filaGrabando_);
        f->setContentsMargins(0, 0, 0, 0);
        auto* cancelar = botonIcono(QStringLiteral("delete"), QStringLiteral("Cancelar"), QStringLiteral("cancelar-voz"));
        connect(cancelar, &QToolButton::clicked, this, [this] { pararGrabacion(false); });
        f->addWidget(cancelar);
        auto* punto = new IconoVista(QStringLiteral("fiber_manual_record"), 12,
                                     [](const QWidget*) { return QColor::fromRgb(Colores::rojo); });
        f->addWidget(punto);
        etiquetaGrabando_ = new QLabel;
        etiquetaGrabando_->setObjectName(QStringLiteral("grabando"));
        etiquetaGrabando_->setTextFormat(Qt::PlainText);
        f->addWidget(etiquetaGrabando_, 1);
        auto* mandar = boton(QStringLiteral("Enviar la nota de voz"), nullptr, QStringLiteral("enviar-voz"));
        connect(mandar, &QPushButton::clicked, this, [this] { pararGrabacion(true); });
        f->addWidget(mandar);
    }
    cc->addWidget(filaGrabando_);
    columna_->addWidget(compositor_);
    cerrada_ = new Texto(QStringLiteral("Esta petición está cerrada. Si necesitas algo más, pídelo desde el servicio."));
    cerrada_->setObjectName(QStringLiteral("cerrada"));
    cerrada_->setAlignment(Qt::AlignCenter);
    cerrada_->setWordWrap(true);
    cerrada_->setContentsMargins(16, 10, 16, 12);
    ponerClase(cerrada_, "pequeno");
    columna_->addWidget(cerrada_);

    pintarTarjetas();
    pintarAdjuntos();
    pintarCompositor();
    actualizarVacio();
    QTimer::singleShot(0, this, [this] { lista_->scrollToBottom(); });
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
    titulo->setMaximumHeight(titulo->fontMetrics().lineSpacing() * 2 + 4);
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

    if (cabecera_) {
        delete columna_->replaceWidget(cabecera_, nueva); // the old layout item is ours
        delete cabecera_;
    } else {
        columna_->addWidget(nueva);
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
    if (const Json& propuesta = json::en(peticion_, "propuesta"); propuesta.is_object()) {
        QPointer<Conversacion> yo(this);
        tarjetasPeticion_->addWidget(new Propuesta(api_, id_, propuesta, equipo_, [yo] { return cambioDeTarjeta(yo); }));
    }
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
        auto* ver = boton(QStringLiteral("Ver la versión de prueba"), "contorno", QStringLiteral("ver-prueba"));
        connect(ver, &QPushButton::clicked, this, [this, enlace = *vista] { lanzar(abrirEnlace(this, enlace)); });
        fila->addWidget(ver);
        if (!equipo_ && json::texto(peticion_, "estado") == QLatin1String("en_revision")) {
            auto* aprobarBoton = boton(QStringLiteral("Aprobar y publicar"), nullptr, QStringLiteral("aprobar"));
            connect(aprobarBoton, &QPushButton::clicked, this, [this] { aprobar(); });
            fila->addWidget(aprobarBoton);
        }
        fila->addStretch();
    }
    extras_->setVisible(fila->count() > 0);

    tarjetaBorrador_->setVisible(equipo_ && !json::texto(peticion_, "borrador").isEmpty());
    tarjetaValorar_->setVisible(!equipo_ && json::verdad(valoracion(peticion_), "preguntar"));
}

void Conversacion::pintarAdjuntos()
{
    while (QLayoutItem* item = filaAdjuntos_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < adjuntos_.size(); ++i) {
        const Adjunto& a = adjuntos_[i];
        auto* chip = new QFrame;
        ponerClase(chip, "tarjeta");
        auto* f = new QHBoxLayout(chip);
        f->setContentsMargins(8, 2, 2, 2);
        auto* ic = new IconoVista(a.esImagen() ? QStringLiteral("image") : QStringLiteral("attach_file"), 18,
                                  [](const QWidget* w) { return w->palette().color(QPalette::Text); });
        f->addWidget(ic);
        auto* nombre = new Literal(a.nombre);
        nombre->setMaximumWidth(160);
        f->addWidget(nombre);
        auto* quitar = botonIcono(QStringLiteral("close"), QStringLiteral("Quitar"));
        quitar->setIconSize(QSize(16, 16));
        connect(quitar, &QToolButton::clicked, this, [this, i] { quitarAdjunto(i); });
        f->addWidget(quitar);
        filaAdjuntos_->addWidget(chip);
    }
    filaAdjuntos_->addStretch();
    tiraAdjuntos_->setVisible(!adjuntos_.isEmpty());
}

void Conversacion::pintarCompositor()
{
    const bool abierta = json::verdad(peticion_, "abierta");
    compositor_->setVisible(abierta);
    cerrada_->setVisible(!abierta);
    filaEscribir_->setVisible(!grabando());
    filaGrabando_->setVisible(grabando());
    const bool voz = texto_->toPlainText().trimmed().isEmpty() && adjuntos_.isEmpty() && !enviando_;
    botonVoz_->setVisible(voz);
    botonEnviar_->setVisible(!voz);
    botonEnviar_->setEnabled(!enviando_);
    botonEnviar_->setIcon(icono(enviando_ ? QStringLiteral("hourglass_top") : QStringLiteral("send"), QPalette::ButtonText));
    enviarBorrador_->setEnabled(!enviando_);
    etiquetaGrabando_->setText(textoGrabacion());
}

void Conversacion::actualizarVacio() { pilaLista_->setCurrentIndex(modelo_->rowCount() == 0 ? 1 : 0); }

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

// ---- Polling

void Conversacion::tick()
{
    // A poll never starts while the previous one is still running.
    if (sondeando_ == 0)
        traerNuevos();
}

void Conversacion::pausar()
{
    pausado_ = true;
    sondeo_->stop();
}

void Conversacion::reanudar()
{
    pausado_ = false;
    if (guardado())
        return;
    tick();
    sondeo_->start();
}

QCoro::Task<> Conversacion::traerNuevos()
{
    if (guardado())
        co_return;
    QPointer<Conversacion> vivo(this);
    const QString ruta = QStringLiteral("/peticiones/%1/nuevos?desde=%2").arg(id_).arg(hilo::desdeDe(modelo_->mensajes()));
    ++sondeando_;
    Json r;
    bool bien = true;
    try {
        auto consulta = api_->get(ruta);
        r = co_await consulta;
    } catch (...) {
        bien = false;
    }
    if (!vivo)
        co_return;
    --sondeando_;
    // Failures and broken answers end the poll quietly; the next tick tries again.
    if (!bien || !json::en(r, "mensajes").is_array()) {
        Q_EMIT sondeoTerminado();
        co_return;
    }
    std::vector<Json> nuevos = hilo::nuevosDe(modelo_->mensajes(), r);
    const Json& e = json::en(r, "estado");
    const std::optional<QString> estado = e.is_null() ? std::nullopt : std::optional<QString>(json::comoTexto(e));
    if (nuevos.empty() && estado == estado_) {
        Q_EMIT sondeoTerminado();
        co_return;
    }
    const bool otroEstado = estado != estado_;
    estado_ = estado;
    if (otroEstado)
        pintarChip();
    if (!nuevos.empty()) {
        modelo_->anadir(std::move(nuevos));
        actualizarVacio();
        bajar();
        marcarLeidos();
    }
    Q_EMIT sondeoTerminado();
}

void Conversacion::marcarLeidos()
{
    AvisosLeidos op;
    op.peticion = Json(id_);
    api_->avisosLeidos(op);
}

void Conversacion::bajar()
{
    if (!lista_->isVisible())
        return;
    QScrollBar* barra = lista_->verticalScrollBar();
    auto* animacion = new QPropertyAnimation(barra, "value", barra);
    animacion->setDuration(250);
    animacion->setEasingCurve(QEasingCurve::OutCubic);
    animacion->setStartValue(barra->value());
    // The list lays out the new rows first; the end is read when the animation runs.
    connect(barra, &QScrollBar::rangeChanged, animacion, [animacion](int, int maximo) { animacion->setEndValue(maximo); });
    animacion->setEndValue(barra->maximum());
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Pictures

EstadoFoto Conversacion::estadoFoto(const Json& adjunto)
{
    const auto id = hilo::idDe(adjunto);
    if (!id)
        return EstadoFoto::Chip;
    // The thread keeps each preview it got: the shared cache may drop it for another picture while it
    // is on screen, and asking again would fetch it again on every layout.
    if (auto it = fotos_.constFind(*id); it != fotos_.constEnd())
        return it->isNull() ? EstadoFoto::Chip : EstadoFoto::Lista;
    auto& vistas = VistasPrivadas::compartidas();
    if (vistas.tiene(*id)) {
        const QImage vista = vistas.vista(*id);
        fotos_.insert(*id, vista);
        return vista.isNull() ? EstadoFoto::Chip : EstadoFoto::Lista;
    }
    if (fotosFallidas_.contains(*id))
        return EstadoFoto::Chip;
    if (!fotosEnCamino_.contains(*id))
        traerFoto(*id);
    return EstadoFoto::Cargando;
}

QCoro::Task<> Conversacion::traerFoto(qint64 id)
{
    QPointer<Conversacion> vivo(this);
    fotosEnCamino_.insert(id);
    QByteArray bytes;
    bool bien = true;
    try {
        auto descarga = api_->descargar(QStringLiteral("/archivos/%1").arg(id));
        bytes = co_await descarga;
    } catch (...) {
        bien = false;
    }
    // The cache outlives the thread: a picture that arrives after the thread closed is kept.
    QImage vista;
    if (bien)
        vista = VistasPrivadas::compartidas().guardar(id, bytes);
    if (!vivo)
        co_return;
    fotosEnCamino_.remove(id);
    if (bien)
        fotos_.insert(id, vista);
    else
        fotosFallidas_.insert(id);
    modelo_->archivoListo(id);
    redisponer();
}

void Conversacion::redisponer()
{
    // Rows change height when their pictures arrive; several arrivals make one new layout.
    if (redisponer_)
        return;
    redisponer_ = true;
    QTimer::singleShot(0, this, [this] {
        redisponer_ = false;
        QScrollBar* barra = lista_->verticalScrollBar();
        const bool alFinal = barra->value() >= barra->maximum();
        lista_->doItemsLayout();
        if (alFinal)
            lista_->scrollToBottom();
    });
}

void Conversacion::pulsadoAdjunto(int fila, int indice)
{
    const auto adjuntos = hilo::adjuntosDe(modelo_->mensaje(fila));
    if (indice < 0 || indice >= static_cast<int>(adjuntos.size()))
        return;
    const Json& a = adjuntos[static_cast<std::size_t>(indice)];
    const auto id = hilo::idDe(a);
    if (!id)
        return;
    const QString nombre = hilo::nombreDe(a);
    const bool foto = hilo::esImagen(a) && estadoFoto(a) != EstadoFoto::Chip;
    if (foto && fotosEnCamino_.contains(*id))
        return; // still on its way: a touch does nothing yet
    // The whole file stays in the shared cache while it has room; otherwise it is fetched to open it.
    if (const QByteArray bytes = VistasPrivadas::compartidas().bytes(*id); foto && !bytes.isEmpty()) {
        lanzar(verFoto(nombre, bytes));
        return;
    }
    lanzar(abrirFichero(this, api_, QStringLiteral("/archivos/%1").arg(*id), nombre));
}

namespace {
QCoro::Task<> compartirFoto(QPointer<QWidget> vista, std::shared_ptr<Dispositivo> dispositivo, QString nombre,
                            QByteArray bytes)
{
    try {
        auto compartir = dispositivo->compartirArchivo(nombre, bytes);
        co_await compartir;
    } catch (...) {
        if (montada(vista))
            avisar(vista, std::current_exception());
    }
}
} // namespace

QCoro::Task<> Conversacion::verFoto(QString nombre, QByteArray bytes)
{
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    QPointer<QWidget> donde(this);
    auto* pagina = new VerFoto(nombre, bytes, [donde, dispositivo](QString n, QByteArray b) {
        lanzar(compartirFoto(donde, dispositivo, n, b));
    });
    auto abierta = ir(this, pagina);
    co_await abierta;
}

// ---- Sending

QCoro::Task<> Conversacion::traerYRecargar()
{
    QPointer<Conversacion> vivo(this);
    auto nuevos = traerNuevos();
    co_await nuevos;
    if (!vivo)
        co_return;
    if (recargar_) {
        auto recarga = recargar_();
        co_await recarga;
    }
}

QCoro::Task<> Conversacion::tarjetaCambio()
{
    auto seguir = traerYRecargar();
    co_await seguir;
}

QCoro::Task<> Conversacion::enviar(QString texto, bool borrador)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty() && (borrador || adjuntos_.isEmpty()))
        co_return;
    if (enviando_)
        co_return;
    QPointer<Conversacion> vivo(this);
    enviando_ = true;
    pintarCompositor();
    const bool conArchivos = !adjuntos_.isEmpty() && !borrador;
    QCoro::Task<Json> accion = conArchivos ? api_->mensajeConArchivos(id_, limpio, adjuntos_) : api_->mensaje(id_, limpio, borrador);
    auto intento = intentar(this, std::move(accion));
    const bool bien = co_await intento;
    if (!vivo)
        co_return;
    enviando_ = false;
    if (bien && !borrador) {
        texto_->clear();
        adjuntos_.clear();
        pintarAdjuntos();
    }
    pintarCompositor();
    if (!bien)
        co_return;
    auto seguir = traerYRecargar();
    co_await seguir;
    if (!vivo)
        co_return;
    bajar();
}

void Conversacion::anadirAdjuntos(const QList<Adjunto>& nuevos)
{
    for (const Adjunto& a : nuevos) {
        if (adjuntos_.size() >= kMaxAdjuntos)
            break;
        adjuntos_.append(a);
    }
    pintarAdjuntos();
    pintarCompositor();
}

void Conversacion::quitarAdjunto(int i)
{
    if (i < 0 || i >= adjuntos_.size())
        return;
    adjuntos_.removeAt(i);
    pintarAdjuntos();
    pintarCompositor();
}

QCoro::Task<> Conversacion::elegirArchivos()
{
    QPointer<Conversacion> vivo(this);
    auto eleccion = elegirAdjuntos(this, api_->dispositivo());
    const QList<Adjunto> elegidos = co_await eleccion;
    if (!vivo || elegidos.isEmpty())
        co_return;
    anadirAdjuntos(elegidos);
}

// ---- Voice notes

QString Conversacion::textoGrabando(qint64 segundos)
{
    QString plantilla = t(QStringLiteral("Grabando {}:{}"));
    plantilla.replace(plantilla.indexOf(QLatin1String("{}")), 2, QString::number(segundos / 60));
    plantilla.replace(plantilla.indexOf(QLatin1String("{}")), 2, QStringLiteral("%1").arg(segundos % 60, 2, 10, QLatin1Char('0')));
    return plantilla;
}

QString Conversacion::textoGrabacion() const
{
    if (!grabandoDesde_)
        return {};
    return textoGrabando(std::max<qint64>(0, grabandoDesde_->secsTo(reloj())));
}

QCoro::Task<> Conversacion::grabar()
{
    if (grabando())
        co_return;
    QPointer<Conversacion> vivo(this);
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    std::exception_ptr fallo;
    try {
        auto empezar = dispositivo->empezarNotaVoz();
        co_await empezar;
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!montada(vivo))
        co_return;
    if (fallo) {
        avisar(this, fallo);
        co_return;
    }
    grabandoDesde_ = reloj();
    ticker_->start();
    pintarCompositor();
}

void Conversacion::tickNota()
{
    if (!grabandoDesde_)
        return;
    if (grabandoDesde_->secsTo(reloj()) < kMaxSegundosNota)
        etiquetaGrabando_->setText(textoGrabacion());
    else
        pararGrabacion(true);
}

QCoro::Task<> Conversacion::pararGrabacion(bool mandar)
{
    if (!grabando())
        co_return;
    QPointer<Conversacion> vivo(this);
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    ticker_->stop();
    grabandoDesde_.reset();
    pintarCompositor();
    if (!mandar) {
        auto cancelar = dispositivo->cancelarNotaVoz();
        co_await cancelar;
        co_return;
    }
    std::optional<Adjunto> nota;
    try {
        auto terminar = dispositivo->terminarNotaVoz();
        nota = co_await terminar;
    } catch (...) {
        nota.reset();
    }
    if (!montada(vivo))
        co_return;
    if (!nota) {
        avisar(this, QStringLiteral("La nota ha salido vacía. Mantén el móvil cerca y prueba otra vez."));
        co_return;
    }
    enviando_ = true;
    pintarCompositor();
    const QList<Adjunto> archivos{*nota};
    const QString vacio;
    const QString hecho = QStringLiteral("Enviada: en unos segundos se verá escrita.");
    auto subida = api_->mensajeConArchivos(id_, vacio, archivos);
    auto intento = intentar(this, std::move(subida), hecho);
    const bool bien = co_await intento;
    if (!vivo)
        co_return;
    enviando_ = false;
    if (!bien) {
        // The note is kept as a pending file, so sending again does not mean recording again.
        anadirAdjuntos({*nota});
        co_return;
    }
    pintarCompositor();
    auto seguir = traerYRecargar();
    co_await seguir;
    if (!vivo)
        co_return;
    bajar();
}

// ---- Rating and approval

QCoro::Task<> Conversacion::valorarBien()
{
    QPointer<Conversacion> vivo(this);
    Json datos = Json::object();
    datos["bien"] = true;
    const QString ruta = QStringLiteral("/peticiones/%1/valorar").arg(id_);
    const QString hecho = QStringLiteral("¡Gracias! Nos alegra que te haya quedado bien.");
    auto envio = api_->post(ruta, datos);
    auto intento = intentar(this, std::move(envio), hecho);
    const bool bien = co_await intento;
    if (!vivo || !bien || !recargar_)
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}

QCoro::Task<> Conversacion::faltaAlgo()
{
    QPointer<Conversacion> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("¿Qué falta o qué no está como querías?");
    op.lineas = 3;
    op.teclado = Teclado::Multilinea;
    op.boton = QStringLiteral("Volver a abrirla");
    const QString titulo = QStringLiteral("Falta algo");
    auto pregunta = pedirTexto(this, titulo, op);
    const std::optional<QString> nota = co_await pregunta;
    if (!montada(vivo) || !nota || nota->trimmed().size() < 3)
        co_return;
    Json datos = Json::object();
    datos["bien"] = false;
    datos["nota"] = json::s(nota->trimmed());
    const QString ruta = QStringLiteral("/peticiones/%1/valorar").arg(id_);
    const QString hecho = QStringLiteral("Reabierta. Nos ponemos con lo que falta y te avisamos aquí.");
    auto envio = api_->post(ruta, datos);
    auto intento = intentar(this, std::move(envio), hecho);
    const bool bien = co_await intento;
    if (!vivo || !bien)
        co_return;
    auto seguir = traerYRecargar();
    co_await seguir;
}

QCoro::Task<> Conversacion::aprobar()
{
    QPointer<Conversacion> vivo(this);
    const QString titulo = QStringLiteral("¿Aprobar y publicar?");
    const QString texto =
        QStringLiteral("Publicamos esta versión de tu app. Si quieres algún cambio, escríbelo en la conversación en vez de aprobar.");
    OpcionesConfirmar op;
    op.si = QStringLiteral("Aprobar");
    op.no = QStringLiteral("No");
    auto pregunta = confirmar(this, titulo, texto, op);
    const bool acepta = co_await pregunta;
    if (!montada(vivo) || !acepta)
        co_return;
    const QString hecho = QStringLiteral("¡Aprobada! La publicamos y te avisamos aquí.");
    auto aprobacion = api_->aprobar(id_);
    auto intento = intentar(this, std::move(aprobacion), hecho);
    const bool bien = co_await intento;
    if (!vivo || !bien || !recargar_)
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}

// ---- PeticionPagina

namespace {
// Loads the request; its notices are marked read only after a good load, without waiting for it.
QCoro::Task<Json> cargarPeticion(Api* api, qint64 id)
{
    auto carga = api->peticion(id);
    Json peticion = co_await carga;
    AvisosLeidos op;
    op.peticion = Json(id);
    lanzar(api->avisosLeidos(op));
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
    cargador_ = new Cargador([api, id]() { return cargarPeticion(api, id); },
                             [this](Cargador* c, const Json& datos) { return construir(c, datos); });
    ponerContenido(cargador_);
}

QWidget* PeticionPagina::construir(Cargador* cargador, const Json& peticion)
{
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
const RegistroPagina registroPeticion(QStringLiteral("PeticionPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new PeticionPagina(api, json::entero(args, "id").value_or(0), json::verdad(args, "equipo"));
});
} // namespace
