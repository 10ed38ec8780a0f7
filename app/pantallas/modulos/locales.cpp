/*
 * Shows a business's premises as cards and lets the person add, change and remove them. The page's
 * loader requests the data and hands it to construir, which makes a card for each premises through
 * tarjetaLocal and puts the button for a new one at the end. Adding and changing share the _local
 * dialog, while removal asks for confirmation first. Each successful write calls recargar, which
 * runs the loader again rather than altering the cards in place. Handlers hold guarded pointers to
 * the page and the session, as both can go away during a wait.
 */
#include "pantallas/modulos/locales.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

namespace modulos {

// The separator appears only between two non-empty parts: with no phone the address stands alone,
// and with neither the subtitle is empty.
QString subtituloLocal(const Json& local)
{
    QStringList partes;
    for (const char* clave : {"direccion", "telefono"})
        if (const QString v = json::texto(local, clave); !v.isEmpty())
            partes << v;
    return partes.join(QStringLiteral(" · "));
}

namespace {

// An empty `local` opens blank fields for new premises; a filled one opens them with its current
// values. The page, session and callback are taken by value because they are needed after the
// dialog's wait.
QCoro::Task<> _local(QPointer<QWidget> pagina, QPointer<Api> api, std::function<void()> recargar, std::optional<Json> local)
{
    if (!api || !montada(pagina))
        co_return;
    auto* dialogo = new DialogoModulos(pagina, QStringLiteral("local"), local ? QStringLiteral("Cambiar el local") : QStringLiteral("Nuevo local"),
                                       QStringLiteral("Guardar"));
    auto* nombre = new QLineEdit(local ? json::texto(*local, "nombre") : QString());
    nombre->setObjectName(QStringLiteral("local-nombre"));
    nombre->setPlaceholderText(t(QStringLiteral("El de la playa")));
    dialogo->anadir(QStringLiteral("Nombre"), nombre);
    auto* direccion = new QLineEdit(local ? json::texto(*local, "direccion") : QString());
    direccion->setObjectName(QStringLiteral("local-direccion"));
    dialogo->anadir(QStringLiteral("Dirección"), direccion);
    auto* telefono = new QLineEdit(local ? json::texto(*local, "telefono") : QString());
    telefono->setObjectName(QStringLiteral("local-telefono"));
    telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    dialogo->anadir(QStringLiteral("Teléfono"), telefono);
    dialogo->cuerpo()->addStretch(1);
    QPointer<QLineEdit> n(nombre), d(direccion), tl(telefono);
    // This is empty both for new premises and for existing ones whose id does not read. The two
    // cases look the same from here on, so whoever passes an existing premises must check its id
    // first.
    const std::optional<qint64> id = local ? json::entero(*local, "id") : std::nullopt;
    // The fields are read when this runs, not when it is created, so what goes is the text as
    // edited. If the session or one of the fields is gone, it returns nothing and no request is
    // made.
    EnvioDialogo envio = [api, id, n, d, tl]() -> std::optional<QCoro::Task<Json>> {
        if (!api || !n || !d || !tl)
            return std::nullopt;
        return guardarLocal(*api, id, n->text(), d->text(), tl->text());
    };
    QCoro::Task<bool> guardado = guardarConDialogo(dialogo, pagina, std::move(envio), QStringLiteral("Guardado."));
    const bool bien = co_await guardado;
    // A cancelled or failed save leaves the cards as they are; only a successful one needs fresh
    // data, and only while the page is still there to show it.
    if (bien && montada(pagina) && recargar)
        recargar();
}

// Being at namespace scope, this object is constructed during static initialization, with no call
// needed elsewhere in this file. The factory has no use for its two Json arguments, since the page
// needs only the session.
const RegistroPagina registroLocales(QStringLiteral("LocalesPagina"),
                                     [](Api* api, const Json&, const Json&) -> Pagina* { return new LocalesPagina(api); });

} // namespace

} // namespace modulos

LocalesPagina::LocalesPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Mis locales"), padre), api_(api)
{
    setObjectName(QStringLiteral("LocalesPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    Api* sesion = api;
    cargador_ = new Cargador([sesion] { return modulos::locales(*sesion); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

void LocalesPagina::recargar() { lanzar(cargador_->recargar()); }

// The main premises gets an empty tap function and a label at the end of its row; the others get
// the edit dialog and a remove button. The id is kept as an optional so that each action can check
// it, while the 0 used for a missing one goes only into object names.
QWidget* LocalesPagina::tarjetaLocal(const Json& local)
{
    const std::optional<qint64> id = json::entero(local, "id");
    const QString clave = QString::number(id.value_or(0));
    const bool principal = json::verdad(local, "principal");
    QPointer<LocalesPagina> vivo(this);
    QPointer<Api> api = api_;
    // The reload can be called long after this card was built, at the end of a dialog or a
    // removal, so it checks that the page still exists.
    std::function<void()> recarga = [vivo] {
        if (vivo)
            vivo->recargar();
    };
    // The main premises does not react to a tap.
    auto* tarjeta = new Tocable(principal ? std::function<void()>()
                                          : std::function<void()>([vivo, api, local, id, recarga] {
                                                // Without its id the edit would be saved as new premises.
                                                if (idOAviso(vivo, id))
                                                    lanzar(modulos::_local(vivo.data(), api, recarga, local));
                                            }));
    tarjeta->setObjectName(QStringLiteral("local-") + clave);
    tarjeta->setAccessibleName(json::texto(local, "nombre"));
    ponerClase(tarjeta, "tarjeta");
    auto* capas = new QVBoxLayout(tarjeta);
    capas->setContentsMargins(6, 0, 6, 0);
    QWidget* alFinal = nullptr;
    if (principal) {
        alFinal = modulos::rotuloClase(QStringLiteral("Principal"), true, "pequeno");
    } else {
        QToolButton* quitar = modulos::botonIcono(QStringLiteral("local-quitar-") + clave, QStringLiteral("delete"), QStringLiteral("Quitar"));
        connect(quitar, &QToolButton::clicked, this, [vivo, api, id, recarga] {
            const std::optional<qint64> leido = idOAviso(vivo, id);
            if (!leido)
                return;
            // This lambda captures nothing on purpose: captures live in the closure object, a
            // temporary that is destroyed as soon as this statement ends, while the coroutine is
            // still waiting. Parameters taken by value are copied into the coroutine's frame and
            // last until it finishes.
            lanzar([](QPointer<LocalesPagina> p, QPointer<Api> a, qint64 i, std::function<void()> r) -> QCoro::Task<> {
                if (!montada(p))
                    co_return;
                QCoro::Task<bool> pregunta = confirmar(p, QStringLiteral("Quitar el local"), QStringLiteral("Lo suyo se queda guardado."));
                const bool si = co_await pregunta;
                // The page and session are checked again because the question may stay open for
                // any length of time.
                if (!si || !montada(p) || !a)
                    co_return;
                QCoro::Task<Json> envio = modulos::quitarLocal(*a, i);
                QCoro::Task<std::optional<Json>> intento = intentar(p, std::move(envio));
                const std::optional<Json> hecho = co_await intento;
                // Without an answer the premises is still listed and nothing is reloaded.
                if (hecho && r)
                    r();
            }(vivo, api, *leido, recarga));
        });
        alFinal = quitar;
    }
    capas->addWidget(modulos::fila(QStringLiteral("local-fila-") + clave, principal ? QStringLiteral("store") : QStringLiteral("storefront"),
                                   json::texto(local, "nombre"), modulos::subtituloLocal(local), alFinal));
    return tarjeta;
}

QWidget* LocalesPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 16, 16, 96));
    lista->setObjectName(QStringLiteral("locales"));
    lista->columna()->setSpacing(8);
    // On a wide window the column stops growing at 760 pixels, and the alignment below centres it
    // horizontally.
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (const Json& l : modulos::_lista(json::en(datos, "locales")))
        lista->anadir(tarjetaLocal(l));
    QPointer<LocalesPagina> vivo(this);
    QPointer<Api> api = api_;
    QPushButton* nuevo = modulos::boton(QStringLiteral("local-nuevo"), QStringLiteral("Añadir un local"), QStringLiteral("add"), "texto");
    connect(nuevo, &QPushButton::clicked, this, [vivo, api] {
        // The final empty optional marks this as new premises, so no id check is needed here.
        lanzar(modulos::_local(vivo.data(), api, [vivo] {
            if (vivo)
                vivo->recargar();
        }, std::nullopt));
    });
    lista->anadir(nuevo);
    lista->columna()->addStretch(1);
    return lista;
}
