// The team's two ads forms: a month's figures and a new ad for the client's approval.

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "pantallas/marketing/servidor_anuncios.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/etiqueta_encima.h"

namespace anuncios {
namespace {

// A field with its label inside its border, as every form's fields have it; the platform drop-down
// beside them carries the kit's label of the same kind above it.
void ponerCampo(Lista* lista, const QString& etiqueta, QWidget* campo, const QString& nombre)
{
    campo->setObjectName(nombre);
    ponerEtiqueta(campo, etiqueta);
    lista->anadir(campo);
}

// Returns the field so that the form can keep it and read its text on saving. The input hint only
// suggests a keyboard with digits and separators. Letters can still get in, which is why
// `cuerpoCifras` checks the text later.
QLineEdit* campoNumero(Lista* lista, const QString& etiqueta, const QString& nombre)
{
    auto* c = new QLineEdit;
    c->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ponerCampo(lista, etiqueta, c, nombre);
    return c;
}

// The platforms as a drop-down (label shown, key kept), on `elegida`.
Desplegable* desplegablePlataformas(const Json& plataformas, const QString& elegida)
{
    auto* d = new Desplegable;
    // Anything but a map adds no entries here, and the check below then supplies the only one.
    if (plataformas.is_object())
        for (const auto& [clave, valor] : plataformas.items())
            d->addItem(json::comoTexto(valor), json::q(clave));
    // `elegida` must be in the list, or `findData` would give -1 and leave nothing selected. With
    // no map and `elegida` "google", the drop-down holds one entry that reads "google" and has
    // that same key.
    if (d->findData(elegida) < 0)
        d->addItem(elegida, elegida);
    // The selection is made before the forms connect to `currentIndexChanged`, so it does not
    // reach their handler. It needn't, since `plataforma_` already holds this key.
    d->setCurrentIndex(d->findData(elegida));
    return d;
}

} // namespace

QCoro::Task<std::optional<Adjunto>> elegirFoto(QWidget* contexto, QPointer<Api> api)
{
    if (!api)
        co_return std::nullopt;
    auto eleccion = elegirAdjuntos(contexto, api->dispositivo(), {.soloFotos = true});
    const QList<Adjunto> fotos = co_await eleccion;
    // An empty list is the normal result of picking nothing, and `first()` must not be called on
    // it.
    if (fotos.isEmpty())
        co_return std::nullopt;
    co_return fotos.first();
}

} // namespace anuncios

// `plataforma_` starts on the map's first key, or "google" when there is none, and the drop-down
// opens on that same value. The two must agree from the start because the handler only runs on a
// change.
CifrasAnuncios::CifrasAnuncios(Api* api, qint64 servicio, Json plataformas, QWidget* padre)
    : Pagina(QStringLiteral("Apuntar cifras"), padre), api_(api), servicio_(servicio),
      plataforma_(anuncios::primeraPlataforma(plataformas, QStringLiteral("google")))
{
    setObjectName(QStringLiteral("CifrasAnuncios"));
    auto* lista = new Lista;
    lista->columna()->setSpacing(6);
    // Prefilled with the current month by the app's own clock, and left editable so that an
    // earlier month can be entered.
    mes_ = new QLineEdit(anuncios::mesDe(reloj().date()));
    anuncios::ponerCampo(lista, QStringLiteral("Mes (AAAA-MM)"), mes_, QStringLiteral("cifras-mes"));
    auto* plataforma = anuncios::desplegablePlataformas(plataformas, plataforma_);
    plataforma->setObjectName(QStringLiteral("cifras-plataforma"));
    lista->anadir(conEtiquetaEncima(plataforma, QStringLiteral("Plataforma")));
    // Keeps the entry's key and not its label, since the key is what `guardar` puts in the body.
    connect(plataforma, &QComboBox::currentIndexChanged, this, [this, plataforma] { plataforma_ = plataforma->currentData().toString(); });
    gasto_ = anuncios::campoNumero(lista, QStringLiteral("Invertido (€)"), QStringLiteral("cifras-gasto"));
    impresiones_ = anuncios::campoNumero(lista, QStringLiteral("Impresiones"), QStringLiteral("cifras-impresiones"));
    clics_ = anuncios::campoNumero(lista, QStringLiteral("Clics"), QStringLiteral("cifras-clics"));
    contactos_ = anuncios::campoNumero(lista, QStringLiteral("Contactos"), QStringLiteral("cifras-contactos"));
    ventas_ = anuncios::campoNumero(lista, QStringLiteral("Ventas (€, si se saben)"), QStringLiteral("cifras-ventas"));
    notas_ = new QLineEdit;
    anuncios::ponerCampo(lista, QStringLiteral("Nota para el cliente"), notas_, QStringLiteral("cifras-notas"));
    auto* guardar = new QPushButton(t(QStringLiteral("Guardar")));
    guardar->setObjectName(QStringLiteral("cifras-guardar"));
    // The local button hides the method of the same name, hence `this->guardar()`.
    connect(guardar, &QPushButton::clicked, this, [this] { lanzar(this->guardar()); });
    lista->anadirEspacio(8);
    lista->anadir(guardar);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Checks the figures, sends them and closes the page only on success. Each earlier exit leaves the
// form open with its text as typed.
QCoro::Task<> CifrasAnuncios::guardar()
{
    QPointer<CifrasAnuncios> vivo(this);
    QString malo;
    // The values fill `CamposCifras` by position and are all strings, so the compiler would not
    // notice two of them swapped. Keep this order the same as the struct's declaration.
    const std::optional<Json> cuerpo = anuncios::cuerpoCifras(
        {mes_->text(), plataforma_, gasto_->text(), impresiones_->text(), clics_->text(), contactos_->text(), ventas_->text(), notas_->text()},
        &malo);
    // Nothing has been sent yet. `malo` holds the offending text, so typing "12x" as the clicks
    // warns that «12x» is not a valid number.
    if (!cuerpo) {
        avisar(this, QStringLiteral("«{}» no es un número válido."), {malo});
        co_return;
    }
    if (!api_)
        co_return;
    auto envio = anuncios::cifras(*api_, servicio_, *cuerpo);
    auto intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    auto r = co_await intento;
    // The page may have been destroyed during the wait, so `vivo` is tested before any member is
    // used. An empty `r` means the save failed, and the form stays open for another try.
    if (vivo && r)
        cerrar(true);
}

// Works like the figures form, except that the platform falls back to "meta" when the map has no
// keys.
NuevoAnuncio::NuevoAnuncio(Api* api, qint64 servicio, Json plataformas, QWidget* padre)
    : Pagina(QStringLiteral("Subir un anuncio"), padre), api_(api), servicio_(servicio),
      plataforma_(anuncios::primeraPlataforma(plataformas, QStringLiteral("meta")))
{
    setObjectName(QStringLiteral("NuevoAnuncio"));
    auto* lista = new Lista;
    lista->columna()->setSpacing(6);
    titulo_ = new QLineEdit;
    anuncios::ponerCampo(lista, QStringLiteral("Título"), titulo_, QStringLiteral("anuncio-titulo"));
    auto* plataforma = anuncios::desplegablePlataformas(plataformas, plataforma_);
    plataforma->setObjectName(QStringLiteral("anuncio-plataforma"));
    lista->anadir(conEtiquetaEncima(plataforma, QStringLiteral("Plataforma")));
    connect(plataforma, &QComboBox::currentIndexChanged, this, [this, plataforma] { plataforma_ = plataforma->currentData().toString(); });
    texto_ = new QPlainTextEdit;
    medirLineas(texto_, 2, 6, true);
    anuncios::ponerCampo(lista, QStringLiteral("Texto del anuncio"), texto_, QStringLiteral("anuncio-texto"));
    imagen_ = new QPushButton(icono(QStringLiteral("image"), QPalette::ButtonText), t(QStringLiteral("Imagen (opcional)")));
    imagen_->setObjectName(QStringLiteral("anuncio-imagen"));
    ponerClase(imagen_, "contorno");
    connect(imagen_, &QPushButton::clicked, this, [this] { lanzar(elegirImagen()); });
    lista->anadir(imagen_);
    auto* subir = new QPushButton(t(QStringLiteral("Subir")));
    subir->setObjectName(QStringLiteral("anuncio-subir"));
    // `this->` is needed here too, because the local button is also called `subir`.
    connect(subir, &QPushButton::clicked, this, [this] { lanzar(this->subir()); });
    lista->anadirEspacio(8);
    lista->anadir(subir);
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

QCoro::Task<> NuevoAnuncio::elegirImagen()
{
    QPointer<NuevoAnuncio> vivo(this);
    auto eleccion = anuncios::elegirFoto(this, api_);
    std::optional<Adjunto> foto = co_await eleccion;
    // Leaving the picker without a photo keeps the one chosen before, if there was one. `vivo`
    // comes first because the page may be gone by the time the picker closes.
    if (!vivo || !foto)
        co_return;
    foto_ = std::move(foto);
    // The button's text is where the form shows which photo will go with the ad.
    imagen_->setText(foto_->nombre);
}

QCoro::Task<> NuevoAnuncio::subir()
{
    QPointer<NuevoAnuncio> vivo(this);
    // The title is the only field required here, and one made of spaces counts as empty. The text
    // may be blank, and `foto_` stays empty when no image was chosen.
    const QString titulo = titulo_->text().trimmed();
    if (titulo.isEmpty()) {
        avisar(this, QStringLiteral("Pon un título."));
        co_return;
    }
    if (!api_)
        co_return;
    auto envio = anuncios::subirAnuncio(*api_, servicio_, titulo, texto_->toPlainText().trimmed(), plataforma_, foto_);
    auto intento = intentar(this, std::move(envio), QStringLiteral("Subido: el cliente lo verá para aprobarlo."));
    auto r = co_await intento;
    // After a failed upload the page stays open with title, text and photo still in place, so
    // pressing the button again sends the same ad.
    if (vivo && r)
        cerrar(true);
}
