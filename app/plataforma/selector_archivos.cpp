#include "selector_archivos.h"
#include "puesto.h"

#include "idioma.h"
#include "widgets/hoja.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <memory>


SelectorArchivos& SelectorArchivos::actual()
{
    if (SelectorArchivos* s = puestoDe<SelectorArchivos>())
        return *s;
    static auto* propio = new SelectorArchivosQt;
    return *propio;
}

void SelectorArchivos::poner(SelectorArchivos* selector)
{
    puestoDe<SelectorArchivos>() = selector;
}

QCoro::Task<QStringList> SelectorArchivosQt::elegir(Tipo tipo)
{
    const bool imagenes = tipo != Tipo::VariosArchivos;
    QPointer<QFileDialog> dialogo = new QFileDialog(QApplication::activeWindow());
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->setFileMode(tipo == Tipo::UnaImagen ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    if (imagenes) {
        dialogo->setNameFilter(Idioma::t(QStringLiteral("Imágenes")) + QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.gif *.heic *.JPG *.JPEG *.PNG *.WEBP *.GIF *.HEIC)"));
        dialogo->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    }
    // Resumes even when the window under it goes and takes the dialog along.
    QCoro::Task<int> eleccion = esperarDialogo(dialogo.data());
    const int resultado = co_await eleccion;
    if (!dialogo)
        co_return QStringList{};
    const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> fin(dialogo.data(), [](QFileDialog* d) { d->deleteLater(); });
    if (resultado != QDialog::Accepted)
        co_return QStringList{};
    co_return dialogo->selectedFiles();
}
