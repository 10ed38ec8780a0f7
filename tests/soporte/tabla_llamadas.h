#pragma once
// A table of server calls checked against ServidorPrueba: each row runs one call and says what the
// server must receive (method, path with its query, the body's bytes or its multipart parts) and what
// the call gives back, as JSON.
//
//     class PruebaServidorCuenta : public PruebaTablaLlamadas {
//         Q_OBJECT
//         TablaLlamadas casos() const override
//         {
//             return {{"datos", {"POST", "/cuenta/datos", R"({"nombre":"Ana","telefono":""})", kOk, kOk,
//                                [](Api& a) { return cuenta::guardarDatos(a, "Ana", {}); }}}};
//         }
//     };
//
// Its test function `llamadas` runs every row on a fresh signed-in EntornoApi; more test functions of
// the class use the same `e`.

#include <QtTest>
#include <functional>
#include <optional>

#include "api.h"
#include "entorno_api.h"
#include "esperar.h"

// One part of a multipart body as the server must receive it.
struct ParteEsperada {
    QString nombre;
    std::optional<QString> archivo; // the file name, for file parts
    QByteArray bytes;
};

struct CasoLlamada {
    QByteArray metodo;
    QString ruta;      // as the server must receive it under the API root, query included
    QByteArray cuerpo; // the exact body; empty for a GET and for a multipart body
    Json respuesta;    // the server's answer; a download receives its JSON text
    Json resultado;    // what the call gives, as JSON
    std::function<QCoro::Task<Json>(Api&)> llamar;
    QList<ParteEsperada> partes = {}; // the parts of a multipart body, in order
};

using TablaLlamadas = QList<QPair<QString, CasoLlamada>>;

// Any result of a call as JSON, so that one table holds them all.
inline QCoro::Task<Json> comoJson(QCoro::Task<QString> t) { co_return json::s(co_await std::move(t)); }
inline QCoro::Task<Json> comoJson(QCoro::Task<QByteArray> t)
{
    const QByteArray b = co_await std::move(t);
    co_return b.toStdString();
}
inline QCoro::Task<Json> comoJson(QCoro::Task<qint64> t) { co_return co_await std::move(t); }
inline QCoro::Task<Json> comoJson(QCoro::Task<std::optional<QString>> t)
{
    auto v = co_await std::move(t);
    co_return v ? Json(json::s(*v)) : Json();
}
inline QCoro::Task<Json> comoJson(QCoro::Task<std::optional<qint64>> t)
{
    auto v = co_await std::move(t);
    co_return v ? Json(*v) : Json();
}
inline QCoro::Task<Json> comoJson(QCoro::Task<void> t)
{
    co_await std::move(t);
    co_return Json("nada");
}

// The case of that name; a name the table lacks is a fault of the test.
CasoLlamada casoLlamada(const TablaLlamadas& casos, const QString& nombre);
// Runs the case on the environment's Api and compares what the server received and what came back.
void comprobarLlamada(EntornoApi& e, const CasoLlamada& c);
// Runs the case against a broken answer: the call fails with a message, never crashes.
void comprobarRespuestaRota(EntornoApi& e, const CasoLlamada& c, const Json& respuesta);

class PruebaTablaLlamadas : public QObject {
    Q_OBJECT
protected:
    virtual TablaLlamadas casos() const = 0;
    std::unique_ptr<EntornoApi> e;

private Q_SLOTS:
    void init();
    void cleanup();
    void llamadas_data();
    void llamadas();
};
