#pragma once
// The device-local preferences, stored as the JSON file "preferencias".

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <memory>

#include "json.h"

class Dispositivo;

class Preferencias : public QObject {
    Q_OBJECT
public:
    // All values at their defaults; nothing is read.
    explicit Preferencias(std::shared_ptr<Dispositivo> dispositivo, QObject* parent = nullptr);

    // The eleven values, in the order in which they are written. Change them only through `cambiar`.
    QString tema = QStringLiteral("sistema"); // "sistema", "claro" or "oscuro"
    double letra = 1.0;                       // text size factor, 0.85 to 1.5
    bool bloqueo = false;
    bool avisos = true;
    bool avisosPreguntado = false;
    qint64 ultimoAviso = 0;
    QString versionAvisada;
    QString versionUsada;
    QString idioma = QStringLiteral("auto"); // "auto", "es", "ca" or "en"
    bool uso = true;
    bool bandejaAvisada = false;

    // Reads the file, applies the rules on load, sets the language, and notifies (the root applies the
    // rest: theme, text size, usage counting). Never fails.
    QCoro::Task<void> cargar();
    // Runs `cambio` on these preferences, applies the language, notifies, and completes once the whole
    // file is written. Values are not checked.
    QCoro::Task<void> cambiar(std::function<void(Preferencias&)> cambio);

    // The eleven keys in the order of the table.
    Json aJson() const;
    // Applies the rules on load of a stored object (unknown keys ignored).
    void deJson(const Json& j);

    // Whether the app's version is lower than `v` (the first three numbers are compared).
    static bool versionAnterior(const QString& v);
    // Whether `v` differs from the app's version at most in its third number.
    static bool soloArreglo(const QString& v);
    // The same comparisons against any version (tests and the what's-new check).
    static bool versionAnterior(const QString& app, const QString& v);
    static bool soloArreglo(const QString& app, const QString& v);

Q_SIGNALS:
    void cambiado();

private:
    void aplicar();

    std::shared_ptr<Dispositivo> dispositivo_;
};
