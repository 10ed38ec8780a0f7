#pragma once
// "Horarios especiales": closings and other opening hours noted once, which the server applies to the
// website, the bookings, the social networks and the Google profile.

#include <QDate>
#include <QPointer>
#include <QTime>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;
class QPushButton;

// "HH:mm".
QString textoHora(QTime hora);
// The body: desde, hasta, tipo, horas (only for "horario": one pair), motivo, canales.
Json cuerpoHorario(QDate desde, QDate hasta, const QString& tipo, QTime abre, QTime cierra, const QString& motivo, Json canales);

class HorariosEspecialesPagina : public Pagina {
    Q_OBJECT
public:
    explicit HorariosEspecialesPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& horario);
    QCoro::Task<> quitar(QString id);
    QCoro::Task<> nuevo(Json canales);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};

class NuevoHorarioPagina : public Pagina {
    Q_OBJECT
public:
    NuevoHorarioPagina(Api* api, Json canales, QWidget* padre = nullptr);

private:
    void elegirTipo(const QString& tipo);
    void pintar();
    QCoro::Task<> elegirFechas();
    QCoro::Task<> elegirHoraDe(bool apertura);
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    Json canales_;
    QDate desde_;
    QDate hasta_;
    QString tipo_ = QStringLiteral("cerrado");
    QTime abre_{10, 0};
    QTime cierra_{14, 0};
    QStringList elegidos_;
    QPushButton* fechas_ = nullptr;
    QPushButton* cerrado_ = nullptr;
    QPushButton* horario_ = nullptr;
    QWidget* horas_ = nullptr;
    QPushButton* abreBoton_ = nullptr;
    QPushButton* cierraBoton_ = nullptr;
    QLineEdit* motivo_ = nullptr;
};
