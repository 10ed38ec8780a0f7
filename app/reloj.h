#pragma once
// The app's clock: everything that needs "now" asks here, so tests can fix the time.

#include <QDateTime>
#include <functional>

QDateTime reloj();

// Replaces the clock (tests); an empty function goes back to the system clock.
void ponerReloj(std::function<QDateTime()> fuente);
