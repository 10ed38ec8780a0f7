#pragma once
// Round pictures of people and small pictures of things, with a drawn stand-in while loading or on failure.

#include <QCoroTask>
#include <QImage>
#include <QWidget>
#include <optional>

#include "json.h"

class Api;

// At most two letters for a name: the first of the first two words ("?" when there is none).
QString iniciales(const QString& nombre);

class Avatar : public QWidget {
    Q_OBJECT
public:
    // `foto` may be any value: only a non-empty text is taken as the picture's address.
    Avatar(const QString& nombre, const Json& foto, qreal radio, QWidget* padre = nullptr);

    void ponerIcono(const QString& icono);
    void ponerFondo(const QColor& fondo);
    void ponerFoto(const Json& foto);

    QString nombre() const { return nombre_; }
    qreal radio() const { return radio_; }
    // The picture is shown (loaded and decoded), not the drawn circle.
    bool conImagen() const { return !imagen_.isNull(); }
    QString textoCirculo() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<> cargar(QString url, int ancho);

    QString nombre_;
    QString url_;
    qreal radio_;
    QString icono_;
    std::optional<QColor> fondo_;
    QImage imagen_;
};

// The signed-in user's own picture; its address follows the session, so it is handed in and updated.
class MiAvatar : public Avatar {
    Q_OBJECT
public:
    MiAvatar(const QString& nombre, const QString& foto, qreal radio, QWidget* padre = nullptr);
    // Follows the session's own address from then on (no picture without a session).
    MiAvatar(const QString& nombre, Api* api, qreal radio, QWidget* padre = nullptr);

public Q_SLOTS:
    void ponerDireccion(const QString& foto);
};

class Miniatura : public QWidget {
    Q_OBJECT
public:
    Miniatura(const std::optional<QString>& url, int ancho, int alto, const QString& icono, QWidget* padre = nullptr);

    bool conImagen() const { return !imagen_.isNull(); }
    QSize sizeHint() const override { return {ancho_, alto_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<> cargar(QString url, int ancho);

    int ancho_;
    int alto_;
    QString icono_;
    QImage imagen_;
};
