/*
 * Draws the schedule for notices, with the do-not-disturb hours and the daily summary, from the
 * data the server sent. Pressing a switch or choosing an hour builds a small Json change that goes
 * through guardar. The block does not update itself: after a successful save it calls the reload
 * function it was given, and the section is built again from fresh data. The hour buttons
 * therefore appear or vanish with that rebuild.
 */
#include "pantallas/ajustes/ajustes_mas.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "api.h"
#include "pantallas/ajustes/servidor.h"
#include "ayudas.h"
#include "idioma.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"

namespace {

// Used both in the texts and as the picker's starting point when the server has no hour stored.
// The quiet period runs past midnight, from 22:00 to 08:00, so its end is an earlier clock time
// than its start.
const QTime kDesde(22, 0);
const QTime kHasta(8, 0);
const QTime kResumen(19, 0);

// A missing or non-map member counts as an empty map.
const Json& submapa(const Json& m, std::string_view clave)
{
    // Static because a reference is returned: a local empty map would be gone before the caller
    // could read it. Otherwise the result points into the map passed in, which has to outlive it.
    static const Json vacio = Json::object();
    const Json& v = json::en(m, clave);
    return v.is_object() ? v : vacio;
}

QPushButton* botonHora(const QString& objeto, const QString& etiqueta, const QString& hora, QWidget* padre)
{
    auto* b = new QPushButton(t(etiqueta) + QLatin1Char(' ') + hora, padre);
    b->setObjectName(objeto);
    ponerClase(b, "contorno");
    return b;
}

} // namespace

// Always 24 hours with two digits each, such as 08:05. The same form is shown on screen, sent to
// the server and read back by deHora.
QString horaTexto(const QTime& hora) { return hora.toString(QStringLiteral("HH:mm")); }

// Reads the first two parts and ignores the rest, so 07:30:00 gives 07:30. A missing text, one
// without a colon, or parts that are not numbers give the default.
QTime deHora(const std::optional<QString>& texto, const QTime& defecto)
{
    if (!texto)
        return defecto;
    const QStringList partes = texto->split(QLatin1Char(':'));
    if (partes.size() < 2)
        return defecto;
    bool okH = false;
    bool okM = false;
    const int h = partes.at(0).toInt(&okH);
    const int m = partes.at(1).toInt(&okM);
    if (!okH || !okM)
        return defecto;
    // An hour or minute out of range is not expected; the picker then opens at the default.
    const QTime hora(h, m);
    // QTime refuses values such as 25:00, which end up at the default too.
    return hora.isValid() ? hora : defecto;
}

HorarioAvisos::HorarioAvisos(Api* api, const Json& horario, std::function<void()> recargar, QWidget* padre)
    : QWidget(padre), api_(api), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("horario-avisos"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    // When the server says the schedule is not available the block stays hidden and empty, with
    // none of its controls created.
    if (!json::verdad(horario, "disponible")) {
        hide();
        return;
    }

    if (const std::optional<QString> ausencia = json::textoSi(horario, "ausencia")) {
        auto* l = new Texto({}, this);
        l->ponerTexto(QStringLiteral("Tienes días fuera: {}. Tus avisos esperan hasta que vuelvas."), {*ausencia});
        l->setObjectName(QStringLiteral("ausencia"));
        l->setWordWrap(true);
        l->setFont(fuenteTema(13));
        columna->addWidget(l);
    }

    const Json& noMolestar = submapa(horario, "no_molestar");
    // The optional is kept beside the text to show, so elegir still receives what was really
    // stored, or nothing.
    const std::optional<QString> desde = json::textoSi(noMolestar, "desde");
    const std::optional<QString> hasta = json::textoSi(noMolestar, "hasta");
    const QString desdeTexto = desde.value_or(horaTexto(kDesde));
    const QString hastaTexto = hasta.value_or(horaTexto(kHasta));
    auto* fila = new FilaInterruptor(QStringLiteral("No molestar"), {}, true, true, this);
    fila->setObjectName(QStringLiteral("fila-no-molestar"));
    fila->interruptor()->setObjectName(QStringLiteral("no-molestar"));
    fila->ponerTexto(QStringLiteral("De {} a {}. Lo urgente suena igual."), {desdeTexto, hastaTexto});
    const bool silencio = json::verdad(noMolestar, "activo");
    fila->ponerValor(silencio);
    // Sends the switch alone, without the hours.
    connect(fila->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) {
        Json cambio = Json::object();
        cambio["no_molestar"] = Json::object();
        cambio["no_molestar"]["activo"] = nuevo;
        lanzar(guardar(cambio));
    });
    columna->addWidget(fila);
    // The hours can be changed only while the quiet period is on. Turning it on saves, reloads and
    // brings the buttons with the new block.
    if (silencio) {
        // Side by side while they fit, one under the other in a narrow window at a large text size.
        auto* linea = new DisposicionFluida(nullptr, 8);
        auto* bDesde = botonHora(QStringLiteral("no-molestar-desde"), QStringLiteral("Desde"), desdeTexto, this);
        auto* bHasta = botonHora(QStringLiteral("no-molestar-hasta"), QStringLiteral("Hasta"), hastaTexto, this);
        connect(bDesde, &QPushButton::clicked, this, [this, desde] {
            lanzar(elegir(QStringLiteral("no_molestar"), QStringLiteral("desde"), desde, kDesde));
        });
        connect(bHasta, &QPushButton::clicked, this, [this, hasta] {
            lanzar(elegir(QStringLiteral("no_molestar"), QStringLiteral("hasta"), hasta, kHasta));
        });
        linea->addWidget(bDesde);
        linea->addWidget(bHasta);
        columna->addLayout(linea);
    }

    const Json& resumen = submapa(horario, "resumen_dia");
    const std::optional<QString> hora = json::textoSi(resumen, "hora");
    const QString horaResumen = hora.value_or(horaTexto(kResumen));
    auto* filaResumen = new FilaInterruptor(QStringLiteral("Resumen del día"), {}, true, true, this);
    filaResumen->setObjectName(QStringLiteral("fila-resumen-dia"));
    filaResumen->interruptor()->setObjectName(QStringLiteral("resumen-dia"));
    filaResumen->ponerTexto(
        QStringLiteral("Lo demás junto en un solo aviso a las {}. Los mensajes y las reuniones te llegan al momento."),
        {horaResumen});
    const bool diario = json::verdad(resumen, "activo");
    filaResumen->ponerValor(diario);
    connect(filaResumen->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) {
        Json cambio = Json::object();
        cambio["resumen_dia"] = Json::object();
        cambio["resumen_dia"]["activo"] = nuevo;
        lanzar(guardar(cambio));
    });
    columna->addWidget(filaResumen);
    // Same rule as above: the hour button exists only while the summary is on.
    if (diario) {
        auto* linea = new QHBoxLayout;
        auto* b = botonHora(QStringLiteral("resumen-hora"), QStringLiteral("A las"), horaResumen, this);
        connect(b, &QPushButton::clicked, this, [this, hora] {
            lanzar(elegir(QStringLiteral("resumen_dia"), QStringLiteral("hora"), hora, kResumen));
        });
        linea->addWidget(b);
        linea->addStretch(1);
        columna->addLayout(linea);
    }
}

// Opens the picker at the stored hour, or at the default when that cannot be read, and saves the
// choice. Cancelling saves nothing.
QCoro::Task<> HorarioAvisos::elegir(QString grupo, QString clave, std::optional<QString> guardada, QTime defecto)
{
    QPointer<HorarioAvisos> vivo(this);
    const QTime inicial = deHora(guardada, defecto);
    QCoro::Task<std::optional<QTime>> pedida = elegirHora(this, inicial);
    const std::optional<QTime> elegida = co_await pedida;
    // Saved only while the block is still shown.
    if (!vivo || !elegida || !montada(this))
        co_return;
    const std::string g = json::s(grupo);
    Json cambio = Json::object();
    cambio[g] = Json::object();
    // The hour goes together with the switch set to on. Choosing 22:30 as the start sends
    // {"no_molestar": {"activo": true, "desde": "22:30"}}.
    cambio[g]["activo"] = true;
    cambio[g][json::s(clave)] = json::s(horaTexto(*elegida));
    QCoro::Task<> guardado = guardar(cambio);
    co_await guardado;
}

// Sends a change and, if it worked, asks for the reload. After a failure nothing is reloaded, so
// the block keeps showing the values it was built with. The change is taken by value, so it lasts
// through the wait.
QCoro::Task<> HorarioAvisos::guardar(Json cambio)
{
    QPointer<HorarioAvisos> vivo(this);
    if (!api_)
        co_return;
    // Copied first: the reload may rebuild the section and take this block away.
    const std::function<void()> recargar = recargar_;
    QCoro::Task<Json> envio = ajustes::guardarPreferencias(*api_, cambio);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const bool hecho = (co_await intento).has_value();
    // An empty reload function is allowed and skipped; calling it would throw.
    if (hecho && vivo && recargar)
        recargar();
}
