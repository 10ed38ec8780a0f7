/*
 * Draws the card of a payment plan held as JSON: paid against total, a progress bar, one row per
 * instalment and, if the plan allows it, a button to the instalments page. The constructor stores
 * the plan and builds the whole card once; nothing redraws it afterwards, so a change shows only
 * through the owner's recargar callback. The static helpers turn plan values into texts and a
 * ratio, and PlazosPagina uses estadoTexto too.
 */
#include "pantallas/pagos/plan_pagos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/texto.h"
#include "dia_corto.h"

namespace {

// The day and month of `fechaCorta`, without its time.
QString diaYMesLocal(const QString& fecha)
{
    return soloDia(fecha);
}

// What a row shows for its state: an icon's name and its colour.
struct AspectoLinea {
    QString icono;
    std::optional<QRgb> color; // none: the theme's icon colour
};

// A state not listed here, the empty text included, falls to the calendar icon with no colour of
// its own, so its row is still drawn.
AspectoLinea aspectoLinea(const QString& estado)
{
    if (estado == QLatin1String("pagado"))
        return {QStringLiteral("check_circle"), Colores::verde};
    if (estado == QLatin1String("pendiente"))
        return {QStringLiteral("schedule"), Colores::ambar};
    if (estado == QLatin1String("fallido"))
        return {QStringLiteral("error_outline"), Colores::rojo};
    return {QStringLiteral("calendar_today"), std::nullopt};
}

} // namespace

// A plan that is not an object becomes an empty map, so the lookups in construir find nothing and
// use their defaults. The members must be set before construir, which reads plan_.
PlanPagos::PlanPagos(Api* api, qint64 servicio, Json plan, Recargar recargar, QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), plan_(plan.is_object() ? std::move(plan) : Json::object()),
      recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("plan-pagos"));
    ponerClase(this, "tarjeta");
    construir();
}

// Works on the digits as written, with no time zone conversion that could move the day.
// "2026-3-5T23:30" is captured as 2026, 3 and 5 and gives "05/03/2026".
QString PlanPagos::dia(const Json& fecha)
{
    if (!fecha.is_string())
        return {};
    // After the day only the end, a T or a space may follow, so "2026-03-051" is refused instead
    // of being read as day 5.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:$|[T ])"));
    const QRegularExpressionMatch m = forma.match(json::comoTexto(fecha));
    if (!m.hasMatch())
        return {};
    const int anio = m.captured(1).toInt();
    const int mes = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    // The pattern checks only the shape; this drops days that don't exist, such as "2026-02-30".
    if (!QDate(anio, mes, d).isValid())
        return {};
    return QStringLiteral("%1/%2/%3").arg(d, 2, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0')).arg(anio);
}

QString PlanPagos::estadoTexto(const Json& linea)
{
    const QString estado = json::texto(linea, "estado");
    if (estado == QLatin1String("pagado"))
        return t(QStringLiteral("Pagado {}"), {diaYMesLocal(json::texto(linea, "fecha"))});
    if (estado == QLatin1String("pendiente"))
        return t(QStringLiteral("Pendiente de pago"));
    if (estado == QLatin1String("fallido"))
        return t(QStringLiteral("Cobro rechazado"));
    // Any other state is told as still to be asked for. When dia can't read the date, the gap in
    // the sentence is filled with an empty text.
    return t(QStringLiteral("Se pedirá el {}"), {dia(json::en(linea, "fecha"))});
}

// The paid share, kept between 0 and 1: 75 of 300 gives 0.25, and 360 of 300 is cut from 1.2 to 1.
// The test on total comes first to avoid dividing by zero, and written this way it also stops a
// NaN.
double PlanPagos::fraccion(const Json& plan)
{
    const double total = json::numero(plan, "total").value_or(0);
    const double pagado = json::numero(plan, "pagado").value_or(0);
    if (!(total > 0))
        return 0;
    return std::clamp(pagado / total, 0.0, 1.0);
}

void PlanPagos::construir()
{
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 14, 16, 12);
    columna->setSpacing(10);

    const double falta = json::numero(plan_, "falta").value_or(0);
    auto* cabecera = new QHBoxLayout;
    auto* pagado = new Texto({}, this);
    pagado->setObjectName(QStringLiteral("plan-pagado"));
    pagado->ponerTexto(QStringLiteral("Pagado {} de {}"),
                       {euros(json::numero(plan_, "pagado").value_or(0)), euros(json::numero(plan_, "total").value_or(0))});
    pagado->setFont(fuenteTema(17, QFont::Bold));
    pagado->setWordWrap(true);
    cabecera->addWidget(pagado, 1);
    auto* faltan = new Texto({}, this);
    faltan->setObjectName(QStringLiteral("plan-falta"));
    if (falta > 0)
        faltan->ponerTexto(QStringLiteral("Faltan {}"), {euros(falta)});
    else
        faltan->ponerTexto(QStringLiteral("Todo pagado"));
    faltan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabecera->addWidget(faltan);
    columna->addLayout(cabecera);

    auto* barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("plan-barra"));
    barra->setRange(0, 1000);
    // The cast cuts decimals off, so 0.5 is added to round to the nearest step: two thirds gives
    // 667.17 and then 667, where the plain product would end in 666.
    barra->setValue(static_cast<int>(fraccion(plan_) * 1000 + 0.5));
    barra->setTextVisible(false);
    barra->setFixedHeight(8);
    // The bar shows no text, so it borrows the header's sentence as its accessible name. This has
    // to come after that text was set.
    barra->setAccessibleName(pagado->text());
    QPalette paleta = barra->palette();
    paleta.setColor(QPalette::Highlight, QColor(Colores::verde));
    barra->setPalette(paleta);
    columna->addWidget(barra);

    const Json& auto_ = json::en(plan_, "cobro_auto");
    // The value of cobro_auto is itself the text put into the sentence. With nothing left to pay
    // the line is not shown, even if the plan carries one.
    if (!auto_.is_null() && falta > 0) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        fila->addWidget(new IconoVista(QStringLiteral("credit_card"), 18,
                                       [](const QWidget* w) { return tinta(w, QColor(Colores::verde)); }, this));
        auto* texto = new Texto({}, this);
        texto->setObjectName(QStringLiteral("plan-cobro-auto"));
        texto->ponerTexto(QStringLiteral("Cobro automático: los plazos se cobran solos con {} (aviso 3 días antes)."),
                          {json::comoTexto(auto_)});
        texto->setWordWrap(true);
        texto->setFont(fuenteTema(13));
        fila->addWidget(texto, 1);
        columna->addLayout(fila);
    }

    int i = 0;
    for (const Json& l : json::lista(plan_, "lineas"))
        columna->addWidget(linea(l, i++));

    // The plan itself says whether this viewer may edit; otherwise the card ends with the
    // instalment rows.
    if (json::verdad(plan_, "puede_editar")) {
        auto* raya = new QFrame(this);
        raya->setFrameShape(QFrame::HLine);
        ponerClase(raya, "divisor");
        columna->addWidget(raya);
        auto* nota = new Texto({}, this);
        nota->setObjectName(QStringLiteral("plan-por-pedir"));
        nota->ponerTexto(QStringLiteral("Falta por pedir: {}. Los plazos se piden solos en su fecha (cada mañana) y al cliente le "
                                        "llega el aviso."),
                         {euros(json::numero(plan_, "por_pedir"))});
        nota->setWordWrap(true);
        nota->setFont(fuenteTema(13));
        ponerClase(nota, "secundario");
        columna->addWidget(nota);
        auto* boton = botonPagos(QStringLiteral("plan-plazos"), QStringLiteral("Plazos"), QStringLiteral("edit_calendar"), "texto");
        boton->setMinimumHeight(36);
        connect(boton, &QPushButton::clicked, this, [this] { lanzar(editar()); });
        columna->addWidget(boton, 0, Qt::AlignRight);
    }
}

// The row's object name carries its position in the plan, while its children have the same names
// in every row, so look a child up from its row and not from the card.
QWidget* PlanPagos::linea(const Json& l, int i)
{
    auto* fila = new QWidget(this);
    fila->setObjectName(QStringLiteral("plan-linea-") + QString::number(i));
    // Too narrow for the concept beside its amount and state, those go under it.
    auto* capas = new FilaPartible(fila);
    capas->setContentsMargins(0, 2, 0, 2);
    capas->setSpacing(10);
    const AspectoLinea a = aspectoLinea(json::texto(l, "estado"));
    // The colour is copied into the lambda because the local it comes from is gone by the time the
    // icon is painted later.
    auto* ico = new IconoVista(a.icono, 20, [c = a.color](const QWidget* w) {
        return c ? tinta(w, QColor(*c)) : w->palette().color(QPalette::Text);
    }, fila);
    ico->setObjectName(QStringLiteral("icono"));
    ico->setProperty("icono", a.icono);
    capas->addWidget(ico);
    QLabel* concepto = rotulo(json::texto(l, "concepto"), false, 14);
    concepto->setObjectName(QStringLiteral("concepto"));
    capas->addWidget(concepto, 1);
    QLabel* importe = rotulo(euros(json::en(l, "importe")), false, 14, QFont::DemiBold);
    importe->setObjectName(QStringLiteral("importe"));
    importe->setWordWrap(false);
    capas->addWidget(importe);
    QLabel* estado = rotulo(estadoTexto(l), false, 12);
    estado->setObjectName(QStringLiteral("estado"));
    estado->setWordWrap(false);
    estado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A common minimum width keeps the amounts of different rows in line as long as their state
    // texts fit in it.
    estado->setMinimumWidth(130);
    ponerClase(estado, "secundario");
    capas->addWidget(estado);
    return fila;
}

// Opens the instalments page with a copy of the plan and waits for its result.
// PlazosPagina::alVolver closes with true once the plan has changed there, and only that value
// leads to a reload.
QCoro::Task<> PlanPagos::editar()
{
    QPointer<PlanPagos> vivo(this);
    if (!api_)
        co_return;
    Json args = Json::object();
    args["id"] = servicio_;
    args["plan"] = plan_;
    // Copied first: the owner's reload rebuilds the page and takes this card away.
    const Recargar recargar = recargar_;
    QCoro::Task<Json> pagina = ir(this, crearPagina(QStringLiteral("PlazosPagina"), api_, api_->usuario.value_or(Json::object()), args));
    const Json r = co_await std::move(pagina);
    // Any result other than true, such as false or null, ends here. If the card went away
    // meanwhile, its reload is not run either. From here on only locals are used, since the reload
    // may delete this card.
    if (!vivo || r != Json(true) || !recargar)
        co_return;
    QCoro::Task<> recarga = recargar();
    co_await std::move(recarga);
}
