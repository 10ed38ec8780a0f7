/*
 * Turns two-step verification on or off, with a stack that holds one view per state. pintar()
 * picks the view: the recovery codes once confirmed, the removal form if it was already active,
 * otherwise a loader that starts the set-up. iniciar() shares one answer among repeated loads,
 * activar() sends the typed code and repaints with the codes it gets back, and desactivar() sends
 * password and code and closes the page. Views are built on first use and then kept, so the codes
 * must be stored before their view is first painted.
 */
#include "pantallas/acceso/dos_pasos.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/acceso/servidor.h"
#include "plataforma/portapapeles.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/qr.h"
#include "widgets/texto.h"

namespace {

// The provisioning link as a QR: 170 logical pixels on a white square with a 10-pixel margin.
class QrEnlace : public QWidget {
public:
    // Copies the modules out of a CajaQr that lives only as long as the constructor, into an image
    // with one pixel per module. Painting then has only to scale that image.
    explicit QrEnlace(const QString& enlace, QWidget* padre = nullptr) : QWidget(padre)
    {
        setObjectName(QStringLiteral("qr"));
        // 190 by 190 in all: 170 for the modules plus 10 on either side.
        setFixedSize(kLado + 2 * kMargen, kLado + 2 * kMargen);
        const CajaQr caja(enlace); // only its modules, never shown
        lado_ = caja.modulos();
        // A link that yields no modules still gets a valid 1 by 1 image; lado_ stays 0 and
        // paintEvent() leaves the square white.
        puntos_ = QImage(std::max(lado_, 1), std::max(lado_, 1), QImage::Format_Mono);
        // In a mono image a pixel is an index into this colour table, so setPixel() below takes 0
        // for white and 1 for black.
        puntos_.setColor(0, qRgb(255, 255, 255));
        puntos_.setColor(1, qRgb(0, 0, 0));
        puntos_.fill(0);
        for (int y = 0; y < lado_; ++y)
            for (int x = 0; x < lado_; ++x)
                puntos_.setPixel(x, y, caja.modulo(x, y) ? 1 : 0);
        setAccessibleName(t(QStringLiteral("Código QR")));
    }
    int modulos() const { return lado_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (lado_ == 0)
            return;
        // The scale is rarely a whole number: 33 modules over 170 pixels give about 5.15 each.
        // Smoothing would blend the edges into grey, so it is off.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(kMargen, kMargen, kLado, kLado), puntos_);
    }

private:
    static constexpr int kLado = 170;
    static constexpr int kMargen = 10;
    int lado_ = 0;
    QImage puntos_;
};

// Fixed-width, at the person's text size like every other text.
QFont fija(int puntos) { return fuenteCodigoTema(puntos); }

Texto* parrafo(const QString& texto)
{
    auto* l = new Texto(texto);
    l->setWordWrap(true);
    return l;
}

QLineEdit* campoCodigo(const char* nombre)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    conEtiqueta(e, QStringLiteral("Código"));
    // The hints steer a virtual keyboard and validate nothing: other characters can still be typed
    // or pasted, and it is the server's answer that decides.
    e->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return e;
}

} // namespace

DosPasosPagina::DosPasosPagina(Api* api, bool activo, QWidget* padre)
    : Pagina(QStringLiteral("Dos pasos"), padre), api_(api), activo_(activo)
{
    setObjectName(QStringLiteral("DosPasosPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    pila_ = new QStackedWidget(contenido());
    capas->addWidget(pila_);
    pintar();
}

void DosPasosPagina::pintar()
{
    // This test comes before activo_, which activar() leaves as it was. confirmada_ is needed
    // beside the codes because a confirmation that returns an empty list must still lead here and
    // not back to the set-up.
    if (!codigos_.isEmpty() || confirmada_) {
        if (!activada_) {
            activada_ = vistaActivada();
            pila_->addWidget(activada_);
        }
        pila_->setCurrentWidget(activada_);
    } else if (activo_) {
        if (!desactivar_) {
            desactivar_ = vistaDesactivar();
            pila_->addWidget(desactivar_);
        }
        pila_->setCurrentWidget(desactivar_);
    } else {
        if (!cargador_) {
            // The first function supplies the data, the second turns it into a widget. Building
            // that widget again would also point codigo_ at a new, empty field.
            cargador_ = new Cargador([this] { return iniciar(); },
                                     [this](Cargador* c, const Json& r) -> QWidget* {
                                         // The same answer every time: keep the view and what is typed in it.
                                         if (c->contenido())
                                             return c->contenido();
                                         return vistaConfiguracion(r);
                                     });
            pila_->addWidget(cargador_);
        }
        pila_->setCurrentWidget(cargador_);
    }
}

// There are three ways through: a stored answer is returned at once, a start under way is awaited,
// and otherwise this call sends the request. If two loads overlap, the second finds iniciando_ set
// and receives the first one's answer or its exception, so a single request goes out.
QCoro::Task<Json> DosPasosPagina::iniciar()
{
    if (inicio_)
        co_return *inicio_;
    // A load while the start is under way waits for it rather than starting another set-up.
    if (iniciando_) {
        // The local copy keeps the promise alive after the page has dropped iniciando_.
        const std::shared_ptr<Promesa<Inicio>> espera = iniciando_;
        auto llegada = espera->esperar();
        const Inicio fin = co_await llegada;
        if (fin.fallo)
            std::rethrow_exception(fin.fallo);
        co_return fin.valor;
    }
    QPointer<DosPasosPagina> vivo(this);
    const auto promesa = std::make_shared<Promesa<Inicio>>();
    iniciando_ = promesa;
    QCoro::Task<Json> pedido = acceso::iniciarDosPasos(*api_);
    Inicio fin;
    try {
        fin.valor = co_await std::move(pedido);
    } catch (...) {
        // Held back for now, so that the waiting loads are told of the failure before it is thrown
        // again to this caller.
        fin.fallo = std::current_exception();
    }
    if (vivo) {
        // Cleared before cumplir(), so a waiter that loads again as soon as it resumes finds the
        // stored answer or a free start, not a finished promise.
        iniciando_.reset();
        // A failed start keeps nothing, so a retry starts again.
        if (!fin.fallo)
            inicio_ = fin.valor;
    }
    // Fulfilled even when the page is gone, because waiters hold their own reference and would
    // otherwise stay suspended.
    promesa->cumplir(fin);
    if (fin.fallo)
        std::rethrow_exception(fin.fallo);
    co_return fin.valor;
}

QWidget* DosPasosPagina::vistaConfiguracion(const Json& inicio)
{
    const QString uri = json::texto(inicio, "uri");
    const QString secreto = json::texto(inicio, "secreto");
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->setObjectName(QStringLiteral("configurar"));
    lista->anadir(parrafo(QStringLiteral("1. Abre tu app de códigos (Google Authenticator, Microsoft Authenticator, "
                                         "1Password…) y añade esta cuenta.")));

    auto* abrir = new QPushButton(icono(QStringLiteral("open_in_new"), QPalette::HighlightedText),
                                  t(QStringLiteral("Abrir mi app de códigos")));
    abrir->setObjectName(QStringLiteral("abrir-app"));
    // Opens the same link that the QR encodes, which helps when the code app is on this very
    // device and cannot scan the screen. The lambda keeps its own copy of the link, since inicio
    // is only a reference.
    connect(abrir, &QPushButton::clicked, this, [this, uri] { lanzar(abrirEnlace(this, uri)); });
    lista->anadir(abrir);

    auto* qr = new QrEnlace(uri);
    auto* filaQr = new QWidget;
    auto* centro = new QHBoxLayout(filaQr);
    centro->setContentsMargins(0, 8, 0, 8);
    centro->addWidget(qr, 0, Qt::AlignHCenter);
    lista->anadir(filaQr);

    auto* filaClave = new QWidget;
    auto* fila = new QHBoxLayout(filaClave);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* clave = new Literal(secreto);
    clave->setObjectName(QStringLiteral("secreto"));
    clave->setFont(fija(14));
    clave->setWordWrap(true);
    clave->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fila->addWidget(clave, 1);
    auto* copiarClave = new QToolButton;
    copiarClave->setObjectName(QStringLiteral("copiar-clave"));
    ponerClase(copiarClave, "icono");
    copiarClave->setIcon(icono(QStringLiteral("content_copy"), QPalette::ButtonText));
    copiarClave->setToolTip(t(QStringLiteral("Copiar la clave")));
    copiarClave->setAccessibleName(t(QStringLiteral("Copiar la clave")));
    connect(copiarClave, &QToolButton::clicked, this, [this, secreto] { copiar(secreto, QStringLiteral("Clave copiada.")); });
    fila->addWidget(copiarClave, 0, Qt::AlignTop);
    lista->anadir(filaClave);

    lista->anadir(parrafo(QStringLiteral("2. Escribe el código de 6 cifras que te sale.")));
    // activar() reads this field; until this view is built codigo_ is null and activar() returns
    // at once.
    codigo_ = campoCodigo("codigo");
    lista->anadir(codigo_);
    auto* activarBoton = new BotonEspera(QStringLiteral("Activar"), [this] { return activar(); });
    activarBoton->setObjectName(QStringLiteral("activar"));
    lista->anadir(activarBoton);
    activarBoton->tomarIntro(codigo_);
    return lista;
}

QWidget* DosPasosPagina::vistaDesactivar()
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->setObjectName(QStringLiteral("quitar"));
    lista->anadir(parrafo(QStringLiteral("Para quitarla, escribe tu contraseña y un código de tu app de verificación (o "
                                         "uno de recuperación).")));
    // clave_ and codigoQuitar_ are both set in this function, so desactivar() tests only the first
    // before using the two.
    clave_ = new QLineEdit;
    clave_->setObjectName(QStringLiteral("clave"));
    clave_->setEchoMode(QLineEdit::Password);
    conEtiqueta(clave_, QStringLiteral("Contraseña"));
    lista->anadir(clave_);
    // The same object name as the set-up field. pintar() builds one form or the other according to
    // activo_.
    codigoQuitar_ = campoCodigo("codigo");
    lista->anadir(codigoQuitar_);
    auto* quitar = new BotonEspera(QStringLiteral("Quitar los dos pasos"), [this] { return desactivar(); },
                                   {.contorno = true});
    quitar->setObjectName(QStringLiteral("quitar-dos-pasos"));
    ponerClase(quitar, "contorno");
    lista->anadir(quitar);
    return lista;
}

QWidget* DosPasosPagina::vistaActivada()
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->setObjectName(QStringLiteral("activada"));
    auto* cabecera = new QWidget;
    auto* fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("verified_user"), 40,
                                   [](const QWidget*) { return QColor(Colores::verde); }));
    auto* titulo = new Texto(QStringLiteral("Activada"));
    titulo->setFont(fuenteTema(20, QFont::ExtraBold));
    fila->addWidget(titulo, 1);
    lista->anadir(cabecera);
    lista->anadir(parrafo(QStringLiteral("Guarda estos códigos en un sitio seguro: cada uno sirve una vez si pierdes el "
                                         "móvil. No se vuelven a enseñar.")));

    auto* tarjeta = new QFrame;
    ponerClase(tarjeta, "tarjeta");
    auto* dentro = new QVBoxLayout(tarjeta);
    dentro->setContentsMargins(16, 16, 16, 16);
    // The codes are shown and copied in the same form, one per line: A1 and B2 become A1, a line
    // break, B2. This text is fixed when the view is built, whereas the copy button joins codigos_
    // at each click.
    auto* codigos = new Literal(codigos_.join(QLatin1Char('\n')));
    codigos->setObjectName(QStringLiteral("codigos"));
    codigos->setFont(fija(16));
    codigos->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dentro->addWidget(codigos);
    lista->anadir(tarjeta);

    auto* copiarCodigos = new QPushButton(icono(QStringLiteral("content_copy"), QPalette::Highlight), t(QStringLiteral("Copiar")));
    copiarCodigos->setObjectName(QStringLiteral("copiar-codigos"));
    ponerClase(copiarCodigos, "contorno");
    connect(copiarCodigos, &QPushButton::clicked, this,
            [this] { copiar(codigos_.join(QLatin1Char('\n')), QStringLiteral("Códigos copiados.")); });
    lista->anadir(copiarCodigos);

    auto* guardados = new QPushButton(t(QStringLiteral("Ya los he guardado")));
    guardados->setObjectName(QStringLiteral("guardados"));
    connect(guardados, &QPushButton::clicked, this, [this] { cerrar(); });
    lista->anadir(guardados);
    return lista;
}

void DosPasosPagina::copiar(const QString& texto, const QString& hecho)
{
    // Both the key and the codes open the account: kept out of clipboard history.
    copiarTexto(texto, true);
    avisar(this, hecho);
}

QCoro::Task<> DosPasosPagina::activar()
{
    if (!api_ || !codigo_)
        co_return;
    QPointer<DosPasosPagina> vivo(this);
    // Spaces around a pasted code are dropped: " 123456 " is sent as "123456".
    QCoro::Task<Json> pedido = acceso::confirmarDosPasos(*api_, codigo_->text().trimmed());
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(pedido));
    const std::optional<Json> respuesta = co_await std::move(intento);
    // Without an answer the form stays as it is, with the typed code still there to correct and
    // send again.
    if (!vivo || !respuesta)
        co_return;
    QStringList codigos;
    for (const Json& c : json::lista(*respuesta, "codigos"))
        codigos << json::comoTexto(c);
    // Both members are set before pintar(), which chooses the view by them and fills it from the
    // codes.
    codigos_ = codigos;
    confirmada_ = true;
    pintar();
}

QCoro::Task<> DosPasosPagina::desactivar()
{
    if (!api_ || !clave_)
        co_return;
    QPointer<DosPasosPagina> vivo(this);
    // The password goes exactly as typed, since a space can be part of it; only the code is
    // trimmed.
    QCoro::Task<Json> pedido = acceso::desactivarDosPasos(*api_, clave_->text(), codigoQuitar_->text().trimmed());
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(pedido), QStringLiteral("Verificación en dos pasos desactivada."));
    // What counts is that an answer came, not what it holds. Otherwise the page stays open with
    // both fields untouched.
    const bool bien = (co_await std::move(intento)).has_value();
    if (vivo && bien)
        cerrar();
}

// A static object whose constructor hands over the page's name and its builder as the program
// loads. The builder ignores the second argument and reads only "activo" from args, which decides
// between the removal form and the set-up.
static const RegistroPagina registroDosPasos(QStringLiteral("DosPasosPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new DosPasosPagina(api, json::verdad(args, "activo"));
});
