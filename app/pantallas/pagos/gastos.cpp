/*
 * Builds a page with one month's takings, expenses and hours, from which expenses are added,
 * deleted or opened as tickets. The free functions turn the server's Json into tiles and rows, and
 * the page arranges them. irAMes() sets mes_ and installs a loader for that month; its answer goes
 * to construir(), which keeps it in datos_ for the new-expense form and builds the body. The
 * coroutines are started from the widgets through lanzar(). Those that go on using the page after
 * an await first check that it is still alive, and adding or deleting ends in recargar(), which
 * asks the same loader again.
 */
#include "pantallas/pagos/gastos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "reloj.h"
#include "rutas.h"
#include "pantallas/pagos/horas.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "pantallas/pagos/trimestre.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

// The button carries an icon and no text, so the translated words go to both the tooltip and the
// accessible name.
QToolButton* botonMesGastos(const QString& nombre, const QString& icono, const QString& texto)
{
    auto* b = new QToolButton;
    b->setObjectName(nombre);
    b->setAutoRaise(true);
    // The parameter hides the function of the same name, hence the leading ::.
    b->setIcon(::icono(icono, QPalette::ButtonText));
    ponerTamanoIcono(b, 24);
    ponerClase(b, "icono");
    b->setToolTip(t(texto));
    b->setAccessibleName(t(texto));
    return b;
}

// An absent number counts as 0, so the comparisons with 0 below come out false for it.
double numeroGastos(const Json& m, std::string_view clave) { return json::numero(m, clave).value_or(0); }

} // namespace

QString claveMes(QDate mes) { return mes.toString(QStringLiteral("yyyy-MM")); }

// Keeping months as their first day lets two of them be compared with < and makes addMonths()
// exact: stepping from the 31st would be cut to the end of a shorter month.
QDate primeroDeMes(QDate dia) { return QDate(dia.year(), dia.month(), 1); }

// The numbers read here only choose colours; the texts are made from the raw Json values. Expenses
// of 0 get no colour and 35 gets amber; a result of -20 gets red, while 0 gets none. The tile
// names matter too: construir() looks for "cifra-horas" to attach an action.
QList<CifraLibro> cifrasMes(const Json& mes)
{
    const double gastos = numeroGastos(mes, "gastos");
    const double beneficio = numeroGastos(mes, "beneficio");
    return {
        {QStringLiteral("cifra-cobrado"), QStringLiteral("Cobrado"), euros(json::en(mes, "cobrado")), {}, QColor(Colores::verde)},
        {QStringLiteral("cifra-gastos"), QStringLiteral("Gastos"), euros(json::en(mes, "gastos")), {},
         gastos > 0 ? std::optional<QColor>(QColor(Colores::ambar)) : std::nullopt},
        {QStringLiteral("cifra-queda"), QStringLiteral("Queda"), euros(json::en(mes, "beneficio")), QStringLiteral("IVA incluido"),
         beneficio < 0 ? std::optional<QColor>(QColor(Colores::rojo)) : std::nullopt},
        {QStringLiteral("cifra-horas"), QStringLiteral("Horas"), duracion(json::numero(mes, "minutos")), {}, std::nullopt},
    };
}

// Works on the text alone and checks no date: "2025-03" gives "03/2025", and text without hyphens
// comes back unchanged.
QString fechaAlReves(const QString& fecha)
{
    QStringList partes = fecha.split(QLatin1Char('-'));
    std::reverse(partes.begin(), partes.end());
    return partes.join(QLatin1Char('/'));
}

// The ticket flag decides three things together: the icon, its grey colour when there is no
// ticket, and whether the row can be tapped. abrirTicket() tests the same flag again.
FilaLibro filaGasto(const Json& gasto)
{
    FilaLibro f;
    const bool ticket = json::verdad(gasto, "ticket");
    f.icono = ticket ? QStringLiteral("receipt_long") : QStringLiteral("receipt");
    if (!ticket)
        f.colorIcono = QColor(Colores::gris);
    f.titulo = json::texto(gasto, "concepto");
    f.lineas << json::texto(gasto, "categoria_texto") + QStringLiteral(" · ") + fechaAlReves(json::texto(gasto, "fecha"));
    // Supplier and client are added only when they have text, so a row has between one and three
    // lines.
    for (const char* clave : {"proveedor", "cliente"})
        if (const QString v = json::texto(gasto, clave); !v.isEmpty())
            f.lineas << v;
    f.importe = euros(json::en(gasto, "importe"));
    f.tocable = ticket;
    return f;
}

// The amount of the row is what the client leaves, not what was charged; the charge goes into the
// line below the name. With 500 charged, no expenses and 90 minutes, that line has two parts, the
// charge and the duration, because expenses and time appear only above 0.
FilaLibro filaClienteLibro(const Json& cliente)
{
    FilaLibro f;
    f.icono = QStringLiteral("person");
    f.titulo = json::texto(cliente, "nombre");
    QStringList partes{t(QStringLiteral("Cobrado {}"), {euros(json::en(cliente, "ingresos"))})};
    if (numeroGastos(cliente, "gastos") > 0)
        partes << t(QStringLiteral("gastos {}"), {euros(json::en(cliente, "gastos"))});
    if (numeroGastos(cliente, "minutos") > 0)
        partes << duracion(json::numero(cliente, "minutos"));
    f.lineas << partes.join(QStringLiteral(" · "));
    f.importe = euros(json::en(cliente, "beneficio"));
    // Tested for null and not for 0: a rate of 0 per hour is still shown.
    if (!json::en(cliente, "por_hora").is_null())
        f.pie = euros(json::en(cliente, "por_hora")) + QStringLiteral("/h");
    return f;
}

// ---- The page

GastosPagina::GastosPagina(Api* api, QWidget* padre)
    : Pagina(QStringLiteral("Gastos y beneficio"), padre), api_(api), mes_(primeroDeMes(reloj().date()))
{
    setObjectName(QStringLiteral("GastosPagina"));
    ponerAccion(QStringLiteral("request_quote"), QStringLiteral("Trimestre para la gestoría"), [this] { lanzar(abrirTrimestre()); });
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    // Comes last because irAMes() puts the loader into capas_.
    irAMes(mes_);
}

// Accepts any day of the month. The loader is replaced and not reloaded, since its request
// function is tied to the month key it was created with.
void GastosPagina::irAMes(QDate mes)
{
    mes_ = primeroDeMes(mes);
    if (cargador_) {
        // Asked from inside the old body: it goes on the next turn.
        capas_->removeWidget(cargador_);
        // Out of the layout it is still a child of contenido(), so it would stay on screen until
        // its deletion.
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The previous month's answer is dropped at once, so a form opened before the new one arrives
    // does not take its categories from it.
    datos_ = Json::object();
    // The session's Api outlives its pages.
    Api* api = api_;
    // Captured by value: a reload of this loader asks for this same key.
    const QString clave = claveMes(mes_);
    cargador_ = new Cargador([api, clave] { return pagos::rentabilidad(*api, clave); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas_->addWidget(cargador_);
}

// Reads the month on show again through the loader in place. The QPointer is null if that loader
// has been destroyed, and then there is nothing to do.
QCoro::Task<> GastosPagina::recargar()
{
    QPointer<Cargador> c = cargador_;
    if (!c)
        co_return;
    QCoro::Task<> recarga = c->recargar();
    co_await std::move(recarga);
}

// Runs for each answer of the loader, reloads included, and builds the body from scratch. datos_
// is stored first because nuevoGasto() reads it later.
QWidget* GastosPagina::construir(const Json& datos)
{
    datos_ = datos;
    if (json::esFalso(datos, "disponible")) {
        // This message takes the place of the whole body, month arrows included.
        auto* vacio = new Vacio(QStringLiteral("Se activa al actualizar el servidor."), QStringLiteral("hourglass_empty"));
        vacio->setObjectName(QStringLiteral("gastos-no-disponible"));
        return vacio;
    }
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lista->anadir(filaMes(datos));

    // The grid asks for an action by tile name; only the hours tile gets one, the others receive
    // an empty function.
    lista->anadir(rejillaLibro(cifrasMes(json::mapa(datos, "mes")), [this](const QString& nombre) -> std::function<void()> {
        if (nombre == QLatin1String("cifra-horas"))
            return [this] { lanzar(abrirHoras()); };
        return {};
    }));

    auto* apuntar = botonPagos(QStringLiteral("gastos-apuntar"), QStringLiteral("Apuntar un gasto"), QStringLiteral("photo_camera"));
    connect(apuntar, &QPushButton::clicked, this, [this] { lanzar(nuevoGasto()); });
    lista->anadir(apuntar);

    lista->anadir(new Titulo(QStringLiteral("Gastos del mes")));
    lista->anadir(listaGastos(json::lista(datos, "gastos")));
    lista->anadir(new Titulo(QStringLiteral("Lo que deja cada cliente (desde siempre)")));
    // A null result means there are no clients to list, and nothing is added under the heading.
    if (QWidget* clientes = listaClientes(json::lista(datos, "clientes")))
        lista->anadir(clientes);
    // The stretch takes the spare height, which keeps a short page packed at the top.
    lista->columna()->addStretch(1);
    return lista;
}

// The name comes from the server's answer, while both arrows count from mes_.
QWidget* GastosPagina::filaMes(const Json& datos)
{
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("gastos-mes"));
    auto* capas = new QHBoxLayout(fila);
    capas->setContentsMargins(0, 0, 0, 0);
    auto* antes = botonMesGastos(QStringLiteral("mes-anterior"), QStringLiteral("chevron_left"), QStringLiteral("Mes anterior"));
    connect(antes, &QToolButton::clicked, this, [this] { irAMes(mes_.addMonths(-1)); });
    capas->addWidget(antes);
    QLabel* nombre = rotulo(json::texto(json::mapa(datos, "mes"), "nombre"), false, 16, QFont::Bold);
    nombre->setObjectName(QStringLiteral("mes-nombre"));
    nombre->setAlignment(Qt::AlignCenter);
    capas->addWidget(nombre, 1);
    // Both sides of the comparison are first days: on 15 March 2025 the arrow works while February
    // is shown (1 February < 1 March) and is off in March.
    auto* despues = botonMesGastos(QStringLiteral("mes-siguiente"), QStringLiteral("chevron_right"), QStringLiteral("Mes siguiente"));
    // Never a month still to come.
    despues->setEnabled(mes_ < primeroDeMes(reloj().date()));
    connect(despues, &QToolButton::clicked, this, [this] { irAMes(mes_.addMonths(1)); });
    capas->addWidget(despues);
    return fila;
}

QWidget* GastosPagina::listaGastos(const Json& gastos)
{
    if (gastos.empty()) {
        auto* nada = new Texto(QStringLiteral("Ninguno apuntado."));
        nada->setObjectName(QStringLiteral("gastos-ninguno"));
        return nada;
    }
    auto* bloque = new QWidget;
    auto* columna = new QVBoxLayout(bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    // Entries that are not objects are left out before anything is numbered. The model and both
    // handlers hold copies of this same filtered list, so row f of the view is element f here.
    Json copia = Json::array();
    for (const Json& g : gastos)
        if (g.is_object())
            copia.push_back(g);
    auto* modelo = new ModeloLibro([copia] {
        QList<FilaLibro> filas;
        for (const Json& g : copia)
            filas << filaGasto(g);
        return filas;
    }, bloque);
    auto* vista = new VistaLibro(modelo, QStringLiteral("gastos-lista"), QStringLiteral("Gastos del mes"), true, bloque);
    // The row number comes from the view, so it is checked against the copy before being used as
    // an index.
    connect(vista, &VistaLibro::tocada, this, [this, copia](int f) {
        if (f >= 0 && f < static_cast<int>(copia.size()))
            lanzar(abrirTicket(copia.at(static_cast<std::size_t>(f))));
    });
    connect(vista, &VistaLibro::borrar, this, [this, copia](int f) {
        if (f >= 0 && f < static_cast<int>(copia.size()))
            lanzar(borrar(copia.at(static_cast<std::size_t>(f))));
    });
    columna->addWidget(vista);
    auto* pista = new Texto(QStringLiteral("Mantén pulsado para borrar."));
    ponerClase(pista, "nota");
    columna->addWidget(pista);
    return bloque;
}

QWidget* GastosPagina::listaClientes(const Json& clientes)
{
    Json copia = Json::array();
    for (const Json& c : clientes)
        if (c.is_object())
            copia.push_back(c);
    // Checked after filtering, so a list without a single object also counts as empty.
    if (copia.empty())
        return nullptr;
    auto* modelo = new ModeloLibro([copia] {
        QList<FilaLibro> filas;
        for (const Json& c : copia)
            filas << filaClienteLibro(c);
        return filas;
    });
    auto* vista = new VistaLibro(modelo, QStringLiteral("clientes-lista"), QStringLiteral("Lo que deja cada cliente (desde siempre)"), false);
    // The model has to exist before the view that shows it; parenting it afterwards makes it die
    // with the view.
    modelo->setParent(vista);
    return vista;
}

// Takes the expense categories and VAT types from datos_, the last answer loaded.
QCoro::Task<> GastosPagina::nuevoGasto()
{
    QPointer<GastosPagina> vivo(this);
    if (!api_)
        co_return;
    const Json& iva = json::en(datos_, "tipos_iva");
    // The VAT types are passed on only when they are an object; otherwise the form receives
    // nullopt. The value is copied here, so a later change of datos_ does not reach the form.
    auto* form = new NuevoGasto(api_, json::mapa(datos_, "categorias"), iva.is_object() ? std::optional<Json>(iva) : std::nullopt);
    QCoro::Task<Json> abierta = ir(this, form);
    // The page may be destroyed during this wait, so vivo is tested before `this` is used again.
    co_await std::move(abierta);
    // Saved or not, the month is read again.
    if (!vivo || !montada(this))
        co_return;
    QCoro::Task<> recarga = recargar();
    co_await std::move(recarga);
}

// The expense is taken by value because the list it came from can be rebuilt while the question is
// open.
QCoro::Task<> GastosPagina::borrar(Json gasto)
{
    QPointer<GastosPagina> vivo(this);
    const QString id = pagos::idGasto(gasto);
    if (!api_ || id.isEmpty())
        co_return;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Borrar");
    op.peligro = true;
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Borrar el gasto"),
                                           json::texto(gasto, "concepto") + QStringLiteral(" · ") + euros(json::en(gasto, "importe")), op);
    const bool si = co_await std::move(pregunta);
    // vivo is tested before the members: api_ cannot be read once the page is gone.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    QCoro::Task<> envio = pagos::borrarGasto(*api_, id);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    // An empty optional means the deletion failed; the list is then left as it was.
    const bool bien = (co_await std::move(intento)).has_value();
    if (!bien || !vivo || !montada(this))
        co_return;
    QCoro::Task<> recarga = recargar();
    co_await std::move(recarga);
}

// An expense without an id or without a ticket ends here quietly, whoever calls.
QCoro::Task<> GastosPagina::abrirTicket(Json gasto)
{
    const QString id = pagos::idGasto(gasto);
    if (!api_ || id.isEmpty() || !json::verdad(gasto, "ticket"))
        co_return;
    const auto ruta = rutas::segura(this, [&] { return pagos::rutaTicket(id); });
    if (!ruta)
        co_return;
    // For id 12 the file is named "ticket-12.jpg".
    QCoro::Task<> apertura = abrirFichero(this, api_.data(), *ruta, QStringLiteral("ticket-") + id + QStringLiteral(".jpg"));
    co_await std::move(apertura);
}

// Whatever the hours page returns is dropped, and the month is not read again afterwards.
QCoro::Task<> GastosPagina::abrirHoras()
{
    if (!api_)
        co_return;
    QCoro::Task<Json> abierta = ir(this, new HorasPagina(api_, std::nullopt));
    co_await std::move(abierta);
}

QCoro::Task<> GastosPagina::abrirTrimestre()
{
    if (!api_)
        co_return;
    QCoro::Task<Json> abierta = ir(this, new TrimestrePagina(api_));
    co_await std::move(abierta);
}

// The registration happens during static initialisation. Both Json arguments are ignored, so a
// page created through it starts on the current month.
static const RegistroPagina registroGastos(QStringLiteral("GastosPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new GastosPagina(api);
});
