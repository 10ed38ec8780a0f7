/*
 * Edits the vouchers on sale and the gift card settings, and saves both in a single request. The
 * constructor fills the fields from the server's answer, passing each voucher through
 * anadirOferta(), which builds its card and records the fields in ofertas_. New vouchers take the
 * same path with default values. Edits stay in the widgets until guardar() has cuerpo() read them
 * back into JSON; the page closes once the save succeeds.
 */
#include "pantallas/reservas/ofertas.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "pantallas/reservas/agenda.h"
#include "pantallas/reservas/bonos.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/etiqueta_encima.h"

OfertasPagina::OfertasPagina(Api* api, const Json& respuesta, QWidget* padre)
    : Pagina(QStringLiteral("Qué vendo"), padre), api_(api), servicios_(json::lista(respuesta, "servicios"))
{
    setObjectName(QStringLiteral("OfertasPagina"));
    auto* arriba = new QPushButton(t(QStringLiteral("Guardar")));
    arriba->setObjectName(QStringLiteral("guardar-arriba"));
    ponerClase(arriba, "texto");
    connect(arriba, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    ponerAccion(arriba);

    const Json& o = json::mapa(respuesta, "ofertas");
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    auto* lista = reservas::listaReservas();
    capas->addWidget(lista);

    lista->anadir(new Titulo(QStringLiteral("Bonos")));
    QLabel* ayuda = reservas::rotulo(
        QStringLiteral("Por ejemplo «Bono 5 masajes»: sesiones, precio y meses que vale (vacío = sin caducidad)."), true, 12);
    ponerClase(ayuda, "secundario");
    lista->anadir(ayuda);
    auto* caja = new QWidget;
    // Vouchers get a column of their own, so one added later lands below the others but still
    // above the "Otro bono" button.
    columnaOfertas_ = new QVBoxLayout(caja);
    columnaOfertas_->setContentsMargins(0, 0, 0, 0);
    columnaOfertas_->setSpacing(8);
    lista->anadir(caja);
    // anadirOferta() fills each service picker from servicios_, which the initialiser list has
    // already set.
    for (const Json& oferta : json::lista(o, "bonos")) {
        idsCargados_ << json::texto(oferta, "id");
        anadirOferta(oferta);
    }
    QPushButton* otro = reservas::botonReservas(QStringLiteral("otro-bono"), QStringLiteral("Otro bono"), QStringLiteral("add"), "texto");
    connect(otro, &QPushButton::clicked, this, &OfertasPagina::nueva);
    lista->anadir(otro, Qt::AlignLeft);

    const Json& regalo = json::mapa(o, "regalo");
    lista->anadir(new Titulo(QStringLiteral("Tarjeta regalo")));
    auto interruptor = [this, lista](const QString& nombre, const QString& titulo, bool valor) {
        auto* fila = new FilaInterruptor(titulo);
        fila->setObjectName(nombre);
        fila->interruptor()->setObjectName(nombre + QStringLiteral("-interruptor"));
        fila->ponerValor(valor);
        // The signal carries the value asked for, and this connection is what sets it on the row;
        // cuerpo() later reads it there with valor().
        connect(fila->interruptor(), &Interruptor::pedido, fila, [fila](bool si) { fila->ponerValor(si); });
        lista->anadir(fila);
        return fila;
    };
    regalo_ = interruptor(QStringLiteral("regalo"), QStringLiteral("Vendo tarjetas regalo"), json::verdad(regalo, "activo"));
    QStringList importes;
    for (const Json& i : json::lista(regalo, "importes"))
        importes << reservas::importePlano(i);
    // The suggested amounts appear only when there is no list at all. A list that is present but
    // empty leaves the field empty.
    const bool conImportes = json::en(regalo, "importes").is_array();
    importes_ = reservas::campoReservas(QStringLiteral("importes"), QStringLiteral("Importes (€, separados por comas)"),
                                        conImportes ? importes.join(QStringLiteral(", ")) : QStringLiteral("25, 50, 100"));
    lista->anadir(importes_);
    const Json& meses = json::en(regalo, "meses");
    // A null value shows 12, the same number cuerpo() falls back to when the field holds no whole
    // number.
    meses_ = reservas::campoReservas(QStringLiteral("meses-regalo"), QStringLiteral("Válida (meses)"),
                                     meses.is_null() ? QStringLiteral("12") : json::comoTexto(meses));
    // This only suggests a keyboard and checks nothing, so cuerpo() still has to cope with text
    // that isn't a number.
    meses_->setInputMethodHints(Qt::ImhDigitsOnly);
    lista->anadir(meses_);
    libre_ = interruptor(QStringLiteral("libre"), QStringLiteral("Que puedan elegir otro importe (de 5 a 1.000 €)"),
                         json::verdad(regalo, "libre"));
    // Runs the same guardar() as the button at the top, but hands its task to the button instead
    // of launching it apart.
    auto* guardarBoton = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardar(); });
    guardarBoton->setObjectName(QStringLiteral("guardar"));
    lista->anadir(guardarBoton);
}

void OfertasPagina::anadirOferta(const Json& oferta)
{
    // The position in ofertas_ before adding, so the cards are named oferta-0, oferta-1 and so on.
    const int n = static_cast<int>(ofertas_.size());
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("oferta-%1").arg(n));
    ponerClase(tarjeta, "tarjeta");
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(12, 10, 12, 10);
    // servicio_id is kept as the JSON value received, not as text, so that cuerpo() can send it
    // back with its type unchanged.
    Oferta e{json::texto(oferta, "id"), json::en(oferta, "servicio_id"),
             reservas::campoReservas(QStringLiteral("nombre"), QStringLiteral("Nombre del bono"), json::texto(oferta, "nombre")),
             new Desplegable,
             reservas::campoReservas(QStringLiteral("sesiones"), QStringLiteral("Sesiones"), numeroParaCampo(json::en(oferta, "sesiones"))),
             reservas::campoReservas(QStringLiteral("precio"), QStringLiteral("Precio €"), numeroParaCampo(json::en(oferta, "precio"))),
             reservas::campoReservas(QStringLiteral("meses"), QStringLiteral("Meses"), numeroParaCampo(json::en(oferta, "meses")))};
    e.servicio->setObjectName(QStringLiteral("servicio"));
    // Stays first and carries an empty id, which cuerpo() turns into null. For the lookup below
    // this means that only an index above 0 is a listed service; findData() gives -1 for an
    // unknown id.
    e.servicio->addItem(t(QStringLiteral("Cualquier servicio")), QString());
    for (const Json& s : servicios_)
        e.servicio->addItem(json::texto(s, "nombre"), json::texto(s, "id"));
    if (!e.servicioId.is_null()) {
        const QString id = json::comoTexto(e.servicioId);
        int i = e.servicio->findData(id);
        // A service no longer listed stays the offer's until another is picked: saving must not drop it.
        if (i <= 0) {
            e.servicio->addItem(t(QStringLiteral("Servicio que ya no está")), id);
            i = e.servicio->count() - 1;
        }
        e.servicio->setCurrentIndex(i);
    }
    e.sesiones->setInputMethodHints(Qt::ImhDigitsOnly);
    e.precio->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    e.meses->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(e.nombre);
    col->addWidget(conEtiquetaEncima(e.servicio, QStringLiteral("Servicio")));
    auto* fila = new QHBoxLayout;
    fila->addWidget(e.sesiones, 1);
    fila->addWidget(e.precio, 1);
    fila->addWidget(e.meses, 1);
    col->addLayout(fila);
    columnaOfertas_->addWidget(tarjeta);
    // Cards join the column and ofertas_ together, so vouchers are saved in the order shown and
    // nueva() finds its own row with last().
    ofertas_ << e;
}

void OfertasPagina::nueva()
{
    // Both the ids loaded from the server and those of the rows now on the page count as taken, so
    // a new voucher can't share one with either.
    QStringList ocupados = idsCargados_;
    for (const Oferta& e : ofertas_)
        ocupados << e.id;
    const QString id = reservas::idLibre(QStringLiteral("b"), static_cast<int>(ofertas_.size()), ocupados);
    // Starts with 5 sessions, 6 months and any service. The name is empty, and until one is typed
    // cuerpo() leaves the row out of what is sent.
    anadirOferta(Json{{"id", json::s(id)}, {"servicio_id", nullptr}, {"nombre", ""}, {"sesiones", 5}, {"precio", nullptr}, {"meses", 6}});
    ofertas_.last().nombre->setFocus();
}

// Gives nothing when a price can't be read, having already told the user why; the caller just
// stops.
std::optional<Json> OfertasPagina::cuerpo()
{
    Json bonos = Json::array();
    for (const Oferta& e : ofertas_) {
        const QString nombre = e.nombre->text().trimmed();
        // Skipped before the price is checked, so an unreadable price in a nameless row doesn't
        // block saving. Clearing the name of a loaded voucher also leaves it out of the list sent.
        if (nombre.isEmpty())
            continue;
        const QString precioTexto = e.precio->text().trimmed();
        const std::optional<double> precio = numeroDe(precioTexto);
        // Only a price that was typed but can't be read stops the save. An empty one passes and is
        // sent as 0.
        if (!precioTexto.isEmpty() && !precio) {
            avisar(this, QString::fromUtf8(reservas::kImporteMal), {precioTexto});
            return std::nullopt;
        }
        const QString servicio = e.servicio->currentData().toString();
        const QString mesesTexto = e.meses->text().trimmed();
        bool mesesOk = false;
        // An empty text fails to convert and is sent as null, which is the "sin caducidad"
        // promised by the help text; "6" is sent as the number 6.
        const qint64 meses = mesesTexto.toLongLong(&mesesOk);
        // The service has three cases: the empty id becomes null, an unchanged choice goes back
        // exactly as received, and a newly picked one is sent as text. So a received number 7
        // stays 7 and doesn't turn into "7" merely by saving.
        bonos.push_back(Json{{"id", json::s(e.id)},
                             {"servicio_id", servicio.isEmpty()                        ? Json()
                                             : servicio == json::comoTexto(e.servicioId) ? e.servicioId
                                                                                         : Json(json::s(servicio))},
                             {"nombre", json::s(nombre)},
                             {"sesiones", reservas::enteroO(e.sesiones->text(), 0)},
                             {"precio", precio ? Json(*precio) : Json(0)},
                             {"meses", mesesOk ? Json(meses) : Json()}});
    }
    // The amounts go out as the text of the field, commas included, although they were loaded as a
    // list.
    Json regalo = {{"activo", regalo_->valor()},
                   {"importes", json::s(importes_->text())},
                   {"libre", libre_->valor()},
                   {"meses", reservas::enteroO(meses_->text(), 12)}};
    return Json{{"bonos", std::move(bonos)}, {"regalo", std::move(regalo)}};
}

QCoro::Task<> OfertasPagina::guardar()
{
    const std::optional<Json> datos = cuerpo();
    if (!datos || !api_)
        co_return;
    // The page can be closed while the request is running, so it is reached only through this
    // pointer afterwards. `datos` lives in the coroutine and outlasts the request that uses it.
    QPointer<OfertasPagina> vivo(this);
    QCoro::Task<Json> envio = reservas::guardarOfertas(*api_, *datos);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await intento;
    // Without a result the page stays open with everything as typed, so the user can try again.
    if (vivo && r && montada(vivo))
        vivo->cerrar(true);
}
