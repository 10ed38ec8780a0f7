#include "selector_archivos.h"
#include "puesto.h"

#include "idioma.h"
#include "widgets/hoja.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

namespace {

QPointer<QWidget>& duenoActual()
{
    static QPointer<QWidget> v;
    return v;
}

// A dialog of the window that asked for it (or, asked from nowhere, of the active one). The wait
// ends also when that window goes first and takes the dialog with it.
QCoro::Task<QStringList> mostrarSelector(QPointer<QFileDialog> dialogo)
{
    QCoro::Task<int> espera = esperarDialogo(dialogo.data());
    const int resultado = co_await std::move(espera);
    if (!dialogo)
        co_return QStringList{};
    const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> fin(dialogo.data(), [](QFileDialog* d) { d->deleteLater(); });
    if (resultado != QDialog::Accepted)
        co_return QStringList{};
    co_return dialogo->selectedFiles();
}

// Qt's own dialog in the app's language, not the system's: its words come from Qt's translations,
// loaded with the language, but its file model writes dates and sizes in the system's locale and has
// no translation for a folder's kind. The columns are name, size, kind and date.
class ArchivosEnSuIdioma final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int rol) const override
    {
        auto* archivos = qobject_cast<QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || !archivos || !indice.isValid())
            return QIdentityProxyModel::data(indice, rol);
        const QModelIndex fuente = mapToSource(indice);
        switch (indice.column()) {
        case 1:
            if (!archivos->isDir(fuente))
                return Idioma::locale().formattedDataSize(archivos->size(fuente));
            break;
        case 2:
            if (archivos->isDir(fuente))
                return Idioma::t(QStringLiteral("Carpeta"));
            break;
        case 3:
            return Idioma::locale().toString(archivos->lastModified(fuente), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};

QFileDialog* nuevoDialogo()
{
    QWidget* padre = SelectorArchivos::ventana();
    auto* dialogo = new QFileDialog(padre ? padre : QApplication::activeWindow());
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->setLocale(Idioma::locale());
    // Only Qt's own dialog takes it; the system's speaks the system's language.
    dialogo->setProxyModel(new ArchivosEnSuIdioma(dialogo));
    return dialogo;
}

} // namespace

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

SelectorArchivos::Dueno::Dueno(QWidget* vista) : anterior_(duenoActual())
{
    duenoActual() = vista ? vista->window() : nullptr;
}

SelectorArchivos::Dueno::~Dueno() { duenoActual() = anterior_; }

QWidget* SelectorArchivos::ventana() { return duenoActual().data(); }

QCoro::Task<QStringList> SelectorArchivosQt::elegir(Tipo tipo)
{
    const bool imagenes = tipo != Tipo::VariosArchivos;
    QPointer<QFileDialog> dialogo = nuevoDialogo();
    dialogo->setFileMode(tipo == Tipo::UnaImagen ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    if (imagenes) {
        dialogo->setNameFilter(Idioma::t(QStringLiteral("Imágenes")) + QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.gif *.heic *.JPG *.JPEG *.PNG *.WEBP *.GIF *.HEIC)"));
        dialogo->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    }
    QCoro::Task<QStringList> elegidos = mostrarSelector(dialogo);
    co_return co_await std::move(elegidos);
}

QCoro::Task<QString> SelectorArchivosQt::guardarComo(QString nombre)
{
    QPointer<QFileDialog> dialogo = nuevoDialogo();
    dialogo->setAcceptMode(QFileDialog::AcceptSave);
    dialogo->setFileMode(QFileDialog::AnyFile);
    dialogo->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialogo->selectFile(nombre);
    QCoro::Task<QStringList> elegidos = mostrarSelector(dialogo);
    const QStringList rutas = co_await std::move(elegidos);
    co_return rutas.value(0);
}
