/*
 * Lets a client accept a budget by name and drawn signature, then takes them to the first payment.
 * The constructor lays out the amounts, the name field, the pad and one waiting button; the pad's
 * callback keeps a flag that says whether there is a signature. The button runs aceptar, which
 * checks the input, sends the acceptance, requests the payment link, opens it and closes the page.
 * The total and the percentage are only displayed: the acceptance sends just the service, the
 * signature and the name.
 */
#include "pantallas/servicio/firmar.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/marcar.h"
#include "pantallas/servicio/presupuesto.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

// A percentage that is not a number counts as 50, both in the sum and in the printed figure. For a
// total of 800 at 30 the amount is 800 * 30 / 100 = 240.
QString FirmarPresupuesto::textoInicio(double total, const Json& porcentaje)
{
    const double p = porcentaje.is_number() ? porcentaje.get<double>() : 50.0;
    const QString cifra = porcentaje.is_number() ? EditorPresupuesto::comoSeImprime(porcentaje) : QStringLiteral("50");
    return t(QStringLiteral("Después pagas el {} % ({}) para empezar y el resto a la entrega."), {cifra, euros(total * p / 100)});
}

FirmarPresupuesto::FirmarPresupuesto(Api* api, qint64 servicio, double total, Json porcentaje, QWidget* padre)
    : Pagina(QStringLiteral("Aceptar el presupuesto"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("FirmarPresupuesto"));
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("firmar-presupuesto"));
    auto* cifra = new Literal(t(QStringLiteral("Total: {}"), {euros(total)}));
    cifra->setObjectName(QStringLiteral("total"));
    // At the chosen text size, as every size of the theme.
    cifra->setFont(fuenteTema(26, QFont::ExtraBold));
    lista->anadir(cifra);
    auto* inicio = new Literal(textoInicio(total, porcentaje));
    inicio->setObjectName(QStringLiteral("inicio"));
    inicio->setWordWrap(true);
    lista->anadir(inicio);

    auto* etiquetaNombre = new Texto(QStringLiteral("Nombre de quien firma"));
    lista->anadir(etiquetaNombre);
    QString nombre;
    // The signed-in user's name is only a starting value; the field stays editable, and aceptar
    // reads what it holds then.
    if (api_ && api_->usuario)
        nombre = json::texto(*api_->usuario, "nombre");
    nombre_ = new QLineEdit(nombre);
    nombre_->setObjectName(QStringLiteral("firmante"));
    ponerEtiqueta(nombre_, etiquetaNombre);
    lista->anadir(nombre_);

    hueco_ = new HuecoFirma([this](bool firmado) { firmado_ = firmado; });
    hueco_->setObjectName(QStringLiteral("hueco-firma"));
    lista->anadir(hueco_);
    auto* legal = new Texto(QStringLiteral("Al firmar aceptas este presupuesto y las condiciones de contratación de Korvela. Se guarda la firma "
                                           "con la fecha y la hora."));
    legal->setWordWrap(true);
    ponerClase(legal, "pequeno");
    lista->anadir(legal);
    OpcionesBotonEspera op;
    op.icono = QStringLiteral("draw");
    auto* boton = new BotonEspera(QStringLiteral("Firmar, aceptar y pagar el inicio"), [this] { return aceptar(); }, op);
    boton->setObjectName(QStringLiteral("firmar"));
    lista->anadir(boton);
    ponerContenido(lista);
}

// Each wait may outlive the page, so vivo is tested before this is used again.
QCoro::Task<> FirmarPresupuesto::aceptar()
{
    QPointer<FirmarPresupuesto> vivo(this);
    const QString firmante = nombre_->text().trimmed();
    if (!firmado_ || firmante.isEmpty()) {
        avisar(this, QStringLiteral("Escribe tu nombre y firma en el recuadro."));
        co_return;
    }
    // Drawn again from its strokes at twice the pad's size; without a picture the acceptance goes on.
    std::optional<QString> firma;
    const QByteArray png = hueco_->png(2.0);
    if (!png.isEmpty())
        firma = QString::fromLatin1(png.toBase64());
    if (!api_ || !montada(this))
        co_return;
    std::optional<qint64> pago;
    // The wrapper turns a task that returns a payment id into one that returns nothing, leaving
    // the id in pago. The pointer stays valid because this coroutine, which owns pago, waits for
    // the result. The lambda captures nothing on purpose of lifetime: it is a temporary, while its
    // parameters live in its own coroutine frame.
    auto envio = [](QCoro::Task<std::optional<qint64>> t, std::optional<qint64>* destino) -> QCoro::Task<> {
        *destino = co_await std::move(t);
    }(api_->aceptarPresupuesto(servicio_, firma, firmante), &pago);
    auto hecho = intentar(this, std::move(envio), QStringLiteral("¡Gracias! Presupuesto aceptado."));
    const std::optional<Json> r = co_await hecho;
    if (!r || !vivo || !montada(this))
        co_return;
    // Without a payment id the page goes straight to closing.
    if (pago && api_) {
        auto pedido = enlaceComoRespuesta(api_->pagar(*pago));
        auto pagado = intentar(this, std::move(pedido));
        const std::optional<Json> enlace = co_await pagado;
        if (enlace && vivo && montada(this)) {
            auto abrir = abrirPago(this, enlace->is_string() ? json::comoTexto(*enlace) : QString());
            co_await abrir;
        }
    }
    // Reached whether or not the payment link arrived, because by now the budget is accepted.
    if (vivo && montada(this))
        cerrar(true);
}

namespace {
// Registered when the program starts. The percentage is passed on unread, so textoInicio decides
// what to do when it is not a number.
const RegistroPagina registroFirmar(QStringLiteral("FirmarPresupuesto"), "id", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new FirmarPresupuesto(api, id, json::numero(args, "total").value_or(0.0),
                                 json::en(args, "porcentaje"));
});
} // namespace
