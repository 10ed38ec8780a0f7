#pragma once
// Both demonstration data sets read apart, for the tests that compare their answers.
//
//     QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());

#include <QString>
#include <QStringList>
#include <optional>

#include "demo/demo.h"

namespace pruebas {

// Loads the client's and the team's sets; empty when both load, else why one did not.
QString cargarConjuntos(std::optional<ServidorDemo>& cliente, std::optional<ServidorDemo>& jefe);

// A check's faults, each on its own line of the log, for a failure message alone is cut short; the message:
// how many and the first one, or nothing.
QString avisarCadaUna(const QStringList& fallos);

// Whether the lines a check found are as many as those expected and each starts as its expected one.
bool empiezanComo(const QStringList& halladas, const QStringList& esperadas);

} // namespace pruebas
