/*
 * Loads the referral data through a Cargador and turns the answer into the page's list.
 * leerRecomendar makes the request and construir receives its JSON, which holds either the link
 * and figures or just `disponible` as false. The static object at the end registers the page under
 * its name, so that it can be created by name like the others.
 */
#include "pantallas/ajustes/recomendar.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/qr.h"
#include "widgets/qr_sesion.h"
#include "widgets/texto.h"

namespace {

// A missing figure is shown as 0.
QString cifraRecomendar(const Json& m, const char* clave) { return numero(json::numero(m, clave).value_or(0)); }

} // namespace

QCoro::Task<Json> leerRecomendar(QPointer<Api> api)
{
    // The session may have ended between the building of the loader and this call. The throw then
    // ends the task with an error, as a failed request would.
    if (!api)
        throw std::runtime_error("Sin sesión");
    QCoro::Task<Json> pedida = ajustes::recomendar(*api);
    co_return co_await std::move(pedida);
}

RecomendarPagina::RecomendarPagina(Api* api, QWidget* padre)
    : Pagina(QStringLiteral("Recomendar Korvela"), padre), api_(api)
{
    setObjectName(QStringLiteral("RecomendarPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The load holds a QPointer of its own and not `this`, so it depends on the session alone and
    // can tell when that has gone.
    QPointer<Api> a = api_;
    cargador_ = new Cargador([a] { return leerRecomendar(a); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* RecomendarPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 16, 16, 16));
    // ajustes::recomendar sets this after a 404. The notice is then the whole page, as there is no
    // link to show.
    if (json::esFalso(datos, "disponible")) {
        auto* vacio = new Vacio(QStringLiteral("Se activa al actualizar el servidor."), QStringLiteral("hourglass_empty"));
        vacio->setObjectName(QStringLiteral("no-disponible"));
        lista->anadir(vacio);
        return lista;
    }
    // An absent `premio` and an empty one both lead to the general invitation.
    const std::optional<QString> premio = json::textoSi(datos, "premio");
    auto* saludo = new Saludo(QStringLiteral("tavi"), QStringLiteral("¿Conoces a alguien?"),
                              premio && !premio->isEmpty()
                                  ? *premio
                                  : QStringLiteral("Si conoces a alguien que necesite una web o una app, pásale tu "
                                                   "enlace. ¡Gracias!"));
    saludo->setObjectName(QStringLiteral("saludo"));
    lista->anadir(saludo);
    auto* hueco = new QWidget;
    hueco->setFixedHeight(10);
    lista->anadir(hueco);

    const QString enlace = json::texto(datos, "enlace");
    const QString texto = json::texto(datos, "texto");
    auto* qr = new QrGrande(enlace, QStringLiteral("Tu enlace"), QStringLiteral("Código ") + json::texto(datos, "codigo"),
                            texto);
    qr->setObjectName(QStringLiteral("qr-recomendar"));
    conectarQr(qr, this, api_);
    lista->anadir(qr);

    auto* whatsapp = new QPushButton(icono(QStringLiteral("chat"), QPalette::HighlightedText),
                                     t(QStringLiteral("Enviar por WhatsApp")));
    whatsapp->setObjectName(QStringLiteral("enviar-whatsapp"));
    // The text is translated when the button is built, so a language change must set it again.
    // With the button as context, the connection ends when the button is deleted.
    connect(Idioma::avisador(), &Idioma::cambiado, whatsapp,
            [whatsapp] { whatsapp->setText(t(QStringLiteral("Enviar por WhatsApp"))); });
    // The message is captured by value, since `datos` is only lent to this method and the click
    // comes later.
    connect(whatsapp, &QPushButton::clicked, this, [this, texto] { lanzar(abrirEnlace(this, whatsappCon({}, texto))); });
    auto* margen = new QWidget;
    auto* fila = new QVBoxLayout(margen);
    fila->setContentsMargins(0, 10, 0, 0);
    fila->addWidget(whatsapp);
    lista->anadir(margen);
    auto* hueco2 = new QWidget;
    hueco2->setFixedHeight(14);
    lista->anadir(hueco2);

    auto* altas = new Cifra(QStringLiteral("Se han dado de alta"), cifraRecomendar(datos, "altas"));
    altas->setObjectName(QStringLiteral("altas"));
    auto* clientes = new Cifra(QStringLiteral("Ya son clientes"), cifraRecomendar(datos, "clientes"));
    clientes->setObjectName(QStringLiteral("clientes"));
    lista->anadir(new Rejilla({altas, clientes}));
    return lista;
}

// The page needs nothing but the session, so the user and the arguments are ignored.
static const RegistroPagina registroRecomendar(QStringLiteral("RecomendarPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new RecomendarPagina(api);
});
