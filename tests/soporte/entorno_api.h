#pragma once
// Everything an Api test needs in one object: a ServidorPrueba, a temporary application folder, an
// in-memory token store and an Api pointed at them through a real QNetworkAccessManager.
//
//     EntornoApi e(QStringLiteral("tok"));               // signed in with the token "tok"
//     e.servidor.responderApi("GET", "/yo", Guion::json(...));
//     auto fin = terminar(e.api->yo());

#include <QNetworkAccessManager>
#include <QTest>
#include <memory>
#include <optional>

#include "almacen_memoria.h"
#include "api.h"
#include "carpeta_prueba.h"
#include "esperar.h"
#include "servidor_prueba.h"

class EntornoApi {
public:
    explicit EntornoApi(std::optional<QString> token = std::nullopt)
    {
        auto almacen = std::make_unique<AlmacenMemoria>(std::move(token));
        almacenEstado = almacen->estado();
        OpcionesApi o;
        o.cliente = new QNetworkAccessManager;
        o.almacen = std::move(almacen);
        o.base = servidor.base();
        o.dispositivo = carpeta.dispositivo();
        api = std::make_unique<Api>(std::move(o));
    }

    // Runs the event loop until what was queued has run, every request the Api started has ended and
    // what awaited them has run on: the server has seen each request the app made and the screens have
    // taken each answer. How a test checks that something did NOT happen. False when requests still
    // run after 20 s (a hanging one never ends).
    bool esperarCalma(int vueltas = 2)
    {
        return darVueltas(vueltas) && QTest::qWaitFor([this] { return api->enCurso() == 0; }, pruebas::kEsperaMs)
            && darVueltas(vueltas);
    }

    ServidorPrueba servidor;
    CarpetaPrueba carpeta;
    std::shared_ptr<EstadoAlmacen> almacenEstado;
    std::unique_ptr<Api> api;
};
