/*
 * Builds the page where an expense is typed in and sent, and the two-page walk that picks a client
 * and then one of its services. Each edit is copied at once into one shared record, so saving
 * reads that record and not the widgets, and the painting methods copy it back to the labels and
 * the rate list. Saving turns the record into a map of texts, or refuses it with a message, then
 * sends it with the optional ticket and closes the page if that succeeds. The pickers and the
 * saving are coroutines: after a wait they check that the page still exists before touching its
 * members.
 */
#include "pantallas/pagos/nuevo_gasto.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "reloj.h"
#include "pantallas/pagos/elegir_cliente.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/mayusculas.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A field's label over it, in small type.
QLabel* etiquetaGasto(const QString& texto)
{
    QLabel* l = rotulo(texto, true, 12);
    ponerClase(l, "secundario");
    return l;
}

// Labelled by `encima` when the form sets the label above the field, else by its own label.
QLineEdit* campoGasto(const QString& nombre, const QString& etiqueta, int maximo, QLabel* encima = nullptr)
{
    auto* c = new QLineEdit;
    c->setObjectName(nombre);
    c->setMaxLength(maximo);
    if (encima)
        ponerEtiqueta(c, encima);
    else
        conEtiqueta(c, etiqueta);
    return c;
}

// A row that opens something: an icon, a title and a subtitle, and what goes at its end.
Tocable* filaToqueGasto(const QString& nombre, const QString& icono, QLabel* titulo, const QString& subtitulo, QWidget* final,
                        std::function<void()> alTocar)
{
    // The caller makes the title label and hands it in, so it can keep the pointer and change the
    // text later. An empty subtitle adds no second line, and `final` may be null.
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(14, 10, 8, 10);
    capas->setSpacing(12);
    capas->addWidget(new IconoVista(icono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, f), 0,
                     Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    columna->addWidget(titulo);
    if (!subtitulo.isEmpty()) {
        QLabel* abajo = rotulo(subtitulo, true, 13);
        ponerClase(abajo, "secundario");
        columna->addWidget(abajo);
    }
    capas->addLayout(columna, 1);
    if (final)
        capas->addWidget(final, 0, Qt::AlignVCenter);
    return f;
}

} // namespace

// Checks first and builds afterwards, so a refused entry never yields a half-filled map. The
// amount arrives as typed text and is only read here, which lets the field hold unfinished input
// while the user types.
std::optional<Json> datosGasto(const EntradaGasto& e)
{
    const QString concepto = e.concepto.trimmed();
    const std::optional<double> leido = numeroDe(e.importe);
    if (concepto.isEmpty() || !leido)
        return std::nullopt;
    // What is sent is the amount in cents: one that rounds to nothing is no expense.
    const double importe = std::round(*leido * 100) / 100;
    // A read amount of 0.004 gives 0.4 cents, rounds to 0 and is refused; 0.006 gives 0.6, rounds
    // to 1 and goes out as 0.01. Negative amounts fail the second test, and one so large that
    // multiplying by 100 overflows to infinity fails the first.
    if (!std::isfinite(importe) || !(importe > 0))
        return std::nullopt;
    Json d = Json::object();
    d["concepto"] = json::s(concepto);
    // Always two decimals with a point, whatever the language of the system: 12.5 is sent as
    // 12.50.
    d["importe"] = json::s(QString::number(importe, 'f', 2));
    d["categoria"] = json::s(e.categoria);
    d["fecha"] = json::s(e.fecha.toString(QStringLiteral("yyyy-MM-dd")));
    // Only the service's id travels; the rest of the map is kept in the entry for showing its
    // name.
    if (e.servicio)
        d["servicio"] = json::s(json::texto(*e.servicio, "id"));
    // The rate goes out whenever the form handles VAT, even if the supplier is blank. Supplier and
    // tax number are left out when nothing remains after trimming, so no empty texts are sent for
    // them.
    if (e.conIva) {
        d["tipo_iva"] = json::s(e.tipoIva);
        if (const QString p = e.proveedor.trimmed(); !p.isEmpty())
            d["proveedor"] = json::s(p);
        if (const QString n = e.nif.trimmed(); !n.isEmpty())
            d["nif_proveedor"] = json::s(n);
    }
    return d;
}

QCoro::Task<std::optional<Json>> elegirServicio(QWidget* contexto, Api* api)
{
    // Both objects can be destroyed while a page is open, so the coroutine holds guarded pointers
    // and looks at them again after each wait that still needs them.
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    if (!sesion)
        co_return std::nullopt;
    auto* clientes = new Pagina(QStringLiteral("¿De qué cliente?"));
    clientes->setObjectName(QStringLiteral("elegir-servicio-cliente"));
    auto* capas = new QVBoxLayout(clientes->contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The callback can outlive the page, hence the guarded pointer; the check for a closed page
    // keeps a second tap from closing it twice. The map given to `cerrar` is what the wait below
    // receives.
    QPointer<Pagina> p1(clientes);
    capas->addWidget(new ElegirCliente(api, [p1](const Json& c) {
        if (p1 && !p1->estaCerrada())
            p1->cerrar(c);
    }));
    QCoro::Task<Json> primera = ir(contexto, clientes);
    const Json cliente = co_await std::move(primera);
    const std::optional<qint64> id = json::entero(cliente, "id");
    // Leaving the page without choosing, a client with no id, and a context or api that has gone
    // all end the walk here, before the second page is made.
    if (!cliente.is_object() || !id || !montada(vivo) || !sesion)
        co_return std::nullopt;

    auto* servicios = new Pagina(QStringLiteral("¿De qué servicio?"));
    servicios->setObjectName(QStringLiteral("elegir-servicio-servicio"));
    auto* capas2 = new QVBoxLayout(servicios->contenido());
    capas2->setContentsMargins(0, 0, 0, 0);
    QPointer<Pagina> p2(servicios);
    Api* a = sesion;
    const qint64 cual = *id;
    // The first function fetches the client and the second builds the list once the data is there.
    // Both name the key "cliente", so a change to one needs the same change in the other.
    capas2->addWidget(new Cargador([a, cual] { return bajoClave("cliente", a->cliente(cual)); },
                                   [p2](Cargador*, const Json& datos) -> QWidget* {
                                       auto* lista = new Lista(QMargins(16, 8, 16, 16));
                                       lista->columna()->setSpacing(8);
                                       for (const Json& s : json::lista(json::mapa(datos, "cliente"), "servicios")) {
                                           if (!s.is_object())
                                               continue;
                                           // The row captures its own copy of the service, because
                                           // `datos` is only a reference lent to this function.
                                           // The whole map is returned, not just the id, since the
                                           // form shows its name and sends its id.
                                           auto* fila = filaPagos(QStringLiteral("servicio-") + json::texto(s, "id"),
                                                                  QStringLiteral("work"), json::texto(s, "nombre"),
                                                                  json::texto(s, "estado_texto"), [p2, s] {
                                                                      if (p2 && !p2->estaCerrada())
                                                                          p2->cerrar(s);
                                                                  });
                                           ponerClase(fila, "tarjeta");
                                           lista->anadir(fila);
                                       }
                                       lista->columna()->addStretch(1);
                                       return lista;
                                   }));
    QCoro::Task<Json> segunda = ir(contexto, servicios);
    const Json servicio = co_await std::move(segunda);
    // The api is not checked this time, as nothing below uses it.
    if (!servicio.is_object() || !montada(vivo))
        co_return std::nullopt;
    co_return servicio;
}

// ---- The form

NuevoGasto::NuevoGasto(Api* api, Json categorias, std::optional<Json> tiposIva, QWidget* padre)
    : Pagina(QStringLiteral("Apuntar un gasto"), padre), api_(api), categorias_(categorias.is_object() ? std::move(categorias) : Json::object()),
      tiposIva_(tiposIva && tiposIva->is_object() ? std::move(tiposIva) : std::nullopt)
{
    setObjectName(QStringLiteral("NuevoGasto"));
    // Set before `construir`, because the date row paints itself from this value as it is built.
    entrada_.fecha = reloj().date();
    // Follows the same condition that decides whether the VAT fields are built, so they are sent
    // exactly when the form offers them.
    entrada_.conIva = tiposIva_.has_value();
    construir();
}

void NuevoGasto::construir()
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    capas->addWidget(lista);

    botonTicket_ = botonPagos(QStringLiteral("gasto-ticket"), QStringLiteral("Foto del ticket (opcional)"),
                              QStringLiteral("photo_camera"), "contorno");
    connect(botonTicket_, &QPushButton::clicked, this, [this] { lanzar(elegirTicket()); });
    lista->anadir(botonTicket_);

    QLabel* etiquetaImporte = etiquetaGasto(QStringLiteral("Importe"));
    lista->anadir(etiquetaImporte);
    QLineEdit* importe = campoGasto(QStringLiteral("gasto-importe"), QStringLiteral("Importe"), 32, etiquetaImporte);
    ponerClase(importe, "campoCifra");
    importe->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(importe, &QLineEdit::textChanged, this, [this](const QString& v) { entrada_.importe = v; });
    // The euro sign inside the field's border, after the amount (not translated).
    lista->anadir(campoConSufijo(importe, rotulo(QStringLiteral("€"), false, 20, QFont::Bold)));

    QLabel* etiquetaConcepto = etiquetaGasto(QStringLiteral("Concepto"));
    lista->anadir(etiquetaConcepto);
    QLineEdit* concepto = campoGasto(QStringLiteral("gasto-concepto"), QStringLiteral("Concepto"), 160, etiquetaConcepto);
    connect(concepto, &QLineEdit::textChanged, this, [this](const QString& v) { entrada_.concepto = v; });
    // Dictation is the field's trailing icon, inside its frame.
    lista->anadir(api_ ? static_cast<QWidget*>(campoConBoton(concepto, new BotonDictar(api_->dispositivo(), concepto))) : concepto);

    lista->anadir(etiquetaGasto(QStringLiteral("Categoría")));
    auto* categoria = new Desplegable;
    categoria->setObjectName(QStringLiteral("gasto-categoria"));
    categoria->setAccessibleName(t(QStringLiteral("Categoría")));
    // The constructor swaps anything that is not a map for an empty one, so this loop can rely on
    // having keys and labels; an empty map just gives an empty list.
    for (const auto& [clave, etiqueta] : categorias_.items())
        categoria->addItem(json::comoTexto(etiqueta), json::q(clave));
    // Selects the entry's starting category instead of the first item added. If the map lacks that
    // key, `findData` gives -1 and nothing shows as chosen, though the key is still what gets
    // sent.
    categoria->setCurrentIndex(categoria->findData(entrada_.categoria));
    connect(categoria, &QComboBox::activated, this, [this, categoria](int i) { ponerCategoria(categoria->itemData(i).toString()); });
    lista->anadir(categoria);

    if (tiposIva_) {
        QLineEdit* proveedor = campoGasto(QStringLiteral("gasto-proveedor"), QStringLiteral("Proveedor (opcional)"), 120);
        capitalizarPalabras(proveedor);
        connect(proveedor, &QLineEdit::textChanged, this, [this](const QString& v) { entrada_.proveedor = v; });
        lista->anadir(proveedor);
        QLineEdit* nif = campoGasto(QStringLiteral("gasto-nif"), QStringLiteral("NIF del proveedor (opcional)"), 20);
        nif->setInputMethodHints(Qt::ImhUppercaseOnly);
        connect(nif, &QLineEdit::textChanged, this, [this](const QString& v) { entrada_.nif = v; });
        lista->anadir(nif);
        lista->anadir(etiquetaGasto(QStringLiteral("IVA del ticket")));
        iva_ = new Desplegable;
        iva_->setObjectName(QStringLiteral("gasto-iva"));
        iva_->setAccessibleName(t(QStringLiteral("IVA del ticket")));
        for (const auto& [clave, etiqueta] : tiposIva_->items())
            iva_->addItem(json::comoTexto(etiqueta), json::q(clave));
        // `activated` fires only when the user picks an item, so `pintarIva` can set the index
        // without calling this again.
        connect(iva_, &QComboBox::activated, this, [this](int i) {
            entrada_.tipoIva = iva_->itemData(i).toString();
            pintarIva();
        });
        lista->anadir(iva_);
        // Without this the list would stay on its first item while the entry held another rate.
        pintarIva();
    }

    lista->anadir(filaFecha());
    lista->anadir(filaServicio());
    lista->anadirEspacio(8);

    OpcionesBotonEspera op;
    op.icono = QStringLiteral("check");
    auto* guardarBoton = new BotonEspera(QStringLiteral("Guardar"), [this] { return guardar(); }, op);
    guardarBoton->setObjectName(QStringLiteral("gasto-guardar"));
    guardarBoton->setMinimumHeight(48);
    lista->anadir(guardarBoton);
    lista->columna()->addStretch(1);
}

QWidget* NuevoGasto::filaFecha()
{
    // The label must exist before `ponerFecha` runs below, or the date would be stored without
    // being shown.
    fecha_ = rotulo(QString(), false, 15);
    fecha_->setObjectName(QStringLiteral("fecha"));
    auto* fila = filaToqueGasto(QStringLiteral("gasto-fecha"), QStringLiteral("calendar_today"), fecha_, {}, nullptr,
                                [this] { lanzar(elegirFecha()); });
    fila->setAccessibleName(t(QStringLiteral("Fecha")));
    ponerFecha(entrada_.fecha);
    return fila;
}

QWidget* NuevoGasto::filaServicio()
{
    servicio_ = rotulo(QString(), false, 15);
    servicio_->setObjectName(QStringLiteral("servicio"));
    // The end of the row holds both an arrow and a remove button, and `pintarServicio` shows one
    // or the other.
    finServicio_ = new QWidget;
    auto* fin = new QHBoxLayout(finServicio_);
    fin->setContentsMargins(0, 0, 0, 0);
    auto* flecha = new IconoVista(QStringLiteral("chevron_right"), 20,
                                  [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, finServicio_);
    // `pintarServicio` finds the arrow by this name and uses the result unchecked, so renaming it
    // here alone would crash there.
    flecha->setObjectName(QStringLiteral("flecha"));
    fin->addWidget(flecha);
    quitar_ = new QPushButton(finServicio_);
    quitar_->setObjectName(QStringLiteral("gasto-quitar-servicio"));
    quitar_->setIcon(icono(QStringLiteral("close"), QPalette::ButtonText));
    quitar_->setToolTip(t(QStringLiteral("Quitar")));
    quitar_->setAccessibleName(t(QStringLiteral("Quitar")));
    ponerClase(quitar_, "icono");
    connect(quitar_, &QPushButton::clicked, this, [this] { ponerServicio(std::nullopt); });
    fin->addWidget(quitar_);
    auto* fila = filaToqueGasto(QStringLiteral("gasto-servicio"), QStringLiteral("work"), servicio_,
                                QStringLiteral("Toca para asignarlo a un servicio"), finServicio_,
                                [this] { lanzar(cambiarServicio()); });
    // Comes last because it needs the label, the arrow and the button already made.
    pintarServicio();
    return fila;
}

// Shown day first without padding and sent year first with it: the fifth of March reads 5/3 here
// and goes out as 03-05 after the year.
void NuevoGasto::ponerFecha(QDate fecha)
{
    entrada_.fecha = fecha;
    if (fecha_)
        fecha_->setText(fecha.toString(QStringLiteral("d/M/yyyy")));
}

// Passing none takes the service off the expense, which is what the remove button does.
void NuevoGasto::ponerServicio(std::optional<Json> servicio)
{
    entrada_.servicio = std::move(servicio);
    pintarServicio();
}

// In a form without VAT the rate may still change here, but with no effect: there is no list to
// repaint and `datosGasto` leaves the rate out.
void NuevoGasto::ponerCategoria(const QString& clave)
{
    entrada_.categoria = clave;
    // Taxes carry no VAT; another category afterwards leaves the rate as it is.
    if (clave == QLatin1String("impuestos"))
        entrada_.tipoIva = QStringLiteral("0");
    pintarIva();
}

void NuevoGasto::pintarIva()
{
    // A key the map lacks shows nothing chosen and is still the one sent.
    if (iva_)
        iva_->setCurrentIndex(iva_->findData(entrada_.tipoIva));
}

void NuevoGasto::pintarServicio()
{
    // Testing this one pointer covers the arrow and the button too, since `filaServicio` makes
    // them all before its first painting.
    if (!servicio_)
        return;
    const bool hay = entrada_.servicio.has_value();
    servicio_->setText(hay ? json::texto(*entrada_.servicio, "nombre") : t(QStringLiteral("No es de ningún cliente")));
    finServicio_->findChild<QWidget*>(QStringLiteral("flecha"))->setVisible(!hay);
    quitar_->setVisible(hay);
}

QCoro::Task<> NuevoGasto::elegirTicket()
{
    QPointer<NuevoGasto> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(this, api_->dispositivo());
    QList<Adjunto> elegidos = co_await std::move(eleccion);
    // Coming back with no file keeps the ticket chosen earlier.
    if (!vivo || elegidos.isEmpty())
        co_return;
    // Only the first file is kept, and it replaces any previous one.
    ticket_ = elegidos.takeFirst();
    const QFontMetrics m(botonTicket_->font());
    // Cutting in the middle keeps the start of the name and its extension in sight within 260
    // pixels; the tooltip carries the full name.
    botonTicket_->setText(m.elidedText(ticket_->nombre, Qt::ElideMiddle, 260));
    botonTicket_->setToolTip(consejoLiteral(ticket_->nombre));
}

QCoro::Task<> NuevoGasto::elegirFecha()
{
    QPointer<NuevoGasto> vivo(this);
    // Read at each opening, so a form left open past midnight offers the new day. Today is also
    // the last day on offer, which keeps future dates out of the picker.
    const QDate hoy = reloj().date();
    QCoro::Task<std::optional<QDate>> eleccion = elegirDia(this, entrada_.fecha, QDate(2024, 1, 1), hoy);
    const std::optional<QDate> dia = co_await std::move(eleccion);
    if (vivo && dia)
        ponerFecha(*dia);
}

QCoro::Task<> NuevoGasto::cambiarServicio()
{
    QPointer<NuevoGasto> vivo(this);
    QCoro::Task<std::optional<Json>> eleccion = elegirServicio(this, api_);
    std::optional<Json> servicio = co_await std::move(eleccion);
    // Leaving the picker without a choice keeps the current service; only the remove button clears
    // it.
    if (vivo && servicio)
        ponerServicio(std::move(servicio));
}

QCoro::Task<> NuevoGasto::guardar()
{
    QPointer<NuevoGasto> vivo(this);
    if (!api_)
        co_return;
    // The data is taken before the first wait, so edits made while it is being sent do not alter
    // it.
    std::optional<Json> datos = datosGasto(entrada_);
    if (!datos) {
        avisar(this, QStringLiteral("Pon el concepto y el importe."));
        co_return;
    }
    QCoro::Task<> envio = pagos::guardarGasto(*api_, std::move(*datos), ticket_);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Apuntado."));
    // Only the presence of a result matters, not its content. Below, `vivo` is tested before
    // `estaCerrada` because that call needs the form to exist still.
    const bool hecho = (co_await std::move(intento)).has_value();
    // Sent or parked: the form has done its job. A failure keeps everything typed.
    if (hecho && vivo && !estaCerrada())
        cerrar(true);
}
