#pragma once
// Both demonstration data sets read apart, for the tests that compare their answers.
//
//     QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());

#include <QString>
#include <optional>

#include "demo/demo.h"

namespace pruebas {

// Loads the client's and the team's sets; empty when both load, else why one did not.
QString cargarConjuntos(std::optional<ServidorDemo>& cliente, std::optional<ServidorDemo>& jefe);

} // namespace pruebas
