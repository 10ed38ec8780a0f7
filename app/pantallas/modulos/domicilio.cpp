/*
 * Builds the delivery settings form from the stored values and turns the widgets back into one
 * request body when the user saves. Typed text lives only in the fields, which cuerpo() reads at
 * the moment of sending, while the switch is mirrored in activo_. Zone rows are tracked in filas_;
 * adding and removing keep that list, the zones layout and the numbered object names in step.
 * _guardar() lets one save run at a time and checks that the page still exists before touching it
 * after the wait.
 */
#include "pantallas/modulos/domicilio.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"

namespace {

// Callers keep the returned field, not the one created here. An empty nombre is for zone fields,
// whose names depend on their position and come from renumerar().
QLineEdit* campoDomicilio(const QString& nombre, const QString& etiqueta, const QString& texto, const QString& pista = {})
{
    auto* c = new QLineEdit(texto);
    c->setObjectName(nombre);
    return conEtiqueta(c, etiqueta, pista);
}

} // namespace

DomicilioPagina::DomicilioPagina(Api* api, Json domicilio, QWidget* padre)
    : Pagina(QStringLiteral("Envío a domicilio"), padre), api_(api)
{
    setObjectName(QStringLiteral("DomicilioPagina"));
    activo_ = json::verdad(domicilio, "activo");
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    auto* lista = new Lista(QMargins(16, 16, 16, 96));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(640);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    capas->addWidget(lista);

    interruptor_ = new FilaInterruptor(QStringLiteral("Hacer envíos a domicilio"),
                                       QStringLiteral("En tu página de pedidos se podrá elegir recoger o a domicilio."));
    interruptor_->interruptor()->setObjectName(QStringLiteral("domicilio-activo"));
    interruptor_->ponerValor(activo_);
    // The switch only reports what was asked for, so the handler both stores the value and shows
    // it. Nothing is sent until the form is saved.
    connect(interruptor_->interruptor(), &Interruptor::pedido, this, [this](bool si) {
        activo_ = si;
        interruptor_->ponerValor(si);
    });
    lista->anadir(interruptor_);

    lista->anadir(new Titulo(QStringLiteral("Zonas")));
    lista->anadir(modulos::rotuloClase(QStringLiteral("Un código postal por zona, con lo que cuesta el envío. Si su código postal no está, "
                                                 "solo puede pedir para recoger."),
                                  true, "secundarioMedio"));
    // Rows get a container of their own so that zones added later land above the add button
    // instead of at the end of the page. zonasCapa_ has to exist before the first anadirZona()
    // call.
    auto* zonas = new QWidget;
    zonasCapa_ = new QVBoxLayout(zonas);
    zonasCapa_->setContentsMargins(0, 0, 0, 0);
    lista->anadir(zonas);
    for (const Json& z : modulos::_lista(json::en(domicilio, "zonas")))
        anadirZona(json::texto(z, "cp"), modulos::_importe(json::en(z, "precio")));
    // Without stored zones the form opens with one blank row to type in.
    if (filas_.isEmpty())
        _otraZona();
    QPushButton* otra = modulos::boton(QStringLiteral("domicilio-otra"), QStringLiteral("Añadir una zona"), QStringLiteral("add"), "texto");
    connect(otra, &QPushButton::clicked, this, [this] { _otraZona(); });
    lista->anadir(otra);

    lista->anadir(new Titulo(QStringLiteral("Condiciones")));
    minimo_ = campoDomicilio(QStringLiteral("domicilio-minimo"), QStringLiteral("Pedido mínimo (€, opcional)"),
                             modulos::_importe(json::en(domicilio, "minimo")));
    gratis_ = campoDomicilio(QStringLiteral("domicilio-gratis"), QStringLiteral("Envío gratis desde (€, opcional)"),
                             modulos::_importe(json::en(domicilio, "gratis_desde")));
    tiempo_ = campoDomicilio(QStringLiteral("domicilio-tiempo"), QStringLiteral("Tiempo de entrega (opcional)"),
                             json::texto(domicilio, "tiempo"), QStringLiteral("30-45 min"));
    // The limit must be set before the counter first runs, because contar reads it from the field.
    // Setting it also cuts a stored text longer than 60 characters.
    tiempo_->setMaxLength(60);
    // The label sits inside each field; the delivery time also counts what it holds against its limit.
    for (QLineEdit* c : {minimo_, gratis_, tiempo_})
        lista->anadir(c);
    auto* cuenta = new Literal;
    cuenta->setObjectName(QStringLiteral("domicilio-tiempo-cuenta"));
    cuenta->setAlignment(Qt::AlignRight);
    ponerClase(cuenta, "pequeno");
    // Run once by hand, since the stored text was put in before the signal was connected. "30-45
    // min" has nine characters and shows "9/60".
    auto contar = [cuenta, this] { cuenta->setText(QStringLiteral("%1/%2").arg(tiempo_->text().size()).arg(tiempo_->maxLength())); };
    contar();
    connect(tiempo_, &QLineEdit::textChanged, cuenta, contar);
    lista->anadir(cuenta);
    guardar_ = modulos::boton(QStringLiteral("domicilio-guardar"), QStringLiteral("Guardar"), {});
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(_guardar()); });
    lista->anadir(guardar_);
    lista->columna()->addStretch(1);
}

// Appends a row with its fields unnamed, then lets renumerar() name it. The remove button captures
// the row widget rather than an index, because indexes shift whenever an earlier row goes.
void DomicilioPagina::anadirZona(const QString& cp, const QString& precio)
{
    auto* fila = new QWidget;
    auto* capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 0, 0, 0);
    QLineEdit* campoCp = campoDomicilio({}, QStringLiteral("Código postal"), cp, QStringLiteral("43700"));
    campoCp->setInputMethodHints(Qt::ImhDigitsOnly);
    QLineEdit* campoPrecio = campoDomicilio({}, QStringLiteral("Envío (€)"), precio, QStringLiteral("2,50"));
    campoPrecio->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QToolButton* quitar = modulos::botonIcono({}, QStringLiteral("delete"), QStringLiteral("Quitar"));
    capa->addWidget(campoCp, 3);
    capa->addWidget(campoPrecio, 2);
    capa->addWidget(quitar);
    connect(quitar, &QToolButton::clicked, this, [this, fila] { quitarZona(fila); });
    zonasCapa_->addWidget(fila);
    filas_.append({fila, campoCp, campoPrecio});
    renumerar();
}

void DomicilioPagina::_otraZona() { anadirZona({}, {}); }

// Looks the row up by its widget, so a row no longer in filas_ removes nothing.
void DomicilioPagina::quitarZona(QWidget* fila)
{
    for (qsizetype i = 0; i < filas_.size(); ++i)
        if (filas_.at(i).fila == fila) {
            filas_.removeAt(i);
            zonasCapa_->removeWidget(fila);
            fila->hide();
            // The call comes from the clicked signal of a button inside this row; deleting the row
            // at once would destroy the sender while it is still emitting. Hiding it first makes
            // it vanish without waiting for the event loop.
            fila->deleteLater();
            break;
        }
    // The page always shows one row at least.
    if (filas_.isEmpty())
        _otraZona();
    // Rows after the removed one move up: taking out 0 of 0, 1, 2 renames the old 1 and 2 to 0 and
    // 1.
    renumerar();
}

// Names follow the position in filas_, counted from 0, so this has to run after every change to
// that list.
void DomicilioPagina::renumerar()
{
    for (qsizetype i = 0; i < filas_.size(); ++i) {
        filas_.at(i).cp->setObjectName(QStringLiteral("domicilio-cp-%1").arg(i));
        filas_.at(i).precio->setObjectName(QStringLiteral("domicilio-precio-%1").arg(i));
        if (auto* b = filas_.at(i).fila->findChild<QToolButton*>())
            b->setObjectName(QStringLiteral("domicilio-quitar-%1").arg(i));
    }
}

// Takes the zones in screen order, one object per row, including a row left blank. Amounts go as
// the trimmed text that was typed, with no conversion to numbers here.
Json DomicilioPagina::cuerpo() const
{
    Json zonas = Json::array();
    for (const FilaZona& f : filas_)
        zonas.push_back(Json{{"cp", json::s(f.cp->text().trimmed())}, {"precio", json::s(f.precio->text().trimmed())}});
    Json c = Json::object();
    c["activo"] = activo_;
    c["zonas"] = std::move(zonas);
    c["minimo"] = json::s(minimo_->text().trimmed());
    c["gratis_desde"] = json::s(gratis_->text().trimmed());
    c["tiempo"] = json::s(tiempo_->text().trimmed());
    return c;
}

QCoro::Task<> DomicilioPagina::_guardar()
{
    // The page can be destroyed during the wait, so this pointer is tested before any member is
    // used again.
    QPointer<DomicilioPagina> vivo(this);
    // The flag stops a second save even when this is called without the button. api_ is a guarded
    // pointer and turns null if the Api is destroyed.
    if (guardando_ || !api_)
        co_return;
    guardando_ = true;
    guardar_->setEnabled(false);
    // The body is built here, before the wait, so edits made while the save is under way are not
    // part of it.
    QCoro::Task<Json> envio = modulos::guardarDomicilio(*api_, cuerpo());
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await intento;
    if (!montada(vivo))
        co_return;
    // Released on failure as well as on success, so a failed save can be tried again with the text
    // still in the fields.
    guardando_ = false;
    guardar_->setEnabled(true);
    if (r)
        cerrar(true);
}
