#include "main.h"

#include <QPointer>

#include "api.h"
#include "cola.h"
#include "demo/demo.h"
#include "ganchos.h"
#include "preferencias.h"
#include "raiz.h"
#include "tareas.h"
#include "ver_como.h"

namespace {

QPointer<Api> propiaInformante;
QtMessageHandler anterior = nullptr;

// Critical and fatal messages of Qt are the toolkit's errors: they go to the error report too.
void alMensajeQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje)
{
    if (anterior)
        anterior(tipo, contexto, mensaje);
    else
        qt_message_output(tipo, contexto, mensaje);
    if ((tipo == QtCriticalMsg || tipo == QtFatalMsg) && propiaInformante) {
        const std::optional<QString> pantalla =
            contexto.function ? std::optional<QString>(QString::fromUtf8(contexto.function)) : std::nullopt;
        lanzar(propiaInformante->informarError(mensaje, QString(), pantalla));
    }
}

// The demonstration: an Api answering from the data set, shown as a new root over the same state.
QCoro::Task<> entrarEnDemo(QPointer<KorvelaApp> raiz, Api* propia, QString conjunto)
{
    Api* api = co_await apiDemo(conjunto, propia->dispositivo());
    if (!raiz) {
        api->retirar();
        co_return;
    }
    raiz->mostrar(api, false);
}

// View-as: a failure to build the session reaches the caller, and the current root stays as it is.
QCoro::Task<> entrarEnVerComo(QPointer<KorvelaApp> raiz, Api* propia, Json pase)
{
    Api* api = co_await VerComo::apiVerComo(propia, pase);
    if (!raiz) {
        api->retirar();
        co_return;
    }
    raiz->mostrar(api, false);
}

QCoro::Task<> arrancar(QPointer<KorvelaApp> raiz, Api* propia)
{
    co_await propia->prefs().cargar();
    co_await propia->cola().cargar();
    if (!raiz)
        co_return;

    propiaInformante = propia;
    anterior = qInstallMessageHandler(alMensajeQt);
    ponerErrorSuelto([](std::exception_ptr e) {
        if (propiaInformante)
            lanzar(propiaInformante->informarError(e, QString()));
    });

    ganchos::entrarDemo = [raiz, propia](QString conjunto) { return entrarEnDemo(raiz, propia, conjunto); };
    ganchos::entrarVerComo = [raiz, propia](Json pase) { return entrarEnVerComo(raiz, propia, pase); };
    ganchos::volverAMiCuenta = [raiz, propia] {
        if (raiz)
            raiz->mostrar(propia, true);
    };
    raiz->mostrar(propia, true);
}

} // namespace

namespace korvela {
QWidget* crearRaiz()
{
    auto* raiz = new KorvelaApp(nullptr);
    auto* propia = new Api();
    propia->setParent(raiz);
    raiz->ponerPropia(propia);
    lanzar(arrancar(raiz, propia));
    return raiz;
}
}
