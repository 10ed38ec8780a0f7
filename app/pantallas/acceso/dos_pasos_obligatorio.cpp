/*
 * Lays out a centred column whose three buttons each launch a coroutine, and keeps the user in Api
 * up to date. Coming back from the account page ends in the same server check as the second
 * button, and a check that passes only writes api->usuario: the page does not navigate by itself.
 * The flag comprobando_ refuses a second check and drives the state of two buttons. The page or
 * the Api may go away while a reply is pending, so the coroutines hold guarded pointers across
 * their waits.
 */
#include "pantallas/acceso/dos_pasos_obligatorio.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/alto_al_menos.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

namespace {

constexpr int kAnchoColumna = 520;


} // namespace

DosPasosObligatorioPagina::DosPasosObligatorioPagina(Api* api, Json usuario, QWidget* padre)
    : Pagina(QStringLiteral("Seguridad"), padre), api_(api), usuario_(std::move(usuario))
{
    setObjectName(QStringLiteral("DosPasosObligatorioPagina"));
    ponerAtras(false);
    auto* lista = new Lista(QMargins(24, 32, 24, 24));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->addWidget(lista);
    lista->columna()->setSpacing(14);
    // On a wide window the text and buttons stay a readable column in the middle.
    lista->widget()->setMaximumWidth(kAnchoColumna);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto centrado = [lista](QWidget* w) { lista->anadir(w, Qt::AlignHCenter); };

    auto* escudo = new IconoVista(QStringLiteral("shield"), 64,
                                  [](const QWidget* w) { return tinta(w, QColor(Colores::azul)); });
    centrado(escudo);

    auto* titulo = new Texto(QStringLiteral("Activa la verificación en dos pasos"));
    ponerClase(titulo, "tituloGrande");
    QFont f = titulo->font();
    f.setWeight(QFont::ExtraBold);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setWordWrap(true);
    lista->anadir(titulo);

    auto* texto = new Texto(QStringLiteral(
        "Es obligatoria en las cuentas que llevan el dinero. Al entrar, además de la contraseña te pedirá un código de "
        "6 números de una app como Google Authenticator o Microsoft Authenticator. Se activa en un minuto."));
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    lista->anadir(texto);

    // Created without words: ponerComprobando() writes them, at the end of the constructor and
    // again after a language change.
    activar_ = new QPushButton(icono(QStringLiteral("lock"), QPalette::HighlightedText), QString());
    activar_->setObjectName(QStringLiteral("activar-dos-pasos"));
    altoAlMenos(activar_, 44);
    connect(activar_, &QPushButton::clicked, this, [this] { lanzar(activar()); });
    lista->anadir(activar_);

    hecho_ = new QPushButton;
    hecho_->setObjectName(QStringLiteral("ya-activada"));
    ponerClase(hecho_, "contorno");
    connect(hecho_, &QPushButton::clicked, this, [this] { lanzar(comprobar()); });
    lista->anadir(hecho_);

    auto* salirBoton = new QPushButton;
    salirBoton->setObjectName(QStringLiteral("cerrar-sesion"));
    ponerClase(salirBoton, "texto");
    connect(salirBoton, &QPushButton::clicked, this, [this] { lanzar(salir()); });
    auto pintarSalir = [salirBoton] { salirBoton->setText(t(QStringLiteral("Cerrar sesión"))); };
    pintarSalir();
    // The button is the context object, so the connection ends with it and the captured pointer
    // cannot outlive it.
    connect(Idioma::avisador(), &Idioma::cambiado, salirBoton, pintarSalir);
    centrado(salirBoton);

    // Passes the current state back in, so a language change in the middle of a check keeps the
    // «Comprobando…» wording.
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { ponerComprobando(comprobando_); });
    ponerComprobando(false);
}

// Flag, buttons and words change together here. It needs activar_ and hecho_ to exist, hence the
// late first call in the constructor. The log-out button is left enabled during a check.
void DosPasosObligatorioPagina::ponerComprobando(bool si)
{
    comprobando_ = si;
    activar_->setEnabled(!si);
    activar_->setText(t(QStringLiteral("Activarla ahora")));
    hecho_->setEnabled(!si);
    hecho_->setText(t(si ? QStringLiteral("Comprobando…") : QStringLiteral("Ya la he activado")));
}

// Whatever ir() brings back is dropped; the server is asked instead, so the answer does not depend
// on what the account page reported.
QCoro::Task<> DosPasosObligatorioPagina::activar()
{
    if (!api_ || comprobando_)
        co_return;
    QPointer<DosPasosObligatorioPagina> vivo(this);
    const QString nombre = QStringLiteral("CuentaPagina");
    Pagina* cuenta = crearPagina(nombre, api_, usuario_);
    QCoro::Task<Json> abierta = ir(this, cuenta);
    co_await std::move(abierta);
    if (!vivo)
        co_return;
    QCoro::Task<> comprobacion = comprobar();
    co_await std::move(comprobacion);
}

QCoro::Task<> DosPasosObligatorioPagina::comprobar()
{
    if (!api_ || comprobando_)
        co_return;
    QPointer<DosPasosObligatorioPagina> vivo(this);
    // A copy outside the page: the fresh user is still stored if the page dies during the wait,
    // when api_ could no longer be read.
    QPointer<Api> api = api_;
    ponerComprobando(true);
    try {
        QCoro::Task<Json> pedido = api->yo();
        const Json usuario = co_await std::move(pedido);
        if (api)
            api->usuario = usuario;
        if (vivo && json::verdad(usuario, "dos_pasos_obligatorio"))
            avisar(this, QStringLiteral("Todavía no está activada."));
    } catch (...) {
        if (vivo)
            avisar(this, std::current_exception());
    }
    // After the try block, so both success and failure unlock the buttons.
    if (vivo)
        ponerComprobando(false);
}

QCoro::Task<> DosPasosObligatorioPagina::salir()
{
    if (!api_)
        co_return;
    QPointer<DosPasosObligatorioPagina> vivo(this);
    QPointer<Api> api = api_;
    // Found now: the root may take the shell away once the session is cleared.
    QPointer<Navegador> nav = Navegador::raizDe(this);
    QCoro::Task<> fin = api->salir();
    co_await std::move(fin);
    // Any of the three may have gone during the wait; then there is no place left to put the
    // log-in page, and nothing is done.
    if (!vivo || !nav || !api)
        co_return;
    nav->reemplazarTodo(crearPagina(QStringLiteral("EntrarPagina"), api));
}

// Registered during static initialisation, so crearPagina() can build the page by name. The third
// argument is not used by this page.
static const RegistroPagina registroGate(QStringLiteral("DosPasosObligatorioPagina"),
                                         [](Api* api, const Json& usuario, const Json&) -> Pagina* {
                                             return new DosPasosObligatorioPagina(api, usuario);
                                         });
