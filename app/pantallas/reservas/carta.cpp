/*
 * Lets a business edit its menu on a copy held in memory and send it back whole. cargar fills
 * productos_; the switches and the product sheet change that copy and set cambiado_, and guardar
 * sends it and takes the server's version in return. pintar rebuilds the view from these members
 * each time, so whoever changes them must have it called afterwards. While productos_ has no value
 * the menu has not loaded: a spinner shows, and editing and saving do nothing.
 */
#include "pantallas/reservas/carta.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace reservas {

// No value means the item has no price, which differs from a price of 0: the list leaves the first
// out and shows the second. Prices come both as numbers and as text, since editar stores what was
// typed; text that does not read counts as 0.
std::optional<double> precioCarta(const Json& producto)
{
    const Json& p = json::en(producto, "precio");
    if (p.is_null())
        return std::nullopt;
    if (p.is_number())
        return p.get<double>();
    return numeroDe(json::comoTexto(p)).value_or(0);
}

// Gives the price as the edit field shows it. A numeric 12.5 is first written "12.50" and then
// passed to conComa; a price held as text comes back untouched, so reopening a product shows what
// was typed.
QString textoPrecioCarta(const Json& producto)
{
    const Json& p = json::en(producto, "precio");
    if (p.is_null())
        return {};
    if (p.is_number())
        return conComa(QString::number(p.get<double>(), 'f', 2));
    return json::comoTexto(p);
}

QStringList seccionesCarta(const Json& productos)
{
    QStringList r;
    if (!productos.is_array())
        return r;
    for (const Json& p : productos) {
        const QString s = json::texto(p, "categoria");
        // Keeps the order of first appearance and compares exactly, so "Postres" and "postres" are
        // two sections. Products without a section add nothing.
        if (!s.isEmpty() && !r.contains(s))
            r << s;
    }
    return r;
}

} // namespace reservas

namespace {

const RegistroPagina registroCartaPagina(QStringLiteral("CartaPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new CartaPagina(api, json::en(args, "cuenta"));
});

// The items as string-keyed maps; anything else in the list is left out.
Json listaCarta(const Json& productos)
{
    // Starts as an array so that a reply without a list gives an empty menu, not null. With only
    // objects inside, later code can write keys such as `disponible`, which would throw on a plain
    // value.
    Json r = Json::array();
    if (productos.is_array())
        for (const Json& p : productos)
            if (p.is_object())
                r.push_back(p);
    return r;
}

} // namespace

CartaPagina::CartaPagina(Api* api, Json cuenta, QWidget* padre)
    : Pagina(QStringLiteral("Mi carta"), padre), api_(api), cuenta_(std::move(cuenta))
{
    setObjectName(QStringLiteral("CartaPagina"));
    guardarArriba_ = new QPushButton(t(QStringLiteral("Guardar")));
    guardarArriba_->setObjectName(QStringLiteral("guardar-arriba"));
    ponerClase(guardarArriba_, "texto");
    guardarArriba_->hide();
    connect(guardarArriba_, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    ponerAccion(guardarArriba_);
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    anadir_ = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Añadir"), contenido());
    anadir_->setObjectName(QStringLiteral("anadir"));
    connect(anadir_, &QPushButton::clicked, this, [this] { lanzar(editar(std::nullopt)); });
    // The first draw shows the spinner, as productos_ is still empty, and cargar draws again once
    // the menu is in. Both buttons must exist before this call, because pintar sets their
    // visibility.
    pintar();
    lanzar(cargar());
}

QCoro::Task<> CartaPagina::cargar()
{
    if (!api_)
        co_return;
    QPointer<CartaPagina> vivo(this);
    try {
        QCoro::Task<Json> carga = reservas::leerCarta(*api_, cuenta_);
        const Json r = co_await carga;
        // The page may have been closed during the wait. This is checked before any member is
        // written, and the handler below checks again, since an error can also arrive after the
        // page has gone.
        if (!vivo || !montada(vivo))
            co_return;
        vivo->ultima_ = r;
        vivo->productos_ = listaCarta(json::en(r, "productos"));
        vivo->pintar();
    } catch (...) {
        if (vivo && montada(vivo))
            avisar(vivo, std::current_exception());
    }
}

void CartaPagina::pintar()
{
    // A redraw can start from a button inside this very view, so the view is removed with
    // deleteLater and not at once, which would destroy the sender in the middle of its signal.
    // Until then it is still a child of the page, hence the hide().
    if (vista_) {
        capas_->removeWidget(vista_);
        vista_->hide();
        vista_->deleteLater();
    }
    guardarArriba_->setVisible(cambiado_);
    // Adding needs a loaded list to add to, so the button stays out of sight while the spinner
    // shows.
    anadir_->setVisible(productos_.has_value());
    if (!productos_) {
        auto* centro = new QWidget;
        auto* c = new QVBoxLayout(centro);
        c->addWidget(new Rueda, 0, Qt::AlignCenter);
        vista_ = centro;
        capas_->addWidget(centro);
        return;
    }
    auto* lista = reservas::listaReservas();
    lista->anadir(reservas::rotulo(
        QStringLiteral("Lo que pongas aquí sale solo en tu web y en tu página con QR. Quita el «Hay» de lo que hoy no tengas."), true, 13));
    // The link comes from the last answer, either the load or a save, so this row can appear or go
    // after saving.
    if (const std::optional<QString> url = json::textoSi(ultima_, "url")) {
        auto* compartir = reservas::botonReservas(QStringLiteral("compartir"), {}, QStringLiteral("share"), "icono");
        compartir->setAccessibleName(t(QStringLiteral("Compartir")));
        compartir->setToolTip(t(QStringLiteral("Compartir")));
        Api* api = api_;
        const QString enlace = *url;
        connect(compartir, &QPushButton::clicked, this, [this, api, enlace] {
            if (api)
                lanzar(intentar(this, api->dispositivo()->compartirTexto(t(QStringLiteral("Nuestra carta: {}"), {enlace}))));
        });
        lista->anadir(reservas::filaReservas(QStringLiteral("carta-qr"), QStringLiteral("qr_code_2"), t(QStringLiteral("Tu carta con QR")),
                                             enlace, {}, compartir));
    } else {
        QLabel* nota = reservas::rotulo(QStringLiteral("La página con QR sale al publicar tu tarjeta digital (en «Mi negocio»)."), true, 12);
        nota->setObjectName(QStringLiteral("sin-qr"));
        lista->anadir(nota);
    }
    if (productos_->empty())
        lista->anadir(new Vacio(QStringLiteral("Añade tus platos, productos o servicios con su precio."), QStringLiteral("restaurant_menu")));
    for (int i = 0; i < static_cast<int>(productos_->size()); ++i) {
        const Json& p = productos_->at(static_cast<std::size_t>(i));
        QStringList partes;
        if (const QString s = json::texto(p, "categoria"); !s.isEmpty())
            partes << s;
        // Only a missing price drops the part; a price of 0 is still shown in euros.
        if (const std::optional<double> precio = reservas::precioCarta(p))
            partes << euros(*precio);
        auto* hay = new QWidget;
        auto* fila = new QHBoxLayout(hay);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addWidget(reservas::rotulo(QStringLiteral("Hay"), true, 12));
        auto* interruptor = new Interruptor;
        interruptor->setObjectName(QStringLiteral("hay"));
        interruptor->setAccessibleName(t(QStringLiteral("Hay")));
        // Only an explicit false turns the switch off. A product without the field counts as
        // available, in line with the true that new products start with.
        interruptor->setChecked(!json::esFalso(p, "disponible"));
        // The row keeps its position, not the product. Positions hold because the rows are rebuilt
        // after each change to the list, and the range test covers a switch that fires after the
        // list has become shorter.
        connect(interruptor, &Interruptor::pedido, this, [this, i](bool si) {
            if (!productos_ || i >= static_cast<int>(productos_->size()))
                return;
            (*productos_)[static_cast<std::size_t>(i)]["disponible"] = si;
            marcarCambio();
        });
        fila->addWidget(interruptor);
        lista->anadir(reservas::filaReservas(QStringLiteral("producto-%1").arg(i), {}, json::texto(p, "nombre"),
                                             partes.join(QStringLiteral(" · ")), [this, i] { lanzar(editar(i)); }, hay));
    }
    // Repeats the save action of the top bar at the end of a long list. Both call guardar and both
    // depend on cambiado_.
    if (cambiado_) {
        auto* b = new BotonEspera(QStringLiteral("Guardar los cambios"), [this] { return guardar(); });
        b->setObjectName(QStringLiteral("guardar"));
        lista->anadir(b);
    }
    vista_ = lista;
    capas_->addWidget(lista);
    // The list was added after the button, which puts it on top in the stacking order, so the
    // button has to be brought to the front on each redraw.
    anadir_->raise();
}

void CartaPagina::marcarCambio()
{
    // Set at once and not with the delayed redraw, so any draw that happens before the timer fires
    // already shows the save buttons.
    cambiado_ = true;
    // A switch inside the list asked for this: the list is redrawn on the next turn.
    QPointer<CartaPagina> vivo(this);
    QTimer::singleShot(0, this, [vivo] {
        if (vivo)
            vivo->pintar();
    });
}

// Opens the sheet for one product: a position edits that product, no value adds a new one. The
// change reaches only productos_; the server hears of it when guardar runs.
QCoro::Task<> CartaPagina::editar(std::optional<int> posicion)
{
    // A position outside the list is ignored quietly, as a row may ask for a product that has just
    // gone.
    if (!productos_ || (posicion && (*posicion < 0 || *posicion >= static_cast<int>(productos_->size()))))
        co_return;
    // The fields work on a copy, so dismissing the sheet leaves the list as it was. When editing,
    // the copy is the whole product, so keys without a field here, such as `disponible`, survive
    // the change.
    Json copia = posicion ? productos_->at(static_cast<std::size_t>(*posicion)) : Json{{"disponible", true}};
    Hoja* hoja = hojaConAsa(this, QStringLiteral("hoja-producto"));
    QVBoxLayout* cuerpo = hoja->cuerpo();
    cuerpo->setSpacing(10);
    cuerpo->addWidget(reservas::rotulo(posicion ? QStringLiteral("Cambiar") : QStringLiteral("Añadir"), true, 17, QFont::Bold));
    QLineEdit* nombre = reservas::campoReservas(QStringLiteral("nombre"), QStringLiteral("Nombre"), json::texto(copia, "nombre"));
    QLineEdit* precio = reservas::campoReservas(QStringLiteral("precio"), QStringLiteral("Precio (€, opcional)"), reservas::textoPrecioCarta(copia));
    precio->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLineEdit* seccion = reservas::campoReservas(QStringLiteral("seccion"), QStringLiteral("Sección (Entrantes, Postres…)"),
                                                 json::texto(copia, "categoria"));
    cuerpo->addWidget(nombre);
    cuerpo->addWidget(precio);
    cuerpo->addWidget(seccion);
    // Offers the sections already in use as shortcuts that fill the field. The field stays free
    // for a new name, and picking a chip avoids near-duplicates caused by spelling.
    const QStringList secciones = reservas::seccionesCarta(*productos_);
    if (!secciones.isEmpty()) {
        auto* chips = new FilaChips;
        chips->setObjectName(QStringLiteral("secciones"));
        QList<FilaChips::Opcion> opciones;
        for (const QString& s : secciones)
            opciones << FilaChips::Opcion{s, s};
        chips->ponerOpciones(opciones);
        connect(chips, &FilaChips::elegido, seccion, &QLineEdit::setText);
        cuerpo->addWidget(chips);
    }
    auto* descripcion = new QPlainTextEdit(json::texto(copia, "descripcion"));
    descripcion->setObjectName(QStringLiteral("descripcion"));
    conEtiqueta(descripcion, QStringLiteral("Descripción (opcional)"));
    medirLineas(descripcion, 2, 2);
    // At most 300 characters, as the field promises.
    connect(descripcion, &QPlainTextEdit::textChanged, descripcion, [descripcion] {
        const QString texto = descripcion->toPlainText();
        // setPlainText fires textChanged again, but the second pass finds exactly 300 and stops.
        // It also sends the cursor to the start, so it is moved to the end for typing to go on.
        if (texto.size() > 300) {
            descripcion->setPlainText(texto.left(300));
            descripcion->moveCursor(QTextCursor::End);
        }
    });
    cuerpo->addWidget(descripcion);
    auto* fila = new QHBoxLayout;
    // Only a product already in the list can be removed, so the button is missing when adding.
    if (posicion) {
        QPushButton* quitar = reservas::botonReservas(QStringLiteral("quitar"), QStringLiteral("Quitar"), {}, "textoPeligro");
        connect(quitar, &QPushButton::clicked, hoja, [hoja] { hoja->terminar("quitar"); });
        fila->addWidget(quitar);
    }
    fila->addStretch(1);
    QPushButton* listo = reservas::botonReservas(QStringLiteral("listo"), QStringLiteral("Listo"), {});
    // The input fields live inside the sheet and are read after the wait through plain pointers.
    // This guard tells whether the sheet, and the fields with it, still exist.
    QPointer<Hoja> h(hoja);
    connect(listo, &QPushButton::clicked, hoja, [hoja, precio] {
        // A typed price that does not read as an amount is refused here, with what was typed kept.
        const QString texto = precio->text().trimmed();
        if (!texto.isEmpty() && !numeroDe(texto)) {
            avisar(hoja, QString::fromUtf8(reservas::kImporteMal), {texto});
            return;
        }
        hoja->terminar("ok");
    });
    fila->addWidget(listo);
    cuerpo->addLayout(fila);
    if (!posicion)
        nombre->setFocus();
    QPointer<CartaPagina> vivo(this);
    QCoro::Task<Json> espera = hoja->mostrar();
    const Json r = co_await espera;
    // The two buttons finish with a string, "quitar" or "ok"; any other result means the sheet was
    // dismissed and nothing is applied.
    if (!vivo || !h || !r.is_string())
        co_return;
    const QString resultado = json::comoTexto(r);
    // The texts are copied out before the sheet is told to go, so nothing below depends on its
    // widgets.
    const QString elNombre = nombre->text().trimmed();
    const QString laSeccion = seccion->text().trimmed();
    const QString laDescripcion = descripcion->toPlainText().trimmed();
    const QString elPrecio = precio->text().trimmed();
    h->deleteLater();
    // Checked again because the wait gave other code a chance to run, and the reference below
    // needs a value to point to.
    if (!vivo->productos_)
        co_return;
    Json& lista = *vivo->productos_;
    if (resultado == QLatin1String("quitar") && posicion) {
        lista.erase(lista.begin() + *posicion);
    } else if (!elNombre.isEmpty()) {
        copia["nombre"] = json::s(elNombre);
        copia["categoria"] = json::s(laSeccion);
        copia["descripcion"] = json::s(laDescripcion);
        // The price is kept as typed text, already known to read as an amount, and an empty field
        // becomes null. precioCarta and textoPrecioCarta rely on both forms: "9" counts as 9, null
        // as no price.
        copia["precio"] = elPrecio.isEmpty() ? Json() : Json(json::s(elPrecio));
        if (posicion)
            lista[static_cast<std::size_t>(*posicion)] = copia;
        else
            lista.push_back(copia);
    }
    vivo->cambiado_ = true;
    vivo->pintar();
}

// Sends the whole list, not just the differences, so removed products disappear by being absent
// from it.
QCoro::Task<> CartaPagina::guardar()
{
    if (!api_ || !productos_)
        co_return;
    QPointer<CartaPagina> vivo(this);
    QCoro::Task<Json> envio = reservas::guardarCarta(*api_, cuenta_, *productos_);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado: en tu web se ve en unos minutos."));
    const std::optional<Json> r = co_await intento;
    // Without a reply the method stops here: the edits and cambiado_ stay, so the save buttons
    // remain and the user can try again.
    if (!vivo || !r || !montada(vivo))
        co_return;
    // The server's list replaces the local one, filtered as on loading, so the screen shows what
    // was really stored. The link is refreshed too, because pintar builds the QR row from ultima_.
    vivo->productos_ = listaCarta(json::en(*r, "productos"));
    vivo->ultima_["url"] = json::en(*r, "url");
    // Must be cleared before the redraw, as pintar decides from it whether to show the save
    // buttons.
    vivo->cambiado_ = false;
    vivo->pintar();
}
