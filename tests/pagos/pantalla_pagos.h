#pragma once
// What the payments screens' tests share: a signed-in session against the test server, the window's
// frame with its navigator, the floating message, the requests received, and the links that would
// have left the app.
//
//     PantallaPagos s;                           // a member of the test class
//     void init() { s.preparar(); }  void cleanup() { s.soltar(); }
//     s.encima(new PagosPagina(s.api(), true));  // pushed over a page beneath
//     QTRY_COMPARE(s.aviso(), "Hecho.");

#include <QtTest>
#include <QDialog>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "entorno.h"
#include "idioma.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

// A server map with some keys added or replaced (in the order given).
inline Json con(Json base, const Json& extra)
{
    for (const auto& [k, v] : extra.items())
        base[k] = v;
    return base;
}

class PantallaPagos {
public:
    // Links go to `abiertos` instead of the system.
    void grabarEnlaces()
    {
        ponerAbridorEnlaces([abiertos = abiertos_](const QUrl& u) {
            abiertos->append(u);
            return true;
        });
    }

    void preparar()
    {
        Idioma::poner(QStringLiteral("es"));
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(700, 900);
        marco->show();
        abiertos_->clear();
    }
    void soltar()
    {
        marco.reset();
        // The Api outlives its replies; offline copies are written on a later turn.
        (void)e->esperarCalma();
        e.reset();
        Idioma::poner(QStringLiteral("es"));
    }

    Api* api() const { return e->api.get(); }
    // Every request answered and the loop turned after: what did not happen by now will not.
    bool calma() const { return e->esperarCalma(); }
    ServidorPrueba& servidor() const { return e->servidor; }
    const QList<QUrl>& abiertos() const { return *abiertos_; }

    // The page on top of a page beneath, so that it can close and `ir` has a navigator.
    template <typename P>
    P* encima(P* pagina)
    {
        marco->empezar(new Pagina(QStringLiteral("Más")));
        marco->navegador()->meter(pagina);
        return pagina;
    }
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    int recibidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(e->servidor.recibidasDe(metodo, ruta).size());
    }
    QByteArray cuerpo(const QByteArray& metodo, const QString& ruta) const
    {
        const QList<Recibida> r = e->servidor.recibidasDe(metodo, ruta);
        return r.isEmpty() ? QByteArray() : r.first().cuerpo;
    }
    // A dialog or sheet once it shows (null when none does).
    template <typename T = QDialog>
    T* visible(const QString& nombre) const
    {
        T* d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = marco->findChild<T*>(nombre);
            return d && d->isVisible();
        }, pruebas::kEsperaMs);
        return d && d->isVisible() ? d : nullptr;
    }

    // Answers the confirmation dialog once it shows; false when none did.
    bool contestar(bool si) const
    {
        QDialog* d = visible(QStringLiteral("confirmar"));
        if (!d)
            return false;
        d->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
        return true;
    }

    // A control in what a loader shows now (the shown widget itself included).
    template <typename T = QWidget>
    static T* mostrado(const Cargador* cargador, const QString& nombre)
    {
        QWidget* c = cargador ? cargador->contenido() : nullptr;
        if (c && c->objectName() == nombre)
            return qobject_cast<T*>(c);
        return c ? c->findChild<T*>(nombre) : nullptr;
    }

    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;

private:
    std::shared_ptr<QList<QUrl>> abiertos_ = std::make_shared<QList<QUrl>>();
};
