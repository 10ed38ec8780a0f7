#pragma once
// The proposal card of a request: its state, its images, and for the client, while it waits, approving
// it or asking for changes (the first image marked in colour, and a note).
//
//   columna->addWidget(new Propuesta(api, peticionId, json::en(peticion, "propuesta"), equipo,
//                                    [this] { return traerYRecargar(); }));

#include <QCoroTask>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <functional>
#include <optional>

#include "dispositivo.h"
#include "json.h"

class Api;
class Hoja;
class QLabel;
class QPushButton;

// One image of a proposal: downloads itself, shows a spinner until it has the bytes; a click opens it.
class MiniaturaPropuesta : public QWidget {
    Q_OBJECT
public:
    MiniaturaPropuesta(Api* api, qint64 id, QString nombre, QWidget* padre = nullptr);
    bool tieneBytes() const { return tiene_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QCoro::Task<> cargar();
    QPointer<Api> api_;
    qint64 id_;
    QString nombre_;
    bool tiene_ = false;
    QImage imagen_;
    QWidget* rueda_ = nullptr;
};

class Propuesta : public QFrame {
    Q_OBJECT
public:
    // `alCambiar` runs after a decision went through (the thread fetches news and reloads).
    Propuesta(Api* api, qint64 peticion, Json propuesta, bool equipo, std::function<QCoro::Task<>()> alCambiar,
              QWidget* padre = nullptr);

    static QString tituloDe(const Json& propuesta);
    QCoro::Task<> aprobar();
    // Asking for changes on one image: mark it, write a note, send both.
    QCoro::Task<> cambios(Json imagen);

Q_SIGNALS:
    // The note sheet is open (tests follow it).
    void hojaAbierta(Hoja* hoja);

private:
    // Sends from the sheet: on success the sheet closes with yes; a failure leaves it as it was.
    QCoro::Task<> enviarHoja(QPointer<Hoja> hoja, QString nota, std::optional<Adjunto> marcada, QPointer<QLabel> fallo);

    QPointer<Api> api_;
    qint64 peticion_;
    Json propuesta_;
    std::function<QCoro::Task<>()> alCambiar_;
};
