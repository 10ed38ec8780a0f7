#pragma once
// How many times each screen and each shell tab is opened per day on this device, sent to the
// server about once a day. Only a day and counts per screen name: nothing about who or which device.
// Process-wide: every Api of the process counts here, and the own account sends.

#include "json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class Api;

class Uso {
public:
    // The counting switch: the root sets it from the shown Api's preference `uso` whenever those
    // preferences are shown, load or change.
    static void ponerActivo(bool activo);
    static bool activo();

    // One opening of a screen today ("PedirPagina" counts as "Pedir").
    static void contar(const QString& nombre);
    // Sends what waits, one POST /uso per day: today's counts at most once per 20 hours, a day
    // already closed at the next occasion. A failure keeps what was not sent for the next time.
    static QCoro::Task<void> enviar(Api* api);

    // The name as counted: without a trailing "Pagina", only letters, digits, spaces and "_:.-",
    // at most 60 characters.
    static QString limpiar(const QString& nombre);

    // What waits (tests and the statistics).
    static const QString& dia();
    static const Json& cuentas();
    static const std::vector<std::pair<QString, Json>>& pendientes();
    static std::optional<QDateTime> ultimoEnvio();
    // Forgets everything (tests).
    static void reiniciar();
};

// Starts Uso::enviar without awaiting it; the root calls it when the app is paused.
void enviarUso(Api* api);
