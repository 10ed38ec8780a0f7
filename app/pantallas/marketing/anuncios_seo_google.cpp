// The "SEO" tab: the Google profile, Search Console access and figures, the words' positions, the
// searches and the word editor.

#include "plataforma/portapapeles.h"
#include "contado.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "pantallas/marketing/servidor_anuncios.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"


namespace anuncios {

// The macro must expand to a plain string literal, because `QStringLiteral` builds the text at
// compile time.
QString direccionSearchConsole() { return QStringLiteral(KORVELA_SEARCH_CONSOLE); }

namespace {
// Tells the two kinds of answer apart: official Search Console figures, or positions measured by
// the service itself. Any other value of "fuente" counts as the second kind.
bool desdeSearchConsole(const Json& d) { return json::texto(d, "fuente") == QLatin1String("search_console"); }

// A day of the Search Console period: a date alone has no time to show ("16/11"); a moment shows as
// any other date.
QString diaDelPeriodo(const std::optional<QString>& fecha)
{
    // Ten characters is the length of a date alone, such as "2025-11-16", which becomes "16/11". A
    // longer moment, a missing value or ten characters that are no real date go on to
    // `fechaCorta`.
    if (fecha && fecha->trimmed().size() == 10)
        if (const QDate dia = QDate::fromString(fecha->trimmed(), Qt::ISODate); dia.isValid())
            return dia.toString(QStringLiteral("dd/MM"));
    return fechaCorta(fecha);
}


// A figure of the Google card: the number as it is over its translated label.
QWidget* cifraGoogle(const QString& numero, const QString& etiqueta)
{
    auto* w = new QWidget;
    auto* capas = new QVBoxLayout(w);
    capas->setContentsMargins(0, 0, 12, 0);
    capas->setSpacing(0);
    auto* n = new Literal(numero);
    ponerClase(n, "tituloGrande");
    capas->addWidget(n);
    auto* e = new Texto(etiqueta);
    ponerClase(e, "pequeno");
    capas->addWidget(e);
    return w;
}
} // namespace

// The order of the rules matters: the official average wins over a measured position, and only a
// word with neither gets to the dash or "+30".
QString posicionSeo(const Json& respuesta, const Json& palabra)
{
    const Json& media = json::en(palabra, "posicion_media");
    if (desdeSearchConsole(respuesta) && !media.is_null())
        return conComa(json::comoTexto(media));
    // Also reached by an official answer whose average is null for this word.
    if (const Json& p = json::en(palabra, "posicion"); !p.is_null())
        return json::comoTexto(p);
    // The dash means that nothing is known: the word has no data, no measurement has been made
    // yet, or this word was left out of it.
    if (json::verdad(palabra, "sin_datos") || json::en(respuesta, "medido_at").is_null() || json::esFalso(palabra, "medida"))
        return QStringLiteral("—");
    // What remains is a word that was measured but has no position. The measurement covers the
    // first 30 results, so it lies somewhere beyond them.
    return QStringLiteral("+30");
}

} // namespace anuncios

CifrasGoogle::CifrasGoogle(const Json& resumen, QWidget* padre) : QFrame(padre)
{
    setObjectName(QStringLiteral("seo-cifras"));
    ponerClase(this, "tarjeta");
    auto* fluida = new DisposicionFluida(this, 12);
    fluida->setContentsMargins(16, 12, 16, 12);
    const Json& posicion = json::en(resumen, "posicion");
    fluida->addWidget(anuncios::cifraGoogle(anuncios::miles(json::en(resumen, "impresiones")), QStringLiteral("veces en Google")));
    fluida->addWidget(anuncios::cifraGoogle(anuncios::miles(json::en(resumen, "clics")), QStringLiteral("clics a tu web")));
    // A null average shows a dash, since a 0 would read as a real position.
    fluida->addWidget(anuncios::cifraGoogle(posicion.is_null() ? QStringLiteral("—") : conComa(json::comoTexto(posicion)),
                                            QStringLiteral("posición media")));
}

DarAccesoSearchConsole::DarAccesoSearchConsole(const QString& correo, QWidget* padre) : QFrame(padre)
{
    setObjectName(QStringLiteral("seo-dar-acceso"));
    ponerClase(this, "tarjeta");
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(16, 14, 16, 14);
    capas->setSpacing(6);
    auto* titulo = new Texto(QStringLiteral("Danos acceso a tu Google Search Console"));
    ponerClase(titulo, "tituloNegrita");
    titulo->setWordWrap(true);
    capas->addWidget(titulo);
    auto* explica = new Texto(QStringLiteral("Y aquí verás tus cifras oficiales de Google: cuántas veces sales, cuántos entran y en qué posición sale "
                                             "cada palabra."));
    ponerClase(explica, "pequeno");
    explica->setWordWrap(true);
    capas->addWidget(explica);
    // Each step is translated on its own, then numbered.
    const QStringList pasos{
        t(QStringLiteral("Entra en {} con la cuenta de Google de tu web."), {anuncios::direccionSearchConsole()}),
        t(QStringLiteral("Elige tu web arriba a la izquierda y ve a Configuración → Usuarios y permisos → Añadir usuario.")),
        t(QStringLiteral("Pega el correo de Korvela de aquí abajo y elige el permiso «Restringido» (solo puede mirar).")),
        t(QStringLiteral("Listo: al día siguiente salen tus cifras. Si aún no tienes Search Console, escríbenos y te ayudamos a crearlo.")),
    };
    // `Literal` shows its text as it is, which suits steps that `t` has already translated. The
    // numbers come from the loop, so a step added to the list is numbered by its place.
    for (int i = 0; i < pasos.size(); ++i) {
        auto* paso = new Literal(QString::number(i + 1) + QStringLiteral(". ") + pasos[i]);
        paso->setObjectName(QStringLiteral("seo-paso"));
        paso->setWordWrap(true);
        capas->addWidget(paso);
    }
    // Without an address the card ends after the steps, with no address row and no copy button.
    if (correo.isEmpty())
        return;
    auto* fila = new QHBoxLayout;
    auto* direccion = new Literal(correo);
    direccion->setObjectName(QStringLiteral("seo-correo"));
    ponerClase(direccion, "tituloNegrita");
    // The address can also be selected and copied by hand, with the mouse or the keyboard.
    direccion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fila->addWidget(direccion, 1);
    auto* copiar = new QToolButton;
    copiar->setObjectName(QStringLiteral("seo-copiar-correo"));
    ponerClase(copiar, "icono");
    copiar->setIcon(icono(QStringLiteral("content_copy"), QPalette::ButtonText));
    copiar->setToolTip(t(QStringLiteral("Copiar")));
    // The button shows only an icon, so this name is what a screen reader has to announce.
    copiar->setAccessibleName(t(QStringLiteral("Copiar")));
    // `correo` is captured by value, because the constructor's reference may no longer be valid
    // when the button is clicked.
    connect(copiar, &QToolButton::clicked, this, [this, correo] {
        Portapapeles::actual().copiar(correo);
        avisar(this, QStringLiteral("Correo copiado."));
    });
    fila->addWidget(copiar);
    capas->addLayout(fila);
}

// The base class gets a function that asks for the tab's data, so the same request serves the
// first load and the reload after an edit. It captures a guarded pointer and the service's id, not
// `this`, which is still under construction at that point.
SeoServicio::SeoServicio(Api* api, qint64 servicio, QWidget* padre)
    : SeccionConCarga(QStringLiteral("seo-servicio"), [a = QPointer<Api>(api), servicio] { return anuncios::conSesion(a, [servicio](Api& s) { return anuncios::seo(s, servicio); }); }, padre),
      api_(api), servicio_(servicio)
{
    // Started from this constructor and not the base's, because `vista` and `vistaFallo` resolve
    // to this class's versions only once the base part is built.
    lanzar(cargar());
}

QWidget* SeoServicio::vistaFallo(const QString& mensaje) { return anuncios::falloDeSeccion(mensaje, QStringLiteral("seo-fallo")); }

// Builds the whole tab from one answer, in reading order from the Google card down to the edit
// button. No part of the answer is kept in a member. What a later click needs is copied into its
// handler.
QWidget* SeoServicio::vista(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("seo-lista"));
    lista->columna()->setSpacing(8);
    // Decides below whether the totals, the "Sin datos" hint and the searches may appear, as these
    // make sense only for Search Console data.
    const bool oficial = anuncios::desdeSearchConsole(d);
    if (const Json& google = json::en(d, "google"); google.is_object())
        lista->anadir(tarjetaGoogle(google));
    const Json& sc = json::mapa(d, "search_console");
    // The access card appears for this one state only. A missing address is passed on as an empty
    // text, which the card accepts.
    if (json::texto(sc, "estado") == QLatin1String("sin_acceso"))
        lista->anadir(new DarAccesoSearchConsole(json::textoSi(sc, "correo").value_or(QString())));
    if (const Json& resumen = json::en(d, "resumen"); oficial && resumen.is_object())
        lista->anadir(new CifrasGoogle(resumen));
    lista->anadir(lineaFuente(d));
    if (json::verdad(d, "frenado")) {
        auto* frenado = redes::rotulo(QStringLiteral("La última semana Google pidió verificación y no se pudo medir todo."), "pequeno");
        frenado->setObjectName(QStringLiteral("seo-frenado"));
        ponerTinta(frenado, QColor::fromRgb(Colores::rojo));
        lista->anadir(frenado);
    }
    const Json& palabras = json::lista(d, "palabras");
    // The tab goes on after this notice: the loop below has nothing to add, and the edit button
    // can still appear so that the first words can be entered.
    if (palabras.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Pon las palabras por las que quieres que te encuentren (p. ej. «kebab valencia»)."),
                                QStringLiteral("explore"));
        vacio->setObjectName(QStringLiteral("seo-sin-palabras"));
        lista->anadir(vacio);
    }
    bool sinDatos = false;
    for (const Json& p : palabras) {
        lista->anadir(filaPalabra(d, p));
        // One flag for the whole list, so three words without data still give a single hint under
        // the rows.
        sinDatos = sinDatos || json::verdad(p, "sin_datos");
    }
    if (oficial && sinDatos) {
        auto* pista = redes::rotulo(QStringLiteral("«Sin datos»: en 28 días Google no te ha enseñado para esa búsqueda (o casi nadie la busca)."),
                                    "pequeno");
        pista->setObjectName(QStringLiteral("seo-pista-sin-datos"));
        lista->anadir(pista);
    }
    if (const Json& busquedas = json::lista(d, "busquedas"); oficial && !busquedas.empty()) {
        auto* cabecera = redes::rotulo(QStringLiteral("Lo que busca la gente para encontrarte"), "tituloNegrita");
        cabecera->setObjectName(QStringLiteral("seo-busquedas"));
        lista->anadir(cabecera);
        for (const Json& b : busquedas)
            lista->anadir(filaBusqueda(b));
    }
    // The answer itself says whether this user may change the words. Without that, the tab is
    // read-only.
    if (json::verdad(d, "puede")) {
        auto* cambiar = redes::boton(QStringLiteral("seo-cambiar"), QStringLiteral("Cambiar mis palabras"), QStringLiteral("edit"), "contorno");
        // The handler copies `d`, since the reference passed to `vista` may be gone long before
        // the click.
        connect(cambiar, &QPushButton::clicked, this, [this, d] { lanzar(editar(d)); });
        lista->anadir(cambiar);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* SeoServicio::tarjetaGoogle(const Json& google)
{
    auto* tarjeta = redes::tarjeta(QStringLiteral("seo-google"));
    QString total = json::texto(google, "total");
    // An empty total would leave a gap in the sentence and give `contada` no number to choose the
    // singular or plural by.
    if (total.isEmpty())
        total = QStringLiteral("0");
    const std::optional<QString> leido = json::textoSi(google, "leido_at");
    // `total` is passed twice: first to choose between singular and plural, then to fill the first
    // gap. A total of 1 takes "{} opinión". The part with the time is left out when the answer has
    // no "leido_at".
    const QString abajo = leido ? contada(total, QStringLiteral("{} opinión · mirado {}"), QStringLiteral("{} opiniones · mirado {}"), {total, haceCuanto(leido)})
                                : contada(total, QStringLiteral("{} opinión"), QStringLiteral("{} opiniones"));
    auto* estrella = new IconoVista(QStringLiteral("star"), 36, [](const QWidget* v) { return tinta(v, QColor::fromRgb(Colores::ambar)); });
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(estrella, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    // The final `false` goes with text that is already translated, as here and in the line below.
    // Calls that pass an untranslated literal leave it out.
    auto* titulo = redes::rotulo(t(QStringLiteral("Tu ficha de Google: {} ★"), {conComa(json::texto(google, "nota"))}), "tituloNegrita", false);
    titulo->setObjectName(QStringLiteral("titulo"));
    textos->addWidget(titulo);
    auto* sub = redes::rotulo(abajo, "secundario", false);
    sub->setObjectName(QStringLiteral("subtitulo"));
    textos->addWidget(sub);
    fila->addLayout(textos, 1);
    // The cast is not checked at run time, so it relies on `redes::tarjeta` giving its card a
    // `QVBoxLayout`. If that layout changes type, this line must change with it.
    static_cast<QVBoxLayout*>(tarjeta->layout())->addLayout(fila);
    return tarjeta;
}

// Says where the positions come from, in one of three ways: the official period, the day of the
// measurement, or that there is none yet.
QWidget* SeoServicio::lineaFuente(const Json& d)
{
    QString texto;
    const Json& periodo = json::en(d, "periodo");
    // An official answer without a period object falls through to the measurement day, so the
    // sentence never shows empty dates. A period from "2025-10-20" to "2025-11-16" reads "del
    // 20/10 al 16/11".
    if (anuncios::desdeSearchConsole(d) && periodo.is_object()) {
        texto = t(QStringLiteral("Datos oficiales de Google Search Console del {} al {}. Se actualiza cada lunes."),
                  {anuncios::diaDelPeriodo(json::textoSi(periodo, "desde")), anuncios::diaDelPeriodo(json::textoSi(periodo, "hasta"))});
    } else if (const std::optional<QString> medido = json::textoSi(d, "medido_at")) {
        texto = t(QStringLiteral("Medido el {} en Google España (los 30 primeros resultados)."), {fechaCorta(medido)});
    } else {
        texto = t(QStringLiteral("Se mide cada lunes: aún no hay medición."));
    }
    auto* linea = redes::rotulo(texto, "pequeno", false);
    linea->setObjectName(QStringLiteral("seo-fuente"));
    return linea;
}

// The line under the word depends on the source: impressions and clicks for official data, the
// best position so far for measured data. The right side holds the change, if any, and the current
// position.
QWidget* SeoServicio::filaPalabra(const Json& d, const Json& palabra)
{
    QString abajo;
    if (anuncios::desdeSearchConsole(d)) {
        // A null average has two meanings: Google had nothing for the word, or the word has not
        // been looked up yet. Otherwise the counts choose one of four forms, ordered by
        // impressions and then clicks, so 120 and 1 give "120 veces en Google · 1 clic".
        if (json::en(palabra, "posicion_media").is_null())
            abajo = json::verdad(palabra, "sin_datos") ? t(QStringLiteral("Sin datos en 28 días")) : t(QStringLiteral("Se mira esta noche"));
        else
            abajo = contadas(anuncios::miles(json::en(palabra, "impresiones")), anuncios::miles(json::en(palabra, "clics")),
                             {QStringLiteral("{} veces en Google · {} clics"),
                              QStringLiteral("{} veces en Google · {} clic"),
                              QStringLiteral("{} vez en Google · {} clics"),
                              QStringLiteral("{} vez en Google · {} clic")},
                             {anuncios::miles(json::en(palabra, "impresiones")), anuncios::miles(json::en(palabra, "clics"))});
    } else if (const Json& mejor = json::en(palabra, "mejor"); !mejor.is_null()) {
        abajo = t(QStringLiteral("Mejor")) + QStringLiteral(": ") + json::comoTexto(mejor);
    } else {
        abajo = t(QStringLiteral("Aún sin posición"));
    }
    auto* derecha = new QWidget;
    auto* capas = new QHBoxLayout(derecha);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(8);
    const Json& cambio = json::en(palabra, "cambio");
    // A change that is zero, missing or not a number gets no mark, and the position then stands
    // alone.
    if (cambio.is_number() && cambio.get<double>() != 0) {
        const double c = cambio.get<double>();
        const bool sube = c > 0;
        // The arrow carries the sign, so the number is shown without it: -3 becomes "▼ 3". Whole
        // numbers take their own path to stay free of decimals, while a change such as -1.5 keeps
        // its fraction.
        const QString valor = cambio.is_number_integer() ? QString::number(std::llabs(cambio.get<qint64>())) : json::comoTexto(Json(std::fabs(c)));
        auto* marca = new Literal((sube ? QStringLiteral("▲ ") : QStringLiteral("▼ ")) + valor);
        marca->setObjectName(QStringLiteral("seo-cambio"));
        ponerClase(marca, "tituloNegrita");
        ponerColorTexto(marca, QColor::fromRgb(sube ? Colores::verde : Colores::rojo));
        capas->addWidget(marca);
    }
    auto* posicion = new Literal(anuncios::posicionSeo(d, palabra));
    posicion->setObjectName(QStringLiteral("seo-posicion"));
    ponerClase(posicion, "tituloMedio");
    capas->addWidget(posicion);
    auto* fila = redes::fila({}, json::texto(palabra, "texto"), abajo, false, derecha);
    fila->setObjectName(QStringLiteral("seo-palabra"));
    return fila;
}

QWidget* SeoServicio::filaBusqueda(const Json& busqueda)
{
    // Follows the same order of four forms as the word rows, with shorter texts. One impression
    // and one click take the last form, "1 vez · 1 clic".
    const QString abajo = contadas(anuncios::miles(json::en(busqueda, "impresiones")), anuncios::miles(json::en(busqueda, "clics")),
                                   {QStringLiteral("{} veces · {} clics"),
                                    QStringLiteral("{} veces · {} clic"),
                                    QStringLiteral("{} vez · {} clics"),
                                    QStringLiteral("{} vez · {} clic")},
                                   {anuncios::miles(json::en(busqueda, "impresiones")), anuncios::miles(json::en(busqueda, "clics"))});
    auto* posicion = new Literal(conComa(json::texto(busqueda, "posicion")));
    ponerClase(posicion, "tituloNegrita");
    auto* fila = redes::fila({}, json::texto(busqueda, "texto"), abajo, false, posicion);
    fila->setObjectName(QStringLiteral("seo-busqueda"));
    return fila;
}

// Takes `d` by value because the coroutine outlives the click that started it, and the view it
// came from may be replaced meanwhile.
QCoro::Task<> SeoServicio::editar(Json d)
{
    QPointer<SeoServicio> vivo(this);
    QStringList textos;
    for (const Json& p : json::lista(d, "palabras"))
        textos << json::texto(p, "texto");
    QString inicial = textos.join(QLatin1Char('\n'));
    // The dialog does not offer the domain for editing. It is sent back as received, together with
    // the new words.
    const QString dominio = json::texto(d, "dominio");
    // A refused list opens the dialog again with what was typed, so nothing is lost.
    for (;;) {
        // The limit from the answer is shown only as guidance in the label. Whether a list is
        // accepted is known from the reply to the request.
        auto pregunta = pedirTexto(this, QStringLiteral("Tus palabras"),
                                   {.etiqueta = t(QStringLiteral("Una por línea (hasta {})"), {json::texto(d, "maximo")}),
                                    .ayuda = QStringLiteral("Ej.: kebab valencia"),
                                    .inicial = inicial,
                                    .lineas = 8,
                                    .teclado = Teclado::Multilinea});
        const std::optional<QString> texto = co_await pregunta;
        // The dialog may stay open for a long time, so the section and the session are checked
        // again before use. An empty `texto` means it was cancelled, which ends the edit without
        // sending anything.
        if (!vivo || !texto || !api_)
            co_return;
        auto envio = anuncios::palabras(*api_, servicio_, *texto, dominio);
        auto intento = intentar(this, std::move(envio));
        const std::optional<Json> r = co_await intento;
        // Tested before anything else, because both the notice and another round of the dialog
        // need this widget.
        if (!vivo)
            co_return;
        if (r) {
            redes::avisarHecho(this, *r, QStringLiteral("Guardado."));
            // Reloading replaces the view with one built from a fresh answer, so the saved words
            // appear in it. Nothing of `this` is used after the wait, so no further check is
            // needed.
            auto recarga = cargar();
            co_await recarga;
            co_return;
        }
        // Reached only when the request failed. The loop therefore ends on a save, on a cancelled
        // dialog, or when the section or the session is gone.
        inicial = *texto;
    }
}
