/*
 * Links the card's signals to the session: sharing starts a coroutine on the device, and notices
 * go to the message bar. The handlers do not wait for the sharing to end.
 */
#include "widgets/qr_sesion.h"

#include <QPointer>

#include "api.h"
#include "ayudas.h"
#include "dispositivo.h"
#include "tareas.h"
#include "widgets/qr.h"

namespace {

// The device and the text are taken by value, so the coroutine's own copies last until the sharing
// ends, whatever the caller does meanwhile.
QCoro::Task<> compartirTextoQr(std::shared_ptr<Dispositivo> d, QString texto)
{
    QCoro::Task<void> hecho = d->compartirTexto(texto);
    co_await std::move(hecho);
}

QCoro::Task<> compartirArchivoQr(std::shared_ptr<Dispositivo> d, QString nombre, QByteArray png, QString texto)
{
    QCoro::Task<void> hecho = d->compartirArchivo(nombre, png, texto);
    co_await std::move(hecho);
}

} // namespace

void conectarQr(QrGrande* qr, QWidget* contexto, Api* api)
{
    // Guarded pointers, since either object may be gone when a button is pressed; then, or with no
    // device, the press does nothing.
    QPointer<QWidget> ctx(contexto);
    QPointer<Api> a(api);
    QObject::connect(qr, &QrGrande::compartirTexto, contexto, [a, ctx](const QString& texto) {
        if (a && a->dispositivo() && ctx)
            lanzar(intentar(ctx, compartirTextoQr(a->dispositivo(), texto)));
    });
    QObject::connect(qr, &QrGrande::compartirArchivo, contexto,
                     [a, ctx](const QString& nombre, const QByteArray& png, const QString& texto) {
                         if (a && a->dispositivo() && ctx)
                             lanzar(intentar(ctx, compartirArchivoQr(a->dispositivo(), nombre, png, texto)));
                     });
    QObject::connect(qr, &QrGrande::avisar, contexto, [ctx](const QString& m) {
        if (ctx)
            avisar(ctx, m);
    });
}
