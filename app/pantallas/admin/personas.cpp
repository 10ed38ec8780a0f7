/*
 * Shows the agency's team as a list of cards and runs the dialog that adds or changes one person.
 * The loader fetches people, roles and zones in one answer, and `construir` turns it into cards
 * whose taps carry copies of that answer into `anadir` or `cambiar`. Both go through `guardar`,
 * which repeats dialog and POST until the server accepts, the user cancels or the page goes. The
 * free functions convert between the server's JSON and `EleccionPersona`, the value the dialog
 * edits in place. Every coroutine holds the page in a `QPointer` and checks it again after each
 * wait before using it.
 */
#include "pantallas/admin/personas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A change of one person: the id from the server enters the path as one encoded segment, and a bad
// id fails inside the task, where `intentar` reports it.
QCoro::Task<Json> postPersona(QPointer<Api> api, QString id, Json cuerpo)
{
    const QString ruta = QStringLiteral("/equipo/personas/") + rutas::segmento(id);
    // The Api can be gone by the time this runs. Throwing here gives the caller the same kind of
    // failure as a refused request, so it needs no separate path.
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    QCoro::Task<Json> envio = api->post(ruta, std::move(cuerpo));
    co_return co_await std::move(envio);
}

} // namespace

namespace personas {

QString _etiquetaRol(const Json& roles, const QString& rol)
{
    if (rol == QLatin1String("jefe"))
        return t(QStringLiteral("Jefe"));
    const Json& etiqueta = json::en(roles, json::s(rol));
    return etiqueta.is_null() ? rol : json::comoTexto(etiqueta);
}

QString _etiquetaZona(const Json& zonas, const QString& zona)
{
    const Json& etiqueta = json::en(zonas, json::s(zona));
    return etiqueta.is_null() ? zona : json::comoTexto(etiqueta);
}

// The second line grows by parts: a helper whose zone is labelled Norte and who uses two steps
// reads "Ayudante · Norte · 🔐 dos pasos" if the map labels the role "Ayudante". The zone is added
// whenever the person has one, whatever the role.
QStringList _lineas(const Json& persona, const Json& datos)
{
    QString papel = _etiquetaRol(json::mapa(datos, "roles"), json::texto(persona, "rol"));
    if (const auto zona = json::textoSi(persona, "zona"))
        papel += QStringLiteral(" · ") + _etiquetaZona(json::mapa(datos, "zonas"), *zona);
    if (json::verdad(persona, "dos_pasos"))
        papel += QStringLiteral(" · ") + t(QStringLiteral("🔐 dos pasos"));
    const auto acceso = json::textoSi(persona, "ultimo_acceso");
    const QString entrada = acceso ? t(QStringLiteral("Último acceso {}"), {haceCuanto(acceso)}) : t(QStringLiteral("Nunca ha entrado"));
    return {json::texto(persona, "email"), papel, entrada};
}

// Both the visibility of the zone row and the presence of "zona" in the body depend on this test,
// so a zone hidden because of the role is not sent.
bool _conZona(const QString& rol) { return rol == QLatin1String("zona") || rol == QLatin1String("ayudante"); }

EleccionPersona _eleccion(const Json& persona, const Json& zonas)
{
    EleccionPersona e;
    // Anything that isn't an object, null included, counts as a new person; `guardar` applies the
    // same test to choose the request.
    e.nueva = !persona.is_object();
    e.rol = e.nueva ? QStringLiteral("colaborador") : json::texto(persona, "rol");
    if (!e.nueva)
        e.zona = json::textoSi(persona, "zona");
    // With no zone of their own, the person starts on the first one of the map, so switching to a
    // zone role already has a value to send. The empty check matters because `begin()` of an empty
    // map has no key to read.
    if (!e.zona && zonas.is_object() && !zonas.empty())
        e.zona = json::q(zonas.begin().key());
    // Only an explicit false takes access away.
    e.activo = e.nueva || !json::esFalso(persona, "activo");
    return e;
}

// Name, email and phone travel only when the person is created; a change sends role, zone and
// access. Changing someone to "colaborador" while `zona` still holds "norte" sends just "rol" and
// "activo", since the zone is dropped for roles that don't work inside one.
Json _cuerpo(const EleccionPersona& e)
{
    Json b = Json::object();
    if (e.nueva) {
        b["nombre"] = json::s(e.nombre.trimmed());
        b["email"] = json::s(e.email.trimmed());
        b["telefono"] = json::s(e.telefono.trimmed());
    }
    b["rol"] = json::s(e.rol);
    if (_conZona(e.rol) && e.zona)
        b["zona"] = json::s(*e.zona);
    if (!e.nueva)
        b["activo"] = e.activo;
    return b;
}

// ---- Person dialog

DialogoPersona::DialogoPersona(const Json& datos, const Json& persona, const std::optional<EleccionPersona>& previa, QWidget* padre)
    : QDialog(padre), e_(previa ? *previa : _eleccion(persona, json::mapa(datos, "zonas")))
{
    // `e_` already holds the refused choice when there is one, so the fields below reopen with it;
    // `persona` is then read only for the title.
    const QString titulo = e_.nueva ? QStringLiteral("Nueva persona") : json::texto(persona, "nombre");
    QVBoxLayout* col = admin::dialogoEdicion(this, QStringLiteral("persona-dialogo"), titulo, QStringLiteral("persona"));
    col->setSpacing(10);
    if (!e_.nueva) {
        // The person's name is shown as it is, never translated.
        setWindowTitle(titulo);
        // Runs before the fields are added, so only the headings built by `dialogoEdicion` are
        // touched and the field labels added later are unaffected.
        for (Texto* cabeza : findChildren<Texto*>(Qt::FindDirectChildrenOnly))
            cabeza->ponerTraducir(false);
    }

    if (e_.nueva) {
        // Ties each input to the member of `e_` it writes, so typing updates the choice directly
        // and nothing has to be collected on accept.
        struct CampoPersona {
            const char* clave;
            const char* etiqueta;
            QString* valor;
            Qt::InputMethodHints pistas;
        };
        for (const CampoPersona& c : {CampoPersona{"nombre", "Nombre", &e_.nombre, Qt::ImhNoPredictiveText},
                                      CampoPersona{"email", "Correo", &e_.email, Qt::ImhEmailCharactersOnly},
                                      CampoPersona{"telefono", "Teléfono (opcional)", &e_.telefono, Qt::ImhDialableCharactersOnly}}) {
            auto* campo = new QLineEdit(*c.valor);
            campo->setObjectName(QStringLiteral("persona-") + QLatin1String(c.clave));
            campo->setInputMethodHints(c.pistas);
            // The pointer is copied out because `c` refers to a temporary list that ends with the
            // loop, while the lambda lives as long as the input. The target is a member of `e_`,
            // which lasts as long as the dialog.
            QString* destino = c.valor;
            connect(campo, &QLineEdit::textChanged, this, [destino](const QString& v) { *destino = v; });
            col->addWidget(admin::campo(QString::fromUtf8(c.etiqueta), campo));
        }
    }

    const Json& roles = json::mapa(datos, "roles");
    auto* rol = new Desplegable;
    rol->setObjectName(QStringLiteral("persona-rol"));
    for (const auto& [clave, etiqueta] : roles.items())
        rol->addItem(json::comoTexto(etiqueta), json::q(clave));
    // A role the server does not offer stays shown by its label: what is shown is what is sent.
    if (rol->findData(e_.rol) < 0)
        rol->addItem(_etiquetaRol(roles, e_.rol), e_.rol);
    rol->setCurrentIndex(rol->findData(e_.rol));
    // Connected only after the list is filled and positioned. A combo box selects its first item
    // when it is added, so an earlier connection would overwrite `e_.rol` and call `pintarZona`
    // while `filaZona_` is still null.
    connect(rol, &QComboBox::currentIndexChanged, this, [this, rol](int i) {
        if (i < 0)
            return;
        e_.rol = rol->itemData(i).toString();
        pintarZona();
    });
    col->addWidget(admin::campo(QStringLiteral("Rol"), rol));

    const Json& zonas = json::mapa(datos, "zonas");
    hayZonas_ = !zonas.empty();
    auto* zonaElegida = new Desplegable;
    zonaElegida->setObjectName(QStringLiteral("persona-zona"));
    // Sizes the box by a minimum of 16 characters instead of its longest label, so a long zone
    // name doesn't widen the dialog.
    zonaElegida->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zonaElegida->setMinimumContentsLength(16);
    for (const auto& [clave, etiqueta] : zonas.items())
        zonaElegida->addItem(json::comoTexto(etiqueta), json::q(clave));
    // A zone the server no longer lists is shown by its key, selected, since that is what is sent.
    if (hayZonas_ && e_.zona && zonaElegida->findData(*e_.zona) < 0)
        zonaElegida->addItem(*e_.zona, *e_.zona);
    // Index -1 leaves nothing selected when there is no zone. As with the role, the connection
    // comes afterwards, so filling the list can't replace `e_.zona`.
    zonaElegida->setCurrentIndex(e_.zona ? zonaElegida->findData(*e_.zona) : -1);
    connect(zonaElegida, &QComboBox::currentIndexChanged, this, [this, zonaElegida](int i) {
        if (i >= 0)
            e_.zona = zonaElegida->itemData(i).toString();
    });
    // The whole labelled row is kept, not just the combo box, so that hiding it takes the label
    // away too.
    filaZona_ = admin::campo(QStringLiteral("Zona"), zonaElegida);
    col->addWidget(filaZona_);

    if (!e_.nueva) {
        auto* acceso = new FilaInterruptor(QStringLiteral("Con acceso"));
        acceso->interruptor()->setObjectName(QStringLiteral("persona-activo"));
        acceso->ponerValor(e_.activo);
        // The choice and the shown switch are set together, so what is seen matches what `_cuerpo`
        // sends.
        connect(acceso->interruptor(), &Interruptor::pedido, this, [this, acceso](bool v) {
            e_.activo = v;
            acceso->ponerValor(v);
        });
        col->addWidget(acceso);
    }
    col->addStretch(1);
    // Needs `filaZona_` and `hayZonas_` set; from here on only a role change calls it again.
    pintarZona();
    resize(440, e_.nueva ? 560 : 400);
}

// Both conditions are needed: "ayudante" with an empty zone map shows no row, and neither does
// "colaborador" with a full one.
void DialogoPersona::pintarZona() { filaZona_->setVisible(hayZonas_ && _conZona(e_.rol)); }

} // namespace personas

// ---- Page

PersonasPagina::PersonasPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Equipo"), api, padre)
{
    setObjectName(QStringLiteral("PersonasPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return api->get(QStringLiteral("/equipo/personas")); });
}

QWidget* PersonasPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    QPushButton* anadirB = admin::botonAdmin(QStringLiteral("personas-anadir"), QStringLiteral("Añadir a alguien"), QStringLiteral("person_add"));
    // The lambda copies `datos`, a reference that may not outlive this call, so the dialog offers
    // the roles and zones that came with the shown list.
    connect(anadirB, &QPushButton::clicked, this, [this, datos] { lanzar(anadir(datos)); });
    lista->anadir(anadirB);

    const Json& personas = json::lista(datos, "personas");
    for (const Json& p : personas) {
        // An entry that isn't an object is skipped and the rest of the list is still built.
        if (!p.is_object())
            continue;
        const bool activa = json::verdad(p, "activo");
        const bool editable = json::verdad(p, "editable");
        auto* tarjeta = new Tocable;
        tarjeta->setObjectName(QStringLiteral("persona-") + json::texto(p, "id"));
        ponerClase(tarjeta, "tarjeta");
        // Only a card the server marks as editable gets an action; the others stay as plain
        // information.
        if (editable)
            tarjeta->ponerAccion([this, datos, p] { lanzar(cambiar(datos, p)); });
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(14, 12, 14, 12);
        fila->setSpacing(14);

        const QString nombre = json::texto(p, "nombre");
        auto* avatar = new Avatar(nombre, json::en(p, "avatar"), 20, tarjeta);
        avatar->setObjectName(QStringLiteral("avatar"));
        if (!json::textoSi(p, "avatar"))
            avatar->ponerIcono(json::texto(p, "rol") == QLatin1String("jefe") ? QStringLiteral("star") : QStringLiteral("person"));
        // People without access get the theme's border colour behind the avatar, chosen inside the
        // callback so that it fits light or dark, and their name is struck out below.
        if (!activa)
            seguirTema(avatar, [avatar](bool oscuro) { avatar->ponerFondo(temaKorvela(oscuro).borde); });
        fila->addWidget(avatar, 0, Qt::AlignVCenter);

        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        QLabel* titulo = admin::rotulo(nombre, false, 15, QFont::Bold);
        titulo->setObjectName(QStringLiteral("titulo"));
        QFont f = titulo->font();
        f.setStrikeOut(!activa);
        titulo->setFont(f);
        col->addWidget(titulo);
        QLabel* sub = admin::rotulo(personas::_lineas(p, datos).join(QLatin1Char('\n')), false, 13);
        sub->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(sub, "secundario");
        col->addWidget(sub);
        fila->addLayout(col, 1);
        // The pencil is only a sign: the action belongs to the whole card, and nothing is
        // connected here.
        if (editable) {
            auto* editar = new IconoVista(QStringLiteral("edit"), 20,
                                          [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, tarjeta);
            editar->setObjectName(QStringLiteral("persona-editar"));
            fila->addWidget(editar, 0, Qt::AlignVCenter);
        }
        lista->anadir(tarjeta);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QCoro::Task<std::optional<personas::EleccionPersona>> PersonasPagina::_formulario(Json datos, Json persona,
                                                                                  std::optional<personas::EleccionPersona> previa)
{
    // The page and the dialog can both be destroyed while the dialog is open, as the page is the
    // dialog's parent; hence a guarded pointer for each.
    QPointer<PersonasPagina> vivo(this);
    QPointer<personas::DialogoPersona> d = new personas::DialogoPersona(datos, persona, previa, this);
    QCoro::Task<int> espera = esperarDialogo(d);
    const int r = co_await std::move(espera);
    std::optional<personas::EleccionPersona> e;
    // The choice is copied out before the dialog is scheduled for deletion. If the dialog went
    // with its page, there is nothing to read or delete.
    if (d) {
        if (r == QDialog::Accepted)
            e = d->eleccion();
        d->deleteLater();
    }
    if (!vivo || !montada(vivo))
        co_return std::nullopt;
    co_return e;
}

QCoro::Task<std::optional<Json>> PersonasPagina::guardar(Json datos, Json persona)
{
    QPointer<PersonasPagina> vivo(this);
    const bool nueva = !persona.is_object();
    // Declared outside the loop so that a refused choice survives into the next round: empty on
    // the first pass, then whatever the last dialog returned.
    std::optional<personas::EleccionPersona> previa;
    for (;;) {
        QCoro::Task<std::optional<personas::EleccionPersona>> pedido = _formulario(datos, persona, previa);
        previa = co_await std::move(pedido);
        // Covers cancelling, a page that went and an Api that went. Nothing is awaited between
        // this check and the call to `intentar`, so using `this` there is still valid.
        if (!previa || !vivo || !montada(vivo) || !vivo->api_)
            co_return std::nullopt;
        QCoro::Task<Json> envio = nueva ? vivo->api_->post(QStringLiteral("/equipo/personas"), personas::_cuerpo(*previa))
                                        : postPersona(vivo->api_, json::texto(persona, "id"), personas::_cuerpo(*previa));
        // A new person gets an empty message instead of "Guardado.", since `anadir` follows up
        // with the invitation page or a reloaded list.
        QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio), nueva ? QString() : QStringLiteral("Guardado."));
        std::optional<Json> r = co_await std::move(hecho);
        if (!vivo || !montada(vivo))
            co_return std::nullopt;
        // A refusal was shown; the dialog comes back with what was typed.
        if (r)
            co_return r;
    }
}

QCoro::Task<> PersonasPagina::anadir(Json datos)
{
    QPointer<PersonasPagina> vivo(this);
    // The null `persona` is what makes `guardar` open an empty form and post to the collection
    // rather than to one person.
    QCoro::Task<std::optional<Json>> guardado = guardar(datos, nullptr);
    const std::optional<Json> r = co_await std::move(guardado);
    if (!r || !vivo || !montada(vivo))
        co_return;
    const Json invitacion = json::en(*r, "invitacion");
    if (!invitacion.is_object()) {
        // Nothing to hand over: the new person is shown in the list all the same.
        QCoro::Task<> carga = vivo->recargar();
        co_await std::move(carga);
        co_return;
    }
    QPointer<Api> api = vivo->api_;
    // The factory owns its copies of the guarded Api and the invitation, so it doesn't depend on
    // this coroutine's locals. With no Api or no signed-in user it passes an empty object as the
    // user.
    QCoro::Task<> vuelta = vivo->abrirYRecargar([api, invitacion] {
        return crearPagina(QStringLiteral("InvitacionPagina"), api, api && api->usuario ? *api->usuario : Json::object(),
                           Json{{"invitacion", invitacion}});
    });
    co_await std::move(vuelta);
}

QCoro::Task<> PersonasPagina::cambiar(Json datos, Json persona)
{
    QPointer<PersonasPagina> vivo(this);
    QCoro::Task<std::optional<Json>> guardado = guardar(datos, persona);
    const std::optional<Json> r = co_await std::move(guardado);
    if (!r || !vivo || !montada(vivo))
        co_return;
    // Fetches the list again instead of patching the card, so the role, zone and access shown are
    // the server's. A cancelled dialog returns above and leaves the list as it is.
    QCoro::Task<> carga = vivo->recargar();
    co_await std::move(carga);
}

// A static object, so the name and its factory are registered at program start without any call
// from here. The two ignored JSON arguments mean the page relies only on what it loads itself.
static const RegistroPagina registroPersonas(QStringLiteral("PersonasPagina"),
                                             [](Api* api, const Json&, const Json&) -> Pagina* { return new PersonasPagina(api); });
