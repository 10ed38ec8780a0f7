/*
 * Builds the team page's sections for the week's shifts and for pending shift swaps, and runs the
 * coroutines that add a shift or ask for a swap. The builders read the loaded data in a
 * VistaEquipo and give buttons only to the person who may use them; the click handlers keep their
 * own copy of it. A write starts from a click, waits for a dialog or the server, and then tests
 * the page again, because it may have closed during the wait. A new shift shows up by reloading
 * the page, not by patching its widgets.
 */
#include "pantallas/modulos/turnos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantallas/ajustes/ajustes_mas.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"

namespace modulos {

// The end is asked for as a clock time only, so its date is worked out here. Monday 22:00 with
// 06:00 gives Tuesday 06:00, because Monday 06:00 is not later than the start; 09:00 with 15:00
// stays on the same day. The result is in local time.
QDateTime finDeTurno(const QDateTime& inicio, const QTime& fin)
{
    const QDateTime mismoDia(inicio.date(), fin);
    // The comparison must stay strict: with >=, 09:00 to 09:00 would give a shift of no length.
    if (mismoDia > inicio)
        return mismoDia;
    // Across midnight, or 24 hours when both times are equal: the clock time of the next calendar day.
    return QDateTime(inicio.date().addDays(1), fin);
}

// A swap passes two hands in order: while "pedido", only the person it was asked of decides, and
// managing the team gives no right yet; once "aceptado", only someone who manages decides. Any
// other state gives false. A missing a_user_id is an empty optional, which equals no yoId.
bool decideCambio(const Json& cambio, bool manda, qint64 yoId)
{
    const QString estado = json::texto(cambio, "estado");
    if (estado == QLatin1String("pedido"))
        return json::entero(cambio, "a_user_id") == yoId;
    return estado == QLatin1String("aceptado") && manda;
}

// Only "pedido" is tested: any other state gets the text of an accepted swap.
QString estadoCambio(const Json& cambio)
{
    if (json::texto(cambio, "estado") == QLatin1String("pedido"))
        return t(QStringLiteral("Falta que acepte {}"), {json::texto(cambio, "a")});
    return t(QStringLiteral("Aceptado: falta la persona titular"));
}

QString tituloTurno(const Json& turno)
{
    // The day is what fechaLarga writes before its first comma; a text without a comma is kept
    // whole.
    QString largo = fechaLarga(json::texto(turno, "inicio"));
    if (const auto coma = largo.indexOf(QLatin1Char(',')); coma >= 0)
        largo.truncate(coma);
    // Only the start's day is named, so a shift from 22:00 to 06:00 shows its end hour without
    // saying that it falls on the next day.
    return largo + QStringLiteral(" · ") + _hm(json::en(turno, "inicio")) + QStringLiteral("–") + _hm(json::en(turno, "fin"));
}

// The type of time off is added only for someone who manages; the others get just the name and the
// period.
QString lineaLibran(const Json& libres, bool manda)
{
    QStringList entradas;
    for (const Json& l : _lista(libres)) {
        QString periodo = _periodo(l);
        if (manda)
            periodo += QStringLiteral(", ") + t(json::texto(l, "tipo_texto")).toLower();
        entradas << json::texto(l, "nombre") + QStringLiteral(" (") + periodo + QLatin1Char(')');
    }
    return t(QStringLiteral("🌴 Libran: {}"), {entradas.join(QStringLiteral(" · "))});
}

namespace {

QWidget* tarjetaCambio(const VistaEquipo& v, const Json& cambio)
{
    const std::optional<qint64> id = json::entero(cambio, "id");
    // A swap without an id gets 0 here, but only in object names. The handlers keep the optional
    // itself, so idOAviso can still tell that the id is missing.
    const QString clave = QString::number(id.value_or(0));
    // Stays null when this person has nothing to decide, and the row is then built without
    // buttons.
    QWidget* botones = nullptr;
    if (decideCambio(cambio, v.manda, v.yoId)) {
        botones = new QWidget;
        // This local hides the function fila inside the block; the call in the return below is
        // outside it and reaches the function.
        auto* fila = new QHBoxLayout(botones);
        fila->setContentsMargins(0, 0, 0, 0);
        QToolButton* no = botonIcono(QStringLiteral("cambio-no-") + clave, QStringLiteral("close"), QStringLiteral("No"));
        QToolButton* si = botonIcono(QStringLiteral("cambio-si-") + clave, QStringLiteral("check"), QStringLiteral("Sí"),
                                     QColor(Colores::verde));
        fila->addWidget(no);
        fila->addWidget(si);
        QObject::connect(si, &QToolButton::clicked, si, [v, id] {
            const std::optional<qint64> i = idOAviso(v.pagina, id);
            if (!i)
                return;
            OpcionesEscritura op;
            op.conMensaje = true;
            // The number is copied into the inner lambda because the write is a coroutine and may
            // still need it after this handler has returned.
            lanzar(escribirEquipo(v, [i = *i](Api& a) { return decidirCambio(a, i, true); }, op));
        });
        QObject::connect(no, &QToolButton::clicked, no, [v, id] {
            if (const std::optional<qint64> i = idOAviso(v.pagina, id))
                lanzar(escribirEquipo(v, [i = *i](Api& a) { return decidirCambio(a, i, false); }));
        });
    }
    const QString titulo = json::texto(cambio, "de") + QStringLiteral(" → ") + json::texto(cambio, "a");
    return tarjeta(QStringLiteral("cambio-") + clave, {fila(QStringLiteral("cambio-fila-") + clave, QStringLiteral("swap_horiz"),
                                                            titulo, estadoCambio(cambio), botones)});
}

// The widget at the row's end depends on who looks: someone who manages gets the delete button,
// even on their own shift; otherwise the shift's owner gets "Cambiar", but only while no swap is
// pending; anyone else gets nothing.
QWidget* filaTurno(const VistaEquipo& v, const Json& turno)
{
    const std::optional<qint64> id = json::entero(turno, "id");
    const QString clave = QString::number(id.value_or(0));
    QString subtitulo = json::texto(turno, "nombre");
    const Json& cambio = json::en(turno, "cambio");
    if (cambio.is_object())
        subtitulo = t(QStringLiteral("{} · Cambio pedido a {}"), {subtitulo, json::texto(cambio, "a")});
    QWidget* alFinal = nullptr;
    if (v.manda) {
        QToolButton* quitar = botonIcono(QStringLiteral("turno-quitar-") + clave, QStringLiteral("delete"), QStringLiteral("Quitar"));
        QObject::connect(quitar, &QToolButton::clicked, quitar, [v, id] {
            if (const std::optional<qint64> i = idOAviso(v.pagina, id))
                lanzar(escribirSiConfirma(v, QStringLiteral("Quitar el turno"), QStringLiteral("¿Lo quitas del cuadrante?"),
                                          [i = *i](Api& a) { return quitarTurno(a, i); }));
        });
        alFinal = quitar;
    } else if (json::entero(turno, "user_id") == v.yoId && cambio.is_null()) {
        QPushButton* cambiar = boton(QStringLiteral("turno-cambiar-") + clave, QStringLiteral("Cambiar"), {}, "texto");
        // The shift is captured by copy: the reference points into a list local to seccionTurnos,
        // gone by the time of the click.
        QObject::connect(cambiar, &QPushButton::clicked, cambiar, [v, turno] { lanzar(_pedirCambio(v, turno)); });
        alFinal = cambiar;
    }
    return fila(QStringLiteral("turno-") + clave, QStringLiteral("schedule"), tituloTurno(turno), subtitulo, alFinal);
}

} // namespace

// An empty list still gives the titled section, so a caller that wants nothing shown must look at
// "cambios" first.
QWidget* seccionCambios(const VistaEquipo& v)
{
    QVBoxLayout* columna = nullptr;
    QWidget* s = seccion(QStringLiteral("cambios"), QStringLiteral("Cambios de turno"), &columna);
    for (const Json& c : _lista(json::en(v.datos, "cambios")))
        columna->addWidget(tarjetaCambio(v, c));
    return s;
}

// The column takes filaSemana as its first row and the section becomes its parent, so the caller
// must not delete it or place it elsewhere.
QWidget* seccionTurnos(const VistaEquipo& v, QWidget* filaSemana)
{
    QVBoxLayout* columna = nullptr;
    QWidget* s = seccion(QStringLiteral("turnos"), {}, &columna);
    columna->addWidget(filaSemana);
    const Json turnos = _lista(json::en(v.datos, "turnos"));
    if (turnos.empty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay turnos esta semana."), QStringLiteral("event_busy"));
        vacio->setObjectName(QStringLiteral("sin-turnos"));
        columna->addWidget(vacio);
    }
    for (const Json& turno : turnos)
        columna->addWidget(filaTurno(v, turno));
    // Independent of the shifts: a week without any can still show who is off.
    const Json libres = _lista(json::en(v.datos, "libres_semana"));
    if (!libres.empty()) {
        QLabel* libran = rotuloClase(lineaLibran(libres, v.manda), false);
        libran->setObjectName(QStringLiteral("libran"));
        columna->addWidget(libran);
    }
    if (v.manda) {
        QPushButton* nuevo = boton(QStringLiteral("turno-nuevo"), QStringLiteral("Nuevo turno"), QStringLiteral("add"), "texto");
        QObject::connect(nuevo, &QPushButton::clicked, nuevo, [v] { lanzar(_turno(v)); });
        columna->addWidget(nuevo, 0, Qt::AlignLeft);
    }
    return s;
}

// ---- New shift

DialogoTurno::DialogoTurno(QWidget* contexto, const Json& personas, QDate lunes)
    : DialogoModulos(contexto, QStringLiteral("nuevo-turno"), QStringLiteral("Nuevo turno"), QStringLiteral("Poner el turno"))
    , lunes_(lunes)
{
    personas_ = new Desplegable;
    personas_->setObjectName(QStringLiteral("turno-persona"));
    // A person without an id is left out, since the id stored with the item is what persona()
    // reads back.
    for (const Json& p : _lista(personas))
        if (const auto id = json::entero(p, "id"))
            personas_->addItem(json::texto(p, "nombre"), *id);
    anadir(QStringLiteral("Persona"), personas_);
    botonInicio_ = boton(QStringLiteral("turno-inicio"), {}, QStringLiteral("play_arrow"), "contorno");
    botonFin_ = boton(QStringLiteral("turno-fin"), {}, QStringLiteral("stop"), "contorno");
    cuerpo()->addWidget(botonInicio_);
    cuerpo()->addWidget(botonFin_);
    cuerpo()->addStretch(1);
    connect(botonInicio_, &QPushButton::clicked, this, [this] { lanzar(elegirInicio()); });
    connect(botonFin_, &QPushButton::clicked, this, [this] { lanzar(elegirFin()); });
    // Must come after both buttons exist: it writes their first texts and leaves the accept button
    // disabled until a start and an end are chosen.
    pintar();
}

// With no person to choose the index is -1; without this test the empty data would turn into the
// id 0.
std::optional<qint64> DialogoTurno::persona() const
{
    if (personas_->currentIndex() < 0)
        return std::nullopt;
    return personas_->currentData().toLongLong();
}

// Has to run after every change of inicio_ or fin_, as the buttons' texts and the accept button
// are refreshed nowhere else.
void DialogoTurno::pintar()
{
    botonInicio_->setText(inicio_ ? diaYHora(*inicio_) : t(QStringLiteral("Día y hora de empezar")));
    botonFin_->setText(fin_ ? fin_->toString(QStringLiteral("HH:mm")) : t(QStringLiteral("Hora de acabar")));
    aceptar()->setEnabled(persona().has_value() && inicio_ && fin_);
}

// Offers 09:00 on the Monday given to the dialog. Cancelling keeps the earlier choice.
QCoro::Task<> DialogoTurno::elegirInicio()
{
    QPointer<DialogoTurno> vivo(this);
    QCoro::Task<std::optional<QDateTime>> pedido = _elegirFechaHora(this, QDateTime(lunes_, QTime(9, 0)), false);
    const std::optional<QDateTime> elegido = co_await pedido;
    // The dialog may be destroyed while the selector is open, so vivo is tested before any member
    // is touched.
    if (!vivo || !elegido)
        co_return;
    inicio_ = elegido;
    pintar();
}

// The hour is not compared with the start: one that is earlier or equal is valid, and finDeTurno
// moves it to the next day.
QCoro::Task<> DialogoTurno::elegirFin()
{
    QPointer<DialogoTurno> vivo(this);
    QCoro::Task<std::optional<QTime>> pedido = elegirHora(this, QTime(15, 0));
    const std::optional<QTime> elegida = co_await pedido;
    if (!vivo || !elegida)
        co_return;
    fin_ = elegida;
    pintar();
}

// Sends the shift once and, if the server asks for confirmation, a second time with forzar set.
// The view is taken by value so that the coroutine owns it, whatever happens to the button that
// started it.
QCoro::Task<> _turno(VistaEquipo v)
{
    if (!montada(v.pagina))
        co_return;
    QPointer<DialogoTurno> d = new DialogoTurno(v.pagina, json::en(v.datos, "personas"), v.lunes);
    QCoro::Task<bool> espera = aceptado(d);
    const bool aceptada = co_await espera;
    // Dialog, page and Api may each have gone during the wait. The tests on the three fields are
    // what make the dereferences below valid.
    if (!aceptada || !d || !montada(v.pagina) || !v.api || !d->persona() || !d->inicio() || !d->fin())
        co_return;
    NuevoTurno turno;
    turno.persona = *d->persona();
    turno.inicio = *d->inicio();
    turno.fin = finDeTurno(turno.inicio, *d->fin());

    std::optional<ApiError> rechazo;
    try {
        QCoro::Task<Json> envio = ponerTurno(*v.api, turno);
        co_await envio;
    } catch (const ApiError& e) {
        // Kept for later because C++ allows no co_await inside a catch block, and the question
        // below needs one.
        rechazo = e;
    }
    if (rechazo) {
        if (!montada(v.pagina))
            co_return;
        // Only a rejection that carries "necesita_confirmar" leads to the question; any other is
        // shown and ends the attempt.
        if (!json::verdad(rechazo->datos, "necesita_confirmar")) {
            avisar(v.pagina, rechazo->mensaje);
            co_return;
        }
        // The shift clashes with a day off: put it anyway only when the person says so.
        OpcionesConfirmar op;
        op.si = QStringLiteral("Ponerlo igual");
        QCoro::Task<bool> pregunta = confirmar(v.pagina, QStringLiteral("Libra ese día"), rechazo->mensaje, op);
        const bool si = co_await pregunta;
        if (!si || !montada(v.pagina) || !v.api)
            co_return;
        // The same shift goes out again with just this flag changed, so person and hours are those
        // the question was about.
        turno.forzar = true;
        QCoro::Task<Json> forzado = ponerTurno(*v.api, turno);
        QCoro::Task<std::optional<Json>> intento = intentar(v.pagina, std::move(forzado));
        const std::optional<Json> hecho = co_await intento;
        if (!hecho)
            co_return;
    }
    // Reached by a shift accepted at once and by a forced one, so both end with the same notice
    // and reload.
    if (montada(v.pagina)) {
        avisar(v.pagina, QStringLiteral("Turno puesto."));
        if (v.recargar)
            v.recargar();
    }
}

// Asks for a colleague and sends the request; the shift itself stays as it is until the two steps
// in decideCambio are done.
QCoro::Task<> _pedirCambio(VistaEquipo v, Json turno)
{
    if (!montada(v.pagina))
        co_return;
    const std::optional<qint64> turnoId = idOAviso(v.pagina, json::entero(turno, "id"));
    if (!turnoId)
        co_return;
    // Both lists must grow together, because the chosen position in nombres is used as an index
    // into ids. With people 7, 9 and 12 and yoId 9, ids holds 7 and 12, and choosing position 1
    // gives 12.
    QList<qint64> ids;
    QStringList nombres;
    for (const Json& p : _lista(json::en(v.datos, "personas"))) {
        const auto id = json::entero(p, "id");
        if (!id || *id == v.yoId)
            continue;
        ids << *id;
        nombres << json::texto(p, "nombre");
    }
    if (ids.isEmpty()) {
        avisar(v.pagina, QStringLiteral("No hay nadie más en el equipo."));
        co_return;
    }
    QCoro::Task<std::optional<int>> eleccion =
        elegirUno(v.pagina, QStringLiteral("elegir-cambio"), QStringLiteral("¿Con quién lo cambias?"), nombres);
    const std::optional<int> elegido = co_await eleccion;
    if (!elegido || !montada(v.pagina))
        co_return;
    const qint64 a = ids.at(*elegido);
    OpcionesEscritura op;
    op.hecho = QStringLiteral("Pedido: cuando acepte, lo aprueba la persona titular.");
    // The view is moved away here, so nothing after this line may use v; the lambda carries its
    // own copies of the two ids.
    QCoro::Task<> escritura = escribirEquipo(std::move(v), [turnoId = *turnoId, a](Api& api) { return pedirCambio(api, turnoId, a); }, op);
    co_await escritura;
}

} // namespace modulos
