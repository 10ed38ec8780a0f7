#pragma once
// A registered page opened by name on a test session, in a window as the app shows it (a frame with
// its navigator and its floating message), with the desktop's seams replaced by fakes.
//
//     PantallaPrueba p;                                      // signed in with "tok" on a ServidorPrueba
//     p.servidor().responderApi("GET", "/cuenta", Guion::json(...));
//     p.abrir("CuentaPagina");                               // over a start page, as `ir` shows it
//     QTRY_VERIFY(p.control<QPushButton>("invitar"));        // wait for a control before touching it
//     p.control<QPushButton>("invitar")->click();
//     QTRY_VERIFY(p.dialogo("hoja"));                        // a dialog or sheet that opened
//     QTRY_COMPARE(p.aviso(), "Enviado.");                   // the floating message shown now
//     QVERIFY(p.avisos().contains("Guardado."));             // or any shown since the page opened
//     QVERIFY(p.cerrar());                                   // the page (and any above it) goes
//     QVERIFY(p.soltar());                                   // connections dropped, session gone
//
// The fakes (system, file picker, recorder, position, dictation, notifications, clipboard, user
// verification, links) are put in place while the object lives; `falsos()` reaches them. Failures
// that escape a task nobody awaited are kept (`sueltos()`). When it goes, the link opener and the
// uncaught-error path are left empty.

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>

#include "entorno_api.h"
#include "esperas_prueba.h"
#include "json.h"
#include "plataforma/dictado_falso.h"
#include "plataforma/grabadora_falsa.h"
#include "plataforma/notificaciones_falso.h"
#include "plataforma/portapapeles.h"
#include "plataforma/posicion_falsa.h"
#include "plataforma/selector_archivos_falso.h"
#include "plataforma/sistema_falso.h"
#include "plataforma/verificacion_falsa.h"
#include "widgets/pagina.h"

class QDialog;
class Marco;
class Navegador;

struct FalsosPlataforma {
    SistemaFalso sistema;
    SelectorArchivosFalso selector;
    GrabadoraFalsa grabadora;
    FuentePosicionFalsa posicion;
    ReconocedorFalso dictado;
    NotificadorFalso notificador;
    PortapapelesFalso portapapeles;
    VerificacionFalsa verificacion;
    QList<QUrl> enlaces; // what abrirEnlace would have opened
};

class PantallaPrueba {
public:
    // Signed in with `token` (none: signed out).
    explicit PantallaPrueba(std::optional<QString> token = QStringLiteral("tok"));
    ~PantallaPrueba();
    PantallaPrueba(const PantallaPrueba&) = delete;
    PantallaPrueba& operator=(const PantallaPrueba&) = delete;

    // Users as the server describes them: a client of the agency, and a member of its team.
    static Json cliente();
    static Json equipo();

    EntornoApi& entorno() { return *entorno_; }
    ServidorPrueba& servidor() { return entorno_->servidor; }
    Api* api() const { return entorno_ ? entorno_->api.get() : nullptr; }
    Marco* marco() const { return marco_.get(); }
    Navegador* navegador() const;
    FalsosPlataforma& falsos() { return *falsos_; }

    // The page registered under `nombre` (crearPagina), pushed over a start page; `usuario` is also
    // the session's user.
    Pagina* abrir(const QString& nombre, const Json& args = Json::object(), const Json& usuario = cliente());
    // The page opened, null once it is gone.
    Pagina* pagina() const { return pagina_; }
    // The top page of the window's navigator.
    Pagina* arriba() const;

    // The first control shown with that class and object name, inside `en` (default: the top page).
    template <typename T = QWidget>
    T* control(const QString& nombre, const QWidget* en = nullptr) const
    {
        const QWidget* raiz = en ? en : static_cast<const QWidget*>(arriba());
        if (!raiz)
            return nullptr;
        for (T* c : raiz->template findChildren<T*>(nombre))
            if (c->isVisible())
                return c;
        return nullptr;
    }
    // Clicks the shown button of that name once there is one (a reload may be rebuilding it); false when
    // none shows in time.
    bool pulsar(const QString& nombre, const QWidget* en = nullptr) const
    {
        QAbstractButton* b = nullptr;
        if (!QTest::qWaitFor([&] { return (b = control<QAbstractButton>(nombre, en)) != nullptr; }, pruebas::kEsperaMs))
            return false;
        b->click();
        return true;
    }
    // The text of that shown control, empty while there is none: a reload may be rebuilding it, so
    // waits read it through here.
    template <typename T>
    QString textoDe(const QString& nombre, const QWidget* en = nullptr) const
    {
        const T* c = control<T>(nombre, en);
        return c ? c->text() : QString();
    }
    // Every control shown with that class inside `en` (default: the top page), dialogs left out.
    template <typename T = QWidget>
    QList<T*> controles(const QWidget* en = nullptr) const
    {
        QList<T*> r;
        const QWidget* raiz = en ? en : static_cast<const QWidget*>(arriba());
        if (!raiz)
            return r;
        for (T* c : raiz->template findChildren<T*>())
            if (c->isVisible() && c->window() == raiz->window())
                r << c;
        return r;
    }

    // Dialogs and sheets shown now (every visible dialog window).
    QList<QDialog*> dialogos() const;
    // The first one shown with that object name (any, with an empty name).
    QDialog* dialogo(const QString& nombre = {}) const;
    // Rejects every dialog and sheet shown, as Esc would; how many there were.
    int cerrarDialogos();

    // The floating message shown now (empty when none), and every one shown since the window opened.
    QString aviso() const;
    QStringList avisos() const { return avisos_; }

    // Failures that escaped a task nobody awaited (the uncaught-error path), as text.
    QStringList sueltos() const { return *sueltos_; }

    // Controls a person can reach with the keyboard and that a screen reader cannot name: the shown,
    // enabled, focusable ones inside `en` (default: the top page) without an accessible name.
    QStringList sinNombreAccesible(const QWidget* en = nullptr) const;

    // Closes the pages pushed over the one opened, then that one; true once it is gone.
    bool cerrar(int limiteMs = 20000);
    // Closes the window, drops the server's connections, waits until every request of the session
    // ended (its coroutines resumed with the failure) and destroys the session. False when requests
    // were still running after `limiteMs`.
    bool soltar(int limiteMs = 20000);

private:
    class Filtro;
    std::unique_ptr<FalsosPlataforma> falsos_;
    std::unique_ptr<EntornoApi> entorno_;
    std::unique_ptr<Marco> marco_;
    std::unique_ptr<Filtro> filtro_;
    QPointer<Pagina> pagina_;
    QStringList avisos_;
    std::shared_ptr<QStringList> sueltos_ = std::make_shared<QStringList>();
};

// Describes a widget for test messages: its class, object name and text, and those of its parents.
QString describir(const QWidget* w);

// The pages the program's libraries register, without those a test registered itself: the first call
// takes the list, and the test programs' main() makes it before any test class runs.
QStringList paginasDeLaApp();

// Ends a test's screen: closes its dialogs, lets it go, and fails if a task nobody awaited escaped.
inline void cerrarPantalla(std::unique_ptr<PantallaPrueba>& p)
{
    p->cerrarDialogos();
    QVERIFY(p->soltar());
    QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join(u'\n')));
    p.reset();
}
