#pragma once
// The demonstration in a window as the app shows it: a frame (700×900, shown) whose environment holds
// a demonstration session of one data set, over a start page.
//
//     DemoPrueba d;                                        // the frame, without a session yet
//     QVERIFY(d.empezar("jefe"));                          // the session, put in the frame
//     auto* p = d.mostrar(new AdminPagina(d.api()));       // pushed; waits until it has its data
//     Pagina* q = d.abrir("ClientePagina", {{"id", 12}});  // a registered page, for the session's user
//     QVERIFY(d.soltar());                                 // the frame goes, then the session

#include <QPointer>
#include <QString>
#include <QtTest>
#include <functional>
#include <memory>

#include "carpeta_prueba.h"
#include "esperas_prueba.h"
#include "json.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

class Api;
class Pagina;

class DemoPrueba {
public:
    DemoPrueba();
    ~DemoPrueba();
    DemoPrueba(const DemoPrueba&) = delete;
    DemoPrueba& operator=(const DemoPrueba&) = delete;

    // Starts the session of `conjunto` ("jefe", "cliente"), its data changed by `ajuste` if given, and
    // puts it in the frame over a start page; false (the failure printed) when it did not start.
    bool empezar(const QString& conjunto, std::function<void(Json&)> ajuste = {});
    Api* api() const { return api_; }
    Marco* marco() const { return marco_.get(); }

    // Pushes `pagina` and waits until its loader has data (a test failure when it never comes).
    template <typename P>
    P* mostrar(P* pagina)
    {
        marco_->navegador()->meter(pagina);
        [&] { QTRY_VERIFY(pagina->cargador() && pagina->cargador()->hayDatos()); }();
        return pagina;
    }
    // The page registered under `nombre` (crearPagina) for the session's user, pushed.
    Pagina* abrir(const QString& nombre, const Json& args = Json::object());

    // Waits until no request is out twice in a row (a page that loads in steps asks again when its
    // first answer comes); false when it never settles.
    bool quieta();
    // The rows "<page>/<data set>" (columns `nombre`, `conjunto`) of every registered page in both data sets.
    static void filasDePaginas();

    // The frame goes, then the session; true once the session is gone.
    bool soltar();

private:
    CarpetaPrueba carpeta_;
    std::unique_ptr<Marco> marco_;
    QPointer<Api> api_;
};
