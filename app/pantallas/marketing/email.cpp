/*
 * Loads a service's e-mail record and turns it into the tab's view: a warning card while the
 * mailbox is inactive, figure tiles, recovered carts and entry buttons. EmailServicio starts the
 * load in its constructor; vista draws the answer and vistaFallo the error. Clicks open screens by
 * name through crearPagina, carrying a small JSON of arguments copied out of the record. The
 * helpers in the email namespace give full pages the same GET wrapped in a Cargador.
 */
#include "pantallas/marketing/email.h"

#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/pagina.h"
#include "widgets/rueda.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace email {

namespace {
// A number as the server sent it: no grouping of thousands; 0 when missing.
QString comoVino(const Json& m, std::string_view clave)
{
    // A value of another kind also gives "0": the number 1234 comes out as "1234", but the text
    // "12" does not count as a number.
    const Json& v = json::en(m, clave);
    return v.is_number() ? json::q(v.dump()) : QStringLiteral("0");
}
} // namespace

QList<CifraEmail> cifras(const Json& datos)
{
    const Json& limites = json::mapa(datos, "limites");
    const Json& mes = json::mapa(datos, "mes");
    // A contact limit of 500 gives the note "de 500"; a missing, zero or negative limit leaves the
    // note empty.
    const std::optional<double> tope = json::numero(limites, "contactos");
    return {
        {QStringLiteral("Contactos que reciben"), comoVino(json::mapa(datos, "contactos"), "reciben"),
         tope && *tope > 0 ? t(QStringLiteral("de {}"), {comoVino(limites, "contactos")}) : QString()},
        {QStringLiteral("Campañas este mes"), comoVino(datos, "campanas_mes") + QStringLiteral(" / ") + comoVino(limites, "campanas_mes"), {}},
        {QStringLiteral("Enviados este mes"), comoVino(mes, "enviados"), {}},
        {QStringLiteral("Clics"), comoVino(mes, "clics"), {}},
    };
}

QCoro::Task<Json> pedirDatos(QPointer<Api> api, qint64 servicio)
{
    // Inside a coroutine the exception reaches the caller at its co_await, so a vanished Api ends
    // as a failed load and not as a null dereference.
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    auto carga = api->get(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/email"));
    co_return co_await carga;
}

Cargador* cargadorEn(Pagina* pagina, std::function<QCoro::Task<Json>()> carga, std::function<QWidget*(const Json&)> construir)
{
    // This installs the layout on the page's content widget, and Qt accepts one layout per widget,
    // so call it once per page and on a content that has none yet.
    auto* capas = new QVBoxLayout(pagina->contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    auto* c = new Cargador(std::move(carga), [construir = std::move(construir)](Cargador*, const Json& datos) { return construir(datos); },
                           pagina->contenido());
    capas->addWidget(c);
    return c;
}

Cargador* cargadorEmail(Pagina* pagina, Api* api, qint64 servicio, std::function<QWidget*(const Json&)> construir)
{
    // The loader keeps this lambda and can run it again on a reload, so it holds a QPointer that
    // turns null if the Api is destroyed meanwhile.
    QPointer<Api> a(api);
    return cargadorEn(pagina, [a, servicio] { return pedirDatos(a, servicio); }, std::move(construir));
}

} // namespace email

// The load lambda copies the parameters and leaves the members alone, because the base class is
// built before api_ and servicio_ exist.
EmailServicio::EmailServicio(Api* api, qint64 servicio, QWidget* padre)
    : SeccionConCarga(QStringLiteral("email-servicio"), [a = QPointer<Api>(api), servicio] { return email::pedirDatos(a, servicio); }, padre),
      api_(api), servicio_(servicio)
{
    lanzar(cargar());
}

QWidget* EmailServicio::vistaFallo(const QString& mensaje)
{
    QString texto = mensaje;
    // Drops the first "Exception: " and its 11 characters, keeping whatever surrounds it:
    // "Exception: Sin sesión" becomes "Sin sesión".
    if (const qsizetype i = texto.indexOf(QStringLiteral("Exception: ")); i >= 0)
        texto.remove(i, 11);
    auto* v = new Vacio(texto, QStringLiteral("cloud_off"));
    v->setObjectName(QStringLiteral("email-fallo"));
    return v;
}

QWidget* EmailServicio::vista(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("email-lista"));
    lista->columna()->setSpacing(8);
    const email::EstadoEmail estado{d};
    const Json& ajustes = estado.ajustes();
    const bool puede = estado.puede();
    // Copies the settings, since the click handler runs long after this call and `estado` only
    // refers to the loaded answer.
    const Json argsAjustes{{"servicio", servicio_}, {"ajustes", ajustes}, {"puede", puede}};
    if (!json::verdad(ajustes, "activo")) {
        auto* aviso = new Tocable([this, argsAjustes] { abrir(QStringLiteral("EmailAjustesPagina"), argsAjustes); });
        aviso->setObjectName(QStringLiteral("email-falta-buzon"));
        aviso->setAccessibleName(t(QStringLiteral("Falta configurar tu buzón")));
        ponerClase(aviso, "tarjeta");
        auto* capas = new QVBoxLayout(aviso);
        capas->addWidget(redes::fila(QStringLiteral("warning"), QStringLiteral("Falta configurar tu buzón"),
                                     QStringLiteral("Los correos salen desde tu propio correo (así llegan mejor y te responden a ti)."), true,
                                     new IconoVista(QStringLiteral("chevron_right"), 20, [](const QWidget* v) { return v->palette().color(QPalette::Text); })));
        lista->anadir(aviso);
    }
    auto* rejilla = new Rejilla;
    rejilla->setObjectName(QStringLiteral("email-cifras"));
    for (const email::CifraEmail& c : email::cifras(d))
        rejilla->anadir(new Cifra(c.etiqueta, c.valor, c.nota));
    lista->anadir(rejilla);
    // Read with en and not mapa, so that a missing entry can be told from an empty one: without
    // the object there is no card, while an empty object shows zeros.
    const Json& carritos = json::en(json::mapa(d, "mes"), "carritos");
    if (carritos.is_object()) {
        auto* tarjeta = redes::tarjeta(QStringLiteral("email-carritos"));
        const QString titulo = t(QStringLiteral("Carritos recuperados: {} de {}"),
                                 {QString::number(json::entero(carritos, "recuperados").value_or(0)), QString::number(json::entero(carritos, "avisados").value_or(0))});
        const QString abajo = t(QStringLiteral("{} en compras que se habían quedado a medias (este mes)"), {euros(json::numero(carritos, "importe").value_or(0))});
        tarjeta->layout()->addWidget(redes::fila(QStringLiteral("shopping_cart"), titulo, abajo));
        lista->anadir(tarjeta);
    }
    lista->anadirEspacio(8);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("email-entradas"));
    auto* fluida = new DisposicionFluida(chips, 8);
    const Json conPuede{{"servicio", servicio_}, {"puede", puede}};
    const QString formulario = estado.formulario();
    const struct {
        const char* nombre;
        const char* texto;
        const char* icono;
        const char* pagina;
        Json args;
    } entradas[] = {
        {"email-campanas", "Campañas", "campaign", "EmailCampanasPagina", conPuede},
        {"email-automaticos", "Automáticos", "autorenew", "EmailSecuenciasPagina", conPuede},
        {"email-contactos", "Contactos", "group", "EmailContactosPagina", conPuede},
        {"email-formulario", "Formulario y QR", "qr_code", "EmailFormularioPagina", Json{{"url", json::s(formulario)}}},
        {"email-buzon", "Mi buzón", "settings", "EmailAjustesPagina", argsAjustes},
    };
    for (const auto& e : entradas) {
        // The visible texts hold accents and need UTF-8 decoding; names and icons are plain ASCII,
        // for which Latin-1 is enough.
        auto* b = redes::boton(QString::fromLatin1(e.nombre), QString::fromUtf8(e.texto), QString::fromLatin1(e.icono), "chip");
        const QString pagina = QString::fromLatin1(e.pagina);
        // Copied for the handler, because the array ends with this method.
        const Json args = e.args;
        connect(b, &QPushButton::clicked, this, [this, pagina, args] { abrir(pagina, args); });
        fluida->addWidget(b);
    }
    lista->anadir(chips);
    lista->columna()->addStretch(1);
    return lista;
}

void EmailServicio::abrir(const QString& pagina, Json args)
{
    if (!api_)
        return;
    // The qualified name is needed: this two-argument abrir hides the base class's one.
    SeccionConCarga::abrir(crearPagina(pagina, api_, Json::object(), args));
}
