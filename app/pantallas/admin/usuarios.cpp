/*
 * Serves the administration screens for people who sign in: a searchable list by group, a page for
 * one person and its edit dialog. One server answer with `usuario`, `roles` and `zonas` feeds the
 * person page and the dialog. eleccionUsuario copies it into an editable choice, filasUsuario
 * decides from answer and choice which rows are visible, and cuerpoUsuario builds the JSON to send
 * under closely matching conditions, so those two change together. The page's actions are
 * coroutines that hold a QPointer to the page wherever they touch it after a wait. The static
 * objects at the end register both pages by name.
 */
#include "pantallas/admin/usuarios.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/cuentas.h"
#include "pantallas/admin/servidor.h"
#include "tema.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Team means whatever role is not exactly "cliente", so a new role key falls on the team side
// without a change here.
bool esEquipoAdmin(const Json& usuario) { return json::texto(usuario, "rol") != QLatin1String("cliente"); }

// Two roles carry a zone. With no role chosen the first test fails and the optional is not
// dereferenced.
bool rolConZonaAdmin(const std::optional<QString>& rol)
{
    return rol && (*rol == QLatin1String("zona") || *rol == QLatin1String("ayudante"));
}

struct GrupoUsuariosAdmin {
    const char* clave;
    const char* texto;
};
constexpr GrupoUsuariosAdmin kGruposUsuariosAdmin[] = {{"todos", "Todos"}, {"equipo", "Equipo"}, {"clientes", "Clientes"}};

} // namespace

namespace admin {

// Copies the stored values unchanged. The dialog edits this copy and leaves the answer alone, so
// rules that look at the stored role keep their result while the person types.
EleccionUsuario eleccionUsuario(const Json& pagina)
{
    const Json& u = json::mapa(pagina, "usuario");
    EleccionUsuario e;
    e.nombre = json::texto(u, "nombre");
    e.email = json::texto(u, "email");
    e.telefono = json::texto(u, "telefono");
    e.rol = json::textoSi(u, "rol");
    e.zona = json::textoSi(u, "zona");
    // A user without a zone starts with the first key of `zonas`. If the role is then switched to
    // "zona", the selector already shows that key and the body carries it without another click.
    // With no zones listed the choice stays empty.
    if (!e.zona) {
        const Json& zonas = json::mapa(pagina, "zonas");
        if (!zonas.empty())
            e.zona = json::q(zonas.begin().key());
    }
    e.activo = json::verdad(u, "activo");
    e.empleado = json::verdad(u, "empleado");
    return e;
}

// Team or client is judged by the stored role, not the chosen one, so the set of rows stays the
// same during an edit except for the zone row, which follows e.rol. The signed-in person gets
// neither the role row nor the access row.
FilasUsuario filasUsuario(const Json& pagina, const EleccionUsuario& e)
{
    const Json& u = json::mapa(pagina, "usuario");
    const bool equipo = esEquipoAdmin(u);
    const bool yo = json::verdad(u, "yo");
    FilasUsuario f;
    f.papel = equipo && !yo;
    // Example: a stored role "zona" changed to another team role in the dialog hides this row at
    // once; changing it back shows it again. An empty `zonas` hides it too, as there would be
    // nothing to pick.
    f.zona = equipo && rolConZonaAdmin(e.rol) && !json::mapa(pagina, "zonas").empty();
    f.empleado = !equipo && !json::verdad(u, "titular");
    f.activo = !yo;
    return f;
}

// A key is left out when the person may not have that value changed here, rather than being sent
// with its old value. Trimming happens at this point and not while typing, so the text fields keep
// the spaces as typed until the body is built.
Json cuerpoUsuario(const Json& pagina, const EleccionUsuario& e)
{
    const Json& u = json::mapa(pagina, "usuario");
    const bool equipo = esEquipoAdmin(u);
    const bool yo = json::verdad(u, "yo");
    Json c = Json::object();
    c["nombre"] = json::s(e.nombre.trimmed());
    c["email"] = json::s(e.email.trimmed());
    c["telefono"] = json::s(e.telefono.trimmed());
    if (equipo && !yo && e.rol)
        c["rol"] = json::s(*e.rol);
    // This does not ask whether zones are listed, unlike the row. With an empty `zonas` the row is
    // hidden and the key still goes, holding the user's own zone, or null when there is none.
    if (equipo && rolConZonaAdmin(e.rol))
        c["zona"] = e.zona ? Json(json::s(*e.zona)) : Json();
    if (!equipo && !json::verdad(u, "titular"))
        c["empleado"] = e.empleado;
    if (!yo)
        c["activo"] = e.activo;
    return c;
}

// Each entry is one line of the card: email, phone unless null, role with zone and account, access
// state, and two-step sign-in if it is on. A role named "Zona" with zone key "norte" called
// "Norte" gives "Zona · Norte".
QStringList lineasUsuario(const Json& pagina)
{
    const Json& u = json::mapa(pagina, "usuario");
    QStringList l;
    l << json::texto(u, "email");
    if (!json::en(u, "telefono").is_null())
        l << json::texto(u, "telefono");
    QStringList papel{t(json::texto(u, "rol_nombre"))};
    if (const auto zona = json::textoSi(u, "zona")) {
        // A zone key that `zonas` does not list is shown as it is, so the line does not lose it.
        const Json& nombre = json::en(json::mapa(pagina, "zonas"), json::s(*zona));
        papel << (nombre.is_null() ? *zona : json::comoTexto(nombre));
    }
    if (const Json& cuenta = json::en(u, "cuenta"); cuenta.is_object())
        papel << json::texto(cuenta, "nombre");
    l << papel.join(QStringLiteral(" · "));
    // The three access texts exclude each other. Blocked access comes first, so a blocked user's
    // last entry is not shown.
    if (!json::verdad(u, "activo"))
        l << t(QStringLiteral("⛔ Sin acceso"));
    else if (const auto acceso = json::textoSi(u, "ultimo_acceso"))
        l << t(QStringLiteral("Último acceso {}"), {haceCuanto(acceso)});
    else
        l << t(QStringLiteral("Nunca ha entrado"));
    if (json::verdad(u, "dos_pasos"))
        l << t(QStringLiteral("🔐 Con verificación en dos pasos"));
    return l;
}

// Works from the short summary in the list answer, which is why it names the account but not the
// zone: zone names come in `zonas`, which this function is not given.
FilaLista filaUsuario(const Json& u)
{
    FilaLista f;
    // A missing or unusable id becomes 0, and the row key built from it is then "usuario-0".
    f.id = json::idRegistro(u, "id").value_or(0);
    f.clave = QStringLiteral("usuario-%1").arg(f.id);
    f.titulo = json::texto(u, "nombre");
    QStringList segunda{t(json::texto(u, "rol_nombre"))};
    if (const Json& cuenta = json::en(u, "cuenta"); cuenta.is_object())
        segunda << json::texto(cuenta, "nombre");
    if (json::verdad(u, "dos_pasos"))
        segunda << t(QStringLiteral("🔐 dos pasos"));
    f.lineas = {json::texto(u, "email"), segunda.join(QStringLiteral(" · "))};
    f.icono = json::texto(u, "rol") == QLatin1String("cliente") ? QStringLiteral("person") : QStringLiteral("badge");
    f.foto = json::textoSi(u, "avatar").value_or(QString());
    f.apagado = !json::verdad(u, "activo");
    return f;
}

// ---- Edit dialog

DialogoUsuario::DialogoUsuario(const Json& pagina, QWidget* padre) : QDialog(padre), pagina_(pagina), e_(eleccionUsuario(pagina))
{
    // The rows are built in full, hidden ones included, and pintarFilas shows or hides them.
    // Changing the role therefore rebuilds nothing and loses no typed text.
    QVBoxLayout* col = dialogoEdicion(this, QStringLiteral("admin-usuario-dialogo"), QStringLiteral("Editar"), QStringLiteral("admin-usuario"));
    col->setSpacing(10);

    // `valor` points into e_, a member of the dialog, so the pointer stays good for as long as the
    // text fields can signal.
    struct CampoTexto {
        const char* clave;
        const char* etiqueta;
        QString* valor;
        Qt::InputMethodHints pistas;
    };
    for (const CampoTexto& c : {CampoTexto{"nombre", "Nombre", &e_.nombre, Qt::ImhNone},
                                CampoTexto{"email", "Correo", &e_.email, Qt::ImhEmailCharactersOnly},
                                CampoTexto{"telefono", "Teléfono", &e_.telefono, Qt::ImhDialableCharactersOnly}}) {
        auto* campo = new QLineEdit(*c.valor);
        campo->setObjectName(QStringLiteral("admin-usuario-") + QLatin1String(c.clave));
        campo->setInputMethodHints(c.pistas);
        // The pointer is copied out because `c` refers to an element of the loop's temporary list,
        // which is gone by the time the user types.
        QString* destino = c.valor;
        connect(campo, &QLineEdit::textChanged, this, [destino](const QString& v) { *destino = v; });
        col->addWidget(admin::campo(QString::fromUtf8(c.etiqueta), campo));
    }

    auto* rol = new Desplegable;
    rol->setObjectName(QStringLiteral("admin-usuario-rol"));
    for (const auto& [clave, nombre] : json::mapa(pagina, "roles").items())
        rol->addItem(t(json::comoTexto(nombre)), json::q(clave));
    // An unlisted role gives index -1: the selector is blank and e_.rol keeps the stored role
    // until another is picked. The signal is connected after this line on purpose of order: adding
    // the first item already changes the index, and the slot would overwrite e_.rol and reach rows
    // that are still null.
    rol->setCurrentIndex(e_.rol ? rol->findData(*e_.rol) : -1);
    connect(rol, &QComboBox::currentIndexChanged, this, [this, rol](int i) {
        // Index -1 means nothing is selected and has no data; storing it would replace the role
        // with an empty text.
        if (i < 0)
            return;
        e_.rol = rol->itemData(i).toString();
        pintarFilas();
    });
    filaPapel_ = campo(QStringLiteral("Papel"), rol);
    col->addWidget(filaPapel_);

    auto* zonaElegida = new Desplegable;
    zonaElegida->setObjectName(QStringLiteral("admin-usuario-zona"));
    // The next three settings keep a long zone name from widening the dialog: the closed selector
    // asks for about 16 characters, and the open list cuts names at the end.
    zonaElegida->view()->setTextElideMode(Qt::ElideRight);
    zonaElegida->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zonaElegida->setMinimumContentsLength(16);
    for (const auto& [clave, nombre] : json::mapa(pagina, "zonas").items())
        zonaElegida->addItem(t(json::comoTexto(nombre)), json::q(clave));
    // A zone the server no longer lists is shown by its key: what is shown is what is sent.
    if (e_.zona && zonaElegida->findData(*e_.zona) < 0 && zonaElegida->count() > 0)
        zonaElegida->addItem(*e_.zona, *e_.zona);
    // With no zones and therefore no items, this selects -1. As with the role, connecting
    // afterwards keeps the filling of the list from changing e_.zona.
    zonaElegida->setCurrentIndex(e_.zona ? zonaElegida->findData(*e_.zona) : -1);
    connect(zonaElegida, &QComboBox::currentIndexChanged, this, [this, zonaElegida](int i) {
        if (i >= 0)
            e_.zona = zonaElegida->itemData(i).toString();
    });
    filaZona_ = campo(QStringLiteral("Zona"), zonaElegida);
    col->addWidget(filaZona_);

    auto* empleado = new FilaInterruptor(QStringLiteral("Empleado (no ve pagos ni contrata)"));
    empleado->interruptor()->setObjectName(QStringLiteral("admin-usuario-empleado"));
    empleado->ponerValor(e_.empleado);
    // The requested value is stored in e_ and then set on the row, so what is shown and what
    // cuerpo() sends stay equal. The access switch below works the same way.
    connect(empleado->interruptor(), &Interruptor::pedido, this, [this, empleado](bool v) {
        e_.empleado = v;
        empleado->ponerValor(v);
    });
    filaEmpleado_ = empleado;
    col->addWidget(empleado);

    auto* activo = new FilaInterruptor(QStringLiteral("Puede entrar"));
    activo->interruptor()->setObjectName(QStringLiteral("admin-usuario-activo"));
    activo->ponerValor(e_.activo);
    connect(activo->interruptor(), &Interruptor::pedido, this, [this, activo](bool v) {
        e_.activo = v;
        activo->ponerValor(v);
    });
    filaActivo_ = activo;
    col->addWidget(activo);
    col->addStretch(1);
    // Has to come after the four rows exist, since pintarFilas dereferences each of them.
    pintarFilas();
    resize(460, 600);
}

// Hiding a row does not clear its value. Someone who picks a zone, moves to a role without one and
// comes back finds the zone still chosen; in between, cuerpoUsuario leaves it out because it tests
// the role itself.
void DialogoUsuario::pintarFilas()
{
    const FilasUsuario f = filasUsuario(pagina_, e_);
    filaPapel_->setVisible(f.papel);
    filaZona_->setVisible(f.zona);
    filaEmpleado_->setVisible(f.empleado);
    filaActivo_->setVisible(f.activo);
}

} // namespace admin

// ---- List

AdminUsuariosPagina::AdminUsuariosPagina(Api* api, QWidget* padre)
    : PaginaListaAdmin(QStringLiteral("Usuarios"), QStringLiteral("Nombre, correo, teléfono o cliente"), QStringLiteral("todos"),
                       [](Api& api, QString grupo, QString q) { return admin::usuarios(api, grupo, q); }, api, padre)
{
    setObjectName(QStringLiteral("AdminUsuariosPagina"));
    // Segments of one width and one height, whatever their words.
    auto* grupos = new QWidget;
    auto* fila = new DisposicionFilaIgual(grupos, 0);
    auto* botones = new QButtonGroup(grupos);
    botones->setExclusive(true);
    for (const auto& g : kGruposUsuariosAdmin) {
        auto* b = new QPushButton(t(QString::fromUtf8(g.texto)), grupos);
        const QString clave = QString::fromLatin1(g.clave);
        b->setObjectName(QStringLiteral("admin-grupo-") + clave);
        b->setCheckable(true);
        // The initial group comes from the base class, so the checked button and the first load
        // agree.
        b->setChecked(clave == grupo());
        ponerClase(b, "contorno");
        botones->addButton(b);
        fila->addWidget(b);
        // Uses `clicked`, which setChecked does not emit, so marking the initial button above does
        // not start a search.
        connect(b, &QPushButton::clicked, this, [this, clave] { elegirGrupo(clave); });
    }
    arriba()->addWidget(grupos);
    // The first load is asked for last, once the group buttons are in place.
    cargar();
}

QWidget* AdminUsuariosPagina::construir(const Json& datos)
{
    const Json& usuarios = json::lista(datos, "usuarios");
    // More people match than came: the search should be narrower.
    Texto* mas = nullptr;
    // A missing total counts as 0 and shows no notice. Example: 50 users received with a total of
    // 320 gives "Se ven 50 de 320"; with a total of 50 the pointer stays null and the list gets no
    // extra line.
    if (json::numero(datos, "total").value_or(0) > static_cast<double>(usuarios.size())) {
        mas = new Texto;
        mas->ponerTexto(QStringLiteral("Se ven {} de {}: afina la búsqueda."),
                        {QString::number(usuarios.size()), json::texto(datos, "total")});
        mas->setObjectName(QStringLiteral("admin-se-ven"));
        mas->setFont(fuenteTema(12));
        mas->setWordWrap(true);
    }
    return construirLista(usuarios, admin::filaUsuario,
                          {QStringLiteral("usuarios"), QStringLiteral("Nadie con esa búsqueda."), QStringLiteral("person_search"),
                           QStringLiteral("admin-lista-usuarios"), QStringLiteral("Usuarios")},
                          mas);
}

// The page is created without a parent, so the caller has to take it over.
Pagina* AdminUsuariosPagina::paginaDe(qint64 id) { return new AdminUsuarioPagina(api_, id); }

// ---- One user

AdminUsuarioPagina::AdminUsuarioPagina(Api* api, qint64 id, QWidget* padre)
    : PaginaAdmin(QStringLiteral("Usuario"), api, padre), id_(id)
{
    setObjectName(QStringLiteral("AdminUsuarioPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api, id] { return admin::usuario(*api, id); });
}

// Runs on the answer of the loader set in the constructor. The callbacks below outlive this call,
// so they capture copies of the JSON and not references into `datos`.
QWidget* AdminUsuarioPagina::construir(const Json& datos)
{
    const Json& u = json::mapa(datos, "usuario");
    Lista* lista = admin::listaAdmin();

    auto* avatar = new Avatar(json::texto(u, "nombre"), json::en(u, "avatar"), 28);
    avatar->ponerIcono(QStringLiteral("person"));
    lista->anadir(admin::tarjetaRegistro(QStringLiteral("admin-usuario-tarjeta"), json::texto(u, "nombre"), admin::lineasUsuario(datos), avatar));

    // Capturing by reference is fine for this helper because it is used only during this call; the
    // action itself is moved into the connection, with the page as its context.
    auto boton = [&](const QString& nombreBoton, const QString& texto, const QString& iconoBoton, std::function<void()> accion,
                     const char* clase = nullptr) {
        QPushButton* b = admin::botonAdmin(nombreBoton, texto, iconoBoton, clase);
        connect(b, &QPushButton::clicked, this, std::move(accion));
        lista->anadir(b);
    };
    boton(QStringLiteral("admin-usuario-editar"), QStringLiteral("Editar datos, papel y acceso"), QStringLiteral("edit"),
          [this, datos] { lanzar(editar(datos)); });
    // `u` is a reference here, but capturing it by value copies the user object into the callback.
    boton(QStringLiteral("admin-usuario-clave"), QStringLiteral("Enlace para una contraseña nueva"), QStringLiteral("key"),
          [this, u] { lanzar(clave(u)); }, "tonal");
    // The server says in `se_puede` which of the next two actions apply; a button that does not
    // apply is not created at all.
    const Json& sePuede = json::mapa(u, "se_puede");
    if (json::verdad(sePuede, "dos_pasos"))
        boton(QStringLiteral("admin-usuario-dos-pasos"), QStringLiteral("Quitar la verificación en dos pasos"),
              QStringLiteral("lock_open"),
              [this] { lanzar(guardarYRecargar(admin::rutaUsuario(id_, QStringLiteral("/dos-pasos")), Json::object(), true)); },
              "contorno");
    if (json::verdad(sePuede, "borrar"))
        boton(QStringLiteral("admin-usuario-borrar"), QStringLiteral("Borrar usuario"), QStringLiteral("delete"),
              [this] { lanzar(guardarYRecargar(admin::rutaUsuario(id_, QStringLiteral("/borrar")), Json::object(), true, true)); },
              "textoPeligro");

    if (const Json& cuenta = json::en(u, "cuenta"); cuenta.is_object()) {
        const std::optional<qint64> idCuenta = json::entero(cuenta, "id");
        auto* f = admin::fila(QStringLiteral("admin-usuario-cuenta"), QStringLiteral("business"), json::texto(cuenta, "nombre"),
                              t(QStringLiteral("Ver la cuenta del cliente")), [this, idCuenta] {
                                  // The id is examined on the click and not while building, so the
                                  // row is shown even if the account came without one; verCuenta
                                  // then is not called.
                                  if (const std::optional<qint64> i = idOAviso(this, idCuenta))
                                      lanzar(verCuenta(*i));
                              },
                              QStringLiteral("chevron_right"), QColor(Colores::azul));
        ponerClase(f, "tarjeta");
        lista->anadir(f);
    }
    // There may be no history widget, in which case nothing is added.
    if (QWidget* historia = admin::cambios(json::lista(u, "cambios")))
        lista->anadir(historia);
    lista->columna()->addStretch(1);
    return lista;
}

// `pagina` is taken by value because the coroutine is suspended while the dialog is open, and a
// reference could be left dangling by then.
QCoro::Task<> AdminUsuarioPagina::editar(Json pagina)
{
    QPointer<AdminUsuarioPagina> vivo(this);
    auto* d = new admin::DialogoUsuario(pagina, this);
    QCoro::Task<std::optional<Json>> pedido = cuerpoDe(d, [d] { return d->cuerpo(); });
    const std::optional<Json> cuerpo = co_await std::move(pedido);
    // Stops when the dialog gave no body or the page was destroyed meanwhile. The test on `vivo`
    // must precede id_, which belongs to the page.
    if (!cuerpo || !vivo)
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaUsuario(id_), *cuerpo);
    co_await std::move(escrito);
}

// Two waits come before the link is shown, one for the choice and one for the write, and each is
// followed by a new check that the page still exists and is mounted.
QCoro::Task<> AdminUsuarioPagina::clave(Json usuario)
{
    QPointer<AdminUsuarioPagina> vivo(this);
    Hoja* h = hojaConAsa(this, QStringLiteral("admin-hoja-clave"));
    auto* quien = admin::fila(QStringLiteral("clave-quien"), QStringLiteral("person"), json::texto(usuario, "nombre"),
                              t(QStringLiteral("Un enlace para que cree una contraseña nueva.")));
    h->cuerpo()->addWidget(quien);
    admin::opcionHoja(h, QStringLiteral("clave-correo"), QStringLiteral("mail"), t(QStringLiteral("Mandárselo por correo")),
                      json::texto(usuario, "email"), true);
    admin::opcionHoja(h, QStringLiteral("clave-enlace"), QStringLiteral("qr_code"), t(QStringLiteral("Solo el enlace (QR o WhatsApp)")),
                      {}, false);
    QCoro::Task<Json> eleccion = h->mostrar();
    const Json correo = co_await std::move(eleccion);
    // The two options answer true (by mail) and false (link alone), so the test is on the type:
    // false is a real choice, while a sheet closed without choosing gives no boolean.
    if (!correo.is_boolean() || !vivo || !montada(vivo))
        co_return;
    QCoro::Task<std::optional<Json>> guardado =
        guardarConfirmando(vivo, vivo->api_, admin::rutaUsuario(id_, QStringLiteral("/clave")), Json{{"correo", correo}});
    const std::optional<Json> r = co_await std::move(guardado);
    if (!r || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    // Follows the server's answer and not the option chosen, so the note mentions mail only when
    // the answer reports it.
    const QString nota = json::verdad(*r, "correo") ? QStringLiteral("También le ha llegado por correo. Vale 7 días.")
                                                     : QStringLiteral("Vale 7 días y solo para esta persona.");
    auto* enlace = new EnlaceAdminPagina(vivo->api_, QStringLiteral("Contraseña nueva"), json::texto(*r, "url"), json::texto(*r, "texto"),
                                         json::textoSi(*r, "whatsapp"), nota);
    QCoro::Task<Json> abierta = ir(vivo, enlace);
    co_await std::move(abierta);
}

// Needs no QPointer: the page is not touched after the wait.
QCoro::Task<> AdminUsuarioPagina::verCuenta(qint64 cuenta)
{
    if (!api_)
        co_return;
    QCoro::Task<Json> abierta = ir(this, new AdminCuentaPagina(api_, cuenta));
    co_await std::move(abierta);
}

// Registration happens while static objects are initialised, so the page can be created from its
// name without other code here calling it.
static const RegistroPagina registroAdminUsuarios(QStringLiteral("AdminUsuariosPagina"),
                                                  [](Api* api, const Json&, const Json&) -> Pagina* { return new AdminUsuariosPagina(api); });
// This page also needs the "id" argument, which the factory receives already as a number.
static const RegistroPagina registroAdminUsuario(QStringLiteral("AdminUsuarioPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new AdminUsuarioPagina(api, id);
});
