/*
 * Builds the team's summary page from one JSON answer and holds the text helpers its figures use.
 * The page gives a Cargador the request and construir, which turns the answer into a column of
 * alerts, business figures, work figures and costs. A tapped alert goes through destinoAlerta,
 * which reads a kind and an id out of its link, and abrirAlerta then opens the matching page. The
 * income chart paints itself, and its measuring, its geometry and its painting all depend on
 * filasDeCifras, so they have to agree on the width, fonts and rounding used there.
 */
#include "pantallas/equipo/resumen.h"
#include "contado.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/estilo.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Red marks "mal" alerts, requests that need a person and an exhausted balance; amber marks the
// other alerts and money still to be collected; blue is for the bars.
const QColor kRojoResumen(0xBE, 0x12, 0x3C);
const QColor kAmbarResumen(0xB4, 0x53, 0x09);
const QColor kAzulResumen(0x38, 0x71, 0xFA);

// A null count reads "0", so a figure or a plural sentence built from it still has a number to
// show.
QString cuentaResumen(const Json& m, std::string_view clave)
{
    const Json& v = json::en(m, clave);
    return v.is_null() ? QStringLiteral("0") : json::comoTexto(v);
}

} // namespace

QString duracionRespuesta(const Json& op)
{
    if (const std::optional<double> minutos = json::numero(op, "respuesta_media_minutos")) {
        if (*minutos < 60)
            return QString::number(std::llround(*minutos)) + QStringLiteral(" min");
        QString horas = QString::number(*minutos / 60.0, 'f', 1);
        // The ".0" is cut while the text still has its point, that is, before conComa runs.
        if (horas.endsWith(QLatin1String(".0")))
            horas.chop(2);
        return conComa(horas) + QStringLiteral(" h");
    }
    // The hours field is used only without usable minutes, and is shown as the server wrote it,
    // without rounding.
    if (const Json& h = json::en(op, "respuesta_media_horas"); !h.is_null())
        return conComa(json::comoTexto(h)) + QStringLiteral(" h");
    return QStringLiteral("—");
}

// The first part is present even at zero, while the part on finished requests is added only from
// one upwards. Each part picks its own singular or plural: 1 and 2 give "1 necesita a una persona
// · 2 hechas, abiertas por si el cliente escribe".
QString notaPeticiones(const Json& op)
{
    const qint64 p = json::truncado(op, "necesitan_persona").value_or(0);
    const qint64 h = json::truncado(op, "peticiones_hechas").value_or(0);
    QString r = p == 1 ? t(QStringLiteral("{} necesita a una persona"), {QString::number(p)})
                       : t(QStringLiteral("{} necesitan a una persona"), {QString::number(p)});
    if (h >= 1)
        r += QStringLiteral(" · ") + (h == 1 ? t(QStringLiteral("{} hecha, abierta por si el cliente escribe"), {QString::number(h)})
                                             : t(QStringLiteral("{} hechas, abiertas por si el cliente escribe"), {QString::number(h)}));
    return r;
}

// An absent value gives a dash, so an unknown amount can't be mistaken for a cost of zero.
QString dolares(std::optional<double> valor)
{
    if (!valor)
        return QStringLiteral("—");
    // Halves round away from zero on the written amount: 12.345 is 12,35.
    const double centimos = std::round(*valor * 100.0 + (*valor >= 0 ? 1e-7 : -1e-7));
    return conUnidad(conComa(QString::number(centimos / 100.0, 'f', 2)), QStringLiteral("$"));
}

// The patterns aren't anchored, so they match a bare path as well as a full URL or one with more
// text after the number. Requests are tried first. A number too long for 64 bits leaves ok false
// and falls through, ending as Nada if the service pattern finds nothing either.
DestinoAlerta destinoAlerta(const QString& enlace)
{
    static const QRegularExpression peticion(QStringLiteral("/panel/peticiones/(\\d+)"));
    static const QRegularExpression servicio(QStringLiteral("/panel/servicios/(\\d+)"));
    bool ok = false;
    if (const QRegularExpressionMatch m = peticion.match(enlace); m.hasMatch()) {
        const qint64 id = m.captured(1).toLongLong(&ok);
        if (ok)
            return {DestinoAlerta::Tipo::Peticion, id};
    }
    if (const QRegularExpressionMatch m = servicio.match(enlace); m.hasMatch()) {
        const qint64 id = m.captured(1).toLongLong(&ok);
        if (ok)
            return {DestinoAlerta::Tipo::Servicio, id};
    }
    return {};
}

// ---- Bars

namespace {

// The room of the bars, between the amounts over them and the months under them.
constexpr int kAltoBarras = 104;

QFont fuenteCifraBarras() { return fuenteTema(11); }
QFont fuenteMesBarras() { return fuenteTema(12); }

// How many rows the amounts take at a width: one, or two staggered (every other month a row lower)
// when one of them is wider than its column, so that each keeps its type and all of its figures.
int filasDeCifras(const Json& meses, int ancho)
{
    // Without months there is nothing to divide the width by; one row is the answer for the empty
    // chart.
    if (meses.empty())
        return 1;
    // The 8 is the 4 px margin that paintEvent leaves on each side of a column. Six months in 320
    // px leave about 45 px for each amount.
    const double columna = ancho / static_cast<double>(meses.size()) - 8;
    const QFontMetricsF mf(fuenteCifraBarras());
    // Only amounts above zero are measured, with the same font and rounding that paintEvent draws
    // them with. If either side changes alone, the rows reserved no longer fit the text painted.
    for (const Json& m : meses)
        if (const double importe = json::numero(m, "importe").value_or(0); importe > 0 && mf.horizontalAdvance(euros(std::round(importe))) > columna)
            return 2;
    return 1;
}

int altoCifraBarras() { return qCeil(QFontMetricsF(fuenteCifraBarras()).height()) + 2; }
int altoMesBarras() { return qCeil(QFontMetricsF(fuenteMesBarras()).height()) + 4; }

} // namespace

// Anything but an array is stored as an empty one, so the loops over meses_ need no further check
// of its type.
BarrasIngresos::BarrasIngresos(const Json& meses, QWidget* padre) : QWidget(padre), meses_(meses.is_array() ? meses : Json::array())
{
    setObjectName(QStringLiteral("barras-ingresos"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    nombrar();
    medir();
    // The fonts come from the theme, so the fixed height has to be worked out again when the theme
    // is applied.
    alAplicarTema(this, [this] { medir(); });
}

// The height depends on the width through the number of amount rows. setFixedHeight can bring
// another resizeEvent, which calls this again; the comparison ends that loop once the height is
// right. minimumHeight is checked too, because the height may match by chance before it has been
// fixed.
void BarrasIngresos::medir()
{
    const int alto = filasDeCifras(meses_, width()) * altoCifraBarras() + kAltoBarras + altoMesBarras();
    if (alto != height() || minimumHeight() != alto)
        setFixedHeight(alto);
}

// What is left after taking away the amount rows and the month row. Once medir has fixed the
// height, that is kAltoBarras.
QRectF BarrasIngresos::zonaBarras() const
{
    const int arriba = filasDeCifras(meses_, width()) * altoCifraBarras();
    return QRectF(0, arriba, width(), height() - arriba - altoMesBarras());
}

void BarrasIngresos::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    medir();
}

// Starting at 1 keeps the divisor in altura above zero even when there are no months or all their
// amounts are zero.
double BarrasIngresos::escala(const Json& meses)
{
    double e = 1.0;
    for (const Json& m : meses)
        e = std::max(e, json::numero(m, "importe").value_or(0));
    return e;
}

// The 0.04 floor keeps a thin bar visible for a month without income. On a scale of 1000, an
// amount of 500 gives 0.52, 1000 gives 1 and 0 gives 0.04; a negative amount is clamped to the
// floor.
double BarrasIngresos::altura(double importe, double escala)
{
    return std::clamp(importe * 0.96 / escala + 0.04, 0.04, 1.0);
}

// The figures are painted, not held in labels, so assistive technology gets them only through this
// name. It includes the months at zero, which paintEvent leaves without an amount.
void BarrasIngresos::nombrar()
{
    QStringList meses;
    for (const Json& m : meses_)
        meses << json::texto(m, "mes") + QLatin1Char(' ') + euros(json::en(m, "importe"));
    const QString nombre = t(QStringLiteral("Ingresos: {}"), {meses.join(QStringLiteral(", "))});
    setAccessibleName(nombre);
    setToolTip(consejoLiteral(nombre));
}

void BarrasIngresos::changeEvent(QEvent* e)
{
    // The name is finished text, already translated when it was set, so a new language means
    // composing it again.
    if (e->type() == QEvent::LanguageChange)
        nombrar();
    QWidget::changeEvent(e);
}

void BarrasIngresos::paintEvent(QPaintEvent*)
{
    const int n = static_cast<int>(meses_.size());
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double e = escala(meses_);
    const double columna = width() / static_cast<double>(n);
    const QColor texto = palette().color(QPalette::Text);
    const bool oscuro = esOscuro(this);
    const int filas = filasDeCifras(meses_, width());
    const int cifra = altoCifraBarras();
    const QRectF zona = zonaBarras();
    const double arriba = zona.top();
    const int abajo = altoMesBarras();
    for (int i = 0; i < n; ++i) {
        const Json& m = meses_.at(static_cast<std::size_t>(i));
        const double importe = json::numero(m, "importe").value_or(0);
        // 4 px free on each side, so neighbouring bars stand 8 px apart.
        const QRectF col(i * columna + 4, 0, columna - 8, height());
        p.setPen(texto);
        if (importe > 0) {
            // Staggered, an amount may take its neighbours' width: theirs sit on the other row.
            const int fila = filas == 2 ? i % 2 : 0;
            // Two columns wide less the margin, centred on its own column: with 53 px columns an
            // amount gets about 98 px instead of 45.
            const double ancho = filas == 2 ? 2 * columna - 8 : col.width();
            p.setFont(fuenteCifraBarras());
            p.drawText(QRectF(col.center().x() - ancho / 2, fila * cifra, ancho, cifra), Qt::AlignCenter, euros(std::round(importe)));
        }
        p.setFont(fuenteMesBarras());
        const QString mes = json::texto(m, "mes");
        p.drawText(QRectF(i * columna, height() - abajo, columna, abajo), Qt::AlignCenter,
                   QFontMetricsF(fuenteMesBarras()).elidedText(mes, Qt::ElideRight, columna));
        const double espacio = zona.height();
        const double alto = espacio * altura(importe, e);
        // y grows downwards, so the bar's top is the baseline minus its height. At a share of 0.52
        // in a 104 px zone it is about 54 px tall.
        QRectF barra(col.left(), arriba + espacio - alto, col.width(), alto);
        // Rounded at the top, square at the baseline: the union of the two shapes. Added to one path,
        // their overlap would be a hole under the fill rule, leaving only the cap.
        QPainterPath redondeada;
        redondeada.addRoundedRect(barra, 5, 5);
        QPainterPath base;
        // The square part begins below the 5 px corners, or halfway down a bar shorter than 10 px.
        // The smallest bar, about 4 px, would otherwise get a rectangle of negative height.
        base.addRect(barra.adjusted(0, std::min(5.0, alto / 2), 0, 0));
        const QPainterPath camino = redondeada.united(base);
        // The blue as named: it stands out from the card in both modes.
        QColor azul = colorNombrado(oscuro, kAzulResumen, 3.0);
        if (i != n - 1)
            azul.setAlphaF(0.5f);
        p.fillPath(camino, azul);
    }
}

// ---- Page

ResumenPagina::ResumenPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Resumen"), padre), api_(api)
{
    setObjectName(QStringLiteral("ResumenPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    Api* a = api;
    capas->addWidget(new Cargador([a] { return a->resumen(); }, [this](Cargador*, const Json& r) { return construir(r); },
                                  contenido()));
}

// The work section is always added; alerts appear only if there are any, and business and costs
// only when the answer holds an object for them.
QWidget* ResumenPagina::construir(const Json& r)
{
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-resumen"), 900);

    const Json& alertas = json::lista(r, "alertas");
    if (!alertas.empty()) {
        lista->anadir(new Titulo(t(QStringLiteral("Para mirar hoy ({})"), {QString::number(alertas.size())})));
        int n = 0;
        for (const Json& a : alertas) {
            const bool mal = json::texto(a, "nivel") == QLatin1String("mal");
            const QColor color = mal ? kRojoResumen : kAmbarResumen;
            // The link is copied into the tap handler, which runs long after this call, when r may
            // be gone.
            const QString enlace = json::texto(a, "enlace");
            auto* tarjeta = new Tocable([this, enlace] { lanzar(abrirAlerta(enlace)); });
            tarjeta->setObjectName(QStringLiteral("alerta-%1").arg(n++));
            ponerClase(tarjeta, "tarjeta");
            ponerEstiloTema(tarjeta, [color](bool oscuro) {
                return QStringLiteral("background: %1;").arg(tintada(oscuro, color, oscuro ? 0.16 : 0.1).name());
            });
            auto* fila = new QHBoxLayout(tarjeta);
            fila->setContentsMargins(14, 12, 14, 12);
            fila->setSpacing(12);
            fila->addWidget(new IconoVista(mal ? QStringLiteral("error") : QStringLiteral("warning"), 22,
                                           [color](const QWidget* w) { return tinta(w, color); }, tarjeta));
            fila->addWidget(equipo::rotulo(json::texto(a, "texto"), false), 1);
            // The text sits in a child label, so the tappable card needs the name itself.
            tarjeta->setAccessibleName(json::texto(a, "texto"));
            lista->anadir(tarjeta);
        }
    }

    if (const Json& negocio = json::en(r, "negocio"); negocio.is_object()) {
        lista->anadir(new Titulo(QStringLiteral("Negocio")));
        const double pendiente = json::numero(negocio, "pendiente_cobro").value_or(0);
        lista->anadir(new Rejilla(QList<QWidget*>{new Cifra(QStringLiteral("Ingresos este mes"), euros(json::en(negocio, "ingresos_mes")),
                       t(QStringLiteral("Mes anterior: {}"), {euros(json::en(negocio, "ingresos_mes_anterior"))})),
             new Cifra(QStringLiteral("Recurrente al mes"), euros(json::en(negocio, "mrr")),
                       contada(cuentaResumen(negocio, "suscripciones_activas"), QStringLiteral("{} plan activo"), QStringLiteral("{} planes activos"))),
             new Cifra(QStringLiteral("Pendiente de cobro"), euros(json::en(negocio, "pendiente_cobro")),
                       contada(cuentaResumen(negocio, "pagos_pendientes"), QStringLiteral("{} pago"), QStringLiteral("{} pagos")),
                       pendiente > 0 ? std::optional<QColor>(kAmbarResumen) : std::nullopt)}));
        lista->anadirEspacio(8);
        // equipo::tarjeta fills this pointer in through its reference parameter, so it can be used
        // only after that call.
        QVBoxLayout* dentro = nullptr;
        QFrame* tarjeta = equipo::tarjeta(QStringLiteral("ingresos"), dentro);
        dentro->setContentsMargins(12, 12, 12, 12);
        dentro->addWidget(new BarrasIngresos(json::lista(negocio, "ingresos_6_meses")));
        lista->anadir(tarjeta);
    }

    const Json& op = json::mapa(r, "operacion");
    lista->anadir(new Titulo(QStringLiteral("Trabajo")));
    lista->anadir(new Rejilla(QList<QWidget*>{new Cifra(QStringLiteral("Clientes activos"), cuentaResumen(op, "clientes_activos"),
                   t(QStringLiteral("+{} este mes"), {cuentaResumen(op, "clientes_nuevos_mes")})),
         new Cifra(QStringLiteral("Peticiones abiertas"), cuentaResumen(op, "peticiones_abiertas"), notaPeticiones(op),
                   json::numero(op, "necesitan_persona").value_or(0) > 0 ? std::optional<QColor>(kRojoResumen) : std::nullopt),
         new Cifra(QStringLiteral("Primera respuesta"), duracionRespuesta(op), t(QStringLiteral("media de 30 días"))),
         new Cifra(QStringLiteral("Presupuestos abiertos"), cuentaResumen(op, "presupuestos_abiertos"))}));

    if (const Json& costes = json::en(r, "costes"); costes.is_object()) {
        // One flag drives two signs: the red tint on the paid AI figure and the chip under the
        // grid.
        const bool sinSaldo = json::verdad(costes, "anthropic_sin_saldo");
        lista->anadir(new Titulo(QStringLiteral("Costes del ecosistema (mes)")));
        lista->anadir(new Rejilla(QList<QWidget*>{new Cifra(QStringLiteral("IA de pago"), dolares(json::numero(costes, "ia_mes")),
                       contada(cuentaResumen(costes, "ia_llamadas_mes"), QStringLiteral("{} llamada"), QStringLiteral("{} llamadas")),
                       sinSaldo ? std::optional<QColor>(kRojoResumen) : std::nullopt),
             new Cifra(QStringLiteral("Vídeos de redes"), dolares(json::numero(costes, "redes_mes")),
                       t(QStringLiteral("Tope: {}"), {dolares(json::numero(costes, "redes_limite"))})),
             new Cifra(QStringLiteral("Crédito Quibo (iOS)"), dolares(json::numero(costes, "quibo_credito")),
                       t(QStringLiteral("0,80 $ por hora de Mac")))}));
        if (sinSaldo) {
            lista->anadirEspacio(8);
            auto* chip = new EstadoChip(QStringLiteral("cancelada"), t(QStringLiteral("Anthropic sin saldo")));
            chip->setObjectName(QStringLiteral("sin-saldo"));
            lista->anadir(chip, Qt::AlignLeft);
        }
    }
    lista->anadirEspacio(30);
    return lista;
}

// The link is taken by value because a coroutine keeps its parameters in its frame; a reference
// could dangle after the first suspension.
QCoro::Task<> ResumenPagina::abrirAlerta(QString enlace)
{
    const DestinoAlerta d = destinoAlerta(enlace);
    // api_ is a QPointer and turns null if the Api is destroyed, in which case a tap does nothing,
    // as with an unrecognised link.
    if (d.tipo == DestinoAlerta::Tipo::Nada || !api_)
        co_return;
    const QString nombre = d.tipo == DestinoAlerta::Tipo::Peticion ? QStringLiteral("PeticionPagina") : QStringLiteral("ServicioPagina");
    auto ida = ir(this, crearPagina(nombre, api_, equipo::usuarioDe(api_), Json{{"id", d.id}, {"equipo", true}}));
    co_await ida;
}

namespace {

// Makes the page creatable by name; both JSON arguments are ignored because the summary needs only
// the Api.
const RegistroPagina registroResumenEquipo(QStringLiteral("ResumenPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new ResumenPagina(api);
});

} // namespace
