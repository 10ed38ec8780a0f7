#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/servicio/caja_fuerte.h"
#include "pantallas/servicio/servicio.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

// The "Archivos" tab: upload, the service's files, and the credentials vault at the end.

QList<QWidget*> ServicioPagina::archivos(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    auto* subir = new QPushButton(icono(QStringLiteral("upload"), QPalette::ButtonText), t(QStringLiteral("Subir un archivo")));
    subir->setObjectName(QStringLiteral("subir-archivo"));
    ponerClase(subir, "contorno");
    connect(subir, &QPushButton::clicked, this, [this, recargar] { lanzar(subirArchivos(recargar)); });
    vistas << subir;
    const Json& lista = json::lista(s, "archivos");
    if (lista.empty())
        vistas << new Vacio(QStringLiteral("Aún no hay archivos."), QStringLiteral("folder_open"));
    const auto color = [](const QWidget* w) { return w->palette().color(QPalette::WindowText); };
    for (const Json& a : lista) {
        const QString nombre = json::texto(a, "nombre");
        const QString ruta = QStringLiteral("/archivos/") + rutas::segmento(json::texto(a, "id"));
        auto* fila = new Tocable([this, ruta, nombre] {
            if (api_)
                lanzar(abrirFichero(this, api_.data(), ruta, nombre));
        });
        fila->setObjectName(QStringLiteral("archivo-") + json::texto(a, "id"));
        fila->setAccessibleName(nombre);
        ponerClase(fila, "tarjeta");
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(14, 8, 14, 8);
        const bool imagen = Adjunto{nombre, {}}.esImagen();
        h->addWidget(new IconoVista(imagen ? QStringLiteral("image") : QStringLiteral("description"), 22, color));
        auto* textos = new QVBoxLayout;
        auto* titulo = new Literal(nombre);
        titulo->setWordWrap(true);
        textos->addWidget(titulo);
        auto* sub = new Literal(subtituloArchivo(a));
        sub->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(sub, "pequeno");
        textos->addWidget(sub);
        h->addLayout(textos, 1);
        h->addWidget(new IconoVista(QStringLiteral("open_in_new"), 18, color));
        vistas << fila;
    }
    vistas << new CajaFuerte(api_, id_);
    return vistas;
}

QCoro::Task<> ServicioPagina::subirArchivos(Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo());
    const QList<Adjunto> elegidos = co_await eleccion;
    if (elegidos.isEmpty())
        co_return;
    for (const Adjunto& a : elegidos) {
        // A page that left stops the sequence, without a reload.
        if (!vivo || !montada(this) || !api_)
            co_return;
        auto envio = api_->subirArchivo(id_, a.nombre, a.bytes);
        auto intento = intentar(this, std::move(envio));
        const std::optional<Json> r = co_await intento;
        if (r && vivo && montada(this))
            avisar(this, QStringLiteral("Subido: {}"), {a.nombre});
    }
    if (!vivo || !montada(this))
        co_return;
    auto recarga = recargar();
    co_await recarga;
}
