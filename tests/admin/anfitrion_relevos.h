#pragma once
// A team screen in a real window (messages, sheets) that holds the card or runs the routine under
// test, on a test session whose server the test scripts.

#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "idioma.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "soporte.h"

class AnfitrionRelevos {
public:
    AnfitrionRelevos()
    {
        // The host page's name, registered the first time a test needs it.
        static PaginasFalsas falsas(QStringList{QStringLiteral("AnfitrionaRelevos")});
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
        pagina = p->abrir(QStringLiteral("AnfitrionaRelevos"), Json::object(), PantallaPrueba::equipo());
        auto* caja = new QWidget;
        columna = new QVBoxLayout(caja);
        pagina->ponerContenido(caja);
    }

    ServidorPrueba& srv() { return p->servidor(); }
    Api* api() const { return p->api(); }
    template <typename W>
    W* poner(W* w)
    {
        columna->addWidget(w);
        return w;
    }
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }
    QByteArray cuerpo(const QByteArray& metodo, const QString& ruta) const
    {
        const QList<Recibida> r = p->servidor().recibidasDe(metodo, ruta);
        return r.isEmpty() ? QByteArray() : r.last().cuerpo;
    }
    // Lets the host go: true when everything was let go and nothing escaped a task.
    static bool acabar(std::unique_ptr<AnfitrionRelevos>& h)
    {
        const bool bien = h->terminar();
        h.reset();
        return bien;
    }
    // Everything let go, and nothing escaped a task.
    bool terminar()
    {
        p->cerrarDialogos();
        const bool suelto = p->soltar();
        if (!p->sueltos().isEmpty())
            qWarning("%s", qPrintable(p->sueltos().join(u'\n')));
        return suelto && p->sueltos().isEmpty();
    }

    std::unique_ptr<PantallaPrueba> p;
    Pagina* pagina = nullptr;
    QVBoxLayout* columna = nullptr;
};
