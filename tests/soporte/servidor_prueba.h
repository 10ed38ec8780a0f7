#pragma once
// ServidorPrueba: a loopback HTTP/1.1 server for tests (127.0.0.1, a random port).
//
// A test scripts the answer of each method and path, and reads what the server received:
//
//     ServidorPrueba srv;
//     srv.responderApi("GET", "/yo", Guion::json({{"usuario", {{"id", 1}}}}));
//     srv.responderApi("POST", "/acceso", Guion::json({{"ok", false}}, 422));
//     srv.responderApi("GET", "/inicio", Guion::colgado());          // never answers
//     srv.responderApi("GET", "/pagos", Guion::cortado());           // drops the connection
//     srv.responderApi("GET", "/citas", Guion::json(Json::object()).tras(200)); // answers after 200 ms
//     srv.responderApi("GET", "/pagos", Guion::json(...).retenida());  // answers when the test says:
//     ... close the page ...  srv.soltar();                            // now
//     Api api({.cliente = new QNetworkAccessManager, .almacen = ..., .base = srv.base(), .dispositivo = ...});
//     ...
//     QCOMPARE(srv.recibidas().size(), 1);
//     QCOMPARE(srv.ultima().cabecera("X-KV-Idioma"), "es");
//
// Answers are looked up by method and the path exactly as received (query included), then by the path
// without its query. A path may hold a queue of answers (`encolar`): each request takes the next one,
// and the last one stays for every later request. Unscripted requests get 404 {"ok": false, ...}, or
// the answer given to `responderResto` (Guion::colgado(): every request hangs).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <optional>

#include "json.h"

class QTcpSocket;

// One scripted answer.
struct Guion {
    int estado = 200;
    QList<QPair<QByteArray, QByteArray>> cabeceras; // extra headers, in order
    QByteArray cuerpo;                              // the raw body
    int retrasoMs = 0;       // wait before answering at all
    int pausaCuerpoMs = 0;   // send status line and headers, then wait this long before the body
    bool nuncaResponde = false; // keep the connection open and say nothing
    bool cortar = false;        // drop the connection without a word
    bool retener = false;       // hold the answer until ServidorPrueba::soltar()

    // A JSON answer (Content-Type application/json; charset=utf-8).
    static Guion json(const Json& cuerpo, int estado = 200);
    // A raw answer with the given content type.
    static Guion crudo(QByteArray cuerpo, int estado = 200, QByteArray tipo = "text/html; charset=utf-8");
    static Guion colgado();
    static Guion cortado();
    Guion tras(int ms) const;
    // Held until the test calls soltar(): the answer comes exactly when the test wants, whatever the
    // machine's speed.
    Guion retenida() const;
    Guion conPausaCuerpo(int ms) const;
    Guion con(QByteArray nombre, QByteArray valor) const;
};

// One part of a multipart/form-data body.
struct Parte {
    QString nombre;                 // the form field name
    std::optional<QString> archivo; // the file name, for file parts
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray bytes;
};

// One request as received.
struct Recibida {
    QByteArray metodo;
    QString ruta; // path with query, exactly as received
    QList<QPair<QByteArray, QByteArray>> cabeceras; // in the order received, names as sent
    QByteArray cuerpo;
    QList<Parte> partes; // parsed when the body is multipart/form-data

    // The value of a header (name compared ignoring case); empty when absent.
    QByteArray cabecera(const QByteArray& nombre) const;
    bool tiene(const QByteArray& nombre) const;
    // The header names in the order received.
    QList<QByteArray> nombres() const;
    // The path without the API root "/api/panel/v1".
    QString rutaApi() const;
    // The body parsed as JSON (discarded when it is not JSON).
    Json json() const;
};

class ServidorPrueba : public QObject {
    Q_OBJECT
public:
    static inline const QString kRaiz = QStringLiteral("/api/panel/v1");

    explicit ServidorPrueba(QObject* parent = nullptr);
    ~ServidorPrueba() override;

    // "http://127.0.0.1:PORT": the base address to give an Api.
    QString base() const;
    quint16 puerto() const;

    // Sets the answer of a method and path (replacing its queue).
    void responder(const QByteArray& metodo, const QString& ruta, const Guion& guion);
    // The same under the API root: responderApi("GET", "/yo", ...) scripts "/api/panel/v1/yo".
    void responderApi(const QByteArray& metodo, const QString& ruta, const Guion& guion);
    // Adds an answer to the path's queue.
    void encolar(const QByteArray& metodo, const QString& ruta, const Guion& guion);
    void encolarApi(const QByteArray& metodo, const QString& ruta, const Guion& guion);
    // The answer of every request no script names (instead of 404).
    void responderResto(const Guion& guion) { resto_ = guion; }
    // Sends the held answers, in the order their requests came; how many there were.
    int soltar();
    int retenidas() const { return static_cast<int>(retenidas_.size()); }
    // Forgets every script.
    void olvidarGuiones();
    // Drops every open connection and every new one, as a server that went away: the client's
    // requests in flight fail, and so do new ones.
    void apagar();

    const QList<Recibida>& recibidas() const { return recibidas_; }
    const Recibida& ultima() const { return recibidas_.last(); }
    // The requests received for a method and API path (query included when given).
    QList<Recibida> recibidasDe(const QByteArray& metodo, const QString& rutaApi) const;
    void olvidarRecibidas() { recibidas_.clear(); }
    // Connections still open (a hanging answer keeps one).
    int conexionesAbiertas() const;

Q_SIGNALS:
    void recibida(const Recibida& peticion);

private:
    struct Conexion;
    void nuevaConexion();
    void cortarConexiones();
    void leer(QTcpSocket* s);
    void atender(QTcpSocket* s, Recibida r);
    // What the script says after the request is in: drop, hang, wait or answer.
    void seguir(QPointer<QTcpSocket> s, Guion g, bool cerrar);
    void contestar(QPointer<QTcpSocket> s, Guion g, bool cerrar);
    Guion guionPara(const Recibida& r);

    QTcpServer servidor_;
    QHash<QByteArray, QList<Guion>> guiones_; // "METHOD path" → queue
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<Recibida> recibidas_;
    std::optional<Guion> resto_;
    bool apagado_ = false;
    struct Retenida {
        QPointer<QTcpSocket> socket;
        Guion guion;
        bool cerrar = false;
    };
    QList<Retenida> retenidas_;
};
