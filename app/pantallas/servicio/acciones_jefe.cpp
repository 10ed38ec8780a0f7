/*
 * Draws two cards for a service: one with the actions its flags allow, the other with its price,
 * extras and latest price changes. A click starts a coroutine that asks through a dialog or a
 * yes/no question, checks that the card is still there and passes the request to hacer, which
 * sends it, shows the answer and runs the reload callback. The quote action differs: it pushes an
 * editor page and reloads only when that page returns true. The actions read the copy of the
 * record taken at construction, so fresh data comes through the reload.
 */
#include "pantallas/servicio/acciones_jefe.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/servicio/servidor.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/navegador.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"
#include "widgets/titulo_dialogo.h"
#include "dia_corto.h"

namespace {

// The button is returned without a parent, so the caller must place it in a layout or delete it. A
// null `clase` leaves the default style.
QPushButton* botonJefe(const QString& nombre, const QString& texto, const QString& nombreIcono, const char* clase)
{
    // The icon in the colour of the label on the button's fill, filled buttons' included.
    auto* b = new BotonEnLineas(iconoBoton(nombreIcono, clase), t(texto));
    b->setObjectName(nombre);
    if (clase)
        ponerClase(b, clase);
    return b;
}

// A dialog of fields with "Cancelar" and an accepting button.
QDialog* dialogoJefe(QWidget* contexto, const QString& nombre, const QString& titulo, const QString& aceptar)
{
    auto* d = new QDialog(contexto);
    d->setObjectName(nombre);
    // The dialog frees itself on closing, so callers must not use it or its fields after waiting
    // for it.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(d);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(8);
    QLabel* cabeza = tituloDialogo(titulo, d);
    capas->addWidget(cabeza);
    const BotonesDialogo botones = botonesDialogo(d, {.si = aceptar});
    // Enter in a field accepts the dialog.
    botones.si->setDefault(true);
    // The button box must stay the last item: campoJefe and the callers insert at count() - 1 to
    // land just above it.
    capas->addWidget(botones.caja);
    return d;
}

// Adds a labelled field above the dialog's buttons.
QLineEdit* campoJefe(QDialog* d, const QString& nombre, const QString& etiqueta, const QString& inicial, bool decimal)
{
    // The cast relies on dialogoJefe having given the dialog a QVBoxLayout.
    auto* capas = static_cast<QVBoxLayout*>(d->layout());
    // A new dialog holds the heading and the buttons, so count() is 2 and the label goes in at 1,
    // the field at 2. The next call finds 4 items and starts at 3, which keeps the fields in call
    // order.
    const int donde = capas->count() - 1;
    auto* rotulo = new Texto(etiqueta);
    capas->insertWidget(donde, rotulo);
    auto* campo = new QLineEdit(inicial);
    campo->setObjectName(nombre);
    ponerEtiqueta(campo, rotulo);
    // The hint only steers on-screen keyboards and rejects nothing, so the text still has to go
    // through numeroDe.
    if (decimal)
        campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    capas->insertWidget(donde + 1, campo);
    return campo;
}

// Both texts arrive ready to show, already translated or formatted. The left one takes the spare
// width and wraps, and it is returned so that the caller can name it.
QLabel* filaPrecio(QVBoxLayout* columna, const QString& izquierda, const QString& derecha, bool negrita = false)
{
    auto* fila = new QHBoxLayout;
    auto* a = new Literal(izquierda);
    a->setWordWrap(true);
    auto* b = new Literal(derecha);
    if (negrita) {
        ponerClase(a, "negritaExtra");
        ponerClase(b, "negritaExtra");
    }
    fila->addWidget(a, 1);
    fila->addWidget(b, 0, Qt::AlignRight);
    columna->addLayout(fila);
    return a;
}

} // namespace

AccionesJefe::AccionesJefe(Api* api, qint64 servicio, Json registro, Json acciones, Recargar recargar, QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), registro_(std::move(registro)), acciones_(std::move(acciones)),
      recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("acciones-jefe"));
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(6);
    auto* botones = new QWidget;
    auto* fluida = new DisposicionFluida(botones, 8);
    fluida->setContentsMargins(0, 0, 0, 0);
    // The button already exists when the flag is read, and it has no parent yet, so a false flag
    // must delete it here or it would leak.
    auto poner = [&](const char* flag, QPushButton* b, QCoro::Task<> (AccionesJefe::*accion)()) {
        if (!json::verdad(acciones_, flag)) {
            delete b;
            return;
        }
        // `accion` is captured by value because the click comes long after the constructor's
        // locals are gone.
        connect(b, &QPushButton::clicked, this, [this, accion] { lanzar((this->*accion)()); });
        fluida->addWidget(b);
    };
    poner("ajustar_precio", botonJefe(QStringLiteral("ajustar-precio"), QStringLiteral("Ajustar el precio"), QStringLiteral("euro"), "contorno"),
          &AccionesJefe::precio);
    poner("extras", botonJefe(QStringLiteral("anadir-extra"), QStringLiteral("Añadir un extra"), QStringLiteral("add"), "contorno"),
          &AccionesJefe::extra);
    poner("activar_cobro", botonJefe(QStringLiteral("activar-cobro"), QStringLiteral("Activar el cobro"), QStringLiteral("play_arrow"), nullptr),
          &AccionesJefe::activarCobro);
    poner("pedir_entrega",
          botonJefe(QStringLiteral("cobrar-entrega"), QStringLiteral("Pedir el pago de la entrega"), QStringLiteral("receipt_long"), "tonal"),
          &AccionesJefe::cobrarEntrega);
    poner("presupuesto",
          botonJefe(QStringLiteral("preparar-presupuesto"), QStringLiteral("Preparar el presupuesto"), QStringLiteral("edit_note"), nullptr),
          &AccionesJefe::presupuesto);
    columna->addWidget(botones);

    // Every unpaid extra can be removed, whatever the flags say.
    for (const Json& e : json::lista(registro_, "extras")) {
        if (json::verdad(e, "pagado"))
            continue;
        // A long concept wraps rather than widen the card past a narrow window.
        auto* quitar = new BotonEnLineas(iconoBoton(QStringLiteral("remove_circle_outline"), "texto"),
                                         t(QStringLiteral("Quitar «{}»"), {json::texto(e, "concepto")}));
        quitar->setObjectName(QStringLiteral("quitar-extra-") + json::texto(e, "id"));
        ponerClase(quitar, "texto");
        // The extra is copied into the slot, so each button keeps its own one after the loop has
        // moved on.
        connect(quitar, &QPushButton::clicked, this, [this, e] { lanzar(quitarExtra(e)); });
        columna->addWidget(quitar, 0, Qt::AlignLeft);
    }
}

// Turns an action name and its body into the service call and leaves the sending, the message and
// the reload to the other overload. It does nothing when api_ is null.
QCoro::Task<> AccionesJefe::hacer(QString accion, Json cuerpo)
{
    if (!api_)
        co_return;
    auto hecho = hacer(api_->accionServicio(servicio_, accion, std::move(cuerpo)));
    co_await hecho;
}

QCoro::Task<> AccionesJefe::hacer(QCoro::Task<QString> accion)
{
    QPointer<AccionesJefe> vivo(this);
    // intentar's result is read as Json, so the call's QString is wrapped first and unwrapped
    // again with comoTexto for the message.
    auto envio = textoComoRespuesta(std::move(accion));
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // An empty result ends here, with neither the message nor the reload.
    if (!r)
        co_return;
    if (vivo && montada(this))
        avisar(this, json::comoTexto(*r));
    auto recarga = recargar_();
    co_await recarga;
}

// Fills the placeholders of `texto` from `datos` in order and translates it here, while the title
// is passed on as it is. Callers must check the card again after awaiting the answer.
QCoro::Task<bool> AccionesJefe::preguntar(QString titulo, QString texto, QStringList datos)
{
    OpcionesConfirmar op;
    op.si = QStringLiteral("Sí");
    op.no = QStringLiteral("Cancelar");
    auto pregunta = confirmar(this, titulo, t(texto, datos), op);
    co_return co_await pregunta;
}

// Asks for the new price and a reason, and posts both. The price field starts with the record's
// current value, the reason empty.
QCoro::Task<> AccionesJefe::precio()
{
    QPointer<AccionesJefe> vivo(this);
    QDialog* d = dialogoJefe(this, QStringLiteral("ajustar-precio"), QStringLiteral("Ajustar el precio"), QStringLiteral("Guardar"));
    QLineEdit* precio = campoJefe(d, QStringLiteral("precio-nuevo"), QStringLiteral("Precio nuevo (€)"), numeroParaCampo(json::en(registro_, "precio")), true);
    QLineEdit* motivo = campoJefe(d, QStringLiteral("motivo"), QStringLiteral("Motivo (lo ve el cliente)"), {}, false);
    auto* nota = new Texto(QStringLiteral("Lo cobrado no cambia; los pagos pendientes y sus facturas se recalculan solos."));
    nota->setWordWrap(true);
    ponerClase(nota, "pequeno");
    // Two fields make six items with the heading and the buttons, so the note goes in at 5, under
    // the reason.
    static_cast<QVBoxLayout*>(d->layout())->insertWidget(d->layout()->count() - 1, nota);
    // The fields are read as the dialog closes; it deletes itself afterwards.
    QString escritoPrecio, escritoMotivo;
    // The strings live in the suspended coroutine's frame, so the slot may fill them by reference;
    // the connection goes away with the card.
    connect(d, &QDialog::accepted, this, [&escritoPrecio, &escritoMotivo, precio, motivo] {
        escritoPrecio = precio->text();
        escritoMotivo = motivo->text();
    });
    auto espera = esperarDialogo(d);
    const int r = co_await espera;
    // `vivo` is tested before montada(this) because the card may have been destroyed while the
    // dialog was open, and then `this` must not be touched.
    if (r != QDialog::Accepted || !vivo || !montada(this))
        co_return;
    const std::optional<double> n = numeroDe(escritoPrecio);
    // !n asks whether there is a number at all, so a 0 from numeroDe would pass. A reason made of
    // spaces counts as empty.
    if (!n || escritoMotivo.trimmed().isEmpty()) {
        avisar(this, QStringLiteral("Pon el precio y el motivo."));
        co_return;
    }
    Json cuerpo = Json::object();
    cuerpo["precio"] = *n;
    cuerpo["motivo"] = json::s(escritoMotivo.trimmed());
    auto hecho = hacer(QStringLiteral("precio"), std::move(cuerpo));
    co_await hecho;
}

// Works like precio, with a list that says when the extra is charged; the chosen `modo` is the
// value estadoExtra later reads.
QCoro::Task<> AccionesJefe::extra()
{
    QPointer<AccionesJefe> vivo(this);
    QDialog* d = dialogoJefe(this, QStringLiteral("anadir-extra"), QStringLiteral("Añadir un extra"), QStringLiteral("Añadir"));
    QLineEdit* concepto = campoJefe(d, QStringLiteral("concepto"), QStringLiteral("Qué es"), {}, false);
    QLineEdit* importe = campoJefe(d, QStringLiteral("importe"), QStringLiteral("Importe (€)"), {}, true);
    auto* capas = static_cast<QVBoxLayout*>(d->layout());
    // count() is read again for each insertion: with two fields it is 6 and the label goes in at
    // 5, then it is 7 and the list goes in at 6.
    capas->insertWidget(capas->count() - 1, new Texto(QStringLiteral("Cuándo se cobra")));
    auto* cuando = new Desplegable;
    cuando->setObjectName(QStringLiteral("cuando"));
    cuando->setAccessibleName(t(QStringLiteral("Cuándo se cobra")));
    // The code sent to the server is kept as item data, so it does not change with the language of
    // the visible text.
    cuando->addItem(t(QStringLiteral("Ahora, como un pago aparte")), QStringLiteral("aparte"));
    cuando->addItem(t(QStringLiteral("Con el pago de la entrega")), QStringLiteral("entrega"));
    capas->insertWidget(capas->count() - 1, cuando);
    QString escritoConcepto, escritoImporte, modo;
    // The three widget pointers are copied, while the result strings are captured by reference to
    // be read after the wait.
    connect(d, &QDialog::accepted, this, [&, concepto, importe, cuando] {
        escritoConcepto = concepto->text();
        escritoImporte = importe->text();
        modo = cuando->currentData().toString();
    });
    auto espera = esperarDialogo(d);
    const int r = co_await espera;
    if (r != QDialog::Accepted || !vivo || !montada(this))
        co_return;
    const std::optional<double> n = numeroDe(escritoImporte);
    if (!n || escritoConcepto.trimmed().isEmpty()) {
        avisar(this, QStringLiteral("Pon qué es y el importe."));
        co_return;
    }
    Json cuerpo = Json::object();
    cuerpo["concepto"] = json::s(escritoConcepto.trimmed());
    cuerpo["importe"] = *n;
    cuerpo["modo"] = json::s(modo);
    auto hecho = hacer(QStringLiteral("extras"), std::move(cuerpo));
    co_await hecho;
}

// The question is built from registro_ before the wait; a record without a numeric price shows the
// amount as 0.
QCoro::Task<> AccionesJefe::activarCobro()
{
    QPointer<AccionesJefe> vivo(this);
    auto pregunta = preguntar(QStringLiteral("Activar el cobro"), QStringLiteral("El cliente verá el primer pago ({}) con el botón «Pagar»."),
                              {euros(json::numero(registro_, "precio").value_or(0.0))});
    const bool si = co_await pregunta;
    if (!si || !vivo || !montada(this))
        co_return;
    auto hecho = hacer(QStringLiteral("activar-cobro"));
    co_await hecho;
}

// The question names no amount, since what is still owed is not worked out here, and the request
// carries no fields of its own.
QCoro::Task<> AccionesJefe::cobrarEntrega()
{
    QPointer<AccionesJefe> vivo(this);
    auto pregunta = preguntar(QStringLiteral("Pedir el pago de la entrega"),
                              QStringLiteral("El cliente verá lo que falta por pagar con el botón «Pagar»."));
    const bool si = co_await pregunta;
    if (!si || !vivo || !montada(this))
        co_return;
    auto hecho = hacer(QStringLiteral("cobrar-entrega"));
    co_await hecho;
}

// Hands the record's quote, notes and calculator lines to the editor page and waits until that
// page closes. Nothing is posted from here, so hacer is not involved.
QCoro::Task<> AccionesJefe::presupuesto()
{
    QPointer<AccionesJefe> vivo(this);
    if (!api_)
        co_return;
    Json args = Json::object();
    args["id"] = servicio_;
    args["presupuesto"] = json::en(registro_, "presupuesto");
    args["notas_presupuesto"] = json::en(registro_, "notas_presupuesto");
    args["calculadora"] = json::lista(registro_, "calculadora");
    // Pushed as it is: the editor is not counted as a screen visit.
    Navegador* nav = Navegador::de(this);
    // Without a navigator around the card there is nowhere to push the editor, and the click has
    // no effect.
    if (!nav)
        co_return;
    auto abierta = nav->empujar(crearPagina(QStringLiteral("EditorPresupuesto"), api_, api_->usuario.value_or(Json::object()), args));
    const Json r = co_await abierta;
    // Only a boolean true counts as a change; a page closed with null or another value leaves the
    // card as it is. The type is tested first because get<bool> throws on a value of another type.
    if (!vivo || !(r.is_boolean() && r.get<bool>()))
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}

// The extra is taken by value, so it is still there to give its id after the question has been
// answered.
QCoro::Task<> AccionesJefe::quitarExtra(Json extra)
{
    QPointer<AccionesJefe> vivo(this);
    auto pregunta = preguntar(QStringLiteral("Quitar el extra"), QStringLiteral("¿Quitar «{}» ({})?"),
                              {json::texto(extra, "concepto"), euros(json::en(extra, "importe"))});
    const bool si = co_await pregunta;
    if (!si || !vivo || !montada(this))
        co_return;
    // Tested after the wait and right before use, because the next call dereferences api_.
    if (!api_)
        co_return;
    // servicio::quitarExtra gives a ready task, so this goes straight to the second hacer overload
    // without an action name.
    auto hecho = hacer(servicio::quitarExtra(*api_, servicio_, json::texto(extra, "id")));
    co_await hecho;
}

// `modo` is tested before `pagado`, so an extra charged on delivery reads "con la entrega" whether
// or not it is paid. The text is Spanish and the caller translates it.
QString PrecioExtras::estadoExtra(const Json& extra)
{
    if (json::texto(extra, "modo") == QLatin1String("entrega"))
        return QStringLiteral("con la entrega");
    return json::verdad(extra, "pagado") ? QStringLiteral("pagado") : QStringLiteral("pendiente de pago");
}

// Walks the list backwards and stops at three: [a, b, c, d] gives d, c, b. Anything but an array
// gives an empty list.
QList<Json> PrecioExtras::cambiosRecientes(const Json& cambios)
{
    QList<Json> r;
    if (!cambios.is_array())
        return r;
    for (auto it = cambios.rbegin(); it != cambios.rend() && r.size() < 3; ++it)
        r.append(*it);
    return r;
}

// Lays the card out once from `s` and keeps no copy of it, so new figures need a new card.
PrecioExtras::PrecioExtras(const Json& s, QWidget* padre) : QFrame(padre)
{
    setObjectName(QStringLiteral("precio-extras"));
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(6);
    // A missing or non-numeric price drops the row, where a formatted 0 would look like a real
    // price.
    if (json::en(s, "precio").is_number())
        filaPrecio(columna, t(QStringLiteral("Precio del proyecto")), euros(json::en(s, "precio")));
    const Json& extras = json::lista(s, "extras");
    for (const Json& e : extras)
        filaPrecio(columna, t(QStringLiteral("Extra: {} · {}"), {json::texto(e, "concepto"), t(estadoExtra(e))}), euros(json::en(e, "importe")));
    // Without extras the total row and its line are left out. The total is the record's own
    // figure, not a sum made here, and shows as 0 when it is missing.
    if (!extras.empty()) {
        auto* linea = new QFrame;
        linea->setFrameShape(QFrame::HLine);
        columna->addWidget(linea);
        filaPrecio(columna, t(QStringLiteral("Total")), euros(json::numero(s, "total").value_or(0.0)), true)->setObjectName(QStringLiteral("total"));
    }
    for (const Json& c : cambiosRecientes(json::lista(s, "cambios_precio"))) {
        auto* l = new Texto;
        l->setObjectName(QStringLiteral("cambio-precio"));
        l->setWordWrap(true);
        ponerClase(l, "pequeno");
        // The placeholders are filled in order: the day, the old price, the new price and the
        // reason.
        l->ponerTexto(QStringLiteral("Precio cambiado el {}: {} → {} ({})"),
                      {soloDia(json::textoSi(c, "fecha")), euros(json::en(c, "de")), euros(json::en(c, "a")),
                       json::texto(c, "motivo")});
        columna->addWidget(l);
    }
}
