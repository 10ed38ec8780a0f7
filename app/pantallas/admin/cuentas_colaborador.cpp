/*
 * Shows one month of hours, finished tasks, rates and debts as cards, and sends rates and payments
 * back to the server. The month in mes_ ties it together: the arrows change it and load again, and
 * the load path, the report and the payment take their month from it. The loaded answer reaches
 * construir, which draws the person's own entry first and then the collaborators, whose cards
 * alone get the buttons that write. Those buttons start coroutines that ask for a figure, read it
 * with importeColaborador, build the path with rutaColaborador and finish in accionYRecargar.
 */
#include "pantallas/admin/cuentas_colaborador.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor.h"
#include "pantallas/admin/servidor_ventas.h"
#include "reloj.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace admin {

// Going to day 1 before adding keeps a long month from affecting the result: 2025-01-31 with a
// step of 1 becomes 2025-01-01 and then 2025-02-01. A step of 0 just reduces a date to its month.
QDate moverMes(QDate mes, int paso)
{
    const QDate primero(mes.year(), mes.month(), 1);
    return primero.addMonths(paso);
}

// The pattern has digits only, so the text does not change with the shown language and can go
// straight into a query.
QString textoMes(QDate mes) { return mes.toString(QStringLiteral("yyyy-MM")); }

// With a decimal comma: the field is read back as a typed amount, where "1.234" would be 1234.
// Fixed notation: "1e+06" would not read back.
QString numeroPlano(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(',')); }

QStringList lineasColaborador(const Json& c)
{
    // 750 minutes give 12.5 hours, written "12.50" before the decimal mark is adapted. An entry
    // without minutes counts as zero hours.
    const double horas = json::numero(c, "minutos").value_or(0) / 60.0;
    QStringList l{lineaContada({{ComaDecimal::conComa(QString::number(horas, 'f', 2)), "h", "h"},
                                {QString::number(json::lista(c, "tareas").size()), "tarea terminada", "tareas terminadas"}})};
    // A rate of zero is still a rate and is shown as an amount; only an absent one reads as not
    // set.
    if (const std::optional<double> tarifa = json::numero(c, "tarifa"))
        l << t(QStringLiteral("Tarifa: {}/h"), {euros(*tarifa)});
    else
        l << t(QStringLiteral("Tarifa: sin poner"));
    // The presence of `importe` alone decides whether there is a third line. tarjeta relies on
    // this order, because it picks out the totals by their index.
    if (json::numero(c, "importe"))
        l << t(QStringLiteral("Total {} · Pagado {} · Pendiente {}"),
               {euros(json::en(c, "importe")), euros(json::en(c, "pagado")), euros(json::en(c, "pendiente"))});
    return l;
}

} // namespace admin

namespace {

// A typed euro amount read the Spanish way ("1.500" is 1500); nothing for a cancel or a blank, and a
// message for text that does not read, so a mistyped figure is never sent as another one.
std::optional<double> importeColaborador(const QWidget* pagina, const std::optional<QString>& texto)
{
    // A cancelled prompt and a field left blank both become an empty text here, and so end without
    // a message.
    const QString limpio = texto.value_or(QString()).trimmed();
    if (limpio.isEmpty())
        return std::nullopt;
    const std::optional<double> v = numeroDe(limpio);
    if (!v && pagina && montada(pagina))
        avisar(pagina, QStringLiteral("«{}» no es un importe válido."), {limpio});
    // Callers get the same empty result for a cancel, a blank and an unreadable figure, so they
    // need just one test before stopping.
    return v;
}

// "/equipo/colaboradores/<user_id><accion>"; none (the message shown) for an id that is no segment.
std::optional<QString> rutaColaborador(QWidget* pagina, const Json& c, const QString& accion)
{
    // The path is put together inside the callback so that an id refused by segmento is handled by
    // segura. An id "7" with "/pagar" gives "/equipo/colaboradores/7/pagar".
    return rutas::segura(pagina, [&] {
        return QStringLiteral("/equipo/colaboradores/") + rutas::segmento(json::texto(c, "user_id")) + accion;
    });
}

} // namespace

// mes_ is set in the initialiser list because cargar, called at the end of the body, already needs
// it for its path.
CuentasColaboradorPagina::CuentasColaboradorPagina(Api* api, QWidget* padre)
    : PaginaAdmin(QStringLiteral("Lo que se debe"), api, padre), mes_(admin::moverMes(reloj().date(), 0))
{
    setObjectName(QStringLiteral("CuentasColaboradorPagina"));
    QToolButton* antes = ponerAccion(QStringLiteral("chevron_left"), QStringLiteral("Mes anterior"), [this] { mover(-1); });
    antes->setObjectName(QStringLiteral("cuentas-antes"));
    QToolButton* despues = ponerAccion(QStringLiteral("chevron_right"), QStringLiteral("Mes siguiente"), [this] { mover(1); });
    despues->setObjectName(QStringLiteral("cuentas-despues"));
    cargar();
}

// The loader holds a finished path, not the page's month, so a change of month needs a new loader;
// running the old one again would ask for the old month.
void CuentasColaboradorPagina::cargar()
{
    // The session's Api outlives its pages; the month is that of this load.
    Api* api = api_;
    const QString ruta = QStringLiteral("/equipo/cuentas?mes=") + mes();
    ponerCargador([api, ruta] { return admin::leerTablero(api, ruta); });
}

// The month has to change before cargar reads it. There is no limit in either direction, so future
// months can be asked for too.
void CuentasColaboradorPagina::mover(int paso)
{
    mes_ = admin::moverMes(mes_, paso);
    cargar();
}

QWidget* CuentasColaboradorPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    // The month as the screen asks for it, the same text the requests and the report's name carry.
    auto* mes = new QLabel(this->mes());
    mes->setObjectName(QStringLiteral("cuentas-mes"));
    mes->setTextFormat(Qt::PlainText);
    mes->setFont(fuenteTema(13));
    lista->anadir(mes);
    const Json& yo = json::en(datos, "yo");
    // The person's own entry is optional in the answer, and its card is made without the rate and
    // payment buttons.
    if (yo.is_object())
        lista->anadir(tarjeta(yo, false));
    const QList<Json> colaboradores = equipo_mas::_l(json::en(datos, "colaboradores"));
    for (const Json& c : colaboradores)
        lista->anadir(tarjeta(c, true));
    // The empty notice needs both to be missing: someone with an own entry and no collaborators
    // sees just that card.
    if (!yo.is_object() && colaboradores.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay colaboradores."), QStringLiteral("group"));
        vacio->setObjectName(QStringLiteral("cuentas-vacio"));
        lista->anadir(vacio);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Builds one card from one entry. The click handlers keep copies of the entry or its id, since
// `datos` is only a reference and the clicks come after construir has returned.
QWidget* CuentasColaboradorPagina::tarjeta(const Json& c, bool gestionar)
{
    const QString id = json::texto(c, "user_id");
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("cuenta-") + id);
    ponerClase(f, "tarjeta");
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(16, 14, 16, 10);
    col->setSpacing(4);
    col->addWidget(admin::rotulo(json::texto(c, "nombre"), false, 16, QFont::Bold));
    const QStringList lineas = admin::lineasColaborador(c);
    for (int i = 0; i < lineas.size(); ++i) {
        // Index 2 is the totals line, which exists only when the entry has an amount; with two
        // lines nothing is bold.
        QLabel* l = admin::rotulo(lineas.at(i), false, 13, i == 2 ? QFont::Bold : QFont::Normal);
        l->setObjectName(QStringLiteral("cuenta-linea-%1").arg(i));
        col->addWidget(l);
    }
    auto* botones = new QHBoxLayout;
    const Json idCuenta = json::en(c, "user_id");
    auto* informe = new BotonEnLineas(icono(QStringLiteral("download"), rolIconoBoton("texto")), t(QStringLiteral("Informe")));
    informe->setObjectName(QStringLiteral("informe-") + id);
    ponerClase(informe, "texto");
    // `this->` is needed because the local button hides the method of the same name; the same goes
    // for the two buttons below.
    connect(informe, &QPushButton::clicked, this, [this, idCuenta] { lanzar(this->informe(idCuenta)); });
    botones->addWidget(informe);
    botones->addStretch(1);
    if (gestionar) {
        auto* tarifa = new BotonEnLineas(t(QStringLiteral("Tarifa")));
        tarifa->setObjectName(QStringLiteral("tarifa-") + id);
        ponerClase(tarifa, "texto");
        connect(tarifa, &QPushButton::clicked, this, [this, c] { lanzar(this->tarifa(c)); });
        botones->addWidget(tarifa);
        auto* pagar = new BotonEnLineas(t(QStringLiteral("Apuntar pago")));
        pagar->setObjectName(QStringLiteral("pagar-") + id);
        connect(pagar, &QPushButton::clicked, this, [this, c] { lanzar(this->pagar(c)); });
        botones->addWidget(pagar);
    }
    col->addLayout(botones);
    return f;
}

QCoro::Task<> CuentasColaboradorPagina::informe(Json id)
{
    if (!api_)
        co_return;
    // The same request as the load, narrowed to one person and asked for as CSV. The path and the
    // file name use the same month, as in "horas-2025-03.csv".
    const QString ruta = QStringLiteral("/equipo/cuentas?mes=") + mes() + QStringLiteral("&formato=csv&user=")
        + rutas::consultaFormulario(json::comoTexto(id));
    QCoro::Task<> abierto = abrirFichero(this, api_.data(), ruta, QStringLiteral("horas-") + mes() + QStringLiteral(".csv"));
    co_await std::move(abierto);
}

QCoro::Task<> CuentasColaboradorPagina::tarifa(Json c)
{
    QPointer<CuentasColaboradorPagina> vivo(this);
    // An unset rate opens the prompt with an empty field, while 12.5 is offered as "12,5".
    const std::optional<double> actual = json::numero(c, "tarifa");
    QCoro::Task<std::optional<QString>> pedido =
        pedirTexto(this, QStringLiteral("Tarifa por hora"),
                   {.etiqueta = QStringLiteral("€/h"), .inicial = actual ? admin::numeroPlano(*actual) : QString(), .teclado = Teclado::Decimal});
    const std::optional<QString> texto = co_await std::move(pedido);
    // Any number goes, zero and negatives too: the server judges the rate.
    if (!vivo || !montada(vivo))
        co_return;
    // Clearing the field leaves the stored rate as it was, because a blank ends here before a
    // write.
    const std::optional<double> valor = importeColaborador(vivo, texto);
    if (!valor)
        co_return;
    const auto ruta = rutaColaborador(vivo, c, QStringLiteral("/tarifa"));
    if (!ruta)
        co_return;
    QCoro::Task<bool> escrito = vivo->accionYRecargar(*ruta, Json{{"tarifa", *valor}});
    co_await std::move(escrito);
}

QCoro::Task<> CuentasColaboradorPagina::pagar(Json c)
{
    QPointer<CuentasColaboradorPagina> vivo(this);
    // With nothing pending, or a negative balance, the field starts empty instead of suggesting an
    // amount that would be turned down below.
    const double pendiente = json::numero(c, "pendiente").value_or(0);
    QCoro::Task<std::optional<QString>> pedido =
        pedirTexto(this, QStringLiteral("Apuntar un pago"),
                   {.etiqueta = QStringLiteral("€"),
                    .inicial = pendiente > 0 ? admin::numeroPlano(pendiente) : QString(),
                    .teclado = Teclado::Decimal,
                    .boton = QStringLiteral("Apuntar")});
    const std::optional<QString> texto = co_await std::move(pedido);
    // The page may have gone while the prompt was open, so nothing of it is touched before this
    // test.
    if (!vivo || !montada(vivo))
        co_return;
    const std::optional<double> importe = importeColaborador(vivo, texto);
    // Unlike the rate, a payment must be above zero; other figures end here and nothing is sent.
    if (!importe || *importe <= 0)
        co_return;
    Json cuerpo = Json::object();
    // The month is read from the page once the prompt has closed. A payment of 150.5 in March 2025
    // is sent as mes "2025-03" and importe 150.5.
    cuerpo["mes"] = json::s(vivo->mes());
    cuerpo["importe"] = *importe;
    const auto ruta = rutaColaborador(vivo, c, QStringLiteral("/pagar"));
    if (!ruta)
        co_return;
    QCoro::Task<bool> escrito = vivo->accionYRecargar(*ruta, cuerpo);
    co_await std::move(escrito);
}

// A static object, so the page is registered under its name during program start-up. The page
// takes no parameters, hence the two ignored values.
static const RegistroPagina registroCuentasColaborador(QStringLiteral("CuentasColaboradorPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new CuentasColaboradorPagina(api);
});
