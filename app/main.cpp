#include "main.h"

#include <QPointer>

#include "api.h"
#include "cola.h"
#include "ganchos.h"
#include "preferencias.h"
#include "raiz.h"
#include "tareas.h"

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

    // entrarDemo and entrarVerComo are set where the demonstration and view-as Apis are built.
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
