/*
 * Shows the team the money expected. The page loads the forecast through a Cargador, and construir
 * lays it out from top to bottom: the summary figures, the risks, the months with their
 * instalments, the projects to deliver and the open quotes. Nearly all the entries are drawn by
 * fila, which makes a row lead to its service through abrir when it carries a usable id. Amounts
 * pass through eurosPrevision, so a missing one reads as zero. Nothing is kept between builds: the
 * rows hold copies of the ids they need.
 */
#include "pantallas/pagos/prevision.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "dia_corto.h"

namespace {

// The heading shared by risks, plans, instalments, projects and quotes: the client first, then the
// name.
QString titulosPrevision(const Json& m)
{
    return json::texto(m, "cliente") + QStringLiteral(" · ") + json::texto(m, "nombre");
}

// A missing or unreadable amount counts as 0, which makes the "greater than 0" tests of
// lineaMesPrevision leave that part out.
double numeroPrevision(const Json& m, std::string_view clave) { return json::numero(m, clave).value_or(0); }

} // namespace

QString eurosPrevision(const Json& valor) { return euros(json::numero(valor).value_or(0)); }

// The four figures are returned even at zero, so the grid keeps its shape and order. Only the
// first has a colour of its own, green.
QList<CifraLibro> cifrasPrevision(const Json& resumen)
{
    return {
        {QStringLiteral("cifra-seguro"), QStringLiteral("Seguro"), eurosPrevision(json::en(resumen, "seguro")),
         QStringLiteral("Se cobra solo (tarjeta)"), QColor(Colores::verde)},
        {QStringLiteral("cifra-pedido"), QStringLiteral("Pedido"), eurosPrevision(json::en(resumen, "pedido")),
         QStringLiteral("Pedido y sin pagar"), std::nullopt},
        {QStringLiteral("cifra-al-entregar"), QStringLiteral("Al entregar"), eurosPrevision(json::en(resumen, "al_entregar")),
         QStringLiteral("Proyectos en marcha"), std::nullopt},
        {QStringLiteral("cifra-posible"), QStringLiteral("Si aceptan"), eurosPrevision(json::en(resumen, "posible")),
         QStringLiteral("Presupuestos vigentes"), std::nullopt},
    };
}

// The "Seguro" part is there even at zero; the others appear only above it. With seguro 120,
// pedido 30 and the rest 0, the line has two parts: "Seguro" with 120 and "pedido" with 30.
QString lineaMesPrevision(const Json& mes)
{
    QStringList partes{t(QStringLiteral("Seguro {}"), {eurosPrevision(json::en(mes, "seguro"))})};
    if (numeroPrevision(mes, "a_mano") > 0)
        partes << t(QStringLiteral("a mano {}"), {eurosPrevision(json::en(mes, "a_mano"))});
    if (numeroPrevision(mes, "pedido") > 0)
        partes << t(QStringLiteral("pedido {}"), {eurosPrevision(json::en(mes, "pedido"))});
    if (numeroPrevision(mes, "cobrado") > 0)
        partes << t(QStringLiteral("ya cobrado {}"), {eurosPrevision(json::en(mes, "cobrado"))});
    return partes.join(QStringLiteral(" · "));
}

PrevisionPagina::PrevisionPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Previsión de cobros"), padre), api_(api)
{
    setObjectName(QStringLiteral("PrevisionPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    Api* a = api_;
    cargador_ = new Cargador([a] { return pagos::prevision(*a); }, [this](Cargador*, const Json& datos) { return construir(datos); },
                             contenido());
    capas->addWidget(cargador_);
}

// Draws an icon, a title with an optional second line, and an optional text at the end. An empty
// subtitle or final adds no label, so callers pass {} for what they do not use.
QWidget* PrevisionPagina::fila(const QString& nombre, const QString& icono, const QColor& color, const QString& titulo,
                               const QString& subtitulo, const QString& final, bool negrita, const Json& servicioId)
{
    // Only a service id that is a whole JSON number leads anywhere.
    std::function<void()> alTocar;
    if (servicioId.is_number_integer())
        alTocar = [this, servicioId] { lanzar(abrir(servicioId)); };
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "fila");
    f->setProperty("icono", icono);
    auto* capas = new FilaPartible(f);
    capas->setContentsMargins(8, 8, 8, 8);
    capas->setSpacing(12);
    // The colour is worked out from the widget when asked for, not fixed here, so it can follow
    // the palette. Callers that pass {} give an invalid colour and get the normal text colour.
    capas->addWidget(new IconoVista(icono, 22, [color](const QWidget* w) {
                         return color.isValid() ? tinta(w, color) : w->palette().color(QPalette::Text);
                     }, f), 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    QLabel* arriba = rotulo(titulo, false, 14);
    arriba->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(arriba);
    if (!subtitulo.isEmpty()) {
        QLabel* abajo = rotulo(subtitulo, false, 12);
        abajo->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(abajo, "secundario");
        columna->addWidget(abajo);
    }
    capas->addLayout(columna, 1);
    if (!final.isEmpty()) {
        QLabel* fin = rotulo(final, false, 14, negrita ? QFont::Bold : QFont::Normal);
        fin->setObjectName(QStringLiteral("final"));
        // An amount stays on one line; the column of texts has the stretch and takes the remaining
        // width.
        fin->setWordWrap(false);
        capas->addWidget(fin, 0, Qt::AlignVCenter);
    }
    return f;
}

// Draws one of two shapes, chosen by whether "planes" is an array: a single row that leads to its
// service, or a group that unfolds. An empty array still makes a group. The number only serves to
// name the widget.
QWidget* PrevisionPagina::riesgo(const Json& r, int n)
{
    const QColor rojo(Colores::rojo);
    const QString nombre = QStringLiteral("riesgo-%1").arg(n);
    const Json& planes = json::en(r, "planes");
    if (!planes.is_array()) {
        // Only the type "fallido" gets the crossed card; any other type gets the clock.
        const QString icono = json::texto(r, "tipo") == QLatin1String("fallido") ? QStringLiteral("credit_card_off") : QStringLiteral("schedule");
        auto* f = fila(nombre, icono, rojo, json::texto(r, "texto"), titulosPrevision(r), eurosPrevision(json::en(r, "importe")), true,
                       json::en(r, "servicio_id"));
        ponerClase(f, "tarjeta");
        return f;
    }
    // A group of services without automatic charging: its header only opens and closes the list.
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(nombre);
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    // Created without a parent; adding it to the card's layout at the end hands it over to the
    // card.
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("planes"));
    auto* filas = new QVBoxLayout(cuerpo);
    filas->setContentsMargins(24, 0, 8, 8);
    filas->setSpacing(0);
    int p = 0;
    for (const Json& plan : planes) {
        // Only "anual" exactly reads as a yearly price; any other value, or none, reads as
        // monthly.
        const bool anual = json::texto(plan, "periodicidad") == QLatin1String("anual");
        const QString final = t(anual ? QStringLiteral("{} al año") : QStringLiteral("{} al mes"), {eurosPrevision(json::en(plan, "importe"))});
        filas->addWidget(fila(QStringLiteral("plan-%1").arg(p++), QStringLiteral("event_repeat"), {}, titulosPrevision(plan), {}, final,
                              false, json::en(plan, "servicio_id")));
    }
    // The group starts closed, so the first tap opens it.
    cuerpo->hide();
    // The header holds a plain pointer to the body. Both end up as children of the same card and
    // are destroyed with it.
    auto* cabeza = new Tocable([cuerpo] { cuerpo->setVisible(!cuerpo->isVisible()); });
    cabeza->setObjectName(QStringLiteral("cabeza"));
    cabeza->setAccessibleName(json::texto(r, "texto"));
    auto* capas = new QHBoxLayout(cabeza);
    capas->setContentsMargins(16, 10, 12, 10);
    capas->setSpacing(12);
    capas->addWidget(new IconoVista(QStringLiteral("money_off"), 22, [rojo](const QWidget* w) { return tinta(w, rojo); }, cabeza), 0,
                     Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(rotulo(json::texto(r, "texto"), false, 14, QFont::Bold));
    QLabel* sub = rotulo(t(QStringLiteral("{} al año. En cada servicio: «Activar el cobro»."), {eurosPrevision(json::en(r, "importe"))}),
                              false, 12);
    sub->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(sub, "secundario");
    textos->addWidget(sub);
    capas->addLayout(textos, 1);
    capas->addWidget(new IconoVista(QStringLiteral("expand_more"), 20,
                                    [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, cabeza),
                     0, Qt::AlignVCenter);
    columna->addWidget(cabeza);
    columna->addWidget(cuerpo);
    return tarjeta;
}

// Builds a new list for each answer. Risks, projects and quotes get a heading only when their list
// has entries; the figures and the closing note are present in any case.
QWidget* PrevisionPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The totals in the headings of the last two sections also come from this summary, not from
    // adding up their rows.
    const Json& resumen = json::mapa(datos, "resumen");
    lista->anadir(rejillaLibro(cifrasPrevision(resumen)));

    const Json& riesgos = json::lista(datos, "riesgos");
    if (!riesgos.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Lo que corre peligro")));
        // Counts only the risks drawn, so the names run riesgo-0, riesgo-1 without gaps when an
        // entry that is not an object is skipped.
        int n = 0;
        for (const Json& r : riesgos)
            if (r.is_object())
                lista->anadir(riesgo(r, n++));
    }

    // Grows at the end of each month drawn, so that the title, the summary line and the
    // instalments of one month share the same number.
    int m = 0;
    for (const Json& mes : json::lista(datos, "meses")) {
        if (!mes.is_object())
            continue;
        // A section title like the others, spaced from the section above it.
        auto* titulo = new Titulo(json::texto(mes, "nombre") + QStringLiteral(": ") + eurosPrevision(json::en(mes, "total")));
        // The month's name and total are the server's, shown as sent.
        if (auto* texto = titulo->findChild<Texto*>()) {
            texto->ponerTraducir(false);
            texto->setObjectName(QStringLiteral("mes-%1").arg(m));
        }
        lista->anadir(titulo);
        QLabel* linea = rotulo(lineaMesPrevision(mes), false, 13);
        linea->setObjectName(QStringLiteral("linea-mes-%1").arg(m));
        ponerClase(linea, "secundario");
        lista->anadir(linea);
        int c = 0;
        for (const Json& cuota : json::lista(mes, "cuotas")) {
            const QString tipo = json::texto(cuota, "tipo");
            // The type decides both the icon and the phrase. Anything other than "automatico" or
            // "a_mano" falls to the last case, already requested and unpaid.
            const bool automatico = tipo == QLatin1String("automatico");
            const bool aMano = tipo == QLatin1String("a_mano");
            const QString icono = automatico ? QStringLiteral("credit_card") : aMano ? QStringLiteral("account_balance") : QStringLiteral("hourglass_empty");
            const QString como = automatico ? t(QStringLiteral("se cobra solo")) : aMano ? t(QStringLiteral("hay que pedirlo")) : t(QStringLiteral("pedido, sin pagar"));
            // The name joins the month and the position within it, both from 0: the third
            // instalment of the second month is cuota-1-2.
            lista->anadir(fila(QStringLiteral("cuota-%1-%2").arg(m).arg(c++), icono, {}, titulosPrevision(cuota),
                               fechaCorta(json::textoSi(cuota, "fecha")) + QStringLiteral(" · ") + como,
                               eurosPrevision(json::en(cuota, "importe")), false, json::en(cuota, "servicio_id")));
        }
        ++m;
    }

    const Json& proyectos = json::lista(json::mapa(datos, "al_entregar"), "proyectos");
    if (!proyectos.empty()) {
        lista->anadir(new Titulo(t(QStringLiteral("Al entregar: {}"), {eurosPrevision(json::en(resumen, "al_entregar"))})));
        int p = 0;
        for (const Json& pr : proyectos)
            lista->anadir(fila(QStringLiteral("proyecto-%1").arg(p++), QStringLiteral("rocket_launch"), {}, titulosPrevision(pr), {},
                               eurosPrevision(json::en(pr, "importe")), false, json::en(pr, "servicio_id")));
    }

    const Json& presupuestos = json::lista(json::mapa(datos, "posibles"), "presupuestos");
    if (!presupuestos.empty()) {
        lista->anadir(new Titulo(t(QStringLiteral("Si aceptan: {}"), {eurosPrevision(json::en(resumen, "posible"))})));
        int b = 0;
        for (const Json& pr : presupuestos) {
            const QString inicio = eurosPrevision(json::en(pr, "importe"));
            const QString total = eurosPrevision(json::en(pr, "total"));
            const std::optional<QString> caduca = json::textoSi(pr, "caduca");
            // Each case is a whole sentence with gaps, so it is translated in one piece. The
            // version with the expiry is used only when there is a date to put in it.
            const QString sub = caduca ? t(QStringLiteral("Inicio {} de {} · caduca el {}"), {inicio, total, soloDia(caduca)})
                                       : t(QStringLiteral("Inicio {} de {}"), {inicio, total});
            // The amounts are already in the second line, so the text at the end is left empty.
            lista->anadir(fila(QStringLiteral("presupuesto-%1").arg(b++), QStringLiteral("request_quote"), {}, titulosPrevision(pr), sub, {},
                               false, json::en(pr, "servicio_id")));
        }
    }

    QLabel* nota = rotulo(QStringLiteral("Son cifras para decidir, no contabilidad: lo cobrado de verdad está en «Pagos»."), true, 12);
    nota->setObjectName(QStringLiteral("prevision-nota"));
    ponerClase(nota, "nota");
    lista->anadir(nota);
    lista->columna()->addStretch(1);
    return lista;
}

// Opens the service's page for the id of a tapped row.
QCoro::Task<> PrevisionPagina::abrir(Json servicioId)
{
    // The type is checked again because this takes raw Json: a value such as "12" in quotes or
    // 12.5 gives no id and opens nothing.
    const std::optional<qint64> id = servicioId.is_number_integer() ? json::entero(servicioId) : std::nullopt;
    if (!id || !api_)
        co_return;
    Json args = Json::object();
    args["id"] = *id;
    args["equipo"] = true;
    // The page is created by its registered name, so this code does not need its class. With no
    // signed-in user an empty object stands in.
    QCoro::Task<Json> abierta = ir(this, crearPagina(QStringLiteral("ServicioPagina"), api_, api_->usuario.value_or(Json::object()), args));
    co_await std::move(abierta);
}

// Registers the page under its name when static objects are built. The forecast covers all that
// the server sends, so both Json arguments are ignored.
static const RegistroPagina registroPrevision(QStringLiteral("PrevisionPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new PrevisionPagina(api);
});
