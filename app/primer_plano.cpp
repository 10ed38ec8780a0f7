/*
 * Runs the root's work on leaving and returning, asking the Raiz callbacks each time which Api is
 * shown; a callback left unset counts as a no. alPausar() stores the time of two clocks, and
 * alReanudar() turns them into absences that decide the lock and the reload.
 */
#include "primer_plano.h"

#include "api.h"
#include "cola.h"
#include "preferencias.h"
#include "reloj.h"
#include "tareas.h"
#include "uso.h"

PrimerPlano::PrimerPlano(Raiz raiz, QObject* padre) : QObject(padre), raiz_(std::move(raiz))
{
    desdeArranque_.start();
    ahora = [] { return reloj(); };
    monotono = [this] { return desdeArranque_.elapsed(); };
    relojCola_.setInterval(kColaMs);
    connect(&relojCola_, &QTimer::timeout, this, &PrimerPlano::tic);
    relojCola_.start();
}

void PrimerPlano::tic()
{
    Api* api = raiz_.mostrada ? raiz_.mostrada() : nullptr;
    if (api && raiz_.dentro && raiz_.dentro() && api->cola().porMandar() > 0)
        lanzar(api->mandarCola());
}

void PrimerPlano::alPausar()
{
    pausadaEn_ = ahora();
    pausadaMono_ = monotono();
    Api* api = raiz_.mostrada ? raiz_.mostrada() : nullptr;
    if (api && raiz_.dentro && raiz_.dentro() && raiz_.propia && api == raiz_.propia())
        enviarUso(api);
}

void PrimerPlano::alReanudar()
{
    qint64 ausencia = 0;
    qint64 ausenciaMono = 0;
    if (pausadaEn_)
        ausencia = pausadaEn_->msecsTo(ahora());
    if (pausadaMono_)
        ausenciaMono = monotono() - *pausadaMono_;
    // Cleared before the early returns, so a second resume does not count the same absence again.
    pausadaEn_.reset();
    pausadaMono_.reset();

    Api* api = raiz_.mostrada ? raiz_.mostrada() : nullptr;
    if (!api || !raiz_.dentro || !raiz_.dentro())
        return;
    // 59999 ms is 59 whole seconds and does not lock; 60000 ms does.
    if (api->prefs().bloqueo && (bloquea(ausencia) || bloquea(ausenciaMono)) && raiz_.bloquear)
        raiz_.bloquear();
    if (api->cola().porMandar() > 0)
        lanzar(api->mandarCola());
    if (api->pagoEnCurso && raiz_.hayNavegador && raiz_.hayNavegador() && raiz_.comprobarPago) {
        // The payment check reloads the screens itself.
        raiz_.comprobarPago(api);
        return;
    }
    // Whole minutes by the wall clock: 179999 ms gives 2 and skips the reload, 180000 gives 3.
    if (ausencia / 60000 < 3 && !api->refrescarAlVolver)
        return;
    // Cleared first, so a request made during the reload is kept.
    api->refrescarAlVolver = false;
    api->refrescar();
}
