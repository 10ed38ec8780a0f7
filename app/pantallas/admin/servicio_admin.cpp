/*
 * Shows one service to the team and edits it. AdminServicioPagina loads the service and draws its
 * card; its button opens DialogoServicio, whose controls write the user's choices into an
 * EleccionServicio. cuerpoServicio compares those choices with the loaded service and builds a
 * body with little more than the differences, which the page saves before reloading. A service
 * with its plan in Stripe is more restricted: its periodicity and charge date cannot be changed
 * here. The free functions hold these rules apart from the widgets, so the dialog and the body
 * rely on the same ones.
 */
#include "pantallas/admin/servicio_admin.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api.h"
#include "dia_corto.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/servidor.h"
#include "reloj.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

std::optional<QString> claveServicioAdmin(const Json& servicio, std::string_view clave)
{
    return json::textoSi(servicio, clave);
}

// No choice counts as no change. With "pro" stored, choosing "pro" gives false and "web" gives
// true; with nothing stored, any chosen key gives true.
bool distintaServicioAdmin(const std::optional<QString>& elegida, const Json& servicio, std::string_view clave)
{
    return elegida && elegida != json::textoSi(servicio, clave);
}

// A renewal that is missing, unreadable or not a valid date gives none, and the time of day is
// dropped.
std::optional<QDate> diaServicioAdmin(const Json& servicio)
{
    const auto texto = json::textoSi(servicio, "renovacion");
    if (!texto)
        return std::nullopt;
    const auto leida = leerFecha(*texto);
    if (!leida || !leida->date().isValid())
        return std::nullopt;
    return leida->date();
}

QLabel* etiquetaServicioAdmin(const QString& texto)
{
    auto* l = new Texto(texto);
    ponerClase(l, "secundario");
    return l;
}

} // namespace

namespace admin {

// Starts the choices from what is stored, so an untouched dialog yields no differences. cuando and
// fechaElegida are not set here and keep the defaults of EleccionServicio.
EleccionServicio eleccionServicio(const Json& servicio)
{
    EleccionServicio e;
    e.nombre = json::texto(servicio, "nombre");
    e.estado = json::texto(servicio, "estado");
    e.plan = claveServicioAdmin(servicio, "plan");
    e.periodicidad = claveServicioAdmin(servicio, "periodicidad");
    e.zona = claveServicioAdmin(servicio, "zona");
    e.fecha = diaServicioAdmin(servicio);
    return e;
}

// A field left out of the body is one that the user did not change. For an active service with
// plan "pro", choosing "cancelada", "ya" and no plan gives the name, estado "cancelada", cuando
// "ya" and plan null.
Json cuerpoServicio(const Json& servicio, const EleccionServicio& e)
{
    Json c = Json::object();
    // The name goes in even when it is unchanged, trimmed at both ends.
    c["nombre"] = json::s(e.nombre.trimmed());
    if (e.estado != json::texto(servicio, "estado"))
        c["estado"] = json::s(e.estado);
    // This looks at the chosen state, not at a change of state: a service that was already
    // cancelled sends cuando too, although muestraCuando hides the buttons for it.
    if (e.estado == QLatin1String("cancelada"))
        c["cuando"] = json::s(e.cuando);
    if (distintaServicioAdmin(e.plan, servicio, "plan"))
        c["plan"] = json::s(*e.plan);
    // A key left out keeps the server's plan: taking it off is said with null.
    else if (!e.plan && claveServicioAdmin(servicio, "plan"))
        c["plan"] = nullptr;
    // With Stripe the periodicity is held back here as well as by the disabled control, so the
    // rule does not depend on the dialog.
    if (!json::verdad(servicio, "stripe") && distintaServicioAdmin(e.periodicidad, servicio, "periodicidad"))
        c["periodicidad"] = json::s(*e.periodicidad);
    if (distintaServicioAdmin(e.zona, servicio, "zona"))
        c["zona"] = json::s(*e.zona);
    // A date read from the service is not sent back by itself. fechaElegida tells a day picked in
    // the dialog from the one it opened with, and picking the same day again does send it.
    if (e.fechaElegida && e.fecha)
        c["renovacion"] = json::s(e.fecha->toString(QStringLiteral("yyyy-MM-dd")));
    return c;
}

// The choice between ending now and at the end of the period is offered while cancelling a Stripe
// service, not for one that is already cancelled or has no Stripe plan.
bool muestraCuando(const Json& servicio, const EleccionServicio& e)
{
    return e.estado == QLatin1String("cancelada") && json::texto(servicio, "estado") != QLatin1String("cancelada")
        && json::verdad(servicio, "stripe");
}

QStringList lineasServicio(const Json& s)
{
    QStringList l;
    if (const Json& cuenta = json::en(s, "cuenta"); cuenta.is_object())
        l << json::texto(cuenta, "nombre");
    l << t(json::texto(s, "estado_nombre"));
    if (const auto plan = json::textoSi(s, "plan")) {
        const Json& planes = json::mapa(json::mapa(s, "opciones"), "planes");
        // A plan that the options no longer list is shown by its bare key, so the line does not
        // disappear.
        const Json& etiqueta = json::en(planes, json::s(*plan));
        l << (etiqueta.is_null() ? *plan : json::comoTexto(etiqueta));
    }
    // A null price adds no line. With a periodicity other than "mensual" or "anual" the amount
    // stands alone, without a period.
    if (!json::en(s, "precio").is_null()) {
        const QString periodo = json::texto(s, "periodicidad");
        if (periodo == QLatin1String("mensual"))
            l << t(QStringLiteral("{} / mes"), {_euros(json::en(s, "precio"))});
        else if (periodo == QLatin1String("anual"))
            l << t(QStringLiteral("{} / año"), {_euros(json::en(s, "precio"))});
        else
            l << _euros(json::en(s, "precio"));
    }
    if (const auto renovacion = json::textoSi(s, "renovacion"))
        l << t(QStringLiteral("Próximo cobro: {}"), {diaOFechaCorta(renovacion)});
    if (json::verdad(s, "stripe"))
        l << t(QStringLiteral("Plan con tarjeta en Stripe"));
    // A monthly allowance that is missing or 0 hides the line. With an allowance of 4 and a null
    // count of used ones it reads "Mejoras este mes: 0 de 4".
    if (json::numero(s, "mejoras_mes").value_or(0) > 0)
        l << t(QStringLiteral("Mejoras este mes: {} de {}"),
               {json::comoTexto(json::en(s, "mejoras_usadas").is_null() ? Json(0) : json::en(s, "mejoras_usadas")),
                json::texto(s, "mejoras_mes")});
    return l;
}

QString textoFechaServicio(bool stripe, const std::optional<QDate>& fecha)
{
    // Stripe comes before the date: even when a date is stored, the text says that Stripe sets it.
    if (stripe)
        return t(QStringLiteral("La marca Stripe"));
    if (!fecha)
        return t(QStringLiteral("Sin fecha"));
    return fecha->toString(QStringLiteral("d/M/yyyy"));
}

// ---- Edit dialog

DialogoServicio::DialogoServicio(const Json& servicio, QWidget* padre) : QDialog(padre), servicio_(servicio), e_(eleccionServicio(servicio))
{
    const bool stripe = json::verdad(servicio, "stripe");
    const Json& opciones = json::mapa(servicio, "opciones");
    QVBoxLayout* col = dialogoEdicion(this, QStringLiteral("admin-servicio-dialogo"), QStringLiteral("Editar servicio"),
                                      QStringLiteral("admin-servicio"));
    QWidget* dentro = col->parentWidget();

    QLabel* etiquetaNombre = etiquetaServicioAdmin(QStringLiteral("Nombre"));
    col->addWidget(etiquetaNombre);
    auto* nombre = new QLineEdit(e_.nombre, dentro);
    nombre->setObjectName(QStringLiteral("admin-servicio-nombre"));
    ponerEtiqueta(nombre, etiquetaNombre);
    connect(nombre, &QLineEdit::textChanged, this, [this](const QString& v) { e_.nombre = v; });
    col->addWidget(nombre);

    col->addWidget(etiquetaServicioAdmin(QStringLiteral("Estado")));
    QComboBox* estado = desplegable(QStringLiteral("admin-servicio-estado"), json::mapa(opciones, "estados"), e_.estado);
    estado->setAccessibleName(t(QStringLiteral("Estado")));
    col->addWidget(estado);

    cuando_ = new QWidget(dentro);
    cuando_->setObjectName(QStringLiteral("admin-servicio-cuando"));
    QList<BotonEnLineas*> segmentos;
    for (const auto& [valor, texto] : {std::pair{QStringLiteral("final"), QStringLiteral("Baja al final del periodo")},
                                       std::pair{QStringLiteral("ya"), QStringLiteral("Baja ya")}}) {
        // Narrow, a segment's words go on to more lines: both stay whole inside the dialog.
        auto* b = new BotonEnLineas(t(texto), cuando_);
        b->setObjectName(QStringLiteral("admin-servicio-") + valor);
        ponerClase(b, "contorno");
        segmentos << b;
        // The button needs a copy of its own: valor refers into the temporary list of the loop,
        // which is gone by the time of a click.
        const QString v = valor;
        connect(b, &QPushButton::clicked, this, [this, v] { e_.cuando = v; });
    }
    filaSegmentos(cuando_, segmentos);
    // The object name carries the value, so "admin-servicio-final" is checked when e_.cuando is
    // "final". setChecked does not emit clicked, so this leaves e_ as it was.
    for (BotonEnLineas* b : segmentos)
        b->setChecked(b->objectName() == QStringLiteral("admin-servicio-") + e_.cuando);
    col->addWidget(cuando_);
    connect(estado, &QComboBox::currentIndexChanged, this, [this, estado](int i) {
        if (i < 0)
            return;
        e_.estado = estado->itemData(i).toString();
        // Asked again at each change of state: moving a Stripe service to "cancelada" shows the
        // buttons, and moving it back hides them.
        cuando_->setVisible(muestraCuando(servicio_, e_));
    });
    cuando_->setVisible(muestraCuando(servicio_, e_));

    col->addWidget(etiquetaServicioAdmin(QStringLiteral("Plan")));
    auto* plan = new Desplegable(dentro);
    plan->setObjectName(QStringLiteral("admin-servicio-plan"));
    plan->setAccessibleName(t(QStringLiteral("Plan")));
    plan->view()->setTextElideMode(Qt::ElideRight);
    plan->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    plan->setMinimumContentsLength(10);
    // This entry has no data on purpose of the handler below, which reads an invalid QVariant as
    // no plan; cuerpoServicio then sends null if a plan was stored.
    plan->addItem(t(QStringLiteral("Sin plan (proyecto)")));
    const Json& planes = json::mapa(opciones, "planes");
    for (const auto& [clave, etiqueta] : planes.items())
        plan->addItem(t(json::comoTexto(etiqueta)), json::q(clave));
    // A stored plan that is not among the options is added under its own key. It can then be seen
    // and chosen again after trying another, where the other drop-downs would show nothing.
    if (e_.plan) {
        if (plan->findData(*e_.plan) < 0)
            plan->addItem(*e_.plan, *e_.plan);
        plan->setCurrentIndex(plan->findData(*e_.plan));
    } else {
        plan->setCurrentIndex(0);
    }
    connect(plan, &QComboBox::currentIndexChanged, this, [this, plan](int i) {
        if (i < 0)
            return;
        const QVariant v = plan->itemData(i);
        e_.plan = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    col->addWidget(plan);

    col->addWidget(etiquetaServicioAdmin(QStringLiteral("Periodicidad")));
    QComboBox* periodo = desplegable(QStringLiteral("admin-servicio-periodicidad"), json::mapa(opciones, "periodicidades"),
                                     e_.periodicidad);
    periodo->setAccessibleName(t(QStringLiteral("Periodicidad")));
    // Disabling stops the user's changes, while the stored periodicity can still be read in the
    // control.
    periodo->setEnabled(!stripe);
    connect(periodo, &QComboBox::currentIndexChanged, this, [this, periodo](int i) {
        if (i >= 0)
            e_.periodicidad = periodo->itemData(i).toString();
    });
    col->addWidget(periodo);
    if (stripe) {
        auto* ayuda = new Texto(QStringLiteral("Con plan en Stripe, la cambia el cliente"), dentro);
        ayuda->setObjectName(QStringLiteral("admin-servicio-ayuda-periodicidad"));
        ayuda->setWordWrap(true);
        ponerClase(ayuda, "pequeno");
        col->addWidget(ayuda);
    }

    col->addWidget(etiquetaServicioAdmin(QStringLiteral("Zona que lo hace")));
    QComboBox* zonaElegida = desplegable(QStringLiteral("admin-servicio-zona"), json::mapa(opciones, "zonas"), e_.zona);
    zonaElegida->setAccessibleName(t(QStringLiteral("Zona que lo hace")));
    // A negative index means that nothing is selected, and it is ignored so that the zone already
    // held is not replaced with an empty text.
    connect(zonaElegida, &QComboBox::currentIndexChanged, this, [this, zonaElegida](int i) {
        if (i >= 0)
            e_.zona = zonaElegida->itemData(i).toString();
    });
    col->addWidget(zonaElegida);

    // With Stripe the row gets an empty function, so there is no way into elegirFecha from it and
    // fechaElegida is not set by this dialog.
    fecha_ = fila(QStringLiteral("admin-servicio-fecha"), QStringLiteral("calendar_month"), t(QStringLiteral("Fecha de cobro (renovación)")),
                  textoFechaServicio(stripe, e_.fecha), stripe ? std::function<void()>() : [this] { lanzar(elegirFecha()); });
    fecha_->setEnabled(!stripe);
    if (!stripe)
        fecha_->setFocusPolicy(Qt::StrongFocus);
    col->addWidget(fecha_);
    col->addStretch(1);
    resize(460, 640);
}

// Builds a drop-down from a map of keys to labels: the label is translated for display and the key
// is kept as the entry's data, which is what the handlers read. The signals are left for the
// caller to connect, after the first selection is made.
QComboBox* DialogoServicio::desplegable(const QString& nombre, const Json& opciones, const std::optional<QString>& actual)
{
    auto* c = new Desplegable;
    c->setObjectName(nombre);
    c->view()->setTextElideMode(Qt::ElideRight);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Ten letters at least: more would widen the dialog past a narrow window at a large text size.
    c->setMinimumContentsLength(10);
    for (const auto& [clave, etiqueta] : opciones.items())
        c->addItem(t(json::comoTexto(etiqueta)), json::q(clave));
    // A key the server does not offer leaves the choice empty.
    c->setCurrentIndex(actual ? c->findData(*actual) : -1);
    return c;
}

// Changes the text of the existing row instead of building a new one. The label is found by its
// object name, "subtitulo"; if no child has that name, nothing changes.
void DialogoServicio::pintarFecha()
{
    if (auto* sub = fecha_->findChild<QLabel*>(QStringLiteral("subtitulo")))
        sub->setText(textoFechaServicio(json::verdad(servicio_, "stripe"), e_.fecha));
}

QCoro::Task<> DialogoServicio::elegirFecha()
{
    QPointer<DialogoServicio> vivo(this);
    const QDate hoy = reloj().date();
    // The picker opens on the held date, or on today when there is none, and is given a range from
    // 365 days back to 1095 ahead, about one year and three years. Today comes from reloj(), the
    // same clock for both limits.
    QCoro::Task<std::optional<QDate>> pedida = ::elegirDia(this, e_.fecha.value_or(hoy), hoy.addDays(-365), hoy.addDays(1095));
    const std::optional<QDate> dia = co_await std::move(pedida);
    // The dialog may be closed while the picker is open, so vivo is tested before e_ is touched.
    // Dismissing the picker keeps the earlier date and leaves fechaElegida as it was.
    if (!vivo || !dia)
        co_return;
    e_.fecha = dia;
    // Without this mark cuerpoServicio would leave the new date out of the body.
    e_.fechaElegida = true;
    pintarFecha();
}

} // namespace admin

// ---- Page

AdminServicioPagina::AdminServicioPagina(Api* api, qint64 id, QWidget* padre)
    : PaginaAdmin(QStringLiteral("Servicio"), api, padre), id_(id)
{
    setObjectName(QStringLiteral("AdminServicioPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api, id] { return admin::servicio(*api, id); });
}

QWidget* AdminServicioPagina::construir(const Json& datos)
{
    const Json& s = json::mapa(datos, "servicio");
    Lista* lista = admin::listaAdmin();

    lista->anadir(admin::tarjetaRegistro(QStringLiteral("admin-servicio-tarjeta"), json::texto(s, "nombre"), admin::lineasServicio(s)));

    QPushButton* boton =
        admin::botonAdmin(QStringLiteral("admin-servicio-editar"), QStringLiteral("Editar estado, plan y fecha de cobro"), QStringLiteral("edit"));
    // s is a reference, but capturing it by value copies the whole service. The click can come
    // long after datos is gone, and it edits the service as this page drew it.
    connect(boton, &QPushButton::clicked, this, [this, s] { lanzar(editar(s)); });
    lista->anadir(boton);

    lista->anadir(admin::rotulo(QStringLiteral("El precio se cambia desde la ficha del cliente («Cambiar precio»): así le llega el aviso."),
                                true, 13));
    // cambios may return null, in which case no history is added to the list.
    if (QWidget* historia = admin::cambios(json::lista(s, "cambios")))
        lista->anadir(historia);
    lista->columna()->addStretch(1);
    return lista;
}

// servicio is taken by value because a coroutine keeps its parameters across waits: a reference
// could point to data that a reload has already thrown away.
QCoro::Task<> AdminServicioPagina::editar(Json servicio)
{
    QPointer<AdminServicioPagina> vivo(this);
    auto* d = new admin::DialogoServicio(servicio, this);
    QCoro::Task<std::optional<Json>> pedido = cuerpoDe(d, [d] { return d->cuerpo(); });
    const std::optional<Json> cuerpo = co_await std::move(pedido);
    // No body means that there is nothing to save. vivo is tested before id_ is read, since the
    // page may have gone while the dialog was open.
    if (!cuerpo || !vivo)
        co_return;
    // Cancelling is asked, when the server asks, in the danger red.
    const bool peligro = json::texto(*cuerpo, "estado") == QLatin1String("cancelada");
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaServicio(id_), *cuerpo, peligro);
    co_await std::move(escrito);
}

// Registers the page under its name during start-up, as a static object. Here the factory also
// receives the number registered as "id", which tells the page which service to load.
static const RegistroPagina registroAdminServicio(QStringLiteral("AdminServicioPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new AdminServicioPagina(api, id);
});
