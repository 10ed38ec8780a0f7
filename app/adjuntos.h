#pragma once
// The helpers that go through the device services: choosing attachments and opening a server file.
//
//   QList<Adjunto> a = co_await elegirAdjuntos(this, api->dispositivo(), {.soloFotos = true});
//   co_await abrirFichero(this, api, "/archivos/12", "factura.pdf");
//   co_await abrirFichero(this, api, "/archivos/12", "justificante", nombrePorBytes);  // named by its bytes
//
// Any device object with `foto(maximo)`, `galeria(maximo)`, `archivos(maximo)` (and
// `abrirArchivo(nombre, bytes)`) serves.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "ayudas.h"
#include "dispositivo.h"
#include "plataforma/selector_archivos.h"

struct OpcionesAdjuntos {
    int limiteMb = 20;
    bool soloFotos = false;
    QString textoArchivo = QStringLiteral("Elegir un archivo");
};

// The sheet of sources: "foto", "galeria", "archivo", or empty when dismissed.
QCoro::Task<QString> elegirFuenteAdjuntos(QWidget* contexto, bool soloFotos, QString textoArchivo);
// Keeps the files of at most `limiteMb` MB, in order, and says so when one is left out.
QList<Adjunto> dentroDelLimite(const QWidget* contexto, QList<Adjunto> adjuntos, int limiteMb);

template <typename D>
QCoro::Task<QList<Adjunto>> elegirAdjuntos(QWidget* contexto, std::shared_ptr<D> dispositivo,
                                            OpcionesAdjuntos op = {})
{
    QPointer<QWidget> vivo(contexto);
    // Every awaited task is a named local: GCC 12 destroys temporaries of a co_await operand twice,
    // also inside a conditional expression.
    QCoro::Task<QString> eleccion = elegirFuenteAdjuntos(contexto, op.soloFotos, op.textoArchivo);
    const QString fuente = co_await std::move(eleccion);
    if (fuente.isEmpty() || !vivo)
        co_return QList<Adjunto>();
    // Files over the limit come back unread, with their size only.
    const qint64 maximo = qint64(op.limiteMb) * 1024 * 1024;
    QList<Adjunto> elegidos;
    std::exception_ptr fallo;
    try {
        // The picker opens at once, owned by the caller's window (and gone with it).
        if (fuente == QLatin1String("foto")) {
            auto tarea = [&] {
                SelectorArchivos::Dueno dueno(vivo);
                return dispositivo->foto(maximo);
            }();
            auto foto = co_await tarea;
            if (foto)
                elegidos.append(*foto);
        } else if (fuente == QLatin1String("galeria")) {
            auto tarea = [&] {
                SelectorArchivos::Dueno dueno(vivo);
                return dispositivo->galeria(maximo);
            }();
            elegidos = co_await tarea;
        } else {
            auto tarea = [&] {
                SelectorArchivos::Dueno dueno(vivo);
                return dispositivo->archivos(maximo);
            }();
            elegidos = co_await tarea;
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!montada(vivo))
        co_return QList<Adjunto>();
    if (fallo) {
        avisar(vivo, esFalloDispositivo(fallo) ? mensajeDe(fallo) : QStringLiteral("No se ha podido abrir."));
        co_return QList<Adjunto>();
    }
    co_return dentroDelLimite(vivo, std::move(elegidos), op.limiteMb);
}

// Decides the name a downloaded file opens under from its bytes.
using NombrarFichero = std::function<QString(const QByteArray& bytes)>;

// Announced and, without `nombrar`, opened under `nombre`.
template <typename A>
QCoro::Task<> abrirFichero(QWidget* contexto, A* api, QString ruta, QString nombre, NombrarFichero nombrar = {})
{
    QPointer<QWidget> vivo(contexto);
    QPointer<A> sesion(api);
    if (!sesion)
        co_return;
    avisar(contexto, QStringLiteral("Abriendo {}…"), {nombre});
    try {
        auto descarga = sesion->descargar(ruta);
        const QByteArray bytes = co_await descarga;
        if (!vivo || !sesion)
            co_return;
        // A type that is not only shown asks where to save it, in a dialog of the caller's window.
        auto apertura = [&] {
            SelectorArchivos::Dueno dueno(vivo);
            return sesion->dispositivo()->abrirArchivo(nombrar ? nombrar(bytes) : nombre, bytes);
        }();
        co_await apertura;
    } catch (...) {
        if (montada(vivo))
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (montada(vivo))
        quitarAviso(vivo);
}
