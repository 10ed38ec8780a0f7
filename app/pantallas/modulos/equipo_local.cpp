/*
 * Shows one week of the team page and moves between weeks without losing what is on screen. The
 * loader asks for semana_, and construir() turns each answer into a fresh list of sections and
 * records that week in mostrada_. When a move fails, semana_ goes back to mostrada_, so the arrows
 * count from the week the user sees. The sections share a VistaEquipo value holding the data, the
 * Api, the page and a way to reload; their handlers keep copies of it.
 */
#include "pantallas/modulos/equipo_local.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/modulos/dias_libres.h"
#include "pantallas/modulos/fichajes.h"
#include "pantallas/modulos/fichar.h"
#include "pantallas/modulos/listas.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/servidor.h"
#include "pantallas/modulos/turnos.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace modulos {

// Qt numbers weekdays from Monday as 1 to Sunday as 7, so a Thursday (4) goes back three days, a
// Sunday six and a Monday none.
QDate lunesDe(const QDate& dia) { return dia.addDays(-(dia.dayOfWeek() - 1)); }

// A negative count goes back: -1 gives the Monday seven days earlier. The count is widened before
// the product so that the multiplication cannot overflow an int.
QDateTime moverSemana(const QDateTime& lunes, int semanas)
{
    // Calendar days, never 168 hours: a week across a clock change still starts at midnight.
    return QDateTime(lunes.date().addDays(7 * qint64(semanas)), QTime(0, 0));
}

// Text is tested first and only trimmed; any other value that is not a map is written as plain
// text, so an unexpected shape still yields something to show.
QString tramoTexto(const Json& tramo)
{
    if (tramo.is_string())
        return json::comoTexto(tramo).trimmed();
    if (!tramo.is_object())
        return json::comoTexto(tramo);
    const QString desde = _hm(json::en(tramo, "entrada"));
    const QString hasta = _hm(json::en(tramo, "salida"));
    return desde + QStringLiteral("–") + (hasta.isEmpty() ? QStringLiteral("…") : hasta);
}

// Walks every entry of the map and gathers its segments into one list. Anything but a map gives an
// empty string, which tarjetaReloj() takes as the sign to leave the line out.
QString lineaHoy(const Json& yo)
{
    QStringList tramos;
    const Json& hoy = json::en(yo, "hoy");
    if (hoy.is_object())
        for (const auto& [clave, valor] : hoy.items())
            for (const Json& tramo : json::lista(valor, "tramos"))
                tramos << tramoTexto(tramo);
    return tramos.join(QStringLiteral(" · "));
}

namespace {

// The view is taken by value because the coroutine outlives the click that started it, and the
// card with its handler may be replaced meanwhile. The page is checked again after the wait, and
// only a successful clocking reloads.
QCoro::Task<> ficharYRecargar(VistaEquipo v)
{
    if (!v.api || !montada(v.pagina))
        co_return;
    QCoro::Task<bool> fichaje = _fichar(v.pagina, v.api);
    const bool bien = co_await fichaje;
    if (bien && montada(v.pagina) && v.recargar)
        v.recargar();
}

QWidget* tarjetaReloj(const VistaEquipo& v)
{
    const Json& yo = json::mapa(v.datos, "yo");
    // One flag picks the status text, the button's label and its icon, so they cannot disagree
    // within a card.
    const bool dentro = json::verdad(yo, "dentro");
    QList<QWidget*> hijos;
    auto* estado = new Texto;
    estado->setObjectName(QStringLiteral("reloj-estado"));
    if (dentro)
        estado->ponerTexto(QStringLiteral("Estás dentro desde las {}"), {_hm(json::en(yo, "desde"))});
    else
        estado->ponerTexto(QStringLiteral("Estás fuera"));
    ponerClase(estado, "tituloMedio");
    estado->setWordWrap(true);
    hijos << estado;
    auto* mes = new Texto;
    mes->setObjectName(QStringLiteral("reloj-mes"));
    mes->ponerTexto(QStringLiteral("Este mes: {}"), {horas(json::en(yo, "minutos_mes"))});
    ponerClase(mes, "pequeno");
    hijos << mes;
    if (const QString hoy = lineaHoy(yo); !hoy.isEmpty()) {
        auto* linea = new Texto;
        linea->setObjectName(QStringLiteral("reloj-hoy"));
        linea->ponerTexto(QStringLiteral("Hoy: {}"), {hoy});
        linea->setWordWrap(true);
        ponerClase(linea, "pequeno");
        hijos << linea;
    }
    if (json::verdad(v.datos, "sitio_fichaje")) {
        QLabel* nota = rotuloClase(QStringLiteral("Solo se ficha desde el local: la app mira dónde estás al fichar."), true, "nota");
        nota->setObjectName(QStringLiteral("reloj-sitio"));
        hijos << nota;
    }
    // Not disabled while a clock is under way: a second tap is a call of its own.
    QPushButton* fichar = boton(QStringLiteral("fichar"), dentro ? QStringLiteral("Fichar la salida") : QStringLiteral("Fichar la entrada"),
                                dentro ? QStringLiteral("logout") : QStringLiteral("login"));
    // Captures a copy of the view, since the reference parameter ends with this function while the
    // button lives on.
    QObject::connect(fichar, &QPushButton::clicked, fichar, [v] { lanzar(ficharYRecargar(v)); });
    hijos << fichar;
    return tarjeta(QStringLiteral("reloj"), hijos);
}

QWidget* filaSemana(const VistaEquipo& v, QPointer<EquipoLocalPagina> pagina)
{
    auto* extra = new QWidget;
    auto* fila = new QHBoxLayout(extra);
    fila->setContentsMargins(0, 0, 0, 0);
    QToolButton* antes = botonIcono(QStringLiteral("semana-anterior"), QStringLiteral("chevron_left"), QStringLiteral("Semana anterior"));
    QToolButton* despues =
        botonIcono(QStringLiteral("semana-siguiente"), QStringLiteral("chevron_right"), QStringLiteral("Semana siguiente"));
    // Six days after the Monday is the Sunday, so the label covers the full week shown.
    QLabel* rango = rotuloClase(_dia(json::s(_iso(v.lunes))) + QStringLiteral("–") + _dia(json::s(_iso(v.lunes.addDays(6)))), false, "pequeno");
    rango->setObjectName(QStringLiteral("semana"));
    rango->setWordWrap(false);
    fila->addWidget(antes);
    fila->addWidget(rango);
    fila->addWidget(despues);
    // The arrows hold a guarded pointer, so a click after the page has gone does nothing.
    QObject::connect(antes, &QToolButton::clicked, extra, [pagina] {
        if (pagina)
            pagina->mover(-1);
    });
    QObject::connect(despues, &QToolButton::clicked, extra, [pagina] {
        if (pagina)
            pagina->mover(1);
    });
    return titulo(QStringLiteral("Turnos"), extra);
}

// Ties the page's name to a factory that needs only the Api; both Json arguments are ignored.
const RegistroPagina registroEquipoLocal(QStringLiteral("EquipoLocalPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new EquipoLocalPagina(api);
});

} // namespace

} // namespace modulos

EquipoLocalPagina::EquipoLocalPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Tu equipo"), padre), api_(api)
{
    setObjectName(QStringLiteral("EquipoLocalPagina"));
    // Starts at this week's Monday at midnight, the form moverSemana() also returns. It must be
    // set, along with capas_, before nuevoCargador(), which uses both.
    semana_ = QDateTime(modulos::lunesDe(reloj().date()), QTime(0, 0));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    nuevoCargador();
}

void EquipoLocalPagina::recargar()
{
    if (cargador_)
        lanzar(cargador_->recargar());
}

void EquipoLocalPagina::mover(int semanas)
{
    // Changed before the load starts, because the loader reads semana_ at that moment. Each call
    // counts from the chosen week, so two quick taps on the next arrow ask for two weeks ahead.
    semana_ = modulos::moverSemana(semana_, semanas);
    if (cargador_)
        lanzar(cargador_->recargar());
    else
        nuevoCargador();
}

void EquipoLocalPagina::nuevoCargador()
{
    if (cargador_) {
        // Asked from inside the old body: it goes on the next turn.
        capas_->removeWidget(cargador_);
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The session's Api outlives its pages, and the loader is the page's own child: each load asks
    // for the week chosen when it starts, and a newer one drops the answer of an older one.
    Api* api = api_;
    cargador_ = new Cargador([this, api] { return modulos::equipo(*api, semana_.date()); },
        [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    // A failed load with older data still on screen returns to the week shown. After a failed step
    // from week A, the next tap asks for A+1 again, not A+2. Before the first body is built
    // mostrada_ is invalid and the chosen week stays for a retry.
    connect(cargador_, &Cargador::cambiado, this, [this] {
        if (cargador_ && cargador_->error() && cargador_->hayDatos() && mostrada_.isValid())
            semana_ = mostrada_;
    });
    capas_->addWidget(cargador_);
}

QWidget* EquipoLocalPagina::construir(const Json& datos)
{
    // Written only here, so it names the week of the last body built. That holds because answers
    // overtaken by a newer request never get this far.
    mostrada_ = semana_;
    modulos::VistaEquipo v = modulos::vistaDe(datos, semana_.date());
    v.api = api_;
    v.pagina = this;
    QPointer<EquipoLocalPagina> vivo(this);
    // Handlers in the sections keep this function, so it holds the page weakly and does nothing
    // once the page is gone.
    v.recargar = [vivo] {
        if (vivo)
            vivo->recargar();
    };
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("equipo"));
    lista->columna()->setSpacing(12);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lista->anadir(modulos::tarjetaReloj(v));
    // An empty array still shows this section, which then explains that no site is set; the same
    // test is used for days off below. Shift swaps differ: their section appears only when there
    // is at least one.
    if (v.manda && json::en(v.datos, "sitios").is_array())
        lista->anadir(modulos::seccionSitios(v));
    lista->anadir(modulos::seccionEquipoAhora(v));
    if (!modulos::_lista(json::en(v.datos, "cambios")).empty())
        lista->anadir(modulos::seccionCambios(v));
    lista->anadir(modulos::seccionTurnos(v, modulos::filaSemana(v, vivo)));
    if (json::en(v.datos, "dias_libres").is_array())
        lista->anadir(modulos::seccionLibres(v));
    lista->anadir(modulos::seccionListas(v));
    lista->columna()->addStretch(1);
    return lista;
}
