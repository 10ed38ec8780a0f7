// E-mail campaigns: the list with "Nueva" (the server's AI writes the draft) and one campaign's screen.

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/email_campanas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/redes_mas.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/etiqueta_encima.h"

namespace {

// Registers the page under the name that EmailServicio's "Campañas" entry opens. The service id
// comes from the "servicio" argument, and a missing "puede" opens the page without managing
// rights.
const RegistroPagina registroCampanasEmail(QStringLiteral("EmailCampanasPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new EmailCampanasPagina(api, id, json::verdad(a, "puede"));
});

// `clave` is at once the JSON key read and sent and the suffix of the widget's object name;
// `lineas` of 1 makes a one-line field, any other value a multi-line one of up to that height.
struct CampoCampana {
    const char* clave;
    const char* etiqueta;
    int lineas;
};

// The order here is the order on screen. The constructor fills campos_ from this list and pintar
// pairs both by index, so the list must stay the same while the program runs.
const QList<CampoCampana>& camposCampana()
{
    static const QList<CampoCampana> campos{
        {"nombre", "Nombre (solo para ti)", 1},
        {"asunto", "Asunto", 1},
        {"preheader", "Entradilla (se ve junto al asunto)", 1},
        {"cuerpo", "Texto (usa {nombre} para su nombre)", 10},
        {"boton_texto", "Texto del botón", 1},
        {"boton_url", "Enlace del botón", 1},
    };
    return campos;
}

void ponerTextoCampoCampana(QWidget* w, const QString& texto)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(texto);
}

QWidget* flechaCampana()
{
    return new IconoVista(QStringLiteral("chevron_right"), 20, [](const QWidget* w) { return w->palette().color(QPalette::Text); });
}

} // namespace

EmailCampanasPagina::EmailCampanasPagina(Api* api, qint64 servicio, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Campañas"), padre), api_(api), servicio_(servicio), puede_(puede)
{
    setObjectName(QStringLiteral("EmailCampanasPagina"));
    cargador_ = email::cargadorEmail(this, api, servicio, [this](const Json& datos) { return construir(datos); });
    if (puede_) {
        // Made after the loader and outside its layout, so as a later sibling it stacks above the
        // list.
        auto* fab = new BotonFlotante(QStringLiteral("auto_awesome"), QStringLiteral("Nueva"), contenido());
        fab->setObjectName(QStringLiteral("campanas-nueva"));
        connect(fab, &QPushButton::clicked, this, [this] { lanzar(nueva()); });
    }
}

QWidget* EmailCampanasPagina::construir(const Json& datos)
{
    const Json lista = json::lista(datos, "campanas");
    if (lista.empty())
        return new Vacio(QStringLiteral("Aún no hay campañas."), QStringLiteral("mail"));
    auto* vista = new Lista;
    vista->columna()->setSpacing(8);
    for (const Json& c : lista) {
        // A campaign whose id does not read still gets a row, named "campana-0"; tapping it goes
        // through idOAviso, and without an id nothing opens.
        const std::optional<qint64> id = json::entero(c, "id");
        auto* fila = new Tocable([this, id] {
            if (const std::optional<qint64> i = idOAviso(this, id))
                lanzar(abrirCampana(*i));
        });
        fila->setObjectName(QStringLiteral("campana-") + QString::number(id.value_or(0)));
        fila->setAccessibleName(json::texto(c, "nombre"));
        ponerClase(fila, "tarjeta");
        auto* capas = new QVBoxLayout(fila);
        // The four templates go by total and then clicks: both plural, one click, a total of one,
        // both one. A total of 1 with 3 clicks belongs to the third, "… 1 / 1 enviado · 3 clics".
        const QString abajo = contadas(json::texto(c, "total"), json::texto(c, "clics"),
                                       {QStringLiteral("{} · {} / {} enviados · {} clics"),
                                        QStringLiteral("{} · {} / {} enviados · {} clic"),
                                        QStringLiteral("{} · {} / {} enviado · {} clics"),
                                        QStringLiteral("{} · {} / {} enviado · {} clic")},
                                       {json::texto(c, "estado_texto"), json::texto(c, "enviados"), json::texto(c, "total"), json::texto(c, "clics")});
        capas->addWidget(redes::fila(QStringLiteral("campaign"), json::texto(c, "nombre"), abajo, false, flechaCampana()));
        vista->anadir(fila);
    }
    vista->columna()->addStretch(1);
    return vista;
}

// Waits for the campaign's page to close and then reloads the list, since the campaign may have
// been renamed, sent or deleted there.
QCoro::Task<> EmailCampanasPagina::abrirCampana(qint64 id)
{
    // The page can be destroyed during any co_await, leaving `this` dangling. This pointer lives
    // in the coroutine's own frame, so check it after each wait before touching a member; the
    // other coroutines here follow the same rule.
    QPointer<EmailCampanasPagina> vivo(this);
    auto ida = ir(this, new EmailCampanaPagina(api_, servicio_, id, puede_));
    co_await ida;
    if (!montada(vivo) || !cargador_)
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Asks for the topic, has the server create the draft, opens it, and reloads the list once that
// page closes. Cancelling the question or a failed request ends it before anything opens or
// reloads.
QCoro::Task<> EmailCampanasPagina::nueva()
{
    QPointer<EmailCampanasPagina> vivo(this);
    auto pregunta = pedirTexto(this, QStringLiteral("Nueva campaña"),
                               {.etiqueta = QStringLiteral("¿De qué va? (la IA la escribe; tú la revisas)"),
                                .ayuda = QStringLiteral("Ej.: el menú de Navidad, la carta nueva…"),
                                .lineas = 2,
                                .boton = QStringLiteral("Escribirla con IA")});
    const std::optional<QString> tema = co_await pregunta;
    if (!tema || !montada(vivo) || !api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["tema"] = json::s(tema->trimmed());
    cuerpo["ia"] = true;
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/campanas"), cuerpo);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    const QString mensaje = json::texto(*r, "message");
    avisar(this, mensaje.isEmpty() ? t(QStringLiteral("Campaña creada.")) : mensaje);
    // A new campaign whose id does not read is made all the same: the list shows it, nothing opens.
    const Json campana = json::en(*r, "campana");
    if (const std::optional<qint64> nueva = json::entero(campana, "id")) {
        auto ida = ir(this, new EmailCampanaPagina(api_, servicio_, *nueva, puede_));
        co_await ida;
        if (!montada(vivo))
            co_return;
    }
    if (cargador_) {
        auto recarga = cargador_->recargar();
        co_await recarga;
    }
}

// The input fields are created once and live as long as the page, while pintar rebuilds everything
// around them; that is how typed text outlasts a redraw.
EmailCampanaPagina::EmailCampanaPagina(Api* api, qint64 servicio, qint64 campana, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Campaña"), padre), api_(api), servicio_(servicio), campana_(campana), puede_(puede)
{
    setObjectName(QStringLiteral("EmailCampanaPagina"));
    for (const CampoCampana& c : camposCampana()) {
        const QString clave = QString::fromLatin1(c.clave);
        QWidget* campo = nullptr;
        if (c.lineas != 1) {
            auto* p = new QPlainTextEdit(this);
            medirLineas(p, 1, c.lineas, true);
            // Tab moves on to the next field instead of typing a tab character into the text.
            p->setTabChangesFocus(true);
            campo = p;
        } else {
            campo = new QLineEdit(this);
        }
        campo->setObjectName(QStringLiteral("campana-") + clave);
        // The fields have no layout until pintar places them, and visible they would be drawn over
        // the spinner in the page's corner.
        campo->setVisible(false);
        campos_.append({clave, campo});
    }
    auto* espera = new QWidget;
    auto* capas = new QVBoxLayout(espera);
    capas->addStretch(1);
    capas->addWidget(new Rueda, 0, Qt::AlignCenter);
    capas->addStretch(1);
    ponerContenido(espera);
    lanzar(cargar());
}

// For service 7 and campaign 12 this is "/servicios/7/email/campanas/12". Reading and saving use
// it as it is; actions add a last segment such as "/pausar" or "/borrar".
QString EmailCampanaPagina::ruta() const
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/campanas/") + rutas::segmento(campana_);
}

// Returns true once an answer has been stored, and false without an Api, after a failure or when
// the page is gone. It replaces the text of every field, so callers that must keep edits save them
// first.
QCoro::Task<bool> EmailCampanaPagina::cargar()
{
    QPointer<EmailCampanaPagina> vivo(this);
    if (!api_)
        co_return false;
    try {
        auto pedido = api_->get(ruta());
        const Json r = co_await pedido;
        if (!vivo)
            co_return false;
        const Json campana = json::mapa(r, "campana");
        for (const auto& [k, w] : campos_)
            ponerTextoCampoCampana(w, json::texto(campana, k.toUtf8().constData()));
        // pintar dereferences datos_, so it has to be stored before the drawing below. It is also
        // the copy that guardarSiCambio compares the fields with.
        datos_ = r;
        const QString segmento = json::texto(campana, "segmento");
        segmento_ = segmento.isEmpty() ? QStringLiteral("todos") : segmento;
        if (montada(vivo))
            pintar();
        co_return true;
    } catch (...) {
        // The exception ends here: it is shown if the page is still up, and callers learn of the
        // failure from the false below.
        if (montada(vivo))
            avisar(this, std::current_exception());
    }
    co_return false;
}

// Builds the whole screen from datos_, which must be set. Labels, audience box and buttons are new
// on each call, so the pointers estado_, aQuien_ and destinatarios_ are replaced too; only the
// input fields are reused.
void EmailCampanaPagina::pintar()
{
    const Json campana = json::mapa(*datos_, "campana");
    ponerTitulo(QStringLiteral("{}"), {json::texto(campana, "nombre")});
    // Needs both the page's permission and the server's flag, so a record without "editable" shows
    // its fields locked.
    const bool editable = puede_ && json::verdad(campana, "editable");
    const QString estado = json::texto(campana, "estado");
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    const QString estadoTexto = json::texto(campana, "estado_texto");
    estado_ = new Texto;
    estado_->setObjectName(QStringLiteral("campana-cifras"));
    // Figures appear once the campaign has a recipient count; with a total of 0 or none, the state
    // stands alone.
    if (json::entero(campana, "total").value_or(0) > 0) {
        // A count of one reads in the singular: each combination is a template of its own.
        const QString clics = json::texto(campana, "clics");
        const QString bajas = json::texto(campana, "bajas");
        // Compared as text, because that is how the figures are shown: 1 click and 0 unsubscribes
        // pick "{} clic · {} bajas".
        const bool unClic = clics == QLatin1String("1");
        const bool unaBaja = bajas == QLatin1String("1");
        const QString plantilla = unClic ? (unaBaja ? QStringLiteral("{} · {} / {} enviados · {} clic · {} baja")
                                                    : QStringLiteral("{} · {} / {} enviados · {} clic · {} bajas"))
                                         : (unaBaja ? QStringLiteral("{} · {} / {} enviados · {} clics · {} baja")
                                                    : QStringLiteral("{} · {} / {} enviados · {} clics · {} bajas"));
        estado_->ponerTexto(plantilla, {estadoTexto, json::texto(campana, "enviados"), json::texto(campana, "total"), clics, bajas});
    } else {
        estado_->ponerTexto(QStringLiteral("{}"), {estadoTexto});
    }
    ponerClase(estado_, "tituloNegrita");
    estado_->setWordWrap(true);
    lista->anadir(estado_);
    for (int i = 0; i < campos_.size(); ++i) {
        QLabel* etiqueta = redes::rotulo(QString::fromUtf8(camposCampana()[i].etiqueta), "pequeno");
        ponerEtiqueta(campos_[i].second, etiqueta);
        lista->anadir(etiqueta);
        // Adding the field to the new list takes it out of the previous one along with its text.
        lista->anadir(campos_[i].second);
        campos_[i].second->setEnabled(editable);
        // Undoes the constructor's hiding; a widget hidden explicitly stays hidden when it joins a
        // layout.
        campos_[i].second->setVisible(true);
    }
    aQuien_ = new Desplegable;
    aQuien_->setObjectName(QStringLiteral("campana-segmento"));
    aQuien_->setAccessibleName(t(QStringLiteral("A quién")));
    const Json segmentos = json::en(*datos_, "segmentos");
    if (segmentos.is_object() && !segmentos.empty()) {
        // Each key is the value stored and sent, and its text is what the user reads; a value that
        // is not a text shows the key instead.
        for (auto it = segmentos.begin(); it != segmentos.end(); ++it)
            aQuien_->addItem(it.value().is_string() ? QString::fromStdString(it.value().get<std::string>()) : QString::fromStdString(it.key()),
                             QString::fromStdString(it.key()));
    } else {
        aQuien_->addItem(t(QStringLiteral("Todos")), QStringLiteral("todos"));
    }
    // A stored audience the list does not name still shows as itself, since it is what a save sends.
    if (aQuien_->findData(segmento_) < 0)
        aQuien_->addItem(segmento_, segmento_);
    // The lines above make sure that segmento_ has an entry, so findData cannot give -1 here.
    aQuien_->setCurrentIndex(aQuien_->findData(segmento_));
    aQuien_->setEnabled(editable);
    // `activated` fires on the user's choice only, so filling the box and setting its index leave
    // segmento_ alone.
    connect(aQuien_, &QComboBox::activated, this, [this](int i) { segmento_ = aQuien_->itemData(i).toString(); });
    lista->anadir(conEtiquetaEncima(aQuien_, QStringLiteral("A quién")));
    destinatarios_ = new Texto;
    destinatarios_->setObjectName(QStringLiteral("campana-destinatarios"));
    // This is the server's count from the last load; picking another audience does not change it
    // until the campaign is saved and loaded again.
    destinatarios_->ponerTexto(QStringLiteral("Ahora mismo pueden recibirla: {}"), {QString::number(json::entero(*datos_, "destinatarios").value_or(0))});
    ponerClase(destinatarios_, "pequeno");
    lista->anadir(destinatarios_);
    lista->anadirEspacio(12);
    const bool aprobable = puede_ && json::verdad(campana, "editable");
    // Adds a button only when its condition holds. The capture by reference is valid because poner
    // runs only within pintar; the handlers, which run later, capture just `this`.
    const auto poner = [&](bool cuando, const char* nombre, const char* texto, const char* icono, const char* clase, std::function<void()> hacer) {
        if (!cuando)
            return;
        auto* b = redes::boton(QString::fromLatin1(nombre), QString::fromUtf8(texto), QString::fromLatin1(icono), clase);
        connect(b, &QPushButton::clicked, this, std::move(hacer));
        lista->anadir(b);
    };
    // The wrapper drops guardar's bool to make a plain Task<>. The page is passed as a parameter
    // and not captured, because parameters are kept in the coroutine's frame whereas captures die
    // with the temporary lambda.
    poner(editable, "campana-guardar", "Guardar", "", nullptr, [this] { lanzar([](QPointer<EmailCampanaPagina> p) -> QCoro::Task<> {
        auto g = p->guardar();
        co_await g;
    }(this)); });
    poner(editable, "campana-ia", "Reescribir con IA", "auto_awesome", "contorno", [this] { lanzar(conCambiosGuardados(QStringLiteral("ia"))); });
    // Offered for locked campaigns as well: conCambiosGuardados skips the save when the campaign
    // is not editable and goes straight to the action.
    poner(puede_, "campana-prueba", "Mandármela a mí", "forward_to_inbox", "contorno", [this] { lanzar(conCambiosGuardados(QStringLiteral("prueba"))); });
    poner(aprobable, "campana-aprobar", "Aprobar y enviar", "send", nullptr, [this] { lanzar(aprobar()); });
    poner(aprobable, "campana-programar", "Aprobar y programar", "", "texto", [this] { lanzar(programar()); });
    // The state decides the buttons: "enviando" and "programada" can be paused or cancelled,
    // "pausada" resumed or cancelled, and "borrador" deleted.
    const bool saliendo = estado == QStringLiteral("enviando") || estado == QStringLiteral("programada");
    poner(puede_ && saliendo, "campana-pausar", "Pausar", "", "contorno", [this] { lanzar(accion(QStringLiteral("pausar"))); });
    poner(puede_ && estado == QStringLiteral("pausada"), "campana-reanudar", "Seguir enviando", "", "contorno",
          [this] { lanzar(accion(QStringLiteral("reanudar"))); });
    poner(puede_ && (saliendo || estado == QStringLiteral("pausada")), "campana-cancelar", "Cancelar", "", "texto",
          [this] { lanzar(accion(QStringLiteral("cancelar"), QStringLiteral("¿Cancelarla? No saldrá a nadie más."))); });
    poner(puede_ && estado == QStringLiteral("borrador"), "campana-borrar", "Borrar", "", "texto", [this] { lanzar(borrar()); });
    lista->anadir(redes::rotulo(QStringLiteral("Sale poco a poco (según el límite de tu buzón) y siempre con tu dirección y la baja en un clic."), "pequeno"));
    lista->columna()->addStretch(1);
    // The fields move into the new list before the old one goes, so what was typed survives.
    ponerContenido(lista);
}

// Posts all the fields and the audience, changed or not; a field left blank travels as "". The
// result is true only if the request succeeded, so callers can stop before an action that relies
// on the saved text.
QCoro::Task<bool> EmailCampanaPagina::guardar(bool avisarHecho)
{
    QPointer<EmailCampanaPagina> vivo(this);
    if (!api_)
        co_return false;
    Json cuerpo = Json::object();
    for (const auto& [k, w] : campos_)
        cuerpo[k.toStdString()] = json::s(email::textoDe(w).trimmed());
    cuerpo["segmento"] = json::s(segmento_);
    auto envio = api_->post(ruta(), cuerpo);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (r && avisarHecho && montada(vivo))
        avisar(this, t(QStringLiteral("Guardada.")));
    // Touches no member, so it is valid even if the page went away during the request.
    co_return r.has_value();
}

// Saves only when a field or the audience differs from the last loaded answer; true means the
// caller may go on, either because nothing differed or because the save worked.
QCoro::Task<bool> EmailCampanaPagina::guardarSiCambio()
{
    if (!datos_)
        co_return true;
    const Json campana = json::mapa(*datos_, "campana");
    const QString segmento = json::texto(campana, "segmento");
    bool cambio = segmento_ != (segmento.isEmpty() ? QStringLiteral("todos") : segmento);
    // The typed text is compared untrimmed: "Hola " against a stored "Hola" counts as a change,
    // although guardar then sends "Hola".
    for (const auto& [k, w] : campos_)
        cambio = cambio || email::textoDe(w) != json::texto(campana, k.toUtf8().constData());
    if (!cambio)
        co_return true;
    auto g = guardar(false);
    co_return co_await g;
}

QCoro::Task<> EmailCampanaPagina::conCambiosGuardados(QString accion)
{
    QPointer<EmailCampanaPagina> vivo(this);
    // The server rewrites or sends what it holds, so unsaved edits go first or the reload loses them.
    if (puede_ && datos_ && json::verdad(json::mapa(*datos_, "campana"), "editable")) {
        auto g = guardarSiCambio();
        // A failed save stops here, since the reload after the action would overwrite what was
        // typed.
        if (!co_await g || !montada(vivo))
            co_return;
    }
    // `this->` is required because the parameter hides the method of the same name.
    auto a = this->accion(accion);
    co_await a;
}

// Posts one action on the campaign, asking first when a confirmation text is given, and reloads so
// that state and buttons match the result. The arguments are taken by value because the coroutine
// can outlive the caller's temporaries.
QCoro::Task<> EmailCampanaPagina::accion(QString accion, QString confirmarTexto, Json datos)
{
    QPointer<EmailCampanaPagina> vivo(this);
    if (!confirmarTexto.isEmpty()) {
        auto pregunta = confirmar(this, confirmarTexto, QString());
        if (!co_await pregunta)
            co_return;
    }
    if (!montada(vivo) || !api_)
        co_return;
    auto envio = api_->post(ruta() + QLatin1Char('/') + accion, datos);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // After a failure there is no reload, so the fields keep their text.
    if (!r || !montada(vivo))
        co_return;
    const QString mensaje = json::texto(*r, "message");
    avisar(this, mensaje.isEmpty() ? t(QStringLiteral("Hecho.")) : mensaje);
    auto recarga = cargar();
    co_await recarga;
}

// Saves, reloads, asks with the fresh count and only then posts the approval. Answering no leaves
// the campaign unapproved but with its edits already saved.
QCoro::Task<> EmailCampanaPagina::aprobar()
{
    QPointer<EmailCampanaPagina> vivo(this);
    auto g = guardar(false);
    if (!co_await g || !montada(vivo))
        co_return;
    // The audience may have changed with the save: the count asked about is the server's after it.
    auto recarga = cargar();
    if (!co_await recarga || !montada(vivo))
        co_return;
    // The load just succeeded, so datos_ is set. A count of 1 asks about "1 persona", 25 about "25
    // personas".
    const QString n = QString::number(json::entero(*datos_, "destinatarios").value_or(0));
    auto a = accion(QStringLiteral("aprobar"), contada(n, QStringLiteral("¿Aprobar y mandar a {} persona?"), QStringLiteral("¿Aprobar y mandar a {} personas?")));
    co_await a;
}

// Asks for the moment before saving, so backing out of the picker sends nothing. It then uses the
// same "aprobar" action as an immediate send, with the chosen moment in "cuando" and no further
// question.
QCoro::Task<> EmailCampanaPagina::programar()
{
    QPointer<EmailCampanaPagina> vivo(this);
    auto pregunta = redes::pedirDiaHora(this, std::nullopt);
    const std::optional<QDateTime> momento = co_await pregunta;
    if (!momento || !montada(vivo))
        co_return;
    auto g = guardar(false);
    if (!co_await g || !montada(vivo))
        co_return;
    Json datos = Json::object();
    datos["cuando"] = json::s(redes::fechaHoraApi(*momento));
    auto a = accion(QStringLiteral("aprobar"), QString(), datos);
    co_await a;
}

QCoro::Task<> EmailCampanaPagina::borrar()
{
    QPointer<EmailCampanaPagina> vivo(this);
    auto pregunta = confirmar(this, QStringLiteral("¿Borrar este borrador?"), QString(), {.si = QStringLiteral("Borrar"), .peligro = true});
    if (!co_await pregunta || !montada(vivo) || !api_)
        co_return;
    auto envio = api_->post(ruta() + QStringLiteral("/borrar"));
    auto intento = intentar(this, std::move(envio), QStringLiteral("Borrada."));
    const std::optional<Json> r = co_await intento;
    // There is nothing left to load, so the page closes; when the list opened it, abrirCampana
    // resumes and reloads without the draft.
    if (r && montada(vivo))
        cerrar(true);
}
