/*
 * Builds the settings page and the licences page and registers both by name. Device preferences
 * run in a loop: a control hands a small edit to cambiar, which passes it to the shared
 * Preferencias, and pintar copies the stored values back onto the widgets. The lock and the
 * notices go through coroutines first, because the system has to answer before anything is stored.
 * The notice and e-mail kinds live on the server instead: two loaders fetch them, construirSeccion
 * turns them into switches, and cambiarServidor sends one change and reloads. Coroutines that
 * touch the page after a wait first check through a QPointer that it still exists.
 */
#include "formato.h"
#include "pantallas/ajustes/ajustes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "api.h"
#include "avisos_movil.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/servidor.h"
#include "pantallas/ajustes/ajustes_mas.h"
#include "preferencias.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "version.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A namespace-scope object, so its constructor runs without a call from this code. The factory
// ignores both Json arguments: the page needs nothing but the Api.
const RegistroPagina registroAjustes(QStringLiteral("AjustesPagina"),
                                     [](Api* api, const Json&, const Json&) -> Pagina* { return new AjustesPagina(api); });
const RegistroPagina registroLicencias(QStringLiteral("LicenciasPagina"),
                                       [](Api*, const Json&, const Json&) -> Pagina* { return new LicenciasPagina; });

// The highest position, not the number of stops: positions run from 0 to 13, which makes 14 sizes,
// and 0.85 + 13 * 0.05 gives 1.5.
constexpr int kPosiciones = 13; // steps of the size slider: 0.85 to 1.5

const QString kSinPermiso =
    QStringLiteral("El móvil no deja enseñar avisos de Korvela. Actívalos en los ajustes del sistema.");

// A row that runs an action: icon, title and an optional second line.
Tocable* fila(const QString& objeto, const QString& nombreIcono, const QString& titulo, const QString& texto,
              std::function<void()> alTocar)
{
    auto* c = new Tocable(std::move(alTocar));
    c->setObjectName(objeto);
    // Translated once, when the row is built; nothing here sets it again when the language
    // changes.
    c->setAccessibleName(t(titulo));
    auto* linea = new QHBoxLayout(c);
    linea->setContentsMargins(14, 12, 14, 12);
    linea->setSpacing(14);
    linea->addWidget(new IconoVista(nombreIcono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, c),
                     0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto* t1 = new Texto(titulo, c);
    t1->setFont(fuenteTema(15, QFont::Medium));
    t1->setWordWrap(true);
    columna->addWidget(t1);
    if (!texto.isEmpty()) {
        auto* t2 = new Literal(texto, c);
        t2->setObjectName(QStringLiteral("texto"));
        ponerClase(t2, "secundario");
        columna->addWidget(t2);
    }
    linea->addLayout(columna, 1);
    return c;
}

// Wraps a widget with a left margin. The layout makes the child belong to the wrapper, and the
// wrapper has no parent yet, so the caller must put it in a layout that takes it over.
QWidget* sangrado(QWidget* hijo, int izquierda)
{
    auto* w = new QWidget;
    auto* capas = new QVBoxLayout(w);
    capas->setContentsMargins(izquierda, 0, 0, 0);
    capas->addWidget(hijo);
    return w;
}

} // namespace

// ---------------------------------------------------------------- text size

double letraDePosicion(int posicion)
{
    // Positions outside 0 to 13 are clamped rather than refused. Position 3 gives 0.85 + 0.15 =
    // 1.0 and position 20 counts as 13, which gives 1.5.
    const double valor = 0.85 + 0.05 * std::clamp(posicion, 0, kPosiciones);
    // Rounded to the nearest 0.05 so that 1.45 is stored, not a value a hair away from it.
    return std::round(valor * 20) / 20;
}

// Inverse of letraDePosicion: 1.0 gives 0.15 * 20 = 3. It rounds instead of truncating, because a
// product a hair under 12 would otherwise land on 11. A stored factor outside the range goes to
// the nearest end, so 2.0 gives 13.
int posicionDeLetra(double letra) { return std::clamp(static_cast<int>(std::lround((letra - 0.85) * 20)), 0, kPosiciones); }

// Rounded because 1.15 * 100 falls just below 115 in floating point and a plain cast would show
// 114.
int porcentajeLetra(double letra) { return static_cast<int>(std::lround(letra * 100)); }

// ---------------------------------------------------------------- AjustesPagina

AjustesPagina::AjustesPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Ajustes"), padre), api_(api)
{
    setObjectName(QStringLiteral("ajustes"));
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("lista-ajustes"));

    // Look.
    lista->anadir(new Titulo(QStringLiteral("Aspecto")));
    // Segments of one width and one height, whatever their words.
    auto* temas = new QWidget;
    auto* lineaTemas = new DisposicionFilaIgual(temas, 0);
    // The first text of each entry is the value stored in the preferences and compared in pintar,
    // so changing it would orphan the themes already saved. The second is the wording to translate
    // and the third the icon.
    const QList<std::array<QString, 3>> opciones = {
        {QStringLiteral("sistema"), QStringLiteral("Como Windows"), QStringLiteral("computer")},
        {QStringLiteral("claro"), QStringLiteral("Claro"), QStringLiteral("light_mode")},
        {QStringLiteral("oscuro"), QStringLiteral("Oscuro"), QStringLiteral("dark_mode")},
    };
    for (const auto& [clave, nombre, ic] : opciones) {
        auto* b = new BotonEnLineas(iconoElegible(ic, QPalette::Highlight), t(nombre), temas);
        b->setObjectName(QStringLiteral("tema-") + clave);
        b->setCheckable(true);
        ponerClase(b, "contorno");
        // Lets pintar tell which theme a button stands for without relying on the order of temas_.
        b->setProperty("tema", clave);
        connect(b, &QPushButton::clicked, this, [this, clave] {
            if (api_)
                cambiar([clave](Preferencias& p) { p.tema = clave; });
            // A checkable button flips itself when clicked, so pressing the theme already in use
            // would leave it unchecked. Painting again puts the check marks back in line with the
            // stored theme.
            pintar();
        });
        // The button is the context object, so the connection goes away with it.
        connect(Idioma::avisador(), &Idioma::cambiado, b, [b, nombre] { b->setText(t(nombre)); });
        lineaTemas->addWidget(b);
        temas_ << b;
    }
    lista->anadir(temas);

    letraTexto_ = new Literal;
    letraTexto_->setObjectName(QStringLiteral("letra-texto"));
    letraTexto_->setContentsMargins(0, 16, 0, 4);
    lista->anadir(letraTexto_);
    auto* lineaLetra = new QWidget;
    auto* filaLetra = new QHBoxLayout(lineaLetra);
    filaLetra->setContentsMargins(0, 0, 0, 0);
    letra_ = new QSlider(Qt::Horizontal, lineaLetra);
    letra_->setObjectName(QStringLiteral("ajuste-letra"));
    // Set before valueChanged is connected, so preparing the slider cannot store a size.
    letra_->setRange(0, kPosiciones);
    letra_->setSingleStep(1);
    letra_->setPageStep(1);
    letra_->setTickPosition(QSlider::TicksBelow);
    letra_->setTracking(true);
    letra_->setAccessibleName(t(QStringLiteral("Tamaño de la letra")));
    // Every step while dragging: the whole client follows at once.
    connect(letra_, &QSlider::valueChanged, this, [this](int posicion) {
        const double valor = letraDePosicion(posicion);
        cambiar([valor](Preferencias& p) { p.letra = valor; });
        pintar();
    });
    filaLetra->addWidget(letra_, 1);
    letraValor_ = new Literal(QString(), lineaLetra);
    letraValor_->setObjectName(QStringLiteral("letra-valor"));
    // As wide as the widest percentage, so the slider keeps its length; measured again at each text size.
    const auto anchoValor = [v = letraValor_] { v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("150 %")) + 8); };
    anchoValor();
    alAplicarTema(letraValor_, anchoValor);
    letraValor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filaLetra->addWidget(letraValor_);
    lista->anadir(lineaLetra);

    // Language.
    lista->anadir(new Titulo(QStringLiteral("Idioma")));
    auto* lineaIdioma = new QWidget;
    auto* filaIdioma = new QHBoxLayout(lineaIdioma);
    filaIdioma->setContentsMargins(0, 0, 0, 0);
    filaIdioma->setSpacing(12);
    filaIdioma->addWidget(new IconoVista(QStringLiteral("computer"), 24,
                                         [](const QWidget* w) { return w->palette().color(QPalette::Text); }, lineaIdioma));
    idioma_ = new Desplegable(lineaIdioma);
    idioma_->setObjectName(QStringLiteral("ajuste-idioma"));
    idioma_->setAccessibleName(t(QStringLiteral("Idioma")));
    // The language names read the same in every language.
    idioma_->addItem(t(QStringLiteral("Como Windows")), QStringLiteral("auto"));
    idioma_->addItem(QStringLiteral("Castellano"), QStringLiteral("es"));
    idioma_->addItem(QStringLiteral("Català"), QStringLiteral("ca"));
    idioma_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so pintar
    // can select an entry without storing it again. The code to store travels as the item's data,
    // apart from the visible name.
    connect(idioma_, &QComboBox::activated, this, [this](int i) {
        const QString codigo = idioma_->itemData(i).toString();
        cambiar([codigo](Preferencias& p) { p.idioma = codigo; });
        pintar();
    });
    connect(Idioma::avisador(), &Idioma::cambiado, idioma_,
            [this] { idioma_->setItemText(0, t(QStringLiteral("Como Windows"))); });
    filaIdioma->addWidget(idioma_, 1);
    lista->anadir(lineaIdioma);

    // Security.
    lista->anadir(new Titulo(QStringLiteral("Seguridad")));
    uso_ = new FilaInterruptor(QStringLiteral("Ayudar a mejorar la app"),
                               QStringLiteral("Cuenta cuántas veces abres cada pantalla y nos manda solo esas sumas, "
                                              "sin saber quién eres ni desde qué móvil."));
    uso_->interruptor()->setObjectName(QStringLiteral("ajuste-uso"));
    connect(uso_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) {
        cambiar([nuevo](Preferencias& p) { p.uso = nuevo; });
        pintar();
    });
    lista->anadir(uso_);
    bloqueo_ = new FilaInterruptor(QStringLiteral("Pedir Windows Hello (huella, cara o PIN)"));
    bloqueo_->interruptor()->setObjectName(QStringLiteral("ajuste-bloqueo"));
    // The lock is not stored straight from the switch, unlike the usage count: cambiarBloqueo has
    // the user verified first.
    connect(bloqueo_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) { lanzar(cambiarBloqueo(nuevo)); });
    lista->anadir(bloqueo_);

    // Notifications on this computer.
    lista->anadir(new Titulo(QStringLiteral("Avisos en este ordenador")));
    avisos_ = new FilaInterruptor(QStringLiteral("Recibir avisos"),
                                  QStringLiteral("Con la app abierta (aunque esté minimizada) se miran cada minuto y "
                                                 "salen como avisos de Windows."));
    avisos_->interruptor()->setObjectName(QStringLiteral("ajuste-avisos"));
    connect(avisos_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) { lanzar(cambiarAvisos(nuevo)); });
    lista->anadir(avisos_);
    // A fixed place in the list for the notice kinds. pintar adds and removes their loader in
    // here, so it stays under its switch however often notices are turned on and off.
    auto* hueco = new QWidget;
    huecoAvisos_ = new QVBoxLayout(hueco);
    huecoAvisos_->setContentsMargins(0, 0, 0, 0);
    lista->anadir(hueco);

    // Created once and kept whatever the notice switch says: the e-mail kinds do not depend on
    // notices on this computer.
    cargadorCorreos_ = nuevoCargador(false);
    lista->anadir(cargadorCorreos_);

    // About.
    lista->anadir(new Titulo(QStringLiteral("Sobre la app")));
    QString numero = version::completa();
    // Turns a number such as 1.2.3+45 into 1.2.3 (45).
    numero.replace(QLatin1Char('+'), QStringLiteral(" (")).append(QLatin1Char(')'));
    auto* filaVersion = fila(QStringLiteral("version"), QStringLiteral("info_outline"), QStringLiteral("Versión"), numero, {});
    lista->anadir(filaVersion);
    lista->anadir(fila(QStringLiteral("borrar-copias"), QStringLiteral("cleaning_services"),
                       QStringLiteral("Borrar lo guardado para ver sin conexión"), {}, [this] { lanzar(borrarCopias()); }));
    lista->anadir(fila(QStringLiteral("licencias"), QStringLiteral("description"), QStringLiteral("Licencias de código abierto"),
                       {}, [this] { lanzar(ir(this, new LicenciasPagina)); }));
    lista->columna()->setSpacing(6);
    ponerContenido(lista);

    // Keeps the page in step with changes to the preferences made elsewhere as well as with its
    // own.
    if (api_)
        connect(&api_->prefs(), &Preferencias::cambiado, this, &AjustesPagina::pintar);
    // Has to come after all the controls are built, since pintar uses them without checking for
    // null. It also creates the notices loader when they are already on.
    pintar();
    lanzar(comprobarBloqueo());
}

// Hands the edit over without waiting for it to finish. Without an Api the edit is dropped.
void AjustesPagina::cambiar(std::function<void(Preferencias&)> cambio)
{
    if (api_)
        lanzar(api_->prefs().cambiar(std::move(cambio)));
}

// The one place where stored preferences reach the widgets. It may be called at any time and
// repeatedly: it sets values from the preferences and creates or removes the notices loader only
// when the stored setting and the loader disagree. Without an Api it leaves the widgets as they
// are.
void AjustesPagina::pintar()
{
    if (!api_)
        return;
    const Preferencias& p = api_->prefs();
    for (QPushButton* b : temas_) {
        const bool elegido = b->property("tema").toString() == p.tema;
        b->setChecked(elegido);
    }
    {
        // setValue would emit valueChanged, whose handler stores the size and calls pintar again.
        // While the user holds the handle the position is left alone, so that painting in the
        // middle of a drag does not pull it away.
        const QSignalBlocker bloqueo(letra_);
        if (!letra_->isSliderDown())
            letra_->setValue(posicionDeLetra(p.letra));
    }
    const QString pct = conUnidad(QString::number(porcentajeLetra(p.letra)), QStringLiteral("%"));
    letraTexto_->setText(t(QStringLiteral("Tamaño de la letra: ")) + pct);
    letraValor_->setText(pct);
    letra_->setToolTip(pct);
    {
        const QSignalBlocker bloqueo(idioma_);
        // A stored code missing from the list gives -1 and falls back to entry 0, the one that
        // follows the system.
        const int i = idioma_->findData(p.idioma);
        idioma_->setCurrentIndex(i < 0 ? 0 : i);
    }
    uso_->ponerValor(p.uso);

    bloqueo_->ponerValor(p.bloqueo);
    // puedeBloquear_ has three states. Before the check answers it equals neither true nor false,
    // so the usual text is shown while the switch is disabled, unless the lock is already on. Only
    // a definite no brings the text about Windows Hello not being configured.
    bloqueo_->ponerTexto(puedeBloquear_ == false ? QStringLiteral("Este ordenador no tiene Windows Hello configurado.")
                                                 : QStringLiteral("Al abrir la app o volver a ella después de un minuto."));
    // Always enabled while the lock is on, so that it can be switched off.
    const bool bloqueoActivo = puedeBloquear_ == true || p.bloqueo;
    bloqueo_->setEnabled(bloqueoActivo);

    avisos_->ponerValor(p.avisos);
    // Acts on the change only: with notices on and a loader present, or off and none, nothing
    // happens, so repeated painting does not fetch the list again.
    if (p.avisos && !cargadorAvisos_) {
        cargadorAvisos_ = nuevoCargador(true);
        huecoAvisos_->addWidget(cargadorAvisos_);
    } else if (!p.avisos && cargadorAvisos_) {
        // Gone at once; it loads again when notices come back on.
        cargadorAvisos_->hide();
        cargadorAvisos_->setParent(nullptr);
        // The object lives on until control returns to the event loop, so a call still running in
        // it can finish.
        cargadorAvisos_->deleteLater();
        // Cleared by hand because the QPointer empties itself only when the object is really
        // destroyed. If notices came back on before that, pintar would take the departing loader
        // for a live one and add none.
        cargadorAvisos_ = nullptr;
    }
}

// Asks the device whether it can verify its user and paints the lock row with the answer. Until
// then puedeBloquear_ stays empty.
QCoro::Task<> AjustesPagina::comprobarBloqueo()
{
    QPointer<AjustesPagina> vivo(this);
    if (!api_)
        co_return;
    // This shared pointer is held by the coroutine, so the device object outlives the wait even if
    // the page is closed meanwhile.
    std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    QCoro::Task<bool> consulta = dispositivo->puedeBloquear();
    const bool puede = co_await consulta;
    if (!vivo)
        co_return;
    puedeBloquear_ = puede;
    pintar();
    Q_EMIT bloqueoComprobado();
}

// Asks the system to verify the user before turning the lock on and also before turning it off, so
// that someone who finds the app open cannot simply remove it. A refused or failed verification
// leaves the stored value as it was.
QCoro::Task<> AjustesPagina::cambiarBloqueo(bool nuevo)
{
    QPointer<AjustesPagina> vivo(this);
    // One prompt at a time.
    if (!api_ || pidiendoBloqueo_)
        co_return;
    // Set before the first wait, so a second press while the prompt is open returns at the check
    // above.
    pidiendoBloqueo_ = true;
    std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    // The reason goes to the system prompt as written.
    const QString motivo = nuevo ? QStringLiteral("Activar el bloqueo") : QStringLiteral("Quitar el bloqueo");
    QCoro::Task<bool> prueba = dispositivo->desbloquear(motivo);
    const bool verificado = co_await prueba;
    if (!vivo)
        co_return;
    // A member, so it can be touched only after the check that the page is still there.
    pidiendoBloqueo_ = false;
    if (!verificado || !api_)
        co_return;
    cambiar([nuevo](Preferencias& p) { p.bloqueo = nuevo; });
    pintar();
}

// Turning notices on asks for permission, stores the setting and then starts the service with the
// app information. Turning them off needs no permission and just stops the background part.
// Without a service only the preference changes.
QCoro::Task<> AjustesPagina::cambiarAvisos(bool nuevo)
{
    QPointer<AjustesPagina> vivo(this);
    if (!api_ || cambiandoAvisos_)
        co_return;
    cambiandoAvisos_ = true;
    QPointer<AvisosMovil> servicio = Entorno::avisosDe(this);
    // Copied into the coroutine because the page may be closed while the app information is on its
    // way. The service is still started then, using locals alone, and the page's own members are
    // touched only after the last check.
    QPointer<Api> api = api_;
    if (nuevo && servicio) {
        QCoro::Task<bool> permiso = servicio->pedirPermiso();
        const bool concedido = co_await permiso;
        if (!vivo)
            co_return;
        // Leaves before the edit below, so a refusal changes neither the setting nor the mark that
        // the question was asked. The flag has to be released here for the next attempt to get
        // through.
        if (!concedido) {
            cambiandoAvisos_ = false;
            avisar(this, kSinPermiso);
            co_return;
        }
    }
    // Both fields travel in one edit, and turning notices off by hand marks the question as asked
    // too.
    cambiar([nuevo](Preferencias& p) {
        p.avisos = nuevo;
        p.avisosPreguntado = true;
    });
    pintar();
    if (nuevo && servicio && api) {
        QCoro::Task<std::optional<Json>> consulta = api->info();
        const std::optional<Json> info = co_await consulta;
        // The poll restarts even when the app information could not be read.
        if (servicio) {
            // Stays empty when the information did not arrive or its member is not an object; the
            // service is started in either case.
            std::optional<Json> firebase;
            if (info && json::en(*info, "firebase").is_object())
                firebase = json::en(*info, "firebase");
            servicio->encender(firebase);
        }
    } else if (!nuevo && servicio) {
        servicio->apagarSegundoPlano();
    }
    if (!vivo)
        co_return;
    cambiandoAvisos_ = false;
    pintar();
}

QCoro::Task<> AjustesPagina::borrarCopias()
{
    QPointer<AjustesPagina> vivo(this);
    if (!api_)
        co_return;
    std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    // The failure has to be reported inside the handler, since std::current_exception gives
    // nothing once the handler has been left.
    try {
        QCoro::Task<> borrado = dispositivo->borrarCache();
        co_await borrado;
    } catch (...) {
        if (vivo)
            avisar(this, std::current_exception());
        co_return;
    }
    if (vivo)
        avisar(this, QStringLiteral("Borrado."));
}

// Makes the loader for one of the two server sections. Both read the whole account on their own
// and differ in the part they draw, so reloading one does not refresh the other.
Cargador* AjustesPagina::nuevoCargador(bool avisos)
{
    QPointer<Api> a = api_;
    auto* c = new Cargador(
        [a]() -> QCoro::Task<Json> {
            // The inner lambda is the coroutine and takes the pointer as a parameter, which is
            // copied into the coroutine's own state. A captured value would live in the lambda
            // object instead, and could be gone by the time the coroutine resumes.
            return [](QPointer<Api> api) -> QCoro::Task<Json> {
                if (!api)
                    throw std::runtime_error("Sin sesión");
                QCoro::Task<Json> carga = ajustes::leerCuenta(*api);
                co_return co_await carga;
            }(a);
        },
        [this, avisos](Cargador* seccion, const Json& datos) {
            // The reload callback is kept by widgets and may be called later, so it holds the
            // loader weakly and does nothing once it is gone.
            QPointer<Cargador> donde(seccion);
            return construirSeccion(seccion, avisos, datos, [donde] {
                if (donde)
                    lanzar(donde->recargar());
            });
        },
        {.callado = true});
    c->setObjectName(avisos ? QStringLiteral("seccion-avisos") : QStringLiteral("seccion-correos"));
    return c;
}

// Draws one section from the account data: a switch for each kind and, for notices, the schedule
// block underneath. With no e-mail kinds it returns an empty widget, so the title does not stand
// alone; with no notice kinds the schedule can still appear.
QWidget* AjustesPagina::construirSeccion(Cargador* cargador, bool avisos, const Json& datos,
                                         const std::function<void()>& recargar)
{
    const Json& lista = json::lista(datos, avisos ? "avisos" : "correos");
    auto* w = new QWidget;
    auto* columna = new QVBoxLayout(w);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(2);
    if (!avisos) {
        if (lista.empty())
            return w;
        columna->addWidget(new Titulo(QStringLiteral("Correos de aviso")));
    }
    const std::string grupo = avisos ? "avisos" : "correos";
    QPointer<Cargador> seccion(cargador);
    for (const Json& tipo : lista) {
        // An entry that is not an object is skipped, and the rest of the list is still shown.
        if (!tipo.is_object())
            continue;
        const QString clave = json::texto(tipo, "clave");
        auto* f = new FilaInterruptor(json::texto(tipo, "texto"), {}, false, true, w);
        f->setObjectName((avisos ? QStringLiteral("fila-aviso-") : QStringLiteral("fila-correo-")) + clave);
        f->interruptor()->setObjectName((avisos ? QStringLiteral("aviso-") : QStringLiteral("correo-")) + clave);
        f->ponerValor(json::verdad(tipo, "activo"));
        // Group and key are captured by value: the list they come from belongs to the loaded data,
        // which the handler must not count on later.
        connect(f->interruptor(), &Interruptor::pedido, this, [this, grupo, clave, seccion](bool nuevo) {
            lanzar(cambiarServidor(grupo, clave, nuevo, seccion));
        });
        // Notice kinds are indented to read as part of the main switch above them; the e-mail
        // kinds have their own title.
        columna->addWidget(avisos ? sangrado(f, 16) : f);
    }
    if (avisos) {
        if (const Json& horario = json::en(datos, "horario_avisos"); horario.is_object())
            columna->addWidget(sangrado(new HorarioAvisos(api_, horario, recargar), 16));
    }
    return w;
}

// Sends one switch to the server and reloads its section if that worked.
QCoro::Task<> AjustesPagina::cambiarServidor(std::string grupo, QString clave, bool nuevo, QPointer<Cargador> seccion)
{
    QPointer<AjustesPagina> vivo(this);
    if (!api_)
        co_return;
    // Carries just the switch that was pressed: group correos, key k and false give {"correos":
    // {"k": false}}.
    Json cambio = Json::object();
    cambio[grupo] = Json::object();
    cambio[grupo][json::s(clave)] = nuevo;
    QCoro::Task<Json> envio = ajustes::guardarPreferencias(*api_, cambio);
    // Turns a failed request into an empty result, so success is simply having a value.
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const bool hecho = (co_await intento).has_value();
    // The switch shows the server's value: it moves with the reload, and stays put on a failure.
    if (hecho && vivo && seccion) {
        QCoro::Task<> recarga = seccion->recargar();
        co_await recarga;
    }
}

// ---------------------------------------------------------------- LicenciasPagina

LicenciasPagina::LicenciasPagina(QWidget* padre) : Pagina(QStringLiteral("Licencias de código abierto"), padre)
{
    setObjectName(QStringLiteral("licencias"));
    struct Biblioteca {
        const char* nombre;
        // Filled in for Qt alone, with the version of the library loaded at run time. The others
        // leave it empty and show just their name.
        QString version;
        const char* licencia;
        const char* web;
    };
    const QList<Biblioteca> bibliotecas = {
        {"Qt", QString::fromLatin1(qVersion()), "GNU LGPL 3.0", "https://www.qt.io/licensing"},
        {"QCoro", {}, "MIT", "https://github.com/qcoro/qcoro"},
        {"JSON for Modern C++", {}, "MIT", "https://github.com/nlohmann/json"},
        {"QtKeychain", {}, "BSD 3-Clause", "https://github.com/frankosterfeld/qtkeychain"},
        {"libqrencode", {}, "GNU LGPL 2.1", "https://fukuchi.org/works/qrencode/"},
        {"Material Design Icons", {}, "Apache 2.0", "https://github.com/google/material-design-icons"},
    };
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("lista-licencias"));
    lista->columna()->setSpacing(8);
    for (const Biblioteca& b : bibliotecas) {
        auto* tarjeta = new QFrame;
        ponerClase(tarjeta, "tarjeta");
        tarjeta->setObjectName(QStringLiteral("licencia"));
        auto* columna = new QVBoxLayout(tarjeta);
        columna->setContentsMargins(14, 12, 14, 12);
        columna->setSpacing(2);
        QString nombre = QString::fromUtf8(b.nombre);
        if (!b.version.isEmpty())
            nombre += QLatin1Char(' ') + b.version;
        auto* n = new Literal(nombre, tarjeta);
        n->setFont(fuenteTema(15, QFont::DemiBold));
        columna->addWidget(n);
        auto* l = new Literal(t(QStringLiteral("Licencia: ")) + QString::fromUtf8(b.licencia), tarjeta);
        columna->addWidget(l);
        auto* w = new Literal(QString::fromUtf8(b.web), tarjeta);
        // Plain text that can be selected with the mouse, so the address can be copied.
        w->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ponerClase(w, "secundario");
        columna->addWidget(w);
        lista->anadir(tarjeta);
    }
    ponerContenido(lista);
}
