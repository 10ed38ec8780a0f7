/*
 * Shows the session vouchers and gift cards a business has sold, and records sales made at the
 * counter. The page asks the server through a loader, and construir turns the reply into the list
 * and keeps it in ultima_, which the offers page and the sale sheet then work from; until a usable
 * reply has arrived, both of those actions do nothing. A finished sale or a change of offers comes
 * back through co_await and puts a fresh loader in place, keeping the current search. The free
 * functions in reservas turn a voucher's JSON into row text and the sale form into a request body.
 * Code that resumes after a wait goes through a QPointer, as the user may have left meanwhile.
 */
#include "pantallas/reservas/bonos.h"
#include "contado.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/ofertas.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/etiqueta_encima.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/mayusculas.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "dia_corto.h"

// Usage that is missing or does not read as a number counts as zero, so a record with neither
// field is unspent. Both kinds of usage are checked whatever the voucher's type, so there is no
// need to ask esBono first.
bool BonoVendido::sinGastar() const
{
    return json::numero(datos_, "sesiones_usadas").value_or(0) == 0 && json::numero(datos_, "saldo_usado").value_or(0) == 0;
}

// A state other than these two rules the refund out even when both usage figures are zero.
bool BonoVendido::sePuedeDevolver() const
{
    return sinGastar() && (activo() || estado() == QLatin1String("caducado"));
}

namespace reservas {

// The same `queda` field is read two ways: as a count of sessions when the type is "bono", as
// euros otherwise.
QString queda(const BonoVendido& bono)
{
    const Json& v = json::en(bono.datos(), "queda");
    // The total, not the remainder, is the count handed over for choosing singular or plural: 1
    // left of 5 is "1 de 5 sesiones", and 1 left of 1 is "1 de 1 sesión". A remainder that does
    // not read shows as 0.
    if (bono.esBono())
        return contada(json::texto(bono.datos(), "sesiones"), QStringLiteral("{} de {} sesión"), QStringLiteral("{} de {} sesiones"),
                       {QString::number(json::truncado(v).value_or(0)), json::texto(bono.datos(), "sesiones")});
    return euros(v);
}

// Builds the parts in a fixed order and joins them at the end, so a part that is left out leaves
// no stray separator. An active five-session voucher with three left, bought by Ana for Luis,
// starts "Ana · para Luis · quedan 3 de 5 sesiones".
QString subtituloBono(const Json& bono)
{
    QStringList partes{json::texto(bono, "comprador")};
    // The recipient may be present but empty, and both cases must drop the part; otherwise the row
    // would show a bare "para".
    if (const std::optional<QString> para = json::textoSi(bono, "para"); para && !para->isEmpty())
        partes << t(QStringLiteral("para {}"), {*para});
    if (json::texto(bono, "estado") == QLatin1String("activo"))
        partes << t(QStringLiteral("quedan {}"), {queda(BonoVendido(bono))});
    if (const std::optional<QString> caduca = json::textoSi(bono, "caduca"))
        partes << t(QStringLiteral("hasta {}"), {soloDia(caduca)});
    return partes.join(QStringLiteral(" · "));
}

// Only active and used-up vouchers have a kind of their own. Expired ones and any state not named
// here share "cancelada", so a new server state still gets a chip colour.
QString claseEstadoBono(const QString& estado)
{
    if (estado == QLatin1String("activo"))
        return QStringLiteral("activa");
    if (estado == QLatin1String("agotado"))
        return QStringLiteral("hecha");
    return QStringLiteral("cancelada");
}

QString importePlano(const Json& importe)
{
    if (const std::optional<qint64> n = json::entero(importe))
        return QString::number(*n);
    // Fifteen significant digits hide binary rounding noise: a stored 0.30000000000000004 comes
    // out as "0.3". The 'g' format also drops trailing zeros, so 12.50 is "12.5".
    if (importe.is_number())
        return QString::number(importe.get<double>(), 'g', 15);
    return json::comoTexto(importe);
}

// The choice decides the shape of the body. "regalo" sends an `importe` and no `oferta`; any other
// value is taken as an offer's id and sent as `oferta`, and whatever is left in the amount field
// is ignored.
std::optional<Json> cuerpoVenta(const Venta& v)
{
    const bool regalo = v.eleccion == QLatin1String("regalo");
    Json cuerpo = {{"tipo", regalo ? "regalo" : "bono"}};
    if (!regalo)
        cuerpo["oferta"] = json::s(v.eleccion);
    if (regalo) {
        const QString texto = v.importe.trimmed();
        const std::optional<double> importe = numeroDe(texto);
        // Only text that is there and does not read stops the sale. An empty field passes this
        // test and goes out as an explicit null, so the two cases must stay apart.
        if (!texto.isEmpty() && !importe)
            return std::nullopt;
        cuerpo["importe"] = importe ? Json(*importe) : Json();
    }
    cuerpo["nombre"] = json::s(v.nombre.trimmed());
    // The e-mail and the recipient are left out when blank, while `nombre` is sent even if empty.
    // Trimming comes before the test, so a field holding only spaces counts as blank.
    if (!v.email.trimmed().isEmpty())
        cuerpo["email"] = json::s(v.email.trimmed());
    if (!v.para.trimmed().isEmpty())
        cuerpo["para_nombre"] = json::s(v.para.trimmed());
    return cuerpo;
}

} // namespace reservas

namespace {

// Built during static initialisation, before main runs. Neither JSON argument is used, so the page
// opens the same way whatever it is given.
const RegistroPagina registroBonosPagina(QStringLiteral("BonosPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new BonosPagina(api);
});


} // namespace

// ---- The list

void ModeloBonos::poner(const Json& bonos)
{
    // The reset brackets the whole replacement, so attached views drop their old indexes instead
    // of reading rows that have gone. Entries that are not objects are skipped, which means a row
    // number can differ from the position in the server's list; go through bono() to get from a
    // row to its voucher.
    beginResetModel();
    bonos_.clear();
    if (bonos.is_array())
        for (const Json& b : bonos)
            if (b.is_object())
                bonos_.push_back(b);
    endResetModel();
}

// Under a valid parent there are no rows: Qt expects this of a flat list, or views could take each
// row for a branch.
int ModeloBonos::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(bonos_.size()); }

// A row out of range yields a shared empty object rather than failing. Otherwise the reference
// points into bonos_ and stops being valid at the next poner(), so don't keep it.
const Json& ModeloBonos::bono(int fila) const
{
    static const Json nada = Json::object();
    return fila >= 0 && fila < rowCount() ? bonos_.at(static_cast<std::size_t>(fila)) : nada;
}

QVariant ModeloBonos::data(const QModelIndex& i, int rol) const
{
    // An invalid index has row -1, which bono() answers with the empty object, so the cases below
    // need no check of their own.
    const Json& b = bono(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return json::texto(b, "titulo");
    // The second line and the state chip travel in custom roles, which a screen reader does not
    // ask for. They are joined to the title here so that the whole row is read out.
    case Qt::AccessibleTextRole:
        return json::texto(b, "titulo") + QStringLiteral(", ") + reservas::subtituloBono(b) + QStringLiteral(", ")
            + json::texto(b, "estado_texto");
    case reservas::RolSubtitulo:
        return reservas::subtituloBono(b);
    case reservas::RolIcono:
        // The same test as BonoVendido::esBono: whatever is not "bono" is drawn as a gift card.
        return json::texto(b, "tipo") == QLatin1String("bono") ? QStringLiteral("confirmation_number") : QStringLiteral("card_giftcard");
    case reservas::RolChip:
        return json::texto(b, "estado_texto");
    case reservas::RolClase:
        return reservas::claseEstadoBono(json::texto(b, "estado"));
    default:
        return {};
    }
}

// ---- The counter sale

VistaVender::VistaVender(Api* api, const Json& ofertas, Hoja* hoja, QWidget* padre) : QWidget(padre), api_(api), hoja_(hoja)
{
    setObjectName(QStringLiteral("vender"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    columna->addWidget(reservas::rotulo(QStringLiteral("Vender en la tienda"), true, 17, QFont::Bold));

    que_ = new Desplegable;
    que_->setObjectName(QStringLiteral("que"));
    // Each entry carries its offer's id as item data, and the gift card carries the word "regalo".
    // That value goes unchanged into eleccion_ and from there to cuerpoVenta.
    for (const Json& o : json::lista(ofertas, "bonos"))
        que_->addItem(json::texto(o, "nombre") + QStringLiteral(" · ") + euros(json::en(o, "precio")), json::texto(o, "id"));
    const Json& regalo = json::mapa(ofertas, "regalo");
    if (json::verdad(regalo, "activo"))
        que_->addItem(t(QStringLiteral("Tarjeta regalo")), QStringLiteral("regalo"));
    // The first entry is the starting choice. With no entries the form falls back to the gift
    // card, so eleccion_ is not left empty.
    eleccion_ = que_->count() > 0 ? que_->itemData(0).toString() : QStringLiteral("regalo");
    // The activated signal comes only from the user's own choice, so the setCurrentIndex call in
    // elegir does not come back through here.
    connect(que_, &QComboBox::activated, this, [this](int i) { elegir(que_->itemData(i).toString()); });
    columna->addWidget(conEtiquetaEncima(que_, QStringLiteral("Qué")));

    regalo_ = new QWidget;
    auto* columnaRegalo = new QVBoxLayout(regalo_);
    columnaRegalo->setContentsMargins(0, 0, 0, 0);
    chips_ = new FilaChips;
    chips_->setObjectName(QStringLiteral("importes"));
    QList<FilaChips::Opcion> opciones;
    // A chip has a label in euros and a separate value in the form the field uses. pintarImporte
    // compares that value with the field's text, so the two forms must stay the same.
    for (const Json& importe : json::lista(regalo, "importes"))
        opciones << FilaChips::Opcion{euros(importe), numeroParaCampo(importe)};
    chips_->ponerOpciones(opciones);
    columnaRegalo->addWidget(chips_);
    importe_ = reservas::campoReservas(QStringLiteral("importe"), QStringLiteral("Importe (€)"));
    // This only suggests a keyboard and does not limit what can be typed or pasted; the amount is
    // really checked in cuerpoVenta.
    importe_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    columnaRegalo->addWidget(importe_);
    // A chip writes its value into the field, and the field's change then marks the chip. The
    // field is the single source of the amount, and typing by hand follows the same path.
    connect(chips_, &FilaChips::elegido, importe_, &QLineEdit::setText);
    connect(importe_, &QLineEdit::textChanged, this, &VistaVender::pintarImporte);
    columna->addWidget(regalo_);

    nombre_ = reservas::campoReservas(QStringLiteral("nombre"), QStringLiteral("Nombre de quien lo compra"));
    email_ = reservas::campoReservas(QStringLiteral("email"), QStringLiteral("Su correo (le mandamos el bono)"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    para_ = reservas::campoReservas(QStringLiteral("para"), QStringLiteral("Para (si es un regalo)"));
    capitalizarPalabras(nombre_);
    capitalizarPalabras(para_);
    columna->addWidget(nombre_);
    columna->addWidget(email_);
    columna->addWidget(para_);
    auto* boton = new BotonEspera(QStringLiteral("Apuntar la venta"), [this] { return apuntar(); });
    boton->setObjectName(QStringLiteral("apuntar-venta"));
    columna->addWidget(boton);
    QLabel* nota = reservas::rotulo(QStringLiteral("Apúntala cuando te lo hayan pagado."), true, 12);
    ponerClase(nota, "secundario");
    columna->addWidget(nota);
    // Comes last because elegir uses the drop-down, the gift card block, the chips and the amount
    // field, which must exist by now. It also hides the gift card block when the first entry is an
    // offer.
    elegir(eleccion_);
}

void VistaVender::elegir(const QString& valor)
{
    eleccion_ = valor;
    // findData gives -1 for a value not on the list, and the drop-down then stays where it was
    // although eleccion_ has changed.
    const int i = que_->findData(valor);
    if (i >= 0)
        que_->setCurrentIndex(i);
    // Hiding the block keeps the amount typed in it, so going to an offer and back loses nothing.
    regalo_->setVisible(eleccion_ == QLatin1String("regalo"));
    pintarImporte();
}

void VistaVender::pintarImporte()
{
    // A chip is chosen while the field holds exactly its amount.
    chips_->ponerElegido(importe_->text());
}

reservas::Venta VistaVender::venta() const
{
    // Filled by position: the order must match the fields of Venta. They are all QString, so a
    // swap would still compile and send, say, the e-mail as the name.
    return {eleccion_, importe_->text(), nombre_->text(), email_->text(), para_->text()};
}

// Checks the form, sends the sale and closes the sheet with the result. A refused amount or an
// empty outcome returns before the sheet is closed, so what was typed stays there for another try.
QCoro::Task<> VistaVender::apuntar()
{
    if (!api_)
        co_return;
    const reservas::Venta v = venta();
    const std::optional<Json> cuerpo = reservas::cuerpoVenta(v);
    if (!cuerpo) {
        avisar(this, QString::fromUtf8(reservas::kImporteMal), {v.importe.trimmed()});
        co_return;
    }
    // The sheet can be dismissed while the request is under way, which may destroy this view. From
    // the await on, members are reached only through this pointer.
    QPointer<VistaVender> vivo(this);
    QCoro::Task<Json> envio = reservas::vender(*api_, *cuerpo);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Vendido."));
    const std::optional<Json> r = co_await intento;
    if (!vivo || !r || !montada(vivo) || !vivo->hoja_)
        co_return;
    // Sold even when the answer names no voucher (it may not read): the sheet closes all the same.
    const Json& bono = json::en(*r, "bono");
    // An empty object, not null, stands for a sale without a readable voucher. BonosPagina::vender
    // takes any object as "sold" and reloads the list, whereas null would look like a dismissed
    // sheet.
    vivo->hoja_->terminar(bono.is_object() ? bono : Json::object());
}

// ---- The page

BonosPagina::BonosPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Bonos y tarjetas regalo"), padre), api_(api)
{
    setObjectName(QStringLiteral("BonosPagina"));
    queVendo_ = ponerAccion(QStringLiteral("tune"), QStringLiteral("Qué vendo"), [this] { lanzar(ofertas()); });
    queVendo_->setObjectName(QStringLiteral("que-vendo"));
    // Stays off until construir has stored an answer, because the offers page is built from it.
    queVendo_->setEnabled(false);
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    // Needs capas_, created just above, as the loader is placed in that layout.
    ponerCargador();
    auto* fab = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Vender en la tienda"), contenido());
    fab->setObjectName(QStringLiteral("vender-en-tienda"));
    connect(fab, &QPushButton::clicked, this, [this] { lanzar(vender()); });
}

void BonosPagina::ponerCargador()
{
    // The list being replaced takes its model with it, so modelo() reports null until construir
    // has built the next one.
    modelo_ = nullptr;
    Api* api = api_;
    // Copied so that the loader keeps asking for the search it was made for, even if busqueda_
    // changes later.
    const QString busqueda = busqueda_;
    auto* nuevo = new Cargador([api, busqueda] { return reservas::leerBonos(*api, busqueda); },
                               [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    // The name tells one load from the next: after two reloads with "ana" in the search it is
    // "cargador-2-ana". A new search changes only the last part, as buscar does not touch
    // generacion_.
    nuevo->setObjectName(QStringLiteral("cargador-%1-%2").arg(generacion_).arg(busqueda_));
    reservas::cambiarCargador(capas_, cargador_, nuevo);
}

void BonosPagina::buscar(const QString& texto)
{
    const QString nueva = texto.trimmed();
    // Enter on an unchanged text, or one differing only in outer spaces, sends nothing. Clearing
    // the field after a search does count as a change and loads again with an empty search.
    if (nueva == busqueda_)
        return;
    busqueda_ = nueva;
    ponerCargador();
}

QWidget* BonosPagina::construir(const Json& datos)
{
    // Returns before ultima_ is touched: an inactive reply leaves the earlier answer, if there was
    // one, in place and does not enable the offers action.
    if (!json::verdad(datos, "activa"))
        return new Vacio(QStringLiteral("Se activa en cuanto actualicemos el panel."), QStringLiteral("card_giftcard"));
    ultima_ = datos;
    queVendo_->setEnabled(true);

    auto* lista = reservas::listaReservas();
    lista->anadir(cabecera(datos));

    // The field is rebuilt with every answer, so it has to be filled again with the current search
    // or the user's text would vanish on each load.
    auto* campo = new QLineEdit(busqueda_);
    campo->setObjectName(QStringLiteral("buscar"));
    soloAyuda(campo, QStringLiteral("Buscar por nombre, correo o código"));
    campo->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    connect(campo, &QLineEdit::returnPressed, this, [this, campo] { buscar(campo->text()); });
    lista->anadir(campo);
    lista->anadir(new Titulo(QStringLiteral("Vendidos")));

    const Json& bonos = json::lista(datos, "bonos");
    if (bonos.empty())
        lista->anadir(new Vacio(QStringLiteral("Aún no has vendido ninguno."), QStringLiteral("card_giftcard")));
    // Owned by the list widget, so both go together. modelo_ is a QPointer and turns null by
    // itself when that happens.
    auto* modelo = new ModeloBonos(lista);
    modelo->poner(bonos);
    modelo_ = modelo;
    // The voucher's code is looked up when the row is opened, from the model this view shows, and
    // not from modelo_, which may by then be null or belong to a newer list.
    QListView* vista = reservas::vistaFilas(QStringLiteral("bonos"), modelo, [this, modelo](int fila) {
        lanzar(abrirBono(json::texto(modelo->bono(fila), "codigo"), true));
    });
    vista->setAccessibleName(t(QStringLiteral("Vendidos")));
    lista->anadir(vista);
    return lista;
}

QWidget* BonosPagina::cabecera(const Json& datos)
{
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    const Json& resumen = json::mapa(datos, "resumen");
    auto* cifras = new QFrame;
    cifras->setObjectName(QStringLiteral("resumen"));
    ponerClase(cifras, "tarjeta");
    auto* fila = new QHBoxLayout(cifras);
    fila->setContentsMargins(14, 12, 14, 12);
    // Adds one figure with its caption beneath. Each column gets stretch 1, so the figures share
    // the width whatever their length.
    auto cifra = [fila](const QString& nombre, const QString& valor, const QString& etiqueta) {
        auto* col = new QVBoxLayout;
        QLabel* v = reservas::rotulo(valor, false, 24, QFont::Bold);
        v->setObjectName(nombre);
        col->addWidget(v);
        col->addWidget(reservas::rotulo(etiqueta, true, 12));
        fila->addLayout(col, 1);
    };
    // A figure that is missing or not a number is shown as 0, as is the yearly total below, so the
    // card keeps its shape.
    const Json& activos = json::en(resumen, "activos");
    cifra(QStringLiteral("activos"), activos.is_number() ? json::comoTexto(activos) : QStringLiteral("0"), QStringLiteral("activos"));
    const Json& vendido = json::en(resumen, "vendido_anio");
    cifra(QStringLiteral("vendido"), euros(vendido.is_number() ? vendido : Json(0)), QStringLiteral("vendido este año"));
    columna->addWidget(cifras);

    if (json::verdad(datos, "a_la_venta")) {
        const QString url = json::texto(datos, "url_comprar");
        auto* compartir = new QToolButton;
        compartir->setObjectName(QStringLiteral("compartir"));
        compartir->setIcon(icono(QStringLiteral("share"), QPalette::ButtonText));
        compartir->setToolTip(t(QStringLiteral("Compartir")));
        compartir->setAccessibleName(t(QStringLiteral("Compartir")));
        Api* api = api_;
        connect(compartir, &QToolButton::clicked, this, [this, api, url] {
            if (api)
                lanzar(intentar(this, api->dispositivo()->compartirTexto(t(QStringLiteral("Bonos y tarjetas regalo: {}"), {url}),
                                                                         t(QStringLiteral("Bonos")))));
        });
        columna->addWidget(reservas::filaReservas(QStringLiteral("a-la-venta"), QStringLiteral("storefront"),
                                                  t(QStringLiteral("Se venden por internet")), url, {}, compartir));
    } else {
        QLabel* texto = reservas::rotulo(
            json::verdad(json::mapa(datos, "cobros"), "activo")
                ? QStringLiteral("Para venderlos por internet, conecta tu cuenta de Stripe en Reservas. Mientras, véndelos en la tienda.")
                : QStringLiteral("Véndelos en la tienda y apúntalos aquí: al cliente le llega su bono con el QR."),
            true, 13);
        texto->setObjectName(QStringLiteral("sin-venta"));
        columna->addWidget(texto);
    }
    return caja;
}

QCoro::Task<> BonosPagina::ofertas()
{
    if (!ultima_.is_object())
        co_return;
    QPointer<BonosPagina> vivo(this);
    QCoro::Task<Json> vuelta = ir(this, new OfertasPagina(api_, ultima_));
    const Json r = co_await vuelta;
    // The type is checked first because get<bool> throws on anything but a boolean. Only a true
    // answer reloads; any other result leaves the list as it is.
    if (vivo && r.is_boolean() && r.get<bool>()) {
        ++vivo->generacion_;
        vivo->ponerCargador();
    }
}

QCoro::Task<> BonosPagina::vender()
{
    if (!ultima_.is_object())
        co_return;
    const Json ofertas = json::mapa(ultima_, "ofertas");
    // With no session vouchers on offer and the gift card off, the drop-down would be empty, so
    // the user is told where to set offers up instead of getting the sheet.
    if (json::lista(ofertas, "bonos").empty() && !json::verdad(json::mapa(ofertas, "regalo"), "activo")) {
        avisar(this, QStringLiteral("Primero di qué vendes (arriba, en «Qué vendo»)."));
        co_return;
    }
    Hoja* hoja = hojaConAsa(this, QStringLiteral("hoja-vender"));
    hoja->cuerpo()->addWidget(new VistaVender(api_, ofertas, hoja));
    QPointer<BonosPagina> vivo(this);
    QCoro::Task<Json> espera = hoja->mostrar();
    const Json bono = co_await espera;
    // Anything but an object means no sale was made, for instance when the sheet was dismissed,
    // and the list needs no reload.
    if (!vivo || !bono.is_object() || !montada(vivo))
        co_return;
    ++vivo->generacion_;
    // Reloads before opening the voucher, so the new sale is being fetched while its page is in
    // front. That is why abrirBono is told below not to reload on return.
    vivo->ponerCargador();
    const QString codigo = json::texto(bono, "codigo");
    // A sale whose reply named no voucher arrives as an empty object: the list has been refreshed,
    // but there is nothing to open.
    if (codigo.isEmpty())
        co_return;
    QCoro::Task<> abrir = vivo->abrirBono(codigo, false);
    co_await abrir;
}

// The code is taken by value because the coroutine may outlive the caller's string: the row
// handler passes a temporary, and a reference to it would dangle after the first suspension.
QCoro::Task<> BonosPagina::abrirBono(QString codigo, bool recargarAlVolver)
{
    QPointer<BonosPagina> vivo(this);
    QCoro::Task<Json> vuelta = ir(this, crearPagina(QStringLiteral("BonoPagina"), api_, Json::object(), {{"codigo", json::s(codigo)}}));
    co_await vuelta;
    // Opening a voucher from the list may end in a change to it, so the same loader is asked
    // again, with its search kept. It is looked up after the wait, since another may have taken
    // its place.
    if (vivo && recargarAlVolver && vivo->cargador_)
        lanzar(vivo->cargador_->recargar());
}
