#pragma once
// What the business screens' tests share: the pages they stand in for, a fresh window per test, and
// waiting for a page's first answer.
//
//     class PruebaX : public QObject, protected FijacionNegocio {
//         void initTestCase() { falsear({"ServicioPagina"}); }     // registered for the whole program
//         void init() { preparar(); }  void cleanup() { QVERIFY(soltar()); }
//         ... p->abrir("XPagina");  esperarCarga<XPagina>();  falsas->abiertas() ...

#include <QtTest>
#include <memory>

#include "pantalla_prueba.h"
#include "paginas_falsas.h"
#include "soporte.h"
#include "widgets/cargador.h"

class FijacionNegocio {
protected:
    void falsear(const QStringList& nombres) { falsas = std::make_unique<PaginasFalsas>(nombres); }
    void preparar()
    {
        if (falsas)
            falsas->olvidar();
        p = std::make_unique<PantallaPrueba>();
    }
    bool soltar()
    {
        const bool bien = p->soltar();
        p.reset();
        return bien;
    }
    // The opened page once its loader has its first answer (null when it never came).
    template <typename P>
    P* esperarCarga()
    {
        auto cargada = [this] {
            auto* x = qobject_cast<P*>(p->pagina());
            return x && x->cargador() && x->cargador()->hayDatos();
        };
        if (!QTest::qWaitFor(cargada, pruebas::kEsperaMs))
            qWarning("la página no cargó");
        return qobject_cast<P*>(p->pagina());
    }

    std::unique_ptr<PaginasFalsas> falsas;
    std::unique_ptr<PantallaPrueba> p;
};
