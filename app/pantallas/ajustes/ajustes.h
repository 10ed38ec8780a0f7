#pragma once
// The settings page: the device preferences (theme, text size, language, usage counting, lock,
// notifications on this computer), the notice and e-mail kinds kept on the server, and the app's
// version, offline copies and licences. `Cargador2` is the quiet loader of the server sections.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Preferencias;
class FilaInterruptor;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

// Loads a map and builds a view from it, without a spinner, an error or a message: nothing at all until
// the first map arrives, and a failed load keeps what was shown. It does not follow the Api's refresh
// counter; `recargar` (also handed to the builder) loads again.
class Cargador2 : public QWidget {
    Q_OBJECT
public:
    using Carga = std::function<QCoro::Task<Json>()>;
    using Construye = std::function<QWidget*(QWidget* contexto, const Json& datos, std::function<void()> recargar)>;

    Cargador2(Carga cargar, Construye construir, QWidget* padre = nullptr);

    QCoro::Task<> recargar();
    bool hayDatos() const { return hayDatos_; }
    const Json& datos() const { return datos_; }
    QWidget* contenido() const { return contenido_; }

Q_SIGNALS:
    // A load ended, well or not (tests follow it).
    void cargado();

private:
    void pintar();

    Carga cargar_;
    Construye construir_;
    Json datos_ = Json::object();
    bool hayDatos_ = false;
    int vez_ = 0;
    QVBoxLayout* capas_ = nullptr;
    QPointer<QWidget> contenido_;
};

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
    Cargador2* cargadorAvisos() const { return cargadorAvisos_; }
    Cargador2* cargadorCorreos() const { return cargadorCorreos_; }

Q_SIGNALS:
    // The check of this computer's user verification answered (tests).
    void bloqueoComprobado();

private:
    void pintar();
    QCoro::Task<> comprobarBloqueo();
    QCoro::Task<> cambiarBloqueo(bool nuevo);
    QCoro::Task<> cambiarAvisos(bool nuevo);
    QCoro::Task<> borrarCopias();
    QCoro::Task<> cambiarServidor(std::string grupo, QString clave, bool nuevo, QPointer<Cargador2> seccion);
    Cargador2* nuevoCargador(bool avisos);
    QWidget* construirSeccion(Cargador2* cargador, bool avisos, const Json& datos, const std::function<void()>& recargar);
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
    QPointer<Cargador2> cargadorAvisos_;
    QPointer<Cargador2> cargadorCorreos_;
};

// The open-source libraries the app is built on, with their licences.
class LicenciasPagina : public Pagina {
    Q_OBJECT
public:
    explicit LicenciasPagina(QWidget* padre = nullptr);
};
