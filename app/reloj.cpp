/*
 * Answers the current time from a replaceable function, falling back to the system clock without
 * one.
 */
#include "reloj.h"

namespace {
std::function<QDateTime()>& fuenteReloj()
{
    static std::function<QDateTime()> f;
    return f;
}
}

QDateTime reloj()
{
    const auto& f = fuenteReloj();
    return f ? f() : QDateTime::currentDateTime();
}

void ponerReloj(std::function<QDateTime()> fuente) { fuenteReloj() = std::move(fuente); }
