/*
 * Holds one page under test in a real window, with a test server behind it and fakes in the
 * platform's global hooks. The constructor puts the fakes in place before it builds the window,
 * abrir pushes the page over a start page, and soltar takes it all down: dialogs, pages, server,
 * pending requests, window, session. After soltar the window and the session are null, so only
 * accessors that allow for that still work.
 */
#include "pantalla_prueba.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "ayudas.h"
#include "entorno.h"
#include "esperar.h"
#include "paginas.h"
#include "tareas.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

// Keeps every floating message as it shows: the messenger replaces one by the next and hides them
// after a while, so a test would otherwise have to catch each in time.
class PantallaPrueba::Filtro : public QObject {
public:
    // The filter is the connection's context object, so destroying it ends the recording.
    Filtro(Mensajero* mensajero, QStringList* avisos)
    {
        // Each message once, as given: one that moves from a sheet to the window is not shown anew.
        connect(mensajero, &Mensajero::mostrado, this, [avisos](const QString& texto) { avisos->append(texto); });
    }
};

PantallaPrueba::PantallaPrueba(std::optional<QString> token)
    : falsos_(std::make_unique<FalsosPlataforma>()), entorno_(std::make_unique<EntornoApi>(std::move(token)))
{
    Sistema::poner(&falsos_->sistema);
    SelectorArchivos::poner(&falsos_->selector);
    Grabadora::poner(&falsos_->grabadora);
    FuentePosicion::poner(&falsos_->posicion);
    Reconocedor::poner(&falsos_->dictado);
    Notificador::poner(&falsos_->notificador);
    Portapapeles::poner(&falsos_->portapapeles);
    VerificacionUsuario::poner(&falsos_->verificacion);
    ponerAbridorEnlaces([enlaces = &falsos_->enlaces](const QUrl& u) {
        enlaces->append(u);
        return true;
    });
    // The handler shares ownership of the list, so a late failure still has somewhere to be
    // written.
    ponerErrorSuelto([sueltos = sueltos_](std::exception_ptr e) { sueltos->append(textoDeError(e)); });

    marco_ = std::make_unique<Marco>();
    marco_->entorno()->poner(api(), nullptr);
    marco_->resize(700, 900);
    marco_->show();
    filtro_ = std::make_unique<Filtro>(marco_->mensajero(), &avisos_);
}

PantallaPrueba::~PantallaPrueba()
{
    // `entorno_` is null once soltar has run, so a screen the test already let go is not taken
    // down twice.
    if (entorno_)
        soltar();
    ponerAbridorEnlaces({});
    ponerErrorSuelto({});
}

namespace {
Json usuarioDePantalla(int id, const char* nombre, const char* email, const char* rol)
{
    Json u = Json::object();
    u["id"] = id;
    u["nombre"] = nombre;
    u["email"] = email;
    u["rol"] = rol;
    return u;
}
} // namespace

Json PantallaPrueba::cliente()
{
    Json u = usuarioDePantalla(214, "Lucía Martín", "lucia@espiga.es", "cliente");
    u["cuenta"] = {{"nombre", "Panadería La Espiga"}};
    return u;
}

Json PantallaPrueba::equipo() { return usuarioDePantalla(3, "Marta Aguirre", "marta@korvela.es", "jefe"); }

Navegador* PantallaPrueba::navegador() const { return marco_ ? marco_->navegador() : nullptr; }

Pagina* PantallaPrueba::abrir(const QString& nombre, const Json& args, const Json& usuario)
{
    // Set before the page is created, so the session and the page's own argument agree on the user
    // from the start.
    api()->usuario = usuario;
    auto* inicio = new Pagina(QStringLiteral("Inicio"));
    inicio->setObjectName(QStringLiteral("inicio-prueba"));
    marco_->empezar(inicio);
    pagina_ = crearPagina(nombre, api(), usuario, args);
    marco_->navegador()->meter(pagina_);
    return pagina_;
}

Pagina* PantallaPrueba::arriba() const
{
    Navegador* n = navegador();
    return n ? n->arriba() : nullptr;
}

QList<QDialog*> PantallaPrueba::dialogos() const
{
    QList<QDialog*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            r << d;
    return r;
}

QDialog* PantallaPrueba::dialogo(const QString& nombre) const
{
    for (QDialog* d : dialogos())
        if (nombre.isEmpty() || d->objectName() == nombre)
            return d;
    return nullptr;
}

int PantallaPrueba::cerrarDialogos()
{
    const auto abiertos = dialogos();
    // Guarded pointers, because rejecting one dialog may destroy another in the list. The count
    // returned is of those shown at the start, even if one went along with another.
    for (const QPointer<QDialog> d : abiertos)
        if (d)
            d->reject();
    return static_cast<int>(abiertos.size());
}

QString PantallaPrueba::aviso() const { return marco_ ? marco_->mensajero()->texto() : QString(); }

QStringList PantallaPrueba::sinNombreAccesible(const QWidget* en) const
{
    QStringList r;
    for (QWidget* w : controles<QWidget>(en)) {
        // Tests the Tab bit alone: StrongFocus includes it and is kept, while ClickFocus does not
        // and is skipped.
        if (!w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A control with no accessible interface at all counts as unnamed too.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            r << describir(w);
    }
    return r;
}

bool PantallaPrueba::cerrar(int limiteMs)
{
    if (!pagina_)
        return true;
    if (Navegador* n = Navegador::de(pagina_)) {
        // The pages pushed over it first, top down, as back would take them.
        while (Pagina* p = n->arriba()) {
            if (p == pagina_)
                break;
            p->cerrar();
        }
    }
    // Checked again because closing the pages above may already have taken this one with them.
    if (pagina_)
        pagina_->cerrar();
    // The QPointer clears on destruction, so a page that closed but is kept alive by something
    // makes this fail.
    return QTest::qWaitFor([this] { return !pagina_; }, limiteMs);
}

bool PantallaPrueba::soltar(int limiteMs)
{
    cerrarDialogos();
    // Its result is dropped: soltar's answer speaks only of the requests, and the take-down goes
    // on either way.
    cerrar(limiteMs);
    servidor().apagar();
    // Every request fails now; what awaited one resumes, and a closed page must stay quiet.
    const bool terminadas = QTest::qWaitFor([this] { return api()->enCurso() == 0; }, limiteMs);
    if (!terminadas) {
        // Only for the report: what the server received beside the replies still held by the
        // client shows which request hangs.
        QStringList vistas;
        for (const Recibida& r : servidor().recibidas())
            vistas << QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.ruta;
        QStringList respuestas;
        for (QNetworkReply* r : api()->cliente()->findChildren<QNetworkReply*>())
            respuestas << QStringLiteral("%1 %2 terminada=%3 error=%4")
                              .arg(r->url().path(), QString::number(r->isRunning()), QString::number(r->isFinished()),
                                   QString::number(r->error()));
        qWarning("%d peticiones siguen en curso; el servidor recibió: %s; respuestas: %s", api()->enCurso(),
                 qPrintable(vistas.join(QStringLiteral(", "))), qPrintable(respuestas.join(QStringLiteral(", "))));
    }
    // Answers no to a user verification still waiting, and the turns of the event loop let its
    // code finish while window and session exist.
    falsos_->verificacion.responder(false);
    darVueltas(2);
    // The reverse of construction: the filter listens to the window's messenger, and the window's
    // frame holds the session's Api, so the session goes last.
    filtro_.reset();
    marco_.reset();
    darVueltas(1);
    entorno_.reset();
    return terminadas;
}

QString describir(const QWidget* w)
{
    QStringList partes;
    // Walks up from the widget and stops at the first page, which is included:
    // `QPushButton#guardar "Guardar" < QWidget < CuentaPagina`.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        QString parte = QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty())
            parte += QLatin1Char('#') + p->objectName();
        if (const auto* b = qobject_cast<const QAbstractButton*>(p); b && !b->text().isEmpty())
            parte += QStringLiteral(" \"%1\"").arg(b->text());
        partes << parte;
        if (qobject_cast<const Pagina*>(p))
            break;
    }
    return partes.join(QStringLiteral(" < "));
}

QStringList paginasDeLaApp()
{
    static const QStringList nombres = paginasRegistradas();
    return nombres;
}
