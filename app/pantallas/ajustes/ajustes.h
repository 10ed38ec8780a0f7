#pragma once
// The settings page: the device preferences (theme, text size, language, usage counting, lock,
// notifications on this computer), the notice and e-mail kinds kept on the server, and the app's
// version, offline copies and licences. The server sections load through quiet loaders.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class Preferencias;
class FilaInterruptor;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

// The text size factor stored for a position of the size slider (0 to 13): 0.85 to 1.5 in steps of
// 0.05, each an exact multiple of 0.05.
double letraDePosicion(int posicion);
int posicionDeLetra(double letra);
// "Tamaño de la letra: 100 %" and its pieces.
int porcentajeLetra(double letra);

class AjustesPagina : public Pagina {
    Q_OBJECT
public:
    explicit AjustesPagina(Api* api, QWidget* padre = nullptr);

    // Whether this computer can verify its user; none until the check answers.
    std::optional<bool> puedeBloquear() const { return puedeBloquear_; }
    Cargador* cargadorAvisos() const { return cargadorAvisos_; }
    Cargador* cargadorCorreos() const { return cargadorCorreos_; }

Q_SIGNALS:
    // The check of this computer's user verification answered (tests).
    void bloqueoComprobado();

private:
    void pintar();
    QCoro::Task<> comprobarBloqueo();
    QCoro::Task<> cambiarBloqueo(bool nuevo);
    QCoro::Task<> cambiarAvisos(bool nuevo);
    QCoro::Task<> borrarCopias();
    QCoro::Task<> cambiarServidor(std::string grupo, QString clave, bool nuevo, QPointer<Cargador> seccion);
    Cargador* nuevoCargador(bool avisos);
    QWidget* construirSeccion(Cargador* cargador, bool avisos, const Json& datos, const std::function<void()>& recargar);
    void cambiar(std::function<void(Preferencias&)> cambio);

    QPointer<Api> api_;
    std::optional<bool> puedeBloquear_;
    bool pidiendoBloqueo_ = false;
    bool cambiandoAvisos_ = false;

    QList<QPushButton*> temas_;
    QLabel* letraTexto_ = nullptr;
    QLabel* letraValor_ = nullptr;
    QSlider* letra_ = nullptr;
    QComboBox* idioma_ = nullptr;
    FilaInterruptor* uso_ = nullptr;
    FilaInterruptor* bloqueo_ = nullptr;
    FilaInterruptor* avisos_ = nullptr;
    QVBoxLayout* huecoAvisos_ = nullptr;
    QPointer<Cargador> cargadorAvisos_;
    QPointer<Cargador> cargadorCorreos_;
};

// The open-source libraries the app is built on, with their licences.
class LicenciasPagina : public Pagina {
    Q_OBJECT
public:
    explicit LicenciasPagina(QWidget* padre = nullptr);
};
