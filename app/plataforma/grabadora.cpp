/*
 * Chooses the recorder in use: one set with poner(), else one created by a module loaded at run
 * time, else a substitute that records nothing.
 */
#include "grabadora.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QString>

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

#include "puesto.h"

namespace {

// Without the recorder's module there is no microphone to offer.
class GrabadoraSinModulo : public Grabadora {
public:
    using Grabadora::Grabadora;
    bool hayMicrofono() override { return false; }
    void empezar(const QString&) override {}
    QCoro::Task<QString> parar() override { co_return QString{}; }
    void cancelar() override {}
};

// The folder of this library: the recorder's module is built and installed beside it.
QString carpetaGrabadoraModulo()
{
#ifndef Q_OS_WIN
    // Looks up the function's own address to learn which file holds it; if that fails, the
    // program's folder is used.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&carpetaGrabadoraModulo), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

Grabadora* cargarGrabadoraQt()
{
    QLibrary modulo(carpetaGrabadoraModulo() + QStringLiteral("/korvela_grabadora"));
    if (!modulo.load()) {
        // The bare name leaves the search to the system's library paths.
        modulo.setFileName(QStringLiteral("korvela_grabadora"));
        if (!modulo.load())
            return new GrabadoraSinModulo;
    }
    using Crear = Grabadora* (*)();
    // The module stays loaded when the local QLibrary goes, since its destructor does not unload;
    // the recorder's code depends on that.
    if (auto crear = reinterpret_cast<Crear>(modulo.resolve("korvelaCrearGrabadora")))
        return crear();
    return new GrabadoraSinModulo;
}

} // namespace

Grabadora& Grabadora::actual()
{
    if (Grabadora* g = puestoDe<Grabadora>())
        return *g;
    // The search runs once, so a failed load also lasts for the rest of the run.
    static Grabadora* propia = cargarGrabadoraQt();
    return *propia;
}

void Grabadora::poner(Grabadora* grabadora)
{
    puestoDe<Grabadora>() = grabadora;
}
