/*
 * Shows a client's ad service: monthly figures, weekly notes, the ads with their approval buttons
 * and, for those allowed, the team's tools. The section loads its data once on construction, and
 * vista builds the whole content from that single answer, whose flags decide which buttons appear.
 * Each action is a coroutine that asks for input if needed, sends it through the anuncios calls
 * and, on success, runs cargar again, so the screen is redrawn from the server's data and not
 * patched by hand. The free functions at the top hold the labels and the figures form's body.
 */
#include "pantallas/marketing/anuncios_seo.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "dispositivo.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/servidor_anuncios.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace anuncios {

QString etiquetaEstado(const QString& estado)
{
    if (estado == QLatin1String("para_aprobar"))
        return t(QStringLiteral("Espera tu visto bueno"));
    if (estado == QLatin1String("aprobado"))
        return t(QStringLiteral("Aprobado"));
    if (estado == QLatin1String("cambios"))
        return t(QStringLiteral("Con cambios pedidos"));
    // A state without a label here is shown by its raw key, so a new one from the server still
    // appears.
    return estado;
}

QString etiquetaPlataforma(const Json& plataformas, const QString& clave)
{
    // A platform missing from the map, or mapped to null, is shown by its key.
    const Json& v = json::en(plataformas, json::s(clave));
    return v.is_null() ? clave : json::comoTexto(v);
}

QString primeraPlataforma(const Json& plataformas, const QString& porDefecto)
{
    // Must come first: begin().key() needs an object with at least one entry.
    if (!plataformas.is_object() || plataformas.empty())
        return porDefecto;
    return json::q(plataformas.begin().key());
}

// 7 March 2025 gives "2025-03"; an invalid date gives an empty text.
QString mesDe(QDate dia) { return dia.toString(QStringLiteral("yyyy-MM")); }

namespace {
// Empty: none. Otherwise the number, or `malo` gets the text and the read fails.
bool leerCifra(const QString& texto, std::optional<double>& valor, QString* malo)
{
    const QString limpio = texto.trimmed();
    // Cleared first so that an empty field leaves no earlier value behind: true with no value
    // means empty, false means unreadable.
    valor.reset();
    if (limpio.isEmpty())
        return true;
    valor = numeroDe(limpio);
    if (!valor) {
        // `malo` may be null when the caller does not want to know which text failed.
        if (malo)
            *malo = limpio;
        return false;
    }
    return true;
}

// A count cut toward zero; none past what a whole number holds.
std::optional<qint64> enteroDe(double v)
{
    const double d = std::trunc(v);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. Inside
    // these bounds a double holds whole numbers exactly and the cast cannot overflow.
    if (!(d > -9.0e15 && d < 9.0e15))
        return std::nullopt;
    return static_cast<qint64>(d);
}
} // namespace

// Works in two passes: all five texts are read as numbers, then the three counts are made whole.
// Either pass can fail, which gives no body and leaves the offending text in `malo`. The amounts
// in gasto and ventas keep their decimals.
std::optional<Json> cuerpoCifras(const CamposCifras& c, QString* malo)
{
    std::optional<double> gasto, impresiones, clics, contactos, ventas;
    // The || chain stops at the first unreadable field, so `malo` names the first one in this
    // order.
    if (!leerCifra(c.gasto, gasto, malo) || !leerCifra(c.impresiones, impresiones, malo) || !leerCifra(c.clics, clics, malo)
        || !leerCifra(c.contactos, contactos, malo) || !leerCifra(c.ventas, ventas, malo))
        return std::nullopt;
    // Two kinds of nothing: an empty field yields a Json null, which is sent, while a number out
    // of range yields no value, which makes the whole body fail. A count read as 12.9 becomes 12.
    auto cuenta = [&](const std::optional<double>& v, const QString& texto) -> std::optional<Json> {
        if (!v)
            return Json(nullptr);
        const std::optional<qint64> n = enteroDe(*v);
        if (!n) {
            if (malo)
                *malo = texto.trimmed();
            return std::nullopt;
        }
        return Json(*n);
    };
    const std::optional<Json> nImpresiones = cuenta(impresiones, c.impresiones);
    const std::optional<Json> nClics = cuenta(clics, c.clics);
    const std::optional<Json> nContactos = cuenta(contactos, c.contactos);
    if (!nImpresiones || !nClics || !nContactos)
        return std::nullopt;
    Json cuerpo = Json::object();
    cuerpo["mes"] = json::s(c.mes.trimmed());
    cuerpo["plataforma"] = json::s(c.plataforma);
    // Empty fields differ by kind: spending goes as 0, a count as null, and ventas is left out of
    // the body altogether.
    cuerpo["gasto"] = gasto.value_or(0.0);
    cuerpo["impresiones"] = *nImpresiones;
    cuerpo["clics"] = *nClics;
    cuerpo["contactos"] = *nContactos;
    if (ventas)
        cuerpo["ventas"] = *ventas;
    cuerpo["notas"] = json::s(c.notas.trimmed());
    return cuerpo;
}

QString nombreAnuncio(const QByteArray& bytes)
{
    // The type is judged from the content, as there is no file name to go by: PNG bytes give
    // "anuncio.png", and a type without a known suffix gives plain "anuncio".
    const QString sufijo = QMimeDatabase().mimeTypeForData(bytes).preferredSuffix();
    return sufijo.isEmpty() ? QStringLiteral("anuncio") : QStringLiteral("anuncio.") + sufijo;
}

// A failed first load: its text without a leading "Exception: ".
QWidget* falloDeSeccion(const QString& mensaje, const QString& nombre)
{
    QString texto = mensaje;
    // The prefix is 11 characters long, counting its final space; the two must change together.
    if (texto.startsWith(QLatin1String("Exception: ")))
        texto.remove(0, 11);
    auto* v = new Vacio(texto, QStringLiteral("cloud_off"));
    v->setObjectName(nombre);
    return v;
}

namespace {
// "12,5" as sent, "0" when missing.
QString cuentaComoVino(const Json& m, std::string_view clave)
{
    // A value that came as text is treated like a missing one and shows "0".
    const Json& v = json::en(m, clave);
    return v.is_number() ? json::comoTexto(v) : QStringLiteral("0");
}

} // namespace
} // namespace anuncios

// The loading function captures a guarded pointer and the service id instead of `this`, so it does
// not depend on the widget. Loading starts in the body, once both members are set.
AnunciosServicio::AnunciosServicio(Api* api, qint64 servicio, QWidget* padre)
    : SeccionConCarga(QStringLiteral("anuncios-servicio"), [a = QPointer<Api>(api), servicio] { return anuncios::conSesion(a, [servicio](Api& s) { return anuncios::datos(s, servicio); }); }, padre),
      api_(api), servicio_(servicio)
{
    lanzar(cargar());
}

QWidget* AnunciosServicio::vistaFallo(const QString& mensaje) { return anuncios::falloDeSeccion(mensaje, QStringLiteral("anuncios-fallo")); }

QWidget* AnunciosServicio::vista(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("anuncios-lista"));
    lista->columna()->setSpacing(8);
    lista->anadir(seccionCifras(d));
    lista->anadir(seccionSemanal(d));
    lista->anadir(new Titulo(QStringLiteral("Anuncios")));
    const Json& lista_anuncios = json::lista(d, "anuncios");
    // The notice does not end the method: the team's tools below must still appear, since they are
    // how the first ad gets uploaded.
    if (lista_anuncios.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay anuncios."), QStringLiteral("image"));
        vacio->setObjectName(QStringLiteral("anuncios-sin-anuncios"));
        lista->anadir(vacio);
    }
    const Json& plataformas = json::mapa(d, "plataformas");
    // Who may decide and who may write are separate flags of the answer, so a viewer can have one
    // without the other.
    const bool puedeDecidir = json::verdad(d, "puede_decidir");
    for (const Json& a : lista_anuncios)
        lista->anadir(tarjetaAnuncio(a, plataformas, puedeDecidir));
    if (json::verdad(d, "puede_apuntar"))
        lista->anadir(seccionEquipo(d));
    // Takes up the spare height, so short content stays at the top instead of spreading out.
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* AnunciosServicio::seccionCifras(const Json& d)
{
    const Json& meses = json::lista(d, "meses");
    // Must return before meses.front() is read below, which is undefined on an empty list.
    if (meses.empty()) {
        auto* vacio = new Vacio(QStringLiteral("En cuanto tus campañas estén en marcha verás aquí cuánto inviertes, cuántos contactos te "
                                               "traen y cuánto te cuesta cada uno."),
                                QStringLiteral("campaign"));
        vacio->setObjectName(QStringLiteral("anuncios-sin-meses"));
        return vacio;
    }
    auto* caja = new QWidget;
    auto* capas = new QVBoxLayout(caja);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(8);
    // The headline figures are those of the first month in the list, so they rely on the order in
    // which the server sends the months.
    const Json& total = json::mapa(meses.front(), "total");
    // Without a click rate the clicks figure gets an empty note instead of a lone "%".
    const Json& ctr = json::en(total, "ctr");
    auto* rejilla = new Rejilla({
        new Cifra(t(QStringLiteral("Invertido en {}"), {json::texto(meses.front(), "mes")}), euros(json::en(total, "gasto"))),
        new Cifra(QStringLiteral("Contactos"), anuncios::cuentaComoVino(total, "contactos")),
        new Cifra(QStringLiteral("Cada contacto"), euros(json::en(total, "coste_contacto"))),
        new Cifra(QStringLiteral("Clics"), anuncios::cuentaComoVino(total, "clics"), ctr.is_null() ? QString() : conUnidad(json::comoTexto(ctr), QStringLiteral("%"))),
    });
    rejilla->setObjectName(QStringLiteral("anuncios-cifras"));
    capas->addWidget(rejilla);
    capas->addWidget(new Titulo(QStringLiteral("Mes a mes")));
    for (const Json& m : meses) {
        const Json& tm = json::mapa(m, "total");
        const QString gasto = euros(json::en(tm, "gasto"));
        const QString contactos = anuncios::cuentaComoVino(tm, "contactos");
        // A month without a cost per contact uses the shorter sentence, so no blank amount is
        // shown. The texts in braces fill the {} marks in order, and `contactos` is also passed
        // first to choose between singular and plural.
        const QString abajo = json::en(tm, "coste_contacto").is_null()
                                  ? contada(contactos, QStringLiteral("{} · {} contacto"), QStringLiteral("{} · {} contactos"), {gasto, contactos})
                                  : contada(contactos, QStringLiteral("{} · {} contacto · {} cada uno"), QStringLiteral("{} · {} contactos · {} cada uno"),
                                            {gasto, contactos, euros(json::en(tm, "coste_contacto"))});
        auto* fila = redes::fila({}, json::texto(m, "mes"), abajo);
        fila->setObjectName(QStringLiteral("anuncios-mes"));
        capas->addWidget(fila);
    }
    return caja;
}

QWidget* AnunciosServicio::seccionSemanal(const Json& d)
{
    auto* caja = new QWidget;
    auto* capas = new QVBoxLayout(caja);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(6);
    capas->addWidget(new Titulo(QStringLiteral("Optimización semanal")));
    const Json& notas = json::lista(d, "notas");
    if (notas.empty())
        capas->addWidget(redes::rotulo(QStringLiteral("Cada semana revisamos tus campañas y te apuntamos aquí qué hemos cambiado."), "pequeno"));
    for (const Json& n : notas) {
        QString abajo = json::texto(n, "fecha");
        // A note without an author shows its date alone, with no dangling separator.
        if (!json::en(n, "por").is_null())
            abajo += QStringLiteral(" · ") + json::texto(n, "por");
        capas->addWidget(redes::fila(QStringLiteral("tune"), json::texto(n, "texto"), abajo));
    }
    const bool equipo = json::verdad(d, "puede_apuntar");
    if (equipo) {
        auto* b = redes::boton(QStringLiteral("anuncios-nota"), QStringLiteral("Apuntar lo de esta semana"), QStringLiteral("edit_note"), "texto");
        connect(b, &QPushButton::clicked, this, [this] { lanzar(nota()); });
        capas->addWidget(b, 0, Qt::AlignLeft);
    }
    // The method is called through `this` because the local variable of the same name hides it.
    // The flag is copied, since the tap comes after this method has returned.
    auto* reunion = new Tocable([this, equipo] { this->reunion(equipo); });
    reunion->setObjectName(QStringLiteral("anuncios-reunion"));
    reunion->setAccessibleName(t(QStringLiteral("Reunión mensual de resultados")));
    ponerClase(reunion, "tarjeta");
    auto* dentro = new QVBoxLayout(reunion);
    dentro->addWidget(redes::fila(QStringLiteral("video_call"), QStringLiteral("Reunión mensual de resultados"),
                                  QStringLiteral("Repasamos juntos cómo van tus anuncios y qué hacemos el mes que viene."), true,
                                  new IconoVista(QStringLiteral("chevron_right"), 20, [](const QWidget* v) { return v->palette().color(QPalette::Text); })));
    capas->addWidget(reunion);
    return caja;
}

QWidget* AnunciosServicio::tarjetaAnuncio(const Json& anuncio, const Json& plataformas, bool puedeDecidir)
{
    const QString id = json::texto(anuncio, "id");
    auto* tarjeta = redes::tarjeta(QStringLiteral("anuncio-") + id);
    // The cast is unchecked: it relies on redes::tarjeta giving the card a QVBoxLayout.
    auto* capas = static_cast<QVBoxLayout*>(tarjeta->layout());
    auto* titulo = redes::rotulo(json::texto(anuncio, "titulo"), "tituloNegrita", false);
    capas->addWidget(titulo);
    const QString estado = json::texto(anuncio, "estado");
    auto* linea = redes::rotulo(anuncios::etiquetaPlataforma(plataformas, json::texto(anuncio, "plataforma")) + QStringLiteral(" · ")
                                    + anuncios::etiquetaEstado(estado),
                                "pequeno", false);
    linea->setObjectName(QStringLiteral("anuncio-linea"));
    capas->addWidget(linea);
    if (const QString texto = json::texto(anuncio, "texto"); !texto.isEmpty())
        capas->addWidget(redes::rotulo(texto, nullptr, false));
    // An ad without a file gets no button, so verArchivo is not started with an empty reference.
    if (const Json& archivo = json::en(anuncio, "archivo"); !archivo.is_null()) {
        auto* ver = redes::boton(QStringLiteral("anuncio-ver-") + id, QStringLiteral("Ver la imagen o el vídeo"), QStringLiteral("image"), "texto");
        const QString a = json::comoTexto(archivo);
        connect(ver, &QPushButton::clicked, this, [this, a] { lanzar(verArchivo(a)); });
        capas->addWidget(ver, 0, Qt::AlignLeft);
    }
    // Both conditions count: an ad already "aprobado" or in "cambios" shows no buttons, even to
    // someone who may decide.
    if (puedeDecidir && estado == QLatin1String("para_aprobar")) {
        // Two equal buttons, whatever their words take.
        auto* fila = new DisposicionFilaIgual;
        auto* aprobar = redes::boton(QStringLiteral("anuncio-aprobar-") + id, QStringLiteral("Aprobar"));
        auto* cambios = redes::boton(QStringLiteral("anuncio-cambios-") + id, QStringLiteral("Pedir cambios"), {}, "contorno");
        // Each button keeps its own copy of the ad, which decidir needs after the list it came
        // from has been walked.
        connect(aprobar, &QPushButton::clicked, this, [this, anuncio] { lanzar(decidir(anuncio, QStringLiteral("aprobar"))); });
        connect(cambios, &QPushButton::clicked, this, [this, anuncio] { lanzar(decidir(anuncio, QStringLiteral("cambios"))); });
        fila->addWidget(aprobar);
        fila->addWidget(cambios);
        capas->addLayout(fila);
    }
    return tarjeta;
}

QWidget* AnunciosServicio::seccionEquipo(const Json& d)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("anuncios-equipo"));
    auto* capas = new QVBoxLayout(caja);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(new Titulo(QStringLiteral("Para el equipo")));
    auto* botones = new QWidget;
    auto* fluida = new DisposicionFluida(botones, 8);
    // A copy, which the two form buttons capture in turn, because they are clicked after this
    // method has returned.
    const Json plataformas = json::mapa(d, "plataformas");
    auto* importar = redes::boton(QStringLiteral("anuncios-importar"), QStringLiteral("Importar informe (CSV)"), QStringLiteral("upload_file"), "contorno");
    auto* cifras = redes::boton(QStringLiteral("anuncios-cifras-equipo"), QStringLiteral("Apuntar cifras"), QStringLiteral("edit"), "contorno");
    auto* subir = redes::boton(QStringLiteral("anuncios-subir"), QStringLiteral("Subir un anuncio"), QStringLiteral("add_photo_alternate"), "contorno");
    // `this->` is needed here: the local button has the same name as the method.
    connect(importar, &QPushButton::clicked, this, [this] { lanzar(this->importar()); });
    connect(cifras, &QPushButton::clicked, this, [this, plataformas] { lanzar(abrirFormulario(true, plataformas)); });
    connect(subir, &QPushButton::clicked, this, [this, plataformas] { lanzar(abrirFormulario(false, plataformas)); });
    fluida->addWidget(importar);
    fluida->addWidget(cifras);
    fluida->addWidget(subir);
    capas->addWidget(botones);
    return caja;
}

void AnunciosServicio::reunion(bool equipo)
{
    if (!api_)
        return;
    // The page is told whether the viewer is a client, the opposite of the flag held here. Without
    // a user in the session an empty object goes in its place.
    lanzar(ir(this, crearPagina(QStringLiteral("CitasPagina"), api_, api_->usuario.value_or(Json::object()), Json{{"cliente", !equipo}})));
}

// Sends the decision on one ad. Arguments are taken by value because they are read after waits,
// when the button that supplied them may be gone.
QCoro::Task<> AnunciosServicio::decidir(Json anuncio, QString que)
{
    QPointer<AnunciosServicio> vivo(this);
    std::optional<QString> texto;
    // Asking for changes needs words, so leaving the question empty or unanswered sends nothing.
    // Approving skips the question and `texto` stays without a value.
    if (que == QLatin1String("cambios")) {
        auto pregunta = pedirTexto(this, QStringLiteral("¿Qué quieres que cambiemos?"), {.lineas = 3, .teclado = Teclado::Multilinea, .boton = QStringLiteral("Mandar")});
        texto = co_await pregunta;
        if (!vivo || !texto || texto->isEmpty())
            co_return;
    }
    // Tested after the question and not before, as the session may have gone while it was open.
    if (!api_)
        co_return;
    auto envio = anuncios::decidir(*api_, servicio_, json::texto(anuncio, "id"), que, texto);
    auto intento = intentar(this, std::move(envio));
    auto r = co_await intento;
    // Without a result there is nothing to announce, and the list stays as it was.
    if (!vivo || !r)
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Hecho."));
    auto recarga = cargar();
    co_await recarga;
}

QCoro::Task<> AnunciosServicio::nota()
{
    QPointer<AnunciosServicio> vivo(this);
    auto pregunta = pedirTexto(this, QStringLiteral("Lo de esta semana"),
                               {.etiqueta = QStringLiteral("Qué hemos cambiado y por qué"), .lineas = 4, .teclado = Teclado::Multilinea,
                                .boton = QStringLiteral("Apuntar")});
    const std::optional<QString> texto = co_await pregunta;
    // The section, the answer and the session are all tested after the wait, before anything is
    // sent; `vivo` goes first because api_ is a member and cannot be read once the section is
    // gone.
    if (!vivo || !texto || texto->isEmpty() || !api_)
        co_return;
    auto envio = anuncios::nota(*api_, servicio_, *texto);
    // The success message is fixed and goes to intentar, unlike in decidir and importar, which
    // pass the server's answer to avisarHecho.
    auto intento = intentar(this, std::move(envio), QStringLiteral("Apuntado: le llega el aviso al cliente."));
    auto r = co_await intento;
    if (!vivo || !r)
        co_return;
    auto recarga = cargar();
    co_await recarga;
}

QCoro::Task<> AnunciosServicio::importar()
{
    QPointer<AnunciosServicio> vivo(this);
    if (!api_)
        co_return;
    // The small block bounds the life of `dueno`: it exists while the file picker is called and is
    // gone before the wait for the choice begins.
    auto eleccion = [&] {
        SelectorArchivos::Dueno dueno(vivo);
        return api_->dispositivo()->archivos();
    }();
    QList<Adjunto> elegidos;
    // The choice is awaited outside intentar, so its failures are caught here and shown as a
    // notice if the section is still mounted.
    try {
        elegidos = co_await eleccion;
    } catch (...) {
        if (montada(vivo))
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (!vivo || elegidos.isEmpty() || !api_)
        co_return;
    // One report per import: if several files are chosen, the first is sent.
    auto envio = anuncios::importar(*api_, servicio_, elegidos.first());
    auto intento = intentar(this, std::move(envio));
    auto r = co_await intento;
    if (!vivo || !r)
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Importado."));
    auto recarga = cargar();
    co_await recarga;
}

QCoro::Task<> AnunciosServicio::abrirFormulario(bool cifras, Json plataformas)
{
    QPointer<AnunciosServicio> vivo(this);
    if (!api_)
        co_return;
    // The casts give both branches the common type Pagina*, which the conditional operator cannot
    // work out from two different page classes.
    Pagina* p = cifras ? static_cast<Pagina*>(new CifrasAnuncios(api_, servicio_, plataformas))
                       : static_cast<Pagina*>(new NuevoAnuncio(api_, servicio_, plataformas));
    auto ida = ir(this, p);
    const Json r = co_await ida;
    // The form reports a saved change by closing with exactly true; another result, such as that
    // of simply going back, causes no reload.
    if (!vivo || r != Json(true))
        co_return;
    auto recarga = cargar();
    co_await recarga;
}

// Opens an ad's file outside the section. nombreAnuncio is passed as a function, not called,
// because the name can be worked out only when the bytes have arrived.
QCoro::Task<> AnunciosServicio::verArchivo(QString archivo)
{
    // Without an extension the system cannot choose a program: the name follows the bytes.
    auto apertura = abrirFichero(this, api_.data(), anuncios::rutaArchivo(archivo), QStringLiteral("anuncio"), anuncios::nombreAnuncio);
    co_await apertura;
}
