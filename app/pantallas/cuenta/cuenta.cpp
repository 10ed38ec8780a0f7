/*
 * Builds the signed-in person's account page and runs the actions started from it. A Cargador
 * fetches the account with cuenta::leer and construir turns the answer into a list of cards, whose
 * buttons launch coroutines that send a change and in many cases then call recargar, so the cards
 * come from a new answer instead of being patched. The forms go through hoja, which shows a
 * HojaCuenta and gives true only once its send has succeeded. The page can close during a
 * co_await, so a coroutine that uses it afterwards holds a QPointer to it and checks that first.
 */
#include "pantallas/cuenta/cuenta.h"
#include "contado.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/cuenta/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/alto_al_menos.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/avatar.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/facturacion.h"
#include "widgets/hoja.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"
#include "widgets/interruptor.h"
#include "widgets/titulo_dialogo.h"

namespace {

const QString kExportacion = QStringLiteral("mis-datos-korvela.json");
// confirmacionValida compares it with text turned to upper case, so it has to be upper case
// itself.
const QString kPalabra = QStringLiteral("ELIMINAR");
constexpr int kAncho = 760;

QColor colorCuenta(QRgb c) { return QColor::fromRgb(c); }

// The colour is passed as a function of the widget, not as a fixed value, so it is worked out from
// the palette in force when IconoVista asks for it. Without `c` it is the palette's placeholder
// colour.
IconoVista* iconoFila(const QString& nombre, std::optional<QColor> c = std::nullopt, int tam = 24)
{
    return new IconoVista(nombre, tam, [c](const QWidget* w) {
        return c ? tinta(w, *c) : w->palette().color(QPalette::PlaceholderText);
    });
}

// One row of a card: a leading view, a title, a subtitle of already translated lines, and a view at
// the end; tappable when given an action.
Tocable* fila(const QString& nombre, QWidget* delante, QLabel* titulo, const QStringList& lineas,
              std::function<void()> alTocar = {}, QWidget* alFinal = nullptr)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "fila");
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(14, 10, 10, 10);
    capas->setSpacing(14);
    if (delante) {
        delante->setParent(f);
        capas->addWidget(delante, 0, Qt::AlignVCenter);
    }
    titulo->setParent(f);
    // Empty lines are dropped before joining, so {"a", "", "c"} becomes "a" over "c" with no gap
    // between them. A null QString equals an empty one, so both kinds go. If nothing is left,
    // `sub` stays null and the row has just its title.
    QStringList llenas = lineas;
    llenas.removeAll(QString());
    Literal* sub = nullptr;
    if (!llenas.isEmpty()) {
        sub = new Literal(llenas.join(u'\n'), f);
        sub->setFont(fuenteTema(13));
        sub->setWordWrap(true);
        ponerClase(sub, "secundario");
    }
    // The title column has the only stretch, so it takes the spare width and keeps `alFinal`
    // against the right edge.
    capas->addLayout(columnaTitulo(titulo, sub), 1);
    if (alFinal) {
        alFinal->setParent(f);
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    }
    return f;
}

// `nuestro` is passed as false for titles that are data, such as a person's name or a phone's, and
// left true for the page's own wording.
QLabel* tituloFila(const QString& texto, bool nuestro = true) { return rotulo(texto, nuestro, 14, QFont::DemiBold); }

// The text is translated here, so callers pass the source wording and not the result of t().
QPushButton* botonTexto(const QString& nombre, const QString& texto, const QString& ico = {})
{
    auto* b = ico.isEmpty() ? new BotonEnLineas(t(texto)) : new BotonEnLineas(icono(ico, QPalette::Highlight), t(texto));
    b->setObjectName(nombre);
    ponerClase(b, "texto");
    return b;
}

// The field is made with no parent; the sheet or dialog that shows it takes it over with
// setParent.
QLineEdit* campo(const QString& nombre, const QString& etiqueta, const QString& inicial = {})
{
    auto* e = new QLineEdit(inicial);
    e->setObjectName(nombre);
    return conEtiqueta(e, etiqueta);
}

QLineEdit* campoOculto(const QString& nombre, const QString& etiqueta)
{
    QLineEdit* e = campo(nombre, etiqueta);
    e->setEchoMode(QLineEdit::Password);
    // The echo mode hides the text on screen, while these hints ask an on-screen keyboard not to
    // suggest words from it or store it.
    e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return e;
}

// The account's form sheet. Its button sends at once and closes only when the server took the
// change; a refusal is shown inside it and leaves what was typed in the fields.
class HojaCuenta : public Hoja {
public:
    HojaCuenta(QWidget* contexto, const QString& titulo, QList<QWidget*> campos, CuentaPagina::Envio enviar,
               const QString& boton)
        : Hoja(contexto), contexto_(contexto), enviar_(std::move(enviar)), texto_(boton)
    {
        setObjectName(QStringLiteral("hoja-cuenta"));
        auto* cabecera = new Texto(titulo, this);
        cabecera->setObjectName(QStringLiteral("titulo"));
        ponerClase(cabecera, "tituloGrande");
        cabecera->setWordWrap(true);
        cuerpo()->addWidget(cabecera);
        // The sheet becomes the owner of the fields. The send function reads them through raw
        // pointers, so they must exist for as long as the button can be pressed.
        for (QWidget* c : campos) {
            c->setParent(this);
            cuerpo()->addSpacing(10);
            cuerpo()->addWidget(c);
        }
        error_ = new Texto(QString(), this, false);
        error_->setObjectName(QStringLiteral("error"));
        error_->setWordWrap(true);
        ponerTinta(error_, QColor::fromRgb(Colores::rojo));
        error_->hide();
        // In the foot that stays in sight, over the button: at the end of a body that scrolls it
        // would open out of sight.
        pie()->addWidget(error_);
        boton_ = new QPushButton(t(boton), this);
        boton_->setObjectName(QStringLiteral("aceptar"));
        altoAlMenos(boton_, 44);
        connect(boton_, &QPushButton::clicked, this, [this] { lanzar(pulsar()); });
        pie()->addWidget(boton_);
    }

    // One attempt to send. Success ends the sheet with "yes", the value hoja() looks for; a
    // failure puts the button back as it was and shows the reason, ready for another try.
    QCoro::Task<> pulsar()
    {
        if (enviando_)
            co_return;
        QPointer<HojaCuenta> vivo(this);
        // A page that closed meanwhile sends nothing.
        if (!montada(contexto_)) {
            reject();
            co_return;
        }
        // Set before the first suspension, so a second press during the wait finds it and returns
        // without sending twice.
        enviando_ = true;
        boton_->setEnabled(false);
        boton_->setText(t(QStringLiteral("Un momento…")));
        error_->hide();
        // The exception is kept and looked at after the try, so success and failure both pass
        // through the same check that the sheet still exists. Calling enviar_ inside the try also
        // covers what it throws before returning a task.
        std::exception_ptr fallo;
        try {
            QCoro::Task<Json> envio = enviar_();
            co_await std::move(envio);
        } catch (...) {
            fallo = std::current_exception();
        }
        // The sheet may have been destroyed during the wait, and every member used below would go
        // with it.
        if (!vivo)
            co_return;
        if (!fallo) {
            terminar(std::string("yes"));
            co_return;
        }
        // Released on failure alone: after a success the flag stays set, so a late press cannot
        // send the change again while the sheet closes.
        enviando_ = false;
        boton_->setEnabled(true);
        boton_->setText(t(texto_));
        error_->ponerTexto(t(mensajeDe(fallo)));
        error_->show();
    }

private:
    // The page that opened the sheet; it turns null if that page is destroyed, which pulsar checks
    // before sending.
    QPointer<QWidget> contexto_;
    // Called once for each attempt, so it has to read the fields at that moment and must not move
    // anything out of its captures.
    CuentaPagina::Envio enviar_;
    // The button's label before translation, kept to restore it after "Un momento…".
    QString texto_;
    QPushButton* boton_ = nullptr;
    Texto* error_ = nullptr;
    bool enviando_ = false;
};

} // namespace

// Just the loader is placed here. The cards appear when cuenta::leer answers and construir is
// called with the result.
CuentaPagina::CuentaPagina(Api* api, Json usuario, QWidget* padre)
    : Pagina(QStringLiteral("Mi cuenta"), padre), api_(api), usuario_(std::move(usuario))
{
    setObjectName(QStringLiteral("CuentaPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api lives for the whole run.
    cargador_ = new Cargador(
        [api] { return cuenta::leer(*api); },
        [this](Cargador*, const Json& r) -> QWidget* { return construir(r); });
    capas->addWidget(cargador_);
}

// An exported copy of the personal data stays on disk no longer than the page that made it.
CuentaPagina::~CuentaPagina() { borrarExportado(); }

// An empty path means there is no export to remove. Clearing it afterwards makes a second call
// harmless.
void CuentaPagina::borrarExportado()
{
    if (!exportado_.isEmpty())
        QFile::remove(exportado_);
    exportado_.clear();
}

// Does nothing once the loader has gone. The task ends when the loader's own reload does, so
// callers can await it.
QCoro::Task<> CuentaPagina::recargar()
{
    QPointer<Cargador> c = cargador_;
    if (!c)
        co_return;
    QCoro::Task<> carga = c->recargar();
    co_await std::move(carga);
}

// Builds the whole list from one answer and returns it for the loader to show. It runs again after
// a reload, so it starts from nothing and keeps no pointers to earlier rows; the page state it
// writes is datos_, which datos() later uses to fill its form.
QWidget* CuentaPagina::construir(const Json& r)
{
    const Json& d = json::en(r, "datos");
    // Without a `datos` object the session's user is used, and without that an empty object, so
    // the lookups below have an object to read in all three cases.
    datos_ = d.is_object() ? d : (usuario_.is_object() ? usuario_ : Json::object());
    const bool titular = json::verdad(r, "titular");
    // Read from the session's user, not from the answer. It decides two things further down: the
    // data protection row and whether the delete button or the team's note is shown.
    const bool cliente = json::texto(usuario_, "rol") == QLatin1String("cliente");

    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    // A readable column on a wide window.
    lista->widget()->setMaximumWidth(kAncho);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // 1. The person.
    QList<QWidget*> filas;
    const QString nombre = json::texto(datos_, "nombre");
    const auto avatar = json::textoSi(datos_, "avatar");
    // A missing avatar and an empty one both count as no photo: the button then says "Poner mi
    // foto" and there is no "Quitar" beside it.
    const bool conFoto = avatar && !avatar->isEmpty();
    if (!json::esFalso(datos_, "avatar_disponible")) {
        auto* tuFoto = new QWidget;
        tuFoto->setObjectName(QStringLiteral("tu-foto"));
        auto* h = new QHBoxLayout(tuFoto);
        h->setContentsMargins(14, 12, 14, 12);
        h->setSpacing(14);
        h->addWidget(new Avatar(nombre, json::en(datos_, "avatar"), 34), 0, Qt::AlignVCenter);
        auto* poner = new BotonEnLineas(icono(QStringLiteral("photo_camera"), QPalette::Highlight),
                                      t(conFoto ? QStringLiteral("Cambiar la foto") : QStringLiteral("Poner mi foto")));
        poner->setObjectName(QStringLiteral("foto-poner"));
        ponerClase(poner, "contorno");
        connect(poner, &QPushButton::clicked, this, [this] { lanzar(foto()); });
        h->addWidget(poner, 0, Qt::AlignVCenter);
        if (conFoto) {
            auto* quitar = botonTexto(QStringLiteral("foto-quitar"), QStringLiteral("Quitar"));
            connect(quitar, &QPushButton::clicked, this, [this] { lanzar(quitarFoto()); });
            h->addWidget(quitar, 0, Qt::AlignVCenter);
        }
        h->addStretch(1);
        filas << tuFoto;
    }

    // Either may be empty; fila drops empty lines, so a person without a phone gets no blank line
    // under the email.
    QStringList perfil = {json::texto(datos_, "email"), json::texto(datos_, "telefono")};
    // This local has the same name as the namespace, yet cuenta::rutaFacturacion below still
    // works: a name before :: is looked up among namespaces and types, not variables.
    const auto cuenta = json::textoSi(json::mapa(usuario_, "cuenta"), "nombre");
    if (cuenta)
        perfil << t(QStringLiteral("Cuenta: ")) + *cuenta;
    auto* lapiz = iconoFila(QStringLiteral("edit"), std::nullopt, 20);
    filas << fila(QStringLiteral("perfil"), iconoFila(QStringLiteral("person")), tituloFila(nombre, false), perfil,
                  [this] { lanzar(datos()); }, lapiz);
    filas << fila(QStringLiteral("cambiar-clave"), iconoFila(QStringLiteral("password")),
                  tituloFila(QStringLiteral("Cambiar la contraseña")), {}, [this] { lanzar(clave()); });

    const Json& dosPasos = json::mapa(r, "dos_pasos");
    if (json::verdad(dosPasos, "disponible")) {
        const bool activo = json::verdad(dosPasos, "activo");
        // contada receives both wordings, the singular first, with the number of codes as text.
        const QString sub = activo ? contada(json::texto(dosPasos, "codigos"), QStringLiteral("Activada · {} código de recuperación"),
                                             QStringLiteral("Activada · {} códigos de recuperación"))
                                   : t(QStringLiteral("Un código de tu móvil además de la contraseña"));
        IconoVista* escudo = nullptr;
        if (activo) {
            // The green as named, darkened only where it would not stand out from the card.
            escudo = new IconoVista(QStringLiteral("verified_user"), 24,
                                    [](const QWidget* w) { return colorNombrado(esOscuro(w), colorCuenta(Colores::verde), 3.0); });
            escudo->setObjectName(QStringLiteral("escudo-dos-pasos"));
        } else {
            escudo = iconoFila(QStringLiteral("security"));
        }
        // this-> is required, because the local Json called dosPasos hides the method. `activo` is
        // copied so the page that opens learns the state this row showed.
        filas << fila(QStringLiteral("dos-pasos"), escudo,
                      tituloFila(QStringLiteral("Verificación en dos pasos")), {sub},
                      [this, activo] { lanzar(this->dosPasos(activo)); });
    }
    lista->anadir(tarjetaConFilas(QStringLiteral("persona"), filas));

    // 2. Billing details of the account.
    const Json& facturacion = json::en(r, "facturacion");
    if (facturacion.is_object()) {
        lista->anadir(new Titulo(QStringLiteral("Facturación")));
        // The card's callback holds this pointer instead of `this`, so it can tell when the page
        // has closed.
        QPointer<CuentaPagina> vivo(this);
        lista->anadir(new TarjetaFacturacion(api_, cuenta::rutaFacturacion(), facturacion,
                                             [vivo]() -> QCoro::Task<> {
                                                 // A task has to be returned in both cases, so a
                                                 // closed page gives an empty one that ends at once.
                                                 // The inner lambda captures nothing, which matters
                                                 // because its closure is a temporary and is
                                                 // destroyed before the task is used.
                                                 return vivo ? vivo->recargar() : []() -> QCoro::Task<> { co_return; }();
                                             },
                                             true, false));
    }

    // 3. People with access.
    const Json& personas = json::lista(r, "personas");
    // With no people the whole section is left out, the invite button included, since that button
    // sits in the section's title.
    if (!personas.empty()) {
        QPushButton* invitarBoton = nullptr;
        if (titular) {
            invitarBoton = botonTexto(QStringLiteral("invitar"), QStringLiteral("Invitar"), QStringLiteral("person_add"));
            connect(invitarBoton, &QPushButton::clicked, this, [this] { lanzar(invitar()); });
        }
        lista->anadir(new Titulo(QStringLiteral("Personas con acceso"), invitarBoton));
        const Json& modulos = json::en(r, "modulos_empleado");
        QList<QWidget*> gente;
        for (const Json& p : personas) {
            const bool yo = json::verdad(p, "yo");
            const bool empleado = json::verdad(p, "empleado");
            QString titulo = json::texto(p, "nombre");
            if (yo)
                titulo += t(QStringLiteral(" (tú)"));
            QStringList lineas;
            if (empleado) {
                const Json& permisos = json::en(p, "permisos");
                // Without a list the employee has the general limits. With one, its length is
                // told: one entry gives "solo 1 cosa", three give "solo 3 cosas", and an empty
                // list gives "solo 0 cosas".
                lineas << (!permisos.is_array()  ? t(QStringLiteral("Empleado: sin pagos ni contratar"))
                               : permisos.size() == 1 ? t(QStringLiteral("Empleado: solo {} cosa"), {QStringLiteral("1")})
                                                      : t(QStringLiteral("Empleado: solo {} cosas"), {QString::number(permisos.size())}));
            }
            lineas << json::texto(p, "email");
            const auto acceso = json::textoSi(p, "ultimo_acceso");
            lineas << (acceso ? t(QStringLiteral("Último acceso")) + u' ' + haceCuanto(acceso)
                              : t(QStringLiteral("Aún no ha entrado")));

            QToolButton* menuBoton = nullptr;
            // The menu is for the account's holder and is left off their own row, so nobody can
            // change their own role or remove their own access from here.
            if (titular && !yo) {
                menuBoton = new QToolButton;
                menuBoton->setObjectName(QStringLiteral("opciones"));
                ponerClase(menuBoton, "icono");
                menuBoton->setIcon(icono(QStringLiteral("more_vert"), QPalette::ButtonText));
                menuBoton->setToolTip(t(QStringLiteral("Opciones")));
                menuBoton->setAccessibleName(t(QStringLiteral("Opciones")));
                // The menu belongs to its button, so it is destroyed with the row when the list is
                // replaced.
                auto* menu = new QMenu(menuBoton);
                menu->setObjectName(QStringLiteral("menu-persona"));
                // The wording offers the role the person does not have now, matching the negated
                // value that cambiarRol sends.
                QAction* rol = menu->addAction(t(empleado ? QStringLiteral("Darle acceso a todo")
                                                          : QStringLiteral("Hacerle empleado")));
                rol->setObjectName(QStringLiteral("rol"));
                // `p` refers into the answer being read, but capturing it by value copies the
                // record, so the action still has its person after this function returns. The same
                // holds for `modulos` below.
                connect(rol, &QAction::triggered, this, [this, p] { lanzar(cambiarRol(p)); });
                // There is something to choose just for an employee, and only if the server sent
                // the list of modules.
                if (empleado && modulos.is_array()) {
                    QAction* ver = menu->addAction(t(QStringLiteral("Qué puede ver")));
                    ver->setObjectName(QStringLiteral("permisos"));
                    connect(ver, &QAction::triggered, this, [this, p, modulos] { lanzar(verPermisos(p, modulos)); });
                }
                QAction* quitar = menu->addAction(t(QStringLiteral("Quitar el acceso")));
                quitar->setObjectName(QStringLiteral("quitar"));
                connect(quitar, &QAction::triggered, this, [this, p] { lanzar(quitarPersona(p)); });
                // popup(), not the button's own menu: that one runs a nested event loop while open.
                connect(menuBoton, &QToolButton::clicked, menu, [menuBoton, menu] {
                    // popup() wants screen coordinates. The point (0, height) is the button's
                    // lower left corner, so the menu opens right under it.
                    menu->popup(menuBoton->mapToGlobal(QPoint(0, menuBoton->height())));
                });
            }
            gente << fila(QStringLiteral("persona-") + json::texto(p, "id"),
                          new Avatar(json::texto(p, "nombre"), json::en(p, "avatar"), 18), tituloFila(titulo, false),
                          lineas, {}, menuBoton);
        }
        lista->anadir(tarjetaConFilas(QStringLiteral("personas"), gente));
    }

    // 4. Phones with an open session.
    const Json& dispositivos = json::lista(r, "dispositivos");
    if (!dispositivos.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Móviles con la sesión abierta")));
        QList<QWidget*> moviles;
        for (const Json& d : dispositivos) {
            const bool este = json::verdad(d, "este");
            const auto nombreMovil = json::textoSi(d, "nombre");
            QString titulo = nombreMovil ? *nombreMovil : t(QStringLiteral("App Korvela"));
            if (este)
                titulo += t(QStringLiteral(" (este)"));
            // With version "2.1" the line starts "Versión 2.1 · Usado"; without a version it
            // starts at "Usado" and the dot is not written, since join puts it between parts only.
            QStringList partes;
            if (const auto version = json::textoSi(d, "version"))
                partes << t(QStringLiteral("Versión")) + u' ' + *version;
            partes << t(QStringLiteral("Usado")) + u' ' + haceCuanto(json::textoSi(d, "usado"));
            QPushButton* cerrarBoton = nullptr;
            // The phone in use gets no button, so its own session cannot be closed from this list.
            if (!este) {
                cerrarBoton = botonTexto(QStringLiteral("cerrar-sesion"), QStringLiteral("Cerrar"));
                connect(cerrarBoton, &QPushButton::clicked, this, [this, d] { lanzar(cerrarDispositivo(d)); });
            }
            // Anything other than "ios", a missing platform included, is drawn as an Android
            // phone.
            const bool ios = json::texto(d, "plataforma") == QLatin1String("ios");
            moviles << fila(QStringLiteral("movil-") + json::texto(d, "id"),
                            iconoFila(ios ? QStringLiteral("phone_iphone") : QStringLiteral("phone_android")),
                            tituloFila(titulo, false), {partes.join(QStringLiteral(" · "))}, {}, cerrarBoton);
        }
        lista->anadir(tarjetaConFilas(QStringLiteral("moviles"), moviles));
    }

    // 5. Privacy.
    lista->anadir(new Titulo(QStringLiteral("Privacidad")));
    QList<QWidget*> privacidad;
    privacidad << fila(QStringLiteral("descargar-datos"), iconoFila(QStringLiteral("download")),
                       tituloFila(QStringLiteral("Descargar mis datos")),
                       {t(QStringLiteral("Todo lo que tenemos de ti, en un archivo"))}, [this] { lanzar(descargar()); });
    if (cliente)
        privacidad << fila(QStringLiteral("proteccion"), iconoFila(QStringLiteral("shield")),
                           tituloFila(QStringLiteral("Protección de datos de mi negocio")),
                           {t(QStringLiteral("Contrato de encargo del tratamiento y texto de privacidad para tu web"))},
                           [this] { lanzar(ir(this, crearPagina(QStringLiteral("ProteccionPagina"), api_, usuario_))); });
    const QString base = api_ ? api_->base() : QString();
    const QList<QPair<QString, QString>> legales = {
        {QStringLiteral("Condiciones de uso del panel y la app"), QStringLiteral("/condiciones-de-uso")},
        {QStringLiteral("Condiciones de contratación"), QStringLiteral("/condiciones-de-contratacion")},
        {QStringLiteral("Política de privacidad"), QStringLiteral("/politica-de-privacidad")},
        {QStringLiteral("Aviso legal"), QStringLiteral("/aviso-legal")},
    };
    for (const auto& [titulo, ruta] : legales) {
        // Copied into the lambda by value, because `legales` and `ruta` end with this function and
        // the row can be tapped much later.
        const QString enlace = base + ruta;
        // The slash turns into a hyphen, so "/aviso-legal" names its row "legal-aviso-legal". The
        // copy is needed because replace() edits the text in place and `ruta` is const.
        privacidad << fila(QStringLiteral("legal") + QString(ruta).replace(u'/', u'-'),
                           iconoFila(QStringLiteral("description")), tituloFila(titulo), {},
                           [this, enlace] { lanzar(abrirEnlace(this, enlace)); },
                           iconoFila(QStringLiteral("open_in_new"), std::nullopt, 18));
    }
    lista->anadir(tarjetaConFilas(QStringLiteral("privacidad"), privacidad));

    // 6. Deletion, for business clients only.
    lista->anadirEspacio(16);
    if (cliente) {
        auto* borrar = new BotonEnLineas(t(QStringLiteral("Eliminar mi cuenta")));
        borrar->setObjectName(QStringLiteral("eliminar-cuenta"));
        ponerClase(borrar, "contorno");
        // The red goes into the icon and the style sheet as a fixed value, so both are set again
        // when seguirTema calls back with a light or dark theme. The single arg() fills both
        // places marked %1.
        seguirTema(borrar, [borrar](bool oscuro) {
            const QColor rojo = tinta(oscuro, colorCuenta(Colores::rojo));
            borrar->setIcon(icono(QStringLiteral("delete"), rojo));
            borrar->setStyleSheet(QStringLiteral("color: %1; border-color: %1;").arg(rojo.name()));
        });
        connect(borrar, &QPushButton::clicked, this, [this] { lanzar(eliminar()); });
        lista->anadir(borrar);
    } else {
        auto* solo = new Texto(QStringLiteral("Las cuentas del equipo las da de alta y de baja el jefe."));
        solo->setObjectName(QStringLiteral("cuentas-equipo"));
        solo->setFont(fuenteTema(12));
        solo->setAlignment(Qt::AlignCenter);
        solo->setWordWrap(true);
        ponerClase(solo, "secundario");
        lista->anadir(solo);
    }

    // 7. What the deletion takes away.
    auto* queSeBorra = botonTexto(QStringLiteral("que-se-borra"), QStringLiteral("Qué se borra al eliminar la cuenta"));
    const QString enlaceBorrar = base + QStringLiteral("/eliminar-cuenta");
    connect(queSeBorra, &QPushButton::clicked, this, [this, enlaceBorrar] { lanzar(abrirEnlace(this, enlaceBorrar)); });
    lista->anadir(queSeBorra, Qt::AlignHCenter);
    return lista;
}

// ---------------------------------------------------------------------------------------------------
// The shared sheet

QCoro::Task<bool> CuentaPagina::hoja(QString titulo, QList<QWidget*> campos, Envio enviar, QString boton)
{
    // `this` is the sheet's context: if the page closes, pulsar finds it missing and sends
    // nothing.
    auto* h = new HojaCuenta(this, titulo, std::move(campos), std::move(enviar), boton);
    QCoro::Task<Json> mostrada = h->mostrar();
    const Json valor = co_await std::move(mostrada);
    // Only the "yes" from a successful send counts; a sheet closed in another way gives false. The
    // type is tested first because get<std::string>() throws on a value that is not a string.
    co_return valor.is_string() && valor.get<std::string>() == "yes";
}

// Edits the name and phone, starting from the values of the last load. The email appears only
// inside a note, so it is never part of what is sent.
QCoro::Task<> CuentaPagina::datos()
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    QLineEdit* nombre = campo(QStringLiteral("nombre"), QStringLiteral("Nombre"), json::texto(datos_, "nombre"));
    QLineEdit* telefono = campo(QStringLiteral("telefono"), QStringLiteral("Teléfono"), json::texto(datos_, "telefono"));
    telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // A Literal, since the sentence is already translated and has the email filled in.
    auto* nota = new Literal(t(QStringLiteral("Correo: {}. Para cambiarlo, escríbenos."), {json::texto(datos_, "email")}));
    nota->setObjectName(QStringLiteral("nota"));
    nota->setFont(fuenteTema(12));
    nota->setWordWrap(true);
    ponerClase(nota, "secundario");
    // The fields are read when the button is pressed, not when the sheet opens, so a second
    // attempt sends what was corrected after a refusal.
    QCoro::Task<bool> abierta = hoja(QStringLiteral("Mis datos"), {nombre, telefono, nota}, [api, nombre, telefono] {
        return cuenta::guardarDatos(*api, nombre->text().trimmed(), telefono->text().trimmed());
    });
    const bool hecho = co_await std::move(abierta);
    if (!vivo || !hecho)
        co_return;
    avisar(this, QStringLiteral("Datos guardados."));
    QCoro::Task<> otraVez = recargar();
    co_await std::move(otraVez);
}

// Nothing is checked on this side, neither the length nor that both new passwords match. All three
// texts go to the server, and a refusal is shown in the sheet with the fields still filled.
QCoro::Task<> CuentaPagina::clave()
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    QLineEdit* actual = campoOculto(QStringLiteral("clave-actual"), QStringLiteral("La de ahora"));
    QLineEdit* nueva = campoOculto(QStringLiteral("clave-nueva"), QStringLiteral("La nueva (mín. 10, letras y números)"));
    QLineEdit* repetida = campoOculto(QStringLiteral("clave-repetida"), QStringLiteral("Repite la nueva"));
    QCoro::Task<bool> abierta =
        hoja(QStringLiteral("Cambiar la contraseña"), {actual, nueva, repetida}, [api, actual, nueva, repetida] {
            // Passwords go exactly as typed: blanks may be part of them.
            return cuenta::cambiarClave(*api, actual->text(), nueva->text(), repetida->text());
        });
    const bool hecho = co_await std::move(abierta);
    if (vivo && hecho)
        avisar(this, QStringLiteral("Contraseña cambiada. Se han cerrado tus otras sesiones."));
}

QCoro::Task<> CuentaPagina::foto()
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    OpcionesAdjuntos op;
    op.soloFotos = true;
    QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(this, api->dispositivo(), op);
    const QList<Adjunto> elegidas = co_await std::move(eleccion);
    // `vivo` is tested first because montada(this) needs a page that still exists. An empty list
    // means no photo was picked; if several come back, the first is used.
    if (!vivo || !api || elegidas.isEmpty() || !montada(this))
        co_return;
    QCoro::Task<Json> subida = cuenta::subirFoto(*api, elegidas.first());
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(subida), QStringLiteral("Foto guardada."));
    const std::optional<Json> respuesta = co_await std::move(intento);
    if (!respuesta)
        co_return;
    // Every picture of the signed-in person follows at once, even if the page closed meanwhile.
    if (api)
        api->ponerFoto(json::en(*respuesta, "avatar"));
    // The page is checked apart from the Api: the new photo is handed to the session in any case,
    // while the reload needs the page.
    if (vivo) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

QCoro::Task<> CuentaPagina::quitarFoto()
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Quitar");
    QCoro::Task<bool> pregunta =
        confirmar(this, QStringLiteral("Quitar la foto"), QStringLiteral("Volverán a salir tus iniciales."), op);
    const bool si = co_await std::move(pregunta);
    // The question stays open for as long as the person likes, so the page and the session are
    // both checked again before anything is sent.
    if (!vivo || !api || !si || !montada(this))
        co_return;
    QCoro::Task<Json> envio = cuenta::quitarFoto(*api);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Foto quitada."));
    const bool bien = (co_await std::move(intento)).has_value();
    if (!bien)
        co_return;
    // A null avatar is the counterpart of the one foto() passes: the person has no picture from
    // now on.
    if (api)
        api->ponerFoto(Json());
    if (vivo) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

QCoro::Task<> CuentaPagina::invitar()
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    QLineEdit* nombre = campo(QStringLiteral("invitar-nombre"), QStringLiteral("Nombre"));
    QLineEdit* correo = campo(QStringLiteral("invitar-correo"), QStringLiteral("Correo"));
    correo->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    auto* filaEmpleado = new FilaInterruptor(QStringLiteral("Es un empleado"));
    Interruptor* empleado = filaEmpleado->interruptor();
    empleado->setObjectName(QStringLiteral("invitar-empleado"));
    // Set before the signals are connected, so toggled does not reach the explanation; that is why
    // explicar(true) is called by hand below. An invitation therefore starts with the narrower
    // access.
    empleado->setChecked(true);
    auto* explicacion = new Texto;
    explicacion->setObjectName(QStringLiteral("invitar-explicacion"));
    explicacion->setWordWrap(true);
    ponerClase(explicacion, "secundario");
    // Gives the untranslated sentence to the Texto, and is used both for the first showing and for
    // later changes of the switch.
    auto explicar = [explicacion](bool si) {
        explicacion->ponerTexto(si ? QStringLiteral("Verá los servicios, las peticiones y tu negocio, pero no los pagos; "
                                                    "no podrá contratar ni cambiar la cuenta.")
                                   : QStringLiteral("Verá y podrá hacer lo mismo que tú."));
    };
    explicar(true);
    // The switch asks through `pedido` before changing. Nothing has to be confirmed by the server
    // here, so the wish is granted at once, and the toggled signal that follows updates the
    // explanation.
    connect(empleado, &Interruptor::pedido, empleado, [empleado](bool si) { empleado->setChecked(si); });
    connect(empleado, &Interruptor::toggled, explicacion, explicar);
    auto* nota = new Texto(QStringLiteral("Le llega un enlace para crear su contraseña."));
    nota->setFont(fuenteTema(12));
    nota->setWordWrap(true);
    ponerClase(nota, "secundario");
    // The two text widgets and the switch row go in the same list as the inputs, so the sheet
    // stacks and owns them in this order.
    QCoro::Task<bool> abierta = hoja(
        QStringLiteral("Invitar a alguien de tu empresa"), {nombre, correo, filaEmpleado, explicacion, nota},
        [api, nombre, correo, empleado] {
            // Empty fields go as they are: the server answers with what is missing.
            return cuenta::invitar(*api, nombre->text().trimmed(), correo->text().trimmed(), empleado->isChecked());
        },
        QStringLiteral("Invitar"));
    const bool hecho = co_await std::move(abierta);
    if (!vivo || !hecho)
        co_return;
    avisar(this, QStringLiteral("Invitación enviada."));
    QCoro::Task<> otraVez = recargar();
    co_await std::move(otraVez);
}

// Opens the two-step page and reloads whatever it returns, so the row and its number of codes are
// right again even if the person just went back.
QCoro::Task<> CuentaPagina::dosPasos(bool activo)
{
    QPointer<CuentaPagina> vivo(this);
    Json args = Json::object();
    args["activo"] = activo;
    QCoro::Task<Json> abierta = ir(this, crearPagina(QStringLiteral("DosPasosPagina"), api_, usuario_, args));
    co_await std::move(abierta);
    if (vivo) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

// Sends the opposite of the role in the record: an employee gets full access, and someone with
// full access becomes an employee. `persona` is taken by value so the coroutine keeps its own copy
// across the waits.
QCoro::Task<> CuentaPagina::cambiarRol(Json persona)
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QCoro::Task<Json> envio = cuenta::cambiarRol(*api_, json::texto(persona, "id"), !json::verdad(persona, "empleado"));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const bool bien = (co_await std::move(intento)).has_value();
    if (vivo && bien) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

QCoro::Task<> CuentaPagina::verPermisos(Json persona, Json modulos)
{
    QPointer<CuentaPagina> vivo(this);
    Json args = Json::object();
    args["persona"] = persona;
    args["modulos"] = modulos;
    QCoro::Task<Json> abierta = ir(this, crearPagina(QStringLiteral("PermisosEmpleadoPagina"), api_, usuario_, args));
    const Json guardado = co_await std::move(abierta);
    // The reload happens only if the page returned true. The type is tested before get<bool>(),
    // which would throw on the null of a page left without saving.
    if (vivo && guardado.is_boolean() && guardado.get<bool>()) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

QCoro::Task<> CuentaPagina::quitarPersona(Json persona)
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Quitar");
    op.peligro = true;
    // The name is the person's own: only the rest of the sentence is ours to translate.
    const QString texto = json::texto(persona, "nombre") + t(QStringLiteral(" dejará de poder entrar."));
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Quitar el acceso"), texto, op);
    const bool si = co_await std::move(pregunta);
    // api_ is a member, so it may be read only after `vivo` has shown that the page still exists;
    // the order of these tests matters.
    if (!vivo || !si || !montada(this) || !api_)
        co_return;
    QCoro::Task<Json> envio = cuenta::quitarPersona(*api_, json::texto(persona, "id"));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const bool bien = (co_await std::move(intento)).has_value();
    if (vivo && bien) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

// Closes the session of another phone without asking first, unlike quitarPersona. The reload then
// takes the list from the server again.
QCoro::Task<> CuentaPagina::cerrarDispositivo(Json dispositivo)
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QCoro::Task<Json> envio = cuenta::cerrarDispositivo(*api_, json::texto(dispositivo, "id"));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Sesión cerrada."));
    const bool bien = (co_await std::move(intento)).has_value();
    if (vivo && bien) {
        QCoro::Task<> otraVez = recargar();
        co_await std::move(otraVez);
    }
}

// ---------------------------------------------------------------------------------------------------
// The data export

QCoro::Task<> CuentaPagina::descargar()
{
    if (!api_)
        co_return;
    // exportar catches nothing itself, so a failure while fetching, writing or sharing travels in
    // its task to intentar.
    QCoro::Task<> exportacion = exportar();
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(exportacion));
    co_await std::move(intento);
}

// Fetches the data, writes a temporary file and then offers it for sharing. The page is checked
// after the first two waits, since what has to be done on a closed page differs: after the fetch
// there is nothing to undo, after the write there is a file.
QCoro::Task<> CuentaPagina::exportar()
{
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    QCoro::Task<Json> pedido = cuenta::exportar(*api);
    const Json datos = co_await std::move(pedido);
    if (!vivo || !api)
        co_return;
    const std::string texto = datos.dump(2, ' ', false, Json::error_handler_t::replace);
    const QByteArray bytes(texto.data(), static_cast<qsizetype>(texto.size()));
    // Written first to learn where it lies, so the page can take the personal data away again.
    const std::shared_ptr<Dispositivo> dispositivo = api->dispositivo();
    QCoro::Task<QString> escrito = dispositivo->temporal(kExportacion, bytes);
    const QString donde = co_await std::move(escrito);
    // The page's destructor ran while exportado_ was still empty, so it could not remove this
    // file. It has to be deleted here.
    if (!vivo) {
        QFile::remove(donde);
        co_return;
    }
    // Noted before sharing starts, so a page closed while the share is still open removes the file
    // too.
    exportado_ = donde;
    QCoro::Task<> compartido = dispositivo->compartirArchivo(kExportacion, bytes);
    co_await std::move(compartido);
}

// ---------------------------------------------------------------------------------------------------
// Deleting the account

bool CuentaPagina::confirmacionValida(const QString& escrito)
{
    // Blanks around the word and its case do not matter: " eliminar " becomes "ELIMINAR" and
    // passes, while "ELIMINAR YA" does not. The word in the app's current language is accepted as
    // well, and is put through the same steps in case its translation is not in capitals.
    const QString e = escrito.trimmed().toUpper();
    return e == kPalabra || e == t(kPalabra).trimmed().toUpper();
}

// Asks for the password and the typed word, deletes the account and goes to the sign-in page.
// Cancelling leaves everything as it was, and so does a refusal, which is shown as a notice on the
// page.
QCoro::Task<> CuentaPagina::eliminar()
{
    if (!api_)
        co_return;
    QPointer<CuentaPagina> vivo(this);
    QPointer<Api> api = api_;

    auto* d = new QDialog(this);
    d->setObjectName(QStringLiteral("dialogo-eliminar"));
    // The dialog and its fields are deleted after closing, so nothing in them may be read once the
    // wait below is over.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(t(QStringLiteral("Eliminar mi cuenta")));
    auto* capas = new QVBoxLayout(d);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(12);
    QLabel* titulo = tituloDialogo(QStringLiteral("Eliminar mi cuenta"), d);
    capas->addWidget(titulo);
    auto* texto = new Texto(QStringLiteral(
        "Se borran al momento tu usuario, tus sesiones, tus archivos y tus conversaciones, y tus planes se dan de baja "
        "(no se vuelve a cobrar). Los pagos y los datos de facturación se conservan bloqueados 6 años porque lo exige la "
        "ley. No se puede deshacer."), d);
    texto->setWordWrap(true);
    capas->addWidget(texto);
    QLineEdit* clave = campoOculto(QStringLiteral("del-clave"), QStringLiteral("Tu contraseña"));
    clave->setParent(d);
    capas->addWidget(clave);
    QLineEdit* palabra = campo(QStringLiteral("del-confirmar"), QStringLiteral("Escribe ELIMINAR"));
    palabra->setParent(d);
    capas->addWidget(palabra);
    const BotonesDialogo botones = botonesDialogo(
        d, {.si = QStringLiteral("Eliminar"), .nombreNo = QStringLiteral("no"), .nombreSi = QStringLiteral("si"), .peligro = true});
    QPushButton* si = botones.si;
    // In a QDialog an auto-default button can be pressed by Enter from a field. Turned off, so
    // that typing the password and hitting Enter does not start the deletion.
    si->setAutoDefault(false);
    si->setEnabled(false);
    // Checked again at each change, so the button is disabled once more if the word is altered
    // after being right.
    connect(palabra, &QLineEdit::textChanged, si, [si](const QString& e) { si->setEnabled(confirmacionValida(e)); });
    capas->addWidget(botones.caja);

    // The password is taken as the dialog finishes, while its field still exists.
    auto password = std::make_shared<std::optional<QString>>();
    // The holder is shared between this slot and the coroutine, which reads it after the dialog
    // has finished. It stays without a value when the dialog is cancelled. The word is tested here
    // too, so accepting by a way other than the button also needs it.
    connect(d, &QDialog::finished, d, [password, clave, palabra](int r) {
        if (r == QDialog::Accepted && confirmacionValida(palabra->text()))
            *password = clave->text();
    });
    clave->setFocus();
    QCoro::Task<int> espera = esperarDialogo(d);
    co_await std::move(espera);
    // No value in the holder means the person did not accept. The page and the session are checked
    // as well, as the dialog may have been open for long.
    if (!vivo || !api || !*password || !montada(this))
        co_return;

    // Found now: once the session is cleared the shell this page lives in may go.
    QPointer<Navegador> nav = Navegador::raizDe(this);
    // Set only after the await returns normally, so an exception leaves it false and the page
    // stays where it is.
    bool hecho = false;
    try {
        QCoro::Task<Json> baja = api->eliminarCuenta(**password);
        // The password is dropped from the shared holder as soon as the request has been started,
        // not kept there through the wait.
        password->reset();
        co_await std::move(baja);
        hecho = true;
    } catch (...) {
        // current_exception() has a value only inside the handler, so the notice is given here and
        // not after the block.
        if (montada(vivo))
            avisar(vivo, std::current_exception());
    }
    if (!hecho || !vivo || !nav || !api)
        co_return;
    // The last step, because this page is among those being replaced; nothing after it may touch a
    // member.
    nav->reemplazarTodo(crearPagina(QStringLiteral("EntrarPagina"), api));
}

// Registers the page under its name while static objects are being set up, so crearPagina can
// build it from the text alone. The third parameter, the arguments, goes unused: this page needs
// just the session and its user.
static const RegistroPagina registroCuenta(QStringLiteral("CuentaPagina"),
                                           [](Api* api, const Json& usuario, const Json&) -> Pagina* {
                                               return new CuentaPagina(api, usuario);
                                           });
