/*
 * Lists supplier tickets by period, uploads new ones and lets the user correct what was read from
 * them. The list page loads through a loader whose answer becomes the whole view: chooser, sums
 * and rows. A tapped row hands a copy of its ticket to the review page, which fills one field per
 * entry of a shared table, turns the typed texts back into a map and closes with true once that is
 * saved or the ticket removed. An upload reloads the list at once and again when a timer ends.
 * Coroutines that use their page after a wait check first that it is still there.
 */
#include "pantallas/negocio/tickets.h"
#include "contado.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// One field of the review page. `clave` is at once the key in the ticket, the key in the review
// map and the end of the input's object name; `importe` decides whether the typed text must read
// as a number.
struct CampoTicket {
    const char* clave;
    const char* etiqueta;
    bool importe;
};
// The order here is the order of the fields on the review page. A field added here is shown and
// saved without further code, as long as its `importe` is right.
constexpr CampoTicket kCamposTicket[] = {
    {"fecha", "Fecha (AAAA-MM-DD)", false}, {"proveedor", "Proveedor", false}, {"nif", "NIF", false},
    {"concepto", "Concepto", false},        {"base", "Base", true},            {"iva_tipo", "Tipo de IVA (%)", true},
    {"iva", "IVA", true},                   {"total", "Total", true}};

// A key outside the table counts as text, so `revisionTicket` would pass its value on as typed.
bool esImporteTicket(const QString& clave)
{
    for (const CampoTicket& c : kCamposTicket)
        if (clave == QLatin1String(c.clave))
            return c.importe;
    return false;
}

// Gives the label untranslated: `guardar` translates it when it builds the notice. An unknown key
// stands for itself.
QString etiquetaTicket(const QString& clave)
{
    for (const CampoTicket& c : kCamposTicket)
        if (clave == QLatin1String(c.clave))
            return QString::fromUtf8(c.etiqueta);
    return clave;
}

} // namespace

// A state not listed here still goes through `t`, so the row shows something for it rather than
// nothing.
QString estadoTicket(const QString& estado)
{
    if (estado == QLatin1String("leyendo"))
        return t(QStringLiteral("leyendo…"));
    if (estado == QLatin1String("leido"))
        return t(QStringLiteral("leído, revísalo"));
    if (estado == QLatin1String("revisado"))
        return t(QStringLiteral("revisado"));
    if (estado == QLatin1String("sin_leer"))
        return t(QStringLiteral("rellénalo a mano"));
    return t(estado);
}

QString subtituloTicket(const Json& ticket)
{
    // Anchored only at the start, so a date followed by a time also matches. The groups are year,
    // month and day, and the year is not shown: "2024-03-05" gives "05/03".
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    QString fecha;
    const Json& f = json::en(ticket, "fecha");
    if (f.is_null()) {
        fecha = t(QStringLiteral("sin fecha"));
    } else if (const QRegularExpressionMatch m = forma.match(json::comoTexto(f)); m.hasMatch()) {
        fecha = m.captured(3) + u'/' + m.captured(2);
    }
    return fecha + QStringLiteral(" · ") + estadoTicket(json::texto(ticket, "estado"));
}

QString importeTicket(const Json& ticket, const char* clave)
{
    // A stored "1234.50" is shown as "1234,50", the form that the notice in `guardar` asks for.
    // Text without a point comes out unchanged.
    QString v = json::texto(ticket, clave);
    v.replace(u'.', u',');
    return v;
}

// Each text is trimmed before it is judged, so a field of blanks counts as empty and leaves no key
// in the map. The caller must look at `malo` before it uses `mapa`, which still holds the fields
// that did read.
RevisionTicket revisionTicket(const QList<QPair<QString, QString>>& campos)
{
    RevisionTicket r;
    for (const auto& [clave, crudo] : campos) {
        const QString texto = crudo.trimmed();
        if (texto.isEmpty())
            continue;
        if (!esImporteTicket(clave)) {
            r.mapa[json::s(clave)] = json::s(texto);
            continue;
        }
        // "1.234,50" is 1234.5: an amount typed as people write it is never dropped in silence.
        const std::optional<double> n = numeroDe(texto);
        // Only the first bad amount is kept, in the order of the fields. With both "base" and
        // "total" unreadable, the user hears about "Base" first and about "Total" on the next try.
        if (!n) {
            if (!r.malo)
                r.malo = etiquetaTicket(clave);
            continue;
        }
        r.mapa[json::s(clave)] = *n;
    }
    return r;
}

TicketsPagina::TicketsPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Tickets de proveedores"), padre), api_(api)
{
    setObjectName(QStringLiteral("TicketsPagina"));
    zona_ = new QVBoxLayout(contenido());
    zona_->setContentsMargins(0, 0, 0, 0);
    // Runs once per start, and starting it again begins the count anew: a second upload 3 s after
    // the first leaves one late reload, 5 s after the second. As a child of the page it goes with
    // it.
    segunda_ = new QTimer(this);
    segunda_->setSingleShot(true);
    segunda_->setInterval(kSegundaLecturaMs);
    // The page may have been closed, or its loader replaced, during the wait, so both are looked
    // at when the time is up and not when the timer starts.
    connect(segunda_, &QTimer::timeout, this, [this] {
        if (!estaCerrada() && cargador_)
            lanzar(cargador_->recargar());
    });
    cargar();
}

bool TicketsPagina::segundaLecturaPendiente() const { return segunda_->isActive(); }

// Puts a new loader in place of the old one. The period is copied into its request, so every
// reload of this loader asks for the same period; another period needs another loader.
void TicketsPagina::cargar()
{
    // Deleting the widget also takes it out of the layout and clears the QPointer. Everything the
    // old loader showed dies here, so this must not run inside a signal of one of those widgets.
    if (cargador_)
        delete cargador_.data();
    QPointer<Api> a = api_;
    const std::optional<QString> periodo = periodo_;
    cargador_ = new Cargador([a, periodo] { return conSesionNegocio(a, [periodo](Api& x) { return negocio::tickets(x, periodo); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador_->setObjectName(QStringLiteral("tickets-lista"));
    zona_->addWidget(cargador_);
}

// Must be called once the chooser's own signal is over, since `cargar` deletes the loader that
// holds the chooser.
void TicketsPagina::elegirPeriodo(const QString& clave)
{
    periodo_ = clave;
    cargar();
}

// Builds the whole view anew from one answer. Nothing is kept from the view before, so whatever
// must outlast a reload belongs in a member of the page.
QWidget* TicketsPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The monthly limit comes from the answer; 60 is shown only when the answer has none.
    const Json& maximo = json::en(datos, "maximo_mes");
    auto* intro = new Texto;
    intro->ponerTexto(QStringLiteral("Haz una foto al ticket o la factura (o sube el PDF): leemos fecha, proveedor, NIF, base, IVA y "
                                     "total; tú lo revisas. Cada trimestre van en el ZIP de tu gestoría. Hasta {} al mes."),
                      {maximo.is_null() ? QStringLiteral("60") : json::comoTexto(maximo)});
    intro->setObjectName(QStringLiteral("tickets-intro"));
    intro->setWordWrap(true);
    lista->anadir(intro);

    auto* subir = botonNegocio(QStringLiteral("ticket-subir"), QStringLiteral("Hacer foto o subir"), QStringLiteral("photo_camera"));
    // The answer decides whether uploading is possible; without a true `disponible` the button is
    // shown but cannot be pressed.
    subir->setEnabled(json::verdad(datos, "disponible"));
    connect(subir, &QPushButton::clicked, this, [this] { lanzar(this->subir()); });
    lista->anadir(subir, Qt::AlignLeft);

    const Json& periodos = json::lista(datos, "periodos");
    if (!periodos.empty()) {
        auto* elegir = new Desplegable;
        elegir->setObjectName(QStringLiteral("ticket-periodo"));
        elegir->setAccessibleName(t(QStringLiteral("Periodo")));
        for (const Json& p : periodos)
            elegir->addItem(t(json::texto(p, "nombre")), json::texto(p, "clave"));
        // The period shown is the one the answer says it used, not `periodo_`, which is empty
        // until the user chooses. A key that is not in the list gives index -1, which becomes 0,
        // the first period.
        const std::optional<QString> actual = json::textoSi(datos, "periodo");
        elegir->setCurrentIndex(std::max(0, elegir->findData(actual.value_or(json::texto(periodos.at(0), "clave")))));
        // `activated` comes only from the user's choice, so setting the index above does not start
        // another load.
        connect(elegir, &QComboBox::activated, this, [this, elegir](int i) {
            const QString clave = elegir->itemData(i).toString();
            // The chooser lives inside the loader that goes: replaced once this signal is over.
            QMetaObject::invokeMethod(this, [this, clave] { elegirPeriodo(clave); }, Qt::QueuedConnection);
        });
        lista->anadir(elegir);
    }

    // No tickets, or no count, means no line of sums. The count is also used as text to choose
    // between singular and plural.
    const Json& sumas = json::en(datos, "sumas");
    if (json::numero(sumas, "n").value_or(0) > 0) {
        auto* linea = new Texto;
        linea->ponerTexto(esUno(json::texto(sumas, "n")) ? QStringLiteral("{} ticket · base {} · IVA {} · total {}")
                                                         : QStringLiteral("{} tickets · base {} · IVA {} · total {}"),
                          {json::texto(sumas, "n"), euros(json::en(sumas, "base")), euros(json::en(sumas, "iva")),
                           euros(json::en(sumas, "total"))});
        linea->setObjectName(QStringLiteral("tickets-sumas"));
        linea->setFont(fuenteTema(14, QFont::Bold));
        linea->setWordWrap(true);
        lista->anadir(linea);
    }

    const Json& tickets = json::lista(datos, "tickets");
    // Counts the rows really added. Entries that are not objects are skipped, so a list with
    // nothing else in it still ends in the empty notice.
    int n = 0;
    for (const Json& ticket : tickets)
        if (ticket.is_object()) {
            lista->anadir(fila(ticket));
            ++n;
        }
    if (n == 0) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay tickets en este periodo."), QStringLiteral("receipt_long"));
        vacio->setObjectName(QStringLiteral("tickets-vacio"));
        lista->anadir(vacio);
    }
    return lista;
}

QWidget* TicketsPagina::fila(const Json& ticket)
{
    // The row keeps its own copy of the ticket, because the answer it was built from need not live
    // until the tap.
    auto* f = new Tocable([this, ticket] { lanzar(abrir(ticket)); });
    f->setObjectName(QStringLiteral("ticket-") + json::texto(ticket, "id"));
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(14, 10, 14, 10);
    capas->setSpacing(14);
    const QString nombreIcono = json::verdad(ticket, "pdf") ? QStringLiteral("picture_as_pdf") : QStringLiteral("receipt_long");
    capas->addWidget(new IconoVista(nombreIcono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Highlight); }, f), 0,
                     Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto* titulo = new Texto;
    const std::optional<QString> proveedor = textoSiHay(ticket, "proveedor");
    if (proveedor)
        titulo->ponerTexto(QStringLiteral("{} · {}"), {*proveedor, euros(json::en(ticket, "total"))});
    else
        titulo->ponerTexto(QStringLiteral("Ticket · {}"), {euros(json::en(ticket, "total"))});
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(fuenteTema(15, QFont::DemiBold));
    // A long supplier's name goes on under its line rather than end in "…".
    titulo->setWordWrap(true);
    columna->addWidget(titulo);
    QLabel* abajo = rotulo(subtituloTicket(ticket), false, 13);
    abajo->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(abajo, "secundario");
    columna->addWidget(abajo);
    capas->addLayout(columna, 1);
    // Set after the title has its text, so a screen reader gets the supplier and the total for the
    // row as a whole.
    f->setAccessibleName(titulo->text());
    return f;
}

QCoro::Task<> TicketsPagina::subir()
{
    // The file chooser and the upload both take time, and the page may go meanwhile. From the
    // first wait on, only `vivo` is used to reach it.
    QPointer<TicketsPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(this, api_->dispositivo());
    const QList<Adjunto> archivos = co_await std::move(eleccion);
    if (archivos.isEmpty() || !montada(vivo))
        co_return;
    // Only the first file goes.
    QCoro::Task<std::optional<Json>> hecho =
        intentar(vivo, conSesionNegocio(vivo->api_, [archivo = archivos.first()](Api& x) { return negocio::subirTicket(x, archivo); }), QStringLiteral("Subido: lo estamos leyendo."));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !montada(vivo) || !vivo->cargador_)
        co_return;
    // Started before the reload below is awaited, so the five seconds run from the end of the
    // upload however long that reload takes. The first reload brings in the new ticket, the second
    // what was read from it.
    vivo->segunda_->start();
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

QCoro::Task<> TicketsPagina::abrir(Json ticket)
{
    // The ticket page saves, deletes and fetches its file by this id.
    if (!idOAviso(this, json::entero(ticket, "id")))
        co_return;
    QCoro::Task<> abierta = irYRecargar(this, new TicketPagina(api_, std::move(ticket)), cargador_);
    co_await std::move(abierta);
}

// Works on its own copy of the ticket, so a reload of the list underneath changes nothing here.
TicketPagina::TicketPagina(Api* api, Json ticket, QWidget* padre) : Pagina({}, padre), api_(api), ticket_(std::move(ticket))
{
    setObjectName(QStringLiteral("TicketPagina"));
    // The 0 is only a fallback: `abrir` turns away a ticket without a whole number as its id
    // before it makes this page.
    id_ = json::entero(ticket_, "id").value_or(0);
    if (const std::optional<QString> proveedor = textoSiHay(ticket_, "proveedor"))
        ponerTitulo(QStringLiteral("{}"), {*proveedor});
    else
        ponerTitulo(QStringLiteral("Ticket"));
    ponerAccion(QStringLiteral("visibility"), QStringLiteral("Ver la foto o el PDF"), [this] { lanzar(ver()); })
        ->setObjectName(QStringLiteral("ticket-ver"));
    ponerAccion(QStringLiteral("delete"), QStringLiteral("Quitar"), [this] { lanzar(quitar()); })
        ->setObjectName(QStringLiteral("ticket-quitar"));

    auto* lista = new Lista(QMargins(16, 12, 16, 24));
    lista->columna()->setSpacing(6);
    lista->widget()->setMaximumWidth(640);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (const CampoTicket& c : kCamposTicket) {
        const QString clave = QLatin1String(c.clave);
        QLabel* rotuloCampo = rotulo(QString::fromUtf8(c.etiqueta), true, 13, QFont::DemiBold);
        lista->anadir(rotuloCampo);
        // Amounts get their decimal comma here; the other fields show the stored text as it is.
        auto* campo = new QLineEdit(c.importe ? importeTicket(ticket_, c.clave) : json::texto(ticket_, c.clave));
        campo->setObjectName(QStringLiteral("ticket-") + clave);
        ponerEtiqueta(campo, rotuloCampo);
        // Only a hint for on-screen keyboards. It stops nobody from typing letters, which is why
        // `revisionTicket` still has to check the amount.
        if (c.importe)
            campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        lista->anadir(campo);
        // Keeps the order of the table, which decides which bad amount is named first.
        campos_.append({clave, campo});
    }
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return this->guardar(); });
    guardar->setObjectName(QStringLiteral("ticket-guardar"));
    lista->anadirEspacio(8);
    lista->anadir(guardar);
    ponerContenido(lista);
}

QCoro::Task<> TicketPagina::guardar()
{
    QPointer<TicketPagina> vivo(this);
    if (!api_)
        co_return;
    QList<QPair<QString, QString>> textos;
    for (const auto& [clave, campo] : campos_)
        textos.append({clave, campo->text()});
    // All the fields are read before anything is sent, so one bad amount holds back the whole save
    // and never leaves half of it done.
    RevisionTicket r = revisionTicket(textos);
    if (r.malo) {
        avisar(this, QStringLiteral("«{}» no es un importe. Escríbelo como 1234,50."), {t(*r.malo)});
        co_return;
    }
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::guardarTicket(*api_, id_, std::move(r.mapa)), QStringLiteral("Guardado."));
    const std::optional<Json> fin = co_await std::move(hecho);
    // Closes only when the save gave a result; otherwise the page stays with everything the user
    // typed.
    if (fin && montada(vivo))
        vivo->cerrar(true);
}

QCoro::Task<> TicketPagina::quitar()
{
    QPointer<TicketPagina> vivo(this);
    QCoro::Task<bool> pregunta =
        confirmar(this, QStringLiteral("¿Quitar este ticket?"), QStringLiteral("Se borra la foto y sus datos."), {.si = QStringLiteral("Quitar"), .peligro = true});
    const bool si = co_await std::move(pregunta);
    // The question can stay open for long, so the page and the Api are both checked again before
    // the delete is sent.
    if (!si || !montada(vivo) || !vivo->api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(vivo, negocio::borrarTicket(*vivo->api_, vivo->id_));
    const std::optional<Json> fin = co_await std::move(hecho);
    if (fin && montada(vivo))
        vivo->cerrar(true);
}

QCoro::Task<> TicketPagina::ver()
{
    // Named by its kind, so the system knows which program opens it.
    const QString nombre = json::verdad(ticket_, "pdf") ? QStringLiteral("ticket.pdf") : QStringLiteral("ticket.jpg");
    QCoro::Task<> abierto = abrirFichero(this, api_.data(), negocio::rutaArchivoTicket(id_), nombre);
    co_await std::move(abierto);
}

// Registers the page under its name while the program starts, before `main`. The two Json
// arguments are ignored: the list needs nothing but the Api.
static const RegistroPagina registroTickets(QStringLiteral("TicketsPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new TicketsPagina(api);
});
