/*
 * Builds the "Más" menu page in two stages. First gruposMas turns the user's JSON (role, employee
 * flag, permissions) and a module test into groups of rows that are plain data, then MasPagina
 * draws them as cards. A tap on a FilaMenu comes back to MasPagina::tocar, which opens a page by
 * name, opens a mail link or starts the sign-out, depending on the row's action. The groups are
 * worked out once, in the constructor, so a later change of role or permissions needs a new page
 * to show. Code that resumes after a co_await checks QPointers before it touches the page again.
 */
#include "pantallas/armazon/mas.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "tareas.h"
#include "tema.h"
#include "version.h"
#include "widgets/avatar.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

using Accion = FilaMas::Accion;

// Fills the data of one row. Label and subtitle are read as UTF-8 because they carry accents; icon
// and page are plain ASCII identifiers, so Latin-1 is enough. `accion` keeps its default here, and
// gruposMas changes it afterwards for the help and sign-out rows.
FilaMas fila(const char* etiqueta, const char* subtitulo, const char* icono, const char* pagina,
             Json args = Json::object())
{
    FilaMas f;
    f.etiqueta = QString::fromUtf8(etiqueta);
    f.subtitulo = QString::fromUtf8(subtitulo);
    f.icono = QString::fromLatin1(icono);
    f.pagina = QString::fromLatin1(pagina);
    f.args = std::move(args);
    return f;
}


// A menu row: icon, label, optional subtitle and chevron; runs its action on click, Enter or Space.
class FilaMenu : public QFrame {
public:
    FilaMenu(const FilaMas& f, std::function<void()> alTocar, QWidget* padre = nullptr)
        : QFrame(padre), alTocar_(std::move(alTocar))
    {
        setObjectName(QStringLiteral("fila-mas"));
        // The property keeps the label as written in gruposMas, while the accessible name set
        // below goes through t(), so only the property is independent of the language.
        setProperty("etiqueta", f.etiqueta);
        setProperty("tocable", true);
        setCursor(Qt::PointingHandCursor);
        // Lets the row take focus by Tab as well as by click; without focus keyPressEvent would
        // not receive Enter or Space.
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint the row when the pointer enters or leaves, which a hover style needs.
        setAttribute(Qt::WA_Hover);
        auto* capas = new QHBoxLayout(this);
        capas->setContentsMargins(16, 12, 12, 12);
        capas->setSpacing(14);
        const bool salir = f.accion == Accion::Salir;
        const QRgb color = salir ? Colores::rojo : Colores::azul;
        // The colour is captured by value because the lambda outlives this constructor. Dark mode
        // is asked of the widget passed in at each call, not fixed when the row is built.
        auto* ic = new IconoVista(f.icono, 22, [color](const QWidget* w) { return colorNombrado(esOscuro(w), QColor(color), 3.0); }, this);
        capas->addWidget(ic, 0, Qt::AlignVCenter);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* etiqueta = new Texto(f.etiqueta, this);
        etiqueta->setObjectName(QStringLiteral("etiqueta"));
        etiqueta->setWordWrap(true);
        textos->addWidget(etiqueta);
        if (!f.subtitulo.isEmpty()) {
            // The support address is shown as it is; every other subtitle is ours.
            auto* sub = new Texto(f.subtitulo, this, f.accion != Accion::Ayuda);
            sub->setObjectName(QStringLiteral("subtitulo"));
            sub->setWordWrap(true);
            ponerClase(sub, "secundario");
            textos->addWidget(sub);
        }
        capas->addLayout(textos, 1);
        // The arrow marks rows that lead to another page. Help opens a mail link and sign-out
        // opens a question, so neither gets one.
        if (f.accion == Accion::Pagina)
            capas->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                            [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); },
                                            this),
                             0, Qt::AlignVCenter);
        setAccessibleName(t(f.etiqueta));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Both the position and rect() are in the row's own coordinates. Pressing the row and
        // releasing outside it therefore cancels the tap, and other buttons go to the base class.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            e->accept();
            // Return straight after this call: the action may have removed the row, so no member
            // may be touched from here on. The key handler follows the same rule.
            tocar();
            return;
        }
        QFrame::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to the
        // base class, which leaves them for the parent, so Tab and scrolling keys still work.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            e->accept();
            tocar();
            return;
        }
        QFrame::keyPressEvent(e);
    }

private:
    void tocar()
    {
        // A copy: the action may take this row away.
        auto accion = alTocar_;
        // Calling an empty std::function throws, so a row built without an action simply does
        // nothing.
        if (accion)
            accion();
    }
    std::function<void()> alTocar_;
};

} // namespace

// Chooses the rows for one user, in the order they are shown. The role "cliente" gets the client
// menu and every other role the team menu, where rows without a condition appear for whoever lands
// there. The "La app" group closes both. Team rows depend either on the role or on a flag in
// `puede`; the two are separate tests, so being "jefe" does not by itself turn on a row that asks
// for a flag.
QList<GrupoMas> gruposMas(const Json& usuario, const std::function<bool(const QString&)>& puedeModulo)
{
    const QString rol = json::texto(usuario, "rol");
    const bool empleado = json::verdad(usuario, "empleado");
    const Json& permisos = json::mapa(usuario, "puede");
    // These helpers capture locals by reference, so they must not be stored or outlive this call.
    auto puede = [&](const char* flag) { return json::verdad(permisos, flag); };
    auto esRol = [&](std::initializer_list<const char*> roles) {
        for (const char* r : roles)
            if (rol == QLatin1String(r))
                return true;
        return false;
    };
    // An empty `puedeModulo` counts as every module being available, so a caller without a module
    // test gets the full client menu.
    auto modulo = [&](const char* m) { return !puedeModulo || puedeModulo(QString::fromLatin1(m)); };
    const Json cuentaPropia = {{"cuenta", nullptr}};

    QList<GrupoMas> grupos;
    // Drops a group without rows, so no title is left standing over an empty card. A client with
    // none of the five modules, for example, gets no "Mi negocio".
    auto anadir = [&](const char* titulo, QList<FilaMas> filas) {
        if (!filas.isEmpty())
            grupos.append({QString::fromUtf8(titulo), std::move(filas)});
    };

    if (rol == QLatin1String("cliente")) {
        QList<FilaMas> cuenta;
        // A client's employee does not get the payments row; the rest of this group is the same
        // for both.
        if (!empleado)
            cuenta << fila("Mis pagos y facturas", "", "receipt_long", "PagosPagina", {{"cliente", true}});
        cuenta << fila("Reuniones", "Reserva, entra a la videollamada y añádela a tu calendario", "event", "CitasPagina",
                       {{"cliente", true}});
        cuenta << fila("Pregunta a Tavi", "", "auto_awesome", "AsistentePagina", {{"esCliente", true}});
        anadir("Mi cuenta", cuenta);

        QList<FilaMas> negocio;
        // Each row in this group depends on its own module. `empleado` is also handed to the page,
        // which has no other word of it in these arguments.
        if (modulo("clientes"))
            negocio << fila("Mis clientes", "Quién reserva o te escribe, con su historial", "people", "MisClientesPagina",
                            {{"empleado", empleado}});
        if (modulo("fidelizacion"))
            negocio << fila("Tarjeta de fidelización", "Sellos en el móvil de tus clientes y su premio", "loyalty",
                            "FidelizacionPagina", {{"codigo", nullptr}});
        if (modulo("negocio"))
            negocio << fila("Mi tarjeta digital y QR", "", "badge", "FichaPagina", cuentaPropia);
        if (modulo("resenas"))
            negocio << fila("Reseñas de Google", "", "star", "ResenasPagina", cuentaPropia);
        if (modulo("redes"))
            negocio << fila("Publicaciones listas", "", "campaign", "PublicacionesPagina", cuentaPropia);
        anadir("Mi negocio", negocio);

        anadir("Descubre", {fila("Nuestros proyectos", "Mira qué hacemos y pide algo así", "photo_library", "PortfolioPagina"),
                            fila("Calcula tu proyecto", "Cuatro preguntas y tu presupuesto gratis", "calculate",
                                 "CalculadoraPagina"),
                            fila("Recomendar Korvela", "", "card_giftcard", "RecomendarPagina")});
    } else {
        const bool jefe = rol == QLatin1String("jefe");
        const bool todas = puede("ver_todas_las_cuentas");
        const bool dinero = puede("dinero");

        QList<FilaMas> trabajo;
        // These rows have no condition and open the team menu. `compartirConTodos` is settled here
        // from the role: true for "jefe" and "gestor", false for the others, such as "zona".
        trabajo << fila("Agenda de la semana", "Reuniones, seguimientos, recordatorios y renovaciones", "date_range",
                        "SemanaPagina")
                << fila("Reuniones", "", "event", "CitasPagina", {{"cliente", false}})
                << fila("Horas", "", "timer", "HorasPagina")
                << fila("Días fuera", "Vacaciones y bajas del equipo", "beach_access", "AusenciasPagina")
                << fila("Respuestas guardadas", "Con los datos del cliente puestos solos", "quickreply",
                        "RespuestasEquipoPagina", {{"compartirConTodos", esRol({"jefe", "gestor"})}})
                << fila("Mi cola de hoy", "Lo pendiente, por lo que vence antes", "format_list_numbered", "ColaHoyPagina");
        // The role lists differ from row to row: "gestor" gets this board but not the sample
        // review below, while "zona" gets both.
        if (esRol({"jefe", "gestor", "zona"}))
            trabajo << fila("Tablero de zona", "Por agente y persona, atascadas e IA del mes", "dashboard",
                            "TableroZonaPagina");
        if (esRol({"jefe", "zona"}))
            trabajo << fila("Revisión por muestras", "¿Lo han hecho bien los agentes?", "fact_check", "MuestrasPagina");
        // The same page is listed again under "Negocio" for whoever has `dinero`, with another
        // label. A "colaborador" with that flag sees both rows.
        if (esRol({"colaborador", "ayudante"}))
            trabajo << fila("Lo que se me debe", "Horas, tareas y pagos del mes", "euro", "CuentasColaboradorPagina");
        if (todas)
            trabajo << fila("Lo que falta", "De cada cliente, y pedírselo con un toque", "checklist", "FaltaPagina")
                    << fila("Contactos de los clientes", "", "contacts", "ContactosPagina",
                            {{"cuenta", nullptr}, {"embebida", false}})
                    << fila("Salud de las webs", "", "public", "WebsPagina")
                    << fila("Salud de los servicios", "Lo que promete cada servicio este mes y si se cumple",
                            "health_and_safety", "SaludServiciosPagina");
        if (puede("ventas"))
            trabajo << fila("Leads cerca de mí", "", "near_me", "LeadsPagina");
        if (jefe)
            trabajo << fila("Aprobaciones", "WhatsApp, vídeos y campañas", "rule", "AprobacionesPagina");
        trabajo << fila("Redes de los clientes", "Lo que espera aprobación, cuentas y el plan del mes", "campaign",
                        "RedesClientesPagina")
                << fila("Email de los clientes", "Envíos, rebotes y buzones", "drafts", "EmailClientesPagina");
        if (puede("ver_ecosistema"))
            trabajo << fila("Ecosistema", "", "hub", "EcosistemaPagina");
        if (jefe)
            trabajo << fila("Hablar con el ecosistema", "Orsen y sus agentes; también por tu WhatsApp", "forum",
                            "ChatEcosistemaPagina", {{"numero", 4}})
                    << fila("Consumo de IA", "Por tarea, agente y proceso, y lo que queda", "insights", "ConsumoIAPagina");
        // Clients reach this same page under another label; `esCliente` is what tells the two uses
        // apart.
        trabajo << fila("Pregunta a Orsen", "", "auto_awesome", "AsistentePagina", {{"esCliente", false}});
        anadir("Trabajo", trabajo);

        QList<FilaMas> negocio;
        if (puede("ver_resumen"))
            negocio << fila("Resumen", "", "insights", "ResumenPagina");
        if (dinero)
            negocio << fila("Pagos", "", "receipt_long", "PagosPagina", {{"cliente", false}})
                    << fila("Previsión de cobros", "Lo que entra estos 3 meses y lo que corre peligro", "trending_up",
                            "PrevisionPagina")
                    << fila("Cobrar", "", "qr_code", "CobrarPagina")
                    << fila("Gastos y beneficio", "", "savings", "GastosPagina")
                    << fila("Margen por cliente", "Lo que paga frente a lo que cuesta", "balance", "MargenClientesPagina");
        if (todas)
            negocio << fila("Clientes en riesgo", "Señales de que se pueden ir y qué hacer", "warning_amber",
                            "RiesgoPagina");
        if (jefe)
            negocio << fila("Mejoras que ofrecer", "Salen de sus datos; la propuesta, lista para mandar", "lightbulb",
                            "OportunidadesPagina");
        // A second block for `dinero` instead of one joined to the first: rows appear in the order
        // they are appended, so merging the blocks would move the risk and improvement rows.
        if (dinero)
            negocio << fila("Pausa por impago", "Tú decides; su web sigue funcionando", "pause_circle", "ImpagosPagina")
                    << fila("Subida de precios", "Con aviso de 30 días y en cada renovación", "trending_up",
                            "PreciosPagina")
                    << fila("Códigos de descuento", "Para campañas, con fechas y límite de usos", "confirmation_number",
                            "CodigosPagina")
                    << fila("Pagos a colaboradores", "Horas, tarifa y lo pendiente", "euro", "CuentasColaboradorPagina");
        if (jefe)
            negocio << fila("Dominios", "Cuándo caduca cada uno y renovarlo", "public", "DominiosPagina");
        // Either condition is enough, so someone with `dinero` who is not "jefe" gets this row but
        // none of the ones in the next block.
        if (jefe || dinero)
            negocio << fila("Administración", "Usuarios, cuentas, servicios, pagos y catálogo", "admin_panel_settings",
                            "AdminPagina");
        if (jefe)
            negocio << fila("Equipo", "", "groups", "PersonasPagina")
                    << fila("Registro de actividad", "Quién hizo qué y cuándo", "history", "ActividadPagina")
                    << fila("Opiniones de tus clientes", "La encuesta y «¿te ha quedado bien?»", "reviews",
                            "EncuestasPagina")
                    << fila("Plantillas de proyecto", "Fases, lo que necesitas y pagos", "dashboard_customize",
                            "PlantillasPagina")
                    << fila("Puesta a punto", "Lo que te falta configurar", "fact_check", "PuestaPagina")
                    << fila("Código de los proyectos", "Carpetas, GitHub y bases de datos", "code",
                            "ProyectosCodigoPagina")
                    << fila("Vigilante de las webs", "Certificados, dominios y secretos", "radar", "VigilantePagina");
        // May receive no rows: a "gestor" without `ver_resumen`, `dinero` or
        // `ver_todas_las_cuentas` matches none of the conditions above, and the title is then left
        // out.
        anadir("Negocio", negocio);

        if (jefe)
            anadir("Ecosistema y redes",
                   {fila("Centro de control", "Lo que se ejecuta solo y el WhatsApp", "tune", "ControlPagina"),
                    fila("Modelos de IA", "Cada proceso, agente y zona: su modelo, gratis o de pago, y cambiarlo",
                         "memory", "ModelosIAPagina"),
                    fila("Así trabaja el ecosistema", "Zonas, agentes y tareas en vivo", "account_tree",
                         "EcosistemaVivoPagina", {{"periodo", 10}}),
                    fila("Redes de Korvela", "Seguidores, vistas y lo próximo", "campaign", "RedesPagina"),
                    fila("Campañas de correo", "Cómo van, por qué paran, pausar o reanudar", "drafts",
                         "CampanasPagina")});
    }

    QList<FilaMas> app;
    app << fila("Ajustes", "Avisos, huella, modo oscuro y tamaño de letra", "settings", "AjustesPagina");
    if (rol == QLatin1String("jefe"))
        app << fila("Errores de la app", "", "bug_report", "ErroresPagina")
            << fila("Uso de la app", "Qué se usa y qué no, sin saber quién", "insights", "UsoAppPagina");
    // The subtitle is the support address, and tocar sends the mail to that same constant. Because
    // `accion` is changed below, tocar does not look up a page for this row, nor for the sign-out
    // one.
    FilaMas ayuda = fila("Ayuda", "", "help_outline", "");
    ayuda.subtitulo = QStringLiteral(KORVELA_SOPORTE);
    ayuda.accion = Accion::Ayuda;
    FilaMas salir = fila("Cerrar sesión", "", "logout", "");
    salir.accion = Accion::Salir;
    app << ayuda << salir;
    anadir("La app", app);
    return grupos;
}

// Builds the mail link with a translated subject. Percent-encoding turns "Ayuda con la app" into
// "Ayuda%20con%20la%20app" and accented letters into ASCII escapes, so reading the result as
// Latin-1 loses nothing. `correo` goes in unencoded and must already be valid inside a link.
QString enlaceAyuda(const QString& correo)
{
    const QByteArray asunto = QUrl::toPercentEncoding(t(QStringLiteral("Ayuda con la app")));
    return QStringLiteral("mailto:") + correo + QStringLiteral("?subject=") + QString::fromLatin1(asunto);
}

MasPagina::MasPagina(Api* api, Json usuario, QWidget* padre)
    : Pagina(QStringLiteral("Más"), padre), api_(api), usuario_(std::move(usuario))
{
    setObjectName(QStringLiteral("MasPagina"));
    // Anything that is not an object, null included, becomes an empty one, so the lookups here and
    // in the pages opened later start from an object.
    if (!usuario_.is_object())
        usuario_ = Json::object();
    // Modules follow the signed-in user the shell stored in the Api.
    QPointer<Api> a = api_;
    // If the Api is already gone the test answers true, the same result as having no module test.
    grupos_ = gruposMas(usuario_, [a](const QString& m) { return !a || a->puedeModulo(m); });

    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("lista-mas"));
    lista->anadir(construirCuenta());
    // as_const keeps the loop from detaching the QList, which would copy it if it were shared.
    for (const GrupoMas& g : std::as_const(grupos_)) {
        lista->anadir(new Titulo(g.titulo));
        lista->anadir(construirGrupo(g));
    }
    auto* hueco = new QWidget;
    hueco->setFixedHeight(20);
    lista->anadir(hueco);
    auto* version = new Literal(QStringLiteral("Korvela ") + version::app());
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    ponerClase(version, "pequeno");
    lista->anadir(version);
    lista->anadir(new EnlacesLegales(QStringLiteral(KORVELA_URL), [this](const QString& enlace) {
        lanzar(abrirEnlace(this, enlace));
    }));
    ponerContenido(lista);
}

// Builds the card with the user's avatar, name and address that heads the list; the whole card
// opens the account page.
QWidget* MasPagina::construirCuenta()
{
    const QString nombre = json::texto(usuario_, "nombre");
    // Captures only `this`, so `api_` and `usuario_` are read at the moment of the tap and not
    // when the card is built.
    auto* tarjeta = new Tocable([this] {
        lanzar(ir(this, crearPagina(QStringLiteral("CuentaPagina"), api_, usuario_)));
    });
    tarjeta->setObjectName(QStringLiteral("tarjeta-cuenta"));
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(16, 14, 12, 14);
    fila->setSpacing(14);
    auto* avatar = new MiAvatar(nombre, api_.data(), 24, tarjeta);
    fila->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* n = new Literal(nombre, tarjeta);
    n->setObjectName(QStringLiteral("nombre"));
    // font() gives a read-only reference, so the change is made on a copy and set back.
    QFont negrita = n->font();
    negrita.setBold(true);
    n->setFont(negrita);
    textos->addWidget(n);
    auto* correo = new Literal(json::texto(usuario_, "email"), tarjeta);
    correo->setObjectName(QStringLiteral("email"));
    ponerClase(correo, "secundario");
    textos->addWidget(correo);
    fila->addLayout(textos, 1);
    fila->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                   [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, tarjeta),
                    0, Qt::AlignVCenter);
    tarjeta->setAccessibleName(nombre);
    return tarjeta;
}

// Builds the card of one group, with its rows as children of the card. The visible title is a
// separate widget that the constructor adds just before; here it is kept only as a property that
// identifies the card.
QWidget* MasPagina::construirGrupo(const GrupoMas& grupo)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("grupo-mas"));
    tarjeta->setProperty("titulo", grupo.titulo);
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(0, 4, 0, 4);
    columna->setSpacing(0);
    // `f` is captured by value, so each row keeps its own page name and arguments and does not
    // depend on the list it was read from.
    for (const FilaMas& f : grupo.filas)
        columna->addWidget(new FilaMenu(f, [this, f] { tocar(f); }, tarjeta));
    return tarjeta;
}

// Carries out a row's action. There is no default case: an action without a case of its own would
// do nothing. The handlers are not coroutines, so each task is handed to lanzar instead of being
// awaited.
void MasPagina::tocar(const FilaMas& f)
{
    switch (f.accion) {
    case FilaMas::Accion::Pagina:
        // `f.args` is what lets one page class serve several rows, such as the payments page with
        // `cliente` true or false.
        lanzar(ir(this, crearPagina(f.pagina, api_, usuario_, f.args)));
        break;
    case FilaMas::Accion::Ayuda:
        lanzar(abrirEnlace(this, enlaceAyuda(QStringLiteral(KORVELA_SOPORTE))));
        break;
    case FilaMas::Accion::Salir:
        lanzar(salir());
        break;
    }
}

// Asks for confirmation, signs out through the Api and puts the sign-in page in place of
// everything. The page can be destroyed during either wait, so `vivo` is checked after each
// co_await before any member is used.
QCoro::Task<> MasPagina::salir()
{
    // `saliendo_` is true while the question is open, so a second tap on the row does not open
    // another dialog over it.
    if (!api_ || saliendo_)
        co_return;
    QPointer<MasPagina> vivo(this);
    saliendo_ = true;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Cerrar sesión");
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Cerrar sesión"),
                                           QStringLiteral("Tendrás que volver a entrar con tu correo y tu contraseña."), op);
    const bool si = co_await std::move(pregunta);
    if (!vivo)
        co_return;
    // Cleared whatever the answer, so that cancelling leaves the row usable. It comes after the
    // `vivo` check because it writes to a member.
    saliendo_ = false;
    if (!si || !api_)
        co_return;
    // Kept in the coroutine's own frame, so the code after the next wait does not need to read
    // `api_` from a page that may be gone.
    QPointer<Api> api = api_;
    // Found now: the root may take the shell away once the session is cleared.
    QPointer<Navegador> nav = Navegador::raizDe(this);
    QCoro::Task<> fin = api->salir();
    co_await std::move(fin);
    // If the root has already removed the shell on its own, one of these tests fails and the
    // coroutine ends here, without replacing whatever is now on screen.
    if (!vivo || !montada(this) || !nav || !api)
        co_return;
    nav->reemplazarTodo(crearPagina(QStringLiteral("EntrarPagina"), api));
}

// Ties the name to a factory during static initialisation, so the page can be created by name. The
// name must match the one callers use. The third parameter is unnamed because this page takes no
// arguments of its own.
static const RegistroPagina registroMas(QStringLiteral("MasPagina"), [](Api* api, const Json& usuario, const Json&) -> Pagina* {
    return new MasPagina(api, usuario);
});
