#pragma once
// Everything an Api test needs in one object: a ServidorPrueba, a temporary application folder, an
// in-memory token store and an Api pointed at them through a real QNetworkAccessManager.
//
//     EntornoApi e(QStringLiteral("tok"));               // signed in with the token "tok"
//     e.servidor.responderApi("GET", "/yo", Guion::json(...));
//     auto fin = terminar(e.api->yo());

#include <QNetworkAccessManager>
#include <memory>
#include <optional>

#include "almacen_memoria.h"
#include "api.h"
#include "carpeta_prueba.h"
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

    ServidorPrueba servidor;
    CarpetaPrueba carpeta;
    std::shared_ptr<EstadoAlmacen> almacenEstado;
    std::unique_ptr<Api> api;
};
