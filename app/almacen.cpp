/*
 * Keeps a session token in the system keychain, with a copy in memory to fall back on. Reads and
 * writes each build a keychain job, run it under a time limit and then look at its error. The
 * first time-out or unexpected error sets a flag that is not cleared here, and from then on both
 * work on the memory copy alone. The pass store has no keychain side.
 */
#include "almacen.h"

#include <chrono>
#include <memory>
#include <qt6keychain/keychain.h>

#include "espera.h"

AlmacenToken::~AlmacenToken() = default;

namespace {

// Runs a keychain job and waits for it at most `limiteMs`. False on a time-out; the job then finishes
// (or not) on its own and deletes itself.
QCoro::Task<bool> correr(QKeychain::Job* job, int limiteMs)
{
    // The callers read the job's error and text after the wait, so it must outlive its finished
    // signal.
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a clear-text file
    bool terminado = false;
    const auto marca = QObject::connect(job, &QKeychain::Job::finished, job, [&terminado] { terminado = true; });
    job->start();
    Espera espera(job, std::chrono::milliseconds(limiteMs));
    espera.o(&QKeychain::Job::finished).hasta([&terminado] { return terminado; });
    const bool llego = co_await std::move(espera);
    // The handler writes to a local of this coroutine, so it is cut before the frame goes.
    if (!llego) {
        // The job may still finish later: let it delete itself then.
        QObject::disconnect(marca);
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    }
    QObject::disconnect(marca);
    co_return llego;
}

// Deletes a finished job on every way out of the caller's scope. After a time-out llego stays
// false and the job is left to delete itself.
struct BorrarLuego {
    QKeychain::Job* job;
    bool llego = false;
    ~BorrarLuego()
    {
        if (llego)
            job->deleteLater();
    }
};

} // namespace

AlmacenSeguro::AlmacenSeguro(QString servicio, int limiteMs) : servicio_(std::move(servicio)), limiteMs_(limiteMs) {}

AlmacenSeguro::~AlmacenSeguro() = default;

QCoro::Task<std::optional<QString>> AlmacenSeguro::leer()
{
    if (soloMemoria_)
        co_return memoria_;
    auto* job = new QKeychain::ReadPasswordJob(servicio_);
    job->setKey(clave());
    BorrarLuego borrar{job};
    borrar.llego = co_await correr(job, limiteMs_);
    if (!borrar.llego) {
        soloMemoria_ = true;
        co_return memoria_;
    }
    if (job->error() == QKeychain::NoError) {
        const QString t = job->textData();
        memoria_ = t.isEmpty() ? std::nullopt : std::optional<QString>(t);
        co_return memoria_;
    }
    // A missing entry is a normal answer, so the keychain stays in use.
    if (job->error() == QKeychain::EntryNotFound) {
        memoria_.reset();
        co_return std::nullopt;
    }
    soloMemoria_ = true;
    co_return memoria_;
}

QCoro::Task<void> AlmacenSeguro::guardar(std::optional<QString> token)
{
    if (token && token->isEmpty())
        token.reset();
    // Set before the keychain is tried, so a failure below leaves leer with the new value.
    memoria_ = token;
    if (soloMemoria_)
        co_return;
    QKeychain::Job* job = nullptr;
    if (token) {
        auto* w = new QKeychain::WritePasswordJob(servicio_);
        w->setTextData(*token);
        job = w;
    } else {
        job = new QKeychain::DeletePasswordJob(servicio_);
    }
    job->setKey(clave());
    BorrarLuego borrar{job};
    borrar.llego = co_await correr(job, limiteMs_);
    // llego is tested first because a timed-out job may already be deleted. Deleting an entry that
    // does not exist counts as done.
    const bool bien = borrar.llego
        && (job->error() == QKeychain::NoError || (!token && job->error() == QKeychain::EntryNotFound));
    if (!bien)
        soloMemoria_ = true;
}

QCoro::Task<std::optional<QString>> AlmacenPase::leer() { co_return token_; }

QCoro::Task<void> AlmacenPase::guardar(std::optional<QString> token)
{
    token_ = std::move(token);
    co_return;
}
