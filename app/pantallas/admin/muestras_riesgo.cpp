/*
 * Shows two boards read from the server: finished agent work that a person marks as good or bad,
 * and client accounts with their risk signals. Both pages install a loader in their constructor
 * and build their cards in construir from the answer. Only the samples board writes: its buttons
 * start puntuar, which asks for a note when the verdict is "mal", posts the body made by
 * cuerpoVeredicto and reloads. The risk board only displays, with nivelRiesgo turning the server's
 * colour word into a dot and a label.
 */
#include "pantallas/admin/muestras_riesgo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor_ventas.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

// Gives both boards the same card look. The card has no parent yet; it gets one when the page adds
// it to its list.
QFrame* tarjetaMuestrasRiesgo(const QString& nombre)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(nombre);
    ponerClase(tarjeta, "tarjeta");
    return tarjeta;
}

} // namespace

namespace admin {

// With "mal" the nota field is present even when no note was given, as an empty string. With any
// other verdict a note passed in is dropped. For example "mal" with "  falta el total " sends
// "falta el total".
Json cuerpoVeredicto(const QString& veredicto, const std::optional<QString>& nota)
{
    Json c = Json::object();
    c["veredicto"] = json::s(veredicto);
    if (veredicto == QLatin1String("mal"))
        c["nota"] = json::s(nota.value_or(QString()).trimmed());
    return c;
}

NivelRiesgo nivelRiesgo(const QString& color)
{
    if (color == QLatin1String("rojo"))
        return {QColor(Colores::rojo), QStringLiteral("Riesgo alto")};
    if (color == QLatin1String("ambar"))
        return {QColor(Colores::ambar), QStringLiteral("Ojo")};
    // Every other word, including an empty one, ends at the mildest level, so a colour added on
    // the server shows as "Leve" until it gets a branch here.
    return {QColor(Colores::verde), QStringLiteral("Leve")};
}

} // namespace admin

// ---- Samples

MuestrasPagina::MuestrasPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Revisión por muestras"), api, padre)
{
    setObjectName(QStringLiteral("MuestrasPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::leerTablero(api, QStringLiteral("/equipo/muestras")); });
}

// Rebuilds all the cards on each load. A judged sample is not removed by hand: the reload after
// puntuar brings whatever list the server then gives.
QWidget* MuestrasPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    auto* intro = new Texto(QStringLiteral("Unas pocas tareas terminadas por los agentes de tu zona. ¿Bien o mal?"));
    intro->setObjectName(QStringLiteral("muestras-intro"));
    intro->setWordWrap(true);
    ponerClase(intro, "pequeno");
    lista->anadir(intro);
    const QList<Json> muestras = equipo_mas::_l(json::en(datos, "muestras"));
    if (muestras.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Nada que revisar hoy."), QStringLiteral("fact_check"));
        vacio->setObjectName(QStringLiteral("muestras-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& m : muestras) {
        const QString id = json::texto(m, "id");
        const Json& peticion = json::mapa(m, "peticion");
        QFrame* tarjeta = tarjetaMuestrasRiesgo(QStringLiteral("muestra-") + id);
        auto* col = new QVBoxLayout(tarjeta);
        col->setContentsMargins(16, 14, 16, 10);
        col->setSpacing(6);
        col->addWidget(admin::rotulo(json::texto(peticion, "titulo"), false, 15, QFont::Bold));
        QLabel* quien = admin::rotulo(json::texto(peticion, "cliente") + QStringLiteral(" · 🤖 ") + json::texto(m, "agente"), false, 12);
        ponerClase(quien, "secundario");
        col->addWidget(quien);
        // The request and the answer are both optional. An empty one adds no widget at all, so no
        // bare "Pidió:" or empty box appears.
        if (const QString pedido = json::texto(peticion, "pedido"); !pedido.isEmpty())
            col->addWidget(admin::rotulo(t(QStringLiteral("Pidió: {}"), {pedido}), false, 13));
        if (const QString respuesta = json::texto(peticion, "respuesta"); !respuesta.isEmpty()) {
            // The agent's answer set apart in a box of its own.
            auto* caja = new QFrame;
            caja->setObjectName(QStringLiteral("muestra-respuesta-") + id);
            ponerClase(caja, "cajaTintada");
            auto* dentro = new QVBoxLayout(caja);
            dentro->setContentsMargins(0, 0, 0, 0);
            dentro->addWidget(admin::rotulo(respuesta, false, 13));
            col->addWidget(caja);
        }
        auto* botones = new QHBoxLayout;
        botones->addStretch(1);
        // A copy of the id for the two click handlers, which run long after the list of samples
        // has gone. It stays Json, while the text form above serves for object names.
        const Json idMuestra = json::en(m, "id");
        // The icon role follows the button's class: "texto" here, and null for the other button,
        // which has no class. If a class changes, the argument of rolIconoBoton has to change with
        // it.
        auto* mal = new QPushButton(icono(QStringLiteral("thumb_down"), rolIconoBoton("texto")), t(QStringLiteral("Mal")));
        mal->setObjectName(QStringLiteral("muestra-mal-") + id);
        ponerClase(mal, "texto");
        connect(mal, &QPushButton::clicked, this, [this, idMuestra] { lanzar(puntuar(idMuestra, QStringLiteral("mal"))); });
        botones->addWidget(mal);
        auto* bien = new QPushButton(icono(QStringLiteral("thumb_up"), rolIconoBoton(nullptr)), t(QStringLiteral("Bien")));
        bien->setObjectName(QStringLiteral("muestra-bien-") + id);
        connect(bien, &QPushButton::clicked, this, [this, idMuestra] { lanzar(puntuar(idMuestra, QStringLiteral("bien"))); });
        botones->addWidget(bien);
        col->addLayout(botones);
        lista->anadir(tarjeta);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Serves both buttons. Only "mal" opens a dialog; "bien" goes straight to the request. The
// parameters are taken by value because the coroutine goes on after the click handler has
// returned.
QCoro::Task<> MuestrasPagina::puntuar(Json id, QString veredicto)
{
    // While the dialog is open the page may be destroyed; this pointer then becomes null and the
    // check after the dialog stops the rest.
    QPointer<MuestrasPagina> vivo(this);
    std::optional<QString> nota;
    if (veredicto == QLatin1String("mal")) {
        QCoro::Task<std::optional<QString>> pedido =
            pedirTexto(this, QStringLiteral("¿Qué está mal?"),
                       {.etiqueta = QStringLiteral("Lo que falla y cómo debería ser"),
                        .ayuda = QStringLiteral("Vuelve al agente con tu nota y la tendrá en cuenta en sus próximas tareas."),
                        .lineas = 3,
                        .boton = QStringLiteral("Mandar")});
        nota = co_await std::move(pedido);
        // Closing the dialog gives no value and cancels the verdict too, so nothing is sent. An
        // accepted but empty note is a value and goes on.
        if (!nota)
            co_return;
    }
    // Placed after the branch so that it covers both verdicts, with or without a wait before it.
    if (!vivo || !montada(vivo) || !vivo->api_)
        co_return;
    // The id comes from the server's data and becomes one segment of the path, so it goes through
    // segmento first. If no path can be made, the coroutine ends without posting.
    const auto ruta = rutas::segura(vivo, [&] { return QStringLiteral("/equipo/muestras/") + rutas::segmento(json::comoTexto(id)); });
    if (!ruta)
        co_return;
    QCoro::Task<bool> escrito = vivo->accionYRecargar(*ruta, admin::cuerpoVeredicto(veredicto, nota));
    co_await std::move(escrito);
}

// ---- Clients at risk

RiesgoPagina::RiesgoPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Clientes en riesgo"), api, padre)
{
    setObjectName(QStringLiteral("RiesgoPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::leerTablero(api, QStringLiteral("/equipo/riesgo")); });
}

// Draws one card per account: a head with dot, name and level, then two lines for each signal. An
// account without signals still gets its head.
QWidget* RiesgoPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    const QList<Json> clientes = equipo_mas::_l(json::en(datos, "clientes"));
    if (clientes.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Ningún cliente con señales de riesgo."), QStringLiteral("sentiment_satisfied"));
        vacio->setObjectName(QStringLiteral("riesgo-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& c : clientes) {
        const admin::NivelRiesgo nivel = admin::nivelRiesgo(json::texto(c, "color"));
        QFrame* tarjeta = tarjetaMuestrasRiesgo(QStringLiteral("riesgo-") + json::texto(c, "cuenta_id"));
        auto* col = new QVBoxLayout(tarjeta);
        col->setContentsMargins(16, 14, 16, 14);
        col->setSpacing(6);
        auto* cabeza = new QHBoxLayout;
        cabeza->setSpacing(10);
        auto* punto = new QLabel;
        punto->setObjectName(QStringLiteral("riesgo-punto"));
        punto->setFixedSize(14, 14);
        QPixmap circulo(14, 14);
        // A new QPixmap has undefined contents, so without this fill the corners around the circle
        // could show noise.
        circulo.fill(Qt::transparent);
        {
            // The braces end the painter's life before the pixmap is handed to the label; painting
            // must be finished before the pixmap is copied or shown.
            QPainter pintor(&circulo);
            pintor.setRenderHint(QPainter::Antialiasing);
            // Without a pen the ellipse fills exactly the 14 by 14 square. An outline would be
            // drawn partly outside it and be cut at the edges.
            pintor.setPen(Qt::NoPen);
            // The colour painted is the one tinta gives for this page, so it can differ from the
            // plain one of the level.
            pintor.setBrush(tinta(this, nivel.color));
            pintor.drawEllipse(0, 0, 14, 14);
        }
        punto->setPixmap(circulo);
        // Keeps the level's own colour readable from outside, since the painted one has gone
        // through tinta.
        punto->setProperty("color", nivel.color);
        cabeza->addWidget(punto);
        // The stretch of 1 gives the name the free width, leaving the dot at the left and the
        // level at the right.
        cabeza->addWidget(admin::rotulo(json::texto(c, "nombre"), false, 15, QFont::Bold), 1);
        auto* etiqueta = new Texto(nivel.etiqueta);
        etiqueta->setObjectName(QStringLiteral("riesgo-nivel"));
        ponerClase(etiqueta, "pequeno");
        cabeza->addWidget(etiqueta);
        col->addLayout(cabeza);
        for (const Json& s : equipo_mas::_l(json::en(c, "senales"))) {
            // The server's signals go through the dictionary, as they come when it has no entry.
            col->addWidget(admin::rotulo(t(json::texto(s, "texto")), false, 14, QFont::DemiBold));
            // Each signal is followed by its advice, in smaller secondary text, so the pair reads
            // as cause and action.
            QLabel* hacer = admin::rotulo(QStringLiteral("→ ") + t(json::texto(s, "hacer")), false, 12);
            ponerClase(hacer, "secundario");
            col->addWidget(hacer);
        }
        lista->anadir(tarjeta);
    }
    // Keeps the cards together at the top when they do not fill the height.
    lista->columna()->addStretch(1);
    return lista;
}

// Built at program start, so the page can be created by its name. The lambda needs only the Api,
// because the page's loader fetches the rest.
static const RegistroPagina registroMuestras(QStringLiteral("MuestrasPagina"),
                                             [](Api* api, const Json&, const Json&) -> Pagina* { return new MuestrasPagina(api); });
static const RegistroPagina registroRiesgo(QStringLiteral("RiesgoPagina"),
                                           [](Api* api, const Json&, const Json&) -> Pagina* { return new RiesgoPagina(api); });
