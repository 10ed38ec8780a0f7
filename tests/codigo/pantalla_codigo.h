#pragma once
// What the code workspace's tests share: a fast clock for the waits, a task started without blocking
// the test, and a plain page to host the routines that ask and tell.

#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <memory>

#include <QPointer>
#include <QTest>

#include "api.h"
#include "datos_prueba.h"
#include "demo/demo.h"
#include "pantallas/codigo/codigo_mas.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "soporte.h"
#include "tareas.h"
#include "widgets/pagina.h"

Q_DECLARE_METATYPE(Guion)

namespace pruebas_codigo {

// One turn of the event loop, as the pause of the fast clock.
inline QCoro::Task<> unaVuelta()
{
    Promesa<bool> hecha;
    QTimer::singleShot(0, QCoreApplication::instance(), [hecha] { hecha.cumplir(true); });
    co_await hecha.esperar();
}

// While it lives, the waits' clock is virtual: a pause moves it on at once, a read takes no time.
class RelojRapido {
public:
    RelojRapido()
    {
        auto estado = estado_;
        codigo::ponerRelojCambios({[estado] { return estado->ahora; },
                                   [estado](int ms) {
                                       estado->pausas.append(ms);
                                       estado->ahora += ms;
                                       return unaVuelta();
                                   }});
    }
    ~RelojRapido() { codigo::ponerRelojCambios({}); }
    RelojRapido(const RelojRapido&) = delete;
    RelojRapido& operator=(const RelojRapido&) = delete;

    const QList<int>& pausas() const { return estado_->pausas; }
    qint64 ahora() const { return estado_->ahora; }

private:
    struct Estado {
        qint64 ahora = 1000;
        QList<int> pausas;
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

// Starts a task and lets the test go on (to answer its dialogs); `fin` tells how it ended.
template <typename T>
std::shared_ptr<Fin<T>> empezar(QCoro::Task<T> tarea)
{
    auto fin = std::make_shared<Fin<T>>();
    lanzar(soporte::detalle::llevar(std::move(tarea), fin, QPointer<QEventLoop>()));
    return fin;
}

// A plain page that hosts the routines: registered once per program.
inline const QString kAnfitrion = QStringLiteral("AnfitrionCodigoPrueba");
inline void registrarAnfitrion()
{
    if (!paginaRegistrada(kAnfitrion))
        registrarPagina(kAnfitrion, [](Api*, const Json&, const Json&) -> Pagina* {
            auto* p = new Pagina(QStringLiteral("Archivo"));
            p->setObjectName(kAnfitrion);
            return p;
        });
}

// A window signed in as a team member, with the host page open.
inline std::unique_ptr<PantallaPrueba> conAnfitrion()
{
    registrarAnfitrion();
    auto p = std::make_unique<PantallaPrueba>();
    p->abrir(kAnfitrion, Json::object(), PantallaPrueba::equipo());
    return p;
}
// Lets the window go; true when every request ended and no failure escaped.
inline bool soltarAnfitrion(std::unique_ptr<PantallaPrueba>& p)
{
    const bool bien = p->soltar() && p->sueltos().isEmpty();
    p.reset();
    return bien;
}

// The demonstration's team session, for pages opened over the host page; null when it did not start
// (the failure is printed).
inline QPointer<Api> apiDemoJefe(PantallaPrueba& p)
{
    auto hecha = terminar(apiDemo(QStringLiteral("jefe"), p.entorno().carpeta.dispositivo()));
    if (!hecha.bien()) {
        qWarning("%s", qPrintable(hecha.descripcion()));
        return {};
    }
    return *hecha.valor;
}
// Ends that session; true once it is gone.
inline bool retirarDemoJefe(QPointer<Api>& demo)
{
    if (demo)
        demo->retirar();
    return QTest::qWaitFor([&demo] { return !demo; });
}

// The piece of the tests and the paths of its calls.
inline Json recursoPrueba()
{
    Json r = Json::object();
    r["id"] = 5;
    r["nombre"] = "web-espiga";
    r["tipo"] = "carpeta";
    return r;
}
// The arguments of the file page for app/index.php of that piece (a repository when asked).
inline Json argsArchivoPrueba(bool repo = false, std::optional<const char*> rama = std::nullopt)
{
    Json recurso = recursoPrueba();
    if (repo)
        recurso["tipo"] = "repo";
    Json a = Json::object();
    a["proyectoId"] = 31;
    a["recurso"] = recurso;
    a["ruta"] = "app/index.php";
    a["puedeGestionar"] = true;
    if (rama)
        a["rama"] = *rama;
    return a;
}
inline const QString kOperacion = QStringLiteral("/proyectos/31/codigo/5/operacion");
inline const QString kGit = QStringLiteral("/proyectos/31/codigo/5/git");
inline QString rutaCambio(qint64 id) { return QStringLiteral("/proyectos/31/codigo/cambios/%1").arg(id); }

inline Json conCambio(const Json& cambio)
{
    Json r = Json::object();
    r["ok"] = true;
    r["cambio"] = cambio;
    return r;
}
inline Json cambioPrueba(qint64 id, const char* estado)
{
    Json c = Json::object();
    c["id"] = id;
    c["estado"] = estado;
    return c;
}

} // namespace pruebas_codigo
