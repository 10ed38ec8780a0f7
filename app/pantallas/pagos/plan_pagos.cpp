#include "pantallas/pagos/plan_pagos.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

double cifraPlan(const Json& plan, std::string_view clave) { return json::numero(plan, clave).value_or(0.0); }

QLabel* rotuloPlan(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

} // namespace

QString PlanPagos::dia(const std::optional<QString>& fecha)
{
    if (!fecha)
        return {};
    static const QRegularExpression formato(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    const QRegularExpressionMatch m = formato.match(*fecha);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return {};
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString PlanPagos::estadoTexto(const Json& linea)
{
    const QString estado = json::texto(linea, "estado");
    if (estado == QLatin1String("pagado"))
        return t(QStringLiteral("Pagado {}"), {fechaCorta(json::textoSi(linea, "fecha")).section(QLatin1Char(' '), 0, 0)});
    if (estado == QLatin1String("pendiente"))
        return t(QStringLiteral("Pendiente de pago"));
    if (estado == QLatin1String("fallido"))
        return t(QStringLiteral("Cobro rechazado"));
    return t(QStringLiteral("Se pedirá el {}"), {dia(json::textoSi(linea, "fecha"))});
}

PlanPagos::PlanPagos(Api* api, qint64 servicio, Json plan, Recargar recargar, QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), plan_(std::move(plan)), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("plan-pagos"));
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(8);

    const double total = cifraPlan(plan_, "total");
    const double pagado = cifraPlan(plan_, "pagado");
    const double falta = cifraPlan(plan_, "falta");
    auto* cabeza = new QHBoxLayout;
    auto* cuanto = rotuloPlan(t(QStringLiteral("Pagado {} de {}"), {euros(pagado), euros(total)}), "tituloMedio");
    cuanto->setObjectName(QStringLiteral("pagado-de"));
    cabeza->addWidget(cuanto, 1);
    auto* resto = rotuloPlan(falta > 0 ? t(QStringLiteral("Faltan {}"), {euros(falta)}) : t(QStringLiteral("Todo pagado")));
    resto->setObjectName(QStringLiteral("falta"));
    cabeza->addWidget(resto, 0, Qt::AlignRight | Qt::AlignVCenter);
    columna->addLayout(cabeza);

    auto* barra = new QProgressBar;
    barra->setObjectName(QStringLiteral("barra-plan"));
    barra->setRange(0, 1000);
    barra->setTextVisible(false);
    barra->setFixedHeight(8);
    barra->setValue(total > 0 ? static_cast<int>(std::clamp(pagado / total, 0.0, 1.0) * 1000) : 0);
    barra->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #22C55E; }"));
    columna->addWidget(barra);

    if (const std::optional<QString> auto_ = json::textoSi(plan_, "cobro_auto"); auto_ && falta > 0) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(new IconoVista(QStringLiteral("credit_card"), 18, [](const QWidget*) { return QColor::fromRgb(Colores::verde); }));
        auto* nota = new Texto;
        nota->setObjectName(QStringLiteral("cobro-auto"));
        nota->setWordWrap(true);
        nota->ponerTexto(QStringLiteral("Cobro automático: los plazos se cobran solos con {} (aviso 3 días antes)."), {*auto_});
        fila->addWidget(nota, 1);
        columna->addLayout(fila);
    }

    for (const Json& linea : json::lista(plan_, "lineas")) {
        const QString estado = json::texto(linea, "estado");
        QString nombreIcono = QStringLiteral("calendar_today");
        std::optional<QColor> color;
        if (estado == QLatin1String("pagado"))
            nombreIcono = QStringLiteral("check_circle"), color = QColor::fromRgb(Colores::verde);
        else if (estado == QLatin1String("pendiente"))
            nombreIcono = QStringLiteral("schedule"), color = QColor::fromRgb(Colores::ambar);
        else if (estado == QLatin1String("fallido"))
            nombreIcono = QStringLiteral("error_outline"), color = QColor::fromRgb(Colores::rojo);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(10);
        fila->addWidget(new IconoVista(nombreIcono, 18, [color](const QWidget* w) {
            return color ? *color : w->palette().color(QPalette::ButtonText);
        }));
        fila->addWidget(rotuloPlan(json::texto(linea, "concepto")), 1);
        auto* importe = rotuloPlan(euros(json::en(linea, "importe")), "etiquetaMedia");
        fila->addWidget(importe);
        auto* texto = rotuloPlan(estadoTexto(linea), "pequeno");
        texto->setObjectName(QStringLiteral("estado-plazo"));
        texto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        texto->setMinimumWidth(130);
        fila->addWidget(texto);
        columna->addLayout(fila);
    }

    if (json::verdad(plan_, "puede_editar")) {
        auto* linea = new QFrame;
        linea->setFrameShape(QFrame::HLine);
        columna->addWidget(linea);
        const Json& porPedir = json::en(plan_, "por_pedir");
        auto* nota = new Texto;
        nota->setObjectName(QStringLiteral("por-pedir"));
        nota->setWordWrap(true);
        ponerClase(nota, "pequeno");
        nota->ponerTexto(QStringLiteral("Falta por pedir: {}. Los plazos se piden solos en su fecha (cada mañana) y al cliente le llega el aviso."),
                         {porPedir.is_number() ? euros(porPedir) : QStringLiteral("—")});
        columna->addWidget(nota);
        auto* plazos = new QPushButton(icono(QStringLiteral("edit_calendar"), QPalette::ButtonText), t(QStringLiteral("Plazos")));
        plazos->setObjectName(QStringLiteral("plazos"));
        ponerClase(plazos, "texto");
        connect(plazos, &QPushButton::clicked, this, [this] { lanzar(abrirPlazos()); });
        columna->addWidget(plazos, 0, Qt::AlignRight);
    }
}

QCoro::Task<> PlanPagos::abrirPlazos()
{
    QPointer<PlanPagos> vivo(this);
    if (!api_)
        co_return;
    Json args = Json::object();
    args["id"] = servicio_;
    args["plan"] = plan_;
    auto abierta = ir(this, crearPagina(QStringLiteral("PlazosPagina"), api_, api_->usuario.value_or(Json::object()), args));
    const Json r = co_await abierta;
    if (!vivo || !(r.is_boolean() && r.get<bool>()))
        co_return;
    auto recarga = recargar_();
    co_await recarga;
}
