/*
 * Turns one answer from the server into a page of client opinions: the verdicts on finished
 * requests first, then the quarterly survey. The halves are independent: construir adds the first
 * when peticiones is an object and the second when disponible is true, or returns a notice when
 * neither holds. Both append to the same column, which construir prepares before them and closes
 * with a stretch after them. Small helpers decide how a missing figure looks, and cards that carry
 * an id open another page through abrir.
 */
#include "formato.h"
#include "pantallas/equipo/encuestas.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Green marks a good result, amber a middling one or something that needs attention, red a low
// score and grey an answer with no score.
const QColor kVerdeEncuesta(0x22, 0xC5, 0x5E);
const QColor kAmbarEncuesta(0xB4, 0x53, 0x09);
const QColor kRojoEncuesta(0xBE, 0x12, 0x3C);
const QColor kGrisEncuesta(0x64, 0x74, 0x8B);

// For counts, where a missing figure can be read as none. Use oRaya where zero would be a result
// in itself.
QString cifraEncuesta(const Json& m, std::string_view clave)
{
    const Json& v = json::en(m, clave);
    return v.is_number() ? json::comoTexto(v) : QStringLiteral("0");
}

// Shows a dash for a missing figure. An NPS of 0 is a real result between −100 and 100, so absence
// has to look different from it.
QString oRaya(const Json& m, std::string_view clave)
{
    const Json& v = json::en(m, clave);
    return v.is_number() ? json::comoTexto(v) : QStringLiteral("—");
}

// Follows the rule of oRaya: 0 % means that no request was right first time, and a dash that there
// is no percentage to show.
QString porcentaje(const Json& m)
{
    const Json& v = json::en(m, "porcentaje");
    return v.is_number() ? conUnidad(json::comoTexto(v), QStringLiteral("%")) : QStringLiteral("—");
}

// A figure: a value in large type above a small label.
QWidget* cifraEnCaja(const QString& valor, const QString& etiqueta, std::optional<QColor> color = std::nullopt)
{
    // Returned without a parent; the layout it is added to takes it over.
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(0);
    auto* v = new Literal(valor);
    v->setFont(fuenteTema(22, QFont::ExtraBold));
    v->setAlignment(Qt::AlignHCenter);
    // Without a colour the figure keeps the normal text colour, as the neutral counts do.
    if (color) {
        ponerTinta(v, *color);
    }
    col->addWidget(v);
    auto* e = new Texto(etiqueta);
    ponerClase(e, "pequeno");
    e->setAlignment(Qt::AlignHCenter);
    col->addWidget(e);
    // Keeps a one-digit figure with a short label from making a much narrower box than its
    // neighbours.
    caja->setMinimumWidth(90);
    return caja;
}

// A title and its line kept together, in the middle of a card as tall as its badge or emoji: the room
// a wrapping label is measured with goes around the pair, not between them.
void centrarTextos(QVBoxLayout* textos)
{
    // Call this after the labels have been added, since the closing stretch goes in at the current
    // end. The two stretches have equal weight, so 20 spare pixels become 10 above and 10 below.
    textos->setSpacing(2);
    textos->insertStretch(0, 1);
    textos->addStretch(1);
}

QFrame* tarjetaDeCifras(const QString& nombre, const QList<QWidget*>& cifras)
{
    // tarjeta creates the card and sets dentro to the layout inside it, which is where the content
    // must go. In this function t is the card and hides the translation function t().
    QVBoxLayout* dentro = nullptr;
    QFrame* t = equipo::tarjeta(nombre, dentro);
    // Spread over the card's width, line by line, rather than packed at its start.
    auto* caja = new QWidget;
    auto* flujo = new DisposicionFluida(caja, 12, true);
    // The boxes appear in the order of the list, and the layout's widget becomes their parent.
    for (QWidget* c : cifras)
        flujo->addWidget(c);
    dentro->addWidget(caja);
    return t;
}

} // namespace

// The bands are those of the survey figures: 9 and up green, 6 and down red, the rest amber. A
// score between whole numbers falls in the middle, so 6.5 and 8.5 are both amber. No score gives
// grey, tested first because the comparisons need a value.
QColor colorNota(const Json& nota)
{
    const std::optional<double> n = json::numero(nota);
    if (!n)
        return kGrisEncuesta;
    if (*n >= 9)
        return kVerdeEncuesta;
    if (*n <= 6)
        return kRojoEncuesta;
    return kAmbarEncuesta;
}

// Joins only the parts that apply. A scored answer with the comment "Genial" reads as its quarter,
// a dot and «Genial»; with no score, "sin responder" comes between the two.
QString lineaRespuesta(const Json& r)
{
    QStringList partes;
    partes << json::texto(r, "trimestre");
    if (!json::en(r, "nota").is_number())
        partes << t(QStringLiteral("sin responder"));
    if (const QString c = json::texto(r, "comentario"); !c.isEmpty())
        partes << QStringLiteral("«") + c + QStringLiteral("»");
    return partes.join(QStringLiteral(" · "));
}

// Client A, person B, reopened twice and with the note "ok" gives "A · B · reabierta 2 · «ok»".
QString lineaVeredicto(const Json& v)
{
    QStringList partes{json::texto(v, "cliente"), json::texto(v, "quien")};
    // A missing count is taken as zero, and zero is left out, so a request that was never reopened
    // says nothing about it.
    if (const qint64 veces = json::entero(v, "reabierta_veces").value_or(0); veces > 0)
        partes << t(QStringLiteral("reabierta")) + QLatin1Char(' ') + QString::number(veces);
    if (const QString n = json::texto(v, "nota"); !n.isEmpty())
        partes << QStringLiteral("«") + n + QStringLiteral("»");
    return partes.join(QStringLiteral(" · "));
}

EncuestasPagina::EncuestasPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Opiniones de tus clientes"), padre), api_(api)
{
    setObjectName(QStringLiteral("EncuestasPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    Api* a = api;
    // Unlike the funnel page, this one keeps no pointer to its loader, because nothing here asks
    // for a reload.
    capas->addWidget(new Cargador([a] { return equipo::encuestas(*a); }, [this](Cargador*, const Json& r) { return construir(r); },
                                  contenido()));
}

// With peticiones present and disponible false, only the verdicts appear; the other way round,
// only the survey. The notice replaces the whole page and is used only when both are lacking.
QWidget* EncuestasPagina::construir(const Json& r)
{
    const bool disponible = json::verdad(r, "disponible");
    const Json& peticiones = json::en(r, "peticiones");
    if (!disponible && !peticiones.is_object())
        return new Vacio(QStringLiteral("Aún no está disponible. Muy pronto."), QStringLiteral("reviews"));
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-encuestas"));
    // The blocks are appended to the column itself: its closing stretch goes after them (below), so a
    // short page stays at the top.
    delete lista->columna()->takeAt(0);
    // The order of these two calls is the order on the page, as each one appends at the end of the
    // column.
    if (peticiones.is_object())
        valoraciones(lista->columna(), peticiones);
    if (disponible)
        encuesta(lista->columna(), r);
    lista->columna()->addStretch(1);
    return lista;
}

// Adds the totals, a row for each person and the latest verdicts, or a single notice when nothing
// has been finished.
void EncuestasPagina::valoraciones(QVBoxLayout* col, const Json& p)
{
    col->addWidget(new Titulo(QStringLiteral("¿Les queda bien a la primera?")));
    // A missing total counts as zero, so it leads to the notice and not to a card full of zeros.
    if (json::numero(p, "total").value_or(0) == 0) {
        auto* nada = new Texto(QStringLiteral("Aún no hay peticiones terminadas en los últimos 90 días. Al terminar una, el cliente "
                                              "verá «¿Te ha quedado bien?»."));
        nada->setObjectName(QStringLiteral("sin-terminadas"));
        nada->setWordWrap(true);
        col->addWidget(nada);
    } else {
        // Only the percentage can show a dash here; the four counts fall back to 0.
        col->addWidget(tarjetaDeCifras(QStringLiteral("cifras-primera"),
                                       {cifraEnCaja(porcentaje(p), QStringLiteral("bien a la primera")),
                                        cifraEnCaja(cifraEncuesta(p, "a_la_primera"), QStringLiteral("👍 a la primera"), kVerdeEncuesta),
                                        cifraEnCaja(cifraEncuesta(p, "tras_arreglos"), QStringLiteral("👍 tras arreglar")),
                                        cifraEnCaja(cifraEncuesta(p, "reabiertas"), QStringLiteral("↩️ reabiertas"), kAmbarEncuesta),
                                        cifraEnCaja(cifraEncuesta(p, "sin_contestar"), QStringLiteral("sin contestar"))}));
        QList<QWidget*> filas;
        int n = 0;
        for (const Json& q : json::lista(p, "quien")) {
            // The pieces of one template, translated whole in each of its forms.
            const QString linea = lineaContada({{cifraEncuesta(q, "total"), "terminada", "terminadas"},
                                                {cifraEncuesta(q, "a_la_primera"), "a la primera", "a la primera"}, // sin traducir
                                                {cifraEncuesta(q, "reabiertas"), "reabierta", "reabiertas"}});
            // The percentage goes at the end of the row, and wrapping is off so that it stays on
            // one line beside a long name.
            QLabel* fin = equipo::rotulo(porcentaje(q), false, 15, QFont::ExtraBold);
            fin->setWordWrap(false);
            filas << equipo::fila(QStringLiteral("quien-%1").arg(n++), {}, json::texto(q, "nombre"), linea, {}, fin);
        }
        // Rows are gathered first so that an empty list adds no card at all.
        if (!filas.isEmpty())
            col->addWidget(tarjetaConFilas(QStringLiteral("quien"), filas, 6));
        const Json& ultimas = json::lista(p, "ultimas");
        // The heading belongs to the list, so both are left out when there are no verdicts.
        if (!ultimas.empty()) {
            col->addWidget(new Titulo(QStringLiteral("Lo que han dicho")));
            for (const Json& v : ultimas) {
                const std::optional<qint64> id = json::entero(v, "id");
                // Without an id there is no request to open, so the card gets an empty function.
                // Both branches name std::function because a lambda and an empty function share no
                // type the conditional could pick. The id is copied into the lambda, as the local
                // is gone by the time of the tap.
                auto* tarjeta = new Tocable(id ? std::function<void()>([this, i = *id] {
                    lanzar(abrir(QStringLiteral("PeticionPagina"), Json{{"id", i}, {"equipo", true}}));
                })
                                               : std::function<void()>());
                // Named after the request, with 0 when there is no id, so cards without one share
                // a name.
                tarjeta->setObjectName(QStringLiteral("veredicto-%1").arg(id.value_or(0)));
                ponerClase(tarjeta, "tarjeta");
                auto* fila = new QHBoxLayout(tarjeta);
                fila->setContentsMargins(14, 12, 14, 12);
                fila->setSpacing(12);
                auto* emoji = new Literal(json::verdad(v, "bien") ? QStringLiteral("👍") : QStringLiteral("↩️"));
                emoji->setFont(fuenteTema(24));
                fila->addWidget(emoji);
                auto* textos = new QVBoxLayout;
                textos->addWidget(equipo::rotulo(json::texto(v, "titulo"), false, 15, QFont::DemiBold));
                QLabel* linea = equipo::rotulo(lineaVeredicto(v), false, 13);
                linea->setObjectName(QStringLiteral("linea"));
                ponerClase(linea, "secundario");
                textos->addWidget(linea);
                // Has to come after both labels, or the lower stretch would end up between them.
                centrarTextos(textos);
                fila->addLayout(textos, 1);
                col->addWidget(tarjeta);
            }
        }
    }
    // Drawn whichever branch ran above, so the notice is closed off in the same way as the
    // figures.
    auto* raya = new QFrame;
    raya->setFrameShape(QFrame::HLine);
    col->addWidget(raya);
}

// Shows at most one notice, either that the survey is off or that the reviews link is lacking. The
// figures and answers follow in every case, so earlier results stay visible while the survey is
// off.
void EncuestasPagina::encuesta(QVBoxLayout* col, const Json& r)
{
    const bool activa = json::verdad(r, "activa");
    if (!activa) {
        QVBoxLayout* dentro = nullptr;
        // Inside this block t is the card and hides the translation function, so t() cannot be
        // called here. The same goes for the block about the link.
        QFrame* t = equipo::tarjeta(QStringLiteral("encuesta-apagada"), dentro, kAmbarEncuesta);
        auto* fila = new QHBoxLayout;
        fila->addWidget(new IconoVista(QStringLiteral("info"), 22, [](const QWidget* w) { return tinta(w, kAmbarEncuesta); }, t), 0,
                        Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->addWidget(equipo::rotulo(QStringLiteral("La encuesta está apagada"), true, 15, QFont::Bold));
        textos->addWidget(equipo::rotulo(QStringLiteral("Se enciende en el panel web: Ajustes → App → Correos automáticos. Sale de "
                                                        "lunes a viernes, 10 clientes al día, una vez por trimestre."),
                                         true, 13));
        fila->addLayout(textos, 1);
        dentro->addLayout(fila);
        col->addWidget(t);
    } else if (json::en(r, "resena_url").is_null()) {
        QVBoxLayout* dentro = nullptr;
        QFrame* t = equipo::tarjeta(QStringLiteral("falta-resenas"), dentro);
        auto* fila = new QHBoxLayout;
        // The colour is asked of the widget's palette through a function, so the star matches the
        // text around it. The notice above uses amber instead.
        fila->addWidget(new IconoVista(QStringLiteral("star"), 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, t),
                        0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->addWidget(equipo::rotulo(QStringLiteral("Falta tu enlace de reseñas de Google"), true, 15, QFont::Bold));
        textos->addWidget(equipo::rotulo(
            QStringLiteral("Ponlo en los mismos ajustes: así, a quien ponga 9 o 10 se le ofrece dejarte una reseña."), true, 13));
        fila->addLayout(textos, 1);
        dentro->addLayout(fila);
        col->addWidget(t);
    }
    // The score and the average show a dash when missing, while the counts show 0. Answered and
    // sent share one box: 3 of 10 reads "3/10", and with both missing "0/0".
    col->addWidget(tarjetaDeCifras(
        QStringLiteral("cifras-encuesta"),
        {cifraEnCaja(oRaya(r, "nps"), QStringLiteral("NPS")), cifraEnCaja(oRaya(r, "media"), QStringLiteral("nota media")),
         cifraEnCaja(cifraEncuesta(r, "respondidas") + QLatin1Char('/') + cifraEncuesta(r, "enviadas"), QStringLiteral("respondidas")),
         cifraEnCaja(cifraEncuesta(r, "promotores"), QStringLiteral("9-10"), kVerdeEncuesta),
         cifraEnCaja(cifraEncuesta(r, "pasivos"), QStringLiteral("7-8")),
         cifraEnCaja(cifraEncuesta(r, "detractores"), QStringLiteral("0-6"), kRojoEncuesta)}));
    auto* nota = new Texto(QStringLiteral("NPS: el porcentaje que pone 9 o 10 menos el que pone 6 o menos (de −100 a 100)."));
    nota->setWordWrap(true);
    ponerClase(nota, "pequeno");
    col->addWidget(nota);
    col->addWidget(new Titulo(QStringLiteral("Respuestas")));
    const Json& respuestas = json::lista(r, "respuestas");
    // The loop below does nothing for an empty list, so there is no need to return here.
    if (respuestas.empty()) {
        auto* nada = new Texto(QStringLiteral("Aún no hay respuestas este año."));
        nada->setObjectName(QStringLiteral("sin-respuestas"));
        col->addWidget(nada);
    }
    int n = 0;
    for (const Json& a : respuestas) {
        // The account id decides whether the card can be tapped, as the request id does for the
        // verdicts.
        const std::optional<qint64> cuenta = json::entero(a, "cuenta_id");
        auto* tarjeta = new Tocable(cuenta ? std::function<void()>([this, c = *cuenta] {
            lanzar(abrir(QStringLiteral("ClientePagina"), Json{{"id", c}, {"dinero", true}}));
        })
                                           : std::function<void()>());
        // Numbered by position and not by account, so the names stay distinct when an account is
        // missing or answered more than once.
        tarjeta->setObjectName(QStringLiteral("respuesta-%1").arg(n++));
        ponerClase(tarjeta, "tarjeta");
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(14, 12, 14, 12);
        fila->setSpacing(12);
        // From here to the end of the loop body, nota is the score and hides the explanatory label
        // declared above.
        const Json& nota = json::en(a, "nota");
        const QColor color = colorNota(nota);
        auto* insignia = new Literal(nota.is_number() ? json::comoTexto(nota) : QStringLiteral("—"));
        insignia->setObjectName(QStringLiteral("nota"));
        // The stylesheet's radius of 20 is half of this side, which makes the badge a circle.
        // Change both together.
        insignia->setFixedSize(40, 40);
        insignia->setAlignment(Qt::AlignCenter);
        insignia->setFont(fuenteTema(15, QFont::ExtraBold));
        // Background and figure come from the same colour. The background takes a share of 0.3 in
        // the dark theme and 0.15 in the light one, and the figure goes through tinta for the
        // theme in use.
        ponerEstiloTema(insignia, [color](bool oscuro) {
            return QStringLiteral("background: %1; color: %2; border-radius: 20px;")
                .arg(tintada(oscuro, color, oscuro ? 0.3 : 0.15).name(), tinta(oscuro, color).name());
        });
        // Keeps the plain colour, before any tinting, readable from the widget.
        insignia->setProperty("color", color);
        fila->addWidget(insignia);
        auto* textos = new QVBoxLayout;
        const QString cliente = json::texto(a, "cliente");
        // The flag is true for the page's own wording and false for text that came in the answer,
        // as in the other calls to rotulo here. A missing client name is replaced by the page's
        // own word.
        textos->addWidget(cliente.isEmpty() ? equipo::rotulo(QStringLiteral("Cliente"), true, 15, QFont::DemiBold)
                                            : equipo::rotulo(cliente, false, 15, QFont::DemiBold));
        QLabel* linea = equipo::rotulo(lineaRespuesta(a), false, 13);
        linea->setObjectName(QStringLiteral("linea"));
        ponerClase(linea, "secundario");
        textos->addWidget(linea);
        centrarTextos(textos);
        fila->addLayout(textos, 1);
        col->addWidget(tarjeta);
    }
}

// Takes both arguments by value so that they live in the coroutine for as long as it runs. The
// page is chosen by a text, so the compiler cannot catch a misspelt name.
QCoro::Task<> EncuestasPagina::abrir(QString nombre, Json args)
{
    // A card can be tapped after the session object has gone. Both the new page and the user
    // lookup below need it, so the tap then does nothing.
    if (!api_)
        co_return;
    auto ida = ir(this, crearPagina(nombre, api_, equipo::usuarioDe(api_), std::move(args)));
    co_await ida;
}

namespace {

// Registers the page under its name when the program loads; both Json arguments are ignored
// because the page needs only the session.
const RegistroPagina registroEncuestasEquipo(QStringLiteral("EncuestasPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new EncuestasPagina(api);
});

} // namespace
