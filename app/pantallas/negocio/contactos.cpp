/*
 * Shows the contacts of a business's website as a list that can be searched and filtered, opens
 * one on tap and shares them as a CSV. filtro_ is the state behind it: the chips and the search
 * box change it, pintarFiltros draws them from it, and cargar replaces the loader when the filter
 * has changed. The loader fetches the JSON for its path and hands it to construir, which makes one
 * card per object. Coming back from a contact reloads the current loader, so the filter stays. The
 * chips, the clear button and zona_ must exist before the first pintarFiltros and cargar, which
 * use them unchecked.
 */
#include "pantallas/negocio/contactos.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// One filter choice. valor goes into filtro_ and forms the end of the chip's object name; etiqueta
// is the untranslated text given to t().
struct OpcionContactos {
    const char* valor;
    const char* etiqueta;
};
// One of these states applies at a time, unlike the types below, where none may be chosen.
constexpr OpcionContactos kEstadosContactos[] = {{"abiertos", "Abiertos"}, {"nuevo", "Sin contestar"}, {"ganado", "Ganados"},
                                                 {"perdido", "Perdidos"},  {"todos", "Todos"},          {"spam", "No deseados"}};
constexpr OpcionContactos kTiposContactos[] = {{"contacto", "Formularios"}, {"pedido", "Pedidos"}, {"reserva", "Reservas"}};

// A filter chip: a checkable pill.
QPushButton* chipContactos(const QString& nombre, const char* etiqueta)
{
    // Made without a parent: the layout that receives the chip in construirFiltros gives it one,
    // and with it an owner.
    auto* b = new QPushButton;
    b->setObjectName(nombre);
    b->setCheckable(true);
    b->setText(t(QString::fromUtf8(etiqueta)));
    // The untranslated text is kept on the button so that a change of language translates from the
    // source again, not from a text already translated.
    b->setProperty("etiqueta", QString::fromUtf8(etiqueta));
    ponerClase(b, "chip");
    // The button is the connection's context, so the connection ends with it and the captured
    // pointer is not used after the button is gone.
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, b,
                     [b] { b->setText(t(b->property("etiqueta").toString())); });
    return b;
}

// The type icon in a circle of the state's colour.
class CirculoContacto : public QWidget {
public:
    CirculoContacto(QString icono, QString estado, QWidget* padre = nullptr)
        : QWidget(padre), icono_(std::move(icono)), estado_(std::move(estado))
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is worked out at each paint and not stored, so a repaint uses whatever tinta
        // gives at that moment.
        const QColor color = tinta(this, colorEstado(estado_));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A copy, because only the circle is made 14 % opaque; the icon on top is drawn with the
        // full colour.
        QColor fondo = color;
        fondo.setAlphaF(0.14);
        p.setBrush(fondo);
        p.drawEllipse(rect());
        // Nine pixels off each side of the 40 pixel square leave 22 by 22 for the icon.
        icono(icono_, color).paint(&p, rect().adjusted(9, 9, -9, -9));
    }

private:
    QString icono_;
    QString estado_;
};

// Both parameters are taken by value: they live in the coroutine's frame and last through the
// wait, whatever becomes of the lambda that started it.
QCoro::Task<Json> leerContactos(QPointer<Api> api, QString ruta)
{
    // The exception is kept in the task and comes out where the loader awaits it, not at the call.
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir: the page goes with its session
    QCoro::Task<Json> carga = negocio::contactos(*api, std::move(ruta));
    co_return co_await std::move(carga);
}

QCoro::Task<> compartirCsvContactos(QPointer<Api> api, std::optional<qint64> cuenta)
{
    if (!api)
        co_return;
    // The device is fetched before the wait and held by a shared pointer. The session may end
    // during the download, and from there on api is no longer touched.
    std::shared_ptr<Dispositivo> d = api->dispositivo();
    QCoro::Task<QByteArray> carga = negocio::csvContactos(*api, cuenta);
    const QByteArray csv = co_await std::move(carga);
    QCoro::Task<void> compartir = d->compartirArchivo(QStringLiteral("contactos.csv"), csv);
    co_await std::move(compartir);
}

} // namespace

// Empty strings count as missing: with nombre "" and a telefono filled in, the phone is the title.
// An empty result, rather than a ready text, lets tarjeta tell its own "Sin nombre" from the
// contact's data.
std::optional<QString> tituloContacto(const Json& c)
{
    for (const char* clave : {"nombre", "telefono", "email"})
        if (const std::optional<QString> v = json::textoSi(c, clave); v && !v->isEmpty())
            return v;
    return std::nullopt;
}

// Any type other than the two tested here, an unknown one included, gets the envelope.
QString iconoContacto(const Json& c)
{
    const QString tipo = json::texto(c, "tipo");
    if (tipo == QLatin1String("pedido"))
        return QStringLiteral("shopping_bag");
    if (tipo == QLatin1String("reserva"))
        return QStringLiteral("event_available");
    return QStringLiteral("mail");
}

// The order decides what survives the cut to four lines: amount, event date, message, and last the
// line with state, age and domain.
QStringList subtituloContacto(const Json& c)
{
    QStringList lineas;
    // numero only tells whether there is an amount; euros receives the JSON value itself.
    if (json::numero(c, "importe"))
        lineas << euros(json::en(c, "importe"));
    if (const std::optional<QString> evento = json::textoSi(c, "fecha_evento"); evento && !evento->isEmpty())
        lineas << fechaLarga(*evento);
    // The split keeps empty parts, so a blank line inside the message uses up one of the four
    // lines.
    if (const std::optional<QString> mensaje = json::textoSi(c, "mensaje"); mensaje && !mensaje->isEmpty())
        lineas << mensaje->split(u'\n');
    QString ultima = json::texto(c, "estado_texto") + QStringLiteral(" · ") + haceCuanto(json::textoSi(c, "fecha"));
    if (const std::optional<QString> dominio = json::textoSi(c, "dominio"); dominio && !dominio->isEmpty())
        ultima += QStringLiteral(" · ") + *dominio;
    lineas << ultima;
    // With an amount, an event date and a three-line message there are six lines. The amount, the
    // date and the first two message lines remain, the second of these ending in "…", and the
    // state line drops out. Without a message there are three at most and nothing is cut.
    if (lineas.size() > 4) {
        lineas = lineas.mid(0, 4);
        lineas.last() += QStringLiteral("…");
    }
    return lineas;
}

QString textoSinContactos(const negocio::FiltroContactos& f)
{
    if (f.estado != QLatin1String("abiertos") || !f.buscar.isEmpty())
        return QStringLiteral("Nada con ese filtro.");
    return QStringLiteral("No tienes contactos pendientes. Los formularios, pedidos y reservas de tu web aparecen aquí en "
                          "cuanto llegan.");
}

ContactosPagina::ContactosPagina(Api* api, std::optional<qint64> cuenta, bool embebida, QWidget* padre)
    : Pagina(QStringLiteral("Contactos"), padre), api_(api)
{
    setObjectName(QStringLiteral("ContactosPagina"));
    // Set before cargar runs below, since the path of the first load is built from the filter.
    filtro_.cuenta = cuenta;
    // An embedded page hides its own bar, so the action that would sit there is not added either.
    if (embebida) {
        ponerBarra(false);
    } else {
        ponerAccion(QStringLiteral("quickreply"), QStringLiteral("Respuestas y plantillas"), [this] {
            // Without an account the key is still sent, with a null value.
            Json args{{"cuenta", filtro_.cuenta ? Json(*filtro_.cuenta) : Json()}};
            lanzar(abrirPaginaNegocio(this, api_, QStringLiteral("RespuestasPagina"), std::move(args)));
        });
    }
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(construirBusqueda());
    capas->addWidget(construirFiltros());
    zona_ = new QVBoxLayout;
    zona_->setContentsMargins(0, 0, 0, 0);
    capas->addLayout(zona_, 1);
    // Both calls come last: the first touches the chips and the clear button, the second adds the
    // loader to zona_.
    pintarFiltros();
    cargar();
}

QWidget* ContactosPagina::construirBusqueda()
{
    auto* fila = new QWidget;
    auto* capas = new QHBoxLayout(fila);
    capas->setContentsMargins(16, 12, 16, 4);
    capas->setSpacing(8);
    campo_ = new QLineEdit;
    campo_->setObjectName(QStringLiteral("contactos-buscar"));
    soloAyuda(campo_, QStringLiteral("Nombre, correo, teléfono…"));
    campo_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    // The search runs on Enter, not while typing, so a half-typed word does not start a load.
    connect(campo_, &QLineEdit::returnPressed, this, &ContactosPagina::aplicarBusqueda);
    capas->addWidget(campo_, 1);
    quitar_ = new QToolButton;
    quitar_->setObjectName(QStringLiteral("contactos-quitar-busqueda"));
    quitar_->setIcon(icono(QStringLiteral("close"), QPalette::WindowText));
    quitar_->setToolTip(t(QStringLiteral("Quitar la búsqueda")));
    quitar_->setAccessibleName(t(QStringLiteral("Quitar la búsqueda")));
    ponerClase(quitar_, "icono");
    connect(quitar_, &QToolButton::clicked, this, &ContactosPagina::quitarBusqueda);
    capas->addWidget(quitar_);
    auto* bajar = new QToolButton;
    bajar->setObjectName(QStringLiteral("contactos-descargar"));
    bajar->setIcon(icono(QStringLiteral("download"), QPalette::WindowText));
    bajar->setToolTip(t(QStringLiteral("Descargar en Excel (CSV)")));
    bajar->setAccessibleName(t(QStringLiteral("Descargar en Excel (CSV)")));
    ponerClase(bajar, "icono");
    connect(bajar, &QToolButton::clicked, this, [this] { lanzar(descargar()); });
    capas->addWidget(bajar);
    return fila;
}

QWidget* ContactosPagina::construirFiltros()
{
    // The chips wrap onto the lines under them where the window is narrower than their row.
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("contactos-filtros"));
    fila->setAccessibleName(t(QStringLiteral("Filtros")));
    auto* capas = new DisposicionFluida(fila, 6);
    capas->setContentsMargins(16, 4, 16, 8);
    for (const OpcionContactos& o : kEstadosContactos) {
        QPushButton* b = chipContactos(QStringLiteral("contactos-estado-") + QLatin1String(o.valor), o.etiqueta);
        const QString valor = QLatin1String(o.valor);
        connect(b, &QPushButton::clicked, this, [this, valor] { elegirEstado(valor); });
        chipsEstado_ << b;
        capas->addWidget(b);
    }
    for (const OpcionContactos& o : kTiposContactos) {
        QPushButton* b = chipContactos(QStringLiteral("contactos-tipo-") + QLatin1String(o.valor), o.etiqueta);
        const QString valor = QLatin1String(o.valor);
        // clicked carries the state after the click, so a second click on the active type arrives
        // as false and removes that filter.
        connect(b, &QPushButton::clicked, this, [this, valor](bool activo) { elegirTipo(valor, activo); });
        chipsTipo_ << b;
        capas->addWidget(b);
    }
    return fila;
}

// Chips are found by object name, prefix plus value: estado "nuevo" checks
// "contactos-estado-nuevo" and unchecks the rest. The prefixes must stay equal to those in
// construirFiltros. setChecked does not emit clicked, so drawing the chips does not call
// elegirEstado or elegirTipo again.
void ContactosPagina::pintarFiltros()
{
    for (QAbstractButton* b : chipsEstado_)
        b->setChecked(b->objectName() == QStringLiteral("contactos-estado-") + filtro_.estado);
    for (QAbstractButton* b : chipsTipo_)
        b->setChecked(filtro_.tipo && b->objectName() == QStringLiteral("contactos-tipo-") + *filtro_.tipo);
    quitar_->setVisible(!filtro_.buscar.isEmpty());
}

void ContactosPagina::cargar()
{
    // Deleted at once, not later, so the old list leaves the layout before the new one is added.
    if (cargador_)
        delete cargador_.data();
    QPointer<Api> a = api_;
    // The path is fixed at this point. A reload of this loader repeats the same query, so a
    // changed filter needs a new loader.
    const QString ruta = this->ruta();
    cargador_ = new Cargador([a, ruta] { return leerContactos(a, ruta); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador_->setObjectName(QStringLiteral("contactos-lista"));
    zona_->addWidget(cargador_);
}

void ContactosPagina::aplicarBusqueda()
{
    const QString buscar = campo_->text().trimmed();
    // Enter on an unchanged text, spaces at the ends aside, does not load again.
    if (buscar == filtro_.buscar)
        return;
    filtro_.buscar = buscar;
    pintarFiltros();
    cargar();
}

void ContactosPagina::quitarBusqueda()
{
    // Clearing the box does not emit returnPressed, so the filter has to be emptied here as well.
    campo_->clear();
    if (filtro_.buscar.isEmpty())
        return;
    filtro_.buscar.clear();
    pintarFiltros();
    cargar();
}

void ContactosPagina::elegirEstado(const QString& valor)
{
    // Compared before the assignment, which would make both sides equal.
    const bool cambia = valor != filtro_.estado;
    filtro_.estado = valor;
    // Needed even when the state is the same: the click on the active chip has just unchecked it,
    // and this checks it again.
    pintarFiltros();
    if (cambia)
        cargar();
}

// From "pedido", a click on "reserva" arrives with activo true and replaces the type, and
// pintarFiltros unchecks the old chip. Another click on "reserva" arrives with false and leaves
// the list without a type filter.
void ContactosPagina::elegirTipo(const QString& valor, bool activo)
{
    const std::optional<QString> antes = filtro_.tipo;
    if (activo)
        filtro_.tipo = valor;
    else if (filtro_.tipo == valor)
        filtro_.tipo.reset();
    pintarFiltros();
    if (filtro_.tipo != antes)
        cargar();
}

QWidget* ContactosPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 8, 16, 24));
    lista->columna()->setSpacing(8);
    lista->widget()->setMaximumWidth(820);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A server without this feature gets only the notice, not the text for an empty list.
    if (json::esFalso(datos, "disponible")) {
        auto* vacio = new Vacio(QStringLiteral("Los contactos de tu web se activan al actualizar el servidor."),
                                QStringLiteral("hourglass_empty"));
        vacio->setObjectName(QStringLiteral("contactos-no-disponible"));
        lista->anadir(vacio);
        return lista;
    }
    const Json& contactos = json::lista(datos, "contactos");
    // Counts the cards made, not the entries received, so a list with no usable entry still shows
    // the empty text.
    int tarjetas = 0;
    for (const Json& c : contactos)
        if (c.is_object()) {
            lista->anadir(tarjeta(c));
            ++tarjetas;
        }
    if (tarjetas == 0) {
        auto* vacio = new Vacio(textoSinContactos(filtro_), QStringLiteral("contact_phone"));
        vacio->setObjectName(QStringLiteral("contactos-vacio"));
        lista->anadir(vacio);
    }
    if (json::verdad(datos, "hay_mas")) {
        // The 40 is part of the text, not taken from the number of cards.
        auto* nota = rotulo(QStringLiteral("Se ven los 40 más recientes: usa el buscador o descárgalos todos."), true, 12);
        nota->setObjectName(QStringLiteral("contactos-hay-mas"));
        nota->setAlignment(Qt::AlignHCenter);
        ponerClase(nota, "pequeno");
        lista->anadir(nota);
    }
    return lista;
}

QWidget* ContactosPagina::tarjeta(const Json& c)
{
    // A contact without an id still gets a card, named "contacto-0"; the id is checked on the tap,
    // and without one no page opens.
    const std::optional<qint64> id = json::entero(c, "id");
    auto* f = new Tocable([this, id] {
        if (const std::optional<qint64> i = idOAviso(this, id))
            lanzar(abrirContacto(*i));
    });
    f->setObjectName(QStringLiteral("contacto-") + QString::number(id.value_or(0)));
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(12, 10, 12, 10);
    capas->setSpacing(12);
    capas->addWidget(new CirculoContacto(iconoContacto(c), json::texto(c, "estado"), f), 0, Qt::AlignTop);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    const std::optional<QString> titulo = tituloContacto(c);
    // New contacts stand out by weight. The second argument is true only for our own "Sin nombre",
    // not for a name that came as data.
    QLabel* arriba = rotulo(titulo.value_or(QStringLiteral("Sin nombre")), !titulo, 15,
                                   json::texto(c, "estado") == QLatin1String("nuevo") ? QFont::ExtraBold : QFont::Medium);
    arriba->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(arriba);
    QLabel* abajo = rotulo(subtituloContacto(c).join(u'\n'), false, 13);
    abajo->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(abajo, "secundario");
    columna->addWidget(abajo);
    capas->addLayout(columna, 1);
    return f;
}

QCoro::Task<> ContactosPagina::abrirContacto(qint64 id)
{
    // The list page may be destroyed while the contact is open, so after the wait only this
    // guarded pointer is used, not this.
    QPointer<ContactosPagina> vivo(this);
    QCoro::Task<> abierta = abrirPaginaNegocio(this, api_, QStringLiteral("ContactoPagina"), Json{{"id", id}});
    co_await std::move(abierta);
    // The loader is looked up after the wait, as it may have been replaced or deleted meanwhile.
    if (!vivo || !vivo->cargador_)
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

QCoro::Task<> ContactosPagina::descargar()
{
    // Only the account is passed on: the chosen state, type and search do not narrow the file. The
    // result is ignored because nothing on the page depends on it.
    QCoro::Task<std::optional<Json>> hecho = intentar(this, compartirCsvContactos(api_, filtro_.cuenta));
    co_await std::move(hecho);
}

static const RegistroPagina registroContactos(QStringLiteral("ContactosPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new ContactosPagina(api, cuentaDe(args), json::verdad(args, "embebida"));
});
