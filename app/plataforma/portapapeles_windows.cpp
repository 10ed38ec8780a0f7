#include "plataforma/portapapeles.h"

#include <QMimeData>
#include <QtEndian>

namespace {

// A registered clipboard format by name, as Qt's Windows clipboard maps it.
QString formato(const char* nombre)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(nombre));
}

QByteArray dwordCero()
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(0, b.data());
    return b;
}

} // namespace

void marcarSecreto(QMimeData* datos)
{
    // Clipboard history (Win+V) and cloud sync skip data that carries these formats; monitoring
    // programs are asked to ignore it.
    datos->setData(formato("ExcludeClipboardContentFromMonitorProcessing"), QByteArray(1, '\0'));
    datos->setData(formato("CanIncludeInClipboardHistory"), dwordCero());
    datos->setData(formato("CanUploadToCloudClipboard"), dwordCero());
}
