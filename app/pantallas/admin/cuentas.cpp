/*
 * Lists the client accounts and shows one of them with its people, services and actions. The
 * functions in admin turn JSON into rows and lines of text, and typed fields into a request body,
 * without touching a widget. The list page doubles as a picker: with `elegir` a tap closes it with
 * the id instead of opening the account. On the account page, editing, closing, reopening and
 * merging all end in guardarYRecargar on a path from rutaCuenta. Merging joins both pages, since
 * juntar opens the picker without its own account and posts the id that comes back.
 */
#include "pantallas/admin/cuentas.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "contado.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/servicio_admin.h"
#include "pantallas/admin/servidor.h"
#include "pantallas/admin/usuarios.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A section: its title and a card with its rows.
QWidget* seccionCuentaAdmin(const QString& nombre, const QString& titulo, const QList<QWidget*>& filas)
{
    auto* caja = new QWidget;
    caja->setObjectName(nombre);
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new Titulo(titulo));
    // The card's name derives from the section's: admin-cuenta-personas holds
    // admin-cuenta-personas-tarjeta.
    col->addWidget(tarjetaConFilas(nombre + QStringLiteral("-tarjeta"), filas, 6));
    return caja;
}

// "1 servicio en marcha · 1 persona": each count agrees with its noun, the whole line one template.
QString lineaCifrasCuenta(const QStringList& cifras, bool cerrada)
{
    // Pieces of the line, which is translated as a whole.
    return lineaContada({{cifras.value(0), "servicio en marcha", "servicios en marcha"}, {cifras.value(1), "persona", "personas"}}, // sin traducir
                        cerrada ? " · cerrada" : "");
}

} // namespace

namespace admin {

// One account as a row of the list. With id 7, an email, no phone, one active service and no
// "usuarios", the key is cuenta-7 and the lines are the email and "1 servicio en marcha · 0
// personas".
FilaLista filaCuenta(const Json& c, bool elegir)
{
    FilaLista f;
    // An id that does not read becomes 0 and the row is still listed.
    f.id = json::idRegistro(c, "id").value_or(0);
    f.clave = QStringLiteral("cuenta-%1").arg(f.id);
    f.titulo = json::texto(c, "nombre");
    QStringList contacto;
    // Null and empty values are both left out, so the join leaves no separator hanging, and an
    // account with neither gets no contact line.
    for (const char* clave : {"email", "telefono"})
        if (!json::en(c, clave).is_null() && !json::texto(c, clave).isEmpty())
            contacto << json::texto(c, clave);
    if (!contacto.isEmpty())
        f.lineas << contacto.join(QStringLiteral(" · "));
    const bool cerrada = json::verdad(c, "cerrada");
    // A null count is written as 0, so the line keeps both of its figures.
    const QStringList cifras{json::comoTexto(json::en(c, "servicios_activos").is_null() ? Json(0) : json::en(c, "servicios_activos")),
                             json::comoTexto(json::en(c, "usuarios").is_null() ? Json(0) : json::en(c, "usuarios"))};
    f.lineas << lineaCifrasCuenta(cifras, cerrada);
    f.icono = cerrada ? QStringLiteral("lock") : QStringLiteral("business");
    f.colorIcono = cerrada ? QColor(Colores::rojo) : QColor(Colores::azul);
    // The icon at the end tells what a tap does: choose the account to merge, or go into it.
    f.alFinal = elegir ? QStringLiteral("merge") : QStringLiteral("chevron_right");
    return f;
}

// Drops entries that are not objects and, when `fuera` is given, the account with that id: with 5
// out, ids 3, 5 and 8 leave 3 and 8. An entry whose id does not read matches no number and stays.
QList<Json> cuentasVisibles(const Json& respuesta, std::optional<qint64> fuera)
{
    QList<Json> r;
    for (const Json& c : json::lista(respuesta, "cuentas"))
        if (c.is_object() && (!fuera || json::entero(c, "id") != fuera))
            r << c;
    return r;
}

// Lines under the name in the account's header, in a fixed order: NIF, email, phone and, for a
// closed account, the date it was closed. Null values take no line.
QStringList lineasCuenta(const Json& c)
{
    QStringList l;
    if (const Json& nif = json::en(c, "nif"); !nif.is_null())
        l << t(QStringLiteral("NIF {}"), {json::comoTexto(nif)});
    for (const char* clave : {"email", "telefono"})
        if (!json::en(c, clave).is_null())
            l << json::texto(c, clave);
    if (json::verdad(c, "cerrada"))
        l << t(QStringLiteral("Cerrada {}"), {fechaCorta(json::textoSi(c, "cerrada_at"))});
    return l;
}

// The state comes first, then the price if there is one, then the period. A period of "unico" is
// left out, so a one-off service shows only its state and price, while a recurring one adds how
// often it is charged.
QString lineaServicioCuenta(const Json& s)
{
    QStringList l{t(json::texto(s, "estado_nombre"))};
    if (!json::en(s, "precio").is_null())
        l << _euros(json::en(s, "precio"));
    if (const auto periodo = json::textoSi(s, "periodicidad"); periodo && *periodo != QLatin1String("unico"))
        l << t(*periodo);
    return l.join(QStringLiteral(" · "));
}

// All four keys go in whatever was typed, so a field that was emptied still reaches the server
// instead of being missing from the body. Spaces around each value are cut.
Json cuerpoCuenta(const QString& nombre, const QString& nif, const QString& email, const QString& telefono)
{
    Json c = Json::object();
    c["nombre"] = json::s(nombre.trimmed());
    c["nif"] = json::s(nif.trimmed());
    c["email"] = json::s(email.trimmed());
    c["telefono"] = json::s(telefono.trimmed());
    return c;
}

} // namespace admin

// ---- List and picker

AdminCuentasPagina::AdminCuentasPagina(Api* api, bool elegir, std::optional<qint64> fuera, QWidget* padre)
    : PaginaAdmin(elegir ? QStringLiteral("Elige la otra cuenta") : QStringLiteral("Cuentas de cliente"), api, padre), elegir_(elegir),
      fuera_(fuera)
{
    setObjectName(QStringLiteral("AdminCuentasPagina"));
    // The search bar and the switch are made once, here, and not in construir, so a new load does
    // not rebuild them and what was typed remains.
    auto* arriba = new QWidget;
    auto* col = new QVBoxLayout(arriba);
    col->setContentsMargins(16, 12, 16, 4);
    col->setSpacing(8);
    barra_ = new admin::BarraBuscar(QStringLiteral("Nombre, correo, teléfono o NIF"), arriba);
    connect(barra_, &admin::BarraBuscar::buscar, this, &AdminCuentasPagina::buscar);
    col->addWidget(barra_);
    // The switch exists only in the list, which is why verCerradas returns in the picker before
    // touching it.
    if (!elegir_) {
        cerradasFila_ = new FilaInterruptor(QStringLiteral("Ver también las cerradas"), {}, true, true, arriba);
        cerradasFila_->interruptor()->setObjectName(QStringLiteral("admin-cerradas"));
        connect(cerradasFila_->interruptor(), &Interruptor::pedido, this, &AdminCuentasPagina::verCerradas);
        col->addWidget(cerradasFila_);
    }
    ponerArriba(arriba);
    // Has to come after the bar is made, because cargar reads its text.
    cargar();
}

void AdminCuentasPagina::cargar()
{
    // The model belongs to the box construir made for the previous load, so the pointer is dropped
    // until the next box sets it again.
    modelo_ = nullptr;
    // The session's Api outlives its pages; the switch and search are those of this load.
    Api* api = api_;
    const bool cerradas = cerradas_;
    const QString q = barra_->texto();
    ponerCargador([api, cerradas, q] { return admin::cuentas(*api, cerradas, q); });
}

void AdminCuentasPagina::buscar()
{
    // Each search or change of the switch raises the number, and construir puts it in the name of
    // its box, so cuentas-2 can be told from cuentas-1.
    ++vez_;
    cargar();
}

void AdminCuentasPagina::verCerradas(bool si)
{
    // The picker offers open accounts only.
    if (elegir_)
        return;
    // Set before cargar, which copies it into the loader; the other way round, the load would go
    // out with the old value.
    cerradas_ = si;
    cerradasFila_->ponerValor(si);
    ++vez_;
    cargar();
}

// Builds the box for one answer: a notice when no account is left after the filter, or a model and
// its view. As `fuera_` is applied first, a picker whose only match is the account itself shows
// the notice.
QWidget* AdminCuentasPagina::construir(const Json& datos)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("cuentas-%1").arg(vez_));
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(16, 8, 16, 0);
    col->setSpacing(6);
    const QList<Json> cuentas = admin::cuentasVisibles(datos, fuera_);
    if (cuentas.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Ninguna cuenta con esa búsqueda."), QStringLiteral("search_off"));
        vacio->setObjectName(QStringLiteral("admin-vacio"));
        col->addWidget(vacio);
        col->addStretch(1);
        return caja;
    }
    QList<admin::FilaLista> filas;
    for (const Json& c : cuentas)
        filas << admin::filaCuenta(c, elegir_);
    // Child of the box, so it goes when the box does.
    auto* modelo = new admin::ModeloLista(caja);
    modelo->poner(std::move(filas));
    modelo_ = modelo;
    auto* vista = new admin::VistaLista(modelo, QStringLiteral("admin-lista-cuentas"), QStringLiteral("Cuentas de cliente"));
    // The view reports only the id of the row, the one filaCuenta put there.
    connect(vista, &admin::VistaLista::tocada, this, [this](qint64 id) { lanzar(tocar(id)); });
    col->addWidget(vista, 1);
    return caja;
}

// In the picker the id is the page's result, the value juntar is waiting for. In the list it opens
// the account through abrirYRecargar.
QCoro::Task<> AdminCuentasPagina::tocar(qint64 id)
{
    if (elegir_) {
        cerrar(id);
        co_return;
    }
    Api* api = api_;
    QCoro::Task<> abierta = abrirYRecargar([api, id] { return new AdminCuentaPagina(api, id); }, true);
    co_await std::move(abierta);
}

// ---- One account

AdminCuentaPagina::AdminCuentaPagina(Api* api, qint64 id, QWidget* padre)
    : PaginaAdmin(QStringLiteral("Cuenta de cliente"), api, padre), id_(id)
{
    setObjectName(QStringLiteral("AdminCuentaPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api, id] { return admin::cuenta(*api, id); });
}

// Lays out the header, people, services, buttons and history of changes from top to bottom.
// Whether the account is closed decides the icon, the edit button and which actions are offered.
QWidget* AdminCuentaPagina::construir(const Json& datos)
{
    const Json& c = json::mapa(datos, "cuenta");
    const bool cerrada = json::verdad(c, "cerrada");
    Lista* lista = admin::listaAdmin();

    const QColor color(cerrada ? Colores::rojo : Colores::azul);
    auto* marca = new IconoVista(cerrada ? QStringLiteral("lock") : QStringLiteral("business"), 32,
                                  [color](const QWidget* w) { return tinta(w, color); });
    // Remains null for a closed account, whose header is then drawn with no edit button.
    QToolButton* botonEditar = nullptr;
    if (!cerrada) {
        botonEditar = new QToolButton;
        botonEditar->setObjectName(QStringLiteral("admin-cuenta-editar"));
        botonEditar->setIcon(icono(QStringLiteral("edit"), QPalette::ButtonText));
        botonEditar->setToolTip(t(QStringLiteral("Editar")));
        botonEditar->setAccessibleName(t(QStringLiteral("Editar")));
        // `c` is a reference into `datos`, but the capture copies the account, so the click does
        // not depend on the answer still being there.
        connect(botonEditar, &QToolButton::clicked, this, [this, c] { lanzar(editar(c)); });
    }
    lista->anadir(admin::tarjetaRegistro(QStringLiteral("admin-cuenta-cabecera"), json::texto(c, "nombre"), admin::lineasCuenta(c),
                                         marca, botonEditar));

    QList<QWidget*> personas;
    for (const Json& p : json::lista(c, "personas")) {
        if (!p.is_object())
            continue;
        // A person whose id does not read is still listed, named with 0; the tap opens nothing
        // unless there is a number.
        const std::optional<qint64> id = json::entero(p, "id");
        Api* api = api_;
        personas << admin::fila(QStringLiteral("cuenta-persona-%1").arg(id.value_or(0)),
                                json::verdad(p, "activo") ? QStringLiteral("person") : QStringLiteral("person_off"),
                                json::texto(p, "nombre"), json::texto(p, "email") + QStringLiteral(" · ") + t(json::texto(p, "rol_nombre")),
                                [this, api, id] {
                                    // The number is copied into the inner lambda, which makes the
                                    // page when abrirYRecargar calls it.
                                    if (const std::optional<qint64> i = idOAviso(this, id))
                                        lanzar(abrirYRecargar([api, i = *i] { return new AdminUsuarioPagina(api, i); }));
                                },
                                QStringLiteral("chevron_right"));
    }
    if (personas.isEmpty()) {
        // Said as the services' card says it, rather than an empty card.
        auto* nadie = new Texto(QStringLiteral("Sin personas."));
        nadie->setObjectName(QStringLiteral("admin-cuenta-sin-personas"));
        nadie->setContentsMargins(10, 12, 10, 12);
        personas << nadie;
    }
    lista->anadir(seccionCuentaAdmin(QStringLiteral("admin-cuenta-personas"), QStringLiteral("Personas"), personas));

    QList<QWidget*> servicios;
    for (const Json& s : json::lista(c, "servicios")) {
        if (!s.is_object())
            continue;
        // Same rule as for people: the row appears without a readable id, but only a number opens
        // the service.
        const std::optional<qint64> id = json::entero(s, "id");
        Api* api = api_;
        servicios << admin::fila(QStringLiteral("cuenta-servicio-%1").arg(id.value_or(0)), QStringLiteral("work"), json::texto(s, "nombre"),
                                 admin::lineaServicioCuenta(s),
                                 [this, api, id] {
                                     if (const std::optional<qint64> i = idOAviso(this, id))
                                         lanzar(abrirYRecargar([api, i = *i] { return new AdminServicioPagina(api, i); }));
                                 },
                                 QStringLiteral("chevron_right"));
    }
    if (servicios.isEmpty()) {
        auto* nada = new Texto(QStringLiteral("Sin servicios."));
        nada->setObjectName(QStringLiteral("admin-cuenta-sin-servicios"));
        nada->setContentsMargins(10, 12, 10, 12);
        servicios << nada;
    }
    lista->anadir(seccionCuentaAdmin(QStringLiteral("admin-cuenta-servicios"), QStringLiteral("Servicios"), servicios));

    // Captures by reference, which holds because it is called only within this function. The
    // action outlives it, and so is moved into the connection.
    auto boton = [&](const QString& nombreBoton, const QString& texto, const QString& iconoBoton, std::function<void()> accion,
                     const char* clase) {
        QPushButton* b = admin::botonAdmin(nombreBoton, texto, iconoBoton, clase);
        connect(b, &QPushButton::clicked, this, std::move(accion));
        lista->anadir(b);
    };
    if (cerrada) {
        // Reopening posts an empty object straight away, with no dialog or sheet first, unlike
        // editing and closing.
        boton(QStringLiteral("admin-cuenta-reabrir"), QStringLiteral("Reabrir la cuenta"), QStringLiteral("lock_open"),
              [this] { lanzar(guardarYRecargar(admin::rutaCuenta(id_, QStringLiteral("/reabrir")), Json::object())); }, nullptr);
    } else {
        boton(QStringLiteral("admin-cuenta-juntar"), QStringLiteral("Juntar con otra cuenta (duplicada)"), QStringLiteral("merge"),
              [this] { lanzar(juntar()); }, "contorno");
        boton(QStringLiteral("admin-cuenta-cerrar"), QStringLiteral("Cerrar la cuenta"), QStringLiteral("block"),
              [this, c] { lanzar(cerrarCuenta(c)); }, "textoPeligro");
    }
    // The history may come back null, and then nothing is added.
    if (QWidget* historia = admin::cambios(json::lista(c, "cambios")))
        lista->anadir(historia);
    lista->columna()->addStretch(1);
    return lista;
}

// Shows the four fields filled with the current values and saves what the dialog returns. The
// account comes by value because the coroutine goes on after the click that started it.
QCoro::Task<> AdminCuentaPagina::editar(Json cuenta)
{
    QPointer<AdminCuentaPagina> vivo(this);
    auto* d = new QDialog(this);
    QVBoxLayout* capas = admin::dialogoEdicion(d, QStringLiteral("admin-cuenta-dialogo"), QStringLiteral("Datos de la cuenta"),
                                               QStringLiteral("admin-cuenta"));
    QList<QLineEdit*> campos;
    // The key serves twice: it picks the starting text from the account and ends the field's name,
    // as in admin-cuenta-nif. The order matters, since the body is made from positions 0 to 3; a
    // field moved here has to move there too.
    for (const auto& [clave, etiqueta] : {std::pair{"nombre", "Nombre o empresa"}, std::pair{"nif", "NIF / CIF"},
                                          std::pair{"email", "Correo"}, std::pair{"telefono", "Teléfono"}}) {
        auto* l = new Texto(QString::fromUtf8(etiqueta), d);
        ponerClase(l, "secundario");
        capas->addWidget(l);
        auto* campo = new QLineEdit(json::texto(cuenta, clave), d);
        campo->setObjectName(QStringLiteral("admin-cuenta-") + QLatin1String(clave));
        ponerEtiqueta(campo, l);
        capas->addWidget(campo);
        campos << campo;
    }
    capas->addStretch(1);

    QCoro::Task<std::optional<Json>> pedido = cuerpoDe(d, [campos] {
        return admin::cuerpoCuenta(campos.at(0)->text(), campos.at(1)->text(), campos.at(2)->text(), campos.at(3)->text());
    });
    const std::optional<Json> cuerpo = co_await std::move(pedido);
    // Nothing is sent without a body. The page is checked before the next line, which reads its
    // id_.
    if (!cuerpo || !vivo)
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaCuenta(id_), *cuerpo);
    co_await std::move(escrito);
}

// Asks when to close on a sheet with two options, each carrying the text that is posted: "final"
// for the end of the paid period, "ya" for at once.
QCoro::Task<> AdminCuentaPagina::cerrarCuenta(Json cuenta)
{
    QPointer<AdminCuentaPagina> vivo(this);
    Hoja* h = hojaConAsa(this, QStringLiteral("admin-hoja-cerrar"));
    h->cuerpo()->addWidget(admin::fila(QStringLiteral("cerrar-que"), QStringLiteral("business"), json::texto(cuenta, "nombre"),
                                       t(QStringLiteral("Nadie de la cuenta podrá entrar y sus servicios quedan cancelados. Sus "
                                                        "planes de Stripe se dan de baja…"))));
    admin::opcionHoja(h, QStringLiteral("cerrar-final"), QStringLiteral("event"), t(QStringLiteral("…al final del periodo ya pagado")), {},
                      "final");
    admin::opcionHoja(h, QStringLiteral("cerrar-ya"), QStringLiteral("bolt"), t(QStringLiteral("…ya (no se cobra nada más)")), {}, "ya");
    QCoro::Task<Json> eleccion = h->mostrar();
    const Json cuando = co_await std::move(eleccion);
    // Only an option gives a string. Any other result, such as null, ends here, and the account is
    // left as it was.
    if (!cuando.is_string() || !vivo || !montada(vivo))
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaCuenta(id_, QStringLiteral("/cerrar")), Json{{"cuando", cuando}}, true);
    co_await std::move(escrito);
}

// Opens the list as a picker and merges with the account chosen there. From account 5, choosing 8
// posts {"otra": 8} to the /juntar path of account 5.
QCoro::Task<> AdminCuentaPagina::juntar()
{
    QPointer<AdminCuentaPagina> vivo(this);
    if (!api_)
        co_return;
    // Passing id_ as `fuera` keeps this account out of the picker, so it cannot be merged with
    // itself.
    QCoro::Task<Json> elegida = ir(this, new AdminCuentasPagina(api_, true, id_));
    const Json otra = co_await std::move(elegida);
    // Back closes the picker with null; an id that does not read is never posted as the other one.
    if (otra.is_null() || !vivo || !montada(vivo))
        co_return;
    const std::optional<qint64> id = idOAviso(vivo, json::idRegistro(otra));
    if (!id)
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaCuenta(id_, QStringLiteral("/juntar")), Json{{"otra", *id}}, true);
    co_await std::move(escrito);
}

static const RegistroPagina registroAdminCuentas(QStringLiteral("AdminCuentasPagina"),
                                                 [](Api* api, const Json&, const Json&) -> Pagina* { return new AdminCuentasPagina(api); });
// Registered with "id", so the factory receives the number as a parameter of its own and does not
// look for it in the JSON.
static const RegistroPagina registroAdminCuenta(QStringLiteral("AdminCuentaPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new AdminCuentaPagina(api, id);
});
