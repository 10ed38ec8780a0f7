/*
 * Builds a page of usage figures for one period at a time: a row of exclusive segments picks the
 * period, a loader fetches its data, and the answer becomes a list of cards. A click goes through
 * elegirPeriodo to ponerCargador, whose Cargador fetches the JSON and hands it to construir. From
 * there cifras, restante and desglose each build one part, sharing the row builder filaConsumo and
 * the formatters of namespace consumo. The page keeps no copy of the answer, just the chosen
 * period and the current loader, so a new period means a new loader.
 */
#include "formato.h"
#include "contado.h"
#include "pantallas/asistente/consumo_ia.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "api.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/asistente/servidor.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/fila_igual.h"
#include "widgets/lugar.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// One segment of the period picker. The first text goes to the request and into the button's
// object name, so it stays the same in every language; the second is the Spanish wording that the
// constructor passes through t().
struct PeriodoConsumo {
    const char* valor;
    const char* etiqueta;
};
constexpr PeriodoConsumo kPeriodosConsumo[] = {{"hoy", "Hoy"}, {"7d", "7 días"}, {"mes", "Este mes"}};

// A value that holds no number counts as 0, so the callers can format or compare it without a case
// of their own for missing data.
double numeroConsumo(const Json& v) { return json::numero(v).value_or(0.0); }

// One dense row: an icon, a title over an optional subtitle, and what goes at its end.
QWidget* filaConsumo(const QString& nombre, const QString& icono, const QColor& color, QLabel* titulo,
                     QLabel* subtitulo, QWidget* fin)
{
    auto* fila = new QWidget;
    fila->setObjectName(nombre);
    auto* capas = new FilaPartible(fila);
    capas->setContentsMargins(12, 6, 12, 6);
    capas->setSpacing(10);
    // The breakdown rows pass no icon name: nothing is added then, and their text starts right at
    // the margin.
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 20, [color](const QWidget* w) {
            // An invalid QColor, such as the {} of the Claude rows, means the palette's own text
            // colour. The widget is asked at call time, so the icon is not tied to a colour fixed
            // when the row was built.
            return color.isValid() ? tinta(w, color) : w->palette().color(QPalette::Text);
        }), 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(1);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setWordWrap(true);
    columna->addWidget(titulo);
    // The subtitle may be null, as in the row for the network videos; the title then stands alone
    // in the column.
    if (subtitulo) {
        subtitulo->setObjectName(QStringLiteral("subtitulo"));
        subtitulo->setWordWrap(true);
        ponerClase(subtitulo, "secundario");
        columna->addWidget(subtitulo);
    }
    capas->addLayout(columna, 1);
    if (fin)
        capas->addWidget(fin, 0, Qt::AlignVCenter);
    // Makes the row the title's parent, and so its owner, whether or not adding the nested column
    // has done so already.
    titulo->setParent(fila);
    return fila;
}

// The bold figure at the right end of a row. Callers pass data or text that is already translated.
// The bold is set on a copy of the label's own font, so family and size stay as they were.
QLabel* negritaConsumo(const QString& texto)
{
    auto* l = new Literal(texto);
    l->setObjectName(QStringLiteral("fin"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

namespace consumo {

QString num(const Json& valor)
{
    const double d = numeroConsumo(valor);
    // std::llround has no defined result when the value does not fit a long long, whose limit is
    // about 9.22e18. NaN, infinities and such magnitudes are therefore turned into "0" before the
    // conversion.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return QStringLiteral("0");
    const long long n = std::llround(d);
    // The sign is dropped in unsigned arithmetic, where negation is defined for every value,
    // including the smallest long long.
    QString digitos = QString::number(n < 0 ? -static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n));
    // Points go in from the right so that earlier positions stay valid: "1234567" has 7 digits, i
    // = 4 gives "1234.567" and i = 1 gives "1.234.567". The test i > 0 keeps "123" from gaining a
    // leading point.
    for (int i = static_cast<int>(digitos.size()) - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char('.'));
    // The sign is put back after grouping, because it would count as a digit: "-123456" would
    // otherwise become "-.123.456".
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

QString usd(const Json& valor)
{
    // The number of decimals is chosen from the value before rounding: 0.0375 keeps its four
    // decimals, 12.5 becomes 12.50, and 0.99996 is written as 1.0000.
    const double d = numeroConsumo(valor);
    return conUnidad(conComa(QString::number(d, 'f', d < 1 ? 4 : 2)), QStringLiteral("$"));
}

QString hora(const Json& valor)
{
    // A null or a number is rejected before any date parsing, so callers may pass a field that is
    // missing.
    if (!valor.is_string())
        return {};
    const std::optional<QDateTime> f = leerFecha(json::comoTexto(valor));
    // Two failures end here: no date could be read at all, or one was read that QDateTime holds to
    // be invalid.
    if (!f || !f->isValid())
        return {};
    return f->toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString agotados(const Json& modelos)
{
    QStringList partes;
    for (const Json& m : modelos) {
        // Entries that are not objects are skipped together with the available models, so neither
        // takes up a place in the list.
        if (!m.is_object() || json::verdad(m, "disponible"))
            continue;
        // The limit counts the names already listed, not the entries looked at: with ten available
        // models before them, the first six exhausted ones still appear.
        if (partes.size() == 6)
            break;
        const QString nombre = json::texto(m, "modelo");
        // A model without credit has no hour at which it returns, so it gets its own words; the
        // others show the local time of their block's end. The joined result reads like "a (sin
        // saldo) · b (hasta las 14:30)".
        if (json::verdad(m, "sin_saldo"))
            partes << nombre + t(QStringLiteral(" (sin saldo)"));
        else
            partes << nombre + t(QStringLiteral(" (hasta las {})"), {hora(json::en(m, "bloqueado_hasta"))});
    }
    return partes.isEmpty() ? t(QStringLiteral("Ninguno agotado")) : partes.join(QStringLiteral(" · "));
}

} // namespace consumo

// Builds the segments and the empty layout below them, then starts the first load. The loader goes
// into capas_, so that layout has to exist before ponerCargador runs.
ConsumoIAPagina::ConsumoIAPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Consumo de IA"), padre), api_(api)
{
    setObjectName(QStringLiteral("ConsumoIAPagina"));
    auto* columna = new QVBoxLayout(contenido());
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto* segmentos = new QWidget(contenido());
    segmentos->setObjectName(QStringLiteral("periodos"));
    // Segments of one width and one height, whatever their words.
    auto* fila = new DisposicionFilaIgual(segmentos, 0);
    fila->setContentsMargins(16, 12, 16, 4);
    auto* grupo = new QButtonGroup(segmentos);
    // In an exclusive group a click on the checked segment does not uncheck it, so one period
    // stays marked.
    grupo->setExclusive(true);
    for (const PeriodoConsumo& p : kPeriodosConsumo) {
        auto* b = new QPushButton(t(QString::fromUtf8(p.etiqueta)), segmentos);
        const QString valor = QString::fromLatin1(p.valor);
        b->setObjectName(QStringLiteral("periodo-") + valor);
        b->setCheckable(true);
        // periodo_ has its in-class value "hoy" before this body runs, which marks the first
        // segment.
        b->setChecked(valor == periodo_);
        ponerClase(b, "contorno");
        grupo->addButton(b);
        fila->addWidget(b);
        // The signal is clicked and not toggled: toggled would also fire for the segment that
        // loses its mark. The lambda holds its own copy of valor, as the loop variable is gone by
        // then.
        connect(b, &QPushButton::clicked, this, [this, valor] { elegirPeriodo(valor); });
    }
    columna->addWidget(segmentos);
    capas_ = new QVBoxLayout;
    capas_->setContentsMargins(0, 0, 0, 0);
    columna->addLayout(capas_, 1);
    ponerCargador();
}

void ConsumoIAPagina::elegirPeriodo(const QString& periodo)
{
    // clicked also comes from the segment that is already checked; without this test that click
    // would throw away the figures and load them again.
    if (periodo == periodo_)
        return;
    periodo_ = periodo;
    ponerCargador();
}

void ConsumoIAPagina::ponerCargador()
{
    // Kept before cargador_ is overwritten, because reemplazarConLugar needs both the old and the
    // new widget. On the first call it is null.
    QWidget* viejo = cargador_;
    // The session's Api outlives its pages.
    Api* api = api_;
    // The request holds its own copy of the period and no pointer to the page, so a loader keeps
    // asking for the period it was made for, even after periodo_ has changed.
    const QString periodo = periodo_;
    cargador_ = new Cargador([api, periodo] { return asistente::consumoIA(*api, periodo); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    reemplazarConLugar(capas_, viejo, cargador_);
}

// Turns one answer into the whole list, from the totals down to the breakdowns. The returned
// widget has no parent yet; the loader that called for it receives it.
QWidget* ConsumoIAPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(10);
    lista->anadir(cifras(datos));
    lista->anadir(new Titulo(QStringLiteral("Lo que queda hoy")));
    lista->anadir(restante(json::mapa(datos, "restante")));

    // texto makes a reader for one field. It keeps just the pointer to the key, which is fine for
    // the string literals used here but would dangle with a temporary string.
    auto texto = [](const char* clave) { return [clave](const Json& f) { return json::texto(f, clave); }; };
    // Stands for "no extra text": desglose leaves an empty extra out of the second line.
    auto nada = [](const Json&) { return QString(); };
    // desglose returns null for an empty list, so a breakdown without data disappears together
    // with its heading. The same holds for the four that follow.
    if (QWidget* w = desglose(QStringLiteral("Por tarea"), QStringLiteral("por-tarea"), json::lista(datos, "por_tarea"),
                              texto("tarea"), [](const Json& f) {
                                  return json::texto(f, "tipo") == QLatin1String("programada") ? t(QStringLiteral("Programada"))
                                                                                                : t(QStringLiteral("De agente"));
                              }))
        lista->anadir(w);
    if (QWidget* w = desglose(QStringLiteral("Por agente"), QStringLiteral("por-agente"), json::lista(datos, "por_agente"),
                              texto("agente"), texto("zona")))
        lista->anadir(w);
    if (QWidget* w = desglose(QStringLiteral("Por proceso"), QStringLiteral("por-proceso"),
                              json::lista(datos, "por_proceso"), texto("proceso"), nada))
        lista->anadir(w);
    if (QWidget* w = desglose(QStringLiteral("Por modelo"), QStringLiteral("por-modelo"), json::lista(datos, "por_modelo"),
                              [](const Json& f) { return json::texto(f, "proveedor") + QStringLiteral(" · ") + json::texto(f, "modelo"); },
                              [](const Json& f) {
                                  return json::verdad(f, "gratis") ? t(QStringLiteral("Gratis")) : t(QStringLiteral("De pago"));
                              }))
        lista->anadir(w);
    if (QWidget* w = desglose(QStringLiteral("Por zona"), QStringLiteral("por-zona"), json::lista(datos, "por_zona"),
                              texto("zona"), nada))
        lista->anadir(w);

    // The number decides whether the line appears, while the field's text is what gets shown and
    // what picks singular or plural.
    if (numeroConsumo(json::en(datos, "sin_atribuir")) > 0) {
        auto* linea = new Texto(QString(), lista);
        linea->setObjectName(QStringLiteral("sin-atribuir"));
        linea->ponerTexto(esUno(json::texto(datos, "sin_atribuir")) ? QStringLiteral("Sin agente ni tarea: {} llamada (procesos del sistema).")
                                                                    : QStringLiteral("Sin agente ni tarea: {} llamadas (procesos del sistema)."),
                          {json::texto(datos, "sin_atribuir")});
        linea->setWordWrap(true);
        ponerClase(linea, "pequeno");
        lista->anadir(linea);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* ConsumoIAPagina::cifras(const Json& datos)
{
    const Json& total = json::mapa(datos, "total");
    const Json& restante = json::mapa(datos, "restante");
    auto* rejilla = new Rejilla;
    rejilla->setObjectName(QStringLiteral("cifras"));
    auto* llamadas = new Cifra(QStringLiteral("Llamadas"), consumo::num(json::en(total, "llamadas")),
                               json::texto(datos, "etiqueta"));
    llamadas->setObjectName(QStringLiteral("cifra-llamadas"));
    rejilla->anadir(llamadas);
    auto* tokens = new Cifra(QStringLiteral("Tokens"), consumo::num(json::en(total, "tokens")),
                             t(QStringLiteral("{} entran · {} salen"),
                               {consumo::num(json::en(total, "tokens_entrada")), consumo::num(json::en(total, "tokens_salida"))}));
    tokens->setObjectName(QStringLiteral("cifra-tokens"));
    rejilla->anadir(tokens);
    // This card joins two spans: the large figure is the cost of the chosen period, the line below
    // it is what was paid in the current month, taken from "restante".
    auto* coste = new Cifra(QStringLiteral("Coste"), consumo::usd(json::en(total, "coste_usd")),
                            t(QStringLiteral("Pago este mes: {}"), {consumo::usd(json::en(restante, "pago_mes_usd"))}));
    coste->setObjectName(QStringLiteral("cifra-coste"));
    rejilla->anadir(coste);
    return rejilla;
}

QWidget* ConsumoIAPagina::restante(const Json& r)
{
    QList<QWidget*> filas;
    // Advances just for accepted entries, so the names run claude-0, claude-1 without gaps even
    // when an entry is skipped.
    int n = 0;
    for (const Json& c : json::lista(r, "claude")) {
        if (!c.is_object())
            continue;
        auto* sub = new Texto;
        sub->ponerTexto(QStringLiteral("Tope del día: {}"), {consumo::usd(json::en(c, "tope_usd"))});
        filas << filaConsumo(QStringLiteral("claude-%1").arg(n++), QStringLiteral("auto_awesome"), {},
                             new Literal(QStringLiteral("Claude ") + json::texto(c, "familia") + QStringLiteral(" (API)")), sub,
                             negritaConsumo(t(QStringLiteral("Quedan {}"), {consumo::usd(json::en(c, "queda_usd"))})));
    }
    for (const Json& p : json::lista(r, "puente")) {
        if (!p.is_object())
            continue;
        const QString destino = json::texto(p, "destino");
        // The state has three cases: an explicit false is broken, a true value works, and anything
        // else has not been checked yet. Just the first case gets the red icon.
        const bool roto = json::esFalso(p, "funciona");
        QLabel* sub = nullptr;
        if (roto) {
            const std::optional<QString> motivo = json::textoSi(p, "motivo");
            // Both branches need one common type, so the first is cast to QLabel* and the second
            // converts to it. The server's reason is shown as it came; the fallback is a text of
            // the program.
            sub = motivo ? static_cast<QLabel*>(new Literal(*motivo)) : new Texto(QStringLiteral("No funciona"));
        } else {
            sub = new Texto(json::verdad(p, "funciona") ? QStringLiteral("Funciona") : QStringLiteral("Sin comprobar todavía"));
        }
        const QString programa = destino == QLatin1String("claude") ? QStringLiteral("Claude") : QStringLiteral("OpenCode"); // sin traducir: names
        const QString titulo = t(QStringLiteral("Puente · {}"), {programa});
        filas << filaConsumo(QStringLiteral("puente-") + destino, roto ? QStringLiteral("link_off") : QStringLiteral("computer"),
                             roto ? QColor::fromRgb(Colores::rojo) : QColor(), new Literal(titulo), sub,
                             negritaConsumo(json::texto(p, "quedan") + QStringLiteral("/") + json::texto(p, "cupo_dia")));
    }
    // This row is added without a condition, so the card has at least one row even when the other
    // lists are empty. The local name hides nothing needed here, as the function is called through
    // its namespace.
    auto* agotados = new Literal(consumo::agotados(json::lista(r, "modelos")));
    filas << filaConsumo(QStringLiteral("modelos"), QStringLiteral("memory"), {}, new Texto(QStringLiteral("Modelos disponibles")),
                         agotados,
                         negritaConsumo(json::texto(r, "modelos_disponibles") + QStringLiteral("/")
                                        + json::texto(r, "modelos_total")));
    if (const Json& redes = json::en(r, "redes"); redes.is_object())
        filas << filaConsumo(QStringLiteral("redes"), QStringLiteral("movie"), {}, new Texto(QStringLiteral("Vídeos de redes (mes)")),
                             nullptr, negritaConsumo(t(QStringLiteral("Quedan {}"), {consumo::usd(json::en(redes, "queda_usd"))})));
    return tarjetaConFilas(QStringLiteral("restante"), filas);
}

// Builds a heading and a card with one row per object in the list. The two functions say how to
// read a row's title and its optional extra text, which lets the five breakdowns share this code.
QWidget* ConsumoIAPagina::desglose(const QString& titulo, const QString& nombre, const Json& lista,
                                   const std::function<QString(const Json&)>& tituloFila,
                                   const std::function<QString(const Json&)>& extra)
{
    if (lista.empty())
        return nullptr;
    auto* caja = new QWidget;
    caja->setObjectName(nombre);
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    columna->addWidget(new Titulo(titulo));
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& f : lista) {
        if (!f.is_object())
            continue;
        // Joining a list avoids a stray separator: with an extra text the line reads "Gratis ·
        // 1.234 tokens", without one just "1.234 tokens".
        QStringList partes;
        if (const QString e = extra(f); !e.isEmpty())
            partes << e;
        partes << consumo::num(json::en(f, "tokens")) + QStringLiteral(" tokens");
        // filaConsumo takes a single widget for the end of the row, so the calls and the cost
        // below them are stacked inside one.
        auto* fin = new QWidget;
        auto* pila = new QVBoxLayout(fin);
        pila->setContentsMargins(0, 0, 0, 0);
        pila->setSpacing(0);
        QLabel* llamadas = negritaConsumo(json::texto(f, "llamadas"));
        llamadas->setAlignment(Qt::AlignRight);
        pila->addWidget(llamadas);
        auto* coste = new Literal(consumo::usd(json::en(f, "coste_usd")));
        coste->setObjectName(QStringLiteral("coste"));
        coste->setAlignment(Qt::AlignRight);
        ponerClase(coste, "pequeno");
        pila->addWidget(coste);
        filas << filaConsumo(nombre + QStringLiteral("-%1").arg(n++), {}, {}, new TextoEnLineas(tituloFila(f), 2),
                             new Literal(partes.join(QStringLiteral(" · "))), fin);
    }
    // The suffix keeps the card's object name apart from that of the box around it, which already
    // carries nombre.
    columna->addWidget(tarjetaConFilas(nombre + QStringLiteral("-filas"), filas));
    return caja;
}

// Constructing this static object hands over the page's name and a factory for it. The two JSON
// arguments are ignored, since the page needs nothing but the Api.
static const RegistroPagina registroConsumoIA(QStringLiteral("ConsumoIAPagina"),
                                              [](Api* api, const Json&, const Json&) -> Pagina* {
    return new ConsumoIAPagina(api);
});
