#pragma once
// The team's "Hoy" tab: a greeting, the relief notes for the signed-in person, the running time
// tracker, the counters of pending work, the shortcuts that the role and permissions allow and the
// day's blocks of urgent items, all drawn from GET /equipo/dia. Every screen opened from it reloads
// it when it closes. Registered as "HoyPagina" (it reads the user map the registry hands it).

#include <QCoroTask>
#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <string_view>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonEspera;
class Cargador;
class QLabel;
class QTimer;

// Only a flag that is exactly true in the user's `puede` map.
bool puedeHoy(const Json& usuario, std::string_view flag);

// One shortcut: its key (object name "atajo-" + key), its label (a Spanish text), its icon and what it opens.
struct AtajoHoy {
    QString clave;
    QString etiqueta;
    QString icono;
    QString pagina; // the screen it opens by name; empty for the reminder sheet
    Json args = Json::object();
};
// The shortcuts the user gets, in their fixed order.
QList<AtajoHoy> atajosHoy(const Json& usuario);

// "Hola, " and the first word of the name.
QString saludoHoy(const Json& usuario);
// Today as weekday, day and month (the long date cut before its first comma).
QString fechaHoy(const QDateTime& ahora);
// The whole minutes since the tracker started; a start that does not read counts as now.
qint64 minutosCronometro(const Json& cronometro, const QDateTime& ahora);

// A block's icon by its key, and its colour by `color` ("mal" red, "aviso" amber, anything else blue).
QString iconoBloqueHoy(const QString& clave);
QColor colorBloqueHoy(const QString& color);

// The time tracker card: the service and the minutes it has run, repainted every 30 s from the local
// clock while it is shown, and "Parar".
class CronometroHoy : public QFrame {
    Q_OBJECT
public:
    CronometroHoy(Api* api, Json cronometro, std::function<QCoro::Task<>()> recargar, QWidget* padre = nullptr);

    QTimer* temporizador() const { return temporizador_; }
    QCoro::Task<> parar();
    void pintar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<Api> api_;
    Json cronometro_;
    std::function<QCoro::Task<>()> recargar_;
    QLabel* marcha_ = nullptr;
    BotonEspera* parar_ = nullptr;
    QTimer* temporizador_ = nullptr;
};

class HoyPagina : public Pagina {
    Q_OBJECT
public:
    HoyPagina(Api* api, Json usuario, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

    // Opens a screen by name and reloads the page once it closes.
    QCoro::Task<> abrir(QString nombre, Json args);
    QCoro::Task<> recordatorio();
    QCoro::Task<> tocarItem(Json item);

private:
    QWidget* construir(const Json& r);
    QWidget* cabecera();
    QWidget* cifras(const Json& resumen);
    QWidget* atajos();
    QWidget* bloque(const Json& b, int n);
    QCoro::Task<> recargar();

    QPointer<Api> api_;
    Json usuario_;
    Cargador* cargador_ = nullptr;
};
