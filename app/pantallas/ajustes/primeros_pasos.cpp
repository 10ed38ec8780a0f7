/*
 * Builds the checklist card once, in the constructor, from the server's answer. A click on an open
 * step goes to abrir, which turns the step's `accion` into a page through destinoDe, waits for
 * that page to close and then calls `recargar_`. The close button goes to ocultar, which calls it
 * only when the server has accepted. Both coroutines copy the callback before they wait, because
 * the card may be gone when they go on.
 */
#include "pantallas/ajustes/primeros_pasos.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The bar counts in thousandths, so its whole-number range can show a share of steps closely: 2 of
// 7 sets 286.
constexpr int kEscalaBarra = 1000;

// A count as the server sent it: whole numbers without decimals.
QString cifra(double v)
{
    // The limit of 1e15 keeps the value well inside qint64, where the cast is exact: 3.0 gives
    // "3". Other values, such as 2.5 or NaN, take the line below.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return conComa(QString::number(v));
}

Literal* texto(const QString& s, QWidget* padre, double tam, int peso = QFont::Normal)
{
    auto* l = new Literal(s, padre);
    l->setFont(fuenteTema(tam, peso));
    l->setWordWrap(true);
    return l;
}

} // namespace

std::optional<PrimerosPasos::Pantalla> PrimerosPasos::destinoDe(const Json& paso)
{
    // The comparison is exact, and two actions share the account page. An action not named here
    // falls through to the end, and abrir then opens nothing.
    const QString accion = json::texto(paso, "accion");
    if (accion == QLatin1String("cuenta") || accion == QLatin1String("dos_pasos"))
        return Pantalla{QStringLiteral("CuentaPagina"), Json::object()};
    if (accion == QLatin1String("ficha"))
        return Pantalla{QStringLiteral("FichaPagina"), Json::object()};
    if (accion == QLatin1String("proteccion"))
        return Pantalla{QStringLiteral("ProteccionPagina"), Json::object()};
    if (accion == QLatin1String("conector")) {
        // Only a whole-number id names a service.
        const Json& id = json::en(paso, "id");
        // The stored JSON type counts, not the value: 4 is taken, while 4.0 and "4" give no
        // screen.
        if (!id.is_number_integer())
            return std::nullopt;
        Json args = Json::object();
        args["id"] = id;
        return Pantalla{QStringLiteral("ConectorPagina"), args};
    }
    return std::nullopt;
}

PrimerosPasos::PrimerosPasos(Api* api, Json usuario, const Json& pasos, std::function<void()> recargar, QWidget* padre)
    : QFrame(padre), api_(api), usuario_(std::move(usuario)), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("primeros-pasos"));
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 12, 12, 14);
    columna->setSpacing(8);

    // Missing figures count as 0 of 1, so the title can still be written and the share below is 0.
    const double hechos = json::numero(pasos, "hechos").value_or(0);
    const double total = json::numero(pasos, "total").value_or(1);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(8);
    auto* titulo = texto(t(QStringLiteral("Primeros pasos · {} de {}"), {cifra(hechos), cifra(total)}), this, 15, QFont::Bold);
    titulo->setObjectName(QStringLiteral("primeros-pasos-titulo"));
    cabecera->addWidget(titulo, 1);
    auto* cerrar = new QPushButton(t(QStringLiteral("Cerrar")), this);
    cerrar->setObjectName(QStringLiteral("primeros-pasos-cerrar"));
    ponerClase(cerrar, "texto");
    connect(cerrar, &QPushButton::clicked, this, [this] { lanzar(ocultar()); });
    cabecera->addWidget(cerrar, 0, Qt::AlignVCenter);
    columna->addLayout(cabecera);

    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("primeros-pasos-barra"));
    barra_->setTextVisible(false);
    barra_->setRange(0, kEscalaBarra);
    // A total of 0 or less must not reach the division. The clamp keeps odd counts inside the bar:
    // 3 of 5 sets 600, and 6 of 5 fills it instead of passing the range.
    const double parte = total > 0 ? std::clamp(hechos / total, 0.0, 1.0) : 0.0;
    barra_->setValue(static_cast<int>(std::lround(parte * kEscalaBarra)));
    barra_->setFixedHeight(6);
    barra_->setAccessibleName(t(QStringLiteral("Primeros pasos")));
    barra_->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: palette(midlight); }"
                                         "QProgressBar::chunk { border-radius: 3px; background: palette(highlight); }"));
    columna->addWidget(barra_);

    int n = 0;
    for (const Json& paso : json::lista(pasos, "pasos")) {
        // An entry that is not an object is passed over before `n` grows, so the row names stay
        // consecutive.
        if (!paso.is_object())
            continue;
        const bool hecho = json::verdad(paso, "hecho");
        auto* fila = new Tocable;
        fila->setObjectName(QStringLiteral("paso-") + QString::number(n++));
        fila->setProperty("hecho", hecho);
        ponerClase(fila, "");
        auto* linea = new QHBoxLayout(fila);
        linea->setContentsMargins(0, 6, 0, 6);
        linea->setSpacing(12);
        const QColor verde = QColor::fromRgb(Colores::verde);
        auto* ic = hecho ? new IconoVista(QStringLiteral("check_circle"), 22, [verde](const QWidget*) { return verde; }, fila)
                         : new IconoVista(QStringLiteral("radio_button_unchecked"), 22,
                                          [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, fila);
        ic->setObjectName(hecho ? QStringLiteral("hecho") : QStringLiteral("pendiente"));
        linea->addWidget(ic, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombre = texto(json::texto(paso, "texto"), fila, 14, QFont::Medium);
        nombre->setObjectName(QStringLiteral("texto"));
        if (hecho) {
            QFont f = nombre->font();
            f.setStrikeOut(true);
            nombre->setFont(f);
        }
        textos->addWidget(nombre);
        // The explanation is of use only while the step is open; a done row keeps just its
        // struck-out name.
        if (!hecho) {
            auto* detalle = texto(json::texto(paso, "detalle"), fila, 13);
            detalle->setObjectName(QStringLiteral("detalle"));
            ponerClase(detalle, "secundario");
            textos->addWidget(detalle);
        }
        linea->addLayout(textos, 1);
        if (!hecho) {
            // A step with the action "app" has no page in destinoDe, so its row shows no sign of
            // leading anywhere.
            if (json::texto(paso, "accion") != QLatin1String("app")) {
                auto* chevron = new IconoVista(QStringLiteral("chevron_right"), 20,
                                               [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); },
                                               fila);
                chevron->setObjectName(QStringLiteral("chevron"));
                linea->addWidget(chevron, 0, Qt::AlignVCenter);
            }
            // The click comes long after the constructor has returned, when `pasos` may no longer
            // exist, so the row keeps its own copy of the step.
            const Json copia = paso;
            fila->ponerAccion([this, copia] { lanzar(abrir(copia)); });
        }
        columna->addWidget(fila);
    }
}

// The step comes by value because the coroutine outlives the click that started it. Without a page
// for the step, or without a session, it ends before anything opens or reloads.
QCoro::Task<> PrimerosPasos::abrir(Json paso)
{
    const std::optional<Pantalla> destino = destinoDe(paso);
    if (!destino || !api_)
        co_return;
    // Copied first: the home page may rebuild and take this card away while the screen is open.
    const std::function<void()> recargar = recargar_;
    // The page's result is not read: the reload follows however the page was closed, and the
    // server says whether the step is now done.
    QCoro::Task<Json> abierta = ir(this, crearPagina(destino->pagina, api_, usuario_, destino->args));
    co_await abierta;
    if (recargar)
        recargar();
}

QCoro::Task<> PrimerosPasos::ocultar()
{
    // Tells after the wait whether the card still exists. An empty result from intentar means the
    // call failed, and the card then stays on screen without a reload.
    QPointer<PrimerosPasos> vivo(this);
    if (!api_)
        co_return;
    const std::function<void()> recargar = recargar_;
    QCoro::Task<Json> envio = ajustes::ocultarPrimerosPasos(*api_);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const bool hecho = (co_await intento).has_value();
    if (hecho && vivo && recargar)
        recargar();
}
