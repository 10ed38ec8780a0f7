/*
 * Shows the businesses near a position as a list or a map, opens a sheet for one of them with
 * links and visit results, and hands the same answer on to a visit route. A new search, distance
 * or filter goes into filtrosLeads_ and reloads through cargador_, whose cargar() asks the device
 * for a position if posicion_ is empty and queries the server with both. construir() then builds
 * the list, and ponerVista() adds the map to the same stack when it is first wanted. A tap in the
 * list, the map or the route goes through ver(), which waits for hojaLead() and reloads only if a
 * result was recorded. The page or the sheet may close during a wait, so the coroutines hold
 * QPointers and test them before going on.
 */
#include "pantallas/equipo/leads.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "rutas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/embudo.h"
#include "pantallas/equipo/mapa.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/ruta.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Tints the icon on list rows whose lead has no web.
const QColor kAmbarLeads(0xB4, 0x53, 0x09);

// The rating as shown: a comma for the decimal point unless the language is English.
QString notaLead(const Json& lead) { return conComa(json::comoTexto(json::en(lead, "nota"))); }

// One result button: nombre and texto identify and label it, clave is the value sent as
// `resultado`, titulo heads the note prompt and clase sets the button's style.
struct ResultadoLead {
    const char* nombre;
    const char* texto;
    const char* clave;
    const char* titulo;
    const char* clase;
};
// The buttons appear in this order. The keys "interesado" and "volver" are also tested by name in
// resultadoLead(), and "interesado" again in hojaLead() for its icon, so a key renamed here must
// change there too.
const ResultadoLead kResultadosLead[] = {
    {"resultado-interesado", "Le interesa", "interesado", "Le interesa", "tonal"},
    {"resultado-volver", "Volver otro día", "volver", "Volver otro día", "contorno"},
    {"resultado-visitado", "Visitado", "visitado", "Visitado", "contorno"},
    {"resultado-no-interesa", "No le interesa", "no_interesa", "No le interesa", "contorno"},
    {"resultado-nota", "Solo una nota", "nota", "Nota", "texto"},
};

// One visit result: the note, the return day when it applies, then the write through the outbox.
QCoro::Task<bool> resultadoLead(Hoja* hoja, Api* api, Json lead, QString clave, QString titulo)
{
    // Both prompts leave time for the sheet or the session to go away, so the raw pointers are not
    // used after the first wait.
    QPointer<Hoja> vivo(hoja);
    QPointer<Api> sesion(api);
    auto pide = pedirTexto(hoja, titulo, {.etiqueta = QStringLiteral("Nota (opcional)"), .lineas = 2});
    const std::optional<QString> nota = co_await pide;
    // No value ends the flow with nothing sent. An empty string is a value and goes on, since the
    // note is optional.
    if (!nota || !vivo)
        co_return false;
    QString dia;
    // Only these two results ask for a day to return; the others leave dia empty.
    if (clave == QLatin1String("volver") || clave == QLatin1String("interesado")) {
        auto vuelta = elegirVuelta(vivo);
        const std::optional<QString> elegido = co_await vuelta;
        // Leaving the day unchosen does not cancel the result: it becomes an empty string, and the
        // visit is sent without a return day.
        dia = elegido.value_or(QString());
    }
    if (!vivo || !sesion)
        co_return false;
    // The last argument names the visit by its business, for instance "Visita a Taller Sol".
    auto envio = sesion->postOCola(QStringLiteral("/equipo/leads/resultado"), equipo::cuerpoResultado(lead, clave, *nota, dia),
                                   QStringLiteral("Visita a ") + json::texto(lead, "nombre"));
    // The message promises a reminder only when a day is really being sent.
    auto hecho = intentar(vivo, std::move(envio),
                          dia.isEmpty() ? QStringLiteral("Guardado.") : QStringLiteral("Guardado: te aviso ese día."));
    const std::optional<Json> r = co_await hecho;
    // Without an answer the sheet stays open, so the user can press a result again.
    if (!r || !vivo)
        co_return false;
    // This value is what hojaLead() receives from mostrar(); true is what makes ver() reload.
    vivo->terminar(true);
    co_return true;
}

} // namespace

namespace equipo {

QString consultaLeads(const Posicion& p, const FiltrosLeads& f)
{
    // QString::number ignores the system's locale, so the decimals go out with a point even where
    // the screen shows a comma. Five decimals of a degree are about one metre.
    QList<std::pair<QString, QString>> pares{{QStringLiteral("lat"), QString::number(p.lat, 'f', 5)},
                                             {QStringLiteral("lng"), QString::number(p.lng, 'f', 5)},
                                             {QStringLiteral("km"), QString::number(f.km, 'f', 1)},
                                             {QStringLiteral("filtro"), f.filtro}};
    // An empty search is left out altogether instead of being sent as an empty parameter.
    if (!f.buscar.isEmpty())
        pares.append({QStringLiteral("buscar"), f.buscar});
    QStringList q;
    // Key and value are encoded separately, before joining, so an & or = typed in the search
    // cannot split the query.
    for (const auto& [k, v] : pares)
        q << rutas::consultaFormulario(k) + u'=' + rutas::consultaFormulario(v);
    return q.join(u'&');
}

// The body always has id, resultado and nota. A return day adds volver_el and nombre, plus
// telefono if the lead has one; "visitado" with no day sends just the first three.
Json cuerpoResultado(const Json& lead, const QString& resultado, const QString& nota, const QString& dia)
{
    Json d = Json::object();
    // The id is copied as the JSON value it arrived as, so a number stays a number.
    d["id"] = json::en(lead, "id");
    d["resultado"] = json::s(resultado);
    d["nota"] = json::s(nota);
    if (!dia.isEmpty()) {
        d["volver_el"] = json::s(dia);
        d["nombre"] = json::s(json::texto(lead, "nombre"));
        if (const std::optional<QString> tel = json::textoSi(lead, "telefono"))
            d["telefono"] = json::s(*tel);
    }
    return d;
}

// Keeps digits and plus signs: "+34 600-11 22 33" becomes "+34600112233". A text with neither
// becomes empty, and hojaLead() then shows no call button.
QString telefonoLimpio(const QString& telefono)
{
    // Static, so the pattern is compiled once and not for each call.
    static const QRegularExpression sobraLead(QStringLiteral("[^0-9+]"));
    return QString(telefono).remove(sobraLead);
}

// Builds the sheet, waits until it closes and returns true only if a result was saved. The lead is
// taken by value because the coroutine may outlive the caller's copy.
QCoro::Task<bool> hojaLead(QWidget* contexto, Api* api, Json lead)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-lead"));
    QPointer<Hoja> viva(hoja);
    QVBoxLayout* c = hoja->cuerpo();
    c->addWidget(rotulo(json::texto(lead, "nombre"), false, 22, QFont::ExtraBold));
    // A lead without a distance is shown as being at 0 metres.
    const double metros = json::numero(lead, "metros").value_or(0);
    c->addWidget(rotulo(json::texto(lead, "categoria") + QStringLiteral(" · ") + distancia(metros), false));
    if (const QString dir = json::texto(lead, "direccion"); !dir.isEmpty())
        c->addWidget(rotulo(dir, false, 12));
    // A null rating hides the whole line, review count included; a count of one picks the singular
    // text.
    if (!json::en(lead, "nota").is_null()) {
        auto* valoracion = new Texto;
        valoracion->ponerTexto(esUno(json::texto(lead, "resenas")) ? QStringLiteral("★ {} · {} reseña") : QStringLiteral("★ {} · {} reseñas"),
                               {notaLead(lead), json::texto(lead, "resenas")});
        ponerClase(valoracion, "pequeno");
        c->addWidget(valoracion);
    }
    QList<QWidget*> acciones;
    // Makes a button that opens a link. The sheet is the context of the connection, so the click
    // handler goes away with it and its raw pointer is never used later; the link is captured by
    // copy because it must outlive this call.
    const auto conEnlace = [hoja](const QString& nombre, const QString& texto, const QString& icono, const QString& enlace,
                                  const char* clase = nullptr) {
        QPushButton* b = boton(nombre, texto, icono, clase);
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, enlace] { lanzar(abrirEnlace(hoja, enlace)); });
        return b;
    };
    // The destination is "lat,lng" with the numbers as the server wrote them; the comma is
    // exempted from the encoding below so that the pair stays readable as one.
    const QString hasta = json::comoTexto(json::en(lead, "lat")) + QLatin1Char(',') + json::comoTexto(json::en(lead, "lng"));
    acciones << conEnlace(QStringLiteral("como-llegar"), QStringLiteral("Cómo llegar"), QStringLiteral("directions"),
                          QStringLiteral("https://www.google.com/maps/dir/?api=1&destination=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(hasta, ",")),
                          "primario");
    if (const QString tel = telefonoLimpio(json::texto(lead, "telefono")); !tel.isEmpty())
        acciones << conEnlace(QStringLiteral("llamar"), QStringLiteral("Llamar"), QStringLiteral("call"), enlaceTelefono(tel), "contorno");
    if (const std::optional<QString> web = json::textoSi(lead, "web"))
        acciones << conEnlace(QStringLiteral("su-web"), QStringLiteral("Su web"), QStringLiteral("language"),
                              web->startsWith(QLatin1String("http")) ? *web : QStringLiteral("https://") + *web, "contorno");
    if (const QString maps = json::texto(lead, "maps"); !maps.isEmpty())
        acciones << conEnlace(QStringLiteral("en-google"), QStringLiteral("En Google"), QStringLiteral("place"), maps, "contorno");
    c->addWidget(enLinea(acciones));
    if (const QString notas = json::texto(lead, "notas"); !notas.isEmpty())
        c->addWidget(rotulo(notas, false, 12));
    c->addSpacing(8);
    c->addWidget(new Titulo(QStringLiteral("¿Cómo ha ido?")));
    QList<QWidget*> resultados;
    // The session can end while the sheet is open, so each click tests this pointer before
    // starting a write.
    QPointer<Api> sesion(api);
    for (const ResultadoLead& r : kResultadosLead) {
        // The string_view makes this compare the characters; two plain char pointers would compare
        // addresses. The label is read as UTF-8 because of its accents.
        QPushButton* b = boton(QString::fromLatin1(r.nombre), QString::fromUtf8(r.texto),
                               r.clave == std::string_view("interesado") ? QStringLiteral("thumb_up") : QString(), r.clase);
        const QString clave = QString::fromLatin1(r.clave);
        const QString titulo = QString::fromUtf8(r.titulo);
        // Each handler keeps its own copy of the lead, key and title, since the locals of this
        // loop are gone by the time of the click.
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, sesion, lead, clave, titulo] {
            if (sesion)
                lanzar(resultadoLead(hoja, sesion, lead, clave, titulo));
        });
        resultados << b;
    }
    c->addWidget(enLinea(resultados));
    auto* aviso = new Texto(QStringLiteral("Al visitarlo deja de recibir correos y WhatsApp automáticos."));
    aviso->setWordWrap(true);
    ponerClase(aviso, "pequeno");
    c->addWidget(aviso);
    auto espera = hoja->mostrar();
    const Json r = co_await espera;
    // The type is tested first because get<bool>() throws on any other JSON type; a sheet closed
    // without a boolean counts as no result.
    co_return r.is_boolean() && r.get<bool>();
}

} // namespace equipo

LeadsPagina::LeadsPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Leads cerca de mí"), padre), api_(api)
{
    setObjectName(QStringLiteral("LeadsPagina"));
    ponerAccion(QStringLiteral("filter_alt"), QStringLiteral("Embudo de ventas"), [this] {
        if (api_)
            lanzar(ir(this, new EmbudoPagina(api_)));
    });
    ponerAccion(QStringLiteral("route"), QStringLiteral("Ruta de visitas"), [this] { ruta(); });
    // Kept in a member because cambiarVista() changes its icon and its name.
    vista_ = ponerAccion(QStringLiteral("map"), QStringLiteral("Ver en el mapa"), [this] { cambiarVista(); });
    vista_->setObjectName(QStringLiteral("ver-mapa"));
    ponerAccion(QStringLiteral("my_location"), QStringLiteral("Actualizar mi ubicación"), [this] {
        // Emptying the position is what makes the next cargar() ask the device again; the other
        // reloads reuse the one already held.
        posicion_.reset();
        otra();
    });
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(6);
    buscar_ = new QLineEdit;
    buscar_->setObjectName(QStringLiteral("buscar"));
    buscar_->setAccessibleName(t(QStringLiteral("Buscar")));
    soloAyuda(buscar_, QStringLiteral("Taller, restaurante, peluquería…"));
    buscar_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    // The search runs on Enter and not on each key. Trimming makes a text of only spaces count as
    // no search.
    connect(buscar_, &QLineEdit::returnPressed, this, [this] {
        filtrosLeads_.buscar = buscar_->text().trimmed();
        otra();
    });
    auto* cabeza = new QVBoxLayout;
    cabeza->setContentsMargins(16, 8, 16, 0);
    cabeza->addWidget(buscar_);
    // The two groups of chips side by side, wrapping onto the lines under them where the window is
    // narrower than their row.
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("chips"));
    auto* chips = new DisposicionFluida(fila, 12);
    radios_ = new FilaChips;
    radios_->setObjectName(QStringLiteral("radios"));
    filtros_ = new FilaChips;
    filtros_->setObjectName(QStringLiteral("filtros"));
    chips->addWidget(radios_);
    chips->addWidget(filtros_);
    cabeza->addWidget(fila);
    capas->addLayout(cabeza);
    // The chips are filled before their signals are connected, so setting the initial choice
    // cannot start a load.
    ponerChips();
    connect(radios_, &FilaChips::elegido, this, [this](const QString& v) {
        filtrosLeads_.km = v.toDouble();
        otra();
    });
    connect(filtros_, &FilaChips::elegido, this, [this](const QString& v) {
        filtrosLeads_.filtro = v;
        otra();
    });
    // The loader gets its two halves here: cargar() brings the answer and construir() turns it
    // into widgets.
    cargador_ = new Cargador([this] { return cargar(); }, [this](Cargador* c, const Json& r) { return construir(c, r); }, contenido());
    capas->addWidget(cargador_, 1);
    // A child of the content area but not part of its layout, so it takes no room from the list.
    auto* nuevo = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Nuevo"), contenido());
    nuevo->setObjectName(QStringLiteral("nuevo"));
    connect(nuevo, &QPushButton::clicked, this, [this] {
        if (api_)
            lanzar(ir(this, crearPagina(QStringLiteral("AltaPagina"), api_, equipo::usuarioDe(api_))));
    });
}

// Fills both groups and marks the current choice. Distances are labelled in metres through
// distancia(), while the value behind each is in kilometres: 0.5 is labelled from 500 and carries
// "0.5".
void LeadsPagina::ponerChips()
{
    QList<FilaChips::Opcion> radios;
    for (double km : {0.5, 1.0, 2.0, 5.0, 15.0})
        radios.append({distancia(km * 1000), QString::number(km, 'f', 1)});
    radios_->ponerOpciones(radios);
    // The choice is matched by text, so it must use the same one-decimal format as the options
    // above: 2 km has to be "2.0", not "2".
    radios_->ponerElegido(QString::number(filtrosLeads_.km, 'f', 1));
    // The second text of each pair goes to the server as `filtro`, so it is not translated.
    filtros_->ponerOpciones({{t(QStringLiteral("Todos")), QStringLiteral("todos")},
                             {t(QStringLiteral("Sin web")), QStringLiteral("sin_web")},
                             {t(QStringLiteral("Sin contactar")), QStringLiteral("sin_contactar")}});
    filtros_->ponerElegido(filtrosLeads_.filtro);
}

void LeadsPagina::otra()
{
    // Null until the constructor has created the loader.
    if (cargador_)
        lanzar(cargador_->recargar());
}

// Gets the position if none is held, asks for the leads around it and returns the answer with that
// position added under `_posicion`, which ponerVista() reads.
QCoro::Task<Json> LeadsPagina::cargar()
{
    QPointer<LeadsPagina> vivo(this);
    // A local copy, since the member goes away with the page while this coroutine may still be
    // waiting.
    QPointer<Api> api = api_;
    if (!api)
        co_return Json::object();
    if (!posicion_) {
        auto fijo = api->dispositivo()->ubicacion();
        const Posicion p = co_await fijo;
        // Must come before the assignment below, which writes to a member of the page.
        if (!vivo)
            co_return Json::object();
        posicion_ = p;
    }
    const QString ruta = QStringLiteral("/equipo/leads/cerca?") + equipo::consultaLeads(*posicion_, filtrosLeads_);
    // Copied before the request: the location button can empty posicion_ during the wait, and the
    // page itself may be gone by the end.
    const Posicion usada = *posicion_;
    auto pedido = api->get(ruta);
    Json r = co_await pedido;
    // ruta() plans with these leads, so it needs no request of its own.
    if (vivo)
        ultima_ = json::lista(r, "leads");
    // The map is drawn around the position this answer is for, even after a new fix was asked.
    if (r.is_object())
        r["_posicion"] = Json{{"lat", usada.lat}, {"lng", usada.lng}};
    co_return r;
}

// List and map come from the same answer: switching only changes which one shows.
QWidget* LeadsPagina::construir(Cargador* c, const Json& r)
{
    // The list always goes in first, as index 0; the map, if wanted, becomes index 1.
    auto* pila = new QStackedWidget;
    pila->setObjectName(QStringLiteral("vista-leads"));
    pila->addWidget(construirLista(c, r));
    // Set before ponerVista(), which works on pila_ and would otherwise act on the previous stack.
    pila_ = pila;
    ponerVista(r);
    return pila;
}

// The button shows the view it leads to, not the current one: with the map open it has the list
// icon and reads "Ver en lista".
void LeadsPagina::cambiarVista()
{
    verMapa_ = !verMapa_;
    vista_->setIcon(icono(verMapa_ ? QStringLiteral("list") : QStringLiteral("map"), QPalette::ButtonText));
    const QString nombre = t(verMapa_ ? QStringLiteral("Ver en lista") : QStringLiteral("Ver en el mapa"));
    vista_->setToolTip(nombre);
    vista_->setAccessibleName(nombre);
    // Before there is data only the flag changes; construir() applies it when the answer arrives.
    if (cargador_ && cargador_->hayDatos())
        ponerVista(cargador_->datos());
}

void LeadsPagina::ponerVista(const Json& r)
{
    if (!pila_ || !cargador_)
        return;
    // A count under 2 means this stack has only its list, so the map is built once per answer and
    // later switches reuse it.
    if (verMapa_ && pila_->count() < 2) {
        const Json& donde = json::mapa(r, "_posicion");
        const Posicion centro{json::numero(donde, "lat").value_or(0), json::numero(donde, "lng").value_or(0)};
        // The tap comes later, when the loader may no longer exist.
        QPointer<Cargador> cargador(cargador_);
        auto* mapa = new equipo::MapaLeads(centro, json::lista(r, "leads"), [this, cargador](const Json& lead) {
            lanzar(ver(this, lead, [cargador]() -> QCoro::Task<> {
                if (cargador)
                    co_await cargador->recargar();
            }));
        });
        // A reload around the same position keeps where the user had moved and zoomed.
        if (vistaMapa_ && vistaMapa_->desde.lat == centro.lat && vistaMapa_->desde.lng == centro.lng)
            mapa->centrar(vistaMapa_->centro, vistaMapa_->zoom);
        // Stores the view together with the position the map was built for. Reloads that keep
        // posicion_ give equal coordinates, so the exact comparison above holds and the view is
        // restored; a different fix drops it. Connecting after centrar() keeps that restoring from
        // being recorded as a user's move.
        connect(mapa, &equipo::MapaLeads::vistaCambiada, this,
                [this, mapa, centro] { vistaMapa_ = VistaMapa{centro, mapa->centro(), mapa->zoom()}; });
        pila_->addWidget(mapa);
    }
    // These indexes rely on the order in which the list and the map were added.
    pila_->setCurrentIndex(verMapa_ ? 1 : 0);
}

void LeadsPagina::ruta()
{
    // The route needs a starting point and at least one lead; the position is empty after the
    // location button is pressed until the new fix arrives.
    if (!posicion_ || ultima_.empty()) {
        avisar(this, QStringLiteral("Primero tienen que salir negocios cerca: amplía la distancia."));
        return;
    }
    QPointer<LeadsPagina> vivo(this);
    // The sheet opens over the route; a result recorded there reloads this screen, behind it.
    auto encima = std::make_shared<QPointer<RutaPagina>>();
    // The callback has to exist before the page it refers to, so it captures a shared pointer that
    // is filled in just after construction.
    auto* pagina = new RutaPagina(*posicion_, ultima_, [vivo, encima](const Json& lead) {
        if (!vivo)
            return;
        // Falls back to this page if the route has been closed.
        QWidget* desde = *encima ? static_cast<QWidget*>(encima->data()) : vivo.data();
        // Here the reload is only started, not awaited.
        lanzar(vivo->ver(desde, lead, [vivo]() -> QCoro::Task<> {
            if (vivo)
                vivo->otra();
            co_return;
        }));
    });
    *encima = pagina;
    lanzar(ir(this, pagina));
}

// Builds one row per lead, in the order of the answer, or a notice if there are none.
QWidget* LeadsPagina::construirLista(Cargador* c, const Json& r)
{
    const Json& leads = json::lista(r, "leads");
    if (leads.empty())
        return new Vacio(QStringLiteral("No hay ninguno tan cerca. Amplía la distancia."), QStringLiteral("location_disabled"));
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-leads"));
    QPointer<Cargador> cargador(c);
    int n = 0;
    for (const Json& lead : leads) {
        QString primera = json::texto(lead, "categoria");
        if (!json::en(lead, "nota").is_null())
            // The star, the rating and its count of reviews read as one word: no line breaks inside it.
            primera += QStringLiteral(" · ★\u00A0") + notaLead(lead) + QStringLiteral("\u00A0(") + json::texto(lead, "resenas") + QLatin1Char(')');
        QStringList lineas;
        // Blank parts are dropped, so a lead without an address leaves no empty line in its row.
        for (const QString& l : {primera, json::texto(lead, "direccion")})
            if (!l.trimmed().isEmpty())
                lineas << l;
        // Only a null web counts as having none; it adds both the text line and the icon at the
        // end of the row.
        const bool sinWeb = json::en(lead, "web").is_null();
        if (sinWeb)
            lineas << t(QStringLiteral("Sin web"));
        // Whatever `contactado` holds, the lead counts as contacted (as on the map and the route): the
        // line shows it as the server worded it.
        if (!json::en(lead, "contactado").is_null())
            lineas << t(QStringLiteral("Contactado el {}"), {json::texto(lead, "contactado")});
        auto* fin = new QWidget;
        auto* finCapa = new QHBoxLayout(fin);
        finCapa->setContentsMargins(0, 0, 0, 0);
        QLabel* metros = equipo::rotulo(distancia(json::numero(lead, "metros").value_or(0)), false, 14, QFont::Bold);
        metros->setWordWrap(false);
        finCapa->addWidget(metros);
        if (sinWeb) {
            auto* globo = new IconoVista(QStringLiteral("public_off"), 16, [](const QWidget* w) { return tinta(w, kAmbarLeads); }, fin);
            // The icon has no text of its own, so this is what a screen reader can announce.
            globo->setAccessibleName(t(QStringLiteral("Sin web")));
            finCapa->addWidget(globo);
        }
        // Rows are named by position, lead-0, lead-1 and so on, so a name may stand for another
        // business after a reload.
        Tocable* f = equipo::fila(QStringLiteral("lead-%1").arg(n++), {}, json::texto(lead, "nombre"), lineas.join(QLatin1Char('\n')),
                                  [this, lead, cargador] {
                                      lanzar(ver(this, lead, [cargador]() -> QCoro::Task<> {
                                          if (cargador)
                                              co_await cargador->recargar();
                                      }));
                                  },
                                  fin);
        ponerClase(f, "tarjeta");
        // A business's name reads bold in the list, heavier than a plain row's title.
        if (auto* titulo = f->findChild<QLabel*>(QStringLiteral("titulo")))
            ponerClase(titulo, "tituloNegrita");
        lista->anadir(f);
    }
    const qint64 total = json::truncado(r, "total").value_or(0);
    // Shown only when the server counts more leads than it sent: a total of 120 with 40 rows reads
    // "Hay 120: se ven los 40 más cercanos." A missing total counts as 0 and adds nothing.
    if (total > static_cast<qint64>(leads.size())) {
        auto* linea = new Texto;
        linea->setObjectName(QStringLiteral("total"));
        linea->ponerTexto(QStringLiteral("Hay {}: se ven los {} más cercanos."), {QString::number(total), QString::number(leads.size())});
        linea->setAlignment(Qt::AlignCenter);
        ponerClase(linea, "pequeno");
        lista->anadir(linea);
    }
    // Room under the last row for the floating button, above the list's closing stretch.
    return lista;
}

// The common path for a tap on a lead: opens its sheet over `desde` and, if a result was saved,
// runs the reload chosen by the caller.
QCoro::Task<> LeadsPagina::ver(QWidget* desde, Json lead, std::function<QCoro::Task<>()> recargar)
{
    QPointer<LeadsPagina> vivo(this);
    auto hoja = equipo::hojaLead(desde, api_, std::move(lead));
    const bool hecho = co_await hoja;
    // Closing the sheet without a result changes nothing, so the list keeps its place.
    if (!hecho || !vivo || !montada(this))
        co_return;
    // The reload is awaited here and not just launched: a lambda coroutine reads its captures from
    // the closure, which lives in this function's own parameter and must last until it finishes.
    auto r = recargar();
    co_await r;
}

namespace {

// Creates the page by name. Both JSON arguments are ignored, as the page needs only the session.
const RegistroPagina registroLeadsEquipo(QStringLiteral("LeadsPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new LeadsPagina(api);
});

} // namespace
