#pragma once
// A temporary application folder, so that no test touches the real home folder.
//
//     CarpetaPrueba carpeta;
//     auto dispositivo = carpeta.dispositivo();     // a DispositivoEscritorio inside the folder
//     carpeta.escribir("app/preferencias.json", "{\"tema\":\"oscuro\"}");
//
// Building one also calls soporte::aislar(), which points HOME and the XDG folders of the whole test
// process at a temporary folder (also done when the program starts).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "dispositivo.h"

namespace soporte {
// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and TMPDIR at a temporary folder of this
// process (once per process; later calls do nothing).
void aislar();
}

class CarpetaPrueba {
public:
    CarpetaPrueba();

    QString ruta() const { return dir_.path(); }
    // The application folder given to the device ("<ruta>/app") and the temporary one ("<ruta>/tmp").
    QString app() const { return ruta() + QStringLiteral("/app"); }
    QString temporal() const { return ruta() + QStringLiteral("/tmp"); }

    // The device services over this folder (one object per CarpetaPrueba).
    std::shared_ptr<DispositivoEscritorio> dispositivo();

    // Files relative to ruta().
    QString archivo(const QString& relativa) const { return ruta() + QLatin1Char('/') + relativa; }
    void escribir(const QString& relativa, const QByteArray& bytes) const;
    QByteArray leer(const QString& relativa) const;
    bool existe(const QString& relativa) const;

private:
    QTemporaryDir dir_;
    std::shared_ptr<DispositivoEscritorio> dispositivo_;
};

// While alive, writing files larger than `bytes` fails at the system level (RLIMIT_FSIZE, as a full
// disk would: the write call fails), without killing the process (SIGXFSZ is ignored).
class DiscoLleno {
public:
    explicit DiscoLleno(long long bytes);
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

private:
    unsigned long long anterior_ = 0;
};
