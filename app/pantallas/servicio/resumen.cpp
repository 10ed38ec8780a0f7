/*
 * Turns a service record into the widgets of its summary tab and runs what their buttons start.
 * Control passes through a list of string keys: one function reads the record and decides which
 * items appear and in what order, and the page's builder walks those keys and makes the view of
 * each. The buttons start coroutines that ask or send something, wait, check that the page still
 * exists and then run the reload they were handed, which brings a fresh record. The key list and
 * the builder's branches must stay in step, since a key without a branch shows nothing.
 */
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/plantillas.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "pantallas/servicio/presupuesto.h"
#include "pantallas/servicio/servicio.h"
#include "pantallas/servicio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "dia_corto.h"

// The "Resumen" tab: one list of what matters about the service, each item only when the record
// calls for it.

namespace {

// Takes text that is already final: the callers pass values of the record or strings that went
// through t(). A template with {} marks belongs in textoResumen instead.
QLabel* lineaResumen(const QString& texto, const char* clase = nullptr)
{
    auto* l = new Literal(texto);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// Takes the untranslated template and its values apart and leaves the joining to Texto. The values
// must come in the order of the {} marks, and a word among them that needs translating must be
// translated by the caller.
Texto* textoResumen(const QString& plantilla, const QStringList& datos = {}, const char* clase = nullptr)
{
    auto* l = new Texto;
    l->ponerTexto(plantilla, datos);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

// The one test for a payment that gets its own card. The key list, the duplicate check and the
// builder all use it, so they agree on which payments count; a pending payment marked "previsto"
// is left out by all three.
bool pendienteSinPrever(const Json& pago)
{
    return json::texto(pago, "estado") == QLatin1String("pendiente") && !json::verdad(pago, "previsto");
}

// A pending payment's item: by its id, or by its place in the list when the id is missing or another
// pending payment has it too (each card must show its own payment).
QString clavePendiente(const Json& pagos, std::size_t i)
{
    // Two pending payments that share the id 7, in places 0 and 2, become "pendiente-#0" and
    // "pendiente-#2". If the second one were already paid, the first would keep "pendiente-7",
    // because only pending payments count as duplicates.
    const QString id = json::texto(pagos.at(i), "id");
    bool repetido = id.isEmpty();
    // An empty id skips this loop, as it is already treated as repeated. The j != i test keeps the
    // payment from matching itself.
    for (std::size_t j = 0; j < pagos.size() && !repetido; ++j)
        repetido = j != i && pendienteSinPrever(pagos.at(j)) && json::texto(pagos.at(j), "id") == id;
    // The "#" keeps a place apart from an id: place 1 gives "pendiente-#1", while id 1 gives
    // "pendiente-1".
    return repetido ? QStringLiteral("pendiente-#%1").arg(i) : QStringLiteral("pendiente-") + id;
}

// Whether the readiness card has something to show. Anything in "necesitamos" is enough for both
// kinds of reader; pending set-up steps count for the team alone, and not while the service is
// still a quote.
bool conListo(const Json& s, bool equipo)
{
    if (!json::lista(s, "necesitamos").empty())
        return true;
    if (!equipo || json::texto(s, "estado") == QLatin1String("presupuesto"))
        return false;
    const Json& pasos = json::lista(s, "equipamiento");
    // Only an unfinished step whose "quien" is "auto" brings up the card here. Unfinished steps of
    // other kinds do not do so by themselves, and an empty list gives false.
    return std::any_of(pasos.begin(), pasos.end(), [](const Json& p) {
        return !json::verdad(p, "ok") && json::texto(p, "quien") == QLatin1String("auto");
    });
}

// Returns the widget it was given, so a view can be named in the same expression that adds it to a
// layout or a list.
QWidget* conNombre(QWidget* w, const QString& nombre)
{
    w->setObjectName(nombre);
    return w;
}

} // namespace

namespace resumen {

QString diaCorto(const std::optional<QString>& fecha) { return soloDia(fecha); }

// The order of the pushes is the order on screen. For example, a client's record with a pending
// payment of id 7, some phases and nothing else gives "tarjeta", "pendiente-7", "fases". Each key
// must equal the one tested in ServicioPagina::resumen, where an unmatched key is passed over
// silently.
QStringList items(const Json& s, bool equipo, bool compras)
{
    const Json& acciones = json::mapa(s, "acciones");
    const bool dinero = json::verdad(acciones, "dinero");
    const QString estado = json::texto(s, "estado");
    // The main card has no condition, so the list is never empty.
    QStringList r{QStringLiteral("tarjeta")};
    if (json::en(s, "previsto").is_object())
        r << QStringLiteral("previsto");
    // The button opens the client's page by this id, so without an id there is no item, even for
    // the team.
    if (equipo && !json::en(s, "cliente_id").is_null())
        r << QStringLiteral("ficha-cliente");
    if (json::en(s, "presupuesto").is_object())
        r << QStringLiteral("presupuesto");
    // The flag in "acciones" is not enough by itself: the reader must also be of the team. The
    // internal notes hang from this item, so this condition keeps them out of the client's tab
    // too.
    if (equipo && json::verdad(acciones, "presupuesto"))
        r << QStringLiteral("preparar-presupuesto");
    const Json& pagos = json::lista(s, "pagos");
    for (std::size_t i = 0; i < pagos.size(); ++i)
        if (pendienteSinPrever(pagos.at(i)))
            r << clavePendiente(pagos, i);
    if (conListo(s, equipo))
        r << QStringLiteral("listo");
    // Four conditions together: a team reader, the "dinero" permission, a service of type
    // "proyecto" and a state other than "cancelada".
    if (equipo && dinero && json::texto(s, "tipo") == QLatin1String("proyecto") && estado != QLatin1String("cancelada"))
        r << QStringLiteral("plantilla");
    if (!json::lista(s, "fases").empty())
        r << QStringLiteral("fases");
    // Code and change history depend on the project: a record that has "codigo" but no "proyecto"
    // object shows neither card.
    if (json::en(s, "proyecto").is_object()) {
        r << QStringLiteral("proyecto");
        if (json::en(s, "codigo").is_object())
            r << QStringLiteral("codigo");
        if (!json::lista(s, "historial_web").empty())
            r << QStringLiteral("historial");
    }
    if (json::en(s, "portfolio").is_object())
        r << QStringLiteral("portfolio");
    if (!json::en(s, "modelo").is_null())
        r << QStringLiteral("modelo");
    if (json::verdad(s, "puede_opinar"))
        r << QStringLiteral("opinar");
    // The pack needs both an offer in the record and purchases enabled. The page passes compras as
    // false when it has no Api, so the buy button is then not built.
    if (json::en(s, "pack_mejoras").is_object() && compras)
        r << QStringLiteral("pack");
    if (json::verdad(s, "puede_cambiar_plan"))
        r << QStringLiteral("cambiar-plan");
    return r;
}

// Joins the counts above zero with a last part that depends on the reader. For the team, 2
// folders, 0 repositories and 1 database give "2 carpeta(s) · 1 base(s) de datos" followed by what
// the client sees; a client gets the same counts followed by the note on viewing and downloading.
QString subtituloCodigo(const Json& codigo, bool equipo)
{
    QStringList partes;
    const auto contar = [&](std::string_view clave, const char* plantilla) {
        // A count that cannot be read becomes 0 and is dropped in the same way as a real zero.
        const qint64 n = json::truncado(codigo, clave).value_or(0);
        if (n > 0)
            partes << t(QString::fromUtf8(plantilla), {QString::number(n)});
    };
    contar("carpetas", "{} carpeta(s)");
    contar("repos", "{} de GitHub");
    contar("bases", "{} base(s) de datos");
    // This part is added whatever the counts are, so the line still says something when they are
    // all zero.
    if (equipo)
        partes << t(QStringLiteral("el cliente ve {}"), {json::texto(codigo, "cliente")});
    else
        partes << t(QStringLiteral("solo para ver y descargar"));
    return partes.join(QStringLiteral(" · "));
}

} // namespace resumen

// Builds new widgets on every call and gives them no parent; the caller puts them in the tab's
// list, which then shows them in this order. The click handlers run long after this function has
// returned, so they capture copies of what they need and never the reference to the record.
QList<QWidget*> ServicioPagina::resumen(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    const bool compras = api_ && api_->compras();
    const Json& acciones = json::mapa(s, "acciones");
    const bool cliente = !equipo_;
    const QString estado = json::texto(s, "estado");
    for (const QString& item : resumen::items(s, equipo_, compras)) {
        if (item == QLatin1String("tarjeta")) {
            auto* tarjeta = new QFrame;
            tarjeta->setObjectName(QStringLiteral("resumen-servicio"));
            ponerClase(tarjeta, "tarjeta");
            auto* c = new QVBoxLayout(tarjeta);
            c->setContentsMargins(16, 14, 16, 14);
            c->setSpacing(8);
            auto* nombre = lineaResumen(json::texto(s, "nombre"), "tituloGrande");
            // Starts from the label's own font and changes the weight alone, so its other
            // attributes are kept.
            QFont letra = nombre->font();
            letra.setWeight(QFont::ExtraBold);
            nombre->setFont(letra);
            c->addWidget(nombre);
            c->addWidget(new EstadoChip(json::textoSi(s, "estado"), json::texto(s, "estado_texto")), 0, Qt::AlignLeft);
            // The test is on the monthly allowance, while the number shown is what is left. A plan
            // with 5 a month and 0 left still shows the line, with a 0.
            if (json::numero(s, "mejoras_mes").value_or(0) > 0)
                c->addWidget(conNombre(textoResumen(QStringLiteral("Mejoras con IA disponibles: {}"), {json::texto(s, "mejoras_disponibles")}),
                                       QStringLiteral("mejoras")));
            if (!json::en(s, "renovacion_at").is_null())
                c->addWidget(conNombre(textoResumen(QStringLiteral("Renueva el {}"), {resumen::diaCorto(json::textoSi(s, "renovacion_at"))}),
                                       QStringLiteral("renovacion")));
            if (equipo_ && !json::en(s, "cliente").is_null())
                c->addWidget(textoResumen(QStringLiteral("Cliente: {}"), {json::texto(s, "cliente")}));
            vistas << tarjeta;
        } else if (item == QLatin1String("previsto")) {
            vistas << previsto(s, json::en(s, "previsto"), recargar);
        } else if (item == QLatin1String("ficha-cliente")) {
            // The fallback is translated before it goes in, because the template takes it as plain
            // data.
            const QString quien = json::en(s, "cliente").is_null() ? t(QStringLiteral("el cliente")) : json::texto(s, "cliente");
            // A long client name wraps the label rather than widen the tab past a narrow window.
            auto* b = new BotonEnLineas(iconoBoton(QStringLiteral("person"), "texto"),
                                        t(QStringLiteral("Ficha de {}: contactar y escribirle"), {quien}));
            b->setObjectName(QStringLiteral("ficha-cliente"));
            ponerClase(b, "texto");
            // The client's id goes on as the record holds it, with no conversion, together with
            // the money permission that applies to this service.
            Json args = Json::object();
            args["id"] = json::en(s, "cliente_id");
            args["dinero"] = json::verdad(acciones, "dinero");
            connect(b, &QPushButton::clicked, this, [this, args, recargar] {
                lanzar(abrirYRecargar(QStringLiteral("ClientePagina"), args, recargar));
            });
            vistas << b;
        } else if (item == QLatin1String("presupuesto")) {
            // The state chooses the title: while it is "presupuesto" the quote is still open and
            // the wording depends on the reader; in every other state the quote is shown as
            // accepted.
            const QString titulo = estado == QLatin1String("presupuesto")
                                       ? (equipo_ ? QStringLiteral("Presupuesto") : QStringLiteral("Tu presupuesto"))
                                       : QStringLiteral("Presupuesto aceptado");
            vistas << conNombre(new Titulo(titulo), QStringLiteral("titulo-presupuesto"));
            vistas << new Presupuesto(api_, id_, json::en(s, "presupuesto"), recargar);
        } else if (item == QLatin1String("preparar-presupuesto")) {
            auto* b = new QPushButton(t(QStringLiteral("Preparar el presupuesto")));
            b->setObjectName(QStringLiteral("preparar-presupuesto"));
            // Captures the whole record by value, because the editor needs the quote, the notes
            // and the calculator data when the button is pressed.
            connect(b, &QPushButton::clicked, this, [this, s, recargar] { lanzar(editarPresupuesto(s, recargar)); });
            vistas << b;
            const QString notas = json::texto(s, "notas_presupuesto");
            if (!notas.isEmpty())
                vistas << conNombre(textoResumen(QStringLiteral("Notas internas: {}"), {notas}, "pequeno"), QStringLiteral("notas-internas"));
        } else if (item.startsWith(QLatin1String("pendiente-"))) {
            const Json& pagos = json::lista(s, "pagos");
            // Finds the payment by working out each key again rather than by reading an id out of
            // the string. That is why the "#" form needs no parsing here, and why both sides must
            // go through clavePendiente with the same list.
            for (std::size_t i = 0; i < pagos.size(); ++i)
                if (pendienteSinPrever(pagos.at(i)) && clavePendiente(pagos, i) == item) {
                    vistas << pendiente(pagos.at(i));
                    break;
                }
        } else if (item == QLatin1String("listo")) {
            vistas << new Listo(api_, id_, json::lista(s, "necesitamos"), json::lista(s, "equipamiento"), equipo_, recargar);
        } else if (item == QLatin1String("plantilla")) {
            // Null and a name are told apart here: null offers "Aplicar plantilla", and a name is
            // shown after "Plantilla: ". The same value is passed on when the button is pressed.
            const std::optional<QString> actual =
                json::en(s, "plantilla").is_null() ? std::nullopt : std::optional<QString>(json::texto(s, "plantilla"));
            auto* b = new QPushButton(actual ? t(QStringLiteral("Plantilla")) + QStringLiteral(": ") + *actual
                                             : t(QStringLiteral("Aplicar plantilla")));
            b->setObjectName(QStringLiteral("aplicar-plantilla"));
            ponerClase(b, "texto");
            connect(b, &QPushButton::clicked, this, [this, actual, recargar] { lanzar(plantilla(actual, recargar)); });
            vistas << b;
        } else if (item == QLatin1String("fases")) {
            vistas << new Titulo(QStringLiteral("Cómo va"));
            if (!json::en(s, "entrega_prevista").is_null()) {
                auto* l = lineaResumen(t(QStringLiteral("Entrega prevista")) + QStringLiteral(": ")
                                       + resumen::diaCorto(json::textoSi(s, "entrega_prevista")));
                l->setObjectName(QStringLiteral("entrega-prevista"));
                QFont letra = l->font();
                letra.setWeight(QFont::DemiBold);
                l->setFont(letra);
                vistas << l;
            }
            // The card lives inside this page: the page is there whenever it calls back.
            vistas << new Fases(json::lista(s, "fases"), equipo_,
                                [this, recargar](qint64 orden, QString e) { return cambiarFase(orden, std::move(e), recargar); });
        } else if (item == QLatin1String("proyecto")) {
            vistas << new Titulo(equipo_ ? QStringLiteral("El proyecto") : QStringLiteral("Tu proyecto"));
            vistas << new Proyecto(json::en(s, "proyecto"), api_, id_, equipo_);
        } else if (item == QLatin1String("codigo")) {
            const Json& codigo = json::en(s, "codigo");
            Json args = Json::object();
            // The code page is opened with the project's id, not with the id of this service.
            args["id"] = json::en(codigo, "proyecto_id");
            // The Api is tested at the tap and not only while building, since the card can stay on
            // screen for long after it was made.
            auto* c = new Tocable([this, args] {
                if (api_)
                    lanzar(ir(this, crearPagina(QStringLiteral("CodigoPagina"), api_, api_->usuario.value_or(Json::object()), args)));
            });
            c->setObjectName(QStringLiteral("tarjeta-codigo"));
            ponerClase(c, "tarjeta");
            const QString titulo = equipo_ ? QStringLiteral("Código y datos del proyecto") : QStringLiteral("Los archivos de tu proyecto");
            // The whole card is one control and its texts are separate labels inside it, so the
            // card itself needs a name for screen readers.
            c->setAccessibleName(t(titulo));
            auto* h = new QHBoxLayout(c);
            h->setContentsMargins(14, 10, 14, 10);
            // The colour is handed over as a function of the widget, so it is taken from that
            // widget's palette when asked for and not fixed at building time.
            const auto color = [](const QWidget* w) { return w->palette().color(QPalette::WindowText); };
            h->addWidget(new IconoVista(QStringLiteral("code"), 22, color));
            auto* textos = new QVBoxLayout;
            textos->addWidget(textoResumen(titulo, {}, "etiquetaMedia"));
            auto* sub = lineaResumen(resumen::subtituloCodigo(codigo, equipo_), "pequeno");
            sub->setObjectName(QStringLiteral("subtitulo-codigo"));
            textos->addWidget(sub);
            h->addLayout(textos, 1);
            h->addWidget(new IconoVista(QStringLiteral("arrow_forward"), 20, color));
            // Set apart from the project's last card, which ends just above it.
            auto* aparte = new QWidget;
            aparte->setFixedHeight(12);
            // One item adds two views here, the gap and the card. The views returned can therefore
            // outnumber the keys, and a position in one list must not be used in the other.
            vistas << aparte << c;
        } else if (item == QLatin1String("historial")) {
            const bool esApp = json::verdad(s, "es_app");
            vistas << new Titulo(esApp ? QStringLiteral("Cambios en tu app") : QStringLiteral("Cambios en tu web"));
            vistas << new HistorialWeb(json::lista(s, "historial_web"), 5, esApp);
        } else if (item == QLatin1String("portfolio")) {
            const Json& portfolio = json::en(s, "portfolio");
            // Named after its values: a record that changes them gets a card made afresh.
            auto* d = new DecidirPortfolio(api_, portfolio, recargar);
            // With visible true and venta "x" this gives "portfolio-true-x"; turning visible off
            // changes it to "portfolio-false-x".
            d->setProperty("identidad", QStringLiteral("portfolio-%1-%2")
                                            .arg(json::verdad(portfolio, "visible") ? QStringLiteral("true") : QStringLiteral("false"),
                                                 json::texto(portfolio, "venta")));
            vistas << d;
        } else if (item == QLatin1String("modelo")) {
            // The values fill the marks in order, the model's title first and then who it was
            // adapted for. The second depends on the reader: "tu negocio" for the client, "este
            // cliente" for the team.
            vistas << conNombre(textoResumen(QStringLiteral("Basado en el proyecto «{}», adaptado a {}."),
                                             {json::texto(json::mapa(s, "modelo"), "titulo"),
                                              cliente ? t(QStringLiteral("tu negocio")) : t(QStringLiteral("este cliente"))},
                                             "pequeno"),
                                QStringLiteral("modelo"));
        } else if (item == QLatin1String("opinar")) {
            vistas << new Opinar(api_, id_, recargar);
        } else if (item == QLatin1String("pack")) {
            vistas << packMejoras(json::en(s, "pack_mejoras"));
        } else if (item == QLatin1String("cambiar-plan")) {
            auto* b = new BotonEnLineas(t(QStringLiteral("Cambiar de plan o darlo de baja")));
            b->setObjectName(QStringLiteral("cambiar-plan"));
            ponerClase(b, "contorno");
            connect(b, &QPushButton::clicked, this, [this, recargar] { lanzar(cambiarPlan(recargar)); });
            vistas << b;
        }
    }
    return vistas;
}

// The card of a service that has not started yet. It takes the whole record only for the service's
// name, which the cancel question shows; everything else comes from the "previsto" object.
QWidget* ServicioPagina::previsto(const Json& s, const Json& previsto, Recargar recargar)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("servicio-previsto"));
    ponerClase(tarjeta, "tarjeta");
    // The colour is worked out from the theme flag it receives, so it is not tied to one theme.
    // QColor::name() gives "#rrggbb" without transparency, so the tint has to be already mixed
    // into a solid colour.
    ponerEstiloTema(tarjeta, [](bool oscuro) {
        return QStringLiteral("background: %1;").arg(tintada(oscuro, QColor(0x38, 0x71, 0xFA), 0.08).name());
    });
    auto* c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(14, 12, 14, 12);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new IconoVista(QStringLiteral("event"), 20, [](const QWidget* w) { return w->palette().color(QPalette::WindowText); }));
    auto* dia = textoResumen(QStringLiteral("Previsto: empieza el {}"), {json::texto(previsto, "dia")});
    QFont letra = dia->font();
    letra.setBold(true);
    dia->setFont(letra);
    arriba->addWidget(dia, 1);
    c->addLayout(arriba);
    c->addWidget(textoResumen(QStringLiteral("Es una fecha estimada. Hasta entonces no se cobra nada."), {}, "pequeno"));
    // The record decides whether cancelling is offered; without this flag the card only informs.
    if (json::verdad(previsto, "puede_cancelar")) {
        auto* b = new QPushButton(t(QStringLiteral("Cancelar")));
        b->setObjectName(QStringLiteral("cancelar-previsto"));
        ponerClase(b, "texto");
        // Copied now because the record is held by reference and need not exist when the button is
        // pressed.
        const QString nombre = json::texto(s, "nombre");
        connect(b, &QPushButton::clicked, this, [this, nombre, recargar] { lanzar(cancelarPrevisto(nombre, recargar)); });
        c->addWidget(b, 0, Qt::AlignRight);
    }
    return tarjeta;
}

// Takes no reload, unlike the other cards with a button: buying goes on to a payment page, so
// nothing here has changed when the task ends.
QWidget* ServicioPagina::packMejoras(const Json& pack)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("pack-mejoras"));
    ponerClase(tarjeta, "tarjeta");
    auto* h = new QHBoxLayout(tarjeta);
    h->setContentsMargins(14, 10, 14, 10);
    h->addWidget(new IconoVista(QStringLiteral("auto_awesome"), 22, [](const QWidget*) { return QColor(0x38, 0x71, 0xFA); }));
    auto* textos = new QVBoxLayout;
    textos->addWidget(lineaResumen(json::texto(pack, "nombre"), "etiquetaMedia"));
    textos->addWidget(textoResumen(QStringLiteral("{} · se suman a las de tu plan"), {euros(json::en(pack, "precio"))}, "pequeno"));
    h->addLayout(textos, 1);
    // The button receives the purchase's task itself instead of starting it with lanzar, so it can
    // follow the task to its end.
    auto* comprar = new BotonEspera(QStringLiteral("Comprar"), [this] { return comprarMejoras(); }, {.tonal = true});
    comprar->setObjectName(QStringLiteral("comprar-mejoras"));
    h->addWidget(comprar);
    return tarjeta;
}

// Asks, sends, then reloads; a "no" or a failed call ends it with the page as it was. The
// arguments are taken by value because the coroutine goes on after the click handler has returned.
QCoro::Task<> ServicioPagina::cancelarPrevisto(QString nombre, Recargar recargar)
{
    // Becomes null if the page is deleted while the coroutine is suspended. It must be tested
    // after each wait and before any member is used.
    QPointer<ServicioPagina> vivo(this);
    auto pregunta = confirmar(this, QStringLiteral("Cancelar el servicio previsto"),
                              t(QStringLiteral("«{}» ya no empezará y no se cobrará nada."), {nombre}),
                              {.si = QStringLiteral("Sí, cancelarlo"), .no = QStringLiteral("No"), .peligro = true});
    const bool si = co_await pregunta;
    // The order matters: vivo comes before montada(this) and api_, because both of those use the
    // page and the test stops at the first failure.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    auto envio = servicio::cancelarPrevisto(*api_, id_);
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Cancelado: no empezará y no se cobrará nada."));
    const std::optional<Json> r = co_await hecho;
    // An empty result means the call did not go through, so there is nothing new to load.
    if (!r || !vivo)
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

// Opens the quote editor with what the record holds and reloads only if the editor reports a
// change.
QCoro::Task<> ServicioPagina::editarPresupuesto(Json s, Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    Json args = Json::object();
    args["id"] = id_;
    args["presupuesto"] = json::en(s, "presupuesto");
    args["notas_presupuesto"] = json::en(s, "notas_presupuesto");
    args["calculadora"] = json::lista(s, "calculadora");
    auto abierta = ir(this, crearPagina(QStringLiteral("EditorPresupuesto"), api_, api_->usuario.value_or(Json::object()), args));
    const Json r = co_await abierta;
    // Only a JSON true counts as saved. The type is tested first because get<bool>() throws on any
    // other type, such as the null of a page closed without an answer.
    if (!vivo || !montada(this) || !(r.is_boolean() && r.get<bool>()))
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

// Gives its task back to the phases card, which calls it with the phase's "orden" and the new
// state. The phase is identified by that number within this service, so the card must pass the
// record's number and not a row on screen.
QCoro::Task<> ServicioPagina::cambiarFase(qint64 orden, QString estado, Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = servicio::cambiarFase(*api_, id_, orden, estado);
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Fase actualizada."));
    const std::optional<Json> r = co_await hecho;
    if (!r || !vivo)
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

// Creates the purchase, notes its payment and then opens the checkout. The notes and the opening
// have different needs: the first wants only the Api, the second a page still on show.
QCoro::Task<> ServicioPagina::comprarMejoras()
{
    QPointer<ServicioPagina> vivo(this);
    // A separate pointer to the Api, held by the coroutine. The member api_ goes away with the
    // page, and the payment has to be noted even then.
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    auto envio = servicio::comprarMejoras(*api, id_);
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // Only the result is tested here, not the page. Adding the usual page test at this point would
    // lose the payment's id when the user leaves during the call.
    if (!r)
        co_return;
    // The payment to check on return, even when the page is gone.
    if (api)
        api->pagoEnCurso = json::idRegistro(*r, "pago_id");
    // From here on the page is used as the parent of the checkout, so it must exist and be on
    // show.
    if (!vivo || !montada(this))
        co_return;
    auto pago = abrirPago(this, json::texto(*r, "checkout_url"));
    co_await pago;
}

// The current template, or nothing, goes to the dialog that applies one; the service is reloaded
// only when that dialog answers true.
QCoro::Task<> ServicioPagina::plantilla(std::optional<QString> actual, Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto aplicada = admin::aplicarPlantilla(this, api_, id_, actual);
    const bool si = co_await aplicada;
    if (!si || !vivo)
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

// Shows a sheet with the choice and an optional message, and gives the id of the request it
// created. The result is empty when the sheet is closed without sending, when the answer has no
// id, or when the page is gone.
QCoro::Task<std::optional<qint64>> ServicioPagina::cambioPlan()
{
    QPointer<ServicioPagina> vivo(this);
    auto* hoja = new Hoja(this);
    hoja->setObjectName(QStringLiteral("hoja-plan"));
    auto* titulo = new Texto(QStringLiteral("Tu plan"));
    ponerClase(titulo, "tituloGrande");
    hoja->cuerpo()->addWidget(titulo);
    auto* que = new Desplegable;
    que->setObjectName(QStringLiteral("que-plan"));
    que->setAccessibleName(t(QStringLiteral("Qué quieres")));
    // This second value is what is sent as the choice; the first is only the translated label.
    // Changing "cambiar" or "baja" changes what the server receives.
    que->addItem(t(QStringLiteral("Cambiar a otro plan")), QStringLiteral("cambiar"));
    que->addItem(t(QStringLiteral("Darlo de baja al terminar lo pagado")), QStringLiteral("baja"));
    hoja->cuerpo()->addWidget(new Texto(QStringLiteral("Qué quieres")));
    hoja->cuerpo()->addWidget(que);
    auto* detalle = new QPlainTextEdit;
    detalle->setObjectName(QStringLiteral("detalle-plan"));
    conEtiqueta(detalle, QStringLiteral("Cuéntanos (opcional)"));
    medirLineas(detalle, 3, 3);
    hoja->cuerpo()->addWidget(detalle);
    hoja->cuerpo()->addWidget(textoResumen(
        QStringLiteral("Lo hablamos contigo en una petición y lo dejamos hecho. Lo ya pagado se respeta hasta su fecha."), {}, "pequeno"));
    // The sheet can be closed while the call is on its way, so the sending task holds it by a
    // pointer that becomes null, and does the same with the Api.
    QPointer<Hoja> viva(hoja);
    QPointer<Api> api = api_;
    const qint64 id = id_;
    // The outer function reads the fields at the press and passes their values as arguments to the
    // inner coroutine. The inner one captures nothing on purpose: a coroutine keeps copies of its
    // parameters, but a lambda's captures live in the lambda object, which may be gone after the
    // first wait.
    auto* enviar = new BotonEspera(QStringLiteral("Enviar"), [viva, api, id, que, detalle]() -> QCoro::Task<> {
        return [](QPointer<Hoja> h, QPointer<Api> a, qint64 servicio, QString eleccion, QString texto) -> QCoro::Task<> {
            if (!a || !h)
                co_return;
            // A message of spaces alone is sent as no message, and "  hola " is sent as "hola".
            const QString limpio = texto.trimmed();
            auto envio = a->cambioPlan(servicio, eleccion, limpio.isEmpty() ? std::nullopt : std::optional<QString>(limpio));
            auto hecho = intentar(h, std::move(envio));
            const std::optional<Json> r = co_await hecho;
            // A sheet that was closed or hidden during the call has already given its answer, so
            // it must not be ended again.
            if (!r || !h || !h->isVisible())
                co_return;
            // The call answers with the request map itself.
            const std::optional<qint64> peticion = json::entero(*r, "id");
            // Without an id the sheet ends with null, which becomes an empty optional at the end
            // of cambioPlan.
            h->terminar(peticion ? Json(*peticion) : Json());
        }(viva, api, id, que->currentData().toString(), detalle->toPlainText());
    });
    enviar->setObjectName(QStringLiteral("enviar-plan"));
    hoja->cuerpo()->addWidget(enviar, 0, Qt::AlignRight);
    auto espera = hoja->mostrar();
    const Json r = co_await espera;
    // The sheet's answer is dropped when the page is gone, since the caller would need the page to
    // show the request.
    if (!vivo)
        co_return std::nullopt;
    co_return json::entero(r);
}

// Opens the request that the sheet created. The reload is not run here but handed on to that step,
// so closing the sheet without sending changes nothing.
QCoro::Task<> ServicioPagina::cambiarPlan(Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    auto hoja = cambioPlan();
    const std::optional<qint64> abierta = co_await hoja;
    if (!abierta || !vivo || !montada(this))
        co_return;
    auto p = peticion(*abierta, std::move(recargar));
    co_await p;
}
