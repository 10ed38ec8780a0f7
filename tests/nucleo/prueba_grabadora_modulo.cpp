#include <QFile>
#include <QtTest>

#include "plataforma/grabadora.h"

namespace {

// Whether a library whose file name holds `nombre` is mapped into this process.
bool mapeadaGrabadoraModulo(const QByteArray& nombre)
{
    QFile mapas(QStringLiteral("/proc/self/maps"));
    if (!mapas.open(QIODevice::ReadOnly))
        return false;
    return mapas.readAll().contains(nombre);
}

} // namespace

// The voice recorder lives in a module loaded on its first use, so that starting the program does not
// load Qt Multimedia and the sound libraries behind it.
class PruebaGrabadoraModulo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cargaLaDeMultimediaSoloAlPedirla()
    {
        Grabadora::poner(nullptr);
#ifdef Q_OS_LINUX
        QVERIFY(!mapeadaGrabadoraModulo("libQt6Multimedia"));
        QVERIFY(!mapeadaGrabadoraModulo("korvela_grabadora"));
#endif
        Grabadora& g = Grabadora::actual();
        QCOMPARE(QByteArray(g.metaObject()->className()), QByteArray("GrabadoraQt"));
        // The same one on every call.
        QCOMPARE(&Grabadora::actual(), &g);
#ifdef Q_OS_LINUX
        QVERIFY(mapeadaGrabadoraModulo("korvela_grabadora"));
        QVERIFY(mapeadaGrabadoraModulo("libQt6Multimedia"));
#endif
    }
};

QTEST_MAIN(PruebaGrabadoraModulo)
#include "prueba_grabadora_modulo.moc"
