/*
 * Shows the form for a new request and sends it. What the user types or picks is kept in the
 * page's own fields, because the widgets belong to a loader that is replaced whenever the service
 * changes and are refilled from those fields. The loader runs cargar, whose combined answer goes
 * through construir to either the form or an empty notice, and the answer stays in cargado_ for
 * the selectors and for sending. The asynchronous actions check after each wait that the page is
 * still there before touching it. A successful send replaces the form with the thread of the new
 * request, or just closes the page.
 */
#include "pantallas/peticion/pedir.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "adjuntos.h"
#include "traspaso.h"
#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/marcar.h"
#include "pantallas/peticion/servidor.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/navegador.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/lineas_maximas.h"

namespace {

// Each pair holds the key that is stored and sent, then the label that goes through t(). The key
// also ends the button's object name, such as "prioridad-alta", which pintarPrioridad compares to
// find the button to check.
const QList<QPair<QString, QString>> kPrioridades = {{QStringLiteral("normal"), QStringLiteral("Normal")},
                                                     {QStringLiteral("alta"), QStringLiteral("Alta")},
                                                     {QStringLiteral("urgente"), QStringLiteral("Urgente")}};

Texto* etiqueta(const QString& texto)
{
    auto* l = new Texto(texto);
    ponerClase(l, "etiquetaMedia");
    return l;
}

// One attachment of the strip: the photo cropped to the square with "✏️ Marcar", or a file icon and
// its name; a small "Quitar" button in the corner.
class Baldosa : public QWidget {
public:
    // Side of the square in pixels. The strip takes its height from it too, so both change
    // together.
    static constexpr int kLado = 120;
    // A file gets child widgets in a layout, while a photo is decoded once here and drawn by
    // paintEvent. The two callbacks are supplied by pintarAdjuntos and carry the attachment's
    // index.
    Baldosa(const Adjunto& a, std::function<void()> alTocar, std::function<void()> alQuitar, QWidget* padre = nullptr)
        : QWidget(padre), alTocar_(std::move(alTocar)), esImagen_(a.esImagen())
    {
        setFixedSize(kLado, kLado);
        if (esImagen_) {
            imagen_ = QImage::fromData(a.bytes);
            setCursor(Qt::PointingHandCursor);
        }
        if (!esImagen_) {
            auto* c = new QVBoxLayout(this);
            c->setContentsMargins(8, 18, 8, 8);
            auto* i = new IconoVista(QStringLiteral("insert_drive_file"), 32,
                                     [](const QWidget*) { return temaActual().textoSecundario; });
            c->addWidget(i, 0, Qt::AlignHCenter);
            auto* n = new Literal(a.nombre);
            n->setWordWrap(true);
            n->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            ponerClase(n, "pequeno");
            limitarLineas(n, 3);
            c->addWidget(n, 1);
        }
        // Created after the icon and the name, so it stacks above them. It stays out of the layout
        // and is placed by hand.
        auto* quitar = new QToolButton(this);
        quitar->setObjectName(QStringLiteral("quitar"));
        quitar->setIcon(icono(QStringLiteral("close"), Qt::white));
        quitar->setToolTip(t(QStringLiteral("Quitar")));
        quitar->setAccessibleName(t(QStringLiteral("Quitar")));
        quitar->setFixedSize(24, 24);
        quitar->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,150); border-radius: 12px; }"));
        // The 24-pixel button starts at 120 - 28 = 92 and ends at 116, which leaves 4 pixels to
        // the right edge, the same as at the top.
        quitar->move(kLado - 28, 4);
        QObject::connect(quitar, &QToolButton::clicked, this, [f = std::move(alQuitar)] { f(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath borde;
        // The half-pixel inset centres the 1-pixel border on whole pixels, so it is neither
        // blurred nor cut at the widget's edge.
        borde.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.setClipPath(borde);
        if (esImagen_ && !imagen_.isNull()) {
            // The photo is scaled to cover the square and centred, so its longer side overflows.
            // For example, 400x300 becomes 160x120 and is drawn from x = (120 - 160) / 2 = -20,
            // losing 20 pixels on each side to the clip.
            const QSize cubre = imagen_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRect(QPoint((width() - cubre.width()) / 2, (height() - cubre.height()) / 2), cubre), imagen_);
        } else if (esImagen_) {
            // The bytes count as an image but did not decode, so a generic picture icon stands in
            // the middle 40x40 pixels.
            icono(QStringLiteral("image"), temaActual().textoSecundario).paint(&p, rect().adjusted(40, 40, -40, -40));
        }
        // Drawn after the photo so that it lies on top of it. It also appears over the generic
        // icon, since that tile reacts to taps too.
        if (esImagen_) {
            const QRect barra(0, height() - 26, width(), 26);
            p.fillRect(barra, QColor(0, 0, 0, 140));
            p.setPen(Qt::white);
            p.drawText(barra, Qt::AlignCenter, QStringLiteral("✏️ ") + t(QStringLiteral("Marcar")));
        }
        // With the clip still on, the outer half of the border line would be cut away.
        p.setClipping(false);
        p.setPen(QPen(temaActual().borde, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(borde);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Checking the position at release lets the user cancel by dragging off the tile before
        // letting go. File tiles ignore the tap, because only photos can be marked.
        if (esImagen_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_)
            alTocar_();
    }

private:
    std::function<void()> alTocar_;
    bool esImagen_ = false;
    QImage imagen_;
};

// The new request as the server made it (with its "id"); with files, only its id.
QCoro::Task<Json> crearCon(QPointer<Api> api, qint64 servicio, QList<Adjunto> adjuntos, NuevaPeticion p)
{
    // The parameters are taken by value, so the request being sent does not change if the page
    // edits its list or goes away during the wait.
    if (!api)
        co_return Json();
    if (adjuntos.isEmpty()) {
        auto tarea = api->crearPeticion(servicio, p);
        co_return co_await tarea;
    }
    auto tarea = api->crearPeticionConArchivos(servicio, adjuntos, p);
    const qint64 n = co_await tarea;
    // The upload gives back a bare number. Wrapping it as {"id": n} lets enviar read both routes
    // in the same way.
    Json creada = Json::object();
    creada["id"] = n;
    co_return creada;
}

} // namespace

// Incoming values are held to the same limits as typed ones: the title is cut to 150 characters
// and only the first six attachments are kept.
PedirPagina::PedirPagina(Api* api, ArgsPedir args, QWidget* padre)
    : Pagina(QStringLiteral("Pedir"), padre), api_(api), titulo_(args.titulo.left(kMaxTitulo)),
      texto_(std::move(args.descripcion)), servicio_(args.servicio), prioridad_(std::move(args.prioridad)),
      adjuntos_(args.adjuntos.mid(0, kMaxAdjuntos))
{
    setObjectName(QStringLiteral("PedirPagina"));
    // Only the default source of files. The member is public, so whoever owns the page can put
    // another function in its place.
    elegir = [this]() -> QCoro::Task<QList<Adjunto>> { return elegirAdjuntos(this, api_->dispositivo()); };
    // The layout must exist before nuevoCargador runs, since that adds the loader to
    // contenido()->layout().
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    nuevoCargador();
}

QString PedirPagina::tituloDe(const QString& resumen, const QString& descripcion)
{
    // A summary of nothing but spaces counts as empty. With the description "\nCambiar logo\nhoy",
    // trimming drops the leading break, the next one is found at 12, and the title becomes
    // "Cambiar logo".
    QString titulo = resumen.trimmed();
    if (titulo.isEmpty()) {
        titulo = descripcion.trimmed();
        const auto salto = titulo.indexOf(QLatin1Char('\n'));
        if (salto >= 0)
            titulo = titulo.left(salto);
    }
    // A text of 151 characters keeps 149 and gains the ellipsis, which makes exactly 150. Within
    // this page titulo_ never exceeds the limit, so this cut only happens to titles taken from the
    // description.
    if (titulo.size() > kMaxTitulo)
        titulo = titulo.left(kMaxTitulo - 1) + QChar(0x2026);
    return titulo;
}

QString PedirPagina::tipoDe(const std::optional<QString>& elegido, const Json& tipos)
{
    // Gives a usable kind even before anything has loaded, with the same key that cargar uses for
    // its fallback entry.
    if (!tipos.is_array() || tipos.empty())
        return QStringLiteral("consulta");
    if (elegido)
        for (const Json& t : tipos)
            if (json::texto(t, "clave") == *elegido)
                return *elegido;
    // Reached when nothing was chosen or when the chosen kind is not offered by this service, for
    // instance after switching to another one.
    return json::texto(tipos.front(), "clave");
}

// ---- Loading

QCoro::Task<Json> PedirPagina::cargar(std::optional<qint64> servicio)
{
    // The page may be gone after each wait: only the Api is used from here on.
    QPointer<Api> api = api_;
    auto pedirInicio = api->inicio();
    const Json inicio = co_await pedirInicio;
    // A service without an id that reads cannot be asked for nor chosen: it is left out.
    Json servicios = Json::array();
    for (const Json& s : json::lista(inicio, "servicios"))
        if (json::texto(s, "estado") != QLatin1String("cancelada") && json::idRegistro(s, "id"))
            servicios.push_back(s);
    // The loader and construir see only this combined record. "actual" stays null until a service
    // has been fetched, and construir takes a null there as having no service.
    Json r = Json::object();
    r["actual"] = nullptr;
    r["servicios"] = servicios;
    r["tipos"] = Json::array();
    // The mark sits on the first answer, which is not returned, so it has to be copied to travel
    // with the result.
    if (json::verdad(inicio, "_guardado"))
        r["_guardado"] = true;
    if (servicios.empty() && !servicio)
        co_return r;
    // Without a chosen service the first listed one is used. Its id always has a value here,
    // because the filter above dropped services whose id does not read.
    const qint64 id = servicio ? *servicio : *json::idRegistro(servicios.front(), "id");
    if (!api)
        co_return r;
    auto pedirServicio = api->servicio(id);
    const Json actual = co_await pedirServicio;
    r["actual"] = actual;
    Json tipos = Json::array();
    for (const Json& t : json::lista(actual, "tipos_peticion"))
        if (t.is_object())
            tipos.push_back(t);
    // A service that names no kinds still gets one entry, so the selector is not empty and a kind
    // can be sent.
    if (tipos.empty()) {
        Json consulta = Json::object();
        consulta["clave"] = "consulta";
        consulta["nombre"] = "Consulta";
        tipos.push_back(consulta);
    }
    r["tipos"] = tipos;
    co_return r;
}

void PedirPagina::nuevoCargador()
{
    // The loader belongs to one service: another service starts from nothing, never from the last one's kinds.
    const std::optional<qint64> servicio = servicio_;
    auto* nuevo = new Cargador([this, servicio] { return cargar(servicio); },
                               [this](Cargador*, const Json& datos) { return construir(datos); });
    nuevo->setObjectName(QStringLiteral("cargador"));
    // These widgets go away with the old loader. Clearing the pointers makes construir build a new
    // form, and the painting methods that test them do nothing in the meantime.
    formulario_ = nullptr;
    campoTexto_ = nullptr;
    campoTitulo_ = nullptr;
    opciones_ = nullptr;
    tira_ = nullptr;
    prioridades_ = nullptr;
    cargado_ = Json::object();
    if (cargador_) {
        delete contenido()->layout()->replaceWidget(cargador_, nuevo); // the old layout item is ours
        // Deleted later rather than now, so that code still running inside the old loader can
        // finish first.
        cargador_->deleteLater();
    } else {
        contenido()->layout()->addWidget(nuevo);
    }
    cargador_ = nuevo;
}

QWidget* PedirPagina::construir(const Json& datos)
{
    // Kept for pintarOpciones and enviar, which read the service and its kinds from here.
    cargado_ = datos;
    if (!json::en(datos, "actual").is_object()) {
        // Forgotten so that a later load that does bring a service builds a new form.
        formulario_ = nullptr;
        opciones_ = nullptr;
        tira_ = nullptr;
        auto* v = new Vacio(QStringLiteral("Para pedir cambios necesitas tener un servicio. En «Contratar» tienes el presupuesto gratis."),
                            QStringLiteral("inbox"));
        v->setObjectName(QStringLiteral("sin-servicio"));
        return v;
    }
    // A reload of the same loader keeps the existing form, with its cursor and text, and only the
    // selectors are rebuilt from the new data.
    QWidget* f = formulario_ ? formulario_.data() : formulario();
    pintarOpciones();
    return f;
}

QWidget* PedirPagina::formulario()
{
    auto* lista = new Lista;
    formulario_ = lista;

    auto* etiquetaTexto = etiqueta(QStringLiteral("¿Qué necesitas?"));
    lista->anadir(etiquetaTexto);
    campoTexto_ = new QPlainTextEdit;
    ponerEtiqueta(campoTexto_, etiquetaTexto);
    campoTexto_->setObjectName(QStringLiteral("pedir-texto"));
    campoTexto_->setPlaceholderText(t(QStringLiteral("Escríbelo, dilo o hazle una foto y marca lo que quieres cambiar.")));
    // Filled from the page's field, which is how typed text survives a change of service. The
    // connection below keeps that field up to date.
    campoTexto_->setPlainText(texto_);
    medirLineas(campoTexto_, 4, 12);
    connect(campoTexto_, &QPlainTextEdit::textChanged, this, [this] { texto_ = campoTexto_->toPlainText(); });
    lista->anadir(campoTexto_);

    auto* botones = new QWidget;
    auto* fluida = new DisposicionFluida(botones, 8);
    fluida->setContentsMargins(0, 0, 0, 0);
    auto* dictar = new BotonDictar(api_->dispositivo(), campoTexto_, true);
    dictar->setObjectName(QStringLiteral("dictar"));
    fluida->addWidget(dictar);
    auto* foto = new BotonEnLineas(icono(QStringLiteral("add_a_photo"), rolIconoBoton("contorno")), t(QStringLiteral("Foto o archivo")));
    foto->setObjectName(QStringLiteral("foto-o-archivo"));
    ponerClase(foto, "contorno");
    connect(foto, &QPushButton::clicked, this, [this] { lanzar(anadir()); });
    fluida->addWidget(foto);
    OpcionesBotonEspera opIa;
    opIa.textoEspera = QStringLiteral("Ordenando…");
    opIa.icono = QStringLiteral("auto_awesome");
    opIa.contorno = true;
    auto* ia = new BotonEspera(QStringLiteral("Ordenar con IA"), [this] { return ordenar(); }, opIa);
    ia->setObjectName(QStringLiteral("ordenar"));
    fluida->addWidget(ia);
    lista->anadir(botones);

    tira_ = new QScrollArea;
    tira_->setObjectName(QStringLiteral("adjuntos"));
    tira_->setFrameShape(QFrame::NoFrame);
    tira_->setWidgetResizable(true);
    tira_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is off, so the strip must be taller than a tile: 120 + 14 = 134 pixels.
    tira_->setFixedHeight(Baldosa::kLado + 14);
    auto* dentro = new QWidget;
    filaAdjuntos_ = new QHBoxLayout(dentro);
    filaAdjuntos_->setContentsMargins(0, 0, 0, 0);
    filaAdjuntos_->setSpacing(8);
    tira_->setWidget(dentro);
    lista->anadir(tira_);
    pintarAdjuntos();

    auto* etiquetaTitulo = etiqueta(QStringLiteral("En una frase (opcional)"));
    lista->anadir(etiquetaTitulo);
    campoTitulo_ = new QLineEdit;
    ponerEtiqueta(campoTitulo_, etiquetaTitulo);
    campoTitulo_->setObjectName(QStringLiteral("pedir-titulo"));
    campoTitulo_->setMaxLength(kMaxTitulo);
    campoTitulo_->setText(titulo_);
    connect(campoTitulo_, &QLineEdit::textChanged, this, [this](const QString& s) { titulo_ = s; });
    lista->anadir(campoTitulo_);

    opciones_ = new QWidget;
    columnaOpciones_ = new QVBoxLayout(opciones_);
    columnaOpciones_->setContentsMargins(0, 0, 0, 0);
    columnaOpciones_->setSpacing(8);
    lista->anadir(opciones_);

    // Segments of one width and one height, whatever their words.
    auto* segmentos = new QWidget;
    auto* fila = new DisposicionFilaIgual(segmentos, 0);
    prioridades_ = new QButtonGroup(segmentos);
    // Checks are set by pintarPrioridad alone. An exclusive group would refuse to uncheck its last
    // button, so a priority that matches none of them could not be shown as such.
    prioridades_->setExclusive(false);
    for (const auto& [clave, nombre] : kPrioridades) {
        auto* b = new BotonEnLineas(t(nombre));
        b->setObjectName(QStringLiteral("prioridad-") + clave);
        b->setCheckable(true);
        ponerClase(b, "contorno");
        connect(b, &QPushButton::clicked, this, [this, clave] { elegirPrioridad(clave); });
        prioridades_->addButton(b);
        fila->addWidget(b);
    }
    lista->anadir(segmentos);
    pintarPrioridad();

    auto* nota = new Texto(QStringLiteral("Las mejoras con IA se preparan solas y te enseñamos una versión de prueba antes de publicar nada. 🔒 No escribas contraseñas aquí: usa la caja fuerte del servicio."));
    nota->setWordWrap(true);
    ponerClase(nota, "pequeno");
    lista->anadir(nota);

    OpcionesBotonEspera opEnviar;
    opEnviar.icono = QStringLiteral("send");
    auto* enviarBoton = new BotonEspera(QStringLiteral("Enviar"), [this] { return enviar(); }, opEnviar);
    enviarBoton->setObjectName(QStringLiteral("enviar"));
    lista->anadir(enviarBoton);
    return lista;
}

void PedirPagina::pintarOpciones()
{
    // columnaOpciones_ is a plain pointer into opciones_, so it may be used only while this
    // guarded pointer is set. The same pairing holds between tira_ and filaAdjuntos_.
    if (!opciones_)
        return;
    while (QLayoutItem* item = columnaOpciones_->takeAt(0)) {
        // The selectors are destroyed at once, so this method must not run directly from one of
        // their signals. That is why elegirTipo defers it.
        delete item->widget();
        delete item;
    }
    const Json& actual = json::mapa(cargado_, "actual");
    const std::optional<qint64> leido = json::idRegistro(actual, "id");
    // If the loaded service has no id that reads, 0 is used for comparing and for object names
    // only, never for sending.
    const qint64 idActual = leido.value_or(0);

    // The services map: the listed ones in order, then the loaded one (added or overwriting its entry).
    QList<QPair<qint64, QString>> servicios;
    // Replaces the name in place or appends. With 3 "Web" and 5 "Tienda" listed, loading 5 as
    // "Tienda nueva" renames the second entry and leaves the order alone.
    auto poner = [&servicios](qint64 id, const QString& nombre) {
        for (auto& s : servicios)
            if (s.first == id) {
                s.second = nombre;
                return;
            }
        servicios.append({id, nombre});
    };
    for (const Json& s : json::lista(cargado_, "servicios"))
        if (auto id = json::idRegistro(s, "id"))
            poner(*id, json::texto(s, "nombre"));
    if (leido)
        poner(*leido, json::texto(actual, "nombre"));
    // With a single service there is nothing to choose, so the selector is left out.
    if (servicios.size() > 1) {
        columnaOpciones_->addWidget(etiqueta(QStringLiteral("¿De qué servicio?")));
        auto* combo = new Desplegable;
        combo->setObjectName(QStringLiteral("servicio-%1").arg(idActual));
        for (const auto& [id, nombre] : servicios) {
            combo->addItem(t(nombre), id);
            if (id == idActual)
                combo->setCurrentIndex(combo->count() - 1);
        }
        // The activated signal comes only from the user's choice, so setCurrentIndex above does
        // not start a reload.
        connect(combo, &QComboBox::activated, this, [this, combo](int i) { elegirServicio(combo->itemData(i).toLongLong()); });
        columnaOpciones_->addWidget(combo);
    }

    const Json& tipos = json::lista(cargado_, "tipos");
    // tipo_ itself is left as it was, so a choice this service lacks shows again when the user
    // moves to a service that offers it.
    const QString mostrado = tipoDe(tipo_, tipos);
    columnaOpciones_->addWidget(etiqueta(QStringLiteral("Qué es")));
    auto* combo = new Desplegable;
    combo->setObjectName(QStringLiteral("tipo-%1-%2").arg(mostrado).arg(idActual));
    for (const Json& tp : tipos) {
        combo->addItem(t(json::texto(tp, "nombre")), json::texto(tp, "clave"));
        if (json::texto(tp, "clave") == mostrado)
            combo->setCurrentIndex(combo->count() - 1);
    }
    connect(combo, &QComboBox::activated, this, [this, combo](int i) { elegirTipo(combo->itemData(i).toString()); });
    columnaOpciones_->addWidget(combo);
}

void PedirPagina::pintarPrioridad()
{
    if (!prioridades_)
        return;
    // Clicking a button that is already checked makes Qt uncheck it. Setting every button from
    // prioridad_ puts the check back.
    for (QAbstractButton* b : prioridades_->buttons())
        b->setChecked(b->objectName() == QStringLiteral("prioridad-") + prioridad_);
}

void PedirPagina::pintarAdjuntos()
{
    if (!tira_)
        return;
    while (QLayoutItem* item = filaAdjuntos_->takeAt(0)) {
        // The stretch added at the end of the row is a layout item without a widget.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    for (int i = 0; i < adjuntos_.size(); ++i) {
        // Each tile captures its index, so the whole strip is rebuilt after every change.
        // Otherwise, after a removal, the later tiles would act on the wrong attachment.
        auto* b = new Baldosa(
            adjuntos_.at(i), [this, i] { lanzar(marcar(i)); },
            [this, i] { QTimer::singleShot(0, this, [this, i] { quitarAdjunto(i); }); });
        b->setObjectName(QStringLiteral("adjunto-%1").arg(i));
        filaAdjuntos_->addWidget(b);
    }
    filaAdjuntos_->addStretch();
    tira_->setVisible(!adjuntos_.isEmpty());
}

// ---- Choices

void PedirPagina::elegirServicio(qint64 id)
{
    // Choosing the same service again does not reload. While servicio_ is empty, picking even the
    // service on show does start a load.
    if (servicio_ == id)
        return;
    servicio_ = id;
    // The choice came from inside the loader that goes away.
    QTimer::singleShot(0, this, [this] { nuevoCargador(); });
}

void PedirPagina::elegirTipo(const QString& clave)
{
    tipo_ = clave;
    // The repaint deletes the selector that is emitting this signal, so it waits for the signal to
    // return.
    QTimer::singleShot(0, this, [this] { pintarOpciones(); });
}

void PedirPagina::elegirPrioridad(const QString& prioridad)
{
    prioridad_ = prioridad;
    pintarPrioridad();
}

// ---- Attachments

void PedirPagina::anadirAdjuntos(const QList<Adjunto>& nuevos)
{
    for (const Adjunto& a : nuevos) {
        if (adjuntos_.size() >= kMaxAdjuntos)
            break;
        adjuntos_.append(a);
    }
    pintarAdjuntos();
}

void PedirPagina::quitarAdjunto(int i)
{
    // The call arrives deferred from a tile, so the index is checked against the list as it is
    // now.
    if (i < 0 || i >= adjuntos_.size())
        return;
    adjuntos_.removeAt(i);
    pintarAdjuntos();
}

QCoro::Task<> PedirPagina::anadir()
{
    QPointer<PedirPagina> vivo(this);
    // Calling an empty std::function would throw, so having no chooser simply does nothing.
    if (!elegir)
        co_return;
    auto eleccion = elegir();
    const QList<Adjunto> nuevos = co_await eleccion;
    if (!montada(vivo))
        co_return;
    anadirAdjuntos(nuevos);
}

QCoro::Task<> PedirPagina::marcar(int i)
{
    QPointer<PedirPagina> vivo(this);
    if (i < 0 || i >= adjuntos_.size())
        co_return;
    // A copy, because the list may change while the user is marking and a reference into it could
    // dangle.
    const Adjunto foto = adjuntos_.at(i);
    auto marcado = marcarFoto(this, foto);
    const std::optional<Adjunto> nueva = co_await marcado;
    if (!montada(vivo) || !nueva)
        co_return;
    // The list may have become shorter during the wait, so the upper bound is tested again before
    // writing.
    if (i < adjuntos_.size()) {
        adjuntos_[i] = *nueva;
        pintarAdjuntos();
    }
}

// ---- AI ordering and sending

QCoro::Task<> PedirPagina::ordenar()
{
    QPointer<PedirPagina> vivo(this);
    const QString texto = texto_.trimmed();
    // Counted after trimming: "hola" has four characters and is turned away, while five are
    // enough.
    if (texto.size() < 5) {
        avisar(this, QStringLiteral("Cuéntame primero qué necesitas."));
        co_return;
    }
    if (!api_)
        co_return;
    auto llamada = peticion::dictado(*api_, texto, servicio_);
    auto intento = intentar(this, std::move(llamada));
    const std::optional<Json> respuesta = co_await intento;
    if (!respuesta || !montada(vivo))
        co_return;
    const Json& r = *respuesta;
    titulo_ = json::texto(r, "titulo").left(kMaxTitulo);
    if (campoTitulo_)
        campoTitulo_->setText(titulo_);
    // The user's own text is replaced only by a real string. An answer without a description
    // leaves it untouched.
    if (json::en(r, "descripcion").is_string()) {
        texto_ = json::texto(r, "descripcion");
        if (campoTexto_)
            campoTexto_->setPlainText(texto_);
    }
    // Stored without checking that the service offers it. tipoDe does that check whenever the kind
    // is shown or sent.
    if (!json::en(r, "tipo").is_null())
        tipo_ = json::texto(r, "tipo");
    if (!json::en(r, "prioridad").is_null()) {
        prioridad_ = json::texto(r, "prioridad");
        pintarPrioridad();
    }
    // The service the text is about, when the answer names one that reads; otherwise the chosen one stays.
    const std::optional<qint64> otro = json::idRegistro(r, "servicio_id");
    if (otro && servicio_ != otro) {
        // The fields above must be set before this reload, because the new form is filled from
        // them.
        servicio_ = otro;
        nuevoCargador();
    } else {
        pintarOpciones();
    }
    avisar(this, json::verdad(r, "ia") ? QStringLiteral("Ordenado. Revísalo antes de enviarlo.")
                                       : QStringLiteral("La IA está ocupada: lo he dejado con tus palabras."));
}

QCoro::Task<> PedirPagina::enviar()
{
    QPointer<PedirPagina> vivo(this);
    const QString titulo = tituloDe(titulo_, texto_);
    // Empty only when both the summary and the description are blank, so attachments alone are not
    // enough to send.
    if (titulo.isEmpty()) {
        avisar(this, QStringLiteral("Escribe qué necesitas."));
        co_return;
    }
    // The id comes from the loaded service and not from servicio_, which is empty when the first
    // service was taken by default.
    const Json& actual = json::mapa(cargado_, "actual");
    const std::optional<qint64> servicio = idOAviso(this, json::idRegistro(actual, "id"));
    if (!servicio)
        co_return;
    NuevaPeticion p;
    // Resolved exactly as in pintarOpciones, so the kind sent is the one on show.
    p.tipo = tipoDe(tipo_, json::lista(cargado_, "tipos"));
    p.titulo = titulo;
    p.descripcion = texto_.trimmed();
    p.prioridad = prioridad_;
    auto creacion = crearCon(api_, *servicio, adjuntos_, p);
    auto intento = intentar(this, std::move(creacion));
    const std::optional<Json> creada = co_await intento;
    // An empty result leaves the form open with everything typed. crearCon also returns null when
    // the Api is gone, and testing api_ here keeps that from being taken for a parked request.
    if (!creada || !montada(vivo) || !api_)
        co_return;
    if (creada->is_null()) {
        // Parked: the outbox delivers it, and `intentar` has said so.
        cerrar();
        co_return;
    }
    avisar(this, QStringLiteral("Recibido. Te avisamos en cuanto haya novedades."));
    // The request is made; one whose id does not read is not opened as somebody else's.
    const std::optional<qint64> id = json::idRegistro(*creada, "id");
    if (!id) {
        cerrar();
        co_return;
    }
    // Only the role "cliente" opens the thread in its client view; anything else opens it as the
    // team.
    const bool cliente = api_->usuario && json::texto(*api_->usuario, "rol") == QLatin1String("cliente");
    Json args = Json::object();
    args["id"] = *id;
    args["equipo"] = !cliente;
    Pagina* hilo = crearPagina(QStringLiteral("PeticionPagina"), api_, api_->usuario.value_or(Json::object()), args);
    if (auto* nav = Navegador::de(this))
        nav->reemplazar(hilo);
    else
        delete hilo;
}

// ---- Opening by name

namespace {

// Constructing this object at program start is what registers the page under its name.
const RegistroPagina registroPedir(QStringLiteral("PedirPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    ArgsPedir a;
    a.servicio = json::idRegistro(args, "servicio");
    a.titulo = json::texto(args, "titulo");
    a.descripcion = json::texto(args, "descripcion");
    a.prioridad = json::texto(args, "prioridad");
    // The value read from args overwrites the default in ArgsPedir, so an empty priority has to be
    // set to "normal" again.
    if (a.prioridad.isEmpty())
        a.prioridad = QStringLiteral("normal");
    a.adjuntos = adjuntosDeJson(json::en(args, "adjuntos"));
    return new PedirPagina(api, std::move(a));
});

} // namespace
