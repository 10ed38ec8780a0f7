// "Conectar mi web": the connector's state, its script line, options and the server-to-server details.

#include "pantallas/marketing/conector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "dispositivo.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/campanas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/piezas_redes.h"
#include "plataforma/portapapeles.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"

namespace conector {

namespace {

// Shows the connector of one service's website and sends the user's changes to it. The loader
// calls conector::cargar, and construir turns the record into either a notice that it is
// unavailable or a column made by estado, codigo, the option switches and programadores, all
// reading that same record. A switch goes through cambiar, which posts and then reloads, so the
// page is redrawn from what the server holds. pedirInstalacion posts too, but only shows the
// reply's message.
const RegistroPagina registroConector(QStringLiteral("ConectorPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new ConectorPagina(api, id);
});

// clave has three uses: the key looked up in "opciones", the end of the switch's object name and
// the field that cambiar posts. It is read as Latin-1, so it should stay plain ASCII, while the
// two texts are read as UTF-8.
struct OpcionConector {
    const char* clave;
    const char* titulo;
    const char* subtitulo;
};

// The rows appear on the page in this order, and a new entry here is enough to add a switch.
constexpr OpcionConector kOpcionesConector[] = {
    {"visitas", "Contar visitas", "Páginas vistas por día"},
    {"clics", "Contar clics", "WhatsApp, teléfono, correo y cómo llegar"},
    {"formularios", "Traer los formularios", "Cada mensaje de tu web llega también a la app"},
};

// Selectable, monospaced, never read as markup (the script line is HTML).
QLabel* bloqueCodigo(const QString& texto, const QString& nombre, const QString& nombreAccesible)
{
    // Its lines break at spaces only; a piece longer than a line is cut with "…" (the copy button and
    // the tooltip keep it whole).
    auto* l = new Literal(texto);
    l->setObjectName(nombre);
    // Selectable by keyboard, so it is a stop of its own: its name is the whole code, which a cut line
    // no longer shows, and its description says what the code is.
    l->setAccessibleName(texto);
    // The description is translated here, so callers pass the Spanish source text and not the
    // result of t().
    l->setAccessibleDescription(t(nombreAccesible));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setFont(fuenteCodigoTema(13));
    ponerClase(l, "tarjeta");
    l->setContentsMargins(10, 8, 10, 8);
    return l;
}

// The shared pointer and the text are held by value in the coroutine, which keeps the device
// object alive until sharing ends even if the Api and the page are gone by then.
QCoro::Task<> compartirConector(std::shared_ptr<Dispositivo> d, QString texto)
{
    QCoro::Task<void> hecho = d->compartirTexto(texto);
    co_await std::move(hecho);
}

} // namespace

// Fetches the connector's record. A 404 counts as a normal state, not a failure: it yields a
// made-up record that construir shows as a notice. Other errors leave through the exception.
QCoro::Task<Json> cargar(QPointer<Api> api, qint64 servicio)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    bool sinConector = false;
    try {
        auto carga = api->get(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/conector"));
        Json r = co_await carga;
        co_return r;
    } catch (const ApiError& e) {
        // The bare throw passes on the original exception, with its code and message intact.
        if (e.codigo != 404)
            throw;
        sinConector = true;
    }
    Json r = Json::object();
    if (sinConector) {
        // These are the two fields construir reads when the connector is unavailable, so the rest
        // of the record can be left out.
        r["disponible"] = false;
        r["motivo"] = "Se activa al actualizar el servidor.";
    }
    co_return r;
}

// An option is on unless the server says exactly false. With {"clics": false}, clics is off, while
// visitas and formularios, which are absent, are on.
bool encendida(const Json& datos, std::string_view opcion) { return !json::esFalso(json::mapa(datos, "opciones"), opcion); }

} // namespace conector

ConectorPagina::ConectorPagina(Api* api, qint64 servicio, QWidget* padre)
    : Pagina(QStringLiteral("Conectar mi web"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("ConectorPagina"));
    QPointer<Api> a(api);
    // The fetch captures the service number and the guarded Api by value and does not touch the
    // page; only the building step uses this.
    cargador_ = email::cargadorEn(this, [a, servicio] { return conector::cargar(a, servicio); }, [this](const Json& datos) { return construir(datos); });
}

QWidget* ConectorPagina::construir(const Json& datos)
{
    // This test comes first because the sections below expect a full record. An empty reason falls
    // back to a general text.
    if (!json::verdad(datos, "disponible")) {
        const QString motivo = json::texto(datos, "motivo");
        auto* vacio = new Vacio(motivo.isEmpty() ? QStringLiteral("No disponible.") : motivo, QStringLiteral("cable"));
        vacio->setObjectName(QStringLiteral("conector-no-disponible"));
        return vacio;
    }
    // The state changes only the lead-in: an unconnected site gets the installation request and a
    // heading for doing it oneself. The code itself is offered in both cases, so it can be pasted
    // again later.
    const bool conectada = json::verdad(datos, "conectada");
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->anadir(estado(datos));
    lista->anadir(redes::rotulo(QStringLiteral("Con una línea de código en tu web verás sus visitas, los clics en WhatsApp y teléfono, y cada formulario te llegará aquí al momento. No usa cookies ni guarda nada de quien te visita.")));
    if (conectada) {
        lista->anadir(new Titulo(QStringLiteral("El código")));
    } else {
        // The callback returns the task to the button and does not launch it, unlike the switches
        // below, which start theirs with lanzar.
        auto* pedir = new BotonEspera(t(QStringLiteral("Que la conecte Korvela")), [this] { return pedirInstalacion(); }, {.icono = QStringLiteral("build")});
        pedir->setObjectName(QStringLiteral("conector-pedir"));
        lista->anadir(pedir);
        lista->anadir(new Titulo(QStringLiteral("O hazlo tú")));
    }
    lista->anadir(codigo(datos));
    lista->anadir(new Titulo(QStringLiteral("Qué quieres que haga")));
    for (const auto& o : conector::kOpcionesConector) {
        const QString clave = QString::fromLatin1(o.clave);
        auto* fila = new FilaInterruptor(QString::fromUtf8(o.titulo), QString::fromUtf8(o.subtitulo));
        fila->interruptor()->setObjectName(QStringLiteral("conector-") + clave);
        // The value is set before the signal is connected, so filling in the row cannot post a
        // change to the server.
        fila->ponerValor(conector::encendida(datos, o.clave));
        connect(fila->interruptor(), &Interruptor::pedido, this, [this, clave](bool v) { lanzar(cambiar(clave, v)); });
        lista->anadir(fila);
    }
    // The programmers' section appears only when the record brings its server details as an
    // object.
    if (const Json& servidor = json::en(datos, "servidor"); servidor.is_object())
        lista->anadir(programadores(servidor));
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* ConectorPagina::estado(const Json& datos)
{
    const bool conectada = json::verdad(datos, "conectada");
    auto* caja = redes::tarjeta(QStringLiteral("conector-estado"));
    const QRgb color = conectada ? Colores::verde : Colores::ambar;
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(conectada ? QStringLiteral("check_circle") : QStringLiteral("cable"), 28, [color](const QWidget*) { return QColor(color); }),
                    0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* dominio = redes::rotulo(json::texto(datos, "dominio"), "tituloNegrita", false);
    textos->addWidget(dominio);
    // With no signal to date, the line ends after "Conectada." rather than in an empty time.
    const QString visto = haceCuanto(json::textoSi(datos, "visto_at"));
    // Three cases: not connected, connected with no time to show, and connected with the last
    // signal. The third is already translated with its time filled in, so it is passed with false,
    // as the domain is.
    auto* senal = !conectada          ? redes::rotulo(QStringLiteral("Todavía no está conectada."), "secundario")
                  : visto.isEmpty() ? redes::rotulo(QStringLiteral("Conectada."), "secundario")
                                    : redes::rotulo(t(QStringLiteral("Conectada. Última señal: {}."), {visto}), "secundario", false);
    senal->setObjectName(QStringLiteral("conector-senal"));
    textos->addWidget(senal);
    fila->addLayout(textos, 1);
    // QLayout has no addLayout, hence the cast. It relies on redes::tarjeta giving its card a
    // QVBoxLayout; another kind of layout there would make this undefined behaviour.
    static_cast<QVBoxLayout*>(caja->layout())->addLayout(fila);
    return caja;
}

QWidget* ConectorPagina::codigo(const Json& datos)
{
    auto* caja = redes::tarjeta(QStringLiteral("conector-codigo"));
    auto* capas = static_cast<QVBoxLayout*>(caja->layout());
    capas->setSpacing(8);
    capas->addWidget(redes::rotulo(QStringLiteral("Pégalo antes de </body>, en todas las páginas:"), "pequeno"));
    // Both buttons capture their own copy of this text, so they deliver the whole line whatever
    // the label manages to show.
    const QString linea = json::texto(datos, "codigo");
    capas->addWidget(conector::bloqueCodigo(linea, QStringLiteral("conector-linea"), QStringLiteral("El código")));
    auto* botones = new QHBoxLayout;
    auto* copiar = redes::boton(QStringLiteral("conector-copiar"), QStringLiteral("Copiar"), QStringLiteral("content_copy"), "contorno");
    auto* compartir = redes::boton(QStringLiteral("conector-compartir"), QStringLiteral("Compartir"), QStringLiteral("share"), "contorno");
    // The explicit this-> is needed here and in the next connection: the local buttons have the
    // same names as the methods and would hide them.
    connect(copiar, &QPushButton::clicked, this, [this, linea] { this->copiar(linea, QStringLiteral("Código copiado.")); });
    connect(compartir, &QPushButton::clicked, this, [this, linea] { lanzar(this->compartir(linea)); });
    botones->addWidget(copiar);
    botones->addWidget(compartir);
    botones->addStretch(1);
    capas->addLayout(botones);
    return caja;
}

QWidget* ConectorPagina::programadores(const Json& servidor)
{
    auto* seccion = new campanas::Plegable(QStringLiteral("Pedidos y reservas (para programadores)"));
    seccion->setObjectName(QStringLiteral("conector-programadores"));
    auto* cuerpo = seccion->cuerpo();
    cuerpo->addWidget(redes::rotulo(
        QStringLiteral("Si tu tienda o tu sistema de reservas es a medida, puede mandar aquí cada pedido o reserva con una petición POST (JSON) desde su servidor:"),
        "pequeno"));
    // The whole block is one template, so a translation must keep both placeholders in order: the
    // first address is for orders and the second for bookings.
    const QString bloque = t(QStringLiteral("{}\n{}\nCabecera: X-KV-Secreto\nCampos: referencia, nombre, email, telefono, mensaje, importe, fecha, datos"),
                             {json::texto(servidor, "url"), json::texto(servidor, "url_reservas")});
    cuerpo->addWidget(conector::bloqueCodigo(bloque, QStringLiteral("conector-direcciones"), QStringLiteral("Pedidos y reservas (para programadores)")));
    auto* secreto = redes::boton(QStringLiteral("conector-secreto"), QStringLiteral("Copiar el secreto"), QStringLiteral("key"), "texto");
    // The secret is read from the loaded record when asked for, and only put on the clipboard.
    connect(secreto, &QPushButton::clicked, this, [this] {
        // Reading at the click means that a reload in between is taken into account, and no lambda
        // holds a copy of the secret. The final true marks the text as secret for copiar.
        if (cargador_)
            copiar(json::texto(json::mapa(cargador_->datos(), "servidor"), "secreto"), QStringLiteral("Secreto copiado."), true);
    });
    cuerpo->addWidget(secreto, 0, Qt::AlignLeft);
    cuerpo->addWidget(redes::rotulo(QStringLiteral("El secreto es como una contraseña: solo en tu servidor, nunca en el código de la página."), "pequeno"));
    return seccion;
}

void ConectorPagina::copiar(const QString& texto, const QString& aviso, bool secreto)
{
    // A secret is marked so that clipboard histories leave it out.
    if (secreto)
        copiarTexto(texto, true);
    else
        Portapapeles::actual().copiar(texto);
    // The notice says what was copied and never repeats the text, which matters for the secret.
    avisar(this, aviso);
}

// Does nothing without an Api or a device. No member is read after the await, so this coroutine
// needs no guard on the page like the ones below.
QCoro::Task<> ConectorPagina::compartir(QString texto)
{
    if (!api_ || !api_->dispositivo())
        co_return;
    auto envio = conector::compartirConector(api_->dispositivo(), texto);
    auto intento = intentar(this, std::move(envio));
    co_await intento;
}

// Asks for the installation to be done for the user. The page is not reloaded afterwards, so its
// state stays as last loaded.
QCoro::Task<> ConectorPagina::pedirInstalacion()
{
    QPointer<ConectorPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/conector/pedir"));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // Both checks come before any use of the page: the attempt may have failed, or the page may
    // have closed during the request.
    if (!r || !montada(vivo))
        co_return;
    if (const QString mensaje = json::texto(*r, "message"); !mensaje.isEmpty())
        avisar(this, mensaje);
}

// Sends only the option that changed, for example {"clics": false}. The name is taken by value
// because the switch's handler returns before the request ends.
QCoro::Task<> ConectorPagina::cambiar(QString opcion, bool valor)
{
    QPointer<ConectorPagina> vivo(this);
    if (!api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo[json::s(opcion)] = valor;
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/conector"), cuerpo);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // The page is checked before cargador_, which is a member and could not be read on a destroyed
    // page. A failed post ends here without a reload.
    if (!r || !montada(vivo) || !cargador_)
        co_return;
    // Reloading runs construir again, so the switches take their values from the server's record
    // through encendida.
    auto recarga = cargador_->recargar();
    co_await recarga;
}
