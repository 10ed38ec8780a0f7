/*
 * Shows how a set of social network profiles is doing: figures, follower charts, what is
 * scheduled, what did best and what was last published. A Cargador fetches the data and passes it
 * to construir, which keeps it in `ultimo_` and has pintar draw it. Picking another profile only
 * changes `indice_` and draws again from the kept data, without a new request. The refresh button
 * replaces the loader itself, and the chosen profile stays chosen. Drawing throws away the old
 * view and builds a new one, so the widgets in it hold no state worth keeping.
 */
#include "pantallas/marketing/redes_agencia.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/servidor_anuncios.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/graficos.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace redesagencia {

// From 10,000 up the value is given in thousands with one decimal, and a ".0" is dropped: 12345
// becomes "12.3" before conComa, and 10040 becomes "10.0", then "10 mil". Smaller values go to the
// general formatter.
QString numero(double valor)
{
    if (valor >= 10000) {
        QString texto = QString::number(valor / 1000.0, 'f', 1);
        if (texto.endsWith(QLatin1String(".0")))
            texto.chop(2);
        return conComa(texto) + QStringLiteral(" mil");
    }
    // The leading `::` picks the global function; without it this one would call itself.
    return ::numero(valor);
}

// Keeps a stored index usable when the data comes back with fewer profiles: index 4 of 3 gives 2.
// Zero profiles are handled apart because std::clamp needs its upper bound not to be below the
// lower one.
int perfilMostrado(int indice, int perfiles) { return perfiles <= 0 ? 0 : std::clamp(indice, 0, perfiles - 1); }

// Needs at least 3 points: a series of 2 gets no chart.
bool conGrafica(const Json& red) { return json::lista(red, "serie").size() > 2; }

namespace {
// The unqualified call finds this namespace's numero, so large figures get the "mil" form. Values
// that aren't numbers are shown as their text.
QString cifraDe(const Json& v) { return v.is_number() ? numero(v.get<double>()) : json::comoTexto(v); }

// A row that opens `url` when tapped, or does nothing without one. Links open from `contexto`, the
// page, and not from the row, because a redraw deletes the row.
QWidget* filaEnlace(QWidget* contexto, const QString& icono, const QString& titulo, const QString& subtitulo, const std::optional<QString>& url,
                    const QString& nombre, QWidget* alFinal = nullptr, std::optional<QColor> colorIcono = {})
{
    auto* fila = new Tocable;
    fila->setObjectName(nombre);
    // A row of the list, not a card: it keeps the list's edge.
    ponerClase(fila, "");
    fila->setAccessibleName(titulo);
    auto* capas = new QVBoxLayout(fila);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(redes::fila(icono, titulo, subtitulo, false, alFinal, colorIcono));
    if (url) {
        // The action needs its own copy: `url` is a reference and may be bound to a temporary that
        // ends with the call.
        const QString u = *url;
        fila->ponerAccion([contexto, u] { lanzar(abrirEnlace(contexto, u)); });
    }
    return fila;
}
} // namespace
} // namespace redesagencia

RedesPagina::RedesPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Redes de Korvela"), padre), api_(api)
{
    setObjectName(QStringLiteral("RedesPagina"));
    auto* actualizar = ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), [this] {
        fresco_ = !fresco_;
        nuevoCargador();
    });
    actualizar->setObjectName(QStringLiteral("redes-actualizar"));
    nuevoCargador();
}

// Starts over with a new loader. `ultimo_` and `indice_` are left alone, so the same profile is
// shown when the new data arrives.
void RedesPagina::nuevoCargador()
{
    // Forgotten first so that construir makes a fresh body for the new loader instead of returning
    // the one made for the old. Until then pintar finds no body and does nothing.
    cuerpo_ = nullptr;
    // The loader is keyed by the fresh flag: a flip gives a new one that loads from scratch.
    cargador_ = new Cargador([a = api_, f = fresco_] { return anuncios::conSesion(a, [f](Api& s) { return anuncios::redesAgencia(s, f); }); },
                             [this](Cargador*, const Json& d) { return construir(d); });
    ponerContenido(cargador_);
}

QWidget* RedesPagina::construir(const Json& d)
{
    // Kept because pintar also runs without a load, when another profile is picked.
    ultimo_ = d;
    // The body is an empty frame with a layout, made once per loader; later loads return the same
    // widget with its contents replaced.
    if (!cuerpo_) {
        cuerpo_ = new QWidget;
        auto* capas = new QVBoxLayout(cuerpo_);
        capas->setContentsMargins(0, 0, 0, 0);
    }
    pintar();
    return cuerpo_;
}

void RedesPagina::pintar()
{
    // A redraw queued by a chip can run after a refresh has cleared the body.
    if (!cuerpo_)
        return;
    QLayout* capas = cuerpo_->layout();
    // takeAt hands the item over to the caller, so it is deleted here. The widget is hidden at
    // once because deleteLater waits for the event loop, and until then the old view would still
    // show next to the new one.
    while (QLayoutItem* item = capas->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    capas->addWidget(vista(ultimo_));
}

// Builds the view for the given data and the current `indice_`. With no profiles it returns early,
// so the code below can count on at least one.
QWidget* RedesPagina::vista(const Json& d)
{
    const Json& perfiles = json::lista(d, "perfiles");
    if (perfiles.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay redes medidas."), QStringLiteral("campaign"));
        vacio->setObjectName(QStringLiteral("redes-vacio"));
        return vacio;
    }
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("redes-lista"));
    lista->columna()->setSpacing(8);
    if (json::verdad(d, "viejo")) {
        auto* viejo = redes::rotulo(QStringLiteral("No se ha podido actualizar: son los últimos datos que se vieron."), "pequeno");
        viejo->setObjectName(QStringLiteral("redes-viejo"));
        lista->anadir(viejo);
    }
    const int n = static_cast<int>(perfiles.size());
    // A single profile needs no selector.
    if (n > 1) {
        auto* chips = new FilaChips;
        chips->setObjectName(QStringLiteral("redes-perfiles"));
        QList<FilaChips::Opcion> opciones;
        for (int i = 0; i < n; ++i)
            opciones.append({json::texto(perfiles[static_cast<std::size_t>(i)], "nombre"), QString::number(i)});
        chips->ponerOpciones(opciones);
        // Only the stored index is marked: past the end, no chip is.
        if (indice_ >= 0 && indice_ < n)
            chips->ponerElegido(QString::number(indice_));
        connect(chips, &FilaChips::elegido, this, [this](const QString& v) {
            // The chip's value is the profile's position written as text, set in the loop above,
            // so it converts straight back to an index.
            indice_ = v.toInt();
            // The chips are redrawn too: not from inside their own signal.
            QTimer::singleShot(0, this, [this] { pintar(); });
        });
        lista->anadir(chips);
    }
    // The index is limited only for display and `indice_` keeps its value. With index 4 and 2
    // profiles, the second is shown with no chip marked.
    lista->anadir(seccionPerfil(perfiles[static_cast<std::size_t>(redesagencia::perfilMostrado(indice_, n))]));
    lista->columna()->addStretch(1);
    return lista;
}

// Adds the sections from top to bottom in reading order. What is scheduled and what was published
// keep their headings and say so when empty; the best posts, the finished videos and the lessons
// learned are left out when there is nothing to show.
QWidget* RedesPagina::seccionPerfil(const Json& perfil)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("redes-perfil"));
    caja->setProperty("perfil", json::texto(perfil, "nombre"));
    auto* capas = new QVBoxLayout(caja);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(8);

    // A local reference into `perfil`, despite the trailing underscore that members carry.
    const Json& redes_ = json::lista(perfil, "redes");
    auto* rejilla = new Rejilla;
    rejilla->setObjectName(QStringLiteral("redes-cifras"));
    for (const Json& r : redes_) {
        // Only the exact value "mal" counts as a lost session; a missing or different value shows
        // the network as normal.
        const bool caida = json::texto(r, "sesion") == QLatin1String("mal");
        const QString etiqueta = caida ? t(QStringLiteral("{} · sesión caída"), {json::texto(r, "nombre")}) : json::texto(r, "nombre");
        const Json& seguidores = json::en(r, "seguidores");
        // Null means not known and shows a dash, while a real 0 is shown as "0 seguidores".
        const QString valor = seguidores.is_null() ? QStringLiteral("—")
                                                   : redesagencia::cifraDe(seguidores) + QLatin1Char(' ') + t(QStringLiteral("seguidores"));
        QString nota;
        // Without a view count the note stays empty. The count is passed twice: once to choose
        // between singular and plural, once to fill the first gap.
        if (const Json& vistas = json::en(r, "vistas"); !vistas.is_null())
            nota = contada(redesagencia::cifraDe(vistas), QStringLiteral("{} vista en {}"), QStringLiteral("{} vistas en {}"),
                           {redesagencia::cifraDe(vistas), json::texto(r, "periodo")});
        std::optional<QColor> color;
        if (caida)
            color = QColor::fromRgb(Colores::rojo);
        auto* cifra = new Cifra(etiqueta, valor, nota, color);
        cifra->setObjectName(QStringLiteral("redes-red"));
        rejilla->anadir(cifra);
    }
    capas->addWidget(rejilla);
    // A second pass over the same networks, so that the charts come below the whole grid of
    // figures.
    for (const Json& r : redes_) {
        if (!redesagencia::conGrafica(r))
            continue;
        auto* rotulo = redes::rotulo(t(QStringLiteral("Seguidores en {}"), {json::texto(r, "nombre")}), "tituloNegrita", false);
        rotulo->setObjectName(QStringLiteral("redes-seguidores"));
        capas->addWidget(rotulo);
        auto* barras = new BarrasDias(json::lista(r, "serie"));
        barras->setObjectName(QStringLiteral("redes-grafica"));
        barras->setFixedHeight(56);
        capas->addWidget(barras);
    }

    capas->addWidget(new Titulo(QStringLiteral("Lo próximo")));
    const Json& proximos = json::lista(perfil, "proximos");
    if (proximos.empty())
        capas->addWidget(redes::rotulo(QStringLiteral("Nada programado."), "secundario"));
    for (const Json& p : proximos) {
        QStringList nombres;
        for (const Json& n : json::lista(p, "redes"))
            nombres << json::comoTexto(n);
        const std::optional<QString> cuando = json::textoSi(p, "cuando");
        // An entry without a time still gets a line: "sin hora", followed by the networks it goes
        // to.
        const QString abajo = (cuando ? fechaCorta(cuando) : t(QStringLiteral("sin hora"))) + QStringLiteral(" · ") + nombres.join(QStringLiteral(", "));
        capas->addWidget(redes::fila(QStringLiteral("schedule_send"), json::texto(p, "titulo"), abajo));
    }

    // The number decides whether the card appears, and a missing one counts as 0. The label reads
    // the same key as text.
    if (const double listos = json::numero(perfil, "listos").value_or(0); listos > 0) {
        auto* tarjeta = new Tocable([this] {
            // Checked at the tap and not when the card is built, as the two can be far apart.
            if (api_)
                lanzar(ir(this, crearPagina(QStringLiteral("AprobacionesPagina"), api_, api_->usuario.value_or(Json::object()))));
        });
        tarjeta->setObjectName(QStringLiteral("redes-listos"));
        ponerClase(tarjeta, "tarjeta");
        const QString texto = t(QStringLiteral("{} vídeo(s) listos para revisar"), {json::texto(perfil, "listos")});
        tarjeta->setAccessibleName(texto);
        auto* dentro = new QVBoxLayout(tarjeta);
        dentro->addWidget(redes::fila(QStringLiteral("smart_display"), texto, {}, false,
                                      new IconoVista(QStringLiteral("chevron_right"), 20, [](const QWidget* v) { return v->palette().color(QPalette::Text); })));
        capas->addWidget(tarjeta);
    }

    if (const Json& mejores = json::lista(perfil, "mejores"); !mejores.empty()) {
        capas->addWidget(new Titulo(QStringLiteral("Los que mejor van (30 días)")));
        for (const Json& m : mejores) {
            // Posts with a null title are listed by their `publicado` value instead.
            const QString titulo = json::en(m, "titulo").is_null() ? json::texto(m, "publicado") : json::texto(m, "titulo");
            const QString vistas = redesagencia::cifraDe(json::en(m, "vistas"));
            // The views alone choose the singular or plural form; the likes just fill the second
            // gap.
            const QString abajo = contada(vistas, QStringLiteral("{} vista · {} me gusta"), QStringLiteral("{} vistas · {} me gusta"),
                                          {vistas, json::texto(m, "me_gusta")});
            auto* fila = redesagencia::filaEnlace(this, QStringLiteral("local_fire_department"), titulo, abajo, json::textoSi(m, "url"),
                                                  QStringLiteral("redes-mejor"), nullptr, QColor(Colores::ambar));
            capas->addWidget(fila);
        }
    }

    capas->addWidget(new Titulo(QStringLiteral("Lo último publicado")));
    const Json& publicados = json::lista(perfil, "publicados");
    if (publicados.empty())
        capas->addWidget(redes::rotulo(QStringLiteral("Aún no hay nada publicado."), "secundario"));
    for (const Json& p : publicados) {
        // The network comes first; date and views are added only when present, so no separator is
        // left hanging.
        QStringList partes{json::texto(p, "red")};
        if (const std::optional<QString> cuando = json::textoSi(p, "cuando"))
            partes << fechaCorta(cuando);
        if (const Json& vistas = json::en(p, "vistas"); !vistas.is_null())
            partes << contada(redesagencia::cifraDe(vistas), QStringLiteral("{} vista"), QStringLiteral("{} vistas"));
        const std::optional<QString> url = json::textoSi(p, "url");
        // The same `url` decides the icon and the tap action, so a row shows the open icon exactly
        // when it leads somewhere.
        QWidget* fuera = url ? new IconoVista(QStringLiteral("open_in_new"), 18, [](const QWidget* v) { return v->palette().color(QPalette::Text); })
                             : nullptr;
        capas->addWidget(redesagencia::filaEnlace(this, {}, json::texto(p, "titulo"), partes.join(QStringLiteral(" · ")), url,
                                                  QStringLiteral("redes-publicado"), fuera));
    }

    // Skipped unless the value is an object. Inside, the summary and the rules are independent:
    // either can appear without the other.
    if (const Json& aprendido = json::en(perfil, "aprendido"); aprendido.is_object()) {
        capas->addWidget(new Titulo(QStringLiteral("Lo que ha aprendido Brisel")));
        if (const QString resumen = json::texto(aprendido, "resumen"); !resumen.isEmpty())
            capas->addWidget(redes::rotulo(resumen, nullptr, false));
        for (const Json& regla : json::lista(aprendido, "reglas"))
            capas->addWidget(redes::rotulo(QStringLiteral("• ") + json::comoTexto(regla), "pequeno", false));
    }
    return caja;
}

namespace {
// Registers the page by name at program start, which is how crearPagina is asked for pages
// elsewhere in this code. This one needs no arguments, so both Json parameters are ignored.
const RegistroPagina registroRedesAgencia(QStringLiteral("RedesPagina"),
                                          [](Api* api, const Json&, const Json&) -> Pagina* { return new RedesPagina(api); });
} // namespace
