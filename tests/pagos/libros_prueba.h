#pragma once
// What the tests of the agency's books share: a device that notes what it was asked to open or share
// (and can fail), a session on it, and answering the text dialogs one after the other.

#include <QtTest>
#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPushButton>

#include "pantalla_pagos.h"
#include "pantallas/pagos/lista_libro.h"

class DispositivoGrabador : public DispositivoEscritorio {
public:
    using DispositivoEscritorio::DispositivoEscritorio;
    struct Entrega {
        QString como; // "abrir" or "compartir"
        QString nombre;
        QByteArray bytes;
        std::optional<QString> texto;
    };
    QCoro::Task<void> abrirArchivo(QString nombre, QByteArray bytes) override
    {
        entregas.append({QStringLiteral("abrir"), nombre, bytes, std::nullopt});
        if (fallo)
            throw FalloDispositivo(*fallo);
        co_return;
    }
    QCoro::Task<void> compartirArchivo(QString nombre, QByteArray bytes, std::optional<QString> texto) override
    {
        entregas.append({QStringLiteral("compartir"), nombre, bytes, texto});
        if (fallo)
            throw FalloDispositivo(*fallo);
        co_return;
    }
    QList<Entrega> entregas;
    std::optional<QString> fallo;
};

// The session's Api again, on a recording device over the same test folder and server.
inline std::shared_ptr<DispositivoGrabador> conGrabador(PantallaPagos& s)
{
    auto d = std::make_shared<DispositivoGrabador>(s.e->carpeta.app(), s.e->carpeta.temporal());
    OpcionesApi o;
    o.cliente = new QNetworkAccessManager;
    o.almacen = std::make_unique<AlmacenMemoria>(QStringLiteral("tok"));
    o.base = s.servidor().base();
    o.dispositivo = d;
    auto nueva = std::make_unique<Api>(std::move(o));
    s.marco->entorno()->poner(nueva.get(), nullptr);
    s.e->api = std::move(nueva);
    return d;
}

// Answers the next text dialog that shows (not `antes`): with a text, or cancelled with none. The
// dialog answered, or null when none showed.
inline QDialog* contestarTexto(PantallaPagos& s, std::optional<QString> texto, QDialog* antes = nullptr)
{
    QDialog* d = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QDialog* c : s.marco->findChildren<QDialog*>(QStringLiteral("pedir-texto")))
            if (c != antes && c->isVisible())
                d = c;
        return d != nullptr;
    }, pruebas::kEsperaMs);
    if (!d)
        return nullptr;
    if (texto) {
        d->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(*texto);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
    } else {
        d->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
    }
    return d;
}

// A row of a books list, by a click; a right-click and its "Borrar".
inline bool tocarFilaLibro(VistaLibro* v, int fila)
{
    if (!v || !QTest::qWaitFor([v] { return v->isVisible() && v->viewport()->height() > 0; }, pruebas::kEsperaMs))
        return false;
    const QPoint p = v->visualRect(v->model()->index(fila, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    return true;
}
inline bool borrarFilaLibro(VistaLibro* v, int fila)
{
    if (!v || !QTest::qWaitFor([v] { return v->isVisible() && v->viewport()->height() > 0; }, pruebas::kEsperaMs))
        return false;
    const QPoint p = v->visualRect(v->model()->index(fila, 0)).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, v->viewport()->mapToGlobal(p));
    QCoreApplication::sendEvent(v->viewport(), &e);
    QMenu* m = v->menu();
    if (!m)
        return false;
    QAction* borrar = m->findChild<QAction*>(QStringLiteral("borrar"));
    if (!borrar)
        return false;
    borrar->trigger();
    m->close();
    return true;
}
