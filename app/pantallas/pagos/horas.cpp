/*
 * Shows a page of worked time and sends changes to it through the server. The loader fetches an
 * answer, `construir` turns it into figures, buttons and a list, and each button or delete signal
 * starts a coroutine that asks what it needs and then posts a request. `empezar`, `parar` and
 * `apuntar` build a body and pass it to `mandar`; `borrar` makes its own request; both routes end
 * in `enviar`, which reloads after a success. Nothing on the page is edited locally, so its state
 * comes from the last answer. The page may be destroyed during a wait, hence the `vivo` check
 * after each wait that is followed by more work on it.
 */
#include "pantallas/pagos/horas.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"

// The result points into `horas`, so it is valid only while that array lives unchanged. Null means
// that no timer runs or that the value is not an array.
const Json* primeraEnMarcha(const Json& horas)
{
    if (!horas.is_array())
        return nullptr;
    for (const Json& h : horas)
        if (json::verdad(h, "en_marcha"))
            return &h;
    return nullptr;
}

// Leaves `pie` empty and `tocable` false, so the list never reports a tap on these rows; deleting
// is their one action.
FilaLibro filaHoras(const Json& entrada)
{
    FilaLibro f;
    const bool enMarcha = json::verdad(entrada, "en_marcha");
    f.icono = QStringLiteral("timer");
    // Running: green; stopped: the plain outline in the text's colour, with no colour of its own.
    if (enMarcha)
        f.colorIcono = QColor(Colores::verde);
    f.titulo = json::texto(entrada, "servicio");
    const QString inicio = haceCuanto(json::textoSi(entrada, "inicio"));
    // Client, note and start, in that order. Empty ones are dropped because a row's lines must not
    // be empty: without a note, the start moves up to the second line.
    for (const QString& linea : {json::texto(entrada, "cliente"), json::texto(entrada, "nota"), inicio})
        if (!linea.isEmpty())
            f.lineas << linea;
    f.importe = duracion(json::numero(entrada, "minutos"));
    return f;
}

// Surrounding spaces are accepted, signs and decimals are not: " 90 " gives 90 and "007" gives 7,
// while "0", "-5", "1.5" and an empty text give none.
std::optional<qint64> minutosEscritos(const QString& texto)
{
    // Nine digits at most, up to 999999999, so the conversion below cannot overflow.
    static const QRegularExpression cifras(QStringLiteral("^[0-9]{1,9}$"));
    const QString limpio = texto.trimmed();
    if (!cifras.match(limpio).hasMatch())
        return std::nullopt;
    const qint64 n = limpio.toLongLong();
    return n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

// A value that is not an object counts as no service, so the rest of the class can take a set
// `servicio_` to be an object.
HorasPagina::HorasPagina(Api* api, std::optional<Json> servicio, QWidget* padre)
    : Pagina(QStringLiteral("Horas"), padre), api_(api), servicio_(servicio && servicio->is_object() ? std::move(servicio) : std::nullopt)
{
    setObjectName(QStringLiteral("HorasPagina"));
    if (servicio_)
        ponerTitulo(QStringLiteral("Horas · {}"), {json::texto(*servicio_, "nombre")});
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    Api* a = api_;
    // Without an id the request covers every service. It is captured by value, as the loader calls
    // the function again on each reload.
    const std::optional<qint64> id = servicio_ ? json::entero(*servicio_, "id") : std::nullopt;
    cargador_ = new Cargador([a, id] { return pagos::horas(*a, id); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Runs for each answer and builds the whole content afresh, so widgets from an earlier answer must
// not be kept.
QWidget* HorasPagina::construir(const Json& datos)
{
    if (json::esFalso(datos, "disponible")) {
        auto* vacio = new Vacio(QStringLiteral("Se activa al actualizar el servidor."), QStringLiteral("hourglass_empty"));
        vacio->setObjectName(QStringLiteral("horas-no-disponible"));
        return vacio;
    }
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Both totals come from the answer; they are not summed from the rows below.
    lista->anadir(rejillaLibro({
        {QStringLiteral("horas-hoy"), QStringLiteral("Hoy"), duracion(json::numero(datos, "minutos_hoy")), {}, std::nullopt},
        {QStringLiteral("horas-total"), servicio_ ? QStringLiteral("En este servicio") : QStringLiteral("En total"),
         duracion(json::numero(datos, "minutos_total")), {}, std::nullopt},
    }));

    auto* botones = new QWidget;
    auto* fila = new DisposicionFluida(botones, 8);
    fila->setContentsMargins(0, 0, 0, 0);
    const Json& horas = json::lista(datos, "horas");
    // One of the two buttons is shown, never both: stopping while an entry runs, starting
    // otherwise.
    if (const Json* enMarcha = primeraEnMarcha(horas)) {
        auto* b = botonPagos(QStringLiteral("horas-parar"), QStringLiteral("Parar ({})"), QStringLiteral("stop"));
        // The minutes are those of the answer, so the label does not advance until the next
        // reload.
        b->setText(t(QStringLiteral("Parar ({})"), {duracion(json::numero(*enMarcha, "minutos"))}));
        connect(b, &QPushButton::clicked, this, [this] { lanzar(parar()); });
        fila->addWidget(b);
    } else {
        auto* b = botonPagos(QStringLiteral("horas-empezar"), QStringLiteral("Empezar"), QStringLiteral("play_arrow"));
        connect(b, &QPushButton::clicked, this, [this] { lanzar(empezar()); });
        fila->addWidget(b);
    }
    auto* aMano = botonPagos(QStringLiteral("horas-apuntar"), QStringLiteral("Apuntar a mano"), QStringLiteral("edit"), "contorno");
    connect(aMano, &QPushButton::clicked, this, [this] { lanzar(apuntar()); });
    fila->addWidget(aMano);
    lista->anadir(botones);

    // Row numbers and entries must match, so the model and the delete handler share this filtered
    // list. With an object, a number and an object in `horas`, row 1 is the third element there
    // but index 1 here.
    Json copia = Json::array();
    for (const Json& h : horas)
        if (h.is_object())
            copia.push_back(h);
    if (copia.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Sin horas apuntadas."), QStringLiteral("timer"));
        vacio->setObjectName(QStringLiteral("horas-vacio"));
        lista->anadir(vacio);
    } else {
        // Captured by value: the model calls this again when the language changes, long after
        // `construir` has returned.
        auto* modelo = new ModeloLibro([copia] {
            QList<FilaLibro> filas;
            for (const Json& h : copia)
                filas << filaHoras(h);
            return filas;
        });
        auto* vista = new VistaLibro(modelo, QStringLiteral("horas-lista"), QStringLiteral("Horas"), true);
        // A view does not own its model; as its child, the model goes when a reload discards the
        // view.
        modelo->setParent(vista);
        connect(vista, &VistaLibro::borrar, this, [this, copia](int f) {
            if (f >= 0 && f < static_cast<int>(copia.size()))
                lanzar(borrar(copia.at(static_cast<std::size_t>(f))));
        });
        lista->anadir(vista);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Takes the body by value so that the coroutine's frame owns it.
QCoro::Task<> HorasPagina::mandar(Json cuerpo)
{
    if (!api_)
        co_return;
    QCoro::Task<> peticion = pagos::mandarHoras(*api_, std::move(cuerpo));
    QCoro::Task<> envio = enviar(std::move(peticion));
    co_await std::move(envio);
}

// Waits for the request, and reloads only if `intentar` gives a value; after a failure the list
// stays as it was.
QCoro::Task<> HorasPagina::enviar(QCoro::Task<> envio)
{
    QPointer<HorasPagina> vivo(this);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const bool bien = (co_await std::move(intento)).has_value();
    // `vivo` is tested before `montada(this)` and `cargador_`, which would otherwise touch a
    // destroyed page.
    if (!bien || !vivo || !montada(this) || !cargador_)
        co_return;
    QCoro::Task<> recarga = cargador_->recargar();
    co_await std::move(recarga);
}

// A page opened for one service answers at once with it; otherwise the user chooses, and none
// means no choice was made.
QCoro::Task<std::optional<Json>> HorasPagina::servicioElegido()
{
    if (servicio_)
        co_return servicio_;
    QCoro::Task<std::optional<Json>> eleccion = elegirServicio(this, api_);
    co_return co_await std::move(eleccion);
}

QCoro::Task<> HorasPagina::empezar()
{
    QPointer<HorasPagina> vivo(this);
    QCoro::Task<std::optional<Json>> eleccion = servicioElegido();
    const std::optional<Json> servicio = co_await std::move(eleccion);
    if (!servicio || !vivo || !montada(this))
        co_return;
    Json cuerpo = Json::object();
    cuerpo["accion"] = "empezar";
    cuerpo["servicio"] = json::en(*servicio, "id");
    QCoro::Task<> envio = mandar(std::move(cuerpo));
    co_await std::move(envio);
}

// The body names neither service nor entry, so which timer stops is left to the server.
QCoro::Task<> HorasPagina::parar()
{
    QPointer<HorasPagina> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Nota (opcional)");
    op.boton = QStringLiteral("Parar");
    QCoro::Task<std::optional<QString>> pregunta = pedirTexto(this, QStringLiteral("¿Qué has hecho?"), op);
    const std::optional<QString> nota = co_await std::move(pregunta);
    // Cancelling the note cancels the stop too, unlike in `apuntar`, where the minutes are still
    // sent.
    if (!nota || !vivo || !montada(this))
        co_return;
    Json cuerpo = Json::object();
    cuerpo["accion"] = "parar";
    cuerpo["nota"] = json::s(nota->trimmed());
    QCoro::Task<> envio = mandar(std::move(cuerpo));
    co_await std::move(envio);
}

QCoro::Task<> HorasPagina::apuntar()
{
    QPointer<HorasPagina> vivo(this);
    QCoro::Task<std::optional<Json>> eleccion = servicioElegido();
    const std::optional<Json> servicio = co_await std::move(eleccion);
    if (!servicio || !vivo || !montada(this))
        co_return;
    OpcionesTexto opMinutos;
    opMinutos.teclado = Teclado::Numero;
    QCoro::Task<std::optional<QString>> preguntaMinutos = pedirTexto(this, QStringLiteral("¿Cuántos minutos?"), opMinutos);
    const std::optional<QString> escrito = co_await std::move(preguntaMinutos);
    // A cancelled prompt and an unusable text both become none, and the method ends without
    // sending anything.
    const std::optional<qint64> minutos = escrito ? minutosEscritos(*escrito) : std::nullopt;
    if (!minutos || !vivo || !montada(this))
        co_return;
    OpcionesTexto opNota;
    opNota.etiqueta = QStringLiteral("Nota (opcional)");
    QCoro::Task<std::optional<QString>> preguntaNota = pedirTexto(this, QStringLiteral("¿Qué has hecho?"), opNota);
    const std::optional<QString> nota = co_await std::move(preguntaNota);
    if (!vivo || !montada(this))
        co_return;
    Json cuerpo = Json::object();
    cuerpo["accion"] = "apuntar";
    cuerpo["servicio"] = json::en(*servicio, "id");
    cuerpo["minutos"] = *minutos;
    // A cancelled note still records the minutes.
    if (nota)
        cuerpo["nota"] = json::s(nota->trimmed());
    QCoro::Task<> envio = mandar(std::move(cuerpo));
    co_await std::move(envio);
}

// The entry is taken by value because the list it came from may be rebuilt while the question is
// open.
QCoro::Task<> HorasPagina::borrar(Json entrada)
{
    QPointer<HorasPagina> vivo(this);
    const QString id = pagos::idGasto(entrada);
    if (!api_ || id.isEmpty())
        co_return;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Borrar");
    op.peligro = true;
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Borrar"),
                                           json::texto(entrada, "servicio") + QStringLiteral(" · ")
                                               + duracion(json::numero(entrada, "minutos")),
                                           op);
    const bool si = co_await std::move(pregunta);
    // `api_` is tested again since it may have been cleared while the question was open.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    QCoro::Task<> peticion = pagos::borrarHoras(*api_, id);
    QCoro::Task<> envio = enviar(std::move(peticion));
    co_await std::move(envio);
}

// Registered during static initialisation, under the page's name. Arguments without a `servicio`
// object open the page for all services.
static const RegistroPagina registroHoras(QStringLiteral("HorasPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    const Json& servicio = json::en(args, "servicio");
    return new HorasPagina(api, servicio.is_object() ? std::optional<Json>(servicio) : std::nullopt);
});
