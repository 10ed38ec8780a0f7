/*
 * Draws a queue of items by group, each as a card with a button for every decision the server
 * allows, and sends back the one chosen. The page's loader fetches the data and construir turns it
 * into widgets. A button press runs _hacer, which asks first, either with an editable text or with
 * a yes/no question, then posts the decision and reloads the queue. The label a button shows and
 * the kind of question it leads to depend on the same test of name and editable flag, so the two
 * must change together.
 */
#include "pantallas/admin/aprobaciones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace aprobaciones {

// The editable case has to be tested before the table, where "aprobar" would match with its plain
// label. So an editable item reads "Revisar y enviar" and any other "Aprobar".
Decision _decision(const QString& nombre, bool editable)
{
    struct FilaDecision {
        const char* nombre;
        const char* etiqueta;
        bool relleno;
    };
    // Names as the server sends them, the label shown and whether the button is filled. The labels
    // are looked up in the translations later, by the code that shows them.
    static const FilaDecision tabla[] = {
        {"aprobar", "Aprobar", true},           {"descartar", "Descartar", false},
        {"pausar", "Pausar", false},            {"reanudar", "Reanudar", true},
        {"quitar", "Quitar de la cola", false}, {"mandar", "Mandar al cliente", true},
        {"ejemplo", "Dejar de ejemplo", false},
    };
    if (nombre == QLatin1String("aprobar") && editable)
        return {QStringLiteral("Revisar y enviar"), true};
    for (const FilaDecision& f : tabla)
        if (nombre == QLatin1String(f.nombre))
            return {QString::fromUtf8(f.etiqueta), f.relleno};
    return {nombre, false};
}

// Group and decision are matched as a pair; any other pair asks with the item's title alone.
// Approving an email shows its warning, a blank line and then its detail.
QString _pregunta(const QString& grupo, const QString& decision, const Json& item)
{
    if (grupo == QLatin1String("video") && decision == QLatin1String("aprobar"))
        return t(QStringLiteral("Se programa en el próximo hueco libre para sus redes."));
    if (grupo == QLatin1String("email") && decision == QLatin1String("aprobar"))
        return json::texto(item, "aviso") + QStringLiteral("\n\n") + json::texto(item, "detalle");
    if (grupo == QLatin1String("cliente") && decision == QLatin1String("mandar"))
        return t(QStringLiteral("Le llega al cliente para que la apruebe (si eligió «sin preguntar», se programa sola)."));
    if (grupo == QLatin1String("cliente") && decision == QLatin1String("ejemplo"))
        return t(QStringLiteral("Se queda en su panel como ejemplo, sin avisarle ni publicarse."));
    return json::texto(item, "titulo");
}

} // namespace aprobaciones

namespace {

// Works from an estimate: each paragraph's width is divided by the label's, without regard to
// where words really break.
QString textoCortadoAprobacion(const QString& texto, const QLabel* l, int lineas)
{
    // Cut after `lineas` lines of the label's width, ending in an ellipsis.
    const QFontMetrics fm(l->font());
    // The label may not be laid out yet when this is called. The floor of 200 keeps the estimate
    // sensible and the divisor above zero.
    const int ancho = std::max(200, l->width());
    QString r;
    int n = 0;
    const QStringList parrafos = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < parrafos.size(); ++i) {
        // Division rounded up: 450 pixels of text in 200 give (450 + 199) / 200 = 3 lines. An
        // empty paragraph would give 0, so it is raised to 1.
        const int ocupa = std::max(1, (fm.horizontalAdvance(parrafos[i]) + ancho - 1) / ancho);
        if (n + ocupa > lineas) {
            // With a limit of 8 and 6 lines used, a paragraph of 3 does not fit and is elided to
            // the width of the 2 lines left, less the room of one ellipsis. With no lines left, an
            // ellipsis is added to the end of the text so far.
            const int quedan = lineas - n;
            if (quedan > 0)
                r += (r.isEmpty() ? QString() : QStringLiteral("\n"))
                     + fm.elidedText(parrafos[i], Qt::ElideRight, ancho * quedan - fm.horizontalAdvance(QStringLiteral("…")));
            else
                r += QStringLiteral("…");
            return r.endsWith(QStringLiteral("…")) ? r : r + QStringLiteral("…");
        }
        n += ocupa;
        // The line break goes by the paragraph's index and not by whether r is empty, so blank
        // paragraphs at the start keep their lines.
        r += (i ? QStringLiteral("\n") : QString()) + parrafos[i];
    }
    return r;
}

} // namespace

AprobacionesPagina::AprobacionesPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Aprobaciones"), api, padre)
{
    setObjectName(QStringLiteral("AprobacionesPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return api->get(QStringLiteral("/equipo/aprobaciones"), 25); });
}

// Builds the whole list anew from the data given, keeping nothing between calls, so decisions
// taken show once the queue is reloaded.
QWidget* AprobacionesPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    const QList<Json> grupos = equipo_mas::_l(json::en(datos, "grupos"));
    int total = 0;
    for (const Json& g : grupos) {
        // A group with no items gets no heading either.
        const QList<Json> items = equipo_mas::_l(json::en(g, "items"));
        if (items.isEmpty())
            continue;
        // Counts items, not groups, so the empty notice at the end also appears when groups came
        // but all of them were empty.
        total += int(items.size());
        const QString clave = json::texto(g, "clave");
        QLabel* titulo = admin::rotulo(json::texto(g, "titulo") + QStringLiteral(" (") + QString::number(items.size())
                                           + QStringLiteral(")"),
                                       false, 16, QFont::Bold);
        titulo->setObjectName(QStringLiteral("grupo-") + clave);
        lista->anadir(titulo);
        for (const Json& item : items) {
            auto* tarjeta = new QFrame;
            tarjeta->setObjectName(QStringLiteral("aprobacion-") + clave + QLatin1Char('-') + json::texto(item, "id"));
            ponerClase(tarjeta, "tarjeta");
            auto* col = new QVBoxLayout(tarjeta);
            col->setContentsMargins(16, 12, 16, 12);
            col->setSpacing(8);
            auto* fila = new QHBoxLayout;
            fila->setSpacing(12);
            if (const auto imagen = json::textoSi(item, "imagen"))
                fila->addWidget(new Miniatura(imagen, 72, 110, QStringLiteral("movie")), 0, Qt::AlignTop);
            auto* textos = new QVBoxLayout;
            textos->setSpacing(2);
            QLabel* nombre = admin::rotulo(json::texto(item, "titulo"), false, 14, QFont::Bold);
            nombre->setObjectName(QStringLiteral("titulo"));
            textos->addWidget(nombre);
            QLabel* detalle = admin::rotulo(json::texto(item, "detalle"), false, 12);
            detalle->setObjectName(QStringLiteral("detalle"));
            ponerClase(detalle, "secundario");
            textos->addWidget(detalle);
            textos->addSpacing(4);
            const QString completo = json::texto(item, "texto");
            QLabel* texto = admin::rotulo(completo, false, 13);
            texto->setObjectName(QStringLiteral("texto"));
            // Set a second time because the cut measures with the label's own font and width, so
            // the label has to exist first. The tooltip keeps the full text.
            texto->setText(textoCortadoAprobacion(completo, texto, 8));
            texto->setToolTip(consejoLiteral(completo));
            textos->addWidget(texto);
            // Beside a thumbnail the lines stay together at the top.
            textos->addStretch(1);
            fila->addLayout(textos, 1);
            col->addLayout(fila);
            if (const auto aviso = json::textoSi(item, "aviso")) {
                QLabel* l = admin::rotulo(QStringLiteral("⚠️ ") + *aviso, false, 12);
                l->setObjectName(QStringLiteral("aviso"));
                ponerTinta(l, QColor(0xB4, 0x53, 0x09));
                col->addWidget(l);
            }
            auto* filaBotones = new QWidget;
            filaBotones->setObjectName(QStringLiteral("aprobacion-botones"));
            auto* botones = new DisposicionFluida(filaBotones, 8);
            if (const auto video = json::textoSi(item, "video")) {
                auto* ver = new QPushButton(icono(QStringLiteral("play_arrow"), rolIconoBoton("contorno")), t(QStringLiteral("Verlo")));
                ver->setObjectName(QStringLiteral("verlo"));
                ponerClase(ver, "contorno");
                // A copy for the handler: the click comes long after this optional has gone out of
                // scope.
                const QString url = *video;
                connect(ver, &QPushButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
                botones->addWidget(ver);
            }
            const bool editable = json::verdad(item, "editable");
            const Json acciones = json::en(item, "acciones");
            // Without an array there are no decision buttons, and the card is shown all the same.
            // Elements that are not strings are passed over.
            if (acciones.is_array()) {
                for (const Json& a : acciones) {
                    if (!a.is_string())
                        continue;
                    const QString decision = QString::fromStdString(a.get<std::string>());
                    const aprobaciones::Decision d = aprobaciones::_decision(decision, editable);
                    auto* b = new QPushButton(t(d.etiqueta));
                    b->setObjectName(QStringLiteral("decision-") + decision);
                    // Filled is the button's plain look, so only the outlined ones need a class.
                    if (!d.relleno)
                        ponerClase(b, "contorno");
                    // Group, item and decision are captured by value, since the loop variables and
                    // the data they come from do not last until the click.
                    connect(b, &QPushButton::clicked, this,
                            [this, clave, item, decision] { lanzar(_hacer(clave, item, decision)); });
                    botones->addWidget(b);
                }
            }
            col->addWidget(filaBotones);
            lista->anadir(tarjeta);
        }
    }
    if (total == 0) {
        auto* vacio = new Vacio(QStringLiteral("No hay nada por aprobar."), QStringLiteral("checklist"));
        vacio->setObjectName(QStringLiteral("aprobaciones-vacio"));
        lista->anadir(vacio);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// The parameters are taken by value so that they live in the coroutine's frame across the waits,
// even if the card that started it is rebuilt meanwhile.
QCoro::Task<> AprobacionesPagina::_hacer(QString grupo, Json item, QString decision)
{
    QPointer<AprobacionesPagina> vivo(this);
    const bool editable = json::verdad(item, "editable");
    Json cuerpo = Json::object();
    cuerpo["tipo"] = json::s(grupo);
    // The id goes back in the JSON form it came in, number or string.
    cuerpo["id"] = json::en(item, "id");
    cuerpo["decision"] = json::s(decision);
    // The same condition that makes _decision label the button "Revisar y enviar". Only this path
    // sends a "texto" field, trimmed, with what the person left in the editor.
    if (decision == QLatin1String("aprobar") && editable) {
        QCoro::Task<std::optional<QString>> pedido =
            pedirTexto(this, QStringLiteral("Revisa el mensaje"),
                       {.inicial = json::texto(item, "texto"), .lineas = 4, .teclado = Teclado::Multilinea, .boton = QStringLiteral("Enviar")});
        const std::optional<QString> texto = co_await std::move(pedido);
        // No value means the editor was dismissed, and nothing is sent.
        if (!texto || !vivo)
            co_return;
        cuerpo["texto"] = json::s(texto->trimmed());
    } else {
        // The button's label serves both as the title of the question and as its yes, so the
        // person confirms the very words they pressed.
        const QString etiqueta = aprobaciones::_decision(decision, editable).etiqueta;
        // Only discarding is marked as dangerous.
        QCoro::Task<bool> pregunta = confirmar(this, etiqueta, aprobaciones::_pregunta(grupo, decision, item),
                                               {.si = etiqueta, .peligro = decision == QLatin1String("descartar")});
        const bool si = co_await std::move(pregunta);
        if (!si || !vivo)
            co_return;
    }
    // The page was just seen alive, but its Api has to be checked as well before it is used.
    if (!vivo || !vivo->api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(this, vivo->api_->post(QStringLiteral("/equipo/aprobaciones"), cuerpo, 80));
    const std::optional<Json> r = co_await std::move(hecho);
    // A request that failed leaves r empty, and the card stays as it was, ready for another try.
    if (!r || !vivo || !montada(vivo))
        co_return;
    const QString mensaje = json::texto(*r, "message");
    avisar(this, mensaje.isEmpty() ? t(QStringLiteral("Hecho.")) : mensaje);
    // The queue is fetched again rather than having the card removed here, so the counts in the
    // headings and the empty notice come out right.
    QCoro::Task<> carga = vivo->recargar();
    co_await std::move(carga);
}

// Registers the page by name during static initialisation; the two JSON arguments of the factory
// are not used.
static const RegistroPagina registroAprobaciones(QStringLiteral("AprobacionesPagina"),
                                                 [](Api* api, const Json&, const Json&) -> Pagina* { return new AprobacionesPagina(api); });
